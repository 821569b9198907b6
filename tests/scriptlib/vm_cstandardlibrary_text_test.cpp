// Text, conversion and duration functions of the standard library, called through the script
// machine with script-typed arguments.
#include "foundation/strings.h"
#include "platform/text_codec.h"
#include "script/vm_handleregistry.h"
#include "stdlib_test_support.h"

#include <cstdint>
#include <string>

using twktest::FloatArg;
using twktest::IntArg;
using twktest::ObjectArg;
using twktest::StrArg;

namespace
{
using StandardLibraryText = twktest::StandardLibraryTest;

// UTF-8 of "é" (two bytes), "€" (three) and U+1F600 (four bytes, two UTF-16 units).
const std::string E_ACUTE = "\xC3\xA9";
const std::string EURO = "\xE2\x82\xAC";
const std::string SMILE = "\xF0\x9F\x98\x80";

TEST_F(StandardLibraryText, LengthsCountBytesOrUtf16Units)
{
    const struct
    {
        std::string text;
        int32_t bytes;
        int32_t units;
    } cases[] = {
        {"", 0, 0},
        {"hello", 5, 5},
        {"a" + E_ACUTE + "b", 4, 3},
        {EURO, 3, 1},
        {SMILE + "x", 5, 3},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.bytes, Int("strlen", {StrArg(c.text.c_str())})) << c.text;
        EXPECT_EQ(c.units, Int("wstrlen", {StrArg(c.text.c_str())})) << c.text;
    }
}

TEST_F(StandardLibraryText, CompareFindTrimAndConcatenate)
{
    EXPECT_EQ(-1, Int("strcmp", {StrArg("a"), StrArg("b")}));
    EXPECT_EQ(0, Int("strcmp", {StrArg("abc"), StrArg("abc")}));
    EXPECT_EQ(1, Int("strcmp", {StrArg("abd"), StrArg("abc")}));
    EXPECT_EQ(1, Int("strcmp", {StrArg("\xC3z"), StrArg("z")})); // bytes 0x80-0xFF after ASCII
    EXPECT_EQ(-1, Int("strcmp", {StrArg("ab"), StrArg("abc")}));

    EXPECT_EQ(2, Int("strfind", {StrArg("abc"), StrArg("c")}));
    EXPECT_EQ(-1, Int("strfind", {StrArg("abc"), StrArg("x")}));
    EXPECT_EQ(0, Int("strfind", {StrArg("abc"), StrArg("")}));
    EXPECT_EQ(3, Int("strfind", {StrArg((E_ACUTE + "abc").c_str()), StrArg("bc")})); // a byte position

    EXPECT_EQ("x y", Text("strtrim", {StrArg("  x y  ")}));
    EXPECT_EQ("\tx", Text("strtrim", {StrArg("\tx ")})); // only 0x20 is a space here
    EXPECT_EQ("", Text("strtrim", {StrArg("   ")}));

    EXPECT_EQ("abcd", Text("strcat", {StrArg("ab"), StrArg("cd")}));
    // No work-area limit: a result beyond 32,767 bytes is whole.
    const std::string big(40000, 'x');
    EXPECT_EQ(big + "yz", Text("strcat", {StrArg(big.c_str()), StrArg("yz")}));
}

TEST_F(StandardLibraryText, ReplaceAllNeverRescansAndIgnoresAnEmptySearch)
{
    const struct
    {
        const char* text;
        const char* search;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"aaa", "a", "aa", "aaaaaa"},
        {"aaa", "b", "x", "aaa"},
        {"abcabc", "bc", "", "aa"},
        {"ab", "abc", "x", "ab"},
        // An empty search text would never advance: the text comes back unchanged.
        {"abc", "", "x", "abc"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Text("strReplaceAll", {StrArg(c.text), StrArg(c.search), StrArg(c.replacement)}))
            << c.text << " / " << c.search;
}

TEST_F(StandardLibraryText, CaseMappingIsUnicodeAndIgnoresTheProcessLocale)
{
    EXPECT_EQ("ABC " + std::string("\xC3\x89") + "T" + std::string("\xC3\x89"),
              Text("strupr", {StrArg(("abc " + E_ACUTE + "t" + E_ACUTE).c_str())}));
    EXPECT_EQ("stra" + std::string("\xC3\x9F") + "e", Text("strlwr", {StrArg("STRA\xC3\x9F" "E")})); // ß stays
    EXPECT_EQ("\xCE\xB1\xCE\xB2", Text("strlwr", {StrArg("\xCE\x91\xCE\x92")}));                       // Greek
    EXPECT_EQ("1" + SMILE + "A", Text("strupr", {StrArg(("1" + SMILE + "a").c_str())}));
    // The Turkish dotless i rule is never applied: the mapping does not follow any locale.
    EXPECT_EQ("I", Text("strupr", {StrArg("i")}));
}

TEST_F(StandardLibraryText, SubstringInBytes)
{
    const struct
    {
        int32_t start;
        int32_t count;
        const char* expected;
        const char* report; // nullptr: none
    } cases[] = {
        {1, 3, "ell", nullptr},
        {3, 10, "lo", nullptr},
        {5, 2, "", nullptr},
        {0, 0, "", nullptr},
        {9, 2, "hello", "ASSERT ! Starting value too big in substring (0)"},
        {-1, 2, "", "ASSERT ! Negative starting value in substring (iStart >= 0)"},
        {2, -1, "llo", "ASSERT ! error in substring (iNum >= 0)"},
    };
    for (const auto& c : cases)
    {
        twktest::CapturedLog log;
        EXPECT_EQ(c.expected, Text("substring", {StrArg("hello"), IntArg(c.start), IntArg(c.count)}))
            << c.start << "," << c.count;
        if (c.report)
            EXPECT_TRUE(log.Contains(c.report)) << log.Text();
        else
            EXPECT_FALSE(log.Contains("ASSERT")) << log.Text();
    }
    const std::string big(40000, 'q');
    EXPECT_EQ(39999u, Text("substring", {StrArg(big.c_str()), IntArg(1), IntArg(50000)}).size());
}

TEST_F(StandardLibraryText, WideSubstringInUtf16Units)
{
    const std::string text = "a" + E_ACUTE + "bcd";
    const struct
    {
        std::string text;
        int32_t start;
        int32_t count;
        std::string expected;
        const char* report;
    } cases[] = {
        {text, 1, 3, E_ACUTE + "bc", nullptr},
        {text, 3, 10, "cd", nullptr},
        {text, 5, 1, "", nullptr},
        {text, 6, 1, text, nullptr}, // beyond the end: the whole text without a report
        {text, 2, -1, "bcd", "ASSERT ! error in wsubstring (iNum >= 0)"},
        {text, -2, 1, "", "ASSERT ! Negative starting value in wsubstring (iStart >= 0)"},
        {SMILE + "z", 0, 2, SMILE, nullptr},
        {SMILE + "z", 2, 1, "z", nullptr},
    };
    for (const auto& c : cases)
    {
        twktest::CapturedLog log;
        EXPECT_EQ(c.expected, Text("wsubstring", {StrArg(c.text.c_str()), IntArg(c.start), IntArg(c.count)}))
            << c.start << "," << c.count;
        if (c.report)
            EXPECT_TRUE(log.Contains(c.report)) << log.Text();
        else
            EXPECT_FALSE(log.Contains("ASSERT")) << log.Text();
    }
}

TEST_F(StandardLibraryText, RemoveWhiteSpaceAndFileNames)
{
    EXPECT_EQ("abc", Text("RemoveWhiteSpace", {StrArg(" a\tb\nc ")}));
    EXPECT_EQ("a" + E_ACUTE + "b", Text("RemoveWhiteSpace", {StrArg(("a \x01" + E_ACUTE + "\x1F" "b").c_str())}));
    const std::string letters(200, 'k');
    EXPECT_EQ(std::string(128, 'k'), Text("RemoveWhiteSpace", {StrArg(letters.c_str())}));
    EXPECT_EQ(std::string(128, 'k'), Text("RemoveWhiteSpace", {StrArg((" \t" + letters).c_str())}));

    const struct
    {
        const char* name;
        int32_t ok;
    } names[] = {
        {"file.txt", 1}, {"", 1},     {"a:b", 0},  {"dir/file", 0}, {"dir\\file", 0}, {"a\"b", 0},
        {"a*b", 0},      {"a<b", 0},  {"a>b", 0},  {"a?b", 0},      {"a|b", 0},       {"my race (2).sav", 1},
    };
    for (const auto& n : names)
        EXPECT_EQ(n.ok, Int("checkfilename", {StrArg(n.name)})) << n.name;
}

TEST_F(StandardLibraryText, AnsiTextToUtf8)
{
    EXPECT_EQ("abc", Text("strACPtoUTF8", {StrArg("abc")}));
    // With a legacy ANSI page, its bytes are converted: 0xE9 is "é" in Windows-1252.
    ASSERT_TRUE(Platform_SetAnsiCodePage(1252));
    EXPECT_EQ("caf" + E_ACUTE, Text("strACPtoUTF8", {StrArg("caf\xE9")}));
    Platform_ResetAnsiCodePage();
}

TEST_F(StandardLibraryText, IntegerConversions)
{
    EXPECT_EQ("-42", Text("itoa", {IntArg(-42)}));
    EXPECT_EQ("-2147483648", Text("itoa", {IntArg(INT32_MIN)}));
    const struct
    {
        int32_t value;
        const char* hex;
    } hex[] = {{0x1234, "34"}, {5, "05"}, {-1, "FF"}, {0, "00"}, {0xAB, "AB"}};
    for (const auto& h : hex)
        EXPECT_EQ(h.hex, Text("itohex8", {IntArg(h.value)})) << h.value;

    const struct
    {
        const char* text;
        int32_t value;
    } atoi[] = {{" -12abc", -12}, {"+7", 7}, {"x1", 0}, {"", 0}, {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}};
    for (const auto& a : atoi)
        EXPECT_EQ(a.value, Int("atoi", {StrArg(a.text)})) << a.text;

    EXPECT_EQ(65, Int("itoc", {IntArg(65)}));
    EXPECT_EQ(7, Int("ctoi", {IntArg(7)}));
    EXPECT_FLOAT_EQ(3.0f, Float("itof", {IntArg(3)}));
}

TEST_F(StandardLibraryText, FloatConversions)
{
    EXPECT_FLOAT_EQ(2.5f, Float("atof", {StrArg("2.5")}));
    EXPECT_FLOAT_EQ(-0.125f, Float("atof", {StrArg("  -1.25e-1x")}));
    EXPECT_FLOAT_EQ(0.0f, Float("atof", {StrArg("abc")}));

    EXPECT_EQ("1.50000", Text("ftoa", {FloatArg(1.5f)}));
    EXPECT_EQ("-0.25000", Text("ftoa", {FloatArg(-0.25f)}));

    const struct
    {
        float value;
        int32_t trunc;
        int32_t round;
    } cases[] = {
        {2.5f, 2, 3}, {-2.5f, -2, -3}, {-2.7f, -2, -3}, {2.4f, 2, 2}, {0.0f, 0, 0}, {-0.4f, 0, 0},
        {3e9f, INT32_MAX, INT32_MAX}, {-3e9f, INT32_MIN, INT32_MIN},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.trunc, Int("ftoi", {FloatArg(c.value)})) << c.value;
        EXPECT_EQ(c.round, Int("ftoi_round", {FloatArg(c.value)})) << c.value;
    }
}

TEST_F(StandardLibraryText, FormattedFloatsClampWidthAndPrecision)
{
    const struct
    {
        float value;
        int32_t width;
        int32_t precision;
        const char* expected;
        const char* report;
    } cases[] = {
        {3.14159f, 6, 2, "  3.14", nullptr},
        {-2.9f, 6, 0, "-2", nullptr},
        {2.5f, 0, 1, "2.5", nullptr},
        {1.0f, -3, 1, "1.0", "ASSERT ! Bad parameter. (_doParams[1].Get_i32Value()>=0)"},
        {1.0f, 2, -1, "1", "ASSERT ! Bad parameter. (_doParams[2].Get_i32Value()>=0)"},
        {1.0f, 25, 1, "                 1.0", "ASSERT ! Bad parameter. (_doParams[1].Get_i32Value()<=20)"},
        {0.5f, 1, 99, "0.50000000000000000000", "ASSERT ! Bad parameter. (_doParams[2].Get_i32Value()<=20)"},
    };
    for (const auto& c : cases)
    {
        twktest::CapturedLog log;
        EXPECT_EQ(c.expected, Text("Formattedftoa", {FloatArg(c.value), IntArg(c.width), IntArg(c.precision)}))
            << c.width << "." << c.precision;
        if (c.report)
            EXPECT_TRUE(log.Contains(c.report)) << log.Text();
        else
            EXPECT_FALSE(log.Contains("ASSERT")) << log.Text();
    }
    // A large value at the largest precision is whole (no 64-byte work area).
    const std::string big = Text("Formattedftoa", {FloatArg(1e30f), IntArg(20), IntArg(20)});
    EXPECT_EQ(52u, big.size()) << big;
}

TEST_F(StandardLibraryText, DurationTexts)
{
    const struct
    {
        float seconds;
        const char* rounded;
        const char* lower;
    } cases[] = {
        {42.0f, "42''", "42''"},
        {75.0f, "1'15''", "1'15''"},
        {3723.0f, "1h02'03\"", "1h02'03\""},
        {59.6f, "1'00''", "59''"},
        {3599.7f, "1h00'00\"", "59'59''"},
        {4000000.0f, "999h06'40\"", "999h06'40\""},
        {-5.0f, "-4''", "-5''"},
        {0.0f, "0''", "0''"},
        {1e30f, "999h", "999h"}, // hours capped; only the prefix is checked
    };
    for (const auto& c : cases)
    {
        const std::string rounded = Text("GetHMS", {FloatArg(c.seconds)});
        const std::string lower = Text("GetLowerHMS", {FloatArg(c.seconds)});
        EXPECT_EQ(0u, rounded.find(c.rounded)) << c.seconds << ": " << rounded;
        EXPECT_EQ(0u, lower.find(c.lower)) << c.seconds << ": " << lower;
        if (c.seconds < 1e9f)
        {
            EXPECT_EQ(c.rounded, rounded);
            EXPECT_EQ(c.lower, lower);
        }
    }
}

TEST_F(StandardLibraryText, HandleTexts)
{
    static char s_szName[] = "Team Kestrel";
    char szLoose[] = "not registered";
    VM_HandleRegistry::Register(s_szName, VM_EHANDLE_Text);
    int other = 0;
    VM_HandleRegistry::Register(&other, VM_EHANDLE_File);

    EXPECT_EQ("Team Kestrel", Text("ptoszx", {ObjectArg(s_szName)}));
    {
        // Unknown addresses, objects of another kind and non-handles give the empty text.
        twktest::CapturedLog log;
        EXPECT_EQ("", Text("ptoszx", {ObjectArg(szLoose)}));
        EXPECT_EQ("", Text("ptoszx", {ObjectArg(&other)}));
        EXPECT_EQ("", Text("ptoszx", {IntArg(0x1000)}));
        EXPECT_EQ("", Text("ptoszx", {ObjectArg(nullptr)}));
        EXPECT_TRUE(log.Contains("ASSERT ! ptoszx: not a known text"));
    }
    VM_HandleRegistry::Unregister(s_szName);
    EXPECT_EQ("", Text("ptoszx", {ObjectArg(s_szName)})); // stale
    VM_HandleRegistry::Unregister(&other);

    const std::string expected = String_Printf("0x%x", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(szLoose)));
    EXPECT_EQ(expected, Text("ctoa", {ObjectArg(szLoose)}));
    EXPECT_EQ("0x0", Text("ctoa", {ObjectArg(nullptr)}));
    EXPECT_EQ("0x0", Text("ctoa", {IntArg(0)}));
}

TEST_F(StandardLibraryText, ArgumentsOfAnotherTypeAreConvertedWithAReport)
{
    twktest::CapturedLog log;
    EXPECT_EQ(0, Int("strlen", {IntArg(123)})); // a number read as a text is the empty text
    EXPECT_TRUE(log.Contains("ASSERT ! wrong type ?"));
    EXPECT_EQ("2", Text("itoa", {FloatArg(2.9f)}));   // a float read as an integer is truncated
    EXPECT_EQ("17", Text("itoa", {StrArg("17")}));    // a text read as an integer goes through atoi
    EXPECT_EQ("3.00000", Text("ftoa", {IntArg(3)}));  // an integer read as a float
    // A missing parameter is an empty value, reported.
    EXPECT_EQ("", Text("strcat", {}));
    EXPECT_TRUE(log.Contains("missing script parameter 0 (0 given)"));
}
}
