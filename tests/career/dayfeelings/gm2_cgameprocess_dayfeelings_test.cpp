// The day-feelings process on the mini world: factors isolated by the rows the tests write.
#include "career/dayfeelings/dayfeelingfactors.h"
#include "career/dayfeelings/gm2_cgameprocess_dayfeelings.h"
#include "career/moral/gm2_cgameprocess_moral.h"
#include "career/support/career_harness.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "database/databaseutility.h"
#include "foundation/random_cgenerator.h"
#include "support/signal_answer.h"
#include "manager_test_support.h"

#include <gtest/gtest.h>

namespace
{
using namespace twkmanager;

class DayFeelingsTest : public ManagerTest
{
protected:
    void SetUp() override
    {
        m_oCareer.NewCareer();
        DBS_CDatabase* db = &m_oCareer.Database();
        m_iStage = DBS_CAccessor(db, STA_stage_IDstage).iGet(EROW_Index, 0);
        m_iRace = DBS_CAccessor(db, STA_stage_fkIDrace).iGet(EROW_Key, m_iStage);
        m_iRider = DBS_CAccessor(db, DYN_cyclist_IDcyclist).iGet(EROW_Index, 0);
        m_poMoral = std::make_unique<GM2_CGameProcess_Moral>(&m_oCareer.Manager());
        m_poFeelings = std::make_unique<GM2_CGameProcess_DayFeelings>(&m_oCareer.Manager(), m_oCareer.Fitness(), m_poMoral.get());
        m_poFeelings->m_fn_vSeed(3);
    }
    twkcareer::CareerHarness m_oCareer{11};
    int32_t m_iStage = 0, m_iRace = 0, m_iRider = 0;
    std::unique_ptr<GM2_CGameProcess_Moral> m_poMoral;
    std::unique_ptr<GM2_CGameProcess_DayFeelings> m_poFeelings;
};

TEST_F(DayFeelingsTest, ReconnaissanceAndTemperatureFactors)
{
    DBS_CDatabase* db = &m_oCareer.Database();
    EXPECT_FLOAT_EQ(0.0f, m_poFeelings->m_fn_fGetReconnaissanceFeeling(m_iRider, m_iStage));
    const int32_t row = DBS_CAccessor(db, DYN_training_stage_reconnaissance).AddRow(EROW_Key, 0);
    DBS_CAccessor(db, DYN_training_stage_reconnaissance_fkIDcyclist).iSet(EROW_Key, row, m_iRider);
    DBS_CAccessor(db, DYN_training_stage_reconnaissance_fkIDstage).iSet(EROW_Key, row, m_iStage);
    EXPECT_FLOAT_EQ(1.0f, m_poFeelings->m_fn_fGetReconnaissanceFeeling(m_iRider, m_iStage));

    DBS_CAccessor ranges(db, STA_temperature_range_value_i_min);
    ASSERT_GT(ranges.GetNumRows(), 0);
    const int32_t range = DBS_CAccessor(db, STA_temperature_range).GetRow(0, EROW_Index, EROW_Key);
    const int32_t low = ranges.iGet(EROW_Key, range);
    SetList(*db, DYN_cyclist_gene_ilist_liked_temperatures, m_iRider, {range});
    SetList(*db, DYN_cyclist_gene_ilist_disliked_temperatures, m_iRider, {});
    EXPECT_FLOAT_EQ(1.0f, m_poFeelings->m_fn_fGetTemperatureFeeling(m_iRider, low));
    SetList(*db, DYN_cyclist_gene_ilist_liked_temperatures, m_iRider, {});
    SetList(*db, DYN_cyclist_gene_ilist_disliked_temperatures, m_iRider, {range});
    EXPECT_FLOAT_EQ(DayFeeling::TemperatureFeeling(low, false, true), m_poFeelings->m_fn_fGetTemperatureFeeling(m_iRider, low));
    SetList(*db, DYN_cyclist_gene_ilist_liked_weathers, m_iRider, {4});
    EXPECT_FLOAT_EQ(0.25f, m_poFeelings->m_fn_fGetWeatherFeeling(m_iRider, 4));
}

TEST_F(DayFeelingsTest, EveryRiderOfTheStageGetsAValueInBoundsAndKeepsIt)
{
    DBS_CDatabase* db = &m_oCareer.Database();
    DBS_CAccessor races(db, DYN_cyclist_fkIDrace);
    std::vector<int32_t> riders;
    for (int32_t row = 0; row < races.GetNumRows() && riders.size() < 8; ++row)
    {
        const int32_t rider = races.GetRow(row, EROW_Index, EROW_Key);
        races.iSet(EROW_Key, rider, m_iRace);
        riders.push_back(rider);
    }
    m_poFeelings->m_fn_vSetWeather(2, 4); // cold and very bad
    m_poFeelings->OnPrepareStage(m_iStage);
    for (int32_t rider : riders)
    {
        DayFeelingRecord record;
        ASSERT_TRUE(m_poFeelings->m_fn_vGetDayFeeling(rider, record));
        EXPECT_GE(record.m_iValue, -5);
        EXPECT_LE(record.m_iValue, 5);
        EXPECT_EQ(DayFeeling::FinalValue(record.m_afFactor[8], record.m_afFactor[9]), record.m_iValue);
        EXPECT_EQ(record.m_iValue, m_poFeelings->m_fn_iGetDayFeelingValue(rider)); // no new draw
        EXPECT_FLOAT_EQ(record.m_afFactor[9], m_poFeelings->m_fn_fGetDayFeelingSubType(rider, 9));
        EXPECT_FLOAT_EQ(0.0f, m_poFeelings->m_fn_fGetDayFeelingSubType(rider, 10));
    }
    m_poFeelings->m_fn_vSetEnabled(false);
    DayFeelingRecord record;
    EXPECT_FALSE(m_poFeelings->m_fn_vGetDayFeeling(riders[0], record));
    EXPECT_EQ(0, m_poFeelings->m_fn_iGetDayFeelingValue(riders[0]));
    EXPECT_FLOAT_EQ(0.0f, m_poFeelings->m_fn_fGetRationalDayFeeling(riders[0]));
}

TEST_F(DayFeelingsTest, TheRandomPartFollowsTheGameSeedTheStageAndTheDay)
{
    DBS_CDatabase* db = &m_oCareer.Database();
    DBS_CAccessor races(db, DYN_cyclist_fkIDrace);
    std::vector<int32_t> riders;
    for (int32_t row = 0; row < races.GetNumRows() && riders.size() < 12; ++row)
    {
        const int32_t rider = races.GetRow(row, EROW_Index, EROW_Key);
        races.iSet(EROW_Key, rider, m_iRace);
        riders.push_back(rider);
    }
    const int32_t otherStage = DBS_CAccessor(db, STA_stage_IDstage).iGet(EROW_Index, 1);
    DBS_CAccessor(db, STA_stage_fkIDrace).iSet(EROW_Key, otherStage, m_iRace);
    // The random parts of a stage preparation by a new process (seeded from the game's seed).
    auto draws = [&](int32_t gameSeed, int32_t stage) {
        Random_SeedSharedGenerator(gameSeed);
        GM2_CGameProcess_DayFeelings feelings(&m_oCareer.Manager(), m_oCareer.Fitness(), m_poMoral.get());
        Random_SeedSharedGenerator(gameSeed + 1000); // draws made meanwhile do not matter
        feelings.OnPrepareStage(stage);
        Random_SeedSharedGenerator(gameSeed);
        std::vector<float> values;
        for (int32_t rider : riders)
            values.push_back(feelings.m_fn_fGetDayFeelingSubType(rider, 9));
        return values;
    };
    const std::vector<float> first = draws(41, m_iStage);
    EXPECT_EQ(first, draws(41, m_iStage));
    EXPECT_NE(first, draws(42, m_iStage));
    EXPECT_NE(first, draws(41, otherStage));
    EXPECT_NE(GM2_CGameProcess_DayFeelings::s_fn_iStageSeed(41, m_iStage, 20270301),
              GM2_CGameProcess_DayFeelings::s_fn_iStageSeed(41, m_iStage, 20280301));
}

TEST_F(DayFeelingsTest, SeasonTargetFeelingClassesTheRidersOpinion)
{
    DBS_CDatabase* db = &m_oCareer.Database();
    const int32_t period = DatabaseUtility::GetRaceSeasonPeriod(db, m_iRace);
    if (!DBS_CAccessor(db, DYN_cyclist_objective).IsKey(m_iRider))
        DBS_CAccessor(db, DYN_cyclist_objective).AddRow(EROW_Key, m_iRider);
    DatabaseUtility::SetObjectivePeriodFirst(db, m_iRider, period, m_iRace);
    DatabaseUtility::SetObjectivePeriodSecond(db, m_iRider, period, 3);
    // The career's programme maker answers the opinion.
    const std::optional<int32_t> career = RegSignal_ComputeRiderOpinionFromSeasonTarget::Fire(true, m_iRider, m_iRace);
    ASSERT_TRUE(career.has_value());
    EXPECT_FLOAT_EQ(DayFeeling::GetSeasonTargetFeeling(*career), m_poFeelings->m_fn_fGetSeasonTargetFeeling(m_iRider, m_iRace));
    int32_t opinion = 0;
    twktest::SignalAnswer<RegSignal_ComputeRiderOpinionFromSeasonTarget> answer(
        [&](bool final, int32_t, int32_t) -> std::optional<int32_t> { return final ? std::optional<int32_t>(opinion) : std::nullopt; });
    const struct
    {
        int32_t opinion;
        float feeling;
    } cases[] = {{0, -2.0f}, {33, -2.0f}, {34, -1.0f}, {66, -1.0f}, {67, 0.0f}, {89, 0.0f}, {90, 1.0f}, {100, 1.0f}};
    for (const auto& c : cases)
    {
        opinion = c.opinion;
        EXPECT_FLOAT_EQ(c.feeling, m_poFeelings->m_fn_fGetSeasonTargetFeeling(m_iRider, m_iRace)) << c.opinion;
    }
    // Another race, or a status of 0 (no target of his own), gives nothing.
    EXPECT_FLOAT_EQ(0.0f, m_poFeelings->m_fn_fGetSeasonTargetFeeling(m_iRider, m_iRace + 1));
    DatabaseUtility::SetObjectivePeriodSecond(db, m_iRider, period, 0);
    EXPECT_FLOAT_EQ(0.0f, m_poFeelings->m_fn_fGetSeasonTargetFeeling(m_iRider, m_iRace));
}
} // namespace
