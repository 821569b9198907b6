// Video capture over the absent library and the scripted fake.
#include "services/capturewrapper.h"

#include "platform/screen_capture_fake.h"
#include "platform/text_codec.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>

namespace
{
class Capture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        CaptureWrapper::ResetForTests();
        folders.folders[FOLDER_CAPTURE] = dir.Path() + "/Captures/";
        previous = Folder_SetProvider(&folders);
    }
    void TearDown() override
    {
        Platform_SetScreenCapture(nullptr);
        Folder_SetProvider(previous);
        CaptureWrapper::ResetForTests();
    }
    CaptureWrapper& Ready()
    {
        Platform_SetScreenCapture(&library);
        CaptureWrapper& c = CaptureWrapper::GetInstance();
        c.SetEnabled(Platform_GetScreenCapture().IsPresent());
        CaptureWrapper::SetRendererDevice(&device);
        EXPECT_TRUE(c.InitFromRenderer());
        return c;
    }
    twktest::TempDir dir;
    twktest::MapFolders folders;
    const FolderProvider* previous = nullptr;
    Platform_CFakeScreenCapture library;
    int device = 0;
};

TEST_F(Capture, WithoutTheLibraryNothingRecords)
{
    CaptureWrapper& c = CaptureWrapper::GetInstance();
    c.SetEnabled(Platform_GetScreenCapture().IsPresent());
    EXPECT_FALSE(c.IsEnabled());
    EXPECT_FALSE(c.Init(&device));
    EXPECT_FALSE(c.Record(true, "x.avi", 1280, 0, 13));
    EXPECT_FALSE(c.IsRecording());
    c.OnFrame();
    // Even enabled, the absent library never starts.
    c.SetEnabled(true);
    ASSERT_TRUE(c.Init(&device));
    EXPECT_FALSE(c.Record(true, "x.avi", 1280, 0, 13));
}

TEST_F(Capture, StartingRecordingAndStopping)
{
    twktest::CapturedLog log;
    Platform_SetScreenCapture(&library);
    CaptureWrapper& c = CaptureWrapper::GetInstance();
    EXPECT_FALSE(c.Record(true, "early.avi", 1280, 0, 13)); // before Init: loads nothing
    EXPECT_TRUE(library.m_vCalls.empty());
    c.SetEnabled(true);
    EXPECT_FALSE(c.InitFromRenderer()); // no renderer yet
    Ready();
    EXPECT_TRUE(log.Contains("[BandiCapture] BandiCapture initialized!"));
    EXPECT_TRUE(c.Record(false, "", 800, 0, 60)); // stopping while not recording
    EXPECT_TRUE(library.m_vCalls.empty());
    ASSERT_TRUE(c.Record(true, dir.File("Captures/one.avi"), 1920, 0, 13));
    EXPECT_EQ((std::vector<std::string>{"Load", "CheckSettings", "ApplySettings", "SetFrameRateBounds 30 60", "Start 2"}),
              library.m_vCalls);
    EXPECT_EQ(Platform_Utf8ToUtf16(dir.File("Captures/one.avi")), library.m_sPath);
    EXPECT_EQ(&device, library.m_pvDevice);
    EXPECT_TRUE(c.Record(true, "second.avi", 1920, 0, 13)); // already recording: nothing new
    EXPECT_EQ(1, std::count(library.m_vCalls.begin(), library.m_vCalls.end(), "Start 2"));
    library.m_vCalls.clear();
    c.OnFrame();
    EXPECT_EQ((std::vector<std::string>{"IsCapturing", "Work"}), library.m_vCalls);
    EXPECT_TRUE(c.Record(false, "", 800, 0, 60));
    EXPECT_FALSE(c.IsRecording());
    c.LogRunningState();
    EXPECT_TRUE(log.Contains("[BandiCapture] BandiCapture is not running"));
    c.SetEnabled(false); // shuts down first
    EXPECT_FALSE(c.IsInitialised());
    EXPECT_FALSE(library.m_bLoaded);
    c.SetEnabled(true);
    EXPECT_FALSE(c.IsInitialised());
}

TEST_F(Capture, TheSettingsRecordHoldsTheGivenValues)
{
    const Platform_CaptureSettings s = CaptureWrapper::BuildSettings(1600, 13);
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, s.data() + at, 4);
        return v;
    };
    float rate;
    std::memcpy(&rate, s.data() + 12, 4);
    EXPECT_EQ(30.0f, rate);
    EXPECT_EQ(0, std::memcmp(s.data() + 16, "MP4V", 4));
    const std::pair<size_t, uint32_t> fields[] = {{0, 0},     {4, 1600}, {8, 0},   {20, 1},   {24, 1024}, {28, 13},
                                                  {32, 150},  {36, 2},   {40, 24000}, {44, 1}, {48, 0},    {52, 192},
                                                  {56, 30},   {580, 0},  {584, 50}, {588, 100}, {592, 100}, {596, 100},
                                                  {600, 0},   {624, 0},  {628, 1}};
    for (const auto& [at, value] : fields)
        EXPECT_EQ(value, u32(at)) << at;
}

TEST_F(Capture, WithoutAPathTheFileGoesToTheCaptureFolder)
{
    CaptureWrapper& c = Ready();
    ASSERT_TRUE(c.Record(true, nullptr, 1280, 0, 13));
    const std::string path = Platform_Utf16ToUtf8(library.m_sPath);
    EXPECT_TRUE(std::regex_match(path, std::regex(std::regex_replace(dir.Path(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                                                  R"(/Captures/Capture \d{4}-\d\d-\d\d \d\d-\d\d-\d\d-\d{3}\.avi)")))
        << path;
    c.Record(false, "", 800, 0, 60);
    folders.folders.erase(FOLDER_CAPTURE);
    library.m_vCalls.clear();
    EXPECT_FALSE(c.Record(true, "", 1280, 0, 13)); // no capture folder: nothing is recorded
    EXPECT_EQ(0, std::count(library.m_vCalls.begin(), library.m_vCalls.end(), "Start 2"));
    EXPECT_FALSE(c.RecordFromGame(true));
    folders.folders[FOLDER_CAPTURE] = dir.Path() + "/Captures/";
    ASSERT_TRUE(c.RecordFromGame(true));
    EXPECT_TRUE(std::regex_search(Platform_Utf16ToUtf8(library.m_sPath), std::regex(R"(/Captures/Capture_\d+_\d+_\d{4}-\d+h\d+\.avi$)")));
    EXPECT_TRUE(c.RecordFromGame(false));
}

TEST_F(Capture, LibraryFaultsAreContained)
{
    CaptureWrapper& c = Ready();
    library.m_iStartResult = -3;
    EXPECT_FALSE(c.Record(true, "a.avi", 1280, 0, 13));
    EXPECT_TRUE(library.m_bLoaded); // kept for a later attempt
    library.m_iStartResult = 0;
    library.m_bThrow = true;
    EXPECT_FALSE(c.Record(true, "a.avi", 1280, 0, 13));
    library.m_bThrow = false;
    ASSERT_TRUE(c.Record(true, "a.avi", 1280, 0, 13));
    library.m_bThrow = true;
    c.OnFrame();
    c.Shutdown();
    EXPECT_FALSE(c.IsInitialised());
    EXPECT_FALSE(library.m_bLoaded);
    library.m_bThrow = false;
    library.m_bLoadOk = false;
    ASSERT_TRUE(c.Init(&device));
    EXPECT_FALSE(c.Record(true, "a.avi", 1280, 0, 13));
    EXPECT_FALSE(library.m_bLoaded);
}
}  // namespace
