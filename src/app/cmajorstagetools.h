#pragma once
// Key-stage scoring: within a stage race, the queen stage (level 2), the key stages (level 1)
// and the ordinary stages (level 0), and whether a stage is the eve of a key stage. The race
// journal and the road race ask; one instance at a time, created on first use, destroyed by every
// game manager's destructor and at shutdown.
//
// Scores (one race cached at a time, from the client database's STA_stage rows of the race whose
// selected flag 0x8907 is set, and each stage's data): 0 for a time trial (finish category 12,
// 13 or 16); otherwise
//   p + 100 x verticalGain / distance + (max(distance / 1000, 100) - 100) / 50 + r
// with p = 1.7 for a profile code below 8, r = 1.0 mountain, 0.35 hill, 0 otherwise. Distance is
// the stage data's length (m), vertical gain its height difference (m), profile code its first
// stored unsigned value. A stage without stage data or with a distance of 0 scores 0 after a
// report (no division by zero).
//
// Levels: 2 for every stage whose score equals the best; 1 from 0.79 x best, or while fewer stages
// score higher than the race allows key stages (2 + 3 x ramp(n, 2, 21), rounded; n the scored
// stages); 0 otherwise. A stage that has no score reports "KeyStage not found" and is level 0.
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

class CTStageData;
class DBS_CDatabase;

class CMajorStageTools
{
public:
    // Where the stage data of a stage id come from (the stage-data manager in the game).
    using FnGetStageData = std::function<const CTStageData*(int32_t _iStageId)>;

    static CMajorStageTools* GetInstance();
    static void Destroy();
    static void SetStageDataSource(FnGetStageData _fnSource);

    int32_t GetKeyStageLevel(int32_t _iStageId);
    int32_t IsEveOfKeyStage(int32_t _iStageId);

    void ComputeScores(int32_t _iRaceId);
    int32_t GetNextStage(int32_t _iStageId);
    // The score of one stage's data.
    static float ScoreStage(const CTStageData* _poData, int32_t _iStageId);
    // Key stages a race of n scored stages allows.
    static int32_t AllowedKeyStages(int32_t _iNumStages);

    int32_t GetCachedRaceId() const { return m_iRaceId; }
    const std::map<int32_t, float>& GetScores() const { return m_mapScores; }
    float GetBestScore() const { return m_fBestScore; }

private:
    CMajorStageTools() = default;
    DBS_CDatabase* Database() const;

    int32_t m_iRaceId = 0;
    std::map<int32_t, float> m_mapScores;
    float m_fBestScore = 0.0f;
    // The cached race's stages in query order (date): (stage id, stage number).
    std::vector<std::pair<int32_t, int32_t>> m_vecStages;
};
