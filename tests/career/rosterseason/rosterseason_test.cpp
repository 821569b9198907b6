// The season roster process's rules on the mini world of a started career (the career harness):
// each test changes a few rows, calls one operation and checks the rows or rosters that moved.
#include "career/support/career_harness.h"

#include "career/roster/gm2_croster.h"
#include "career/rosterseason/gm2_cgameprocess_rosterseason.h"
#include "database/databaseutility.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cdateymd.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "support/signal_answer.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
constexpr int64_t DAY = 86400;

class RosterSeasonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        RegSignal_ResetAll();
        m_poCareer = std::make_unique<twkcareer::CareerHarness>(5);
        m_iYear = DBS_CAccessor(Db(), GAM_config_game_i_starting_year).iGet(EROW_Index, 0);
        m_poCareer->Manager().m_fn_vSelectStartDate(1, 1, m_iYear);
        m_poCareer->Manager().m_fn_vInitBeforeTeamSelected();
        m_poCareer->Manager().m_fn_vInit();
        // A computer-run team with riders enough for every test.
        DBS_CAccessor teams(Db(), DYN_team_IDteam);
        for (int32_t row = 0; row < teams.GetNumRows() && m_iTeam == 0; ++row)
        {
            const int32_t team = teams.iGet(EROW_Index, row);
            if (team != m_poCareer->UserTeam() && Riders(team).size() >= 10)
                m_iTeam = team;
        }
        ASSERT_NE(m_iTeam, 0);
    }
    void TearDown() override
    {
        m_poCareer.reset();
        RegSignal_ResetAll();
        twktest::ResetFoundationState();
        Random_ResetSharedGenerator();
    }
    DBS_CDatabase* Db() { return &m_poCareer->Database(); }
    GM2_CGameProcess_RosterSeason& Process() { return *m_poCareer->Manager().GetModeProcesses().m_poRosterSeason; }
    std::vector<int32_t> Riders(int32_t _iTeam)
    {
        std::vector<int32_t> riders;
        DBS_CAccessor teams(Db(), DYN_cyclist_fkIDteam);
        for (int32_t row = 0; row < teams.GetNumRows(); ++row)
            if (teams.iGet(EROW_Index, row) == _iTeam)
                riders.push_back(teams.GetRow(row, EROW_Index, EROW_Key));
        return riders;
    }
    void SetInt(int32_t _iColumn, int32_t _iKey, int32_t _iValue) { DBS_CAccessor(Db(), _iColumn).iSet(EROW_Key, _iKey, _iValue); }
    int32_t GetInt(int32_t _iColumn, int32_t _iKey) { return DBS_CAccessor(Db(), _iColumn).iGet(EROW_Key, _iKey); }
    // Gives the rider an objective row with this period's target and status.
    void SetObjective(int32_t _iRider, int32_t _iPeriod, int32_t _iTarget, int32_t _iStatus)
    {
        DBS_CAccessor objectives(Db(), DYN_cyclist_objective);
        if (!objectives.IsKey(_iRider))
            objectives.AddRow(EROW_Key, _iRider);
        DatabaseUtility::SetObjectivePeriodFirst(Db(), _iRider, _iPeriod, _iTarget);
        DatabaseUtility::SetObjectivePeriodSecond(Db(), _iRider, _iPeriod, _iStatus);
    }
    int32_t AddInjury(int32_t _iRider, float _fDaysLeft, int32_t _iRecovery)
    {
        const int32_t key = DBS_CAccessor(Db(), DYN_injury).AddRow(EROW_Key, 0);
        DBS_CAccessor(Db(), DYN_injury_value_f_days_left).fSet(EROW_Key, key, _fDaysLeft);
        SetInt(DYN_injury_value_b_recovery, key, _iRecovery);
        SetInt(DYN_cyclist_fkIDinjury, _iRider, key);
        return key;
    }
    // The team's participation row for the race (added, committed, when there is none).
    int32_t TeamRace(int32_t _iTeam, int32_t _iRace, int32_t _iState = 1)
    {
        DBS_CAccessor teams(Db(), DYN_team_race_fkIDteam);
        DBS_CAccessor races(Db(), DYN_team_race_fkIDrace);
        int32_t key = 0;
        for (int32_t row = 0; row < teams.GetNumRows() && key == 0; ++row)
            if (teams.iGet(EROW_Index, row) == _iTeam && races.iGet(EROW_Index, row) == _iRace)
                key = teams.GetRow(row, EROW_Index, EROW_Key);
        if (key == 0)
        {
            key = teams.AddRow(EROW_Key, 0);
            SetInt(DYN_team_race_fkIDteam, key, _iTeam);
            SetInt(DYN_team_race_fkIDrace, key, _iRace);
        }
        SetInt(DYN_team_race_fkIDinvitation_state, key, _iState);
        return key;
    }
    int64_t StageDate(int32_t _iRace, int32_t _iColumn)
    {
        return Timer_CTime::FromCell(GetInt(STA_stage_value_i_date, GetInt(_iColumn, _iRace)));
    }

    std::unique_ptr<twkcareer::CareerHarness> m_poCareer;
    int32_t m_iYear = 0;
    int32_t m_iTeam = 0;
    twktest::CapturedLog m_oLog;
};

TEST_F(RosterSeasonTest, RaceLoadClassesFollowTheTeamsAverageRaceDays)
{
    const struct
    {
        int32_t average, probeA, probeB, classA, classB;
    } cases[] = {
        {14, 60, 0, 3, 3},  // a light average: everybody in the middle class
        {30, 11, 60, 0, 6}, // 11 < 0.4 x 30; 60 >= 1.75 x 30
        {20, 40, 4, 5, 0},  // 40 >= 1.6 x 20; 4 < 0.25 x 20
        {20, 20, 12, 3, 2}, // 20 < 1.35 x 20; 12 < 0.65 x 20
    };
    const std::vector<int32_t> riders = Riders(m_iTeam);
    DBS_CAccessor satisfaction(Db(), DYN_cyclist_satisfaction);
    for (int32_t rider : riders)
        if (!satisfaction.IsKey(rider))
            satisfaction.AddRow(EROW_Key, rider);
    const int32_t n = static_cast<int32_t>(riders.size());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.average);
        // The probes, then the others so that the integer mean is exactly the average.
        const int32_t rest = c.average * n - c.probeA - c.probeB;
        for (int32_t i = 2; i < n; ++i)
            SetInt(DYN_cyclist_satisfaction_value_i_race_days, riders[static_cast<size_t>(i)],
                   rest / (n - 2) + (i == 2 ? rest % (n - 2) : 0));
        SetInt(DYN_cyclist_satisfaction_value_i_race_days, riders[0], c.probeA);
        SetInt(DYN_cyclist_satisfaction_value_i_race_days, riders[1], c.probeB);
        Process().m_fn_vComputeRaceLoadClasses(m_iTeam);
        EXPECT_EQ(GetInt(DYN_cyclist_value_i_race_load_class, riders[0]), c.classA);
        EXPECT_EQ(GetInt(DYN_cyclist_value_i_race_load_class, riders[1]), c.classB);
    }
}

float ScoreById(int32_t _iRider, int32_t)
{
    return static_cast<float>(_iRider);
}

TEST_F(RosterSeasonTest, TrimmingRemovesTheLowestScoresAndSparesLeadersWithAnObjective)
{
    std::vector<int32_t> riders = Riders(m_iTeam);
    for (int32_t team = 1; riders.size() < 11; ++team)
        if (team != m_iTeam && team != m_poCareer->UserTeam())
            for (int32_t rider : Riders(team))
                riders.push_back(rider);
    GM2_CRoster roster;
    for (size_t i = 0; i < 11; ++i)
        roster.m_fn_vAddCyclist(riders[i]);
    const int32_t race = 41;
    const int32_t period = DatabaseUtility::GetRaceSeasonPeriod(Db(), race);
    // The lowest id leads in the race's period: his score weighs 100 times.
    SetObjective(*roster.GetSet().begin(), period, race, 1);
    std::vector<int32_t> sorted(roster.GetSet().begin(), roster.GetSet().end());
    Process().m_fn_vTrimRoster(roster, race, 9, &ScoreById);
    EXPECT_EQ(roster.m_fn_iGetNumCyclists(), 9);
    EXPECT_TRUE(roster.m_fn_bHasCyclist(sorted[0])) << "the leader stays";
    EXPECT_FALSE(roster.m_fn_bHasCyclist(sorted[1]));
    EXPECT_FALSE(roster.m_fn_bHasCyclist(sorted[2]));
    EXPECT_TRUE(roster.m_fn_bHasCyclist(sorted[3]));
}

TEST_F(RosterSeasonTest, InjuredRidersAreBookedUntilTheirLastDayOfInjury)
{
    const std::vector<int32_t> riders = Riders(m_iTeam);
    const Timer_CTime date(Timer_CTime::MakeDate(m_iYear, 4, 30)); // a 30-day month
    const struct
    {
        float daysLeft;
        int32_t recovery;
        int64_t end; // days after the date; -1: not booked
    } cases[] = {{0.3f, 0, 0}, {1.0f, 0, 0}, {2.5f, 0, 2}, {3.0f, 0, 2}, {9.0f, 1, -1}};
    for (size_t i = 0; i < std::size(cases); ++i)
        AddInjury(riders[i], cases[i].daysLeft, cases[i].recovery);
    GM2_CCyclistBookings book;
    Process().m_fn_vBookInjuredCyclists(date, m_iTeam, book);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].daysLeft);
        if (cases[i].end < 0)
        {
            EXPECT_EQ(book.count(riders[i]), 0u);
            continue;
        }
        ASSERT_EQ(book[riders[i]].size(), 1u);
        EXPECT_EQ(book[riders[i]][0].m_i64Begin, date.GetTime());
        EXPECT_EQ(book[riders[i]][0].m_i64End, date.GetTime() + cases[i].end * DAY);
    }
    // 30 April with 3 days left: booked up to 2 May.
    EXPECT_EQ(Timer_CTime(book[riders[3]][0].m_i64End).GetMonth(), 5);
    EXPECT_EQ(Timer_CTime(book[riders[3]][0].m_i64End).GetDay(), 2);
}

TEST_F(RosterSeasonTest, TrainingStagesBookTheirRidersForTheMonthAndTheNext)
{
    const std::vector<int32_t> riders = Riders(m_iTeam);
    const struct
    {
        int32_t month;
        int32_t beginMonth, beginDay, endYearOffset, endMonth, endDay, state;
        bool booked;
    } cases[] = {
        {12, 12, 28, 1, 1, 3, 1, false}, // ends in January: e < 12
        {1, 2, 2, 0, 2, 5, 1, true},     // next month
        {1, 3, 2, 0, 3, 5, 1, false},    // two months ahead
        {5, 5, 10, 0, 5, 12, 2, false},  // states 2, 4 and 5 never book
        {5, 5, 10, 0, 5, 12, 4, false},
        {5, 5, 10, 0, 5, 12, 5, false},
        {5, 4, 28, 0, 5, 2, 3, true},    // touches the month
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        DBS_CAccessor(Db(), DYN_training_stage_cyclist).DeleteAllRows();
        const int32_t stage = DBS_CAccessor(Db(), DYN_training_stage).AddRow(EROW_Key, 0);
        SetInt(DYN_training_stage_fkIDteam, stage, m_iTeam);
        SetInt(DYN_training_stage_value_i_state, stage, c.state);
        const int64_t begin = Timer_CTime::MakeDate(m_iYear, c.beginMonth, c.beginDay);
        const int64_t end = Timer_CTime::MakeDate(m_iYear + c.endYearOffset, c.endMonth, c.endDay);
        SetInt(DYN_training_stage_value_i_date_begin, stage, Timer_CTime::ToCell(begin));
        SetInt(DYN_training_stage_value_i_date_end, stage, Timer_CTime::ToCell(end));
        const int32_t row = DBS_CAccessor(Db(), DYN_training_stage_cyclist).AddRow(EROW_Key, 0);
        SetInt(DYN_training_stage_cyclist_fkIDtraining_stage, row, stage);
        SetInt(DYN_training_stage_cyclist_fkIDcyclist, row, riders[0]);
        GM2_CCyclistBookings book;
        Process().m_fn_vBookTrainingStageCyclists(m_iTeam, c.month, book);
        EXPECT_EQ(book.count(riders[0]) != 0, c.booked);
        if (c.booked)
        {
            EXPECT_EQ(book[riders[0]][0].m_i64Begin, begin);
            EXPECT_EQ(book[riders[0]][0].m_i64End, end);
        }
    }
}

TEST_F(RosterSeasonTest, ARiderIsAddedOnlyToAFreeRosterSlotWhenHeIsFreeAndYoungEnough)
{
    const std::vector<int32_t> riders = Riders(m_iTeam);
    const int32_t old = riders[0], young = riders[1];
    SetInt(DYN_cyclist_gene_i_birthdate, old, (m_iYear - 23) * 10000 + 101);
    SetInt(DYN_cyclist_gene_i_birthdate, young, (m_iYear - 22) * 10000 + 1231);
    GM2_CCyclistBookings book;
    BookCyclist(riders[2], 10 * DAY, 12 * DAY, book);
    GM2_CRoster roster;
    const struct
    {
        int32_t rider, max;
        bool youngRule, added;
    } cases[] = {
        {riders[3], 0, false, false},  // the roster is full
        {riders[2], 8, false, false},  // booked over the race
        {old, 8, true, false},         // too old for a young riders' race
        {young, 8, true, true},
        {young, 8, true, false},       // already in
        {old, 8, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.rider);
        EXPECT_EQ(Process().m_fn_bTryAddCyclist(c.rider, roster, c.max, 12 * DAY, 14 * DAY, book, c.youngRule), c.added);
    }
    EXPECT_EQ(roster.m_fn_iGetNumCyclists(), 2);
    EXPECT_FALSE(IsCyclistFree(young, 13 * DAY, 13 * DAY, book)) << "an added rider is booked over the race";
}

TEST_F(RosterSeasonTest, AWorldChampionshipTakesTheNationsFirstRosterableStartersInIdOrder)
{
    const int32_t nation = DBS_CAccessor(Db(), DYN_national_team).GetRow(0, EROW_Index, EROW_Key);
    SetInt(DYN_national_team_value_i_ranking, nation, 6);
    const int32_t key = TeamRace(nation, 175);
    const std::vector<int32_t> riders = Riders(m_iTeam);
    GM2_CRoster stored;
    for (size_t i = 0; i < 9; ++i)
        stored.m_fn_vAddCyclist(riders[i]);
    GM2_SetTeamRaceRoster(key, stored);
    const std::vector<int32_t> ids(stored.GetSet().begin(), stored.GetSet().end());
    // The second rider's state is not rosterable: he is passed over.
    int32_t notRosterable = 0;
    DBS_CAccessor rosterable(Db(), STA_cyclist_state_value_b_rosterable);
    for (int32_t row = 0; row < rosterable.GetNumRows() && notRosterable == 0; ++row)
        if (rosterable.iGet(EROW_Index, row) == 0)
            notRosterable = rosterable.GetRow(row, EROW_Index, EROW_Key);
    ASSERT_NE(notRosterable, 0);
    SetInt(DYN_cyclist_fkIDcyclist_state, ids[1], notRosterable);
    GM2_CRoster roster;
    Process().m_fn_poMakeWorldChampionshipRoster(roster, nation, 175);
    EXPECT_EQ(roster.m_fn_oGetCyclists(), (std::vector<int32_t>{ids[0], ids[2], ids[3], ids[4], ids[5], ids[6]}));
    EXPECT_EQ(GetInt(DYN_cyclist_value_i_wc_state_class20, ids[0]), 0) << "only the pro-cyclist's nation is marked";
}

TEST_F(RosterSeasonTest, ANationalChampionshipKeepsTheTeamsAvailableRidersOfTheRacesCountry)
{
    const int32_t race = 4;
    SetInt(STA_race_fkIDUCI_class, race, 22);
    const int32_t country = GetInt(STA_race_fkIDcountry, race);
    const std::vector<int32_t> riders = Riders(m_iTeam);
    std::vector<int32_t> home, abroad;
    for (int32_t rider : riders)
        (RegSignal_GetCountryOfRegion::Fire(GetInt(DYN_cyclist_fkIDregion, rider)) == country ? home : abroad).push_back(rider);
    ASSERT_GE(home.size(), 2u);
    // One home rider is unavailable; an abroad rider is in the planned roster.
    int32_t unavailable = 0;
    DBS_CAccessor available(Db(), STA_cyclist_state_value_b_available);
    for (int32_t row = 0; row < available.GetNumRows() && unavailable == 0; ++row)
        if (available.iGet(EROW_Index, row) == 0)
            unavailable = available.GetRow(row, EROW_Index, EROW_Key);
    SetInt(DYN_cyclist_fkIDcyclist_state, home[0], unavailable);
    GM2_CRoster roster;
    roster.m_fn_vAddCyclist(home[0]);
    if (!abroad.empty())
        roster.m_fn_vAddCyclist(abroad[0]);
    Process().SFLB12_RosterSeason_NationalRoster(&roster, m_iTeam, race);
    EXPECT_FALSE(roster.m_fn_bHasCyclist(home[0]));
    for (int32_t rider : roster.GetSet())
        EXPECT_EQ(RegSignal_GetCountryOfRegion::Fire(GetInt(DYN_cyclist_fkIDregion, rider)), country) << rider;
    const int32_t maximum = RegSignal_GetRaceCyclistByTeam::Fire(race, 1);
    EXPECT_EQ(roster.m_fn_iGetNumCyclists(), std::min<int32_t>(maximum, static_cast<int32_t>(home.size()) - 1));
}

TEST_F(RosterSeasonTest, LeaderRaceRostersTakeLeadersBeyondEightAndMatesUpToEight)
{
    const int32_t race = 18;
    const int32_t period = DatabaseUtility::GetRaceSeasonPeriod(Db(), race);
    const std::vector<int32_t> riders = Riders(m_iTeam);
    TeamRace(m_iTeam, race, 2); // waiting for a wildcard
    GM2_CRoster full;
    for (size_t i = 0; i < 8; ++i)
        full.m_fn_vAddCyclist(riders[i]);
    GM2_SetRaceRoster(race, m_iTeam, full);
    const int32_t leader = riders[8], mate = riders[9];
    SetObjective(leader, period, race, 1);
    SetObjective(mate, period, leader, 0);
    // The player's team never gets one.
    const std::vector<int32_t> own = Riders(m_poCareer->UserTeam());
    TeamRace(m_poCareer->UserTeam(), race, 1);
    GM2_SetRaceRoster(race, m_poCareer->UserTeam(), GM2_CRoster());
    SetObjective(own[0], period, race, 1);

    Process().m_fn_vMakeLeaderRaceRosters();
    const GM2_CRoster roster = GM2_GetRaceRoster(race, m_iTeam);
    EXPECT_EQ(roster.m_fn_iGetNumCyclists(), 9);
    EXPECT_TRUE(roster.m_fn_bHasCyclist(leader));
    EXPECT_FALSE(roster.m_fn_bHasCyclist(mate)) << "mates stop at 8";
    EXPECT_EQ(GM2_GetRaceRoster(race, m_poCareer->UserTeam()).m_fn_iGetNumCyclists(), 0);
}

TEST_F(RosterSeasonTest, ThePlannerInvitationIsSentOnce)
{
    DBS_CAccessor news(Db(), DYN_news);
    DBS_CAccessor value(Db(), GAM_career_data_value_f_value);
    if (!DBS_CAccessor(Db(), GAM_career_data).IsKey(GAM_career_data_PLANNER_ASSISTANT_NEWS))
        DBS_CAccessor(Db(), GAM_career_data).AddRow(EROW_Key, GAM_career_data_PLANNER_ASSISTANT_NEWS);
    value.fSet(EROW_Key, GAM_career_data_PLANNER_ASSISTANT_NEWS, 0.0f);
    const int32_t before = news.GetNumRows();
    Process().m_fn_vSendPlannerNews();
    EXPECT_EQ(news.GetNumRows(), before + 1);
    EXPECT_GT(value.fGet(EROW_Key, GAM_career_data_PLANNER_ASSISTANT_NEWS), 0.0f);
    EXPECT_TRUE(Process().m_fn_bIsPlannerAssistantNewsOn());
    Process().m_fn_vSendPlannerNews();
    EXPECT_EQ(news.GetNumRows(), before + 1);
}

TEST_F(RosterSeasonTest, WithTheAssistantOnAMonthTurnPlansThePlayersTeamToo)
{
    DBS_CAccessor data(Db(), GAM_career_data);
    if (!data.IsKey(GAM_career_data_PLANNER_ASSISTANT))
        data.AddRow(EROW_Key, GAM_career_data_PLANNER_ASSISTANT);
    const auto userRiders = [&]() {
        int32_t count = 0;
        DBS_CAccessor teams(Db(), DYN_team_race_fkIDteam);
        DBS_CAccessor list(Db(), DYN_team_race_ilist_fkIDcyclist);
        for (int32_t row = 0; row < teams.GetNumRows(); ++row)
            if (teams.iGet(EROW_Index, row) == m_poCareer->UserTeam())
                count += list.GetListSize(EROW_Index, row);
        return count;
    };
    // Off: the month turns leave the player's rosters alone.
    m_poCareer->PlayDays(62);
    EXPECT_EQ(userRiders(), 0);
    EXPECT_FALSE(Process().m_fn_bIsPlannerAssistantOn());
    DBS_CAccessor(Db(), GAM_career_data_value_f_value).fSet(EROW_Key, GAM_career_data_PLANNER_ASSISTANT, 1.0f);
    EXPECT_TRUE(Process().m_fn_bIsPlannerAssistantOn());
    const int32_t newsBefore = DBS_CAccessor(Db(), DYN_news).GetNumRows();
    for (int32_t month = 0; month < 4 && userRiders() == 0; ++month)
    {
        const int32_t current = m_poCareer->Manager().GetGameTime().GetMonth();
        while (m_poCareer->Manager().GetGameTime().GetMonth() == current)
            m_poCareer->PlayDays(1);
    }
    EXPECT_GT(userRiders(), 0);
    EXPECT_GT(DBS_CAccessor(Db(), DYN_news).GetNumRows(), newsBefore) << "the assistant's month news";
}

TEST_F(RosterSeasonTest, TheUsersSubscriptionAddsOrRemovesHisRiderAndHisAssignedMates)
{
    const int32_t race = 41;
    const int32_t period = DatabaseUtility::GetRaceSeasonPeriod(Db(), race);
    const std::vector<int32_t> riders = Riders(m_iTeam);
    const int32_t own = riders[0], mate = riders[1], other = riders[2];
    twktest::SignalAnswer<RegSignal_GetUserCyclistID> user{[&]() { return own; }};
    DBS_CAccessor(Db(), DYN_cyclist_objective).DeleteAllRows(); // only the mate below is assigned to him
    SetObjective(mate, period, own, 0);
    const int32_t key = TeamRace(m_iTeam, race);
    int32_t subscribed = 0, refused = 0;
    DBS_CAccessor participation(Db(), STA_invitation_state_value_i_participation);
    for (int32_t row = 0; row < participation.GetNumRows(); ++row)
    {
        const int32_t state = participation.GetRow(row, EROW_Index, EROW_Key);
        if (participation.iGet(EROW_Index, row) > 0 && subscribed == 0)
            subscribed = state;
        if (participation.iGet(EROW_Index, row) <= 0 && refused == 0)
            refused = state;
    }
    ASSERT_NE(subscribed, 0);
    ASSERT_NE(refused, 0);
    const struct
    {
        int32_t subscription;
        std::vector<int32_t> before, after;
    } cases[] = {
        {subscribed, {other}, {own, mate, other}},  // joins with his mate
        {subscribed, {own, other}, {own, other}},   // already in: nothing changes
        {refused, {own, mate, other}, {other}},     // not subscribed: both leave
        {refused, {}, {}},
    };
    for (const auto& c : cases)
    {
        SetInt(DYN_team_race_fkIDsubscription_state, key, c.subscription);
        GM2_SetTeamRaceRoster(key, GM2_CRoster(c.before));
        Process().m_fn_vApplyUserSubscription(key);
        std::vector<int32_t> expected = c.after;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(GM2_GetTeamRaceRoster(key).m_fn_oGetCyclists(), expected);
    }
}
}
