#pragma once
// "Simulator Engine": the DYN_race_status slots (one row per rider place of a team in a race)
// that the in-race server and the quick simulation read.
//
//   prepare-race (race r): slots for every side with a rider in r (his team; in races 175/248 his
//     national team). In the career and pro-cyclist modes only the human side gets slots (the
//     player's team, or the player's national team in a nations race). perTeam slots per side
//     (RegSignal_GetRaceCyclistByTeam (r, 1)), GetNumTitulaires in a nations race; each filled
//     with the side's riders of r (GM2_SetTeamDefaultRaceStatus).
//     A race prepared again ("Dis donc, on passerait pas 3 fois par PrepareRace par hasard ???")
//     loses its own slots before they are rebuilt; the slots of other races, which may still be
//     running, are kept.
//   prepare-stage (stage s): teams of r with a slotted rider who no longer rides r get their
//     slots refilled with the riders still in r.
//   after-end-of-stage (stage s): on the last stage of r, the race's strategy is dropped (stage
//     races) and its slots are marked (DYN_race_status_value_b_to_delete = 1).
//   day turn: marked slots are deleted (career and pro cyclist only connect it).
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

class GM2_CGameProcess_SimulatorEngine : public GM2_CGameProcess
{
public:
    explicit GM2_CGameProcess_SimulatorEngine(GM2_CAbstractGameManager* _poManager);

    void m_fn_vOnPrepareRace(int32_t _iRaceId);
    void m_fn_vOnPrepareStage(int32_t _iStageId);
    void m_fn_vOnDayTurn(Timer_CTime* _poDate);
    int32_t m_fn_vOnAfterEndOfStage(int32_t _iStageId);

    GM2_CAbstractGameManager::IdConnection m_oOnPrepareRace;
    GM2_CAbstractGameManager::IdConnection m_oOnPrepareStage;
    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;
    GM2_CAbstractGameManager::StageEndConnection m_oOnStageEnd;

private:
    void SendSynchronization();
};
