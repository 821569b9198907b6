// The transfer wish score of an available rider and his sponsor-region importance.
#include "career/transfer/teamregions.h"
#include "career/transfer/transfercyclist.h"
#include "career/support/career_harness.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
TransferCyclist Rider(int32_t _iRank, int32_t _iAge, int32_t _iRegion, int32_t _iCountry, int32_t _iPreference, int32_t _iTeam = 5,
                      int32_t _iDraft = 0)
{
    TransferCyclist c;
    c.m_iRiderTypeRank = _iRank;
    c.m_iAge = _iAge;
    c.m_iRegionId = _iRegion;
    c.m_iCountryId = _iCountry;
    c.m_iNationalityPreferenceIndex = _iPreference;
    c.m_iTeamId = _iTeam;
    c.m_iDraftCategory = _iDraft;
    return c;
}
} // namespace

TEST(TransferCyclistTest, ScoreFromRankRegionAndAge)
{
    TeamRegions regions(nullptr, 9);
    regions.m_fn_vAddRegion(230, 3, 20);
    regions.m_fn_vAddRegion(231, 2, 10);
    struct SCase
    {
        int32_t iRank, iAge, iRegion, iPreference;
        int32_t iScore;
        float fRegionFactor, fAgeFactor;
    };
    const SCase cases[] = {
        {40, 20, 230, 3, 13, 0.5f, 0.66f},  // floor(40 x 0.5 x 0.66 + 0.5)
        {100, 30, 999, 1, 83, 1.0f, 0.83f}, // importance 0 keeps 1.0
        {100, 45, 999, 1, 100, 1.0f, 1.0f},
        {100, 18, 999, 1, 66, 1.0f, 0.66f},
        {100, 40, 231, 2, 90, 0.9f, 1.0f},
        {100, 40, 231, 3, 75, 0.75f, 1.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.iRank * 1000 + c.iAge);
        TransferCyclist rider = Rider(c.iRank, c.iAge, c.iRegion, 0, c.iPreference);
        EXPECT_EQ(c.iScore, rider.ComputeTransferScoreFromTeamWish(9, 0, regions, 3));
        EXPECT_EQ(c.iScore, rider.m_iTransferScore);
        EXPECT_FLOAT_EQ(c.fRegionFactor, rider.m_fRegionFactor);
        EXPECT_NEAR(c.fAgeFactor, rider.m_fAgeFactor, 1e-5);
    }
    // A bad preference index is reported (indexes minus one) and the factor stays 1.0.
    twktest::CapturedLog log;
    TransferCyclist bad = Rider(100, 40, 231, 0, 4);
    bad.ComputeTransferScoreFromTeamWish(9, 0, regions, 3);
    EXPECT_TRUE(log.Contains("bad iWishTeamCountryImportanceIndex (1) or iNationalityPreferenceIndex (3)"));
    EXPECT_FLOAT_EQ(1.0f, bad.m_fRegionFactor);
}

TEST(TransferCyclistTest, PenaltiesForExclusiveAndMainRegionsAndTheOwnTeam)
{
    TeamRegions exclusive(nullptr, 9);
    exclusive.m_fn_vAddRegion(15, 1, 100);
    EXPECT_EQ(15, exclusive.m_iExclusiveCountryOrRegionId);
    TransferCyclist inside = Rider(10, 40, 230, 15, 1);
    TransferCyclist outside = Rider(10, 40, 240, 16, 1);
    EXPECT_LT(inside.ComputeTransferScoreFromTeamWish(9, 0, exclusive, 3), TransferCyclist::s_iRegionPenalty);
    EXPECT_GE(outside.ComputeTransferScoreFromTeamWish(9, 0, exclusive, 3), TransferCyclist::s_iRegionPenalty);

    // The rider of the wishing team gets the own-team penalty on the stored score only.
    TeamRegions none(nullptr, 9);
    TransferCyclist own = Rider(1, 40, 230, 15, 1, 9);
    EXPECT_EQ(1, own.ComputeTransferScoreFromTeamWish(9, 0, none, 3));
    EXPECT_EQ(1 + TransferCyclist::s_iOwnTeamPenalty, own.m_iTransferScore);

    struct SCase
    {
        int32_t iWishDraft, iRiderDraft;
        float fReachable;
        bool bPenalty;
    };
    TeamRegions main(nullptr, 9);
    main.m_fn_vAddRegion(20, 2, 60);
    for (const SCase& c : {SCase{3, 3, 60.0f, true}, SCase{3, 3, 60.5f, false}, SCase{2, 3, 60.0f, false}, SCase{3, 2, 60.0f, false},
                           SCase{5, 4, 10.0f, true}})
    {
        main.m_fReachableSquadPercentForMaxCountryOrRegion = c.fReachable;
        TransferCyclist rider = Rider(10, 40, 240, 16, 1, 5, c.iRiderDraft);
        const int32_t returned = rider.ComputeTransferScoreFromTeamWish(9, c.iWishDraft, main, 3);
        EXPECT_EQ(10, returned);
        EXPECT_EQ(c.bPenalty ? 10 + TransferCyclist::s_iRegionPenalty : 10, rider.m_iTransferScore)
            << c.iWishDraft << " " << c.iRiderDraft << " " << c.fReachable;
        // A rider of the main country escapes it.
        TransferCyclist compatriot = Rider(10, 40, 241, 20, 1, 5, c.iRiderDraft);
        compatriot.ComputeTransferScoreFromTeamWish(9, c.iWishDraft, main, 3);
        EXPECT_EQ(10, compatriot.m_iTransferScore);
    }
}

TEST(TransferCyclistTest, TheFirstOfEqualScoresWins)
{
    std::vector<std::shared_ptr<TransferCyclist>> pool;
    for (int32_t id : {1, 2, 3})
    {
        auto c = std::make_shared<TransferCyclist>();
        c->m_iCyclistId = id;
        c->m_iTransferScore = id == 1 ? 7 : 5;
        pool.push_back(c);
    }
    const auto best = std::min_element(pool.begin(), pool.end(), TransferCyclist::s_fn_bIsBetterTransferScore);
    EXPECT_EQ(2, (*best)->m_iCyclistId);
}

TEST(TransferCyclistTest, NationalityPreferenceIndexWithASafePresetDefault)
{
    struct SCase
    {
        int32_t iDraft, iPreset, iIndex;
    };
    for (const SCase& c : {SCase{2, 1, 3}, SCase{0, 1, 2}, SCase{1, 2, 1}, SCase{0, 3, 3}, SCase{0, 7, 2}, SCase{0, 0, 2}, SCase{1, 9, 2}})
    {
        twktest::CapturedLog log;
        EXPECT_EQ(c.iIndex, TransferCyclist::s_fn_iNationalityPreferenceIndex(c.iDraft, c.iPreset)) << c.iDraft << " " << c.iPreset;
    }
}

TEST(TransferCyclistTest, RegionImportanceFallsBackToTheCountry)
{
    twktest::ResetFoundationState();
    RegSignal_ResetAll();
    {
        twkcareer::CareerHarness career(5);
        DBS_CDatabase* db = &career.Database();
        DBS_CAccessor regions(db, STA_region_fkIDcountry);
        int32_t region = 0, country = 0;
        for (int32_t row = 0; row < regions.GetNumRows() && country <= 0; ++row)
        {
            region = regions.GetRow(row, EROW_Index, EROW_Key);
            country = regions.iGet(EROW_Index, row);
        }
        ASSERT_GT(country, 0);
        TeamRegions team(db, 9);
        team.m_fn_vAddRegion(country, 2, 30);
        team.m_fn_vAddRegion(country, 3, 50); // a repeated id keeps its first entry
        EXPECT_EQ(2, team.m_fn_iGetCountryOrRegionImportance(region));
        EXPECT_EQ(2, team.m_fn_iGetCountryOrRegionImportance(country));
        EXPECT_EQ(0, team.m_fn_iGetCountryOrRegionImportance(999999));
        EXPECT_EQ(50, team.m_iMaxShare);
    }
    RegSignal_ResetAll();
    twktest::ResetFoundationState();
}
