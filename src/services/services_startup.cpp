#include "services/services_startup.h"

#include "services/capturewrapper.h"
#include "services/coptionsmanager.h"
#include "services/metrics.h"
#include "services/steamconfig.h"
#include "services/steamwrapper.h"
#include "services/webstats.h"

bool GameServices_StartOptions(const GameServices_StartSettings& _oSettings, const Platform_HardwareFacts& _oHardware)
{
    cOptionsManager& oOptions = *cOptionsManager::GetInstance();
    oOptions.Init(_oSettings.bSafeMode);
    if (_oSettings.bNoChoosePack)
        oOptions.DisableChoosePack();
    SteamConfig::ApplyLanguageAtStartUp();
    oOptions.SetHardwareInfo(_oHardware);
    const int32_t iWidth = oOptions.GetIntValue(OPTION_HW_ResolutionWidth);
    const int32_t iHeight = oOptions.GetIntValue(OPTION_HW_ResolutionHeight);
    if (iWidth < 1280 || iHeight < 720 || iHeight > 2160)
    {
        oOptions.SetIntValue(OPTION_HW_ResolutionWidth, 1280);
        oOptions.SetIntValue(OPTION_HW_ResolutionHeight, 720);
    }
    const bool bValid = oOptions.ValidateOptions();
    oOptions.LogPreset("Startup selected Preset");
    Metrics_AddGenericStat(oOptions.GetGameOptionsLog());
    return bValid;
}

void GameServices_Stop()
{
    SteamWrapper::Shutdown();
    CaptureWrapper::GetInstance().Shutdown();
    WebStats_Stop();
    Metrics_SetStopped();
    cOptionsManager::Shutdown();
}
