// Race scoring: one-day weights by relief, time trial and cobbles, national championships, the
// rider factor, and stage races (including one whose weights sum to 0).
#include "career/race/racescoring.h"
#include "race_fixture.h"

#include <cmath>

namespace
{
using namespace racetest;

class RaceScoringTest : public RaceDayTest
{
protected:
    GM2_SStageFacts& Stage(int32_t _iStage) { return m_oStages.m_mapFacts[_iStage]; }
};

TEST_F(RaceScoringTest, OneDayWeights)
{
    Start();
    struct SCase
    {
        const char* szName;
        GM2_SStageFacts oStage;
        std::map<int32_t, float> mapWeights; // checked entries
    };
    const auto facts = [](int32_t type, int32_t relief, int32_t cobbles, float stat1, float b, float c) {
        GM2_SStageFacts f;
        f.iStageType = type;
        f.iRelief = relief;
        f.iCobbleLevel = cobbles;
        f.fLength = 100000.0f; // 100 km
        f.fStat1 = stat1;
        f.fProfileB = b;
        f.fProfileC = c;
        return f;
    };
    const SCase cases[] = {
        {"mountain", facts(1, 4, 0, 700.0f, 0, 0), {{1, 100.0f}, {2, 100.0f}, {5, 50.0f}}},
        {"time trial", facts(2, 1, 0, 1000.0f, 0, 0), {{3, 100.0f}, {5, 50.0f}}},
        {"time trial, flat", facts(2, 1, 0, 0.0f, 0, 0), {{3, 100.0f}, {5, -50.0f}}},
        {"flat cobbled", facts(1, 1, 2, 0.0f, 0, 0), {{6, 100.0f}, {7, 90.0f}, {4, 75.0f}}},
        {"flat, long and steep", facts(1, 1, 0, 0.0f, 5000.0f, 200.0f), {{5, 35.0f}, {4, 100.0f}}},
        {"hill", facts(1, 2, 0, 0.0f, 0, 240.0f), {{2, 50.0f}, {5, -0.8f}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.szName);
        Stage(1004) = c.oStage;
        const std::unique_ptr<RaceScoring> scoring = CreateRaceScoring(&m_oDatabase, 4);
        EXPECT_EQ(0, scoring->GetKind());
        for (const auto& [type, weight] : c.mapWeights)
            EXPECT_NEAR(weight, scoring->GetWeights().at(type), 1e-3) << "type " << type;
    }
}

TEST_F(RaceScoringTest, ScoresRatiosAndTheNationalChampionship)
{
    Start();
    Stage(1004) = GM2_SStageFacts{"", 201, 4, 1, 100000.0f};
    const int32_t rider = TeamRiders(1).front();
    GM2_SRiderProfile profile{rider, 1, {{1, 80.0f}, {2, 40.0f}, {5, 20.0f}}, 10};
    std::unique_ptr<RaceScoring> scoring = CreateRaceScoring(&m_oDatabase, 4);
    EXPECT_NEAR(100.0f, scoring->Score(profile, 0), 1e-3); // ratio 1 on type 1
    profile.iRiderType = 7;                                 // own type without a score: no ratios
    EXPECT_EQ(0.0f, scoring->Score(profile, 0));

    DBS_CAccessor(&m_oDatabase, STA_race_fkIDUCI_class).iSet(EROW_Key, 4, 22);
    scoring = CreateRaceScoring(&m_oDatabase, 4);
    profile.iRiderType = 1;
    const int32_t raceCountry = DBS_CAccessor(&m_oDatabase, STA_race_fkIDcountry).iGet(EROW_Key, 4);
    DBS_CAccessor region(&m_oDatabase, DYN_cyclist_fkIDregion);
    const int32_t foreign = raceCountry == 3 ? 4 : 3; // countries of the mini world
    region.iSet(EROW_Key, rider, foreign);
    EXPECT_EQ(0.0f, scoring->Score(profile, 0));
    region.iSet(EROW_Key, rider, raceCountry);
    EXPECT_NEAR(100.0f, scoring->Score(profile, 0), 1e-3);
}

TEST_F(RaceScoringTest, RiderFactorFromLevelRankFavouriteAndCountry)
{
    Start();
    const int32_t rider = TeamRiders(1).front();
    const int32_t raceCountry = DBS_CAccessor(&m_oDatabase, STA_race_fkIDcountry).iGet(EROW_Key, 4);
    DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDregion).iSet(EROW_Key, rider, raceCountry == 3 ? 4 : 3);
    DBS_CAccessor level(&m_oDatabase, STA_race_gene_f_level);
    DBS_CAccessor favourites(&m_oDatabase, DYN_cyclist_gene_ilist_fkIDfavorite_race);
    favourites.SetListSize(EROW_Key, rider, 0); // no favourite races yet
    std::unique_ptr<RaceScoring> scoring = CreateRaceScoring(&m_oDatabase, 4);
    struct SCase
    {
        float fLevel;
        int32_t iRank;
        float fFactor;
    };
    for (const SCase& c : {SCase{100.0f, 21, 1.2f}, SCase{50.0f, 21, 0.96f}, SCase{70.0f, 150, 1.14f}, SCase{20.0f, 500, 1.04f}})
    {
        level.fSet(EROW_Key, 4, c.fLevel);
        EXPECT_NEAR(c.fFactor, scoring->GetRiderFactor(rider, c.iRank, false), 1e-4) << c.fLevel << " " << c.iRank;
    }
    // A favourite race in the rider's country: +10 points.
    level.fSet(EROW_Key, 4, 100.0f);
    favourites.SetListSize(EROW_Key, rider, 1);
    favourites.iListSet(EROW_Key, rider, 0, 4);
    DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDregion).iSet(EROW_Key, rider, raceCountry);
    EXPECT_NEAR(1.3f, scoring->GetRiderFactor(rider, 21, false), 1e-4);
    for (int32_t draw = 0; draw < 20; ++draw)
    {
        const float jittered = scoring->GetRiderFactor(rider, 21, true);
        EXPECT_GE(jittered, 1.3f * 0.95f - 1e-4f);
        EXPECT_LE(jittered, 1.3f * 1.05f + 1e-4f);
    }
}

TEST_F(RaceScoringTest, StageRacesAndAProfileWithoutWeights)
{
    Start();
    // Race 18: three flat road stages without climbing: every weight is 0.
    for (int32_t stage : {1018, 2018, 3018})
        Stage(stage) = GM2_SStageFacts{"", 201, 1, 1, 150000.0f};
    std::unique_ptr<RaceScoring> scoring = CreateRaceScoring(&m_oDatabase, 18);
    EXPECT_EQ(1, scoring->GetKind());
    const GM2_SRiderProfile sprinter{TeamRiders(1).front(), 4, {{4, 60.0f}, {7, 30.0f}, {3, 10.0f}}, 10};
    twktest::CapturedLog log;
    const float score = scoring->Score(sprinter, 0);
    EXPECT_TRUE(std::isfinite(score));
    EXPECT_NEAR(100.0f, score, 1e-3); // type 4 is every stage's kind: its share is 100
    EXPECT_FALSE(log.Contains("ASSERT"));

    // A team time trial and a mountain stage.
    Stage(1018).iFinishCategory = 12;
    Stage(3018).iRelief = 4;
    Stage(3018).fStat1 = 5000.0f;
    Stage(3018).fProfileA = 3000.0f;
    scoring = CreateRaceScoring(&m_oDatabase, 18);
    EXPECT_TRUE(scoring->HasTeamTimeTrial());
    const float f = 21.0f / 18.0f;
    EXPECT_NEAR(std::min(150.0f * 1.0f * f, 100.0f), scoring->GetWeights().at(3), 1e-2);
    Stage(1018).fLength = 60000.0f; // 60 km x 1.0 x 21/18 = 70
    EXPECT_NEAR(60.0f * f, CreateRaceScoring(&m_oDatabase, 18)->GetWeights().at(3), 1e-2);
    const float d = (2.0f * 3000.0f + 0.5f * 5000.0f) / 150.0f + 50.0f;
    EXPECT_NEAR(std::min(d * 1.5f * f, 100.0f), scoring->GetWeights().at(2), 1e-2);
    EXPECT_NEAR(100.0f, scoring->GetStageShares().at(3), 1e-3); // 1/3 of the stages, above 0.15
}
}
