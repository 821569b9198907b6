#pragma once
// The game manager: one object per game in progress, for the chosen game mode, over the game
// (server) database. It keeps where the game stands (the current date and the ordered stages
// still to be played), owns the processes of the mode and fires, in a fixed order, the
// member signals those processes listen to. It applies no game rule itself.
//
// Modes and processes. A mode is described by a GM2_CProcessFactory handed to the
// constructor: the factory creates the four processes every mode has (classification,
// classification palmares, fitness, equipments, in that order), then the mode's own ones, and
// its ConnectProcesses routine links their connections to the member signals. That routine is
// the one place where a mode's run order is written: it reads top to bottom, one signal after
// the other, each listener in calling order (a signal calls its listeners in link order). The
// turn engine and stage progression then only fire the signals.
//
// Member signals (no lock; fired on the main thread):
//   m_oSignalInit, m_oSignalInitBeforeTeamSelected, m_oSignalInterSeason    ()
//   m_oSignalPrepareRace, m_oSignalPreStageRace                             (race id)
//   m_oSignalPrepareStage, m_oSignalPreStage                                (stage id)
//   m_oSignalDayTurn, m_oSignalWeekTurn, m_oSignalMonthTurn, m_oSignalYearTurn (new date)
//   m_oSignalStageEndRace                              (stage id, in-race server object)
//   m_oSignalStageEnd                                  (stage id) -> last listener's int
//   m_oSignalNewSeasonDate                             (date, 1 new year / 0 game start)
// With no listener a signal does nothing and answers 0.
//
// Tables. GAM_config row 0: current date (0x3B0B, a 32-bit cell read unsigned), first launch,
// starting year, current stage, game mode. STA_stage and STA_race: the stage calendar
// (gm2_cabstractgamemanager_calendar.cpp). The queries and the race participations read and
// write DYN_cyclist, DYN_team, DYN_team_race, DYN_sponsor_regions, STA_region, STA_race_rules
// and STA_UCI_class (..._queries.cpp, ..._raceparticipation.cpp). A missing row reads as 0.
//
// Dates are time values of 12:00:00 UTC of their day, 64-bit in memory, whatever the machine's
// time zone.
//
// The manager also answers registered signals (gm2_signals.h and the foundation's list) while
// it exists: database, current date, year, month, day, race and stage, participations,
// rosters, invitations, start date, race dates, team counts, regions, bash fatigue.
//
// Re-entry: m_iLock counts the manager operations in progress that must not be re-entered (the
// day turn). Take it through GM2_CManagerLock, which always gives it back, also when a process
// throws, so an exception can never leave the manager locked.
#include "foundation/cdateymd.h"
#include "foundation/signal.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_signals.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DBS_CDatabase;
class GM2_CAbstractGameManager;
class GM2_CCommonServices;
class GM2_CGameProcess;
class GM2_IJournal;
class ProCyclistTriggers;

// What a game mode contributes to its manager: its processes and their run order.
class GM2_CProcessFactory
{
public:
    virtual ~GM2_CProcessFactory() = default;
    // The mode's name in the log tags around the connection ("Career" gives
    // "<SFLB_GM2_CGameManager_Career_ConnectProcesses>").
    virtual const char* GetModeName() const = 0;
    // The processes every mode has, in this order: classification, classification palmares,
    // fitness, equipments; each handed to m_fn_poAddProcess, the typed pointers set.
    virtual void CreateCommonProcesses(GM2_CAbstractGameManager& _oManager) {}
    // The mode's own processes, in creation order.
    virtual void CreateModeProcesses(GM2_CAbstractGameManager& _oManager) {}
    // The connection routine: m_fn_vDisconnectProcesses first, then every link in run order.
    // Called once by the constructor; calling it again rebuilds the same links.
    virtual void ConnectProcesses(GM2_CAbstractGameManager& _oManager) = 0;
};

class GM2_CAbstractGameManager
{
public:
    // Game modes.
    static constexpr int32_t GAMEMODE_CAREER = 1;
    static constexpr int32_t GAMEMODE_PROCYCLIST = 2;
    static constexpr int32_t GAMEMODE_RACE = 3;
    static constexpr int32_t GAMEMODE_MULTI = 6;
    static constexpr int32_t GAMEMODE_TRACK = 7;

    using VoidSignal = Signal<void>;
    using IdSignal = Signal<void, int32_t>;
    using DateSignal = Signal<void, Timer_CTime*>;
    using StageEndRaceSignal = Signal<void, int32_t, void*>; // stage id, in-race server
    using StageEndSignal = Signal<int32_t, int32_t>;
    using NewSeasonSignal = Signal<void, CDateYMD, int32_t>;
    using VoidConnection = VoidSignal::Connection;
    using IdConnection = IdSignal::Connection;
    using DateConnection = DateSignal::Connection;
    using StageEndRaceConnection = StageEndRaceSignal::Connection;
    using StageEndConnection = StageEndSignal::Connection;
    using NewSeasonConnection = NewSeasonSignal::Connection;

    // Construction: stores the database and mode, creates the common services, selects the
    // current date, answers the registered signals, writes the mode into GAM_config, creates
    // the common processes (factory), builds and dates the stage subset, creates the mode's
    // processes and runs its connection routine (logged between tags). A null factory builds
    // no process. If a process constructor throws, what was built is destroyed and the
    // exception propagates.
    GM2_CAbstractGameManager(DBS_CDatabase* _poDatabase, int32_t _iGameMode,
                             std::unique_ptr<GM2_CProcessFactory> _poFactory);
    virtual ~GM2_CAbstractGameManager();
    GM2_CAbstractGameManager(const GM2_CAbstractGameManager&) = delete;
    GM2_CAbstractGameManager& operator=(const GM2_CAbstractGameManager&) = delete;

    // ---- Processes --------------------------------------------------------------------------
    // Appends a process to the list, which owns it; returns it.
    GM2_CGameProcess* m_fn_poAddProcess(std::unique_ptr<GM2_CGameProcess> _poProcess);
    template <typename T>
    T* m_fn_poAdd(std::unique_ptr<T> _poProcess)
    {
        T* process = _poProcess.get();
        m_fn_poAddProcess(std::move(_poProcess));
        return process;
    }
    const std::vector<std::unique_ptr<GM2_CGameProcess>>& GetProcesses() const { return m_apoProcesses; }
    // Runs the mode's connection routine again, between its log tags.
    void m_fn_vConnectProcesses();
    // Empties thirteen member signals (all but m_oSignalStageEnd).
    void m_fn_vDisconnectProcesses();
    // The manager's load hook, then NotifyLoadGame of every process in list order.
    void m_fn_vNotifyLoadGame();
    // NotifySaveDbServer of every process in list order.
    void m_fn_vNotifySaveDbServer();

    bool m_fn_bGetLock() const { return m_iLock > 0; }
    bool m_fn_bIsCareerLike() const { return m_iGameMode == 1 || m_iGameMode == 2; }
    bool m_fn_bIsTrackMode() const { return m_iGameMode == 7 || m_iGameMode == 8; }
    int32_t GetGameMode() const { return m_iGameMode; }
    GM2_CCommonServices* GetCommonServices() const { return m_poCommonServices.get(); }

    // ---- Turns (gm2_cabstractgamemanager_turns.cpp) -----------------------------------------
    // One day forward: refused (report, log line) while a day turn runs; nothing on a stage day.
    // Writes the new date, runs the due turns, synchronises, prepares a stage due on the new day
    // and saves the weekly autosave when the ISO week changed.
    void m_fn_vDayTurn();
    // Fires the turns due between the stored date and _poNewDate in the order year, month,
    // week, inter-season, 21 June, day; stores the new date only in the day step, after the turns.
    void m_fn_vPlayTurns(Timer_CTime* _poNewDate);
    void m_fn_vInit();
    void m_fn_vInitBeforeTeamSelected();
    // The weekly autosave's file: the autosave folder (27) + "<profile>-<y>-<m>-<d>.wdb", the
    // profile name made a plain file name; "" when the folder is unset.
    std::string m_fn_sGetAutosavePath(const Timer_CTime& _oDate) const;

    // ---- Stage progression (gm2_cabstractgamemanager_stages.cpp) ----------------------------
    void m_fn_vPrepareStage(int32_t _bForce);
    void m_fn_vPreStage();
    // Fires m_oSignalStageEndRace then m_oSignalStageEnd, answers the latter.
    int32_t m_fn_iFireStageEnd(void* _poRaceServer);
    // The whole end of a stage as the application runs it: log, both end signals, m_fn_vEndStage.
    int32_t m_fn_iEndStageFlow(void* _poRaceServer);
    bool m_fn_bIsLastStage();
    void m_fn_vWithdrawCyclist(int32_t _iCyclistId, int32_t _iRaceId, int32_t _iStageId, int32_t _iReason);
    float m_fn_fGetNumStagesLeft(int32_t _iRaceId);
    int32_t m_fn_iGetCyclistStageRank(int32_t _iCyclistId, int32_t _iStageId);
    int32_t m_fn_iGetRaceClassificationRank(int32_t _iCyclistId, int32_t _iRaceId, int32_t _iClassificationType);

    // ---- Virtual operations of the modes ----------------------------------------------------
    virtual void m_fn_vSetNextStageIndex(int32_t _iSortedIndex) {}
    // End of the current stage: advance to the next selected stage of the subset (career-like
    // modes, or any stage but the last one), date jump in the single race, preparation.
    virtual void m_fn_vEndStage();
    virtual bool m_fn_bIsStageDateReached();
    // The pro-cyclist triggers (manager/procyclisttriggers.h); null in the modes without them.
    virtual ProCyclistTriggers* m_fn_poGetProCyclistTriggers() { return nullptr; }
    // Rider states from injuries and races (DYN_cyclist_fkIDcyclist_state): 1 in a race, 3
    // available, 9 injured until the injury's days from 1 January have passed.
    virtual void m_fn_vUpdateCyclistStates();
    virtual void* m_fn_poGetModeObject() { return nullptr; }
    virtual void m_fn_vOnNotifyLoadGame() {}
    // The journal of the modes that have one (career, pro cyclist, single race); null here.
    virtual GM2_IJournal* m_fn_poGetJournal() { return nullptr; }
    // The mode's factory (owned by the manager); null when built without one.
    GM2_CProcessFactory* GetProcessFactory() const { return m_poFactory.get(); }

    // ---- Date and stage calendar ------------------------------------------------------------
    void InitCurrentDate();
    void SelectCurrentDate(int32_t _iDay, int32_t _iMonth, int32_t _iYear);
    void SelectCurrentDate(int64_t _i64Time);
    int64_t m_fn_iGetCurrentDate();
    int32_t m_fn_iGetCurrentDay();   // day of the year, 0 for 1 January
    int32_t m_fn_iGetCurrentMonth(); // 1..12
    int32_t m_fn_iGetCurrentYear();
    CDateYMD m_fn_oGetCurrentDateYMD() const { return m_oCurrentDate; }
    const Timer_CTime& GetGameTime() const { return m_oGameTime; }
    int32_t m_fn_iGetCurrentStageId();
    int32_t m_fn_iGetCurrentRaceId();
    bool m_fn_bIsStageToCome(int32_t _iStageId) const;
    int32_t m_fn_iGetRaceStageToday(int32_t _iRaceId);
    int32_t m_fn_iGetCyclistCurrentStage(int32_t _iCyclistId);
    void m_fn_vInitRaceDate(int32_t _iOffsetYear);
    void m_fn_vUpdateRaceDate();
    void m_fn_vSelectStartDate(int32_t _iDay, int32_t _iMonth, int32_t _iYear);
    void m_fn_vUpdateFirstAndLastStage();
    // The stage ids of the subset in sorted order (date, then id).
    const std::vector<int32_t>& GetStageSubset() const { return m_aiStageSubset; }
    int32_t GetNextStageSortedIndex() const { return m_iNextStageSortedIndex; }

    // ---- Queries ----------------------------------------------------------------------------
    int32_t m_fn_iGetMaxTeamForRace(int32_t _iRaceId);
    int32_t m_fn_iGetCountryOfRegion(int32_t _iLocationId);
    int32_t m_fn_iCompareRegions(int32_t _iA, int32_t _iB);
    int32_t m_fn_iGetSponsorRegionLink(int32_t _iLocationId, int32_t _iTeamId);
    // Riders of the team + 1 when it has riders; 1 when it has none but a higher team id has
    // riders; 0 otherwise. Kept so: the front count of the scripts relies on it.
    int32_t m_fn_iGetNumCyclistsInTeam(int32_t _iTeamId);
    // The exact number of riders of the team.
    int32_t m_fn_iGetExactNumCyclistsInTeam(int32_t _iTeamId);
    int32_t m_fn_iGetNumYoungCyclistsInTeam(int32_t _iTeamId);
    float m_fn_fGetBashFatigue(float _fValue);
    std::string m_fn_vFindFirstLastName(const std::string& _sLastName, const std::string& _sFirstName, int32_t _iDepth);

    // ---- Race participation -----------------------------------------------------------------
    int32_t m_fn_iGetTeamRaceParticipationKey(int32_t _iTeamId, int32_t _iRaceId);
    void m_fn_vChangeInvitationState(int32_t _iTeamId, int32_t _iRaceId, int32_t _iState);
    int32_t m_fn_iAddInvitationState(int32_t _iTeamId, int32_t _iRaceId, int32_t _iState, float _fValue);
    int32_t m_fn_iGetInvitationState(int32_t _iTeamId, int32_t _iRaceId);
    void m_fn_vSetTeamRoster(int32_t _iRaceId, int32_t _iTeamId, const GM2_CyclistIdList* _poRoster);
    GM2_CyclistIdList m_fn_poGetTeamRoster(int32_t _iRaceId, int32_t _iTeamId);
    void m_fn_vSetParticipationRoster(int32_t _iKey, const GM2_CyclistIdList* _poRoster);
    GM2_CyclistIdList m_fn_poGetParticipationRoster(int32_t _iKey);
    void m_fn_vClearParticipationRoster(int32_t _iKey);
    void m_fn_vClearParticipations();
    void m_fn_vInviteTeams(int32_t _iRaceId, int32_t _iMode, int32_t _iValue);
    void m_fn_vInviteTeamsForCurrentRace(int32_t _iValue, bool _bFirst, bool _bSecond);
    int32_t m_fn_iGetNumTeamsInDivision(int32_t _iDivision);
    void m_fn_vPrepareTournamentParticipation();
    void m_fn_vPrepareLadderParticipation();
    void m_fn_vRemoveNonPlayingTeams();
    // Path of the race's custom start list: the start-list folder (39) + its file name +
    // ".xml"; "" when the name from the database is not a plain file name or there is no folder.
    std::string m_fn_sGetCustomStartListPath(int32_t _iRaceId, DBS_CDatabase* _poDatabase);
    int32_t m_fn_bCheckXmlCustomStartList(int32_t _iRaceId, DBS_CDatabase* _poDatabase);
    void m_fn_vLoadXmlCustomStartList(int32_t _iRaceId);

    // ---- Member signals ---------------------------------------------------------------------
    VoidSignal m_oSignalInit;
    VoidSignal m_oSignalInitBeforeTeamSelected;
    VoidSignal m_oSignalInterSeason;
    IdSignal m_oSignalPrepareRace;
    IdSignal m_oSignalPrepareStage;
    IdSignal m_oSignalPreStage;
    IdSignal m_oSignalPreStageRace;
    DateSignal m_oSignalDayTurn;
    DateSignal m_oSignalWeekTurn;
    DateSignal m_oSignalMonthTurn;
    DateSignal m_oSignalYearTurn;
    StageEndRaceSignal m_oSignalStageEndRace;
    StageEndSignal m_oSignalStageEnd;
    NewSeasonSignal m_oSignalNewSeasonDate;

    DBS_CDatabase* m_poDatabase = nullptr;

    // Processes every mode has (set by the factory; owned by the process list).
    GM2_CGameProcess* m_poProcessClassification = nullptr;
    GM2_CGameProcess* m_poProcessClassifPalmares = nullptr;
    GM2_CGameProcess* m_poProcessFitness = nullptr;
    GM2_CGameProcess* m_poProcessTeamManager = nullptr;
    GM2_CGameProcess* m_poProcessEquipments = nullptr;

protected:
    friend class GM2_CManagerLock;

    // Fires the database synchronisation when the game database is distributed.
    void SendSynchronization();
    // Builds the stage subset again from STA_stage (query of the mode) and sorts it.
    void BuildStageSubset();
    // Sorts the subset by date (STA_stage column 0x05), then id.
    void SortStageSubset();
    // The report of a date getter used before the date was selected.
    void ReportUninitializedDate(const char* _szGetter) const;

    bool m_bCurrentDateInitialized = false;
    int32_t m_bJumpToStageDate = 0;
    int32_t m_bSoloGame = 1;
    int32_t m_iLock = 0;
    int32_t m_iGameMode = 0;
    Timer_CTime m_oGameTime;
    CDateYMD m_oCurrentDate;
    int32_t m_iLastPreparedStageIndex = -1;
    int32_t m_iNextStageSortedIndex = 0;
    std::vector<int32_t> m_aiStageSubset;

private:
    void ConnectRegisteredSignals();
    // Registered-signal handlers whose signature differs from the operation's.
    DBS_CDatabase* OnGetGameDatabase() { return m_poDatabase; }
    void OnSetGameDatabase(DBS_CDatabase* _poDatabase) { m_poDatabase = _poDatabase; }
    void OnUpdateCyclistStates() { m_fn_vUpdateCyclistStates(); }
    RegSignalTime OnGetCurrentDate() { return m_fn_iGetCurrentDate(); }
    CDateYMD OnGetCurrentDateYMD() { return m_oCurrentDate; }
    GM2_CGameProcess* OnGetTeamManagerProcess() { return m_poProcessTeamManager; }

    std::unique_ptr<GM2_CProcessFactory> m_poFactory;
    std::unique_ptr<GM2_CCommonServices> m_poCommonServices;
    std::vector<std::unique_ptr<GM2_CGameProcess>> m_apoProcesses;
    struct SConnections;
    std::unique_ptr<SConnections> m_poConnections; // the answered registered signals
};

// Holds the manager's re-entry lock for one operation. Acquired() is false (and nothing is
// held) when another operation already holds it. Released on destruction, whatever happened.
class GM2_CManagerLock
{
public:
    explicit GM2_CManagerLock(GM2_CAbstractGameManager& _oManager);
    ~GM2_CManagerLock();
    GM2_CManagerLock(const GM2_CManagerLock&) = delete;
    GM2_CManagerLock& operator=(const GM2_CManagerLock&) = delete;
    bool Acquired() const { return m_bAcquired; }

private:
    GM2_CAbstractGameManager& m_oManager;
    bool m_bAcquired;
};
