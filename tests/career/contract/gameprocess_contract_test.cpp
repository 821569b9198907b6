// The Contracts process on the mini world: preference presets and fidelity, contracts at the
// career start, contracts for next season, the inter-season and the year turn's deletions.
#include "career/contract/gameprocess_contract.h"
#include "career/contract/career_world_fixture.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/signal.h"
#include "manager/gm2_signals.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <map>

namespace
{
class ContractTest : public twkcareer::CareerWorldTest
{
protected:
    void SetUp() override
    {
        CareerWorldTest::SetUp();
        m_poProcess = std::make_unique<GameProcess_Contract>(&m_poCareer->Manager());
    }
    void TearDown() override
    {
        m_poProcess.reset();
        CareerWorldTest::TearDown();
    }
    // The first rider of a team other than the free riders' team.
    int32_t SomeContractedCyclist(int32_t _iSkip = 0)
    {
        DBS_CAccessor keys(m_poDb, DYN_cyclist_IDcyclist);
        for (int32_t row = 0; row < keys.GetNumRows(); ++row)
        {
            const int32_t id = keys.iGet(EROW_Index, row);
            if (id != _iSkip && Get(DYN_cyclist_fkIDteam, id) != DYN_team_LOOSER_TEAM && Get(DYN_cyclist_fkIDteam, id) > 0)
                return id;
        }
        return 0;
    }
    // Every rider outside the free riders' team has exactly one active contract, his current
    // one, whose team is his team; a free rider has at most one, with the free riders' team.
    void ExpectContractInvariant()
    {
        std::map<int32_t, int32_t> activeCount;
        DBS_CAccessor contracts(m_poDb, DYN_contract_cyclist_IDcontract_cyclist);
        for (int32_t row = 0; row < contracts.GetNumRows(); ++row)
            if (DBS_CAccessor(m_poDb, DYN_contract_cyclist_value_b_active).iGet(EROW_Index, row) != 0)
                ++activeCount[DBS_CAccessor(m_poDb, DYN_contract_cyclist_fkIDcyclist).iGet(EROW_Index, row)];
        DBS_CAccessor keys(m_poDb, DYN_cyclist_IDcyclist);
        ASSERT_GT(keys.GetNumRows(), 0);
        for (int32_t row = 0; row < keys.GetNumRows(); ++row)
        {
            const int32_t id = keys.iGet(EROW_Index, row);
            SCOPED_TRACE(id);
            const int32_t team = Get(DYN_cyclist_fkIDteam, id);
            const int32_t contract = Get(DYN_cyclist_fkIDcontract, id);
            if (team == DYN_team_LOOSER_TEAM)
            {
                // A free rider holds no contract, or the world's placeholder with the free
                // riders' team.
                EXPECT_LE(activeCount[id], 1);
                EXPECT_EQ(activeCount[id], contract > 0 ? 1 : 0);
                if (contract > 0)
                    EXPECT_EQ(DYN_team_LOOSER_TEAM, Get(DYN_contract_cyclist_fkIDteam, contract));
                continue;
            }
            EXPECT_EQ(1, activeCount[id]);
            ASSERT_GT(contract, 0);
            EXPECT_EQ(team, Get(DYN_contract_cyclist_fkIDteam, contract));
            EXPECT_EQ(1, Get(DYN_contract_cyclist_value_b_active, contract));
        }
    }

    std::unique_ptr<GameProcess_Contract> m_poProcess;
};
} // namespace

TEST(ContractPresetTest, LevelsPerPresetAndCriterionWithASafeDefault)
{
    struct SCase
    {
        int32_t iPreset;
        std::array<int32_t, 3> aiLevels;
        bool bReported;
    };
    const SCase cases[] = {{1, {1, 2, 3}, false}, {2, {2, 1, 3}, false}, {3, {1, 3, 2}, false}, {4, {2, 3, 1}, false},
                           {5, {3, 1, 2}, false}, {6, {3, 2, 1}, false}, {7, {2, 2, 2}, false},
                           {0, {2, 2, 2}, true},  {8, {2, 2, 2}, true},  {-3, {2, 2, 2}, true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.iPreset);
        twktest::CapturedLog log;
        for (int32_t criterion = 0; criterion < 3; ++criterion)
            EXPECT_EQ(c.aiLevels[criterion], GameProcess_Contract::GetPresetLevel(c.iPreset, criterion));
        EXPECT_EQ(c.bReported, log.Contains("out of range"));
    }
    twktest::CapturedLog log;
    EXPECT_EQ(2, GameProcess_Contract::GetPresetLevel(1, 3));
    EXPECT_TRUE(log.Contains("criterion 3 out of range"));
}

TEST_F(ContractTest, RepairDrawsOnlyInvalidTraits)
{
    const int32_t a = SomeContractedCyclist();
    const int32_t b = SomeContractedCyclist(a);
    struct SCase
    {
        int32_t iCyclist, iFidelity, iPreset;
        bool bKept;
    };
    const SCase cases[] = {{a, 0, 8, false}, {b, 5, 7, true}};
    for (const SCase& c : cases)
    {
        Set(DYN_cyclist_iContract_fidelity, c.iCyclist, c.iFidelity);
        Set(DYN_cyclist_fkIDcontract_preference_preset, c.iCyclist, c.iPreset);
    }
    m_poProcess->InitContractPreferencesNew();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.iCyclist);
        const int32_t fidelity = Get(DYN_cyclist_iContract_fidelity, c.iCyclist);
        const int32_t preset = Get(DYN_cyclist_fkIDcontract_preference_preset, c.iCyclist);
        EXPECT_TRUE(fidelity >= 1 && fidelity <= 5);
        EXPECT_TRUE(preset >= 1 && preset <= 7);
        if (c.bKept)
        {
            EXPECT_EQ(c.iFidelity, fidelity);
            EXPECT_EQ(c.iPreset, preset);
        }
    }
    // An invalid stored preset is redrawn by the query, never clamped.
    Set(DYN_cyclist_fkIDcontract_preference_preset, a, 9);
    twktest::CapturedLog log;
    const int32_t level = m_poProcess->GetContractPreference(a, 1);
    EXPECT_TRUE(level >= 1 && level <= 3);
    EXPECT_TRUE(log.Contains("Invalid iIdContractPreferencePreset=9"));
    const int32_t redrawn = Get(DYN_cyclist_fkIDcontract_preference_preset, a);
    EXPECT_TRUE(redrawn >= 1 && redrawn <= 7);
}

TEST_F(ContractTest, FidelityAndPresetFrequenciesFollowTheirDistributions)
{
    const int32_t cyclist = SomeContractedCyclist();
    m_poProcess->SeedFidelityGenerator(1234);
    constexpr int32_t draws = 20000;
    std::array<int32_t, 6> fidelity{};
    std::array<int32_t, 8> preset{};
    for (int32_t i = 0; i < draws; ++i)
    {
        ++fidelity[m_poProcess->ComputeContractFidelity(cyclist)];
        ++preset[m_poProcess->ComputeContractPreferencePreset(cyclist)];
    }
    EXPECT_EQ(0, fidelity[0]);
    const double expected[] = {0.1, 0.2, 0.4, 0.2, 0.1};
    for (int32_t f = 1; f <= 5; ++f)
        EXPECT_NEAR(expected[f - 1], fidelity[f] / double(draws), 0.015) << f;
    EXPECT_EQ(0, preset[0]);
    for (int32_t p = 1; p <= 7; ++p)
        EXPECT_NEAR(1.0 / 7.0, preset[p] / double(draws), 0.015) << p;
    // The stored value is the last draw.
    const int32_t last = m_poProcess->ComputeContractFidelity(cyclist);
    EXPECT_EQ(last, m_poProcess->GetContractFidelity(cyclist));
}

TEST_F(ContractTest, InitGivesEveryContractedRiderOneActiveContract)
{
    // A rider whose contract row is gone gets a new one; a free rider gets none.
    const int32_t cyclist = SomeContractedCyclist();
    const int32_t old = Get(DYN_cyclist_fkIDcontract, cyclist);
    if (old > 0)
    {
        DBS_CAccessor table(m_poDb, DYN_contract_cyclist);
        table.DeleteRow(old, EROW_Key);
        table.DeleteNow();
    }
    m_poProcess->Init();
    EXPECT_TRUE(m_poProcess->IsInit());
    ExpectContractInvariant();
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const int32_t contract = Get(DYN_cyclist_fkIDcontract, cyclist);
    EXPECT_EQ(year, Get(DYN_contract_cyclist_iYearBegin, contract));
    const int32_t end = Get(DYN_contract_cyclist_iYearEnd, contract);
    EXPECT_TRUE(end >= year && end <= year + 2) << end;
    EXPECT_EQ(0, Get(DYN_cyclist_fkIDnext_contract, cyclist));
}

TEST_F(ContractTest, ANewContractWaitsForNextSeasonAndTheInterSeasonMakesItCurrent)
{
    m_poProcess->Init();
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const int32_t mover = SomeContractedCyclist();
    const int32_t leaver = SomeContractedCyclist(mover);
    const int32_t oldTeam = Get(DYN_cyclist_fkIDteam, mover);
    const int32_t newTeam = Get(DYN_cyclist_fkIDteam, leaver) != oldTeam ? Get(DYN_cyclist_fkIDteam, leaver) : DYN_team_LOOSER_TEAM + 1;

    // The mover's current contract ends this season; the leaver's too, and he signs nothing.
    Set(DYN_contract_cyclist_iYearEnd, Get(DYN_cyclist_fkIDcontract, mover), year);
    Set(DYN_contract_cyclist_iYearEnd, Get(DYN_cyclist_fkIDcontract, leaver), year);
    Set(DYN_cyclist_value_b_retiring, mover, 1);
    const int32_t next = m_poProcess->CreateContract(mover, newTeam, false);
    ASSERT_GT(next, 0);
    EXPECT_EQ(next, Get(DYN_cyclist_fkIDnext_contract, mover));
    EXPECT_EQ(0, Get(DYN_contract_cyclist_value_b_active, next));
    EXPECT_EQ(oldTeam, Get(DYN_cyclist_fkIDteam, mover));
    EXPECT_EQ(oldTeam, Get(DYN_contract_cyclist_fkIDteam_previous, next));
    // A retiring rider signs for one season.
    EXPECT_EQ(year + 1, Get(DYN_contract_cyclist_iYearBegin, next));
    EXPECT_EQ(year + 1, Get(DYN_contract_cyclist_iYearEnd, next));
    ExpectContractInvariant();

    m_poProcess->InterSeason();
    EXPECT_EQ(newTeam, Get(DYN_cyclist_fkIDteam, mover));
    EXPECT_EQ(next, Get(DYN_cyclist_fkIDcontract, mover));
    EXPECT_EQ(0, Get(DYN_cyclist_fkIDnext_contract, mover));
    EXPECT_EQ(DYN_team_LOOSER_TEAM, Get(DYN_cyclist_fkIDteam, leaver));
    EXPECT_EQ(0, Get(DYN_cyclist_fkIDcontract, leaver));
    ExpectContractInvariant();

    // The year turn deletes the contracts that ended this season, and only those.
    const int32_t before = DBS_CAccessor(m_poDb, DYN_contract_cyclist).GetNumRows();
    m_poProcess->DeleteEndedContracts();
    DBS_CAccessor ends(m_poDb, DYN_contract_cyclist_iYearEnd);
    EXPECT_LT(ends.GetNumRows(), before);
    for (int32_t row = 0; row < ends.GetNumRows(); ++row)
        EXPECT_GT(ends.iGet(EROW_Index, row), year);
    EXPECT_TRUE(DBS_CAccessor(m_poDb, DYN_contract_cyclist).IsKey(next));
    ExpectContractInvariant();
}

TEST_F(ContractTest, TwoRunningContractsLeaveOneActiveAfterTheInterSeason)
{
    m_poProcess->Init();
    const int32_t cyclist = SomeContractedCyclist();
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    Set(DYN_contract_cyclist_iYearEnd, Get(DYN_cyclist_fkIDcontract, cyclist), year + 2);
    const int32_t other = SomeContractedCyclist(cyclist);
    const int32_t team = Get(DYN_cyclist_fkIDteam, other);
    const int32_t next = m_poProcess->CreateContract(cyclist, team, false);
    m_poProcess->InterSeason();
    // The later contract in table order wins.
    EXPECT_EQ(next, Get(DYN_cyclist_fkIDcontract, cyclist));
    EXPECT_EQ(team, Get(DYN_cyclist_fkIDteam, cyclist));
    ExpectContractInvariant();
}

TEST_F(ContractTest, SigningDuringTheInterSeasonMovesTheRiderAtOnce)
{
    m_poProcess->Init();
    const int32_t cyclist = SomeContractedCyclist();
    const int32_t team = Get(DYN_cyclist_fkIDteam, SomeContractedCyclist(cyclist));
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    struct SCase
    {
        bool bNow;
    };
    for (const SCase& c : {SCase{false}, SCase{true}})
    {
        SCOPED_TRACE(c.bNow);
        const int32_t offer = DBS_CAccessor(m_poDb, DYN_contract_offer).AddRow(EROW_Key, 0);
        Set(DYN_contract_offer_fkIDcyclist, offer, cyclist);
        Set(DYN_contract_offer_fkIDteam, offer, team);
        Set(DYN_contract_offer_iSalary, offer, 5000);
        Set(DYN_contract_offer_value_i_years, offer, 2);
        Set(DYN_contract_offer_value_i_role, offer, 3);
        const int32_t before = Get(DYN_cyclist_fkIDcontract, cyclist);
        m_poProcess->CreateContractFromOffer(offer, c.bNow, true);
        const int32_t made = c.bNow ? Get(DYN_cyclist_fkIDcontract, cyclist) : Get(DYN_cyclist_fkIDnext_contract, cyclist);
        ASSERT_GT(made, 0);
        EXPECT_EQ(5000, Get(DYN_contract_cyclist_iSalary, made));
        EXPECT_EQ(3, Get(DYN_contract_cyclist_gene_i_role, made));
        EXPECT_EQ(year + 1, Get(DYN_contract_cyclist_iYearBegin, made));
        EXPECT_EQ(year + 2, Get(DYN_contract_cyclist_iYearEnd, made));
        EXPECT_EQ(1, Get(DYN_contract_cyclist_value_b_marked, made));
        if (!c.bNow)
            EXPECT_EQ(before, Get(DYN_cyclist_fkIDcontract, cyclist));
        else
            EXPECT_EQ(team, Get(DYN_cyclist_fkIDteam, cyclist));
        ExpectContractInvariant();
    }
}

TEST_F(ContractTest, TheInterSeasonClosesOnlyTheFirstOfferOfARider)
{
    const int32_t cyclist = SomeContractedCyclist();
    Set(DYN_cyclist_value_i_offer_countdown, cyclist, 2);
    DBS_CAccessor offers(m_poDb, DYN_contract_offer);
    const int32_t first = offers.AddRow(EROW_Key, 0);
    const int32_t second = offers.AddRow(EROW_Key, 0);
    for (int32_t offer : {first, second})
        Set(DYN_contract_offer_fkIDcyclist, offer, cyclist);
    m_poProcess->CloseInterSeasonOffers();
    EXPECT_FALSE(DBS_CAccessor(m_poDb, DYN_contract_offer).IsKey(first));
    EXPECT_TRUE(DBS_CAccessor(m_poDb, DYN_contract_offer).IsKey(second));
    EXPECT_EQ(1, Get(DYN_cyclist_value_i_offer_countdown, cyclist));
    m_poProcess->CloseInterSeasonOffers();
    m_poProcess->CloseInterSeasonOffers();
    EXPECT_EQ(0, Get(DYN_cyclist_value_i_offer_countdown, cyclist));
}

TEST_F(ContractTest, ALengthForTheFreeRidersTeamIsRefused)
{
    const int32_t cyclist = SomeContractedCyclist();
    const int32_t contract = m_poProcess->CreateContract(cyclist, DYN_team_LOOSER_TEAM, false);
    twktest::CapturedLog log;
    Set(DYN_contract_cyclist_iYearEnd, contract, 0);
    m_poProcess->ComputeContractLength(contract, cyclist, false);
    EXPECT_TRUE(log.Contains("DYN_team_LOOSER_TEAM... Will be ignored!"));
    EXPECT_EQ(0, Get(DYN_contract_cyclist_iYearEnd, contract));
}

TEST_F(ContractTest, AMarketSeasonKeepsOneActiveContractPerRider)
{
    // Career start, then every rider whose contract ends this season either renews, moves to
    // another team or leaves; the inter-season makes the moves current and the year turn
    // deletes the ended contracts.
    m_poProcess->Init();
    ExpectContractInvariant();
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    std::vector<int32_t> teamIds;
    DBS_CAccessor teamKeys(m_poDb, DYN_team_IDteam);
    for (int32_t row = 0; row < teamKeys.GetNumRows(); ++row)
        if (teamKeys.iGet(EROW_Index, row) != DYN_team_LOOSER_TEAM)
            teamIds.push_back(teamKeys.iGet(EROW_Index, row));
    ASSERT_FALSE(teamIds.empty());
    std::map<int32_t, int32_t> expectedTeam;
    DBS_CAccessor riders(m_poDb, DYN_cyclist_IDcyclist);
    int32_t moves = 0;
    for (int32_t row = 0; row < riders.GetNumRows(); ++row)
    {
        const int32_t cyclist = riders.iGet(EROW_Index, row);
        const int32_t contract = Get(DYN_cyclist_fkIDcontract, cyclist);
        const int32_t team = Get(DYN_cyclist_fkIDteam, cyclist);
        if (contract <= 0 || Get(DYN_contract_cyclist_iYearEnd, contract) > year)
        {
            expectedTeam[cyclist] = team;
            continue;
        }
        switch (row % 3)
        {
        case 0: // renews
            m_poProcess->CreateContract(cyclist, team == DYN_team_LOOSER_TEAM ? teamIds.front() : team, true);
            expectedTeam[cyclist] = team == DYN_team_LOOSER_TEAM ? teamIds.front() : team;
            break;
        case 1: // moves
        {
            const int32_t next = teamIds[static_cast<size_t>(row) % teamIds.size()];
            m_poProcess->CreateContract(cyclist, next, true);
            expectedTeam[cyclist] = next;
            ++moves;
            break;
        }
        default: // leaves
            expectedTeam[cyclist] = DYN_team_LOOSER_TEAM;
        }
    }
    EXPECT_GT(moves, 0);
    ExpectContractInvariant();
    m_poProcess->InterSeason();
    ExpectContractInvariant();
    for (const auto& [cyclist, team] : expectedTeam)
        EXPECT_EQ(team, Get(DYN_cyclist_fkIDteam, cyclist)) << cyclist;
    m_poProcess->YearTurn();
    ExpectContractInvariant();
    for (const auto& [cyclist, team] : expectedTeam)
    {
        const int32_t contract = Get(DYN_cyclist_fkIDcontract, cyclist);
        if (team != DYN_team_LOOSER_TEAM)
            EXPECT_TRUE(DBS_CAccessor(m_poDb, DYN_contract_cyclist).IsKey(contract)) << cyclist;
    }
    EXPECT_EQ(0, DBS_CAccessor(m_poDb, DYN_career_precontract_cyclist).GetNumRows());
}

TEST_F(ContractTest, TheConnectionsRunTheHandlersWhenAModeLinksThem)
{
    // A local signal stands in for the manager's: linking is the mode's connection routine's job.
    Signal<void> init;
    Signal<void> interSeason;
    Connect(m_poProcess->m_oOnInit, init);
    Connect(m_poProcess->m_oOnInterSeason, interSeason);
    EXPECT_FALSE(m_poProcess->IsInit());
    init.Emit();
    EXPECT_TRUE(m_poProcess->IsInit());
    const int32_t cyclist = SomeContractedCyclist();
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    Set(DYN_contract_cyclist_iYearEnd, Get(DYN_cyclist_fkIDcontract, cyclist), year);
    interSeason.Emit();
    EXPECT_EQ(DYN_team_LOOSER_TEAM, Get(DYN_cyclist_fkIDteam, cyclist));
    ExpectContractInvariant();
}
