#include "foundation/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class StringsCodePage : public ::testing::Test
{
protected:
    void TearDown() override { Platform_ResetAnsiCodePage(); }
};

TEST_F(StringsCodePage, Utf8RoundTripsThroughWideText)
{
    const std::string texts[] = {"", "plain", "\xC3\x89lan \xC5\x93uvre \xE2\x82\xAC \xF0\x9F\x9A\xB4",
                                 std::string(300, 'a') + "\xC3\xA9" + std::string(700, 'b')};
    for (const std::string& text : texts)
    {
        const std::u16string wide = CodePage_ToWString(CODEPAGE_UTF8, text);
        EXPECT_EQ(Platform_Utf8ToUtf16(text), wide);
        EXPECT_EQ(text, CodePage_ToString(CODEPAGE_UTF8, wide));
    }
}

TEST_F(StringsCodePage, MalformedInputIsReplacedAndTextStopsAtItsZero)
{
    EXPECT_EQ(u"a\uFFFDb", CodePage_ToWString(CODEPAGE_UTF8, std::string("a\xFF" "b")));
    EXPECT_EQ(u"ab", CodePage_ToWString(CODEPAGE_UTF8, std::string("ab\0cd", 5)));
    std::u16string out = u"old";
    CodePage_ToWString(CODEPAGE_UTF8, static_cast<const char*>(nullptr), out);
    EXPECT_EQ(u"", out);
    const std::u16string lone = u"x" + std::u16string(1, char16_t(0xDFFF));
    EXPECT_EQ("x\xEF\xBF\xBD", CodePage_ToString(CODEPAGE_UTF8, lone));
}

TEST_F(StringsCodePage, Page1252ConvertsBothWays)
{
    EXPECT_EQ(u"\u20AC\u00E9", CodePage_ToWString(1252, std::string("\x80\xE9")));
    EXPECT_EQ("\x80\xE9?", CodePage_ToString(1252, std::u16string(u"\u20AC\u00E9\u0416")));
    // The ANSI code page set to 1252 is used by converter 0.
    Platform_SetAnsiCodePage(1252);
    EXPECT_EQ("\xC9lan", CodePage_ToString(CODEPAGE_ACP, std::u16string(u"\u00C9lan")));
    EXPECT_EQ("\xC9lan", CodePage_Utf8ToAnsi("\xC3\x89lan"));
}

TEST_F(StringsCodePage, UnknownCodePageReportsInvalidParameterAndGivesEmpty)
{
    testing::internal::CaptureStdout();
    const std::u16string wide = CodePage_ToWString(12345, std::string("abc"));
    EXPECT_EQ("Translation incorrect : ERROR_INVALID_PARAMETER\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(u"", wide);
    EXPECT_EQ("", CodePage_ToString(12345, std::u16string(u"abc")));
    EXPECT_FALSE(CodePage_IsValid(12345));
    EXPECT_FALSE(CodePage_HasInfo(12345));
    EXPECT_TRUE(CodePage_IsValid(1252));
    EXPECT_TRUE(CodePage_HasInfo(CODEPAGE_UTF8));
    EXPECT_TRUE(CodePage_IsValid(CODEPAGE_ACP));
}

TEST_F(StringsCodePage, MultiByteToWideIntoASmallBufferReportsAndCuts)
{
    char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, CodePage_MultiByteToWide(CODEPAGE_UTF8, "abcdef", buffer, 4));
    EXPECT_EQ("Translation incorrect : ERROR_INSUFFICIENT_BUFFER\n", testing::internal::GetCapturedStdout());
    EXPECT_EQ(u"abc", std::u16string(buffer));

    // Capacity 0 does nothing; a fitting text prints nothing.
    buffer[3] = u'x';
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, CodePage_MultiByteToWide(CODEPAGE_UTF8, "abcdef", buffer, 0));
    EXPECT_EQ(u'x', buffer[3]);
    EXPECT_EQ(3, CodePage_MultiByteToWide(CODEPAGE_UTF8, std::string("\xC3\xA9z"), buffer, 4));
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ(u"\u00E9z", std::u16string(buffer));
}

TEST_F(StringsCodePage, WideToMultiByteAlwaysEndsTheBuffer)
{
    char buffer[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(3, CodePage_WideToMultiByte(CODEPAGE_UTF8, u"ab", buffer, 4));
    EXPECT_STREQ("ab", buffer);
    char small[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(0, CodePage_WideToMultiByte(CODEPAGE_UTF8, std::u16string(u"abcdef"), small, 4));
    EXPECT_STREQ("abc", small);
    char one[1] = {'x'};
    EXPECT_EQ(0, CodePage_WideToMultiByte(12345, u"ab", one, 1));
    EXPECT_EQ('\0', one[0]);
}
}
