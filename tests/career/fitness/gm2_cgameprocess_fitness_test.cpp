// The fitness process on the manager tests' fixture world (career mode): building, turns, ranks,
// accessors and the registered signals it answers.
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "foundation/timer_ctime.h"
#include "manager/cyclisttools.h"
#include "manager_test_support.h"

#include <gtest/gtest.h>

namespace
{
class FitnessProcessTest : public twkmanager::WorldTest
{
protected:
    FitnessProcessTest()
    {
        Random_SeedSharedGenerator(77);
        cCaracManager::ResetRiderTypeWeightsForTests();
        // Sprint weights Sprint, Mountain weights Tour: riders differ by those two only.
        DBS_CAccessor(m_poWorld.get(), STA_type_rider).AddRow(EROW_Key, 1);
        DBS_CAccessor(m_poWorld.get(), STA_type_rider).AddRow(EROW_Key, 4);
        DBS_CAccessor(m_poWorld.get(), STA_type_rider_value_f_weight_mountain).fSet(EROW_Key, 1, 1.0f);
        DBS_CAccessor(m_poWorld.get(), STA_type_rider_value_f_weight_sprint).fSet(EROW_Key, 4, 1.0f);
        DBS_CAccessor riders(m_poWorld.get(), DYN_cyclist);
        for (int32_t row = 0; row < riders.GetNumRows(); ++row)
        {
            const int32_t rider = riders.GetRow(row, EROW_Index, EROW_Key);
            for (int32_t c = 0; c < ECarac_Count; ++c)
                DBS_CAccessor(m_poWorld.get(), s_aCaracInfo[c].m_iValueColumn).iSet(EROW_Key, rider, 60);
            DBS_CAccessor(m_poWorld.get(), DYN_cyclist_carac_i_sprint).iSet(EROW_Key, rider, 50 + rider % 30);
            DBS_CAccessor(m_poWorld.get(), DYN_cyclist_carac_i_mountain).iSet(EROW_Key, rider, 80 - rider % 30);
        }
        m_poProcess = std::make_unique<GM2_CGameProcess_Fitness>(m_poManager.get());
    }
    ~FitnessProcessTest() override
    {
        m_poProcess.reset();
        cCaracManager::ResetRiderTypeWeightsForTests();
    }
    std::unique_ptr<GM2_CGameProcess_Fitness> m_poProcess;
};
} // namespace

TEST_F(FitnessProcessTest, InitBuildsEveryRiderAndRanksThem)
{
    m_poProcess->m_fn_vInit();
    const int32_t riders = DBS_CAccessor(m_poWorld.get(), DYN_cyclist).GetNumRows();
    EXPECT_EQ(static_cast<size_t>(riders), m_poProcess->GetProfiles().size());
    EXPECT_EQ(static_cast<size_t>(riders), m_poProcess->GetCaracManagers().size());
    // The best sprinter is the rider with the highest id % 30; ranks 1.. without gaps.
    std::set<int32_t> sprintRanks;
    for (const auto& [rider, manager] : m_poProcess->GetCaracManagers())
        sprintRanks.insert(manager->m_fn_iGetRiderTypeRank(ERiderType_Sprint));
    EXPECT_EQ(1, *sprintRanks.begin());
    EXPECT_EQ(riders, *sprintRanks.rbegin());
    // Categories through the registered signal the rider categories read.
    EXPECT_EQ(1, CyclistTools::GetCyclistRankForRiderType(24, ERiderType_Sprint)); // sprint 74, the best
    EXPECT_EQ(INT_MAX, CyclistTools::GetCyclistRankForRiderType(9999, ERiderType_Sprint));
    // Main type written on load when it was 0.
    EXPECT_NE(0, DBS_CAccessor(m_poWorld.get(), DYN_cyclist_fkIDtype_rider).iGet(EROW_Key, 11));
}

TEST_F(FitnessProcessTest, AccessorsOfUnknownRidersAndCharacteristics)
{
    m_poProcess->m_fn_vInit();
    struct Case { int32_t rider; int32_t carac; };
    for (const Case& c : std::initializer_list<Case>{{9999, ECarac_PL}, {11, 13}, {11, -1}})
    {
        SCOPED_TRACE(testing::Message() << c.rider << " " << c.carac);
        EXPECT_EQ(0, m_poProcess->m_fn_iGetCyclistCarac(c.rider, c.carac));
        EXPECT_FLOAT_EQ(0.0f, m_poProcess->m_fn_fGetCyclistAdjustedCarac(c.rider, c.carac));
    }
    EXPECT_TRUE(m_oLog.Contains("Unknown carac wtf"));
    EXPECT_TRUE(m_oLog.Contains("Cyclist not loaded, error"));
    EXPECT_EQ(nullptr, m_poProcess->m_fn_poGetCaracManager(9999));
    EXPECT_EQ(nullptr, m_poProcess->m_fn_poGetFitnessProfile(9999));
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{1, 1}}),
              m_poProcess->m_fn_vecGetBestRiderTypesWithCategories(9999, true));
    EXPECT_FLOAT_EQ(0.0f, m_poProcess->m_fn_fGetCyclistForme(9999));
    EXPECT_EQ(60, m_poProcess->m_fn_iGetCyclistCarac(11, ECarac_PL));
    EXPECT_EQ(60, RegSignal_GetCyclistCarac::Fire(11, ECarac_PL));
}

TEST_F(FitnessProcessTest, SettingACharacteristicRebuildsRanksOnTheNextDay)
{
    m_poProcess->m_fn_vInit();
    const int32_t before = m_poProcess->m_fn_poGetCaracManager(11)->m_fn_iGetRiderTypeRank(ERiderType_Sprint);
    m_poProcess->m_fn_vSetCyclistCarac(11, ECarac_SP, 85);
    m_poProcess->m_fn_vComputeCyclistRiderTypes(11);
    EXPECT_TRUE(m_poProcess->m_fn_bRanksDirty());
    EXPECT_EQ(before, m_poProcess->m_fn_poGetCaracManager(11)->m_fn_iGetRiderTypeRank(ERiderType_Sprint));
    EXPECT_EQ(85, DBS_CAccessor(m_poWorld.get(), DYN_cyclist_carac_i_sprint).iGet(EROW_Key, 11));
    Timer_CTime day(Timer_CTime::MakeDate(2027, 1, 5));
    m_poProcess->m_fn_vDayTurn(&day);
    EXPECT_FALSE(m_poProcess->m_fn_bRanksDirty());
    EXPECT_EQ(1, m_poProcess->m_fn_poGetCaracManager(11)->m_fn_iGetRiderTypeRank(ERiderType_Sprint));
}

TEST_F(FitnessProcessTest, PreSeasonResetsAndDayTurnsKeepFormeInRange)
{
    m_poProcess->m_fn_vInit();
    m_poProcess->m_fn_vPreSeason(Timer_CTime::MakeDate(2027, 1, 1));
    for (const auto& [rider, profile] : m_poProcess->GetProfiles())
    {
        const int32_t level = profile->m_fn_iGetDefaultWeekCharge();
        EXPECT_GE(level, 0);
        EXPECT_LE(level, 3);
    }
    for (int32_t day = 2; day <= 60; ++day)
    {
        Timer_CTime date(Timer_CTime::MakeDate(2027, 1, 1));
        date.AddDays(day - 1);
        m_poProcess->m_fn_vDayTurn(&date);
        if (date.GetDayOfWeek() == 1)
            m_poProcess->m_fn_vWeekTurn(&date);
        for (const auto& [rider, profile] : m_poProcess->GetProfiles())
        {
            ASSERT_GE(profile->m_fn_fGetForme(), 0.0f);
            ASSERT_LE(profile->m_fn_fGetForme(), 100.0f);
            ASSERT_GE(profile->m_fn_fGetFreshnessRaw(), 0.0f);
            ASSERT_LE(profile->m_fn_fGetFreshnessRaw(), 100.0f);
        }
    }
    // The season started on 2 January: preparation within 60..95.
    const float preparation = m_poProcess->m_fn_poGetFitnessProfile(11)->m_fn_fGetPreparation();
    EXPECT_GT(preparation, 50.0f);
    EXPECT_LE(preparation, 100.0f);
}

TEST_F(FitnessProcessTest, WeekRowsAreMadeOnceForTheUserTeam)
{
    const Timer_CTime date(Timer_CTime::MakeDate(2027, 1, 11));
    m_poProcess->m_fn_vUpdateWeekRows(date);
    DBS_CAccessor weeks(m_poWorld.get(), DYN_cyclist_fitness_week);
    const int32_t rows = weeks.GetNumRows();
    EXPECT_EQ(4, rows); // team 2 has four riders
    m_poProcess->m_fn_vUpdateWeekRows(date);
    EXPECT_EQ(rows, weeks.GetNumRows());
}

// Riders change teams (season turn, market): the user-team flags and the week rows follow the
// team as it is on the day, so the day bands always find the rider's row of the week.
TEST_F(FitnessProcessTest, UserTeamFlagsAndWeekRowsFollowTheTeam)
{
    m_poProcess->m_fn_vInit();
    m_poProcess->m_fn_vPreSeason(Timer_CTime::MakeDate(2027, 1, 4));
    DBS_CAccessor teams(m_poWorld.get(), DYN_cyclist_fkIDteam);
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    int32_t leaving = 0, joining = 0;
    for (const auto& [rider, profile] : m_poProcess->GetProfiles())
    {
        EXPECT_EQ(teams.iGet(EROW_Key, rider) == userTeam, profile->m_fn_bIsUserTeam()) << rider;
        if (leaving == 0 && teams.iGet(EROW_Key, rider) == userTeam)
            leaving = rider;
        if (joining == 0 && teams.iGet(EROW_Key, rider) != userTeam)
            joining = rider;
    }
    ASSERT_NE(0, leaving);
    ASSERT_NE(0, joining);
    const int32_t otherTeam = teams.iGet(EROW_Key, joining);
    teams.iSet(EROW_Key, leaving, otherTeam);
    teams.iSet(EROW_Key, joining, userTeam);

    twktest::CapturedLog log;
    Timer_CTime date(Timer_CTime::MakeDate(2027, 1, 6)); // mid-week
    m_poProcess->m_fn_vDayTurn(&date);
    EXPECT_FALSE(log.Contains("Error in the subset"));
    EXPECT_FALSE(m_poProcess->m_fn_poGetFitnessProfile(leaving)->m_fn_bIsUserTeam());
    EXPECT_TRUE(m_poProcess->m_fn_poGetFitnessProfile(joining)->m_fn_bIsUserTeam());
    DBS_CAccessor weekRiders(m_poWorld.get(), DYN_cyclist_fitness_week_fkIDcyclist);
    DBS_CAccessor weeks(m_poWorld.get(), DYN_cyclist_fitness_week_value_i_week);
    int32_t rowsOfJoining = 0;
    for (int32_t row = 0; row < weekRiders.GetNumRows(); ++row)
        if (weekRiders.iGet(EROW_Index, row) == joining && weeks.iGet(EROW_Index, row) == date.GetWeekOfYear())
            ++rowsOfJoining;
    EXPECT_EQ(1, rowsOfJoining);
}

TEST_F(FitnessProcessTest, TrendWordFolding)
{
    struct Case { uint32_t word; int32_t flags; };
    for (const Case& c : std::initializer_list<Case>{{0x0u, 0}, {0x1u, 1}, {0x9u, 2}, {0x8u, 0}, {0x300u, 4},
                                                     {0xA00u, 8}, {0x80000u, 0}, {0x10000u, 16}, {0x70000u, 16}, {0xF0000u, 32},
                                                     {0x0C0909u, 2 | 8 | 32}})
    {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(c.flags, GM2_CGameProcess_Fitness::m_fn_iFoldTrendWord(c.word));
    }
}

TEST_F(FitnessProcessTest, NewProCyclistScratchManagerTouchesNoRow)
{
    m_poProcess->m_fn_vInit();
    const std::string before = DBS_CAccessor(m_poWorld.get(), DYN_cyclist_carac_i_flat).iGet(EROW_Key, 11) == 60 ? "60" : "?";
    cCaracManager* scratch = m_poProcess->m_fn_poBuildNewProCaracs(ERiderType_Sprint, 4, 22, 0);
    ASSERT_NE(nullptr, scratch);
    EXPECT_EQ(0, scratch->m_fn_iGetCyclistId());
    EXPECT_EQ(scratch, m_poProcess->m_fn_poBuildNewProCaracs(ERiderType_Tour, 1, 19, 7)); // reused
    EXPECT_EQ("60", before);
    EXPECT_EQ(60, DBS_CAccessor(m_poWorld.get(), DYN_cyclist_carac_i_flat).iGet(EROW_Key, 11));
    m_poProcess->m_fn_vReleaseNewProProfile();
    EXPECT_EQ(nullptr, m_poProcess->m_fn_poGetNewProCaracManager());
    // Career profiles have no tour graph.
    EXPECT_TRUE(m_poProcess->m_fn_pfBuildCyclistTourGraph(11, 10).empty());
    EXPECT_TRUE(m_oLog.Contains("Unable to cast OneOff Profile ??"));
}
