#include "career/results/gm2_cgameprocess_trackclassification.h"

#include "career/race/gm2_raceseams.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "race/irs2_cabstractrace.h"
#include "race/irs3_ctrackrace.h"

#include <algorithm>
#include <map>
#include <vector>

namespace
{
constexpr int32_t TRACK_MODE_POINTS = 1;
constexpr int32_t TRACK_MODE_TIME_200 = 3;
constexpr float NOT_FINISHED_TIME = 1000.0f;

// Sets a list element, growing the list when it is shorter.
void ListSet(DBS_CDatabase* _poDatabase, uint16_t _uColumn, int32_t _iKey, int32_t _iIndex, int32_t _iValue)
{
    DBS_CAccessor list(_poDatabase, _uColumn);
    if (list.GetListSize(EROW_Key, _iKey) <= _iIndex)
        list.SetListSize(EROW_Key, _iKey, _iIndex + 1);
    list.iListSet(EROW_Key, _iKey, _iIndex, _iValue);
}
}

GM2_CGameProcess_TrackClassification::GM2_CGameProcess_TrackClassification(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager), m_oOnStageEndRace(this, &GM2_CGameProcess_TrackClassification::m_fn_vOnEndStage),
      m_oConnHeatFinished(this, &GM2_CGameProcess_TrackClassification::m_fn_iOnHeatFinished)
{
    m_sName = "TrackClassification";
    CriticalSectionGuard guard(RegSignal_TrackHeatFinished::GetLock());
    RegSignal_TrackHeatFinished::Connect(m_oConnHeatFinished);
}

GM2_CGameProcess_TrackClassification::~GM2_CGameProcess_TrackClassification()
{
    CriticalSectionGuard guard(RegSignal_TrackHeatFinished::GetLock());
    RegSignal_TrackHeatFinished::Disconnect(m_oConnHeatFinished);
}

void GM2_CGameProcess_TrackClassification::m_fn_vOnEndStage(int32_t _iStageID, void*)
{
    GM2_RecordRun("TrackClassification", "StageEndRace " + std::to_string(_iStageID));
    if (_iStageID < 1 || _iStageID > 999)
        return;
    m_iLastStageID = _iStageID;
    if (m_poManager != nullptr && m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_MULTI)
        m_fn_vSendGameResults();
}

int32_t GM2_CGameProcess_TrackClassification::m_fn_iOnHeatFinished(const IRS2_CSprintManager* _poSprints, float _fHeatTime,
                                                                  int32_t _iHeat, const IRS3_CTrackRace* _poRace,
                                                                  float _fFactor)
{
    DBS_CDatabase* db = m_poDatabase;
    const int32_t result = DBS_CAccessor(db, DYN_track_heat_result).AddRow(EROW_Key, 0);
    DBS_CAccessor(db, DYN_track_heat_result_value_f_time).fSet(EROW_Key, result, _fHeatTime);
    DBS_CAccessor(db, DYN_track_heat_result_fkIDtrack_heat).iSet(EROW_Key, result, _iHeat);

    const IRS2_SSprintRecord* finish = _poSprints != nullptr ? _poSprints->GetFinish() : nullptr;
    const int32_t n = finish != nullptr ? finish->GetNumCyclists() : 0;
    const int32_t mode = RegSignal_GetTrackRaceMode::Fire();

    std::vector<std::pair<int32_t, float>> timed;
    if (mode == TRACK_MODE_TIME_200 && _poRace != nullptr)
    {
        const float length = _poRace->GetPathLength();
        for (int32_t i = 0; i < n; ++i)
        {
            const int32_t key = _poRace->GetCyclistId(i);
            const float time = _poRace->GetCoveredDistance(i) < length ? NOT_FINISHED_TIME : _poRace->GetFinishTime(i);
            DBS_CAccessor(db, DYN_track_cyclist_value_f_last_heat_time).fSet(EROW_Key, key, time);
            timed.emplace_back(key, time);
        }
        std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    }

    DBS_CAccessor totals(db, DYN_track_cyclist_value_f_score);
    for (int32_t i = 0; i < n; ++i)
    {
        const int32_t place = i + 1;
        const int32_t rider = mode == TRACK_MODE_TIME_200 && _poRace != nullptr
                                  ? timed[static_cast<size_t>(i)].first
                                  : finish->GetCyclistAt(i);
        const int32_t row = DBS_CAccessor(db, DYN_track_heat_classification).AddRow(EROW_Key, 0);
        int32_t points = _poRace != nullptr ? _poRace->m_fn_iGetBonusPoints(place) : 0;
        float value = 0.0f;
        if (mode == TRACK_MODE_POINTS)
        {
            points = _poRace != nullptr ? _poRace->GetCyclistPoints(finish->GetCyclistAt(i)) : 0;
            value = static_cast<float>(points);
        }
        else
        {
            value = static_cast<float>(points) * _fFactor;
            if (mode == TRACK_MODE_TIME_200)
                value += static_cast<float>(n - i) / 1000.0f;
        }
        DBS_CAccessor(db, DYN_track_heat_classification_fkIDcyclist).iSet(EROW_Key, row, rider);
        DBS_CAccessor(db, DYN_track_heat_classification_value_i_place).iSet(EROW_Key, row, place);
        DBS_CAccessor(db, DYN_track_heat_classification_value_i_points).iSet(EROW_Key, row, points);
        totals.fSet(EROW_Key, rider, totals.fGet(EROW_Key, rider) + value);
        DBS_CAccessor(db, DYN_track_heat_classification_fkIDtrack_heat_result).iSet(EROW_Key, row, result);
        ListSet(db, DYN_track_heat_gene_ilist_fkIDcyclist, _iHeat, i, rider);
        ListSet(db, DYN_track_heat_gene_ilist_points, _iHeat, i, points);
    }
    GM2_SendSynchronization(db);
    return result;
}

void GM2_CGameProcess_TrackClassification::m_fn_vSendGameResults()
{
    GM2_IOnlineGame* lobby = GM2_GetOnlineGame();
    if (lobby == nullptr || !lobby->HasCurrentGame())
        return;
    DBS_CDatabase* db = m_poDatabase;
    GM2_CRequestData request("RequestGameDone");
    request.AddInt("id", lobby->GetCurrentGameId());
    const std::vector<GM2_IOnlineGame::SParticipant> participants = lobby->GetParticipants();

    // The players (rows with a name) and their track riders.
    struct SPlayer
    {
        std::string m_sName;
        int32_t m_iTrackCyclist;
    };
    std::vector<SPlayer> players;
    DBS_CAccessor names(db, GAM_user_profile_gene_sz_name);
    DBS_CAccessor riders(db, GAM_user_profile_fkIDcyclist_controlled);
    for (int32_t row = 0; row < names.GetNumRows(); ++row)
        if (names.szGet(EROW_Index, row)[0] != '\0')
            players.push_back({names.szGet(EROW_Index, row), riders.iGet(EROW_Index, row)});
    request.GetOrCreateArray("ParticipantResults");

    // Every track rider by accumulated points, highest first (equal points keep table order).
    DBS_CAccessor scores(db, DYN_track_cyclist_value_f_score);
    std::vector<std::pair<int32_t, float>> ranked;
    for (int32_t row = 0; row < scores.GetNumRows(); ++row)
        ranked.emplace_back(scores.GetRow(row, EROW_Index, EROW_Key), scores.fGet(EROW_Index, row));
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    const bool anyRider = std::any_of(players.begin(), players.end(), [](const SPlayer& p) { return p.m_iTrackCyclist != 0; });
    const auto selected = [&](int32_t rider) {
        return !anyRider || std::any_of(players.begin(), players.end(), [&](const SPlayer& p) {
                   return p.m_iTrackCyclist != 0 && p.m_iTrackCyclist == rider;
               });
    };

    std::map<int32_t, GM2_CRequestData> byRider;
    int32_t humanRank = 1;
    for (size_t position = 0; position < ranked.size(); ++position)
    {
        const int32_t rider = ranked[position].first;
        const auto& points = ranked[position].second;
        if (!selected(rider))
            continue;
        auto participant = byRider.find(rider);
        if (participant == byRider.end())
        {
            const auto player = std::find_if(players.begin(), players.end(),
                                             [&](const SPlayer& p) { return p.m_iTrackCyclist == rider && rider > 0; });
            if (player != players.end())
            {
                GM2_CRequestData created("GameParticipantResult");
                created.AddInt("Userid", GM2_GetParticipantUserId(participants, player->m_sName));
                participant = byRider.emplace(rider, created).first;
            }
        }
        GM2_CRequestData result("TeamResult");
        result.AddInt("Rank", static_cast<int32_t>(position) + 1);
        result.AddInt("HumanRank", humanRank);
        result.AddInt("RaceFinished", static_cast<int32_t>(points) > 0 ? 1 : 0);
        if (participant != byRider.end())
        {
            participant->second.AddObject("TeamResult", result);
            ++humanRank;
        }
    }
    for (const auto& [rider, participant] : byRider)
        request.AppendToArray("ParticipantResults", participant);
    lobby->SendRequest(request.GetName(), request.ToJson());
}
