#include "app/ccommandline.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
class CommandLineTest : public ::testing::Test
{
protected:
    void SetUp() override { CCommandLine_ResetFlagsForTests(); }
    void TearDown() override { CCommandLine_ResetFlagsForTests(); }
};

struct Flags
{
    int safeMode, noLogo, offline, logFormAndCarac;
};

TEST_F(CommandLineTest, SwitchTable)
{
    struct Row
    {
        const char* commandLine;
        std::set<std::string> keys;
        Flags flags;
    };
    const Row rows[] = {
        {"", {}, {0, 0, 0, 0}},
        {nullptr, {}, {0, 0, 0, 0}},
        {"-safemode", {"NoChoosePack", "SafeMode"}, {1, 0, 0, 0}},
        {"-mute", {"mute"}, {0, 0, 0, 0}},
        {"-nologo", {}, {0, 1, 0, 0}},
        {"-windowed", {"OverrideFullScreen"}, {0, 0, 0, 0}},
        {"-offline", {}, {0, 0, 1, 0}},
        {"-logformandcarac", {}, {0, 0, 0, 1}},
        {"-safemode -windowed", {"NoChoosePack", "OverrideFullScreen", "SafeMode"}, {1, 0, 0, 0}},
        {"\"-windowed\"", {"OverrideFullScreen"}, {0, 0, 0, 0}},        // the split removes the quotes
        {"-SafeMode -safemode=1 -mute2 mute -", {}, {0, 0, 0, 0}},   // whole, case-sensitive match only
        {"-mute -mute   -nologo -nologo", {"mute"}, {0, 1, 0, 0}},   // repeating changes nothing
        {"game.exe -offline \"-nologo\"x", {}, {0, 0, 1, 0}},        // "-nologox" is no switch
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.commandLine ? row.commandLine : "(null)");
        CCommandLine_ResetFlagsForTests();
        CCommandLine commandLine;
        commandLine.ParseCommandLine(row.commandLine);
        EXPECT_EQ(row.keys, commandLine.GetKeys().GetSwitches());
        EXPECT_EQ(row.flags.safeMode, g_bSafeMode);
        EXPECT_EQ(row.flags.noLogo, g_bNoLogo);
        EXPECT_EQ(row.flags.offline, g_bOffline);
        EXPECT_EQ(row.flags.logFormAndCarac, g_bLogFormAndCarac);
        for (const std::string& key : row.keys)
            EXPECT_TRUE(commandLine.HasKey(key));
        EXPECT_FALSE(commandLine.HasKey("safemode"));
    }
}

TEST_F(CommandLineTest, AddKeyKeepsAKeyOnce)
{
    CCommandLine commandLine;
    commandLine.AddKey("mute");
    commandLine.AddKey("mute");
    EXPECT_EQ(1u, commandLine.GetKeys().GetSwitches().size());
    EXPECT_TRUE(commandLine.HasKey("mute"));
}

TEST_F(CommandLineTest, TheSplitDropsA33rdArgumentAfterItsReport)
{
    twktest::CapturedLog log;
    std::string text;
    for (int i = 0; i < 32; ++i)
        text += "x ";
    text += "-nologo"; // the 33rd argument
    CCommandLine commandLine;
    commandLine.ParseCommandLine(text.c_str());
    EXPECT_EQ(0, g_bNoLogo);
    EXPECT_TRUE(log.Contains("too many args ("));
}

TEST_F(CommandLineTest, TheSplitDropsCharactersFromThe256thAfterItsReport)
{
    twktest::CapturedLog log;
    // 255 characters are kept: a switch padded to 256 is cut back to 255 and matches nothing,
    // and the argument after it still counts.
    const std::string padded = "-windowed" + std::string(247, ' ');
    const std::string text = "\"" + padded + "\" -mute";
    ASSERT_EQ(256u, padded.size());
    CCommandLine commandLine;
    commandLine.ParseCommandLine(text.c_str());
    EXPECT_FALSE(commandLine.HasKey("OverrideFullScreen"));
    EXPECT_TRUE(commandLine.HasKey("mute"));
    EXPECT_TRUE(log.Contains("string too long ("));
}
}  // namespace
