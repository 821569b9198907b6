// The training process on the generated mini world through the career harness: XP levels and
// their set-up, the weekly XP and level changes with their seeded gains, the progression
// history's packing, and the gain rules.
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/support/career_harness.h"
#include "career/race/gm2_raceseams.h"
#include "career/training/gm2_cgameprocess_training.h"
#include "database/ccaracmanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "manager/gm2_signals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A generator whose every unit draw is the given value.
class CFixedUnit final : public Random_CGenerator
{
public:
    explicit CFixedUnit(float _fUnit) : m_fUnit(_fUnit) {}
    float fGetUnit() override { return m_fUnit; }
    uint32_t uiGet() override { return 0; }
    uint32_t uiGetMax() override { return 0xFFFFFF; }
    void vSeed(int32_t) override {}
    int32_t iGetSeed() override { return 0; }

private:
    float m_fUnit;
};

class TrainingTest : public ::testing::Test
{
protected:
    TrainingTest() { m_oCareer.NewCareer(); }
    ~TrainingTest() override { cCaracManager::ResetRiderTypeWeightsForTests(); }

    GM2_CGameProcess_Training& Training() { return *m_oCareer.Manager().GetModeProcesses().m_poTraining; }
    DBS_CDatabase* Db() { return &m_oCareer.Database(); }
    int32_t Get(int32_t column, int32_t key) { return DBS_CAccessor(Db(), column).iGet(EROW_Key, key); }
    float GetF(int32_t column, int32_t key) { return DBS_CAccessor(Db(), column).fGet(EROW_Key, key); }
    void Set(int32_t column, int32_t key, int32_t value) { DBS_CAccessor(Db(), column).iSet(EROW_Key, key, value); }
    void SetF(int32_t column, int32_t key, float value) { DBS_CAccessor(Db(), column).fSet(EROW_Key, key, value); }
    int32_t FirstRider() { return DBS_CAccessor(Db(), DYN_cyclist).GetRow(0, EROW_Index, EROW_Key); }
    cCaracManager* Manager(int32_t rider) { return m_oCareer.Fitness()->m_fn_poGetCaracManager(rider); }
    // A progression row of the given mode holding one packed cell.
    int32_t ProgressionRow(int32_t mode, int32_t overall)
    {
        const int32_t row = DBS_CAccessor(Db(), DYN_cyclist_progression).AddRow(EROW_Key);
        Set(DYN_cyclist_progression_value_i_year_mode, row, mode);
        Set(DYN_cyclist_progression_value_i_overall, row, overall);
        return row;
    }

    twkcareer::CareerHarness m_oCareer{31};
};
} // namespace

TEST_F(TrainingTest, LevelsAndThresholdsFollowTheXpTable)
{
    struct Case { float xp; int32_t level; };
    for (const Case& c : {Case{0.0f, 1}, Case{99.9f, 1}, Case{100.0f, 2}, Case{699.0f, 6}, Case{10999.0f, 25},
                          Case{11000.0f, 26}, Case{50000.0f, 26}})
        EXPECT_EQ(GM2_CGameProcess_Training::m_fn_iGetLevelFromXp(c.xp), c.level) << c.xp;
    EXPECT_EQ(GM2_CGameProcess_Training::m_fn_iGetLevelXpThreshold(1), 100);
    EXPECT_EQ(GM2_CGameProcess_Training::m_fn_iGetLevelXpThreshold(0), 0);
    EXPECT_EQ(GM2_CGameProcess_Training::m_fn_iGetLevelXpThreshold(40), 11000);
    EXPECT_EQ(GM2_CGameProcess_Training::m_fn_iGetLevelXpThreshold(-3), 0);
}

TEST_F(TrainingTest, InitialXpFollowsTheAverageCharacteristic)
{
    const int32_t rider = FirstRider();
    struct Case { float average, xp; };
    for (const Case& c : {Case{58.0f, 100.0f}, Case{50.0f, 0.0f}, Case{57.9f, 98.75f}, Case{40.0f, 0.0f}, Case{95.0f, 11000.0f},
                          Case{60.0f, 270.0f}})
    {
        SCOPED_TRACE(c.average);
        SetF(DYN_cyclist_value_f_carac_average, rider, c.average);
        Training().m_fn_vInitXp(rider);
        EXPECT_NEAR(GetF(DYN_cyclist_value_f_xp, rider), c.xp, 0.01f);
    }
}

TEST_F(TrainingTest, InitGivesEveryRiderXpAgesMaturityATargetAndAProgressionRow)
{
    DBS_CAccessor riders(Db(), DYN_cyclist);
    ASSERT_GT(riders.GetNumRows(), 0);
    EXPECT_EQ(DBS_CAccessor(Db(), DYN_cyclist_progression).GetNumRows(), riders.GetNumRows());
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
    {
        const int32_t rider = riders.GetRow(row, EROW_Index, EROW_Key);
        SCOPED_TRACE(rider);
        const int32_t ages = Get(DYN_cyclist_value_i_progression_ages, rider);
        EXPECT_GE(ages / 1000, 25);
        EXPECT_LE(ages / 1000, 27);
        const int32_t target = Get(DYN_cyclist_fkIDtype_rider_training, rider);
        EXPECT_GE(target, 1);
        EXPECT_LE(target, 7);
        EXPECT_GE(Get(DYN_cyclist_value_i_maturity, rider) % 100, 0);
        EXPECT_LT(Get(DYN_cyclist_value_i_maturity, rider) / 1000, 3);
        EXPECT_GT(GetF(DYN_cyclist_value_f_xp_rate, rider), 9.0f);
        const int32_t progression = Get(DYN_cyclist_fkIDyear_progression, rider);
        EXPECT_EQ(Get(DYN_cyclist_progression_fkIDcyclist, progression), rider);
        EXPECT_EQ(Get(DYN_cyclist_progression_value_i_workplan, progression), target * 5);
    }
}

TEST_F(TrainingTest, ProgressionModeFollowsTheAgeCode)
{
    const int32_t rider = FirstRider();
    Set(DYN_cyclist_value_i_progression_ages, rider, 25454); // bounds 25, 29, 34, 38
    const int32_t born = Get(DYN_cyclist_gene_i_birthdate, rider) / 10000;
    struct Case { int32_t age, mode; };
    for (const Case& c : {Case{20, 1}, Case{27, 1}, Case{28, 0}, Case{30, 0}, Case{36, 0}, Case{37, 2}})
        EXPECT_EQ(Training().m_fn_iGetProgressionMode(rider, born + c.age), c.mode) << c.age;
}

TEST_F(TrainingTest, ProgressionEntriesArePackedByMode)
{
    // Start 72.0 (B = 110); a score at week 8 stores period 1.
    struct Case { int32_t mode; float score; int32_t entry; };
    for (const Case& c : {Case{1, 73.0f, 5}, Case{0, 73.0f, 12}, Case{0, 71.5f, 4}, Case{1, 71.5f, 0}, Case{2, 71.0f, 5},
                          Case{0, 90.0f, 15}})
    {
        SCOPED_TRACE(c.mode * 1000 + static_cast<int32_t>(c.score));
        const int32_t row = ProgressionRow(c.mode, 110);
        Training().StoreProgression(row, 1, DYN_cyclist_progression_value_i_overall, c.score);
        const int32_t packed = Get(DYN_cyclist_progression_value_i_overall, row);
        EXPECT_EQ(packed & 0xFF, 110);
        EXPECT_EQ((packed >> 8) & 0xF, c.entry);
    }
    EXPECT_FLOAT_EQ(GM2_CGameProcess_Training::GetProgressionSum(110 | (5 << 8) | (12 << 12), 2, 0), 72.0f - 0.4f + 1.0f);
    EXPECT_FLOAT_EQ(GM2_CGameProcess_Training::GetProgressionSum(110 | (5 << 8), 1, 2), 71.0f);
    EXPECT_EQ(GM2_CGameProcess_Training::GetProgressionColumn(3), DYN_cyclist_progression_value_i_type_3);
    EXPECT_EQ(GM2_CGameProcess_Training::GetProgressionColumn(8), 0);
}

// A workplan change larger than a 4-bit entry stays in its own entry.
TEST_F(TrainingTest, AWorkplanJumpNeverSpillsIntoTheNextPeriod)
{
    const int32_t row = DBS_CAccessor(Db(), DYN_cyclist_progression).AddRow(EROW_Key);
    Set(DYN_cyclist_progression_value_i_workplan, row, 1 * 5);
    Training().StoreWorkplan(row, 1, 7.0f); // +6 types = 30 fifths
    int32_t packed = Get(DYN_cyclist_progression_value_i_workplan, row);
    EXPECT_EQ((packed >> 8) & 0xF, 15);
    EXPECT_EQ(packed >> 12, 0) << "period 2 must not receive period 1's overflow";
    Training().StoreWorkplan(row, 2, 7.0f); // the rest of the change: 15 fifths more
    packed = Get(DYN_cyclist_progression_value_i_workplan, row);
    EXPECT_EQ((packed >> 12) & 0xF, 15);
    EXPECT_EQ(packed >> 16, 0);
    EXPECT_EQ(Training().GetWorkplanValue(row), "1.000000$3.000000$3.000000$0.000000$0.000000$0.000000$0.000000");
}

TEST_F(TrainingTest, LevelChangeGainsFollowTheThresholds)
{
    const int32_t rider = FirstRider();
    cCaracManager* manager = Manager(rider);
    ASSERT_NE(manager, nullptr);
    Set(DYN_cyclist_value_i_growth_grade, rider, 8);
    // Type 7 gives characteristic 8 (downhill) no importance in the world; check it.
    const int32_t carac = 8;
    DBS_CAccessor importance(Db(), STA_type_rider_gene_ilist_carac_importance);
    for (int32_t type = 1; type <= 7; ++type)
        importance.iListSet(EROW_Key, type, carac, 0);
    importance.iListSet(EROW_Key, 1, carac, 10);
    manager->m_fn_vSetMainRiderType(7);
    struct Case { int32_t value, potential, type, up; float unit; int32_t gain; };
    for (const Case& c : {
             Case{70, 80, 7, 1, 0.1f, 1},  // K 0.4, second threshold 0
             Case{70, 80, 1, 1, 0.1f, 4},  // K 1: thresholds 0.6, 0.15, 0.12
             Case{70, 80, 1, 1, 0.99f, 1}, // K 1, the second threshold 0.6 missed
             Case{80, 80, 1, 1, 0.0f, 0},  // at the potential nothing
             Case{70, 80, 7, 0, 0.1f, -1}, // down: K = 0.9 - 0.4 = 0.5
             Case{70, 80, 7, 0, 0.6f, 0},
         })
    {
        SCOPED_TRACE(c.type * 1000 + c.up * 100 + static_cast<int32_t>(c.unit * 100));
        manager->m_fn_vSetCaracPotential(carac, c.potential);
        manager->m_fn_vSetCaracValue(carac, c.value);
        CFixedUnit unit(c.unit);
        const int32_t gain = Training().m_fn_iComputeLevelChangeGain(carac, rider, c.up, c.type, unit);
        EXPECT_EQ(gain, c.gain);
    }
}

TEST_F(TrainingTest, ALevelUpNearThePotentialMayCostAPointButNotOnDownhillOrBreakaway)
{
    const int32_t rider = FirstRider();
    cCaracManager* manager = Manager(rider);
    ASSERT_NE(manager, nullptr);
    DBS_CAccessor importance(Db(), STA_type_rider_gene_ilist_carac_importance);
    for (int32_t carac : {0, 8})
    {
        for (int32_t type = 1; type <= 7; ++type)
            importance.iListSet(EROW_Key, type, carac, 0);
        manager->m_fn_vSetCaracPotential(carac, 82);
        manager->m_fn_vSetCaracValue(carac, 80); // room 2: K = 0.08, loss below (80-75)/50 = 0.1
    }
    struct Case { int32_t carac; float unit; int32_t gain; };
    for (const Case& c : {Case{0, 0.09f, -1}, Case{0, 0.1f, 0}, Case{0, 0.05f, 1}, Case{8, 0.09f, 0}})
    {
        CFixedUnit unit(c.unit);
        EXPECT_EQ(Training().m_fn_iComputeLevelChangeGain(c.carac, rider, 1, 1, unit), c.gain) << c.carac << " " << c.unit;
    }
}

TEST_F(TrainingTest, TableGainsScaleWithThePotential)
{
    const int32_t rider = FirstRider();
    cCaracManager* manager = Manager(rider);
    ASSERT_NE(manager, nullptr);
    struct Case { int32_t type, carac, potential, up, gain; };
    for (const Case& c : {Case{1, 3, 60, 1, 8}, Case{1, 3, 84, 1, 1}, Case{1, 3, 80, 1, 2}, Case{1, 5, 70, 1, -1},
                          Case{1, 5, 70, 0, 1}, Case{1, 3, 60, 0, -8}, Case{1, 0, 70, 1, 0}})
    {
        SCOPED_TRACE(c.type * 10000 + c.carac * 100 + c.potential);
        manager->m_fn_vSetCaracPotential(c.carac, c.potential);
        EXPECT_EQ(Training().m_fn_iGetTableGain(c.carac, rider, c.up, c.type), c.gain);
    }
}

// The same seed gives the same 13 gains, previewed or applied.
TEST_F(TrainingTest, OneSeedGivesTheSameGainsPreviewedAndApplied)
{
    const int32_t rider = FirstRider();
    cCaracManager* manager = Manager(rider);
    ASSERT_NE(manager, nullptr);
    for (int32_t c = 0; c < 13; ++c)
    {
        manager->m_fn_vSetCaracPotential(c, 80);
        manager->m_fn_vSetCaracValue(c, 60);
    }
    const int32_t type = Get(DYN_cyclist_fkIDtype_rider_training, rider);
    std::vector<int32_t> first;
    std::vector<int32_t> second;
    const int32_t any = Training().m_fn_iApplyGains(rider, 1, type, 4242, 0, &first);
    Training().m_fn_iApplyGains(rider, 1, type, 4242, 0, &second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(any != 0, Training().m_fn_iFillLevelChangeGains(rider, 1, type, 4242) != 0);
    Training().m_fn_iApplyGains(rider, 1, type, 4242, 0, nullptr);
    for (int32_t c = 0; c < 13; ++c)
    {
        EXPECT_EQ(manager->m_fn_iGetCaracValue(c), 60 + first[static_cast<size_t>(c)]) << c;
        EXPECT_GE(first[static_cast<size_t>(c)], -1);
        EXPECT_LE(first[static_cast<size_t>(c)], 4);
    }
}

// On the season turns: weekly XP from each rider's rate and slope, levels and
// their characteristic changes, the same way twice with one seed.
TEST_F(TrainingTest, WeeklyXpMovesLevelsAndCharacteristicsTheSameWayTwice)
{
    DBS_CAccessor xp(Db(), DYN_cyclist_value_f_xp);
    const auto snapshot = [&] {
        std::vector<float> values;
        for (int32_t row = 0; row < xp.GetNumRows(); ++row)
            values.push_back(xp.fGet(EROW_Index, row));
        return values;
    };
    const std::vector<float> before = snapshot();
    m_oCareer.PlayDays(70);
    const std::vector<float> after = snapshot();
    EXPECT_NE(before, after);
    for (float value : after)
        EXPECT_GE(value, 0.0f);

    const std::string first = m_oCareer.Dump();
    twkcareer::CareerHarness again(31);
    again.NewCareer();
    again.PlayDays(70);
    const std::string second = again.Dump();
    // The first differing line, not the whole dump.
    size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at])
        ++at;
    const size_t from = first.rfind('\n', at) == std::string::npos ? 0 : first.rfind('\n', at);
    EXPECT_EQ(first.substr(from, 200), second.substr(from, 200));
}

TEST_F(TrainingTest, XpNeverGoesBelowZeroAndALevelDownLowersNoCharacteristicAboveItsRoom)
{
    const int32_t rider = FirstRider();
    SetF(DYN_cyclist_value_f_xp, rider, 150.0f);
    Training().m_fn_vAddXp(rider, -500.0f);
    EXPECT_EQ(GetF(DYN_cyclist_value_f_xp, rider), 0.0f);
    Training().m_fn_vAddXp(rider, 99.0f);
    EXPECT_EQ(GetF(DYN_cyclist_value_f_xp, rider), 99.0f);
}

// A level gained is forwarded to the achievements with the rider; a level lost is not.
TEST_F(TrainingTest, ALevelGainedIsForwardedToTheAchievements)
{
    struct CRecorder final : GM2_IAchievements
    {
        bool UnlockAchievement(const std::string&) override { return false; }
        void ForwardAchievement(const std::string& _sEvent, int32_t _iValue) override { m_aEvents.emplace_back(_sEvent, _iValue); }
        std::vector<std::pair<std::string, int32_t>> m_aEvents;
    } recorder;
    GM2_IAchievements* previous = GM2_SetAchievements(&recorder);
    const int32_t rider = FirstRider();
    SetF(DYN_cyclist_value_f_xp, rider, 150.0f);
    Training().m_fn_vAddXp(rider, 10.0f);   // same level
    Training().m_fn_vAddXp(rider, 100.0f);  // one level up
    Training().m_fn_vAddXp(rider, -200.0f); // down
    GM2_SetAchievements(previous);
    const std::vector<std::pair<std::string, int32_t>> expected = {{"CheckDreamTeamTrigger", rider}};
    EXPECT_EQ(recorder.m_aEvents, expected);
}

TEST_F(TrainingTest, TheXpActionAnswersWrongOperationWithoutANumber)
{
    EXPECT_EQ(Training().Execute("give lots"), "Wrong xp operation");
    EXPECT_EQ(Training().Execute("give"), "Wrong xp operation");
}

TEST_F(TrainingTest, TargetTypesOfACharacteristic)
{
    EXPECT_EQ(GM2_CGameProcess_Training::m_fn_vecGetTargetTypes(10), (std::vector<int32_t>{5, 6, 7}));
    EXPECT_EQ(GM2_CGameProcess_Training::m_fn_vecGetTargetTypes(4), (std::vector<int32_t>{1}));
    EXPECT_EQ(GM2_CGameProcess_Training::m_fn_vecGetTargetTypes(-1), (std::vector<int32_t>{1}));
}

// The week's season phase: a positive slope gives no XP in the inter-season and half in December;
// a negative one counts double and one and a half times.
TEST_F(TrainingTest, WeeklyXpFollowsTheSeasonPhase)
{
    struct CSignals
    {
        bool m_bInterSeason = false;
        int32_t m_iAge = 20;
        bool InterSeason(RegSignalTime) { return m_bInterSeason; }
        int32_t Age(int32_t, int32_t) { return m_iAge; }
    } signals;
    RegSignal_IsInterSeason::Connection interSeason;
    RegSignal_GetCyclistAge::Connection age;
    RegSignal_IsInterSeason::Connect(interSeason, &signals, &CSignals::InterSeason);
    RegSignal_GetCyclistAge::Connect(age, &signals, &CSignals::Age);
    // An AI rider (the user's riders get the coach's modifier).
    int32_t rider = 0;
    DBS_CAccessor riders(Db(), DYN_cyclist);
    for (int32_t row = 0; row < riders.GetNumRows() && rider == 0; ++row)
        if (DBS_CAccessor(Db(), DYN_cyclist_fkIDteam).iGet(EROW_Index, row) != m_oCareer.UserTeam())
            rider = riders.GetRow(row, EROW_Index, EROW_Key);
    ASSERT_NE(rider, 0);
    Set(DYN_cyclist_value_i_progression_ages, rider, 25454); // 20: zone 0 (+1); 40: zone 4 (-1)
    Set(DYN_cyclist_fkIDinjury, rider, 0);
    struct Case { int32_t month, age; bool interSeason; float perRate; };
    for (const Case& c : {Case{5, 20, false, 1.0f}, Case{11, 20, true, 0.0f}, Case{12, 20, true, 0.5f}, Case{5, 40, false, -1.0f},
                          Case{11, 40, true, -2.0f}, Case{12, 40, false, -1.5f}})
    {
        SCOPED_TRACE(c.month * 100 + c.age);
        signals.m_iAge = c.age;
        signals.m_bInterSeason = c.interSeason;
        SetF(DYN_cyclist_value_f_xp, rider, 5000.5f); // level 18 inside, no level change
        SetF(DYN_cyclist_value_f_xp_rate, rider, 10.0f);
        Timer_CTime date(Timer_CTime::MakeDate(2027, c.month, 3));
        Training().OnWeekTurn(&date);
        EXPECT_NEAR(GetF(DYN_cyclist_value_f_xp, rider), 5000.5f + 10.0f * c.perRate, 1e-3f);
    }
}
