// The scout's report on a rider: an estimate of his level, a range of levels around it (narrow
// for older riders, wide for young ones), and after the stage test a longevity code and a level
// bucket per rider type.
#include "career/staff/gm2_cgameprocess_scout.h"

#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "database/ccaracmanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int32_t LEVEL_MIN = 1;
constexpr int32_t LEVEL_MAX = 8;

// Lowest score of each level bucket, from the top bucket (7) down.
constexpr float s_afBucketFloors[] = {84.0f, 81.0f, 78.0f, 75.0f, 71.0f, 67.0f, 63.0f};
} // namespace

int32_t GM2_CGameProcess_Scout::m_fn_iGetLevelBucket(float _fScore)
{
    for (size_t i = 0; i < std::size(s_afBucketFloors); ++i)
        if (_fScore >= s_afBucketFloors[i])
            return static_cast<int32_t>(std::size(s_afBucketFloors) - i);
    return 0;
}

int32_t GM2_CGameProcess_Scout::s_fn_iGetReportWidth(int32_t _iState, int32_t _iAge)
{
    switch (_iState)
    {
    case STATE_RUNNING:
    case STATE_RUNNING + 1: return _iAge <= 23 ? 3 : (_iAge <= 26 ? 2 : 1);
    case STATE_RUNNING + 2: return 2;
    case STATE_STAGE_TEST: return 1;
    default: return 0;
    }
}

int32_t GM2_CGameProcess_Scout::s_fn_iGetLongevityCode(int32_t _iProgressionCurve)
{
    const int32_t steps = _iProgressionCurve / 100 % 10 + _iProgressionCurve / 10 % 10 + _iProgressionCurve % 10;
    return 1 + steps / 4;
}

int32_t GM2_CGameProcess_Scout::m_fn_iEstimateLevel(int32_t _iLevel, int32_t _iFame, int32_t _iState)
{
    float chance = 3.0f * static_cast<float>(_iFame) * static_cast<float>(_iFame);
    if (_iState == STATE_RUNNING || _iState == STATE_RUNNING + 1)
        chance += 30.0f;
    else if (_iState == STATE_RUNNING + 2)
        chance += 50.0f;
    else if (_iState == STATE_STAGE_TEST)
        chance += 65.0f;
    else
        return 0;
    Random_CGenerator* random = s_fn_poGetRandomGenerator();
    if (chance / 100.0f > random->fGetUnit())
        return _iLevel;
    const int32_t wrong = random->fGetUnit() < 0.5f ? _iLevel - 1 : _iLevel + 1;
    return std::clamp(wrong, LEVEL_MIN, LEVEL_MAX);
}

std::pair<int32_t, int32_t> GM2_CGameProcess_Scout::GetScoutPairRandom(int32_t _iWidth, int32_t _iEstimate)
{
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (int32_t p = _iEstimate - _iWidth; p <= _iEstimate + _iWidth - 1; ++p)
        if (p >= LEVEL_MIN && p + _iWidth <= LEVEL_MAX)
            pairs.emplace_back(p - 1, p - 1 + _iWidth);
    if (pairs.empty())
    {
        TWK_ASSERT_AS(1, false, "!vecPairs.empty()", "GM2_CGameProcess_Scout::GetScoutPairRandom: vecPairs should not be empty!");
        return {-1, -1};
    }
    const uint32_t index = s_fn_poGetRandomGenerator()->uiGetRange(0, static_cast<uint32_t>(pairs.size() - 1));
    return pairs[index];
}

bool GM2_CGameProcess_Scout::m_fn_vWriteReport(int32_t _iReportRow)
{
    const int32_t scout = DBS_CAccessor(m_poDatabase, DYN_scout_report_fkIDscout).iGet(EROW_Key, _iReportRow);
    const int32_t rider = DBS_CAccessor(m_poDatabase, DYN_scout_report_fkIDcyclist).iGet(EROW_Key, _iReportRow);
    const int32_t state = DBS_CAccessor(m_poDatabase, DYN_scout_report_value_i_state).iGet(EROW_Key, _iReportRow);
    const int32_t level = DBS_CAccessor(m_poDatabase, DYN_cyclist_value_i_level).iGet(EROW_Key, rider);
    const int32_t age = RegSignal_GetCyclistAge::Fire(0, rider);
    const int32_t fame = DBS_CAccessor(m_poDatabase, DYN_scout_fkIDfame).iGet(EROW_Key, scout);

    const int32_t estimate = m_fn_iEstimateLevel(level, fame, state);
    const int32_t width = s_fn_iGetReportWidth(state, age);
    if (width == 0)
    {
        TWK_ASSERT_AS(1, false, "false", String_Printf("unexpected state %d here", state));
        return false;
    }
    const auto [low, high] = GetScoutPairRandom(width, estimate);
    // No range exists (a level outside 1..8): no report row is written.
    if (low < 0)
        return false;
    DBS_CAccessor(m_poDatabase, DYN_scout_report_value_i_date)
        .iSet(EROW_Key, _iReportRow, Timer_CTime::ToCell(RegSignal_GetCurrentDate::Fire()));
    DBS_CAccessor(m_poDatabase, DYN_scout_report_value_i_range).iSet(EROW_Key, _iReportRow, low * 64 + high * 8);
    DBS_CAccessor(m_poDatabase, DYN_scout_report_value_i_order).iSet(EROW_Key, _iReportRow, 0);
    return true;
}

void GM2_CGameProcess_Scout::m_fn_vStageTestResults()
{
    DBS_CAccessor states(m_poDatabase, DYN_scout_report_value_i_state);
    DBS_CAccessor riders(m_poDatabase, DYN_scout_report_fkIDcyclist);
    DBS_CAccessor range(m_poDatabase, DYN_scout_report_value_i_range);
    DBS_CAccessor levels(m_poDatabase, DYN_scout_report_value_i_type_levels);
    DBS_CAccessor curves(m_poDatabase, DYN_cyclist_value_i_progression_curve);
    DBS_CAccessor types(m_poDatabase, STA_type_rider);
    for (int32_t row = 0; row < states.GetNumRows(); ++row)
    {
        if (states.iGet(EROW_Index, row) != STATE_STAGE_TEST)
            continue;
        const int32_t key = states.GetRow(row, EROW_Index, EROW_Key);
        const bool written = m_fn_vWriteReport(key);
        states.iAdd(EROW_Key, key, STATE_REPORTED - STATE_RUNNING);
        if (!written)
            continue;
        const int32_t rider = riders.iGet(EROW_Key, key);
        range.iAdd(EROW_Key, key, s_fn_iGetLongevityCode(curves.iGet(EROW_Key, rider)));
        // Every rider type's score bucket, 3 bits per type (type t at bit 3t - 3); a rider the
        // fitness process does not know shows no level.
        uint32_t value = 0;
        if (cCaracManager* carac = m_poFitness != nullptr ? m_poFitness->m_fn_poGetCaracManager(rider) : nullptr)
            for (int32_t typeRow = 0; typeRow < types.GetNumRows(); ++typeRow)
            {
                const int32_t type = types.GetRow(typeRow, EROW_Index, EROW_Key);
                const uint32_t bucket = static_cast<uint32_t>(m_fn_iGetLevelBucket(carac->m_fn_fGetRiderTypeScore(type)));
                value += bucket << static_cast<uint32_t>((3 * type - 3) & 31);
            }
        levels.iSet(EROW_Key, key, static_cast<int32_t>(value));
    }
}
