#pragma once
// The script functions of the development and reserve teams, over the running game's Team
// Manager and Young Riders processes (reached through RegSignal_GetTeamManagerProcess). Without
// a running game each does nothing and answers -1 (CreateDevTeam).
#include <cstdint>

// "CreateDevTeam" (name, region): 0, or the text id of the refusal (1647, 1648, 3075).
int32_t GameManager_CreateDevTeam(const char* _szName, int32_t _iRegion);
// "DevTeamSetConfig" (recruit now, riders, scope, rider type, auto recruit): recruit now counts
// when it is above 0.
void GameManager_DevTeamSetConfig(int32_t _iRecruitNow, int32_t _iRiders, int32_t _iScope, int32_t _iRiderType,
                                  int32_t _iAutoRecruit);
// "GameManager_CloseReserveTeam": closes the player's reserve team ("No u23 link" without one).
void GameManager_CloseReserveTeam();
