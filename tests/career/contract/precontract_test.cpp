// The career's pre-contract negotiation on the mini world: the DApts ceiling of a round, the
// planning and sending of pre-contract news, the interests of the riders under negotiation.
#include "career/contract/gameprocess_contract.h"
#include "career/contract/career_world_fixture.h"

#include "career/calendar/gm2_cgameprocess_event.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_signals.h"
#include "platform/crt_random.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
TEST(PreContractTest, TheDAptsCeilingOfARound)
{
    const std::pair<int32_t, int32_t> cases[] = {{0, 30}, {1, 36}, {4, 54}, {5, 60}, {9, 60}};
    for (const auto& [round, ceiling] : cases)
        EXPECT_EQ(GameProcess_Contract::getMaxDApts(round), ceiling) << round;
    twktest::CapturedLog log;
    EXPECT_EQ(GameProcess_Contract::getMaxDApts(-1), 30);
    EXPECT_TRUE(log.Contains("getMaxDApts: negative round"));
}

TEST(PreContractTest, TheDAptsChangeOfAPlannedNews)
{
    struct SCase
    {
        int32_t iDraw, iDApts, iChange;
    };
    // (draw + 25) / 100 x DApts, rounded half away from zero, at least 1.
    const SCase cases[] = {{0, 2, 1}, {25, 2, 1}, {0, 100, 25}, {25, 100, 50}, {10, 10, 4}, {0, 0, 1}, {5, 15, 5}};
    for (const SCase& c : cases)
        EXPECT_EQ(GameProcess_Contract::s_fn_iDAptsEvolution(c.iDraw, c.iDApts), c.iChange) << c.iDraw << " " << c.iDApts;
}

TEST(PreContractTest, InterestGainsByFidelityAndSatisfaction)
{
    const int32_t other[] = {10, 10, 10, 8, 5};
    for (int32_t fidelity = 1; fidelity <= 5; ++fidelity)
        EXPECT_EQ(GameProcess_Contract::s_fn_iOtherTeamInterestGain(fidelity), other[fidelity - 1]) << fidelity;
    struct SCase
    {
        int32_t iFidelity;
        std::optional<float> fSatisfaction;
        int32_t iGain;
    };
    // 5 f g, g = 0.2 + 0.026 (s - 50) above 50, else 0.2: between f and 7.5 f.
    const SCase cases[] = {{2, std::nullopt, 2}, {5, 100.0f, 37}, {4, 50.0f, 4}, {1, 75.0f, 4}, {3, 20.0f, 3}};
    for (const SCase& c : cases)
        EXPECT_EQ(GameProcess_Contract::s_fn_iUserTeamInterestGain(c.iFidelity, c.fSatisfaction), c.iGain) << c.iFidelity;
}

class PreContractWorldTest : public twkcareer::CareerWorldTest
{
protected:
    void SetUp() override
    {
        CareerWorldTest::SetUp();
        m_poContract = m_poCareer->Manager().GetModeProcesses().m_poContract;
        ASSERT_NE(m_poContract, nullptr);
        m_iYear = RegSignal_GetCurrentYear::Fire();
        UpdateEvent(1, m_iYear);
        DBS_CAccessor(m_poDb, DYN_career_precontract_cyclist).DeleteAllRows();
        DBS_CAccessor(m_poDb, DYN_career_precontract_news).DeleteAllRows();
        Crt_Srand(5);
    }
    void TearDown() override
    {
        ResetEventList();
        CareerWorldTest::TearDown();
    }
    // Riders of the teams, the user's team left out unless asked for.
    std::vector<int32_t> Riders(bool _bUserTeam, int32_t _iCount)
    {
        std::vector<int32_t> riders;
        DBS_CAccessor keys(m_poDb, DYN_cyclist_IDcyclist);
        for (int32_t row = 0; row < keys.GetNumRows() && static_cast<int32_t>(riders.size()) < _iCount; ++row)
        {
            const int32_t cyclist = keys.iGet(EROW_Index, row);
            const int32_t team = Get(DYN_cyclist_fkIDteam, cyclist);
            if ((team == m_poCareer->UserTeam()) == _bUserTeam && team != DYN_team_LOOSER_TEAM)
                riders.push_back(cyclist);
        }
        return riders;
    }
    void Negotiate(int32_t _iCyclist, int32_t _iInterest, int32_t _iDApts, bool _bClosed = false)
    {
        DBS_CAccessor(m_poDb, DYN_career_precontract_cyclist).AddRow(EROW_Key, _iCyclist);
        Set(DYN_career_precontract_cyclist_value_i_interest_current, _iCyclist, _iInterest);
        Set(DYN_career_precontract_cyclist_value_b_isClose, _iCyclist, _bClosed ? 1 : 0);
        if (!DBS_CAccessor(m_poDb, DYN_transfer_available_cyclist).IsKey(_iCyclist))
            DBS_CAccessor(m_poDb, DYN_transfer_available_cyclist).AddRow(EROW_Key, _iCyclist);
        Set(DYN_transfer_available_cyclist_gene_i_DApts, _iCyclist, _iDApts);
    }
    void PlanNews(int32_t _iCyclist, int32_t _iDate, int32_t _iChange)
    {
        DBS_CAccessor(m_poDb, DYN_career_precontract_news).AddRow(EROW_Key, _iCyclist);
        Set(DYN_career_precontract_news_fkIDloc_newobject, _iCyclist, 18155);
        Set(DYN_career_precontract_news_value_i_date_send, _iCyclist, _iDate);
        Set(DYN_career_precontract_news_value_i_DApts_evolution, _iCyclist, _iChange);
    }
    int32_t NewsRows() { return DBS_CAccessor(m_poDb, DYN_career_precontract_news).GetNumRows(); }

    GameProcess_Contract* m_poContract = nullptr;
    int32_t m_iYear = 0;
};

TEST_F(PreContractWorldTest, InterestsRiseByTeamAndFidelityClosedOnesStay)
{
    const std::vector<int32_t> riders = Riders(false, 4);
    ASSERT_EQ(riders.size(), 4u);
    Set(DYN_cyclist_fkIDteam, riders[0], DYN_team_LOOSER_TEAM);
    Set(DYN_cyclist_iContract_fidelity, riders[1], 4);
    Set(DYN_cyclist_iContract_fidelity, riders[2], 2);
    Set(DYN_cyclist_iContract_fidelity, riders[3], 5);
    for (int32_t cyclist : riders)
        Negotiate(cyclist, 30, 10, cyclist == riders[3]);
    const int32_t own = Riders(true, 1).front();
    Set(DYN_cyclist_iContract_fidelity, own, 3);
    Negotiate(own, 30, 10);
    const int32_t ownGain = GameProcess_Contract::s_fn_iUserTeamInterestGain(3, m_poContract->GetPreContractSatisfaction(own));

    m_poContract->UpdatePreContractInterest();
    EXPECT_EQ(Get(DYN_career_precontract_cyclist_value_i_interest_current, riders[0]), 55) << "a free rider";
    EXPECT_EQ(Get(DYN_career_precontract_cyclist_value_i_interest_current, riders[1]), 38);
    EXPECT_EQ(Get(DYN_career_precontract_cyclist_value_i_interest_current, riders[2]), 40);
    EXPECT_EQ(Get(DYN_career_precontract_cyclist_value_i_interest_current, riders[3]), 30) << "closed";
    EXPECT_EQ(Get(DYN_career_precontract_cyclist_value_i_interest_current, own), 30 + ownGain);
    EXPECT_GE(ownGain, 3);
    EXPECT_LE(ownGain, 22);
}

// Rows are planned less and less often: never with four rows, sometimes with none; each plan
// takes an open negotiation without a news yet and dates it 6..12 days after the 10th, 8..14
// after the 20th.
TEST_F(PreContractWorldTest, PlannedNewsDatesAndRiders)
{
    const std::vector<int32_t> riders = Riders(false, 6);
    ASSERT_EQ(riders.size(), 6u);
    Negotiate(riders[0], 10, 2);
    Negotiate(riders[1], 20, 40);
    Negotiate(riders[2], 90, 40, true); // closed: never planned

    struct SCase
    {
        int32_t iDay, iMinDays, iMaxDays;
    };
    for (const SCase& c : {SCase{10, 6, 12}, SCase{20, 8, 14}})
    {
        SCOPED_TRACE(c.iDay);
        int32_t planned = 0;
        for (uint32_t seed = 1; seed <= 60; ++seed)
        {
            DBS_CAccessor(m_poDb, DYN_career_precontract_news).DeleteAllRows();
            Crt_Srand(seed);
            const CDateYMD day(m_iYear, CMonth(5), c.iDay);
            m_poContract->PlanPreContractNews(day);
            if (NewsRows() == 0)
                continue;
            ++planned;
            ASSERT_EQ(NewsRows(), 1);
            const int32_t cyclist = DBS_CAccessor(m_poDb, DYN_career_precontract_news).GetRow(0, EROW_Index, EROW_Key);
            EXPECT_TRUE(cyclist == riders[0] || cyclist == riders[1]) << cyclist;
            const int32_t days = CDateYMD::DiffInDay(day, CDateYMD::FromInt(Get(DYN_career_precontract_news_value_i_date_send, cyclist)), false);
            EXPECT_GE(days, c.iMinDays);
            EXPECT_LE(days, c.iMaxDays);
            EXPECT_EQ(Get(DYN_career_precontract_news_fkIDloc_newobject, cyclist), 18155);
            const int32_t change = Get(DYN_career_precontract_news_value_i_DApts_evolution, cyclist);
            if (cyclist == riders[0])
                EXPECT_EQ(change, 1) << "a DApts value of 2 changes by 1";
            else
            {
                EXPECT_GE(change, 10);
                EXPECT_LE(change, 20);
            }
        }
        EXPECT_GT(planned, 20);
        EXPECT_LT(planned, 60);
    }
    // A rider with a news row is not planned again; with both open ones planned, nothing more.
    DBS_CAccessor(m_poDb, DYN_career_precontract_news).DeleteAllRows();
    PlanNews(riders[0], 0, 1);
    PlanNews(riders[1], 0, 1);
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        Crt_Srand(seed);
        m_poContract->PlanPreContractNews(CDateYMD(m_iYear, CMonth(5), 10));
    }
    EXPECT_EQ(NewsRows(), 2);
    // Four rows: never another.
    Negotiate(riders[3], 10, 5);
    Negotiate(riders[4], 10, 5);
    PlanNews(riders[4], 0, 1);
    PlanNews(riders[5], 0, 1);
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        Crt_Srand(seed);
        m_poContract->PlanPreContractNews(CDateYMD(m_iYear, CMonth(5), 10));
    }
    EXPECT_EQ(NewsRows(), 4);
}

// On a day of the pre-contract event, the first row due that day is sent: the rider's DApts
// value moves and the player gets the news; another row due the same day is not sent.
TEST_F(PreContractWorldTest, OnlyTheFirstDueNewsOfADayIsSent)
{
    const std::vector<int32_t> riders = Riders(false, 3);
    for (int32_t cyclist : riders)
        Negotiate(cyclist, 30, 20);
    const int32_t due = CDateYMD(m_iYear, CMonth(5), 10).ToInt();
    PlanNews(riders[0], due + 1, 7);
    PlanNews(riders[1], due, 5);
    PlanNews(riders[2], due, 9);
    const int32_t news = DBS_CAccessor(m_poDb, DYN_news).GetNumRows();
    twktest::CapturedLog log;
    Timer_CTime date(Timer_CTime::MakeDate(m_iYear, 5, 10));
    m_poContract->DayTurn(&date);
    EXPECT_EQ(Get(DYN_transfer_available_cyclist_gene_i_DApts, riders[0]), 20);
    EXPECT_EQ(Get(DYN_transfer_available_cyclist_gene_i_DApts, riders[1]), 25);
    EXPECT_EQ(Get(DYN_transfer_available_cyclist_gene_i_DApts, riders[2]), 20);
    ASSERT_EQ(DBS_CAccessor(m_poDb, DYN_news).GetNumRows(), news + 1);
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_news_fkIDloc_body).iGet(EROW_Index, news), 18155);
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_news_fkIDloc_object).iGet(EROW_Index, news), 18154);
    EXPECT_EQ(NewsRows(), 3) << "rows stay once sent";
    EXPECT_FALSE(log.Contains("not a key of LOC"));
    EXPECT_FALSE(log.Contains("has never been set"));
}
} // namespace
