#pragma once
// The results of a multiplayer road stage for the online services ("RequestGameDone"), built
// from the stage's classification rows once they are ranked: for every human team (a players
// row with a name, GAM_user_profile 0x4101/0x4108) its riders' stage times in stage-rank order,
// its team result with its squad class for the stage's squad category, and for every
// intermediate sprint (the finish record excluded) the places of its riders. "HumanRank" counts
// the rows of the human teams. The classification's end of stage sends it in a multiplayer
// game (GM2_SendGameResults); after sending, the online game's id is set to 0.
#include "career/results/gm2_onlinegame.h"

#include <cstdint>

class DBS_CDatabase;
class IRS2_CSprintManager;

GM2_CRequestData GM2_BuildGameResults(DBS_CDatabase* _poDatabase, int32_t _iStageID, const IRS2_CSprintManager* _poSprints,
                                      const GM2_IOnlineGame& _oGame);
// Builds and sends the request when an online game is current; nothing otherwise.
void GM2_SendGameResults(DBS_CDatabase* _poDatabase, int32_t _iStageID, const IRS2_CSprintManager* _poSprints);
