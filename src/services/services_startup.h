#pragma once
// The game services' part of the program's start-up and exit, in the order the start-up runs
// them, for the application shell:
//
//   GameServices_StartOptions(settings, hardware)   after the game application object exists
//   ... user manager, storefront (SteamWrapper::StartUp), web statistics ...
//   cOptionsManager::SetScriptsNotification(true)   just before the main loop
//   GameServices_Stop()                             after the main loop
#include "platform/hardware_info.h"

struct GameServices_StartSettings
{
    bool bSafeMode = false;     // "-safemode"
    bool bNoChoosePack = false; // "NoChoosePack"
};

// Options start-up: Init, the choose-pack switch, the language (the storefront's when it runs,
// else the stored one validated), the hardware check, the resolution fallback to 1280 x 720 (a
// stored width below 1280 or a height outside 720..2160), validation, the preset log line
// "Startup selected Preset" and the options summary as a usage statistic. False when the
// validation had to repair the options.
bool GameServices_StartOptions(const GameServices_StartSettings& _oSettings, const Platform_HardwareFacts& _oHardware);
// Exit: storefront, capture and web statistics stopped, metrics stopped, options saved and
// destroyed.
void GameServices_Stop();
