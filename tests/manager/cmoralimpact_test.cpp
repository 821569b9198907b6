// Moral-impact definitions and kinds.
#include "manager/cmoralimpact.h"
#include "foundation/random_cgenerator.h"
#include "manager_test_support.h"
#include "support/signal_answer.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace
{
using namespace twkmanager;
using twktest::SignalAnswer;

static_assert(std::has_virtual_destructor_v<CMoralImpact>);

class MoralImpactTest : public WorldTest
{
protected:
    std::shared_ptr<CMoralImpact> Kind(int32_t id) { return CMoralImpact_CreateKind(id, nullptr, m_poWorld.get()); }
    void Today(int32_t year, int32_t month, int32_t day) { m_oToday = CDateYMD(year, CMonth(month), day); }
    CDateYMD m_oToday{2027, CMonth(1), 10};
    SignalAnswer<RegSignal_GetCurrentDateYMD> m_oDate{[this] { return m_oToday; }};
};

TEST_F(MoralImpactTest, UnknownIdsCreateNothing)
{
    for (int32_t id : {0, 102, 255, -1, 300})
    {
        EXPECT_EQ(nullptr, Kind(id)) << id;
        EXPECT_TRUE(m_oLog.Contains("STA_impact_moral id " + std::to_string(id) + " unknown")) << id;
    }
    for (int32_t id = 1; id <= 101; ++id)
        ASSERT_NE(nullptr, Kind(id)) << id;
}

TEST_F(MoralImpactTest, StartTestsOnValues)
{
    const struct
    {
        int32_t id, v;
        bool start;
    } cases[] = {
        {1, 0, false},  {2, -5, true},  {4, 30, false}, {4, 31, true},  {4, 45, true},  {4, 46, false},
        {5, 46, true},  {5, 60, true},  {5, 61, false}, {6, 60, false}, {6, 61, true},  {7, 0, true},
        {11, 1, true},  {11, 0, false}, {13, -1, false}, {12, 0, true}, {14, 1, false}, {17, 10, true},
        {17, 11, false}, {18, 11, true}, {26, 1, true}, {26, 2, true},  {26, 6, true},  {26, 3, false},
        {27, 6, false}, {27, 0, true},  {28, 99, true}, {20, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.start, Kind(c.id)->m_fn_bCheckStart(c.v)) << "id " << c.id << " v " << c.v;
}

TEST_F(MoralImpactTest, MonthStartTestsLookAtTheNextDay)
{
    const struct
    {
        int32_t id, year, month, day, v;
        bool start;
    } cases[] = {
        {29, 2027, 2, 28, 2, true},   // 1 March tomorrow in a common year
        {29, 2028, 2, 28, 2, false},  // leap year: tomorrow is 29 February
        {29, 2028, 2, 29, 2, true},
        {29, 2027, 2, 28, 3, false},  // v < 3
        {29, 2027, 3, 1, 2, false},   // tomorrow is 2 March
        {101, 2027, 9, 30, 77, true}, // entering October: v > 76
        {101, 2027, 9, 30, 76, false},
        {101, 2027, 10, 5, 90, false},
        {52, 2027, 9, 30, 65, true},  {52, 2027, 9, 30, 75, true}, {52, 2027, 9, 30, 64, false}, {52, 2027, 9, 30, 76, false},
        {45, 2027, 5, 31, 58, true},  // v >= 58
        {45, 2027, 5, 31, 57, false},
        {43, 2027, 4, 30, 48, false}, // v > 48
        {43, 2027, 4, 30, 49, true},
        {88, 2027, 9, 30, 29, true},  {88, 2027, 9, 30, 30, false},
        {79, 2027, 3, 31, 3, true},   {90, 2027, 4, 30, 22, true}, {90, 2027, 4, 30, 29, false},
    };
    for (const auto& c : cases)
    {
        Today(c.year, c.month, c.day);
        EXPECT_EQ(c.start, Kind(c.id)->m_fn_bCheckStart(c.v))
            << "id " << c.id << " on " << c.year << "-" << c.month << "-" << c.day << " v " << c.v;
    }
}

TEST_F(MoralImpactTest, EndTestsWithoutRaceEvents)
{
    CMoralCyclist rider(11);
    const struct
    {
        int32_t id;
        bool end;
    } cases[] = {{1, false}, {4, true}, {5, true}, {6, true}, {7, false}, {8, false}, {17, false}, {18, false},
                 {19, false}, {20, false}, {26, false}, {27, false}, {28, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.end, Kind(c.id)->m_fn_bCheckEnd(&rider, 0)) << c.id;
    // An event value of 0 never ends the stage-based kinds, whatever the results.
    Set(*m_poWorld, DYN_result_season_fkIDstage, 1, 1010);
    Set(*m_poWorld, DYN_result_season_fkIDcyclist, 1, 11);
    Set(*m_poWorld, DYN_result_season_gene_i_rank_stage_time, 1, 1);
    for (int32_t id : {9, 10, 11, 12, 13, 14, 15, 16, 21, 22, 23, 24})
        EXPECT_FALSE(Kind(id)->m_fn_bCheckEnd(&rider, 0)) << id;
    // With the stage: a stage won ends 21 to 24.
    for (int32_t id : {21, 22, 23, 24})
        EXPECT_TRUE(Kind(id)->m_fn_bCheckEnd(&rider, 1010)) << id;
    EXPECT_FALSE(Kind(21)->m_fn_bCheckEnd(&rider, 2010));
}

TEST_F(MoralImpactTest, FatigueAndTeamEndTests)
{
    CMoralCyclist rider(11), other(12), stranger(99);
    Set(*m_poWorld, DYN_cyclist_fitness_value_i_fatigue, 11, 41999); // 69.998
    Set(*m_poWorld, DYN_cyclist_fitness_value_i_fatigue, 12, 42000); // 70.0
    EXPECT_TRUE(Kind(3)->m_fn_bCheckEnd(&rider, 0));
    EXPECT_FALSE(Kind(3)->m_fn_bCheckEnd(&other, 0));
    EXPECT_FALSE(Kind(2)->m_fn_bCheckEnd(&rider, 0));
    EXPECT_FALSE(Kind(2)->m_fn_bCheckEnd(&stranger, 0)); // no fitness row
    // Team won: a stage win of rider 13 (team 1) ends id 25 for rider 11 (team 1), not for 21.
    CMoralCyclist teamTwo(21);
    EXPECT_FALSE(Kind(25)->m_fn_bCheckEnd(&rider, 0));
    Set(*m_poWorld, DYN_result_season_fkIDcyclist, 1, 13);
    Set(*m_poWorld, DYN_result_season_gene_i_rank_stage_time, 1, 1);
    EXPECT_TRUE(Kind(25)->m_fn_bCheckEnd(&rider, 0));
    EXPECT_FALSE(Kind(25)->m_fn_bCheckEnd(&teamTwo, 0));
    // A final race win counts too; a race rank 1 on an intermediate stage does not.
    Set(*m_poWorld, DYN_result_season_fkIDcyclist, 2, 22);
    Set(*m_poWorld, DYN_result_season_gene_i_rank_race_time, 2, 1);
    EXPECT_FALSE(Kind(25)->m_fn_bCheckEnd(&teamTwo, 0));
    Set(*m_poWorld, DYN_result_season_gene_b_isFinalStage, 2, 1);
    EXPECT_TRUE(Kind(25)->m_fn_bCheckEnd(&teamTwo, 0));
}

TEST_F(MoralImpactTest, RiderStartTests)
{
    // Division gate: team 1 division 12 waits for April, team 2 division 10 never waits.
    Set(*m_poWorld, DYN_team_fkIDdivision, 1, 12);
    Set(*m_poWorld, DYN_team_fkIDdivision, 2, 10);
    Set(*m_poWorld, DYN_team_fkIDdivision, 3, 11);
    Today(2027, 3, 30);
    EXPECT_FALSE(Kind(23)->m_fn_bCheckStart(11));
    EXPECT_TRUE(Kind(23)->m_fn_bCheckStart(21));
    EXPECT_TRUE(Kind(23)->m_fn_bCheckStart(31));
    EXPECT_TRUE(Kind(23)->m_fn_bCheckStart(999)); // no rider: division 0
    Today(2027, 3, 31);
    EXPECT_TRUE(Kind(23)->m_fn_bCheckStart(11));
    Today(2027, 2, 27);
    EXPECT_FALSE(Kind(23)->m_fn_bCheckStart(31));
    // Holds impact 23: exactly one active record.
    const auto record = [&](int32_t key, int32_t rider, int32_t impact, int32_t enabled) {
        Set(*m_poWorld, DYN_cyclist_impact_moral_fkIDcyclist, key, rider);
        Set(*m_poWorld, DYN_cyclist_impact_moral_fkIDimpact_moral, key, impact);
        Set(*m_poWorld, DYN_cyclist_impact_moral_value_b_enable, key, enabled);
    };
    record(1, 11, 23, 1);
    record(2, 12, 23, 1);
    record(3, 12, 23, 1);
    record(4, 13, 23, 0);
    record(5, 14, 22, 1);
    EXPECT_TRUE(Kind(24)->m_fn_bCheckStart(11));
    EXPECT_FALSE(Kind(24)->m_fn_bCheckStart(12));
    EXPECT_FALSE(Kind(24)->m_fn_bCheckStart(13));
    EXPECT_FALSE(Kind(24)->m_fn_bCheckStart(14));
}

TEST_F(MoralImpactTest, RaceDayEndTestsDrawOnlyAtTheirBound)
{
    CMoralCyclist rider(11);
    Set(*m_poWorld, DYN_cyclist_racestats_season_i_nbstages, 11, 29);
    Random_SeedSharedGenerator(1234);
    const uint32_t before = Random_CMersenneTwister(1234).uiGet();
    EXPECT_FALSE(Kind(88)->m_fn_bCheckEnd(&rider, 0)); // 29 < 30: no draw
    EXPECT_EQ(before, s_fn_poGetRandomGenerator()->uiGet()); // the generator is where it was
    Set(*m_poWorld, DYN_cyclist_racestats_season_i_nbstages, 11, 30);
    Random_SeedSharedGenerator(1234);
    int32_t ended = 0;
    for (int32_t i = 0; i < 400; ++i)
        ended += Kind(88)->m_fn_bCheckEnd(&rider, 0) ? 1 : 0;
    EXPECT_GT(ended, 150);
    EXPECT_LT(ended, 250);
    // The draw compares 0..99 against P with the next value of the generator.
    Random_SeedSharedGenerator(77);
    Random_CMersenneTwister copy(77);
    const bool expected = copy.uiGetInt(99) < 25;
    Set(*m_poWorld, DYN_cyclist_racestats_season_i_nbstages, 11, 22);
    EXPECT_EQ(expected, Kind(85)->m_fn_bCheckEnd(&rider, 0));
}

TEST_F(MoralImpactTest, MonthReachedEndTests)
{
    CMoralCyclist rider(11);
    const struct
    {
        int32_t id, month, day;
        bool end;
    } cases[] = {{52, 10, 30, false}, {52, 10, 31, true}, {52, 11, 15, true}, {40, 3, 30, false}, {40, 3, 31, true},
                 {101, 10, 31, true}, {45, 6, 29, false}, {45, 6, 30, true}};
    for (const auto& c : cases)
    {
        Today(2027, c.month, c.day);
        EXPECT_EQ(c.end, Kind(c.id)->m_fn_bCheckEnd(&rider, 0)) << c.id << " " << c.month << "-" << c.day;
    }
}

TEST_F(MoralImpactTest, DefinitionFromItsRow)
{
    DBS_CDatabase& db = *m_poWorld;
    SetText(db, STA_impact_moral_CONSTANT, 30, "IMPACT_LOW_APRIL");
    Set(db, STA_impact_moral_fkIDloc_news_start, 30, 100);
    Set(db, STA_impact_moral_fkIDloc_title, 30, -2);
    Set(db, STA_impact_moral_value_i_moral_min, 30, 20);
    Set(db, STA_impact_moral_value_i_moral_max, 30, -10);
    Set(db, STA_impact_moral_value_i_duration_min, 30, 30);
    Set(db, STA_impact_moral_value_i_duration_max, 30, 5);
    Set(db, STA_impact_moral_value_i_max_by_cyclist, 30, 300);
    Set(db, STA_impact_moral_value_i_priority, 30, -1);
    Set(db, STA_impact_moral_value_b_target_team, 30, 1);
    SetList(db, STA_impact_moral_value_ilist_conflict, 30, {26, 3, 26});
    auto impact = Kind(30);
    EXPECT_TRUE(m_oLog.Contains("moral min are greater than max"));
    EXPECT_TRUE(m_oLog.Contains("duration min are greater than max"));
    EXPECT_FALSE(m_oLog.Contains("revelation min are greater than max"));
    EXPECT_EQ(-10, impact->m_iMoralMin);
    EXPECT_EQ(20, impact->m_iMoralMax);
    EXPECT_EQ(5, impact->m_iDurationMin);
    EXPECT_EQ(30, impact->m_iDurationMax);
    EXPECT_EQ(44, impact->m_iMaxByCyclist);
    EXPECT_EQ(
        "IM id:30; CONSTANT: IMPACT_LOW_APRIL; loc start:100; loc obj start:0; loc end:0; loc obj end:0; loc title:-2; "
        "loc info:0; moral:-10|20; duration:5|30; revelation:0|0; target:team; max cyclsit:44; max team:0; priority:-1; "
        "conflict:26,3,26",
        impact->m_fn_szToString());
    for (int32_t i = 0; i < 50; ++i)
    {
        const int8_t moral = impact->m_fn_iGetRandomMoral();
        EXPECT_GE(moral, -10);
        EXPECT_LE(moral, 20);
    }
    // A single value never draws.
    Random_SeedSharedGenerator(5);
    EXPECT_EQ(0, impact->m_fn_iGetRandomRevelation());
    EXPECT_EQ(Random_CMersenneTwister(5).uiGet(), s_fn_poGetRandomGenerator()->uiGet());

    auto missing = Kind(31);
    EXPECT_TRUE(m_oLog.Contains("STA_impact_moral_IDimpact_moral id 31 not found"));
    EXPECT_EQ("Error", missing->m_szConstant);
    EXPECT_TRUE(missing->m_fn_szToString().ends_with("moral:0|0; duration:0|0; revelation:0|0; target:cyclist; max "
                                                       "cyclsit:0; max team:0; priority:0; conflict:"));
}

TEST_F(MoralImpactTest, LoadingSkipsUnknownIds)
{
    // (A key of 0 names no row: id 0 is refused by CMoralImpact_CreateKind above.)
    for (int32_t id : {3, 102, 7, 255, 300})
        SetText(*m_poWorld, STA_impact_moral_CONSTANT, id, "X" + std::to_string(id));
    const auto impacts = CMoralImpact_LoadImpacts(m_poWorld.get());
    ASSERT_EQ(2u, impacts.size());
    EXPECT_EQ(3, impacts.begin()->second->m_iID);
    EXPECT_EQ("X7", impacts.rbegin()->second->m_szConstant);
    for (int32_t id : {102, 255, 300})
        EXPECT_TRUE(m_oLog.Contains("STA_impact_moral id " + std::to_string(id) + " unknown")) << id;
}
}
