// The Young Riders process on the generated mini world: the draws of a new rider, the new riders
// of a career start and of an inter-season (characteristics inside the rider-type files'
// bounds), retirements of free riders, determinism.
#include "career/youngriders/gm2_cgameprocess_cyclistrandominit.h"
#include "career/youngriders/gm2_cgameprocess_youngriders.h"
#include "career/support/career_harness.h"

#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "database/ccaracprofile.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "youngriders_test_support.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using twkcareer::CareerHarness;
using YR = GM2_CGameProcess_YoungRiders;

TEST(YoungRidersRulesTest, LevelsFromTheirCumulativeTable)
{
    const std::vector<std::pair<float, int32_t>> cases = {{0.0f, 1},   {19.99f, 1}, {20.0f, 2},  {40.9f, 2},
                                                          {66.4f, 3},  {87.4f, 4},  {96.4f, 5},  {98.8f, 6},
                                                          {99.85f, 7}, {99.95f, 8}, {100.0f, 8}};
    for (const auto& [draw, level] : cases)
        EXPECT_EQ(YR::s_fn_iLevelFromDraw(draw), level) << draw;
}

TEST(YoungRidersRulesTest, RiderTypesFromTheRegionsPercents)
{
    const float percents[7] = {10, 20, 30, 10, 10, 10, 5}; // 95 in all
    const std::vector<std::pair<float, int32_t>> cases = {{0.0f, 1}, {9.9f, 1}, {10.0f, 2}, {59.9f, 3}, {94.9f, 7},
                                                          {95.0f, 1}, {100.0f, 1}}; // beyond the sum: type 1
    for (const auto& [draw, type] : cases)
        EXPECT_EQ(YR::s_fn_iRiderTypeFromDraw(percents, draw), type) << draw;
}

TEST(YoungRidersRulesTest, BirthOffsetsCountsAndRetirementChances)
{
    const std::vector<std::pair<float, int32_t>> offsets = {{0.0f, 19}, {65.0f, 19}, {65.1f, 20}, {85.0f, 20},
                                                            {95.0f, 21}, {95.1f, 22}, {100.0f, 22}};
    for (const auto& [draw, offset] : offsets)
        EXPECT_EQ(YR::s_fn_iBirthOffsetFromDraw(draw), offset) << draw;
    // Weights 1 and 999: the integer part of 0.5 raised to 1, and 499.
    EXPECT_EQ(YR::s_fn_iRegionCount(1, 1000), 1);
    EXPECT_EQ(YR::s_fn_iRegionCount(999, 1000), 499);
    EXPECT_EQ(YR::s_fn_iRegionCount(0, 1000), 0);
    EXPECT_EQ(YR::s_fn_iRegionCount(5, 0), 0);
    const std::vector<std::pair<int32_t, float>> chances = {{19, 0.05f}, {23, 0.05f}, {24, 0.06f}, {28, 0.10f},
                                                            {32, 0.14f}, {33, 0.15f}, {40, 0.15f}};
    for (const auto& [age, chance] : chances)
        EXPECT_NEAR(YR::s_fn_fRetireChance(age), chance, 1e-6f) << age;
}

class YoungRidersTest : public ::testing::Test
{
protected:
    std::set<int32_t> Riders(DBS_CDatabase* db) const
    {
        std::set<int32_t> riders;
        DBS_CAccessor keys(db, DYN_cyclist_IDcyclist);
        for (int32_t row = 0; row < keys.GetNumRows(); ++row)
            riders.insert(keys.iGet(EROW_Index, row));
        return riders;
    }
    // The new riders' rows: free, young, named, characteristics within the rider-type files'
    // bounds (base values 50..80, maxima up to 85 and at least the value + 3 where drawn).
    void CheckNewRiders(DBS_CDatabase* db, const std::vector<int32_t>& riders, int32_t season)
    {
        ASSERT_GT(riders.size(), 300u);
        for (const int32_t rider : riders)
        {
            SCOPED_TRACE(rider);
            EXPECT_EQ(DBS_CAccessor(db, DYN_cyclist_fkIDteam).iGet(EROW_Key, rider), DYN_team_LOOSER_TEAM);
            EXPECT_EQ(DBS_CAccessor(db, DYN_cyclist_fkIDcyclist_state).iGet(EROW_Key, rider), 3);
            const int32_t level = DBS_CAccessor(db, DYN_cyclist_value_i_level).iGet(EROW_Key, rider);
            EXPECT_GE(level, 1);
            EXPECT_LE(level, 8);
            const int32_t birth = DBS_CAccessor(db, DYN_cyclist_gene_i_birthdate).iGet(EROW_Key, rider);
            EXPECT_GE(birth / 10000, season - 22);
            EXPECT_LE(birth / 10000, season - 19);
            EXPECT_GE(birth / 100 % 100, 1);
            EXPECT_LE(birth / 100 % 100, 9);
            EXPECT_GE(birth % 100, 2);
            EXPECT_LE(birth % 100, 28);
            EXPECT_STRNE(DBS_CAccessor(db, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, rider), "");
            EXPECT_STRNE(DBS_CAccessor(db, DYN_cyclist_gene_sz_firstlastname).szGet(EROW_Key, rider), "");
            EXPECT_TRUE(DBS_CAccessor(db, DYN_cyclist_racestats).IsKey(rider));
            for (int32_t c = 0; c < 13; ++c)
            {
                const int32_t value = DBS_CAccessor(db, g_aGM2_YoungCaracs[c].m_iValueColumn).iGet(EROW_Key, rider);
                const int32_t maximum = DBS_CAccessor(db, g_aGM2_YoungCaracs[c].m_iMaxColumn).iGet(EROW_Key, rider);
                EXPECT_GE(value, 50);
                EXPECT_LE(value, 80);
                EXPECT_LE(maximum, 85);
                EXPECT_GE(maximum, std::min(value + 3, 85));
                // The characteristic manager's columns carry the same values.
                EXPECT_EQ(DBS_CAccessor(db, s_aCaracInfo[c].m_iValueColumn).iGet(EROW_Key, rider), value);
                EXPECT_EQ(DBS_CAccessor(db, s_aCaracInfo[c].m_iPotentialColumn).iGet(EROW_Key, rider), maximum);
            }
        }
    }
};

TEST_F(YoungRidersTest, ACareerStartBringsAboutFiveHundredYoungRidersWithoutTheirReports)
{
    twkyoung::ReportLog reports;
    CareerHarness career(5);
    const std::set<int32_t> before = Riders(&career.Database());
    career.NewCareer();
    std::vector<int32_t> created;
    for (const int32_t rider : Riders(&career.Database()))
        if (before.count(rider) == 0)
            created.push_back(rider);
    EXPECT_GE(created.size(), 480u);
    EXPECT_LE(created.size(), 500u + 64u); // each region rounds down, raised to one
    CheckNewRiders(&career.Database(), created, career.Manager().m_fn_iGetCurrentYear());
    EXPECT_EQ(reports.CountOurs(), 0u) << reports.Text();
}

TEST_F(YoungRidersTest, TheInterSeasonBringsNextSeasonsRidersKnownToTheOtherProcesses)
{
    CareerHarness career(9);
    career.NewCareer();
    GM2_CGameProcess_YoungRiders* youngRiders = career.Manager().GetModeProcesses().m_poYoungRiders;
    ASSERT_NE(youngRiders, nullptr);
    EXPECT_EQ(youngRiders->GetName(), "Young Riders");
    const std::vector<int32_t> created = youngRiders->m_fn_vGenerateYoungRiders(false);
    CheckNewRiders(&career.Database(), created, career.Manager().m_fn_iGetCurrentYear() + 1);
    // Registered with the fitness process (a characteristic manager each) and the satisfaction table.
    for (const int32_t rider : created)
    {
        EXPECT_EQ(career.Fitness()->GetCaracManagers().count(rider), 1u) << rider;
        EXPECT_TRUE(DBS_CAccessor(&career.Database(), DYN_cyclist_satisfaction).IsKey(rider)) << rider;
    }
}

// The riders of an inter-season have every row the season's processes read: a week of turns
// reports nothing about missing fitness or progression rows.
TEST_F(YoungRidersTest, InterSeasonRidersHaveTheRowsOfEveryRider)
{
    CareerHarness career(12);
    career.NewCareer();
    career.Manager().GetModeProcesses().m_poYoungRiders->m_fn_vGenerateYoungRiders(false);
    twkyoung::ReportLog reports;
    career.PlayDays(8);
    EXPECT_EQ(reports.CountContaining("DYN_cyclist_fitness"), 0u);
    EXPECT_EQ(reports.CountContaining("DYN_cyclist_progression"), 0u);
    EXPECT_EQ(reports.CountOurs(), 0u);
}

TEST_F(YoungRidersTest, OneSeedGivesTheSameRiders)
{
    std::string dumps[2];
    for (std::string& dump : dumps)
    {
        CareerHarness career(21);
        career.NewCareer();
        dump = career.Dump();
    }
    EXPECT_TRUE(dumps[0] == dumps[1]);
}

TEST_F(YoungRidersTest, WeakFreeRidersRetireAtTheYearTurn)
{
    CareerHarness career(4);
    DBS_CDatabase* db = &career.Database();
    DBS_CAccessor cyclists(db, DYN_cyclist);
    struct SCase
    {
        int32_t team;
        int32_t level;
        bool retires; // always (true) or never (false)
    };
    const std::vector<SCase> cases = {{DYN_team_LOOSER_TEAM, 1, true},
                                      {DYN_team_LOOSER_TEAM, 2, true},
                                      {DYN_team_LOOSER_TEAM, 5, false},
                                      {DYN_team_LOOSER_TEAM, 8, false},
                                      {career.UserTeam(), 1, false}};
    std::vector<int32_t> riders;
    for (const SCase& c : cases)
    {
        const int32_t rider = cyclists.AddRow(EROW_Key, 0);
        DBS_CAccessor(db, DYN_cyclist_fkIDteam).iSet(EROW_Key, rider, c.team);
        DBS_CAccessor(db, DYN_cyclist_value_i_level).iSet(EROW_Key, rider, c.level);
        DBS_CAccessor(db, DYN_cyclist_gene_i_birthdate).iSet(EROW_Key, rider, (career.Manager().m_fn_iGetCurrentYear() - 19) * 10000 + 101);
        riders.push_back(rider);
    }
    career.Manager().GetModeProcesses().m_poYoungRiders->m_fn_vRetireFreeRiders();
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(DBS_CAccessor(db, DYN_cyclist_value_b_retiring).iGet(EROW_Key, riders[i]) != 0, cases[i].retires) << i;
}

// A region without names of its own takes those of id / 100; too few names repeat and are reported.
TEST_F(YoungRidersTest, NamesComeFromTheRegionOrItsHundredAndRepeatWhenShort)
{
    twkyoung::ReportLog reports;
    CareerHarness career(6);
    DBS_CDatabase* db = &career.Database();
    DBS_CDatabase* local = RegSignal_GetLocalDatabase::Fire();
    ASSERT_NE(local, nullptr);
    // One region of weight 1: it gets at least one rider; give it only three last names under id / 100.
    DBS_CAccessor weights(db, STA_region_value_i_young_riders_weight);
    weights.iSetAllRows(0);
    const int32_t region = 1234;
    DBS_CAccessor(db, STA_region).AddRow(EROW_Key, region);
    weights.iSet(EROW_Key, region, 1000);
    DBS_CAccessor lastRegion(local, STA_lastname_fkIDregion);
    DBS_CAccessor firstRegion(local, STA_firstname_fkIDregion);
    for (int32_t row = 0; row < lastRegion.GetNumRows(); ++row)
        lastRegion.iSet(EROW_Index, row, row < 3 ? 12 : 99999);
    for (int32_t row = 0; row < firstRegion.GetNumRows(); ++row)
        firstRegion.iSet(EROW_Index, row, row < 600 ? 12 : 99999);
    const std::vector<int32_t> created = career.Manager().GetModeProcesses().m_poYoungRiders->m_fn_vGenerateYoungRiders(true);
    ASSERT_EQ(created.size(), 500u);
    std::set<std::string> lastNames;
    for (const int32_t rider : created)
        lastNames.insert(DBS_CAccessor(db, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, rider));
    EXPECT_EQ(lastNames.size(), 3u);
    EXPECT_TRUE(reports.Contains("There are not enough available lastnames(3 vs 500) in the region 1234"));
}
} // namespace
