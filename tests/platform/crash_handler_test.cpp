#include "platform/crash_handler.h"
#include "platform/open_url.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
std::vector<std::string> ReadLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A reporter that writes its arguments, one a line, beside itself.
std::string WriteFakeReporter(const twktest::TempDir& dir)
{
    const std::string path = dir.File("reporter.sh");
    twktest::WriteFile(path, "#!/bin/sh\nout=\"$(dirname \"$0\")/args.txt\"\n"
                             "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n");
    chmod(path.c_str(), 0755);
    return path;
}

bool WaitForFile(const std::string& path)
{
    for (int i = 0; i < 500; ++i) // 5 s at most
    {
        if (access(path.c_str(), F_OK) == 0)
            return true;
        usleep(10000);
    }
    return false;
}

void OnCrash()
{
    static const char text[] = "on crash\n";
    (void)!write(2, text, sizeof(text) - 1);
}

Platform_SCrashConfig Config(const twktest::TempDir& dir, const std::string& reporter)
{
    Platform_SCrashConfig config;
    config.m_sDumpFolder = dir.File("dumps");
    config.m_sReporterPath = reporter;
    config.m_sProductCode = "qzm20";
    config.m_sExtraLines = "extra: line\n";
    config.m_pfnOnCrash = &OnCrash;
    return config;
}

TEST(CrashHandler, ACrashingChildLeavesARecordAndStartsTheReporterWithAnArgumentVector)
{
    twktest::TempDir dir;
    const std::string reporter = WriteFakeReporter(dir);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (!Platform_InstallCrashHandler(Config(dir, reporter)))
            _exit(3);
        Platform_SetCrashIdentity("76561198000000000", "a\"b c\"@example.org", "42");
        raise(SIGSEGV);
        _exit(4); // not reached
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(SIGSEGV, WTERMSIG(status));

    const std::vector<std::string> records = twktest::ListFiles(dir.File("dumps"));
    ASSERT_EQ(1u, records.size());
    const std::string record = twktest::ReadFile(records[0]);
    EXPECT_NE(std::string::npos, record.find("kind: Crash\n"));
    EXPECT_NE(std::string::npos, record.find("signal: 11 SIGSEGV\n"));
    EXPECT_NE(std::string::npos, record.find("extra: line\n"));
    EXPECT_NE(std::string::npos, record.find("backtrace:\n"));

    ASSERT_TRUE(WaitForFile(dir.File("args.txt")));
    const std::vector<std::string> args = ReadLines(dir.File("args.txt"));
    const std::vector<std::string> expected = {records[0], "qzm20", "Crash", "User", "76561198000000000",
                                               "a\"b c\"@example.org", "42"};
    EXPECT_EQ(expected, args);
}

TEST(CrashHandler, NoRecordWhileTraced)
{
    twktest::TempDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (!Platform_InstallCrashHandler(Config(dir, "")))
            _exit(3);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        raise(SIGSEGV);
        _exit(4);
    }
    // Pass each stop's signal on until the child ends.
    int status = 0;
    for (int i = 0; i < 10; ++i)
    {
        ASSERT_EQ(child, waitpid(child, &status, 0));
        if (!WIFSTOPPED(status))
            break;
        ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(static_cast<intptr_t>(WSTOPSIG(status))));
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(SIGSEGV, WTERMSIG(status));
    EXPECT_TRUE(twktest::ListFiles(dir.File("dumps")).empty());
}

TEST(CrashHandler, ADumpOnDemandWritesARecordWithItsOwnKind)
{
    twktest::TempDir dir;
    const pid_t child = fork(); // the handlers stay out of the test process
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (!Platform_InstallCrashHandler(Config(dir, "")))
            _exit(3);
        Platform_SetCrashIdentity("0", "x@y", "Undefined");
        std::vector<std::string> argv;
        const std::string path = Platform_WriteDumpNow("Assert", "User", &argv);
        const bool ok = !path.empty() && argv.size() == 8 && argv[1] == path && argv[3] == "Assert" && argv[7] == "Undefined";
        Platform_RemoveCrashHandler();
        _exit(ok ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    const std::vector<std::string> records = twktest::ListFiles(dir.File("dumps"));
    ASSERT_EQ(1u, records.size());
    EXPECT_NE(std::string::npos, twktest::ReadFile(records[0]).find("kind: Assert\n"));
}

TEST(CrashHandler, SpawnTakesAnArgumentVectorNotAShellLine)
{
    twktest::TempDir dir;
    const std::string reporter = WriteFakeReporter(dir);
    ASSERT_TRUE(Platform_SpawnDetached({reporter, "; touch injected", "$(id)", "a b"}));
    ASSERT_TRUE(WaitForFile(dir.File("args.txt")));
    EXPECT_EQ((std::vector<std::string>{"; touch injected", "$(id)", "a b"}), ReadLines(dir.File("args.txt")));
    EXPECT_FALSE(Platform_SpawnDetached({dir.File("missing")}));
    EXPECT_FALSE(Platform_IsTraced());
}
}  // namespace
