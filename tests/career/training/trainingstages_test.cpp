// Training camps on the generated mini world, booked by rows the test writes (as the interface's
// scripts do): the query answers, a camp's start, days and end with its finance line, the
// characteristic bonuses held and faded, type-8 counts, cancellations and reconnaissance records.
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/race/gm2_raceseams.h"
#include "career/support/career_harness.h"
#include "career/training/ctrainingstage.h"
#include "career/training/gm2_cgameprocess_trainingstages.h"
#include "database/ccaracmanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_signals.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
constexpr int32_t MOUNTAIN = 1;
constexpr int32_t HILL = 2;
constexpr int32_t RACE = 777;
constexpr int32_t MASSIF = 12;

// Stage facts of the test race: stages RACE + 1000 k.
class CFacts final : public GM2_IStageDataProvider
{
public:
    std::optional<GM2_SStageFacts> GetStageFacts(int32_t _iStageId) override
    {
        const auto it = m_mapFacts.find(_iStageId);
        if (it == m_mapFacts.end())
            return std::nullopt;
        return it->second;
    }
    std::map<int32_t, GM2_SStageFacts> m_mapFacts;
};

class TrainingStagesTest : public ::testing::Test
{
protected:
    TrainingStagesTest()
    {
        m_oCareer.NewCareer();
        RegSignal_AddFinanceLine::Connect(m_oFinance, this, &TrainingStagesTest::OnFinance);
        // Camps 21.. of every type and level the tests need.
        for (int32_t type = 1; type <= 9; ++type)
            for (int32_t level = 0; level <= 7; ++level)
                Camp(Key(type, level), type, level);
        m_poPrevious = GM2_SetStageDataProvider(&m_oFacts);
    }
    ~TrainingStagesTest() override
    {
        GM2_SetStageDataProvider(m_poPrevious);
        cCaracManager::ResetRiderTypeWeightsForTests();
    }

    static int32_t Key(int32_t type, int32_t level) { return 100 + type * 10 + level; }
    void Camp(int32_t key, int32_t type, int32_t level)
    {
        DBS_CAccessor(Db(), STA_training_stages).AddRow(EROW_Key, key);
        Set(STA_training_stages_fkIDtype_stage, key, type);
        Set(STA_training_stages_gene_i_level, key, level);
        DBS_CAccessor(Db(), STA_training_stages_gene_sz_name).szSet(EROW_Key, key, "Test Camp");
    }
    GM2_CGameProcess_TrainingStages& Stages() { return *m_oCareer.Manager().GetModeProcesses().m_poTrainingStages; }
    GM2_CGameProcess_Fitness& Fitness() { return *m_oCareer.Fitness(); }
    DBS_CDatabase* Db() { return &m_oCareer.Database(); }
    int32_t Get(int32_t column, int32_t key) { return DBS_CAccessor(Db(), column).iGet(EROW_Key, key); }
    float GetF(int32_t column, int32_t key) { return DBS_CAccessor(Db(), column).fGet(EROW_Key, key); }
    void Set(int32_t column, int32_t key, int32_t value) { DBS_CAccessor(Db(), column).iSet(EROW_Key, key, value); }
    std::vector<int32_t> Riders(size_t n)
    {
        DBS_CAccessor riders(Db(), DYN_cyclist);
        std::vector<int32_t> keys;
        for (int32_t row = 0; row < riders.GetNumRows() && keys.size() < n; ++row)
            keys.push_back(riders.GetRow(row, EROW_Index, EROW_Key));
        return keys;
    }
    static int64_t Noon(int32_t month, int32_t day) { return Timer_CTime::MakeDate(2027, month, day); }
    // A booking as the interface writes it: camp, days, the user's team, state 1, participants.
    int32_t Book(int32_t camp, int64_t first, int64_t last, const std::vector<int32_t>& riders)
    {
        const int32_t booking = DBS_CAccessor(Db(), DYN_training_stage_booked).AddRow(EROW_Key);
        Set(DYN_training_stage_booked_fkIDtraining_stage, booking, camp);
        Set(DYN_training_stage_booked_value_i_date_begin, booking, static_cast<int32_t>(first));
        Set(DYN_training_stage_booked_value_i_date_end, booking, static_cast<int32_t>(last));
        Set(DYN_training_stage_booked_fkIDteam, booking, m_oCareer.UserTeam());
        Set(DYN_training_stage_booked_value_i_state, booking, TRAININGSTAGE_STATE_BOOKED);
        for (int32_t rider : riders)
        {
            const int32_t row = DBS_CAccessor(Db(), DYN_training_stage_cyclist).AddRow(EROW_Key);
            Set(DYN_training_stage_cyclist_fkIDtraining_stage_booked, row, booking);
            Set(DYN_training_stage_cyclist_fkIDcyclist, row, rider);
        }
        return booking;
    }
    void PlayDay(int64_t time)
    {
        Timer_CTime date(time);
        Stages().m_fn_vDayTurn(&date);
    }
    std::vector<int32_t> Results(int32_t booking, int32_t rider)
    {
        DBS_CAccessor booked(Db(), DYN_training_stage_cyclist_fkIDtraining_stage_booked);
        DBS_CAccessor who(Db(), DYN_training_stage_cyclist_fkIDcyclist);
        DBS_CAccessor results(Db(), DYN_training_stage_cyclist_value_ilist_results);
        for (int32_t row = 0; row < booked.GetNumRows(); ++row)
            if (booked.iGet(EROW_Index, row) == booking && who.iGet(EROW_Index, row) == rider)
            {
                std::vector<int32_t> values;
                for (int32_t i = 0; i < results.GetListSize(EROW_Index, row); ++i)
                    values.push_back(results.iListGet(EROW_Index, row, i));
                return values;
            }
        return {};
    }
    void SetCarac(int32_t rider, int32_t carac, int32_t value)
    {
        Fitness().m_fn_vSetCyclistCaracPotential(rider, carac, 85);
        Fitness().m_fn_vSetCyclistCarac(rider, carac, value);
    }
    int32_t Carac(int32_t rider, int32_t carac) { return Fitness().m_fn_iGetCyclistCarac(rider, carac); }
    void OnFinance(int32_t kind, const char* label, int32_t amount) { m_vFinance.push_back({kind, amount}); (void)label; }

    twkcareer::CareerHarness m_oCareer{41};
    RegSignal_AddFinanceLine::Connection m_oFinance;
    std::vector<std::pair<int32_t, int32_t>> m_vFinance;
    CFacts m_oFacts;
    GM2_IStageDataProvider* m_poPrevious = nullptr;
};
} // namespace

TEST_F(TrainingStagesTest, DailyCostsFollowTypeAndLevel)
{
    struct Case { int32_t type, level, cost; };
    for (const Case& c : {Case{3, 1, 30}, Case{3, 2, 50}, Case{3, 3, 70}, Case{3, 4, 120}, Case{3, 5, 180}, Case{3, 0, 30},
                          Case{3, 7, 180}, Case{1, 2, 80}, Case{2, 3, 120}, Case{9, 4, 200}, Case{1, 5, 300}, Case{8, 1, 100},
                          Case{8, 2, 170}, Case{8, 3, 250}, Case{8, 4, 400}, Case{8, 5, 600}})
    {
        SCOPED_TRACE(c.type * 10 + c.level);
        EXPECT_EQ(Stages().m_fn_iGetCost(Key(c.type, c.level), 0), c.cost);
        EXPECT_EQ(RegSignal_GetTrainingCampCost::Fire(Key(c.type, c.level), 1), 300);
    }
    EXPECT_EQ(Stages().m_fn_iGetCost(99999, 0), 0);
    EXPECT_EQ(Stages().m_fn_iGetCost(99999, 1), 0);
}

TEST_F(TrainingStagesTest, LengthStaffAndParticipantAnswers)
{
    struct Case { int32_t type, minimum, maximum, staff, boundWith, boundWithout; };
    for (const Case& c : {Case{1, 3, 10, 0, 1, 0}, Case{2, 3, 10, 1, 8, 1}, Case{3, 3, 10, 0, 1, 0}, Case{7, 3, 10, 0, 1, 0},
                          Case{8, 5, 5, 1, 8, 1}, Case{9, 1, 1, 0, 4, 0}})
    {
        SCOPED_TRACE(c.type);
        const int32_t camp = Key(c.type, 1);
        EXPECT_EQ(RegSignal_GetTrainingCampLengthMinMax::Fire(camp, 1), c.minimum);
        EXPECT_EQ(RegSignal_GetTrainingCampLengthMinMax::Fire(camp, 0), c.maximum);
        EXPECT_EQ(RegSignal_GetTrainingCampRequestStaff::Fire(camp), c.staff);
        EXPECT_EQ(RegSignal_GetTrainingStageMinParticipant::Fire(camp, 1), c.boundWith);
        EXPECT_EQ(RegSignal_GetTrainingStageMinParticipant::Fire(camp, 0), c.boundWithout);
    }
    EXPECT_EQ(Stages().m_fn_iGetLengthMinMax(99999, 1), 0);
    EXPECT_EQ(Stages().m_fn_bRequestStaff(99999), 0);
    EXPECT_EQ(Stages().m_fn_iGetParticipantBound(99999, 1), 1);
}

TEST_F(TrainingStagesTest, LengthFactorAndCap)
{
    EXPECT_EQ(Stages().GetConstants().GetLengthFactor(1), 0.199999988f);
    EXPECT_NEAR(Stages().GetConstants().GetLengthFactor(6), 0.6f, 1e-6f);
    EXPECT_EQ(Stages().GetConstants().GetLengthFactor(10), 1.0f);
    EXPECT_EQ(Stages().GetConstants().GetLengthFactor(30), 1.0f);
    EXPECT_EQ(TrainingStage_GetBonusCap(50), 9.0f);
    EXPECT_EQ(TrainingStage_GetBonusCap(40), 9.0f);
    EXPECT_EQ(TrainingStage_GetBonusCap(70), 4.5f);
    EXPECT_EQ(TrainingStage_GetBonusCap(85), 1.125f);
}

// A camp booked by rows starts, charges line 330, ends the day after its last
// day with its bonus, which holds 41 days, fades over 15 and goes.
TEST_F(TrainingStagesTest, ACampRunsChargesGivesItsBonusAndTheBonusFades)
{
    const std::vector<int32_t> riders = Riders(4);
    for (int32_t rider : riders)
    {
        SetCarac(rider, MOUNTAIN, 60);
        SetCarac(rider, HILL, 55);
    }
    const int32_t booking = Book(Key(3, 3), Noon(5, 1), Noon(5, 6), riders); // 6 days
    PlayDay(Noon(4, 30));
    EXPECT_EQ(Get(DYN_training_stage_booked_value_i_state, booking), TRAININGSTAGE_STATE_BOOKED);
    PlayDay(Noon(5, 1));
    EXPECT_EQ(Get(DYN_training_stage_booked_value_i_state, booking), TRAININGSTAGE_STATE_RUNNING);
    EXPECT_EQ(Get(DYN_cyclist_fkIDtraining_stage_booked, riders[0]), booking);
    ASSERT_EQ(m_vFinance.size(), 1u);
    EXPECT_EQ(m_vFinance[0], std::make_pair(330, -(4 * (300 + 6 * 70))));
    for (int32_t day = 2; day <= 6; ++day)
        PlayDay(Noon(5, day));
    EXPECT_EQ(Get(DYN_training_stage_booked_value_i_state, booking), TRAININGSTAGE_STATE_RUNNING);
    PlayDay(Noon(5, 7));
    EXPECT_EQ(Get(DYN_training_stage_booked_value_i_state, booking), TRAININGSTAGE_STATE_FINISHED);
    EXPECT_EQ(Get(DYN_cyclist_fkIDtraining_stage_booked, riders[0]), 0);
    EXPECT_EQ(Get(DYN_training_stage_booked_value_i_bonus_days, booking), 42);
    // Cap 6.75 at 60, length factor 0.6: main 6.75 x 0.6 x 0.9 = 3.645, secondary 0.405.
    EXPECT_EQ(Results(booking, riders[0]), (std::vector<int32_t>{36, 4}));
    EXPECT_EQ(Carac(riders[0], MOUNTAIN), 63);
    EXPECT_EQ(Carac(riders[0], HILL), 55);
    EXPECT_EQ(DBS_CAccessor(Db(), DYN_training_stage_bonus).GetNumRows(), 8);
    // 41 day turns whole (the end day's pass came before the bonus existed).
    for (int32_t day = 0; day < 41; ++day)
        Stages().m_fn_vUpdateCaracBonuses();
    EXPECT_EQ(Carac(riders[0], MOUNTAIN), 63);
    // Then 15/16, 14/16, ... of 3.645: 3.417 on the 42nd, below 3 on the 44th, below 1 on the 53rd.
    Stages().m_fn_vUpdateCaracBonuses();
    EXPECT_EQ(Carac(riders[0], MOUNTAIN), 63);
    for (int32_t day = 0; day < 3; ++day)
        Stages().m_fn_vUpdateCaracBonuses();
    EXPECT_LT(Carac(riders[0], MOUNTAIN), 63);
    for (int32_t day = 0; day < 11; ++day)
        Stages().m_fn_vUpdateCaracBonuses();
    EXPECT_EQ(Carac(riders[0], MOUNTAIN), 60);
    EXPECT_GT(DBS_CAccessor(Db(), DYN_training_stage_bonus).GetNumRows(), 0);
    Stages().m_fn_vUpdateCaracBonuses(); // the 57th: the rows go
    EXPECT_EQ(DBS_CAccessor(Db(), DYN_training_stage_bonus).GetNumRows(), 0);
    EXPECT_EQ(Carac(riders[0], MOUNTAIN), 60);
}

TEST_F(TrainingStagesTest, BonusesStackUnderTheCapOfTheFirstBase)
{
    const int32_t rider = Riders(1)[0];
    SetCarac(rider, MOUNTAIN, 60);
    SetCarac(rider, HILL, 55);
    const int32_t first = Book(Key(3, 1), Noon(5, 1), Noon(5, 10), {rider});
    for (int32_t day = 1; day <= 11; ++day)
        PlayDay(Noon(5, day));
    EXPECT_EQ(Results(first, rider), (std::vector<int32_t>{60, 6}));
    EXPECT_EQ(Carac(rider, MOUNTAIN), 66);
    EXPECT_EQ(Carac(rider, HILL), 55);
    const int32_t second = Book(Key(3, 1), Noon(5, 12), Noon(5, 21), {rider});
    for (int32_t day = 12; day <= 22; ++day)
        PlayDay(Noon(5, day));
    EXPECT_EQ(Results(second, rider), (std::vector<int32_t>{60, 6})); // base 60 kept, not 66
    EXPECT_EQ(Carac(rider, MOUNTAIN), 66);                          // 12.15 capped at 6.75
}

TEST_F(TrainingStagesTest, ACampCancelledBeforeItsStartCostsHalfOnItsFirstDay)
{
    const std::vector<int32_t> riders = Riders(4);
    const int32_t booking = Book(Key(3, 3), Noon(6, 10), Noon(6, 15), riders);
    RegSignal_CancelStage::Fire(booking);
    EXPECT_EQ(Get(DYN_training_stage_booked_value_i_state, booking), TRAININGSTAGE_STATE_CANCELLED_BEFORE);
    PlayDay(Noon(6, 9));
    EXPECT_TRUE(m_vFinance.empty());
    PlayDay(Noon(6, 10));
    ASSERT_EQ(m_vFinance.size(), 1u);
    EXPECT_EQ(m_vFinance[0], std::make_pair(330, -1440));
    PlayDay(Noon(6, 11));
    EXPECT_EQ(m_vFinance.size(), 1u);
    EXPECT_EQ(Get(DYN_cyclist_fkIDtraining_stage_booked, riders[0]), 0);
}

TEST_F(TrainingStagesTest, TypeEightCountsStopAtThreeAndACancelledCampCountsNothing)
{
    const int32_t rider = Riders(1)[0];
    int32_t day = 1;
    for (int32_t round = 1; round <= 4; ++round)
    {
        SCOPED_TRACE(round);
        const int32_t booking = Book(Key(8, 1), Noon(7, day), Noon(7, day + 4), {rider});
        for (int32_t d = day; d <= day + 5; ++d)
            PlayDay(Noon(7, d));
        day += 6;
        const std::vector<int32_t> results = Results(booking, rider);
        ASSERT_EQ(results.size(), 3u);
        EXPECT_EQ(results[2], std::min(round, 3));
    }
    // Cancelled while running.
    const int32_t rider2 = Riders(2)[1];
    const int32_t booking = Book(Key(8, 1), Noon(8, 1), Noon(8, 5), {rider2});
    PlayDay(Noon(8, 1));
    RegSignal_CancelStage::Fire(booking);
    EXPECT_EQ(Get(DYN_training_stage_booked_value_i_state, booking), TRAININGSTAGE_STATE_CANCELLED_RUNNING);
    EXPECT_EQ(Results(booking, rider2).at(2), 0);
    EXPECT_EQ(DBS_CAccessor(Db(), DYN_training_stage_type8_count_fkIDcyclist).iFind(EROW_Index, rider2), -1);
    EXPECT_EQ(Get(DYN_cyclist_fkIDtraining_stage_booked, rider2), 0);
}

TEST_F(TrainingStagesTest, AReconnaissanceRecordsTheMassifsStagesForEveryParticipant)
{
    // Race stages: three climbs in the massif, a team time trial, a flat stage, a climb elsewhere.
    struct Stage { int32_t number, relief, type, massif; };
    const Stage stages[] = {{3, 4, 1, MASSIF}, {1, 2, 2, MASSIF}, {5, 4, 1, MASSIF}, {2, 4, 3, MASSIF}, {4, 1, 1, MASSIF}, {6, 4, 1, 99}};
    for (const Stage& s : stages)
    {
        const int32_t id = RACE + 1000 * s.number;
        DBS_CAccessor(Db(), STA_stage).AddRow(EROW_Key, id);
        Set(STA_stage_fkIDrace, id, RACE);
        GM2_SStageFacts facts;
        facts.iRelief = s.relief;
        facts.iStageType = s.type;
        facts.iMassif = s.massif;
        m_oFacts.m_mapFacts[id] = facts;
    }
    const int32_t camp = Key(9, 1);
    const int32_t row = DBS_CAccessor(Db(), STA_training_stages_massifs).AddRow(EROW_Key);
    Set(STA_training_stages_massifs_fkIDtraining_stage, row, camp);
    Set(STA_training_stages_massifs_fkIDrace, row, RACE);
    DBS_CAccessor massifs(Db(), STA_training_stages_massifs_gene_ilist_massifs);
    massifs.SetListSize(EROW_Key, row, 1);
    massifs.iListSet(EROW_Key, row, 0, MASSIF);
    Stages().SFLB12_TrainingStage_Init();
    const std::vector<int32_t> kept = {RACE + 1000, RACE + 3000, RACE + 5000};
    DBS_CAccessor list(Db(), STA_training_stages_massifs_value_ilist_stages);
    ASSERT_EQ(list.GetListSize(EROW_Key, row), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(list.iListGet(EROW_Key, row, i), kept[static_cast<size_t>(i)]);
    EXPECT_EQ(Stages().m_fn_iGetLengthMinMax(camp, 0), 7);

    const std::vector<int32_t> riders = Riders(4);
    const int32_t booking = Book(camp, Noon(3, 1), Noon(3, 7), riders);
    for (int32_t day = 1; day <= 8; ++day)
        PlayDay(Noon(3, day));
    EXPECT_EQ(Get(DYN_training_stage_booked_value_i_bonus_days, booking), -1);
    EXPECT_EQ(DBS_CAccessor(Db(), DYN_training_stage_reconnaissance).GetNumRows(), 12);
    for (int32_t rider : riders)
        EXPECT_EQ(Results(booking, rider), kept);

    // A reconnaissance cancelled on its second day leaves no record.
    const int32_t cancelled = Book(camp, Noon(4, 1), Noon(4, 7), {riders[0]});
    PlayDay(Noon(4, 1));
    PlayDay(Noon(4, 2));
    RegSignal_CancelStage::Fire(cancelled);
    EXPECT_EQ(DBS_CAccessor(Db(), DYN_training_stage_reconnaissance).GetNumRows(), 12);

    // The new year's init removes every booking and record.
    Stages().SFLB12_TrainingStage_Init();
    EXPECT_EQ(DBS_CAccessor(Db(), DYN_training_stage_reconnaissance).GetNumRows(), 0);
    EXPECT_EQ(DBS_CAccessor(Db(), DYN_training_stage_booked).GetNumRows(), 0);
    EXPECT_EQ(DBS_CAccessor(Db(), DYN_training_stage_cyclist).GetNumRows(), 0);
}

TEST_F(TrainingStagesTest, AFormeCampMeasuresAtStartAndEndAndAPlainCampChangesNothing)
{
    const std::vector<int32_t> riders = Riders(2);
    const int32_t forme = Book(Key(2, 1), Noon(9, 1), Noon(9, 1), {riders[0]});
    const int32_t plain = Book(Key(1, 1), Noon(9, 1), Noon(9, 3), {riders[1]});
    const int32_t before = Carac(riders[1], MOUNTAIN);
    PlayDay(Noon(9, 1));
    const int32_t f = static_cast<int32_t>(Fitness().m_fn_fGetCyclistForme(riders[0]));
    EXPECT_EQ(Results(forme, riders[0]), (std::vector<int32_t>{0, f, f}));
    for (int32_t day = 2; day <= 4; ++day)
        PlayDay(Noon(9, day));
    EXPECT_EQ(Get(DYN_training_stage_booked_value_i_state, forme), TRAININGSTAGE_STATE_FINISHED);
    EXPECT_EQ(Results(forme, riders[0]).at(2), static_cast<int32_t>(Fitness().m_fn_fGetCyclistForme(riders[0])));
    EXPECT_EQ(Results(plain, riders[1]), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(Carac(riders[1], MOUNTAIN), before);
}
