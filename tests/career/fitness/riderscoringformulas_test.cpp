// The season-target fit formulas (tour type and prestige band) and the fitness walk's reader,
// which must read what DatabaseUtility and the table scans it replaces read.
#include "career/fitness/cfitnessobjectivereader.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/fitness/riderscoringformulas.h"
#include "career/support/career_harness.h"
#include "database/ccaracmanager.h"
#include "database/databaseutility.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/math_tool.h"
#include "foundation/regsignal.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
TEST(RiderScoringFormulasTest, BandsFollowThePrestigeAndFormulasTheTourType)
{
    struct SBandCase
    {
        float fPrestige;
        float fLow;
    };
    const SBandCase bands[] = {{100.0f, 70.0f}, {85.0f, 70.0f}, {84.9f, 67.0f}, {60.0f, 67.0f}, {59.9f, 65.0f},
                               {50.0f, 65.0f}, {35.0f, 63.0f}, {20.0f, 61.0f}, {19.9f, 58.0f}, {-5.0f, 58.0f}};
    for (const SBandCase& c : bands)
        EXPECT_EQ(c.fLow, RiderScoringFormulas::GetBand(c.fPrestige).fLow) << c.fPrestige;
    for (const SBandCase& c : bands)
        EXPECT_EQ(RiderScoringFormulas::GetBand(c.fPrestige).fLow + 10.0f, RiderScoringFormulas::GetBand(c.fPrestige).fHigh);
    struct SFormulaCase
    {
        int32_t iTour;
        int32_t iFirst, iSecond;
    };
    const SFormulaCase formulas[] = {{1, 1, 2}, {6, 4, 7}, {11, 6, 6}, {13, 3, 3}, {17, 6, 7}, {0, 0, 0}, {99, 0, 0}};
    for (const SFormulaCase& c : formulas)
    {
        EXPECT_EQ(c.iFirst, RiderScoringFormulas::GetFormula(c.iTour).aiRiderTypes[0]) << c.iTour;
        EXPECT_EQ(c.iSecond, RiderScoringFormulas::GetFormula(c.iTour).aiRiderTypes[1]) << c.iTour;
    }
}

class FitnessWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        m_poCareer = std::make_unique<twkcareer::CareerHarness>(7);
        m_poCareer->NewCareer();
    }
    void TearDown() override
    {
        m_poCareer.reset();
        RegSignal_ResetAll();
        twktest::ResetFoundationState();
    }
    DBS_CDatabase* Db() { return &m_poCareer->Database(); }
    std::unique_ptr<twkcareer::CareerHarness> m_poCareer;
};

TEST_F(FitnessWorldTest, TargetScoreIsTheBetterVariantOfTheRacesFormulaCappedAtOne)
{
    GM2_CGameProcess_Fitness* fitness = m_poCareer->Fitness();
    ASSERT_NE(nullptr, fitness);
    const RiderScoringFormulas formulas(fitness);
    DBS_CAccessor races(Db(), STA_race);
    int32_t checked = 0;
    float best = 0.0f;
    for (const auto& [rider, carac] : fitness->GetCaracManagers())
        for (int32_t row = 0; row < races.GetNumRows(); ++row)
        {
            const int32_t race = races.GetRow(row, EROW_Index, EROW_Key);
            const auto& formula = RiderScoringFormulas::GetFormula(DBS_CAccessor(Db(), STA_race_fkIDtype_tour).iGet(EROW_Key, race));
            const auto& band = RiderScoringFormulas::GetBand(DBS_CAccessor(Db(), STA_race_value_f_prestige).fGet(EROW_Key, race));
            const float expected = std::min(1.0f, std::max(Math_fLinearStep(carac->m_fn_fGetRiderTypeScore(formula.aiRiderTypes[0]), band.fLow, band.fHigh),
                                                           Math_fLinearStep(carac->m_fn_fGetRiderTypeScore(formula.aiRiderTypes[1]), band.fLow, band.fHigh)));
            const float score = formulas.GetTargetScore(Db(), rider, race, 3);
            EXPECT_FLOAT_EQ(expected, score);
            EXPECT_FLOAT_EQ(score, formulas.GetTargetScore(Db(), rider, race, 2)); // the status weighs nothing
            best = std::max(best, score);
            ++checked;
        }
    EXPECT_GT(checked, 0);
    EXPECT_GT(best, 0.0f) << "some rider fits some race";
    const int32_t rider = fitness->GetCaracManagers().begin()->first;
    EXPECT_EQ(0.0f, formulas.GetTargetScore(Db(), rider, 0, 3));
    EXPECT_EQ(0.0f, formulas.GetTargetScore(Db(), 999999, races.GetRow(0, EROW_Index, EROW_Key), 3));
    EXPECT_EQ(0.0f, RiderScoringFormulas(nullptr).GetTargetScore(Db(), rider, races.GetRow(0, EROW_Index, EROW_Key), 3));
}

TEST_F(FitnessWorldTest, WalkReaderReadsWhatTheObjectiveLookupsAndTheWeekScanRead)
{
    m_poCareer->PlayDays(10);
    const cFitnessObjectiveReader::Walk walk(Db());
    cFitnessObjectiveReader* reader = cFitnessObjectiveReader::m_fn_poGetWalkReader(Db());
    ASSERT_NE(nullptr, reader);
    {
        // A second walk over the same database is the first one's.
        const cFitnessObjectiveReader::Walk inner(Db());
        EXPECT_EQ(reader, cFitnessObjectiveReader::m_fn_poGetWalkReader(Db()));
    }
    EXPECT_EQ(reader, cFitnessObjectiveReader::m_fn_poGetWalkReader(Db()));
    DBS_CAccessor riders(Db(), DYN_cyclist);
    int32_t withTargets = 0;
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
    {
        const int32_t rider = riders.GetRow(row, EROW_Index, EROW_Key);
        EXPECT_EQ(DBS_CAccessor(Db(), DYN_cyclist_objective).IsKey(rider), reader->m_fn_bHasObjectives(rider));
        for (int32_t period = 0; period < 3; ++period)
        {
            const int32_t race = DatabaseUtility::GetObjectivePeriodValue(Db(), rider, period);
            EXPECT_EQ(race, reader->m_fn_iGetPeriodRace(rider, period)) << rider << " " << period;
            withTargets += race > 0 ? 1 : 0;
        }
        EXPECT_EQ(DBS_CAccessor(Db(), DYN_cyclist_fkIDrace).iGet(EROW_Key, rider), reader->m_fn_iGetCurrentRace(rider));
    }
    EXPECT_GT(withTargets, 0);
    // Week rows: the first row of a rider and week, found again after rows come and go.
    DBS_CAccessor weekRiders(Db(), DYN_cyclist_fitness_week_fkIDcyclist);
    DBS_CAccessor weeks(Db(), DYN_cyclist_fitness_week_value_i_week);
    ASSERT_GT(weekRiders.GetNumRows(), 0);
    const auto scan = [&](int32_t _iRider, int32_t _iWeek) {
        for (int32_t row = 0; row < weekRiders.GetNumRows(); ++row)
            if (weekRiders.iGet(EROW_Index, row) == _iRider && weeks.iGet(EROW_Index, row) == _iWeek)
                return weekRiders.GetRow(row, EROW_Index, EROW_Key);
        return -1;
    };
    const int32_t rider = weekRiders.iGet(EROW_Index, 0);
    const int32_t week = weeks.iGet(EROW_Index, 0);
    EXPECT_EQ(scan(rider, week), reader->m_fn_iGetWeekRowKey(rider, week));
    EXPECT_EQ(-1, reader->m_fn_iGetWeekRowKey(rider, 99));
    // The rider's row deleted: the reader finds none; a new row for him is found.
    DBS_CAccessor table(Db(), DYN_cyclist_fitness_week);
    table.DeleteRow(scan(rider, week), EROW_Key);
    table.DeleteNow();
    EXPECT_EQ(scan(rider, week), reader->m_fn_iGetWeekRowKey(rider, week));
    const int32_t added = table.AddRow(EROW_Key);
    weekRiders.iSet(EROW_Key, added, rider);
    weeks.iSet(EROW_Key, added, 99);
    EXPECT_EQ(added, reader->m_fn_iGetWeekRowKey(rider, 99));
}
} // namespace
