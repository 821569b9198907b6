// Team sizes, distance left and rider dimensions.
#include "app/game_dadider_riders.h"
#include "foundation/random_cgenerator.h"
#include "manager/manager_test_support.h"
#include "support/signal_answer.h"

#include <gtest/gtest.h>

namespace
{
using namespace twkmanager;
using twktest::SignalAnswer;

class RiderInfoTest : public ManagerTest
{
protected:
    std::unique_ptr<DBS_CDatabaseData> m_poWorld = MakeFixtureWorld();
    SignalAnswer<RegSignal_GetClientDatabase> m_oClient{[this] { return static_cast<DBS_CDatabase*>(m_poWorld.get()); }};
};

TEST_F(RiderInfoTest, TeamSizes)
{
    // Race 10 has a rules row (min 6, road 12); race 20 only its class 1 (riders 9 / max 9).
    Set(*m_poWorld, STA_race_rules_fkIDrace, 77, 10);
    Set(*m_poWorld, STA_race_rules_value_i_min_cyclists, 77, 6);
    Set(*m_poWorld, STA_race_rules_value_i_max_cyclists, 77, 12);
    Set(*m_poWorld, STA_UCI_class_value_i_num_riders, 1, 7);
    Set(*m_poWorld, STA_UCI_class_value_i_max_riders, 1, 8);
    Set(*m_poWorld, STA_race_fkIDUCI_class, 20, 1);
    const Game_SLadderLobby none;
    EXPECT_EQ(6, Game_Dadider_GetLadderTeamSize(10, false, none));
    EXPECT_EQ(9, Game_Dadider_GetLadderTeamSize(10, true, none)); // 12 -> 9
    EXPECT_EQ(7, Game_Dadider_GetLadderTeamSize(20, false, none));
    EXPECT_EQ(8, Game_Dadider_GetLadderTeamSize(20, true, none));

    std::optional<std::string> config;
    Game_SLadderLobby ladder{[] { return true; }, [&](const std::string& key) {
                                 EXPECT_EQ("TWKLadderTeamSizeRoad", key);
                                 return config;
                             }};
    EXPECT_EQ(1, Game_Dadider_GetLadderTeamSize(10, false, ladder));
    EXPECT_EQ(9, Game_Dadider_GetLadderTeamSize(10, true, ladder)); // no key: the database
    config = "0";
    EXPECT_EQ(8, Game_Dadider_GetLadderTeamSize(20, true, ladder)); // not positive: the database
    config = "4";
    EXPECT_EQ(4, Game_Dadider_GetLadderTeamSize(20, true, ladder));
    Game_SLadderLobby notLadder{[] { return false; }, [&](const std::string&) { return config; }};
    EXPECT_EQ(8, Game_Dadider_GetLadderTeamSize(20, true, notLadder));
}

class Distances final : public Game_IRaceDistances
{
public:
    bool HasLeadingRider() const override { return m_bLeader; }
    float GetLeadingRiderDistance() const override { return m_fLeader; }
    float GetFinishDistance() const override { return 18000.0f; }
    float GetStartDistance() const override { return 500.0f; }
    bool m_bLeader = true;
    float m_fLeader = 7333.0f;
};

TEST_F(RiderInfoTest, DistanceLeft)
{
    Distances race;
    EXPECT_EQ(106, Game_Dadider_GetDistanceLeft(true, &race)); // 180 - 73.33
    EXPECT_TRUE(m_oLog.Contains("Distance left 106"));
    EXPECT_EQ(68, Game_Dadider_GetDistanceLeft(false, &race)); // 73.33 - 5
    race.m_bLeader = false;
    EXPECT_EQ(0, Game_Dadider_GetDistanceLeft(true, &race));
    EXPECT_EQ(0, Game_Dadider_GetDistanceLeft(true, nullptr));
}

TEST_F(RiderInfoTest, HeightRanges)
{
    const struct
    {
        int32_t kind, lower, upper;
    } cases[] = {{2, 160, 177}, {3, 180, 192}, {6, 180, 192}, {4, 170, 192}, {5, 165, 185}, {7, 176, 192}, {1, 172, 185}, {0, 172, 185}};
    for (const auto& c : cases)
        EXPECT_EQ(std::make_pair(c.lower, c.upper), Game_GetHeightRange(c.kind)) << c.kind;
}

TEST_F(RiderInfoTest, HeightIsDrawnOnceAndKept)
{
    Random_SeedSharedGenerator(11);
    for (int32_t rider : {11, 12, 13, 14})
    {
        Set(*m_poWorld, DYN_cyclist_fkIDtype_rider, rider, 3);
        const int32_t height = Game_Dadider_GetCyclistHeight(rider);
        EXPECT_GE(height, 180);
        EXPECT_LE(height, 192);
        EXPECT_EQ(height, Get(*m_poWorld, DYN_cyclist_value_i_height, rider));
        EXPECT_EQ(height, Game_Dadider_GetCyclistHeight(rider));
    }
}

TEST_F(RiderInfoTest, Weights)
{
    const struct
    {
        float plain, mountain;
        int32_t weight;
    } cases[] = {{70, 58, 80}, {58, 70, 60}, {82, 58, 89}};
    int32_t rider = 11;
    for (const auto& c : cases)
    {
        Set(*m_poWorld, DYN_cyclist_value_i_height, rider, 180);
        Set(*m_poWorld, DYN_cyclist_charac_i_plain, rider, static_cast<int32_t>(c.plain));
        Set(*m_poWorld, DYN_cyclist_charac_i_mountain, rider, static_cast<int32_t>(c.mountain));
        EXPECT_EQ(c.weight, Game_Dadider_GetCyclistWeight(rider)) << c.plain << "/" << c.mountain;
        EXPECT_EQ(c.weight, Get(*m_poWorld, DYN_cyclist_value_i_weight, rider));
        ++rider;
    }
    // The fitness process's characteristics come first.
    Set(*m_poWorld, DYN_cyclist_value_i_height, 21, 180);
    Set(*m_poWorld, DYN_cyclist_charac_i_plain, 21, 99);
    EXPECT_EQ(60, Game_Dadider_GetCyclistWeight(21, [](int32_t) { return std::make_optional(std::make_pair(58.0f, 70.0f)); }));
    // A stored weight is kept.
    EXPECT_EQ(60, Game_Dadider_GetCyclistWeight(21));
}
}
