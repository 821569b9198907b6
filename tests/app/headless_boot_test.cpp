// The shell's start-up and shutdown without a window: the user folders under a temporary root,
// the two start-up databases, the compiled script program, the game object on its headless
// layers, the first action and the script hooks of start and end.
#include "app/game_dadider.h"
#include "app/game_headless.h"
#include "app/ressourcemanager.h"
#include "app/ccommandline.h"

#include "app_test_support.h"
#include "database/dbs_cmanager.h"
#include "game_test_support.h"

#include <gtest/gtest.h>

namespace
{
using namespace gametest;

void WriteDatabase(const std::string& path, const std::string& label)
{
    auto database = MakeDatabase("database 1\ntable \"t\" 1 2\ncolumn \"ID\" 0 Int32\ncolumn \"name\" 1 String\nrow 1 \"" +
                                 label + "\"\n");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(database->Save(path.c_str(), false));
}

class HeadlessBoot : public GameTest
{
};

TEST_F(HeadlessBoot, RunsTheProgramFromStartToShutdown)
{
    apptest::ShellRoot root;
    twktest::RecordingNotifier boxes;
    twktest::CapturedLog log;
    WriteDatabase(root.Data() + "/Database/Local.wdb", "local");
    WriteDatabase(root.Data() + "/Database/Users.wdb", "users");
    WriteDatabase(root.Data() + "/Database/OfficialRelease.wdb", "official");
    apptest::ShellRoot::Write(root.Data() + "/Gui/Single/preview.png", "png");

    // Folders, then the databases in their standing order.
    RessourceManager::Create(apptest::ShellRoot::PRODUCT);
    RessourceManager* resources = RessourceManager::GetInstance();
    ASSERT_TRUE(resources->Init());
    DBS_CManager databases;
    const int32_t local = databases.CreateDatabase(DBS_DATABASE_LOCAL);
    const int32_t client = databases.CreateDatabase(DBS_DATABASE_CLIENT);
    const int32_t server = databases.CreateDatabase(DBS_DATABASE_SERVER);
    const int32_t users = databases.CreateDatabase(DBS_DATABASE_USERS);
    ASSERT_TRUE(resources->LoadDatabase(*databases.GetDatabaseData(local), "Local.wdb"));
    ASSERT_TRUE(resources->LoadDatabase(*databases.GetDatabaseData(users), "Users.wdb"));
    Game_Dadider::s_poDBManager = &databases;
    Game_Dadider::s_poLocalDB = databases.GetDatabase(local);
    Game_Dadider::s_poClientDB = databases.GetDatabase(client);
    Game_Dadider::s_poServerDB = databases.GetDatabase(server);
    Game_Dadider::s_poUsersDB = databases.GetDatabase(users);
    CCommandLine commandLine;
    commandLine.ParseCommandLine("twk -nologo");

    // The compiled script program, the game object, sound, the constructor hook and action 1.
    ScriptHost host;
    Game_Dadider* game = Game_Dadider::s_fn_poGetGame();
    ASSERT_NE(nullptr, game);
    game->CreateSoundDevice(nullptr, true);
    std::vector<Net_CArgument> ids(4);
    ids[0].SetInt(local);
    ids[1].SetInt(server);
    ids[2].SetInt(client);
    ids[3].SetInt(users);
    host.Parser().m_fn_iCallFunction("QZConstructor", 4, ids.data(), nullptr);
    game->SFLB12_Game_Dadider_DoAction(1);
    EXPECT_EQ(15, game->GetCurrentState());
    EXPECT_EQ(databases.GetDatabase(local), RegSignal_GetLocalDatabase::Fire());

    // A few passes of the main loop: each idle pass runs one frame of the frame driver (whose
    // frame update reaches the stage application) and then the game's loop timer.
    EXPECT_FLOAT_EQ(0.1f, g_fFixedStep);
    auto* stage = static_cast<Game_CHeadlessStageApplication*>(game->GetStageApplication());
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(0, RegSignal_Idle::Fire());
    EXPECT_EQ(3, stage->GetUpdateCount());

    // Shutdown.
    host.Parser().m_fn_iCallFunction("QZDestructor", 0, nullptr, nullptr);
    EXPECT_TRUE(game->Shutdown());
    EXPECT_EQ(nullptr, Game_Dadider::s_poGame);
    EXPECT_EQ(nullptr, Game_Dadider::GetSoundDevice());
    RessourceManager::Destroy();

    EXPECT_EQ((std::vector<std::string>{"QZConstructor 1 3 2 4", "GameManager_FireStateLeave 11",
                                        "GameManager_FireStateEnter 15 11", "GameManager_FireDoAction 1",
                                        "QZDestructor"}),
              Calls());
    EXPECT_TRUE(log.Contains("Local.wdb [Database/Local.wdb] Loaded."));
    EXPECT_TRUE(log.Contains("Sound Device: Muted."));
    EXPECT_TRUE(boxes.calls.empty());
}
}  // namespace
