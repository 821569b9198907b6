// Moral-impact definitions and kinds.
#include "manager/cmoralimpact.h"
#include "foundation/random_cgenerator.h"
#include "manager_test_support.h"
#include "support/signal_answer.h"

#include <gtest/gtest.h>

#include <iterator>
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

namespace
{
using namespace twkmanager;

// The season race-load kinds 29..101, transcribed from the kinds' table: month M, start test
// (below K, above K or between A and B) and end test (race days K with chance P, or month M + 1).
struct SeasonKind
{
    int32_t id, month;
    char start; // '<' below a, '>' above a, '=' between a and b
    int32_t a, b;
    int32_t chance; // 0: the end test is the next month reached
};
const SeasonKind s_aoSeasonKinds[] = {
    {29, 3, '<', 3, 0, 50},   {30, 4, '<', 10, 0, 50},  {31, 5, '<', 17, 0, 50},  {32, 6, '<', 25, 0, 50},
    {33, 7, '<', 33, 0, 50},  {34, 8, '<', 33, 0, 33},  {35, 8, '<', 41, 0, 50},  {36, 9, '<', 38, 0, 25},
    {37, 9, '<', 47, 0, 50},  {38, 10, '<', 45, 0, 25}, {39, 10, '<', 50, 0, 50}, {40, 3, '>', 20, 0, 0},
    {41, 4, '>', 32, 0, 0},   {42, 5, '=', 30, 35, 0},  {43, 5, '>', 48, 0, 0},   {44, 6, '=', 37, 45, 0},
    {45, 6, '>', 57, 0, 0},   {46, 7, '=', 45, 55, 0},  {47, 7, '>', 72, 0, 0},   {48, 8, '=', 53, 63, 0},
    {49, 8, '>', 80, 0, 0},   {50, 9, '=', 61, 69, 0},  {51, 9, '>', 90, 0, 0},   {52, 10, '=', 65, 75, 0},
    {53, 10, '>', 95, 0, 0},  {54, 3, '<', 3, 0, 50},   {55, 4, '<', 9, 0, 50},   {56, 5, '<', 15, 0, 50},
    {57, 6, '<', 22, 0, 50},  {58, 7, '<', 29, 0, 50},  {59, 8, '<', 29, 0, 33},  {60, 8, '<', 36, 0, 50},
    {61, 9, '<', 36, 0, 25},  {62, 9, '<', 41, 0, 50},  {63, 10, '<', 41, 0, 25}, {64, 10, '<', 44, 0, 50},
    {65, 3, '>', 20, 0, 0},   {66, 4, '>', 32, 0, 0},   {67, 5, '=', 28, 34, 0},  {68, 5, '>', 48, 0, 0},
    {69, 6, '=', 35, 43, 0},  {70, 6, '>', 57, 0, 0},   {71, 7, '=', 43, 53, 0},  {72, 7, '>', 70, 0, 0},
    {73, 8, '=', 50, 60, 0},  {74, 8, '>', 77, 0, 0},   {75, 9, '=', 58, 66, 0},  {76, 9, '>', 86, 0, 0},
    {77, 10, '=', 61, 71, 0}, {78, 10, '>', 90, 0, 0},  {79, 4, '<', 4, 0, 50},   {80, 5, '<', 8, 0, 50},
    {81, 6, '<', 13, 0, 50},  {82, 7, '<', 18, 0, 50},  {83, 8, '<', 18, 0, 33},  {84, 8, '<', 23, 0, 50},
    {85, 9, '<', 22, 0, 25},  {86, 9, '<', 25, 0, 50},  {87, 10, '<', 24, 0, 25}, {88, 10, '<', 30, 0, 50},
    {89, 4, '>', 24, 0, 0},   {90, 5, '=', 22, 28, 0},  {91, 5, '>', 38, 0, 0},   {92, 6, '=', 28, 36, 0},
    {93, 6, '>', 46, 0, 0},   {94, 7, '=', 35, 45, 0},  {95, 7, '>', 58, 0, 0},   {96, 8, '=', 42, 52, 0},
    {97, 8, '>', 64, 0, 0},   {98, 9, '=', 50, 58, 0},  {99, 9, '>', 72, 0, 0},   {100, 10, '=', 53, 61, 0},
    {101, 10, '>', 76, 0, 0},
};

class SeasonKindsTest : public WorldTest
{
protected:
    CDateYMD m_oToday;
    twktest::SignalAnswer<RegSignal_GetCurrentDateYMD> m_oDate{[this] { return m_oToday; }};
    // The last day of the month before M (the turn entering M sees 1 M as the next day).
    void EveOf(int32_t month)
    {
        m_oToday = CDateYMD(2027, CMonth(month), 1);
        m_oToday.AddDay(-1);
    }
};

TEST_F(SeasonKindsTest, EveryKindOfTheSeason)
{
    ASSERT_EQ(73u, std::size(s_aoSeasonKinds));
    CMoralCyclist rider(11);
    for (const SeasonKind& k : s_aoSeasonKinds)
    {
        SCOPED_TRACE(k.id);
        auto kind = CMoralImpact_CreateKind(k.id, nullptr, m_poWorld.get());
        ASSERT_NE(nullptr, kind);
        // Start: on the eve of month M the value test decides; a day earlier nothing starts.
        const int32_t inside = k.start == '<' ? k.a - 1 : k.start == '>' ? k.a + 1 : k.a;
        EveOf(k.month);
        EXPECT_TRUE(kind->m_fn_bCheckStart(inside));
        if (k.start == '<')
            EXPECT_FALSE(kind->m_fn_bCheckStart(k.a));
        else if (k.start == '>')
            EXPECT_FALSE(kind->m_fn_bCheckStart(k.a));
        else
        {
            EXPECT_TRUE(kind->m_fn_bCheckStart(k.b));
            EXPECT_FALSE(kind->m_fn_bCheckStart(k.a - 1));
            EXPECT_FALSE(kind->m_fn_bCheckStart(k.b + 1));
        }
        m_oToday.AddDay(-1);
        EXPECT_FALSE(kind->m_fn_bCheckStart(inside));
        // End.
        if (k.chance > 0)
        {
            // Below the bound no draw; at the bound the draw decides with the stated chance.
            Set(*m_poWorld, DYN_cyclist_racestats_season_i_nbstages, 11, k.a - 1);
            Random_SeedSharedGenerator(k.id);
            EXPECT_FALSE(kind->m_fn_bCheckEnd(&rider, 0));
            EXPECT_EQ(Random_CMersenneTwister(k.id).uiGet(), s_fn_poGetRandomGenerator()->uiGet());
            Set(*m_poWorld, DYN_cyclist_racestats_season_i_nbstages, 11, k.a);
            Random_SeedSharedGenerator(k.id);
            Random_CMersenneTwister copy(k.id);
            for (int32_t i = 0; i < 20; ++i)
                EXPECT_EQ(copy.uiGetInt(99) < static_cast<uint32_t>(k.chance), kind->m_fn_bCheckEnd(&rider, 0));
        }
        else
        {
            EveOf(k.month + 1);
            m_oToday.AddDay(-1);
            EXPECT_FALSE(kind->m_fn_bCheckEnd(&rider, 0));
            m_oToday.AddDay(1);
            EXPECT_TRUE(kind->m_fn_bCheckEnd(&rider, 0));
        }
    }
}
}
