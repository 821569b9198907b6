#include "career/leaders/gm2_cgameprocess_programleader.h"

#include "career/leaders/leaders_journal.h"
#include "career/race/gm2_raceseams.h"
#include "database/databaseutility.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr int32_t LOOSER_TEAM = 119;
constexpr int64_t DAY = 86400;

// Day number of a 32-bit time cell (read unsigned) or of a time value.
int64_t DayOf(int64_t _i64Time)
{
    return _i64Time >= 0 ? _i64Time / DAY : (_i64Time - DAY + 1) / DAY;
}
int64_t StageDay(DBS_CDatabase* _poDatabase, int32_t _iStage)
{
    return DayOf(static_cast<uint32_t>(DBS_CAccessor(_poDatabase, STA_stage_value_i_date).iGet(EROW_Key, _iStage)));
}
int32_t StageMonth(DBS_CDatabase* _poDatabase, int32_t _iStage)
{
    return DBS_CAccessor(_poDatabase, STA_stage_gene_i_month).iGet(EROW_Key, _iStage);
}
int32_t FirstStage(DBS_CDatabase* _poDatabase, int32_t _iRace)
{
    return DBS_CAccessor(_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, _iRace);
}
std::vector<int32_t> List(DBS_CDatabase* _poDatabase, int32_t _iColumn, int32_t _iKey)
{
    DBS_CAccessor list(_poDatabase, _iColumn);
    std::vector<int32_t> values;
    const int32_t size = list.GetListSize(EROW_Key, _iKey);
    for (int32_t i = 0; i < size; ++i)
        values.push_back(list.iListGet(EROW_Key, _iKey, i));
    return values;
}
bool HasProgrammes(int32_t _iLeaderType)
{
    return (_iLeaderType >= 14 && _iLeaderType <= 17) || (_iLeaderType >= 21 && _iLeaderType <= 23);
}
}

GM2_CGameProcess_ProgramLeader::GM2_CGameProcess_ProgramLeader(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager), m_oOnDayTurn(this, &GM2_CGameProcess_ProgramLeader::OnDayTurn),
      m_oOnMonthTurn(this, &GM2_CGameProcess_ProgramLeader::OnMonthTurn),
      m_oOnYearTurn(this, &GM2_CGameProcess_ProgramLeader::OnYearTurn), m_oOnInit(this, &GM2_CGameProcess_ProgramLeader::OnInit)
{
    m_sName = "Program Leader";
}

void GM2_CGameProcess_ProgramLeader::s_fn_vGetRaceDayBounds(int32_t _iLeaderType, int32_t _iSpecialisation, int32_t _iMonth,
                                                            int32_t& _riLow, int32_t& _riHigh)
{
    struct SBound
    {
        int32_t iType, iSpecialisation, iFirstMonth, iLastMonth, iLow, iHigh; // specialisation 0: any
    };
    static constexpr SBound s_aBounds[] = {
        {15, 0, 2, 2, 0, 9},   {15, 0, 3, 3, 6, 17},  {15, 0, 4, 4, 14, 25}, {15, 0, 5, 5, 30, 47},
        {16, 25, 3, 3, 3, 9},  {16, 25, 4, 4, 7, 15}, {16, 25, 5, 6, 21, 40},
    };
    _riLow = -1;
    _riHigh = 1000;
    for (const SBound& bound : s_aBounds)
        if (bound.iType == _iLeaderType && (bound.iSpecialisation == 0 || bound.iSpecialisation == _iSpecialisation) &&
            _iMonth >= bound.iFirstMonth && _iMonth <= bound.iLastMonth)
        {
            _riLow = bound.iLow;
            _riHigh = bound.iHigh;
            return;
        }
}

int32_t GM2_CGameProcess_ProgramLeader::m_fn_iGetProgramRaceDays(int32_t _iProgram)
{
    int32_t days = 0;
    DBS_CAccessor stages(m_poDatabase, STA_race_gene_i_number_stages);
    for (const int32_t race : List(m_poDatabase, STA_program_races_gene_ilist_fkIDrace, _iProgram))
        days += stages.iGet(EROW_Key, race);
    return days;
}

void GM2_CGameProcess_ProgramLeader::m_fn_vAddProgramRace(int32_t _iRider, int32_t _iRace)
{
    const int32_t key = DBS_CAccessor(m_poDatabase, DYN_leader_program).AddRow(EROW_Key, 0);
    DBS_CAccessor(m_poDatabase, DYN_leader_program_fkIDcyclist).iSet(EROW_Key, key, _iRider);
    DBS_CAccessor(m_poDatabase, DYN_leader_program_fkIDrace).iSet(EROW_Key, key, _iRace);
}

void GM2_CGameProcess_ProgramLeader::m_fn_vClearPrograms()
{
    m_fn_vLogStart();
    DBS_CAccessor programs(m_poDatabase, DYN_leader_program);
    programs.DeleteAllRows();
    programs.DeleteNow();
    m_fn_vLogEnd();
}

void GM2_CGameProcess_ProgramLeader::m_fn_vMakeCyclistProgram(int32_t _iRider, int32_t _iLeaderType, int32_t _iSpecialisation,
                                                              int32_t _iMonth, const std::set<int32_t>& _setTeamRaces)
{
    // The objective race of the month, if any.
    const int32_t period = _iMonth <= 4 ? 0 : _iMonth <= 7 ? 1 : 2;
    int32_t objective = 0;
    if (DatabaseUtility::GetObjectivePeriodSecond(m_poDatabase, _iRider, period) > 0)
    {
        const int32_t race = DatabaseUtility::GetObjectivePeriodValue(m_poDatabase, _iRider, period);
        if (StageMonth(m_poDatabase, FirstStage(m_poDatabase, race)) == _iMonth)
            objective = race;
    }
    // The one list of programmes of the type and month.
    std::vector<int32_t> lists;
    DBS_CAccessor types(m_poDatabase, STA_program_fkIDtype_leader);
    DBS_CAccessor months(m_poDatabase, STA_program_gene_i_month);
    for (int32_t row = 0; row < types.GetNumRows(); ++row)
        if (types.iGet(EROW_Index, row) == _iLeaderType && months.iGet(EROW_Index, row) == _iMonth)
            lists.push_back(types.GetRow(row, EROW_Index, EROW_Key));
    TWK_ASSERT_AS(2, !lists.empty(), "iNumPrograms > 0",
                  String_Printf("List of race programs not found (STA_program)! type:%d month:%d", _iLeaderType, _iMonth));
    TWK_ASSERT_AS(2, lists.size() <= 1, "iNumPrograms <= 1",
                  String_Printf("Several lists of race programs found (STA_program)! type:%d month:%d", _iLeaderType, _iMonth));
    if (lists.size() != 1)
        return;
    const std::vector<int32_t> candidates = List(m_poDatabase, STA_program_gene_ilist_fkIDprogram_races, lists.front());
    if (candidates.empty())
        return;

    // A rider without a satisfaction row has no race days yet.
    const int32_t days = DBS_CAccessor(m_poDatabase, DYN_cyclist_satisfaction).IsKey(_iRider)
                             ? DBS_CAccessor(m_poDatabase, DYN_cyclist_satisfaction_value_i_race_days).iGet(EROW_Key, _iRider)
                             : 0;
    int32_t low = 0, high = 0;
    s_fn_vGetRaceDayBounds(_iLeaderType, _iSpecialisation, _iMonth, low, high);
    std::vector<int32_t> passing;
    for (const int32_t program : candidates)
    {
        const std::vector<int32_t> specialisations =
            List(m_poDatabase, STA_program_races_gene_ilist_fkIDtype_leader_specialisation, program);
        if (!specialisations.empty() &&
            std::find(specialisations.begin(), specialisations.end(), _iSpecialisation) == specialisations.end())
            continue;
        const int32_t load = days + m_fn_iGetProgramRaceDays(program);
        if (load < low || load > high)
            continue;
        const std::vector<int32_t> races = List(m_poDatabase, STA_program_races_gene_ilist_fkIDrace, program);
        if (std::any_of(races.begin(), races.end(), [&](int32_t _iRace) { return _setTeamRaces.count(_iRace) == 0; }))
            continue;
        if (objective != 0 && std::find(races.begin(), races.end(), objective) == races.end())
            continue;
        passing.push_back(program);
    }
    Random_CGenerator* random = s_fn_poGetRandomGenerator();
    const bool fallback = passing.empty();
    const std::vector<int32_t>& pool = fallback ? candidates : passing;
    const int32_t chosen = pool[random->uiGetInt(static_cast<uint32_t>(pool.size() - 1))];
    const std::vector<int32_t> races = List(m_poDatabase, STA_program_races_gene_ilist_fkIDrace, chosen);
    for (size_t i = 0; i < races.size(); ++i)
    {
        m_fn_vAddProgramRace(_iRider, races[i]);
        if (fallback)
            continue;
        if (i == 0)
            RegSignal_LeaderProgramFirstRace::Fire(_iRider, races[i], _iMonth);
        RegSignal_LeaderProgramRace::Fire(_iRider, races[i], _iMonth);
    }
}

void GM2_CGameProcess_ProgramLeader::m_fn_vMakeLeaderProgram(const Timer_CTime& _oDate)
{
    Log::SetLineEnabled(true);
    Log::WriteLine("m_fn_vMakeLeaderProgram");
    const int32_t month = _oDate.GetMonth();
    const int64_t today = DayOf(RegSignal_GetCurrentDate::Fire());
    RegSignal_LeaderProgramBegin::Fire();
    DBS_CAccessor teams(m_poDatabase, DYN_team);
    DBS_CAccessor riderTeam(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor leaderType(m_poDatabase, DYN_cyclist_fkIDtype_leader);
    DBS_CAccessor specialisation(m_poDatabase, DYN_cyclist_fkIDtype_leader_specialisation);
    DBS_CAccessor rowTeam(m_poDatabase, DYN_team_race_fkIDteam);
    DBS_CAccessor rowRace(m_poDatabase, DYN_team_race_fkIDrace);
    DBS_CAccessor rowState(m_poDatabase, DYN_team_race_fkIDinvitation_state);
    for (int32_t teamRow = 0; teamRow < teams.GetNumRows(); ++teamRow)
    {
        const int32_t team = teams.GetRow(teamRow, EROW_Index, EROW_Key);
        if (team == LOOSER_TEAM)
            continue;
        std::set<int32_t> races;
        for (int32_t row = 0; row < rowTeam.GetNumRows(); ++row)
        {
            if (rowTeam.iGet(EROW_Index, row) != team || rowState.iGet(EROW_Index, row) == 7)
                continue;
            const int32_t race = rowRace.iGet(EROW_Index, row);
            const int32_t first = FirstStage(m_poDatabase, race);
            if (StageMonth(m_poDatabase, first) == month && StageDay(m_poDatabase, first) >= today)
                races.insert(race);
        }
        for (int32_t row = 0; row < riderTeam.GetNumRows(); ++row)
        {
            if (riderTeam.iGet(EROW_Index, row) != team)
                continue;
            const int32_t rider = riderTeam.GetRow(row, EROW_Index, EROW_Key);
            const int32_t type = leaderType.iGet(EROW_Index, row);
            TWK_ASSERT_AS(2, type != 0, "iIdTypeLeader!=0", String_Printf("cyclist has no leader type... (%d)", rider));
            if (HasProgrammes(type))
                m_fn_vMakeCyclistProgram(rider, type, specialisation.iGet(EROW_Index, row), month, races);
        }
    }
    RegSignal_LeaderProgramEnd::Fire(month);
}

void GM2_CGameProcess_ProgramLeader::OnDayTurn(Timer_CTime* _poDate)
{
    Leaders_Journal("ProgramLeader", "DayTurn", _poDate);
    m_fn_vLogStart();
    DBS_CAccessor races(m_poDatabase, DYN_leader_program_fkIDrace);
    DBS_CAccessor programs(m_poDatabase, DYN_leader_program);
    const int64_t cutoff = _poDate != nullptr ? DayOf(_poDate->GetTime()) - 2 : 0;
    for (int32_t row = 0; row < races.GetNumRows(); ++row)
    {
        const int32_t last = DBS_CAccessor(m_poDatabase, STA_race_fkIDlast_stage).iGet(EROW_Key, races.iGet(EROW_Index, row));
        if (_poDate == nullptr || StageDay(m_poDatabase, last) <= cutoff)
            programs.DeleteRow(row, EROW_Index);
    }
    programs.DeleteNow();
    m_fn_vLogEnd();
}

void GM2_CGameProcess_ProgramLeader::OnMonthTurn(Timer_CTime* _poDate)
{
    Leaders_Journal("ProgramLeader", "MonthTurn", _poDate);
    m_fn_vLogStart();
    if (RegSignal_GetIsInterSeason::Fire(_poDate->GetTime()) == 0)
        m_fn_vMakeLeaderProgram(*_poDate);
    GM2_SendSynchronization(m_poDatabase);
    m_fn_vLogEnd();
}

void GM2_CGameProcess_ProgramLeader::OnYearTurn(Timer_CTime* _poDate)
{
    Leaders_Journal("ProgramLeader", "YearTurn", _poDate);
    m_fn_vLogStart();
    m_fn_vClearPrograms();
    m_fn_vLogEnd();
}

void GM2_CGameProcess_ProgramLeader::OnInit()
{
    Leaders_Journal("ProgramLeader", "Init");
    const Timer_CTime today(RegSignal_GetCurrentDate::Fire());
    m_fn_vClearPrograms();
    m_fn_vLogStart();
    if (RegSignal_GetIsInterSeason::Fire(today.GetTime()) == 0)
        m_fn_vMakeLeaderProgram(today);
    GM2_SendSynchronization(m_poDatabase);
    m_fn_vLogEnd();
}
