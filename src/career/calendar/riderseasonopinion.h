#pragma once
// A rider's opinion of a race set as his season target, from the parts the programme maker
// gathers: his interest in the race (0..1), the competition points of the other leaders of his
// team on the race, the value of his team-mates there, his rider-type-0 score s0 and his team
// standing m, how well the race fits his season (0..1), his status for the period and his
// team's division. Final: 0..100. Packed: five 6-bit sub-scores, team-mates << 24,
// competition << 18, interest << 12, fit << 6, overall (bits 30 and 31 stay 0).
#include <cstdint>

struct SRiderOpinionInputs
{
    float fInterest = 0.0f;
    float fCompetition = 0.0f;
    float fMates = 0.0f;
    float fScore0 = 0.0f;
    float fStanding = 0.0f; // s0 minus the team rank term, minus 1 for status 2
    float fFit = 0.0f;
    int32_t iStatus = 0;
    int32_t iDivision = 0;
};

int32_t ComputeRiderOpinion(bool _bFinal, const SRiderOpinionInputs& _oInputs);
// Competition points of a rival leader of status l for a rider of status c; A = s0(rider) - s0(rival).
float GetCompetitionPoints(int32_t _iStatus, int32_t _iRivalStatus, float _fScoreDifference);
// (x in 0..1) -> 2 at 0 down to 1 at 0.9, then down to 0.9 at 1.
float GetObjectiveSatisfactionFactor(float _fSatisfaction);
