#pragma once
// One race of the season while the calendar is decided (the season build creates one per race of
// the professional calendar). It scores the teams that wish the race, keeps them as ranked
// candidates and decides the field: m_fn_vSelectTeams writes one DYN_team_race row per booked
// candidate through RegSignal_AddInvitationState (accepted 1, 2 or 3; refused 5, 6, 7 or 10) and
// tells each team calendar the answer. Candidates their team did not book get no row.
//
// Race facts read at construction from the server database: country, UCI class, prestige, tour
// type (evaluation mode), the restricted flag of the country's calendar zone, the days of the year
// of its first and last stages and its evaluation period. The three input maps belong to the
// builder; without them only the team value falls back to DYN_team_value_f_rating.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

class DBS_CDatabase;
class GM2_CCalendarTeam;

struct SNationalRiders
{
    float fBestLevel = 0.0f;
    int32_t iCount = 0;
};
struct STeamStrength
{
    float fOverall = 0.0f;
    float fFirstFamily = 0.0f;
    float fSecondFamily = 0.0f;
};
using GM2_NationalRidersMap = std::map<std::pair<int32_t, int32_t>, SNationalRiders>; // (team, country)
using GM2_TeamResultsMap = std::map<int32_t, int32_t>;                                  // team -> 0..6
using GM2_PreviousResultsMap = std::map<int32_t, GM2_TeamResultsMap>;                   // race -> teams
using GM2_TeamStrengthMap = std::map<int32_t, STeamStrength>;

// Day of the year (0 = 1 January) of a stored stage date (32-bit seconds read unsigned).
int32_t GM2_StageDayOfYear(DBS_CDatabase* _poDatabase, int32_t _iStageId);
// Evaluation period 1..9 of a race: the month of the midpoint of its first and last stage dates
// (January-February 1, March 2, April 3, May 4, June-July 5, August 6, September-October 7,
// November 8, December 9).
int32_t GM2_GetRacePeriod(DBS_CDatabase* _poDatabase, int32_t _iRaceId);
// Rider-days of a race: its stages times the riders a team sends (RegSignal_GetRaceCyclistByTeam).
int32_t GM2_GetRaceDays(DBS_CDatabase* _poDatabase, int32_t _iRaceId);
// 0..4: 4 home country, 3/2/1 the race country's calendar zone is the team's first/second/third.
int32_t GM2_GetRaceAffinity(DBS_CDatabase* _poDatabase, int32_t _iRaceId, int32_t _iTeamId);
// Evaluation mode of a tour type: 0 overall, 1 second family, 2 first family ("Type Tour
// inconnu, wtf ??" and 0 for an unknown type).
int32_t GM2_GetEvaluationModeOfTourType(int32_t _iTourType);

struct SRaceCandidate
{
    GM2_CCalendarTeam* poTeam = nullptr;
    float fScore = 0.0f;
    int32_t iPriority = 0;
    mutable int32_t bSelected = 0;
    bool operator<(const SRaceCandidate& _oOther) const;
};

class GM2_CCalendarRace
{
public:
    GM2_CCalendarRace(DBS_CDatabase* _poDatabase, int32_t _iRaceId, const GM2_NationalRidersMap* _pmapNationalRiders,
                      const GM2_TeamResultsMap* _pmapPreviousResults, const GM2_TeamStrengthMap* _pmapTeamStrengths);

    bool m_fn_bIsRestrictedZone() const { return m_bRestricted; }
    int32_t m_fn_iGetEvaluationMode() const { return m_iEvaluationMode; }
    float m_fn_fGetTeamValue(int32_t _iTeamId) const;
    float m_fn_fGetTeamScore(int32_t _iTeamId, int32_t _iAffinity) const;
    void m_fn_vAddCandidate(GM2_CCalendarTeam* _poTeam, int32_t _iPriority, int32_t _iAffinity);
    void m_fn_vSetTeamSelected(int32_t _iTeamId);
    bool m_fn_bIsEligible(const GM2_CCalendarTeam* _poTeam) const;
    void m_fn_vSelectTeams();
    // Grants the race's first n applicants (state 2 rows by interest, highest first) a wildcard
    // (9) and refuses the others (7; the player's refused row loses its riders; in a pro-cyclist
    // career the rider's refused row gets subscription 7 and his subscription-10 rows of races
    // overlapping this one get 6). Answers the granted teams' names, each followed by "\n".
    std::string m_fn_vSelectWildcards(int32_t _iNumWildcards, bool _bProCyclist);
    // The score of a team's candidate entry; nothing when the team is not a candidate.
    const SRaceCandidate* m_fn_poFindCandidate(int32_t _iTeamId) const;

    DBS_CDatabase* m_poDatabase;
    int32_t m_iRaceId;
    int32_t m_iCountry;
    int32_t m_iUCIClass;
    float m_fPrestige;
    int32_t m_iCategoryRank;
    int32_t m_iMaxTeams;
    int32_t m_iEvaluationMode;
    bool m_bRestricted;
    int32_t m_iFirstDay;
    int32_t m_iLastDay;
    int32_t m_iPeriod;
    int32_t m_iRaceDays;
    const GM2_TeamStrengthMap* m_pmapTeamStrengths;
    const GM2_NationalRidersMap* m_pmapNationalRiders;
    const GM2_TeamResultsMap* m_pmapPreviousResults;
    std::set<SRaceCandidate> m_setCandidates;
};

// The order of the season build: category rank up, prestige down, race key up.
struct SCalendarRaceOrder
{
    bool operator()(const GM2_CCalendarRace* _poA, const GM2_CCalendarRace* _poB) const;
};
