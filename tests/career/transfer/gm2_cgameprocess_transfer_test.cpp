// The Transfers process on the mini world: the year turn, the market opening's plans, the
// renewals, the draft distribution and its final open draft, the user's validated transfers,
// and a whole market (opening, nine rounds, inter-season) keeping one contract per rider.
#include "career/transfer/gm2_cgameprocess_transfer.h"
#include "career/contract/career_world_fixture.h"

#include "career/calendar/gm2_cgameprocess_event.h"
#include "career/contract/gameprocess_contract.h"
#include "career/transfer/transfertools.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "manager/cyclisttools.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace
{
class TransferProcessTest : public twkcareer::CareerWorldTest
{
protected:
    void SetUp() override
    {
        CareerWorldTest::SetUp();
        m_poTransfers = m_poCareer->Manager().GetModeProcesses().m_poTransfers;
        m_poContract = m_poCareer->Manager().GetModeProcesses().m_poContract;
        ASSERT_NE(m_poTransfers, nullptr);
        ASSERT_NE(m_poContract, nullptr);
        m_iYear = RegSignal_GetCurrentYear::Fire();
    }
    int32_t Rows(int32_t _iTable) { return DBS_CAccessor(m_poDb, _iTable).GetNumRows(); }
    int32_t AddWish(int32_t _iTeam, int32_t _iType, int32_t _iRank, int32_t _iDraft)
    {
        const int32_t key = DBS_CAccessor(m_poDb, DYN_transfer_team_wish).AddRow(EROW_Key, 0);
        Set(DYN_transfer_team_wish_fkIDteam, key, _iTeam);
        Set(DYN_transfer_team_wish_fkIDtype_rider, key, _iType);
        Set(DYN_transfer_team_wish_gene_i_type_rider_rank, key, _iRank);
        Set(DYN_transfer_team_wish_gene_i_draft_category, key, _iDraft);
        return key;
    }
    // Riders on the market, in table order.
    std::vector<int32_t> Available()
    {
        std::vector<int32_t> riders;
        DBS_CAccessor keys(m_poDb, DYN_transfer_available_cyclist_IDtransfer_available_cyclist);
        for (int32_t row = 0; row < keys.GetNumRows(); ++row)
            riders.push_back(keys.iGet(EROW_Index, row));
        return riders;
    }
    // A team of division 10..12 other than the user's and the rider's.
    int32_t OtherAITeam(int32_t _iNot)
    {
        DBS_CAccessor keys(m_poDb, DYN_team_IDteam);
        DBS_CAccessor divisions(m_poDb, DYN_team_fkIDdivision);
        for (int32_t row = 0; row < keys.GetNumRows(); ++row)
        {
            const int32_t team = keys.iGet(EROW_Index, row);
            if (divisions.iGet(EROW_Index, row) >= 10 && divisions.iGet(EROW_Index, row) <= 12 && team != _iNot &&
                team != m_poCareer->UserTeam())
                return team;
        }
        return 0;
    }
    std::shared_ptr<TransferCyclist> Candidate(int32_t _iCyclist, int32_t _iRank)
    {
        auto cyclist = std::make_shared<TransferCyclist>();
        cyclist->m_iCyclistId = _iCyclist;
        cyclist->m_iTeamId = Get(DYN_cyclist_fkIDteam, _iCyclist);
        cyclist->m_iRiderType = 1;
        cyclist->m_iRiderTypeRank = _iRank;
        cyclist->m_iRegionId = Get(DYN_cyclist_fkIDregion, _iCyclist);
        cyclist->m_iCountryId = TransferTools::s_fn_iGetCountryOfRegion(m_poDb, cyclist->m_iRegionId);
        cyclist->m_iAge = 40; // no young-rider discount
        return cyclist;
    }
    // Every rider outside team 119 has one active contract, his current one, with his team; a
    // rider of team 119 at most one, with team 119.
    void ExpectOneActiveContractPerRider()
    {
        std::map<int32_t, int32_t> active;
        DBS_CAccessor riders(m_poDb, DYN_contract_cyclist_fkIDcyclist);
        DBS_CAccessor flags(m_poDb, DYN_contract_cyclist_value_b_active);
        for (int32_t row = 0; row < riders.GetNumRows(); ++row)
            active[riders.iGet(EROW_Index, row)] += flags.iGet(EROW_Index, row) != 0;
        DBS_CAccessor keys(m_poDb, DYN_cyclist_IDcyclist);
        for (int32_t row = 0; row < keys.GetNumRows(); ++row)
        {
            const int32_t cyclist = keys.iGet(EROW_Index, row);
            const int32_t team = Get(DYN_cyclist_fkIDteam, cyclist);
            SCOPED_TRACE(cyclist);
            if (team == DYN_team_LOOSER_TEAM)
            {
                EXPECT_LE(active[cyclist], 1);
                const int32_t contract = Get(DYN_cyclist_fkIDcontract, cyclist);
                if (active[cyclist] == 1)
                    EXPECT_EQ(Get(DYN_contract_cyclist_fkIDteam, contract), DYN_team_LOOSER_TEAM);
                continue;
            }
            EXPECT_EQ(active[cyclist], 1);
            EXPECT_EQ(Get(DYN_contract_cyclist_fkIDteam, Get(DYN_cyclist_fkIDcontract, cyclist)), team);
        }
    }

    GM2_CGameProcess_Transfer* m_poTransfers = nullptr;
    GameProcess_Contract* m_poContract = nullptr;
    int32_t m_iYear = 0;
};
} // namespace

TEST(TransferDraftTest, MinimumDraftCategoryByRidersOfARegion)
{
    const std::pair<int32_t, int32_t> cases[] = {{400, 2}, {150, 2}, {149, 3}, {100, 3}, {99, 4}, {50, 4}, {49, 5}, {25, 5}, {24, 6}, {0, 6}};
    for (const auto& [count, category] : cases)
        EXPECT_EQ(GM2_CGameProcess_Transfer::GetMinDraftCategoryFromCyclistCount(count), category) << count;
}

TEST_F(TransferProcessTest, TheYearTurnClearsTheSeasonsWishesAndTransfers)
{
    AddWish(OtherAITeam(0), 1, 10, 0);
    const int32_t row = DBS_CAccessor(m_poDb, DYN_transfer).AddRow(EROW_Key, 0);
    Set(DYN_transfer_fkIDcyclist, row, 1);
    Timer_CTime date(Timer_CTime::MakeDate(m_iYear + 1, 1, 1));
    m_poTransfers->m_fn_vYearTurn(&date);
    EXPECT_EQ(Rows(DYN_transfer_team_wish), 0);
    EXPECT_EQ(Rows(DYN_transfer), 0);
}

TEST_F(TransferProcessTest, TheMarketOpeningPlansEveryAITeamButTheUsers)
{
    m_poTransfers->FillAvailableCyclists();
    const std::vector<int32_t> before = Available();
    ASSERT_FALSE(before.empty());
    m_poTransfers->m_fn_vMarketOpening();
    std::set<int32_t> wishing;
    DBS_CAccessor teams(m_poDb, DYN_transfer_team_wish_fkIDteam);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        wishing.insert(teams.iGet(EROW_Index, row));
        const int32_t type = DBS_CAccessor(m_poDb, DYN_transfer_team_wish_fkIDtype_rider).iGet(EROW_Index, row);
        EXPECT_GE(CyclistTools::GetMainRiderTypeIndex(type), 0);
        const int32_t draft = DBS_CAccessor(m_poDb, DYN_transfer_team_wish_gene_i_draft_category).iGet(EROW_Index, row);
        EXPECT_TRUE(draft >= 0 && draft <= 8);
    }
    EXPECT_FALSE(wishing.empty());
    EXPECT_EQ(wishing.count(m_poCareer->UserTeam()), 0u);
    for (int32_t team : wishing)
        EXPECT_TRUE(Get(DYN_team_fkIDdivision, team) >= 10 && Get(DYN_team_fkIDdivision, team) <= 12);
    // Wished renewals are riders of AI teams on the market.
    DBS_CAccessor renewal(m_poDb, DYN_transfer_available_cyclist_gene_b_wished_renewal);
    for (int32_t row = 0; row < renewal.GetNumRows(); ++row)
        if (renewal.iGet(EROW_Index, row) == 1)
            EXPECT_NE(Get(DYN_cyclist_fkIDteam, before[row]), m_poCareer->UserTeam());
    // Every AI team has a pattern.
    DBS_CAccessor patterns(m_poDb, DYN_team_fkIDdistrib_pattern);
    for (int32_t team : wishing)
        EXPECT_GT(patterns.iGet(EROW_Key, team), 0);
}

TEST_F(TransferProcessTest, AWishedRenewalIsSignedOnTheDayOfItsDraftCategory)
{
    m_poTransfers->FillAvailableCyclists();
    const std::vector<int32_t> riders = Available();
    int32_t cyclist = 0;
    for (int32_t id : riders)
        if (Get(DYN_cyclist_fkIDteam, id) != DYN_team_LOOSER_TEAM && Get(DYN_cyclist_fkIDteam, id) != m_poCareer->UserTeam())
            cyclist = id;
    ASSERT_NE(cyclist, 0);
    const int32_t team = Get(DYN_cyclist_fkIDteam, cyclist);
    twktest::CapturedLog log;
    m_poTransfers->m_fn_vSetAIRenewalsAndTeamWishes({cyclist, 999999}, {std::make_shared<TransferTeamWish>(TransferTeamWish{0, team, 3, 50, 4})});
    EXPECT_TRUE(log.Contains("Renewal cyclist wish is not available for transfer (cyclistid:999999)"));
    EXPECT_EQ(Rows(DYN_transfer_team_wish), 1);
    Set(DYN_transfer_available_cyclist_gene_i_draft_category, cyclist, 3);
    for (int32_t round = 0; round <= 3; ++round)
    {
        m_poTransfers->ValidateAIRenewal(nullptr, round);
        const bool listed = DBS_CAccessor(m_poDb, DYN_transfer_available_cyclist).IsKey(cyclist);
        EXPECT_EQ(listed, round < 3) << round;
    }
    ASSERT_EQ(Rows(DYN_transfer), 1);
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_transfer_fkIDcyclist).iGet(EROW_Index, 0), cyclist);
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_transfer_fkIDold_team).iGet(EROW_Index, 0), team);
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_transfer_fkIDnew_team).iGet(EROW_Index, 0), team);
    const int32_t next = Get(DYN_cyclist_fkIDnext_contract, cyclist);
    ASSERT_GT(next, 0);
    EXPECT_EQ(Get(DYN_contract_cyclist_fkIDteam, next), team);
    EXPECT_EQ(Get(DYN_contract_cyclist_iYearBegin, next), m_iYear + 1);
    EXPECT_EQ(Get(DYN_contract_cyclist_value_b_active, next), 0);
    EXPECT_EQ(Get(DYN_cyclist_fkIDteam, cyclist), team) << "the move waits for the inter-season";
}

TEST_F(TransferProcessTest, EachWishTakesTheBestScoringRiderOfThePool)
{
    const std::vector<int32_t> all = [&] {
        std::vector<int32_t> ids;
        DBS_CAccessor keys(m_poDb, DYN_cyclist_IDcyclist);
        for (int32_t row = 0; row < keys.GetNumRows() && ids.size() < 6; ++row)
            if (Get(DYN_cyclist_fkIDteam, keys.iGet(EROW_Index, row)) != DYN_team_LOOSER_TEAM)
                ids.push_back(keys.iGet(EROW_Index, row));
        return ids;
    }();
    ASSERT_EQ(all.size(), 6u);
    const int32_t wishTeam = OtherAITeam(Get(DYN_cyclist_fkIDteam, all[0]));
    // A budget that pays anyone: the scores alone choose.
    Set(DYN_sponsor_value_i_budget, Get(DYN_team_fkIDsponsor, wishTeam), std::numeric_limits<int32_t>::max());
    GM2_CGameProcess_Transfer::TeamRegionsMap regions;
    regions.emplace(wishTeam, TeamRegions(m_poDb, wishTeam));
    struct SCase
    {
        const char* szName;
        std::vector<int32_t> aiRanks; // of all[0..]
        int32_t iOwnTeamRider;        // index made a rider of the wishing team, -1 none
        int32_t iExpected;            // index taken
    };
    const SCase cases[] = {
        {"equal scores: the first of the pool", {5, 5, 5}, -1, 0},
        {"the lower rank", {9, 4, 6}, -1, 1},
        {"the own team's rider only with the penalty", {1, 800, 900}, 0, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        DBS_CAccessor(m_poDb, DYN_transfer).DeleteAllRows();
        GM2_CGameProcess_Transfer::CyclistPool pool;
        for (size_t i = 0; i < c.aiRanks.size(); ++i)
        {
            pool.push_back(Candidate(all[i], c.aiRanks[i]));
            if (static_cast<int32_t>(i) == c.iOwnTeamRider)
                pool.back()->m_iTeamId = wishTeam;
        }
        const int32_t wish = AddWish(wishTeam, 1, 1, 0);
        m_poTransfers->AIDraftDistribution(nullptr, pool, {m_poTransfers->m_fn_spGetTeamWish(DBS_CAccessor(m_poDb, DYN_transfer_team_wish).GetRow(wish, EROW_Key, EROW_Index))}, 0, regions, {}, true);
        ASSERT_EQ(Rows(DYN_transfer), 1);
        EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_transfer_fkIDcyclist).iGet(EROW_Index, 0), all[c.iExpected]);
        EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_transfer_fkIDnew_team).iGet(EROW_Index, 0), wishTeam);
        EXPECT_EQ(pool.size(), c.aiRanks.size() - 1);
        EXPECT_FALSE(DBS_CAccessor(m_poDb, DYN_transfer_team_wish).IsKey(wish)) << "the served wish is deleted";
        EXPECT_EQ(Get(DYN_contract_cyclist_fkIDteam, Get(DYN_cyclist_fkIDnext_contract, all[c.iExpected])), wishTeam);
    }
}

// A computer team signs a rider only when its sponsor's annual budget pays twelve months of its
// next season's monthly salaries, his wage demand (not his current salary) and those of its
// riders still waiting for their wished renewal.
TEST_F(TransferProcessTest, AComputerTeamSignsWithinTwelveMonthsOfItsAnnualBudget)
{
    std::vector<int32_t> riders;
    DBS_CAccessor keys(m_poDb, DYN_cyclist_IDcyclist);
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
        if (Get(DYN_cyclist_fkIDteam, keys.iGet(EROW_Index, row)) != DYN_team_LOOSER_TEAM)
            riders.push_back(keys.iGet(EROW_Index, row));
    ASSERT_FALSE(riders.empty());
    const int32_t candidate = riders.front();
    const int32_t wishTeam = OtherAITeam(Get(DYN_cyclist_fkIDteam, candidate));
    const auto own = std::find_if(riders.begin(), riders.end(), [&](int32_t r) { return Get(DYN_cyclist_fkIDteam, r) == wishTeam; });
    ASSERT_NE(own, riders.end());
    const int32_t sponsor = Get(DYN_team_fkIDsponsor, wishTeam);
    ASSERT_GT(sponsor, 0);
    // His current salary below his demand: the signing costs the demand.
    const int64_t demand = m_poContract->GetCyclistWageDemand(candidate);
    const int64_t renewalDemand = m_poContract->GetCyclistWageDemand(*own);
    ASSERT_GT(demand, 1000);
    ASSERT_GT(renewalDemand, 0);
    Set(DYN_contract_cyclist_iSalary, Get(DYN_cyclist_fkIDcontract, candidate), 1000);
    int64_t wages = 0;
    DBS_CAccessor contractTeams(m_poDb, DYN_contract_cyclist_fkIDteam);
    for (int32_t row = 0; row < contractTeams.GetNumRows(); ++row)
        if (contractTeams.iGet(EROW_Index, row) == wishTeam && DBS_CAccessor(m_poDb, DYN_contract_cyclist_iYearEnd).iGet(EROW_Index, row) > m_iYear)
            wages += DBS_CAccessor(m_poDb, DYN_contract_cyclist_iSalary).iGet(EROW_Index, row);
    struct SCase
    {
        const char* szName;
        int64_t iBudget;
        bool bRenewalWaiting; // one of the team's riders waits on the market for his wished renewal
        bool bSigns;
    };
    const SCase cases[] = {
        {"twelve months of the wages and his demand", 12 * (wages + demand), false, true},
        {"one unit short", 12 * (wages + demand) - 1, false, false},
        {"one month of them", wages + demand, false, false},
        {"twelve months at his current salary only", 12 * (wages + 1000), false, false},
        {"no room left for the renewal", 12 * (wages + demand), true, false},
        {"room for the renewal too", 12 * (wages + demand + renewalDemand), true, true},
    };
    GM2_CGameProcess_Transfer::TeamRegionsMap regions;
    regions.emplace(wishTeam, TeamRegions(m_poDb, wishTeam));
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        DBS_CAccessor(m_poDb, DYN_transfer).DeleteAllRows();
        DBS_CAccessor(m_poDb, DYN_transfer_available_cyclist).DeleteAllRows();
        if (c.bRenewalWaiting)
        {
            DBS_CAccessor(m_poDb, DYN_transfer_available_cyclist).AddRow(EROW_Key, *own);
            Set(DYN_transfer_available_cyclist_gene_b_wished_renewal, *own, 1);
            Set(DYN_transfer_available_cyclist_gene_i_draft_category, *own, 8);
        }
        ASSERT_LE(c.iBudget, std::numeric_limits<int32_t>::max());
        Set(DYN_sponsor_value_i_budget, sponsor, static_cast<int32_t>(c.iBudget));
        GM2_CGameProcess_Transfer::CyclistPool pool{Candidate(candidate, 5)};
        const int32_t wish = AddWish(wishTeam, 1, 1, 0);
        m_poTransfers->AIDraftDistribution(nullptr, pool, {m_poTransfers->m_fn_spGetTeamWish(DBS_CAccessor(m_poDb, DYN_transfer_team_wish).GetRow(wish, EROW_Key, EROW_Index))}, 0, regions, {}, true);
        EXPECT_EQ(Rows(DYN_transfer), c.bSigns ? 1 : 0);
        EXPECT_EQ(pool.empty(), c.bSigns);
        if (c.bSigns)
        {
            // Signed: his next-season contract is undone for the next case.
            const int32_t next = Get(DYN_cyclist_fkIDnext_contract, candidate);
            ASSERT_GT(next, 0);
            EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_contract_cyclist_iSalary).iGet(EROW_Key, next), demand);
            Set(DYN_contract_cyclist_fkIDteam, next, 0);
            Set(DYN_cyclist_fkIDnext_contract, candidate, 0);
        }
        else
            DBS_CAccessor(m_poDb, DYN_transfer_team_wish).DeleteAllRows();
    }
}

TEST_F(TransferProcessTest, AnExclusiveRegionWaitsForTheFinalOpenDraft)
{
    m_poTransfers->FillAvailableCyclists();
    DBS_CAccessor(m_poDb, DYN_transfer_team_wish).DeleteAllRows();
    const std::vector<int32_t> riders = Available();
    ASSERT_FALSE(riders.empty());
    const int32_t wishTeam = OtherAITeam(0);
    GM2_CGameProcess_Transfer::TeamRegionsMap regions;
    TeamRegions exclusive(m_poDb, wishTeam);
    exclusive.m_fn_vAddRegion(199, 3, 100); // a country no rider of the world comes from
    regions.emplace(wishTeam, exclusive);
    AddWish(wishTeam, 1, 1, 0);
    GM2_CGameProcess_Transfer::CyclistPool pool;
    m_poTransfers->m_fn_vGetAvailableCyclistsForFinalOpenDraft(pool);
    GM2_CGameProcess_Transfer::WishList wishes;
    m_poTransfers->m_fn_vGetRemainingTransferWishes(wishes);
    ASSERT_EQ(wishes.size(), 1u);
    m_poTransfers->AIDraftDistribution(nullptr, pool, wishes, 3, regions, {}, true);
    EXPECT_EQ(Rows(DYN_transfer), 0);
    EXPECT_EQ(Rows(DYN_transfer_team_wish), 1) << "the wish stays for a later round";
    m_poTransfers->AIFinalOpenDraft(nullptr, 8, regions, {});
    EXPECT_EQ(Rows(DYN_transfer), 1);
    EXPECT_EQ(Rows(DYN_transfer_team_wish), 0);
    EXPECT_EQ(static_cast<size_t>(Rows(DYN_transfer_available_cyclist)), riders.size() - 1);
    // A wish whose team has no regions is reported and stays.
    AddWish(wishTeam + 1000, 1, 1, 0);
    twktest::CapturedLog log;
    m_poTransfers->AIFinalOpenDraft(nullptr, 8, regions, {});
    EXPECT_TRUE(log.Contains("AIDraftDistribution : TeamRegions not found for team id"));
    EXPECT_EQ(Rows(DYN_transfer_team_wish), 1);
}

TEST_F(TransferProcessTest, TheUsersTransferTakesTheRiderOffTheMarket)
{
    m_poTransfers->FillAvailableCyclists();
    DBS_CAccessor(m_poDb, DYN_transfer_team_wish).DeleteAllRows();
    int32_t cyclist = 0;
    for (int32_t id : Available())
        if (Get(DYN_cyclist_fkIDteam, id) != DYN_team_LOOSER_TEAM && Get(DYN_cyclist_fkIDteam, id) != m_poCareer->UserTeam())
            cyclist = id;
    ASSERT_NE(cyclist, 0);
    const int32_t oldTeam = Get(DYN_cyclist_fkIDteam, cyclist);
    Set(DYN_transfer_available_cyclist_gene_b_wished_renewal, cyclist, 1);
    {
        twktest::CapturedLog log;
        m_poTransfers->TransferValidation(0, m_poCareer->UserTeam());
        EXPECT_TRUE(log.Contains("TransferValidation : invalid parameters _iCyclistId (0)"));
    }
    m_poTransfers->TransferValidation(cyclist, m_poCareer->UserTeam());
    EXPECT_FALSE(DBS_CAccessor(m_poDb, DYN_transfer_available_cyclist).IsKey(cyclist));
    ASSERT_EQ(Rows(DYN_transfer), 1);
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_transfer_fkIDold_team).iGet(EROW_Index, 0), oldTeam);
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_transfer_fkIDnew_team).iGet(EROW_Index, 0), m_poCareer->UserTeam());
    // The old team wanted him: one replacement wish of his type and draft category.
    ASSERT_EQ(Rows(DYN_transfer_team_wish), 1);
    int32_t type = 0, category = 0, draft = 0;
    ASSERT_TRUE(TransferTools::s_fn_bGetCyclistMainRiderType(cyclist, type, category, draft));
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_transfer_team_wish_fkIDteam).iGet(EROW_Index, 0), oldTeam);
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_transfer_team_wish_fkIDtype_rider).iGet(EROW_Index, 0), type);
    EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_transfer_team_wish_gene_i_draft_category).iGet(EROW_Index, 0), draft);
    // A second validation finds him gone and changes nothing.
    twktest::CapturedLog log;
    m_poTransfers->TransferValidation(cyclist, m_poCareer->UserTeam());
    EXPECT_TRUE(log.Contains("can't validate a transfer of a not Available cyclist"));
    EXPECT_EQ(Rows(DYN_transfer), 1);
    EXPECT_EQ(Rows(DYN_transfer_team_wish), 1);
}

// Opening, nine rounds and the inter-season on the mini world: no rider moves twice, every
// wished renewal is signed, the rounds serve only their categories, and after the inter-season
// every rider has one contract with his team.
TEST_F(TransferProcessTest, AWholeMarketKeepsOneContractPerRider)
{
    UpdateEvent(1, m_iYear);
    m_poTransfers->FillAvailableCyclists();
    m_poTransfers->m_fn_vMarketOpening();
    const int32_t wishes = Rows(DYN_transfer_team_wish);
    ASSERT_GT(wishes, 0);
    std::vector<int32_t> categories;
    DBS_CAccessor openingDrafts(m_poDb, DYN_transfer_team_wish_gene_i_draft_category);
    for (int32_t row = 0; row < openingDrafts.GetNumRows(); ++row)
        categories.push_back(openingDrafts.iGet(EROW_Index, row));
    const auto laterWishes = [&](int32_t round) {
        return static_cast<int32_t>(std::count_if(categories.begin(), categories.end(), [&](int32_t c) { return c > round; }));
    };
    twktest::CapturedLog log;
    for (int32_t round = 0; round <= 8; ++round)
    {
        m_poTransfers->m_fn_vTransferDraft(nullptr, round);
        DBS_CAccessor renewal(m_poDb, DYN_transfer_available_cyclist_gene_b_wished_renewal);
        DBS_CAccessor drafts(m_poDb, DYN_transfer_available_cyclist_gene_i_draft_category);
        for (int32_t row = 0; row < renewal.GetNumRows(); ++row)
            EXPECT_FALSE(renewal.iGet(EROW_Index, row) == 1 && drafts.iGet(EROW_Index, row) <= round) << round;
        // Wishes of later categories wait for their round.
        int32_t later = 0;
        DBS_CAccessor wishDrafts(m_poDb, DYN_transfer_team_wish_gene_i_draft_category);
        for (int32_t row = 0; row < wishDrafts.GetNumRows(); ++row)
            later += wishDrafts.iGet(EROW_Index, row) > round;
        EXPECT_EQ(later, laterWishes(round)) << round;
    }
    EXPECT_FALSE(log.Contains("not a key"));
    std::set<int32_t> moved;
    DBS_CAccessor transfers(m_poDb, DYN_transfer_fkIDcyclist);
    ASSERT_GT(transfers.GetNumRows(), 0);
    for (int32_t row = 0; row < transfers.GetNumRows(); ++row)
        EXPECT_TRUE(moved.insert(transfers.iGet(EROW_Index, row)).second) << "rider moved twice";
    // After the final open draft every wish is served, or no rider is left, or the wishing team's
    // annual budget cannot pay twelve months of its next season's salaries and the cheapest
    // rider left.
    int64_t cheapest = std::numeric_limits<int64_t>::max();
    for (const int32_t rider : Available())
        cheapest = std::min<int64_t>(cheapest, m_poContract->GetCyclistWageDemand(rider));
    DBS_CAccessor wishTeams(m_poDb, DYN_transfer_team_wish_fkIDteam);
    for (int32_t row = 0; row < wishTeams.GetNumRows() && cheapest != std::numeric_limits<int64_t>::max(); ++row)
    {
        const int32_t team = wishTeams.iGet(EROW_Index, row);
        int64_t wages = cheapest;
        DBS_CAccessor contractTeams(m_poDb, DYN_contract_cyclist_fkIDteam);
        for (int32_t contract = 0; contract < contractTeams.GetNumRows(); ++contract)
            if (contractTeams.iGet(EROW_Index, contract) == team &&
                DBS_CAccessor(m_poDb, DYN_contract_cyclist_iYearEnd).iGet(EROW_Index, contract) > m_iYear)
                wages += DBS_CAccessor(m_poDb, DYN_contract_cyclist_iSalary).iGet(EROW_Index, contract);
        EXPECT_GT(wages * 12, Get(DYN_sponsor_value_i_budget, Get(DYN_team_fkIDsponsor, team))) << "team " << team << " left a wish unserved";
    }
    ExpectOneActiveContractPerRider();
    m_poContract->InterSeason();
    ExpectOneActiveContractPerRider();
    for (int32_t row = 0; row < transfers.GetNumRows(); ++row)
        EXPECT_EQ(Get(DYN_cyclist_fkIDteam, transfers.iGet(EROW_Index, row)),
                  DBS_CAccessor(m_poDb, DYN_transfer_fkIDnew_team).iGet(EROW_Index, row));
}

TEST(TransferPreselectionTest, TheMostInterestedRiderThenRegionThenDistance)
{
    using C = GM2_CGameProcess_Transfer::SPreselectionCandidate;
    struct SCase
    {
        const char* szName;
        std::vector<C> aCandidates;
        size_t iBest;
    };
    const SCase cases[] = {
        {"interest first", {{1, 0, 3, 0.9f}, {2, 9, 0, 1.2f}}, 1},
        {"equal interest: region importance", {{1, 0, 0, 1.3f}, {2, 5, 2, 1.3f}}, 1},
        {"then the smaller distance", {{1, 7, 2, 1.0f}, {2, 3, 2, 1.0f}}, 1},
        {"then the earlier one", {{1, 3, 2, 1.0f}, {2, 3, 2, 1.0f}}, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(GM2_CGameProcess_Transfer::s_fn_iBestCandidate(c.aCandidates), c.iBest) << c.szName;
}

TEST_F(TransferProcessTest, ThePreselectionAnnouncesOnlyARiderKeenEnough)
{
    UpdateEvent(1, m_iYear);
    m_poTransfers->FillAvailableCyclists();
    // Twelve riders of type 1 and draft category 3, none of the user's team.
    std::vector<int32_t> candidates;
    for (int32_t cyclist : Available())
    {
        if (Get(DYN_cyclist_fkIDteam, cyclist) == m_poCareer->UserTeam() || candidates.size() == 12)
            continue;
        Set(DYN_transfer_available_cyclist_fkIDtype_rider, cyclist, 1);
        Set(DYN_transfer_available_cyclist_gene_i_draft_category, cyclist, 3);
        Set(DYN_transfer_available_cyclist_gene_b_wished_renewal, cyclist, 0);
        candidates.push_back(cyclist);
    }
    ASSERT_EQ(candidates.size(), 12u);
    const TransferTeamWish wish{0, m_poCareer->UserTeam(), 1, 10, 3};
    const TeamRegions regions(m_poDb, m_poCareer->UserTeam());
    struct SCase
    {
        float fInterest;
        bool bAnnounced;
    };
    for (const SCase& c : {SCase{0.99f, false}, SCase{1.0f, true}})
    {
        int32_t asked = 0;
        m_poTransfers->m_fnInterest = [&](int32_t) {
            ++asked;
            return c.fInterest;
        };
        std::set<int32_t> chosen;
        const int32_t news = DBS_CAccessor(m_poDb, DYN_news).GetNumRows();
        const int32_t picked = m_poTransfers->m_fn_vPreselectCyclistForHumanWish(wish, regions, chosen);
        EXPECT_EQ(asked, 10) << "only the ten best candidates are asked";
        ASSERT_NE(picked, 0);
        EXPECT_EQ(chosen.count(picked), 1u);
        EXPECT_EQ(DBS_CAccessor(m_poDb, DYN_news).GetNumRows() - news, c.bAnnounced ? 2 : 0);
        EXPECT_EQ(Get(DYN_transfer_available_cyclist_gene_b_wants_human_team, picked), c.bAnnounced ? 1 : 0);
        if (c.bAnnounced)
        {
            // Both news fall between the second and the third draft day (category 3 starts at step 3).
            DBS_CAccessor dates(m_poDb, DYN_news_gene_i_date);
            for (int32_t row = news; row < dates.GetNumRows(); ++row)
            {
                const CDateYMD day = Timer_CTime(Timer_CTime::FromCell(dates.iGet(EROW_Index, row))).ToDateYMD();
                EXPECT_GE(day.ToInt(), m_iYear * 10000 + 826);
                EXPECT_LT(day.ToInt(), m_iYear * 10000 + 905);
            }
        }
        // A chosen rider is not picked again by a later wish.
        const int32_t again = m_poTransfers->m_fn_vPreselectCyclistForHumanWish(wish, regions, chosen);
        EXPECT_NE(again, picked);
    }
    m_poTransfers->m_fnInterest = nullptr;
}

TEST_F(TransferProcessTest, TheProCyclistContractPeriodByDate)
{
    UpdateEvent(2, m_iYear);
    struct SCase
    {
        int32_t iMonth, iDay, iState;
    };
    const SCase cases[] = {{3, 31, 0}, {4, 1, 1}, {7, 31, 1}, {8, 1, 2}, {9, 30, 2}, {10, 1, 3}, {10, 10, 3}, {10, 11, 0}};
    for (const SCase& c : cases)
        EXPECT_EQ(GM2_CGameProcess_Transfer::GetProCyclistContractEventState(CDateYMD(m_iYear, CMonth(c.iMonth), c.iDay)), c.iState)
            << c.iMonth << "/" << c.iDay;
    // An accepted offer answers 4 on any date.
    const int32_t offer = DBS_CAccessor(m_poDb, DYN_procyclist_contract_offer).AddRow(EROW_Key, 0);
    Set(DYN_procyclist_contract_offer_value_i_state, offer, 3);
    EXPECT_EQ(GM2_CGameProcess_Transfer::GetProCyclistContractEventState(CDateYMD(m_iYear, CMonth(1), 5)), 4);
    ResetEventList();
}

// 10 next-year contracts (3 of the main region), 2 wished renewals (1), 4 wishes of which 2 in
// later categories: (3 + 1 + 2) / 16 = 37.5 %; a team with nothing keeps its share.
TEST_F(TransferProcessTest, TheReachableShareOfTheSponsorsMainRegion)
{
    const int32_t team = OtherAITeam(0);
    DBS_CAccessor(m_poDb, DYN_contract_cyclist).DeleteAllRows();
    DBS_CAccessor(m_poDb, DYN_transfer_available_cyclist).DeleteAllRows();
    DBS_CAccessor(m_poDb, DYN_transfer_team_wish).DeleteAllRows();
    std::vector<int32_t> riders;
    DBS_CAccessor keys(m_poDb, DYN_cyclist_IDcyclist);
    for (int32_t row = 0; row < keys.GetNumRows() && riders.size() < 12; ++row)
        riders.push_back(keys.iGet(EROW_Index, row));
    ASSERT_EQ(riders.size(), 12u);
    const int32_t mainRegion = 150; // a country id
    for (size_t i = 0; i < riders.size(); ++i)
        Set(DYN_cyclist_fkIDregion, riders[i], (i < 3 || i == 10) ? mainRegion : 151);
    for (size_t i = 0; i < 10; ++i)
    {
        const int32_t contract = DBS_CAccessor(m_poDb, DYN_contract_cyclist).AddRow(EROW_Key, 0);
        Set(DYN_contract_cyclist_fkIDcyclist, contract, riders[i]);
        Set(DYN_contract_cyclist_fkIDteam, contract, team);
        Set(DYN_contract_cyclist_iYearEnd, contract, m_iYear + 1);
    }
    for (size_t i = 10; i < 12; ++i)
    {
        Set(DYN_cyclist_fkIDteam, riders[i], team);
        DBS_CAccessor(m_poDb, DYN_transfer_available_cyclist).AddRow(EROW_Key, riders[i]);
        Set(DYN_transfer_available_cyclist_gene_b_wished_renewal, riders[i], 1);
    }
    for (int32_t draft : {1, 2, 4, 6})
        AddWish(team, 1, 10, draft);
    TeamRegions regions(m_poDb, team);
    regions.m_fn_vAddRegion(mainRegion, 3, 60);
    regions.m_fn_vUpdateReachableSquadPercent(2);
    EXPECT_FLOAT_EQ(regions.m_fReachableSquadPercentForMaxCountryOrRegion, 37.5f);
    TeamRegions empty(m_poDb, OtherAITeam(team));
    empty.m_fn_vAddRegion(mainRegion, 3, 60);
    empty.m_fReachableSquadPercentForMaxCountryOrRegion = 12.0f;
    empty.m_fn_vUpdateReachableSquadPercent(2);
    EXPECT_FLOAT_EQ(empty.m_fReachableSquadPercentForMaxCountryOrRegion, 12.0f);
}

// One large change each way in the first season and every other one, two in the others; teams
// whose last change still runs are left out; medium and small changes per division.
TEST_F(TransferProcessTest, BudgetEvolutionPicksByScore)
{
    const int32_t starting = DBS_CAccessor(m_poDb, GAM_config_game_i_starting_year).iGet(EROW_Index, 0);
    struct SCase
    {
        int32_t iYear, iLarge;
    };
    for (const SCase& c : {SCase{starting, 1}, SCase{starting + 1, 2}, SCase{starting + 2, 1}})
    {
        // Eight plans of division 10 (the mini world has few teams: some share one).
        GM2_CGameProcess_Transfer::ProjectTeams teams;
        DBS_CAccessor teamKeys(m_poDb, DYN_team_IDteam);
        for (int32_t i = 0; i < 8; ++i)
        {
            teams.push_back(std::make_shared<TransferProjectTeam>(teamKeys.iGet(EROW_Index, i % 3), m_poDb, c.iYear));
            teams.back()->m_iDivision = 10;
            teams.back()->m_fBudgetEvolutionDraw = static_cast<float>(i) / 8.0f;
        }
        teams[0]->m_fBudgetEvolutionDraw = -1.0f; // its last change still runs
        m_poTransfers->ApplyBudgetEvolution(teams, c.iYear);
        int32_t increases = 0, decreases = 0;
        for (const auto& team : teams)
        {
            increases += team->m_iBudgetEvolution == 0;
            decreases += team->m_iBudgetEvolution == 6;
        }
        EXPECT_EQ(increases, c.iLarge) << c.iYear;
        EXPECT_EQ(decreases, c.iLarge) << c.iYear;
        EXPECT_EQ(teams[0]->m_iBudgetEvolution, 3) << "a running change is kept";
        EXPECT_EQ(teams.back()->m_iBudgetEvolution, 0) << "the highest score rises most";
        EXPECT_EQ(teams[1]->m_iBudgetEvolution, 6) << "the lowest score falls most";
        EXPECT_EQ(Get(DYN_team_value_i_budget_evolution_end_year, teams.back()->m_iTeamId), c.iYear + 3);
    }
}

TEST(TransferPodiumTest, PointsOfAPodiumPlaceAndTheLevelsThatCount)
{
    struct SPoints
    {
        int32_t iPlace;
        bool bFinal, bRode;
        int32_t iBonus, iPoints;
    };
    const SPoints points[] = {{3, false, false, 0, 1}, {3, false, true, 0, 2}, {1, false, false, 0, 3}, {1, false, true, 0, 6},
                              {1, true, false, 0, 5},  {1, true, true, 0, 10}, {2, true, false, 0, 2}, {1, true, true, 28, 2},
                              {1, true, true, 30, 0},  {1, true, true, 35, -5}};
    for (const SPoints& p : points)
        EXPECT_EQ(GM2_CGameProcess_Transfer::s_fn_iPodiumPoints(p.iPlace, p.bFinal, p.bRode, p.iBonus), p.iPoints)
            << p.iPlace << " " << p.bFinal << " " << p.bRode << " " << p.iBonus;
    struct SLevel
    {
        int32_t iLevel, iRaceLevel;
        bool bCounts;
    };
    const SLevel levels[] = {{12, 30, true}, {13, 17, true}, {18, 18, false}, {20, 16, true}, {20, 17, false},
                             {25, 8, true},  {30, 9, false}, {31, 7, true},  {36, 8, false}};
    for (const SLevel& l : levels)
        EXPECT_EQ(GM2_CGameProcess_Transfer::s_fn_bRaceLevelCounts(l.iLevel, l.iRaceLevel), l.bCounts) << l.iLevel << " " << l.iRaceLevel;
}
