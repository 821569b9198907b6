#include "foundation/strings.h"

#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace
{
class StringsFormat : public ::testing::Test
{
protected:
    void TearDown() override { Platform_ResetAnsiCodePage(); }
};

TEST_F(StringsFormat, LongResultIsCutAfter8191Characters)
{
    const std::string long9000(9000, 'x');
    const char* text = String_Format("%s", long9000.c_str());
    EXPECT_EQ(std::string(8191, 'x'), std::string(text));
    const std::string fits(8191, 'y');
    EXPECT_EQ(fits, std::string(String_Format("%s", fits.c_str())));
}

TEST_F(StringsFormat, SeventeenthFormatReusesTheFirstBuffer)
{
    const char* first = String_Format("call %d", 0);
    for (int i = 1; i < STRING_FORMAT_RING_SIZE; ++i)
    {
        const char* text = String_Format("call %d", i);
        EXPECT_NE(first, text);
    }
    EXPECT_STREQ("call 0", first); // still intact after 15 further formats
    const char* seventeenth = String_Format("call %d", 16);
    EXPECT_EQ(first, seventeenth);
    EXPECT_STREQ("call 16", first);
}

TEST_F(StringsFormat, AnotherThreadNeverOverwritesThisThreadsResult)
{
    const char* mine = String_Format("mine %d", 42);
    std::thread([] {
        for (int i = 0; i < 3 * STRING_FORMAT_RING_SIZE; ++i)
            (void)String_Format("theirs %d", i);
    }).join();
    EXPECT_STREQ("mine 42", mine);
}

TEST_F(StringsFormat, FormatTextGoesToTheAnsiCodePageButArgumentsDoNot)
{
    // Default: the ANSI code page is UTF-8, so the accent stays UTF-8 everywhere.
    EXPECT_STREQ("\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9", String_Format("\xC3\xA9t\xC3\xA9 %s", "\xC3\xA9t\xC3\xA9"));
    Platform_SetAnsiCodePage(1252);
    EXPECT_STREQ("\xE9t\xE9 \xC3\xA9t\xC3\xA9", String_Format("\xC3\xA9t\xC3\xA9 %s", "\xC3\xA9t\xC3\xA9"));
    // A character 1252 cannot hold becomes '?'; String_FormatStd does not convert.
    EXPECT_STREQ("? 7", String_Format("\xE4\xB8\xAD %d", 7));
    std::string out;
    String_FormatStd(out, "\xC3\xA9 %d", 7);
    EXPECT_EQ("\xC3\xA9 7", out);
}

TEST_F(StringsFormat, UnboundedFormsKeepLongTexts)
{
    const std::string long9000(9000, 'z');
    std::string out;
    String_FormatStd(out, "<%s>", long9000.c_str());
    EXPECT_EQ("<" + long9000 + ">", out);
    EXPECT_EQ(long9000, String_Printf("%s", long9000.c_str()));
}

void FormatToString(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    String_FormatToString(out, format, args);
    va_end(args);
}

TEST_F(StringsFormat, FormatToStringCopiesTheRingResult)
{
    std::string out;
    FormatToString(out, "%s-%03d", "n", 5);
    EXPECT_EQ("n-005", out);
    EXPECT_STREQ("", String_Format(nullptr));
}
}
