// The scout process and the scout report on the generated mini world: ranges and estimates, the
// reports on the user's own riders at the start, the order in which a scout takes his tasks, the
// scout's own choice, firing, and the yearly stage test.
#include "career/staff/gm2_cgameprocess_scout.h"
#include "staff_fixture.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "database/ccaracmanager.h"
#include "foundation/random_cgenerator.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_signals.h"
#include "manager/gm2_tablerows.h"
#include "manager_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Scout = GM2_CGameProcess_Scout;
using Pair = std::pair<int32_t, int32_t>;

class ScoutToolsTest : public twkmanager::ManagerTest
{
protected:
    ScoutToolsTest() { Random_SeedSharedGenerator(5); }
};

TEST_F(ScoutToolsTest, RangesAreTheWindowsAroundTheEstimateInsideTheLevels)
{
    struct SCase
    {
        int32_t m_iWidth, m_iEstimate;
        std::set<Pair> m_setPairs;
    };
    const SCase cases[] = {
        {3, 1, {{0, 3}, {1, 4}, {2, 5}}},
        {3, 8, {{4, 7}}},
        {1, 8, {{6, 7}}},
        {2, 4, {{1, 3}, {2, 4}, {3, 5}, {4, 6}}},
        {1, 1, {{0, 1}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "width " << c.m_iWidth << " estimate " << c.m_iEstimate);
        std::set<Pair> seen;
        for (int draw = 0; draw < 200; ++draw)
            seen.insert(Scout::GetScoutPairRandom(c.m_iWidth, c.m_iEstimate));
        EXPECT_EQ(seen, c.m_setPairs);
    }
    // No window exists for a level outside 1..8: reported, and no range.
    EXPECT_EQ(Scout::GetScoutPairRandom(1, 9), Pair(-1, -1));
    EXPECT_TRUE(m_oLog.Contains("vecPairs should not be empty!"));
}

TEST_F(ScoutToolsTest, BucketsWidthsAndLongevity)
{
    const std::pair<float, int32_t> buckets[] = {{90.0f, 7}, {84.0f, 7}, {83.9f, 6}, {81.0f, 6}, {78.0f, 5},
                                                 {75.0f, 4}, {71.0f, 3}, {67.0f, 2}, {63.0f, 1}, {62.9f, 0}, {0.0f, 0}};
    for (const auto& [score, bucket] : buckets)
        EXPECT_EQ(Scout::m_fn_iGetLevelBucket(score), bucket) << score;
    struct SWidth
    {
        int32_t m_iState, m_iAge, m_iWidth;
    };
    const SWidth widths[] = {{10, 23, 3}, {11, 24, 2}, {11, 26, 2}, {10, 27, 1}, {12, 20, 2}, {13, 20, 1}, {21, 25, 0}};
    for (const SWidth& w : widths)
        EXPECT_EQ(Scout::s_fn_iGetReportWidth(w.m_iState, w.m_iAge), w.m_iWidth) << w.m_iState << " " << w.m_iAge;
    EXPECT_EQ(Scout::s_fn_iGetLongevityCode(23434), 3); // ages 23, 27, 30, 34
    EXPECT_EQ(Scout::s_fn_iGetLongevityCode(25000), 1);
    EXPECT_EQ(Scout::s_fn_iGetLongevityCode(20999), 7);
}

TEST_F(ScoutToolsTest, EstimatesAreExactOrOneLevelOff)
{
    for (int32_t level = 1; level <= 8; ++level)
        for (int draw = 0; draw < 50; ++draw)
            EXPECT_EQ(Scout::m_fn_iEstimateLevel(level, 4, Scout::STATE_STAGE_TEST), level);
    const std::pair<int32_t, std::set<int32_t>> cases[] = {{8, {7, 8}}, {1, {1, 2}}, {4, {3, 4, 5}}};
    for (const auto& [level, allowed] : cases)
    {
        std::set<int32_t> seen;
        for (int draw = 0; draw < 300; ++draw)
            seen.insert(Scout::m_fn_iEstimateLevel(level, 1, Scout::STATE_RUNNING));
        EXPECT_EQ(seen, allowed) << level;
    }
    EXPECT_EQ(Scout::m_fn_iEstimateLevel(5, 4, 21), 0);
}

class ScoutTest : public stafftest::StaffFixture
{
protected:
    ScoutTest() : StaffFixture(17)
    {
        m_oCareer.NewCareer();
        RegSignal_GetLocText::Connect(m_oLocText, this, &ScoutTest::LocText);
    }
    // The texts of the world's local database, as the application answers them.
    const char* LocText(int32_t _iId)
    {
        DBS_CAccessor texts(RegSignal_GetLocalDatabase::Fire(), STA_LOC_gene_sz_text);
        return texts.IsKey(_iId) ? texts.szGet(EROW_Key, _iId) : nullptr;
    }
    std::vector<int32_t> RidersOf(int32_t team) { return Where(DYN_cyclist, DYN_cyclist_fkIDteam, team); }
    Scout& Process() { return *m_oCareer.Manager().GetModeProcesses().m_poScout; }
    int32_t UserScout() { return *Process().GetUserScouts().begin(); }
    // The riders without a report row.
    std::vector<int32_t> Unreported() { return Where(DYN_cyclist, DYN_cyclist_fkIDscout_report, 0); }
    // A task row in a state with days left.
    int32_t Task(int32_t rider, int32_t state, int32_t daysLeft)
    {
        const int32_t row = Process().m_fn_iAssignScout(UserScout(), rider, state % 10);
        Set(DYN_scout_report_value_i_state, row, state);
        Set(DYN_scout_report_value_i_days_left, row, daysLeft);
        return row;
    }
    int32_t State(int32_t row) { return Get(DYN_scout_report_value_i_state, row); }
    void ClearReports()
    {
        GM2_DeleteTableRowsWhere(Db(), DYN_scout_report, [](int32_t) { return true; });
        for (const int32_t rider : Keys(DYN_cyclist))
            Set(DYN_cyclist_fkIDscout_report, rider, 0);
    }
    // The news rows with that object text.
    std::vector<int32_t> News(int32_t objectText) { return Where(DYN_news, DYN_news_fkIDloc_object, objectText); }
    std::string Tag(int32_t news, const std::string& tag)
    {
        DBS_CAccessor owners(Db(), DYN_news_tag_fkIDnews);
        DBS_CAccessor names(Db(), DYN_news_tag_gene_sz_tag);
        for (int32_t row = 0; row < owners.GetNumRows(); ++row)
            if (owners.iGet(EROW_Index, row) == news && tag == names.szGet(EROW_Index, row))
                return DBS_CAccessor(Db(), DYN_news_tag_gene_sz_value).szGet(EROW_Index, row);
        return "(none)";
    }

    RegSignal_GetLocText::Connection m_oLocText;
};

// At the start the user's scout reports on every rider of the user's team at once.
TEST_F(ScoutTest, TheUsersRidersAreReportedAtTheStart)
{
    ASSERT_EQ(Process().GetUserScouts().size(), 1u);
    const std::vector<int32_t> riders = RidersOf(m_oCareer.UserTeam());
    ASSERT_FALSE(riders.empty());
    for (const int32_t rider : riders)
    {
        SCOPED_TRACE(rider);
        const int32_t row = Get(DYN_cyclist_fkIDscout_report, rider);
        ASSERT_GT(row, 0);
        EXPECT_EQ(Get(DYN_scout_report_fkIDcyclist, row), rider);
        EXPECT_EQ(Get(DYN_scout_report_fkIDscout, row), UserScout());
        EXPECT_EQ(State(row), 21);
        EXPECT_EQ(Get(DYN_scout_report_value_i_order, row), 0);
        EXPECT_EQ(Get(DYN_scout_report_value_i_days_left, row), 4);
        const int32_t range = Get(DYN_scout_report_value_i_range, row);
        const int32_t low = range / 64, high = range / 8 % 8;
        EXPECT_EQ(range % 8, 0);
        EXPECT_EQ(high - low, Scout::s_fn_iGetReportWidth(11, RegSignal_GetCyclistAge::Fire(0, rider)));
        // The range lies within one level of the true level.
        const int32_t level = Get(DYN_cyclist_value_i_level, rider) - 1;
        EXPECT_LE(low, level + 1);
        EXPECT_GE(high, level - 1);
        EXPECT_NE(Get(DYN_scout_report_value_i_date, row), 0);
    }
    EXPECT_FALSE(m_oLog.Contains("unexpected state"));
}

// A U23 team linked to a team is scouted before it; a team without a link only itself.
TEST_F(ScoutTest, TheU23TeamIsScoutedBeforeItsMainTeam)
{
    const int32_t main = 1, u23 = 2;
    const int32_t link = DBS_CAccessor(Db(), DYN_u23_link).AddRow(EROW_Key);
    Set(DYN_u23_link_fkIDmain_team, link, main);
    Set(DYN_u23_link_fkIDu23team, link, u23);
    ClearReports();
    Process().m_fn_vScoutTeamCyclists(main);
    int32_t lastU23 = 0, firstMain = 1 << 30;
    for (const int32_t rider : RidersOf(u23))
        lastU23 = std::max(lastU23, Get(DYN_cyclist_fkIDscout_report, rider));
    for (const int32_t rider : RidersOf(main))
        firstMain = std::min(firstMain, Get(DYN_cyclist_fkIDscout_report, rider));
    EXPECT_GT(lastU23, 0);
    EXPECT_LT(lastU23, firstMain);
    // Team 3 has no link: its riders only.
    ClearReports();
    Process().m_fn_vScoutTeamCyclists(3);
    for (const int32_t rider : Keys(DYN_cyclist))
        EXPECT_EQ(Get(DYN_cyclist_fkIDscout_report, rider) != 0, Get(DYN_cyclist_fkIDteam, rider) == 3) << rider;
}

// The contracts process's inter-season scouting reaches the scout process.
TEST_F(ScoutTest, TheContractsInterSeasonScoutingReachesTheScout)
{
    const std::vector<int32_t> riders = RidersOf(3);
    ASSERT_FALSE(riders.empty());
    GameProcess_ContractHooks().ScoutTeamCyclists(3);
    EXPECT_EQ(State(Get(DYN_cyclist_fkIDscout_report, riders.front())), 21);
}

// A running task finishes before the queued ones; then kind 1 starts before kind 0 even when the
// kind-0 row was given first.
TEST_F(ScoutTest, RunningTaskFirstThenTheUsersOrderBeforeTheScoutsOwnChoice)
{
    const std::vector<int32_t> riders = Unreported();
    ASSERT_GE(riders.size(), 3u);
    const int32_t own = Task(riders[0], 0, 3);
    const int32_t ordered = Task(riders[1], 1, 3);
    const int32_t running = Task(riders[2], 11, 2);
    ASSERT_LT(Get(DYN_scout_report_value_i_order, own), Get(DYN_scout_report_value_i_order, ordered));

    Process().m_fn_vUpdateScoutTasks();
    EXPECT_EQ(State(running), 11);
    EXPECT_EQ(Get(DYN_scout_report_value_i_days_left, running), 1);
    Process().m_fn_vUpdateScoutTasks();
    EXPECT_EQ(State(running), 21);
    EXPECT_EQ(State(ordered), 1);
    EXPECT_EQ(State(own), 0);
    Process().m_fn_vUpdateScoutTasks();
    EXPECT_EQ(State(ordered), 11);
    EXPECT_EQ(State(own), 0);
    // The day a task starts counts no day.
    EXPECT_EQ(Get(DYN_scout_report_value_i_days_left, ordered), 3);
}

// A second observation whose days left were already 0 ends on its next step (it would never end).
TEST_F(ScoutTest, ATaskWithNoDaysLeftEndsOnItsNextStep)
{
    const std::vector<int32_t> riders = Unreported();
    const std::pair<int32_t, int32_t> cases[] = {{0, 22}, {-3, 22}, {1, 22}, {2, 12}};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].first);
        const int32_t row = Task(riders[i], 12, cases[i].first);
        Process().m_fn_vProgressTask(row);
        EXPECT_EQ(State(row), cases[i].second);
    }
}

// An idle scout (only rows in state 13 or 20) picks a rider never reported; with every rider
// reported he does nothing.
TEST_F(ScoutTest, AnIdleScoutPicksARiderHimselfUnlessEveryRiderIsReported)
{
    const std::vector<int32_t> riders = Unreported();
    ASSERT_GE(riders.size(), 2u);
    Task(riders[0], 13, 0);
    Task(riders[1], 20, 0);
    const size_t before = Keys(DYN_scout_report).size();
    Process().m_fn_vUpdateScoutTasks();
    ASSERT_EQ(Keys(DYN_scout_report).size(), before + 1);
    const int32_t row = Keys(DYN_scout_report).back();
    EXPECT_EQ(State(row), 0);
    EXPECT_EQ(Get(DYN_scout_report_fkIDscout, row), UserScout());
    const int32_t chosen = Get(DYN_scout_report_fkIDcyclist, row);
    EXPECT_EQ(Get(DYN_cyclist_fkIDscout_report, chosen), row);
    EXPECT_NE(chosen, riders[0]);
    EXPECT_NE(chosen, riders[1]);

    for (const int32_t rider : Keys(DYN_cyclist))
        if (Get(DYN_cyclist_fkIDscout_report, rider) == 0)
            Set(DYN_cyclist_fkIDscout_report, rider, row);
    Set(DYN_scout_report_value_i_state, row, 20);
    const size_t all = Keys(DYN_scout_report).size();
    Process().m_fn_vUpdateScoutTasks();
    EXPECT_EQ(Keys(DYN_scout_report).size(), all);
}

TEST_F(ScoutTest, TaskDurationsFollowTheScoutsLevel)
{
    const int32_t scout = UserScout();
    const struct
    {
        int32_t m_iLevel, m_iKind;
        std::set<int32_t> m_setDays;
    } cases[] = {{4, 1, {2, 3}}, {1, 0, {4, 5, 6}}, {2, 1, {3, 4, 5}}, {4, 2, {5}}};
    for (const auto& c : cases)
    {
        Set(DYN_scout_value_i_level, scout, c.m_iLevel);
        std::set<int32_t> seen;
        for (int draw = 0; draw < 100; ++draw)
            seen.insert(Process().m_fn_iGetTaskDuration(scout, c.m_iKind));
        EXPECT_EQ(seen, c.m_setDays) << c.m_iLevel << " " << c.m_iKind;
    }
}

// Ordering a task on a reported rider reuses his row with a new order above every other; the row
// given to a second scout is no longer the first one's.
TEST_F(ScoutTest, AssigningReusesTheRiderRow)
{
    const int32_t rider = RidersOf(m_oCareer.UserTeam()).front();
    const int32_t row = Get(DYN_cyclist_fkIDscout_report, rider);
    const int32_t range = Get(DYN_scout_report_value_i_range, row);
    const int32_t other = Task(Unreported().front(), 1, 3);
    EXPECT_EQ(Process().m_fn_iAssignScout(UserScout(), rider, 1), row);
    EXPECT_EQ(State(row), 1);
    EXPECT_GT(Get(DYN_scout_report_value_i_order, row), Get(DYN_scout_report_value_i_order, other));
    EXPECT_EQ(Get(DYN_scout_report_value_i_range, row), range);
    const int32_t second = DBS_CAccessor(Db(), DYN_scout).GetRow(0, EROW_Index, EROW_Key) == UserScout()
                               ? DBS_CAccessor(Db(), DYN_scout).GetRow(1, EROW_Index, EROW_Key)
                               : DBS_CAccessor(Db(), DYN_scout).GetRow(0, EROW_Index, EROW_Key);
    EXPECT_EQ(Process().m_fn_iAssignScout(second, rider, 1), row);
    EXPECT_EQ(Get(DYN_scout_report_fkIDscout, row), second);
}

// Firing a scout with rows in states 1, 11 and 13 and a report in 21: three rows go, their riders
// lose their link, the news lists the three names; the report stays.
TEST_F(ScoutTest, FiringAScoutDropsHisUnfinishedTasksAndTellsTheUser)
{
    const int32_t scout = UserScout();
    const std::vector<int32_t> riders = Unreported();
    const int32_t rows[] = {Task(riders[0], 1, 3), Task(riders[1], 11, 3), Task(riders[2], 13, 3)};
    const int32_t kept = Task(riders[3], 21, 0);
    Set(DYN_scout_fkIDteam, scout, 119);
    RegSignal_ScoutFired::Fire(scout);

    for (const int32_t row : rows)
        EXPECT_FALSE(DBS_CAccessor(Db(), DYN_scout_report).IsKey(row));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Get(DYN_cyclist_fkIDscout_report, riders[static_cast<size_t>(i)]), 0);
    EXPECT_EQ(State(kept), 21);
    EXPECT_EQ(Get(DYN_scout_report_fkIDscout, kept), scout);
    EXPECT_TRUE(Process().GetUserScouts().empty());
    const std::vector<int32_t> news = News(1585);
    ASSERT_EQ(news.size(), 1u);
    std::string names;
    for (int i = 0; i < 3; ++i)
        names += std::string(i ? ", " : "") +
                 DBS_CAccessor(Db(), DYN_cyclist_gene_sz_firstlastname).szGet(EROW_Key, riders[static_cast<size_t>(i)]);
    EXPECT_EQ(Tag(news[0], "SCOUTINGTASK"), "Scouting tasks left unfinished:" + names);
    EXPECT_EQ(Tag(news[0], "SCOUTNAME"), DBS_CAccessor(Db(), DYN_scout_gene_sz_lastname).szGet(EROW_Key, scout));

    // With no scout left, the day turn does nothing; a scout without unfinished work gets no news.
    const size_t reports = Keys(DYN_scout_report).size();
    Process().m_fn_vOnDayTurn(nullptr);
    EXPECT_EQ(Keys(DYN_scout_report).size(), reports);
    RegSignal_ScoutFired::Fire(scout);
    EXPECT_EQ(News(1585).size(), 1u);
}

TEST_F(ScoutTest, SelectingForTheStageTestChargesTheUserAndASecondObservationQueues)
{
    const int32_t rider = RidersOf(m_oCareer.UserTeam()).front();
    const int32_t row = Get(DYN_cyclist_fkIDscout_report, rider);
    const int32_t days = Get(DYN_scout_report_value_i_days_left, row);
    Process().m_fn_vSelectCyclistForScouting(row, false);
    EXPECT_EQ(State(row), 2);
    EXPECT_EQ(Get(DYN_scout_report_value_i_days_left, row), days);
    const size_t lines = Keys(DYN_finance).size();
    Process().m_fn_vSelectCyclistForScouting(row, true);
    EXPECT_EQ(State(row), 13);
    ASSERT_EQ(Keys(DYN_finance).size(), lines + 1);
    const int32_t line = Keys(DYN_finance).back();
    EXPECT_EQ(Get(DYN_finance_gene_i_kind, line), 1633);
    EXPECT_EQ(Get(DYN_finance_value_i_amount, line), -5000);
    EXPECT_STREQ(DBS_CAccessor(Db(), DYN_finance_gene_sz_label).szGet(EROW_Key, line),
                 DBS_CAccessor(Db(), DYN_cyclist_gene_sz_firstlastname).szGet(EROW_Key, rider));
    // An unknown row changes nothing.
    Process().m_fn_vSelectCyclistForScouting(999999, true);
    EXPECT_EQ(Keys(DYN_finance).size(), lines + 1);
}

// The stage test: the January announcement, the February test day (a news with the OK answer),
// the June reports with the longevity code and the rider-type levels; any other day nothing.
TEST_F(ScoutTest, TheStageTestRunsOnTheFourthOfJanuaryFebruaryAndJune)
{
    const int32_t rider = RidersOf(m_oCareer.UserTeam()).front();
    const int32_t row = Get(DYN_cyclist_fkIDscout_report, rider);
    Set(DYN_cyclist_value_i_progression_curve, rider, 23434);
    Process().m_fn_vSelectCyclistForScouting(row, true);
    const size_t news = Keys(DYN_news).size();
    for (const auto& [month, day] : {std::pair{1, 5}, {3, 4}, {7, 4}, {6, 3}})
        Process().m_fn_vUpdateStageTest(Timer_CTime(Timer_CTime::MakeDate(2027, month, day)));
    EXPECT_EQ(Keys(DYN_news).size(), news);
    EXPECT_EQ(State(row), 13);

    Process().m_fn_vUpdateStageTest(Timer_CTime(Timer_CTime::MakeDate(2027, 1, 4)));
    ASSERT_EQ(News(1621).size(), 1u);
    EXPECT_EQ(Get(DYN_news_fkIDnews_type, News(1621)[0]), 3);
    EXPECT_EQ(Tag(News(1621)[0], "BIRTHYEAR"), "2005");
    Process().m_fn_vUpdateStageTest(Timer_CTime(Timer_CTime::MakeDate(2027, 2, 4)));
    ASSERT_EQ(News(1623).size(), 1u);
    EXPECT_EQ(Get(DYN_news_gene_i_flags, News(1623)[0]), 4);
    EXPECT_EQ(Get(DYN_news_fkIDnews_type, News(1623)[0]), 7);
    EXPECT_EQ(Tag(News(1623)[0], "PAGEFORMATIONAME"), "Training page");

    Process().m_fn_vUpdateStageTest(Timer_CTime(Timer_CTime::MakeDate(2027, 6, 4)));
    EXPECT_EQ(State(row), 23);
    const int32_t range = Get(DYN_scout_report_value_i_range, row);
    EXPECT_EQ(range % 8, 3);
    EXPECT_EQ(range / 8 % 8 - range / 64, 1);
    // The levels value holds a bucket per rider type at its place.
    cCaracManager* carac = m_oCareer.Fitness()->m_fn_poGetCaracManager(rider);
    ASSERT_NE(carac, nullptr);
    uint32_t expected = 0;
    for (const int32_t type : Keys(STA_type_rider))
        expected += static_cast<uint32_t>(Scout::m_fn_iGetLevelBucket(carac->m_fn_fGetRiderTypeScore(type)))
                    << ((3 * type - 3) & 31);
    EXPECT_EQ(static_cast<uint32_t>(Get(DYN_scout_report_value_i_type_levels, row)), expected);
}

// A scout process over a career: the day turns run with no report and determinism holds.
TEST_F(ScoutTest, DaysOfTasksLeaveOneRunningTaskAndWrittenReports)
{
    m_oCareer.PlayDays(40);
    int32_t running = 0, written = 0;
    for (const int32_t row : Keys(DYN_scout_report))
    {
        const int32_t state = State(row);
        running += state >= 10 && state <= 12;
        written += state == 20;
    }
    EXPECT_LE(running, 1);
    EXPECT_GE(written, 5);
    EXPECT_FALSE(m_oLog.Contains("unexpected state"));
    EXPECT_FALSE(m_oLog.Contains("vecPairs"));
}
} // namespace

namespace
{
// With a second game alive, the scout signals of the running game leave the other game alone.
TEST_F(ScoutTest, TheSignalsOfAnotherGameLeaveThisGameAlone)
{
    const int32_t scout = UserScout();
    const int32_t row = Task(Unreported().front(), 1, 3);
    {
        twkcareer::CareerHarness other(23);
        ASSERT_NE(RegSignal_GetGameDatabase::Fire(), Db());
        RegSignal_ScoutFired::Fire(scout);
        RegSignal_ScoutTeamCyclists::Fire(3);
    }
    EXPECT_EQ(State(row), 1);
    EXPECT_EQ(Process().GetUserScouts().size(), 1u);
    for (const int32_t rider : RidersOf(3))
        EXPECT_EQ(Get(DYN_cyclist_fkIDscout_report, rider), 0);
}
} // namespace
