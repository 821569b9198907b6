#pragma once
// The game manager script library's moral functions, over the career's moral process (reached
// through RegSignal_GetMoralProcess). In a mode without one (every mode but the career) each
// reports "<its name>: only use in career mode" and answers 0 (-1 for the remaining-time class,
// the answer of an unknown impact).
#include <cstdint>

int32_t GameManager_Moral_iGetCyclistMoral(int32_t _iCyclist);
int32_t GameManager_Moral_iGetCurrentCyclistMoralThreshold(int32_t _iCyclist);
int32_t GameManager_Moral_iGetImpactMoralRemainingTimeThreshold(int32_t _iImpact);
// The class 0..6 of the team's motivation in the race.
int32_t GameManager_Moral_eGetTeamMotivationThreshold(int32_t _iTeam, int32_t _iRace);
