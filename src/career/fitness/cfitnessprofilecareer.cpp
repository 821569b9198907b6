#include "career/fitness/cfitnessprofilecareer.h"

#include "career/fitness/cfitnessobjectivereader.h"

#include "career/training/procyclisttools.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "database/databaseutility.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"

#include <algorithm>
#include <numeric>

namespace
{
float Clamp(float _fValue, float _fMin, float _fMax)
{
    Math_fClamp(_fValue, _fMin, _fMax);
    return _fValue;
}


float Band(float _fX, float _fLo, float _fHi, float _fA, float _fB)
{
    return Math_fLerp(Math_fLinearStep(_fX, _fLo, _fHi), _fA, _fB);
}

struct SStartLevel
{
    int32_t m_iMin;
    int32_t m_iMax;
    float m_fHeadStart;
};
constexpr SStartLevel s_aStartLevels[4] = {{60, 70, 0.0f}, {70, 80, 0.33f}, {80, 90, 0.66f}, {90, 95, 1.0f}};
constexpr int32_t s_aiDailyCharges[4] = {8, 12, 14, 16};
constexpr int32_t s_iRaceDayCharge = 16;
} // namespace

cFitnessProfileCareer::cFitnessProfileCareer(DBS_CDatabase* _poDatabase, int32_t _iCyclistId, bool _bUserTeam,
                                             cFitnessNewsCollector* _poNewsCollector)
    : cFitnessProfile(_poDatabase, _iCyclistId, _bUserTeam, _poNewsCollector)
{
    m_fFatigueCoefficient = 0.4f;
    m_oWeek.m_fPreparationAtWeekStart = 0.0f;
}

bool cFitnessProfileCareer::m_fn_bGetStartLevel(int32_t _iLevel, int32_t& _riMin, int32_t& _riMax, float& _rfHeadStart)
{
    const bool known = _iLevel >= 0 && _iLevel <= 3;
    const SStartLevel& level = s_aStartLevels[known ? _iLevel : 0];
    _riMin = level.m_iMin;
    _riMax = level.m_iMax;
    _rfHeadStart = level.m_fHeadStart;
    return known;
}

int32_t cFitnessProfileCareer::m_fn_iGetDailyCharge(int32_t _iLevel)
{
    return _iLevel >= 0 && _iLevel <= 3 ? s_aiDailyCharges[_iLevel] : 0;
}

void cFitnessProfileCareer::m_fn_vSetFreshness(float)
{
    TWK_CHECK(false, "Set freshness is a oneoff function, wtf ?");
}

void cFitnessProfileCareer::m_fn_vReset(bool _bRefreshTeam)
{
    if (_bRefreshTeam)
        m_bUserTeam = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, m_iCyclistId) ==
                              RegSignal_GetUserTeamID::Fire()
                          ? 1
                          : 0;
    m_fSicknessMalus = 0.0f;
    m_iSicknessDays = 0;
    m_oWeek.m_fPreparation = 0.0f;
    m_oWeek.m_fFatigue = 0.0f;
    m_fFreshness = 100.0f;
    m_uiRaceDays = 0;
    m_fPeak = 0.0f;
    m_oWeek.m_fPreparationAtWeekStart = 0.0f;
    m_oWeek.m_iWeekCharge = 0;
    m_oWeek.m_iRaceDaysInWeek = 0;
    m_iDayCharge = 0;
    m_fn_vUpdateForme();
    if (m_bUserTeam)
        m_fn_vInitTrends();
}

void cFitnessProfileCareer::m_fn_vUpdateDay(const Timer_CTime& _oDate, float _fRecovery, int32_t _iWorkingWeek)
{
    m_uiRaceDays >>= 1;
    const int32_t d = _oDate.GetDayOfYearFromZero();
    if (d == 1)
    {
        const int32_t level = m_fn_iGetDefaultWeekCharge();
        int32_t lo = 0, hi = 0;
        float headStart = 0.0f;
        const bool known = m_fn_bGetStartLevel(level, lo, hi, headStart);
        TWK_CHECK(known, "Unexpected default week charge !");
        const float preparation = static_cast<float>(static_cast<int32_t>(
            s_fn_poGetRandomGenerator()->uiGetRange(static_cast<uint32_t>(lo), static_cast<uint32_t>(hi))));
        m_oWeek.m_fPreparation = preparation;
        m_oWeek.m_aiLastWeeks.assign(4, static_cast<int32_t>(preparation));
        m_iDayCharge = m_fn_iGetDayCharge(true, _oDate);
        m_oWeek.m_iWeekCharge = m_iDayCharge;
        DBS_CAccessor(m_poDatabase, DYN_cyclist_fitness_value_f_week_start_preparation).fSet(EROW_Key, m_iCyclistId, preparation);
        m_fForme = preparation;
        m_fn_vStartObjectiveBuildUp(headStart, _oDate);
        if (m_bUserTeam)
            m_fn_vStoreWeekValues(1);
    }
    else if (d >= 2)
    {
        m_oWeek.m_iWeekCharge += m_iDayCharge;
        if ((d + 1) % 7 == 1)
        {
            m_oWeek.m_fPreparationAtWeekStart =
                DBS_CAccessor(m_poDatabase, DYN_cyclist_fitness_value_f_week_start_preparation).fGet(EROW_Key, m_iCyclistId);
            m_fn_vUpdateWeekState(m_oWeek);
            m_iDayCharge = m_fn_iGetDayCharge(false, _oDate);
            DBS_CAccessor(m_poDatabase, DYN_cyclist_fitness_value_f_week_start_preparation)
                .fSet(EROW_Key, m_iCyclistId, m_oWeek.m_fPreparation);
            if (m_bUserTeam)
                m_fn_vStoreWeekValues((d + 1) / 7 + 1);
        }
    }
    const float r = Math_fLinearStep(_fRecovery, 50.0f, 85.0f);
    const float gain = Math_fLerp(r, 0.92f, 1.0f) * (m_fForme / 1000.0f + 0.9f) * 26.0f;
    m_fFreshness = Clamp(m_fFreshness + gain - m_fn_fGetObjectiveWorkCost(_oDate), 0.0f, 100.0f);
    m_fn_vUpdateForme();
    if (m_bUserTeam)
    {
        m_fn_vUpdateTrends();
        m_fn_vStoreDayBands(_oDate, _iWorkingWeek);
    }
}

void cFitnessProfileCareer::m_fn_vUpdateWeekState(sFitnessWeekState& _rState) const
{
    _rState.m_aiLastWeeks.push_back(_rState.m_iWeekCharge);
    if (!_rState.m_aiLastWeeks.empty())
        _rState.m_aiLastWeeks.erase(_rState.m_aiLastWeeks.begin());
    const float average = _rState.m_aiLastWeeks.size() == 4
                              ? static_cast<float>(std::accumulate(_rState.m_aiLastWeeks.begin(),
                                                                   _rState.m_aiLastWeeks.end(), 0)) / 4.0f
                              : 0.0f;
    const float prep = _rState.m_fPreparation;
    const float p = average > prep ? std::min(prep + (average - prep) / 6.0f, 100.0f) : prep + (average - prep) / 3.0f;
    // The career bonus is the pro cyclist's table at skill level 1; the user's own pro cyclist
    // follows the level of his fatigue-and-rest skill (3), and rests better at its top level.
    const bool proCyclist = ProCyclistTools::IsProCyclist(m_iCyclistId);
    const int32_t skill = proCyclist ? ProCyclistTools::GetSkillLevel(3) : 1;
    const float bonus = ProCyclistTools::GetWeeklyFatigueBonus(skill, p);
    const float x = p - _rState.m_fPreparationAtWeekStart;
    float climb;
    if (x >= 3.5f)
        climb = Band(x, 3.5f, 5.0f, 5, 15);
    else if (x >= 2.5f)
        climb = Band(x, 2.5f, 3.5f, 2, 5);
    else
        climb = Band(x, 1.0f, 2.5f, 0, 2);
    float g = bonus + climb;
    const float rest = proCyclist && skill == 3 ? -35.0f : -25.0f;
    if (_rState.m_iWeekCharge == 56)
        g += rest;
    else
    {
        const int32_t n = std::max(7 - _rState.m_iRaceDaysInWeek, 0);
        if (_rState.m_iWeekCharge - s_iRaceDayCharge * _rState.m_iRaceDaysInWeek == 8 * n)
            g += rest / 7.0f * static_cast<float>(n);
    }
    _rState.m_fFatigue = Clamp(_rState.m_fFatigue + g, 0.0f, 100.0f);
    _rState.m_fPreparation = p;
    _rState.m_fPreparationAtWeekStart = p;
    _rState.m_iWeekCharge = 0;
    _rState.m_iRaceDaysInWeek = 0;
}

int32_t cFitnessProfileCareer::m_fn_iAddRaceDayCharge()
{
    const Timer_CTime today(static_cast<int64_t>(RegSignal_GetCurrentDate::Fire()));
    m_fn_vAddUncappedBuildUp(today, 3.0f, m_fPeakRacing);
    const int32_t added = s_iRaceDayCharge - m_iDayCharge;
    m_oWeek.m_iWeekCharge += added;
    ++m_oWeek.m_iRaceDaysInWeek;
    return added;
}

float cFitnessProfileCareer::m_fn_fGetRaceLoad()
{
    float sum = 0.0f;
    for (int32_t i = 0; i <= 30; ++i)
        if (m_uiRaceDays & (1u << i))
            sum += std::min(static_cast<float>(i) / 20.0f, 1.0f);
    // A rider without a satisfaction row has raced no day this season.
    DBS_CAccessor satisfaction(m_poDatabase, DYN_cyclist_satisfaction_value_i_race_days_count);
    const int32_t days = satisfaction.IsKey(m_iCyclistId) ? satisfaction.iGet(EROW_Key, m_iCyclistId) : 0;
    const float c = Math_fLerp(Math_fLinearStepInt(days, 0, 15), 10.0f, 5.0f);
    return std::min(sum / c, 1.0f);
}

void cFitnessProfileCareer::m_fn_vSetRaceDay(bool _bRaceDay)
{
    if (!_bRaceDay)
    {
        m_uiRaceDays &= ~(1u << 30);
        return;
    }
    m_uiRaceDays |= 1u << 30;
    const float d = -m_fn_fGetDailyPeakGain();
    if (d != 0.0f)
    {
        const Timer_CTime today(static_cast<int64_t>(RegSignal_GetCurrentDate::Fire()));
        m_fn_vAddUncappedBuildUp(today, d, m_fPeakTraining);
    }
}

void cFitnessProfileCareer::m_fn_vUpdateForme()
{
    m_fForme = Clamp(m_oWeek.m_fPreparation - m_fSicknessMalus -
                         std::max(m_oWeek.m_fFatigue - 50.0f, 0.0f) * m_fFatigueCoefficient,
                     0.0f, 100.0f);
}

float cFitnessProfileCareer::m_fn_fGetObjectiveWorkCost(const Timer_CTime& _oDate)
{
    if (cFitnessObjectiveReader::m_fn_Read(m_poDatabase, [&](cFitnessObjectiveReader& _rReader) {
            return _rReader.m_fn_iGetCurrentRace(m_iCyclistId);
        }) != 0)
        return 0.0f;
    const int64_t next = m_fn_iGetNextObjectiveDate(_oDate);
    if (next < 0)
        return 0.0f;
    const int64_t d = (next - _oDate.GetTime()) / 86400;
    Random_CMersenneTwister* random = s_fn_poGetRandomGenerator();
    if (d > 42)
        return 0.0f;
    if (d >= 35)
        return random->fGetFloat(0.0f, 10.0f);
    if (d >= 14)
        return random->fGetFloat(5.0f, 20.0f);
    if (d >= 3)
        return random->fGetFloat(0.0f, 10.0f);
    return 0.0f;
}

int64_t cFitnessProfileCareer::m_fn_iGetNextObjectiveDate(const Timer_CTime& _oDate) const
{
    return cFitnessObjectiveReader::m_fn_Read(m_poDatabase, [&](cFitnessObjectiveReader& _rReader) -> int64_t {
        for (int32_t objective = 1; objective <= 3; ++objective)
        {
            const int32_t race = _rReader.m_fn_iGetPeriodRace(m_iCyclistId, objective - 1);
            if (race <= 0)
                continue;
            const int64_t date = _rReader.m_fn_iGetStageDateOfRace(race, STA_race_fkIDfirst_stage);
            if (date > _oDate.GetTime())
                return date;
        }
        return -1;
    });
}

void cFitnessProfileCareer::m_fn_vStoreDayBands(const Timer_CTime& _oDate, int32_t _iWorkingWeek)
{
    const int32_t key = cFitnessObjectiveReader::m_fn_Read(m_poDatabase, [&](cFitnessObjectiveReader& _rReader) {
        return _rReader.m_fn_iGetWeekRowKey(m_iCyclistId, _iWorkingWeek);
    });
    TWK_CHECK(key >= 0, "Error in the subset");
    if (key < 0)
        return;
    const int32_t shift = 4 * (_oDate.GetDayOfWeekFromMonday() - 1);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fitness_week_value_i_race_load).iAdd(EROW_Key, key, m_fn_iGetRaceLoadBand() << shift);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fitness_week_value_i_freshness).iAdd(EROW_Key, key, m_fn_iGetFreshnessBand() << shift);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fitness_week_value_i_fatigue).iAdd(EROW_Key, key, m_fn_iGetFatigueBand() << shift);
}

void cFitnessProfileCareer::m_fn_vUpdateWeekGraph(const Timer_CTime& _oDate)
{
    const int32_t a = _oDate.GetWeekOfYear();
    const int32_t month = _oDate.GetMonth();
    if ((month == 12 && a == 1) || (month == 1 && a >= 51))
        return;
    const int32_t i = (a - 1) / 4;
    const int32_t j = (a - 1) % 4;
    DBS_CAccessor graph(m_poDatabase, DYN_cyclist_fitness_gene_ilist_graph);
    if (graph.GetListSize(EROW_Key, m_iCyclistId) < i + 1)
    {
        graph.SetListSize(EROW_Key, m_iCyclistId, i + 1);
        graph.iListSet(EROW_Key, m_iCyclistId, i, 0);
    }
    const uint32_t element = static_cast<uint32_t>(graph.iListGet(EROW_Key, m_iCyclistId, i)) +
                             (static_cast<uint32_t>(static_cast<int32_t>(m_fForme)) << (8 * j));
    graph.iListSet(EROW_Key, m_iCyclistId, i, static_cast<int32_t>(element));
}
