// The sponsor constants: families, fame categories, curves, bounds and random lengths.
#include "career/sponsor/sponsor_const.h"

#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "manager_test_support.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
class SponsorConstTest : public twkmanager::ManagerTest
{
protected:
    SponsorConstTest() { Random_SeedSharedGenerator(7); }
    size_t Reports(const std::string& needle) const
    {
        const std::string text = m_oLog.Text();
        size_t count = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++count;
        return count;
    }
};

TEST_F(SponsorConstTest, FameCategoriesBelongToTheLowerCategoryAtTheirThreshold)
{
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 1}, {150000, 1}, {150001, 2}, {400000, 2}, {400001, 3}, {650000, 3}, {650001, 4}, {2000000000, 4},
    };
    for (const auto& [budget, fame] : cases)
    {
        SCOPED_TRACE(budget);
        EXPECT_EQ(GetFameCategory(budget), fame);
    }
    EXPECT_EQ(Reports("iFameCategoryIndex"), 0u);
}

TEST_F(SponsorConstTest, ObjectiveFamilies)
{
    struct SCase
    {
        int32_t a, b;
        bool same;
        size_t reports;
    };
    const SCase cases[] = {
        {9, 19, true, 0}, {6, 15, true, 0}, {8, 9, false, 0}, {1, 5, true, 0}, {20, 21, true, 0},
        {7, 14, true, 0}, {10, 11, true, 2}, {1, 12, false, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.a * 100 + c.b);
        const size_t before = Reports("should not be tested");
        EXPECT_EQ(Sponsor_Const::IsSameObjectiveFamily(c.a, c.b), c.same);
        EXPECT_EQ(Reports("should not be tested") - before, c.reports);
    }
    EXPECT_TRUE(m_oLog.Contains("Objective type 12 should not be tested"));
}

TEST_F(SponsorConstTest, CurvesAtTheirEdges)
{
    struct SCase
    {
        const char* name;
        float value, expected;
    };
    const SCase cases[] = {
        {"budget level 500999", Sponsor_Const::GetBudgetLevel(500999), 0.0f},
        {"budget level 3000000", Sponsor_Const::GetBudgetLevel(3000000), 50.0f},
        {"budget level 3000999", Sponsor_Const::GetBudgetLevel(3000999), 50.0f},
        {"budget level 6000000", Sponsor_Const::GetBudgetLevel(6000000), 100.0f},
        {"budget level 9000000", Sponsor_Const::GetBudgetLevel(9000000), 100.0f},
        {"rank factor 1", Sponsor_Const::GetRankFactor(1), 6.8f},
        {"rank factor 3", Sponsor_Const::GetRankFactor(3), 6.0f},
        {"rank factor 15", Sponsor_Const::GetRankFactor(15), 1.2f},
        {"participation 4", Sponsor_Const::GetParticipationFactor(4), 2.66f},
        {"participation 20", Sponsor_Const::GetParticipationFactor(20), 6.66f},
        {"participation 90", Sponsor_Const::GetParticipationFactor(90), 6.66f},
        {"level score -20", Sponsor_Const::GetLevelScore(50, 30), 0.0f},
        {"level score -10", Sponsor_Const::GetLevelScore(50, 40), 50.0f},
        {"level score 0", Sponsor_Const::GetLevelScore(50, 50), 100.0f},
        {"expected best 0", Sponsor_Const::GetExpectedBestLevel(0), 20.0f},
        {"expected best 2000000", Sponsor_Const::GetExpectedBestLevel(2000000), 55.0f},
        {"expected best 3000000", Sponsor_Const::GetExpectedBestLevel(3000000), 65.0f},
        {"expected best 6000000", Sponsor_Const::GetExpectedBestLevel(6000000), 85.0f},
        {"expected average 2000000", Sponsor_Const::GetExpectedAverageLevel(2000000), 50.0f},
        {"expected average 9000000", Sponsor_Const::GetExpectedAverageLevel(9000000), 80.0f},
        {"share 0.35", Sponsor_Const::GetLocalityShareScore(0.35f), 0.0f},
        {"share 1", Sponsor_Const::GetLocalityShareScore(1.0f), 80.0f},
        {"share 1.2", Sponsor_Const::GetLocalityShareScore(1.2f), 100.0f},
        {"weighted", Sponsor_Const::GetWeightedScore(100, 50, 0), 75.0f},
        {"importance region 2", Sponsor_Const::GetLocalityImportanceFactor(3, 2), 0.15f},
        {"importance country 3", Sponsor_Const::GetLocalityImportanceFactor(2, 3), 0.125f},
        {"importance elsewhere", Sponsor_Const::GetLocalityImportanceFactor(1, 0), 0.1f},
        {"importance weight k 2", Sponsor_Const::GetImportanceWeight(3, 3, 2), 3.0f},
        {"importance weight k 1", Sponsor_Const::GetImportanceWeight(3, 3, 1), 1.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.value, c.expected, 1e-4f);
    }
    EXPECT_EQ(Reports("sponsor"), 0u);
    EXPECT_FLOAT_EQ(Sponsor_Const::GetLocalityImportanceFactor(3, 5), 0.1f);
    EXPECT_TRUE(m_oLog.Contains("Unknown Importance value for sponsor, how come?"));
}

TEST_F(SponsorConstTest, BudgetBounds)
{
    EXPECT_EQ(Sponsor_Const::GetBudgetMonthlyMin(30000), 20000);
    EXPECT_EQ(Sponsor_Const::GetBudgetMonthlyMin(60000), 30000);
    EXPECT_EQ(Sponsor_Const::GetBudgetMonthlyMax(700000), 1200000);
    EXPECT_EQ(Sponsor_Const::GetBudgetMonthlyMax(500000), 1000000);
    EXPECT_EQ(Sponsor_Const::GetBudgetAnnualMin(100000), 240000);
    EXPECT_EQ(Sponsor_Const::GetBudgetAnnualMax(10000000), 14400000);
    EXPECT_EQ(Sponsor_Const::GetBudgetAnnualMax(3000000), 6000000);
}

TEST_F(SponsorConstTest, RandomLengthsStayInTheirRanges)
{
    std::map<int32_t, int32_t> contract;
    for (int i = 0; i < 6000; ++i)
    {
        ++contract[Sponsor_Const::GetRandomContractLength()];
        const int32_t rest = Sponsor_Const::GetRandomRestLength();
        const int32_t active = Sponsor_Const::GetRandomActiveLength();
        ASSERT_TRUE(rest >= 5 && rest <= 10);
        ASSERT_TRUE(active >= 6 && active <= 15);
        const float factor = Sponsor_Const::GetRandomBudgetFactor();
        ASSERT_TRUE(factor >= 0.9f && factor <= 1.1f);
    }
    ASSERT_EQ(contract.size(), 4u);
    EXPECT_NEAR(contract[1], 1000, 150);
    EXPECT_NEAR(contract[2], 2000, 200);
    EXPECT_NEAR(contract[3], 2000, 200);
    EXPECT_NEAR(contract[4], 1000, 150);
}

TEST_F(SponsorConstTest, SponsorStaysWithItsYearsLeft)
{
    EXPECT_FALSE(Sponsor_Const::DrawSponsorStays(0));
    EXPECT_FALSE(Sponsor_Const::DrawSponsorStays(-3));
    int32_t stays1 = 0, stays10 = 0;
    for (int i = 0; i < 2000; ++i)
    {
        stays1 += Sponsor_Const::DrawSponsorStays(1);
        stays10 += Sponsor_Const::DrawSponsorStays(10);
    }
    EXPECT_NEAR(stays1, 1000, 120);
    EXPECT_GE(stays10, 1998);
}

TEST_F(SponsorConstTest, PeriodDatesFromToday)
{
    const int64_t today = Timer_CTime::MakeDate(2027, 1, 20);
    RegSignal_GetCurrentDate::Connection now;
    struct SToday
    {
        int64_t date;
        RegSignalTime Get() { return date; }
    } source{today};
    RegSignal_GetCurrentDate::Connect(now, &source, &SToday::Get);
    for (int i = 0; i < 300; ++i)
    {
        const int64_t d = Sponsor_Const::GetRandomDateInPeriod(0);
        ASSERT_GE(d, Timer_CTime::MakeDate(2027, 1, 29));
        ASSERT_LE(d, Timer_CTime::MakeDate(2027, 3, 16));
        const int64_t d2 = Sponsor_Const::GetRandomDateInPeriod(2);
        ASSERT_GE(d2, today + 120 * 86400);
        ASSERT_LE(d2, today + 179 * 86400);
    }
    EXPECT_EQ(Reports("sponsor"), 0u);
    EXPECT_EQ(Sponsor_Const::GetRandomDateInPeriod(5), today + 86400);
    EXPECT_TRUE(m_oLog.Contains("Wrong sponsor period, return current date"));
}
}
