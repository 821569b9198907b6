#pragma once
// "Update Cyclist Race": keeps DYN_cyclist_fkIDrace (and DYN_track_cyclist_fkIDrace) true.
//
// Registration of race R (prepare-race, pre-stage-of-race, and pre-stage of R's first stage):
//   track modes (7, 8): every track rider's race is cleared, then the riders of every roster of R
//     get R (no invitation condition);
//   UCI class 31/32: the riders of the rosters of R's committed participations (state with
//     STA_invitation_state_value_i_participation 1) get R, without checks or clearing;
//   any other class: R's previous entries are cleared, then the riders of the committed rosters
//     get R, except riders already in another race ("cyclist already register in another race")
//     or in a state that is not rosterable ("cyclist is not rosterable"), who stay out.
// Day turn: every rider whose race's last stage is dated strictly before the new date is
// released (0). Stage dates and game dates are both 12:00 UTC of their day, so a race keeps its
// riders on the day of its last stage and releases them the day after. A race without a last
// stage never releases its riders. Nothing is synchronised here.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

class DBS_CDatabase;

// The day-turn release (see above).
void SFLB_GM2_CGameProcess_UpdateCyclistRace_m_fn_vUpdateCyclistRace(DBS_CDatabase* _poDatabase, Timer_CTime* _poDate);

class GM2_CGameProcess_UpdateCyclistRace : public GM2_CGameProcess
{
public:
    explicit GM2_CGameProcess_UpdateCyclistRace(GM2_CAbstractGameManager* _poManager);

    void OnDayTurn(Timer_CTime* _poDate);
    void OnPrepareRace(int32_t _iRaceId);
    void OnPreStage(int32_t _iStageId);
    void OnPreStageRace(int32_t _iRaceId);
    void m_fn_vRegisterRaceCyclists(int32_t _iRaceId);

    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;
    GM2_CAbstractGameManager::IdConnection m_oOnPrepareRace;
    GM2_CAbstractGameManager::IdConnection m_oOnPreStage;
    GM2_CAbstractGameManager::IdConnection m_oOnPreStageRace;
};
