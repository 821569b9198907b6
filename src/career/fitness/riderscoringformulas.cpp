#include "career/fitness/riderscoringformulas.h"

#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "database/ccaracmanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/math_tool.h"

#include <algorithm>
#include <iterator>

namespace
{
// Rider types: 0 average, 1 tour, 2 mountain, 3 time trial, 4 sprint, 5 ardennes, 6 flanders, 7 flat.
constexpr RiderScoringFormulas::SFormula s_aFormulas[] = {
    {1, {1, 2}},  {2, {1, 2}},  {3, {1, 2}},  {18, {1, 2}}, // grand tours and mountain stage races
    {4, {1, 5}},  {5, {1, 5}},  {7, {1, 5}},               // hilly stage races
    {6, {4, 7}},  {16, {4, 7}},                            // flat stage races
    {8, {1, 3}},                                           // stage races decided against the clock
    {9, {4, 5}},  {10, {5, 7}}, {11, {6, 6}}, {12, {5, 6}}, // one-day races
    {13, {3, 3}}, {14, {2, 7}}, {15, {4, 7}}, {17, {6, 7}},
};
constexpr RiderScoringFormulas::SFormula s_oDefaultFormula = {0, {0, 0}};

// Descending prestige: the first band whose least prestige the race reaches.
constexpr RiderScoringFormulas::SBand s_aBands[] = {
    {85.0f, 70.0f, 80.0f}, {60.0f, 67.0f, 77.0f}, {50.0f, 65.0f, 75.0f},
    {35.0f, 63.0f, 73.0f}, {20.0f, 61.0f, 71.0f}, {-1.0e30f, 58.0f, 68.0f},
};
} // namespace

const RiderScoringFormulas::SFormula& RiderScoringFormulas::GetFormula(int32_t _iTourType)
{
    const auto it = std::find_if(std::begin(s_aFormulas), std::end(s_aFormulas),
                                 [&](const SFormula& _oFormula) { return _oFormula.iTourType == _iTourType; });
    return it == std::end(s_aFormulas) ? s_oDefaultFormula : *it;
}

const RiderScoringFormulas::SBand& RiderScoringFormulas::GetBand(float _fPrestige)
{
    for (const SBand& band : s_aBands)
        if (_fPrestige >= band.fMinPrestige)
            return band;
    return s_aBands[std::size(s_aBands) - 1]; // a prestige that is no number
}

float RiderScoringFormulas::GetTargetScore(DBS_CDatabase* _poDatabase, int32_t _iRider, int32_t _iRace, int32_t) const
{
    if (_iRace == 0 || _poDatabase == nullptr || m_poFitness == nullptr)
        return 0.0f;
    const auto& managers = m_poFitness->GetCaracManagers();
    const auto it = managers.find(_iRider);
    if (it == managers.end() || !it->second)
        return 0.0f;
    const SFormula& formula = GetFormula(DBS_CAccessor(_poDatabase, STA_race_fkIDtype_tour).iGet(EROW_Key, _iRace));
    const SBand& band = GetBand(DBS_CAccessor(_poDatabase, STA_race_value_f_prestige).fGet(EROW_Key, _iRace));
    float best = 0.0f;
    for (const int32_t type : formula.aiRiderTypes)
        best = std::max(best, Math_fLinearStep(it->second->m_fn_fGetRiderTypeScore(type), band.fLow, band.fHigh));
    return std::min(best, 1.0f);
}
