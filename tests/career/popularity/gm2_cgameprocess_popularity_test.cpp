// The popularity process on the manager's fixture world (riders 11..14, 21..24, ...).
#include "career/popularity/gm2_cgameprocess_popularity.h"
#include "manager/gm2_cgamemanager_career.h"
#include "manager_test_support.h"

#include "database/dbs_caccessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace twkmanager;

namespace
{
class PopularityTest : public ManagerTest
{
protected:
    GM2_CGameProcess_Popularity& Process()
    {
        if (!m_poCareer)
            m_poCareer = std::make_unique<GM2_CGameManager_Career>(m_poWorld.get());
        return *m_poCareer->GetModeProcesses().m_poPopularity;
    }
    void Rider(int32_t rider, float popularity, float highest)
    {
        SetFloat(*m_poWorld, DYN_cyclist_value_f_popularity, rider, popularity);
        SetFloat(*m_poWorld, DYN_cyclist_value_f_popularity_max, rider, highest);
    }
    float Popularity(int32_t rider) { return DBS_CAccessor(m_poWorld.get(), DYN_cyclist_value_f_popularity).fGet(EROW_Key, rider); }
    float Highest(int32_t rider)
    {
        return DBS_CAccessor(m_poWorld.get(), DYN_cyclist_value_f_popularity_max).fGet(EROW_Key, rider);
    }
    std::unique_ptr<DBS_CDatabaseData> m_poWorld = MakeFixtureWorld();
    std::unique_ptr<GM2_CGameManager_Career> m_poCareer;
};

TEST_F(PopularityTest, RaiseMovesAShareOfTheWayAndNeverLowers)
{
    struct SCase
    {
        float popularity, highest, factor, target, after, highestAfter;
    };
    const SCase cases[] = {
        {30, 30, 1, 80, 40, 40},
        {30, 30, 1, 25, 30, 30},     // a target below: no change
        {95, 95, 1, 200, 100, 100},  // capped
        {30, 60, 1, 80, 40, 60},     // the highest stays above
        {30, 30, 0.5f, 80, 35, 35},
    };
    GM2_CGameProcess_Popularity& process = Process();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.target);
        Rider(21, c.popularity, c.highest);
        process.RaisePopularity(21, c.factor, c.target);
        EXPECT_FLOAT_EQ(Popularity(21), c.after);
        EXPECT_FLOAT_EQ(Highest(21), c.highestAfter);
    }
}

TEST_F(PopularityTest, ResultsRaiseTowardThePrestigeLessTheOffset)
{
    SetFloat(*m_poWorld, STA_objective_type_value_f_popularity_bonus, 3, 2.0f);
    Set(*m_poWorld, STA_objective_type_value_i_popularity_offset, 3, 10);
    SetFloat(*m_poWorld, STA_race_value_f_prestige, 10, 70.0f);
    Rider(22, 20, 20);
    Process().OnResult(22, 3, 10);
    EXPECT_FLOAT_EQ(Popularity(22), 20 + (60 - 20) * 0.4f);
}

TEST_F(PopularityTest, WeeklyDecreaseLeavesTheHighest)
{
    Rider(21, 0.1f, 10);
    Rider(22, 50, 70);
    Timer_CTime date(Timer_CTime::MakeDate(2027, 1, 4));
    Process().OnWeekTurn(&date);
    EXPECT_FLOAT_EQ(Popularity(21), 0.0f);
    EXPECT_FLOAT_EQ(Popularity(22), 49.8f);
    EXPECT_FLOAT_EQ(Highest(22), 70.0f);
}

TEST_F(PopularityTest, RatingFloors)
{
    const std::pair<float, float> cases[] = {{50, 0}, {58, 0}, {65, 10}, {72, 20}, {78, 50}, {84, 80}, {90, 80}};
    for (const auto& [rating, floor] : cases)
        EXPECT_NEAR(GM2_CGameProcess_Popularity::RatingFloor(rating), floor, 1e-4) << rating;

    SetFloat(*m_poWorld, DYN_cyclist_value_f_rating, 21, 72);
    Rider(21, 60, 75); // keeps 60, and the highest becomes 60
    SetFloat(*m_poWorld, DYN_cyclist_value_f_rating, 22, 84);
    Rider(22, 10, 10); // raised to the floor 80
    Process().OnInitBeforeTeamSelected();
    EXPECT_FLOAT_EQ(Popularity(21), 60);
    EXPECT_FLOAT_EQ(Highest(21), 60);
    EXPECT_FLOAT_EQ(Popularity(22), 80);
    EXPECT_FLOAT_EQ(Highest(22), 80);
}

TEST_F(PopularityTest, KindsCategoriesAndTextsThroughTheRegisteredSignals)
{
    Process();
    struct SCase
    {
        float popularity, highest;
        int32_t category;
    };
    const SCase cases[] = {{40, 80, 7}, {89.99f, 89.99f, 8}, {90, 90, 9}, {0, 0, 0}, {100, 100, 9}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.highest);
        Rider(23, c.popularity, c.highest);
        EXPECT_FLOAT_EQ(RegSignal_GetPopularity::Fire(23, 0), c.popularity);
        EXPECT_FLOAT_EQ(RegSignal_GetPopularity::Fire(23, 1), c.highest);
        EXPECT_FLOAT_EQ(RegSignal_GetPopularity::Fire(23, 2), 0.75f * c.highest + 0.25f * c.popularity);
        EXPECT_EQ(RegSignal_GetPopularityCategory::Fire(23), c.category);
        EXPECT_EQ(RegSignal_GetPopularityLocalized::Fire(23), 5958 + c.category);
    }
    // An unknown kind is reported and answers the highest.
    Rider(23, 40, 80);
    EXPECT_FLOAT_EQ(RegSignal_GetPopularity::Fire(23, 7), 80.0f);
    EXPECT_TRUE(m_oLog.Contains("Wrong Popularity value"));
}
}
