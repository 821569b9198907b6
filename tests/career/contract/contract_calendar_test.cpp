// The Contracts process's season calendar in the career (DApts stock on the pre-contract steps,
// the market opening's news, the season's announcements), signing an offer, the pro cyclist's
// accepted offer, and the fidelity draws of its private generator.
#include "career/contract/gameprocess_contract.h"
#include "career/contract/career_world_fixture.h"

#include "career/calendar/gm2_cgameprocess_event.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace
{
class ContractCalendarTest : public twkcareer::CareerWorldTest
{
protected:
    void SetUp() override
    {
        CareerWorldTest::SetUp();
        m_poContract = m_poCareer->Manager().GetModeProcesses().m_poContract;
        ASSERT_NE(m_poContract, nullptr);
        m_iYear = RegSignal_GetCurrentYear::Fire();
        UpdateEvent(1, m_iYear);
    }
    void Day(int32_t _iMonth, int32_t _iDay)
    {
        Timer_CTime date(Timer_CTime::MakeDate(m_iYear, _iMonth, _iDay));
        m_poContract->DayTurn(&date);
    }
    int32_t News() { return DBS_CAccessor(m_poDb, DYN_news).GetNumRows(); }
    int32_t UserCyclist() { return m_iUserCyclist; }

    GameProcess_Contract* m_poContract = nullptr;
    int32_t m_iYear = 0;
    int32_t m_iUserCyclist = 0;
};
} // namespace

TEST_F(ContractCalendarTest, TheDAptsStockFollowsThePreContractSteps)
{
    struct SCase
    {
        int32_t iMonth, iDay;
        float fDApts;
        bool bFilled;
    };
    // 1 May opens with 30 and fills the market; each later step's first day adds 6; other days
    // of a step change nothing.
    const SCase cases[] = {{4, 30, 0.0f, false}, {5, 1, 30.0f, true}, {5, 2, 30.0f, true},  {5, 15, 36.0f, true},
                           {5, 20, 36.0f, true}, {6, 1, 42.0f, true}, {6, 15, 48.0f, true}, {7, 1, 54.0f, true},
                           {7, 15, 60.0f, true}, {7, 31, 60.0f, true}};
    m_poContract->SetDApts(0.0f);
    DBS_CAccessor(m_poDb, DYN_transfer_available_cyclist).DeleteAllRows();
    for (const SCase& c : cases)
    {
        Day(c.iMonth, c.iDay);
        EXPECT_FLOAT_EQ(m_poContract->GetDApts(), c.fDApts) << c.iMonth << "/" << c.iDay;
        EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_transfer_available_cyclist).GetNumRows() > 0, c.bFilled) << c.iMonth << "/" << c.iDay;
    }
    // The stock is one float cell of the career data, the one the year turn empties.
    EXPECT_FLOAT_EQ(DBS_CAccessor(m_poDb, GAM_career_data_value_f_value).fGet(EROW_Key, GAM_career_data_DAPTS), 60.0f);
    m_poContract->YearTurn();
    EXPECT_FLOAT_EQ(m_poContract->GetDApts(), 0.0f);
}

TEST_F(ContractCalendarTest, NewsOfTheSeasonAnnouncementsTheMailAndTheMarketOpening)
{
    twktest::CapturedLog log;
    const int32_t before = News();
    m_poContract->NewYearWithDate(CDateYMD(m_iYear, CMonth(1), 1), 0);
    EXPECT_EQ(News() - before, 6) << "one announcement per pre-contract step";
    DBS_CAccessor flags(m_poDb, DYN_news_gene_i_flags);
    for (int32_t row = before; row < News(); ++row)
        EXPECT_EQ(flags.iGet(EROW_Index, row), 4);
    Day(4, 25);
    EXPECT_EQ(News() - before, 7);
    Day(8, 1);
    EXPECT_EQ(News() - before, 8);
    Day(8, 2);
    EXPECT_EQ(News() - before, 8);
    EXPECT_FALSE(log.Contains("not a key of LOC"));
    EXPECT_FALSE(log.Contains("never sent"));
}

TEST_F(ContractCalendarTest, ASignedOfferWaitsForNextSeasonOutsideTheInterSeason)
{
    const int32_t cyclist = [&] {
        DBS_CAccessor keys(m_poDb, DYN_cyclist_IDcyclist);
        for (int32_t row = 0; row < keys.GetNumRows(); ++row)
            if (Get(DYN_cyclist_fkIDteam, keys.iGet(EROW_Index, row)) != DYN_team_LOOSER_TEAM)
                return keys.iGet(EROW_Index, row);
        return 0;
    }();
    ASSERT_NE(cyclist, 0);
    const int32_t team = Get(DYN_cyclist_fkIDteam, cyclist);
    for (int32_t flag : {0, 1})
    {
        const int32_t offer = DBS_CAccessor(m_poDb, DYN_contract_offer).AddRow(EROW_Key, 0);
        Set(DYN_contract_offer_fkIDcyclist, offer, cyclist);
        Set(DYN_contract_offer_fkIDteam, offer, m_poCareer->UserTeam());
        Set(DYN_contract_offer_iSalary, offer, 12345);
        Set(DYN_contract_offer_value_i_years, offer, 2);
        Set(DYN_contract_offer_value_i_flag, offer, flag);
        m_poContract->SignContract(offer);
        const int32_t next = Get(DYN_cyclist_fkIDnext_contract, cyclist);
        ASSERT_GT(next, 0);
        EXPECT_EQ(Get(DYN_contract_cyclist_fkIDteam, next), m_poCareer->UserTeam());
        EXPECT_EQ(Get(DYN_contract_cyclist_iSalary, next), 12345);
        EXPECT_EQ(Get(DYN_contract_cyclist_iYearBegin, next), m_iYear + 1);
        EXPECT_EQ(Get(DYN_contract_cyclist_iYearEnd, next), m_iYear + 2);
        EXPECT_EQ(Get(DYN_contract_cyclist_value_b_marked, next), flag);
        EXPECT_EQ(Get(DYN_cyclist_fkIDteam, cyclist), team);
    }
    // The acceptance news of a rider the world does not know is not sent.
    const int32_t offer = DBS_CAccessor(m_poDb, DYN_contract_offer).AddRow(EROW_Key, 0);
    Set(DYN_contract_offer_fkIDcyclist, offer, 987654);
    const int32_t before = News();
    twktest::CapturedLog log;
    m_poContract->ContractOfferAcceptedByCyclist(offer);
    EXPECT_TRUE(log.Contains("987654 is not a key in DYN_cyclist"));
    EXPECT_EQ(News(), before);
}

namespace
{
struct SUserCyclist
{
    int32_t m_iId = 0;
    int32_t Get() { return m_iId; }
};
} // namespace

TEST_F(ContractCalendarTest, TheProCyclistsAcceptedOfferExpiresTheOthers)
{
    SUserCyclist user;
    DBS_CAccessor keys(m_poDb, DYN_cyclist_IDcyclist);
    user.m_iId = keys.iGet(EROW_Index, 0);
    RegSignal_GetUserCyclistID::Connection connection;
    RegSignal_GetUserCyclistID::Connect(connection, &user, &SUserCyclist::Get);
    const int32_t today = RegSignal_GetCurrentDateYMD::Fire().ToInt();
    struct SOffer
    {
        int32_t iState, iOffer, iLimit, iExpected;
    };
    const SOffer offers[] = {
        {0, today, today, 3},              // the accepted one
        {0, today - 1, today + 10, 2},     // open today: expired
        {0, today + 100, today + 200, -1}, // not open yet: not proposed
        {1, today, today + 10, 1},         // refused stays
        {-1, 0, 0, -1},
    };
    std::vector<int32_t> rows;
    for (const SOffer& o : offers)
    {
        const int32_t key = DBS_CAccessor(m_poDb, DYN_procyclist_contract_offer).AddRow(EROW_Key, 0);
        Set(DYN_procyclist_contract_offer_fkIDteam, key, m_poCareer->UserTeam());
        Set(DYN_procyclist_contract_offer_value_i_state, key, o.iState);
        Set(DYN_procyclist_contract_offer_value_i_date_offer, key, o.iOffer);
        Set(DYN_procyclist_contract_offer_value_i_date_limit, key, o.iLimit);
        rows.push_back(key);
    }
    m_poContract->ValidateProcyclistContract(rows[0]);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(Get(DYN_procyclist_contract_offer_value_i_state, rows[i]), offers[i].iExpected) << i;
    const int32_t next = Get(DYN_cyclist_fkIDnext_contract, user.m_iId);
    ASSERT_GT(next, 0);
    EXPECT_EQ(Get(DYN_contract_cyclist_fkIDteam, next), m_poCareer->UserTeam());
    EXPECT_EQ(Get(DYN_contract_cyclist_iYearBegin, next), m_iYear + 1);
    EXPECT_EQ(Get(DYN_contract_cyclist_iYearEnd, next), m_iYear + 1);
    EXPECT_EQ(Get(DYN_contract_cyclist_value_b_active, next), 0);
}

// The fidelity generator is a foundation twister seeded from the shared generator: the same
// seeding gives the same fidelities, whatever else the process draws from the shared one.
TEST_F(ContractCalendarTest, FidelityDrawsRepeatWithTheSharedSeed)
{
    const int32_t cyclist = DBS_CAccessor(m_poDb, DYN_cyclist_IDcyclist).iGet(EROW_Index, 0);
    std::vector<int32_t> runs[2];
    for (auto& run : runs)
    {
        Random_SeedSharedGenerator(77);
        GameProcess_Contract process(&m_poCareer->Manager());
        for (int32_t i = 0; i < 50; ++i)
        {
            run.push_back(process.ComputeContractFidelity(cyclist));
            s_fn_iGetRandomInt(); // other draws of the shared generator do not disturb it
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_NE(std::count(runs[0].begin(), runs[0].end(), runs[0][0]), 50);
}

TEST_F(ContractCalendarTest, TheContractConsoleCommands)
{
    const int32_t cyclist = DBS_CAccessor(m_poDb, DYN_cyclist_IDcyclist).iGet(EROW_Index, 0);
    DBS_CAccessor(m_poDb, DYN_transfer_available_cyclist).AddRow(EROW_Key, cyclist);
    Set(DYN_transfer_available_cyclist_gene_i_DApts, cyclist, 12);
    DBS_CAccessor(m_poDb, DYN_career_precontract_cyclist).AddRow(EROW_Key, cyclist);
    Set(DYN_career_precontract_cyclist_value_i_interest_current, cyclist, 40);
    struct SCase
    {
        std::string sCommand, sAnswer;
        float fDApts;
        int32_t iCyclistDApts, iInterest, iClosed;
    };
    const SCase cases[] = {
        {"setDApts 25", "DApts set", 25.0f, 12, 40, 0},
        {"setDApts 40000", "invalide value to set [-32768;32767]", 25.0f, 12, 40, 0},
        {"setDApts", "invalide value to set [-32768;32767]", 25.0f, 12, 40, 0},
        {"setCyclistDApts " + std::to_string(cyclist) + " 7", "DApts set", 25.0f, 7, 40, 0},
        {"setCyclistDApts 987654 7", "wrong cyclist id", 25.0f, 7, 40, 0},
        {"CyclistClose " + std::to_string(cyclist), "close", 25.0f, -7, -40, 1},
        {"CyclistClose " + std::to_string(cyclist), "open", 25.0f, 7, 40, 0},
        {"CyclistClose 987654", "wrong cyclist id", 25.0f, 7, 40, 0},
        {"fly 1", "Wrong contract operation !", 25.0f, 7, 40, 0},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(m_poContract->Execute(c.sCommand), c.sAnswer) << c.sCommand;
        EXPECT_FLOAT_EQ(m_poContract->GetDApts(), c.fDApts) << c.sCommand;
        EXPECT_EQ(Get(DYN_transfer_available_cyclist_gene_i_DApts, cyclist), c.iCyclistDApts) << c.sCommand;
        EXPECT_EQ(Get(DYN_career_precontract_cyclist_value_i_interest_current, cyclist), c.iInterest) << c.sCommand;
        EXPECT_EQ(Get(DYN_career_precontract_cyclist_value_b_isClose, cyclist), c.iClosed) << c.sCommand;
    }
    EXPECT_TRUE(m_poContract->HasAction("setDApts"));
    EXPECT_TRUE(m_poContract->HasAction("CyclistClose"));
}
