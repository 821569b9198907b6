// Fitness programme planning: programme choice, stored week digits, the target map and the
// bounded season walk.
#include "career/fitness/cfitnessprofilecareer.h"
#include "database/databaseutility.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "foundation/timer_ctime.h"
#include "manager_test_support.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32_t RIDER = 21;

class FitnessPlanTest : public twkmanager::ManagerTest
{
protected:
    std::unique_ptr<DBS_CDatabaseData> m_poWorld = twkmanager::MakeFixtureWorld();
    DBS_CDatabase* Db() { return m_poWorld.get(); }
    void SetStageDate(int32_t stage, int32_t month, int32_t day)
    {
        DBS_CAccessor(Db(), STA_stage_gene_i_date).iSet(EROW_Key, stage, Timer_CTime::ToCell(Timer_CTime::MakeDate(2027, month, day)));
    }
    // Objectives: race 20 (10 April), race 10 (3..5 July), race 30 (10 September).
    void GiveObjectives()
    {
        DBS_CAccessor(Db(), DYN_cyclist_objective).AddRow(EROW_Key, RIDER);
        const int32_t races[3] = {20, 10, 30};
        const int32_t first[3] = {1020, 1010, 1030};
        const int32_t last[3] = {1020, 3010, 1030};
        for (int32_t i = 0; i < 3; ++i)
        {
            DatabaseUtility::SetObjectivePeriodFirst(Db(), RIDER, i, races[i]);
            DatabaseUtility::SetObjectivePeriodSecond(Db(), RIDER, i, 1);
            DBS_CAccessor(Db(), STA_race_fkIDfirst_stage).iSet(EROW_Key, races[i], first[i]);
            DBS_CAccessor(Db(), STA_race_fkIDlast_stage).iSet(EROW_Key, races[i], last[i]);
        }
        SetStageDate(1020, 4, 10);
        SetStageDate(1010, 7, 3);
        SetStageDate(3010, 7, 5);
        SetStageDate(1030, 9, 10);
    }
};

struct Career : cFitnessProfileCareer
{
    explicit Career(DBS_CDatabase* db, bool user = false) : cFitnessProfileCareer(db, RIDER, user, nullptr)
    {
        m_fn_vReset(false);
        m_fn_vSave();
    }
};
} // namespace

TEST_F(FitnessPlanTest, ChooseProgrammeProjectsLinearly)
{
    Career profile(Db());
    struct Case { std::vector<float> preparations; int32_t days; float before, aim; int32_t choice; };
    const Case cases[] = {
        {{82, 83, 84, 90}, 21, 85, 100, 3},  // 90 + 5 * 3 = 105 is 5 away; 84 - 3 = 81 further
        {{86, 88, 90, 90}, 21, 85, 100, 1},  // 88 + 9 = 97 beats 90 + 15 = 105
        {{90, 90, 95, 95}, 7, 90, 100, 2},   // equal errors: the lower programme
        {{60, 62, 64, 66}, 0, 60, 80, 3},
    };
    for (const Case& c : cases)
    {
        std::vector<sFitnessWeekState> states(4);
        for (size_t k = 0; k < 4; ++k)
            states[k].m_fPreparation = c.preparations[k];
        EXPECT_EQ(c.choice, profile.ChooseProgramme(states, c.days, c.before, c.aim));
        for (const sFitnessWeekState& state : states)
            EXPECT_FLOAT_EQ(c.preparations[static_cast<size_t>(c.choice)], state.m_fPreparation);
    }
}

TEST_F(FitnessPlanTest, WeekDigits)
{
    Career profile(Db(), true);
    DBS_CAccessor(Db(), DYN_cyclist_fitness_programme).AddRow(EROW_Key, RIDER);
    profile.m_fn_vSetWeekIntensity(10, 1);
    EXPECT_EQ(10, DBS_CAccessor(Db(), DYN_cyclist_fitness_programme_value_i_weeks_2).iGet(EROW_Key, RIDER));
    profile.m_fn_vSetWeekIntensity(10, 3);
    EXPECT_EQ(30, DBS_CAccessor(Db(), DYN_cyclist_fitness_programme_value_i_weeks_2).iGet(EROW_Key, RIDER));
    EXPECT_EQ(3, profile.m_fn_iGetWeekIntensity(10));
    profile.m_fn_vSetWeekIntensity(53, 2);
    EXPECT_EQ(2, profile.m_fn_iGetWeekIntensity(60)); // reads week 53
    EXPECT_EQ(0, profile.m_fn_iGetWeekIntensity(0));
}

TEST_F(FitnessPlanTest, TargetMapOfThreeObjectives)
{
    GiveObjectives();
    Career profile(Db());
    std::map<int64_t, int32_t> targets;
    profile.m_fn_vBuildObjectiveDates(targets);
    const int64_t april = Timer_CTime::MakeDate(2027, 4, 10), july = Timer_CTime::MakeDate(2027, 7, 3);
    const int64_t end = Timer_CTime::MakeDate(2027, 7, 5), september = Timer_CTime::MakeDate(2027, 9, 10);
    std::map<int64_t, int32_t> expected = {{april, 20}, {july, 10}, {september, 30}, {end, 0},
                                           {april / 3 * 2 + july / 3, -1}, {july / 3 * 2 + september / 3, -1}};
    EXPECT_EQ(expected, targets); // the end of a one-stage race is its start: kept as the race
}

TEST_F(FitnessPlanTest, RiderWithoutObjectivesGetsProgrammeOneEveryWeek)
{
    Career profile(Db());
    std::vector<int32_t> plan;
    profile.m_fn_vPlanProgramme(plan, 0, Timer_CTime(Timer_CTime::MakeDate(2027, 1, 2)));
    EXPECT_EQ(std::vector<int32_t>(53, 1), plan);
}

TEST_F(FitnessPlanTest, SeasonWalkIsBoundedWithoutAnInterSeasonEvent)
{
    GiveObjectives();
    Career profile(Db(), true);
    std::vector<int32_t> plan;
    profile.m_fn_vPlanProgramme(plan, 0, Timer_CTime(Timer_CTime::MakeDate(2027, 1, 2)));
    EXPECT_EQ(53u, plan.size()); // 1 January .. 31 December
    for (int32_t choice : plan)
    {
        EXPECT_GE(choice, 0);
        EXPECT_LE(choice, 3);
    }
    // The stored programme matches the plan, one digit per week.
    const int32_t charge = profile.m_fn_iGetDayCharge(true, Timer_CTime(Timer_CTime::MakeDate(2027, 1, 2)));
    EXPECT_EQ(cFitnessProfileCareer::m_fn_iGetDailyCharge(plan.front()), charge);
    for (int32_t week = 0; week < 53; ++week)
        EXPECT_EQ(plan[static_cast<size_t>(week)], profile.m_fn_iGetWeekIntensity(week));
}

TEST_F(FitnessPlanTest, ForecastRowsStartWithTheCurrentState)
{
    Career profile(Db(), true);
    // The stored game date (1 January 2027) is day 0: (0 + 1) % 7 is 1, already a week start.
    profile.m_fn_vBuildFitnessValues(Db(), Timer_CTime(Timer_CTime::MakeDate(2027, 1, 20)));
    DBS_CAccessor weeks(Db(), DYN_cyclist_fitness_forecast_value_i_week);
    ASSERT_EQ(3, weeks.GetNumRows());
    EXPECT_EQ(1, weeks.iGet(EROW_Index, 0));
    EXPECT_EQ(0, DBS_CAccessor(Db(), DYN_cyclist_fitness_forecast_value_i_preparation).iGet(EROW_Index, 0));
}
