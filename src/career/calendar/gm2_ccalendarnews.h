#pragma once
// The news of the calendar's dated events (house news, news type 1): the opening of each
// invitation period (and the reminder of its deadline), the list of races the player's team
// needs a wildcard for (1 and 3 January), and for every race of the top classes the
// announcement of its wildcards and, a week later, their answer. The closing of a period sends
// nothing. Career news go to the career only; the pro-cyclist career gets its own period news.
//
// A list tag that would be empty (no team invited, no division-10 entrant) reads "-".
// A news whose texts hold a tag that is not set, or whose type or date is refused, is not stored
// and reports itself (GM2_CNews); the invitation-state changes of an event never depend on it.
#include "career/calendar/gm2_ccalendarmanager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DBS_CDatabase;
class GM2_CNews;

// A localised text for a news tag: the application's answer (RegSignal_GetLocText), or, without
// one (headless runs), the text of the local database the news themselves are read from.
std::string GM2_GetNewsLocText(int32_t _iText);

class GM2_CCalendarNews
{
public:
    GM2_CCalendarNews(DBS_CDatabase* _poDatabase, bool _bProCyclist) : m_poDatabase(_poDatabase), m_bProCyclist(_bProCyclist) {}

    // The news of an event fired on its date; the wildcard answer is prepared before the draw
    // (PrepareWildcardAnswer) and sent with the granted teams after it (SendWildcardAnswer).
    void m_fn_vSend(const SCalendarEvent& _oEvent, int64_t _i64Date, const std::vector<SInvitationPeriod>& _vPeriods);
    std::unique_ptr<GM2_CNews> PrepareWildcardAnswer(int32_t _iRace, int64_t _i64Date);
    static void SendWildcardAnswer(std::unique_ptr<GM2_CNews> _poNews, const std::string& _sGranted);

    // Division-10 entrants of a race (participating states only), by team name.
    std::vector<std::string> DivisionTenEntrants(int32_t _iRace);

private:
    void WildcardAnnouncement(int32_t _iRace, int64_t _i64Date, int64_t _i64Answer);
    void WildcardRaces(int32_t _iKind, int64_t _i64Date);
    void PeriodOpening(int32_t _iPeriod, const std::vector<SInvitationPeriod>& _vPeriods);
    std::string DivisionTenName();

    DBS_CDatabase* m_poDatabase;
    bool m_bProCyclist;
};
