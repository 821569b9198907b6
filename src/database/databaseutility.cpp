#include "database/databaseutility.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabase.h"
#include "database/dbs_cdatabasesubset.h"
#include "database/dbs_cquery.h"
#include "database/dbs_schema.h"
#include "foundation/cassert.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"

namespace
{
// Player table of the client database: the ordinary, national and alternate team columns.
constexpr int32_t PLAYER_TEAM = GAM_user_profile_fkIDteam; // 0x4108
constexpr int32_t PLAYER_NATIONAL_TEAM = GAM_user_profile_fkIDteam_national; // 0x4109
constexpr int32_t PLAYER_ALTERNATE_TEAM = GAM_user_profile_fkIDteam_alternate; // 0x410D

// Objectives of season period n: the first column 0xA606 + 2n, the second 0xA607 + 2n.
constexpr int32_t OBJECTIVE_FIRST = DYN_cyclist_objective_value_i_target1;
constexpr int32_t OBJECTIVE_SECOND = DYN_cyclist_objective_fkIDstatus1;
constexpr int32_t NUM_PERIODS = 3;

constexpr int32_t LEAD_DAYS = 56;        // the lead date comes this many days before the race
constexpr int32_t LEAD_FIRST_DAY = 66;   // ... but not before day 10 of the year (11 January)
constexpr float OBJECTIVE_WEIGHT = 2.0f;

int32_t ReadInt(DBS_CDatabase* _poDatabase, int32_t _iColumn, int32_t _iKey)
{
    return _poDatabase ? _poDatabase->Join(_iColumn)->iGet(EROW_Key, _iKey) : 0;
}

int64_t StageDate(DBS_CDatabase* _poDatabase, int32_t _iStageKey)
{
    return Timer_CTime::FromCell(ReadInt(_poDatabase, STA_stage_value_i_date, _iStageKey));
}

int32_t PlayerTeamColumn(bool _bAlternate, bool _bNational)
{
    return _bAlternate ? PLAYER_ALTERNATE_TEAM : _bNational ? PLAYER_NATIONAL_TEAM : PLAYER_TEAM;
}

// The column of a period (first or second kind) for a rider of the objectives table; 0 when the
// period is invalid or the rider has no objective row.
int32_t ObjectiveColumn(DBS_CDatabase* _poDatabase, int32_t _iRiderKey, int32_t _iPeriod, int32_t _iBase)
{
    const bool validPeriod = _iPeriod >= 0 && _iPeriod < NUM_PERIODS;
    TWK_ASSERT_AS(2, validPeriod, "_iPeriod>=0 && _iPeriod<3",
                  String_Format("DatabaseUtility: invalid objective period %d", _iPeriod));
    if (!validPeriod || !_poDatabase || !_poDatabase->Join(DYN_cyclist_objective)->IsKey(_iRiderKey))
        return 0;
    return _iBase + 2 * _iPeriod;
}

void SetObjective(DBS_CDatabase* _poDatabase, int32_t _iRiderKey, int32_t _iPeriod, int32_t _iBase, int32_t _iValue)
{
    if (const int32_t column = ObjectiveColumn(_poDatabase, _iRiderKey, _iPeriod, _iBase))
        _poDatabase->Join(column)->iSet(EROW_Key, _iRiderKey, _iValue);
}

int32_t GetObjective(DBS_CDatabase* _poDatabase, int32_t _iRiderKey, int32_t _iPeriod, int32_t _iBase)
{
    const int32_t column = ObjectiveColumn(_poDatabase, _iRiderKey, _iPeriod, _iBase);
    return column ? ReadInt(_poDatabase, column, _iRiderKey) : 0;
}
}

// ---- Races and stages --------------------------------------------------------------------------

bool DatabaseUtility::IsNationalTeamRace(DBS_CDatabase* _poDatabase, int32_t _iRaceId)
{
    TWK_ASSERT_AS(2, _iRaceId > 0, "_iRaceId > 0", "DatabaseUtility::IsNationalTeamRace invalid race id");
    TWK_ASSERT_AS(2, _poDatabase != nullptr, "_poDatabase", "DatabaseUtility::IsNationalTeamRace invalid database");
    if (_iRaceId <= 0 || !_poDatabase)
        return false;
    switch (ReadInt(_poDatabase, STA_race_fkIDUCI_class, _iRaceId))
    {
    case 20:
    case 21:
    case 24:
    case 25:
    case 31:
    case 32:
        return true;
    default:
        return false;
    }
}

int32_t DatabaseUtility::GetStageRace(DBS_CDatabase* _poDatabase, int32_t _iStageKey)
{
    return ReadInt(_poDatabase, STA_stage_fkIDrace, _iStageKey);
}

bool DatabaseUtility::DoRacesOverlap(DBS_CDatabase* _poDatabase, int32_t _iRaceA, int32_t _iRaceB)
{
    const int64_t firstA = StageDate(_poDatabase, ReadInt(_poDatabase, STA_race_fkIDfirst_stage, _iRaceA));
    const int64_t lastA = StageDate(_poDatabase, ReadInt(_poDatabase, STA_race_fkIDlast_stage, _iRaceA));
    const int64_t firstB = StageDate(_poDatabase, ReadInt(_poDatabase, STA_race_fkIDfirst_stage, _iRaceB));
    const int64_t lastB = StageDate(_poDatabase, ReadInt(_poDatabase, STA_race_fkIDlast_stage, _iRaceB));
    return !(lastB < firstA || lastA < firstB);
}

std::string DatabaseUtility::GetRaceDatesLabel(DBS_CDatabase* _poDatabase, int32_t _iRaceKey)
{
    const int32_t first = ReadInt(_poDatabase, STA_race_fkIDfirst_stage, _iRaceKey);
    const int32_t last = ReadInt(_poDatabase, STA_race_fkIDlast_stage, _iRaceKey);
    const int32_t firstDay = ReadInt(_poDatabase, STA_stage_gene_i_day, first);
    const int32_t firstMonth = ReadInt(_poDatabase, STA_stage_gene_i_month, first);
    if (first == last)
        return String_Printf("%d/%d", firstDay, firstMonth);
    return String_Printf("%d/%d - %d/%d", firstDay, firstMonth, ReadInt(_poDatabase, STA_stage_gene_i_day, last),
                         ReadInt(_poDatabase, STA_stage_gene_i_month, last));
}

int32_t DatabaseUtility::GetRaceSeasonPeriod(DBS_CDatabase* _poDatabase, int32_t _iRaceKey)
{
    const int32_t first = ReadInt(_poDatabase, STA_race_fkIDfirst_stage, _iRaceKey);
    return GetMonthSeasonPeriod(ReadInt(_poDatabase, STA_stage_gene_i_month, first));
}

int32_t DatabaseUtility::GetMonthSeasonPeriod(int32_t _iMonth)
{
    if (_iMonth < 5)
        return 0;
    return _iMonth < 8 ? 1 : 2;
}

int32_t DatabaseUtility::GetRaceLeadDate(DBS_CDatabase* _poDatabase, int32_t _iRaceKey)
{
    const int64_t start = StageDate(_poDatabase, ReadInt(_poDatabase, STA_race_fkIDfirst_stage, _iRaceKey));
    const int32_t dayOfYear = Timer_CTime(start).GetDayOfYearFromZero();
    Timer_CTime lead(start);
    lead.AddDays(-LEAD_DAYS);
    if (dayOfYear < LEAD_FIRST_DAY)
        lead.AddDays(LEAD_FIRST_DAY - dayOfYear);
    return Timer_CTime::ToCell(lead.GetTime());
}

// ---- Players and teams -------------------------------------------------------------------------

int32_t DatabaseUtility::GetPlayerTeam(DBS_CDatabase* _poDatabase, bool _bAlternate, bool _bNational,
                                       int32_t _iPlayerKey)
{
    return ReadInt(_poDatabase, PlayerTeamColumn(_bAlternate, _bNational), _iPlayerKey);
}

int32_t DatabaseUtility::GetLocalPlayerTeam(DBS_CDatabase* _poDatabase, bool _bAlternate, bool _bNational)
{
    DBS_CDatabase* local = RegSignal_GetLocalDatabase::Fire();
    const int32_t player = local ? local->Join(GAM_local_user_fkIDuser)->iGet(EROW_Index, 0) : 0;
    return GetPlayerTeam(_poDatabase, _bAlternate, _bNational, player);
}

bool DatabaseUtility::IsTeamOfAnyPlayer(bool _bAlternate, bool _bNational, int32_t _iTeam)
{
    DBS_CDatabase* client = RegSignal_GetClientDatabase::Fire();
    if (!client)
        return false;
    return client->Join(PlayerTeamColumn(_bAlternate, _bNational))->iFind(EROW_Key, _iTeam, 0) != -1;
}

// ---- Rider objectives --------------------------------------------------------------------------

void DatabaseUtility::SetObjectivePeriodFirst(DBS_CDatabase* _poDatabase, int32_t _iRiderKey, int32_t _iPeriod,
                                              int32_t _iValue)
{
    SetObjective(_poDatabase, _iRiderKey, _iPeriod, OBJECTIVE_FIRST, _iValue);
}

void DatabaseUtility::SetObjectivePeriodSecond(DBS_CDatabase* _poDatabase, int32_t _iRiderKey, int32_t _iPeriod,
                                               int32_t _iValue)
{
    SetObjective(_poDatabase, _iRiderKey, _iPeriod, OBJECTIVE_SECOND, _iValue);
}

int32_t DatabaseUtility::GetObjectivePeriodFirst(DBS_CDatabase* _poDatabase, int32_t _iRiderKey, int32_t _iPeriod)
{
    return GetObjective(_poDatabase, _iRiderKey, _iPeriod, OBJECTIVE_FIRST);
}

int32_t DatabaseUtility::GetObjectivePeriodSecond(DBS_CDatabase* _poDatabase, int32_t _iRiderKey, int32_t _iPeriod)
{
    return GetObjective(_poDatabase, _iRiderKey, _iPeriod, OBJECTIVE_SECOND);
}

int32_t DatabaseUtility::GetObjectivePeriodValue(DBS_CDatabase* _poDatabase, int32_t _iRiderKey, int32_t _iPeriod)
{
    const int32_t first = GetObjectivePeriodFirst(_poDatabase, _iRiderKey, _iPeriod);
    if (GetObjectivePeriodSecond(_poDatabase, _iRiderKey, _iPeriod) != 0)
        return first;
    // The first value names the rider whose objective this rider shares.
    if (first <= 0 || !_poDatabase->Join(DYN_cyclist_objective)->IsKey(first))
        return 0;
    return GetObjectivePeriodFirst(_poDatabase, first, _iPeriod);
}

void DatabaseUtility::MarkTeamObjectiveRaces(DBS_CDatabase* _poDatabase, int32_t _iTeam,
                                             std::vector<STeamRaceEntry>& _vecEntries)
{
    if (_vecEntries.empty() || !_poDatabase)
        return;
    const int32_t firstRace = ReadInt(_poDatabase, DYN_team_race_fkIDrace, _vecEntries.front().m_iTeamRaceKey);
    const int32_t period = GetRaceSeasonPeriod(_poDatabase, firstRace);

    DBS_CDatabaseSubset subset(nullptr, _poDatabase);
    for (int32_t table : {DYN_cyclist_objective, DYN_cyclist})
    {
        subset.SelectTable(table);
        subset.SelectAllColumns(table);
    }
    {
        // The objective rows of the team's riders whose second value of the period is set.
        DBS_CQuery query(&subset);
        query.AddTable(DYN_cyclist_objective);
        query.AddTable(DBS_CAccessor(&subset, DYN_cyclist_objective, DYN_cyclist));
        query.AddConditionOnIds(ECONDITIONTYPE_Equal, _iTeam, DYN_cyclist_objective, DYN_cyclist_fkIDteam);
        query.AddConditionOnIds(ECONDITIONTYPE_Different, 0, OBJECTIVE_SECOND + 2 * period);
        query.Execute();
    }

    DBS_CAccessor objectives(&subset, OBJECTIVE_FIRST + 2 * period);
    for (STeamRaceEntry& entry : _vecEntries)
    {
        const int32_t race = ReadInt(_poDatabase, DYN_team_race_fkIDrace, entry.m_iTeamRaceKey);
        if (race > 0 && objectives.iFind(EROW_Key, race, 0) != -1)
            entry.m_fWeight = OBJECTIVE_WEIGHT;
    }
}
