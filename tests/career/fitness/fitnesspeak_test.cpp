// Fitness peaks of the career profile on the fixture world: objectives within 56 days, daily
// gain and cap, health factor, start and countdown with their history rows.
#include "career/fitness/cfitnessprofilecareer.h"
#include "database/databaseutility.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"
#include "foundation/timer_ctime.h"
#include "manager_test_support.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32_t RIDER = 21;

class FitnessPeakTest : public twkmanager::ManagerTest
{
protected:
    FitnessPeakTest() { Random_SeedSharedGenerator(9); }
    std::unique_ptr<DBS_CDatabaseData> m_poWorld = twkmanager::MakeFixtureWorld();
    DBS_CDatabase* Db() { return m_poWorld.get(); }
    // Race 20 (first stage 10 February 2027) as the rider's first objective.
    void GiveObjective()
    {
        DBS_CAccessor(Db(), DYN_cyclist_objective).AddRow(EROW_Key, RIDER);
        DatabaseUtility::SetObjectivePeriodFirst(Db(), RIDER, 0, 20);
        DatabaseUtility::SetObjectivePeriodSecond(Db(), RIDER, 0, 1);
        DBS_CAccessor(Db(), STA_race_fkIDfirst_stage).iSet(EROW_Key, 20, 1020);
        DBS_CAccessor(Db(), STA_stage_gene_i_date).iSet(EROW_Key, 1020, Timer_CTime::ToCell(Timer_CTime::MakeDate(2027, 2, 10)));
    }
};

struct Career : cFitnessProfileCareer
{
    Career(DBS_CDatabase* db, float forme, float fatigue, bool boost = false) : cFitnessProfileCareer(db, RIDER, false, nullptr)
    {
        m_fn_vReset(false);
        m_oWeek.m_fPreparation = forme;
        m_oWeek.m_fFatigue = fatigue;
        m_fn_vUpdateForme();
        m_fForme = forme;
        m_fn_vSetUserTeamBoost(boost);
    }
};

Timer_CTime Day(int32_t year, int32_t month, int32_t day)
{
    return Timer_CTime(Timer_CTime::MakeDate(year, month, day));
}
} // namespace

TEST_F(FitnessPeakTest, DailyGainAndCapTable)
{
    struct Case { float forme, fatigue, peak; bool boost; float gain, cap; };
    const Case cases[] = {
        {96, 0, 0, false, 1.0f, 100},   {89, 0, 0, false, 0.8f, 100}, {85, 0, 0, false, 0.6f, 90},
        {85, 0, 89.8f, false, 0.2f, 90}, {96, 0, 0, true, 1.5f, 100},  {85, 0, 95, false, -5.0f, 90},
        {96, 60, 0, false, 0.925f, 100}, {96, 80, 0, false, 0.85f - 0.2f / 3, 90},
        {96, 120, 0, false, Math_fLerp(0.4f, 0.65f, 0.3f), 80},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.forme << " " << c.fatigue << " " << c.peak);
        Career profile(Db(), c.forme, c.fatigue, c.boost);
        profile.m_fn_vSetPeak(c.peak);
        EXPECT_NEAR(c.gain, profile.m_fn_fGetDailyPeakGain(), 1e-4);
        EXPECT_FLOAT_EQ(c.cap, profile.m_fn_fGetPeakCap());
    }
}

TEST_F(FitnessPeakTest, HealthFactorByInjury)
{
    // Injury kinds of the fixture: kind 5 an injury of level 4, kind 6 a sickness of level 4.
    DBS_CAccessor(Db(), STA_injury).AddRow(EROW_Key, 5);
    DBS_CAccessor(Db(), STA_injury).AddRow(EROW_Key, 6);
    DBS_CAccessor(Db(), STA_injury_value_i_level).iSet(EROW_Key, 5, 4);
    DBS_CAccessor(Db(), STA_injury_value_i_level).iSet(EROW_Key, 6, 4);
    DBS_CAccessor(Db(), STA_injury_fkIDtype_injury_origin).iSet(EROW_Key, 5, 2);
    DBS_CAccessor(Db(), STA_injury_fkIDtype_injury_origin).iSet(EROW_Key, 6, 3);
    struct Case { int32_t kind, canRace, phase; float factor; };
    for (const Case& c : std::initializer_list<Case>{{5, 1, 1, 0.2f}, {6, 1, 1, 0.6f}, {6, 1, 2, 0.2f}, {5, 0, 1, 0.0f}})
    {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.canRace << " " << c.phase);
        DBS_CAccessor injuries(Db(), DYN_injury);
        const int32_t key = injuries.AddRow(EROW_Key, 0);
        DBS_CAccessor(Db(), DYN_injury_fkIDinjury).iSet(EROW_Key, key, c.kind);
        DBS_CAccessor(Db(), DYN_injury_value_b_can_race).iSet(EROW_Key, key, c.canRace);
        DBS_CAccessor(Db(), DYN_injury_value_i_phase).iSet(EROW_Key, key, c.phase);
        DBS_CAccessor(Db(), DYN_cyclist_fkIDinjury).iSet(EROW_Key, RIDER, key);
        Career profile(Db(), 96, 0);
        EXPECT_NEAR(c.factor, profile.m_fn_fGetHealthFactor(), 1e-5);
    }
    DBS_CAccessor(Db(), DYN_cyclist_fkIDinjury).iSet(EROW_Key, RIDER, 0);
    EXPECT_FLOAT_EQ(1.0f, Career(Db(), 96, 0).m_fn_fGetHealthFactor());
}

TEST_F(FitnessPeakTest, NoObjectiveNoBuildUp)
{
    Career profile(Db(), 96, 0);
    profile.m_fn_vUpdatePeakDay(Day(2027, 1, 20), {});
    EXPECT_FLOAT_EQ(0.0f, profile.m_fn_fGetPeakValue(0));
}

TEST_F(FitnessPeakTest, ObjectiveWithin56DaysAndAStartedBuildUpContinues)
{
    GiveObjective();
    Career profile(Db(), 96, 0);
    EXPECT_EQ(0, profile.m_fn_iFindNearObjective(Day(2026, 12, 10), 1)); // 62 days before
    EXPECT_EQ(20, profile.m_fn_iFindNearObjective(Day(2027, 1, 20), 1));
    EXPECT_EQ(0, profile.m_fn_iFindNearObjective(Day(2027, 2, 10), 1)); // not before any more
    profile.m_fn_vUpdatePeakDay(Day(2027, 1, 20), {});
    EXPECT_FLOAT_EQ(1.0f, profile.m_fn_fGetPeakValue(0));
    EXPECT_FLOAT_EQ(1.0f, profile.m_fn_fGetPeakValue(1));
    profile.m_fn_vUpdatePeakDay(Day(2027, 3, 20), {RIDER}); // objective passed; camp day
    EXPECT_FLOAT_EQ(3.0f, profile.m_fn_fGetPeakValue(0));
    EXPECT_FLOAT_EQ(2.0f, profile.m_fn_fGetPeakValue(3));
}

TEST_F(FitnessPeakTest, PeakStartsCountsDownAndEndsWithItsHistory)
{
    GiveObjective();
    Career profile(Db(), 96, 0);
    profile.m_fn_vSetPeak(99.5f);
    profile.m_fn_vUpdatePeakDay(Day(2026, 12, 31), {});
    // Objective 1 on 10 February is 41 days away: the peak starts.
    const float peak = profile.m_fn_fGetPeakValue(0);
    ASSERT_GE(peak, 118.2f);
    ASSERT_LE(peak, 124.4f);
    DBS_CAccessor history(Db(), DYN_cyclist_fitpeak_history);
    ASSERT_EQ(1, history.GetNumRows());
    EXPECT_EQ(20270101, DBS_CAccessor(Db(), DYN_cyclist_fitpeak_history_value_i_date_begin).iGet(EROW_Index, 0));
    EXPECT_EQ(20270119, DBS_CAccessor(Db(), DYN_cyclist_fitpeak_history_value_i_date_end_min).iGet(EROW_Index, 0));
    EXPECT_EQ(20270125, DBS_CAccessor(Db(), DYN_cyclist_fitpeak_history_value_i_date_end_max).iGet(EROW_Index, 0));
    EXPECT_FLOAT_EQ(2.0f, profile.m_fn_fGetPeakPhase());

    const int32_t days = static_cast<int32_t>(peak) - 100;
    Timer_CTime date = Day(2027, 1, 1);
    for (int32_t day = 0; day < days; ++day, date.AddDays(1))
        profile.m_fn_vUpdatePeakDay(date, {});
    EXPECT_FLOAT_EQ(0.0f, profile.m_fn_fGetPeakValue(0));
    EXPECT_FLOAT_EQ(0.0f, profile.m_fn_fGetPeakValue(1));
    date.AddDays(-1);
    const int32_t end = DBS_CAccessor(Db(), DYN_cyclist_fitpeak_history_value_i_date_end_min).iGet(EROW_Index, 0);
    EXPECT_EQ(date.GetYear() * 10000 + date.GetMonth() * 100 + date.GetDay(), end);
}

TEST_F(FitnessPeakTest, PeakPhaseFromTheFirstDecimal)
{
    struct Case { float peak; float phase; };
    for (const Case& c : std::initializer_list<Case>{{100.5f, 0}, {118.3f, 2}, {103.4f, 1}, {104.3f, 2}, {101.2f, 1}})
    {
        SCOPED_TRACE(c.peak);
        Career profile(Db(), 96, 0);
        profile.m_fn_vSetPeak(c.peak);
        EXPECT_FLOAT_EQ(c.phase, profile.m_fn_fGetPeakPhase());
    }
}

TEST_F(FitnessPeakTest, EndWithoutHistoryReports)
{
    Career profile(Db(), 96, 0);
    profile.m_fn_vSetPeak(100.5f);
    profile.m_fn_vUpdatePeakDay(Day(2027, 1, 20), {});
    EXPECT_FLOAT_EQ(0.0f, profile.m_fn_fGetPeakValue(0));
    EXPECT_TRUE(m_oLog.Contains("FitPeak History: No updatable data found."));
}
