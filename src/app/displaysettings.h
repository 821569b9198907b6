#pragma once
// Display settings and the hardware report of the start-up.
//
// Between loading the options and creating the main window the start-up decides the display
// mode from the options and the start switches (App_ChooseDisplaySettings), hands it to the game
// frame's window and to the stage application's renderer settings, and reports the machine's
// hardware (App_ReportHardware): "OS = %s" to the log only, then sixteen "HARDWARE ..." lines,
// each logged and queued as a generic usage statistic, the start-up preset and the options
// summary (queued only).
//
// A stored resolution is kept when the width is at least 1280 and the height lies in 720..2160;
// anything else, a negative width included, becomes 1280 x 720 and is written back to the
// options. The width has no upper bound.
#include "app/ccommandline.h"
#include "services/optioncatalogue.h"
#include "stage/cthardwareinfo.h"

#include <cstdint>
#include <string>

class GFWindow;

constexpr int32_t DISPLAY_DEFAULT_WIDTH = 1280;
constexpr int32_t DISPLAY_DEFAULT_HEIGHT = 720;

// What the display settings need of the options manager and of the usage metrics.
class App_IDisplayServices
{
public:
    virtual ~App_IDisplayServices() = default;
    // Hands the hardware record over (the options manager may choose a new preset).
    virtual void ApplyHardwareInfo(const CTHardwareInfo& _oInfo) = 0;
    virtual int32_t GetIntValue(int32_t _iOption) = 0;
    virtual void SetIntValue(int32_t _iOption, int32_t _iValue) = 0;
    // Checks every option (a corrupted file is the options manager's business).
    virtual void CheckValid() = 0;
    // Logs "%s : %d (0 = best)" with the label and the current preset.
    virtual void LogPreset(const char* _szLabel) = 0;
    // "OPTIONS_GAME FX %d MUSIC %d ..." of the current options.
    virtual std::string GetSummary() = 0;
    // Queues one generic usage statistic with this text as its value.
    virtual void AddGenericStat(const std::string& _sValue) = 0;
};

// The options manager and the usage metrics of the game services.
class App_CGameDisplayServices final : public App_IDisplayServices
{
public:
    void ApplyHardwareInfo(const CTHardwareInfo& _oInfo) override;
    int32_t GetIntValue(int32_t _iOption) override;
    void SetIntValue(int32_t _iOption, int32_t _iValue) override;
    void CheckValid() override;
    void LogPreset(const char* _szLabel) override;
    std::string GetSummary() override;
    void AddGenericStat(const std::string& _sValue) override;
};

// The renderer settings the stage application holds.
struct App_SStageRendererSettings
{
    uint8_t m_bFullScreen = 0;
    int32_t m_iBitDepth = 0;
    int32_t m_iAntialiasing = 0;
    int32_t m_iAdapter = 0;
    int32_t m_iAnisotropy = 0;
    uint8_t m_bVSync = 0;
};

struct App_SDisplaySettings
{
    // The game frame's settings.
    int32_t m_bFullScreen = 0;
    int32_t m_iWidth = DISPLAY_DEFAULT_WIDTH;
    int32_t m_iHeight = DISPLAY_DEFAULT_HEIGHT;
    bool m_bFramed = false;          // the window style becomes caption + system menu + minimise box
    int32_t m_iTextureTier = 768;    // 768, 1080, 1500 or 2000 by height
    bool m_bResolutionReplaced = false;
    App_SStageRendererSettings m_oStage;
};

// Whether a stored resolution is kept (width >= 1280, 720 <= height <= 2160).
bool App_IsResolutionValid(int32_t _iWidth, int32_t _iHeight);
// The texture size tier of a height: < 900 gives 768, < 1300 gives 1080, < 1700 gives 1500, else 2000.
int32_t App_TextureTier(int32_t _iHeight);

// Steps 1 to 6 of the display settings: the hardware to the options manager, the resolution
// check (rewriting the options when replaced), the options check, full screen unless
// "OverrideFullScreen", the window and stage settings.
App_SDisplaySettings App_ChooseDisplaySettings(App_IDisplayServices& _oServices, const CCommandLine& _oCommandLine,
                                              const CTHardwareInfo& _oInfo);
// Writes the game frame's part into the window (full screen, width and height, current and
// requested; the framed style when chosen, else the style stays as it is).
void App_ApplyDisplaySettings(const App_SDisplaySettings& _oSettings, GFWindow& _oWindow);
// The hardware report.
void App_ReportHardware(App_IDisplayServices& _oServices, const CTHardwareInfo& _oInfo);
