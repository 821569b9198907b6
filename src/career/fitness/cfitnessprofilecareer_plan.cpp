// Fitness programme planning of the career profile: the week programmes chosen towards the
// season objectives, the stored digits of user-team riders and the weekly forecast.
#include "career/fitness/cfitnessprofilecareer.h"

#include "career/fitness/ccyclistranks.h"
#include "career/fitness/cfitnessobjectivereader.h"
#include "database/databaseutility.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"

#include <cmath>
#include <cstdlib>
#include <set>

namespace
{
constexpr int32_t s_aiProgrammeColumns[6] = {
    DYN_cyclist_fitness_programme_value_i_weeks_1, DYN_cyclist_fitness_programme_value_i_weeks_2,
    DYN_cyclist_fitness_programme_value_i_weeks_3, DYN_cyclist_fitness_programme_value_i_weeks_4,
    DYN_cyclist_fitness_programme_value_i_weeks_5, DYN_cyclist_fitness_programme_value_i_weeks_6,
};
constexpr int32_t s_iLastWeek = 53;
constexpr int32_t s_aiPowersOfTen[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

int64_t StageDateOfRace(DBS_CDatabase* _poDatabase, int32_t _iRace, int32_t _iStageColumn)
{
    return cFitnessObjectiveReader::m_fn_Read(_poDatabase, [&](cFitnessObjectiveReader& _rReader) {
        return _rReader.m_fn_iGetStageDateOfRace(_iRace, _iStageColumn);
    });
}

std::string WeekStartText(int64_t _i64Time)
{
    const Timer_CTime time(_i64Time);
    return String_Printf("%04d-%02d-%02d %02d:%02d:%02d", time.GetYear(), time.GetMonth(), time.GetDay(), time.GetHour(),
                         time.GetMinute(), time.GetSecond());
}

int64_t StoredGameDate(DBS_CDatabase* _poDatabase)
{
    return Timer_CTime::FromCell(DBS_CAccessor(_poDatabase, GAM_config_gene_i_date).iGet(EROW_Index, 0));
}
} // namespace

void cFitnessProfileCareer::m_fn_vSetPlanLogged(int32_t _iCyclistId, bool _bOn)
{
    if (_bOn)
        m_setLoggedRiders.insert(_iCyclistId);
    else
        m_setLoggedRiders.erase(_iCyclistId);
}

int64_t cFitnessProfileCareer::m_fn_iGetSeasonEnd(const Timer_CTime& _oDate)
{
    const int32_t year = _oDate.GetYear();
    Timer_CTime day(Timer_CTime::MakeDate(year, 1, 1));
    const int64_t last = Timer_CTime::MakeDate(year, 12, 31);
    // The first inter-season day of the year; without one the season ends on 31 December.
    for (; day.GetTime() < last; day.AddDays(1))
        if (RegSignal_GetIsInterSeason::Fire(static_cast<RegSignalTime>(day.GetTime())) != 0)
            return day.GetTime();
    return last;
}

int32_t cFitnessProfileCareer::m_fn_iGetWeekIntensity(int32_t _iWeek) const
{
    const int32_t week = std::clamp(_iWeek, 0, s_iLastWeek);
    const int32_t packed = DBS_CAccessor(m_poDatabase, s_aiProgrammeColumns[week / 9]).iGet(EROW_Key, m_iCyclistId);
    return (packed / s_aiPowersOfTen[week % 9]) % 10;
}

void cFitnessProfileCareer::m_fn_vSetWeekIntensity(int32_t _iWeek, int32_t _iValue)
{
    const int32_t week = std::clamp(_iWeek, 0, s_iLastWeek);
    const int32_t old = m_fn_iGetWeekIntensity(week);
    DBS_CAccessor(m_poDatabase, s_aiProgrammeColumns[week / 9])
        .iAdd(EROW_Key, m_iCyclistId, s_aiPowersOfTen[week % 9] * (_iValue - old));
}

int32_t cFitnessProfileCareer::m_fn_iGetDayCharge(bool _bReplan, const Timer_CTime& _oDate)
{
    std::vector<int32_t> plan;
    if (m_bUserTeam && _bReplan)
    {
        m_fn_vPlanProgramme(plan, 0, _oDate);
        DBS_CAccessor table(m_poDatabase, DYN_cyclist_fitness_programme);
        if (!table.IsKey(m_iCyclistId))
            table.AddRow(EROW_Key, m_iCyclistId);
        int32_t packed[6] = {};
        for (size_t i = 0; i < plan.size() && i / 9 < 6; ++i)
            packed[i / 9] += plan[i] * s_aiPowersOfTen[i % 9];
        for (int32_t column = 0; column < 6; ++column)
            DBS_CAccessor(m_poDatabase, s_aiProgrammeColumns[column]).iSet(EROW_Key, m_iCyclistId, packed[column]);
        return m_fn_iGetDailyCharge(plan.empty() ? 1 : plan.front());
    }
    if (m_bUserTeam)
        return m_fn_iGetDailyCharge(m_fn_iGetWeekIntensity((_oDate.GetDayOfYearFromZero() + 1) / 7));
    m_fn_vPlanProgramme(plan, StoredGameDate(m_poDatabase), _oDate);
    return m_fn_iGetDailyCharge(plan.empty() ? 1 : plan.front());
}

int32_t cFitnessProfileCareer::m_fn_iResetFitnessValues(const Timer_CTime& _oDate)
{
    DBS_CAccessor table(m_poDatabase, DYN_cyclist_fitness_programme);
    if (table.IsKey(m_iCyclistId))
    {
        table.DeleteRow(m_iCyclistId, EROW_Key);
        table.DeleteNow();
    }
    return m_fn_iGetDayCharge(true, _oDate);
}

void cFitnessProfileCareer::m_fn_vBuildObjectiveDates(std::map<int64_t, int32_t>& _rmapTargets) const
{
    std::vector<int64_t> ends;
    const bool known = cFitnessObjectiveReader::m_fn_Read(m_poDatabase, [&](cFitnessObjectiveReader& _rReader) {
        if (!_rReader.m_fn_bHasObjectives(m_iCyclistId))
            return false;
        for (int32_t objective = 1; objective <= 3; ++objective)
        {
            const int32_t race = _rReader.m_fn_iGetPeriodRace(m_iCyclistId, objective - 1);
            const int64_t start = _rReader.m_fn_iGetStageDateOfRace(race, STA_race_fkIDfirst_stage);
            _rmapTargets[start] = race;
            ends.push_back(_rReader.m_fn_iGetStageDateOfRace(race, STA_race_fkIDlast_stage));
        }
        return true;
    });
    if (!known)
        return;
    // One-third points between the first and second, and the second and third dates; a map of
    // fewer dates has fewer points.
    std::vector<int64_t> dates;
    for (const auto& [date, value] : _rmapTargets)
        dates.push_back(date);
    for (size_t i = 0; i + 1 < dates.size() && i < 2; ++i)
        _rmapTargets.try_emplace(dates[i] / 3 * 2 + dates[i + 1] / 3, -1);
    for (int64_t end : ends)
        _rmapTargets.try_emplace(end, 0);
    for (auto it = _rmapTargets.begin(); it != _rmapTargets.end();)
    {
        auto next = std::next(it);
        if (it->second == -1 && next != _rmapTargets.end() && next->second == 0)
            it = _rmapTargets.erase(it);
        else
            it = next;
    }
}

int32_t cFitnessProfileCareer::ChooseProgramme(std::vector<sFitnessWeekState>& _rvStates, int32_t _iDays, float _fBefore,
                                               float _fAim) const
{
    int32_t best = 0;
    float bestError = 1000.0f;
    for (size_t k = 0; k < _rvStates.size(); ++k)
    {
        const float p = _rvStates[k].m_fPreparation;
        const float projected = (p - _fBefore) * static_cast<float>(_iDays) / 7.0f + p;
        const float error = std::fabs(_fAim - projected);
        if (error < bestError)
        {
            bestError = error;
            best = static_cast<int32_t>(k);
        }
    }
    const sFitnessWeekState chosen = _rvStates[static_cast<size_t>(best)];
    _rvStates.assign(4, chosen);
    return best;
}

void cFitnessProfileCareer::m_fn_vPlanProgramme(std::vector<int32_t>& _rvPlan, int64_t _i64EndDate, const Timer_CTime& _oDate)
{
    _rvPlan.clear();
    std::map<int64_t, int32_t> targets;
    m_fn_vBuildObjectiveDates(targets);
    if (targets.empty())
    {
        _rvPlan.assign(53, 1);
        return;
    }
    int64_t start = 0;
    int64_t end = 0;
    if (_i64EndDate != 0)
    {
        start = StoredGameDate(m_poDatabase);
        end = _i64EndDate;
    }
    else
    {
        start = Timer_CTime::MakeDate(_oDate.GetYear(), 1, 1);
        end = m_fn_iGetSeasonEnd(_oDate);
    }
    std::vector<sFitnessWeekState> states(4, m_oWeek);
    const bool logged = m_setLoggedRiders.count(m_iCyclistId) != 0;
    const std::string name = logged ? DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_displayname).szGet(EROW_Key, m_iCyclistId) : "";
    auto log = [&](const std::string& _sLine) {
        if (logged)
            FitnessLogs::AppendFormattedLine("Fitness" + name, _sLine);
    };
    // A walk never covers more than a year of weeks, whatever the dates.
    for (int64_t o = start; o <= end && _rvPlan.size() < 54; o += 7 * 86400)
    {
        const float before = states[0].m_fPreparation;
        for (int32_t k = 0; k < 4; ++k)
        {
            states[static_cast<size_t>(k)].m_iWeekCharge = 7 * m_fn_iGetDailyCharge(k);
            m_fn_vUpdateWeekState(states[static_cast<size_t>(k)]);
        }
        const auto target = targets.upper_bound(o);
        int32_t choice = 0;
        if (target == targets.end())
        {
            const sFitnessWeekState first = states[0];
            states.assign(4, first);
            if (logged)
                log(String_Printf("%s No objective after date %s, Current state = %d", name.c_str(), WeekStartText(o).c_str(),
                                  static_cast<int32_t>(states[0].m_fPreparation)));
        }
        else
        {
            const int32_t days = static_cast<int32_t>(std::llabs(o - target->first) / 86400);
            const float aim = target->second < 0 ? 80.0f : 100.0f;
            const std::string what = target->second >= 1
                                         ? std::string(DBS_CAccessor(m_poDatabase, STA_race_gene_sz_race_name).szGet(EROW_Key, target->second))
                                         : String_Printf("%d", target->second);
            if (logged)
                log(String_Printf("%s Current state = %d, Date = %s, NextObjective : %f %s (in %d) days", name.c_str(),
                                  static_cast<int32_t>(states[0].m_fPreparation), WeekStartText(o).c_str(),
                                  static_cast<double>(aim), what.c_str(), days));
            choice = ChooseProgramme(states, days, before, aim);
        }
        if (logged) // the plan lines are formatted only for a logged rider
            log(String_Printf("%s Choose training type %d", name.c_str(), choice));
        _rvPlan.push_back(choice);
    }
}

void cFitnessProfileCareer::m_fn_vStoreWeekValues(int32_t _iWeek)
{
    DBS_CAccessor riders(m_poDatabase, DYN_cyclist_fitness_forecast_fkIDcyclist);
    DBS_CAccessor weeks(m_poDatabase, DYN_cyclist_fitness_forecast_value_i_week);
    int32_t key = -1;
    const int32_t rows = riders.GetNumRows();
    for (int32_t row = 0; row < rows && key < 0; ++row)
        if (riders.iGet(EROW_Index, row) == m_iCyclistId && weeks.iGet(EROW_Index, row) == _iWeek)
            key = riders.GetRow(row, EROW_Index, EROW_Key);
    if (key < 0)
    {
        key = DBS_CAccessor(m_poDatabase, DYN_cyclist_fitness_forecast).AddRow(EROW_Key, 0);
        riders.iSet(EROW_Key, key, m_iCyclistId);
        weeks.iSet(EROW_Key, key, _iWeek);
    }
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fitness_forecast_value_i_preparation)
        .iSet(EROW_Key, key, static_cast<int32_t>(m_oWeek.m_fPreparation));
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fitness_forecast_value_i_fatigue)
        .iSet(EROW_Key, key, static_cast<int32_t>(m_oWeek.m_fFatigue));
}

void cFitnessProfileCareer::m_fn_vBuildFitnessValues(DBS_CDatabase* _poDatabase, const Timer_CTime& _oDate)
{
    DBS_CDatabase* db = _poDatabase ? _poDatabase : m_poDatabase;
    std::set<int32_t> raceDays; // day of year + 1
    if (m_bUserTeam)
    {
        const int32_t user = RegSignal_GetUserCyclistID::Fire();
        DBS_CAccessor entries(db, DYN_team_race_fkIDrace);
        DBS_CAccessor riders(db, DYN_team_race_gene_ilist_fkIDcyclist);
        DBS_CAccessor status(db, DYN_team_race_fkIDrace_status_user);
        const int32_t rows = entries.GetNumRows();
        for (int32_t row = 0; row < rows; ++row)
        {
            const int32_t userStatus = status.iGet(EROW_Index, row);
            const bool entered =
                riders.iListFind(EROW_Index, row, m_iCyclistId) >= 0 ||
                (m_iCyclistId == user && userStatus != 0 &&
                 DBS_CAccessor(db, STA_team_race_status_value_b_participating).iGet(EROW_Key, userStatus) > 0);
            if (!entered)
                continue;
            const int32_t race = entries.iGet(EROW_Index, row);
            Timer_CTime day(StageDateOfRace(db, race, STA_race_fkIDfirst_stage));
            const int64_t last = StageDateOfRace(db, race, STA_race_fkIDlast_stage);
            for (int32_t guard = 0; day.GetTime() <= last && guard < 400; ++guard, day.AddDays(1))
                raceDays.insert(day.GetDayOfYear());
        }
    }
    Timer_CTime day(StoredGameDate(m_poDatabase));
    sFitnessWeekState state = m_oWeek;
    auto addDay = [&](int32_t charge) {
        if (raceDays.count(day.GetDayOfYear()) != 0)
        {
            state.m_iWeekCharge += 16;
            ++state.m_iRaceDaysInWeek;
        }
        else
            state.m_iWeekCharge += charge;
        day.AddDays(1);
    };
    if ((day.GetDayOfYearFromZero() + 1) % 7 != 1)
    {
        for (int32_t guard = 0; (day.GetDayOfYearFromZero() + 1) % 7 != 1 && guard < 7; ++guard)
            addDay(m_iDayCharge);
        m_fn_vUpdateWeekState(state);
    }
    const sFitnessWeekState own = m_oWeek;
    for (int32_t guard = 0; day.GetTime() <= _oDate.GetTime() && guard < 60; ++guard)
    {
        const int32_t week = (day.GetDayOfYearFromZero() + 1) / 7 + 1;
        m_oWeek = state; // the week values written are the forecast's
        m_fn_vStoreWeekValues(week);
        m_oWeek = own;
        const int32_t charge = m_fn_iGetDayCharge(false, day);
        for (int32_t i = 0; i < 7; ++i)
            addDay(charge);
        m_fn_vUpdateWeekState(state);
    }
}
