// The finance process on the manager's fixture world (user team 2, riders 21..24): booking
// lines, the "money" command, the month turn, the salary queries and the race prizes; every
// test checks that the balance moved by exactly the amounts of the lines written.
#include "career/finance/gm2_cgameprocess_finance.h"
#include "manager/gm2_cgamemanager_career.h"
#include "manager/gm2_cgamemanager_procyclist.h"
#include "manager_test_support.h"

#include "manager/gm2_gamelinks.h"
#include "race/irs2_cabstractrace.h"
#include "services/coptionsmanager.h"
#include "services/debugactiongroup.h"

#include "database/dbs_caccessor.h"
#include "foundation/timer_ctime.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

using namespace twkmanager;

namespace
{
struct SLine
{
    int32_t m_iKind;
    std::string m_sLabel;
    int32_t m_iAmount;
    bool operator==(const SLine& o) const
    {
        return m_iKind == o.m_iKind && m_sLabel == o.m_sLabel && m_iAmount == o.m_iAmount;
    }
};
std::ostream& operator<<(std::ostream& out, const SLine& l)
{
    return out << "{" << l.m_iKind << ", \"" << l.m_sLabel << "\", " << l.m_iAmount << "}";
}

std::vector<SLine> Lines(DBS_CDatabase& db)
{
    std::vector<SLine> lines;
    DBS_CAccessor kind(&db, DYN_finance_gene_i_kind);
    DBS_CAccessor label(&db, DYN_finance_gene_sz_label);
    DBS_CAccessor amount(&db, DYN_finance_value_i_amount);
    for (int32_t row = 0; row < kind.GetNumRows(); ++row)
        lines.push_back({kind.iGet(EROW_Index, row), label.szGet(EROW_Index, row), amount.iGet(EROW_Index, row)});
    return lines;
}

float Balance(DBS_CDatabase& db)
{
    return DBS_CAccessor(&db, GAM_career_data_value_f_value).fGet(EROW_Key, GAM_career_data_SOLDE);
}

// The sum of every line but the balance lines.
int64_t Booked(DBS_CDatabase& db)
{
    int64_t sum = 0;
    for (const SLine& line : Lines(db))
        if (line.m_iKind != GM2_CGameProcess_Finance::KIND_BALANCE)
            sum += line.m_iAmount;
    return sum;
}

class FinanceTest : public ManagerTest
{
protected:
    FinanceTest()
    {
        SetConfig(*m_poWorld, GAM_config_gene_b_firstlaunch, 0);
        SetConfig(*m_poWorld, GAM_config_gene_i_date, Timer_CTime::ToCell(Timer_CTime::MakeDate(2027, 3, 15)));
        SetFloat(*m_poWorld, GAM_career_data_value_f_value, GAM_career_data_SOLDE, 1000.0f);
        SetFloat(*m_poWorld, GAM_career_data_value_f_value, GAM_career_data_DOTATION, 0.0f);
        RegSignal_GetGameMode::Connect(m_oModeSlot, this, &FinanceTest::Mode);
        AddRow(*m_poWorld, STA_news_type, 1);
        AddRow(*m_poWorld, STA_news_type, 2);
        for (const auto& [race, stage, stages] : {std::tuple{10, 3010, 3}, {20, 1020, 1}, {30, 1030, 1}})
        {
            Set(*m_poWorld, STA_race_fkIDlast_stage, race, stage);
            Set(*m_poWorld, STA_race_gene_i_number_stages, race, stages);
        }
    }
    GM2_CGameProcess_Finance& Career()
    {
        m_poCareer = std::make_unique<GM2_CGameManager_Career>(m_poWorld.get());
        return *m_poCareer->GetModeProcesses().m_poFinance;
    }
    // A current contract of rider with team, salary and last year.
    void Contract(int32_t rider, int32_t team, int32_t salary, int32_t yearEnd, int32_t active = 1)
    {
        const int32_t key = ++m_iContract;
        Set(*m_poWorld, DYN_contract_cyclist_fkIDcyclist, key, rider);
        Set(*m_poWorld, DYN_contract_cyclist_fkIDteam, key, team);
        Set(*m_poWorld, DYN_contract_cyclist_value_i_salary, key, salary);
        Set(*m_poWorld, DYN_contract_cyclist_iYearEnd, key, yearEnd);
        Set(*m_poWorld, DYN_contract_cyclist_value_b_active, key, active);
        if (active)
            Set(*m_poWorld, DYN_cyclist_fkIDcontract, rider, key);
    }
    // The game application answers the mode (news are addressed to a mode).
    int32_t Mode() { return 1; }
    RegSignal_GetGameMode::Connection m_oModeSlot;
    std::unique_ptr<DBS_CDatabaseData> m_poWorld = MakeFixtureWorld();
    std::unique_ptr<GM2_CGameManager_Career> m_poCareer;
    int32_t m_iContract = 0;
};

TEST_F(FinanceTest, ALineMovesTheBalanceByItsAmountAndABalanceLineRecordsIt)
{
    struct SCase
    {
        int32_t kind;
        int32_t amount;
        float balanceBefore;
        bool written;
        int32_t recorded;
        float balanceAfter;
    };
    const SCase cases[] = {
        {2918, -500, 1000.0f, true, -500, 500.0f},
        {5484, 250, 1000.0f, true, 250, 1250.0f},
        {2919, 0, 1000.0f, false, 0, 1000.0f},       // nothing for 0
        {3011, 0, -1234.7f, true, -1234, -1234.7f},   // truncated toward zero, balance unchanged
        {3011, 999, 0.0f, true, 0, 0.0f},             // written for 0 too; its amount is the balance
    };
    GM2_CGameProcess_Finance& finance = Career();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.kind);
        DBS_CAccessor(m_poWorld.get(), DYN_finance_gene_i_kind).DeleteAllRows();
        SetFloat(*m_poWorld, GAM_career_data_value_f_value, GAM_career_data_SOLDE, c.balanceBefore);
        finance.AddFinanceLine(c.kind, "x", c.amount);
        const std::vector<SLine> lines = Lines(*m_poWorld);
        ASSERT_EQ(lines.size(), c.written ? 1u : 0u);
        if (c.written)
        {
            EXPECT_EQ(lines[0], (SLine{c.kind, "x", c.recorded}));
            // Without a date: the current game date.
            EXPECT_EQ(Timer_CTime::FromCell(Get(*m_poWorld, DYN_finance_gene_i_date,
                                                DBS_CAccessor(m_poWorld.get(), DYN_finance_gene_i_kind)
                                                    .GetRow(0, EROW_Index, EROW_Key))),
                      Timer_CTime::MakeDate(2027, 3, 15));
        }
        EXPECT_FLOAT_EQ(Balance(*m_poWorld), c.balanceAfter);
    }
}

TEST_F(FinanceTest, TheRegisteredSignalBooksInTheCareerOnly)
{
    {
        Career();
        RegSignal_AddFinanceLine::Fire(4141, "Race", 700);
        EXPECT_EQ(Lines(*m_poWorld), (std::vector<SLine>{{4141, "Race", 700}}));
        EXPECT_FLOAT_EQ(Balance(*m_poWorld), 1700.0f);
        m_poCareer.reset();
    }
    GM2_CGameManager_ProCyclist pro(m_poWorld.get());
    ASSERT_NE(pro.GetModeProcesses().m_poFinance, nullptr);
    EXPECT_FALSE(pro.GetModeProcesses().m_poFinance->IsCareerMode());
    RegSignal_AddFinanceLine::Fire(4141, "Race", 700);
    EXPECT_EQ(Lines(*m_poWorld).size(), 1u);
    EXPECT_FLOAT_EQ(Balance(*m_poWorld), 1700.0f);
}

TEST_F(FinanceTest, MoneyCommand)
{
    struct SCase
    {
        const char* arguments;
        const char* reply;
        int32_t booked; // 0: no line
    };
    const SCase cases[] = {
        {"remove 500", "Added money", -500},
        {"give -500", "Added money", -500},
        {"add 100", "Added money", 100},
        {"Remove 100", "Added money", 100},
        {"remove 12abc", "Added money", -12},
        {"give 0", "Added money", 0},
        {"give", "Wrong money operation", 0},
        {"500", "Wrong money operation", 0},
        {"give 99999999999", "Wrong money operation", 0},
        {"remove -2147483648", "Wrong money operation", 0}, // no 32-bit amount for its opposite
    };
    GM2_CGameProcess_Finance& finance = Career();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        DBS_CAccessor(m_poWorld.get(), DYN_finance_gene_i_kind).DeleteAllRows();
        SetFloat(*m_poWorld, GAM_career_data_value_f_value, GAM_career_data_SOLDE, 1000.0f);
        EXPECT_EQ(finance.ExecuteMoney(c.arguments), c.reply);
        const std::vector<SLine> expected =
            c.booked ? std::vector<SLine>{{5357, "CHEAT", c.booked}} : std::vector<SLine>{};
        EXPECT_EQ(Lines(*m_poWorld), expected);
        EXPECT_FLOAT_EQ(Balance(*m_poWorld), 1000.0f + static_cast<float>(c.booked));
    }
}

TEST_F(FinanceTest, InitBooksTheOpeningBalanceAndClearsThePrizesAsTheYearTurnDoes)
{
    Set(*m_poWorld, STA_race_value_i_prize_won, 10, 500);
    GM2_CGameProcess_Finance& finance = Career();
    finance.OnInit();
    EXPECT_EQ(Lines(*m_poWorld), (std::vector<SLine>{{3011, "", 1000}}));
    EXPECT_EQ(Get(*m_poWorld, STA_race_value_i_prize_won, 10), 0);
    Set(*m_poWorld, STA_race_value_i_prize_won, 20, 300);
    Timer_CTime date(Timer_CTime::MakeDate(2028, 1, 1));
    finance.OnYearTurn(&date);
    EXPECT_EQ(Get(*m_poWorld, STA_race_value_i_prize_won, 20), 0);
}

TEST_F(FinanceTest, AMonthTurnPaysRidersDevelopmentTeamAndStaffThenBooksIncomeAndBalance)
{
    Contract(21, 2, 3000, 2028);
    Contract(22, 2, 2000, 2027);
    Contract(11, 1, 9000, 2028); // another team's rider is not paid by the user
    Set(*m_poWorld, DYN_u23_link_fkIDmain_team, 1, 2);
    Set(*m_poWorld, DYN_u23_link_fkIDu23team, 1, 3);
    Contract(31, 3, 400, 2027);
    Set(*m_poWorld, DYN_coach_fkIDteam, 1, 2);
    Set(*m_poWorld, DYN_coach_value_i_salary, 1, 1500);
    Set(*m_poWorld, DYN_coach_iYearEnd, 1, 2027);
    Set(*m_poWorld, DYN_physician_fkIDteam, 1, 2);
    Set(*m_poWorld, DYN_physician_value_i_salary, 1, 700);
    Set(*m_poWorld, DYN_physician_iYearEnd, 1, 2029);
    Set(*m_poWorld, DYN_scout_fkIDteam, 1, 1);
    Set(*m_poWorld, DYN_scout_value_i_salary, 1, 900);
    SetFloat(*m_poWorld, GAM_career_data_value_f_value, GAM_career_data_DOTATION, 10000.9f);
    SetFloat(*m_poWorld, GAM_career_data_value_f_value, GAM_career_data_SOLDE, 0.0f);
    GM2_CGameProcess_Finance& finance = Career();

    EXPECT_EQ(finance.GetStaffSalariesMonthly(0), 2200);
    EXPECT_EQ(finance.GetStaffSalariesMonthly(1), 700); // the coach's contract ends this season

    Timer_CTime date(Timer_CTime::MakeDate(2027, 4, 1));
    const size_t newsBefore = static_cast<size_t>(RowCount(*m_poWorld, DYN_news));
    finance.OnMonthTurn(&date);
    const std::string u23 = GetText(*m_poWorld, DYN_team_gene_sz_name, 3);
    EXPECT_EQ(Lines(*m_poWorld), (std::vector<SLine>{{2918, "", -5000},
                                                     {2918, u23, -400},
                                                     {2919, "", -2200},
                                                     {5484, "", 10000},
                                                     {3011, "", 2400}}));
    EXPECT_FLOAT_EQ(Balance(*m_poWorld), 2400.0f);
    EXPECT_EQ(static_cast<int64_t>(Balance(*m_poWorld)), Booked(*m_poWorld));
    EXPECT_EQ(static_cast<size_t>(RowCount(*m_poWorld, DYN_news)), newsBefore + 1); // balance not negative

    // A negative balance books the lines and sends no news.
    SetFloat(*m_poWorld, GAM_career_data_value_f_value, GAM_career_data_DOTATION, 0.0f);
    SetFloat(*m_poWorld, GAM_career_data_value_f_value, GAM_career_data_SOLDE, 0.0f);
    finance.OnMonthTurn(&date);
    EXPECT_LT(Balance(*m_poWorld), 0.0f);
    EXPECT_EQ(static_cast<size_t>(RowCount(*m_poWorld, DYN_news)), newsBefore + 1);
}

TEST_F(FinanceTest, RiderSalaryQueryNeedsTheContractsProcessAndSplitsSeasons)
{
    Contract(21, 2, 3000, 2028);           // runs after this season
    Contract(22, 2, 2000, 2027);           // ends this season
    Contract(11, 2, 800, 2029, 0);         // signed for next season, not active yet
    GM2_CGameProcess_Finance& finance = Career();
    EXPECT_EQ(finance.GetCyclistsSalariesMonthly(2, 0), 0); // the contracts process is not ready
    for (const auto& process : m_poCareer->GetProcesses())
        if (process->GetName() == "Contracts")
            process->NotifyLoadGame();
    EXPECT_EQ(finance.GetCyclistsSalariesMonthly(2, 0), 5000);
    EXPECT_EQ(finance.GetCyclistsSalariesMonthly(2, 1), 3800);
    EXPECT_EQ(RegSignal_GetCyclistsSalariesMonthly::Fire(2, 1), 3800);
}

TEST_F(FinanceTest, PrizeRounding)
{
    struct SCase
    {
        float multiplier, coeff;
        int32_t prize, amount;
    };
    const SCase cases[] = {
        {1.5f, 1.0f, 1237, 1850}, {1.0f, 1.0f, 9, 0}, {1.0f, 2.0f, 505, 1010}, {0.5f, 1.0f, -35, -10}, {1.0f, 0.0f, 1000, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(GM2_CGameProcess_Finance::RoundPrize(c.multiplier, c.coeff, c.prize), c.amount) << c.prize;
}

// Race 20 of the fixture: one stage (1020), class 1. Ranking rows of the user's team are paid.
class PrizeTest : public FinanceTest
{
protected:
    void Line(int32_t key, int32_t source, int32_t type, std::vector<int32_t> prizes, float coeff)
    {
        Set(*m_poWorld, STA_bonus_superprestige_fkIDUCI_class, key, 1);
        Set(*m_poWorld, STA_bonus_superprestige_fkIDclassification_source, key, source);
        Set(*m_poWorld, STA_bonus_superprestige_fkIDclassification_type, key, type);
        SetList(*m_poWorld, STA_bonus_superprestige_gene_ilist_prize, key, prizes);
        SetFloat(*m_poWorld, STA_bonus_superprestige_value_f_prize_coeff, key, coeff);
    }
    void Ranked(int32_t key, int32_t race, int32_t rider, int32_t team, int32_t type, int32_t rank)
    {
        Set(*m_poWorld, DYN_race_classification_fkIDrace, key, race);
        Set(*m_poWorld, DYN_race_classification_fkIDcyclist, key, rider);
        Set(*m_poWorld, DYN_race_classification_fkIDteam, key, team);
        Set(*m_poWorld, DYN_race_classification_fkIDclassification_type, key, type);
        Set(*m_poWorld, DYN_race_classification_gene_i_rank, key, rank);
    }
};

TEST_F(PrizeTest, AOneStageRacePaysItsFinalTimeRankingOnceAsOneLine)
{
    Line(1, 4, 1, {1000, 500, 250}, 1.5f);
    Ranked(1, 20, 11, 1, 1, 1); // another team
    Ranked(2, 20, 21, 2, 1, 2); // 750
    Ranked(3, 20, 22, 2, 1, 3); // 375 -> 370
    Ranked(4, 20, 23, 2, 1, 4); // beyond the list
    Ranked(5, 20, 24, 2, 1, 0); // no place
    GM2_CGameProcess_Finance& finance = Career();
    finance.OnInit();
    DBS_CAccessor(m_poWorld.get(), DYN_finance_gene_i_kind).DeleteAllRows();
    finance.OnEndStage(1020, nullptr);
    const std::string name = GetText(*m_poWorld, STA_race_gene_sz_name, 20);
    EXPECT_EQ(Lines(*m_poWorld), (std::vector<SLine>{{4141, name, 1120}}));
    EXPECT_EQ(Get(*m_poWorld, STA_race_value_i_prize_won, 20), 1120);
    EXPECT_FLOAT_EQ(Balance(*m_poWorld), 2120.0f);
}

TEST_F(PrizeTest, ACoefficientOfZeroPaysNothingAndAMissingLineIsReported)
{
    Line(1, 4, 1, {1000}, 1.0f);
    Ranked(1, 20, 21, 2, 1, 1);
    GM2_CGameProcess_Finance& finance = Career();
    finance.SetOptionPrizeCoeff(0.0f);
    finance.OnEndStage(1020, nullptr);
    EXPECT_TRUE(Lines(*m_poWorld).empty());
    EXPECT_EQ(Get(*m_poWorld, STA_race_value_i_prize_won, 20), 0);

    finance.SetOptionPrizeCoeff(1.0f);
    finance.OnEndStage(1030, nullptr); // race 30 has the line, but nobody of the team ranked
    EXPECT_EQ(Get(*m_poWorld, STA_race_value_i_prize_won, 30), 0);

    // Two lines for one class, source and type: reported, the first is used.
    Line(2, 4, 1, {5}, 1.0f);
    EXPECT_EQ(finance.FindPrizeLine(20, 4, 1), 1);
    EXPECT_TRUE(m_oLog.Contains("Too many race bonus on the race"));
    EXPECT_EQ(finance.FindPrizeLine(20, 4, 2), 0);
}

TEST_F(PrizeTest, TheCareersPrizeFactorIsOptionSixtySevenOfTheOptionsService)
{
    Line(1, 4, 1, {1000, 500, 250}, 1.5f);
    Ranked(1, 20, 21, 2, 1, 2); // 750 at factor 1
    const struct
    {
        bool created;
        float option;
        int32_t won;
    } cases[] = {
        {false, 0.0f, 750}, // options not started: the option's default, 1.0
        {true, 2.0f, 1500},
        {true, 0.5f, 370},
        {true, 0.0f, 0},    // nothing paid
        {true, 9.0f, 3750}, // the option's bounds: at most 5.0
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.option);
        cOptionsManager::ResetForTests();
        if (c.created)
        {
            cOptionsManager::GetInstance()->CreateOptions();
            cOptionsManager::GetInstance()->SetFloatValue(67, c.option);
        }
        Set(*m_poWorld, STA_race_value_i_prize_won, 20, 0);
        GM2_CGameProcess_Finance& finance = Career();
        finance.OnEndStage(1020, nullptr);
        EXPECT_EQ(Get(*m_poWorld, STA_race_value_i_prize_won, 20), c.won);
        EXPECT_EQ(Lines(*m_poWorld).empty() ? 0 : Lines(*m_poWorld).back().m_iAmount, c.won);
        DBS_CAccessor(m_poWorld.get(), DYN_finance_gene_i_kind).DeleteAllRows();
        m_poCareer.reset();
    }
    cOptionsManager::ResetForTests();
}

TEST_F(PrizeTest, ASprintPaysTheUsersRidersRankedWithinItsPrizeList)
{
    Line(1, 1, 6, {300, 200, 100}, 1.0f); // sprint type 6 of class 1
    GM2_CGameProcess_Finance& finance = Career();
    finance.SetOptionPrizeCoeff(1.0f);
    finance.OnEndStage(1010, nullptr); // sets the factor; no server: no sprint prize
    EXPECT_EQ(Get(*m_poWorld, STA_race_value_i_prize_won, 10), 0);
    IRS2_CTestRace server;
    server.m_iStageId = 1010;
    server.m_iRaceId = 10;
    server.AddSprint(6, {21, 11, 22, 23}, {});    // places 1 and 3 of the user's team; 23 beyond the list
    server.AddSprint(9, {24}, {});                // a sprint type without a prize line
    server.AddSprint(6, {11, 24}, {});            // 200
    finance.PaySprintPrizes(&server, 1010);
    EXPECT_EQ(Get(*m_poWorld, STA_race_value_i_prize_won, 10), 300 + 100 + 200);
    finance.PaySprintPrizes(nullptr, 1010);
    EXPECT_EQ(Get(*m_poWorld, STA_race_value_i_prize_won, 10), 600);
}

TEST_F(FinanceTest, TheMoneyGroupLivesInTheConsoleAsLongAsTheProcess)
{
    DebugActionGroup root(0);
    DebugActionGroup* previous = GM2_SetDebugRoot(&root);
    {
        GM2_CGameProcess_Finance& finance = Career();
        (void)finance;
        ASSERT_TRUE(root.HasAction("money"));
        EXPECT_EQ(root.Dispatch("money give 250"), "Added money");
        EXPECT_FLOAT_EQ(Balance(*m_poWorld), 1250.0f);
        EXPECT_EQ(root.Dispatch("money remove 50"), "Added money");
        EXPECT_EQ(root.Dispatch("money give"), "Wrong money operation");
        EXPECT_FLOAT_EQ(Balance(*m_poWorld), 1200.0f);
        EXPECT_NE(root.Dispatch("money help").find("remove"), std::string::npos);
        m_poCareer.reset();
    }
    EXPECT_FALSE(root.HasAction("money"));
    GM2_SetDebugRoot(previous);
}
}
