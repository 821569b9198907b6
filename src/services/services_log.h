#pragma once
// The global log switch of the game services: lines "written when the global log switch is on"
// go through Services_Log(text, true); lines always written through Services_Log(text, false).
// The switch starts on.
#include <string>

void Services_SetGlobalLog(bool _bOn);
bool Services_IsGlobalLogOn();
void Services_Log(const std::string& _sText, bool _bFollowSwitch);
