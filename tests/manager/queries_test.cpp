// Manager utility queries on the fixture world.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager_test_support.h"

#include <gtest/gtest.h>

namespace
{
using twkmanager::Set;

using QueriesTest = twkmanager::WorldTest;

TEST_F(QueriesTest, MaximumTeamsOfARace)
{
    const struct
    {
        const char* name;
        bool rules;
        int32_t teams, riders;
        int32_t expected, reports;
    } cases[] = {
        {"rules 20 x 10", true, 20, 10, 20, 0},
        {"rules 30 x 8", true, 30, 8, 25, 0},
        {"rules 25 x 9", true, 25, 9, 22, 3},
        {"class 22 x 9", false, 22, 9, 22, 0},
        {"class 25 x 9", false, 25, 9, 22, 3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        twktest::CapturedLog log;
        auto world = twkmanager::MakeFixtureWorld();
        GM2_CAbstractGameManager manager(world.get(), 1, nullptr);
        if (c.rules)
        {
            Set(*world, STA_race_rules_fkIDrace, 1, 10);
            Set(*world, STA_race_rules_value_i_max_teams, 1, c.teams);
            Set(*world, STA_race_rules_value_i_max_cyclists, 1, c.riders);
        }
        else
        {
            Set(*world, STA_UCI_class_value_i_max_teams, 1, c.teams);
            Set(*world, STA_UCI_class_value_i_max_riders, 1, c.riders);
        }
        EXPECT_EQ(c.expected, RegSignal_GetMaxTeamForRace::Fire(10));
        EXPECT_EQ(static_cast<size_t>(c.reports), twktest::CountOf(log.Text(), "The combo Max Riders * Num Teams"));
    }
    EXPECT_EQ(0, m_poManager->m_fn_iGetMaxTeamForRace(99)); // unknown race, no class
}

TEST_F(QueriesTest, RegionsAndCountries)
{
    const struct
    {
        int32_t a, b, expected;
    } cases[] = {{250, 250, 3}, {7, 7, 2}, {0, 250, 1}, {200, 201, 2}, {200, 210, 1}, {2, 200, 2}, {3, 200, 1}, {-1, 2, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, RegSignal_CompareRegions::Fire(c.a, c.b)) << c.a << " vs " << c.b;
    EXPECT_EQ(7, RegSignal_GetCountryOfRegion::Fire(7));
    EXPECT_EQ(3, RegSignal_GetCountryOfRegion::Fire(210));
    EXPECT_EQ(0, RegSignal_GetCountryOfRegion::Fire(299));
}

TEST_F(QueriesTest, SponsorRegionLinks)
{
    // Sponsor 1 (team 1): region 200 importance 3, country 3 importance 2.
    const struct
    {
        int32_t location, team, expected;
    } cases[] = {
        {200, 1, 3 * 4 + 3}, // the region itself
        {210, 1, 2 * 4 + 2}, // a region of country 3: the country's entry
        {3, 1, 2 * 4 + 2},   // the country
        {201, 1, 1 * 4 + 0}, // nothing for country 2
        {200, 2, 1 * 4 + 0}, // team without sponsor
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, RegSignal_GetSponsorRegionLink::Fire(c.location, c.team)) << c.location << "/" << c.team;
}

TEST_F(QueriesTest, TeamSizesKeepThePlusOneAndOfferTheExactCount)
{
    const struct
    {
        int32_t team, plusOne, exact;
    } cases[] = {{1, 5, 4}, {4, 5, 4}, {3, 5, 4}, {2, 5, 4}, {5, 0, 0}, {0, 1, 0}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.plusOne, RegSignal_GetNumCyclistsInTeam::Fire(c.team)) << c.team;
        EXPECT_EQ(c.exact, RegSignal_GetExactNumCyclistsInTeam::Fire(c.team)) << c.team;
    }
    for (int32_t n = 5; n <= 12; ++n)
        Set(*m_poWorld, DYN_cyclist_fkIDteam, 100 + n, 1);
    EXPECT_EQ(13, m_poManager->m_fn_iGetNumCyclistsInTeam(1)); // 12 riders
    EXPECT_EQ(12, m_poManager->m_fn_iGetExactNumCyclistsInTeam(1));
}

TEST_F(QueriesTest, YoungRidersAreThoseBornFromFirstJanuaryTwentyTwoYearsBefore)
{
    // 2027: bound 20050101. Team 1's riders are born 1996..1999.
    Set(*m_poWorld, DYN_cyclist_gene_i_birthdate, 11, 20050101);
    Set(*m_poWorld, DYN_cyclist_gene_i_birthdate, 12, 20041231);
    EXPECT_EQ(1, RegSignal_GetNumYoungCyclistsInTeam::Fire(1));
    EXPECT_EQ(0, RegSignal_GetNumYoungCyclistsInTeam::Fire(2));
}

TEST_F(QueriesTest, BashFatigue)
{
    const struct
    {
        float x, expected;
    } cases[] = {{25.0f, 0.5f}, {75.0f, 75.0f / 41.5f}, {100.0f, 100.0f / 33.0f}, {125.0f, 125.0f / 29.0f},
                 {200.0f, 8.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.expected, RegSignal_GetBashFatigue::Fire(c.x)) << c.x;
}

TEST_F(QueriesTest, ShortRiderNames)
{
    const struct
    {
        const char* name;
        const char* last;
        const char* first;
        std::vector<std::string> taken;
        const char* expected;
    } cases[] = {
        {"compound first name", "Martin", "Jean-Pierre", {}, "Martin J.P."},
        {"second depth", "Martin", "Jean-Pierre", {"Martin J.P."}, "Martin Je.P."},
        {"short first word", "Smith", "Al", {"Smith A.", "Smith Al."}, "Smith Al."},
        {"no first name", "Smith", "", {"Smith 1."}, "Smith 2."},
        {"wide characters", "Ölund", "Émile", {}, "Ölund É."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto world = twkmanager::MakeFixtureWorld();
        GM2_CAbstractGameManager manager(world.get(), 1, nullptr);
        int32_t key = 900;
        for (const std::string& name : c.taken)
            twkmanager::SetText(*world, DYN_cyclist_gene_sz_firstlastname, key++, name);
        EXPECT_EQ(c.expected, manager.m_fn_vFindFirstLastName(c.last, c.first, 1));
    }
}
}
