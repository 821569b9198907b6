// Key-stage scoring.
#include "app/cmajorstagetools.h"
#include "manager/manager_test_support.h"
#include "stage/ctstagedata.h"
#include "support/signal_answer.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using namespace twkmanager;
using twktest::SignalAnswer;

using StageData = CTSmartPointer<CTStageData>;

// A road stage: distance (km), vertical gain (m), relief, profile code.
StageData Road(float km, float gain, int32_t relief = EStageReliefType_FLAT, uint32_t profile = 8)
{
    StageData data(new CTStageData());
    data->fLength = km * 1000.0f;
    data->fHeightDifference = gain;
    data->iReliefType = relief;
    data->uValueE = profile;
    data->vSprints = {{0.0f, 1, 0, "start"}, {10.0f, 3, 9, "finish"}};
    return data;
}

StageData TimeTrial(int32_t category)
{
    StageData data = Road(40, 500);
    data->vSprints = {{0.0f, 2, 0, "start"}, {10.0f, 5, 0, "sprint"}, {20.0f, 4, category, "finish"}, {30.0f, 7, 0, "after"}};
    return data;
}

class KeyStageTest : public ManagerTest
{
protected:
    KeyStageTest()
    {
        CMajorStageTools::Destroy();
        CMajorStageTools::SetStageDataSource([this](int32_t id) -> const CTStageData* {
            const auto it = m_mapData.find(id);
            return it == m_mapData.end() ? nullptr : it->second.Get();
        });
    }
    ~KeyStageTest() override
    {
        CMajorStageTools::Destroy();
        CMajorStageTools::SetStageDataSource(nullptr);
    }
    // Stages race x 100 + 1.. numbered 1.. with their data; the last one is the race's last.
    void Race(int32_t race, const std::vector<StageData>& stages)
    {
        for (size_t i = 0; i < stages.size(); ++i)
        {
            const int32_t id = race * 100 + static_cast<int32_t>(i) + 1;
            AddStage(*m_poWorld, id, race, static_cast<int32_t>(i) + 1, 7, static_cast<int32_t>(i) + 1);
            m_mapData[id] = stages[i];
        }
        Set(*m_poWorld, STA_race_fkIDlast_stage, race, race * 100 + static_cast<int32_t>(stages.size()));
    }
    int32_t Level(int32_t stage) { return CMajorStageTools::GetInstance()->GetKeyStageLevel(stage); }

    std::unique_ptr<DBS_CDatabaseData> m_poWorld = MakeEmptyWorld();
    std::map<int32_t, StageData> m_mapData;
    SignalAnswer<RegSignal_GetClientDatabase> m_oClient{[this] { return static_cast<DBS_CDatabase*>(m_poWorld.get()); }};
};

TEST_F(KeyStageTest, Scores)
{
    const struct
    {
        StageData data;
        float score;
    } cases[] = {
        {Road(100, 0), 0.0f},                                   // no length term up to 100 km
        {Road(200, 0), 2.0f},                                   // 200 km: +2.0
        {Road(150, 1500, EStageReliefType_HILL), 1.0f + 1.0f + 0.35f},
        {Road(100, 3000, EStageReliefType_MOUNTAIN, 7), 1.7f + 3.0f + 1.0f},
        {TimeTrial(12), 0.0f}, {TimeTrial(13), 0.0f}, {TimeTrial(16), 0.0f},
        {TimeTrial(11), 1.25f},                                 // 100 x 500 / 40000
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.score, CMajorStageTools::ScoreStage(c.data.Get(), 1), 1e-4) << c.score;
    EXPECT_FALSE(m_oLog.Contains("scored 0"));
    EXPECT_EQ(0.0f, CMajorStageTools::ScoreStage(nullptr, 7));
    EXPECT_TRUE(m_oLog.Contains("Key-stage score of stage 7: no stage data, scored 0"));
    EXPECT_EQ(0.0f, CMajorStageTools::ScoreStage(Road(0, 100).Get(), 8)); // distance 0
    EXPECT_TRUE(m_oLog.Contains("Key-stage score of stage 8: no distance, scored 0"));
}

TEST_F(KeyStageTest, AllowedKeyStages)
{
    const struct
    {
        int32_t stages, allowed;
    } cases[] = {{0, 2}, {2, 2}, {5, 2}, {9, 3}, {10, 3}, {12, 4}, {20, 5}, {21, 5}, {40, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(c.allowed, CMajorStageTools::AllowedKeyStages(c.stages)) << c.stages;
}

TEST_F(KeyStageTest, TimeTrialsOnlyAreAllQueenStages)
{
    Race(5, {TimeTrial(16), TimeTrial(12), TimeTrial(13)});
    for (int32_t stage : {501, 502, 503})
        EXPECT_EQ(2, Level(stage)) << stage;
    EXPECT_EQ(0.0f, CMajorStageTools::GetInstance()->GetBestScore());
}

TEST_F(KeyStageTest, LevelsByScore)
{
    // Scores: 10 stages; stage 1 best 10, stage 2 exactly 0.79 x 10, the rest low.
    std::vector<StageData> stages;
    const float gains[] = {10000, 7900, 7000, 6000, 5000, 4000, 3000, 2000, 1000, 500};
    for (float gain : gains)
        stages.push_back(Road(100, gain));
    Race(6, stages);
    const int32_t expected[] = {2, 1, 1, 0, 0, 0, 0, 0, 0, 0}; // 3 allowed: at most two higher
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_EQ(expected[i], Level(601 + i)) << i + 1;
    EXPECT_EQ(6, CMajorStageTools::GetInstance()->GetCachedRaceId());
    EXPECT_EQ(10u, CMajorStageTools::GetInstance()->GetScores().size());
}

TEST_F(KeyStageTest, ExactlyPoint79OfTheBestIsKey)
{
    // Three queen stages (100) leave no room under the allowed count: only the 0.79 rule counts.
    Race(4, {Road(100, 100000), Road(100, 100000), Road(100, 100000), Road(100, 79000), Road(100, 78990)});
    EXPECT_EQ(2, Level(401));
    EXPECT_EQ(2, Level(403));
    EXPECT_EQ(1, Level(404));
    EXPECT_EQ(0, Level(405));
}

TEST_F(KeyStageTest, EveOfKeyStages)
{
    // Scores 1, 10, 2, 3, 0.5, 9, 8, 0.6: the queen 10, keys 9 and 8 (from 7.9), three allowed so
    // every other stage has too many above it.
    std::vector<StageData> stages;
    for (float score : {1.0f, 10.0f, 2.0f, 3.0f, 0.5f, 9.0f, 8.0f, 0.6f})
        stages.push_back(Road(100, score * 1000.0f));
    Race(7, stages);
    const int32_t eve[] = {1, 0, 0, 0, 1, 0, 0, 0}; // the last stage is never an eve
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(eve[i], CMajorStageTools::GetInstance()->IsEveOfKeyStage(701 + i)) << i + 1;
    EXPECT_EQ(702, CMajorStageTools::GetInstance()->GetNextStage(701));
    EXPECT_EQ(-1, CMajorStageTools::GetInstance()->GetNextStage(708));
}

TEST_F(KeyStageTest, AnotherRaceRecomputesAndUnknownStagesReport)
{
    Race(8, {Road(100, 1000), Road(100, 2000)});
    Race(9, {Road(100, 3000)});
    EXPECT_EQ(2, Level(802));
    EXPECT_EQ(8, CMajorStageTools::GetInstance()->GetCachedRaceId());
    EXPECT_EQ(2, Level(901));
    EXPECT_EQ(9, CMajorStageTools::GetInstance()->GetCachedRaceId());
    // A stage of no race: its race 0 is refused, the cache stays, the stage has no score.
    EXPECT_EQ(0, Level(999));
    EXPECT_TRUE(m_oLog.Contains("Computing score for a non existing race"));
    EXPECT_TRUE(m_oLog.Contains("KeyStage not found"));
    EXPECT_EQ(9, CMajorStageTools::GetInstance()->GetCachedRaceId());
    // A stage not selected is left out.
    Set(*m_poWorld, STA_stage_gene_b_selected, 801, 0);
    CMajorStageTools::GetInstance()->ComputeScores(8);
    EXPECT_EQ(1u, CMajorStageTools::GetInstance()->GetScores().size());
}
}
