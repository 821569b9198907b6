#include "platform/clipboard.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
class ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override { Platform_ResetClipboardForTests(); }
    void TearDown() override { Platform_ResetClipboardForTests(); }
};

TEST_F(ClipboardTest, InProcessClipboardHoldsOneText)
{
    Platform_CInProcessClipboard clipboard;
    Platform_SetClipboardBackend(&clipboard);
    std::string text = "left over";
    EXPECT_FALSE(Platform_GetClipboardText(text)); // nothing copied yet
    EXPECT_EQ("", text);
    EXPECT_TRUE(Platform_SetClipboardText("first"));
    EXPECT_TRUE(Platform_SetClipboardText("Tour \xC3\xA9tape \xF0\x9F\x9A\xB4"));
    ASSERT_TRUE(Platform_GetClipboardText(text));
    EXPECT_EQ("Tour \xC3\xA9tape \xF0\x9F\x9A\xB4", text);
    EXPECT_STREQ("in-process", Platform_GetClipboardBackendName());
}

TEST_F(ClipboardTest, MalformedUtf8IsReplacedBeforeItIsCopied)
{
    Platform_CInProcessClipboard clipboard;
    Platform_SetClipboardBackend(&clipboard);
    ASSERT_TRUE(Platform_SetClipboardText("a\xFF" "b\xC3"));
    std::string raw;
    ASSERT_TRUE(clipboard.GetText(raw));
    EXPECT_EQ("a\xEF\xBF\xBD" "b\xEF\xBF\xBD", raw);
}

TEST_F(ClipboardTest, InstalledBackendsAreUsedAndRemoved)
{
    Platform_CInProcessClipboard first;
    Platform_CInProcessClipboard second;
    EXPECT_EQ(nullptr, Platform_SetClipboardBackend(&first));
    EXPECT_TRUE(Platform_SetClipboardText("one"));
    EXPECT_EQ(&first, Platform_SetClipboardBackend(&second));
    std::string text;
    EXPECT_FALSE(Platform_GetClipboardText(text));
    Platform_SetClipboardBackend(&first);
    ASSERT_TRUE(Platform_GetClipboardText(text));
    EXPECT_EQ("one", text);
}

TEST_F(ClipboardTest, HeadlessDefaultIsTheInProcessClipboard)
{
    twktest::WithoutDisplay noDisplay;
    Platform_ResetClipboardForTests();
    EXPECT_STREQ("in-process", Platform_GetClipboardBackendName());
    EXPECT_TRUE(Platform_SetClipboardText("kept in the process"));
    std::string text;
    ASSERT_TRUE(Platform_GetClipboardText(text));
    EXPECT_EQ("kept in the process", text);
}
}
