#include "manager/cracefitformulas.h"

#include "database/ccaracmanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"

#include <algorithm>
#include <array>

namespace
{
constexpr int32_t NUM_GROUPS = 7;
constexpr int32_t NUM_BANDS = 6;

// Weight ladders L1..L8: rows R0..R4, columns (role 3, role 2, other roles, role 4).
using SLadder = float[5][4];
constexpr SLadder s_aLadders[8] = {
    {{1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 0.9f, 0}, {1, 1, 0.66f, 0}, {1, 0.75f, 0.33f, 0}},               // L1
    {{1, 1, 1, 1}, {1, 0.75f, 0.75f, 1}, {0.66f, 0.5f, 0.5f, 1}, {0.5f, 0.25f, 0.25f, 1}, {0.5f, 0, 0, 1}}, // L2
    {{1, 1, 1, 0}, {1, 0.9f, 0.6f, 0}, {1, 0.8f, 0.4f, 0}, {1, 0.66f, 0.2f, 0}, {1, 0.35f, 0, 0}},         // L3
    {{1, 1, 1, 0}, {1, 1, 0.9f, 0}, {1, 1, 0.66f, 0}, {1, 0.75f, 0.5f, 0}, {1, 0.66f, 0.25f, 0}},          // L4
    {{1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 0.9f, 0}, {1, 0.9f, 0.75f, 0}, {1, 0.75f, 0.5f, 0}},               // L5
    {{1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 0.9f, 0}, {1, 1, 0.75f, 0}},                         // L6
    {{1, 1, 1, 0}, {1, 0.9f, 0.6f, 0}, {1, 0.75f, 0.5f, 0}, {1, 0.5f, 0.25f, 0}, {1, 0.25f, 0, 0}},        // L7
    {{1, 1, 1, 0}, {1, 1, 0.8f, 0}, {1, 1, 0.75f, 0}, {1, 0.75f, 0.5f, 0}, {1, 0.5f, 0.25f, 0}},           // L8
};

// Ladder number (1..8) of each rider type 0..7 per group; index 8 is the "other" ladder.
struct SGroupClasses
{
    int32_t m_aiLadder[9];
};
constexpr SGroupClasses s_aGroupClasses[NUM_GROUPS] = {
    //  0  1  2  3  4  5  6  7  other
    {{1, 3, 3, 1, 2, 1, 1, 1, 1}}, // A: 1, 2 -> L3; 4 -> L2
    {{1, 8, 8, 1, 2, 3, 1, 1, 1}}, // B: 1, 2 -> L8; 4 -> L2; 5 -> L3
    {{1, 1, 1, 3, 2, 4, 3, 4, 1}}, // C: 3, 6 -> L3; 4 -> L2; 5, 7 -> L4
    {{3, 1, 1, 3, 2, 3, 3, 3, 3}}, // D: 1, 2 -> L1; 4 -> L2; other L3
    {{1, 1, 1, 1, 2, 3, 1, 1, 1}}, // E: 5 -> L3; 4 -> L2
    {{5, 6, 6, 5, 5, 5, 7, 5, 5}}, // F: 1, 2 -> L6; 6 -> L7; other (4 included) L5
    {{1, 1, 1, 1, 2, 1, 3, 3, 1}}, // G: 6, 7 -> L3; 4 -> L2
};

// Group of each type of tour 1..18 (0..6 for A..G).
constexpr int32_t s_aiTypeOfTourGroup[19] = {-1, 0, 0, 0, 1, 1, 2, 1, 3, 4, 1, 5, 5, 3, 0, 6, 6, 6, 0};

constexpr float s_afBandBase[NUM_BANDS] = {74, 73, 72, 70, 68, 67};

// The 42 formulas, group-major.
constexpr SRaceFitFormula MakeFormula(int32_t _iIndex)
{
    return SRaceFitFormula{_iIndex / NUM_BANDS, _iIndex % NUM_BANDS};
}
template <size_t... I>
constexpr auto MakeFormulas(std::index_sequence<I...>)
{
    return std::array<SRaceFitFormula, sizeof...(I)>{MakeFormula(static_cast<int32_t>(I))...};
}
constexpr auto s_aoFormulas = MakeFormulas(std::make_index_sequence<NUM_GROUPS * NUM_BANDS>());
}

float RaceFitFormula_Evaluate(const SRaceFitFormula& _oFormula, cRaceFitFormulas& _oObject,
                              const cCaracManager& _oCarac, int32_t _iRoleId, int32_t _iUseSecondary)
{
    const float a = _oCarac.m_fn_fGetRiderTypeScore(0);
    int32_t c = _oCarac.m_fn_iGetMainRiderType();
    if (_iUseSecondary == 1)
        c = _oCarac.m_fn_iGetSecondaryRiderType(_oObject.m_fSecondaryStrength);
    const SGroupClasses& classes = s_aGroupClasses[_oFormula.m_iGroup];
    const int32_t ladder = classes.m_aiLadder[(c >= 0 && c <= 7) ? c : 8];
    const float base = s_afBandBase[_oFormula.m_iBand];
    const int32_t row = a < base ? 0 : a < base + 2 ? 1 : a < base + 4 ? 2 : a < base + 6 ? 3 : 4;
    return s_aLadders[ladder - 1][row][cRaceFitFormulas::GetRoleColumn(static_cast<uint32_t>(_iRoleId))];
}

cRaceFitFormulas::cRaceFitFormulas(cCaracManagerLookup _fnFitness) : m_fnFitness(std::move(_fnFitness))
{
    for (int32_t type = 1; type <= 18; ++type)
        for (int32_t band = 0; band < NUM_BANDS; ++band)
            m_mapFormulas[{type, band}] = &s_aoFormulas[static_cast<size_t>(GetTypeOfTourGroup(type) * NUM_BANDS + band)];
}

int32_t cRaceFitFormulas::GetRaceValueBand(float _fValue)
{
    if (_fValue >= 85.0f)
        return 0;
    if (_fValue >= 60.0f)
        return 1;
    if (_fValue >= 50.0f)
        return 2;
    if (_fValue >= 35.0f)
        return 3;
    if (_fValue >= 20.0f)
        return 4;
    return 5;
}

int32_t cRaceFitFormulas::GetTypeOfTourGroup(int32_t _iTypeOfTour)
{
    return (_iTypeOfTour >= 1 && _iTypeOfTour <= 18) ? s_aiTypeOfTourGroup[_iTypeOfTour] : -1;
}

int32_t cRaceFitFormulas::GetRoleColumn(uint32_t _uiRoleId)
{
    switch (_uiRoleId)
    {
    case 3: return 0;
    case 2: return 1;
    case 4: return 3;
    default: return 2;
    }
}

float cRaceFitFormulas::GetBandBase(int32_t _iBand)
{
    return (_iBand >= 0 && _iBand < NUM_BANDS) ? s_afBandBase[_iBand] : 0.0f;
}

const SRaceFitFormula* cRaceFitFormulas::GetFormula(int32_t _iTypeOfTour, int32_t _iBand) const
{
    const auto it = m_mapFormulas.find({_iTypeOfTour, _iBand});
    return it == m_mapFormulas.end() ? nullptr : it->second;
}

float cRaceFitFormulas::m_fn_fGetRaceFit(DBS_CDatabase* _poDatabase, uint32_t _uiRiderId, int32_t _iRaceId,
                                         uint32_t _uiRoleId)
{
    m_poDatabase = _poDatabase;
    if (_iRaceId == 0)
        return 0.0f;
    const int32_t typeOfTour = DBS_CAccessor(m_poDatabase, STA_race_fkIDtype_tour).iGet(EROW_Key, _iRaceId);
    const float value = DBS_CAccessor(m_poDatabase, STA_race_value_f_prestige).fGet(EROW_Key, _iRaceId);
    const int32_t band = GetRaceValueBand(value);
    cCaracManager* carac = m_fnFitness ? m_fnFitness(_uiRiderId) : nullptr;
    const SRaceFitFormula* formula = GetFormula(typeOfTour, band);
    // A race outside the table or a rider without characteristics fits nothing: no formula runs.
    if (formula == nullptr || carac == nullptr)
        return 0.0f;
    const int32_t role = static_cast<int32_t>(_uiRoleId);
    const float g = RaceFitFormula_Evaluate(*formula, *this, *carac, role, 0);
    const float h = RaceFitFormula_Evaluate(*formula, *this, *carac, role, 1);
    return std::min(1.0f, std::max(h * m_fSecondaryStrength, g));
}
