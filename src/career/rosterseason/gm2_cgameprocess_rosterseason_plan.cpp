// The season planning of the season roster process: the availability book's loaders, the
// planning of one team's month, the monthly run over every team, the planner assistant of the
// player's team and the planner news.
#include "career/rosterseason/gm2_cgameprocess_rosterseason.h"

#include "career/calendar/gm2_cgameprocess_event.h"
#include "career/calendar/uci_rules.h"
#include "career/roster/gm2_croster.h"
#include "career/teammanager/gm2_cgameprocess_teammanager.h"
#include "database/databaseutility.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/cdateymd.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/cdatedevent.h"
#include "manager/gametools.h"
#include "manager/gm2_ccommonservices.h"
#include "manager/gm2_cnews.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
constexpr int32_t TEXT_PAGE_NEWS_OBJECT = 18238;
constexpr int32_t TEXT_PAGE_NEWS_BODY = 18239;
constexpr int32_t TEXT_MONTH_REMINDER_OBJECT = 18240;
constexpr int32_t TEXT_MONTH_REMINDER_BODY = 18241;
constexpr int32_t TEXT_ASSISTANT_OBJECT = 18242;
constexpr int32_t TEXT_ASSISTANT_BODY = 18243;
constexpr int32_t TEXT_INVITATION_OBJECT = 18244;
constexpr int32_t TEXT_INVITATION_BODY = 18245;
constexpr int32_t TEXT_PLANNER_PAGE_NAME = 16814;
constexpr int32_t TEXT_MONTH_BEFORE_JANUARY = 380;
constexpr int32_t TEXT_DATE = 9747;
constexpr int32_t NEWS_TYPE = 1;

std::string LocText(int32_t _iText)
{
    const char* text = RegSignal_GetLocText::Fire(_iText);
    return text != nullptr ? text : "";
}

// The planner-page tags every planner news shares (set only when the texts use them).
void SetPlannerPageTags(GM2_CNews& _oNews)
{
    _oNews.m_fn_vSetSender(GM2_CNews::ESENDER_LocalisedTeamService, RegSignal_GetUserTeamID::Fire());
    _oNews.m_fn_vSetTag("PAGEPLANNER", "0", false);
    _oNews.m_fn_vSetTag("PAGEPLANNER_NAME", LocText(TEXT_PLANNER_PAGE_NAME), false);
}

int32_t StageMonth(DBS_CDatabase* _poDatabase, int32_t _iStage)
{
    return DBS_CAccessor(_poDatabase, STA_stage_gene_i_month).iGet(EROW_Key, _iStage);
}

bool TakesPart(DBS_CDatabase* _poDatabase, int32_t _iState)
{
    return _iState != 0 && DBS_CAccessor(_poDatabase, STA_invitation_state_value_i_participation).iGet(EROW_Key, _iState) != 0;
}

// The season period of a month (13 after December belongs to the last period).
int32_t PeriodOfMonth(int32_t _iMonth)
{
    return _iMonth <= 4 ? 0 : _iMonth <= 7 ? 1 : 2;
}
}

// ---- Availability book loaders --------------------------------------------------------------------

void GM2_CGameProcess_RosterSeason::m_fn_vBookInjuredCyclists(const Timer_CTime& _oDate, int32_t _iTeamId,
                                                              GM2_CCyclistBookings& _oBook)
{
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor injury(m_poDatabase, DYN_cyclist_fkIDinjury);
    DBS_CAccessor recovery(m_poDatabase, DYN_injury_value_b_recovery);
    DBS_CAccessor daysLeft(m_poDatabase, DYN_injury_value_f_days_left);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        const int32_t key = injury.iGet(EROW_Index, row);
        if (teams.iGet(EROW_Index, row) != _iTeamId || key <= 0 || recovery.iGet(EROW_Key, key) != 0)
            continue;
        const float left = daysLeft.fGet(EROW_Key, key);
        // A non-finite or absurd remainder books the rider for a year at most.
        const double days = std::isfinite(left) ? std::clamp(static_cast<double>(left), 0.0, 366.0) : 366.0;
        const int64_t n = static_cast<int64_t>(std::ceil(days));
        // Calendar arithmetic in UTC: the day of the month moves n - 1 days, same time of day.
        const int64_t end = _oDate.GetTime() + (n >= 2 ? (n - 1) * 86400 : 0);
        BookCyclist(teams.GetRow(row, EROW_Index, EROW_Key), _oDate.GetTime(), end, _oBook);
    }
}

void GM2_CGameProcess_RosterSeason::m_fn_vBookTrainingStageCyclists(int32_t _iTeamId, int32_t _iMonth,
                                                                    GM2_CCyclistBookings& _oBook)
{
    DBS_CAccessor stage(m_poDatabase, DYN_training_stage_cyclist_fkIDtraining_stage);
    DBS_CAccessor rider(m_poDatabase, DYN_training_stage_cyclist_fkIDcyclist);
    DBS_CAccessor team(m_poDatabase, DYN_training_stage_fkIDteam);
    DBS_CAccessor state(m_poDatabase, DYN_training_stage_value_i_state);
    DBS_CAccessor begin(m_poDatabase, DYN_training_stage_value_i_date_begin);
    DBS_CAccessor end(m_poDatabase, DYN_training_stage_value_i_date_end);
    for (int32_t row = 0; row < stage.GetNumRows(); ++row)
    {
        const int32_t key = stage.iGet(EROW_Index, row);
        const int32_t s = state.iGet(EROW_Key, key);
        if (team.iGet(EROW_Key, key) != _iTeamId || s == 2 || s == 4 || s == 5)
            continue;
        const int64_t from = Timer_CTime::FromCell(begin.iGet(EROW_Key, key));
        const int64_t to = Timer_CTime::FromCell(end.iGet(EROW_Key, key));
        const int32_t b = Timer_CTime(from).GetMonth();
        const int32_t e = Timer_CTime(to).GetMonth();
        if (b <= _iMonth + 1 && e >= _iMonth)
            BookCyclist(rider.iGet(EROW_Index, row), from, to, _oBook);
    }
}

// ---- One team's month ----------------------------------------------------------------------------

void GM2_CGameProcess_RosterSeason::m_fn_vScoreTeamRaces(int32_t _iTeamId, std::vector<SRaceEntry>& _aoRaces, int64_t _i64Now)
{
    DBS_CAccessor raceOf(m_poDatabase, DYN_team_race_fkIDrace);
    for (SRaceEntry& entry : _aoRaces)
        if (RaceBegin(raceOf.iGet(EROW_Key, entry.m_iTeamRaceKey)) < _i64Now)
            entry.m_fScore = -FLT_MAX;
    std::vector<DatabaseUtility::STeamRaceEntry> marks;
    for (const SRaceEntry& entry : _aoRaces)
        marks.push_back({entry.m_iTeamRaceKey, entry.m_fScore});
    DatabaseUtility::MarkTeamObjectiveRaces(m_poDatabase, _iTeamId, marks);
    for (size_t i = 0; i < _aoRaces.size(); ++i)
        _aoRaces[i].m_fScore = marks[i].m_fWeight;

    if (RegSignal_IsUserTeam::Fire(_iTeamId))
    {
        DBS_CAccessor sponsorRace(m_poDatabase, DYN_sponsor_objective_fkIDrace);
        for (int32_t row = 0; row < sponsorRace.GetNumRows(); ++row)
        {
            const int32_t race = sponsorRace.iGet(EROW_Index, row);
            for (SRaceEntry& entry : _aoRaces)
                if (entry.m_fScore == 0.0f && raceOf.iGet(EROW_Key, entry.m_iTeamRaceKey) == race)
                {
                    entry.m_fScore = (race == 18 || race == 25 || race == 135) ? 1.0f : 0.9f;
                    break;
                }
        }
    }
    for (SRaceEntry& entry : _aoRaces)
    {
        if (entry.m_fScore != 0.0f)
            continue;
        const int32_t race = raceOf.iGet(EROW_Key, entry.m_iTeamRaceKey);
        const int32_t category = GetRaceCategory(m_poDatabase, race);
        if (category == 0 || category == 1)
        {
            const int32_t country = DBS_CAccessor(m_poDatabase, STA_race_fkIDcountry).iGet(EROW_Key, race);
            // The team's weight of the place among its sponsor regions (the Team Manager answers).
            const float weight = RegSignal_GetRegionInterest::Fire(_iTeamId, country);
            const float v = 0.5f * std::min(1.0f, std::max(0.0f, 0.25f * weight));
            entry.m_fScore = category == 0 ? v + 0.5f : v;
        }
        else if (category != 3)
            entry.m_fScore = -FLT_MAX;
    }
}

std::vector<int32_t> GM2_CGameProcess_RosterSeason::m_fn_poSelectProgramRiders(int32_t _iTeamId)
{
    std::vector<int32_t> rows;
    const int32_t own = RegSignal_GetUserCyclistID::Fire();
    DBS_CAccessor rider(m_poDatabase, DYN_leader_program_fkIDcyclist);
    DBS_CAccessor team(m_poDatabase, DYN_cyclist_fkIDteam);
    for (int32_t row = 0; row < rider.GetNumRows(); ++row)
    {
        const int32_t id = rider.iGet(EROW_Index, row);
        if (id != own && team.iGet(EROW_Key, id) == _iTeamId)
            rows.push_back(row);
    }
    return rows;
}

void GM2_CGameProcess_RosterSeason::m_fn_vFillFromPrograms(const std::vector<int32_t>& _aiPrograms, int32_t _iRaceId,
                                                          GM2_CRoster& _oRoster, int32_t _iMax, int64_t _i64Begin,
                                                          int64_t _i64End, GM2_CCyclistBookings& _oBook, bool _bYoungRule)
{
    const int32_t own = RegSignal_GetUserCyclistID::Fire();
    const int32_t period = DatabaseUtility::GetRaceSeasonPeriod(m_poDatabase, _iRaceId);
    DBS_CAccessor rider(m_poDatabase, DYN_leader_program_fkIDcyclist);
    DBS_CAccessor race(m_poDatabase, DYN_leader_program_fkIDrace);
    DBS_CAccessor rating(m_poDatabase, DYN_cyclist_value_f_rating);
    std::vector<SRaceEntry> riders; // rider id in the key field
    for (int32_t row : _aiPrograms)
    {
        const int32_t id = rider.iGet(EROW_Index, row);
        if (race.iGet(EROW_Index, row) != _iRaceId || id == own)
            continue;
        float score = rating.fGet(EROW_Key, id);
        if (DatabaseUtility::GetObjectivePeriodValue(m_poDatabase, id, period) == _iRaceId)
            score *= 3.0f;
        riders.push_back({id, score});
    }
    std::stable_sort(riders.begin(), riders.end(), [](const SRaceEntry& a, const SRaceEntry& b) { return a.m_fScore > b.m_fScore; });
    for (const SRaceEntry& entry : riders)
        m_fn_bTryAddCyclist(entry.m_iTeamRaceKey, _oRoster, _iMax, _i64Begin, _i64End, _oBook, _bYoungRule);
}

bool GM2_CGameProcess_RosterSeason::m_fn_bTryAddCyclist(int32_t _iCyclistId, GM2_CRoster& _oRoster, int32_t _iMax,
                                                        int64_t _i64Begin, int64_t _i64End, GM2_CCyclistBookings& _oBook,
                                                        bool _bYoungRule)
{
    if (_oRoster.m_fn_iGetNumCyclists() >= _iMax || _oRoster.m_fn_bHasCyclist(_iCyclistId) ||
        !IsCyclistFree(_iCyclistId, _i64Begin, _i64End, _oBook) || (_bYoungRule && !IsYoung(_iCyclistId)))
        return false;
    _oRoster.m_fn_vAddCyclist(_iCyclistId);
    BookCyclist(_iCyclistId, _i64Begin, _i64End, _oBook);
    return true;
}

void GM2_CGameProcess_RosterSeason::m_fn_vPlanTeamRosters(const Timer_CTime& _oDate, int32_t _iTeamId,
                                                         const std::vector<int32_t>& _aiMonthKeys,
                                                         const std::vector<int32_t>& _aiRunningKeys)
{
    const int32_t month = _oDate.GetMonth();
    const int64_t now = _oDate.GetTime();
    DBS_CAccessor raceOf(m_poDatabase, DYN_team_race_fkIDrace);
    const int32_t division = DBS_CAccessor(m_poDatabase, DYN_team_fkIDdivision).iGet(EROW_Key, _iTeamId);

    // 1. Race order.
    std::vector<SRaceEntry> races;
    for (int32_t key : _aiMonthKeys)
        races.push_back({key, 0.0f});
    m_fn_vScoreTeamRaces(_iTeamId, races, now);
    std::stable_sort(races.begin(), races.end(), [](const SRaceEntry& a, const SRaceEntry& b) { return a.m_fScore > b.m_fScore; });

    // 2. and 3. Riders already taken.
    GM2_CCyclistBookings book;
    for (int32_t key : _aiRunningKeys)
    {
        const int32_t race = raceOf.iGet(EROW_Key, key);
        for (int32_t rider : GM2_GetTeamRaceRoster(key).m_fn_oGetCyclists())
            BookCyclist(rider, RaceBegin(race), RaceEnd(race), book);
    }
    m_fn_vBookTrainingStageCyclists(_iTeamId, month, book);
    m_fn_vBookInjuredCyclists(_oDate, _iTeamId, book);

    // 4. Team riders (the user's own rider excluded).
    const std::vector<int32_t> riders = TeamRiders(_iTeamId, true);

    struct SRaceFacts
    {
        int32_t race, max, period;
        int64_t begin, end;
        bool young, national;
    };
    const auto facts = [&](int32_t _iKey) {
        SRaceFacts f{};
        f.race = raceOf.iGet(EROW_Key, _iKey);
        f.begin = RaceBegin(f.race);
        f.end = RaceEnd(f.race);
        f.max = RegSignal_GetRaceCyclistByTeam::Fire(f.race, 1);
        const int32_t uciClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, f.race);
        f.young = GetParticipationRule(division, uciClass, true) == EPARTICIPATION_YoungOnly;
        f.period = DatabaseUtility::GetRaceSeasonPeriod(m_poDatabase, f.race);
        f.national = GetRaceCategory(m_poDatabase, f.race) == 3;
        return f;
    };

    // 5. Leaders into their objective races.
    for (const SRaceEntry& entry : races)
    {
        const SRaceFacts f = facts(entry.m_iTeamRaceKey);
        GM2_CRoster roster = GM2_GetTeamRaceRoster(entry.m_iTeamRaceKey);
        for (int32_t rider : riders)
            if (DatabaseUtility::GetObjectivePeriodValue(m_poDatabase, rider, f.period) == f.race &&
                DatabaseUtility::GetObjectivePeriodSecond(m_poDatabase, rider, f.period) > 0)
                m_fn_bTryAddCyclist(rider, roster, f.max, f.begin, f.end, book, f.young);
        GM2_SetTeamRaceRoster(entry.m_iTeamRaceKey, roster);
    }

    // 6. Leaders kept free for their objective race of next month.
    const int32_t next = month + 1;
    const int32_t nextPeriod = PeriodOfMonth(next);
    for (int32_t rider : riders)
    {
        if (DatabaseUtility::GetObjectivePeriodSecond(m_poDatabase, rider, nextPeriod) <= 0)
            continue;
        const int32_t race = DatabaseUtility::GetObjectivePeriodValue(m_poDatabase, rider, nextPeriod);
        const int32_t first = DBS_CAccessor(m_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, race);
        if (race > 0 && StageMonth(m_poDatabase, first) == next)
            BookCyclist(rider, RaceBegin(race), RaceEnd(race), book);
    }

    // 7. Leaders' programmes.
    const std::vector<int32_t> programs = m_fn_poSelectProgramRiders(_iTeamId);
    for (const SRaceEntry& entry : races)
    {
        const SRaceFacts f = facts(entry.m_iTeamRaceKey);
        GM2_CRoster roster = GM2_GetTeamRaceRoster(entry.m_iTeamRaceKey);
        if (roster.m_fn_iGetNumCyclists() < f.max)
            m_fn_vFillFromPrograms(programs, f.race, roster, f.max, f.begin, f.end, book, f.young);
        GM2_SetTeamRaceRoster(entry.m_iTeamRaceKey, roster);
    }

    // 8. Scored fill, best races first, until a race the fill skips.
    struct SCandidate
    {
        int32_t m_iCyclist;
        float m_fScore;
    };
    std::vector<SCandidate> candidates;
    for (int32_t rider : riders)
        candidates.push_back({rider, 0.0f});
    const int32_t youngYear = RegSignal_GetCurrentYear::Fire() - 22;
    DBS_CAccessor birth(m_poDatabase, DYN_cyclist_gene_i_birthdate);
    for (const SRaceEntry& entry : races)
    {
        if (entry.m_fScore < 0.0f)
            break;
        const SRaceFacts f = facts(entry.m_iTeamRaceKey);
        GM2_CRoster roster = GM2_GetTeamRaceRoster(entry.m_iTeamRaceKey);
        const ScoreFunction national = f.national ? m_fn_pfGetCyclistScoreFunction(f.race) : nullptr;
        const int32_t country = DBS_CAccessor(m_poDatabase, STA_race_fkIDcountry).iGet(EROW_Key, f.race);
        for (SCandidate& candidate : candidates)
        {
            const int32_t rider = candidate.m_iCyclist;
            candidate.m_fScore = -1.0f;
            if (roster.m_fn_bHasCyclist(rider))
                continue;
            if (f.national ? CountryOfCyclist(rider) != country : m_fn_bHasExcludedLeaderType(rider))
                continue;
            if (!IsCyclistFree(rider, f.begin, f.end, book))
                continue;
            if (f.young && birth.iGet(EROW_Key, rider) / 10000 < youngYear)
                continue;
            float base = national != nullptr ? national(rider, 0) : Tools_fGetRosterRegistrationScore(rider, f.race);
            if (DatabaseUtility::GetObjectivePeriodValue(m_poDatabase, rider, f.period) == f.race)
                base += 500.0f;
            candidate.m_fScore = base * GM2_GetFormFactor(RegSignal_GetCyclistForme::Fire(rider));
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const SCandidate& a, const SCandidate& b) { return a.m_fScore > b.m_fScore; });
        int32_t need = f.max - roster.m_fn_iGetNumCyclists();
        if (need > static_cast<int32_t>(candidates.size()))
        {
            TWK_ASSERT_AS(2, false, "0", "Not enough cyclists");
            need = static_cast<int32_t>(candidates.size());
        }
        for (int32_t i = 0; i < need; ++i)
        {
            const SCandidate& candidate = candidates[static_cast<size_t>(i)];
            if (candidate.m_fScore == -1.0f)
            {
                TWK_ASSERT_AS(2, f.national, "falsex",
                              String_Printf("Pas assez de monde chez %s pour completer le roster de la course %s",
                                            DBS_CAccessor(m_poDatabase, DYN_team_gene_sz_name).szGet(EROW_Key, _iTeamId),
                                            DBS_CAccessor(m_poDatabase, STA_race_gene_sz_name).szGet(EROW_Key, f.race)));
                break;
            }
            roster.m_fn_vAddCyclist(candidate.m_iCyclist);
            BookCyclist(candidate.m_iCyclist, f.begin, f.end, book);
        }
        GM2_SetTeamRaceRoster(entry.m_iTeamRaceKey, roster);
    }
}

// ---- The monthly run -------------------------------------------------------------------------------

void GM2_CGameProcess_RosterSeason::m_fn_vPlanMonthRosters(const Timer_CTime& _oDate)
{
    const int32_t month = _oDate.GetMonth();
    const int64_t now = _oDate.GetTime();
    const int32_t userTeam = IsCareer() ? RegSignal_GetUserTeamID::Fire() : 0;
    DBS_CAccessor teams(m_poDatabase, DYN_team_race_fkIDteam);
    DBS_CAccessor races(m_poDatabase, DYN_team_race_fkIDrace);
    DBS_CAccessor states(m_poDatabase, DYN_team_race_fkIDinvitation_state);
    DBS_CAccessor first(m_poDatabase, STA_race_fkIDfirst_stage);

    struct SRow
    {
        int32_t m_iTeam, m_iRace, m_iKey, m_iState, m_iMonth;
    };
    std::vector<SRow> rows;
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        const SRow r{teams.iGet(EROW_Index, row), races.iGet(EROW_Index, row), teams.GetRow(row, EROW_Index, EROW_Key),
                     states.iGet(EROW_Index, row), 0};
        if (IsCareer() && r.m_iTeam == userTeam)
            continue;
        if (r.m_iRace != 0 && RaceEnd(r.m_iRace) < now)
            continue;
        const int32_t stageMonth = StageMonth(m_poDatabase, first.iGet(EROW_Key, r.m_iRace));
        if (r.m_iRace != 0 && stageMonth != month && stageMonth != month - 1)
            continue;
        rows.push_back(r);
        rows.back().m_iMonth = stageMonth;
    }
    std::stable_sort(rows.begin(), rows.end(), [](const SRow& a, const SRow& b) { return a.m_iTeam < b.m_iTeam; });

    std::vector<int32_t> monthKeys, runningKeys;
    int32_t previousTeam = 0;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const SRow& r = rows[i];
        if (r.m_iTeam == 0 || r.m_iRace == 0)
        {
            TWK_ASSERT_AS(2, false, "(iTeamId != 0 && iRaceId != 0)", "ID nul dans DYN_team_race");
            continue;
        }
        if (r.m_iTeam != previousTeam)
        {
            monthKeys.clear();
            runningKeys.clear();
            previousTeam = r.m_iTeam;
        }
        if (TakesPart(m_poDatabase, r.m_iState))
            (r.m_iMonth == month ? monthKeys : runningKeys).push_back(r.m_iKey);
        if (i + 1 == rows.size() || rows[i + 1].m_iTeam != r.m_iTeam)
            m_fn_vPlanTeamRosters(_oDate, r.m_iTeam, monthKeys, runningKeys);
    }
}

void GM2_CGameProcess_RosterSeason::s_fn_vSendPlannerPageNews()
{
    GM2_CNews news(TEXT_PAGE_NEWS_OBJECT, TEXT_PAGE_NEWS_BODY, NEWS_TYPE);
    SetPlannerPageTags(news);
    news.m_fn_bSend();
}

// ---- Planner assistant ---------------------------------------------------------------------------

bool GM2_CGameProcess_RosterSeason::m_fn_bIsPlannerAssistantOn()
{
    return DBS_CAccessor(m_poDatabase, GAM_career_data_value_f_value).fGet(EROW_Key, GAM_career_data_PLANNER_ASSISTANT) > 0.0f;
}

bool GM2_CGameProcess_RosterSeason::m_fn_bIsPlannerAssistantNewsOn()
{
    return DBS_CAccessor(m_poDatabase, GAM_career_data_value_f_value).fGet(EROW_Key, GAM_career_data_PLANNER_ASSISTANT_NEWS) > 0.0f;
}

void GM2_CGameProcess_RosterSeason::m_fn_vRunPlannerAssistant(const Timer_CTime& _oDate)
{
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    const int32_t month = _oDate.GetMonth();
    const int64_t now = _oDate.GetTime();
    DBS_CAccessor teams(m_poDatabase, DYN_team_race_fkIDteam);
    DBS_CAccessor races(m_poDatabase, DYN_team_race_fkIDrace);
    DBS_CAccessor states(m_poDatabase, DYN_team_race_fkIDinvitation_state);
    DBS_CAccessor first(m_poDatabase, STA_race_fkIDfirst_stage);
    DBS_CAccessor stages(m_poDatabase, STA_race_gene_i_number_stages);
    DBS_CAccessor participation(m_poDatabase, STA_invitation_state_value_i_participation);

    std::vector<int32_t> monthKeys, runningKeys;
    int32_t selected = 0, stagesAhead = 0, stagesBefore = 0;
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        if (teams.iGet(EROW_Index, row) != team || participation.iGet(EROW_Key, states.iGet(EROW_Index, row)) != 1)
            continue;
        const int32_t race = races.iGet(EROW_Index, row);
        const int32_t stageMonth = StageMonth(m_poDatabase, first.iGet(EROW_Key, race));
        if (RaceBegin(race) < now)
            stagesBefore += stages.iGet(EROW_Key, race);
        if (stageMonth < month - 1 || stageMonth > month + 1 || RaceEnd(race) < now)
            continue;
        ++selected;
        if (race == 0)
        {
            TWK_ASSERT_AS(2, false, "iRaceId != 0", "null ID in DYN_team_race");
            continue;
        }
        const int32_t key = teams.GetRow(row, EROW_Index, EROW_Key);
        runningKeys.push_back(key);
        if (stageMonth == month)
            monthKeys.push_back(key);
        stagesAhead += stages.iGet(EROW_Key, race);
    }
    m_fn_vPlanTeamRosters(_oDate, team, monthKeys, runningKeys);

    GM2_CNews news(TEXT_ASSISTANT_OBJECT, TEXT_ASSISTANT_BODY, NEWS_TYPE);
    SetPlannerPageTags(news);
    const bool valid = CDateYMD::CheckDate(_oDate.GetYear(), month, _oDate.GetDay(), false);
    news.m_fn_vSetTag("MONTHNEWS", LocText(TEXT_MONTH_BEFORE_JANUARY + (valid ? month : 1)), false);
    news.m_fn_vSetTagInt("VALUE1", selected, false);
    news.m_fn_vSetTagInt("VALUE2", stagesAhead, false);
    news.m_fn_vSetTagInt("VALUE3", stagesAhead + stagesBefore, false);
    news.m_fn_bSend();
}

void GM2_CGameProcess_RosterSeason::m_fn_vOnMonthTurn(Timer_CTime* _poDate)
{
    if (_poDate == nullptr)
        return;
    m_fn_vPlanMonthRosters(*_poDate);
    if (IsCareer() && m_fn_bIsPlannerAssistantOn())
        m_fn_vRunPlannerAssistant(*_poDate);
}

void GM2_CGameProcess_RosterSeason::m_fn_vOnDayTurn(Timer_CTime* _poDate)
{
    if (_poDate == nullptr || !IsCareer())
        return;
    const bool valid = CDateYMD::CheckDate(_poDate->GetYear(), _poDate->GetMonth(), _poDate->GetDay(), true);
    const CDateYMD today = valid ? _poDate->ToDateYMD() : CDateYMD();
    if (m_fn_bIsPlannerAssistantOn() && IsEventAtDate(EDATEDEVENT_Roster_AssistantFirstPlan, today))
        m_fn_vRunPlannerAssistant(*_poDate);
    if (IsEventAtDate(EDATEDEVENT_Roster_Assistant_Mail, today))
    {
        if (m_fn_bIsPlannerAssistantOn())
            SendPlannerMonthNews(today);
        else
            m_fn_vSendPlannerNews();
    }
}

// ---- Planner news -----------------------------------------------------------------------------------

void GM2_CGameProcess_RosterSeason::m_fn_vSendPlannerNews()
{
    DBS_CAccessor value(m_poDatabase, GAM_career_data_value_f_value);
    if (value.fGet(EROW_Key, GAM_career_data_PLANNER_ASSISTANT_NEWS) > 0.0f)
        return;
    GM2_CNews news(TEXT_INVITATION_OBJECT, TEXT_INVITATION_BODY, NEWS_TYPE);
    SetPlannerPageTags(news);
    news.m_fn_bSend();
    value.fSet(EROW_Key, GAM_career_data_PLANNER_ASSISTANT_NEWS, 1.0f);
}

void SendPlannerMonthNews(const CDateYMD& _oDate)
{
    const int32_t next = _oDate.GetMonth() % 12 + 1;
    GM2_CNews news(TEXT_MONTH_REMINDER_OBJECT, TEXT_MONTH_REMINDER_BODY, NEWS_TYPE);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_LocalisedTeamService, RegSignal_GetUserTeamID::Fire());
    const std::string monthName = LocText(TEXT_MONTH_BEFORE_JANUARY + next);
    news.m_fn_vSetTag("NEXTMONTH", monthName, false);
    // The date text's shell variables: the month's name and the reminder day (the 1st).
    std::string date = LocText(TEXT_DATE);
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"$MONTH$", monthName}, {"$DAY$", "1"}})
        for (size_t at = date.find(name); at != std::string::npos; at = date.find(name, at + value.size()))
            date.replace(at, name.size(), value);
    news.m_fn_vSetTag("DATE", date, false);
    news.m_fn_bSend();
}
