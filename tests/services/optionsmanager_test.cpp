// The options manager: mirroring, exclusivity, edit mode, console, summaries; the option files;
// the game language; graphics presets and the hardware check.
#include "services/coptionsmanager.h"
#include "services/metrics.h"
#include "services/option_library.h"
#include "services/services_startup.h"
#include "services/steamwrapper.h"

#include "foundation/datachecksum.h"
#include "platform/hardware_info.h"
#include "services_fixtures.h"
#include "services_test_host.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace
{
using twktest::ReadFile;
using twktest::WriteFile;

class OptionsTest : public ::testing::Test
{
protected:
    void SetUp() override { twktest::ResetFoundationState(); }
    twktest::OptionsWorld world;
};

struct RecordingSound final : cOptionsSoundDevice
{
    void SetMusicVolume(float f) override { calls.push_back("music " + std::to_string(f)); }
    void SetEffectsVolume(float f) override { calls.push_back("fx " + std::to_string(f)); }
    void SetCommentaryVolume(float f) override { calls.push_back("comments " + std::to_string(f)); }
    std::vector<std::string> calls;
};

TEST_F(OptionsTest, GraphicsOptionsAreMirroredIntoTheStageConfiguration)
{
    cOptionsManager& m = world.Started();
    const struct
    {
        const char* name;
        const char* value;
        bool isSwitch;
        int slot;
        int32_t stored;
    } cases[] = {
        {"Option_Graph_Shadow", "7", false, 0, 3}, {"Option_Graph_Shadow", "-1", false, 0, 3},
        {"Option_Graph_Shadow", "2", false, 0, 2}, {"Option_Graph_City", "4", false, 4, 4},
        {"Option_Graph_Audience", "9", false, 2, 4}, {"Option_Graph_Fog", "2", true, 0, 1},
        {"Option_Graph_Fog", "-1", true, 0, 0},    {"Option_Graph_BuildCyclistTexture", "1", true, 19, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        EXPECT_EQ(c.value, m.SetValueByName(c.name, c.value));
        ASSERT_EQ(CTStageConfiguration::GetCurrent(), m.GetStageConfiguration());
        const CTStageConfigurationItems& stage = m.GetStageConfiguration()->m_oItems;
        EXPECT_EQ(c.stored, c.isSwitch ? static_cast<int32_t>(stage.*(g_aCTStageConfigurationSwitches[c.slot].pMember))
                                       : static_cast<int32_t>(stage.*(g_aCTStageConfigurationLevels[c.slot].pMember)));
    }
    EXPECT_EQ("not found", m.SetValueByName("Option_Nothing", "1"));
    EXPECT_EQ("not found", m.GetValueByName("Option_Nothing"));
    // The names of the slots are the stage configuration's own.
    EXPECT_STREQ("BuildCyclistTexture", g_aCTStageConfigurationSwitches[19].szName);
    EXPECT_STREQ("City", g_aCTStageConfigurationLevels[4].szName);
    cOptionsManager::ResetForTests();
    EXPECT_EQ(nullptr, CTStageConfiguration::GetCurrent());
}

TEST_F(OptionsTest, AntialiasingAndMotionBlurExcludeEachOther)
{
    twktest::ServicesScriptHost host;
    cOptionsManager& m = world.Started();
    m.SetIntValue(19, 1);
    m.SetIntValue(36, 0);
    EXPECT_EQ(1, m.GetIntValue(19));
    m.SetValue(36, "00"); // stored as 0: rendered "0", the other option stays
    EXPECT_EQ(1, m.GetIntValue(19));
    m.SetIntValue(36, 2);
    EXPECT_EQ(0, m.GetIntValue(19));
    EXPECT_TRUE(host.Calls("NotifyOptionDependancy").empty()); // not before the start-up allows it
    m.SetScriptsNotification(true);
    m.SetIntValue(19, 1);
    EXPECT_EQ(0, m.GetIntValue(36));
    ASSERT_EQ(1u, host.Calls("NotifyOptionDependancy").size());
    EXPECT_EQ(36, host.Calls("NotifyOptionDependancy")[0].at(0).i);
}

TEST_F(OptionsTest, VolumesReachTheSoundDeviceWhenThereIsOne)
{
    cOptionsManager& m = world.Started();
    m.SetIntValue(50, 40); // no device: nothing happens
    RecordingSound sound;
    cOptionsManager::SetSoundDevice(&sound);
    m.SetIntValue(51, 50);
    m.SetIntValue(50, 100);
    m.SetIntValue(52, 0);
    m.SetIntValue(53, 10); // in-race volumes have no listener
    EXPECT_EQ((std::vector<std::string>{"music 0.500000", "fx 1.000000", "comments 0.000000"}), sound.calls);
    cOptionsManager::SetSoundDevice(nullptr);
}

TEST_F(OptionsTest, EditModeAppliesOrCancels)
{
    cOptionsManager& m = world.Started();
    EXPECT_EQ(0, m.EndEdit(true)); // outside the edit mode
    const std::string before = ReadFile(world.paths.sUserFile);
    m.BeginEdit();
    m.SetIntValue(73, 1920);
    EXPECT_EQ(1, m.EndEdit(true));
    EXPECT_NE(before, ReadFile(world.paths.sUserFile));
    m.BeginEdit();
    m.SetIntValue(50, 10);
    EXPECT_EQ(0, m.EndEdit(true));
    m.BeginEdit();
    m.SetIntValue(51, 5);
    m.SetIntValue(72, 0);
    EXPECT_EQ(0, m.EndEdit(false));
    EXPECT_EQ(60, m.GetIntValue(51));
    EXPECT_EQ(1, m.GetIntValue(72));
}

TEST_F(OptionsTest, ChoosePackFollowsTheOptionUntilDisabled)
{
    cOptionsManager& m = world.Started();
    EXPECT_EQ(1, m.MustChoosePack());
    m.SetIntValue(84, 0);
    EXPECT_EQ(0, m.MustChoosePack());
    m.SetIntValue(84, 1);
    m.DisableChoosePack();
    EXPECT_EQ(0, m.MustChoosePack());
}

TEST_F(OptionsTest, TheConsoleGroupAnswersItsOptions)
{
    twktest::ServicesScriptHost host;
    DebugActionGroup root(1);
    cOptionsManager& m = world.Manager();
    m.SetDebugRoot(&root);
    m.Init(false);
    const struct
    {
        const char* line;
        const char* reply;
    } cases[] = {
        {"options Option_RaceDifficulty 3", "Option not in console"},
        {"options Option_Career_Sponsor_Confidence_Results 2.5", "set Option_Career_Sponsor_Confidence_Results: 2.5"},
        {"options Option_Career_Sponsor_Confidence_Results", "get Option_Career_Sponsor_Confidence_Results: 2.500000"},
        {"options Option_Language german", "Set language to gene_sz_german"},
        {"options Option_Language German", "gene_sz_German doesn't exist, cancelled"},
        {"options Option_Nothing", "Invalid command"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.reply, root.Dispatch(c.line)) << c.line;
    EXPECT_EQ(1, m.GetIntValue(57));
    ASSERT_EQ(1u, host.Calls("SetGameLanguage").size());
    EXPECT_EQ(3, host.Calls("SetGameLanguage")[0].at(0).i);
    cOptionsManager::ResetForTests(); // the manager leaves the root on destruction
    EXPECT_FALSE(root.HasAction("options"));
}

TEST_F(OptionsTest, SummariesListTheOptions)
{
    cOptionsManager& m = world.Started();
    EXPECT_EQ("OPTIONS_GAME FX 80 MUSIC 60 COMMENTS 80 RESOLUTION 1280x720 FULLSCREEN 1 HCURSOR 1 PRESET 0 ",
              m.GetGameOptionsLog());
    const std::string graph = m.GetGraphOptionsLog();
    EXPECT_EQ(0u, graph.find("OPTIONS_GRAPH SHADOW 2 VEGETATION 2 AUDIENCE 1 LANDSCAPE 2 ROAD 1 CITY 3 ISOLATED 1 "
                             "IMAGEFILTERING 2 COLORFILTERING 0 REFLECTION 1 "));
    EXPECT_NE(std::string::npos, graph.find("AA 2 ANISOTROPY 4 TEXTURES 0 LOD 1 "));
}

// ---- Option files ----------------------------------------------------------------------------------

TEST_F(OptionsTest, AFirstStartTakesTheDefaultsAndWritesACompleteFile)
{
    cOptionsManager& m = world.Started();
    EXPECT_EQ(21, m.GetIntValue(56)); // "English" through the language table
    EXPECT_EQ(83 + (1 << 3) + (1 << 21) + (1 << 22), m.GetIntValue(83));
    const std::string text = ReadFile(world.paths.sUserFile);
    EXPECT_EQ(0u, text.find("<Options>"));
    for (const cOptionRow& r : OptionCatalogue_GetRows())
        EXPECT_NE(std::string::npos, text.find(std::string("<") + r.szName)) << r.szName;
    world.Restart();
    cOptionsManager& again = world.Manager();
    again.CreateOptions();
    EXPECT_EQ(1, again.LoadUserOptions());
}

TEST_F(OptionsTest, AnOlderFileIsCompletedAndADuplicateStillCountsAsComplete)
{
    WriteFile(world.paths.sUserFile, "<Options><Option_Sound_FX>12</Option_Sound_FX><Option_Unknown>1</Option_Unknown>"
                                     "<Option_HW_Adapter></Option_HW_Adapter></Options>");
    {
        twktest::CapturedLog log;
        cOptionsManager& m = world.Started();
        EXPECT_EQ(12, m.GetIntValue(50));
        EXPECT_EQ(60, m.GetIntValue(51));
        EXPECT_EQ(0, m.GetIntValue(71)); // element without text: "-" reads 0
        EXPECT_TRUE(log.Contains("Unknown option Option_Unknown"));
    }
    // All but one option, one of them twice: 72 recognised elements count as complete.
    world.Restart();
    cOptionsManager& m = world.Manager();
    m.CreateOptions();
    std::string text = "<Options>";
    for (const cOptionRow& r : OptionCatalogue_GetRows())
        if (r.iId != 51)
            text += std::string("<") + r.szName + ">5</" + r.szName + ">";
    text += "<Option_Sound_FX>7</Option_Sound_FX></Options>";
    WriteFile(world.paths.sUserFile, text);
    EXPECT_EQ(1, m.LoadUserOptions());
    EXPECT_EQ(7, m.GetIntValue(50));
}

TEST_F(OptionsTest, SafeModeIgnoresTheUserFileAndWritesTheSafeValues)
{
    WriteFile(world.paths.sUserFile, "<Options><Option_Graph_Shadow>3</Option_Graph_Shadow></Options>");
    Platform_HardwareFacts hw;
    hw.sGpuName = "any";
    cOptionsManager& m = world.Started(true);
    EXPECT_EQ(0, m.GetIntValue(10));
    EXPECT_EQ(0, m.GetIntValue(72));
    m.SetHardwareInfo(hw);
    EXPECT_EQ("", m.GetStringValue(0)); // no hardware check in safe mode
    EXPECT_NE(std::string::npos, ReadFile(world.paths.sUserFile).find("<Option_Graph_Shadow>0</Option_Graph_Shadow>"));
}

TEST_F(OptionsTest, ResetToDefaultsOverwritesChangedOptionsButTheHardwareKey)
{
    cOptionsManager& m = world.Started();
    m.SetValue(0, "key");
    m.SetIntValue(50, 3);
    m.ResetToDefaults();
    EXPECT_EQ(80, m.GetIntValue(50));
    EXPECT_EQ("key", m.GetStringValue(0));
}

TEST_F(OptionsTest, WithoutADefaultsFileTheBuiltInDefaultsApply)
{
    world.paths.sDefaultsFile = world.dir.File("missing.xml");
    twktest::CapturedLog log;
    cOptionsManager& m = world.Started();
    EXPECT_TRUE(log.Contains("No Default File in the game"));
    EXPECT_EQ(80, m.GetIntValue(50));
    EXPECT_EQ(21, m.GetIntValue(56));
}

TEST_F(OptionsTest, AnOutOfRangeValueIsClampedAndTheDamagedFileKept)
{
    const std::string damaged = "<Options><Option_Sound_FX>150</Option_Sound_FX></Options>";
    WriteFile(world.paths.sUserFile, damaged);
    twktest::CapturedLog log;
    cOptionsManager& m = world.Started();
    EXPECT_FALSE(m.ValidateOptions());
    EXPECT_EQ(100, m.GetIntValue(50));
    EXPECT_EQ(damaged, ReadFile(world.paths.sUserFile + ".damaged"));
    EXPECT_TRUE(log.Contains(world.paths.sUserFile + " was corrupted"));
    EXPECT_NE(std::string::npos, ReadFile(world.paths.sUserFile).find("<Option_Sound_FX>100</Option_Sound_FX>"));
    EXPECT_TRUE(m.ValidateOptions());
}

TEST_F(OptionsTest, AnUnreadableFileFallsBackToTheDefaultsAndIsKept)
{
    const struct
    {
        const char* name;
        const char* bytes;
    } cases[] = {{"garbage", "\x01\x02not xml at all"}, {"cut", "<Options><Option_Sound_FX>12</Option_Sou"}, {"empty", ""}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        world.Restart();
        WriteFile(world.paths.sUserFile, c.bytes);
        twktest::CapturedLog log;
        cOptionsManager& m = world.Started();
        EXPECT_EQ(80, m.GetIntValue(51) + 20); // music default 60
        EXPECT_EQ(c.bytes, ReadFile(world.paths.sUserFile + ".damaged"));
        EXPECT_TRUE(m.ValidateOptions());
    }
}

TEST_F(OptionsTest, AnInterruptedSaveKeepsThePreviousFile)
{
    cOptionsManager& m = world.Started();
    const std::string before = ReadFile(world.paths.sUserFile);
    m.SetIntValue(50, 1);
    // Writes beyond a few bytes fail, as on a full disk.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 16;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = m.SaveOptions();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(before, ReadFile(world.paths.sUserFile));
    EXPECT_EQ(1, m.GetIntValue(50));
}

TEST_F(OptionsTest, ShutdownSavesAndClearsTheInstance)
{
    cOptionsManager* first = &world.Started();
    first->SetIntValue(50, 33);
    cOptionsManager::Shutdown();
    EXPECT_NE(std::string::npos, ReadFile(world.paths.sUserFile).find("<Option_Sound_FX>33</Option_Sound_FX>"));
    EXPECT_EQ(0u, cOptionsManager::GetInstance()->GetNumOptions());
}

// ---- Language ----------------------------------------------------------------------------------------

TEST_F(OptionsTest, LanguageNamesBecomeKeys)
{
    cOptionsManager& m = world.Manager();
    const struct
    {
        const char* name;
        int32_t key;
    } cases[] = {{"English", 21}, {"ENGLISH", 21}, {"english", 21}, {"Norwegian", 12}, {"Klingon", 21}, {"", 21}, {"french", 22}};
    for (const auto& c : cases)
        EXPECT_EQ(c.key, m.GetLanguageValue(c.name)) << c.name;
}

TEST_F(OptionsTest, TheEditionFileEnablesLanguages)
{
    const struct
    {
        const char* file;
        int32_t field;
    } cases[] = {
        {"<C><language english=\"1\" french=\"0\" german=\"2\"/></C>", (1 << 21) | (1 << 3)},
        {"<C><language English=\"1\"/></C>", 0},
        {"<C><language czech=\"1\" klingon=\"1\"/></C>", 1 << 3}, // key 35 shares bit 3
        {"<C><other english=\"1\"/></C>", 0},
        {"not xml", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        world.Restart();
        WriteFile(world.paths.sLanguageFile, c.file);
        twktest::CapturedLog log;
        cOptionsManager& m = world.Manager();
        m.CreateOptions();
        m.SetLanguageBitField();
        EXPECT_EQ(83 + c.field, m.GetIntValue(83));
    }
    twktest::CapturedLog log;
    WriteFile(world.paths.sLanguageFile, "<C><language english=\"1\" french=\"0\" german=\"2\"/></C>");
    world.Manager().SetLanguageBitField();
    EXPECT_TRUE(log.Contains("SetLanguageBitField french(0)"));
    EXPECT_TRUE(log.Contains("SetLanguageBitField german(2)"));
}

TEST_F(OptionsTest, WithoutTheLanguageTableTheBitFieldStays)
{
    twktest::CapturedLog log;
    cOptionsManager& m = world.Manager();
    m.CreateOptions();
    m.SetIntValue(83, 99);
    DBS_CDatabaseData empty;
    m.SetLocalDatabase(&empty);
    m.SetLanguageBitField();
    EXPECT_EQ(99, m.GetIntValue(83));
    EXPECT_TRUE(log.Contains("missing STA_language table"));
}

TEST_F(OptionsTest, ValidateLanguageKeepsOrPicksAnEnabledLanguage)
{
    const struct
    {
        int32_t selected;
        int32_t field;
        int32_t result;
    } cases[] = {
        {5, (1 << 3) | (1 << 9), 3},     // 3 comes before 9 in the table's index order
        {5, (1 << 22) | (1 << 9), 22},   // 22 is the table's first row
        {3, (1 << 3), 3},                // enabled: kept
        {5, 0, 21},                      // nothing enabled: the fallback
        {31, (1 << 31) | (1 << 4), 4},   // bit 31 never counts
        {7, (1 << 30), 7},               // no row qualifies: kept
    };
    for (const auto& c : cases)
    {
        twktest::CapturedLog log;
        cOptionsManager& m = world.Manager();
        if (m.GetNumOptions() == 0)
            m.CreateOptions();
        m.SetIntValue(56, c.selected);
        m.SetIntValue(83, static_cast<int32_t>(static_cast<uint32_t>(c.field) + 83u));
        m.ValidateLanguage();
        EXPECT_EQ(c.result, m.GetIntValue(56)) << c.selected << " " << c.field;
        EXPECT_EQ(c.result != c.selected || c.field == (1 << 30), log.Contains("find a new one"));
    }
    cOptionsManager& m = *cOptionsManager::GetInstance();
    m.ForceLanguage(4);
    EXPECT_EQ(99, m.GetIntValue(83));
    EXPECT_EQ(4, m.GetIntValue(56));
}

// ---- Presets and the hardware check -------------------------------------------------------------------

const char* const PRESETS = R"(<Presets>
<Preset><Header><GPUScore>80</GPUScore></Header><Settings><Option_Graph_Shadow>3</Option_Graph_Shadow><Option_Graph_City>4</Option_Graph_City></Settings></Preset>
<Preset><Header><GPUScore>60</GPUScore></Header><Settings><Option_Graph_Shadow>2</Option_Graph_Shadow><Option_Graph_City>3</Option_Graph_City></Settings></Preset>
<Preset><Header><GPUScore>40</GPUScore></Header><Settings><Option_Graph_Shadow>1</Option_Graph_Shadow><Option_Nothing>1</Option_Nothing></Settings></Preset>
<Preset><Header><GPUScore>0</GPUScore></Header><Settings><Option_Graph_Shadow>0</Option_Graph_Shadow><Option_Graph_City>0</Option_Graph_City></Settings></Preset>
</Presets>)";

TEST_F(OptionsTest, TheGpuScoreChoosesTheFirstPresetItReaches)
{
    WriteFile(world.paths.sPresetsFile, PRESETS);
    const struct
    {
        float score;
        int32_t chosen;
        int32_t shadow;
    } cases[] = {{57.9f, 2, 1}, {60.0f, 1, 2}, {100.0f, 0, 3}, {0.0f, 3, 0}, {-5.0f, -1, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.score);
        world.Restart();
        std::remove(world.paths.sUserFile.c_str()); // a first start each time
        twktest::CapturedLog log;
        cOptionsManager& m = world.Started();
        Platform_HardwareFacts hw;
        hw.sGpuName = "Test GPU";
        hw.fGpuScore = c.score;
        m.SetHardwareInfo(hw);
        EXPECT_EQ(c.chosen, m.GetIntValue(1));
        EXPECT_EQ(c.chosen, m.GetIntValue(2));
        EXPECT_EQ(c.shadow, m.GetIntValue(10));
        EXPECT_EQ(4u, m.GetNumPresets());
        EXPECT_EQ(3, m.GetIntLimit(2, false));
        EXPECT_EQ(0, m.GetIntLimit(2, true));
        EXPECT_TRUE(log.Contains("Unknown option Option_Nothing"));
        EXPECT_EQ(Crypto_MD5Hex(cOptionsManager::HardwareSummary(hw)), m.GetStringValue(0));
    }
}

TEST_F(OptionsTest, TheResolutionFollowsTheDisplayWhenItFits)
{
    WriteFile(world.paths.sPresetsFile, PRESETS);
    const struct
    {
        uint32_t w, h;
        int32_t rw, rh;
    } cases[] = {{1920, 1080, 1920, 1080}, {2560, 1440, 2560, 1440}, {1366, 768, 1366, 768},
                 {1024, 768, 1280, 720},   {3840, 2160, 3840, 2160}, {5120, 2880, 1280, 720}, {0, 0, 1280, 720}};
    cOptionsManager& m = world.Started();
    std::string previousKey;
    for (const auto& c : cases)
    {
        Platform_HardwareFacts hw;
        hw.uiDisplayWidth = c.w;
        hw.uiDisplayHeight = c.h;
        m.SetHardwareInfo(hw);
        EXPECT_EQ(c.rw, m.GetIntValue(73)) << c.w;
        EXPECT_EQ(c.rh, m.GetIntValue(74)) << c.h;
        EXPECT_NE(previousKey, m.GetStringValue(0)); // a new display is a new machine
        previousKey = m.GetStringValue(0);
    }
    // The same machine again: nothing is chosen anew.
    m.SetIntValue(73, 1600);
    Platform_HardwareFacts hw;
    m.SetHardwareInfo(hw);
    EXPECT_EQ(1600, m.GetIntValue(73));
}

TEST_F(OptionsTest, ApplyingAPresetChangesOnlyWhatItNames)
{
    WriteFile(world.paths.sPresetsFile, PRESETS);
    cOptionsManager& m = world.Started();
    twktest::CapturedLog log;
    m.ApplyPreset(1); // before any reading
    EXPECT_TRUE(log.Contains("No preset loaded"));
    m.BeginEdit(); // reads the presets without choosing
    m.EndEdit(false);
    m.SetIntValue(1, 3);
    m.SetIntValue(11, 1);
    m.ApplyPreset(1);
    EXPECT_EQ(2, m.GetIntValue(10));
    EXPECT_EQ(3, m.GetIntValue(15));
    EXPECT_EQ(1, m.GetIntValue(11));
    EXPECT_EQ(3, m.GetIntValue(1));
    EXPECT_EQ(1, m.GetIntValue(2));
    EXPECT_TRUE(log.Contains("Options selected Preset : 1 (0 = best)"));
    m.LoadPresets(false);
    EXPECT_EQ(4u, m.GetNumPresets());
    m.ApplyPreset(9); // outside the list: reported, nothing changes
    EXPECT_EQ(1, m.GetIntValue(2));
}

TEST_F(OptionsTest, WithoutAPresetsFileTheChoiceIsNone)
{
    cOptionsManager& m = world.Started();
    m.ApplyAutoPreset();
    EXPECT_TRUE(m.IsPresetLoaded());
    EXPECT_EQ(0u, m.GetNumPresets());
    EXPECT_EQ(-1, m.GetIntValue(2));
}

TEST(HardwareFacts, SystemTextsAreReadAndFactsCanBeInjected)
{
    EXPECT_EQ("Test CPU @ 3.00GHz", Platform_ParseCpuModel("processor\t: 0\nvendor_id\t: X\nmodel name\t: Test CPU @ 3.00GHz\n"
                                                            "model name\t: second\n"));
    EXPECT_EQ("", Platform_ParseCpuModel("processor : 0\n"));
    EXPECT_EQ(15872u, Platform_ParseMemTotalMB("MemFree: 1 kB\nMemTotal:       16252928 kB\n"));
    EXPECT_EQ(0u, Platform_ParseMemTotalMB(""));
    auto previous = Platform_SetHardwareFactsSource([] {
        Platform_HardwareFacts f;
        f.sGpuName = "injected";
        return f;
    });
    EXPECT_EQ("injected", Platform_GetHardwareFacts().sGpuName);
    Platform_SetHardwareFactsSource(previous);
    EXPECT_EQ("", Platform_GetHardwareFacts().sGpuName); // headless: the GPU is unknown
    Platform_HardwareFacts f;
    f.sSystemVersion = "6.1.0";
    f.sProcessor = "cpu";
    f.uiDisplayWidth = 1920;
    f.uiDisplayHeight = 1080;
    f.uiMemoryMB = 8192;
    f.sGpuName = "gpu";
    EXPECT_EQ("LINUX64#6.1.0#cpu#1920x1080#8192#gpu", cOptionsManager::HardwareSummary(f));
}
}  // namespace

// ---- Start-up ------------------------------------------------------------------------------------

namespace
{
std::vector<std::pair<uint32_t, uint32_t>> Modes()
{
    return {{1024, 768}, {1280, 720}, {1920, 1080}, {3840, 2160}, {5120, 2880}};
}

TEST_F(OptionsTest, ResolutionsListTheModesThatFit)
{
    cOptionsManager& m = world.Started();
    EXPECT_EQ((std::vector<int32_t>{0}), m.GetResolutions());
    cOptionsManager::SetDisplayModesSource(&Modes);
    EXPECT_EQ((std::vector<int32_t>{3, 1280, 720, 1920, 1080, 3840, 2160}), m.GetResolutions());
    cOptionsManager::SetDisplayModesSource(nullptr);
}

TEST_F(OptionsTest, TheStartUpRunsTheStepsInOrder)
{
    SteamWrapper::ResetForTests();
    Metrics_ResetForTests();
    WriteFile(world.paths.sPresetsFile, PRESETS);
    WriteFile(world.paths.sUserFile, "<Options><Option_HW_ResolutionWidth>800</Option_HW_ResolutionWidth>"
                                     "<Option_Language>5</Option_Language><Option_ChoosePack>1</Option_ChoosePack></Options>");
    world.Manager(); // paths and database
    Platform_HardwareFacts hw;
    hw.fGpuScore = 45.0f;
    hw.uiDisplayWidth = 1000; // too small: 1280 x 720
    twktest::CapturedLog log;
    GameServices_StartSettings settings;
    settings.bNoChoosePack = true;
    EXPECT_TRUE(GameServices_StartOptions(settings, hw));
    cOptionsManager& m = *cOptionsManager::GetInstance();
    EXPECT_EQ(0, m.MustChoosePack());
    EXPECT_EQ(22, m.GetIntValue(56)); // 5 is not offered: the first enabled row
    EXPECT_EQ(2, m.GetIntValue(2));
    EXPECT_EQ(1280, m.GetIntValue(73));
    EXPECT_EQ(720, m.GetIntValue(74));
    EXPECT_TRUE(log.Contains("Startup selected Preset : 2 (0 = best)"));
    GameServices_Stop();
    EXPECT_NE(std::string::npos, ReadFile(world.paths.sUserFile).find("<Option_CurrentPreset>2</Option_CurrentPreset>"));
    Metrics_ResetForTests();
}
}  // namespace

// ---- Script functions ----------------------------------------------------------------------------

namespace
{
using twktest::Int;
using twktest::Str;

TEST_F(OptionsTest, ScriptsReadAndSetOptions)
{
    twktest::ServicesScriptHost host;
    EXPECT_EQ(17, OptionLibrary::RegisterScriptFunctions(host.Memory()));
    WriteFile(world.paths.sPresetsFile, PRESETS);
    cOptionsManager& m = world.Started();
    EXPECT_EQ(0, host.Call("OptionLibrary_IsSafeMode").Get_i32Value());
    EXPECT_EQ(1, host.Call("OptionLibrary_MustChoosePack").Get_i32Value());
    host.Call("OptionLibrary_SetOption", {Int(50), Str("42")});
    EXPECT_EQ(42, host.Call("OptionLibrary_GetIntOption", {Int(50)}).Get_i32Value());
    EXPECT_EQ(100, host.Call("OptionLibrary_GetIntOptionMax", {Int(50)}).Get_i32Value());
    EXPECT_EQ(3, host.Call("OptionLibrary_GetIntOptionMin", {Int(38)}).Get_i32Value());
    EXPECT_FLOAT_EQ(5.0f, host.Call("OptionLibrary_GetFloatOptionMax", {Int(67)}).GetFloat());
    EXPECT_FLOAT_EQ(0.5f, host.Call("OptionLibrary_GetFloatOption", {Int(62)}).GetFloat());
    EXPECT_STREQ("OfficialRelease", host.Call("OptionLibrary_GetStringOption", {Int(66)}).GetString());
    twktest::CapturedLog log;
    EXPECT_EQ(0, host.Call("OptionLibrary_GetIntOption", {Int(7)}).Get_i32Value()); // no option 7
    host.Call("OptionLibrary_SetOption", {Int(7), Str("1")});
    EXPECT_TRUE(log.Contains("Unknown option id 7"));
    // The probe answers without a report.
    twktest::CapturedLog probe;
    EXPECT_FALSE(m.HasOption(7));
    EXPECT_TRUE(m.HasOption(67));
    EXPECT_FALSE(probe.Contains("Unknown option id"));
    host.Call("OptionLibrary_NotifyInitOptions");
    host.Call("OptionLibrary_SetOption", {Int(73), Str("1920")});
    EXPECT_EQ(1, host.Call("OptionLibrary_NotifyValidateOptions", {Int(1)}).Get_i32Value());
    host.Call("OptionLibrary_ChoosePreset", {Int(3)});
    EXPECT_EQ(3, m.GetIntValue(2));
    host.Call("OptionLibrary_Reset");
    EXPECT_EQ(80, m.GetIntValue(50));
    EXPECT_EQ(3, m.GetIntValue(2)); // GPU unknown (score 0): the last preset
    cOptionsManager::SetDisplayModesSource(&Modes);
    const Net_CArgument modes = host.Call("OptionLibrary_GetResolutions");
    cOptionsManager::SetDisplayModesSource(nullptr);
    ASSERT_EQ(dynamict, modes.GetType());
    const Net_CArgument* cells = static_cast<const Net_CArgument*>(modes.GetDynamic());
    ASSERT_EQ(7u, host.Memory().m_fn_uiCellsFrom(cells));
    EXPECT_EQ(3, cells[0].Get_i32Value());
    EXPECT_EQ(3840, cells[5].Get_i32Value());
    EXPECT_STREQ("", host.Call("GetGPUDeviceName").GetString());
    EXPECT_EQ(0, host.Call("GetGPU_VRAM").Get_i32Value());
}
}  // namespace

namespace
{
TEST_F(OptionsTest, AManagerWithoutOptionsAnswersWithoutFaults)
{
    WriteFile(world.paths.sPresetsFile, PRESETS);
    WriteFile(world.paths.sUserFile, "<Options><Option_Sound_FX>12</Option_Sound_FX></Options>");
    twktest::CapturedLog log;
    cOptionsManager& m = world.Manager(); // no Init: the catalogue is not built
    Platform_HardwareFacts hw;
    m.SetHardwareInfo(hw);
    m.BeginEdit();
    EXPECT_EQ(0, m.EndEdit(true));
    m.ApplyPreset(0);
    EXPECT_EQ(0, m.GetIntValue(50));
    EXPECT_EQ("", m.GetStringValue(0));
    EXPECT_EQ("not found", m.GetValueByName("Option_Sound_FX"));
    EXPECT_EQ(0, m.MustChoosePack());
    m.ValidateLanguage();
    EXPECT_EQ("OPTIONS_GRAPH AA 0 ANISOTROPY 0 TEXTURES 0 LOD 0 ", m.GetGraphOptionsLog());
    EXPECT_FALSE(m.SaveOptions());
    EXPECT_EQ("<Options><Option_Sound_FX>12</Option_Sound_FX></Options>", ReadFile(world.paths.sUserFile));
}
}  // namespace
