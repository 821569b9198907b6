#include "race/irs2_testracemaker.h"

#include "database/ccaracmanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "stage/ctsprinttype.h"
#include "stage/ctstagedata.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace
{
constexpr int32_t TRACK_UCI_CLASS = 30;
constexpr int32_t FIRST_ROAD_STAGE = 1000; // ids 1..999 are track stages
constexpr int32_t STAGE_ROAD = 1;
constexpr int32_t STAGE_ITT = 2;
constexpr int32_t STAGE_TTT = 3;
constexpr int32_t KIND_FINISH_FLAT = 9;
constexpr int32_t KIND_FINISH_ITT = 18;
constexpr int32_t KIND_FINISH_TTT = 19;
constexpr int32_t KIND_TIMETRIAL_SPLIT = 7;
constexpr int32_t KIND_LADDER = 17;
constexpr size_t SPRINT_PLACES = 10; // riders recorded at a mountain, intermediate or ladder sprint

// The sprint kinds of the sprint bonus rules by stage-data record (type, category; -1 any).
struct SKindRow
{
    int32_t m_iType;
    int32_t m_iCategory;
    int32_t m_iKind;
};
constexpr std::array<SKindRow, 21> KIND_ROWS{{
    {CTSprintType_SprintMountain, CTSprintCategory_MountainHC, 1},
    {CTSprintType_SprintMountain, CTSprintCategory_Mountain1, 2},
    {CTSprintType_SprintMountain, CTSprintCategory_Mountain2, 3},
    {CTSprintType_SprintMountain, CTSprintCategory_Mountain3, 4},
    {CTSprintType_SprintMountain, CTSprintCategory_Mountain4, 5},
    {CTSprintType_SprintFlat, CTSprintCategory_Normal, 6},
    {CTSprintType_SprintFlat, CTSprintCategory_TimeTrial, KIND_TIMETRIAL_SPLIT},
    {CTSprintType_FinishFlat, CTSprintCategory_Classic, 8},
    {CTSprintType_FinishFlat, CTSprintCategory_Flat, KIND_FINISH_FLAT},
    {CTSprintType_FinishFlat, CTSprintCategory_Hill, 10},
    {CTSprintType_FinishFlat, CTSprintCategory_Mountain, 11},
    {CTSprintType_FinishMountain, CTSprintCategory_MountainHC, 12},
    {CTSprintType_FinishMountain, CTSprintCategory_Mountain1, 13},
    {CTSprintType_FinishMountain, CTSprintCategory_Mountain2, 14},
    {CTSprintType_FinishMountain, CTSprintCategory_Mountain3, 15},
    {CTSprintType_FinishFlat, CTSprintCategory_Race, 16},
    {CTSprintType_SprintLadder, -1, KIND_LADDER},
    {CTSprintType_FinishFlat, CTSprintCategory_TimeTrial, KIND_FINISH_ITT},
    {CTSprintType_FinishFlat, CTSprintCategory_TeamTimeTrial, KIND_FINISH_TTT},
    {CTSprintType_FinishFlat, CTSprintCategory_MountainTimeTrial, 20},
    {CTSprintType_FinishMountain, CTSprintCategory_Mountain4, 21},
}};

// What a stage asks of a rider, and how it spreads the field.
enum class EProfile
{
    Flat,
    Hill,
    Mountain,
    Cobbles,
    TimeTrial,
};

struct SProfileRow
{
    EProfile m_eProfile;
    std::array<std::pair<int32_t, float>, 3> m_aWeights; // characteristic, weight
    float m_fSpeedKmh;      // the winner's average speed
    float m_fBunchPoints;   // performance gap still finishing in the winner's group
    float m_fSecondsPerPoint; // time lost per point of performance past it
};
constexpr std::array<SProfileRow, 5> PROFILES{{
    {EProfile::Flat, {{{ECarac_SP, 0.4f}, {ECarac_PL, 0.4f}, {ECarac_ACC, 0.2f}}}, 44.0f, 8.0f, 20.0f},
    {EProfile::Hill, {{{ECarac_HI, 0.6f}, {ECarac_ACC, 0.2f}, {ECarac_END, 0.2f}}}, 40.0f, 3.0f, 25.0f},
    {EProfile::Mountain, {{{ECarac_MO, 0.6f}, {ECarac_RES, 0.2f}, {ECarac_END, 0.2f}}}, 36.0f, 1.0f, 45.0f},
    {EProfile::Cobbles, {{{ECarac_PAV, 0.5f}, {ECarac_PL, 0.3f}, {ECarac_END, 0.2f}}}, 42.0f, 2.0f, 30.0f},
    {EProfile::TimeTrial, {{{ECarac_CLM, 0.7f}, {ECarac_PRL, 0.1f}, {ECarac_END, 0.2f}}}, 48.0f, 0.0f, 0.0f},
}};
constexpr float TIME_TRIAL_LOSS_PER_POINT = 0.004f; // share of the winner's time lost per point
constexpr float DEFAULT_ROAD_LENGTH = 180000.0f;     // m, a stage without data
constexpr float DEFAULT_TT_LENGTH = 30000.0f;

const SProfileRow& Profile(EProfile _eProfile)
{
    for (const SProfileRow& row : PROFILES)
        if (row.m_eProfile == _eProfile)
            return row;
    return PROFILES[0];
}

EProfile StageProfile(const CTStageData* _poData, int32_t _iStageType)
{
    if (_iStageType == STAGE_ITT || _iStageType == STAGE_TTT)
        return EProfile::TimeTrial;
    if (_poData == nullptr)
        return EProfile::Flat;
    if (_poData->iReliefType == EStageReliefType_MOUNTAIN)
        return EProfile::Mountain;
    if (!_poData->vCobblestones.empty())
        return EProfile::Cobbles;
    return _poData->iReliefType == EStageReliefType_HILL ? EProfile::Hill : EProfile::Flat;
}

// The weighted characteristics of a rider, read without writing anything back.
float Strength(DBS_CDatabase* _poDatabase, int32_t _iCyclist, const SProfileRow& _oProfile)
{
    cCaracManager caracs(nullptr, _iCyclist);
    float strength = 0.0f;
    for (const auto& [carac, weight] : _oProfile.m_aWeights)
    {
        caracs.m_fn_vSetCaracValue(carac,
                                   DBS_CAccessor(_poDatabase, s_aCaracInfo[carac].m_iValueColumn).iGet(EROW_Key, _iCyclist));
        strength += weight * static_cast<float>(caracs.m_fn_iGetCaracValue(carac));
    }
    return strength;
}

// A noise of about +-4 points (the sum of three unit draws, centred).
float Noise(Random_CGenerator& _oRandom)
{
    return (_oRandom.fGetUnit() + _oRandom.fGetUnit() + _oRandom.fGetUnit() - 1.5f) * 5.0f;
}

int32_t ToWholeSeconds(double _dMs)
{
    return static_cast<int32_t>(std::llround(_dMs / 1000.0)) * 1000;
}

struct SRider
{
    int32_t m_iId = 0;
    int32_t m_iTeam = 0;
    float m_fPerformance = 0.0f;
    int32_t m_iTime = 0;
};

uint32_t Mix(uint32_t _uHash, uint32_t _uValue)
{
    _uHash ^= _uValue + 0x9E3779B9u + (_uHash << 6) + (_uHash >> 2);
    return _uHash;
}
}

int32_t IRS2_TestRaceSprintKind(int32_t _iSprintType, int32_t _iCategory)
{
    for (const SKindRow& row : KIND_ROWS)
        if (row.m_iType == _iSprintType && (row.m_iCategory == -1 || row.m_iCategory == _iCategory))
            return row.m_iKind;
    return 0;
}

std::vector<int32_t> IRS2_TestRaceStartList(DBS_CDatabase* _poDatabase, int32_t _iStageId)
{
    const int32_t race = DBS_CAccessor(_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, _iStageId);
    DBS_CAccessor races(_poDatabase, DYN_cyclist_fkIDrace);
    DBS_CAccessor withdrawn(_poDatabase, DYN_cyclist_value_b_withdrawn);
    std::vector<int32_t> riders;
    for (int32_t row = 0; race > 0 && row < races.GetNumRows(); ++row)
        if (races.iGet(EROW_Index, row) == race && withdrawn.iGet(EROW_Index, row) == 0)
            riders.push_back(races.GetRow(row, EROW_Index, EROW_Key));
    return riders;
}

bool IRS2_MakeTestRace(DBS_CDatabase* _poDatabase, int32_t _iStageId, const CTStageData* _poStageData, int32_t _iSeed,
                       int32_t _iYear, IRS2_CTestRace& _oRace, std::string& _sWhy)
{
    _oRace = IRS2_CTestRace();
    if (!DBS_CAccessor(_poDatabase, STA_stage_IDstage).IsKey(_iStageId))
    {
        _sWhy = String_Printf("stage %d is not in the stage table", _iStageId);
        return false;
    }
    const int32_t race = DBS_CAccessor(_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, _iStageId);
    if (_iStageId < FIRST_ROAD_STAGE ||
        DBS_CAccessor(_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, race) == TRACK_UCI_CLASS)
    {
        _sWhy = String_Printf("stage %d is a track meeting (heats, no road finish)", _iStageId);
        return false;
    }
    Random_CMersenneTwister random(static_cast<int32_t>(
        Mix(Mix(Mix(0x7E57u, static_cast<uint32_t>(_iSeed)), static_cast<uint32_t>(_iStageId)), static_cast<uint32_t>(_iYear)) &
        0x7FFFFFFFu));

    const int32_t stageType = _poStageData != nullptr ? _poStageData->GetStageType() : STAGE_ROAD;
    const EProfile profileKind = StageProfile(_poStageData, stageType);
    const SProfileRow& profile = Profile(profileKind);
    const bool timeTrial = stageType == STAGE_ITT || stageType == STAGE_TTT;
    float length = _poStageData != nullptr ? _poStageData->fLength : 0.0f;
    if (!(length > 0.0f))
        length = timeTrial ? DEFAULT_TT_LENGTH : DEFAULT_ROAD_LENGTH;
    const double winnerMs = static_cast<double>(length) / (profile.m_fSpeedKmh / 3.6) * 1000.0;

    _oRace.m_iStageId = _iStageId;
    _oRace.m_iRaceId = race;
    _oRace.m_iStageType = stageType;
    _oRace.m_iStageGap = timeTrial ? 0 : 1;
    _oRace.m_aiCyclistIds = IRS2_TestRaceStartList(_poDatabase, _iStageId);

    DBS_CAccessor teams(_poDatabase, DYN_cyclist_fkIDteam);
    std::vector<SRider> riders;
    for (const int32_t id : _oRace.m_aiCyclistIds)
        riders.push_back({id, teams.iGet(EROW_Key, id), Strength(_poDatabase, id, profile) + Noise(random), 0});
    const auto byPerformance = [](const SRider& a, const SRider& b) {
        return a.m_fPerformance != b.m_fPerformance ? a.m_fPerformance > b.m_fPerformance : a.m_iId < b.m_iId;
    };
    std::sort(riders.begin(), riders.end(), byPerformance);

    if (stageType == STAGE_TTT)
    {
        // Teams by the mean performance of their five best; riders keep their order in the team.
        std::map<int32_t, std::vector<SRider*>> byTeam;
        for (SRider& rider : riders)
            byTeam[rider.m_iTeam].push_back(&rider);
        std::map<int32_t, float> teamPerformance;
        float best = -1e9f;
        for (const auto& [team, members] : byTeam)
        {
            float sum = 0.0f;
            const size_t counted = std::min<size_t>(5, members.size());
            for (size_t k = 0; k < counted; ++k)
                sum += members[k]->m_fPerformance;
            teamPerformance[team] = sum / static_cast<float>(counted);
            best = std::max(best, teamPerformance[team]);
        }
        for (auto& [team, members] : byTeam)
        {
            const int32_t teamTime =
                ToWholeSeconds(winnerMs * (1.0 + TIME_TRIAL_LOSS_PER_POINT * (best - teamPerformance[team])));
            for (size_t k = 0; k < members.size(); ++k)
                members[k]->m_iTime = teamTime + (k < 5 ? 0 : static_cast<int32_t>(k - 4) * 20000);
        }
        std::stable_sort(riders.begin(), riders.end(), [&](const SRider& a, const SRider& b) {
            if (a.m_iTime != b.m_iTime)
                return a.m_iTime < b.m_iTime;
            return a.m_iTeam != b.m_iTeam ? teamPerformance[a.m_iTeam] > teamPerformance[b.m_iTeam] : false;
        });
    }
    else
    {
        const float head = riders.empty() ? 0.0f : riders.front().m_fPerformance;
        for (SRider& rider : riders)
        {
            const double gap = head - rider.m_fPerformance;
            rider.m_iTime = timeTrial ? ToWholeSeconds(winnerMs * (1.0 + TIME_TRIAL_LOSS_PER_POINT * gap))
                                      : ToWholeSeconds(winnerMs + std::max(0.0, gap - profile.m_fBunchPoints) *
                                                                      profile.m_fSecondsPerPoint * 1000.0);
        }
    }

    // The sprint records of the route in order (their riders by the sprint's own strength), then
    // the finish.
    int32_t finishKind = stageType == STAGE_TTT ? KIND_FINISH_TTT : stageType == STAGE_ITT ? KIND_FINISH_ITT : KIND_FINISH_FLAT;
    if (_poStageData != nullptr)
    {
        for (const CTStageDataSprint& sprint : _poStageData->vSprints)
        {
            const int32_t kind = IRS2_TestRaceSprintKind(sprint.iType, sprint.iCategory);
            if (kind == 0)
                continue;
            if (CTIsFinishSprintType(sprint.iType))
            {
                finishKind = kind;
                continue;
            }
            const float distance = sprint.fPosition * 10.0f; // route units are m / 10
            const double share = std::clamp(static_cast<double>(distance) / length, 0.0, 1.0);
            std::vector<int32_t> ids;
            std::vector<int32_t> times;
            if (kind == KIND_TIMETRIAL_SPLIT)
            {
                std::vector<SRider> split = riders;
                std::stable_sort(split.begin(), split.end(),
                                 [](const SRider& a, const SRider& b) { return a.m_iTime < b.m_iTime; });
                for (const SRider& rider : split)
                {
                    ids.push_back(rider.m_iId);
                    times.push_back(ToWholeSeconds(rider.m_iTime * share));
                }
            }
            else
            {
                const SProfileRow& sprintProfile = Profile(kind <= 5 ? EProfile::Mountain : EProfile::Flat);
                std::vector<SRider> order = riders;
                for (SRider& rider : order)
                    rider.m_fPerformance = Strength(_poDatabase, rider.m_iId, sprintProfile) + Noise(random);
                std::sort(order.begin(), order.end(), byPerformance);
                const int32_t passing = ToWholeSeconds(winnerMs * share);
                for (size_t k = 0; k < order.size() && k < SPRINT_PLACES; ++k)
                {
                    ids.push_back(order[k].m_iId);
                    times.push_back(passing + static_cast<int32_t>(k) * 1000);
                }
            }
            _oRace.AddSprint(kind, std::move(ids), std::move(times), distance);
        }
    }
    std::vector<int32_t> ids;
    std::vector<int32_t> times;
    for (const SRider& rider : riders)
    {
        ids.push_back(rider.m_iId);
        times.push_back(rider.m_iTime);
    }
    _oRace.AddSprint(finishKind, std::move(ids), std::move(times), length);
    return true;
}
