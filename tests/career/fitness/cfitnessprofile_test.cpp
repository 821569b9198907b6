// The fitness profiles: stage cost, one-off stage and reset, sickness malus, bands and trends,
// the x600 store, and the career day and week model.
#include "career/fitness/cfitnessprofilecareer.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "foundation/timer_ctime.h"
#include "manager_test_support.h"

#include <gtest/gtest.h>

namespace
{
class FitnessProfileTest : public twkmanager::ManagerTest
{
protected:
    std::unique_ptr<DBS_CDatabaseData> m_poWorld = twkmanager::MakeFixtureWorld();
    DBS_CDatabase* Db() { return m_poWorld.get(); }
    static constexpr int32_t RIDER = 11;
};

struct OneOff : cFitnessProfileOneOff
{
    OneOff(DBS_CDatabase* db, int32_t rider) : cFitnessProfileOneOff(db, rider, false, 3) { m_fn_vReset(false); }
    void Set(float freshness, float fatigue)
    {
        m_fFreshness = freshness;
        m_oWeek.m_fFatigue = fatigue;
    }
};

struct Career : cFitnessProfileCareer
{
    Career(DBS_CDatabase* db, int32_t rider, bool user = false) : cFitnessProfileCareer(db, rider, user, nullptr)
    {
        m_fn_vReset(false);
    }
    sFitnessWeekState& Week() { return m_oWeek; }
    void SetForme(float forme) { m_fForme = forme; }
};

Timer_CTime Day(int32_t year, int32_t month, int32_t day)
{
    return Timer_CTime(Timer_CTime::MakeDate(year, month, day));
}
} // namespace

TEST_F(FitnessProfileTest, StageCostTable)
{
    struct Case
    {
        const char* name;
        float effort, length;
        bool tt;
        int32_t cobble, relief;
        float climb, cost;
    };
    const Case cases[] = {
        {"flat 200 km at 60", 60, 200000, false, 0, 1, 0, 200 * 0.7f / 7.5f + 57 / 4.7f},
        {"nothing", 0, 0, false, 0, 1, 0, 0},
        {"effort 100 on 0 m", 100, 0, false, 0, 1, 0, 68 / 4.7f},
        {"mountain TT 40 km as 20", 0, 40000, true, 0, 4, 0, 20.0f},
        {"flat TT 5 km as 10", 0, 5000, true, 0, 1, 0, 10 * 0.7f / 2.0f},
        {"cobbles 2 beat the TT", 0, 70000, true, 2, 4, 0, 70 * 0.7f / 7.0f},
        {"cobbles 4", 0, 55000, false, 4, 1, 0, 55 * 0.7f / 5.5f},
        {"hill at 2 % climb", 0, 100000, false, 0, 2, 2000, 100 * 0.7f / 6.5f},
        {"unknown relief", 0, 10000, false, 0, 3, 0, 10 * 0.7f},
        {"unknown cobbles", 0, 10000, false, 5, 1, 0, 10 * 0.7f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Career profile(Db(), RIDER);
        profile.m_fn_vApplyStage(c.effort, 70, c.length, c.tt, c.cobble, c.relief, c.climb);
        EXPECT_NEAR(100.0f - c.cost, profile.m_fn_fGetFreshnessRaw(), 1e-3);
    }
}

TEST_F(FitnessProfileTest, OneOffStageRecoveryAndGraph)
{
    struct Case { float recovery; float gain; float constant; };
    for (const Case& c : std::initializer_list<Case>{{85, 25.0f, -0.7f}, {50, 22.5f, -0.5f}})
    {
        SCOPED_TRACE(c.recovery);
        OneOff profile(Db(), RIDER);
        profile.Set(50.0f, 10.0f);
        profile.m_fn_vApplyStage(40, c.recovery, 0, false, 0, 1, 0); // cost 40 / 4.7
        EXPECT_NEAR(50.0f - 40 / 4.7f + c.gain, profile.m_fn_fGetFreshnessRaw(), 1e-3);
        EXPECT_NEAR(10.0f + 40 * 40 * 0.0004f - 40 * 0.005f + c.constant, profile.m_fn_fGetFatigue(), 1e-3);
    }
    OneOff profile(Db(), RIDER);
    profile.m_fn_vSave(); // the process saves a profile right after its reset
    profile.m_fn_vApplyStage(30, 70, 0, false, 0, 1, 0);
    DBS_CAccessor(Db(), STA_race_gene_i_number_stages).iSet(EROW_Key, 10, 21);
    const std::vector<float> graph = profile.m_fn_pfBuildTourGraph(10);
    ASSERT_EQ(63u, graph.size());
    EXPECT_FLOAT_EQ(30.0f, graph[42]);
    for (int32_t i = 1; i < 21; ++i)
        EXPECT_FLOAT_EQ(-1.0f, graph[static_cast<size_t>(i)]);
}

TEST_F(FitnessProfileTest, OneOffResetWithoutRandomOption)
{
    OneOff profile(Db(), RIDER);
    EXPECT_FLOAT_EQ(100.0f, profile.m_fn_fGetPreparation());
    EXPECT_FLOAT_EQ(0.0f, profile.m_fn_fGetFatigue());
    EXPECT_FLOAT_EQ(100.0f, profile.m_fn_fGetFreshnessRaw());
    EXPECT_FLOAT_EQ(100.0f, profile.m_fn_fGetForme());
}

TEST_F(FitnessProfileTest, SicknessMalusByPhase)
{
    struct Case { int32_t phase, level; float daysLeft; int32_t talent; float malus; };
    const Case cases[] = {
        {1, 2, 5, 0, 4.0f}, {2, 3, 5, 10, 12.6f}, {3, 2, 5, 0, 4.0f / 1.8f}, {3, 2, 4, 0, 4.0f / (1.8f * 1.8f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.phase << " " << c.daysLeft);
        Career profile(Db(), RIDER);
        profile.m_fn_vStartSickness(1, c.level, 5, 0);
        profile.m_fn_vUpdateSickness(c.phase, c.level, c.daysLeft, c.talent);
        EXPECT_NEAR(c.malus, profile.m_fn_fGetSicknessMalus(), 1e-4);
    }
    Career profile(Db(), RIDER);
    profile.m_fn_vStartSickness(2, 2, 5, 0);
    profile.m_fn_vUpdateSickness(7, 2, 5, 0); // unknown phase: kept, still scaled
    EXPECT_TRUE(m_oLog.Contains("unknown sickness phase"));
    EXPECT_FLOAT_EQ(8.0f, profile.m_fn_fGetSicknessMalus());
    profile.m_fn_vEndSickness();
    EXPECT_FLOAT_EQ(0.0f, profile.m_fn_fGetSicknessMalus());
}

TEST_F(FitnessProfileTest, FormeStaysInRange)
{
    struct Case { float preparation, malus, fatigue, forme; };
    for (const Case& c : std::initializer_list<Case>{{90, 0, 50, 90}, {90, 0, 100, 70}, {10, 20, 100, 0},
                                                     {150, 0, 0, 100}, {80, 5, 60, 71}})
    {
        Career profile(Db(), RIDER);
        profile.Week().m_fPreparation = c.preparation;
        profile.Week().m_fFatigue = c.fatigue;
        profile.m_fn_vSetSicknessMalus(c.malus);
        profile.m_fn_vUpdateForme();
        EXPECT_FLOAT_EQ(c.forme, profile.m_fn_fGetForme());
    }
}

TEST_F(FitnessProfileTest, SaveAndLoadRoundTripAndNegativeFreshnessStoresZero)
{
    Career saved(Db(), RIDER);
    saved.Week().m_fPreparation = 83.25f;
    saved.Week().m_fFatigue = 41.7f;
    saved.Week().m_aiLastWeeks = {56, 84, 98, 112};
    saved.m_fn_vSetSicknessMalus(3.3f);
    saved.m_fn_vSetFreshnessRaw(-12.0f); // after a hard stage, before the next day update
    saved.m_fn_vSave();
    EXPECT_EQ(0, DBS_CAccessor(Db(), DYN_cyclist_fitness_value_i_freshness).iGet(EROW_Key, RIDER));

    saved.m_fn_vSetFreshnessRaw(64.2f);
    saved.m_fn_vSave();
    Career loaded(Db(), RIDER);
    loaded.m_fn_vLoad();
    EXPECT_NEAR(41.7f, loaded.m_fn_fGetFatigue(), 1.0f / 600);
    EXPECT_NEAR(64.2f, loaded.m_fn_fGetFreshnessRaw(), 1.0f / 600);
    EXPECT_NEAR(3.3f, loaded.m_fn_fGetSicknessMalus(), 1.0f / 600);
    EXPECT_FLOAT_EQ(83.25f, loaded.m_fn_fGetPreparation());
    EXPECT_EQ((std::vector<int32_t>{56, 84, 98, 112}), loaded.GetWeekState().m_aiLastWeeks);
    EXPECT_NEAR(83.25f - 3.3f, loaded.m_fn_fGetForme(), 2.0f / 600);

    Career missing(Db(), 9999);
    missing.m_fn_vLoad();
    EXPECT_TRUE(m_oLog.Contains("Rider not found in the database !"));
}

TEST_F(FitnessProfileTest, X600EncodingIsClampedNeverWrapped)
{
    struct Case { float value; int32_t cell; };
    for (const Case& c : std::initializer_list<Case>{{0, 0}, {-5, 0}, {1, 600}, {100, 60000}, {109.225f, 65535},
                                                     {200, 65535}})
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(c.cell, cFitnessProfile::m_fn_iEncodeX600(c.value));
    }
    EXPECT_FLOAT_EQ(100.0f, cFitnessProfile::m_fn_fDecodeX600(60000));
    EXPECT_NEAR(109.225f, cFitnessProfile::m_fn_fDecodeX600(-1), 1e-3); // read back unsigned
}

TEST_F(FitnessProfileTest, WeekStateTable)
{
    struct Case
    {
        const char* name;
        float preparation, atWeekStart, fatigue;
        int32_t charge, raceDays;
        std::vector<int32_t> lastWeeks;
        float newPreparation, newFatigue;
    };
    const Case cases[] = {
        {"rest week", 70, 70, 50, 56, 0, {56, 56, 56, 70}, 70 + (59.5f - 70) / 3, 25},
        {"two race days, five rest days", 60, 60, 50, 72, 2, {60, 60, 60, 60}, 60 + (63.0f - 60) / 6,
         50 - 25.0f / 7 * 5},
        {"one day at 12: no rest term", 60, 60, 50, 60, 0, {60, 60, 60, 60}, 60, 50},
        {"four hard weeks from 80", 80, 80, 10, 112, 0, {112, 112, 112, 112}, 80 + 32.0f / 6,
         10 + 15 + (1.0f / 3)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Career profile(Db(), RIDER);
        sFitnessWeekState state;
        state.m_fPreparation = c.preparation;
        state.m_fPreparationAtWeekStart = c.atWeekStart;
        state.m_fFatigue = c.fatigue;
        state.m_iWeekCharge = c.charge;
        state.m_iRaceDaysInWeek = c.raceDays;
        state.m_aiLastWeeks = c.lastWeeks;
        profile.m_fn_vUpdateWeekState(state);
        EXPECT_NEAR(c.newPreparation, state.m_fPreparation, 1e-3);
        EXPECT_NEAR(c.newFatigue, state.m_fFatigue, 1e-3);
        EXPECT_EQ(0, state.m_iWeekCharge);
        EXPECT_LE(state.m_fPreparation, 100.0f);
    }
}

TEST_F(FitnessProfileTest, DayUpdateRecoversFreshnessWithinRange)
{
    struct Case { float forme, recovery, gain; };
    for (const Case& c : std::initializer_list<Case>{{100, 85, 26.0f}, {0, 50, 21.528f}})
    {
        SCOPED_TRACE(c.forme);
        Career profile(Db(), RIDER);
        profile.m_fn_vSetFreshnessRaw(-10.0f);
        profile.Week().m_fPreparation = c.forme;
        profile.Week().m_fFatigue = 0.0f;
        profile.SetForme(c.forme);
        const Timer_CTime day = Day(2027, 1, 1); // day of year 0: no season step
        profile.m_fn_vUpdateDay(day, c.recovery, day.GetWeekOfYear());
        EXPECT_NEAR(std::max(0.0f, -10.0f + c.gain), profile.m_fn_fGetFreshnessRaw(), 1e-3);
    }
}

TEST_F(FitnessProfileTest, SeasonStartDrawsFromTheDefaultWeekCharge)
{
    // Without objectives the planner gives programme 1 (daily charge 12) every week.
    struct Case { int32_t level, lo, hi, daily; };
    for (const Case& c : std::initializer_list<Case>{{0, 60, 70, 12}, {1, 70, 80, 12}, {2, 80, 90, 12}, {3, 90, 95, 12},
                                                     {7, 60, 70, 12}})
    {
        SCOPED_TRACE(c.level);
        Random_SeedSharedGenerator(3);
        Career profile(Db(), RIDER);
        profile.m_fn_vSave();
        profile.m_fn_vSetDefaultWeekCharge(c.level);
        const Timer_CTime day = Day(2027, 1, 2);
        profile.m_fn_vUpdateDay(day, 70, day.GetWeekOfYear());
        EXPECT_GE(profile.m_fn_fGetPreparation(), static_cast<float>(c.lo));
        EXPECT_LE(profile.m_fn_fGetPreparation(), static_cast<float>(c.hi));
        EXPECT_EQ(c.daily, profile.m_fn_iGetCurrentDayCharge());
        EXPECT_EQ(4u, profile.GetWeekState().m_aiLastWeeks.size());
    }
    EXPECT_TRUE(m_oLog.Contains("Unexpected default week charge !"));
}

TEST_F(FitnessProfileTest, RaceDayChargeAndRaceLoad)
{
    Career profile(Db(), RIDER);
    profile.m_fn_vSave();
    profile.m_fn_vSetDefaultWeekCharge(0);
    const Timer_CTime day = Day(2027, 1, 2);
    profile.m_fn_vUpdateDay(day, 70, day.GetWeekOfYear());
    EXPECT_EQ(4, profile.m_fn_iAddRaceDayCharge()); // programme 1: a race day adds 4 on top
    EXPECT_EQ(16, profile.GetWeekState().m_iWeekCharge);
    EXPECT_EQ(1, profile.GetWeekState().m_iRaceDaysInWeek);

    profile.m_fn_vSetRaceDay(true); // today: bit 30, counts 1
    EXPECT_FLOAT_EQ(1.0f / 10.0f, profile.m_fn_fGetRaceLoad());
}

TEST_F(FitnessProfileTest, TrendsFollowBandChanges)
{
    Career profile(Db(), RIDER, true);
    profile.Week().m_fPreparation = 100;
    profile.Week().m_fFatigue = 0;
    profile.m_fn_vUpdateForme();
    profile.m_fn_vInitTrends();
    EXPECT_EQ(0, profile.m_fn_iGetTrends());
    profile.Week().m_fPreparation = 60; // forme band 0 -> 4: direction 0
    profile.m_fn_vUpdateForme();
    profile.m_fn_vUpdateTrends();
    EXPECT_EQ(1, profile.m_fn_iGetTrends());
    for (int32_t day = 0; day < 7; ++day)
        profile.m_fn_vUpdateTrends();
    EXPECT_EQ(0, profile.m_fn_iGetTrends()); // days wrapped to 0 and stay 0
}
