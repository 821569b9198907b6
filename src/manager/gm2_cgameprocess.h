#pragma once
// Base of every game process: the objects that carry the rules of a game (calendar, rosters,
// training, fitness, finances, transfers, classifications, ...). A process only reacts; the
// game manager decides when it runs.
//
// Life of a process:
//   1. created by its game mode (GM2_CProcessFactory, gm2_cabstractgamemanager.h) with the
//      manager as only argument, and handed to the manager's process list, which owns it;
//   2. linked: the mode's connection routine links the process's connections to the manager's
//      member signals, in the mode's run order. A process never links itself to a manager
//      signal and never registers itself from a static constructor;
//   3. NotifyLoadGame once the game's data is in the database (the base sets m_bInit), and
//      NotifySaveDbServer before each save of the server database, both in process-list order;
//   4. destroyed with its manager (its connections unlink themselves).
//
// A derived process adds one SignalConnection member per manager signal it listens to, bound
// in its constructor to one of its member functions:
//
//     class GM2_CGameProcess_Example : public GM2_CGameProcess
//     {
//     public:
//         explicit GM2_CGameProcess_Example(GM2_CAbstractGameManager* manager)
//             : GM2_CGameProcess(manager), m_oOnDayTurn(this, &GM2_CGameProcess_Example::OnDayTurn)
//         { m_sName = "Example"; }
//         GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;
//     private:
//         void OnDayTurn(Timer_CTime* newDate);
//     };
//
// and overrides only the turns it uses. Its database pointer is the manager's database at the
// time of its creation and never follows a later RegSignal_SetGameDatabase.
#include <cstdint>
#include <string>

class DBS_CDatabase;
class GM2_CAbstractGameManager;

class GM2_CGameProcess
{
public:
    explicit GM2_CGameProcess(GM2_CAbstractGameManager* _poManager);
    virtual ~GM2_CGameProcess();
    GM2_CGameProcess(const GM2_CGameProcess&) = delete;
    GM2_CGameProcess& operator=(const GM2_CGameProcess&) = delete;

    // The game's data is in the database. The base marks the process initialised; an override
    // that does not set m_bInit itself leaves the process not ready.
    virtual void NotifyLoadGame();
    // The server database is about to be saved: write in-memory state into it. Empty here.
    virtual void NotifySaveDbServer();
    // A rider has left the game (his DYN_cyclist row is deleted, as by a retirement): drop what is
    // kept in memory about him. Empty here.
    virtual void NotifyCyclistRemoved(int32_t /*_iCyclistId*/) {}

    // Readiness test used before calling into another process: false for null (no report);
    // otherwise m_bInit, after reporting "Process %s not initialized" when it is 0.
    static bool m_fn_bIsReady(const GM2_CGameProcess* _poProcess);
    bool m_fn_bIsReady() const { return m_fn_bIsReady(this); }

    // "starting process '%s'..." and "process '%s' has ended" in the program log.
    void m_fn_vLogStart() const;
    void m_fn_vLogEnd() const;

    const std::string& GetName() const { return m_sName; }
    bool IsInit() const { return m_bInit != 0; }
    GM2_CAbstractGameManager* GetManager() const { return m_poManager; }
    DBS_CDatabase* GetDatabase() const { return m_poDatabase; }

protected:
    GM2_CAbstractGameManager* const m_poManager;
    std::string m_sName = "UNNAMED";
    int32_t m_bInit = 0;
    DBS_CDatabase* const m_poDatabase;
};
