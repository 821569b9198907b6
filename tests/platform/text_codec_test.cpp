#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Restores the ANSI code page whatever a test set.
class TextCodec : public ::testing::Test
{
protected:
    void TearDown() override { Platform_ResetAnsiCodePage(); }
};

struct DecodeCase
{
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

const DecodeCase kDecodeCases[] = {
    {"ascii", "abc", u"abc"},
    {"two bytes", "\xC3\xA9", u"\u00E9"},
    {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
    {"four bytes to a pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
    {"embedded zero", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
    {"lone continuation", "a\x80z", u"a\uFFFDz"},
    {"two continuations give two", "\x80\xBF", u"\uFFFD\uFFFD"},
    {"truncated three-byte is one", "\xE2\x82z", u"\uFFFDz"},
    {"truncated at the end", "a\xF0\x9F\x98", u"a\uFFFD"},
    {"overlong two-byte lead", "\xC0\xAF", u"\uFFFD\uFFFD"},
    {"overlong three-byte", "\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"F5 and FF", "\xF5\xFF", u"\uFFFD\uFFFD"},
    {"lead then ascii", "\xC3" "A", u"\uFFFDA"},
};

TEST_F(TextCodec, Utf8DecodesWithOneReplacementPerMaximalInvalidSubsequence)
{
    for (const DecodeCase& c : kDecodeCases)
        EXPECT_EQ(c.utf16, Platform_Utf8ToUtf16(c.utf8)) << c.name;
}

TEST_F(TextCodec, Utf16EncodesAndReplacesUnpairedSurrogates)
{
    const struct
    {
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {u"\u00C9lan \u20AC", "\xC3\x89lan \xE2\x82\xAC"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        {std::u16string(1, char16_t(0xD800)) + u"x", "\xEF\xBF\xBDx"},
        {u"x" + std::u16string(1, char16_t(0xDC00)), "x\xEF\xBF\xBD"},
        {std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.utf8, Platform_Utf16ToUtf8(c.utf16));
}

TEST_F(TextCodec, BufferFormsMeasureAndNeverSplitACharacter)
{
    char16_t wide[3] = {u'x', u'x', u'x'};
    // "a" + U+1F600 needs 3 units; with room for 2 only "a" is written.
    EXPECT_EQ(3u, Platform_Utf8ToUtf16("a\xF0\x9F\x98\x80", wide, 2));
    EXPECT_EQ(u'a', wide[0]);
    EXPECT_EQ(u'x', wide[1]);
    char narrow[3] = {'x', 'x', 'x'};
    EXPECT_EQ(3u, Platform_Utf16ToUtf8(u"a\u00E9", narrow, 2));
    EXPECT_EQ('a', narrow[0]);
    EXPECT_EQ('x', narrow[1]);
    EXPECT_EQ(4u, Platform_Utf16ToUtf8(u"\U0001F600", nullptr, 0));
}

TEST_F(TextCodec, MultiByteToWideFollowsTheSystemConventions)
{
    Platform_ETextError error = PLATFORM_eTextError_None;
    // Length -1 counts the terminating zero; capacity 0 measures.
    EXPECT_EQ(4, Platform_MultiByteToWide(PLATFORM_CP_UTF8, "\xC3\xA9t\xC3\xA9", -1, nullptr, 0, &error));
    char16_t buffer[8];
    EXPECT_EQ(4, Platform_MultiByteToWide(PLATFORM_CP_UTF8, "\xC3\xA9t\xC3\xA9", -1, buffer, 8, &error));
    EXPECT_EQ(std::u16string(u"\u00E9t\u00E9"), std::u16string(buffer));
    EXPECT_EQ(PLATFORM_eTextError_None, error);
    // An explicit length converts exactly those bytes, without a zero.
    EXPECT_EQ(2, Platform_MultiByteToWide(PLATFORM_CP_UTF8, "abc", 2, buffer, 8, &error));

    const struct
    {
        uint32_t codePage;
        const char* text;
        int length;
        int capacity;
        Platform_ETextError expected;
    } failures[] = {
        {PLATFORM_CP_UTF8, nullptr, -1, 8, PLATFORM_eTextError_InvalidParameter},
        {PLATFORM_CP_UTF8, "abc", 0, 8, PLATFORM_eTextError_InvalidParameter},
        {PLATFORM_CP_UTF8, "abc", -2, 8, PLATFORM_eTextError_InvalidParameter},
        {PLATFORM_CP_UTF8, "abc", -1, -1, PLATFORM_eTextError_InvalidParameter},
        {12345, "abc", -1, 8, PLATFORM_eTextError_InvalidParameter},
        {PLATFORM_CP_UTF8, "abcdefghij", -1, 8, PLATFORM_eTextError_InsufficientBuffer},
        {1252, "abcdefghij", -1, 8, PLATFORM_eTextError_InsufficientBuffer},
    };
    for (const auto& f : failures)
    {
        EXPECT_EQ(0, Platform_MultiByteToWide(f.codePage, f.text, f.length, buffer, f.capacity, &error));
        EXPECT_EQ(f.expected, error) << (f.text ? f.text : "(null)") << " cp " << f.codePage;
    }
    // The buffer holds what fitted.
    EXPECT_EQ(std::u16string(u"abcdefgh"), std::u16string(buffer, 8));
}

TEST_F(TextCodec, CodePage1252GoesThroughIconv)
{
    ASSERT_TRUE(Platform_IsValidCodePage(1252));
    Platform_ETextError error = PLATFORM_eTextError_None;
    // 0x80 is the euro sign, 0xE9 e acute.
    char16_t wide[8];
    ASSERT_EQ(4, Platform_MultiByteToWide(1252, "\x80\xE9z", -1, wide, 8, &error));
    EXPECT_EQ(std::u16string(u"\u20AC\u00E9z"), std::u16string(wide));
    // 0x81 is not defined in 1252: it becomes one replacement character.
    ASSERT_EQ(4, Platform_MultiByteToWide(1252, "a\x81" "b", -1, wide, 8, &error));
    EXPECT_EQ(std::u16string(u"a\uFFFDb"), std::u16string(wide));

    // A character 1252 cannot hold becomes '?', one per character (a pair is one character).
    char narrow[16];
    const std::u16string text = u"\u00C9\u20AC\u4E2D\U0001F600!";
    const int written = Platform_WideToMultiByte(1252, text.c_str(), -1, narrow, sizeof(narrow), &error);
    EXPECT_EQ(6, written);
    EXPECT_EQ(std::string("\xC9\x80?" "?!"), std::string(narrow));
    // Measuring, and the too-small buffer keeping whole characters.
    EXPECT_EQ(6, Platform_WideToMultiByte(1252, text.c_str(), -1, nullptr, 0, &error));
    char small[3] = {'x', 'x', 'x'};
    EXPECT_EQ(0, Platform_WideToMultiByte(1252, text.c_str(), -1, small, 2, &error));
    EXPECT_EQ(PLATFORM_eTextError_InsufficientBuffer, error);
    EXPECT_EQ(std::string("\xC9\x80"), std::string(small, 2));
}

TEST_F(TextCodec, MultiBytePageKeepsCharactersWhole)
{
    if (!Platform_IsValidCodePage(932))
        GTEST_SKIP() << "no Shift-JIS converter";
    // U+65E5 is two bytes in Shift-JIS; with room for 3 bytes only "a" and it fit, not the next one.
    char narrow[4] = {'x', 'x', 'x', 'x'};
    Platform_ETextError error = PLATFORM_eTextError_None;
    EXPECT_EQ(0, Platform_WideToMultiByte(932, u"a\u65E5\u65E5", 3, narrow, 4, &error));
    EXPECT_EQ(PLATFORM_eTextError_InsufficientBuffer, error);
    EXPECT_EQ('x', narrow[3]);
    char16_t wide[8];
    // A lead byte cut by the end of the text gives one replacement character.
    EXPECT_EQ(2, Platform_MultiByteToWide(932, "a\x93", 2, wide, 8, &error));
    EXPECT_EQ(std::u16string(u"a\uFFFD"), std::u16string(wide, 2));
}

TEST_F(TextCodec, AnsiCodePageIsUtf8UnlessChanged)
{
    EXPECT_EQ(PLATFORM_CP_UTF8, Platform_GetAnsiCodePage());
    EXPECT_EQ(PLATFORM_CP_UTF8, Platform_ResolveCodePage(PLATFORM_CP_ACP));
    EXPECT_TRUE(Platform_SetAnsiCodePage(1252));
    EXPECT_FALSE(Platform_SetAnsiCodePage(12345)); // refused: the setting stays
    EXPECT_EQ(1252u, Platform_GetAnsiCodePage());
    EXPECT_EQ(1252u, Platform_ResolveCodePage(PLATFORM_CP_ACP));
    EXPECT_EQ(850u, Platform_ResolveCodePage(850));
    char narrow[4];
    EXPECT_EQ(2, Platform_WideToMultiByte(PLATFORM_CP_ACP, u"\u00E9", -1, narrow, 4, nullptr));
    EXPECT_EQ(std::string("\xE9"), std::string(narrow));
    Platform_ResetAnsiCodePage();
    EXPECT_EQ(3, Platform_WideToMultiByte(PLATFORM_CP_ACP, u"\u00E9", -1, narrow, 4, nullptr));
}

TEST_F(TextCodec, ValidityIsWhatIconvKnows)
{
    EXPECT_TRUE(Platform_IsValidCodePage(PLATFORM_CP_UTF8));
    EXPECT_TRUE(Platform_IsValidCodePage(PLATFORM_CP_ACP));
    EXPECT_TRUE(Platform_IsValidCodePage(1250));
    EXPECT_TRUE(Platform_IsValidCodePage(28591));
    EXPECT_FALSE(Platform_IsValidCodePage(12345));
    EXPECT_FALSE(Platform_IsValidCodePage(1));
}

TEST_F(TextCodec, ErrorNamesAreTheSystemNames)
{
    EXPECT_STREQ("ERROR_INVALID_PARAMETER", Platform_TextErrorName(PLATFORM_eTextError_InvalidParameter));
    EXPECT_STREQ("ERROR_INSUFFICIENT_BUFFER", Platform_TextErrorName(PLATFORM_eTextError_InsufficientBuffer));
    EXPECT_STREQ("ERROR_INVALID_FLAGS", Platform_TextErrorName(PLATFORM_eTextError_InvalidFlags));
    EXPECT_STREQ("ERROR_NO_UNICODE_TRANSLATION", Platform_TextErrorName(PLATFORM_eTextError_NoUnicodeTranslation));
    EXPECT_STREQ("", Platform_TextErrorName(PLATFORM_eTextError_None));
}

TEST_F(TextCodec, CaseMappingIgnoresTheProcessLocale)
{
    EXPECT_EQ('a', Platform_AsciiToLower('A'));
    EXPECT_EQ(0xC9, Platform_AsciiToLower(0xC9)); // bytes above ASCII never change
    EXPECT_EQ('Z', Platform_AsciiToUpper('z'));
    EXPECT_EQ('1', Platform_AsciiToUpper('1'));
    ASSERT_NE(nullptr, Platform_GetUtf8CaseLocale());
    EXPECT_EQ(Platform_GetUtf8CaseLocale(), Platform_GetUtf8CaseLocale());
    EXPECT_EQ(U'\u00E9', Platform_ToLowerWide(U'\u00C9'));
    EXPECT_EQ(U'\u0434', Platform_ToLowerWide(U'\u0414'));
    const std::u16string lone(1, char16_t(0xD800));
    EXPECT_EQ(u"\u00E9lan \U00010428" + lone, Platform_ToLowerUtf16(u"\u00C9LAN \U00010400" + lone));
}
}
