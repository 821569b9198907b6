#pragma once
// How well a rider suits one race: the race's profile (a weight per rider type 1..7 from its
// stages' relief, climbing, time trials, flat finishes and cobbles) combined with the rider's
// scores per rider type, optionally times a rider-and-race factor (the race's level against the
// rider's rank, his favourite races, his country).
//
// Built by CreateRaceScoring (one-day kind below 2 stages, stage-race kind otherwise) and filled
// at once from the stage facts (GM2_GetStageFacts: stages of a stage race are first stage +
// 1000 i); a stage without facts counts as a flat stage of length 0 after a report. A stage race
// whose weights sum to 0 (no time trial, climbing or cobbles) has no weighted average: its average
// is 0 and the share of its stage kinds decides alone. A rider whose own type scores 0 has no
// ratios: his profile score is 0.
#include <cstdint>
#include <map>
#include <memory>

class DBS_CDatabase;

// The rider side of a score (the fitness process's characteristic manager holds it).
struct GM2_SRiderProfile
{
    int32_t iRider = 0;
    int32_t iRiderType = 0;                 // his own rider type
    std::map<int32_t, float> mapTypeScore;  // score per rider type
    int32_t iRankType0 = 0;                 // his rank in rider type 0
};

class RaceScoring
{
public:
    virtual ~RaceScoring() = default;
    virtual void Fill() = 0;
    // Mode 0 or less: the profile score; 1: times GetRiderFactor; 2: with its random jitter.
    virtual float Score(const GM2_SRiderProfile& _oRider, int32_t _iMode) = 0;
    float GetRiderFactor(int32_t _iRider, int32_t _iRank, bool _bJitter);

    int32_t GetRaceId() const { return m_iRaceId; }
    int32_t GetKind() const { return m_iKind; }
    bool HasTeamTimeTrial() const { return m_bTeamTimeTrial; }
    const std::map<int32_t, float>& GetWeights() const { return m_mapWeights; }
    const std::map<int32_t, float>& GetStageShares() const { return m_mapStageShares; }

    float m_fCobbleFactor = 750.0f;
    float m_fTimeTrialFactor = 5.0f;
    float m_fHillTimeTrialFactor = 3.0f;
    float m_fTeamTimeTrialFactor = 1.0f;

protected:
    RaceScoring(DBS_CDatabase* _poDatabase, int32_t _iRaceId, int32_t _iKind)
        : m_poDatabase(_poDatabase), m_iRaceId(_iRaceId), m_iKind(_iKind)
    {
    }
    // ratio(t) = score(t) / score(own type); 0 when the own type scores 0.
    static float Ratio(const GM2_SRiderProfile& _oRider, int32_t _iType);
    int32_t RiderCountry(int32_t _iRider) const;

    DBS_CDatabase* m_poDatabase;
    int32_t m_iRaceId;
    bool m_bNationalChampionship = false;
    int32_t m_iKind;
    std::map<int32_t, float> m_mapWeights;
    std::map<int32_t, float> m_mapStageShares;
    bool m_bTeamTimeTrial = false;
};

std::unique_ptr<RaceScoring> CreateRaceScoring(DBS_CDatabase* _poDatabase, int32_t _iRaceId);
