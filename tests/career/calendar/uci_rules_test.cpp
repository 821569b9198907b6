// Participation rules of a division in a UCI class, and the race category of a class.
#include "career/calendar/uci_rules.h"

#include "database/dbs_cdatabasedata.h"
#include "database/dbs_textformat.h"
#include "support/test_support.h"
#include "world_test_support.h"

#include <gtest/gtest.h>

namespace
{
struct SRuleCase
{
    int32_t iDivision;
    int32_t iClass;
    bool bRestricted;
    int32_t iRule;
    bool bReported;
};

TEST(UciRulesTest, ParticipationRuleFollowsTheDecisionTable)
{
    const SRuleCase cases[] = {
        {11, 1, false, 4, false},  {10, 1, false, 0, false}, {12, 1, false, 7, false}, {10, 4, false, 1, false},
        {12, 8, false, 7, false},  {12, 10, true, 2, false}, {12, 10, false, 1, false}, {20, 10, true, 7, false},
        {20, 16, false, 7, false}, {11, 16, true, 1, false}, {20, 11, false, 1, false}, {10, 12, false, 7, false},
        {11, 12, false, 2, false}, {20, 18, false, 1, false}, {20, 13, false, 3, false}, {11, 13, false, 7, false},
        {10, 20, false, 5, false}, {12, 26, false, 5, false}, {11, 32, false, 5, false}, {20, 22, false, 6, false},
        {10, 5, false, 7, true},   {12, 0, false, 7, true},   {20, 33, false, 7, true},  {13, 5, false, 7, false},
        {0, 1, false, 7, false},
    };
    for (const SRuleCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "division " << c.iDivision << " class " << c.iClass);
        twktest::CapturedLog log;
        EXPECT_EQ(c.iRule, GetParticipationRule(c.iDivision, c.iClass, c.bRestricted));
        EXPECT_EQ(c.bReported, log.Contains("Unexpected UCI Class wtf"));
    }
}

TEST(UciRulesTest, RaceCategoryOfEveryClass)
{
    const std::pair<int32_t, int32_t> cases[] = {{1, 0},  {4, 0},  {5, 1},  {8, 0},  {9, 1},  {10, 1}, {20, 5}, {21, 5},
                                                 {22, 3}, {23, 3}, {24, 1}, {26, 1}, {31, 2}, {32, 2}, {0, 1},  {-3, 1}};
    for (const auto& [uciClass, category] : cases)
    {
        SCOPED_TRACE(uciClass);
        twktest::CapturedLog log;
        EXPECT_EQ(category, GetRaceCategoryFromUCIClass(uciClass));
        EXPECT_FALSE(log.Contains("ASSERT"));
    }
}

TEST(UciRulesTest, ClassesOfACategoryAndCategoryOfARaceOnTheMiniWorld)
{
    DBS_CDatabaseData database;
    std::string error;
    ASSERT_TRUE(DBS_BuildFromText(worldtest::Shared("mini").generator->WorldText(), database, error)) << error;
    const std::set<int32_t> top = GetUCIClassesOfRaceCategory(&database, 0);
    EXPECT_EQ((std::set<int32_t>{1, 2, 3, 4, 6, 7, 8}), top);
    EXPECT_TRUE(GetUCIClassesOfRaceCategory(&database, 4).empty());
    const std::set<int32_t> continental = GetUCIClassesOfRaceCategory(&database, 1);
    for (int32_t uciClass : continental)
        EXPECT_EQ(1, GetRaceCategoryFromUCIClass(uciClass));
    EXPECT_EQ(1u, continental.count(10));
    EXPECT_EQ(0u, continental.count(20));
    // Races of the mini world: 4 and 18 are of class 1/3, 175 the world championship (class 20).
    EXPECT_EQ(0, GetRaceCategory(&database, 4));
    EXPECT_EQ(5, GetRaceCategory(&database, 175));
    EXPECT_EQ(1, GetRaceCategory(&database, 9999)); // no row: class 0
}
}
