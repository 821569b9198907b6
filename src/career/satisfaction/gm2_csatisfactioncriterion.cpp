#include "career/satisfaction/gm2_csatisfactioncriterion.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/math_tool.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <map>
#include <cmath>

namespace
{
constexpr int32_t DIVISION_1 = 10;
constexpr int32_t DIVISION_2 = 11;
constexpr int32_t DIVISION_3 = 12;

// Prestige ranges: per group a (low, high) pair for the rows young, A, B, C, D, then the margins.
struct SPrestigeGroup
{
    float m_aafRows[5][2];
    float m_fLowMargin;
    float m_fHighMargin;
};
constexpr SPrestigeGroup s_aPrestigeGroups[3] = {
    {{{38, 38}, {55, 55}, {45, 45}, {38, 38}, {32, 32}}, 20, 20}, // division 10
    {{{16, 25}, {22, 40}, {18, 35}, {16, 25}, {14, 23}}, 20, 20}, // division 11
    {{{7, 17}, {15, 25}, {10, 20}, {7, 17}, {5, 15}}, 10, 15},    // any other
};

// Row 0 young (22 or younger), then A, B, C, D by the rating against 77, 75, 73 minus the margin.
int32_t RatingRow(int32_t _iAge, float _fRating, float _fMargin)
{
    if (_iAge <= 22)
        return 0;
    if (_fRating >= 77.0f - _fMargin)
        return 1;
    if (_fRating >= 75.0f - _fMargin)
        return 2;
    if (_fRating >= 73.0f - _fMargin)
        return 3;
    return 4;
}

bool InRacingMonths(const Timer_CTime& _oDate)
{
    const int32_t month = _oDate.GetMonth() - 1;
    return month >= 3 && month <= 9;
}
} // namespace

// ---- Walk ---------------------------------------------------------------------------------------

namespace
{
struct SWalkColumns
{
    DBS_CDatabase* m_poDatabase = nullptr;
    std::map<int32_t, DBS_CAccessor> m_mapColumns;
};
std::optional<SWalkColumns> s_oWalk;
} // namespace

GM2_CSatisfactionCriterion::Walk::Walk(DBS_CDatabase* _poDatabase) : m_bOwner(!s_oWalk.has_value())
{
    if (m_bOwner)
        s_oWalk.emplace().m_poDatabase = _poDatabase;
}

GM2_CSatisfactionCriterion::Walk::~Walk()
{
    if (m_bOwner)
        s_oWalk.reset();
}

DBS_CAccessor& GM2_CSatisfactionCriterion::Column(int32_t _iColumn, std::optional<DBS_CAccessor>& _roOwn) const
{
    if (s_oWalk && s_oWalk->m_poDatabase == m_poDatabase)
    {
        auto it = s_oWalk->m_mapColumns.find(_iColumn);
        if (it == s_oWalk->m_mapColumns.end())
            it = s_oWalk->m_mapColumns.try_emplace(_iColumn, m_poDatabase, _iColumn).first;
        return it->second;
    }
    return _roOwn.emplace(m_poDatabase, _iColumn);
}

// ---- Base --------------------------------------------------------------------------------------

GM2_CSatisfactionCriterion::GM2_CSatisfactionCriterion(DBS_CDatabase* _poDatabase, int32_t _iCyclistId, int32_t _iColumn)
    : m_iCyclistId(_iCyclistId),
      m_fRating(DBS_CAccessor(_poDatabase, DYN_cyclist_value_f_carac_average).fGet(EROW_Key, _iCyclistId)),
      m_iColumn(_iColumn),
      m_poDatabase(_poDatabase)
{
}

int32_t GM2_CSatisfactionCriterion::m_fn_iGetMood() const
{
    if (m_fValue <= 60.0f)
        return -1;
    return m_fValue >= 100.0f ? 1 : 0;
}

int32_t GM2_CSatisfactionCriterion::m_fn_iEncode(float _fValue)
{
    return static_cast<int32_t>(std::clamp(_fValue, 0.0f, 100.0f) * STORE_SCALE);
}

float GM2_CSatisfactionCriterion::m_fn_fDecode(int32_t _iStored)
{
    return static_cast<float>(static_cast<uint32_t>(_iStored) & 0xFFFFu) / STORE_SCALE;
}

void GM2_CSatisfactionCriterion::m_fn_vStore() const
{
    std::optional<DBS_CAccessor> own;
    Column(m_iColumn, own).iSet(EROW_Key, m_iCyclistId, m_fn_iEncode(m_fValue));
}

float GM2_CSatisfactionCriterion::m_fn_fLoad() const
{
    std::optional<DBS_CAccessor> own;
    return m_fn_fDecode(Column(m_iColumn, own).iGet(EROW_Key, m_iCyclistId));
}

int32_t GM2_CSatisfactionCriterion::m_fn_iGetDivision() const
{
    return DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam, DYN_team_fkIDdivision).iGet(EROW_Key, m_iCyclistId);
}

int32_t GM2_CSatisfactionCriterion::m_fn_iGetAge() const
{
    return RegSignal_GetCyclistAge::Fire(0, m_iCyclistId);
}

int32_t GM2_CSatisfactionCriterion::m_fn_iGetCount(int32_t _iColumn) const
{
    std::optional<DBS_CAccessor> own;
    return Column(_iColumn, own).iGet(EROW_Key, m_iCyclistId);
}

void GM2_CSatisfactionCriterion::m_fn_vSetCount(int32_t _iColumn, int32_t _iValue) const
{
    std::optional<DBS_CAccessor> own;
    Column(_iColumn, own).iSet(EROW_Key, m_iCyclistId, _iValue);
}

float GM2_CSatisfactionCriterion::m_fn_fGetSum(int32_t _iColumn) const
{
    std::optional<DBS_CAccessor> own;
    return Column(_iColumn, own).fGet(EROW_Key, m_iCyclistId);
}

// ---- Race days ---------------------------------------------------------------------------------

const float GM2_CSatisfactionRaceDays::s_afUpper[30] = {
    0.5f, 0.4f, 0.3f, 0.25f, 0.2f, 0.2f, 0.2f, 0.2f, 0.25f, 0.25f, //
    0.6f, 0.5f, 0.4f, 0.35f, 0.3f, 0.3f, 0.3f, 0.3f, 0.35f, 0.35f, //
    0.6f, 0.5f, 0.4f, 0.35f, 0.3f, 0.3f, 0.3f, 0.3f, 0.35f, 0.35f,
};
const float GM2_CSatisfactionRaceDays::s_afLower[30] = {
    1.0f, 1.0f, 1.0f, 0.6f, 0.45f, 0.35f, 0.25f, 0.2f, 0.2f, 0.2f,    //
    1.0f, 1.0f, 0.55f, 0.35f, 0.25f, 0.2f, 0.18f, 0.15f, 0.15f, 0.15f, //
    1.0f, 0.7f, 0.4f, 0.2f, 0.2f, 0.15f, 0.13f, 0.1f, 0.1f, 0.1f,
};

GM2_CSatisfactionRaceDays::GM2_CSatisfactionRaceDays(DBS_CDatabase* _poDatabase, int32_t _iCyclistId, float _fSeasonLength)
    : GM2_CSatisfactionCriterion(_poDatabase, _iCyclistId, DYN_cyclist_satisfaction_value_i_race_days),
      m_fSeasonLength(_fSeasonLength)
{
    m_iDivision = m_fn_iGetDivision();
    const bool top = m_iDivision == DIVISION_1 || m_iDivision == DIVISION_2;
    const float margin = top ? 4.0f : 7.0f;
    const float weight = top ? 0.9f : 0.8f;
    m_fAgeFactor = Math_fLerp(Math_fLinearStep(static_cast<float>(m_fn_iGetAge()), 19.0f, 23.0f), 0.8f, 1.0f);
    m_iToleranceRow = m_fRating >= 75.0f - margin ? 0 : 1;
    m_fTarget = m_fAgeFactor * 75.0f * weight;
}

void GM2_CSatisfactionRaceDays::m_fn_vReset()
{
    m_fValue = 100.0f;
    m_fn_vSetCount(DYN_cyclist_satisfaction_value_i_race_days_count, 0);
    m_fn_vSetCount(DYN_cyclist_satisfaction_value_i_unavailable_days, 0);
}

void GM2_CSatisfactionRaceDays::m_fn_vUpdateDay(const Timer_CTime& _oDate)
{
    int32_t unavailable = m_fn_iGetCount(DYN_cyclist_satisfaction_value_i_unavailable_days);
    std::optional<DBS_CAccessor> ownInjury, ownCanRace;
    const int32_t injury = Column(DYN_cyclist_fkIDinjury, ownInjury).iGet(EROW_Key, m_iCyclistId);
    if (injury != 0 && Column(DYN_injury_value_b_can_race, ownCanRace).iGet(EROW_Key, injury) == 0)
        m_fn_vSetCount(DYN_cyclist_satisfaction_value_i_unavailable_days, ++unavailable);
    // A season of no length has an infinite fraction: the value never moves.
    if (!(m_fSeasonLength > 0.0f))
        return;
    const int32_t month = _oDate.GetMonth() - 1;
    m_fSeasonFraction = static_cast<float>(_oDate.GetDayOfYearFromZero()) / m_fSeasonLength;
    if (month < 3 || m_fSeasonFraction > 1.0f)
        return;
    m_iMonth = month;
    m_fUnavailableFactor = 1.0f - static_cast<float>(unavailable) * 1.15f / m_fSeasonLength;
    m_fExpected = m_fTarget * m_fSeasonFraction * m_fUnavailableFactor;
    const size_t i = static_cast<size_t>(std::min(month + 10 * m_iToleranceRow, 29));
    m_fLower = (1.0f - s_afLower[i]) * m_fExpected;
    m_fUpper = (1.0f + s_afUpper[i]) * m_fExpected;
    const float n = static_cast<float>(m_fn_iGetCount(DYN_cyclist_satisfaction_value_i_race_days_count));
    float change;
    if (n > m_fExpected)
    {
        const float r = (n - m_fExpected) / (m_fUpper - m_fExpected);
        change = 1.0f - std::clamp(r * r, -5.0f, 1.0f);
    }
    else
        change = Math_fLerp(Math_fLinearStep(n, m_fLower, m_fExpected), -1.0f, 1.0f);
    m_fValue = std::clamp(m_fValue + change, 0.0f, 100.0f);
}

std::string GM2_CSatisfactionRaceDays::m_fn_szGetRangeText() const
{
    const char* group = m_iDivision == DIVISION_1 ? "GS1-" : m_iDivision == DIVISION_2 ? "GS2-" : m_iDivision == DIVISION_3 ? "GS3-" : "U23-";
    return String_Printf("%2.1f\t%s%1.2f\t", static_cast<double>(m_fTarget), group, static_cast<double>(m_fAgeFactor));
}

std::string GM2_CSatisfactionRaceDays::m_fn_szGetStateText() const
{
    if (m_iMonth < 0)
        return "-";
    return String_Printf("%2.1f\t%d\t%2.1f(%2.1f-%2.1f)\t%2.1f\t", static_cast<double>(m_fValue),
                         m_fn_iGetCount(DYN_cyclist_satisfaction_value_i_race_days_count), static_cast<double>(m_fExpected),
                         static_cast<double>(m_fLower), static_cast<double>(m_fUpper), static_cast<double>(m_fUnavailableFactor));
}

// ---- Race prestige -----------------------------------------------------------------------------

GM2_CSatisfactionRacePrestige::GM2_CSatisfactionRacePrestige(DBS_CDatabase* _poDatabase, int32_t _iCyclistId)
    : GM2_CSatisfactionCriterion(_poDatabase, _iCyclistId, DYN_cyclist_satisfaction_value_i_race_prestige)
{
    const int32_t division = m_fn_iGetDivision();
    const float level = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam, DYN_team_value_f_level).fGet(EROW_Key, _iCyclistId);
    size_t group = 2;
    float margin = 7.0f;
    float g = Math_fLinearStep(level, 64.0f, 70.0f);
    if (division == DIVISION_2)
    {
        group = 1;
        margin = 4.0f;
        g = Math_fLinearStep(level, 70.0f, 76.0f);
    }
    else if (division == DIVISION_1)
    {
        group = 0;
        margin = 0.0f;
        g = 1.0f;
    }
    const SPrestigeGroup& table = s_aPrestigeGroups[group];
    const float* pair = table.m_aafRows[RatingRow(m_fn_iGetAge(), m_fRating, margin)];
    m_fMaximum = Math_fLerp(g, pair[0], pair[1]);
    m_fMinimum = std::max(0.0f, Math_fLerp(g, pair[0] - table.m_fLowMargin, pair[1] - table.m_fHighMargin));
}

void GM2_CSatisfactionRacePrestige::m_fn_vReset()
{
    m_fValue = 100.0f;
    m_fn_vSetCount(DYN_cyclist_satisfaction_value_i_races_count, 0);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_satisfaction_value_f_prestige_sum).fSet(EROW_Key, m_iCyclistId, 0.0f);
}

void GM2_CSatisfactionRacePrestige::m_fn_vAddRaceValue(float _fPrestige)
{
    DBS_CAccessor(m_poDatabase, DYN_cyclist_satisfaction_value_f_prestige_sum).fAdd(EROW_Key, m_iCyclistId, _fPrestige);
}

void GM2_CSatisfactionRacePrestige::m_fn_vUpdateDay(const Timer_CTime& _oDate)
{
    if (!InRacingMonths(_oDate))
        return;
    const int32_t races = m_fn_iGetCount(DYN_cyclist_satisfaction_value_i_races_count);
    const float average = races != 0 ? m_fn_fGetSum(DYN_cyclist_satisfaction_value_f_prestige_sum) / static_cast<float>(races) : 0.0f;
    m_fValue = Math_fScale01(Math_fLinearStep(average, m_fMinimum, m_fMaximum), 100.0f);
}

std::string GM2_CSatisfactionRacePrestige::m_fn_szGetRangeText() const
{
    return String_Printf("%2.1f-%2.1f\t", static_cast<double>(m_fMinimum), static_cast<double>(m_fMaximum));
}

std::string GM2_CSatisfactionRacePrestige::m_fn_szGetStateText() const
{
    const int32_t races = m_fn_iGetCount(DYN_cyclist_satisfaction_value_i_races_count);
    const float average = races != 0 ? m_fn_fGetSum(DYN_cyclist_satisfaction_value_f_prestige_sum) / static_cast<float>(races) : 0.0f;
    return String_Printf("%2.1f\t%d\t%2.1f\t", static_cast<double>(m_fValue), races, static_cast<double>(average));
}

// ---- Race suitability --------------------------------------------------------------------------

GM2_CSatisfactionRaceSuitability::GM2_CSatisfactionRaceSuitability(DBS_CDatabase* _poDatabase, int32_t _iCyclistId)
    : GM2_CSatisfactionCriterion(_poDatabase, _iCyclistId, DYN_cyclist_satisfaction_value_i_race_suitability)
{
    const int32_t division = m_fn_iGetDivision();
    const float margin = division == DIVISION_1 || division == DIVISION_2 ? 4.0f : 7.0f;
    static constexpr float s_afCentres[5] = {87.0f, 91.0f, 88.0f, 85.0f, 83.0f};
    m_fCentre = s_afCentres[RatingRow(m_fn_iGetAge(), m_fRating, margin)];
    m_fMinimum = m_fCentre - 5.0f;
    m_fMaximum = m_fCentre + 5.0f;
}

void GM2_CSatisfactionRaceSuitability::m_fn_vReset()
{
    m_fValue = 100.0f;
    m_fn_vSetCount(DYN_cyclist_satisfaction_value_i_races_count, 0);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_satisfaction_value_f_suitability_sum).fSet(EROW_Key, m_iCyclistId, 0.0f);
}

void GM2_CSatisfactionRaceSuitability::m_fn_vAddRaceValue(float _fRating)
{
    DBS_CAccessor(m_poDatabase, DYN_cyclist_satisfaction_value_f_suitability_sum).fAdd(EROW_Key, m_iCyclistId, _fRating);
}

void GM2_CSatisfactionRaceSuitability::m_fn_vUpdateDay(const Timer_CTime& _oDate)
{
    if (!InRacingMonths(_oDate))
        return;
    const int32_t races = m_fn_iGetCount(DYN_cyclist_satisfaction_value_i_races_count);
    const float average =
        races != 0 ? m_fn_fGetSum(DYN_cyclist_satisfaction_value_f_suitability_sum) / static_cast<float>(races) : 0.0f;
    m_fValue = 100.0f * Math_fLinearStep(average, m_fMinimum, m_fMaximum);
}

std::string GM2_CSatisfactionRaceSuitability::m_fn_szGetRangeText() const
{
    return String_Printf("%2.1f-%2.1f\t", static_cast<double>(m_fMinimum), static_cast<double>(m_fMaximum));
}

std::string GM2_CSatisfactionRaceSuitability::m_fn_szGetStateText() const
{
    const int32_t races = m_fn_iGetCount(DYN_cyclist_satisfaction_value_i_races_count);
    const float average =
        races != 0 ? m_fn_fGetSum(DYN_cyclist_satisfaction_value_f_suitability_sum) / static_cast<float>(races) : 0.0f;
    return String_Printf("%2.1f\t%d\t%2.1f\t", static_cast<double>(m_fValue), races, static_cast<double>(average));
}

// ---- Neutral -----------------------------------------------------------------------------------

GM2_CSatisfactionNeutral::GM2_CSatisfactionNeutral(DBS_CDatabase* _poDatabase, int32_t _iCyclistId)
    : GM2_CSatisfactionCriterion(_poDatabase, _iCyclistId, DYN_cyclist_satisfaction_value_i_neutral)
{
}
