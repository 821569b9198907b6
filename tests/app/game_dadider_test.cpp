#include "app/game_dadider.h"

#include "app/game_framelimiter.h"
#include "app/game_headless.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_cmanager.h"
#include "database/dbs_constants.h"
#include "game_test_support.h"
#include "database/dbs_cschematables.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_gamelinks.h"
#include "net/net_cmessage.h"
#include "services/cachievements.h"
#include "services/coptionsmanager.h"

#include <gtest/gtest.h>

namespace
{
using namespace gametest;

class GameObject : public GameTest
{
protected:
    Game_Dadider& Game()
    {
        Game_Dadider* game = Game_Dadider::s_fn_poGetGame();
        EXPECT_NE(nullptr, game);
        return *game;
    }
    twktest::CapturedLog log;
};

TEST_F(GameObject, ExitFlagStopsCreation)
{
    Game_Dadider* first = Game_Dadider::s_fn_poGetGame();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, Game_Dadider::s_fn_poGetGame());
    Game_Dadider::SetExitFlag(true);
    EXPECT_TRUE(first->Shutdown());
    EXPECT_EQ(nullptr, Game_Dadider::s_poGame);
    EXPECT_EQ(nullptr, Game_Dadider::s_fn_poGetGame());
    EXPECT_EQ(nullptr, Game_Dadider::s_poGame);
}

TEST_F(GameObject, ConstructionStateAndHeadlessLayers)
{
    Game_Dadider& game = Game();
    EXPECT_EQ(11, game.GetCurrentState());
    EXPECT_EQ(1, game.GetProgressType());
    RegSignal_SetProgressType::Fire(2);
    EXPECT_EQ(2, game.GetProgressType());
    EXPECT_NE(nullptr, dynamic_cast<Game_CHeadlessStageApplication*>(game.GetStageApplication()));
    EXPECT_NE(nullptr, dynamic_cast<Game_CHeadlessGameWorld*>(game.GetGameWorld()));
    EXPECT_NE(nullptr, game.GetStageDataManager());
    EXPECT_EQ(nullptr, game.GetGameFrame());
    EXPECT_EQ(nullptr, game.GetWindowHandle());
    EXPECT_EQ(nullptr, game.GetRenderWindowHandle());
    // Without a game frame both sizes are 512, each after its report.
    EXPECT_EQ(512, game.GetFrameWidth());
    EXPECT_EQ(512, game.GetFrameHeight());
    EXPECT_EQ(2u, twktest::CountOf(log.Text(), "NoGameFrame"));
    // The game answers the database signals.
    auto local = MakeDatabase("database 1\ntable \"t\" 1 1\ncolumn \"ID\" 0 Int32\n");
    Game_Dadider::s_poLocalDB = local.get();
    EXPECT_EQ(local.get(), RegSignal_GetLocalDatabase::Fire());
    EXPECT_EQ(nullptr, RegSignal_GetClientDatabase::Fire());
    // Shutdown releases the world and the stage application's side.
    auto* world = static_cast<Game_CHeadlessGameWorld*>(game.GetGameWorld());
    world->SetPhotoCounter(4);
    EXPECT_TRUE(game.Shutdown());
    EXPECT_EQ(nullptr, RegSignal_GetLocalDatabase::Fire());
}

TEST_F(GameObject, FrameSizeFromTheGameFrame)
{
    Game_Dadider::GetLayers().m_fnGameFrame = [] { return std::make_unique<RecordingFrame>(); };
    EXPECT_EQ(1280, Game().GetFrameWidth());
    EXPECT_EQ(720, Game().GetFrameHeight());
    EXPECT_EQ(Game().GetGameFrame()->GetWindowHandle(), Game().GetWindowHandle());
    EXPECT_EQ(Game().GetGameFrame()->GetWindowHandle(), Game().GetRenderWindowHandle());
    EXPECT_FALSE(log.Contains("NoGameFrame"));
}

TEST_F(GameObject, ManagersByMode)
{
    std::vector<std::pair<std::string, std::string>> stats;
    std::vector<bool> suppressed;
    Game_SServices& services = Game_Dadider::GetLayers().m_oServices;
    services.m_fnSendStat = [&](const std::string& type, const std::string& text) { stats.emplace_back(type, text); };
    services.m_fnSetTutorialsSuppressed = [&](bool on) { suppressed.push_back(on); };
    services.m_fnGetFloatOption = [](int32_t id) { return id == 67 ? 1.5f : 0.0f; };
    services.m_fnGetIntOption = [](int32_t id) { return id == 63 ? 1 : 0; };
    Game_Dadider::GetLayers().m_fnBuildGameManager = RecordingFactory();
    Game_Dadider& game = Game();

    struct Case
    {
        int32_t mode;
        const char* className; // null: no manager
        bool tutorialsSuppressed;
        bool stat;
    };
    const Case cases[] = {
        {1, "GM2_CGameManager_Career", false, true}, {2, "GM2_CGameManager_ProCyclist", false, true},
        {3, "GM2_CGameManager_Race", false, false},  {4, "GM2_CGameManager_Race", false, false},
        {6, "GM2_CGameManager_Multi", true, false},  {7, "GM2_CGameManager_Track", false, false},
        {5, nullptr, false, false},                  {0, nullptr, false, false},
        {8, nullptr, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        game.DestroyGameManager();
        Calls().clear();
        stats.clear();
        suppressed.clear();
        game.CreateGameManager(c.mode);
        if (!c.className)
        {
            EXPECT_EQ(nullptr, game.GetGameManager());
            EXPECT_TRUE(log.Contains("Game_Dadider::m_fn_poBuildGameManager: Invalid _iGameMode=" + std::to_string(c.mode)));
            EXPECT_TRUE(Calls().empty());
            EXPECT_TRUE(suppressed.empty());
            EXPECT_EQ(0, RegSignal_GetGameMode::Fire());
            continue;
        }
        ASSERT_NE(nullptr, game.GetGameManager());
        EXPECT_EQ(std::vector<std::string>{"build " + std::string(c.className) + " " + std::to_string(c.mode)}, Calls());
        EXPECT_EQ(std::vector<bool>{c.tutorialsSuppressed}, suppressed);
        EXPECT_EQ(c.mode, RegSignal_GetGameMode::Fire());
        EXPECT_EQ(c.mode == 2, game.IsProCyclistMode());
        if (c.stat)
        {
            ASSERT_EQ(1u, stats.size());
            EXPECT_EQ("generic", stats[0].first);
            EXPECT_EQ("OPTIONS_CAREER PRIZECOEFF 1.500000 RANDPOT 1", stats[0].second);
        }
        else
            EXPECT_TRUE(stats.empty());
    }
    // Destroying suppresses tutorials; creating over an existing manager reports and replaces it.
    game.CreateGameManager(1);
    suppressed.clear();
    Calls().clear();
    game.CreateGameManager(3);
    EXPECT_TRUE(log.Contains("m_poGameManager already created"));
    EXPECT_EQ((std::vector<std::string>{"delete GM2_CGameManager_Career", "build GM2_CGameManager_Race 3"}), Calls());
    EXPECT_EQ((std::vector<bool>{true, false}), suppressed);
}

TEST_F(GameObject, GameModeAndTrackModeFromTheClientDatabase)
{
    Game_Dadider::GetLayers().m_fnBuildGameManager = RecordingFactory();
    Game_Dadider& game = Game();
    EXPECT_EQ(0, RegSignal_GetGameMode::Fire());
    auto empty = MakeDatabase("database 1\n");
    Game_Dadider::s_poClientDB = empty.get();
    EXPECT_EQ(0, RegSignal_GetGameMode::Fire());
    game.SetTrackMode(3);
    EXPECT_EQ(3, RegSignal_GetTrackRaceMode::Fire());

    auto client = MakeDatabase("database 137\n" + ConfigTable(4, 0, 12, 0, 0) +
                               "table \"STA_stage\" 137 15\ncolumn \"ID\" 0 Int32\ncolumn \"fkIDrace\" 1 Int32\n"
                               "column \"file\" 14 String\nrow 12 77 \"Stage12\"\n");
    Game_Dadider::s_poClientDB = client.get();
    EXPECT_EQ(4, RegSignal_GetGameMode::Fire());
    EXPECT_EQ(12, RegSignal_GetCurrentStageIDOnClient::Fire());
    EXPECT_EQ(77, RegSignal_GetCurrentRaceIDOnClient::Fire());
    game.SetTrackMode(5);
    EXPECT_EQ(5, RegSignal_GetTrackRaceMode::Fire());
    EXPECT_EQ(5, DBS_CAccessor(client.get(), GAM_config_fkIDtrack_mode).iGet(EROW_Index, 0));
    // A manager's own mode wins over the database.
    game.CreateGameManager(1);
    EXPECT_EQ(1, RegSignal_GetGameMode::Fire());
}

TEST_F(GameObject, ProCyclistModeInMultiplayer)
{
    std::string lobbyName = "Ana";
    Game_Dadider::GetLayers().m_oServices.m_fnGetLobbyPlayerName = [&] { return lobbyName; };
    Game_Dadider::GetLayers().m_fnBuildGameManager = RecordingFactory();
    Game_Dadider& game = Game();
    auto client = MakeDatabase("database 65\n" + ConfigTable(6, 0, 0, 0, 0) +
                               "table \"GAM_user_profile\" 65 13\ncolumn \"ID\" 0 Int32\ncolumn \"login\" 1 String\n"
                               "column \"fkIDcyclist\" 12 Int32\nrow 3 \"Ana\" 40\nrow 4 \"Bea\" 0\n");
    auto local = MakeDatabase("database 60\ntable \"GAM_local_user\" 60 9\ncolumn \"ID\" 0 Int32\n"
                              "column \"fkIDuser\" 8 Int32\nrow 1 0\n");
    Game_Dadider::s_poClientDB = client.get();
    Game_Dadider::s_poLocalDB = local.get();
    struct Case
    {
        const char* name;
        int32_t localUser;
        std::string lobby;
        bool expected;
    };
    const Case cases[] = {
        {"lobby name with a rider", 0, "Ana", true},
        {"lobby name without rider", 0, "Bea", false},
        {"no row of the lobby name", 0, "Cid", false},
        {"local user with a rider", 3, "Cid", true},
        {"local user without rider", 4, "Ana", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DBS_CAccessor(local.get(), GAM_local_user_fkIDuser).iSet(EROW_Index, 0, c.localUser);
        lobbyName = c.lobby;
        EXPECT_EQ(c.expected, game.IsProCyclistMode());
    }
    auto empty = MakeDatabase("database 1\n");
    Game_Dadider::s_poClientDB = empty.get();
    game.CreateGameManager(6);
    EXPECT_FALSE(game.IsProCyclistMode());
}

// The language table (0x72) and the texts table "LOC" with one column per language code.
std::unique_ptr<DBS_CDatabaseData> TextDatabase()
{
    return MakeDatabase("database 200\n"
                        "table \"STA_language\" 114 3\ncolumn \"ID\" 0 Int32\ncolumn \"code\" 2 String\n"
                        "row 3 \"fr\"\nrow 21 \"en\"\n"
                        "table \"LOC\" 200 3\ncolumn \"ID\" 0 Int32\ncolumn \"fr\" 1 String\ncolumn \"en\" 2 String\n"
                        "row 100 \"Bonjour\" \"Hello\"\nrow 101 \"\" \"Only English\"\nrow 102 \"\" \"\"\n"
                        "table \"DYN_national_team\" 22 13\ncolumn \"ID\" 0 Int32\ncolumn \"color\" 12 String\n"
                        "row 1 \"12AB34\"\nrow 2 \"\"\n"
                        "table \"DYN_sponsor\" 40 13\ncolumn \"ID\" 0 Int32\ncolumn \"color\" 12 String\n"
                        "row 9 \"80102030\"\n"
                        "table \"DYN_team\" 44 39\ncolumn \"ID\" 0 Int32\ncolumn \"fkIDsponsor\" 38 Int32\nrow 5 9\n");
}

TEST_F(GameObject, LocalisedTextsFallBackToLanguage21)
{
    int32_t language = 3;
    Game_Dadider::GetLayers().m_oServices.m_fnGetIntOption = [&](int32_t id) { return id == 56 ? language : 0; };
    auto local = TextDatabase();
    Game_Dadider::s_poLocalDB = local.get();
    Game();
    struct Case
    {
        int32_t language;
        int32_t id;
        const char* expected;
    };
    const Case cases[] = {
        {3, 100, "Bonjour"}, {3, 101, "Only English"}, {3, 102, ""}, {3, 999, ""}, {21, 100, "Hello"}, {7, 100, "Hello"},
    };
    for (const Case& c : cases)
    {
        language = c.language;
        EXPECT_STREQ(c.expected, RegSignal_GetLocText::Fire(c.id)) << c.language << "/" << c.id;
    }
    // Earlier answers stay valid for a while.
    language = 3;
    const char* first = RegSignal_GetLocText::Fire(100);
    const char* second = RegSignal_GetLocText::Fire(101);
    EXPECT_STREQ("Bonjour", first);
    EXPECT_STREQ("Only English", second);
}

TEST_F(GameObject, ParseColor)
{
    struct Case
    {
        const char* text;
        uint32_t expected;
        bool reported;
    };
    const Case cases[] = {
        {"12AB34", 0xFF12AB34u, false}, {"ff0000", 0xFFFF0000u, false}, {"80102030", 0x80102030u, false},
        {"00000000", 0x00000000u, false}, {"12G456", 0xFF000012u, false}, {"ABC", 0xFF000000u, true},
        {"", 0xFF000000u, true},          {"1234567", 0xFF000000u, true},
    };
    for (const Case& c : cases)
    {
        twktest::CapturedLog captured;
        EXPECT_EQ(c.expected, Game_Dadider::ParseColor(c.text)) << c.text;
        EXPECT_EQ(c.reported, captured.Contains("Color should have 6 or 8 hexadecimal figures")) << c.text;
    }
}

TEST_F(GameObject, DatabaseColours)
{
    auto client = TextDatabase();
    Game_Dadider::s_poClientDB = client.get();
    Game_Dadider& game = Game();
    EXPECT_EQ(0xFF12AB34u, game.GetDatabaseColor(1, true));
    EXPECT_EQ(0xFF000000u, game.GetDatabaseColor(2, true)); // an empty cell
    EXPECT_EQ(0x80102030u, game.GetDatabaseColor(5, false));
}

TEST_F(GameObject, SoundDeviceCreation)
{
    struct FakeDevice final : Game_ISoundDevice
    {
        explicit FakeDevice(bool opens) : m_bOpens(opens) {}
        bool Open(int32_t driver, int32_t channels, int32_t buffer, int32_t, int32_t rate, int32_t) override
        {
            EXPECT_EQ(0, driver);
            EXPECT_EQ(64, channels);
            EXPECT_EQ(255, buffer);
            EXPECT_EQ(44100, rate);
            return m_bOpens;
        }
        void Update(uint32_t) override {}
        bool IsSilent() const override { return false; }
        bool m_bOpens;
    };
    struct Case
    {
        const char* name;
        bool muted;
        int factory; // 0 none, 1 a device that opens, 2 one that fails
        std::vector<std::string> lines;
        bool silent;
    };
    const std::vector<std::string> fake = {"Fake Sound Device: Creating...", "Fake Sound Device: Created."};
    const std::vector<std::string> binding = {"Sound Device: Script Binding Starting...",
                                              "Sound Device: Script Binding Finished."};
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {"-mute", true, 1, join(join({"Sound Device: Creating...", "Sound Device: Muted."}, fake), binding), true},
        {"opened", false, 1, join({"Sound Device: Creating...", "Sound Device: Created."}, binding), false},
        {"failed", false, 2, join(join({"Sound Device: Creating...", "Sound Device: Creation FAILED!"}, fake), binding), true},
        {"no backend", false, 0, join(join({"Sound Device: Creating...", "Sound Device: Creation FAILED!"}, fake), binding), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Game_Dadider::ResetForTests();
        ScriptHost host;
        if (c.factory)
            Game_Dadider::GetLayers().m_fnCreateSoundDevice = [&c](void*) {
                return std::unique_ptr<Game_ISoundDevice>(new FakeDevice(c.factory == 1));
            };
        twktest::CapturedLog captured;
        Game().CreateSoundDevice(nullptr, c.muted);
        std::vector<std::string> lines;
        for (const std::string& line : captured.Lines())
            if (line.find("Sound Device") != std::string::npos)
                lines.push_back(line.substr(line.find("Sound Device") - (line.find("Fake ") != std::string::npos ? 5 : 0)));
        EXPECT_EQ(c.lines, lines);
        ASSERT_NE(nullptr, Game_Dadider::GetSoundDevice());
        EXPECT_EQ(c.silent, Game_Dadider::GetSoundDevice()->IsSilent());
    }
    // A second call keeps the device and binds again.
    twktest::CapturedLog again;
    Game_ISoundDevice* device = Game_Dadider::GetSoundDevice();
    Game().CreateSoundDevice(nullptr, false);
    EXPECT_EQ(device, Game_Dadider::GetSoundDevice());
    EXPECT_TRUE(again.Contains("Sound Device: Already Created."));
    EXPECT_TRUE(again.Contains("Sound Device: Script Binding Starting..."));
}

TEST_F(GameObject, CheckDbChoosesTheDatabaseAndAlwaysDropsTheTemporaryOne)
{
    twktest::MapFolders folders;
    twktest::TempDir dir;
    folders.folders[FOLDER_DATA] = dir.Path() + "/";
    const FolderProvider* previous = Folder_SetProvider(&folders);
    Game_Dadider& game = Game();
    // Without a database manager.
    EXPECT_FALSE(game.CheckDb(false));
    EXPECT_TRUE(log.Contains("Game_Dadider::CheckDb: Invalid Game_Dadider::s_poDBManager!"));

    DBS_CManager manager;
    Game_Dadider::s_poDBManager = &manager;
    const int32_t before = manager.GetNumActiveDatabases();
    EXPECT_FALSE(game.CheckDb(true));
    EXPECT_TRUE(log.Contains("CheckDb: Server database could not be loaded and thus was not checked! [" + dir.Path() +
                             "/OfficialRelease.wdb]"));
    EXPECT_EQ(before, manager.GetNumActiveDatabases());

    // The server database with a table that fails the check.
    auto server = MakeDatabase("database 1\ntable \"t\" 1 1\ncolumn \"ID\" 0 Int32\nrow 1\n");
    Game_Dadider::s_poServerDB = server.get();
    EXPECT_FALSE(game.CheckDb(false));
    EXPECT_TRUE(log.Contains("Mod FAILED to validate!"));
    Folder_SetProvider(previous);
}

// ---- Per-frame work ----------------------------------------------------------------------------

uint32_t g_uiNow = 0;
uint32_t g_uiSleeps = 0;
uint32_t FakeClock()
{
    return g_uiNow;
}
void FakeSleep(uint32_t ms)
{
    ++g_uiSleeps;
    g_uiNow += ms;
}

TEST(GameFrameLimiter, WaitsForTheTargetInterval)
{
    struct Case
    {
        const char* name;
        int32_t target;
        uint32_t start;  // the clock at the first frame
        uint32_t since;  // milliseconds after the first frame when the second one asks
        uint32_t slept;
    };
    const Case cases[] = {
        {"100 fps", 100, 1000, 3, 7},
        {"60 fps", 60, 1000, 0, 16},
        {"late frame", 100, 1000, 25, 0},
        {"exactly on time", 100, 1000, 10, 0},
        {"clock wrapped", 100, 0xFFFFFFF0u, 0x10, 0},
        {"no target", 0, 1000, 0, 0},
        {"negative target", -5, 1000, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        g_uiNow = c.start;
        Game_CFrameLimiter limiter(&FakeClock, &FakeSleep);
        // The first frame starts from the current time, so it waits one whole interval.
        EXPECT_EQ(10u, limiter.Wait(100));
        EXPECT_EQ(c.start + 10u, limiter.GetLastFrameTime());
        g_uiNow = limiter.GetLastFrameTime() + c.since;
        g_uiSleeps = 0;
        EXPECT_EQ(c.slept, limiter.Wait(c.target));
        EXPECT_EQ(c.slept, g_uiSleeps);
        EXPECT_EQ(g_uiNow, limiter.GetLastFrameTime());
    }
}

TEST(GameFrameLimiter, SmoothsTheFrameDuration)
{
    g_uiNow = 1000;
    Game_CFrameLimiter limiter(&FakeClock, &FakeSleep);
    Game_SFrameTiming timing;
    timing.m_uiLastStamp = 990;
    timing.m_fSmoothedDuration = 20.0f;
    limiter.UpdateStatistics(timing);
    EXPECT_FLOAT_EQ(10.0f * 0.100000024f + 20.0f * 0.9f, timing.m_fSmoothedDuration);
    EXPECT_EQ(1000u, timing.m_uiLastStamp);
}

class GameFrameWork : public GameObject
{
protected:
    void SetUp() override
    {
        g_uiNow = 5000;
        Game().SetFrameLimiter(std::make_unique<Game_CFrameLimiter>(&FakeClock, &FakeSleep));
        stage = static_cast<Game_CHeadlessStageApplication*>(Game().GetStageApplication());
    }
    Game_CHeadlessStageApplication* stage = nullptr;
};

TEST_F(GameFrameWork, FrameUpdateScalesByTheRaceClient)
{
    struct Case
    {
        const char* name;
        bool client, podium, replaying;
        float expected;
    };
    const Case cases[] = {
        {"no client", false, false, false, 0.02f},
        {"race speed", true, false, false, 0.06f},
        {"replay speed", true, false, true, 0.04f},
        {"podium", true, true, true, 0.02f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RecordingClient* client = nullptr;
        if (c.client)
        {
            auto owned = std::make_unique<RecordingClient>();
            owned->raceSpeed = 3.0f;
            owned->replaySpeed = 2.0f;
            owned->podium = c.podium;
            owned->replaying = c.replaying;
            client = owned.get();
            Game().SetInRaceClient(std::move(owned));
        }
        else
            Game().SetInRaceClient(nullptr);
        RegSignal_FrameUpdate::Fire(0.02f);
        EXPECT_FLOAT_EQ(c.expected, stage->GetLastDeltaTime());
        if (client)
        {
            EXPECT_EQ(1, client->postUpdates);
        }
    }
    // Connecting again keeps one connection.
    Game().ConnectFrameUpdate();
    const int32_t updates = stage->GetUpdateCount();
    RegSignal_FrameUpdate::Fire(0.02f);
    EXPECT_EQ(updates + 1, stage->GetUpdateCount());
}

TEST_F(GameFrameWork, FixedTickDuringAProgressLoopRunsOnlyTheStorefront)
{
    std::vector<std::string> ran;
    Game_SServices& services = Game_Dadider::GetLayers().m_oServices;
    services.m_fnRunStorefrontCallbacks = [&] { ran.push_back("storefront"); };
    services.m_fnUpdateLobby = [&](float step) { ran.push_back("lobby " + std::to_string(step)); };
    services.m_fnRunGuiDeferredWork = [&] { ran.push_back("gui"); };
    RegSignal_FixedTick::Fire(0.1f);
    EXPECT_EQ((std::vector<std::string>{"storefront", "lobby 0.100000", "gui"}), ran);
    ran.clear();
    Game_Dadider::SetProgressLoop(true);
    RegSignal_FixedTick::Fire(0.1f);
    Game_Dadider::SetProgressLoop(false);
    EXPECT_EQ(std::vector<std::string>{"storefront"}, ran);
}

TEST_F(GameFrameWork, LoopTimerFiresRaceEndOnceWhenTheServerStopped)
{
    struct Listener
    {
        void OnEnded()
        {
            ++ended;
            Game_Dadider::s_poGame->DeleteInRaceServer();
        }
        int32_t ended = 0;
        RegSignal_InRaceServerEnded::Connection slot;
    } listener;
    RegSignal_InRaceServerEnded::Connect(listener.slot, &listener, &Listener::OnEnded);
    int32_t deleted = 0;
    Game().SetInRaceServer(std::make_unique<RecordingServer>(&deleted));
    EXPECT_EQ(0, RegSignal_Idle::Fire());
    EXPECT_EQ(0, listener.ended);
    Game().GetInRaceServer()->SetRunningMode(InRaceServer_C_eRunningMode_Stopped);
    EXPECT_EQ(0, RegSignal_Idle::Fire());
    EXPECT_EQ(0, RegSignal_Idle::Fire());
    EXPECT_EQ(1, listener.ended);
    EXPECT_EQ(1, deleted);
    EXPECT_TRUE(log.Contains("m_fn_vLoopTimer InRaceServerEnded"));
}
}  // namespace

namespace
{
TEST_F(GameObject, DebugConsoleTree)
{
    DebugActionGroup& root = Game().GetDebugActions();
    for (const char* name : {"debug", "uidebug", "qz3d", "setachievement"})
        EXPECT_TRUE(root.HasAction(name)) << name;
    EXPECT_EQ("wireframe on", root.Dispatch("qz3d wireframe"));
    EXPECT_EQ("wireframe off", root.Dispatch("qz3d wireframe"));
    EXPECT_NE(nullptr, Game().GetAchievements());
    EXPECT_EQ(root.GetActions().at("setachievement"), static_cast<DebugActionGroup*>(Game().GetAchievements()));
    Qz3dDebugActions::ResetForTests();
}

TEST_F(GameObject, OptionsComeFromTheOptionsManager)
{
    cOptionsManager* options = cOptionsManager::GetInstance();
    options->CreateOptions();
    options->SetIntValue(Game_Dadider::OPTION_LANGUAGE, 21);
    auto local = MakeDatabase("database 200\n"
                              "table \"STA_language\" 114 3\ncolumn \"ID\" 0 Int32\ncolumn \"code\" 2 String\n"
                              "row 3 \"fr\"\nrow 21 \"en\"\n"
                              "table \"LOC\" 200 3\ncolumn \"ID\" 0 Int32\ncolumn \"fr\" 1 String\ncolumn \"en\" 2 String\n"
                              "row 100 \"Bonjour\" \"Hello\"\n");
    Game_Dadider::s_poLocalDB = local.get();
    EXPECT_EQ(21, Game().GetIntOption(Game_Dadider::OPTION_LANGUAGE));
    EXPECT_STREQ("Hello", RegSignal_GetLocText::Fire(100));
    options->SetIntValue(Game_Dadider::OPTION_LANGUAGE, 3);
    EXPECT_STREQ("Bonjour", RegSignal_GetLocText::Fire(100));
    cOptionsManager::ResetForTests();
}
}  // namespace

namespace
{
// A server database with every table of the schema and one configuration row.
std::unique_ptr<DBS_CDatabaseData> SchemaWorld(int32_t startingYear)
{
    DBS_CSchemaTables tables(DBS_CSchemaTables::EForeignKeys::KeyOne);
    tables.Set(GAM_config_game_i_starting_year, 1, startingYear);
    return MakeDatabase(tables.Text({}));
}

TEST_F(GameObject, TheModeManagersOfTheGameManagerLayer)
{
    auto server = SchemaWorld(2031);
    Game_Dadider::s_poServerDB = server.get();
    Game_Dadider& game = Game();
    struct Case
    {
        int32_t mode;
        int32_t answeredMode;
        bool tutorials;
    };
    for (const Case& c : {Case{1, 1, true}, Case{2, 2, true}, Case{3, 3, true}, Case{4, 3, true}, Case{6, 6, false},
                          Case{7, 7, true}})
    {
        SCOPED_TRACE(c.mode);
        game.CreateGameManager(c.mode);
        ASSERT_NE(nullptr, game.GetGameManager());
        GM2_CAbstractGameManager* manager = game.GetGameManager()->GetManager();
        ASSERT_NE(nullptr, manager);
        EXPECT_EQ(manager, GM2_GetCurrentGameManager());
        EXPECT_EQ(c.answeredMode, RegSignal_GetGameMode::Fire());
        EXPECT_EQ(c.tutorials, game.GetGameManager()->AreTutorialsAllowed());
        EXPECT_EQ(c.mode == 6, game.GetDebugActions().HasAction("multi"));
        // The current manager's processes register their console groups in the game's root:
        // the fitness ranks in every mode, the moral group in the career only.
        EXPECT_TRUE(game.GetDebugActions().HasAction("ranks"));
        EXPECT_EQ(c.mode == 1, game.GetDebugActions().HasAction("moral"));
        EXPECT_EQ("Exported to logs => Ranks", game.GetDebugActions().Dispatch("ranks"));
        game.DestroyGameManager();
        EXPECT_EQ(nullptr, GM2_GetCurrentGameManager());
        EXPECT_FALSE(game.GetDebugActions().HasAction("multi"));
        EXPECT_FALSE(game.GetDebugActions().HasAction("ranks"));
        EXPECT_FALSE(game.GetDebugActions().HasAction("moral"));
    }
    // Choosing the career's start: 1 January of the stored starting year.
    game.CreateGameManager(1);
    game.GetGameManager()->SelectStartDate(1, 1, 2031);
    EXPECT_EQ(2031, game.GetGameManager()->GetManager()->m_fn_iGetCurrentYear());
    GM2_ResetGameLinks();
}
}  // namespace

namespace
{
TEST_F(GameObject, LoadProgressUsesTheProgressType)
{
    std::vector<std::string> messages;
    Game_Dadider::GetLayers().m_oProgressHooks.m_fnSendExternMessage = [&](const Net_CMessage& message) {
        messages.push_back(message.GetArg(0).GetString());
    };
    Game_ResetLoadProgressForTests();
    Game();
    RegSignal_LoadProgress::Fire(0, 2, 0.0f, 1.0f, "a");
    RegSignal_SetProgressType::Fire(2);
    RegSignal_LoadProgress::Fire(1, 2, 0.0f, 1.0f, "b");
    RegSignal_SetProgressType::Fire(0);
    RegSignal_LoadProgress::Fire(0, 4, 0.0f, 1.0f, "c");
    EXPECT_EQ((std::vector<std::string>{"LoadProgress", "LoadStageProgress"}), messages);
    Game_ResetLoadProgressForTests();
}
}  // namespace
