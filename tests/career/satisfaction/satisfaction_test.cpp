// The satisfaction process and its criteria on the generated mini world: rows and records at
// INIT, the stored x500 values, the day updates of each criterion, the race feeds, the year reset.
#include "career/calendar/gm2_cgameprocess_event.h"
#include "career/satisfaction/gm2_cgameprocess_satisfaction.h"
#include "career/satisfaction/gm2_csatisfactioncriterion.h"
#include "career/support/career_harness.h"
#include "database/ccaracmanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_signals.h"

#include <gtest/gtest.h>

namespace
{
class SatisfactionTest : public ::testing::Test
{
protected:
    SatisfactionTest()
    {
        // The season's dated events (the inter-season sets the season length), then the career.
        m_oCareer.Manager().m_oSignalNewSeasonDate.Emit(CDateYMD(2027, CMonth(1), 1), 1);
        m_oCareer.NewCareer();
        RegSignal_GetCyclistAge::Connect(m_oAge, this, &SatisfactionTest::Age);
    }
    ~SatisfactionTest() override
    {
        cCaracManager::ResetRiderTypeWeightsForTests();
        ResetEventList();
    }

    GM2_CGameProcess_Satisfaction& Satisfaction() { return *m_oCareer.Manager().GetModeProcesses().m_poSatisfaction; }
    DBS_CDatabase* Db() { return &m_oCareer.Database(); }
    int32_t Get(int32_t column, int32_t key) { return DBS_CAccessor(Db(), column).iGet(EROW_Key, key); }
    void Set(int32_t column, int32_t key, int32_t value) { DBS_CAccessor(Db(), column).iSet(EROW_Key, key, value); }
    void SetF(int32_t column, int32_t key, float value) { DBS_CAccessor(Db(), column).fSet(EROW_Key, key, value); }
    int32_t FirstRider() { return DBS_CAccessor(Db(), DYN_cyclist).GetRow(0, EROW_Index, EROW_Key); }
    int32_t Age(int32_t, int32_t) { return m_iAge; }
    static Timer_CTime Day(int32_t month, int32_t day) { return Timer_CTime(Timer_CTime::MakeDate(2027, month, day)); }

    twkcareer::CareerHarness m_oCareer{23};
    int32_t m_iAge = 26;
    RegSignal_GetCyclistAge::Connection m_oAge;
};
} // namespace

TEST_F(SatisfactionTest, InitMakesARowAndARecordAtOneHundredForEveryRider)
{
    DBS_CAccessor riders(Db(), DYN_cyclist);
    EXPECT_EQ(DBS_CAccessor(Db(), DYN_cyclist_satisfaction).GetNumRows(), riders.GetNumRows());
    EXPECT_EQ(Satisfaction().GetRecords().size(), static_cast<size_t>(riders.GetNumRows()));
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
    {
        const int32_t rider = riders.GetRow(row, EROW_Index, EROW_Key);
        EXPECT_EQ(Get(DYN_cyclist_satisfaction_value_i_race_days, rider), 50000);
        EXPECT_EQ(Get(DYN_cyclist_satisfaction_value_i_neutral, rider), 50000);
        EXPECT_EQ(Satisfaction().m_fn_fGetSatisfaction(rider), 100.0f);
    }
    EXPECT_GT(Satisfaction().m_fn_fGetLastDayOfSeason(), 200.0f);
}

TEST_F(SatisfactionTest, ARiderWithoutARecordCountsAsFullySatisfied)
{
    EXPECT_EQ(Satisfaction().m_fn_fGetSatisfaction(999999), 100.0f);
    EXPECT_EQ(Satisfaction().m_fn_fGetCriterionValue(999999, 2), 100.0f);
}

TEST_F(SatisfactionTest, StoredValuesReadBackUnsigned)
{
    struct Case { float value; int32_t stored; float back; };
    for (const Case& c : {Case{100.0f, 50000, 100.0f}, Case{0.0f, 0, 0.0f}, Case{66.667f, 33333, 66.666f}, Case{120.0f, 50000, 100.0f}})
    {
        EXPECT_EQ(GM2_CSatisfactionCriterion::m_fn_iEncode(c.value), c.stored) << c.value;
        EXPECT_NEAR(GM2_CSatisfactionCriterion::m_fn_fDecode(c.stored), c.back, 1e-3f) << c.value;
    }
    // A 16-bit cell holding 50000 reads back as 100, not as a negative number.
    EXPECT_EQ(GM2_CSatisfactionCriterion::m_fn_fDecode(static_cast<int16_t>(50000)), 100.0f);
}

// A rider who has started no race drops to 0 in prestige and suitability on 1 April.
TEST_F(SatisfactionTest, NoRaceByAprilEmptiesPrestigeAndSuitability)
{
    const int32_t rider = FirstRider();
    Timer_CTime march = Day(3, 31);
    Satisfaction().OnDayTurn(&march);
    EXPECT_EQ(Satisfaction().m_fn_fGetCriterionValue(rider, 1), 100.0f);
    Timer_CTime april = Day(4, 1);
    Satisfaction().OnDayTurn(&april);
    EXPECT_EQ(Satisfaction().m_fn_fGetCriterionValue(rider, 1), 0.0f);
    EXPECT_EQ(Satisfaction().m_fn_fGetCriterionValue(rider, 2), 0.0f);
    EXPECT_EQ(Satisfaction().m_fn_fGetCriterionValue(rider, 3), 100.0f);
    EXPECT_EQ(Get(DYN_cyclist_satisfaction_value_i_race_prestige, rider), 0);
}

TEST_F(SatisfactionTest, PrestigeAndSuitabilityFollowTheRacesStarted)
{
    const int32_t rider = FirstRider();
    const auto* criteria = Satisfaction().m_fn_poGetCriteria(rider);
    ASSERT_NE(criteria, nullptr);
    const auto& prestige = static_cast<const GM2_CSatisfactionRacePrestige&>(*(*criteria)[1]);
    const auto& suitability = static_cast<const GM2_CSatisfactionRaceSuitability&>(*(*criteria)[2]);
    Set(DYN_cyclist_satisfaction_value_i_races_count, rider, 2);
    SetF(DYN_cyclist_satisfaction_value_f_prestige_sum, rider, 2.0f * prestige.m_fn_fGetMaximum());
    SetF(DYN_cyclist_satisfaction_value_f_suitability_sum, rider, 2.0f * suitability.m_fn_fGetCentre());
    Timer_CTime may = Day(5, 10);
    Satisfaction().OnDayTurn(&may);
    EXPECT_EQ(Satisfaction().m_fn_fGetCriterionValue(rider, 1), 100.0f);
    EXPECT_NEAR(Satisfaction().m_fn_fGetCriterionValue(rider, 2), 50.0f, 1e-3f);
    Timer_CTime november = Day(11, 10); // outside April..October: values stay
    SetF(DYN_cyclist_satisfaction_value_f_prestige_sum, rider, 0.0f);
    Satisfaction().OnDayTurn(&november);
    EXPECT_EQ(Satisfaction().m_fn_fGetCriterionValue(rider, 1), 100.0f);
}

TEST_F(SatisfactionTest, RaceDaysAboveTheExpectationNeverLoseAndBelowLoseOneADay)
{
    const int32_t rider = FirstRider();
    Timer_CTime june = Day(6, 15);
    struct Case { int32_t raceDays; float startValue; float low, high; };
    for (const Case& c : {Case{60, 80.0f, 80.0f, 81.0f}, Case{0, 80.0f, 79.0f, 79.0f}})
    {
        SCOPED_TRACE(c.raceDays);
        Set(DYN_cyclist_satisfaction_value_i_race_days_count, rider, c.raceDays);
        (*Satisfaction().m_fn_poGetCriteria(rider))[0]->m_fn_vSetValue(c.startValue);
        Satisfaction().OnDayTurn(&june);
        EXPECT_GE(Satisfaction().m_fn_fGetCriterionValue(rider, 0), c.low);
        EXPECT_LE(Satisfaction().m_fn_fGetCriterionValue(rider, 0), c.high);
    }
}

TEST_F(SatisfactionTest, InjuredDaysLowerTheExpectedRaceDays)
{
    const int32_t rider = FirstRider();
    const auto& days = static_cast<const GM2_CSatisfactionRaceDays&>(*(*Satisfaction().m_fn_poGetCriteria(rider))[0]);
    Timer_CTime june = Day(6, 15);
    Satisfaction().OnDayTurn(&june);
    const float healthy = days.m_fn_fGetExpected();
    // An injury that keeps him from racing counts every day, all year long.
    const int32_t injury = DBS_CAccessor(Db(), DYN_injury).AddRow(EROW_Key);
    Set(DYN_injury_value_b_can_race, injury, 0);
    Set(DYN_cyclist_fkIDinjury, rider, injury);
    Satisfaction().OnDayTurn(&june);
    Satisfaction().OnDayTurn(&june);
    EXPECT_EQ(Get(DYN_cyclist_satisfaction_value_i_unavailable_days, rider), 2);
    const float season = Satisfaction().m_fn_fGetLastDayOfSeason();
    EXPECT_NEAR(days.m_fn_fGetExpected(), healthy * (1.0f - 2.0f * 1.15f / season), 1e-3f);
    Set(DYN_cyclist_fkIDinjury, rider, 0);
}

TEST_F(SatisfactionTest, ASeasonOfNoLengthNeverMovesTheRaceDays)
{
    const int32_t rider = FirstRider();
    GM2_CSatisfactionRaceDays days(Db(), rider, 0.0f);
    days.m_fn_vReset();
    for (int32_t month : {1, 4, 9})
    {
        days.m_fn_vUpdateDay(Day(month, 1));
        EXPECT_EQ(days.m_fn_fGetValue(), 100.0f);
    }
}

TEST_F(SatisfactionTest, TargetRangesFollowDivisionAgeAndRating)
{
    const int32_t rider = FirstRider();
    const int32_t team = Get(DYN_cyclist_fkIDteam, rider);
    Set(DYN_team_fkIDdivision, team, 10);
    SetF(DYN_cyclist_value_f_carac_average, rider, 78.0f);
    struct Case { int32_t division; float level; int32_t age; float min, max, centre, target; };
    for (const Case& c : {Case{10, 50.0f, 26, 35.0f, 55.0f, 91.0f, 67.5f}, Case{10, 90.0f, 26, 35.0f, 55.0f, 91.0f, 67.5f},
                          Case{10, 50.0f, 20, 18.0f, 38.0f, 87.0f, 0.85f * 67.5f}, Case{11, 70.0f, 26, 2.0f, 22.0f, 91.0f, 67.5f},
                          Case{11, 76.0f, 26, 20.0f, 40.0f, 91.0f, 67.5f}, Case{12, 70.0f, 26, 10.0f, 25.0f, 91.0f, 60.0f}})
    {
        SCOPED_TRACE(c.division * 1000 + static_cast<int32_t>(c.level) * 10 + c.age);
        Set(DYN_team_fkIDdivision, team, c.division);
        SetF(DYN_team_value_f_level, team, c.level);
        m_iAge = c.age;
        GM2_CSatisfactionRacePrestige prestige(Db(), rider);
        GM2_CSatisfactionRaceSuitability suitability(Db(), rider);
        GM2_CSatisfactionRaceDays days(Db(), rider, 300.0f);
        EXPECT_NEAR(prestige.m_fn_fGetMinimum(), c.min, 1e-4f);
        EXPECT_NEAR(prestige.m_fn_fGetMaximum(), c.max, 1e-4f);
        EXPECT_EQ(suitability.m_fn_fGetCentre(), c.centre);
        EXPECT_NEAR(days.m_fn_fGetTarget(), c.target, 1e-3f);
    }
}

TEST_F(SatisfactionTest, StagesAndFirstStagesCountForTheRidersInTheRace)
{
    DBS_CAccessor stages(Db(), STA_stage);
    ASSERT_GT(stages.GetNumRows(), 0);
    const int32_t stage = stages.GetRow(0, EROW_Index, EROW_Key);
    const int32_t race = Get(STA_stage_fkIDrace, stage);
    const int32_t rider = FirstRider();
    Set(DYN_cyclist_fkIDrace, rider, race);
    Set(STA_stage_gene_i_stage_number, stage, 1);
    Satisfaction().OnEndStage(stage, nullptr);
    Set(STA_stage_gene_i_stage_number, stage, 2);
    Satisfaction().OnEndStage(stage, nullptr);
    EXPECT_EQ(Get(DYN_cyclist_satisfaction_value_i_race_days_count, rider), 2);
    EXPECT_EQ(Get(DYN_cyclist_satisfaction_value_i_races_count, rider), 1);
    Satisfaction().OnPreStageRace(race);
    EXPECT_NE(DBS_CAccessor(Db(), DYN_cyclist_satisfaction_value_f_prestige_sum).fGet(EROW_Key, rider), 0.0f);
    Set(DYN_cyclist_fkIDrace, rider, 0);
}

TEST_F(SatisfactionTest, TheYearTurnResetsValuesCountersAndSums)
{
    const int32_t rider = FirstRider();
    Timer_CTime april = Day(4, 2);
    Satisfaction().OnDayTurn(&april);
    Set(DYN_cyclist_satisfaction_value_i_race_days_count, rider, 12);
    SetF(DYN_cyclist_satisfaction_value_f_prestige_sum, rider, 40.0f);
    Satisfaction().OnYearTurn(&april);
    for (int32_t index = 0; index < 4; ++index)
        EXPECT_EQ(Satisfaction().m_fn_fGetCriterionValue(rider, index), 100.0f) << index;
    EXPECT_EQ(Get(DYN_cyclist_satisfaction_value_i_race_days_count, rider), 0);
    EXPECT_EQ(DBS_CAccessor(Db(), DYN_cyclist_satisfaction_value_f_prestige_sum).fGet(EROW_Key, rider), 0.0f);
}

TEST_F(SatisfactionTest, ALoadedCareerRebuildsTheRecordsFromTheStoredValues)
{
    const int32_t rider = FirstRider();
    Set(DYN_cyclist_satisfaction_value_i_race_suitability, rider, 12345);
    Satisfaction().NotifyLoadGame();
    EXPECT_NEAR(Satisfaction().m_fn_fGetCriterionValue(rider, 2), 24.69f, 1e-4f);
    EXPECT_EQ(Satisfaction().GetRecords().size(), static_cast<size_t>(DBS_CAccessor(Db(), DYN_cyclist_satisfaction).GetNumRows()));
}
