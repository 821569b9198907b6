#pragma once
// The game manager script library's equipment functions, over the running game's equipment
// process (reached through RegSignal_GetEquipmentProcess). Without one each reports "<its name>:
// no equipment process" and answers 0 (does nothing).
#include <cstdint>

float GameManager_GetEquipmentRatioScore(int32_t _iItem, int32_t _iType, int32_t _iColumn);
int32_t GetMaxUpEquipment(int32_t _bResearch);
void EquipmentsPreraceInit(int32_t _iStage);
void GameManager_LaunchEquipmentResearchStatus(int32_t _iModel, int32_t _iUp, int32_t _bNewResearch);
int32_t GameManager_GetNumDaysForResearch(int32_t _iPhase, int32_t _iUp);
void GameManager_ValidateEquipment(int32_t _iModel);
// The test points of the player's riders' prototypes (the stage is not used).
void NotifyHumanSelection(int32_t _iStage);
