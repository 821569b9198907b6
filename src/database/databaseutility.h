#pragma once
// Questions about game data that many components ask: national-team races, race dates and
// overlaps, parts of the season, the team a player drives, and the per-period objectives of
// riders. Every function reads and writes through the accessors of the database it is given;
// a missing row reads as 0 (text: empty). A null database gives the neutral result.
//
// Season periods: 0 for the months 1 to 4, 1 for 5 to 7, 2 for 8 to 12.
#include <cstdint>
#include <string>
#include <vector>

class DBS_CDatabase;

namespace DatabaseUtility
{
// ---- Races and stages --------------------------------------------------------------------------

// True when the race's UCI class is 20, 21, 24, 25, 31 or 32; a race id below 1 or a null
// database is reported and gives false.
bool IsNationalTeamRace(DBS_CDatabase* _poDatabase, int32_t _iRaceId);
int32_t GetStageRace(DBS_CDatabase* _poDatabase, int32_t _iStageKey);
// The races overlap unless one ends (date of its last stage) before the other starts (date of
// its first stage); equal dates overlap.
bool DoRacesOverlap(DBS_CDatabase* _poDatabase, int32_t _iRaceA, int32_t _iRaceB);
// "day/month" of a one-stage race, else "day/month - day/month" of its first and last stages.
std::string GetRaceDatesLabel(DBS_CDatabase* _poDatabase, int32_t _iRaceKey);
// The season period of the month of the race's first stage.
int32_t GetRaceSeasonPeriod(DBS_CDatabase* _poDatabase, int32_t _iRaceKey);
int32_t GetMonthSeasonPeriod(int32_t _iMonth);
// The date of the race's first stage 56 days earlier, but not before 11 January of its year
// (same time of day); a time value (32-bit cell form).
int32_t GetRaceLeadDate(DBS_CDatabase* _poDatabase, int32_t _iRaceKey);

// ---- Players and teams -------------------------------------------------------------------------

// The player's team: the alternate team when alternate is set, else the national team when
// national is set, else the ordinary team.
int32_t GetPlayerTeam(DBS_CDatabase* _poDatabase, bool _bAlternate, bool _bNational, int32_t _iPlayerKey);
// GetPlayerTeam for the local player (first row of the local database's local-user table).
int32_t GetLocalPlayerTeam(DBS_CDatabase* _poDatabase, bool _bAlternate, bool _bNational);
// True when some player of the client database has that team in the chosen column.
bool IsTeamOfAnyPlayer(bool _bAlternate, bool _bNational, int32_t _iTeam);

// ---- Rider objectives --------------------------------------------------------------------------
// Period n is 0, 1 or 2; another period is reported. A rider key that is not a key of the
// objectives table makes the setters do nothing and the getters give 0.

void SetObjectivePeriodFirst(DBS_CDatabase* _poDatabase, int32_t _iRiderKey, int32_t _iPeriod, int32_t _iValue);
void SetObjectivePeriodSecond(DBS_CDatabase* _poDatabase, int32_t _iRiderKey, int32_t _iPeriod, int32_t _iValue);
int32_t GetObjectivePeriodFirst(DBS_CDatabase* _poDatabase, int32_t _iRiderKey, int32_t _iPeriod);
int32_t GetObjectivePeriodSecond(DBS_CDatabase* _poDatabase, int32_t _iRiderKey, int32_t _iPeriod);
// The first value of the period when the second is set; otherwise the first value is another
// rider's key and that rider's first value of the period is given (0 when it is no rider).
int32_t GetObjectivePeriodValue(DBS_CDatabase* _poDatabase, int32_t _iRiderKey, int32_t _iPeriod);

// One race of a team's race plan and its weight.
struct STeamRaceEntry
{
    int32_t m_iTeamRaceKey = 0;
    float m_fWeight = 0.0f;
};

// Sets the weight 2.0 on every entry whose race is the objective (first value, second value
// set) of a rider of the team, for the season period of the first entry's race. An empty list
// changes nothing.
void MarkTeamObjectiveRaces(DBS_CDatabase* _poDatabase, int32_t _iTeam, std::vector<STeamRaceEntry>& _vecEntries);
}
