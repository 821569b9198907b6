#include "app/winmain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
TEST(ProgramArguments, ProgramOptionsAndTheGameCommandLine)
{
    struct Row
    {
        std::vector<const char*> argv;
        bool ok;
        bool headless;
        int64_t frames;
        const char* data;
        const char* commandLine;
    };
    const Row rows[] = {
        {{"twk"}, true, false, -1, "", ""},
        {{"twk", "--headless", "-nologo", "-mute"}, true, true, -1, "", "-nologo -mute"},
        {{"twk", "--frames=25", "--data=/tmp/d", "-windowed"}, true, false, 25, "/tmp/d", "-windowed"},
        {{"twk", "a b", "-safemode"}, true, false, -1, "", "\"a b\" -safemode"},
        {{"twk", "--frames=0"}, true, false, 0, "", ""},
        {{"twk", "--frames=-1"}, false, false, -1, "", ""},
        {{"twk", "--frames=12x"}, false, false, -1, "", ""},
        {{"twk", "--frames="}, false, false, -1, "", ""},
        {{"twk", "--unknown"}, false, false, -1, "", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.argv.size() > 1 ? row.argv[1] : "(none)");
        App_SProgramOptions options;
        std::string commandLine, error;
        EXPECT_EQ(row.ok, App_ParseProgramArguments(static_cast<int>(row.argv.size()), row.argv.data(), options, commandLine, error));
        EXPECT_EQ(row.ok, error.empty());
        if (!row.ok)
            continue;
        EXPECT_EQ(row.headless, options.m_bHeadless);
        EXPECT_EQ(row.frames, options.m_iFrameLimit);
        EXPECT_EQ(row.data, options.m_sDataFolder);
        EXPECT_EQ(row.commandLine, commandLine);
    }
}
}  // namespace

#include "app/gamehost.h"
#include "app/gfwindow.h"
#include "foundation/log.h"
#include "support/test_support.h"

#include <cstdlib>
#include <unistd.h>

namespace
{
// A game application whose 3D side cannot start.
class FailingHost final : public App_IGameHost
{
public:
    bool Create() override { return true; }
    GFWindow& GetWindow() override { return m_oWindow; }
    const CTHardwareInfo& GetHardwareInfo() override { return m_oHardware; }
    bool Initialize() override { return false; }
    void DoAction(int32_t) override { ++s_iActions; }
    void CreateSoundDevice(void*, bool) override {}
    void ReleaseStageProfiles() override {}
    void FlushQueuedStats() override {}
    void DestroyGameObjects() override {}
    void Shutdown() override {}
    void Destroy() override {}
    const char* GetName() const override { return "failing 3D"; }
    static int s_iActions;

private:
    GFWindow m_oWindow;
    CTHardwareInfo m_oHardware;
};
int FailingHost::s_iActions = 0;

std::unique_ptr<App_IGameHost> MakeFailingHost()
{
    return std::make_unique<FailingHost>();
}

TEST(WinMain, AFailed3DStartRunsTheShutdownAndEndsWithOne)
{
    twktest::TempDir root;
    twktest::WithoutDisplay noDisplay;
    const std::string data = root.File("data");
    ASSERT_EQ(0, system(("mkdir -p '" + data + "/Database' && cp '" TWK_GAME_DATA_DIR "/TWK.wxe' '" + data + "/' && cp '" TWK_GAME_DATA_DIR
                         "/Database/Local.wdb' '" TWK_GAME_DATA_DIR "/Database/Users.wdb' '" + data + "/Database/'")
                            .c_str()));
    setenv("HOME", root.Path().c_str(), 1);
    setenv("XDG_DATA_HOME", root.File("share").c_str(), 1);
    setenv("CI", "true", 1);
    char previousFolder[4096];
    ASSERT_NE(nullptr, getcwd(previousFolder, sizeof(previousFolder)));
    ASSERT_EQ(0, chdir(data.c_str()));
    App_SProgramOptions options;
    options.m_bHeadless = true;
    App_SetProgramOptions(options);
    const App_FnCreateGameHost previous = App_SetGameHostFactory(&MakeFailingHost);

    EXPECT_EQ(1, WinMain(nullptr, nullptr, "", 1));

    App_SetGameHostFactory(previous);
    App_SetProgramOptions(App_SProgramOptions());
    ASSERT_EQ(0, chdir(previousFolder));
    EXPECT_EQ(0, FailingHost::s_iActions); // no first action, no main loop
    std::string log;
    for (const std::string& file : twktest::ListFiles(root.Path()))
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".log") == 0)
            log += twktest::ReadFile(file);
    const size_t failed = log.find("Game application: 3D initialisation FAILED!");
    ASSERT_NE(std::string::npos, failed);
    EXPECT_LT(failed, log.find("Shutdown: game manager and race server destroyed"));
    EXPECT_LT(failed, log.find("Shutdown: database and network managers destroyed"));
    EXPECT_EQ(std::string::npos, log.find("Main loop"));
    EXPECT_EQ(nullptr, App_GetPublished().m_poDBManager);
    twktest::ResetFoundationState();
}
}  // namespace
