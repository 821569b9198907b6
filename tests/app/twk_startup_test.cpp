// The game program started for real: the twk binary in a temporary user root over a small data
// folder generated here, without a display.
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_textformat.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr const char* LOCAL_TEXT = "database 114\n"
                                   "table \"STA_language\" 114 6\n"
                                   "column \"IDlanguage\" 0 Int32\n"
                                   "column \"gene_sz_name\" 1 String\n"
                                   "column \"gene_sz_localisation\" 2 String\n"
                                   "column \"value_i_order\" 3 Int32\n"
                                   "column \"value_i_flags\" 4 Int32\n"
                                   "column \"value_i_windows_id\" 5 Int32\n"
                                   "row 21 \"English\" \"gene_sz_english\" 0 0 9\n";
constexpr const char* USERS_TEXT = "database 161\n"
                                   "table \"GAM_users\" 161 8\n"
                                   "column \"IDuser\" 0 Int32\n"
                                   "column \"gene_sz_login\" 1 String\n"
                                   "column \"value_i_reserved_2\" 2 Int32\n"
                                   "column \"gene_sz_mail\" 3 String\n"
                                   "column \"gene_sz_key\" 4 String\n"
                                   "column \"value_i_reserved_5\" 5 Int32\n"
                                   "column \"value_i_flags\" 6 Int32\n"
                                   "column \"gene_sz_extra\" 7 String\n"
                                   "row 1 \"Guest\" 0 \" guest@example.org \" \"\" 0 2 \"\"\n";

void BuildDatabase(const std::string& text, const std::string& path)
{
    DBS_CDatabaseData database;
    std::string error;
    ASSERT_TRUE(DBS_BuildFromText(text, database, error)) << error;
    ASSERT_TRUE(database.Save(path.c_str(), false));
}

struct ProgramRun
{
    int exitCode = -1;
    bool timedOut = false;
    std::string output; // stdout and stderr
    std::string log;    // the program log, "" when none was written
};

class TwkStartup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_sData = m_oRoot.File("data");
        m_sHome = m_oRoot.File("home");
        mkdir(m_sData.c_str(), 0755);
        mkdir((m_sData + "/Database").c_str(), 0755);
        mkdir(m_sHome.c_str(), 0755);
        const std::string program = twktest::ReadFile(std::string(TWK_GAME_DATA_DIR) + "/TWK.wxe");
        ASSERT_FALSE(program.empty());
        twktest::WriteFile(m_sData + "/TWK.wxe", program);
        BuildDatabase(LOCAL_TEXT, m_sData + "/Database/Local.wdb");
        BuildDatabase(USERS_TEXT, m_sData + "/Database/Users.wdb");
    }

    // Runs twk with the arguments in the data folder, HOME and the XDG folders in the temporary
    // root, no display, CI set; killed after 60 s.
    ProgramRun Start(const std::vector<std::string>& args, const std::string& dataHome = std::string())
    {
        ProgramRun run;
        const std::string outputPath = m_oRoot.File("output.txt");
        const pid_t child = fork();
        if (child == 0)
        {
            if (chdir(m_sData.c_str()) != 0)
                _exit(120);
            const int fd = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            setenv("HOME", m_sHome.c_str(), 1);
            setenv("XDG_DATA_HOME", (dataHome.empty() ? m_sHome + "/share" : dataHome).c_str(), 1);
            setenv("XDG_DOCUMENTS_DIR", (m_sHome + "/Documents").c_str(), 1);
            setenv("CI", "true", 1);
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(TWK_PROGRAM_PATH));
            const std::string data = "--data=" + m_sData;
            argv.push_back(const_cast<char*>(data.c_str()));
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(TWK_PROGRAM_PATH, argv.data());
            _exit(121);
        }
        int status = 0;
        for (int waited = 0;; waited += 10)
        {
            const pid_t done = waitpid(child, &status, WNOHANG);
            if (done == child)
                break;
            if (waited >= 60000)
            {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                run.timedOut = true;
                break;
            }
            usleep(10000);
        }
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.output = twktest::ReadFile(outputPath);
        for (const std::string& file : twktest::ListFiles(m_sHome))
            if (file.size() > 4 && file.compare(file.size() - 4, 4, ".log") == 0)
                run.log += twktest::ReadFile(file);
        return run;
    }

    // Whether the lines appear in the text in this order.
    static ::testing::AssertionResult InOrder(const std::string& text, const std::vector<std::string>& lines)
    {
        size_t at = 0;
        for (const std::string& line : lines)
        {
            const size_t found = text.find(line, at);
            if (found == std::string::npos)
                return ::testing::AssertionFailure() << "missing or out of order: \"" << line << "\"";
            at = found + line.size();
        }
        return ::testing::AssertionSuccess();
    }

    twktest::TempDir m_oRoot;
    std::string m_sData;
    std::string m_sHome;
};

TEST_F(TwkStartup, AHeadlessStartRunsToTheFrameLimitAndEndsWithZero)
{
    const ProgramRun run = Start({"--headless", "--frames=25", "-nologo"});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(0, run.exitCode) << run.output;
    const std::string stars(77, '*');
    EXPECT_TRUE(InOrder(run.log, {stars, "GAME VERSION   = ", "PRODUCT NAME   = ", "BUILD DATE     = ",
                                  "COMMAND LINE   = -nologo\n", stars, "KorScript: Initializing...", "KorScript: Initialized.",
                                  "Local.wdb Loading...", "Users.wdb Loading...", "HARDWARE OS ", "HARDWARE GPU DB Match",
                                  "Main Window: Creating...", "Main Window: Created.", "Main Window: headless, 1280x720",
                                  "Sound Device: Creating...", "switching from state 11 to state 15 with action 1",
                                  "Main loop: close requested after 25 frames", "Main loop: ended after 25 frames", "Shutdown: game manager and race server destroyed", "Shutdown: database and network managers destroyed"}));
    for (const char* failure : {"Initialization FAILED", "Loading FAILED", "Main Window: Creation FAILED"})
        EXPECT_EQ(std::string::npos, run.log.find(failure)) << failure;
}

TEST_F(TwkStartup, AnEmptyCommandLineGivesAnEmptyBannerLine)
{
    const ProgramRun run = Start({"--headless", "--frames=1"});
    EXPECT_EQ(0, run.exitCode) << run.output;
    EXPECT_NE(std::string::npos, run.log.find("COMMAND LINE   = \n"));
}

TEST_F(TwkStartup, AMissingScriptProgramEndsWithOneBeforeAnyDatabase)
{
    ASSERT_EQ(0, unlink((m_sData + "/TWK.wxe").c_str()));
    const ProgramRun run = Start({"--headless", "--frames=5"});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(1, run.exitCode);
    EXPECT_NE(std::string::npos, run.log.find("KorScript: Initialization FAILED!"));
    EXPECT_EQ(std::string::npos, run.log.find("Loading..."));
    EXPECT_EQ(std::string::npos, run.log.find("Main Window"));
    EXPECT_NE(std::string::npos, run.output.find("TWK Fatal Error"));
    EXPECT_NE(std::string::npos, run.output.find("TWK.wxe is missing or corrupted."));
}

TEST_F(TwkStartup, ABadLocalDatabaseStillTriesTheUsersDatabaseThenEndsWithOne)
{
    twktest::WriteFile(m_sData + "/Database/Local.wdb", "not a database");
    const ProgramRun run = Start({"--headless", "--frames=5"});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(1, run.exitCode);
    EXPECT_TRUE(InOrder(run.log, {"Local.wdb Loading...", "Local.wdb [", "Loading FAILED!", "Users.wdb Loading..."}));
    EXPECT_EQ(std::string::npos, run.log.find("Main Window"));
}

TEST_F(TwkStartup, AnUnreachableUserRootEndsWithOneAndWritesNoLog)
{
    // A user root below a plain file cannot be created, whoever runs the test.
    twktest::WriteFile(m_oRoot.File("blocker"), "x");
    const ProgramRun run = Start({"--headless", "--frames=5"}, m_oRoot.File("blocker") + "/share");
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(1, run.exitCode);
    EXPECT_NE(std::string::npos, run.output.find("Directory access FAILURE"));
    EXPECT_TRUE(run.log.empty());
}
}  // namespace
