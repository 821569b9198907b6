#pragma once
// How well a race fits a rider as his season target (0..1), from the race's tour type
// (STA_race_fkIDtype_tour) and prestige band (STA_race_value_f_prestige: 85 and more, 60, 50,
// 35, 20, below 20). A tour type names two rider types (the two variants of its formula); a
// variant is the rider's score for its rider type, mapped from the band's lower bound (0) to its
// upper bound (1): the more prestigious the race, the better the rider has to be. The target
// score is the larger of the two variants, capped at 1. A tour type without a row of its own
// reads the average rider type in both variants. The riders' profiles are the fitness process's
// characteristic managers; a rider without one, and race 0, score 0.
#include <cstdint>

class DBS_CDatabase;
class GM2_CGameProcess_Fitness;

class RiderScoringFormulas
{
public:
    struct SFormula
    {
        int32_t iTourType;
        int32_t aiRiderTypes[2]; // the two variants
    };
    struct SBand
    {
        float fMinPrestige; // the band holds the prestiges from this one up
        float fLow;         // rider-type score that fits 0
        float fHigh;        // rider-type score that fits 1
    };

    explicit RiderScoringFormulas(GM2_CGameProcess_Fitness* _poFitness) : m_poFitness(_poFitness) {}

    // The rider's fit 0..1 for the race as a target of the status (the status does not change
    // the formulas: a shared target is judged like the rider's own).
    float GetTargetScore(DBS_CDatabase* _poDatabase, int32_t _iRider, int32_t _iRace, int32_t _iStatus) const;

    // The formula of a tour type and the band of a prestige.
    static const SFormula& GetFormula(int32_t _iTourType);
    static const SBand& GetBand(float _fPrestige);

private:
    GM2_CGameProcess_Fitness* m_poFitness;
};
