// Fitness peaks of the career profile: build-up towards an objective, start, countdown, end,
// history rows and the season head start.
#include "career/fitness/cfitnessprofilecareer.h"

#include "career/fitness/cfitnessnewscollector.h"
#include "career/fitness/cfitnessobjectivereader.h"
#include "career/race/gm2_raceseams.h"
#include "career/training/procyclisttools.h"
#include "database/databaseutility.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/cdateymd.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_cnews.h"

#include <algorithm>

namespace
{
constexpr int64_t s_i64NearObjectiveSeconds = 4838400; // 56 days

float Ramp(float _fX, float _fLo, float _fHi)
{
    return Math_fLinearStep(_fX, _fLo, _fHi);
}

// YYYYMMDD of a date record; 101 for a date outside the calendar.
int32_t DateInt(const Timer_CTime& _oDate)
{
    const int32_t year = _oDate.GetYear();
    if (year < 1 || year > 9999)
        return 101;
    return CDateYMD::ToInt(year, _oDate.GetMonth(), _oDate.GetDay());
}

int64_t ObjectiveDate(DBS_CDatabase* _poDatabase, int32_t _iRace)
{
    return cFitnessObjectiveReader::m_fn_Read(_poDatabase, [&](cFitnessObjectiveReader& _rReader) {
        return _rReader.m_fn_iGetStageDateOfRace(_iRace, STA_race_fkIDfirst_stage);
    });
}
} // namespace

int32_t cFitnessProfileCareer::m_fn_iGetStartingObjective(const Timer_CTime& _oDate)
{
    const int32_t month = _oDate.GetMonth();
    return month <= 4 ? 1 : (month <= 7 ? 2 : 3);
}

int32_t cFitnessProfileCareer::m_fn_iFindNearObjective(const Timer_CTime& _oDate, int32_t _iFirst) const
{
    return cFitnessObjectiveReader::m_fn_Read(m_poDatabase, [&](cFitnessObjectiveReader& _rReader) -> int32_t {
        if (!_rReader.m_fn_bHasObjectives(m_iCyclistId))
            return 0;
        const int64_t today = _oDate.GetTime();
        for (int32_t objective = std::max(_iFirst, 1); objective <= 3; ++objective)
        {
            const int32_t race = _rReader.m_fn_iGetPeriodRace(m_iCyclistId, objective - 1);
            if (race <= 0)
                continue;
            const int64_t date = _rReader.m_fn_iGetStageDateOfRace(race, STA_race_fkIDfirst_stage);
            if (today < date && date - today < s_i64NearObjectiveSeconds)
                return race;
        }
        return 0;
    });
}

int32_t cFitnessProfileCareer::m_fn_iGetPeakFormeBand() const
{
    const float f = m_fForme;
    return f <= 25 ? 6 : f <= 50 ? 5 : f <= 70 ? 4 : f <= 80 ? 3 : f <= 88 ? 2 : f <= 95 ? 1 : 0;
}

float cFitnessProfileCareer::m_fn_fGetFatigueFactor() const
{
    const float f = m_oWeek.m_fFatigue;
    if (f <= 50)
        return 1.0f;
    if (f <= 70)
        return Math_fLerp(Ramp(f, 50, 70), 1.0f, 0.85f);
    if (f <= 100)
        return Math_fLerp(Ramp(f, 70, 100), 0.85f, 0.65f);
    return Math_fLerp(Ramp(f, 100, 150), 0.65f, 0.3f);
}

float cFitnessProfileCareer::m_fn_fGetHealthFactor() const
{
    const int32_t injury = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDinjury).iGet(EROW_Key, m_iCyclistId);
    if (injury <= 0)
        return 1.0f;
    if (DBS_CAccessor(m_poDatabase, DYN_injury_value_b_can_race).iGet(EROW_Key, injury) == 0)
        return 0.0f;
    const int32_t kind = DBS_CAccessor(m_poDatabase, DYN_injury_fkIDinjury).iGet(EROW_Key, injury);
    const float t = static_cast<float>(DBS_CAccessor(m_poDatabase, STA_injury_value_i_level).iGet(EROW_Key, kind));
    const int32_t origin = DBS_CAccessor(m_poDatabase, STA_injury_fkIDtype_injury_origin).iGet(EROW_Key, kind);
    if (origin != 3 || DBS_CAccessor(m_poDatabase, DYN_injury_value_i_phase).iGet(EROW_Key, injury) == 2)
        return 1.0f - 0.2f * t;
    return 1.0f - 0.1f * t;
}

float cFitnessProfileCareer::m_fn_fGetPeakCap() const
{
    const int32_t a = m_fn_iGetPeakFormeBand();
    const float c = std::max(100.0f - 10.0f * static_cast<float>(std::max(a - 1, 0)), 50.0f);
    const float f = m_oWeek.m_fFatigue;
    if (f <= 70)
        return c;
    if (f <= 100)
        return std::min(c, 90.0f);
    if (f <= 150)
        return std::min(c, 80.0f);
    return std::min(c, 70.0f);
}

float cFitnessProfileCareer::m_fn_fGetDailyPeakGain()
{
    const int32_t a = m_fn_iGetPeakFormeBand();
    float e = std::max(1.0f - 0.2f * static_cast<float>(a), 0.0f) * m_fn_fGetFatigueFactor() * m_fn_fGetHealthFactor();
    if (m_bUserTeamBoost)
        e *= 1.5f;
    if (ProCyclistTools::IsProCyclist(m_iCyclistId))
        e *= 1.5f;
    const float cap = m_fn_fGetPeakCap();
    return m_fPeak + e > cap ? cap - m_fPeak : e;
}

void cFitnessProfileCareer::m_fn_vGetPeakLength(int32_t _iSkillLevel, int32_t& _riMinN, int32_t& _riMaxN, int32_t& _riEndMin,
                                                int32_t& _riEndMax)
{
    struct SLength { int32_t minN, maxN, endMin, endMax; };
    static constexpr SLength s_aLengths[] = {{118, 124, 18, 24}, {112, 118, 12, 18}, {118, 122, 18, 22},
                                             {122, 126, 22, 26}, {128, 128, 28, 28}};
    const SLength& length = s_aLengths[_iSkillLevel < 0 ? 0 : std::min(_iSkillLevel, 3) + 1];
    _riMinN = length.minN;
    _riMaxN = length.maxN;
    _riEndMin = length.endMin;
    _riEndMax = length.endMax;
}

void cFitnessProfileCareer::m_fn_vAddPeakBuildUp(const Timer_CTime& _oDate, float _fValue, int32_t _iKind, bool _bDayPassed)
{
    if (m_fPeak >= 100.0f)
    {
        if (!_bDayPassed)
            return;
        m_fPeak -= 1.0f;
        if (m_fPeak < 101.0f)
            m_fn_vEndFitPeak(_oDate);
        return;
    }
    if (m_fPeak <= 0.0f && m_fn_iFindNearObjective(_oDate, m_fn_iGetStartingObjective(_oDate)) == 0)
        return;
    if (_fValue == 0.0f)
        return;
    switch (_iKind)
    {
    case 1: m_fPeakTraining += _fValue; break;
    case 2: m_fPeakRacing += _fValue; break;
    case 3: m_fPeakCamps += _fValue; break;
    default: break;
    }
    m_fn_vCollectBuildUpStart(_oDate, _fValue);
    m_fPeak += _fValue;
    if (m_fPeak >= 100.0f)
        m_fn_vStartFitPeak(_oDate);
}

void cFitnessProfileCareer::m_fn_vAddUncappedBuildUp(const Timer_CTime& _oDate, float _fValue, float& _rfKind)
{
    if (m_fPeak >= 100.0f)
        return;
    if (m_fPeak <= 0.0f && m_fn_iFindNearObjective(_oDate, m_fn_iGetStartingObjective(_oDate)) == 0)
        return;
    _rfKind += _fValue;
    m_fn_vCollectBuildUpStart(_oDate, _fValue);
    m_fPeak += _fValue;
    if (m_fPeak >= 100.0f)
        m_fn_vStartFitPeak(_oDate);
}

void cFitnessProfileCareer::m_fn_vCollectBuildUpStart(const Timer_CTime& _oDate, float _fValue)
{
    if (!m_bUserTeam || m_fPeak != 0.0f || !(_fValue > 0.0f) || !m_poNewsCollector)
        return;
    const int32_t objective = m_fn_iFindNearObjective(_oDate, m_fn_iGetStartingObjective(_oDate));
    if (objective != 0)
        m_poNewsCollector->m_fn_vAdd(m_iCyclistId, objective);
}

void cFitnessProfileCareer::m_fn_vUpdatePeakDay(const Timer_CTime& _oDate, const std::set<int32_t>& _rsetCampRiders)
{
    if (_rsetCampRiders.count(m_iCyclistId) != 0)
        m_fn_vAddPeakBuildUp(_oDate, 2.0f, 3, true);
    else
        m_fn_vAddPeakBuildUp(_oDate, m_fn_fGetDailyPeakGain(), 1, true);
}

void cFitnessProfileCareer::m_fn_vStartFitPeak(const Timer_CTime& _oDate)
{
    int32_t minN = 0, maxN = 0, endMin = 0, endMax = 0;
    m_fn_vGetPeakLength(ProCyclistTools::IsProCyclist(m_iCyclistId) ? ProCyclistTools::GetSkillLevel(1) : -1, minN, maxN, endMin,
                        endMax);
    Random_CMersenneTwister* random = s_fn_poGetRandomGenerator();
    const int32_t n = static_cast<int32_t>(random->uiGetRange(static_cast<uint32_t>(minN), static_cast<uint32_t>(maxN)));
    const int32_t k = static_cast<int32_t>(random->uiGetRange(2, 4));
    m_fPeak = static_cast<float>(n) + static_cast<float>(k) / 10.0f;

    Timer_CTime begin = _oDate;
    begin.AddDays(1);
    Timer_CTime endLow = begin;
    endLow.AddDays(endMin);
    Timer_CTime endHigh = begin;
    endHigh.AddDays(endMax);
    DBS_CAccessor history(m_poDatabase, DYN_cyclist_fitpeak_history);
    const int32_t key = history.AddRow(EROW_Key, 0);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fitpeak_history_fkIDcyclist).iSet(EROW_Key, key, m_iCyclistId);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fitpeak_history_value_i_date_begin).iSet(EROW_Key, key, DateInt(begin));
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fitpeak_history_value_i_date_end_min).iSet(EROW_Key, key, DateInt(endLow));
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fitpeak_history_value_i_date_end_max).iSet(EROW_Key, key, DateInt(endHigh));
    if (m_bUserTeam)
    {
        if (ProCyclistTools::IsProCyclist(m_iCyclistId))
            m_fn_vSendProCyclistPeakNews(true);
        if (m_poNewsCollector)
            m_poNewsCollector->m_fn_vSendCyclistNews(12005, 12006, m_iCyclistId);
        if (GM2_IAchievements* achievements = GM2_GetAchievements())
            achievements->UnlockAchievement("CAR_PEAK");
    }
}

void cFitnessProfileCareer::m_fn_vSendProCyclistPeakNews(bool _bStart)
{
    // The pro cyclist's own news: pro-cyclist mode only, from the game's own sender; the start
    // news names the peak skill and the peak lengths its level gives.
    constexpr int32_t s_iNewsType = 6;
    constexpr int32_t s_iProCyclistOnly = 1;
    const int32_t level = ProCyclistTools::GetSkillLevel(1);
    const int32_t body = !_bStart ? 18006 : level <= 0 ? 18002 : level <= 2 ? 18003 : 18004;
    GM2_CNews news(_bStart ? 18001 : 18005, body, s_iNewsType);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    news.m_fn_vSetAudience(s_iProCyclistOnly);
    if (_bStart)
    {
        const char* skill = RegSignal_GetLocText::Fire(18015);
        news.m_fn_vSetTag("SKILLNAME", skill ? skill : "", false);
        if (level >= 3)
            news.m_fn_vSetTagInt("NUMFITNESSPEAKSKLVL3", 27, false);
        else
        {
            static constexpr int32_t s_aiMin[] = {11, 17, 21};
            static constexpr int32_t s_aiMax[] = {17, 21, 25};
            const size_t index = static_cast<size_t>(std::max(level, 0));
            news.m_fn_vSetTagInt("NUMFITNESSPEAKSKMIN", s_aiMin[index], false);
            news.m_fn_vSetTagInt("NUMFITNESSPEAKSKMAX", s_aiMax[index], false);
        }
    }
    news.m_fn_bSend();
}

void cFitnessProfileCareer::m_fn_vEndFitPeak(const Timer_CTime& _oDate)
{
    m_fPeak = 0.0f;
    m_fPeakTraining = 0.0f;
    m_fPeakRacing = 0.0f;
    m_fPeakCamps = 0.0f;
    DBS_CAccessor riders(m_poDatabase, DYN_cyclist_fitpeak_history_fkIDcyclist);
    DBS_CAccessor begins(m_poDatabase, DYN_cyclist_fitpeak_history_value_i_date_begin);
    int32_t latestKey = -1;
    int32_t latestBegin = 0;
    const int32_t rows = riders.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        if (riders.iGet(EROW_Index, row) != m_iCyclistId)
            continue;
        const int32_t begin = begins.iGet(EROW_Index, row);
        if (latestKey < 0 || begin > latestBegin)
        {
            latestKey = riders.GetRow(row, EROW_Index, EROW_Key);
            latestBegin = begin;
        }
    }
    TWK_CHECK(latestKey >= 0, "FitPeak History: No updatable data found. A FitPeak seems to be ending without having "
                              "begun in a normal way.");
    if (latestKey < 0)
    {
        m_fn_vSendPeakEndNews(_oDate);
        return;
    }
    const int32_t end = DateInt(_oDate);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fitpeak_history_value_i_date_end_min).iSet(EROW_Key, latestKey, end);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fitpeak_history_value_i_date_end_max).iSet(EROW_Key, latestKey, end);
    m_fn_vSendPeakEndNews(_oDate);
}

void cFitnessProfileCareer::m_fn_vSendPeakEndNews(const Timer_CTime& _oDate)
{
    if (m_bUserTeam && ProCyclistTools::IsProCyclist(m_iCyclistId))
        m_fn_vSendProCyclistPeakNews(false);
    if (m_bUserTeam && m_poNewsCollector)
        m_poNewsCollector->m_fn_vSendCyclistNews(12007, _oDate.GetMonth() <= 8 ? 12008 : 12009, m_iCyclistId);
}

void cFitnessProfileCareer::m_fn_vStartObjectiveBuildUp(float _fFactor, const Timer_CTime& _oDate)
{
    const int32_t race = DatabaseUtility::GetObjectivePeriodValue(m_poDatabase, m_iCyclistId, 0);
    // A rider without a first objective (riders without a team have no season programme) has no
    // head start; a first objective that names no race is a fault of the objectives.
    if (race == 0)
        return;
    const bool isRace = DBS_CAccessor(m_poDatabase, STA_race).IsKey(race);
    TWK_CHECK(isRace, "First objective is not a race ?");
    if (!isRace)
        return;
    const Timer_CTime raceDate(ObjectiveDate(m_poDatabase, race));
    const int32_t w = (raceDate.GetDayOfYearFromZero() + 1) / 7;
    const float d = std::clamp(90.0f - 15.0f * static_cast<float>(w), 0.0f, 90.0f);
    float v = s_fn_poGetRandomGenerator()->fGetFloat(d, std::min(d + 15.0f, 100.0f));
    if (m_fPeak >= 100.0f)
        return;
    if (m_fPeak <= 0.0f && m_fn_iFindNearObjective(_oDate, m_fn_iGetStartingObjective(_oDate)) == 0)
        return;
    v *= _fFactor;
    if (v != 0.0f)
        m_fn_vAddUncappedBuildUp(_oDate, v, m_fPeakTraining);
}

float cFitnessProfileCareer::m_fn_fGetPeakPhase()
{
    const float x = m_fPeak;
    if (x < 101.0f)
        return 0.0f;
    const int32_t whole = static_cast<int32_t>(x);
    const int32_t n = whole % 100;
    const int32_t f = static_cast<int32_t>((x - static_cast<float>(whole)) * 10.0f);
    return f < n ? 2.0f : 1.0f;
}

float cFitnessProfileCareer::m_fn_fGetPeakCoeff(int32_t _iKind)
{
    switch (_iKind)
    {
    case 0: return m_fn_fGetDailyPeakGain();
    case 1: return m_fn_fGetPeakCap();
    case 2: return 1.0f - m_fn_fGetFatigueFactor();
    case 3: return m_fn_fGetPeakPhase();
    default: return 0.0f;
    }
}
