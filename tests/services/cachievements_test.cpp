// Achievements: events, the once-per-run rule, the console group and the script functions.
#include "services/cachievements.h"
#include "services/steamwrapper.h"

#include "database/dbs_cdatabasedata.h"
#include "database/dbs_textformat.h"
#include "database/local_database_provider.h"
#include "platform/storefront_fake.h"
#include "services_test_host.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace
{
const char* const GAME_DB_TEXT = R"(database 166
table "DYN_classification_race" 5 7
column "ID" 0 Int32
column "race" 1 Int32
column "rider" 2 Int32
column "team" 3 Int32
column "type" 4 Int32
column "c5" 5 Int32
column "rank" 6 Int32
row 1 7 1 1 1 0 1
row 2 7 1 1 2 0 1
row 3 7 2 1 5 0 1
row 4 25 1 1 1 0 1
row 5 8 1 1 1 0 1
table "DYN_classification_stage" 6 7
column "ID" 0 Int32
column "stage" 1 Int32
column "rider" 2 Int32
column "c3" 3 Int32
column "type" 4 Int32
column "value" 5 Int32
column "rank" 6 Int32
row 1 70 1 0 1 3600 1
row 2 70 3 0 1 3600 100
row 3 71 3 0 1 100 1
table "DYN_cyclist" 11 5
column "ID" 0 Int32
column "c1" 1 Int32
column "c2" 2 Int32
column "name" 3 String
column "fkIDteam" 4 Int32
row 1 0 0 "Ada Vert" 1
row 2 0 0 "Bo Lent" 1
row 3 0 0 "Cy Autre" 2
table "DYN_sponsor_objective" 25 4
column "ID" 0 Int32
column "required" 1 Int32
column "c2" 2 Int32
column "achieved" 3 Int32
row 1 3 0 2
row 2 3 0 2
row 3 3 0 2
row 4 3 0 2
row 5 3 0 2
row 6 3 0 2
row 7 3 0 2
row 8 3 0 2
row 9 3 0 2
row 10 3 0 2
row 11 3 0 0
row 12 3 0 0
row 13 3 0 5
row 14 3 0 5
table "STA_race" 122 12
column "ID" 0 Int32
column "c1" 1 Int32
column "c2" 2 Int32
column "c3" 3 Int32
column "c4" 4 Int32
column "c5" 5 Int32
column "c6" 6 Int32
column "c7" 7 Int32
column "c8" 8 Int32
column "c9" 9 Int32
column "c10" 10 Int32
column "c11" 11 Int32
row 7 0 0 0 0 0 1 0 0 70 0 3
row 8 0 0 0 0 0 3 0 0 80 0 1
row 25 0 0 0 0 0 3 0 0 250 0 3
table "STA_stage" 137 2
column "ID" 0 Int32
column "race" 1 Int32
row 70 7
row 71 7
row 80 8
row 250 25
row 251 25
)";

struct TeamProvider
{
    TeamProvider() { RegSignal_GetUserTeamID::Connect(slot, this, &TeamProvider::Get); }
    ~TeamProvider() { RegSignal_GetUserTeamID::Disconnect(slot); }
    int32_t Get() { return 1; }
    RegSignal_GetUserTeamID::Connection slot;
};

struct RoadStages final : cAchievementsGame
{
    int32_t GetStageType(int32_t) override { return 1; }
    int32_t GetStageRelief(int32_t) override { return 1; }
};

class Achievements : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        SteamWrapper::ResetForTests();
        std::string error;
        ASSERT_TRUE(DBS_BuildFromText(GAME_DB_TEXT, db, error)) << error;
        Platform_SetStorefront(&store);
        SteamWrapper::StartUp();
    }
    void TearDown() override
    {
        Platform_SetStorefront(nullptr);
        SteamWrapper::ResetForTests();
    }
    std::vector<std::string> Unlocked() const
    {
        std::vector<std::string> v;
        for (const std::string& c : store.m_vCalls)
            if (c.rfind("SetAchievement ", 0) == 0)
                v.push_back(c.substr(15));
        return v;
    }
    DBS_CDatabaseData db;
    dbtest::DatabaseProvider<RegSignal_GetManagerDatabase> server{&db};
    dbtest::ClientDatabaseProvider client{&db};
    TeamProvider team;
    Platform_CFakeStorefront store;
    RoadStages game;
    cAchievements achievements{&game};
};

TEST_F(Achievements, BreakawaysEarnByDistance)
{
    const struct
    {
        int32_t distance;
        int32_t km;
        const char* earned;
    } cases[] = {{0, 0, nullptr}, {-500, -5, nullptr}, {99, 0, nullptr}, {1999, 19, "GAM_BRK1"},
                 {2000, 20, "GAM_BRK2"}, {10000, 100, "GAM_BRK3"}, {15000, 150, "GAM_BRK4"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.distance);
        store.m_vCalls.clear();
        achievements.ForwardAchievement("SendBreakAwayUpdate", c.distance);
        EXPECT_EQ(c.km, achievements.GetBreakawayDistance());
        EXPECT_EQ(c.earned ? std::vector<std::string>{c.earned} : std::vector<std::string>{}, Unlocked());
    }
}

TEST_F(Achievements, EachIsSentOncePerRunUntilReset)
{
    twktest::CapturedLog log;
    DebugActionGroup root(1);
    root.AddAction("setachievement", &achievements);
    EXPECT_EQ("Unlocked achievement GAM_BAPT", root.Dispatch("setachievement GAM_BAPT"));
    EXPECT_EQ("Unlocked achievement GAM_BAPT", root.Dispatch("setachievement GAM_BAPT"));
    EXPECT_EQ(1u, Unlocked().size());
    EXPECT_EQ(1u, twktest::CountOf(log.Text(), " COMPLETED ACHIEVEMENT GAM_BAPT "));
    store.m_setRefused.insert("Refused");
    EXPECT_EQ("Unknown achievement Refused", root.Dispatch("setachievement Refused"));
    EXPECT_EQ("Unlocked achievement Refused", root.Dispatch("setachievement Refused")); // recorded all the same
    EXPECT_EQ("Stats reset", root.Dispatch("setachievement reset"));
    EXPECT_TRUE(achievements.GetCompleted().empty());
    root.Dispatch("setachievement GAM_BAPT");
    EXPECT_EQ((std::vector<std::string>{"GAM_BAPT", "Refused", "GAM_BAPT"}), Unlocked());
    root.RemoveAction("setachievement");
}

TEST_F(Achievements, ObjectivesTeamsAndUnknownEvents)
{
    twktest::CapturedLog log;
    achievements.ForwardAchievement("ObjectiveCatch", 0);
    EXPECT_EQ((std::vector<std::string>{"CAR_OBJ10", "CAR_OBJ5", "CAR_OBJ3"}), Unlocked());
    store.m_vCalls.clear();
    achievements.ForwardAchievement("CareerObjectives", 1); // no objective rows: every rider satisfied
    achievements.ForwardAchievement("KorvaneTrophy", 3);    // not the user's rider
    achievements.ForwardAchievement("KorvaneTrophy", 2);
    achievements.ForwardAchievement("CheckDreamTeamTrigger", 0); // scores unknown: nobody reaches 80
    achievements.ForwardAchievement("NoSuchEvent", 1);
    EXPECT_EQ((std::vector<std::string>{"CAR_SATIS90", "CAR_KORTROPHY"}), Unlocked());
    EXPECT_TRUE(log.Contains("ForwardAchievement: unknown achievement NoSuchEvent"));
    achievements.ForwardAchievement("SendProCyclistLevelUpdate", 7);
    EXPECT_EQ(7, store.m_mapStats["PCY_LVL"]);
}

TEST_F(Achievements, AWinWithoutGelNeedsAReportedGel)
{
    twktest::CapturedLog log;
    achievements.ForwardAchievement("FirstCyclist", 1);
    EXPECT_TRUE(Unlocked().empty());
    EXPECT_TRUE(log.Contains("Victory for rider Ada Vert"));
    achievements.ForwardAchievement("EnergyGelConsumed", 0);
    achievements.ForwardAchievement("FirstCyclist", 3);
    EXPECT_TRUE(Unlocked().empty());
    achievements.ForwardAchievement("FirstCyclist", 1);
    EXPECT_EQ((std::vector<std::string>{"GAM_WINNOGEL"}), Unlocked());
}

TEST_F(Achievements, StageResultsEarnWinsAndLeadership)
{
    twktest::CapturedLog log;
    achievements.ForwardAchievement("SendBreakAwayUpdate", 20100); // 201 km
    store.m_vCalls.clear();
    achievements.ForwardAchievement("ProcessStageResults", 70); // last stage of a grand tour
    EXPECT_EQ((std::vector<std::string>{"GAM_PELDO", "GAM_WINSPR100", "GAM_WINFLAT", "GAM_LEADT_GT", "GAM_LEADM_GT",
                                        "GAM_LEADE_GT"}),
              Unlocked());
    store.m_vCalls.clear();
    achievements.ForwardAchievement("ProcessStageResults", 80); // a one-day race: no leadership
    EXPECT_TRUE(Unlocked().empty());
    achievements.ForwardAchievement("ProcessStageResults", 251); // not the last stage of race 25
    EXPECT_EQ((std::vector<std::string>{"GAM_GVXLEAD"}), Unlocked());
    EXPECT_TRUE(log.Contains("No rank #1 in the subset?"));
}

TEST_F(Achievements, ScriptsUnlockAndForward)
{
    twktest::ServicesScriptHost host;
    EXPECT_EQ(2, achievements.RegisterScriptFunctions(host.Memory()));
    host.Call("Ach_FromScript", {twktest::Str("SCRIPT_ONE")});
    host.Call("Ach_ForwardAchievement", {twktest::Str("SendBreakAwayUpdate"), twktest::Int(2500)});
    EXPECT_EQ((std::vector<std::string>{"SCRIPT_ONE", "GAM_BRK2"}), Unlocked());
}

TEST(AchievementsWithoutStorefront, AnUnlockAnswersFalse)
{
    twktest::ResetFoundationState();
    SteamWrapper::ResetForTests();
    cAchievements achievements;
    EXPECT_FALSE(achievements.UnlockAchievement("GAM_BAPT"));
    EXPECT_TRUE(achievements.UnlockAchievement("GAM_BAPT")); // already completed in this run
    EXPECT_EQ("Unknown achievement GAM_BRK1", achievements.Execute("GAM_BRK1"));
}
}  // namespace
