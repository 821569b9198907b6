// The transfer tools: draft categories, market and negotiation checks, best rider of a team,
// random days.
#include "career/transfer/transfertools.h"
#include "career/contract/career_world_fixture.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/cyclisttools.h"
#include "manager/gm2_signals.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

namespace
{
class TransferToolsTest : public twkcareer::CareerWorldTest
{
protected:
};
} // namespace

TEST(TransferToolsDraftTest, DraftCategoryOfEachRiderCategory)
{
    const int32_t expected[] = {0, 0, 1, 1, 2, 2, 3, 4, 5, 6, 7, 8};
    for (int32_t category = 1; category <= 12; ++category)
    {
        int32_t draft = -1;
        EXPECT_TRUE(TransferTools::s_fn_bGetDraftCategory(category, draft));
        EXPECT_EQ(expected[category - 1], draft) << category;
    }
    for (int32_t bad : {0, 13, -1})
    {
        twktest::CapturedLog log;
        int32_t draft = 42;
        EXPECT_FALSE(TransferTools::s_fn_bGetDraftCategory(bad, draft));
        EXPECT_EQ(42, draft);
        EXPECT_TRUE(log.Contains(String_Printf("Transfers : bad cyclist category : %d ", bad)));
    }
}

TEST(TransferToolsDraftTest, MainRiderTypeScoreIsCategoryPlusPosition)
{
    CyclistTools::InitRiderCategoryTables();
    const std::vector<int32_t>& t = CyclistTools::GetRankThresholds(1);
    ASSERT_GE(t.size(), 3u);
    EXPECT_FLOAT_EQ(1.0f, TransferTools::s_fn_fMainRiderTypeScore(1, 1, 1));
    EXPECT_FLOAT_EQ(2.0f, TransferTools::s_fn_fMainRiderTypeScore(1, t[0], 1));
    EXPECT_FLOAT_EQ(2.0f, TransferTools::s_fn_fMainRiderTypeScore(2, t[0], 1));
    EXPECT_FLOAT_EQ(3.0f, TransferTools::s_fn_fMainRiderTypeScore(2, t[1], 1));
    const float middle = TransferTools::s_fn_fMainRiderTypeScore(3, (t[1] + t[2]) / 2, 1);
    EXPECT_GT(middle, 3.0f);
    EXPECT_LT(middle, 4.0f);
    EXPECT_FLOAT_EQ(4.0f, TransferTools::s_fn_fMainRiderTypeScore(3, std::numeric_limits<int32_t>::max(), 1));
}

TEST_F(TransferToolsTest, MarketAndNegotiationChecks)
{
    DBS_CAccessor riders(m_poDb, DYN_cyclist_IDcyclist);
    const int32_t a = riders.iGet(EROW_Index, 0);
    const int32_t b = riders.iGet(EROW_Index, 1);
    EXPECT_FALSE(TransferTools::s_fn_bIsAvailableCyclist(m_poDb, a));
    DBS_CAccessor(m_poDb, DYN_transfer_available_cyclist).AddRow(EROW_Key, a);
    DBS_CAccessor(m_poDb, DYN_transfer_available_cyclist).AddRow(EROW_Key, b);
    DBS_CAccessor(m_poDb, DYN_transfer_available_cyclist_gene_b_wants_human_team).iSet(EROW_Key, b, 1);
    EXPECT_TRUE(TransferTools::s_fn_bIsAvailableCyclist(m_poDb, a));
    EXPECT_FALSE(TransferTools::s_fn_bWantsHumanTeam(m_poDb, a));
    EXPECT_TRUE(TransferTools::s_fn_bWantsHumanTeam(m_poDb, b));

    struct SCase
    {
        int32_t iState;
        bool bOpen;
    };
    EXPECT_FALSE(TransferTools::s_fn_bIsInOpenNegotiation(m_poDb, a));
    const int32_t offer = DBS_CAccessor(m_poDb, DYN_contract_offer).AddRow(EROW_Key, 0);
    DBS_CAccessor(m_poDb, DYN_contract_offer_fkIDcyclist).iSet(EROW_Key, offer, a);
    for (const SCase& c : {SCase{0, true}, SCase{3, true}, SCase{4, false}, SCase{6, true}, SCase{8, false}})
    {
        DBS_CAccessor(m_poDb, DYN_contract_offer_value_i_state).iSet(EROW_Key, offer, c.iState);
        EXPECT_EQ(c.bOpen, TransferTools::s_fn_bIsInOpenNegotiation(m_poDb, a)) << c.iState;
    }
}

TEST_F(TransferToolsTest, ExactlyTheBestScoresOfATeamAreItsBest)
{
    const int32_t team = m_poCareer->UserTeam();
    DBS_CAccessor riders(m_poDb, DYN_cyclist_IDcyclist);
    DBS_CAccessor teams(m_poDb, DYN_cyclist_fkIDteam);
    std::map<int32_t, float> scores;
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
    {
        if (teams.iGet(EROW_Index, row) != team)
            continue;
        const int32_t cyclist = riders.iGet(EROW_Index, row);
        int32_t type = 0, category = 0, draft = 0;
        if (!TransferTools::s_fn_bGetCyclistMainRiderType(cyclist, type, category, draft))
            continue;
        const int32_t rank = RegSignal_GetCyclistRankForRiderType::Fire(cyclist, type).value_or(std::numeric_limits<int32_t>::max());
        scores[cyclist] = TransferTools::s_fn_fMainRiderTypeScore(category, rank, type);
    }
    ASSERT_GE(scores.size(), 2u);
    float best = std::numeric_limits<float>::max();
    for (const auto& [cyclist, score] : scores)
        best = std::min(best, score);
    int32_t bestCount = 0;
    for (const auto& [cyclist, score] : scores)
    {
        const bool isBest = TransferTools::s_fn_bIsBestOfTeamByMainRiderType(m_poDb, cyclist);
        EXPECT_EQ(score == best, isBest) << cyclist;
        bestCount += isBest ? 1 : 0;
    }
    EXPECT_GE(bestCount, 1);
}

TEST(TransferToolsDayTest, RandomDayLiesBetweenBothDates)
{
    twktest::ResetFoundationState();
    Random_SeedSharedGenerator(5);
    const Timer_CTime from(CDateYMD::FromInt(20250310));
    struct SCase
    {
        int32_t iDays;
    };
    for (const SCase& c : {SCase{0}, SCase{10}, SCase{-10}})
    {
        Timer_CTime to(from);
        to.AddDays(c.iDays);
        const int64_t low = std::min(from.GetTime(), to.GetTime());
        const int64_t high = std::max(from.GetTime(), to.GetTime());
        bool hitLow = false, hitHigh = false;
        for (int32_t i = 0; i < 400; ++i)
        {
            Timer_CTime result;
            TransferTools::s_fn_vGetRandomDayBetween(result, from, to);
            EXPECT_GE(result.GetTime(), low);
            EXPECT_LE(result.GetTime(), high);
            EXPECT_EQ(0, (result.GetTime() - from.GetTime()) % 86400);
            hitLow |= result.GetTime() == low;
            hitHigh |= result.GetTime() == high;
        }
        EXPECT_TRUE(hitLow && hitHigh) << c.iDays;
    }
    Random_ResetSharedGenerator();
}
