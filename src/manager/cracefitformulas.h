#pragma once
// How well a rider, in the role he holds for a race's part of the season, fits that race: a
// weight in [0, 1] for the season planner (the Program Maker keeps one object for its life).
//
// Reads STA_race (type of tour 0x7A14, race value 0x7A0A on a 0..100 scale) of the database
// handed to each call, and the rider's characteristic manager (his type-0 score, main and
// secondary rider types) from the fitness process.
//
// The table: 108 entries, key (type of tour 1..18, race value band 0..5), each naming one of 42
// formulas (7 groups of types of tour x 6 bands). A formula picks the weight ladder of the
// rider type in its group, the ladder's row by the type-0 score against the band's base, and the
// row's weight in the role's column. The evaluation runs the formula for the main type (g) and
// for the secondary type (h, strength s) and answers min(1, max(h x s, g)).
//
// Without an entry (a type of tour outside 1..18), without a characteristic manager for the
// rider, or for race 0 the answer is 0 and no formula runs.
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

class DBS_CDatabase;
class cCaracManager;
class cRaceFitFormulas;

// The rider's characteristic manager as the fitness process holds it; null for a rider it does
// not hold.
using cCaracManagerLookup = std::function<cCaracManager*(uint32_t _uiRiderId)>;

// One race-fit formula: group of types of tour (0..6 for A..G) and race value band (0..5).
struct SRaceFitFormula
{
    int32_t m_iGroup;
    int32_t m_iBand;
};
// A formula applied: (object, characteristic manager, role id, use-secondary flag) -> weight.
// With the flag set it writes the secondary strength into the object.
float RaceFitFormula_Evaluate(const SRaceFitFormula& _oFormula, cRaceFitFormulas& _oObject,
                              const cCaracManager& _oCarac, int32_t _iRoleId, int32_t _iUseSecondary);

class cRaceFitFormulas
{
public:
    explicit cRaceFitFormulas(cCaracManagerLookup _fnFitness);

    float m_fn_fGetRaceFit(DBS_CDatabase* _poDatabase, uint32_t _uiRiderId, int32_t _iRaceId, uint32_t _uiRoleId);

    // Band 0..5 of a race value (thresholds 85, 60, 50, 35, 20, inclusive from the top).
    static int32_t GetRaceValueBand(float _fValue);
    // Group 0..6 (A..G) of a type of tour 1..18; -1 otherwise.
    static int32_t GetTypeOfTourGroup(int32_t _iTypeOfTour);
    // Column of a role id in a weight row.
    static int32_t GetRoleColumn(uint32_t _uiRoleId);
    // Base B of a band.
    static float GetBandBase(int32_t _iBand);

    // The formula of an entry; null when the table has none.
    const SRaceFitFormula* GetFormula(int32_t _iTypeOfTour, int32_t _iBand) const;
    size_t GetNumEntries() const { return m_mapFormulas.size(); }
    DBS_CDatabase* GetDatabase() const { return m_poDatabase; }

    float m_fSecondaryStrength = 0.0f; // scratch of one evaluation

private:
    DBS_CDatabase* m_poDatabase = nullptr; // the last call's database, not owned
    std::map<std::pair<int32_t, int32_t>, const SRaceFitFormula*> m_mapFormulas;
    cCaracManagerLookup m_fnFitness;
};
