// Brand states, research teams and brand contracts on the manager's fixture world (teams 1..4 in
// division 10, the user's team 2, 1 January 2027).
#include "career/equipment/gm2_cgameprocess_equipments.h"
#include "manager/gm2_cgamemanager_career.h"
#include "manager_test_support.h"

#include "database/dbs_caccessor.h"
#include "foundation/random_cgenerator.h"

#include <gtest/gtest.h>

#include <memory>

using namespace twkmanager;

namespace
{
class BrandContractsTest : public ManagerTest
{
protected:
    BrandContractsTest()
    {
        Random_SeedSharedGenerator(5);
        for (int32_t type = 1; type <= 3; ++type)
            AddRow(*m_poWorld, STA_brand_type, type);
        // Brands 1, 2 frames, 3 wheels, 4 gears; one marketed model each, model 5 of brand 2 never marketed.
        const int32_t types[] = {0, 1, 1, 2, 3};
        for (int32_t brand = 1; brand <= 4; ++brand)
        {
            Set(*m_poWorld, STA_brand_fkIDbrand_type, brand, types[brand]);
            Set(*m_poWorld, STA_equipment_model_fkIDequipment_marque, brand, brand);
            Set(*m_poWorld, STA_equipment_model_value_i_level, brand, 100);
        }
        Set(*m_poWorld, STA_equipment_model_fkIDequipment_marque, 5, 2);
        Set(*m_poWorld, STA_equipment_model_value_i_level, 5, 0);
        for (int32_t team = 1; team <= 4; ++team)
        {
            Set(*m_poWorld, DYN_team_fkIDdivision, team, 10);
            Set(*m_poWorld, DYN_team_fkIDsponsor, team, team);
            Set(*m_poWorld, DYN_sponsor_value_i_year_end, team, 2028);
        }
    }
    int32_t Contract(int32_t key, int32_t team, int32_t brand, int32_t amount, int32_t yearsLeft, int32_t start = 2027)
    {
        Set(*m_poWorld, DYN_brand_contract_fkIDteam, key, team);
        Set(*m_poWorld, DYN_brand_contract_fkIDbrand, key, brand);
        Set(*m_poWorld, DYN_brand_contract_value_i_amount, key, amount);
        Set(*m_poWorld, DYN_brand_contract_value_i_years_left, key, yearsLeft);
        Set(*m_poWorld, DYN_brand_contract_value_i_year_start, key, start);
        return key;
    }
    GM2_CGameProcess_Equipments& Process()
    {
        if (!m_poCareer)
            m_poCareer = std::make_unique<GM2_CGameManager_Career>(m_poWorld.get());
        return *m_poCareer->GetModeProcesses().m_poEquipments;
    }
    int32_t Items(int32_t team, int32_t model)
    {
        DBS_CAccessor teams(m_poWorld.get(), DYN_team_equipment_fkIDteam);
        DBS_CAccessor models(m_poWorld.get(), DYN_team_equipment_fkIDequipment_model);
        int32_t n = 0;
        for (int32_t row = 0; row < teams.GetNumRows(); ++row)
            n += teams.iGet(EROW_Index, row) == team && models.iGet(EROW_Index, row) == model;
        return n;
    }

    std::unique_ptr<DBS_CDatabaseData> m_poWorld = MakeFixtureWorld();
    std::unique_ptr<GM2_CGameManager_Career> m_poCareer;
};

TEST_F(BrandContractsTest, TiersAndDivisionPlaces)
{
    struct SCase
    {
        int32_t type, amount, tier;
    };
    const SCase cases[] = {{1, 0, 5}, {1, 40000, 4}, {1, 1200000, 1}, {2, 400000, 1}, {3, 80000, 4}, {3, 79600, 5}, {7, 999999, 0}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.amount);
        cEquipmentBrand brand(9, c.type, m_poWorld.get());
        Contract(90, 1, 9, c.amount, 2);
        brand.AddContract(90);
        EXPECT_EQ(brand.GetTier(), c.tier);
    }
    // Four first-division contracts fill a frame brand's places; a wheel brand is not limited.
    cEquipmentBrand frames(1, 1, m_poWorld.get());
    cEquipmentBrand wheels(3, 2, m_poWorld.get());
    for (int32_t team = 1; team <= 4; ++team)
    {
        frames.AddContract(Contract(team, team, 1, 100000, 2));
        wheels.AddContract(Contract(10 + team, team, 3, 100000, 1));
    }
    EXPECT_EQ(frames.m_iFreeSlotsDiv1, -1);
    EXPECT_FALSE(frames.CanSignDivision(10));
    EXPECT_TRUE(frames.CanSignDivision(11));
    EXPECT_TRUE(wheels.CanSignDivision(10));
    EXPECT_EQ(frames.m_iRunningMoney, 400000);
    EXPECT_EQ(wheels.m_iEndingMoney, 400000);
}

TEST_F(BrandContractsTest, ResearchTeamsByScoreAndThePlayersPosition)
{
    // Brand 1: team 1 with the larger amount and six seasons, team 2 (the player's) the smaller.
    Contract(1, 1, 1, 200000, 2, 2021);
    Contract(2, 2, 1, 100000, 2, 2027);
    Contract(3, 3, 3, 50000, 2, 2027); // wheel brand 3: one contract
    Process().RebuildBrands();
    Process().AssignResearchTeams(nullptr);
    EXPECT_EQ(Get(*m_poWorld, STA_brand_fkIDresearch_team, 1), 1);
    EXPECT_EQ(Get(*m_poWorld, STA_brand_fkIDdev_team, 1), 2);
    EXPECT_EQ(Get(*m_poWorld, STA_brand_fkIDresearch_team, 3), 3);
    EXPECT_EQ(Get(*m_poWorld, STA_brand_fkIDdev_team, 3), 0);
    // A signed position 1 makes the player's team the research team.
    Process().RebuildBrands();
    const std::map<int32_t, int32_t> positions{{1, 1}};
    Process().AssignResearchTeams(&positions);
    EXPECT_EQ(Get(*m_poWorld, STA_brand_fkIDresearch_team, 1), 2);
    EXPECT_EQ(Get(*m_poWorld, STA_brand_fkIDdev_team, 1), 1);
}

TEST_F(BrandContractsTest, EveryTeamGetsAContractPerTypeAndItsItems)
{
    Contract(1, 1, 1, 0, 0, 0); // start year 0 is corrected
    Process().FillBrandNeeds();
    EXPECT_EQ(Get(*m_poWorld, DYN_brand_contract_value_i_year_start, 1), 2027);
    // Teams 1..4 need the three types (team 119 is left out in a career): 4 x 3 - 1 new contracts.
    EXPECT_EQ(RowCount(*m_poWorld, DYN_brand_contract), 12);
    const std::map<int32_t, int32_t> player = Process().GetPlayerContractsByType();
    EXPECT_EQ(player.size(), 3u);
    Process().BuildTeamEquipment(true);
    // Every team holds the marketed model of each of its brands, never the unmarketed model 5.
    for (int32_t team = 1; team <= 4; ++team)
    {
        SCOPED_TRACE(team);
        int32_t items = 0;
        for (int32_t model = 1; model <= 5; ++model)
            items += Items(team, model);
        EXPECT_EQ(items, 3);
        EXPECT_EQ(Items(team, 5), 0);
    }
}

TEST_F(BrandContractsTest, LengthsAndAmountsAtTheStart)
{
    Contract(1, 1, 1, 0, 0);
    Set(*m_poWorld, DYN_brand_contract_value_b_main_sponsor, 1, 1); // sponsor until 2028: 2 seasons
    Contract(2, 2, 1, 0, 3);                                         // the player's: 1 season
    Contract(3, 3, 3, 0, 3);                                         // prefilled 3, sponsor J = 2
    Process().AssignContractLengths();
    EXPECT_EQ(Get(*m_poWorld, DYN_brand_contract_value_i_years_left, 1), 2);
    EXPECT_EQ(Get(*m_poWorld, DYN_brand_contract_value_i_years_left, 2), 1);
    EXPECT_EQ(Get(*m_poWorld, DYN_brand_contract_value_i_years_left, 3), 2);
    // Amounts: frame share 0.25 of a budget equal to the largest (visibility 0).
    Set(*m_poWorld, DYN_sponsor_value_i_budget, 1, 2000000);
    Set(*m_poWorld, DYN_sponsor_value_i_budget, 3, 1000000);
    Process().AssignContractAmounts();
    EXPECT_EQ(Get(*m_poWorld, DYN_brand_contract_value_i_amount, 1), 500000);
    // Wheels: (0.25 + 0) x 1,000,000 x 0.05 = 12,500, a multiple of 2,500.
    EXPECT_EQ(Get(*m_poWorld, DYN_brand_contract_value_i_amount, 3), 12500);
}

TEST_F(BrandContractsTest, SignedOffersBecomeContractsAndTheOthersAge)
{
    Contract(1, 1, 1, 300000, 1, 2020); // signs brand 2 for 2 seasons
    Contract(2, 2, 1, 300000, 1, 2020); // the player's: no offer, carried on unpaid
    Contract(3, 3, 1, 300000, 3, 2020); // ages
    Set(*m_poWorld, DYN_team_equipment_fkIDteam, 1, 1);
    Set(*m_poWorld, DYN_team_equipment_fkIDequipment_model, 1, 1);
    Set(*m_poWorld, DYN_brand_offer_fkIDbrand, 1, 2);
    Set(*m_poWorld, DYN_brand_offer_fkIDteam, 1, 1);
    SetFloat(*m_poWorld, DYN_brand_offer_value_f_offer, 1, 5.0f);
    Set(*m_poWorld, DYN_brand_offer_value_i_years, 1, 2);
    Set(*m_poWorld, DYN_brand_offer_value_i_rank, 1, 0);
    Set(*m_poWorld, DYN_brand_offer_value_i_rd_state, 1, 0);
    std::map<int32_t, int32_t> positions;
    EXPECT_EQ(Process().ApplyBrandOffers(2028, 1, positions), 1);
    EXPECT_EQ(Get(*m_poWorld, DYN_brand_contract_fkIDbrand, 1), 2);
    EXPECT_EQ(Get(*m_poWorld, DYN_brand_contract_value_i_year_start, 1), 2028);
    EXPECT_EQ(Get(*m_poWorld, DYN_brand_contract_value_i_amount, 1), 200000);
    EXPECT_EQ(Get(*m_poWorld, DYN_brand_contract_value_i_years_left, 1), 2);
    EXPECT_EQ(Items(1, 1), 0); // re-equipped: the old brand's item went, the new brand's marketed model came
    EXPECT_EQ(Items(1, 2), 1);
    EXPECT_EQ(Items(1, 5), 0);
    EXPECT_EQ(Get(*m_poWorld, DYN_brand_contract_value_i_amount, 2), 0);
    EXPECT_EQ(Get(*m_poWorld, DYN_brand_contract_value_i_years_left, 2), 1);
    EXPECT_EQ(Get(*m_poWorld, DYN_brand_contract_value_i_year_start, 2), 2028);
    EXPECT_EQ(Get(*m_poWorld, DYN_brand_contract_value_i_years_left, 3), 2);
    EXPECT_TRUE(m_oLog.Contains("Unable to find a sample to create new techno"));
}

TEST_F(BrandContractsTest, ContractLengthsDrawnSixtyThirtyFiveFive)
{
    int32_t counts[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4000; ++i)
        ++counts[GM2_CGameProcess_Equipments::GetRandomContractLength()];
    EXPECT_NEAR(counts[1], 2400, 150);
    EXPECT_NEAR(counts[2], 1400, 150);
    EXPECT_NEAR(counts[3], 200, 60);
}
}
