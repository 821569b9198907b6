#include "foundation/regextable.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace
{
std::string Repeat(const std::string& piece, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += piece;
    return out;
}

class RegexTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        table.Init();
    }
    void TearDown() override { twktest::ResetFoundationState(); }
    RegexTable table;
};

struct MatchCase
{
    int32_t kind;
    std::string text;
    int32_t expected;
};

TEST_F(RegexTableTest, MatchesEveryKindWithItsLimits)
{
    const std::string e = "\xC3\xA9";            // é: 2 bytes, 1 UTF-16 unit
    const std::string clef = "\xF0\x9D\x84\x9E"; // U+1D11E: 4 bytes, 2 UTF-16 units
    const MatchCase cases[] = {
        {0, "Rider7", 1},
        {0, "7Rider", 0},
        {0, "Ab", -3},
        {0, "Abc", 1},
        {0, Repeat("a", 25), 1},
        {0, Repeat("a", 26), -25},
        {0, "Rider 7", 0},
        {0, "Rider7\n", 0},                  // "$" stops before the line break: not the whole text
        {0, "R" + Repeat(e, 24), 0},         // 25 characters, 49 bytes: fails the pattern, not the limit
        {0, "R" + Repeat(e, 25), -25},       // 26 characters
        {0, "R" + Repeat(clef, 12), 0},      // 25 units
        {0, "R" + Repeat(clef, 13), -25},    // 27 units although only 14 code points
        {1, Repeat("a", 31), 1},
        {1, Repeat("a", 32), -31},           // the maximum 32 is stored as 31
        {1, "a-b_c", 1},
        {1, "abc", -4},
        {1, "ab cd", 0},                     // unanchored: the match stops at the blank
        {1, "abcd!", 0},
        {2, "john.doe@mail.example.com", 1},
        {2, "a.b@c.de", 1},
        {2, "o'neil+tag@x-y.org", 1},
        {2, "john@localhost", 0},
        {2, "john@mail.example.c0m", 0},     // the last word must be letters
        {2, "a@b", -5},
        {2, "@mail.example.com", 0},
        {2, Repeat("a", 200) + "@example.com", 1}, // no maximum
        {3, "", -1},
        {3, "any text, even with 'quotes' and \xC3\xA9", 1},
        {3, "two\nlines", 0},
        {3, "line\n", 0},
        {5, "Guest", 0},
        {5, "Guests", 1},
        {5, "guest", 1},
        {5, "", 1},                          // no minimum
        {5, "Guest\n", 0},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(c.expected, table.Match(c.text, c.kind)) << "kind " << c.kind << " text '" << c.text << "'";
}

TEST_F(RegexTableTest, PatternsAndLimitsAreStored)
{
    ASSERT_NE(nullptr, table.GetPattern(1));
    EXPECT_EQ("[A-Za-z0-9\\-_]*", table.GetPattern(1)->GetText());
    EXPECT_EQ(4, table.GetPattern(1)->GetMinLength());
    EXPECT_EQ(31, table.GetPattern(1)->GetMaxLength());
    EXPECT_EQ(-1, table.GetPattern(2)->GetMaxLength());
    EXPECT_EQ(-1, table.GetPattern(5)->GetMinLength());
    for (int kind : {0, 1, 2, 3, 5})
        EXPECT_NE(nullptr, table.GetPattern(kind)->GetCode()) << kind;
    EXPECT_EQ(nullptr, table.GetPattern(4));
}

TEST_F(RegexTableTest, KindWithoutPatternIsReportedAndFails)
{
    twktest::CapturedLog log;
    for (int kind : {4, -1, 6, 1000})
        EXPECT_EQ(0, table.Match("Rider7", kind)) << kind;
    EXPECT_TRUE(log.Contains("ASSERT ! Unknown regex wanted (falsex)"));
}

TEST_F(RegexTableTest, ScriptFunctionAnswersTheMatch)
{
    EXPECT_EQ(1, Regex_TryMatchRegex(table, "Rider7", 0));
    EXPECT_EQ(-3, Regex_TryMatchRegex(table, "Ab", 0));
}

TEST_F(RegexTableTest, PatternThatDoesNotCompileIsReportedAndMatchesNothing)
{
    twktest::CapturedLog log;
    RegexPattern* pattern = table.GetPattern(3);
    pattern->Set("(abc", 1, -1);
    EXPECT_EQ(nullptr, pattern->GetCode());
    EXPECT_TRUE(log.Contains("ASSERT ! error in regex init : errorcode 4 : missing closing parenthesis in expression "
                             "(abc (newregex != 0)"))
        << log.Text();
    EXPECT_EQ(0, table.Match("abc", 3));
    EXPECT_EQ(-1, table.Match("", 3)); // the length limits still answer
}

TEST_F(RegexTableTest, RunawayBacktrackingIsStoppedByTheMatchLimit)
{
    twktest::CapturedLog log;
    table.GetPattern(3)->Set("^(a+)+$", -1, -1);
    EXPECT_EQ(0, table.Match(Repeat("a", 40) + "b", 3));
    EXPECT_TRUE(log.Contains("regex match stopped with error -47")) << log.Text();
    EXPECT_EQ(1, table.Match(Repeat("a", 40), 3));
}

TEST(RegexCount, CountsUtf16CodeUnits)
{
    const std::pair<std::string, int32_t> cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xC3\xA9", 1},
        {"\xE2\x82\xAC", 1},          // €
        {"\xF0\x9D\x84\x9E", 2},      // surrogate pair
        {"\xFF", 1},                  // invalid byte
        {"\xE2\x82", 1},              // truncated sequence: one replacement
        {"\xE2\x82" "a", 2},
        {"\xC0\xAF", 2},              // overlong: two invalid bytes
        {"\xED\xA0\x80", 3},          // encoded surrogate: three invalid bytes
    };
    for (const auto& [text, units] : cases)
        EXPECT_EQ(units, Regex_CountUtf16Units(text)) << testing::PrintToString(text);
}

TEST(RegexIntList, ParsesWholeListsOnly)
{
    twktest::ResetFoundationState();
    const std::set<int32_t> before = {42};
    struct Case
    {
        std::string text;
        bool isList;
        bool parsed;
        std::set<int32_t> expected;
    };
    const Case cases[] = {
        {"(12,0,3)", true, true, {0, 3, 12}},
        {"(1)", true, true, {1}},
        {"(1,1,2)", true, true, {1, 2}},
        {"(007)", true, true, {7}},
        {"(2147483647)", true, true, {2147483647}},
        {"(2147483648)", true, false, before},          // does not fit: refused, set unchanged
        {"(99999999999999999999999)", true, false, before},
        {"0,1", false, false, before},
        {"()", false, false, before},
        {"(1,)", false, false, before},
        {"(,1)", false, false, before},
        {"(-1)", false, false, before},
        {" (1)", false, false, before},
        {"(1) ", false, false, before},
        {"(1 ,2)", false, false, before},
        {"", false, false, before},
    };
    for (const Case& c : cases)
    {
        std::set<int32_t> values = before;
        EXPECT_EQ(c.isList, Regex_IsIntList(c.text)) << c.text;
        EXPECT_EQ(c.parsed, Regex_ParseIntList(c.text, values)) << c.text;
        EXPECT_EQ(c.expected, values) << c.text;
    }
    twktest::ResetFoundationState();
}

TEST(RegexIntList, OverlongTextIsRefusedWithoutExhaustingTheStack)
{
    twktest::ResetFoundationState();
    twktest::CapturedLog log;
    std::string longest = "(1" + Repeat(",1", (REGEX_INT_LIST_MAX_LENGTH - 3) / 2) + ")";
    ASSERT_LE(longest.size(), REGEX_INT_LIST_MAX_LENGTH);
    EXPECT_TRUE(Regex_IsIntList(longest));
    std::set<int32_t> values = {42};
    EXPECT_FALSE(Regex_ParseIntList("(1" + Repeat(",1", 200000) + ")", values));
    EXPECT_EQ(std::set<int32_t>{42}, values);
    EXPECT_TRUE(log.Contains("integer list of 400003 characters is too long"));
}
}
