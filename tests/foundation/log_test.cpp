#include "foundation/log.h"
#include "platform/debug_output.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

namespace
{
class LogTest : public ::testing::Test
{
protected:
    void SetUp() override { twktest::ResetFoundationState(); }
    void TearDown() override { twktest::ResetFoundationState(); }
};

bool Exists(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0;
}

std::string g_sDebugText;
void CaptureDebug(std::string_view text) { g_sDebugText.append(text); }

const std::string kSeparator = std::string(159, '_');
}

TEST_F(LogTest, BeginWritesTheBannerAndEndClosesIt)
{
    twktest::TempDir dir;
    const std::string base = dir.File("Game");
    Log::Begin(base, 1);
    Log::End();
    const std::string text = twktest::ReadFile(base + ".log");
    ASSERT_EQ(0u, text.find(kSeparator + "\n\nlog begins - "));
    EXPECT_NE(std::string::npos, text.find("\n" + kSeparator + "\n\nlog ends - "));
    EXPECT_FALSE(Log::IsOpen());
}

TEST_F(LogTest, LineFormats)
{
    twktest::CapturedLog log;
    const struct
    {
        int line;
        std::string file;
        std::string text;
        std::string expected;
    } cases[] = {
        // No location: the line starts with the time.
        {0, "", "plain", "12:34:56 | plain"},
        // Location right-aligned in 80 columns, line padded to four digits, two blanks.
        {7, "src/a.cpp", "located", std::string(80 - 16, ' ') + "src/a.cpp(0007):  12:34:56 | located"},
        // Longer than 80: the last 80 characters are kept.
        {12345, std::string(100, 'd') + "/x.cpp", "long",
         (std::string(100, 'd') + "/x.cpp(12345):").substr(100 + 13 - 80 + 1) + "  12:34:56 | long"},
    };
    for (const auto& c : cases)
    {
        Log::SetSourceLocation(c.line, c.file.c_str(), true).WriteLine(c.text);
        EXPECT_EQ(c.expected, log.Lines().back()) << c.file;
    }
    EXPECT_EQ(80u + 2u, Log::FormatLocation().size());
}

TEST_F(LogTest, FinishedTextIsWrittenUnchangedAndFormatsExpand)
{
    twktest::CapturedLog log;
    Log::SetLineEnabled(true).WriteFormatted("Num wrong files : 3/10 (30.0 %)");
    EXPECT_EQ("12:34:56 | Num wrong files : 3/10 (30.0 %)", log.Lines().back());
    Log::SetLineEnabled(true).WriteFormatted("%s has %d riders", "Team", 12);
    EXPECT_EQ("12:34:56 | Team has 12 riders", log.Lines().back());
}

TEST_F(LogTest, DisabledLinesAreDroppedButRawTextAndBannersAreWritten)
{
    twktest::CapturedLog log;
    Log::SetLineEnabled(false).WriteLine("hidden");
    Log::WriteRaw("raw%d");
    Log::WriteBanner("banner");
    const std::string text = log.Text();
    EXPECT_EQ(std::string::npos, text.find("hidden"));
    EXPECT_NE(std::string::npos, text.find("raw%d"));
    EXPECT_NE(std::string::npos, text.find("banner - "));
}

TEST_F(LogTest, KeepFlagSkipsOneSetting)
{
    twktest::CapturedLog log;
    Log::SetSourceLocation(5, "kept.cpp", true);
    Log::KeepLocation();
    Log::SetSourceLocation(9, "other.cpp", true).WriteLine("first");
    EXPECT_NE(std::string::npos, log.Lines().back().find("kept.cpp(0005):"));
    EXPECT_FALSE(Log::IsLocationKept());
    Log::SetSourceLocation(9, "other.cpp", true).WriteLine("second");
    EXPECT_NE(std::string::npos, log.Lines().back().find("other.cpp(0009):"));
}

TEST_F(LogTest, KeepFlagSkipsOneLineEnableToo)
{
    twktest::CapturedLog log;
    Log::SetSourceLocation(5, "kept.cpp", true);
    Log::KeepLocation();
    Log::SetLineEnabled(false).WriteLine("first");
    EXPECT_NE(std::string::npos, log.Lines().back().find("kept.cpp(0005):  12:34:56 | first"));
    EXPECT_FALSE(Log::IsLocationKept());
    Log::SetLineEnabled(true).WriteLine("second");
    EXPECT_EQ("12:34:56 | second", log.Lines().back());
}

TEST_F(LogTest, WritesOutsideBeginAndEndAreDropped)
{
    twktest::TempDir dir;
    const std::string base = dir.File("Closed");
    g_sDebugText.clear();
    Platform_DebugOutputSink previous = Platform_SetDebugOutputSink(&CaptureDebug);
    Log::WriteLine("before");
    Log::Begin(base, 1);
    Log::WriteLine("during");
    Log::End();
    Log::WriteLine("after");
    Platform_SetDebugOutputSink(previous);
    const std::string text = twktest::ReadFile(base + ".log");
    EXPECT_EQ(std::string::npos, text.find("before"));
    EXPECT_NE(std::string::npos, text.find("during"));
    EXPECT_EQ(std::string::npos, text.find("after"));
    EXPECT_EQ(text, g_sDebugText); // every written text also reaches the debugger output
}

TEST_F(LogTest, RotatesAfterTenThousandAndOneWrites)
{
    for (int mode : {1, 0})
    {
        twktest::ResetFoundationState();
        twktest::TempDir dir;
        const std::string base = dir.File("Rot");
        Log::Begin(base, mode); // the begin banner is three writes
        for (int i = 0; i < Log::ROTATION_WRITES + 1 - 3; ++i)
            Log::WriteRaw("x");
        Log::CloseFile();
        EXPECT_EQ(Log::MakeFileName(base, 1), Log::GetFileName()) << mode;
        Log::WriteRaw("y");
        for (int i = 0; i < Log::ROTATION_WRITES; ++i)
            Log::WriteRaw("z");
        Log::CloseFile();
        EXPECT_EQ(Log::MakeFileName(base, 2), Log::GetFileName());
        EXPECT_EQ(std::string(Log::ROTATION_WRITES + 1 - 3, 'x'),
                  twktest::ReadFile(base + ".log").substr(twktest::ReadFile(base + ".log").size() - (Log::ROTATION_WRITES + 1 - 3)));
        EXPECT_EQ("y" + std::string(Log::ROTATION_WRITES, 'z'), twktest::ReadFile(base + "_001.log"));
    }
}

TEST_F(LogTest, BeginAgainWithoutEndKeepsTheTextOfTheHeldFile)
{
    twktest::TempDir dir;
    const std::string first = dir.File("First");
    const std::string second = dir.File("Second");
    Log::Begin(first, 0);
    Log::SetLineEnabled(true).WriteLine("first run");
    Log::Begin(second, 0);
    Log::SetLineEnabled(true).WriteLine("second run");
    EXPECT_NE(std::string::npos, twktest::ReadFile(first + ".log").find("first run"));
    Log::End();
    const std::string text = twktest::ReadFile(second + ".log");
    EXPECT_NE(std::string::npos, text.find("second run"));
    EXPECT_EQ(std::string::npos, text.find("first run"));
}

TEST_F(LogTest, FileNamesAndBeginDeletesEarlierFilesUntilAGap)
{
    EXPECT_EQ("a/Report.log", Log::MakeFileName("a/Report", 0));
    EXPECT_EQ("a/Report_001.log", Log::MakeFileName("a/Report", 1));
    EXPECT_EQ("a/Report_127.log", Log::MakeFileName("a/Report", 127));

    twktest::TempDir dir;
    const std::string base = dir.File("Old");
    for (int index : {0, 1, 3})
        twktest::WriteFile(Log::MakeFileName(base, index), "old");
    Log::Begin(base, 1);
    EXPECT_FALSE(twktest::ReadFile(base + ".log").starts_with("old"));
    EXPECT_FALSE(Exists(base + "_001.log"));
    EXPECT_TRUE(Exists(base + "_003.log"));
}

TEST_F(LogTest, ProgressBarOfTenSteps)
{
    twktest::CapturedLog log;
    Log_CProgressBar bar(10);
    const std::vector<std::string> lines = log.Lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(std::string::npos, lines[lines.size() - 3].find("| 0    10    20    30    40    50    60    70    80    90    100"));
    EXPECT_EQ(Log::FormatLocation(), lines.back()); // the marks follow on the prefix's line
    EXPECT_NE(std::string::npos, lines[lines.size() - 2].find("| |-----|-----|-----|-----|-----|-----|-----|-----|-----|-----|"));
    const size_t before = log.Text().size();
    const unsigned expectedMarks[] = {0, 6, 12, 18, 24, 30, 36, 42, 48, 60};
    for (unsigned count = 0; count < 10; ++count)
    {
        bar.Update(count);
        EXPECT_EQ(expectedMarks[count], bar.GetDrawn()) << count;
    }
    EXPECT_EQ(0u, bar.GetTotal());
    const std::string tail = log.Text().substr(before);
    EXPECT_EQ(std::string(60, '|') + "\n", tail);
    bar.Update(3); // finished: nothing more, and no division by zero
    EXPECT_EQ(log.Text().size(), before + tail.size());
}
