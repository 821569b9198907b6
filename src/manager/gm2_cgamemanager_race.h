#pragma once
// The single race (game mode 3) and track racing (game mode 7): a race or a stage chosen by the
// player through "GameManager_SelectRace" / "GameManager_SelectStage" (RegSignal_SelectRace,
// RegSignal_SelectStage), with only the processes needed to prepare and run it. Processes and
// run order in gm2_cgamemanager_race.cpp.
//
// Single race: choosing a race deselects (STA_stage 0x07 = 0) every subset stage of another
// race, renumbers the races' first and last stages, selects the start date (the race's first
// stage's day in the starting year) and initialises the game; choosing a stage does the same
// around that stage, makes it current and prepares it. The end of a stage jumps the date to
// the next stage's day, the turns between firing once each.
//
// Track: construction deselects every subset stage and zeroes DYN_track_cyclist 0x08; choosing
// a stage selects exactly that one, selects its start date and initialises; choosing a race
// chooses its first stage; RegSignal_SetTrackGameMode changes the manager's game mode.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cmodeprocesses.h"

#include "foundation/regsignal.h"

class GM2_CGameManager_Race : public GM2_CAbstractGameManager
{
public:
    explicit GM2_CGameManager_Race(DBS_CDatabase* _poDatabase);
    const GM2_CModeProcesses& GetModeProcesses() const;
    GM2_IJournal* m_fn_poGetJournal() override;

    void OnSelectRace(int32_t _iRaceId);
    void OnSelectStage(int32_t _iStageId);

private:
    // STA_stage 0x07 = 0 for every subset stage of another race.
    void DeselectOtherRaces(int32_t _iRaceId);

    RegSignal_SelectRace::Connection m_oSelectRace;
    RegSignal_SelectStage::Connection m_oSelectStage;
};

class GM2_CGameManager_Track : public GM2_CAbstractGameManager
{
public:
    explicit GM2_CGameManager_Track(DBS_CDatabase* _poDatabase);
    const GM2_CModeProcesses& GetModeProcesses() const;

    void OnSetTrackGameMode(int32_t _iGameMode) { m_iGameMode = _iGameMode; }
    void OnSelectRace(int32_t _iRaceId);
    void OnSelectStage(int32_t _iStageId);

private:
    RegSignal_SetTrackGameMode::Connection m_oSetTrackGameMode;
    RegSignal_SelectRace::Connection m_oSelectRace;
    RegSignal_SelectStage::Connection m_oSelectStage;
};

void SFLB_GM2_CGameManager_Race_ConnectProcesses(GM2_CAbstractGameManager& m, const GM2_CModeProcesses& p);
void SFLB_GM2_CGameManager_Track_ConnectProcesses(GM2_CAbstractGameManager& m, const GM2_CModeProcesses& p);
