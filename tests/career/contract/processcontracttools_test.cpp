// The negotiation helpers: base wages by rank, wage demands with their float products and
// rounding, contract lengths by age group and division, and the retirement probability.
#include "career/contract/processcontracttools.h"

#include "app/gametools.h"
#include "foundation/random_cgenerator.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
using namespace ProcessContractTools;

class ProcessContractToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        ResetContractLengthTables();
        Random_SeedSharedGenerator(5);
    }
    void TearDown() override
    {
        Random_ResetSharedGenerator();
        twktest::ResetFoundationState();
    }
};

TEST_F(ProcessContractToolsTest, BaseWageByRank)
{
    struct SCase
    {
        int32_t iRank;
        float fWage;
    };
    const SCase cases[] = {
        {1, 120000.0f}, {10, 100000.0f}, {24, 72000.0f},  {25, 70000.0f},  {50, 45000.0f}, {100, 25000.0f}, {175, 20000.0f},
        {250, 15000.0f}, {500, 5000.0f}, {749, 2510.0f}, {750, 2500.0f}, {1000, 2500.0f}, {INT_MAX, 2500.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.iRank);
        EXPECT_NEAR(GetBaseWageFromRank(c.iRank), c.fWage, 0.01f);
    }
}

TEST_F(ProcessContractToolsTest, ARankOfZeroIsReportedAndCountsAsTheWorst)
{
    twktest::CapturedLog log;
    EXPECT_EQ(GetBaseWageFromRank(0), 2500.0f);
    EXPECT_EQ(GetBaseWageFromRank(-3), 2500.0f);
    EXPECT_TRUE(log.Contains("No rank, what ??"));
}

TEST_F(ProcessContractToolsTest, WageDemands)
{
    struct SCase
    {
        const char* szWhat;
        int32_t iRankOverall, iRankBest, iBestType;
        float fPopularity;
        int32_t iDemand;
    };
    const SCase cases[] = {
        {"the best rider, most popular, not a Tour rider", 1, 1, 4, 100.0f, 240000},
        // 2 x 120000 x 1.05f lands just below 252000 in single precision.
        {"the best Tour rider, most popular", 1, 1, 1, 100.0f, 251000},
        {"popularity up to 45 gives no bonus", 1, 1, 4, 45.0f, 120000},
        {"half the bonus range", 10, 10, 4, 72.5f, 125000},
        {"overall better than in his best type: 80 % up to rank 50", 25, 30, 4, 0.0f, 56000},
        {"the rank factor ramps back to 1 at rank 150", 100, 120, 4, 0.0f, 22500},
        {"below 50000 the step is 500", 40, 40, 1, 0.0f, 57000},
        {"the worst rank", 900, 900, 3, 0.0f, 2500},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        EXPECT_EQ(ComputeWageDemand(c.iRankOverall, c.iRankBest, c.iBestType, c.fPopularity), c.iDemand);
    }
}

TEST_F(ProcessContractToolsTest, WagesRoundDownByTheirStep)
{
    EXPECT_EQ(GameTools::RoundWage(49999.9f), 49500.0f);
    EXPECT_EQ(GameTools::RoundWage(50000.5f), 50000.0f);
    EXPECT_EQ(GameTools::RoundWage(50999.0f), 50000.0f);
    EXPECT_EQ(GameTools::RoundWage(2999.0f), 2500.0f);
}

TEST_F(ProcessContractToolsTest, AgeGroups)
{
    const int32_t ages[] = {18, 21, 22, 25, 26, 30, 31, 34, 35, 37, 38, 45};
    const int32_t groups[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
    for (size_t i = 0; i < std::size(ages); ++i)
        EXPECT_EQ(GetAgeGroup(ages[i]), groups[i]) << ages[i];
}

TEST_F(ProcessContractToolsTest, TheDerivedTablesShareTheWeights)
{
    const LengthTable& fresh = GetNewContractTable();
    const LengthTable& left = GetYearsLeftTable();
    // 22 to 25: weights 0.1, 0.8, 0.1, S = 0.1 + 0.4 + 0.0333.
    const float s = 0.1f + 0.4f + 0.1f / 3.0f;
    EXPECT_NEAR(fresh[1][0], 0.1f / s, 1e-5f);
    EXPECT_NEAR(fresh[1][1], 0.4f / s, 1e-5f);
    EXPECT_NEAR(fresh[1][2], (0.1f / 3.0f) / s, 1e-5f);
    EXPECT_NEAR(left[1][0], s, 1e-5f);
    for (int32_t group = 0; group < s_iAgeGroupCount; ++group)
    {
        EXPECT_NEAR(fresh[group][0] + fresh[group][1] + fresh[group][2], 1.0f, 1e-5f) << group;
        EXPECT_LE(left[group][0] + left[group][1] + left[group][2], 1.0f + 1e-5f) << group;
    }
}

TEST_F(ProcessContractToolsTest, ContractLengths)
{
    struct SCase
    {
        const char* szWhat;
        float fDraw;
        int32_t iAge, iDivision;
        bool bRetiring, bYearsLeft;
        int32_t iLength;
    };
    const SCase cases[] = {
        {"a draw of 0, young", 0.0f, 20, 10, false, false, 1},
        {"a draw of 0, 28", 0.0f, 28, 10, false, false, 1},
        {"a draw of 0, years left", 0.0f, 33, 11, false, true, 1},
        {"38: one season whatever the draw", 1.0f, 38, 10, false, false, 1},
        {"38: one season left whatever the draw", 1.0f, 39, 10, false, true, 1},
        {"21: no one-season contract", 0.01f, 21, 10, false, false, 2},
        {"21: three seasons at the top of the draw", 0.99f, 21, 10, false, false, 3},
        {"28: 1 below its share", 0.1f, 28, 11, false, false, 1},
        {"28: 2 in the middle", 0.5f, 28, 11, false, false, 2},
        {"a retiring rider", 0.9f, 24, 10, true, false, 1},
        {"development team, older than 21", 0.9f, 22, 20, false, false, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szWhat);
        EXPECT_EQ(DrawContractLength(c.fDraw, c.iAge, c.iDivision, c.bRetiring, c.bYearsLeft), c.iLength);
    }
}

TEST_F(ProcessContractToolsTest, YoungRidersOfADevelopmentTeamSignForOneOrTwoSeasons)
{
    int32_t counts[3] = {0, 0, 0};
    for (int32_t i = 0; i < 400; ++i)
    {
        const int32_t length = DrawContractLength(0.5f, 20, 20, false, false);
        ASSERT_GE(length, 1);
        ASSERT_LE(length, 2);
        ++counts[length];
    }
    EXPECT_GT(counts[1], 140);
    EXPECT_GT(counts[2], 140);
}

TEST_F(ProcessContractToolsTest, RetirementProbability)
{
    struct SCase
    {
        int32_t iAge, iStatus;
        float fProbability;
    };
    const SCase cases[] = {{25, 2, 0.1f}, {30, 2, 0.1f}, {34, 2, 0.5f}, {38, 2, 0.9f}, {41, 2, 0.9f}, {38, 0, 0.0f}, {38, 1, 0.0f}};
    for (const SCase& c : cases)
        EXPECT_NEAR(GetRetirementProbability(c.iAge, c.iStatus), c.fProbability, 1e-6f) << c.iAge << " " << c.iStatus;
}
} // namespace
