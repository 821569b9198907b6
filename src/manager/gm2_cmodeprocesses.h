#pragma once
// The processes of the game modes: one typed slot per process any mode creates, the table of
// their display names, and the factory base the mode managers share.
//
// A mode's manager (gm2_cgamemanager_<mode>.cpp) writes two things in one file, top to bottom:
// the creation order of its processes (CreateModeProcesses) and its connection routine
// (SFLB_GM2_CGameManager_<Mode>_ConnectProcesses), one signal after the other in calling order.
// Slots whose process has not been built yet hold a GM2_CProcessStandIn (gm2_cprocessstandin.h),
// which has every connection a process can have under its standard name.
//
// Connecting a new process:
//   1. give the process one connection member per signal it listens to, named as in
//      gm2_cprocessstandin.h (m_oOnDayTurn, m_oOnInit, ...), bound in its constructor;
//   2. change its slot's type below from GM2_CProcessStandIn* to the process's class;
//   3. in each mode that creates it, replace MakeStandIn(manager, "Slot") by
//      manager.m_fn_poAdd(std::make_unique<TheProcess>(&manager));
//   the connection routines already name the right members and need no change, and the
//   run-order tests (tests/manager/mode_connections_test.cpp) keep checking the order.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cprocessstandin.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class GM2_CGameProcess_Bot;
class GM2_CGameProcess_Classification;
class GM2_CGameProcess_ClassifPalmares;
class GM2_CGameProcess_Fitness;
class GM2_CGameProcess_Injuries;
// The race entry and race-day processes (src/career/calendar, src/career/race).
class GM2_CGameProcess_Event;
class GM2_CGameProcess_Calendar;
class GM2_CGameProcess_SimulatorEngine;
class GM2_CGameProcess_GiveDossard;
class GM2_CGameProcess_ChooseWorldChampionship;
class GM2_CGameProcess_RandomWeather;
class GM2_CGameProcess_PrepareTeamsForStage;
class GM2_CGameProcess_UpdateCyclistRace;
class GM2_CGameProcess_RosterRace;
class GM2_CGameProcess_Finance;
class GM2_CGameProcess_Popularity;
class GM2_CGameProcess_TeamManager;
// The result processes (src/career/results).
class GM2_CGameProcess_CyclistRaceStats;
class GM2_CGameProcess_NewsRaceResults;
class GM2_CGameProcess_RacePalmares;
class GM2_CGameProcess_StarOfTheYear;
class GM2_CGameProcess_TrackClassification;
class GM2_CGameProcess_Journal;
// The leaders' processes (src/career/leaders).
class Process_ProgramMaker;
class GM2_CGameProcess_FindLeaderTypes;
class GM2_CGameProcess_ProgramLeader;
class GM2_CGameProcess_FindLeaderSpecialisation;
class GM2_CGameProcess_RosterSeason;
class GM2_CGameProcess_Trainer;
class GM2_CGameProcess_Training;
class GM2_CGameProcess_Satisfaction;
class GM2_CGameProcess_TrainingStages;
// The contracts and the transfer market (src/career/contract, src/career/transfer).
class GameProcess_Contract;
class GM2_CGameProcess_CyclistInvitation;
class GM2_CGameProcess_Transfer;
class GM2_CGameProcess_Sponsors;
class GM2_CGameProcess_Equipments;
// Morale and day feelings (src/career/moral, src/career/dayfeelings).
class GM2_CGameProcess_Moral;
class GM2_CGameProcess_DayFeelings;
// Staff and scouts (src/career/staff).
class GM2_CGameProcess_Staff;
class GM2_CGameProcess_Scout;
// New riders and reserve teams (src/career/youngriders).
class GM2_CGameProcess_CyclistRandomInit;
class GM2_CGameProcess_YoungRiders;

struct GM2_CModeProcesses
{
    // Created for every mode, in this order.
    GM2_CGameProcess_Classification* m_poClassification = nullptr;
    GM2_CGameProcess_ClassifPalmares* m_poClassifPalmares = nullptr;
    GM2_CGameProcess_Fitness* m_poFitness = nullptr;
    GM2_CGameProcess_Equipments* m_poEquipments = nullptr;
    // The modes' own processes (each mode creates some of them).
    GM2_CGameProcess_Event* m_poEvent = nullptr;
    GM2_CGameProcess_CyclistRandomInit* m_poRandomInit = nullptr;
    GM2_CGameProcess_SimulatorEngine* m_poSimulatorEngine = nullptr;
    GM2_CGameProcess_NewsRaceResults* m_poNewsRaceResults = nullptr;
    GM2_CGameProcess_CyclistInvitation* m_poCyclistInvitation = nullptr;
    GM2_CGameProcess_FindLeaderSpecialisation* m_poFindLeaderSpecialisation = nullptr;
    GM2_CGameProcess_Trainer* m_poTrainer = nullptr;
    GM2_CGameProcess_Training* m_poTraining = nullptr;
    GM2_CGameProcess_GiveDossard* m_poGiveDossards = nullptr;
    GM2_CGameProcess_ChooseWorldChampionship* m_poChooseWorldChampionship = nullptr;
    GM2_CGameProcess_RandomWeather* m_poRandomWeather = nullptr;
    GM2_CGameProcess_RosterSeason* m_poRosterSeason = nullptr;
    GM2_CGameProcess_FindLeaderTypes* m_poFindLeaderTypes = nullptr;
    GM2_CGameProcess_Injuries* m_poInjuries = nullptr;
    GM2_CGameProcess_PrepareTeamsForStage* m_poPrepareTeamsForStage = nullptr;
    GM2_CGameProcess_UpdateCyclistRace* m_poUpdateCyclistRace = nullptr;
    GM2_CGameProcess_ProgramLeader* m_poProgramLeader = nullptr;
    GM2_CGameProcess_Finance* m_poFinance = nullptr;
    GM2_CGameProcess_YoungRiders* m_poYoungRiders = nullptr;
    GM2_CGameProcess_TrainingStages* m_poTrainingStages = nullptr;
    GM2_CGameProcess_TeamManager* m_poTeamManager = nullptr;
    GM2_CGameProcess_Staff* m_poStaff = nullptr;
    GM2_CGameProcess_Sponsors* m_poSponsors = nullptr;
    GM2_CGameProcess_Scout* m_poScout = nullptr;
    GM2_CGameProcess_StarOfTheYear* m_poStarOfTheYear = nullptr;
    GM2_CGameProcess_RacePalmares* m_poRacePalmares = nullptr;
    GM2_CGameProcess_Popularity* m_poPopularity = nullptr;
    GM2_CGameProcess_Calendar* m_poCalendar = nullptr;
    GM2_CGameProcess_Satisfaction* m_poSatisfaction = nullptr;
    GM2_CGameProcess_Bot* m_poBot = nullptr;
    GameProcess_Contract* m_poContract = nullptr;
    GM2_CGameProcess_Transfer* m_poTransfers = nullptr;
    GM2_CGameProcess_DayFeelings* m_poDayFeelings = nullptr;
    Process_ProgramMaker* m_poProgramMaker = nullptr;
    GM2_CGameProcess_Journal* m_poJournal = nullptr;
    GM2_CGameProcess_Moral* m_poMoral = nullptr;
    GM2_CGameProcess_CyclistRaceStats* m_poCyclistRaceStats = nullptr;
    GM2_CProcessStandIn* m_poSkillTree = nullptr;
    GM2_CProcessStandIn* m_poKnowledge = nullptr;
    GM2_CProcessStandIn* m_poManagerSatisfaction = nullptr;
    GM2_CProcessStandIn* m_poLeaderRequests = nullptr;
    GM2_CGameProcess_RosterRace* m_poRosterRace = nullptr;
    GM2_CGameProcess_TrackClassification* m_poTrackClassification = nullptr;
};

// A stand-in for the slot (its display name from the table of process names), added to the
// manager's process list.
GM2_CProcessStandIn* MakeStandIn(GM2_CAbstractGameManager& _oManager, const char* _szSlot);
// The filled slots of a mode, in the table's order: slot name and the process object (the object
// its connections are bound to).
std::vector<std::pair<std::string, const void*>> GM2_ListSlots(const GM2_CModeProcesses& _oProcesses);
// The display name a process of that slot gives itself ("" for the ones that keep UNNAMED).
const char* GM2_GetProcessDisplayName(const char* _szSlot);

// The factory base of the five modes: the four common processes, the slot
// table, and the mode's name for the log tags.
class GM2_CModeFactory : public GM2_CProcessFactory
{
public:
    explicit GM2_CModeFactory(const char* _szModeName) : m_szModeName(_szModeName) {}
    const char* GetModeName() const override { return m_szModeName; }
    void CreateCommonProcesses(GM2_CAbstractGameManager& _oManager) override;

    GM2_CModeProcesses m_oProcesses;

private:
    const char* m_szModeName;
};

// The rider states of the career-like modes (career and pro cyclist) from races, injuries and
// the rider's unavailability flag (DYN_cyclist 0x5A).
void GM2_UpdateCareerCyclistStates(DBS_CDatabase* _poDatabase);
