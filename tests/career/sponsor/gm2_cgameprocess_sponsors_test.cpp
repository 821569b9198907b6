// The sponsors process on the manager's fixture world (teams 1..4, riders team x 10 + 1..4, the
// user's team 2, races 10 (three stages), 20 and 30, 1 January 2027).
#include "career/sponsor/gm2_cgameprocess_sponsors.h"
#include "career/sponsor/sponsor_const.h"
#include "manager/gm2_cgamemanager_career.h"
#include "manager_test_support.h"

#include "database/dbs_caccessor.h"
#include "foundation/random_cgenerator.h"
#include "foundation/timer_ctime.h"

#include <gtest/gtest.h>

#include <memory>

using namespace twkmanager;

namespace
{
constexpr int32_t USER_TEAM = 2;

class SponsorsTest : public ManagerTest
{
protected:
    SponsorsTest()
    {
        Random_SeedSharedGenerator(11);
        for (int32_t row = 1; row <= 19; ++row)
            SetFloat(*m_poWorld, GAM_career_data_value_f_value, row, 0.0f);
        for (int32_t type = 1; type <= 10; ++type)
            SetText(*m_poWorld, STA_news_type_CONSTANT, type, "NEWS_TYPE_" + std::to_string(type));
        // Race 10: three stages, the last one 3010.
        Set(*m_poWorld, STA_race_gene_i_number_stages, 10, 3);
        Set(*m_poWorld, STA_race_fkIDlast_stage, 10, 3010);
        Set(*m_poWorld, STA_race_gene_i_number_stages, 20, 1);
        Set(*m_poWorld, STA_race_fkIDlast_stage, 20, 1020);
        // Sponsors 1..4 for the teams 1..4; the user's sponsor is 2.
        for (int32_t team = 1; team <= 4; ++team)
        {
            Sponsor(team, 2027, 2031, 3000000, 240000, 14400000);
            Set(*m_poWorld, DYN_team_fkIDsponsor, team, team);
        }
        Set(*m_poWorld, DYN_team_fkIDdivision, USER_TEAM, 10);
    }
    void Sponsor(int32_t key, int32_t yearEnd, int32_t yearMax, int32_t budget, int32_t lo, int32_t hi)
    {
        SetText(*m_poWorld, DYN_sponsor_gene_sz_name, key, "Sponsor" + std::to_string(key));
        Set(*m_poWorld, DYN_sponsor_value_i_year_end, key, yearEnd);
        Set(*m_poWorld, DYN_sponsor_value_i_year_max, key, yearMax);
        Set(*m_poWorld, DYN_sponsor_value_i_budget, key, budget);
        Set(*m_poWorld, DYN_sponsor_value_i_budget_min, key, lo);
        Set(*m_poWorld, DYN_sponsor_value_i_budget_max, key, hi);
        Set(*m_poWorld, DYN_sponsor_fkIDfame, key, 2);
        Set(*m_poWorld, DYN_sponsor_fkIDregion, key, 2);
    }
    GM2_CGameProcess_Sponsors& Process()
    {
        if (!m_poCareer)
            m_poCareer = std::make_unique<GM2_CGameManager_Career>(m_poWorld.get());
        return *m_poCareer->GetModeProcesses().m_poSponsors;
    }
    float CareerData(int32_t key)
    {
        return DBS_CAccessor(m_poWorld.get(), GAM_career_data_value_f_value).fGet(EROW_Key, key);
    }
    void SetCareerData(int32_t key, float value) { SetFloat(*m_poWorld, GAM_career_data_value_f_value, key, value); }
    int32_t Objective(int32_t type, int32_t race, int32_t priority)
    {
        return Process().AddObjective(type, race, USER_TEAM, priority);
    }
    size_t Reports(const std::string& needle) const
    {
        const std::string text = m_oLog.Text();
        size_t count = 0;
        for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
            ++count;
        return count;
    }

    std::unique_ptr<DBS_CDatabaseData> m_poWorld = MakeFixtureWorld();
    std::unique_ptr<GM2_CGameManager_Career> m_poCareer;
};

TEST_F(SponsorsTest, ConfidenceCategoriesByEvaluation)
{
    const std::pair<float, int32_t> cases[] = {{-50, 0}, {9.99f, 0}, {10, 1}, {64.9f, 2}, {65, 3}, {85, 4}, {1000, 4}};
    for (const auto& [evaluation, category] : cases)
    {
        SCOPED_TRACE(evaluation);
        EXPECT_EQ(GM2_CGameProcess_Sponsors::GetConfidenceCategory(evaluation), category);
    }
}

TEST_F(SponsorsTest, RenewalBudgetFollowsConfidence)
{
    struct SCase
    {
        int32_t budget, lo, hi, confidence, monthly;
    };
    const SCase cases[] = {
        {3000000, 240000, 14400000, 4, 372000}, {3000000, 240000, 14400000, 3, 311000},
        {3000000, 240000, 14400000, 2, 250000}, {3000000, 240000, 14400000, 1, 189000},
        {3000000, 240000, 14400000, 0, 128000},
        {240000, 240000, 600000, 0, 25000},  // raised to 25000, within hi / 12 = 50000
        {240000, 120000, 240000, 0, 20000},  // capped by hi / 12
        {240000, 480000, 240000, 0, 40000},  // lo / 12 wins when the bounds cross
        {3000000, 240000, 14400000, 9, 250000}, // an unknown confidence counts 0 (reported)
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.monthly);
        Sponsor(7, 2027, 2031, c.budget, c.lo, c.hi);
        EXPECT_EQ(Process().ComputeRenewSponsorBudgetMonthly(7, c.confidence), c.monthly);
    }
    EXPECT_EQ(Reports("Invalid _eSponsorConfidence=9 for _iSponsorId=7"), 1u);
}

TEST_F(SponsorsTest, YearTurnRestsWakesAndSparesThePlayersSponsor)
{
    Sponsor(1, 2027, 2027, 0, 0, 0);      // withdraws this season: put to rest
    Sponsor(2, 2027, 2027, 0, 0, 0);      // the player's: never put to rest (reported)
    Sponsor(5, 0, 2028, 0, 0, 0);         // free, withdraws next season: a new withdrawal year
    Sponsor(6, -1, 0, 0, 0, 0);           // one season of rest left: free again
    Sponsor(7, 0, 2032, 0, 0, 0);         // free, withdrawal far away: unchanged
    Timer_CTime date(Timer_CTime::MakeDate(2028, 1, 1));
    Process().OnYearTurn(&date);
    EXPECT_LE(Get(*m_poWorld, DYN_sponsor_value_i_year_end, 1), -5);
    EXPECT_GE(Get(*m_poWorld, DYN_sponsor_value_i_year_end, 1), -10);
    EXPECT_EQ(Get(*m_poWorld, DYN_sponsor_value_i_year_max, 1), 0);
    EXPECT_EQ(Get(*m_poWorld, DYN_sponsor_value_i_year_max, 2), 2027);
    EXPECT_EQ(Reports("Human sponsor should not be put to rest"), 1u);
    const int32_t max5 = Get(*m_poWorld, DYN_sponsor_value_i_year_max, 5);
    EXPECT_TRUE(max5 >= 2033 && max5 <= 2042) << max5;
    EXPECT_EQ(Get(*m_poWorld, DYN_sponsor_value_i_year_end, 6), 0);
    EXPECT_EQ(Get(*m_poWorld, DYN_sponsor_value_i_year_max, 7), 2032);
}

TEST_F(SponsorsTest, WakingARestingSponsorFreesItWithANewWithdrawalYear)
{
    Sponsor(8, -3, 0, 0, 0, 0);
    Process().WakeUpSponsor(8);
    EXPECT_EQ(Get(*m_poWorld, DYN_sponsor_value_i_year_end, 8), 0);
    const int32_t max = Get(*m_poWorld, DYN_sponsor_value_i_year_max, 8);
    EXPECT_TRUE(max >= 2033 && max <= 2042) << max;
    Sponsor(9, 2029, 2030, 0, 0, 0); // under contract: nothing
    Process().WakeUpSponsor(9);
    EXPECT_EQ(Get(*m_poWorld, DYN_sponsor_value_i_year_end, 9), 2029);
}

TEST_F(SponsorsTest, SettlementChangesTheMonthlyIncomeByTheProposedTypes)
{
    Set(*m_poWorld, STA_objective_type_value_i_value, 4, 100);
    Set(*m_poWorld, STA_objective_type_value_i_value, 2, 150);
    Set(*m_poWorld, STA_objective_type_value_i_value, 5, 50);
    Sponsor(USER_TEAM, 2027, 2031, 1200000, 240000, 14400000);
    SetCareerData(GAM_career_data_DOTATION, 100000.0f);
    const int32_t harder = Objective(4, 10, 1);
    SetFloat(*m_poWorld, DYN_objective_value_f_weight, harder, 0.2f);
    Set(*m_poWorld, DYN_objective_fkIDobjective_type_current, harder, 2);
    const int32_t same = Objective(4, 20, 2);
    SetFloat(*m_poWorld, DYN_objective_value_f_weight, same, 0.3f);
    Process().SettleObjectives();
    EXPECT_FLOAT_EQ(CareerData(GAM_career_data_DOTATION), 110000.0f);
    EXPECT_EQ(Get(*m_poWorld, DYN_objective_fkIDobjective_type, harder), 2);
    EXPECT_EQ(Get(*m_poWorld, DYN_objective_fkIDobjective_type_current, harder), 0);
    EXPECT_EQ(Get(*m_poWorld, DYN_objective_fkIDobjective_type_current, same), 0);

    // The next season: no type changed, the income stays; a type in force of value 0 changes
    // nothing (no division by zero).
    DBS_CAccessor(m_poWorld.get(), DYN_objective).DeleteAllRows();
    const int32_t equal = Objective(2, 10, 1);
    SetFloat(*m_poWorld, DYN_objective_value_f_weight, equal, 0.5f);
    const int32_t zero = Objective(4, 20, 2);
    Set(*m_poWorld, STA_objective_type_value_i_value, 4, 0);
    Set(*m_poWorld, DYN_objective_fkIDobjective_type_current, zero, 5);
    SetFloat(*m_poWorld, DYN_objective_value_f_weight, zero, 0.5f);
    Process().SettleObjectives();
    EXPECT_FLOAT_EQ(CareerData(GAM_career_data_DOTATION), 110000.0f);
    EXPECT_EQ(Get(*m_poWorld, DYN_objective_fkIDobjective_type, zero), 5);
}

TEST_F(SponsorsTest, ObjectiveTypeFromRankByClass)
{
    struct SCase
    {
        int32_t rank, uciClass, type;
    };
    const SCase cases[] = {
        {4, 1, 1},   {5, 1, 2},    {32, 1, 4},  {33, 1, 0},   {7, 2, 1},  {9, 2, 2},    {16, 3, 1},
        {196, 4, 4}, {197, 4, 0},  {64, 6, 4},  {8, 22, 1},   {128, 7, 4}, {256, 23, 4}, {512, 17, 4},
        {100000, 12, 4}, {1, 99, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.rank * 1000 + c.uciClass);
        EXPECT_EQ(ObjectiveTypeFromRank(c.rank, c.uciClass), c.type);
    }
}

TEST_F(SponsorsTest, RiderTypesOfRaceTypesAndStagePaths)
{
    GM2_CGameProcess_Sponsors::RankMap ranks{{1, {30}}, {4, {5, 9}}, {5, {3}}, {6, {}}};
    EXPECT_EQ(GetRiderTypeForRaceType(7, ranks).first, 5);
    EXPECT_EQ(GetRiderTypeForRaceType(11, ranks).first, 6);
    EXPECT_FALSE(GetRiderTypeForRaceType(11, ranks).second); // empty list: no rank
    EXPECT_EQ(GetRiderTypeForRaceType(9, ranks).first, 5);
    EXPECT_EQ(GetRiderTypeForRaceType(17, ranks).first, 4);  // no cobble rank: sprint
    EXPECT_EQ(GetRiderTypeForRaceType(1, ranks).second.value(), 30);
    EXPECT_EQ(ChooseBestRiderType(1, ranks).first, 5);
    std::pair<int32_t, std::optional<int32_t>> out;
    EXPECT_EQ(ChooseStageRaceObjective(ranks, 1, 1, 1, out), 9);  // rank 3 <= 64
    EXPECT_EQ(ChooseStageRaceObjective(ranks, 1, 1, 0, out), 15); // sprint rank 5 <= 8
    GM2_CGameProcess_Sponsors::RankMap weak{{1, {30}}, {4, {60}}, {5, {100}}};
    EXPECT_EQ(ChooseStageRaceObjective(weak, 1, 1, 0, out), 0);   // 60 > 8; 30 / 3 = 10 > 8
    EXPECT_EQ(ChooseStageRaceObjective(weak, 1, 3, 0, out), 14);  // class 3: 10 <= 16
    EXPECT_EQ(out.first, 1);
}

TEST_F(SponsorsTest, ResultFactorsAtTheRaceEnd)
{
    struct SCase
    {
        int32_t objective, result;
        float factor;
    };
    const SCase cases[] = {{1, 1, 1}, {1, 2, 0.5f}, {5, 1, 3}, {8, 8, 1}, {8, 1, 0}, {17, 9, 1.25f}, {9, 0, 0},
                           {21, 20, 0.25f}, {6, 15, 1.67f}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.objective * 100 + c.result);
        EXPECT_FLOAT_EQ(GetObjectiveResultFactor(c.objective, c.result), c.factor);
    }
    EXPECT_FLOAT_EQ(GetObjectiveResultFactor(12, 12), 0.0f);
    EXPECT_EQ(Reports("Wrong objectif achieved, this type doesnt exist"), 1u);
}

TEST_F(SponsorsTest, ObjectiveResultsKeepTheBestAndScoreAtTheLastStage)
{
    Set(*m_poWorld, STA_objective_type_value_i_value, 9, 50);
    Set(*m_poWorld, STA_objective_type_value_i_value, 17, 40);
    Set(*m_poWorld, STA_objective_type_value_i_value, 18, 30);
    const int32_t objective = Objective(17, 10, 1);
    Set(*m_poWorld, DYN_objective_fkIDobjective_type_current, objective, 0); // as after the settlement
    Process().OnRiderResult(21, 18, 10);       // a player's rider: top 5 of a stage
    EXPECT_EQ(Get(*m_poWorld, DYN_objective_fkIDobjective_type_current, objective), 18);
    Process().OnRiderResult(22, 9, 10);        // a stage win is better
    EXPECT_EQ(Get(*m_poWorld, DYN_objective_fkIDobjective_type_current, objective), 9);
    EXPECT_EQ(Get(*m_poWorld, DYN_objective_fkIDcyclist, objective), 22);
    Process().OnRiderResult(23, 18, 10);       // a worse one changes nothing
    Process().OnRiderResult(31, 9, 10);        // another team's rider changes nothing
    EXPECT_EQ(Get(*m_poWorld, DYN_objective_fkIDcyclist, objective), 22);

    const int32_t lastStage = Get(*m_poWorld, STA_race_fkIDlast_stage, 10);
    ASSERT_GT(lastStage, 0);
    Process().OnEndStage(1010);                // not the last stage
    EXPECT_FLOAT_EQ(CareerData(GAM_career_data_RESULTS), 0.0f);
    Process().OnEndStage(lastStage);
    EXPECT_FLOAT_EQ(CareerData(GAM_career_data_RESULTS), 6.8f * 1.25f);
}

TEST_F(SponsorsTest, UnplannedResultsGiveABonusReplacedOnlyByABetterOne)
{
    Set(*m_poWorld, STA_objective_type_value_i_value, 9, 20);
    Set(*m_poWorld, STA_objective_type_value_i_value, 17, 10);
    for (const int32_t type : {9, 17})
        Set(*m_poWorld, STA_objective_type_value_b_result, type, 1);
    SetFloat(*m_poWorld, STA_race_value_f_prestige, 10, 100.0f);
    Sponsor(USER_TEAM, 2027, 2031, 500000, 240000, 14400000); // budget level 0
    Objective(1, 10, 1);                                      // the race's objective is the win
    Set(*m_poWorld, STA_race_fkIDtype_tour, 10, 0);           // a stage race, not a grand tour
    Process().OnRiderResult(21, 17, 10);
    // importance factor 0.1 (no listed place), value 10, prestige 100, three stages 1.25.
    const float first = 0.1f * 10 * 100 * 1.25f * 0.25f;
    EXPECT_NEAR(CareerData(GAM_career_data_RESULTS), first, 1e-3f);
    EXPECT_EQ(RowCount(*m_poWorld, DYN_sponsor_score), 1);
    Process().OnRiderResult(22, 17, 10);                      // equal: nothing
    EXPECT_NEAR(CareerData(GAM_career_data_RESULTS), first, 1e-3f);
    Process().OnRiderResult(22, 9, 10);                       // better: the line is replaced
    EXPECT_NEAR(CareerData(GAM_career_data_RESULTS), first * 2, 1e-3f);
    EXPECT_EQ(RowCount(*m_poWorld, DYN_sponsor_score), 1);

    // Too small a race for a first-division team: no bonus.
    SetFloat(*m_poWorld, STA_race_value_f_prestige, 20, 40.0f);
    Process().OnRiderResult(21, 17, 20); // 40 + 5 x 10 < 100
    EXPECT_EQ(RowCount(*m_poWorld, DYN_sponsor_score), 1);
}

TEST_F(SponsorsTest, EvaluationIsNeutralBeforeAnyObjectiveRaceEnded)
{
    SetCareerData(GAM_career_data_EFFECTIF, 40.0f);
    Objective(1, 10, 1); // its race is in May
    EXPECT_FLOAT_EQ(Process().GetSponsorEval(USER_TEAM, 0), (5 * 75.0f + 2 * 75.0f + 40.0f) / 8.0f);
    EXPECT_FLOAT_EQ(Process().GetSponsorEval(USER_TEAM, 1), 75.0f);
    EXPECT_FLOAT_EQ(Process().GetSponsorEval(USER_TEAM, 3), 40.0f);
    EXPECT_FLOAT_EQ(Process().GetSponsorEval(USER_TEAM, 4), 0.0f);
    EXPECT_EQ(Reports("Unknown eSponsorEvalType"), 1u);
    EXPECT_FLOAT_EQ(RegSignal_GetSponsorEval::Fire(USER_TEAM, 3), 40.0f);
}

TEST_F(SponsorsTest, ThePlayersNextSponsorTakesOverWithItsBudget)
{
    Sponsor(12, 2028, 2031, 0, 240000, 14400000);
    SetText(*m_poWorld, DYN_sponsor_gene_sz_name, 12, "Twelve");
    Sponsor(USER_TEAM, 2027, 2031, 2400000, 240000, 14400000);
    SetCareerData(GAM_career_data_DOTATION, 200000.0f);
    Set(*m_poWorld, DYN_team_value_i_next_sponsor, USER_TEAM, 65536 * 12 + 4500);
    Process().ApplyNextSeasonSponsorPlayer();
    EXPECT_EQ(Get(*m_poWorld, DYN_team_fkIDsponsor, USER_TEAM), 12);
    EXPECT_EQ(Get(*m_poWorld, DYN_sponsor_value_i_budget, 12), 5400000);
    EXPECT_FLOAT_EQ(CareerData(GAM_career_data_DOTATION), 200000.0f + 450000.0f - 200000.0f);
    EXPECT_EQ(Get(*m_poWorld, DYN_team_value_i_next_sponsor, USER_TEAM), 0);
    EXPECT_EQ(GetText(*m_poWorld, DYN_team_gene_sz_shortname, USER_TEAM), "Twelve");
}

TEST_F(SponsorsTest, NextSponsorChoice)
{
    // Withdrawal year equal to the year end: never kept; a candidate two fames away never chosen.
    Sponsor(1, 2027, 2027, 0, 0, 0);
    Set(*m_poWorld, DYN_sponsor_fkIDfame, 1, 1);
    Sponsor(5, 0, 2035, 0, 0, 0);
    Set(*m_poWorld, DYN_sponsor_fkIDfame, 5, 3);
    Sponsor(6, 0, 2035, 0, 0, 0);
    Set(*m_poWorld, DYN_sponsor_fkIDfame, 6, 2);
    for (int i = 0; i < 20; ++i)
    {
        std::set<int32_t> free{5, 6};
        EXPECT_EQ(Process().ChooseNextSponsor(1, free), 6);
        EXPECT_EQ(free, std::set<int32_t>{5});
    }
    // Ten seasons or more left: always kept.
    Sponsor(1, 2027, 2040, 0, 0, 0);
    std::set<int32_t> free{5, 6};
    EXPECT_EQ(Process().ChooseNextSponsor(1, free), 1);
    // No candidate at all: reported, the team keeps its sponsor.
    Sponsor(1, 2027, 2027, 0, 0, 0);
    std::set<int32_t> none;
    EXPECT_EQ(Process().ChooseNextSponsor(1, none), 1);
    EXPECT_EQ(Reports("No new sponsor found!!"), 1u);
}

TEST_F(SponsorsTest, ContractYearsStopAtTheWithdrawalYear)
{
    for (int i = 0; i < 20; ++i)
    {
        Sponsor(5, 0, 2028, 0, 0, 0);
        EXPECT_LE(Process().SignSponsorContractYears(5, 2027), 2028);
    }
}

TEST_F(SponsorsTest, TooFewFreeSponsorsBringTheFallbackSponsors)
{
    // Every sponsor is under contract: both fallback sponsors are made, woken and offered.
    const int32_t before = RowCount(*m_poWorld, DYN_sponsor);
    Process().BuildPlayerNewAvailableSponsors(USER_TEAM, 2027);
    ASSERT_EQ(RowCount(*m_poWorld, DYN_sponsor), before + 2);
    const int32_t korvane = DBS_CAccessor(m_poWorld.get(), DYN_sponsor_gene_sz_name).szFind(EROW_Key, "Korvane");
    const int32_t vostel = DBS_CAccessor(m_poWorld.get(), DYN_sponsor_gene_sz_name).szFind(EROW_Key, "Vostel");
    ASSERT_GT(korvane, 0);
    ASSERT_GT(vostel, 0);
    EXPECT_EQ(GetText(*m_poWorld, DYN_sponsor_gene_sz_jersey, vostel), "c01");
    EXPECT_EQ(Get(*m_poWorld, DYN_sponsor_fkIDfame, korvane), 4);
    EXPECT_GE(Get(*m_poWorld, DYN_sponsor_value_i_year_max, korvane), 2033);
    EXPECT_EQ(RowCount(*m_poWorld, DYN_sponsor_offer), 2);
    EXPECT_EQ(Reports("Not enough new sponsors to propose to the player (available = free & awake)"), 1u);
    EXPECT_EQ(Reports("Not enough new sponsors to propose to the player (free or frozen)"), 1u);
    EXPECT_EQ(Reports("Not enough new sponsor cards"), 0u);
    // The offers lie within their bounds and last one season.
    DBS_CAccessor offers(m_poWorld.get(), DYN_sponsor_offer);
    for (int32_t row = 0; row < offers.GetNumRows(); ++row)
    {
        const int32_t key = offers.GetRow(row, EROW_Index, EROW_Key);
        const int32_t packed = Get(*m_poWorld, DYN_sponsor_offer_value_i_budget_years, key);
        EXPECT_EQ(packed % 16, 1);
        EXPECT_GE(packed / 16, 20000);
        EXPECT_LE(packed / 16, 1200000);
    }
}
}
