// The manager's current date and stage calendar on the fixture world. Also run under other time
// zones (label "tz").
#include "manager/gm2_cabstractgamemanager.h"
#include "foundation/strings.h"
#include "manager_test_support.h"

#include <gtest/gtest.h>

namespace
{
using twkmanager::Get;
using twkmanager::Set;

int32_t Cell(int32_t year, int32_t month, int32_t day)
{
    return Timer_CTime::ToCell(Timer_CTime::MakeDate(year, month, day));
}

class CalendarTest : public twkmanager::ManagerTest
{
protected:
    // A manager whose stored date is the given day (not a first launch).
    std::unique_ptr<GM2_CAbstractGameManager> At(int32_t year, int32_t month, int32_t day, int32_t mode = 1)
    {
        twkmanager::SetConfig(*m_poWorld, GAM_config_gene_b_firstlaunch, 0);
        twkmanager::SetConfig(*m_poWorld, GAM_config_gene_i_date, Cell(year, month, day));
        return std::make_unique<GM2_CAbstractGameManager>(m_poWorld.get(), mode, nullptr);
    }
    std::unique_ptr<DBS_CDatabaseData> m_poWorld = twkmanager::MakeFixtureWorld();
};

TEST_F(CalendarTest, ANewGameStartsOnFirstJanuaryOfTheStartingYear)
{
    GM2_CAbstractGameManager manager(m_poWorld.get(), 1, nullptr);
    EXPECT_EQ(Timer_CTime::MakeDate(2027, 1, 1), manager.m_fn_iGetCurrentDate());
    EXPECT_EQ(0, manager.m_fn_iGetCurrentDay());
    EXPECT_EQ(1, manager.m_fn_iGetCurrentMonth());
    EXPECT_EQ(2027, manager.m_fn_iGetCurrentYear());
    EXPECT_EQ(CDateYMD(2027, 1, 1), RegSignal_GetCurrentDateYMD::Fire());
    EXPECT_EQ(Timer_CTime::MakeDate(2027, 1, 1), RegSignal_GetCurrentDate::Fire());
    EXPECT_FALSE(m_oLog.Contains("not initialized"));
}

TEST_F(CalendarTest, DayOfTheYearOnTheLastDayOfALeapYear)
{
    auto manager = At(2028, 12, 31);
    EXPECT_EQ(365, manager->m_fn_iGetCurrentDay());
    EXPECT_EQ(365, RegSignal_GetCurrentDay::Fire());
}

TEST_F(CalendarTest, TheCareerSubsetSkipsClassThirtyAndOrdersByDateThenId)
{
    twkmanager::AddStage(*m_poWorld, 4010, 10, 3, 5, 4);  // same day as 1010, higher id
    twkmanager::AddStage(*m_poWorld, 900, 30, 3, 5, 2);   // same day, lower id
    GM2_CAbstractGameManager manager(m_poWorld.get(), 1, nullptr);
    EXPECT_EQ((std::vector<int32_t>{1020, 1030, 900, 1010, 4010, 2010, 3010}), manager.GetStageSubset());
    EXPECT_EQ(Cell(2027, 2, 10), Get(*m_poWorld, STA_stage_value_i_date, 1020));
    EXPECT_EQ(0, Get(*m_poWorld, STA_stage_value_i_date, 1040)) << "never played, never dated";
}

TEST_F(CalendarTest, OtherModesPlayTheSelectedStagesOnly)
{
    Set(*m_poWorld, STA_stage_gene_b_selected, 1030, 0);
    GM2_CAbstractGameManager manager(m_poWorld.get(), 3, nullptr);
    EXPECT_EQ((std::vector<int32_t>{1020, 1010, 2010, 3010, 1040}), manager.GetStageSubset());
}

TEST_F(CalendarTest, LeapYearShiftsMoveStagesInAndBackOut)
{
    twkmanager::AddStage(*m_poWorld, 2020, 20, 10, 3, 2); // offset +1 after February: stays
    twkmanager::AddStage(*m_poWorld, 2030, 30, 10, 2, 2); // offset -1 before February: stays
    twkmanager::AddStage(*m_poWorld, 1050, 50, 10, 2, 1); // offset 0: stays
    Set(*m_poWorld, STA_race_fkIDUCI_class, 50, 1);
    const struct
    {
        int32_t stage, day, month;
    } stages[] = {{1020, 10, 2}, {1030, 10, 3}, {2020, 10, 3}, {2030, 10, 2}, {1050, 10, 2}};
    const struct
    {
        int32_t fromYear;
        int32_t expected[5][2];
    } steps[] = {
        {2026, {{10, 2}, {10, 3}, {10, 3}, {10, 2}, {10, 2}}}, // 2027: neither year is a leap year
        {2027, {{11, 2}, {9, 3}, {10, 3}, {10, 2}, {10, 2}}},  // entering 2028
        {2028, {{10, 2}, {10, 3}, {10, 3}, {10, 2}, {10, 2}}},  // leaving it
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.fromYear);
        auto manager = At(step.fromYear, 12, 31);
        manager->m_fn_vInitRaceDate(1);
        for (size_t i = 0; i < 5; ++i)
        {
            SCOPED_TRACE(stages[i].stage);
            EXPECT_EQ(step.expected[i][0], Get(*m_poWorld, STA_stage_gene_i_day, stages[i].stage));
            EXPECT_EQ(step.expected[i][1], Get(*m_poWorld, STA_stage_gene_i_month, stages[i].stage));
            EXPECT_EQ(Cell(step.fromYear + 1, step.expected[i][1], step.expected[i][0]),
                      Get(*m_poWorld, STA_stage_value_i_date, stages[i].stage));
        }
    }
}

TEST_F(CalendarTest, StartDateSelection)
{
    const struct
    {
        const char* name;
        int32_t storedStage;
        int32_t day, month;
        int32_t expectedStage;
        bool reportsNoRace;
    } cases[] = {
        {"first stage on or after the date", 0, 1, 4, 1010, false},
        {"the stored stage stays", 2010, 1, 1, 2010, false},
        {"a stored stage the subset does not hold falls back to the date", 1040, 1, 4, 1010, false},
        {"a stored id of no stage falls back to the date", 777, 15, 2, 1030, false},
        {"after the last stage: the first subset stage", 0, 1, 12, 1020, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        twkmanager::ManagerTest::TearDown();
        twktest::CapturedLog log;
        twkmanager::SetConfig(*m_poWorld, GAM_config_fkIDstage_current, c.storedStage);
        auto manager = At(2027, c.month, c.day);
        manager->m_fn_vSelectStartDate(c.day, c.month, 2027);
        EXPECT_EQ(c.expectedStage, manager->m_fn_iGetCurrentStageId());
        EXPECT_EQ(c.expectedStage, RegSignal_GetCurrentStageID::Fire());
        EXPECT_EQ(Get(*m_poWorld, STA_stage_fkIDrace, c.expectedStage), RegSignal_GetCurrentRaceID::Fire());
        EXPECT_EQ(c.reportsNoRace, log.Contains("there is no race scheduled after the selected date"));
        EXPECT_EQ(c.storedStage > 0 && c.storedStage == c.expectedStage ? c.storedStage : c.expectedStage,
                  twkmanager::GetConfig(*m_poWorld, GAM_config_fkIDstage_current));
        EXPECT_EQ(Cell(2027, c.month, c.day), twkmanager::GetConfig(*m_poWorld, GAM_config_gene_i_date));
        EXPECT_TRUE(log.Contains(String_Printf("start day is %d/%d/2027", c.day, c.month)));
    }
}

TEST_F(CalendarTest, StageDayIsReachedOnTheStageDayOnly)
{
    twkmanager::SetConfig(*m_poWorld, GAM_config_fkIDstage_current, 1020); // 10 February
    const struct
    {
        int32_t year, month, day;
        bool reached;
    } cases[] = {
        {2027, 2, 9, false}, {2027, 2, 10, true}, {2027, 12, 1, false}, {2028, 2, 9, false}, {2028, 2, 10, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        auto manager = At(c.year, c.month, c.day);
        manager->m_fn_vSelectStartDate(c.day, c.month, c.year);
        // A stage day earlier in the year than today waits for the same day of the next year.
        EXPECT_EQ(c.reached, manager->m_fn_bIsStageDateReached());
    }
}

TEST_F(CalendarTest, MultiplayerKeysKeepTheStagesOfARaceTogether)
{
    GM2_CAbstractGameManager manager(m_poWorld.get(), GM2_CAbstractGameManager::GAMEMODE_MULTI, nullptr);
    const int32_t j = Timer_CTime(Timer_CTime::MakeDate(2027, 5, 2)).GetDayOfYearFromZero();
    EXPECT_EQ((j + 1) * 100000 + 1001, Get(*m_poWorld, STA_stage_value_i_date, 1010));
    EXPECT_EQ((j + 1) * 100000 + 1002, Get(*m_poWorld, STA_stage_value_i_date, 2010));
    EXPECT_EQ((j + 1) * 100000 + 1003, Get(*m_poWorld, STA_stage_value_i_date, 3010));
}

TEST_F(CalendarTest, StagesOfTodayAndOfARider)
{
    auto manager = At(2027, 5, 4);
    EXPECT_EQ(2010, manager->m_fn_iGetRaceStageToday(10));
    EXPECT_EQ(2010, RegSignal_GetRaceStageToday::Fire(10));
    EXPECT_EQ(0, manager->m_fn_iGetRaceStageToday(20));
    Set(*m_poWorld, DYN_cyclist_fkIDrace, 11, 10);
    EXPECT_EQ(2010, RegSignal_GetCyclistCurrentStage::Fire(11));
    EXPECT_EQ(0, RegSignal_GetCyclistCurrentStage::Fire(12)); // in no race
    EXPECT_EQ(0, RegSignal_GetCyclistCurrentStage::Fire(0));
    twkmanager::AddStage(*m_poWorld, 4010, 10, 4, 5, 4);
    Set(*m_poWorld, STA_stage_value_i_date, 4010, Cell(2027, 5, 4));
    EXPECT_EQ(2010, manager->m_fn_iGetRaceStageToday(10));
    EXPECT_TRUE(m_oLog.Contains("a race should have only one stage per day"));
}

TEST_F(CalendarTest, FirstAndLastStagesOfTheRaces)
{
    Set(*m_poWorld, STA_stage_gene_b_selected, 2010, 0);
    Set(*m_poWorld, STA_stage_gene_b_selected, 1040, 0);
    GM2_CAbstractGameManager manager(m_poWorld.get(), 1, nullptr);
    manager.m_fn_vUpdateFirstAndLastStage();
    EXPECT_EQ(1010, Get(*m_poWorld, STA_race_fkIDfirst_stage, 10));
    EXPECT_EQ(3010, Get(*m_poWorld, STA_race_fkIDlast_stage, 10));
    EXPECT_EQ(2, Get(*m_poWorld, STA_race_gene_i_number_stages, 10));
    EXPECT_EQ(2, Get(*m_poWorld, STA_stage_gene_i_stage_number, 3010));
    EXPECT_EQ(0, Get(*m_poWorld, STA_race_gene_i_number_stages, 40));
    EXPECT_EQ(1020, twkmanager::GetConfig(*m_poWorld, GAM_config_fkIDstage_current));
    EXPECT_TRUE(m_oLog.Contains("selecting start date 10/2/2027"));
    EXPECT_EQ(1020, manager.m_fn_iGetCurrentStageId());
}

TEST_F(CalendarTest, InterSeasonRedatesPassedStagesIntoNextYear)
{
    twkmanager::SetConfig(*m_poWorld, GAM_config_fkIDstage_current, 1010);
    auto manager = At(2027, 4, 1);
    manager->m_fn_vSelectStartDate(1, 4, 2027);
    ASSERT_EQ(2, manager->GetNextStageSortedIndex());
    RegSignal_UpdateRaceDate::Fire();
    EXPECT_EQ(Cell(2028, 2, 10), Get(*m_poWorld, STA_stage_value_i_date, 1020));
    EXPECT_EQ(Cell(2028, 3, 10), Get(*m_poWorld, STA_stage_value_i_date, 1030));
    EXPECT_EQ(Cell(2027, 5, 3), Get(*m_poWorld, STA_stage_value_i_date, 1010));
    EXPECT_EQ(Cell(2027, 5, 5), Get(*m_poWorld, STA_stage_value_i_date, 3010));
    EXPECT_TRUE(manager->m_fn_bIsStageToCome(3010));
    EXPECT_FALSE(manager->m_fn_bIsStageToCome(1030));
}
}

namespace
{
TEST_F(CalendarTest, AGameSavedAfter2038ResumesOnItsDate)
{
    auto manager = At(2040, 6, 21);
    EXPECT_EQ(Timer_CTime::MakeDate(2040, 6, 21), manager->m_fn_iGetCurrentDate());
    EXPECT_GT(manager->m_fn_iGetCurrentDate(), Timer_CTime::MakeDate(2037, 12, 31));
    EXPECT_EQ(CDateYMD(2040, 6, 21), manager->m_fn_oGetCurrentDateYMD());
    EXPECT_EQ(172, manager->m_fn_iGetCurrentDay());
    manager->m_fn_vSelectStartDate(21, 6, 2040);
    EXPECT_EQ(Timer_CTime::MakeDate(2040, 6, 21),
              Timer_CTime::FromCell(twkmanager::GetConfig(*m_poWorld, GAM_config_gene_i_date)));
    // Stage dates of 2041 sort after those of 2040 (the cells hold values above 2^31).
    manager->m_fn_vInitRaceDate(1);
    EXPECT_EQ((std::vector<int32_t>{1020, 1030, 1010, 2010, 3010}), manager->GetStageSubset());
    EXPECT_EQ(Timer_CTime::MakeDate(2041, 5, 3), Timer_CTime::FromCell(Get(*m_poWorld, STA_stage_value_i_date, 1010)));
}
}
