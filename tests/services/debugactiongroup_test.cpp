// The developer console's command tree: routing, help, completion, the fixed groups, ownership.
#include "services/debugactiongroup.h"

#include "foundation/log.h"
#include "services_test_host.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace
{
class DebugGroups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        Qz3dDebugActions::ResetForTests();
    }
    void TearDown() override { Qz3dDebugActions::ResetForTests(); }

    DebugActionGroup root{1};
    DebugFixedGroups fixed{root};
};

TEST_F(DebugGroups, LinesAreRoutedAndAnswered)
{
    struct Case
    {
        const char* line;
        const char* reply;
    };
    const Case cases[] = {
        {"help", "List of actions :\ndebug\nqz3d\nuidebug"},
        {"help me please", "List of actions :\ndebug\nqz3d\nuidebug"},
        {"qz3d", "Invalid command"},
        {"nothing", "Invalid command"},
        {"qz3d help", "List of actions :\nskipUpdate\nwireframe"},
        {"qz3d wireframe", "wireframe on"},
        {"qz3d wireframe", "wireframe off"},
        {"qz3d wireframe now", ""},
        {"qz3d skipUpdate", "skipUpdate on"},
        {"qz3d Wireframe", "Invalid command"},
        {"debug crash", "Debug action crash"},
        {"debug crash hard", "Debug action crash hard"},
        {"debug other", "Invalid command"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(c.reply, root.Dispatch(c.line));
    }
    EXPECT_FALSE(Qz3dDebugActions::IsWireframe());
    EXPECT_TRUE(Qz3dDebugActions::IsSkipUpdate());
}

TEST_F(DebugGroups, ALeafGroupReceivesItsArgumentsAndTheBaseAnswersNotCoded)
{
    DebugActionGroup leaf(0);
    root.AddAction("leaf", &leaf);
    EXPECT_EQ("Action not coded", root.Dispatch("leaf anything at all"));
    EXPECT_EQ("List of actions :", root.Dispatch("leaf help"));
    root.RemoveAction("leaf");
    EXPECT_EQ("Invalid command", root.Dispatch("leaf x"));
}

TEST_F(DebugGroups, AddActionReplacesBlanksAndKeepsTheFirstHandler)
{
    DebugActionGroup first(0), second(0);
    root.AddAction("two words", &first);
    root.AddAction("two_words", &second);
    ASSERT_TRUE(root.HasAction("two_words"));
    EXPECT_EQ(&first, root.GetActions().at("two_words"));
    root.RemoveAction("two words"); // blanks are not replaced here: nothing removed
    EXPECT_TRUE(root.HasAction("two_words"));
    root.RemoveAction("two_words");
}

TEST_F(DebugGroups, CompletionCyclesThroughCandidatesByPosition)
{
    Qz3dDebugActions group;
    group.AddAction("wireframe", nullptr);
    group.AddAction("skipUpdate", nullptr);
    EXPECT_EQ("help", group.Complete("e"));
    EXPECT_EQ("wireframe", group.Complete("e"));
    EXPECT_EQ("skipUpdate", group.Complete("e"));
    EXPECT_EQ("help", group.Complete("e"));
    EXPECT_EQ("wireframe ", group.Complete("wireframe"));
    EXPECT_EQ("", group.Complete("zzz"));
    EXPECT_EQ("qz3d wireframe", root.Complete("qz3d wi"));
    // The empty word on the first request lists every action, "help" included.
    DebugActionGroup fresh(0);
    EXPECT_EQ("help", fresh.Complete(""));
}

TEST(DebugGroupOwnership, DestroyingAGroupDeletesOnlyOwnedHandlers)
{
    static int s_iDestroyed = 0;
    struct Counted : DebugActionGroup
    {
        explicit Counted(int32_t owner) : DebugActionGroup(owner) {}
        ~Counted() override { ++s_iDestroyed; }
    };
    s_iDestroyed = 0;
    Counted kept(0);
    {
        DebugActionGroup root(1);
        root.AddAction("owned", new Counted(1));
        root.AddAction("kept", &kept);
    }
    EXPECT_EQ(1, s_iDestroyed);
}

TEST(DebugGroupScripts, MarkCallsTheScriptWithTheWordsAfterIt)
{
    twktest::ResetFoundationState();
    twktest::ServicesScriptHost host;
    DebugActionGroup root(1);
    DebugFixedGroups fixed(root);
    EXPECT_EQ("Ui debug action mark", root.Dispatch("uidebug mark"));
    EXPECT_EQ("Ui debug action mark red  blue", root.Dispatch("uidebug mark red  blue"));
    EXPECT_EQ("Invalid command", root.Dispatch("uidebug markup"));
    ASSERT_EQ(2u, host.Calls("MarkUiComponents").size());
    EXPECT_EQ("", host.Calls("MarkUiComponents")[0].at(0).text);
    EXPECT_EQ("red  blue", host.Calls("MarkUiComponents")[1].at(0).text);
}
}  // namespace

#include "services/services_log.h"

namespace
{
TEST(ServicesLog, TheGlobalSwitchHoldsBackOnlyTheLinesThatFollowIt)
{
    twktest::ResetFoundationState();
    twktest::CapturedLog log;
    Services_SetGlobalLog(false);
    Services_Log("switched line", true);
    Log::WriteLine("next writer");
    Services_Log("always line", false);
    Services_SetGlobalLog(true);
    Services_Log("switched again", true);
    EXPECT_FALSE(log.Contains("switched line"));
    EXPECT_TRUE(log.Contains("always line"));
    EXPECT_TRUE(log.Contains("next writer"));
    EXPECT_TRUE(log.Contains("switched again"));
}
}  // namespace
