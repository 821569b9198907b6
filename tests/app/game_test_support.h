#pragma once
// Helpers of the game object tests: the script host running the assembled hook program with a
// recorder, databases from text, and recording stand-ins of the race server, client, frame and
// game managers.
#include "app/ccommandline.h"
#include "app/game_dadider.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_textformat.h"
#include "net/net_cargument.h"
#include "script/vm_cmemory.h"
#include "script/vm_cparser.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gametest
{
// Lines "Name arg arg ..." of every hook the program ran.
inline std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_asCalls;
    return s_asCalls;
}

inline void RecordCall(void*, VM_CMemory*, uint32_t count, Net_CArgument* parameters, Net_CArgument*)
{
    std::string line;
    for (uint32_t i = 0; i < count; ++i)
        line += (i ? " " : "") + std::string(i == 0 ? parameters[i].GetString() : std::to_string(parameters[i].Get_i32Value()));
    Calls().push_back(line);
}

// The process-wide script host with the hook program loaded and Test_Record bound.
class ScriptHost
{
public:
    ScriptHost()
    {
        Calls().clear();
        m_oParser.m_szProgramFileName = std::string(TWK_SCRIPT_FIXTURE_DIR) + "/shell_hooks.wxe";
        EXPECT_TRUE(m_oParser.m_fn_bInit({}));
        EXPECT_TRUE(m_oParser.m_fn_bLinkExternalFunction(nullptr, "Test_Record", &RecordCall));
    }
    VM_CParser& Parser() { return m_oParser; }

private:
    VM_CParser m_oParser;
};

inline std::unique_ptr<DBS_CDatabaseData> MakeDatabase(const std::string& text)
{
    auto database = std::make_unique<DBS_CDatabaseData>();
    std::string error;
    EXPECT_TRUE(DBS_BuildFromText(text, *database, error)) << error;
    return database;
}

// The game configuration table (0x3B) with one row: game mode, state, current stage, starting
// year, track mode.
inline std::string ConfigTable(int32_t mode, int32_t state, int32_t stage, int32_t year, int32_t track)
{
    return "table \"GAM_config\" 59 15\ncolumn \"ID\" 0 Int32\ncolumn \"fkIDgamemode\" 1 Int32\n"
           "column \"fkIDgame_state\" 2 Int32\ncolumn \"fkIDstage_current\" 4 Int32\n"
           "column \"game_i_starting_year\" 6 Int32\ncolumn \"fkIDtrack_mode\" 14 Int32\n"
           "row 1 " +
           std::to_string(mode) + " " + std::to_string(state) + " " + std::to_string(stage) + " " +
           std::to_string(year) + " " + std::to_string(track) + "\n";
}

class RecordingServer final : public Game_IRaceServer
{
public:
    explicit RecordingServer(int32_t* deleted = nullptr, int32_t mode = InRaceServer_C_eRunningMode_Running)
        : m_piDeleted(deleted), m_iMode(mode)
    {
    }
    ~RecordingServer() override
    {
        if (m_piDeleted)
            ++*m_piDeleted;
    }
    int32_t GetRunningMode() const override { return m_iMode; }
    void SetRunningMode(int32_t mode) override { m_iMode = m_bStuck ? m_iMode : mode; }
    int32_t* m_piDeleted;
    int32_t m_iMode;
    bool m_bStuck = false;
};

class RecordingClient final : public Game_IInRaceClient
{
public:
    bool IsShowingPodium() const override { return podium; }
    bool IsReplaying() const override { return replaying; }
    float GetReplaySpeed() const override { return replaySpeed; }
    float GetRaceSpeed() const override { return raceSpeed; }
    void PostSceneUpdate() override { ++postUpdates; }
    bool podium = false;
    bool replaying = false;
    float replaySpeed = 1.0f;
    float raceSpeed = 1.0f;
    int32_t postUpdates = 0;
};

class RecordingFrame final : public Game_IGameFrame
{
public:
    void* GetWindowHandle() const override { return const_cast<RecordingFrame*>(this); }
    int32_t GetWidth() const override { return 1280; }
    int32_t GetHeight() const override { return 720; }
    void PostDestroy() override { ++destroys; }
    int32_t destroys = 0;
};

// A manager that records the steps it is asked for into Calls().
class RecordingManager final : public Game_IGameManager
{
public:
    RecordingManager(int32_t mode, std::string className) : m_iMode(mode), m_sClass(std::move(className))
    {
        Calls().push_back("build " + m_sClass + " " + std::to_string(mode));
    }
    ~RecordingManager() override { Calls().push_back("delete " + m_sClass); }
    int32_t GetGameMode() const override { return m_iMode; }
    bool AreTutorialsAllowed() const override { return m_iMode != 6; }
    void InitBeforeTeamSelected() override { Calls().push_back("initBeforeTeamSelected " + m_sClass); }
    void Init() override { Calls().push_back("init " + m_sClass); }
    void SelectStartDate(int32_t day, int32_t month, int32_t year) override
    {
        Calls().push_back("startDate " + std::to_string(day) + " " + std::to_string(month) + " " + std::to_string(year));
    }
    void* GetSkillTreeProcess() const override { return nullptr; }
    void* GetKnowledgeProcess() const override { return nullptr; }

private:
    int32_t m_iMode;
    std::string m_sClass;
};

inline Game_FnBuildGameManager RecordingFactory()
{
    return [](int32_t mode, const char* className) -> std::unique_ptr<Game_IGameManager> {
        return std::make_unique<RecordingManager>(mode, className);
    };
}

// Resets the game object and the foundation around each test.
class GameTest : public ::testing::Test
{
protected:
    GameTest()
    {
        Game_Dadider::ResetForTests();
        CCommandLine_ResetFlagsForTests();
    }
    ~GameTest() override
    {
        Game_Dadider::ResetForTests();
        CCommandLine_ResetFlagsForTests();
        twktest::ResetFoundationState();
    }
};
}  // namespace gametest
