// The training process's yearly progression history (one DYN_cyclist_progression row per rider
// and year) and the characteristic gains of a level change.
#include "career/training/gm2_cgameprocess_training.h"

#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/training/procyclisttools.h"
#include "database/ccaracmanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t KEY_EVOLUTION_MODE = 22; // GAM_procyclist_data

// Start byte of a packed cell and its 4-bit entry of period k (1..6).
int32_t StartByte(int32_t _iPacked)
{
    return _iPacked & 0xFF;
}

int32_t PeriodEntry(int32_t _iPacked, int32_t _iPeriod)
{
    return static_cast<int32_t>((static_cast<uint32_t>(_iPacked) >> (4 * _iPeriod + 4)) & 0xFu);
}

int32_t WithPeriodEntry(int32_t _iPacked, int32_t _iPeriod, int32_t _iEntry)
{
    const uint32_t shift = static_cast<uint32_t>(4 * _iPeriod + 4);
    uint32_t packed = static_cast<uint32_t>(_iPacked) & ~(0xFu << shift);
    packed |= (static_cast<uint32_t>(_iEntry) & 0xFu) << shift;
    return static_cast<int32_t>(packed);
}

float PeriodChange(int32_t _iEntry, int32_t _iMode)
{
    const float n = static_cast<float>(_iEntry);
    if (_iMode == 0)
        return (n - 7.0f) / 5.0f;
    if (_iMode == 1)
        return n / 5.0f;
    return -n / 5.0f;
}

// Gain table: rider type 1..7 by characteristic 0..12.
constexpr int32_t s_aaGainTable[7][13] = {
    {0, 1, 0, 2, 1, -1, 0, 0, 0, 0, 0, 0, 1},    {0, 2, 0, -1, -1, -1, -1, 2, 0, 0, 0, 0, 0},
    {1, 0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0},     {1, -1, 0, -1, -1, 0, 2, 2, 0, 0, 0, 0, 0},
    {0, 1, 2, -1, -1, -1, 0, 2, 0, 0, 0, 0, 0},  {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0},
    {2, 0, 0, 0, 0, 1, 1, 0, 0, 2, 0, 0, 0},
};
} // namespace

float GM2_CGameProcess_Training::m_fn_fGetHistoryScore(int32_t _iCyclistId, int32_t _iType) const
{
    cCaracManager* manager = m_fn_poGetCaracManager(_iCyclistId);
    if (manager == nullptr)
        return 50.0f;
    float score = manager->m_fn_fGetRiderTypeScore(_iType);
    if (_iType == 0)
        return score != 0.0f ? score
                             : DBS_CAccessor(m_poDatabase, DYN_cyclist_value_f_carac_average).fGet(EROW_Key, _iCyclistId);
    float weights = 0.0f;
    for (int32_t c = 0; c < CARAC_COUNT; ++c)
        weights += cCaracManager::m_fn_fGetRiderTypeWeight(c, _iType);
    return weights > 0.0f ? score / weights : score;
}

// ---- Progression history -----------------------------------------------------------------------

float GM2_CGameProcess_Training::GetProgressionSum(int32_t _iPacked, int32_t _iPeriods, int32_t _iMode)
{
    float value = 50.0f + static_cast<float>(StartByte(_iPacked)) / 5.0f;
    for (int32_t k = 1; k <= std::min(_iPeriods, PERIOD_COUNT); ++k)
        value += PeriodChange(PeriodEntry(_iPacked, k), _iMode);
    return value;
}

float GM2_CGameProcess_Training::GetWorkplanSum(int32_t _iPacked, int32_t _iPeriods)
{
    int32_t sum = 0;
    for (int32_t k = 1; k <= std::min(_iPeriods, PERIOD_COUNT); ++k)
        sum += PeriodEntry(_iPacked, k);
    return static_cast<float>(StartByte(_iPacked)) / 5.0f + static_cast<float>(sum) / 5.0f;
}

int32_t GM2_CGameProcess_Training::GetProgressionColumn(int32_t _iType)
{
    static constexpr int32_t s_aiColumns[7] = {DYN_cyclist_progression_value_i_type_1, DYN_cyclist_progression_value_i_type_2,
                                               DYN_cyclist_progression_value_i_type_3, DYN_cyclist_progression_value_i_type_4,
                                               DYN_cyclist_progression_value_i_type_5, DYN_cyclist_progression_value_i_type_6,
                                               DYN_cyclist_progression_value_i_type_7};
    if (_iType >= 1 && _iType <= 7)
        return s_aiColumns[_iType - 1];
    TWK_ASSERT_AS(2, false, "falsex",
                  String_Printf("GM2_CGameProcess_Training::GetProgressionColumn Invalid rider type %d", _iType));
    return 0;
}

int32_t GM2_CGameProcess_Training::m_fn_iGetProgressionMode(int32_t _iCyclistId, int32_t _iYear)
{
    const int32_t code = DBS_CAccessor(m_poDatabase, DYN_cyclist_value_i_progression_ages).iGet(EROW_Key, _iCyclistId);
    const int32_t b0 = code / 1000;
    const int32_t b1 = b0 + (code % 1000) / 100;
    const int32_t b2 = b1 + (code % 100) / 10;
    const int32_t b3 = b2 + code % 10;
    const int32_t age = _iYear - DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_i_birthdate).iGet(EROW_Key, _iCyclistId) / 10000;
    if ((b0 + b1) / 2 >= age)
        return 1;
    if ((b2 + b3) / 2 >= age || ProCyclistTools::IsProCyclist(_iCyclistId))
        return 0;
    return 2;
}

void GM2_CGameProcess_Training::m_fn_vCreateYearProgression(int32_t _iCyclistId, int32_t _iYear, int32_t _iStartYear)
{
    // The start byte of a score (50..85 gives 0..175).
    auto startByte = [this, _iCyclistId](int32_t _iType) {
        return std::clamp(static_cast<int32_t>((m_fn_fGetHistoryScore(_iCyclistId, _iType) - 50.0f) * 5.0f), 0, 255);
    };
    DBS_CAccessor table(m_poDatabase, DYN_cyclist_progression);
    const int32_t row = table.AddRow(EROW_Key);
    if (row <= 0)
        return;
    DBS_CAccessor(m_poDatabase, DYN_cyclist_progression_fkIDcyclist).iSet(EROW_Key, row, _iCyclistId);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_progression_value_i_year_mode)
        .iSet(EROW_Key, row, m_fn_iGetProgressionMode(_iCyclistId, _iYear) + (((_iYear - _iStartYear) % 64 + 64) % 64) * 4);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_progression_value_i_overall).iSet(EROW_Key, row, startByte(0));
    for (int32_t type : m_fn_vecGetRiderTypes())
        if (const int32_t column = GetProgressionColumn(type))
            DBS_CAccessor(m_poDatabase, column).iSet(EROW_Key, row, startByte(type));
    const int32_t target = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDtype_rider_training).iGet(EROW_Key, _iCyclistId);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_progression_value_i_workplan).iSet(EROW_Key, row, std::clamp(target * 5, 0, 255));
    DBS_CAccessor(m_poDatabase, DYN_cyclist_progression_iEvolutionMode).iSet(EROW_Key, row, 0);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDyear_progression).iSet(EROW_Key, _iCyclistId, row);
}

void GM2_CGameProcess_Training::m_fn_vStorePeriodProgression(int32_t _iPeriod)
{
    const std::vector<int32_t> types = m_fn_vecGetRiderTypes();
    DBS_CAccessor link(m_poDatabase, DYN_cyclist_fkIDyear_progression);
    DBS_CAccessor target(m_poDatabase, DYN_cyclist_fkIDtype_rider_training);
    for (int32_t rider : m_fn_vecGetRiders())
    {
        const int32_t row = link.iGet(EROW_Key, rider);
        auto score = [this, rider](int32_t _iType) { return m_fn_fGetHistoryScore(rider, _iType); };
        StoreProgression(row, _iPeriod, DYN_cyclist_progression_value_i_overall, score(0));
        for (int32_t type : types)
            StoreProgression(row, _iPeriod, GetProgressionColumn(type), score(type));
        StoreWorkplan(row, _iPeriod, static_cast<float>(target.iGet(EROW_Key, rider)));
    }
}

void GM2_CGameProcess_Training::StoreProgression(int32_t _iRow, int32_t _iPeriod, int32_t _iColumn, float _fValue)
{
    if (_iColumn == 0 || _iPeriod < 1 || _iPeriod > PERIOD_COUNT)
        return;
    const int32_t mode = DBS_CAccessor(m_poDatabase, DYN_cyclist_progression_value_i_year_mode).iGet(EROW_Key, _iRow) % 4;
    DBS_CAccessor cell(m_poDatabase, _iColumn);
    const int32_t packed = cell.iGet(EROW_Key, _iRow);
    const float current = GetProgressionSum(packed, _iPeriod - 1, mode);
    float diff;
    if (mode == 0)
        diff = (_fValue - current) * 5.0f + 7.0f;
    else if (mode == 1)
        diff = (_fValue - current) * 5.0f;
    else
        diff = (current - _fValue) * 5.0f;
    // A 4-bit entry holds 0..15: a change against the row's direction (a fall in a growth year, a
    // rise in a decline year) or larger than the entry (a strong period, a camp bonus) is a limit
    // of the history, kept as the nearest value without a report; only a value that is no number
    // is reported.
    TWK_ASSERT_AS(2, std::isfinite(diff), "fDiff > -1.0f && fDiff <= 15.0f",
                  String_Printf("GM2_CGameProcess_Training::StoreProgression: Unexpected fDiff, %.2f should be in [-1.0f ; 15.0f]",
                                static_cast<double>(diff)));
    cell.iSet(EROW_Key, _iRow, WithPeriodEntry(packed, _iPeriod, static_cast<int32_t>(std::clamp(std::isfinite(diff) ? diff : 0.0f, 0.0f, 15.0f))));
}

void GM2_CGameProcess_Training::StoreWorkplan(int32_t _iRow, int32_t _iPeriod, float _fValue)
{
    if (_iPeriod < 1 || _iPeriod > PERIOD_COUNT)
        return;
    DBS_CAccessor cell(m_poDatabase, DYN_cyclist_progression_value_i_workplan);
    const int32_t packed = cell.iGet(EROW_Key, _iRow);
    const float diff = (_fValue - GetWorkplanSum(packed, _iPeriod - 1)) * 5.0f;
    // A training target that went down is a change the workplan cannot hold (entries only add):
    // it is kept as 0 without a report, as is a rise beyond the entry's 15; only a value that is
    // no number is reported.
    TWK_ASSERT_AS(2, std::isfinite(diff), "fDiff > -1.0f && fDiff <= 13.0f * 5.0f",
                  String_Printf("GM2_CGameProcess_Training::StoreWorkplan: Unexpected fDiff, %.2f should be in [-1.0f ; 13.0f * 5.0f]",
                                static_cast<double>(diff)));
    // A 4-bit entry holds 0..15: a larger change is cut there instead of spilling into the next
    // period's entry.
    cell.iSet(EROW_Key, _iRow, WithPeriodEntry(packed, _iPeriod, static_cast<int32_t>(std::clamp(std::isfinite(diff) ? diff : 0.0f, 0.0f, 15.0f))));
    const int32_t rider = DBS_CAccessor(m_poDatabase, DYN_cyclist_progression_fkIDcyclist).iGet(EROW_Key, _iRow);
    if (rider != 0 && rider == RegSignal_GetUserCyclistID::Fire())
    {
        const int32_t mode = DBS_CAccessor(m_poDatabase, GAM_procyclist_data_value).iGet(EROW_Key, KEY_EVOLUTION_MODE);
        DBS_CAccessor(m_poDatabase, DYN_cyclist_progression_iEvolutionMode).iAdd(EROW_Key, _iRow, mode << _iPeriod);
    }
}

std::string GM2_CGameProcess_Training::GetWorkplanValue(int32_t _iRow)
{
    const int32_t packed = DBS_CAccessor(m_poDatabase, DYN_cyclist_progression_value_i_workplan).iGet(EROW_Key, _iRow);
    std::string text = String_Printf("%f", static_cast<double>(StartByte(packed)) / 5.0);
    for (int32_t k = 1; k <= PERIOD_COUNT; ++k)
        text += String_Printf("$%f", static_cast<double>(PeriodEntry(packed, k)) / 5.0);
    return text;
}

std::string GM2_CGameProcess_Training::GetProgressionValue(int32_t _iRow, int32_t _iColumn)
{
    const int32_t mode = DBS_CAccessor(m_poDatabase, DYN_cyclist_progression_value_i_year_mode).iGet(EROW_Key, _iRow) % 4;
    const int32_t packed = _iColumn != 0 ? DBS_CAccessor(m_poDatabase, _iColumn).iGet(EROW_Key, _iRow) : 0;
    std::string text = String_Printf("%f", 50.0 + static_cast<double>(StartByte(packed)) / 5.0);
    for (int32_t k = 1; k <= PERIOD_COUNT; ++k)
        text += String_Printf("$%f", static_cast<double>(PeriodChange(PeriodEntry(packed, k), mode)));
    return text;
}

// ---- Level-change gains ------------------------------------------------------------------------

int32_t GM2_CGameProcess_Training::m_fn_iGetGainTableEntry(int32_t _iType, int32_t _eCarac)
{
    if (_iType < 1 || _iType > 7 || _eCarac < 0 || _eCarac >= CARAC_COUNT)
        return 0;
    return s_aaGainTable[_iType - 1][_eCarac];
}

int32_t GM2_CGameProcess_Training::m_fn_iGetImportance(int32_t _iType, int32_t _eCarac) const
{
    if (_iType <= 0)
        return 0;
    return DBS_CAccessor(m_poDatabase, STA_type_rider_gene_ilist_carac_importance).iListGet(EROW_Key, _iType, _eCarac);
}

int32_t GM2_CGameProcess_Training::m_fn_iComputeLevelChangeGain(int32_t _eCarac, int32_t _iCyclistId, int32_t _iUp,
                                                                int32_t _iType, Random_CGenerator& _rGenerator)
{
    const float u = _rGenerator.fGetUnit();
    cCaracManager* manager = m_fn_poGetCaracManager(_iCyclistId);
    if (manager == nullptr)
        return 0;
    const int32_t grade = DBS_CAccessor(m_poDatabase, DYN_cyclist_value_i_growth_grade).iGet(EROW_Key, _iCyclistId);
    const int32_t wT = m_fn_iGetImportance(_iType, _eCarac);
    const int32_t wM = m_fn_iGetImportance(manager->m_fn_iGetMainRiderType(), _eCarac);
    const int32_t cur = manager->m_fn_iGetCaracValue(_eCarac);
    const int32_t pot = manager->m_fn_iGetCaracPotential(_eCarac);
    const int32_t room = pot - cur;
    const float M = wM >= 5 ? static_cast<float>(wM) / 50.0f : 0.0f;
    const float J = static_cast<float>(room) / 25.0f;
    const bool up = _iUp != 0;
    float K = up ? static_cast<float>(wT) / 10.0f + M + J : 0.9f - static_cast<float>(wT) / 30.0f - M - J;
    if (K >= 1.0f)
        K = 1.0f;
    int32_t n = u < K ? 1 : 0;
    if (u < K)
    {
        const int32_t q = std::min(6, grade);
        K = up ? K - 1.0f + static_cast<float>(q) / 10.0f : K - 0.45f;
        if (u < K)
            ++n;
        if (n >= 2 && u < K * 0.25f)
            ++n;
        if (n >= 3 && q >= 6 && up && u < K / 5.0f)
            ++n;
    }
    else if (up && room < 3 && wT == 0 && _eCarac != 8 && _eCarac != 9)
    {
        if (u < static_cast<float>(cur - 75) / static_cast<float>(room * 20 + 10))
            n = -1;
    }
    return up ? std::min(room, n) : std::min(room, -n);
}

int32_t GM2_CGameProcess_Training::m_fn_iGetTableGain(int32_t _eCarac, int32_t _iCyclistId, int32_t _iUp, int32_t _iType)
{
    cCaracManager* manager = m_fn_poGetCaracManager(_iCyclistId);
    const int32_t potential = manager ? manager->m_fn_iGetCaracPotential(_eCarac) : 0;
    int32_t e = m_fn_iGetGainTableEntry(_iType, _eCarac);
    if (e > 0)
        e = static_cast<int32_t>(std::floor(
            Math_fLerp(Math_fLinearStep(static_cast<float>(potential), 60.0f, 84.0f), 8.0f, 1.0f) * static_cast<float>(e) * 0.5f +
            0.5f));
    return std::min(85 - potential, _iUp != 0 ? e : -e);
}

int32_t GM2_CGameProcess_Training::m_fn_iApplyGains(int32_t _iCyclistId, int32_t _iUp, int32_t _iType, int32_t _iSeed,
                                                    int32_t _iTableMode, std::vector<int32_t>* _pvGains)
{
    Random_CMersenneTwister generator(_iSeed);
    cCaracManager* manager = m_fn_poGetCaracManager(_iCyclistId);
    if (_pvGains)
        _pvGains->assign(CARAC_COUNT, 0);
    int32_t any = 0;
    for (int32_t c = 0; c < CARAC_COUNT; ++c)
    {
        const int32_t gain = _iTableMode != 0 ? m_fn_iGetTableGain(c, _iCyclistId, _iUp, _iType)
                                              : m_fn_iComputeLevelChangeGain(c, _iCyclistId, _iUp, _iType, generator);
        any |= gain;
        if (_pvGains)
            (*_pvGains)[static_cast<size_t>(c)] = gain;
        else if (manager && _iTableMode != 0)
            manager->m_fn_vSetCaracPotential(c, manager->m_fn_iGetCaracPotential(c) + gain);
        else if (manager)
            manager->m_fn_vSetCaracValue(c, manager->m_fn_iGetCaracValue(c) + gain);
    }
    return any;
}

int32_t GM2_CGameProcess_Training::m_fn_iFillLevelChangeGains(int32_t _iCyclistId, int32_t _iUp, int32_t _iType, int32_t _iSeed)
{
    std::vector<int32_t> gains;
    return m_fn_iApplyGains(_iCyclistId, _iUp, _iType, _iSeed, 0, &gains);
}

int32_t GM2_CGameProcess_Training::m_fn_iTestLevelChangeGains(int32_t _iCyclistId, int32_t _iUp, int32_t _iSeed)
{
    int32_t any = 0;
    for (int32_t type : m_fn_vecGetRiderTypes())
        any |= m_fn_iFillLevelChangeGains(_iCyclistId, _iUp, type, _iSeed);
    return any;
}

void GM2_CGameProcess_Training::m_fn_vApplyLevelChange(int32_t _iCyclistId, int32_t _iUp)
{
    const int32_t seed = static_cast<int32_t>(s_fn_poGetRandomGenerator()->uiGet());
    if (ProCyclistTools::IsProCyclist(_iCyclistId) && m_fn_iTestLevelChangeGains(_iCyclistId, _iUp, seed) != 0)
        return; // the pro-cyclist career raises its level-change trigger and applies the chosen gains
    const int32_t type = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDtype_rider_training).iGet(EROW_Key, _iCyclistId);
    m_fn_iApplyGains(_iCyclistId, _iUp, type, seed, 0, nullptr);
}
