#pragma once
// The invitation season of the calendar: four invitation periods per year, the dated calendar
// events of the year (period opening and closing, the wildcard lists, and for every race of the
// top classes 1, 2, 3, 6 and 7 its wildcard announcement and answer a week later), the daily
// answer to the player's requests for a place (state 4 -> 3 accepted, or 6 refused with his riders
// cleared; accepted requests push the teams ranked beyond the field size to 6), and the period
// questions of the scripts (RegSignal_GetCalendarPeriodeInfo).
//
// The events are scheduled records; the day turn answers the requests, then hands back the
// records due that day in scheduling order (a day fired twice gives them twice). What each event
// does for the player (its news) belongs to the calendar news; the records say which event it is.
// Dates are 12:00 UTC of their day, as every game date.
#include "foundation/regsignal.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class DBS_CDatabase;

// The division-10 teams entered in a race (rows in a participating state), in row order.
std::vector<int32_t> GM2_GetDivisionTenEntrants(DBS_CDatabase* _poDatabase, int32_t _iRace);

enum ECalendarEventKind : int32_t
{
    ECALENDAREVENT_PeriodOpening,
    ECALENDAREVENT_PeriodClosing,
    ECALENDAREVENT_WildcardRaces,
    ECALENDAREVENT_WildcardAnnouncement,
    ECALENDAREVENT_WildcardAnswer,
};
// PeriodClosing events carry the period index; its end is the period's end.

struct SCalendarEvent
{
    int32_t eKind = 0;
    int32_t iValue = 0;      // period index, wildcard-list kind (0, 1) or race key
    int64_t i64Answer = 0;   // the answer date of an announcement
};

struct SInvitationPeriod
{
    int64_t i64Start = 0, i64End = 0, i64Deadline = 0, i64Opening = 0;
};

class GM2_CCalendarManager
{
public:
    explicit GM2_CCalendarManager(DBS_CDatabase* _poDatabase);

    void m_fn_vBuildYear(int32_t _iYear);
    void m_fn_vResetYear(int32_t _iYear);
    // The requests of the day are answered; the records due on the date come back.
    std::vector<SCalendarEvent> m_fn_vDayTurn(int64_t _i64Date);
    // Kind 0: 4; 1: index of the last period whose deadline is at or before the value (0 before
    // the first); 2, 3, 4: start, end, deadline of period value (0 for an index outside 0..3).
    RegSignalTime m_fn_iGetPeriodInfo(RegSignalTime _iValue, int32_t _iKind);
    // Answers the state-4 rows; the accepted and refused races, ascending.
    void m_fn_vAnswerInvitationRequests(std::vector<int32_t>* _pvAccepted = nullptr, std::vector<int32_t>* _pvRefused = nullptr);

    // The invitation-state changes of an event: the wildcard answer draws the race's wildcards
    // among its state-2 rows (the places the division-10 entrants leave free); the closing of a
    // period confirms (3 -> 1) or finally refuses (4, 5, 6 -> 7) the player's rows of the races
    // starting by the end of the period. The other events change no state. The names of the
    // teams granted a wildcard come back, each followed by "\n".
    std::string m_fn_vApplyEvent(const SCalendarEvent& _oEvent, bool _bProCyclist);

    const std::vector<SInvitationPeriod>& GetPeriods() const { return m_vPeriods; }
    const std::multimap<int64_t, SCalendarEvent>& GetEvents() const { return m_mmapEvents; }

private:
    void EnsureYear();

    DBS_CDatabase* m_poDatabase;
    RegSignal_GetCalendarPeriodeInfo::Connection m_oPeriodInfoSlot;
    std::vector<SInvitationPeriod> m_vPeriods;
    std::multimap<int64_t, SCalendarEvent> m_mmapEvents;
    bool m_bInitialized = false;
};
