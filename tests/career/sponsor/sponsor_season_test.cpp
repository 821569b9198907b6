// The sponsors process in a career on the generated mini world: the budgets and contract years
// at the start, the settlement on 11 January, the offers of 31 July and their news,
// and the race equipment and its bonuses before a race.
#include "career/support/career_harness.h"

#include "career/equipment/gm2_cgameprocess_equipments.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/sponsor/gm2_cgameprocess_sponsors.h"
#include "database/ccaracmanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
class SponsorSeasonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        RegSignal_ResetAll();
    }
    void TearDown() override
    {
        RegSignal_ResetAll();
        twktest::ResetFoundationState();
        Random_ResetSharedGenerator();
    }
    static int32_t I(DBS_CDatabase& db, int32_t column, int32_t key) { return DBS_CAccessor(&db, column).iGet(EROW_Key, key); }
    static float F(DBS_CDatabase& db, int32_t column, int32_t key) { return DBS_CAccessor(&db, column).fGet(EROW_Key, key); }
    static int32_t Count(DBS_CDatabase& db, int32_t column, int32_t value)
    {
        DBS_CAccessor a(&db, column);
        int32_t n = 0;
        for (int32_t row = 0; row < a.GetNumRows(); ++row)
            n += a.iGet(EROW_Index, row) == value;
        return n;
    }
    twktest::CapturedLog m_oLog;
};

TEST_F(SponsorSeasonTest, CareerStartGivesEverySponsorABudgetAndContractYears)
{
    twkcareer::CareerHarness career(3);
    career.NewCareer();
    DBS_CDatabase& db = career.Database();
    const int32_t year = 2027;
    const int32_t user = career.UserTeam();
    DBS_CAccessor teams(&db, DYN_team);
    int32_t checked = 0;
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        const int32_t team = teams.GetRow(row, EROW_Index, EROW_Key);
        if (team == DYN_team_LOOSER_TEAM)
            continue;
        SCOPED_TRACE(team);
        const int32_t sponsor = I(db, DYN_team_fkIDsponsor, team);
        ASSERT_GT(sponsor, 0);
        const int32_t budget = I(db, DYN_sponsor_value_i_budget, sponsor);
        EXPECT_GE(budget, 240000);
        EXPECT_LE(budget, 14400000);
        EXPECT_EQ(budget % 1000, 0);
        EXPECT_GE(budget, I(db, DYN_sponsor_value_i_budget_min, sponsor));
        EXPECT_LE(budget, I(db, DYN_sponsor_value_i_budget_max, sponsor));
        const int32_t end = I(db, DYN_sponsor_value_i_year_end, sponsor);
        EXPECT_GE(end, year);
        EXPECT_LE(end, year + 4); // a development team's sponsor ends one season after its main team's
        EXPECT_GE(I(db, DYN_sponsor_value_i_year_max, sponsor), end);
        EXPECT_EQ(I(db, DYN_team_fkIDcountry, team),
                  RegSignal_GetCountryOfRegion::Fire(I(db, DYN_sponsor_fkIDregion, sponsor)));
        if (team == user)
            EXPECT_EQ(end, year); // the player's contracts last one season
        ++checked;
    }
    EXPECT_GE(checked, 4);
    // Free sponsors are awake (0) or resting one to three seasons.
    DBS_CAccessor sponsors(&db, DYN_sponsor);
    for (int32_t row = 0; row < sponsors.GetNumRows(); ++row)
    {
        const int32_t sponsor = sponsors.GetRow(row, EROW_Index, EROW_Key);
        if (DBS_CAccessor(&db, DYN_team_fkIDsponsor).iFind(EROW_Key, sponsor) > 0)
            continue;
        const int32_t end = I(db, DYN_sponsor_value_i_year_end, sponsor);
        EXPECT_TRUE((end >= -3 && end <= 0) || end > year) << sponsor << " " << end; // or signed for next season
    }
    // The first payment is a finance line, and the monthly income follows the budget.
    const int32_t budget = I(db, DYN_sponsor_value_i_budget, I(db, DYN_team_fkIDsponsor, user));
    EXPECT_EQ(DBS_CAccessor(&db, DYN_finance_gene_i_kind).iGet(EROW_Index, 0), 5484);
    EXPECT_EQ(DBS_CAccessor(&db, DYN_finance_value_i_amount).iGet(EROW_Index, 0), budget / 12);
    EXPECT_FLOAT_EQ(F(db, GAM_career_data_value_f_value, GAM_career_data_DOTATION), static_cast<float>(budget / 12));
    // The season's objectives: priorities 1..n, weights of at most 1 in all.
    DBS_CAccessor priority(&db, DYN_objective_value_i_priority);
    DBS_CAccessor weight(&db, DYN_objective_value_f_weight);
    float sum = 0.0f;
    EXPECT_LE(priority.GetNumRows(), 15);
    for (int32_t row = 0; row < priority.GetNumRows(); ++row)
    {
        EXPECT_EQ(priority.iGet(EROW_Index, row), row + 1);
        sum += weight.fGet(EROW_Index, row);
    }
    EXPECT_LE(sum, 1.0001f);
    EXPECT_FALSE(m_oLog.Contains("sponsor_"));
    EXPECT_FALSE(m_oLog.Contains("iTotalBudgetAnnual")); // the world's bounds cover the wages
}

TEST_F(SponsorSeasonTest, SettlementOnElevenJanuaryAndOffersOnThirtyOneJuly)
{
    twkcareer::CareerHarness career(5);
    career.NewCareer();
    DBS_CDatabase& db = career.Database();
    const float income = F(db, GAM_career_data_value_f_value, GAM_career_data_DOTATION);
    career.PlayDays(10); // through 11 January
    DBS_CAccessor current(&db, DYN_objective_fkIDobjective_type_current);
    for (int32_t row = 0; row < current.GetNumRows(); ++row)
        EXPECT_EQ(current.iGet(EROW_Index, row), 0);
    // No proposed type differed: the income stays.
    EXPECT_FLOAT_EQ(F(db, GAM_career_data_value_f_value, GAM_career_data_DOTATION), income);
    EXPECT_EQ(Count(db, DYN_news_fkIDloc_object, 9706), 0);

    career.PlayDays(201); // through 31 July
    ASSERT_EQ(Timer_CTime(career.Manager().GetGameTime()).GetMonth(), 7);
    ASSERT_EQ(career.Manager().GetGameTime().GetDay(), 31);
    DBS_CAccessor offers(&db, DYN_sponsor_offer);
    ASSERT_EQ(offers.GetNumRows(), 2);
    // Dated the current date + 1 day: inside the turn the current date is still 30 July, so the
    // offers are announced the same day.
    const int32_t first = Timer_CTime::ToCell(Timer_CTime::MakeDate(2027, 7, 31));
    for (int32_t row = 0; row < 2; ++row)
    {
        const int32_t key = offers.GetRow(row, EROW_Index, EROW_Key);
        const int32_t packed = I(db, DYN_sponsor_offer_value_i_budget_years, key);
        EXPECT_EQ(packed % 16, 1); // one season
        EXPECT_EQ(packed / 16 % 1000, 0);
        EXPECT_GE(packed / 16, 20000);
        EXPECT_EQ(I(db, DYN_sponsor_offer_value_i_date_news, key), first);
        EXPECT_EQ(I(db, DYN_sponsor_value_i_year_end, key), 0); // free sponsors
        EXPECT_NE(key, I(db, DYN_team_fkIDsponsor, career.UserTeam()));
    }
    EXPECT_EQ(Count(db, DYN_news_fkIDloc_object, 4921), 1); // the contract ends with no successor
    EXPECT_EQ(Count(db, DYN_news_fkIDloc_object, 16808), 1);
    career.PlayDays(1); // announced once
    EXPECT_EQ(Count(db, DYN_news_fkIDloc_object, 16808), 1);
    EXPECT_FALSE(m_oLog.Contains("not a key of LOC"));
    EXPECT_FALSE(m_oLog.Contains("sponsor_"));
}

// Before a race every rider of the race gets his team's frame and two wheels, and the race server's
// call turns them into bonuses on the bonus curve (-1 at ratio 0, 0 at 0.2, 2 from 1.1 on).
TEST_F(SponsorSeasonTest, RidersOfARaceGetAFrameAndTwoWheelsAndTheirBonuses)
{
    twkcareer::CareerHarness career(9);
    career.NewCareer();
    DBS_CDatabase& db = career.Database();
    auto* equipments = career.Manager().GetModeProcesses().m_poEquipments;
    ASSERT_NE(equipments, nullptr);
    const int32_t stage = DBS_CAccessor(&db, STA_stage).GetRow(0, EROW_Index, EROW_Key);
    const int32_t race = I(db, STA_stage_fkIDrace, stage);
    ASSERT_GT(race, 0);
    std::vector<int32_t> riders;
    DBS_CAccessor keys(&db, DYN_cyclist);
    DBS_CAccessor teamOf(&db, DYN_cyclist_fkIDteam);
    for (int32_t row = 0; row < keys.GetNumRows() && riders.size() < 4; ++row)
        if (teamOf.iGet(EROW_Index, row) == career.UserTeam())
            riders.push_back(keys.GetRow(row, EROW_Index, EROW_Key));
    ASSERT_EQ(riders.size(), 4u);
    for (const int32_t rider : riders)
        DBS_CAccessor(&db, DYN_cyclist_fkIDrace).iSet(EROW_Key, rider, race);
    equipments->EquipmentsPreraceInit(stage);
    DBS_CAccessor rows(&db, DYN_cyclist_race_equipment);
    EXPECT_GE(rows.GetNumRows(), 4);
    for (const int32_t rider : riders)
    {
        SCOPED_TRACE(rider);
        const int32_t row = DBS_CAccessor(&db, DYN_cyclist_race_equipment_fkIDcyclist).iFind(EROW_Key, rider);
        ASSERT_GT(row, 0);
        const int32_t frame = I(db, DYN_cyclist_race_equipment_fkIDframe, row);
        const int32_t wheel1 = I(db, DYN_cyclist_race_equipment_fkIDwheel_first, row);
        const int32_t wheel2 = I(db, DYN_cyclist_race_equipment_fkIDwheel_second, row);
        EXPECT_GT(frame, 0);
        EXPECT_GT(wheel1, 0);
        EXPECT_GT(wheel2, 0);
        EXPECT_EQ(I(db, DYN_team_equipment_fkIDteam, frame), career.UserTeam());
        EXPECT_EQ(I(db, DYN_cyclist_race_equipment_fkIDrace, row), race);
    }

    equipments->UpdateRaceEquipments(race);
    const int32_t rider = riders.front();
    const int32_t row = DBS_CAccessor(&db, DYN_cyclist_race_equipment_fkIDcyclist).iFind(EROW_Key, rider);
    const auto curve = [](float r, bool full) {
        const float b = r < 0.2f ? -1.0f + r / 0.2f : 2.0f * std::min(1.0f, (r - 0.2f) / 0.9f);
        return full ? b : b * 0.5f;
    };
    const auto ratio = [](float v, float m) { return m > 0 ? v / m : 0.0f; };
    const cEquipmentScores frame = equipments->GetItemScores(I(db, DYN_cyclist_race_equipment_fkIDframe, row));
    const cEquipmentScores wheel1 = equipments->GetItemScores(I(db, DYN_cyclist_race_equipment_fkIDwheel_first, row));
    const cEquipmentScores wheel2 = equipments->GetItemScores(I(db, DYN_cyclist_race_equipment_fkIDwheel_second, row));
    const cEquipmentScores& mf = equipments->GetMaxFrameScores();
    const cEquipmentScores& mw = equipments->GetMaxWheelScores();
    const float plain = curve(ratio(frame.m_fAero, mf.m_fAero), true) + curve(ratio(wheel1.m_fAero, mw.m_fAero), false) +
                        curve(ratio(wheel2.m_fAero, mw.m_fAero), false);
    const float cobble = curve(ratio(frame.m_fConfort, mf.m_fConfort), true) +
                         curve(ratio(wheel1.m_fConfort, mw.m_fConfort), false) +
                         curve(ratio(wheel2.m_fConfort, mw.m_fConfort), false);
    cCaracManager* profile = career.Fitness()->m_fn_poGetCaracManager(rider);
    ASSERT_NE(profile, nullptr);
    EXPECT_NEAR(profile->m_fn_fGetCaracBonus(ECarac_PL), plain, 1e-4f);
    EXPECT_NEAR(profile->m_fn_fGetCaracBonus(ECarac_PAV), cobble, 1e-4f);
    EXPECT_FALSE(m_oLog.Contains("Invalid cCaracProfile"));
}
}
