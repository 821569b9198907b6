#include "foundation/cassert.h"
#include "foundation/log.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
class AssertTest : public ::testing::Test
{
protected:
    void SetUp() override { twktest::ResetFoundationState(); }
    void TearDown() override { twktest::ResetFoundationState(); }
};

int g_iCallbackCalls = 0;
void CountingCallback() { ++g_iCallbackCalls; }
}

TEST_F(AssertTest, LabelsPerLevel)
{
    const struct { int level; const char* label; } cases[] = {
        {0, "FATAL"}, {1, "ASSERT_REPORT"}, {2, "ASSERT"}, {3, "ASSERT"}, {4, "WARNING"}, {5, "ERROR"}, {-1, "ERROR"}};
    for (const auto& c : cases)
        EXPECT_STREQ(c.label, CAssert::LevelLabel(c.level)) << c.level;
}

TEST_F(AssertTest, ReportLineCarriesTheCheckLocationLabelMessageAndExpression)
{
    twktest::CapturedLog log;
    const int line = __LINE__ + 1;
    TWK_CHECK(1 + 1 == 3, "sum is wrong");
    const std::string text = log.Text();
    char number[16];
    std::snprintf(number, sizeof(number), "%04d", line);
    const std::string location = std::string(__FILE__) + "(" + number + "):";
    EXPECT_NE(std::string::npos, text.find("ASSERT ! sum is wrong (1 + 1 == 3)\n")) << text;
    // The location is the failing check's, right-aligned in 80 columns (or its last 80 characters).
    const std::string expectedPrefix = location.size() > 80 ? location.substr(location.size() - 80) : location;
    EXPECT_NE(std::string::npos, text.find(expectedPrefix + "  12:34:56 | ASSERT ! sum is wrong")) << text;
    // The keep flag is consumed by the report: the next writer sets its own location.
    EXPECT_FALSE(Log::IsLocationKept());
}

TEST_F(AssertTest, ModeZeroDoesNotEvaluateTheCondition)
{
    twktest::CapturedLog log;
    CAssert::s_aiMode[2] = 0;
    int evaluations = 0;
    TWK_CHECK((++evaluations, false), "never");
    EXPECT_EQ(0, evaluations);
    EXPECT_FALSE(log.Contains("never"));
    CAssert::s_aiMode[2] = 1;
    TWK_CHECK((++evaluations, false), "now");
    EXPECT_EQ(1, evaluations);
    EXPECT_TRUE(log.Contains("ASSERT ! now"));
}

TEST_F(AssertTest, OtherNonZeroModesEvaluateButDoNothing)
{
    twktest::CapturedLog log;
    twktest::RecordingNotifier boxes;
    CAssert::s_aiMode[2] = 7;
    int evaluations = 0;
    TWK_CHECK((++evaluations, false), "silent");
    EXPECT_EQ(1, evaluations);
    EXPECT_FALSE(log.Contains("silent"));
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(AssertTest, FiftyReportsPerLocationThenSilence)
{
    twktest::CapturedLog log;
    CAssert::SetDefaultMaxReports();
    for (int i = 0; i < 51; ++i)
        CAssert::Report(10, "a.cpp", "x", "repeated", 2);
    CAssert::Report(11, "a.cpp", "x", "repeated", 2); // another line counts separately
    CAssert::Report(10, "b.cpp", "x", "repeated", 2); // the same line in another file too
    EXPECT_EQ(52u, twktest::CountOf(log.Text(), "ASSERT ! repeated (x)"));
    EXPECT_EQ(51, CAssert::GetHitCount(10, "a.cpp")); // every hit counts, also past the limit
}

TEST_F(AssertTest, FirstLevelOneReportCallsTheCallbackOnce)
{
    twktest::CapturedLog log;
    g_iCallbackCalls = 0;
    CAssert::s_pfn_vReportCallback = &CountingCallback;
    CAssert::Handle(1, 20, "c.cpp", "y", "dump me");
    CAssert::Handle(1, 20, "c.cpp", "y", "dump me");
    EXPECT_EQ(1, g_iCallbackCalls);
    CAssert::Handle(1, 21, "c.cpp", "y", "dump me");
    EXPECT_EQ(2, g_iCallbackCalls);
    CAssert::Handle(2, 22, "c.cpp", "y", "no dump at level 2");
    EXPECT_EQ(2, g_iCallbackCalls);
}

TEST_F(AssertTest, ModeTwoReportsAndShowsTheBox)
{
    twktest::CapturedLog log;
    twktest::RecordingNotifier boxes;
    CAssert::SetAssertMode(2);
    TWK_CHECK(false, "boxed");
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ("TWK Fatal Error", boxes.calls[0].first);
    EXPECT_EQ("boxed \n\n", boxes.calls[0].second);
    EXPECT_TRUE(log.Contains("ASSERT ! boxed (false)"));
    EXPECT_EQ(0, CAssert::GetBoxDepth());
}

TEST_F(AssertTest, FailureWhileABoxIsOpenIsDroppedAtModeTwoButReportedAtModeOne)
{
    twktest::CapturedLog log;
    struct NestedNotifier final : Platform_INotifier
    {
        int shown = 0;
        void ShowError(const std::string&, const std::string&) override
        {
            ++shown;
            CAssert::Handle(2, 99, "inner.cpp", "inner", "inside the box");
            CAssert::Handle(3, 98, "inner.cpp", "inner", "level three inside");
        }
    } nested;
    Platform_INotifier* previous = Platform_SetNotifier(&nested);
    CAssert::SetAssertMode(2);
    CAssert::Handle(2, 1, "outer.cpp", "outer", "outer box");
    Platform_SetNotifier(previous);
    EXPECT_EQ(1, nested.shown);
    EXPECT_FALSE(log.Contains("inside the box"));
    EXPECT_TRUE(log.Contains("ASSERT ! level three inside (inner)"));
    EXPECT_EQ(1, CAssert::GetBoxLocationCount());
}

TEST_F(AssertTest, FullBoxTableReportsWithoutBox)
{
    twktest::CapturedLog log;
    twktest::RecordingNotifier boxes;
    for (int line = 0; line < CAssert::MAX_BOX_LOCATIONS; ++line)
        CAssert::AddBoxLocation(line, "full.cpp");
    EXPECT_EQ(CAssert::MAX_BOX_LOCATIONS, CAssert::GetBoxLocationCount());
    CAssert::AddBoxLocation(1000, "full.cpp"); // ignored: the table is full
    EXPECT_EQ(-1, CAssert::FindBoxLocation(1000, "full.cpp"));
    EXPECT_EQ(5, CAssert::FindBoxLocation(5, "full.cpp"));

    CAssert::SetAssertMode(2);
    CAssert::Handle(2, 5, "full.cpp", "e", "known location");
    CAssert::Handle(2, 2000, "new.cpp", "e", "new location");
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_TRUE(log.Contains("ASSERT ! known location (e)"));
    EXPECT_TRUE(log.Contains("ASSERT ! new location (e)"));
}

TEST_F(AssertTest, FatalCheckThrowsUnlessLevelZeroIsOff)
{
    twktest::CapturedLog log;
    twktest::RecordingNotifier boxes;
    EXPECT_THROW(TWK_FATAL(false, "fatal"), CAssert::CFatalErrorException);
    EXPECT_EQ(1u, boxes.calls.size()); // level 0 boxes by default
    EXPECT_TRUE(log.Contains("FATAL ! fatal (false)"));
    CAssert::s_aiMode[0] = 0;
    EXPECT_NO_THROW(TWK_FATAL(false, "off"));
    CAssert::s_aiMode[0] = 1;
    EXPECT_THROW(TWK_FATAL(false, "reported"), CAssert::CFatalErrorException);
    EXPECT_EQ(1u, boxes.calls.size());
}

TEST_F(AssertTest, LongTextsAreShortenedNotOverrun)
{
    twktest::CapturedLog log;
    twktest::RecordingNotifier boxes;
    const std::string longFile(400, 'f');
    const std::string longMessage(5000, 'm');
    CAssert::SetAssertMode(2);
    CAssert::Handle(2, 3, longFile.c_str(), "e", longMessage);
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ(static_cast<size_t>(CAssert::FORMAT_SIZE - 1), boxes.calls[0].second.size());
    EXPECT_EQ(0, CAssert::FindBoxLocation(3, longFile.c_str()));
    EXPECT_TRUE(log.Contains(longMessage)); // the log line itself is not limited
}

TEST_F(AssertTest, StartupSettings)
{
    const struct { bool assertSwitch, noAssertSwitch; int level2Mode; } cases[] = {
        {false, false, 1}, {true, false, 2}, {true, true, 1}, {false, true, 1}};
    for (const auto& c : cases)
    {
        CAssert::ResetForTests();
        CAssert_ApplyStartupSettings(c.assertSwitch, c.noAssertSwitch, &CountingCallback);
        EXPECT_EQ(50, CAssert::s_iMaxReports.load());
        EXPECT_EQ(2, CAssert::ModeOf(0));
        EXPECT_EQ(1, CAssert::ModeOf(1));
        EXPECT_EQ(c.level2Mode, CAssert::ModeOf(2));
        EXPECT_EQ(1, CAssert::ModeOf(3));
        EXPECT_EQ(1, CAssert::ModeOf(4));
        EXPECT_EQ(&CountingCallback, CAssert::s_pfn_vReportCallback);
    }
}
