#pragma once
// The place-holder of a game process that has not been built yet. A mode's connection routine
// (gm2_cgamemanager_*.cpp) links one connection per signal the real process listens to; until
// the real process lands its slot holds a stand-in, which does nothing on any signal but, while
// a journal is installed (tests, the career driver's trace), writes "<slot>.<signal>" into it.
// A stand-in computes nothing and answers 0 to m_oSignalStageEnd.
//
// Connection names are the ones real processes use, one per manager signal:
//   m_oOnInit, m_oOnInitBeforeTeamSelected, m_oOnInterSeason               ()
//   m_oOnPrepareRace, m_oOnPrepareStage, m_oOnPreStage, m_oOnPreStageRace   (race or stage id)
//   m_oOnDayTurn, m_oOnWeekTurn, m_oOnMonthTurn, m_oOnYearTurn               (Timer_CTime*)
//   m_oOnStageEndRace (stage, race server), m_oOnStageEnd (stage), m_oOnNewSeasonDate (date, flag)
// plus the links between processes: the classification's result signal m_oSignalResult
// (three ints) heard through m_oOnClassificationResult, the race palmares's m_oSignalPalmares
// heard through m_oOnRacePalmares.
//
// Connecting a real process: give it the connections it needs under these names, change the
// slot's type and its creation line in the mode's factory; the connection routine's lines stay.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include <string>
#include <vector>

class GM2_CProcessStandIn final : public GM2_CGameProcess
{
public:
    // _szSlot: the process's class name without its prefix ("Calendar"), used in the journal;
    // _szDisplayName: the name the real process gives itself ("Build CALENDAR", "" keeps UNNAMED).
    GM2_CProcessStandIn(GM2_CAbstractGameManager* _poManager, const char* _szSlot, const char* _szDisplayName);

    const std::string& GetSlot() const { return m_sSlot; }

    // The journal the stand-ins write into while installed (not owned); returns the previous one.
    static std::vector<std::string>* SetJournal(std::vector<std::string>* _pvJournal);
    static std::vector<std::string>* GetJournal();

    using ResultSignal = Signal<void, int32_t, int32_t, int32_t>;
    using PalmaresSignal = Signal<void>;

    GM2_CAbstractGameManager::VoidConnection m_oOnInit;
    GM2_CAbstractGameManager::VoidConnection m_oOnInitBeforeTeamSelected;
    GM2_CAbstractGameManager::VoidConnection m_oOnInterSeason;
    GM2_CAbstractGameManager::IdConnection m_oOnPrepareRace;
    GM2_CAbstractGameManager::IdConnection m_oOnPrepareStage;
    GM2_CAbstractGameManager::IdConnection m_oOnPreStage;
    GM2_CAbstractGameManager::IdConnection m_oOnPreStageRace;
    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnWeekTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnMonthTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnYearTurn;
    GM2_CAbstractGameManager::StageEndRaceConnection m_oOnStageEndRace;
    GM2_CAbstractGameManager::StageEndConnection m_oOnStageEnd;
    GM2_CAbstractGameManager::NewSeasonConnection m_oOnNewSeasonDate;
    ResultSignal m_oSignalResult;
    ResultSignal::Connection m_oOnClassificationResult;
    PalmaresSignal m_oSignalPalmares;
    PalmaresSignal::Connection m_oOnRacePalmares;

private:
    void Record(const std::string& _sWhat) const;
    void OnInit() { Record("Init"); }
    void OnInitBeforeTeamSelected() { Record("InitBeforeTeamSelected"); }
    void OnInterSeason() { Record("InterSeason"); }
    void OnPrepareRace(int32_t _iRace) { Record("PrepareRace " + std::to_string(_iRace)); }
    void OnPrepareStage(int32_t _iStage) { Record("PrepareStage " + std::to_string(_iStage)); }
    void OnPreStage(int32_t _iStage) { Record("PreStage " + std::to_string(_iStage)); }
    void OnPreStageRace(int32_t _iRace) { Record("PreStageRace " + std::to_string(_iRace)); }
    void OnDayTurn(Timer_CTime* _poDate) { RecordDate("DayTurn", _poDate); }
    void OnWeekTurn(Timer_CTime* _poDate) { RecordDate("WeekTurn", _poDate); }
    void OnMonthTurn(Timer_CTime* _poDate) { RecordDate("MonthTurn", _poDate); }
    void OnYearTurn(Timer_CTime* _poDate) { RecordDate("YearTurn", _poDate); }
    void OnStageEndRace(int32_t _iStage, void*) { Record("StageEndRace " + std::to_string(_iStage)); }
    int32_t OnStageEnd(int32_t _iStage)
    {
        Record("StageEnd " + std::to_string(_iStage));
        return 0;
    }
    void OnNewSeasonDate(CDateYMD _oDate, int32_t _iFlag);
    void OnClassificationResult(int32_t, int32_t, int32_t) { Record("ClassificationResult"); }
    void OnRacePalmares() { Record("RacePalmares"); }
    void RecordDate(const char* _szSignal, const Timer_CTime* _poDate) const;

    std::string m_sSlot;
};

// Every stand-in of a manager's process list, by slot name ("" when all processes are real).
std::string GM2_ListStandIns(const GM2_CAbstractGameManager& _oManager);
