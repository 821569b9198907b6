// The available riders of the market, their base interest in the user's team and DApts base.
#include "career/transfer/availablecyclists.h"
#include "career/contract/career_world_fixture.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "manager/gm2_signals.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

TEST(AvailableCyclistsTest, InterestByDivisionRankAndCategory)
{
    struct SCase
    {
        int32_t iDivision, iRank, iCategory;
        float fInterest;
    };
    const SCase cases[] = {
        {10, 1, 1, 50.0f},  {10, 18, 1, 0.0f},  {10, 30, 1, 0.0f},  {10, 1, 3, 80.0f},   {10, 1, 0, 100.0f}, {10, 1, -1, 100.0f},
        {10, 1, 7, 100.0f}, {11, 1, 1, 0.0f},   {11, 8, 2, 7.5f},   {11, 1, 0, 100.0f},  {11, 15, 9, 90.0f}, {12, 1, 5, 0.0f},
        {12, 1, 0, 0.0f},   {12, 1, -1, 0.0f},  {12, 20, 11, 70.0f}, {12, 1, 12, 100.0f}, {10, 9, 2, 65.0f - 55.0f * 8.0f / 17.0f},
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(c.fInterest, TransferAvailableCyclists::GetInterestFromDivisionRankAndCategory(c.iDivision, c.iRank, c.iCategory), 1e-4)
            << c.iDivision << " " << c.iRank << " " << c.iCategory;
}

TEST(AvailableCyclistsTest, RegionBonusByPreferenceCountryAndImportance)
{
    struct SCase
    {
        int32_t iPreference;
        bool bSameCountry;
        int32_t iImportance;
        float fBonus;
    };
    const SCase cases[] = {{3, true, 0, 2.0f},   {3, false, 0, -1.0f}, {3, false, 1, 0.5f}, {3, false, 2, 0.5f}, {3, false, 3, 1.0f},
                           {3, false, 4, 0.0f},  {2, true, 3, 1.0f},   {2, false, 3, 0.5f}, {2, false, 2, 0.0f}, {1, true, 0, 0.5f},
                           {1, false, 3, 0.0f},  {0, true, 3, 0.0f}};
    for (const SCase& c : cases)
        EXPECT_FLOAT_EQ(c.fBonus, TransferAvailableCyclists::RegionBonus(c.iPreference, c.bSameCountry, c.iImportance))
            << c.iPreference << " " << c.bSameCountry << " " << c.iImportance;
}

TEST(AvailableCyclistsTest, DAptsByDivisionRankBandAndCategory)
{
    struct SCase
    {
        int32_t iDivision, iRank, iCategory, iDApts;
    };
    const SCase cases[] = {{10, 1, 1, 10},  {10, 6, 6, 1},   {10, 7, 1, 12},  {10, 13, 8, 1},  {10, 40, 12, 0}, {11, 4, 9, 2},
                           {11, 5, 1, 30},  {11, 15, 5, 13}, {11, 16, -1, 2}, {12, 8, 1, 80},  {12, 9, 5, 30},  {12, 30, 6, 20},
                           {12, 31, 7, 15}, {3, 50, 10, 3}};
    for (const SCase& c : cases)
        EXPECT_EQ(c.iDApts, TransferAvailableCyclists::DAptsTableValue(c.iDivision, c.iRank, c.iCategory))
            << c.iDivision << " " << c.iRank << " " << c.iCategory;
}

namespace
{
class AvailableCyclistsWorldTest : public twkcareer::CareerWorldTest
{
protected:
};
} // namespace

TEST_F(AvailableCyclistsWorldTest, TheMarketListsRidersWhoseContractEndsAndAreNotRetiring)
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    TransferAvailableCyclists market(m_poDb);
    market.FillAvailableCyclists(true);
    DBS_CAccessor riders(m_poDb, DYN_cyclist_IDcyclist);
    int32_t listed = 0;
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
    {
        const int32_t cyclist = riders.iGet(EROW_Index, row);
        const int32_t contract = Get(DYN_cyclist_fkIDcontract, cyclist);
        const bool ends = contract <= 0 || Get(DYN_contract_cyclist_iYearEnd, contract) == year;
        const bool retiring = Get(DYN_cyclist_value_b_retiring, cyclist) != 0;
        const bool isListed = DBS_CAccessor(m_poDb, DYN_transfer_available_cyclist).IsKey(cyclist);
        SCOPED_TRACE(cyclist);
        if (!ends || retiring)
            EXPECT_FALSE(isListed);
        if (!isListed)
            continue;
        ++listed;
        const int32_t draft = Get(DYN_transfer_available_cyclist_gene_i_draft_category, cyclist);
        EXPECT_TRUE(draft >= 0 && draft <= 8);
        EXPECT_GT(Get(DYN_transfer_available_cyclist_fkIDtype_rider, cyclist), 0);
        const int32_t dapts = Get(DYN_transfer_available_cyclist_gene_i_DApts, cyclist);
        EXPECT_EQ(market.GetCyclistDAptsBase(cyclist), dapts);
        const float interest = DBS_CAccessor(m_poDb, DYN_transfer_available_cyclist_gene_f_interest).fGet(EROW_Key, cyclist);
        EXPECT_FLOAT_EQ(dapts <= 0 ? 100.0f : market.GetCyclistInterestBase(cyclist), interest);
        EXPECT_TRUE(interest >= 0.0f && interest <= 100.0f);
    }
    EXPECT_GT(listed, 0);
    // A second filling starts from an empty table.
    market.FillAvailableCyclists(false);
    EXPECT_EQ(listed, DBS_CAccessor(m_poDb, DYN_transfer_available_cyclist).GetNumRows());
}

TEST_F(AvailableCyclistsWorldTest, DivisionRankOrdersTeamsByStrength)
{
    TransferAvailableCyclists market(m_poDb);
    DBS_CAccessor teams(m_poDb, DYN_team_IDteam);
    DBS_CAccessor strength(m_poDb, DYN_team_value_f_strength);
    std::vector<int32_t> seen(teams.GetNumRows() + 1, 0);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        const int32_t rank = market.GetUserTeamDivisionRank(teams.iGet(EROW_Index, row), -1);
        ASSERT_TRUE(rank >= 1 && rank <= teams.GetNumRows());
        EXPECT_EQ(0, seen[rank]++) << rank;
        int32_t stronger = 0;
        for (int32_t other = 0; other < teams.GetNumRows(); ++other)
            stronger += strength.fGet(EROW_Index, other) > strength.fGet(EROW_Index, row) ? 1 : 0;
        EXPECT_GE(rank, stronger + 1);
    }
}

TEST_F(AvailableCyclistsWorldTest, ASatisfiedLoyalRiderOfTheUserTeamIsCheaper)
{
    const int32_t team = m_poCareer->UserTeam();
    DBS_CAccessor riders(m_poDb, DYN_cyclist_IDcyclist);
    int32_t cyclist = 0;
    for (int32_t row = 0; row < riders.GetNumRows() && cyclist == 0; ++row)
        if (Get(DYN_cyclist_fkIDteam, riders.iGet(EROW_Index, row)) == team)
            cyclist = riders.iGet(EROW_Index, row);
    ASSERT_GT(cyclist, 0);
    DBS_CAccessor(m_poDb, DYN_cyclist_iContract_fidelity).iSet(EROW_Key, cyclist, 5);
    const int32_t plain = TransferAvailableCyclists(m_poDb).GetCyclistDAptsBase(cyclist);
    ASSERT_GT(plain, 1);
    struct SCase
    {
        float fSatisfaction;
        int32_t iExpected;
    };
    for (const SCase& c : {SCase{50.0f, plain}, SCase{100.0f, static_cast<int32_t>((1.0f - 50.0f * 0.2f * 5.0f / 100.0f) * plain + 0.5f)}})
    {
        TransferAvailableCyclists market(m_poDb, [&](int32_t) { return std::optional<float>(c.fSatisfaction); });
        EXPECT_EQ(c.iExpected, market.GetCyclistDAptsBase(cyclist)) << c.fSatisfaction;
    }
}
