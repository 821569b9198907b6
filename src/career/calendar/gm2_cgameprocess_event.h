#pragma once
// The dated events of the career year and the process "event" that builds them.
//
// The event list is process-wide: an ordered map from a start date to the records starting that
// day, in insertion order; it owns the records (one per repetition of a repeated event). It is
// rebuilt for the year of each season start and after a game load, and emptied when the process
// is destroyed. Only the career (1) and pro-cyclist (2) modes fill it; in any other mode it stays
// empty and every query finds nothing.
//
// Queries (usable without the process):
//   GetEvent(kind, from, to)   the first record of the kind whose period overlaps [from, to]
//                              (both ends inclusive). With from not the default date (101) and
//                              to 9999/12/31, "to" becomes "from" (the caller's variable too).
//                              None found: the report "GetEvent: event %s not found between
//                              date %s and %s" and null.
//   IsEventAtDate(kind, date)  whether a record of the kind runs on that date.
//   GetEventsAtDate(date)      every record running that date, in list order.
// Pointers stay valid until the list is rebuilt or cleared. The list has no lock (main thread).
//
// The process answers RegSignal_GetIsInterSeason (non-zero on the first day of the running
// "InterSeason" event: the turn engine fires the inter-season turn on that day) and offers the
// debug console group "event" ("print", "now", "jump YYYYMMDD"); ResetEventList is the tests'
// reset hook.
#include "foundation/cdateymd.h"
#include "manager/cdatedevent.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"
#include "services/debugactiongroup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using GM2_CEvent = CDatedEvent;

GM2_CEvent* GetEvent(int32_t _iKind, const CDateYMD& _oFrom, CDateYMD& _oTo);
bool IsEventAtDate(int32_t _iKind, const CDateYMD& _oDate);
std::vector<GM2_CEvent*> GetEventsAtDate(const CDateYMD& _oDate);
// Deletes every record and empties the list.
void ClearEvents();
// Stores an event: a copy of it when it has no repetitions, else its repetitions themselves.
void AddEvent(GM2_CEvent _oEvent);
// The year the list was last built for (0 before the first build).
int32_t GetEventYear();
// Rebuilds the list for a year as the given game mode sees it (1 career, 2 pro cyclist).
void UpdateEvent(int32_t _iGameMode, int32_t _iYear);
// Every record of the list in walk order (start date, then insertion).
std::vector<GM2_CEvent*> GetAllEvents();
// Test hook: empties the list and forgets the year.
void ResetEventList();

class GM2_CGameProcess_Event : public GM2_CGameProcess, public DebugActionGroup
{
public:
    explicit GM2_CGameProcess_Event(GM2_CAbstractGameManager* _poManager);
    ~GM2_CGameProcess_Event() override;

    // Season start: the list of the date's year.
    void OnSeasonStart(CDateYMD _oDate, int32_t _iFlag);
    // The list of the current game date's year; m_bInit is not set.
    void NotifyLoadGame() override;
    // "print" (builds the year's chart, answers "ok"), "now" (the running events' names, one per
    // line), "jump YYYYMMDD" (plays the turns to that date at once), else "invalide commande".
    std::string Execute(const std::string& _sCommand) override;
    // The chart that "print" builds: three header lines, then one line per record.
    std::string BuildChart(int32_t _iYear) const;
    int32_t OnGetIsInterSeason(RegSignalTime _iTime);

    GM2_CAbstractGameManager::NewSeasonConnection m_oOnNewSeasonDate;

private:
    RegSignal_GetIsInterSeason::Connection m_oGetIsInterSeason;
};
