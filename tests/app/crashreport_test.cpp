#include "app/crashreport.h"

#include "foundation/cassert.h"
#include "foundation/timer_ctime.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
// 2026-12-17 10:00:00 UTC.
const int64_t NOW = Timer_CTime::MakeDateTime(2026, 12, 17, 10, 0, 0);

TEST(CrashReport, DriverAgeAgainstTwoYearsBeforeNow)
{
    struct Row
    {
        const char* date;
        bool tooOld;
    };
    const Row rows[] = {
        {"17/12/2024 0:00:00", false},  // noon of the limit's day is after 10:00 of it: strict
        {"16/12/2024 23:59:59", true},  // the hour read is not used
        {"1/1/2010 0:0:0", true},
        {"1/6/2026 8:00:00", false},
        {"", false},                   // no check without six numbers
        {"1/2/2020", false},
        {"Tuesday, June 1, 2010", false},
    };
    for (const Row& row : rows)
    {
        std::string limit;
        EXPECT_EQ(row.tooOld, App_IsDriverTooOld(row.date, NOW, &limit)) << row.date;
        if (row.tooOld)
        {
            EXPECT_EQ("2024-12-17 10:00:00", limit);
        }
    }
}

std::string s_sSavedInto;
void Saver(const std::string& folder)
{
    s_sSavedInto = folder;
}

TEST(CrashReport, AnAssertionDumpLogsSavesTheDatabaseAndNeverLogsTheEmail)
{
    twktest::TempDir dir;
    twktest::CapturedLog log;
    ASSERT_TRUE(App_InstallCrashReporting(dir.File("dumps"), "", "", NOW));
    App_SetCrashIdentity(0, "secret\"mail@example.org", "7");

    WriteOnDemandDump(); // no saver yet
    EXPECT_TRUE(log.Contains("Entering SendDumpResult..."));
    EXPECT_TRUE(log.Contains("Impossible to save databases: Game is invalid!"));
    EXPECT_TRUE(log.Contains("\"qzm20\" \"Assert\" \"User\""));
    EXPECT_FALSE(log.Contains("secret"));

    App_SetCrashDatabaseSaver(&Saver);
    SendDumpResult("Assert", "User");
    EXPECT_EQ(dir.File("dumps"), s_sSavedInto);
    App_RemoveCrashReporting();
    EXPECT_FALSE(App_IsCrashReportingInstalled());
    EXPECT_GE(twktest::ListFiles(dir.File("dumps")).size(), 1u);

    // Without the handlers an assertion writes no dump.
    s_sSavedInto.clear();
    WriteOnDemandDump();
    EXPECT_TRUE(s_sSavedInto.empty());
    EXPECT_TRUE(DumpFilter());
}

TEST(CrashReport, ACrashSetsTheFlagAndNotesAnOldDriverInTheRecord)
{
    twktest::TempDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        if (!App_InstallCrashReporting(dir.File("dumps"), "", "3/4/2019 10:00:00", NOW))
            _exit(3);
        raise(SIGBUS);
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(SIGBUS, WTERMSIG(status));
    const std::vector<std::string> records = twktest::ListFiles(dir.File("dumps"));
    ASSERT_EQ(1u, records.size());
    const std::string record = twktest::ReadFile(records[0]);
    EXPECT_NE(std::string::npos, record.find("kind: Crash\nproduct: qzm20\n"));
    EXPECT_NE(std::string::npos, record.find("Warning Driver too old (Min Driver date 2024-12-17 10:00:00)\n"));
}
}  // namespace
