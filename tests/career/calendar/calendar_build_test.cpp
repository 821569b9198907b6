// The season calendar: team calendars (wishes, fronts, budgets), race selection, the inputs of the
// build, and the build itself on the mini world (participation rows by the UCI rule table,
// national championships, nations races, the rebuild of a new year).
#include "career/calendar/gm2_ccalendarrace.h"
#include "career/calendar/gm2_ccalendarteam.h"
#include "career/calendar/gm2_cgameprocess_calendar.h"
#include "career/calendar/uci_rules.h"
#include "career/race/gm2_raceseams.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "database/dbs_textformat.h"
#include "foundation/folder_provider.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "support/signal_answer.h"
#include "support/test_support.h"
#include "world_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace
{
constexpr int32_t Y = 2027;

class CalendarBuildTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        Random_SeedSharedGenerator(11);
        std::string error;
        ASSERT_TRUE(DBS_BuildFromText(worldtest::Shared("mini").generator->WorldText(), m_oDatabase, error)) << error;
        m_poManager = std::make_unique<GM2_CAbstractGameManager>(&m_oDatabase, GM2_CAbstractGameManager::GAMEMODE_CAREER, nullptr);
        m_poProcess = std::make_unique<GM2_CGameProcess_Calendar>(m_poManager.get());
        Connect(m_poProcess->m_oOnNewSeasonDate, m_poManager->m_oSignalNewSeasonDate);
    }
    void TearDown() override
    {
        m_poProcess.reset();
        m_poManager.reset();
        RegSignal_ResetAll();
        twktest::ResetFoundationState();
    }

    int32_t Get(int32_t _iColumn, int32_t _iKey) { return DBS_CAccessor(&m_oDatabase, _iColumn).iGet(EROW_Key, _iKey); }
    void Set(int32_t _iColumn, int32_t _iKey, int32_t _iValue) { DBS_CAccessor(&m_oDatabase, _iColumn).iSet(EROW_Key, _iKey, _iValue); }
    std::vector<int32_t> Keys(int32_t _iColumn)
    {
        std::vector<int32_t> keys;
        DBS_CAccessor column(&m_oDatabase, _iColumn);
        for (int32_t row = 0; row < column.GetNumRows(); ++row)
            keys.push_back(column.GetRow(row, EROW_Index, EROW_Key));
        return keys;
    }
    // A race of a class in a country, on the stages of an existing race.
    int32_t AddRace(int32_t _iKey, int32_t _iClass, int32_t _iCountry, int32_t _iStagesOf = 4)
    {
        DBS_CAccessor(&m_oDatabase, STA_race).AddRow(EROW_Key, _iKey);
        Set(STA_race_fkIDUCI_class, _iKey, _iClass);
        Set(STA_race_fkIDcountry, _iKey, _iCountry);
        Set(STA_race_fkIDtype_tour, _iKey, 13);
        Set(STA_race_gene_i_number_stages, _iKey, 1);
        Set(STA_race_fkIDfirst_stage, _iKey, Get(STA_race_fkIDfirst_stage, _iStagesOf));
        Set(STA_race_fkIDlast_stage, _iKey, Get(STA_race_fkIDfirst_stage, _iStagesOf));
        return _iKey;
    }
    // (team, race) -> state of every participation row; a second row for a pair fails the test.
    std::map<std::pair<int32_t, int32_t>, int32_t> Rows()
    {
        std::map<std::pair<int32_t, int32_t>, int32_t> rows;
        DBS_CAccessor teams(&m_oDatabase, DYN_team_race_fkIDteam);
        DBS_CAccessor races(&m_oDatabase, DYN_team_race_fkIDrace);
        DBS_CAccessor states(&m_oDatabase, DYN_team_race_fkIDinvitation_state);
        for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        {
            const auto key = std::make_pair(teams.iGet(EROW_Index, row), races.iGet(EROW_Index, row));
            EXPECT_TRUE(rows.emplace(key, states.iGet(EROW_Index, row)).second) << "team " << key.first << " race " << key.second;
        }
        return rows;
    }
    int32_t CountryOfRider(int32_t _iRider) { return RegSignal_GetCountryOfRegion::Fire(Get(DYN_cyclist_fkIDregion, _iRider)); }
    void SetHumanTeam(int32_t _iTeam)
    {
        DBS_CAccessor profile(&m_oDatabase, GAM_user_profile);
        const int32_t key = profile.GetNumRows() > 0 ? profile.GetRow(0, EROW_Index, EROW_Key) : profile.AddRow(EROW_Key, 0);
        Set(GAM_user_profile_fkIDteam, key, _iTeam);
    }

    DBS_CDatabaseData m_oDatabase;
    std::unique_ptr<GM2_CAbstractGameManager> m_poManager;
    std::unique_ptr<GM2_CGameProcess_Calendar> m_poProcess;
    twktest::SignalAnswer<RegSignal_GetRaceCyclistByTeam> m_oPerTeam{[](int32_t, int32_t _iFlag) { return _iFlag ? 8 : 2; }};
    twktest::SignalAnswer<RegSignal_GetCyclistCarac> m_oCarac{[](int32_t _iRider, int32_t _iCarac) { return 50 + (_iRider * 7 + _iCarac * 3) % 30; }};
};

// ---- Team calendars ---------------------------------------------------------------------------

TEST(CalendarTeamTest, CapacityFactorIsDefinedForEveryPeriodAndZeroOutside)
{
    const std::pair<int32_t, float> cases[] = {{0, 0.0f}, {1, 0.5f}, {3, 0.5f}, {4, 0.55f}, {5, 0.55f},
                                               {7, 0.5f}, {8, 0.0f}, {9, 0.0f}, {10, 0.0f}, {-1, 0.0f}};
    for (const auto& [period, factor] : cases)
    {
        SCOPED_TRACE(period);
        EXPECT_FLOAT_EQ(factor, GM2_GetPeriodCapacityFactor(period));
    }
}

TEST(CalendarTeamTest, EvaluationModeOfTourTypes)
{
    const std::tuple<int32_t, int32_t, bool> cases[] = {{1, 0, false}, {13, 0, false}, {2, 1, false}, {18, 1, false},
                                                        {6, 2, false}, {17, 2, false}, {19, 0, true},  {0, 0, true}};
    for (const auto& [tour, mode, reported] : cases)
    {
        SCOPED_TRACE(tour);
        twktest::CapturedLog log;
        EXPECT_EQ(mode, GM2_GetEvaluationModeOfTourType(tour));
        EXPECT_EQ(reported, log.Contains("Type Tour inconnu, wtf ??"));
    }
}

TEST_F(CalendarBuildTest, RacePeriodOfTheMidpointMonthIncludingDecember)
{
    // Race 4 is one stage on 5 April: period 3. Moved to December it is period 9, whose
    // capacity factor is defined (0.0): a wish there adds only the front bonus (0.05 per front).
    EXPECT_EQ(3, GM2_GetRacePeriod(&m_oDatabase, 4));
    const int32_t stage = Get(STA_race_fkIDfirst_stage, 4);
    const auto at = [&](int32_t _iMonth, int32_t _iDay) {
        Set(STA_stage_value_i_date, stage, static_cast<int32_t>(Timer_CTime(CDateYMD(Y, CMonth(_iMonth), _iDay)).GetTime()));
        return GM2_GetRacePeriod(&m_oDatabase, 4);
    };
    const std::tuple<int32_t, int32_t, int32_t> cases[] = {{1, 2, 1}, {2, 28, 1}, {3, 1, 2}, {6, 30, 5}, {7, 1, 5},
                                                           {8, 1, 6}, {10, 31, 7}, {11, 5, 8}, {12, 31, 9}};
    for (const auto& [month, day, period] : cases)
    {
        SCOPED_TRACE(testing::Message() << month << "/" << day);
        EXPECT_EQ(period, at(month, day));
    }
    SetHumanTeam(0);
    GM2_CCalendarRace race(&m_oDatabase, 4, nullptr, nullptr, nullptr);
    GM2_CCalendarTeam team(&m_oDatabase, Keys(DYN_team_fkIDdivision)[0], 10, 1);
    team.m_fn_vAddRaceWish(&race);
    ASSERT_EQ(1u, team.m_mapOccupations.count(9));
    EXPECT_FLOAT_EQ(static_cast<float>(race.m_iRaceDays) * 0.05f * static_cast<float>(team.m_iNumFronts),
                    team.m_mapOccupations[9].fCapacity);
    GM2_CCalendarTeam young(&m_oDatabase, Keys(DYN_team_fkIDdivision)[1], 20, 4);
    young.m_fn_vAddRaceWish(&race); // class 1 is not for division 20: no wish, no budget
    EXPECT_EQ(0u, young.m_mapOccupations.count(9));
}

TEST_F(CalendarBuildTest, FrontsBookOverlappingRacesAndRefusalFreesTheFirstFrontHoldingThem)
{
    // A division-10 team of 10 riders has one front: race 4 (one day) and a copy of it on the same
    // day cannot both hold the front; the second is counted booked only when a front is free.
    const int32_t teamId = [&] {
        for (int32_t team : Keys(DYN_team_fkIDdivision))
            if (Get(DYN_team_fkIDdivision, team) == 10)
                return team;
        return 0;
    }();
    ASSERT_GT(teamId, 0);
    AddRace(900, 1, Get(STA_race_fkIDcountry, 4));
    GM2_CCalendarRace first(&m_oDatabase, 4, nullptr, nullptr, nullptr);
    GM2_CCalendarRace second(&m_oDatabase, 900, nullptr, nullptr, nullptr);
    GM2_CCalendarTeam team(&m_oDatabase, teamId, 10, 1);
    ASSERT_EQ(1, team.m_iNumFronts);
    team.m_fn_vAddRaceWish(&first);
    team.m_fn_vAddRaceWish(&second);
    std::vector<SCalendarWish> wishes(team.m_mapEvals[3].begin(), team.m_mapEvals[3].end());
    ASSERT_EQ(2u, wishes.size());
    EXPECT_EQ(3, wishes[0].iPriority); // class 1, division 10: automatic
    for (const SCalendarWish& wish : wishes)
        EXPECT_TRUE(team.m_fn_bBookRace(*team.m_mapEvals[3].find(wish)));
    // Only the first booked holds the front day; the other found no free front.
    EXPECT_EQ(1u, team.m_vFronts[0].size());
    const int32_t held = team.m_vFronts[0].begin()->second;
    EXPECT_EQ(8, team.m_mapOccupations[3].iUsed);
    GM2_CCalendarRace& heldRace = held == 4 ? first : second;
    GM2_CCalendarRace& otherRace = held == 4 ? second : first;
    // Refusing the held race frees its day and its race days, then retries the wish ranked before it.
    team.m_fn_vReleaseRace(&heldRace, false);
    EXPECT_EQ(0, team.m_mapOccupations[3].iUsed + (team.m_vFronts[0].empty() ? 0 : -8));
    EXPECT_EQ(1u, team.m_mapEvals[3].size());
    EXPECT_EQ(&otherRace, team.m_mapEvals[3].begin()->poRace);
}

TEST_F(CalendarBuildTest, ATeamWithoutFrontBooksNothingAndAU23TeamHasYoungStatus2)
{
    // Team 119 (the free riders) has 4 riders: no front, every booking answers true, nothing held.
    GM2_CCalendarRace race(&m_oDatabase, 4, nullptr, nullptr, nullptr);
    GM2_CCalendarTeam freeTeam(&m_oDatabase, 119, 10, 1);
    EXPECT_EQ(0, freeTeam.m_iNumFronts);
    freeTeam.m_fn_vAddRaceWish(&race);
    ASSERT_EQ(1u, freeTeam.m_mapEvals[3].size());
    EXPECT_TRUE(freeTeam.m_fn_bBookRace(*freeTeam.m_mapEvals[3].begin()));
    EXPECT_EQ(0, freeTeam.m_mapOccupations[3].iUsed);
    EXPECT_EQ(0, freeTeam.m_mapEvals[3].begin()->bBooked);

    const std::vector<int32_t> teams = Keys(DYN_team_fkIDdivision);
    const int32_t link = DBS_CAccessor(&m_oDatabase, DYN_u23_link).AddRow(EROW_Key, 0);
    Set(DYN_u23_link_fkIDmain_team, link, teams[0]);
    Set(DYN_u23_link_fkIDu23team, link, teams[1]);
    GM2_CCalendarTeam young(&m_oDatabase, teams[1], 20, 4);
    GM2_CCalendarTeam main(&m_oDatabase, teams[0], 10, 1);
    EXPECT_EQ(2, young.m_iYoungStatus);
    EXPECT_EQ(teams[0], young.m_iMainTeamId);
    EXPECT_EQ(teams[1], main.m_iYoungTeamId);
    EXPECT_EQ(teams[1], m_poProcess->m_fn_iGetLinkedTeam(teams[0]));
    EXPECT_EQ(teams[0], m_poProcess->m_fn_iGetLinkedTeam(teams[1]));
    EXPECT_EQ(0, m_poProcess->m_fn_iGetLinkedTeam(119));
}

// ---- Inputs -----------------------------------------------------------------------------------

TEST_F(CalendarBuildTest, PreviousSeasonResultsScoreByTypeAndRankForTheRidersCurrentTeam)
{
    const std::vector<int32_t> riders = Keys(DYN_cyclist_fkIDteam);
    DBS_CAccessor(&m_oDatabase, DYN_palmares).DeleteAllRows();
    DBS_CAccessor(&m_oDatabase, DYN_palmares).DeleteNow();
    // (race, year, rank, type, rider index)
    const std::tuple<int32_t, int32_t, int32_t, int32_t, size_t> lines[] = {
        {18, Y - 1, 2, 1, 0}, {18, Y - 1, 3, 1, 0}, // two podiums of one team: 5, not 10
        {41, Y - 1, 1, 6, 1},                       // type 6 winner enters with 0
        {4, Y - 1, 1, 2, 2},  {4, Y - 1, 1, 5, 3},  // 3 and 4: the larger stays
        {4, Y - 2, 1, 1, 4},                        // older season: ignored
        {4, Y - 1, 4, 1, 5},                        // rank 4: not selected
    };
    for (const auto& [race, year, rank, type, rider] : lines)
    {
        const int32_t line = DBS_CAccessor(&m_oDatabase, DYN_palmares_cyclist).AddRow(EROW_Key, 0);
        Set(DYN_palmares_cyclist_fkIDcyclist, line, riders[rider]);
        const int32_t key = DBS_CAccessor(&m_oDatabase, DYN_palmares).AddRow(EROW_Key, 0);
        Set(DYN_palmares_fkIDrace, key, race);
        Set(DYN_palmares_value_i_year, key, year);
        Set(DYN_palmares_value_i_rank, key, rank);
        Set(DYN_palmares_fkIDpalmares_type, key, type);
        Set(DYN_palmares_fkIDpalmares_cyclist, key, line);
    }
    // The winner of race 4 moved to another team: the score goes with him.
    Set(DYN_cyclist_fkIDteam, riders[3], 119);
    GM2_PreviousResultsMap results;
    m_poProcess->m_fn_vGetPreviousSeasonResults(results, Y);
    const auto team = [&](size_t _uRider) { return Get(DYN_cyclist_fkIDteam, riders[_uRider]); };
    EXPECT_EQ(5, results[18][team(0)]);
    EXPECT_EQ(0, results[41][team(1)]);
    EXPECT_EQ(1u, results[41].size());
    EXPECT_EQ(4, results[4][119]);
    EXPECT_EQ(3, results[4][team(2)]);
    EXPECT_EQ(3u, results.size());
}

TEST_F(CalendarBuildTest, TeamStrengthsAreWeightedMeansOfTheFiveBestAndNationalRidersCountByCountry)
{
    GM2_TeamStrengthMap strengths;
    twktest::SignalAnswer<RegSignal_GetCyclistCarac> flat{[](int32_t _iRider, int32_t _iCarac) {
        return _iCarac == 4 ? 60 + _iRider % 3 : (_iCarac == 1 ? 70 : 40);
    }};
    m_poProcess->m_fn_vGetTeamStrengths(strengths);
    // Team 119 has 4 riders: second family 70 each -> 70 * (5 + 4 + 3 + 2) / 15.
    ASSERT_EQ(1u, strengths.count(119));
    EXPECT_NEAR(70.0f * 14.0f / 15.0f, strengths[119].fSecondFamily, 1e-3);
    EXPECT_NEAR(strengths[119].fSecondFamily, strengths[119].fOverall, 1e-3);
    for (const auto& [team, strength] : strengths)
        if (team != 119)
            EXPECT_NEAR(70.0f, strength.fSecondFamily, 1e-3) << team;

    GM2_NationalRidersMap riders;
    m_poProcess->m_fn_vGetNationalRiders(riders);
    std::map<std::pair<int32_t, int32_t>, int32_t> counted;
    for (int32_t rider : Keys(DYN_cyclist_fkIDteam))
        ++counted[{Get(DYN_cyclist_fkIDteam, rider), CountryOfRider(rider)}];
    ASSERT_EQ(counted.size(), riders.size());
    for (const auto& [key, count] : counted)
        EXPECT_EQ(count, riders[key].iCount);
}

// ---- The build --------------------------------------------------------------------------------

TEST_F(CalendarBuildTest, SeasonBuildOnFirstJanuaryFollowsTheRuleTable)
{
    const std::vector<int32_t> teams = Keys(DYN_team_fkIDdivision);
    const int32_t user = teams[2];
    SetHumanTeam(user);
    // A national championship for the country of a rider, and a nations race.
    const int32_t country = CountryOfRider(Keys(DYN_cyclist_fkIDteam)[0]);
    AddRace(301, 22, country);
    AddRace(302, 31, country);
    twktest::CapturedLog log;
    m_poManager->m_oSignalNewSeasonDate.Emit(CDateYMD(Y, CMonth(1), 1), 0);
    const auto rows = Rows();

    // Calendar races: each team of divisions 10..20 has a row by its participation rule.
    const std::vector<int32_t> calendarRaces = m_poProcess->SelectCalendarRaces();
    EXPECT_EQ((std::vector<int32_t>{4, 18, 41}), calendarRaces);
    for (int32_t race : calendarRaces)
        for (int32_t team : teams)
        {
            const int32_t division = Get(DYN_team_fkIDdivision, team);
            const int32_t uciClass = Get(STA_race_fkIDUCI_class, race);
            const int32_t zone = Get(STA_country_fkIDcalendar, Get(STA_race_fkIDcountry, race));
            const int32_t rule = GetParticipationRule(division, uciClass, Get(STA_calendar_value_b_restricted, zone) != 0);
            SCOPED_TRACE(testing::Message() << "team " << team << " division " << division << " race " << race << " rule " << rule);
            auto it = rows.find({team, race});
            if (division != 10 && division != 11 && division != 12 && division != 20)
            {
                EXPECT_TRUE(it == rows.end());
                continue;
            }
            ASSERT_TRUE(it != rows.end());
            if (rule == EPARTICIPATION_Automatic)
                EXPECT_EQ(EINVITATION_Confirmed, it->second);
            else if (rule == EPARTICIPATION_Wildcard)
                EXPECT_TRUE(it->second == EINVITATION_WaitingWildcard || it->second == EINVITATION_RefusedWildcardPossible);
            else
                EXPECT_TRUE(it->second == EINVITATION_Registered || it->second == EINVITATION_Refused);
        }
    // No row for the world championship from the calendar.
    for (const auto& [key, state] : rows)
        EXPECT_NE(175, key.second);

    // National championship: the teams with riders of the country, the player's team first.
    GM2_NationalRidersMap national;
    m_poProcess->m_fn_vGetNationalRiders(national);
    std::set<int32_t> withRiders;
    for (const auto& [key, riders] : national)
        if (key.second == country && (Get(DYN_team_fkIDdivision, key.first) / 10 == 1 || key.first == user ||
                                      Get(DYN_team_fkIDdivision, key.first) == 20))
            withRiders.insert(key.first);
    std::set<int32_t> entered;
    for (const auto& [key, state] : rows)
        if (key.second == 301)
        {
            EXPECT_TRUE(state == 8 || state == 7);
            EXPECT_EQ(1u, withRiders.count(key.first)) << key.first;
            if (state == 8)
                entered.insert(key.first);
        }
    EXPECT_FALSE(entered.empty());
    if (withRiders.count(user))
        EXPECT_EQ(1u, entered.count(user));

    // Nations race: every national team (fewer than 25 in the mini world) is registered.
    const std::vector<int32_t> nationalTeams = Keys(DYN_national_team_value_i_ranking);
    ASSERT_FALSE(nationalTeams.empty());
    for (int32_t team : nationalTeams)
    {
        auto it = rows.find({team, 302});
        ASSERT_TRUE(it != rows.end()) << team;
        EXPECT_EQ(EINVITATION_Registered, it->second);
    }
}

TEST_F(CalendarBuildTest, NationsRacesTakeTheTwentyFiveBestRankedNationalTeams)
{
    DBS_CAccessor table(&m_oDatabase, DYN_national_team);
    for (int32_t i = 0; i < 30; ++i)
    {
        const int32_t key = table.AddRow(EROW_Key, 0);
        Set(DYN_national_team_value_i_ranking, key, 1000 + i);
    }
    AddRace(302, 32, 2);
    // A national team with a row already keeps its value and gets state 3.
    const int32_t best = Keys(DYN_national_team_value_i_ranking).back();
    RegSignal_AddInvitationState::Fire(best, 302, 7, 12.5f);
    m_poProcess->m_fn_vInviteNationalTeams();
    int32_t registered = 0;
    for (int32_t team : Keys(DYN_national_team_value_i_ranking))
    {
        const int32_t state = RegSignal_GetInvitationState::Fire(team, 302);
        const bool top = Get(DYN_national_team_value_i_ranking, team) >= 1005;
        SCOPED_TRACE(team);
        EXPECT_EQ(top ? EINVITATION_Registered : -1, state);
        registered += state == EINVITATION_Registered;
    }
    EXPECT_EQ(25, registered);
    const int32_t key = m_poManager->m_fn_iGetTeamRaceParticipationKey(best, 302);
    EXPECT_FLOAT_EQ(12.5f, DBS_CAccessor(&m_oDatabase, DYN_team_race_value_f_interest).fGet(EROW_Key, key));
}

TEST_F(CalendarBuildTest, NationalChampionshipLimitKeepsLinkedTeamsApart)
{
    // Limit 2, teams A (two riders), B (A's U23 team, two riders, lower level), C (one rider):
    // A gets 8, B 7, C 8.
    const std::vector<int32_t> teams = Keys(DYN_team_fkIDdivision);
    const int32_t a = teams[0], b = teams[1], c = teams[2];
    const int32_t link = DBS_CAccessor(&m_oDatabase, DYN_u23_link).AddRow(EROW_Key, 0);
    Set(DYN_u23_link_fkIDmain_team, link, a);
    Set(DYN_u23_link_fkIDu23team, link, b);
    const int32_t race = AddRace(301, 22, 77);
    const int32_t rules = DBS_CAccessor(&m_oDatabase, STA_race_rules).AddRow(EROW_Key, 0);
    Set(STA_race_rules_fkIDrace, rules, race);
    Set(STA_race_rules_value_i_max_teams, rules, 2);
    Set(STA_race_rules_value_i_max_cyclists, rules, 8);
    GM2_NationalRidersMap riders;
    riders[{a, 77}] = {20.4f, 2};
    riders[{b, 77}] = {10.7f, 2};
    riders[{c, 77}] = {5.2f, 1};
    riders[{c, 78}] = {5.2f, 1}; // another country: no race
    twktest::CapturedLog log;
    m_poProcess->m_fn_vInviteNationalChampionships(riders);
    EXPECT_EQ(8, RegSignal_GetInvitationState::Fire(a, race));
    EXPECT_EQ(7, RegSignal_GetInvitationState::Fire(b, race));
    EXPECT_EQ(8, RegSignal_GetInvitationState::Fire(c, race));
    // A championship of a country without riders in any team is reported and left empty.
    AddRace(303, 23, 79);
    m_poProcess->m_fn_vInviteNationalChampionships(riders);
    EXPECT_TRUE(log.Contains("Error, no teams found with rider from the country 79"));
    EXPECT_EQ(-1, RegSignal_GetInvitationState::Fire(a, 303));
}

TEST_F(CalendarBuildTest, ANewYearRebuildsTheCalendarWithOneRowPerTeamAndRace)
{
    SetHumanTeam(Keys(DYN_team_fkIDdivision)[0]);
    twktest::CapturedLog log;
    m_poManager->m_oSignalNewSeasonDate.Emit(CDateYMD(Y, CMonth(1), 1), 0);
    const auto first = Rows();
    ASSERT_FALSE(first.empty());
    m_poManager->m_oSignalNewSeasonDate.Emit(CDateYMD(Y + 1, CMonth(1), 1), 1);
    const auto second = Rows(); // fails on a duplicated (team, race)
    EXPECT_EQ(first.size(), second.size());
    for (const auto& [key, state] : first)
        EXPECT_EQ(1u, second.count(key)) << key.first << " " << key.second;
}
}

// ---- Static race data and route variants ------------------------------------------------------

namespace
{
class StaticRaceDataTest : public CalendarBuildTest
{
protected:
    void Restart(int32_t _iMode)
    {
        m_poProcess.reset();
        m_poManager = std::make_unique<GM2_CAbstractGameManager>(&m_oDatabase, _iMode, nullptr);
        m_poProcess = std::make_unique<GM2_CGameProcess_Calendar>(m_poManager.get());
    }
    bool HasClass(int32_t _iClass) { return DBS_CAccessor(&m_oDatabase, STA_UCI_class).IsKey(_iClass); }
    void AddClass(int32_t _iClass)
    {
        if (!HasClass(_iClass))
            DBS_CAccessor(&m_oDatabase, STA_UCI_class).AddRow(EROW_Key, _iClass);
    }
    std::string Text(int32_t _iColumn, int32_t _iKey) { return DBS_CAccessor(&m_oDatabase, _iColumn).szGet(EROW_Key, _iKey); }
};

TEST_F(StaticRaceDataTest, PruningKeepsTheClassesOfTheModeAndTheirRaces)
{
    // (mode, class 26 kept, class 30 kept, pruned at all)
    const std::tuple<int32_t, bool, bool, bool> cases[] = {
        {GM2_CAbstractGameManager::GAMEMODE_CAREER, false, false, true},
        {GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST, true, false, true},
        {GM2_CAbstractGameManager::GAMEMODE_MULTI, false, true, true},
        {GM2_CAbstractGameManager::GAMEMODE_RACE, true, true, false},
        {GM2_CAbstractGameManager::GAMEMODE_TRACK, true, true, false},
    };
    for (const auto& [mode, keeps26, keeps30, pruned] : cases)
    {
        SCOPED_TRACE(mode);
        SetUp();
        Restart(mode);
        for (int32_t uciClass : {5, 26, 30})
            AddClass(uciClass);
        AddRace(901, 5, 2);  // class 5 disappears in the pruning modes, and the race with it
        AddRace(902, 1, 2);
        Set(STA_race_gene_b_active, 902, 0); // inactive
        AddRace(903, 1, 2);
        Set(STA_race_fkIDtype_tour, 903, 99); // unknown tour type
        AddRace(904, 1, 2);
        Set(STA_race_gene_b_active, 904, 1);
        Set(STA_race_gene_b_active, 901, 1);
        Set(STA_race_gene_b_active, 903, 1);
        const int32_t stage4 = Get(STA_race_fkIDfirst_stage, 4);
        m_poProcess->m_fn_vPruneStaticRaceData();
        EXPECT_EQ(keeps26, HasClass(26));
        EXPECT_EQ(keeps30, HasClass(30));
        EXPECT_EQ(!pruned, HasClass(5));
        const DBS_CAccessor races(&m_oDatabase, STA_race);
        EXPECT_EQ(!pruned, races.IsKey(901));
        EXPECT_EQ(!pruned, races.IsKey(902));
        EXPECT_EQ(!pruned, races.IsKey(903));
        EXPECT_TRUE(races.IsKey(904));
        EXPECT_TRUE(races.IsKey(4));
        EXPECT_TRUE(DBS_CAccessor(&m_oDatabase, STA_stage).IsKey(stage4));
        TearDown();
    }
}

// The calendar prunes the static data when a game starts: of the generated worlds a career
// keeps every race and stage but the track meetings (class 30, kept for the multiplayer game).
TEST(StaticRaceDataWorldsTest, PruningAtTheStartOfACareerKeepsEveryRaceAndStageOfTheGeneratedWorlds)
{
    for (const char* profile : {"mini", "season"})
    {
        SCOPED_TRACE(profile);
        twktest::ResetFoundationState();
        DBS_CDatabaseData database;
        std::string error;
        ASSERT_TRUE(DBS_BuildFromText(worldtest::Shared(profile).generator->WorldText(), database, error)) << error;
        int32_t races = DBS_CAccessor(&database, STA_race).GetNumRows();
        int32_t stages = DBS_CAccessor(&database, STA_stage).GetNumRows();
        ASSERT_GT(races, 0);
        DBS_CAccessor classes(&database, STA_race_fkIDUCI_class);
        DBS_CAccessor stageRaces(&database, STA_stage_fkIDrace);
        for (int32_t row = 0; row < classes.GetNumRows(); ++row)
            if (classes.iGet(EROW_Index, row) == 30)
            {
                --races;
                for (int32_t stage = 0; stage < stageRaces.GetNumRows(); ++stage)
                    stages -= stageRaces.iGet(EROW_Index, stage) == classes.GetRow(row, EROW_Index, EROW_Key) ? 1 : 0;
            }
        {
            GM2_CAbstractGameManager manager(&database, GM2_CAbstractGameManager::GAMEMODE_CAREER, nullptr);
            GM2_CGameProcess_Calendar calendar(&manager);
            calendar.m_fn_vPruneStaticRaceData();
        }
        EXPECT_EQ(races, DBS_CAccessor(&database, STA_race).GetNumRows());
        EXPECT_EQ(stages, DBS_CAccessor(&database, STA_stage).GetNumRows());
        RegSignal_ResetAll();
        twktest::ResetFoundationState();
    }
}

TEST_F(StaticRaceDataTest, VariantsAndStageFilesFromTheStageFoldersAndMissingDataSkipped)
{
    twktest::TempDir dir;
    std::filesystem::create_directory(dir.File("A"));
    twktest::MapFolders folders;
    folders.folders[FOLDER_DATA_STAGES] = dir.File("A") + "/";
    const FolderProvider* previous = Folder_SetProvider(&folders);
    // Race 18 (three stages) and race 4 (one day): files for two seasons of race 18, one for race 4.
    const std::string prefix18 = Text(STA_race_gene_sz_stage_file, 18);
    const std::string prefix4 = Text(STA_race_gene_sz_stage_file, 4);
    for (const std::string& name : {prefix18 + "_01_2028.cdx", prefix18 + "_02_2028.cdx", prefix18 + "_03_2028.cdx",
                                    prefix18 + "_01_old.cdx", prefix4 + "_2028.cdx"})
        twktest::WriteFile(dir.File("A/" + name), "x");
    const int32_t first = Get(STA_race_fkIDfirst_stage, 18);
    ASSERT_EQ(first + 2000, Get(STA_race_fkIDlast_stage, 18));
    const std::string file41 = Text(STA_stage_gene_sz_file, Get(STA_race_fkIDfirst_stage, 41));
    const std::string variant41 = Text(STA_race_gene_sz_variant, 41);
    DBS_CAccessor(&m_oDatabase, STA_race_gene_sz_variant).szSetAllRows("");
    // Race 41 has a variant already: it keeps it.
    DBS_CAccessor(&m_oDatabase, STA_race_gene_sz_variant).szSet(EROW_Key, 41, variant41.c_str());
    twktest::CapturedLog log;
    m_poProcess->SFLB12_Calendar_FillVariants(2028);
    EXPECT_EQ("2028", Text(STA_race_gene_sz_variant, 18));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(prefix18 + "_0" + std::to_string(i + 1) + "_2028", Text(STA_stage_gene_sz_file, first + 1000 * i).substr(0, prefix18.size() + 8));
    EXPECT_EQ("2028", Text(STA_race_gene_sz_variant, 4));
    // Race 41 has no stage file in the folders: reported, its variant and file names kept.
    EXPECT_TRUE(log.Contains("No stage data for the race 41, its route is kept"));
    EXPECT_EQ(variant41, Text(STA_race_gene_sz_variant, 41));
    EXPECT_EQ(file41, Text(STA_stage_gene_sz_file, Get(STA_race_fkIDfirst_stage, 41)));
    // Race 175 without stage data: reported and its country kept.
    const int32_t country175 = Get(STA_race_fkIDcountry, 175);
    EXPECT_TRUE(log.Contains("No stage data for the first stage"));
    EXPECT_EQ(country175, Get(STA_race_fkIDcountry, 175));
    Folder_SetProvider(previous);
}

class CRegionFacts : public GM2_IStageDataProvider
{
public:
    std::optional<GM2_SStageFacts> GetStageFacts(int32_t) override
    {
        GM2_SStageFacts facts;
        facts.iRegion = m_iRegion;
        return facts;
    }
    int32_t m_iRegion = 0;
};

TEST_F(StaticRaceDataTest, WorldChampionshipTakesTheCountryOfItsFirstStagesRegion)
{
    CRegionFacts facts;
    DBS_CAccessor regions(&m_oDatabase, STA_region_fkIDcountry);
    ASSERT_GT(regions.GetNumRows(), 1);
    facts.m_iRegion = regions.GetRow(regions.GetNumRows() - 1, EROW_Index, EROW_Key);
    GM2_IStageDataProvider* previous = GM2_SetStageDataProvider(&facts);
    m_poProcess->m_fn_vSetRaceCountryFromStageData(175);
    m_poProcess->m_fn_vSetRaceCountryFromStageData(248); // not in the mini world: nothing
    EXPECT_EQ(regions.iGet(EROW_Key, facts.m_iRegion), Get(STA_race_fkIDcountry, 175));
    EXPECT_FALSE(DBS_CAccessor(&m_oDatabase, STA_race).IsKey(248));
    GM2_SetStageDataProvider(previous);
}
}

// ---- Development team and subscription changes ------------------------------------------------

namespace
{
TEST_F(CalendarBuildTest, RacesOpenToRequestByClassCommitmentAndDate)
{
    const int32_t team = Keys(DYN_team_fkIDdivision)[0];
    const int64_t start = static_cast<uint32_t>(Get(STA_stage_value_i_date, Get(STA_race_fkIDfirst_stage, 4)));
    AddRace(950, 12, 2);
    AddRace(951, 5, 2);
    // (current date = race start minus days, race, open, reported)
    const std::tuple<int32_t, int32_t, bool, bool> cases[] = {
        {14, 950, false, false}, {15, 950, true, false}, {30, 4, false, false}, {30, 951, false, true}};
    for (const auto& [days, race, open, reported] : cases)
    {
        SCOPED_TRACE(testing::Message() << days << " days, race " << race);
        m_poManager->SelectCurrentDate(start - static_cast<int64_t>(days) * 86400);
        twktest::CapturedLog log;
        EXPECT_EQ(open, m_poProcess->m_fn_bIsRaceOpenToRequest(race, team));
        EXPECT_EQ(reported, log.Contains("Unexpected UCI Class wtf"));
    }
    m_poManager->SelectCurrentDate(start - 30 * 86400);
    RegSignal_AddInvitationState::Fire(team, 950, EINVITATION_Registered, 0.0f);
    EXPECT_FALSE(m_poProcess->m_fn_bIsRaceOpenToRequest(950, team));
}

TEST_F(CalendarBuildTest, DevelopmentTeamTakesTheRacesItsMainTeamCouldStillAskFor)
{
    const std::vector<int32_t> teams = Keys(DYN_team_fkIDdivision);
    const int32_t link = DBS_CAccessor(&m_oDatabase, DYN_u23_link).AddRow(EROW_Key, 0);
    Set(DYN_u23_link_fkIDmain_team, link, teams[0]);
    Set(DYN_u23_link_fkIDu23team, link, teams[1]);
    AddRace(950, 12, Get(DYN_team_fkIDcountry, teams[1]));
    AddRace(952, 13, Get(DYN_team_fkIDcountry, teams[1]), 41);
    const int64_t start = static_cast<uint32_t>(Get(STA_stage_value_i_date, Get(STA_race_fkIDfirst_stage, 4)));
    m_poManager->SelectCurrentDate(start - 30 * 86400);
    // Race 950 is full (its maximum of 1 taken by another team of lower value): that team drops to 6.
    const int32_t rules = DBS_CAccessor(&m_oDatabase, STA_race_rules).AddRow(EROW_Key, 0);
    Set(STA_race_rules_fkIDrace, rules, 950);
    Set(STA_race_rules_value_i_max_teams, rules, 1);
    Set(STA_race_rules_value_i_max_cyclists, rules, 8);
    RegSignal_AddInvitationState::Fire(teams[2], 950, EINVITATION_Registered, 1.0f);
    m_poProcess->m_fn_vBuildU23Calendar(link);
    EXPECT_EQ(EINVITATION_Refused, RegSignal_GetInvitationState::Fire(teams[2], 950));
    EXPECT_EQ(EINVITATION_Registered, RegSignal_GetInvitationState::Fire(teams[1], 950));
    EXPECT_EQ(EINVITATION_NotEligible, RegSignal_GetInvitationState::Fire(teams[0], 950));
    // Race 4 (class 1) is never open to a request: no row for the development team.
    EXPECT_EQ(-1, RegSignal_GetInvitationState::Fire(teams[1], 4));
}

TEST_F(CalendarBuildTest, SubscribingBlocksOverlappingRowsAndCancellingReleasesThem)
{
    const int32_t team = Keys(DYN_team_fkIDdivision)[0];
    // Races 960, 961, 962 share race 4's stage; 963 is on race 41's stages (later).
    for (int32_t race : {960, 961, 962})
        AddRace(race, 12, 2);
    AddRace(963, 12, 2, 41);
    std::vector<int32_t> rows;
    const std::pair<int32_t, int32_t> entries[] = {{960, 3}, {961, 5}, {962, 6}, {963, 5}};
    for (const auto& [race, subscription] : entries)
    {
        rows.push_back(RegSignal_AddInvitationState::Fire(team, race, EINVITATION_Registered, 0.0f));
        Set(DYN_team_race_fkIDsubscription_state, rows.back(), subscription);
    }
    const auto states = [&] {
        std::vector<int32_t> out;
        for (int32_t row : rows)
            out.push_back(Get(DYN_team_race_fkIDsubscription_state, row));
        return out;
    };
    m_poProcess->m_fn_vNotifySubscriptionChange(rows, 960, true);
    EXPECT_EQ((std::vector<int32_t>{3, 2, 10, 5}), states());
    // Cancelling 960 (now free): nothing committed overlaps 961 and 962 any more.
    Set(DYN_team_race_fkIDsubscription_state, rows[0], 5);
    m_poProcess->m_fn_vNotifySubscriptionChange(rows, 960, false);
    EXPECT_EQ((std::vector<int32_t>{5, 5, 6, 5}), states());
    // A committed row still overlapping keeps a blocked row blocked (961 stays 2 while 962 is
    // registered); every released row without a committed overlap goes back (962 itself to 6).
    Set(DYN_team_race_fkIDsubscription_state, rows[1], 2);
    Set(DYN_team_race_fkIDsubscription_state, rows[2], 3);
    m_poProcess->m_fn_vNotifySubscriptionChange(rows, 960, false);
    EXPECT_EQ((std::vector<int32_t>{5, 2, 6, 5}), states());
}
}
