#pragma once
// Star Of The Year ("Star Of The Year"): the rider of the year, on the day turn of a career or
// pro-cyclist game (the current date, RegSignal_GetCurrentDate, decides):
//
//   19 October  the candidates (at most ten): the winners of the year's races 135, 25, 18 and
//               175; the winners of 77, 11, 4 and 87 and the lone points winner of 25 when they
//               are in the top 20 of the riders' season ranking (DYN_ranking kind 1, ranking 1);
//               then that ranking's top 20 in rank order while fewer than ten. They are flagged
//               (DYN_cyclist 0x0B63) and named in a news item (type 10, 10624/10611, CYCLISTSLIST);
//   31 October  every journalist (STA_journalist) scores each candidate: the trophy points of
//               his country's races (STA_trophy_prepoints) the candidate won, halved for each
//               further race, +3/+2/+1 for the ranking's podium, a random 4..8 for a compatriot
//               and a random 1..3 for all, then places five (5, 4, 3, 2, 1 points; vote rows in
//               DYN_star_of_year_vote). The three best totals are announced (10626/10625), get a
//               palmares entry of type 12 with their place, and the winner's id goes to the
//               achievements as "KorvaneTrophy". The totals are logged; without any
//               candidate there is no result news;
//   31 December the flags (0x0B63 and 0x0B0A) back to 0 and the votes deleted.
// Ties between equal scores are settled by a random draw (0..1) as the scan goes; every draw
// comes from the shared generator. A podium rider without a palmares-rider row gets one first.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include <cstdint>
#include <map>
#include <set>

class GM2_CGameProcess_StarOfTheYear : public GM2_CGameProcess
{
public:
    explicit GM2_CGameProcess_StarOfTheYear(GM2_CAbstractGameManager* _poManager);

    void m_fn_vOnDayTurn(Timer_CTime* _poDate);
    bool m_fn_bIsInRankingTop20(int32_t _iCyclistID);

    void m_fn_vChooseCandidates(int32_t _iYear);
    void m_fn_vVote(int32_t _iYear);
    void m_fn_vReset();

    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;

private:
    int32_t RaceWinner(int32_t _iRaceID, int32_t _iYear);
    // The best of the scores (ties by the random rule, scanning in ascending rider id); 0 when empty.
    static int32_t PickBest(const std::map<int32_t, int32_t>& _mapScores);
};
