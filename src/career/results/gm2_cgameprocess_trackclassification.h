#pragma once
// Track classification ("TrackClassification"), in the multiplayer and track modes.
//
// After every heat (RegSignal_TrackHeatFinished, fired by the track race; linked at
// construction): one heat result row (DYN_track_heat_result: the heat time, the heat), one
// classification row per place (DYN_track_heat_classification: rider, place, points, result
// row), the heat's rider and points lists (DYN_track_heat), and each rider's running total
// (DYN_track_cyclist 0x2E08) raised by the place's points x the race's factor. Track modes
// (RegSignal_GetTrackRaceMode): 1 points race (each rider's own race points, no factor),
// 3 200-metre time race (places by finish time, 1000 s for a rider who did not cover the path,
// written to 0x2E11; the winner of n riders gets n/1000 more), any other mode the general rule.
// The database is then synchronised (sent only when distributed). Answers the result row's key.
//
// End of a stage (the manager's end-of-stage signal): a track stage (id 1..999) is remembered
// and, in a multiplayer game, the players' standings go to the lobby as "RequestGameDone"
// (GM2_IOnlineGame; none installed or no current game: nothing is sent). Other stage ids are
// the classification's.
#include "career/results/gm2_onlinegame.h"
#include "foundation/regsignal.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include <cstdint>

class IRS2_CSprintManager;
class IRS3_CTrackRace;

// End of a heat: sprint list (its last record is the heat's finish), time over the last 200 m
// (s), the heat's DYN_track_heat key, the track race, the points factor; answers the key of the
// heat result row.
TWK_REGSIGNAL(TrackHeatFinished, int32_t, const IRS2_CSprintManager*, float, int32_t, const IRS3_CTrackRace*, float)

class GM2_CGameProcess_TrackClassification : public GM2_CGameProcess
{
public:
    explicit GM2_CGameProcess_TrackClassification(GM2_CAbstractGameManager* _poManager);
    ~GM2_CGameProcess_TrackClassification() override;

    void m_fn_vOnEndStage(int32_t _iStageID, void* _poRace);
    int32_t m_fn_iOnHeatFinished(const IRS2_CSprintManager* _poSprints, float _fHeatTime, int32_t _iHeat,
                                 const IRS3_CTrackRace* _poRace, float _fFactor);
    void m_fn_vSendGameResults();
    int32_t GetLastStageID() const { return m_iLastStageID; }

    GM2_CAbstractGameManager::StageEndRaceConnection m_oOnStageEndRace;
    RegSignal_TrackHeatFinished::Connection m_oConnHeatFinished;

private:
    int32_t m_iLastStageID = 0;
};
