#pragma once
// Game tools several processes share: the score with which the season rosters rank riders for a
// race, a rider's score for a race type (race journal, race view), salary rounding, and the web
// help page of a game screen.
//
// Reads the client database (RegSignal_GetClientDatabase): STA_race (type of tour 0x7A14 valid
// 1..18, country), STA_type_tour weights 0x9A01..0x9A08, DYN_cyclist (characteristics, region,
// team, race-load level 0x0B68), DYN_team country. Characteristics and the main rider type come
// from the fitness process through RegSignal_GetCyclistCarac and
// RegSignal_GetCyclistMainRiderType; regions are compared through RegSignal_CompareRegions. A
// missing row reads 0.
//
// Race groups by type of tour: A 1, 2, 4, 5, 9; B 3, 10, 14, 18; C 6, 11, 12, 17; D 7, 8, 13,
// 15, 16. The rider-type bonus draws once from the shared generator on every call, also when its
// cell's bounds are equal.
//
// Help pages: a table from page path to web address that the online lobby client fills from the
// server's page list. Only http and https addresses are opened (Platform_OpenUrl).
#include "foundation/regsignal.h"

#include <cstdint>
#include <list>
#include <map>
#include <string>

class DBS_CDatabase;

// Answered by the fitness process: a rider's main rider type (1..7).
TWK_REGSIGNAL(GetCyclistMainRiderType, int32_t, int32_t) // rider

float Tools_fGetRosterRegistrationScore(int32_t _iCyclistId, int32_t _iRaceId);
float Tools_fGetTourCaracScore(int32_t _iCyclistId, int32_t _iRaceId);
int32_t Tools_iGetHomeRaceBonus(int32_t _iCyclistId, int32_t _iRaceId);
float Tools_fGetRaceLoadBonus(int32_t _iCyclistId);
float Tools_fGetRiderTypeBonus(int32_t _iCyclistId, int32_t _iRaceId);
float Tools_fGetRaceTypeScore(int32_t _iCyclistId, int32_t _iRaceId);
// The fewest (flag 0) or most (flag 1) riders a team sends to a race, from the race's
// STA_race_rules row when it has one, otherwise from its UCI class (STA_UCI_class riders); the
// most never exceeds 9. The application answers RegSignal_GetRaceCyclistByTeam with it (the
// online ladder's own team size aside); the career driver, which stands in for the application,
// answers with it too.
int32_t Tools_iGetRaceCyclistByTeam(DBS_CDatabase* _poDatabase, int32_t _iRaceId, int32_t _iFlag);
// step 500 below 50000, else 1000: floor(amount / step) x step.
float Tools_fRoundSalary(float _fAmount);
bool Tools_bIsIdInRange(uint32_t _uiId);

// Group of a type of tour: 'A'..'D', 0 outside 1..18.
char Tools_GetRaceGroup(int32_t _iTypeOfTour);

// The help-page table (page path -> web address).
std::map<std::string, std::string>& Tools_GetHelpPages();
// Opens the address of the page path, else of its components (last first), else of "default";
// nothing when none is found. True when an address was opened.
bool Tools_OpenHelpPage(const std::string& _sPagePath);
// The components of a path cut at '/', empty ones dropped, last first.
std::list<std::string> Tools_SplitPagePath(const std::string& _sPath);
