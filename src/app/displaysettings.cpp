#include "app/displaysettings.h"

#include "app/gfwindow.h"
#include "foundation/log.h"
#include "foundation/strings.h"
#include "services/coptionsmanager.h"
#include "services/metrics.h"

#include <functional>

namespace
{
void LogLine(const std::string& _sText)
{
    Log::SetLineEnabled(true);
    Log::WriteLine(_sText);
}

// One line of the hardware report: its text from the record.
struct HardwareRow
{
    std::function<std::string(const CTHardwareInfo&)> m_fnText;
};

const HardwareRow s_aoHardwareRows[] = {
    {[](const CTHardwareInfo& i) { return String_Printf("HARDWARE OS %s", i.m_kOSName.c_str()); }},
    {[](const CTHardwareInfo& i) { return String_Printf("HARDWARE Proc Desc %s", i.m_kProcessorName.c_str()); }},
    {[](const CTHardwareInfo& i) { return String_Printf("HARDWARE Proc CORECOUNT %u", i.m_uiProcessorCount); }},
    {[](const CTHardwareInfo& i) { return String_Printf("HARDWARE Proc Speed %u", i.m_uiProcessorMHz); }},
    {[](const CTHardwareInfo& i) { return String_Printf("HARDWARE RAM %u", i.m_uiMemoryMB); }},
    {[](const CTHardwareInfo& i) { return String_Printf("HARDWARE DirectXVersion %s", i.m_kDirectXVersion.c_str()); }},
    {[](const CTHardwareInfo& i) { return String_Printf("HARDWARE DisplayWidth %u", i.m_uiScreenWidth); }},
    {[](const CTHardwareInfo& i) { return String_Printf("HARDWARE DisplayHeight %u", i.m_uiScreenHeight); }},
    {[](const CTHardwareInfo& i) { return String_Printf("HARDWARE GPU Name %s", i.m_kGpuName.c_str()); }},
    {[](const CTHardwareInfo& i) { return String_Printf("HARDWARE GPU Manufacturer %s", i.m_kGpuManufacturer.c_str()); }},
    {[](const CTHardwareInfo& i) { return String_Printf("HARDWARE GPU DriverDate %s", i.m_kGpuDriverDate.c_str()); }},
    {[](const CTHardwareInfo& i) { return String_Printf("HARDWARE GPU TotalVRam %u", i.m_uiGpuTotalMemoryMB); }},
    {[](const CTHardwareInfo& i) { return String_Printf("HARDWARE GPU DedicatedVRam %u", i.m_uiGpuDedicatedMemoryMB); }},
    {[](const CTHardwareInfo& i) { return String_Printf("HARDWARE GPU Vendor-DeviceId %x-%x", i.m_uiVendorId, i.m_uiDeviceId); }},
    {[](const CTHardwareInfo& i) { return String_Printf("HARDWARE GPU Score %02.02f", static_cast<double>(i.m_fGpuScore)); }},
    {[](const CTHardwareInfo& i) { return String_Printf("HARDWARE GPU DB Match %d", i.m_bGpuFoundInDatabase ? 1 : 0); }},
};
}  // namespace

bool App_IsResolutionValid(int32_t _iWidth, int32_t _iHeight)
{
    // Compared as signed numbers: a negative stored width is no width of 1280 or more.
    return _iWidth >= DISPLAY_DEFAULT_WIDTH && _iHeight >= DISPLAY_DEFAULT_HEIGHT && _iHeight <= 2160;
}

int32_t App_TextureTier(int32_t _iHeight)
{
    if (_iHeight < 900)
        return 768;
    if (_iHeight < 1300)
        return 1080;
    if (_iHeight < 1700)
        return 1500;
    return 2000;
}

App_SDisplaySettings App_ChooseDisplaySettings(App_IDisplayServices& _oServices, const CCommandLine& _oCommandLine,
                                              const CTHardwareInfo& _oInfo)
{
    App_SDisplaySettings settings;
    _oServices.ApplyHardwareInfo(_oInfo);

    int32_t width = _oServices.GetIntValue(OPTION_HW_ResolutionWidth);
    int32_t height = _oServices.GetIntValue(OPTION_HW_ResolutionHeight);
    if (!App_IsResolutionValid(width, height))
    {
        width = DISPLAY_DEFAULT_WIDTH;
        height = DISPLAY_DEFAULT_HEIGHT;
        _oServices.SetIntValue(OPTION_HW_ResolutionWidth, width);
        _oServices.SetIntValue(OPTION_HW_ResolutionHeight, height);
        settings.m_bResolutionReplaced = true;
    }
    _oServices.CheckValid();

    const bool fullScreen = !_oCommandLine.HasKey("OverrideFullScreen") && _oServices.GetIntValue(OPTION_HW_FullScreen) > 0;
    settings.m_bFullScreen = fullScreen ? 1 : 0;
    settings.m_iWidth = width;
    settings.m_iHeight = height;
    settings.m_bFramed = !fullScreen && static_cast<int64_t>(height) < static_cast<int64_t>(_oInfo.m_uiScreenHeight);
    settings.m_iTextureTier = App_TextureTier(height);

    App_SStageRendererSettings& stage = settings.m_oStage;
    stage.m_bFullScreen = fullScreen ? 1 : 0;
    stage.m_iBitDepth = _oServices.GetIntValue(OPTION_HW_BitDepth);
    stage.m_iAntialiasing = _oServices.GetIntValue(OPTION_Graph_Antialiasing);
    stage.m_iAdapter = _oServices.GetIntValue(OPTION_HW_Adapter);
    stage.m_iAnisotropy = _oServices.GetIntValue(OPTION_Graph_Anisotropy);
    stage.m_bVSync = _oServices.GetIntValue(OPTION_HW_VSync) > 0 ? 1 : 0;
    return settings;
}

void App_ApplyDisplaySettings(const App_SDisplaySettings& _oSettings, GFWindow& _oWindow)
{
    _oWindow.SetFullScreen(_oSettings.m_bFullScreen);
    _oWindow.SetWidth(_oSettings.m_iWidth);
    _oWindow.SetRequestedWidth(_oSettings.m_iWidth);
    _oWindow.SetHeight(_oSettings.m_iHeight);
    _oWindow.SetRequestedHeight(_oSettings.m_iHeight);
    if (_oSettings.m_bFramed)
        _oWindow.SetWindowStyle(GFWINDOW_STYLE_FRAMED);
}

void App_ReportHardware(App_IDisplayServices& _oServices, const CTHardwareInfo& _oInfo)
{
    LogLine(String_Printf("OS = %s", _oInfo.m_kOSFullName.c_str()));
    for (const HardwareRow& row : s_aoHardwareRows)
    {
        const std::string text = row.m_fnText(_oInfo);
        LogLine(text);
        _oServices.AddGenericStat(text);
    }
    _oServices.LogPreset("Startup selected Preset");
    _oServices.AddGenericStat(_oServices.GetSummary());
}

void App_CGameDisplayServices::ApplyHardwareInfo(const CTHardwareInfo& _oInfo)
{
    if (cOptionsManager* options = cOptionsManager::GetInstance())
        options->SetHardwareInfo(_oInfo.m_oFacts);
}

int32_t App_CGameDisplayServices::GetIntValue(int32_t _iOption)
{
    const cOptionsManager* options = cOptionsManager::GetInstance();
    return options ? options->GetIntValue(_iOption) : 0;
}

void App_CGameDisplayServices::SetIntValue(int32_t _iOption, int32_t _iValue)
{
    if (cOptionsManager* options = cOptionsManager::GetInstance())
        options->SetIntValue(_iOption, _iValue);
}

void App_CGameDisplayServices::CheckValid()
{
    if (cOptionsManager* options = cOptionsManager::GetInstance())
        options->ValidateOptions();
}

void App_CGameDisplayServices::LogPreset(const char* _szLabel)
{
    if (const cOptionsManager* options = cOptionsManager::GetInstance())
        options->LogPreset(_szLabel);
}

std::string App_CGameDisplayServices::GetSummary()
{
    const cOptionsManager* options = cOptionsManager::GetInstance();
    return options ? options->GetGameOptionsLog() : std::string();
}

void App_CGameDisplayServices::AddGenericStat(const std::string& _sValue)
{
    Metrics_AddGenericStat(_sValue);
}
