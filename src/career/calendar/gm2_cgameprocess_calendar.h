#pragma once
// The process "Build CALENDAR": at each season start it builds the season's calendar from the
// server database and leaves it as DYN_team_race rows (one per team and race, with the
// invitation state of the UCI rule table).
//
// Inputs, read again at each build: the calendar races (every race whose UCI class is of
// category 0 or 1), the previous season's results per race (palmares of year - 1, credited to
// the rider's current team), the national riders per (team, country) and three team strengths
// (weighted mean of the five best riders' characteristic families, read through
// RegSignal_GetCyclistCarac).
//
// Build: team calendars for divisions 10, 11, 12 and 20 wish and book races period by period,
// each race selects its field, the player's team gets its own invitation list, then the
// national championships (classes 22, 23: state 8 entered, 7 not) are given to the teams with
// riders of the country and the nations races (classes 31, 32) to the 25 best-ranked national
// teams (state 3). In a career the player's foreign wildcard requests then become state 5.
//
// At a new year (flag 1) the rows of the previous season are removed before the build, so each
// (team, race) has one row. The calendar manager holds the year's invitation periods and dated
// events; it answers the player's requests every day. Reports go through the assertion service; nothing stops the build.
#include "career/calendar/gm2_ccalendarmanager.h"
#include "career/calendar/gm2_ccalendarrace.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include <cstdint>
#include <set>
#include <vector>

class GM2_CGameProcess_Calendar : public GM2_CGameProcess
{
public:
    explicit GM2_CGameProcess_Calendar(GM2_CAbstractGameManager* _poManager);

    void m_fn_vOnSeasonStart(CDateYMD _oDate, int32_t _iFlag);
    // Turns heard for the run journal only until the invitation periods and the form log exist.
    void m_fn_vOnInitBeforeTeamSelected();
    void m_fn_vOnDayTurn(Timer_CTime* _poDate);
    void m_fn_vOnWeekTurn(Timer_CTime* _poDate);
    void m_fn_vBuildSeasonCalendar(int32_t _iYear);

    // Inputs of the build.
    void m_fn_vGetPreviousSeasonResults(GM2_PreviousResultsMap& _mapResults, int32_t _iYear);
    void m_fn_vGetNationalRiders(GM2_NationalRidersMap& _mapRiders);
    void m_fn_vGetTeamStrengths(GM2_TeamStrengthMap& _mapStrengths);
    // The calendar races: STA_race keys, in table order, whose UCI class is of category 0 or 1.
    std::vector<int32_t> SelectCalendarRaces();

    // Static race data: the classes, races and stages the mode does not use are deleted once per
    // game (career, pro cyclist and network modes only); then each race gets its route variant of
    // the season and its stages their file names. A race whose stage files are found nowhere is
    // reported and keeps its stored variant and file names. Races 175 and 248 take their country
    // from the region of their first stage's data; missing stage data is reported and skipped.
    void m_fn_vPruneStaticRaceData();
    void SFLB12_Calendar_FillVariants(long _lYear);
    void m_fn_vSetRaceCountryFromStageData(int32_t _iRaceId);

    // Development team and subscription changes.
    // Whether a team may still ask for a race: classes 11-13 and 17-19 only, not when the team is
    // committed to it already, and only more than 14 days before its first stage.
    bool m_fn_bIsRaceOpenToRequest(int32_t _iRaceId, int32_t _iTeamId);
    // A full race drops its committed team of lowest value to state 6.
    bool m_fn_bMakeRoomInRace(const GM2_CCalendarRace& _oRace);
    // The player's development team books the races its main team could still ask for; they
    // move from the main team (10) to the development team (3).
    void m_fn_vBuildU23Calendar(int32_t _iLinkRow);
    // The rows are DYN_team_race keys listed by their races' first stage ids (the calendar
    // screens' subset); subscribing blocks the overlapping rows (5 -> 2, others 10), cancelling
    // releases those no committed race still overlaps (2 -> 5, others 6).
    void m_fn_vNotifySubscriptionChange(const std::vector<int32_t>& _vRows, int32_t _iRaceId, bool _bSubscribed);
    std::set<int32_t> m_fn_vGetOverlappingEntries(const std::vector<int32_t>& _vRows, int32_t _iRaceId, bool _bCommittedOnly);
    void m_fn_vReleaseEntry(const std::vector<int32_t>& _vRows, int32_t _iRowKey);

    // Fixed entries.
    void m_fn_vInviteNationalChampionships(const GM2_NationalRidersMap& _mapRiders);
    int32_t m_fn_iGetLinkedTeam(int32_t _iTeamId);
    void m_fn_vInviteNationalTeams();
    // Career post-pass: the player's wildcard requests outside his country and zones become 5.
    void m_fn_vReleaseForeignRaces();

    GM2_CCalendarManager m_oCalendarManager;

private:
    // Pro-cyclist rider's calendar, or the career's release of foreign wildcard requests.
    void PostPass();
    // The calendar manager's day: requests answered, then the state changes of the day's events.
    void FireCalendarDay(int64_t _i64Date);

public:
    GM2_CAbstractGameManager::VoidConnection m_oOnInitBeforeTeamSelected;
    GM2_CAbstractGameManager::NewSeasonConnection m_oOnNewSeasonDate;
    GM2_CAbstractGameManager::DateConnection m_oOnDayTurn;
    GM2_CAbstractGameManager::DateConnection m_oOnWeekTurn;
};
