// The injuries process on the manager tests' fixture world (career mode): debug and in-race
// injuries, the sickness phases and their fitness malus, healing, lookups, handicaps and news.
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/injury/gm2_cgameprocess_injuries.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_cmodeprocesses.h"
#include "manager_test_support.h"

#include <gtest/gtest.h>

namespace
{
constexpr int32_t USER_RIDER = 21; // team 2 is the user's team in the fixture
constexpr int32_t AI_RIDER = 31;

class InjuriesTest : public twkmanager::WorldTest
{
protected:
    InjuriesTest()
    {
        Random_SeedSharedGenerator(1234);
        DBS_CDatabase* db = m_poWorld.get();
        // Injury kinds: origin 2 (injuries) keys 21..24, origin 3 (sicknesses) keys 31..34, level = key % 10.
        for (int32_t origin : {2, 3})
            for (int32_t level = 1; level <= 4; ++level)
            {
                const int32_t key = origin * 10 + level;
                DBS_CAccessor(db, STA_injury).AddRow(EROW_Key, key);
                DBS_CAccessor(db, STA_injury_fkIDtype_injury_origin).iSet(EROW_Key, key, origin);
                DBS_CAccessor(db, STA_injury_value_i_level).iSet(EROW_Key, key, level);
                DBS_CAccessor(db, STA_injury_value_f_duration_min).fSet(EROW_Key, key, 10.0f * level);
                DBS_CAccessor(db, STA_injury_value_f_duration_max).fSet(EROW_Key, key, 20.0f * level);
            }
        for (int32_t state = 1; state <= 4; ++state)
        {
            DBS_CAccessor(db, STA_cyclist_state).AddRow(EROW_Key, state);
            DBS_CAccessor(db, STA_cyclist_state_value_b_can_be_injured).iSet(EROW_Key, state, state == 3);
            DBS_CAccessor(db, STA_cyclist_state_value_b_can_get_sick).iSet(EROW_Key, state, state == 3);
        }
        RegSignal_GetLocalDatabase::Connect(m_oLocal, this, &InjuriesTest::Local);
        RegSignal_GetGameMode::Connect(m_oMode, this, &InjuriesTest::Mode);
        DBS_CAccessor(db, STA_news_type).AddRow(EROW_Key, 4);
        for (int32_t text : {9396, 9400, 9401, 9404})
        {
            DBS_CAccessor(db, STA_LOC).AddRow(EROW_Key, text);
            DBS_CAccessor(db, STA_LOC_gene_sz_text).szSet(EROW_Key, text, "$CYCLISTNAME$ $INJURY$");
        }
        m_poFitness = std::make_unique<GM2_CGameProcess_Fitness>(m_poManager.get());
        m_poFitness->m_fn_vInit();
        m_poInjuries = std::make_unique<GM2_CGameProcess_Injuries>(m_poManager.get(), m_poFitness.get());
    }
    ~InjuriesTest() override
    {
        m_poInjuries.reset();
        m_poFitness.reset();
        cCaracManager::ResetRiderTypeWeightsForTests();
    }
    int32_t Get(int32_t column, int32_t key) { return DBS_CAccessor(m_poWorld.get(), column).iGet(EROW_Key, key); }
    float GetF(int32_t column, int32_t key) { return DBS_CAccessor(m_poWorld.get(), column).fGet(EROW_Key, key); }
    int32_t NewsCount() { return DBS_CAccessor(m_poWorld.get(), DYN_news).GetNumRows(); }
    void Days(int32_t count)
    {
        Timer_CTime date(Timer_CTime::MakeDate(2027, 1, 2));
        for (int32_t day = 0; day < count; ++day, date.AddDays(1))
            m_poInjuries->m_fn_vDayTurn(&date);
    }
    DBS_CDatabase* Local() { return m_poWorld.get(); }
    int32_t Mode() { return GM2_CAbstractGameManager::GAMEMODE_CAREER; }
    RegSignal_GetLocalDatabase::Connection m_oLocal;
    RegSignal_GetGameMode::Connection m_oMode;
    std::unique_ptr<GM2_CGameProcess_Fitness> m_poFitness;
    std::unique_ptr<GM2_CGameProcess_Injuries> m_poInjuries;
};
} // namespace

TEST_F(InjuriesTest, DebugInjuryByLevelThenHealing)
{
    struct Case { int32_t serious; int32_t canRace; };
    for (const Case& c : std::initializer_list<Case>{{1, 0}, {0, 1}})
    {
        SCOPED_TRACE(c.serious);
        RegSignal_CreateDebugInjury::Fire(USER_RIDER, c.serious);
        const int32_t row = Get(DYN_cyclist_fkIDinjury, USER_RIDER);
        ASSERT_GT(row, 0);
        const int32_t injury = Get(DYN_injury_fkIDinjury, row);
        EXPECT_EQ(2, Get(STA_injury_fkIDtype_injury_origin, injury));
        EXPECT_EQ(c.canRace, Get(DYN_injury_value_b_can_race, row));
        EXPECT_EQ(2, Get(DYN_cyclist_fkIDcyclist_state, USER_RIDER));
        const float days = GetF(DYN_injury_value_f_days_left, row);
        EXPECT_GE(days, GetF(STA_injury_value_f_duration_min, injury));
        EXPECT_LE(days, GetF(STA_injury_value_f_duration_max, injury));
        Days(static_cast<int32_t>(days) + 1);
        EXPECT_EQ(0, Get(DYN_cyclist_fkIDinjury, USER_RIDER));
        EXPECT_EQ(3, Get(DYN_cyclist_fkIDcyclist_state, USER_RIDER));
        EXPECT_FALSE(DBS_CAccessor(m_poWorld.get(), DYN_injury).IsKey(row));
    }
}

TEST_F(InjuriesTest, SicknessRunsItsPhasesWithAFitnessMalusThenEnds)
{
    m_poInjuries->m_fn_vSetCyclistInjury(USER_RIDER, 33, 1.0f, 0, 3, 1, 0, 0, 3, 1);
    const int32_t row = Get(DYN_cyclist_fkIDinjury, USER_RIDER);
    EXPECT_EQ(4, Get(DYN_cyclist_fkIDcyclist_state, USER_RIDER));
    cFitnessProfile* profile = m_poFitness->m_fn_poGetFitnessProfile(USER_RIDER);
    EXPECT_FLOAT_EQ(9.0f, profile->m_fn_fGetSicknessMalus()); // phase 1, level 3
    std::vector<int32_t> phases;
    for (int32_t day = 0; day < 200 && Get(DYN_cyclist_fkIDinjury, USER_RIDER) != 0; ++day)
    {
        Days(1);
        if (Get(DYN_cyclist_fkIDinjury, USER_RIDER) != 0 && (phases.empty() || phases.back() != Get(DYN_injury_value_i_phase, row)))
            phases.push_back(Get(DYN_injury_value_i_phase, row));
    }
    EXPECT_EQ(0, Get(DYN_cyclist_fkIDinjury, USER_RIDER));
    EXPECT_FLOAT_EQ(0.0f, profile->m_fn_fGetSicknessMalus());
    for (size_t i = 1; i < phases.size(); ++i)
        EXPECT_GT(phases[i], phases[i - 1]);
}

TEST_F(InjuriesTest, PhaseDurationBounds)
{
    struct Case { int32_t phase; float lo, hi; };
    // Kind 32: durations 20..40 days.
    for (const Case& c : std::initializer_list<Case>{{1, 2, 4}, {2, 20, 40}, {3, 4, 8}, {7, 1, 1}})
    {
        SCOPED_TRACE(c.phase);
        for (int32_t draw = 0; draw < 20; ++draw)
        {
            const float days = m_poInjuries->m_fn_fGetPhaseDuration(32, c.phase);
            EXPECT_GE(days, c.lo);
            EXPECT_LE(days, c.hi);
        }
    }
    EXPECT_TRUE(m_oLog.Contains("7 is an unknown sickness phase -> setting one day"));
    // Kind 31: 10..20 days, phase 3 lower bound raised to 2 and upper 4.
    const float recovery = m_poInjuries->m_fn_fGetPhaseDuration(31, 3);
    EXPECT_GE(recovery, 2.0f);
    EXPECT_LE(recovery, 4.0f);
}

TEST_F(InjuriesTest, RankTiers)
{
    struct Case { int32_t type, rank, tier; };
    for (const Case& c : std::initializer_list<Case>{{1, 1, 1},  {1, 5, 1},  {1, 6, 2},  {1, 20, 3}, {1, 30, 4}, {1, 31, 5},
                                                     {2, 1, 1},  {3, 2, 2},  {4, 3, 3},  {2, 5, 4},  {3, 6, 5},
                                                     {1, INT_MAX, 5}})
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.rank);
        EXPECT_EQ(c.tier, GM2_CGameProcess_Injuries::m_fn_iGetRankTier(c.type, c.rank));
    }
}

TEST_F(InjuriesTest, HandicapsMoveToTheNextDayLevel)
{
    DBS_CDatabase* db = m_poWorld.get();
    for (int32_t level = 1; level <= 3; ++level)
    {
        DBS_CAccessor(db, STA_handicap).AddRow(EROW_Key, level);
        DBS_CAccessor(db, STA_handicap_fkIDhandicap_next_day).iSet(EROW_Key, level, level - 1);
    }
    struct Case { int32_t rider, handicap, next; };
    const Case cases[] = {{11, 0, 0}, {12, 1, 0}, {13, 3, 2}};
    for (const Case& c : cases)
        DBS_CAccessor(db, DYN_cyclist_fkIDhandicap).iSet(EROW_Key, c.rider, c.handicap);
    Days(1);
    for (const Case& c : cases)
        EXPECT_EQ(c.next, Get(DYN_cyclist_fkIDhandicap, c.rider));
    DBS_CAccessor(db, DYN_cyclist_fkIDhandicap).iSet(EROW_Key, 14, 16);
    Days(1);
    EXPECT_TRUE(m_oLog.Contains("Unknown handicap!!"));
}

TEST_F(InjuriesTest, FewerThanAHundredRidersDrawNoNewCases)
{
    Days(60);
    EXPECT_EQ(0, DBS_CAccessor(m_poWorld.get(), DYN_injury).GetNumRows());
}

TEST_F(InjuriesTest, RemovingWithoutAnInjuryOnlyReports)
{
    RegSignal_RemoveCyclistInjury::Fire(USER_RIDER, 0);
    EXPECT_TRUE(m_oLog.Contains("m_fn_vRemoveCyclistInjury: cyclist don't have injury"));
    EXPECT_EQ(0, Get(DYN_cyclist_fkIDinjury, USER_RIDER));
    EXPECT_FLOAT_EQ(3.5f, RegSignal_EvalInjuryTimeLeft::Fire(USER_RIDER, 3.5f));
}

TEST_F(InjuriesTest, NewsGoToTheUserTeamOnly)
{
    const int32_t before = NewsCount();
    RegSignal_CreateDebugInjury::Fire(AI_RIDER, 1);
    EXPECT_EQ(before, NewsCount());
    RegSignal_CreateDebugInjury::Fire(USER_RIDER, 1);
    EXPECT_EQ(before + 1, NewsCount());
    RegSignal_RemoveCyclistInjury::Fire(USER_RIDER, 0); // end news
    EXPECT_EQ(before + 2, NewsCount());
}

namespace
{
// Race 10 on its second stage (4 May), entered by the AI rider: the manager that answers the
// race-side questions (stages left, withdrawal, classification ranks) reads this date.
class InjuriesInRaceTest : public InjuriesTest
{
protected:
    InjuriesInRaceTest()
    {
        DBS_CDatabase* db = m_poWorld.get();
        twkmanager::SetConfig(*db, GAM_config_gene_b_firstlaunch, 0);
        twkmanager::SetConfig(*db, GAM_config_gene_i_date, Timer_CTime::ToCell(Timer_CTime::MakeDate(twkmanager::FIXTURE_YEAR, 5, 4)));
        twkmanager::Set(*db, STA_race_fkIDfirst_stage, 10, 1010);
        twkmanager::Set(*db, STA_race_fkIDlast_stage, 10, 3010);
        twkmanager::Set(*db, DYN_cyclist_fkIDrace, AI_RIDER, 10);
        m_poRaceManager =
            std::make_unique<GM2_CAbstractGameManager>(db, GM2_CAbstractGameManager::GAMEMODE_CAREER, nullptr);
    }
    // The AI rider's classification row of race 10 (type 1) with a rank.
    void Rank(int32_t rank)
    {
        DBS_CDatabase* db = m_poWorld.get();
        twkmanager::Set(*db, DYN_race_classification_fkIDrace, 1, 10);
        twkmanager::Set(*db, DYN_race_classification_fkIDcyclist, 1, AI_RIDER);
        twkmanager::Set(*db, DYN_race_classification_fkIDclassification_type, 1, 1);
        twkmanager::Set(*db, DYN_race_classification_fkIDclassification_state, 1, 1);
        twkmanager::Set(*db, DYN_race_classification_gene_i_rank, 1, rank);
    }
    // A sickness of level 2 in phase 2 whose every day may aggravate it.
    int32_t Sickness(float days)
    {
        twkmanager::Set(*m_poWorld, STA_injury_value_i_aggravation_percent, 32, 100);
        m_poInjuries->m_fn_vSetCyclistInjury(AI_RIDER, 32, days, 0, 3, 1, 0, 0, 2, 2);
        return Get(DYN_cyclist_fkIDinjury, AI_RIDER);
    }
    std::unique_ptr<GM2_CAbstractGameManager> m_poRaceManager;
};
} // namespace

TEST_F(InjuriesInRaceTest, AnInjuryInARaceWithdrawsTheRider)
{
    Rank(7);
    m_poInjuries->m_fn_vCreateInRaceInjury(AI_RIDER, 10, 2010);
    EXPECT_EQ(0, Get(DYN_cyclist_fkIDrace, AI_RIDER));
    EXPECT_EQ(1, Get(DYN_cyclist_value_b_withdrawn, AI_RIDER));
    EXPECT_EQ(250, Get(DYN_race_classification_gene_i_rank, 1)); // withdrawn, reason 0
    EXPECT_EQ(2, Get(DYN_cyclist_fkIDcyclist_state, AI_RIDER));
}

TEST_F(InjuriesInRaceTest, TheAIWithdrawalWeighsTheStagesLeftAndTheRiderRank)
{
    // One stage left after today's (3 stages, today the second): an unranked rider (tier 5) is
    // withdrawn in about 30 % of the draws, a rider fifth of the general classification (tier
    // 1) never; on the last stage nobody is.
    twkmanager::Set(*m_poWorld, STA_race_gene_i_number_stages, 10, 3);
    ASSERT_FLOAT_EQ(1.0f, RegSignal_GetNumStagesLeft::Fire(10));
    const int32_t row = Sickness(5.0f);
    struct Case { int32_t rank, stages, low, high; };
    for (const Case& c : {Case{0, 3, 30, 90}, Case{5, 3, 0, 0}, Case{0, 2, 0, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.rank << " " << c.stages);
        Rank(c.rank == 0 ? 253 : c.rank);
        if (c.rank == 0)
            DBS_CAccessor(m_poWorld.get(), DYN_race_classification_fkIDclassification_state).iSet(EROW_Key, 1, 2);
        twkmanager::Set(*m_poWorld, STA_race_gene_i_number_stages, 10, c.stages);
        int32_t withdrawn = 0;
        for (int32_t draw = 0; draw < 200; ++draw)
            withdrawn += m_poInjuries->m_fn_bAIWithdrawSickCyclist(AI_RIDER, 10, 5.0f, row) ? 1 : 0;
        EXPECT_GE(withdrawn, c.low);
        EXPECT_LE(withdrawn, c.high);
    }
}

TEST_F(InjuriesInRaceTest, ASickAIRiderIsWithdrawnOnTheDayTurnAndStaysSick)
{
    // Twenty stages left: the withdrawal is nearly certain (seeded).
    twkmanager::Set(*m_poWorld, STA_race_gene_i_number_stages, 10, 21);
    const int32_t row = Sickness(10.0f);
    EXPECT_EQ(1, Get(DYN_injury_value_b_recovery, row));
    GM2_UpdateCareerCyclistStates(m_poWorld.get());
    EXPECT_EQ(1, Get(DYN_cyclist_fkIDcyclist_state, AI_RIDER)); // sick and racing
    Days(1);
    EXPECT_EQ(0, Get(DYN_cyclist_fkIDrace, AI_RIDER));
    EXPECT_EQ(1, Get(DYN_cyclist_value_b_withdrawn, AI_RIDER));
    EXPECT_EQ(0, Get(DYN_injury_value_b_can_race, row));
    // The manager's daily rider-state update keeps him sick (4), not injured (2).
    GM2_UpdateCareerCyclistStates(m_poWorld.get());
    EXPECT_EQ(4, Get(DYN_cyclist_fkIDcyclist_state, AI_RIDER));
}
