#pragma once
// Registered signals of the game manager core that the foundation's list does not declare:
// the manager and its common services answer them, processes, scripts and the race code fire
// them. Declared here, beside the code that answers them (regsignal.h explains the form).
#include "foundation/regsignal.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class GM2_CGameProcess;
class cCaracManager;
class cFitnessProfile;

// The rider ids of a roster, in roster order; passed and answered by value.
using GM2_CyclistIdList = std::vector<int32_t>;

// Answered by the game manager.
TWK_REGSIGNAL(GetGameDatabase, DBS_CDatabase*)
TWK_REGSIGNAL(SetGameDatabase, void, DBS_CDatabase*)
TWK_REGSIGNAL(UpdateCyclistStates, void)
TWK_REGSIGNAL(UpdateRaceDate, void)
TWK_REGSIGNAL(InitRaceDate, void, int32_t)                              // year offset
TWK_REGSIGNAL(SetTeamRoster, void, int32_t, int32_t, const GM2_CyclistIdList*) // race, team, roster
TWK_REGSIGNAL(GetTeamRoster, GM2_CyclistIdList, int32_t, int32_t)       // race, team
TWK_REGSIGNAL(SetParticipationRoster, void, int32_t, const GM2_CyclistIdList*) // participation key, roster
TWK_REGSIGNAL(GetParticipationRoster, GM2_CyclistIdList, int32_t)       // participation key
TWK_REGSIGNAL(InviteTeams, void, int32_t, int32_t, int32_t)             // race, mode, value
TWK_REGSIGNAL(SelectStartDate, void, int32_t, int32_t, int32_t)         // day, month, year
TWK_REGSIGNAL(GetCurrentDay, int32_t)                                   // day of the year, 0 for 1 January
TWK_REGSIGNAL(GetRaceStageToday, int32_t, int32_t)                      // race
TWK_REGSIGNAL(GetCyclistCurrentStage, int32_t, int32_t)                 // rider
TWK_REGSIGNAL(GetNumCyclistsInTeam, int32_t, int32_t)                   // team; riders + 1
TWK_REGSIGNAL(GetExactNumCyclistsInTeam, int32_t, int32_t)              // team; riders
TWK_REGSIGNAL(GetNumYoungCyclistsInTeam, int32_t, int32_t)              // team
TWK_REGSIGNAL(GetBashFatigue, float, float)
TWK_REGSIGNAL(GetSponsorRegionLink, int32_t, int32_t, int32_t)          // location, team
TWK_REGSIGNAL(GetCountryOfRegion, int32_t, int32_t)                     // location
TWK_REGSIGNAL(GetTeamManagerProcess, GM2_CGameProcess*)
TWK_REGSIGNAL(WithdrawCyclist, void, int32_t, int32_t, int32_t, int32_t) // rider, race, stage, reason
TWK_REGSIGNAL(GetNumStagesLeft, float, int32_t)                         // race

// Fired by the turn engine on 21 June (the classification process listens).
TWK_REGSIGNAL(June21, void)

// Answered by the common services of the game manager.
TWK_REGSIGNAL(GetCyclistAge, int32_t, int32_t, int32_t)                 // unused, rider
TWK_REGSIGNAL(GetYearOfDate, int32_t, int32_t)                          // YYYYMMDD
TWK_REGSIGNAL(IsUserControlledCyclist, bool, int32_t)                   // rider
TWK_REGSIGNAL(IsUserTeam, bool, int32_t)                                // team
TWK_REGSIGNAL(GetUserControlledCyclistID, int32_t)
TWK_REGSIGNAL(SetUserNationalTeamID, void, int32_t)
TWK_REGSIGNAL(MakeDateTime, RegSignalTime, int32_t, int32_t, int32_t)   // day, month, year
TWK_REGSIGNAL(GetSprintTypeID, int32_t, std::string)                    // sprint type name
TWK_REGSIGNAL(GetRampFactor, float, float)
TWK_REGSIGNAL(GetMonthName, std::string, int32_t)                       // month 1..12
TWK_REGSIGNAL(IsInterSeason, bool, RegSignalTime)                      // date; the event process's list
// Through the fitness process: 0 (null) when there is none, it is not ready or does not hold the rider.
TWK_REGSIGNAL(GetCyclistForme, float, int32_t)                          // rider; current form 0..100
TWK_REGSIGNAL(SetCyclistCarac, void, int32_t, int32_t, int32_t)         // rider, characteristic, value
TWK_REGSIGNAL(GetCyclistCaracManagerForStage, cCaracManager*, int32_t, int32_t) // rider, stage
TWK_REGSIGNAL(GetCyclistFitnessProfile, cFitnessProfile*, int32_t)      // rider
TWK_REGSIGNAL(GetCyclistRiderTypeScore, float, int32_t, int32_t)        // rider, rider type
TWK_REGSIGNAL(GetCyclistRiderType, int32_t, int32_t)                    // rider; main rider type

// Answered by the fitness process (characteristic of a rider as float): fired here.
TWK_REGSIGNAL(GetCyclistCaracValue, float, int32_t, int32_t)            // characteristic, rider

// Answered by the fitness process from the riders' characteristic managers: a rider's rank in a
// rider type (nothing when the rider has no characteristic manager), and his best rider types
// (all types, or the main types 1, 3, 4, 5, 6 only), best first.
TWK_REGSIGNAL(GetCyclistRankForRiderType, std::optional<int32_t>, int32_t, int32_t) // rider, rider type
TWK_REGSIGNAL(GetCyclistBestRiderTypes, std::vector<int32_t>, int32_t, bool)       // rider, main types only

// Answered by the programme maker (the riders' season targets): a rider's final opinion 0..100
// of a race set as his season target; nothing while no programme maker answers.
TWK_REGSIGNAL(ComputeRiderOpinionFromSeasonTarget, std::optional<int32_t>, bool, int32_t, int32_t) // final, rider, race

// Answered by the fitness process: the pro-cyclist skill tree starts a rider's fitness peak now
// (false without a career profile or while a peak runs).
TWK_REGSIGNAL(StartCyclistFitPeak, bool, int32_t)                       // rider

// Answered by the injuries process: ends a rider's injury (rider, cured flag).
TWK_REGSIGNAL(RemoveCyclistInjury, void, int32_t, int32_t)

// Answered by the leader requests of the pro-cyclist career: a teammate of the user's rider
// cannot race (rider, origin kind, injury, days) or has recovered (rider, origin kind).
TWK_REGSIGNAL(ProCyclistTeammateInjured, void, int32_t, int32_t, int32_t, float)
TWK_REGSIGNAL(ProCyclistTeammateHealed, void, int32_t, int32_t)
