#include "app/displaysettings.h"

#include "app/gfwindow.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Options in a map; every call recorded in order.
class FakeServices final : public App_IDisplayServices
{
public:
    void ApplyHardwareInfo(const CTHardwareInfo&) override { calls.push_back("hardware"); }
    int32_t GetIntValue(int32_t id) override { return options[id]; }
    void SetIntValue(int32_t id, int32_t value) override
    {
        calls.push_back("set " + std::to_string(id) + "=" + std::to_string(value));
        options[id] = value;
    }
    void CheckValid() override { calls.push_back("check"); }
    void LogPreset(const char* label) override { calls.push_back(std::string("preset ") + label); }
    std::string GetSummary() override { return "OPTIONS_GAME summary"; }
    void AddGenericStat(const std::string& value) override { stats.push_back(value); }

    std::map<int32_t, int32_t> options;
    std::vector<std::string> calls;
    std::vector<std::string> stats;
};

CTHardwareInfo Machine(uint32_t displayHeight = 1080)
{
    CTHardwareInfo info;
    info.m_kOSName = "Linux";
    info.m_kOSFullName = "Linux 6.1.0 #1 SMP x86_64";
    info.m_kProcessorName = "Test CPU";
    info.m_uiProcessorCount = 8;
    info.m_uiProcessorMHz = 3200;
    info.m_uiMemoryMB = 16000;
    info.m_uiScreenWidth = 1920;
    info.m_uiScreenHeight = displayHeight;
    info.m_uiVendorId = 0x10de;
    info.m_uiDeviceId = 0x1c82;
    info.m_fGpuScore = 7.5f;
    return info;
}

TEST(DisplaySettings, StoredResolutionsAreKeptOrReplaced)
{
    struct Row
    {
        int32_t width, height;
        bool kept;
    };
    const Row rows[] = {
        {1920, 1080, true}, {2560, 1440, true}, {3840, 2160, true}, {1280, 720, true}, {7680, 720, true},
        {1024, 768, false}, {1280, 600, false}, {3840, 2400, false}, {1279, 720, false}, {1280, 2161, false},
        {-1, 1080, false},  {-1920, 1080, false}, {1920, -1, false}, {0, 0, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        FakeServices services;
        services.options[OPTION_HW_ResolutionWidth] = row.width;
        services.options[OPTION_HW_ResolutionHeight] = row.height;
        CCommandLine commandLine;
        const App_SDisplaySettings settings = App_ChooseDisplaySettings(services, commandLine, Machine());
        EXPECT_EQ(row.kept ? row.width : 1280, settings.m_iWidth);
        EXPECT_EQ(row.kept ? row.height : 720, settings.m_iHeight);
        EXPECT_EQ(!row.kept, settings.m_bResolutionReplaced);
        EXPECT_EQ(row.kept ? row.width : 1280, services.options[OPTION_HW_ResolutionWidth]);
        EXPECT_EQ(row.kept ? row.height : 720, services.options[OPTION_HW_ResolutionHeight]);
        // The hardware goes first, the check comes after the resolution was settled.
        const std::vector<std::string> expected =
            row.kept ? std::vector<std::string>{"hardware", "check"} : std::vector<std::string>{"hardware", "set 73=1280", "set 74=720", "check"};
        EXPECT_EQ(expected, services.calls);
    }
}

TEST(DisplaySettings, TextureTiersByHeight)
{
    const std::pair<int32_t, int32_t> rows[] = {{720, 768},   {899, 768},   {900, 1080}, {1299, 1080},
                                                {1300, 1500}, {1699, 1500}, {1700, 2000}, {2160, 2000}};
    for (auto [height, tier] : rows)
        EXPECT_EQ(tier, App_TextureTier(height)) << height;
    FakeServices services;
    services.options[OPTION_HW_ResolutionWidth] = 2560;
    services.options[OPTION_HW_ResolutionHeight] = 1440;
    EXPECT_EQ(1500, App_ChooseDisplaySettings(services, CCommandLine(), Machine(1440)).m_iTextureTier);
}

TEST(DisplaySettings, FullScreenWindowedAndFramedWindows)
{
    struct Row
    {
        int32_t fullScreenOption;
        const char* commandLine;
        int32_t height;
        uint32_t displayHeight;
        int32_t fullScreen;
        bool framed;
    };
    const Row rows[] = {
        {1, "", 720, 1080, 1, false},
        {1, "-windowed", 720, 1080, 0, true},   // "-windowed" gives a window
        {0, "", 720, 1080, 0, true},            // smaller than the display: framed
        {0, "", 1080, 1080, 0, false},          // the display's full height: borderless
        {0, "", 1440, 1080, 0, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.commandLine);
        FakeServices services;
        services.options[OPTION_HW_FullScreen] = row.fullScreenOption;
        services.options[OPTION_HW_ResolutionWidth] = 1920;
        services.options[OPTION_HW_ResolutionHeight] = row.height;
        services.options[OPTION_HW_VSync] = 2;
        services.options[OPTION_HW_BitDepth] = 32;
        services.options[OPTION_Graph_Antialiasing] = 4;
        services.options[OPTION_HW_Adapter] = 1;
        services.options[OPTION_Graph_Anisotropy] = 8;
        CCommandLine commandLine;
        commandLine.ParseCommandLine(row.commandLine);
        const App_SDisplaySettings settings = App_ChooseDisplaySettings(services, commandLine, Machine(row.displayHeight));
        EXPECT_EQ(row.fullScreen, settings.m_bFullScreen);
        EXPECT_EQ(row.framed, settings.m_bFramed);
        EXPECT_EQ(row.fullScreen, settings.m_oStage.m_bFullScreen);
        EXPECT_EQ(1, settings.m_oStage.m_bVSync);
        EXPECT_EQ(32, settings.m_oStage.m_iBitDepth);
        EXPECT_EQ(4, settings.m_oStage.m_iAntialiasing);
        EXPECT_EQ(1, settings.m_oStage.m_iAdapter);
        EXPECT_EQ(8, settings.m_oStage.m_iAnisotropy);

        GFWindow window;
        App_ApplyDisplaySettings(settings, window);
        EXPECT_EQ(row.fullScreen, window.GetFullScreen());
        EXPECT_EQ(1920, window.GetWidth());
        EXPECT_EQ(1920, window.GetRequestedWidth());
        EXPECT_EQ(row.height, window.GetHeight());
        EXPECT_EQ(row.height, window.GetRequestedHeight());
        EXPECT_EQ(row.framed ? GFWINDOW_STYLE_FRAMED : GFWINDOW_STYLE_POPUP, window.GetWindowStyle());
    }
}

TEST(DisplaySettings, HardwareReportLogsAndQueuesSixteenLines)
{
    twktest::CapturedLog log;
    FakeServices services;
    services.options[OPTION_HW_ResolutionWidth] = 1280;
    services.options[OPTION_HW_ResolutionHeight] = 720;
    services.options[OPTION_Sound_FX] = 80;
    services.options[OPTION_CurrentPreset] = 2;
    App_ReportHardware(services, Machine());
    const std::vector<std::string> expected = {
        "HARDWARE OS Linux", "HARDWARE Proc Desc Test CPU", "HARDWARE Proc CORECOUNT 8", "HARDWARE Proc Speed 3200",
        "HARDWARE RAM 16000", "HARDWARE DirectXVersion ", "HARDWARE DisplayWidth 1920", "HARDWARE DisplayHeight 1080",
        "HARDWARE GPU Name ", "HARDWARE GPU Manufacturer ", "HARDWARE GPU DriverDate ", "HARDWARE GPU TotalVRam 0",
        "HARDWARE GPU DedicatedVRam 0", "HARDWARE GPU Vendor-DeviceId 10de-1c82", "HARDWARE GPU Score 7.50",
        "HARDWARE GPU DB Match 0",
        "OPTIONS_GAME summary",
    };
    EXPECT_EQ(expected, services.stats);
    EXPECT_EQ(std::vector<std::string>{"preset Startup selected Preset"}, services.calls);
    const std::vector<std::string> lines = log.Lines();
    size_t next = 0;
    bool sawOs = false;
    for (const std::string& line : lines)
    {
        if (line.find("OS = Linux 6.1.0 #1 SMP x86_64") != std::string::npos)
            sawOs = next == 0;
        if (next < 16 && line.find(expected[next]) != std::string::npos)
            ++next;
    }
    EXPECT_TRUE(sawOs);
    EXPECT_EQ(16u, next);
    EXPECT_FALSE(log.Contains("OPTIONS_GAME")); // the summary is queued, not logged
}

TEST(HardwareInfo, TheRecordOfThisMachine)
{
    const CTHardwareInfo info = CTHardwareInfo::FromPlatform("3D/GPUDatabase.xml");
    EXPECT_EQ("Linux", info.m_kOSName);
    EXPECT_GE(info.m_uiProcessorCount, 1u);
    EXPECT_GT(info.m_uiMemoryMB, 0u);
    EXPECT_EQ("3D/GPUDatabase.xml", info.m_kDatabasePath);
}
}  // namespace

#include "services/services_fixtures.h"

namespace
{
TEST(DisplaySettings, OverTheOptionsManagerANegativeWidthIsReplacedAndWrittenBack)
{
    twktest::OptionsWorld world;
    cOptionsManager& options = world.Started();
    options.SetIntValue(OPTION_HW_ResolutionWidth, -1);
    options.SetIntValue(OPTION_HW_ResolutionHeight, 1080);
    options.SetIntValue(OPTION_HW_FullScreen, 1);
    App_CGameDisplayServices services;
    CCommandLine commandLine;
    commandLine.ParseCommandLine("-windowed");
    const App_SDisplaySettings settings = App_ChooseDisplaySettings(services, commandLine, Machine());
    EXPECT_EQ(1280, settings.m_iWidth);
    EXPECT_EQ(720, settings.m_iHeight);
    EXPECT_EQ(0, settings.m_bFullScreen);
    EXPECT_EQ(1280, options.GetIntValue(OPTION_HW_ResolutionWidth));
    EXPECT_EQ(720, options.GetIntValue(OPTION_HW_ResolutionHeight));
    EXPECT_EQ(options.GetGameOptionsLog(), services.GetSummary());
}
}  // namespace
