#include "foundation/string_tool.h"
#include "foundation/strings.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(StringsHelpers, TrimRemovesBlanksOnly)
{
    const struct
    {
        std::string text, left, right, both;
    } cases[] = {
        {"  a b  ", "a b  ", "  a b", "a b"},
        {"", "", "", ""},
        {"    ", "", "", ""},
        {"\tx\t", "\tx\t", "\tx\t", "\tx\t"}, // a tab is not a blank
        {"x", "x", "x", "x"},
    };
    for (const auto& c : cases)
    {
        std::string left = c.text, right = c.text, both = c.text;
        String_TrimLeft(left);
        String_TrimRight(right);
        String_Trim(both);
        EXPECT_EQ(c.left, left) << '"' << c.text << '"';
        EXPECT_EQ(c.right, right) << '"' << c.text << '"';
        EXPECT_EQ(c.both, both) << '"' << c.text << '"';
    }
}

TEST(StringsHelpers, CaseChangesAsciiLettersOnly)
{
    std::string text = "Abc-\xC3\x89-XyZ";
    EXPECT_EQ("abc-\xC3\x89-xyz", String_ToLowerCopy(text));
    EXPECT_EQ("Abc-\xC3\x89-XyZ", text);
    String_ToLower(text);
    EXPECT_EQ("abc-\xC3\x89-xyz", text);
    String_ToUpper(text);
    EXPECT_EQ("ABC-\xC3\x89-XYZ", text);
    char c_text[] = "mixed Case 1";
    StringTool_ToUpper(c_text);
    EXPECT_STREQ("MIXED CASE 1", c_text);
    StringTool_ToUpper(nullptr);
}

TEST(StringsHelpers, FindAndPrefix)
{
    EXPECT_EQ(2u, String_Find("abcabc", "ca"));
    EXPECT_EQ(std::string::npos, String_Find("abc", "CA"));
    EXPECT_EQ(2u, String_FindNoCase("abCAbc", "cA"));
    EXPECT_EQ(std::string::npos, String_FindNoCase("abc", "abcd"));
    EXPECT_TRUE(String_StartsWithNoCase("Database.wdb", "DATA"));
    EXPECT_TRUE(String_StartsWithNoCase("abc", ""));
    EXPECT_FALSE(String_StartsWithNoCase("Da", "Data"));
    EXPECT_FALSE(String_StartsWithNoCase("Dbta", "data"));
}

TEST(StringsHelpers, CompareNoCaseIsTheRuntimeComparison)
{
    EXPECT_EQ(0, String_CompareNoCase("HeLLo", "hello"));
    EXPECT_LT(String_CompareNoCase("abc", "ABD"), 0);
    EXPECT_GT(String_CompareNoCase("abcd", "ABC"), 0);
    EXPECT_LT(String_CompareNoCase("", "a"), 0);
    EXPECT_LT(String_CompareNoCase("Z", "\xC3\x89"), 0); // bytes above ASCII compare unsigned
    EXPECT_LT(String_CompareNoCase("_", "A"), 0);        // lower-cased: '_' (0x5F) before 'a' (0x61)
    EXPECT_EQ(0, String_CompareNoCase(std::string("X"), std::string("x")));
}

TEST(StringsHelpers, LeftAndRight)
{
    EXPECT_EQ("ab", String_Left("abcd", 2));
    EXPECT_EQ("abcd", String_Left("abcd", 10));
    EXPECT_EQ("", String_Left("abcd", 0));
    EXPECT_EQ("cd", String_Right("abcd", 2));
    EXPECT_EQ("abcd", String_Right("abcd", 10));
    EXPECT_EQ("", String_Right("abcd", 0));
}

TEST(StringsHelpers, ReplaceAllNeverSearchesInsertedText)
{
    const struct
    {
        std::string text, pattern, replacement, result;
        int count;
    } cases[] = {
        {"aaa", "a", "aa", "aaaaaa", 3},
        {"a.b.c", ".", "", "abc", 2},
        {"abab", "ab", "ba", "baba", 2},
        {"aaaa", "aa", "b", "bb", 2},
        {"xyz", "q", "r", "xyz", 0},
        {"", "a", "b", "", 0},
        {"text", "", "x", "text", 0}, // an empty pattern replaces nothing
        {"", "", "x", "", 0},
    };
    for (const auto& c : cases)
    {
        std::string text = c.text;
        EXPECT_EQ(c.count, String_ReplaceAll(text, c.pattern, c.replacement)) << c.text << " / " << c.pattern;
        EXPECT_EQ(c.result, text) << c.text << " / " << c.pattern;
    }
}

TEST(StringsHelpers, ReplaceCharRemoveBlanksAndBackslashes)
{
    std::string version = "1, 5, 0, 0";
    EXPECT_EQ(3, String_RemoveBlanks(version));
    EXPECT_EQ(3, String_ReplaceChar(version, ',', '.'));
    EXPECT_EQ("1.5.0.0", version);
    EXPECT_EQ(0, String_ReplaceChar(version, 'x', 'y'));
    EXPECT_EQ("Database\\Official\\a.wdb", String_ToBackslashes("Database/Official/a.wdb"));
}

TEST(StringsHelpers, PaddedSizeAndZeroPadding)
{
    const uint32_t sizes[][2] = {{0, 4}, {1, 4}, {3, 4}, {4, 8}, {5, 8}, {7, 8}, {8, 12}, {0xFFFFFFF0u, 0xFFFFFFF4u}};
    for (const auto& s : sizes)
        EXPECT_EQ(s[1], String_PaddedSize(s[0])) << s[0];
    static_assert(String_PaddedSize(11) == 12);
    EXPECT_EQ("007", String_ZeroPadded(7, 3));
    EXPECT_EQ("1234", String_ZeroPadded(1234, 3));
    EXPECT_EQ("5", String_ZeroPadded(5, 0));
    EXPECT_EQ("5", String_ZeroPadded(5, -4));
    EXPECT_EQ("4294967295", String_ZeroPadded(4294967295u, 10));
}

TEST(StringsHelpers, SplitFirstWord)
{
    const struct
    {
        std::string text, word, rest;
    } cases[] = {
        {"help me now", "help", "me now"},
        {"help", "help", ""},
        {"", "", ""},
        {" lead", "", "lead"},
        {"two  blanks", "two", " blanks"},
        {"tab\tsep", "tab\tsep", ""},
    };
    for (const auto& c : cases)
    {
        std::string text = c.text;
        std::string rest = "stale";
        SplitFirstWord(text, rest);
        EXPECT_EQ(c.word, text) << c.text;
        EXPECT_EQ(c.rest, rest) << c.text;
    }
}

TEST(StringsHelpers, ConsoleShortening)
{
    const std::string seventy_nine(79, 'a');
    EXPECT_EQ(seventy_nine, String_ShortenForConsole(seventy_nine));
    const std::string eighty = std::string(77, 'b') + "cdZ";
    const std::string shortened = String_ShortenForConsole(eighty);
    EXPECT_EQ(std::string(77, 'b') + "~Z", shortened);
    EXPECT_EQ(79u, shortened.size());
    EXPECT_EQ(std::string(77, 'x') + "~y", String_ShortenForConsole(std::string(200, 'x') + "y"));
    EXPECT_EQ(std::string(77, 'b'), String_ConsoleHead(eighty));
    EXPECT_EQ("short", String_ConsoleHead("short"));
}
}
