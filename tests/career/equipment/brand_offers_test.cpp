// Brand offers and offer turns: the curves, the national affinity, the brands' decisions and the
// computer teams' signings on the fixture world; an offer period on the mini world.
#include "career/equipment/gm2_cgameprocess_equipments.h"
#include "career/support/career_harness.h"
#include "manager/gm2_cgamemanager_career.h"
#include "manager_test_support.h"

#include "database/dbs_caccessor.h"
#include "foundation/random_cgenerator.h"

#include <gtest/gtest.h>

#include <memory>

using namespace twkmanager;

namespace
{
class BrandOffersTest : public ManagerTest
{
protected:
    BrandOffersTest()
    {
        Random_SeedSharedGenerator(17);
        for (int32_t brand = 1; brand <= 3; ++brand)
            Set(*m_poWorld, STA_brand_fkIDbrand_type, brand, brand == 3 ? 2 : 1);
    }
    GM2_CGameProcess_Equipments& Process()
    {
        if (!m_poCareer)
            m_poCareer = std::make_unique<GM2_CGameManager_Career>(m_poWorld.get());
        return *m_poCareer->GetModeProcesses().m_poEquipments;
    }
    int32_t Offer(int32_t key, int32_t brand, int32_t team, float value, int32_t rank)
    {
        Set(*m_poWorld, DYN_brand_offer_fkIDbrand, key, brand);
        Set(*m_poWorld, DYN_brand_offer_fkIDteam, key, team);
        SetFloat(*m_poWorld, DYN_brand_offer_value_f_offer, key, value);
        Set(*m_poWorld, DYN_brand_offer_value_i_rank, key, rank);
        Set(*m_poWorld, DYN_brand_offer_value_i_years, key, 1);
        return key;
    }

    std::unique_ptr<DBS_CDatabaseData> m_poWorld = MakeFixtureWorld();
    std::unique_ptr<GM2_CGameManager_Career> m_poCareer;
};

TEST_F(BrandOffersTest, Curves)
{
    const std::pair<float, float> acceptance[] = {{0.5f, 1}, {1, 1}, {1.5f, 0.75f}, {2, 0.5f}, {6, 0.25f}, {10, 0}, {20, 0}};
    for (const auto& [ratio, p] : acceptance)
    {
        SCOPED_TRACE(ratio);
        EXPECT_FLOAT_EQ(GetOfferAcceptance(ratio), p);
    }
    const std::pair<int32_t, float> weights[] = {{1, 0.1f}, {2, 0.075f}, {3, 0.075f}, {5, 0.05f}, {6, 0.025f}, {10, 0.025f}, {0, 0.075f}};
    for (const auto& [rank, w] : weights)
    {
        SCOPED_TRACE(rank);
        EXPECT_FLOAT_EQ(GetCategoryWeight(rank), w);
    }
}

TEST_F(BrandOffersTest, NationalAffinityOfNextSeasonsRiders)
{
    // Riders 11..13 of team 1 from country 2 (region 200), under contract after 2027.
    for (int32_t rider = 11; rider <= 13; ++rider)
    {
        Set(*m_poWorld, DYN_contract_cyclist_fkIDcyclist, rider, rider);
        Set(*m_poWorld, DYN_contract_cyclist_fkIDteam, rider, 1);
        Set(*m_poWorld, DYN_contract_cyclist_iYearEnd, rider, 2029);
        Set(*m_poWorld, DYN_cyclist_fkIDregion, rider, 200);
        SetFloat(*m_poWorld, DYN_cyclist_value_f_popularity, rider, 10.0f);
    }
    SetFloat(*m_poWorld, DYN_cyclist_value_f_popularity, 12, 80.0f);
    SetFloat(*m_poWorld, DYN_cyclist_value_f_rating, 12, 65.0f);
    Process();
    cBrandTeamEval eval(1, 1000000, m_poWorld.get());
    EXPECT_EQ(eval.m_vecRiders.size(), 3u);
    EXPECT_NEAR(eval.GetNationalAffinity(2, 3), 0.3f * 55.0f / 65.0f + 3 * 0.0625f, 1e-4f);
    EXPECT_FLOAT_EQ(eval.GetNationalAffinity(3, 2), 3 * 0.04f);
    EXPECT_FLOAT_EQ(eval.GetNationalAffinity(5, 6), 0.0f);
}

TEST_F(BrandOffersTest, BrandsOfferWithinTheirRangesAndComputerTeamsSignTheBest)
{
    // Brand 1 frees 10 value units and brand 2 20 (ending contracts of teams 3 and 4).
    Set(*m_poWorld, DYN_brand_contract_fkIDbrand, 1, 1);
    Set(*m_poWorld, DYN_brand_contract_fkIDteam, 1, 3);
    Set(*m_poWorld, DYN_brand_contract_value_i_amount, 1, 400000);
    Set(*m_poWorld, DYN_brand_contract_value_i_years_left, 1, 1);
    Set(*m_poWorld, DYN_brand_contract_fkIDbrand, 2, 2);
    Set(*m_poWorld, DYN_brand_contract_fkIDteam, 2, 4);
    Set(*m_poWorld, DYN_brand_contract_value_i_amount, 2, 800000);
    Set(*m_poWorld, DYN_brand_contract_value_i_years_left, 2, 1);
    for (int32_t team = 1; team <= 4; ++team)
        Set(*m_poWorld, DYN_team_fkIDdivision, team, 11);
    // Team 1 (a computer team) is each frame brand's first choice; both offers are small enough.
    Offer(1, 1, 1, 2.0f, 1);
    Offer(2, 2, 1, 4.0f, 1);
    Offer(3, 1, 3, 2.0f, 2);  // brand 1's second choice: not reached this turn
    Offer(4, 3, 1, 1.0f, 1);  // a wheel offer: another type
    Process().RebuildBrands();
    Process().SelectCurrentOffers();
    EXPECT_EQ(Process().GetBrands().at(1)->m_iOffer, 1);
    EXPECT_EQ(Process().GetBrands().at(2)->m_iOffer, 2);
    Process().RunOfferTurn();
    // Brand 2's offer lies in [0.5, 1.2] x 4 and brand 1's in [0.5, 1.2] x 2: 2 wins unless its
    // draw is low; whichever wins is signed (rank 0) and the other frame row of team 1 is gone.
    DBS_CAccessor offers(m_poWorld.get(), DYN_brand_offer);
    int32_t signedFrames = 0, openFrames = 0;
    for (int32_t row = 0; row < offers.GetNumRows(); ++row)
    {
        const int32_t key = offers.GetRow(row, EROW_Index, EROW_Key);
        if (Get(*m_poWorld, DYN_brand_offer_fkIDteam, key) != 1 || key == 4)
            continue;
        const float value = DBS_CAccessor(m_poWorld.get(), DYN_brand_offer_value_f_offer).fGet(EROW_Key, key);
        const float base = key == 1 ? 2.0f : 4.0f;
        EXPECT_GE(value, 0.5f * base);
        EXPECT_LE(value, 1.2f * base);
        signedFrames += Get(*m_poWorld, DYN_brand_offer_value_i_rank, key) == 0;
        ++openFrames;
    }
    EXPECT_EQ(signedFrames, 1);
    EXPECT_EQ(openFrames, 1);
    EXPECT_EQ(Get(*m_poWorld, DYN_brand_offer_value_i_rank, 4), 0); // the wheel offer signed for its own type
    EXPECT_EQ(Get(*m_poWorld, DYN_brand_offer_value_i_rank, 3), 2);  // not reached yet
}

TEST_F(BrandOffersTest, ALockedFrameBrandDropsFirstDivisionOffers)
{
    Set(*m_poWorld, DYN_team_fkIDdivision, 1, 10);
    Set(*m_poWorld, DYN_team_fkIDsponsor, 1, 1);
    Set(*m_poWorld, DYN_sponsor_value_i_year_end, 1, 2029);
    Set(*m_poWorld, DYN_brand_contract_fkIDbrand, 1, 1);
    Set(*m_poWorld, DYN_brand_contract_fkIDteam, 1, 1);
    Set(*m_poWorld, DYN_brand_contract_value_b_main_sponsor, 1, 1);
    Set(*m_poWorld, DYN_brand_contract_value_i_years_left, 1, 3);
    Set(*m_poWorld, DYN_team_fkIDdivision, 3, 10);
    Offer(1, 1, 3, 3.0f, 1);
    Process().RebuildBrands();
    EXPECT_EQ(Process().GetBrands().at(1)->m_iLockedDivision, 10);
    Process().SelectCurrentOffers();
    Process().RunOfferTurn();
    EXPECT_EQ(RowCount(*m_poWorld, DYN_brand_offer), 0);
}

// The offer period on the mini world: offers on 1 September, turns until every offer is settled,
// and at the year turn the signed offers become contracts and every offer row goes.
TEST(BrandOfferPeriod, FromTheFirstOfSeptemberToTheYearTurn)
{
    twktest::ResetFoundationState();
    RegSignal_ResetAll();
    {
        twktest::CapturedLog log;
        twkcareer::CareerHarness career(21);
        career.NewCareer();
        DBS_CDatabase& db = career.Database();
        career.PlayDays(242); // through 31 August
        EXPECT_EQ(DBS_CAccessor(&db, DYN_brand_offer).GetNumRows(), 0);
        career.PlayDays(1); // 1 September
        const int32_t made = DBS_CAccessor(&db, DYN_brand_offer).GetNumRows();
        EXPECT_GT(made, 0);
        career.PlayDays(121); // through 31 December
        std::vector<std::pair<int32_t, int32_t>> signedOffers; // team, brand
        DBS_CAccessor offers(&db, DYN_brand_offer);
        for (int32_t row = 0; row < offers.GetNumRows(); ++row)
            if (DBS_CAccessor(&db, DYN_brand_offer_value_i_rank).iGet(EROW_Index, row) == 0)
                signedOffers.push_back({DBS_CAccessor(&db, DYN_brand_offer_fkIDteam).iGet(EROW_Index, row),
                                        DBS_CAccessor(&db, DYN_brand_offer_fkIDbrand).iGet(EROW_Index, row)});
        career.PlayDays(1); // 1 January: the year turn
        EXPECT_EQ(DBS_CAccessor(&db, DYN_brand_offer).GetNumRows(), 0);
        DBS_CAccessor left(&db, DYN_brand_contract_value_i_years_left);
        for (int32_t row = 0; row < left.GetNumRows(); ++row)
            EXPECT_GE(left.iGet(EROW_Index, row), 1);
        // Every signed offer is now the contract of its team for the brand's type.
        for (const auto& [team, brand] : signedOffers)
        {
            SCOPED_TRACE(team * 100 + brand);
            bool found = false;
            DBS_CAccessor teams(&db, DYN_brand_contract_fkIDteam);
            DBS_CAccessor brands(&db, DYN_brand_contract_fkIDbrand);
            for (int32_t row = 0; row < teams.GetNumRows(); ++row)
                found = found || (teams.iGet(EROW_Index, row) == team && brands.iGet(EROW_Index, row) == brand);
            EXPECT_TRUE(found);
        }
        // (A team moving to a brand no team rode yet gets drawn qualities, with a report.)
        for (const char* fault : {"Unable to find previous", "No proposition ?", "Invalid foreign key",
                                  "not found in sponsor needs", "Empty vector", "NewsTag not found",
                                  "No equipments for team", "for news EQUIPMENT_"})
        {
            const std::string text = log.Text();
            const size_t at = text.find(fault);
            EXPECT_EQ(at, std::string::npos) << text.substr(at == std::string::npos ? 0 : (at > 120 ? at - 120 : 0), 240);
        }
    }
    RegSignal_ResetAll();
    twktest::ResetFoundationState();
    Random_ResetSharedGenerator();
}
}
