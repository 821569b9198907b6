#include "foundation/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
struct FoldCase
{
    const char* bytes;
    int folded;
    int length;
};

const FoldCase kFoldCases[] = {
    {"A", 'a', 1},           {"Z", 'z', 1},           {"a", 'a', 1},           {"[", '[', 1},
    {"@", '@', 1},           {"", 0, 1},              {"\x7F", 0x7F, 1},
    // Latin-1 letters after 0xC3.
    {"\xC3\x80", 'a', 2},    {"\xC3\x86", 'a', 2},    {"\xC3\x87", 'c', 2},    {"\xC3\x88", 'e', 2},
    {"\xC3\x8B", 'e', 2},    {"\xC3\x8C", 'i', 2},    {"\xC3\x8F", 'i', 2},    {"\xC3\x90", '.', 2},
    {"\xC3\x91", 'n', 2},    {"\xC3\x92", 'o', 2},    {"\xC3\x96", 'o', 2},    {"\xC3\x97", '.', 2},
    {"\xC3\x98", 'o', 2},    {"\xC3\x99", 'u', 2},    {"\xC3\x9C", 'u', 2},    {"\xC3\x9D", 'y', 2},
    {"\xC3\x9E", '.', 2},    {"\xC3\x9F", '.', 2},    {"\xC3\xA0", 'a', 2},    {"\xC3\xA6", 'a', 2},
    {"\xC3\xA7", 'c', 2},    {"\xC3\xA8", 'e', 2},    {"\xC3\xAB", 'e', 2},    {"\xC3\xAC", 'i', 2},
    {"\xC3\xAF", 'i', 2},    {"\xC3\xB0", '.', 2},    {"\xC3\xB1", 'n', 2},    {"\xC3\xB2", 'o', 2},
    {"\xC3\xB6", 'o', 2},    {"\xC3\xB7", '.', 2},    {"\xC3\xB8", 'o', 2},    {"\xC3\xB9", 'u', 2},
    {"\xC3\xBC", 'u', 2},    {"\xC3\xBD", 'y', 2},    {"\xC3\xBE", '.', 2},    {"\xC3\xBF", 'y', 2},
    // Latin Extended-A after 0xC4 and 0xC5.
    {"\xC4\x80", 'a', 2},    {"\xC4\x85", 'a', 2},    {"\xC4\x86", 'c', 2},    {"\xC4\x8D", 'c', 2},
    {"\xC4\x8E", 'd', 2},    {"\xC4\x91", 'd', 2},    {"\xC4\x92", 'e', 2},    {"\xC4\x9B", 'e', 2},
    {"\xC4\x9C", 'g', 2},    {"\xC4\xA3", 'g', 2},    {"\xC4\xA4", 'h', 2},    {"\xC4\xA7", 'h', 2},
    {"\xC4\xA8", 'i', 2},    {"\xC4\xB3", 'i', 2},    {"\xC4\xB4", 'j', 2},    {"\xC4\xB5", 'j', 2},
    {"\xC4\xB6", 'k', 2},    {"\xC4\xB8", 'k', 2},    {"\xC4\xB9", '.', 2},    {"\xC4\xBF", '.', 2},
    {"\xC5\x80", 'l', 2},    {"\xC5\x82", 'l', 2},    {"\xC5\x83", 'n', 2},    {"\xC5\x8B", 'n', 2},
    {"\xC5\x8C", 'o', 2},    {"\xC5\x93", 'o', 2},    {"\xC5\x94", 'r', 2},    {"\xC5\x99", 'r', 2},
    {"\xC5\x9A", 's', 2},    {"\xC5\xA1", 's', 2},    {"\xC5\xA2", 't', 2},    {"\xC5\xA7", 't', 2},
    {"\xC5\xA8", 'u', 2},    {"\xC5\xB3", 'u', 2},    {"\xC5\xB4", 'w', 2},    {"\xC5\xB5", 'w', 2},
    {"\xC5\xB6", 'y', 2},    {"\xC5\xB8", 'y', 2},    {"\xC5\xB9", 'z', 2},    {"\xC5\xBE", 'z', 2},
    {"\xC5\xBF", '.', 2},
    // Every other character folds to '.'.
    {"\xC2\xA9", '.', 2},    {"\xC6\x80", '.', 2},    {"\xDF\xBF", '.', 2},    {"\xC0\x80", '.', 2},
    {"\xE2\x82\xAC", '.', 3}, {"\xEF\xBF\xBF", '.', 3}, {"\xF0\x9F\x98\x80", '.', 4}, {"\xF7\xBF\xBF\xBF", '.', 4},
    // Not the start of a character.
    {"\x80", '.', -1},       {"\xBF", '.', -1},       {"\xF8\x80\x80\x80", '.', -1}, {"\xFF", '.', -1},
    // Cut by the terminating zero: never read past it.
    {"\xC3", '.', -1},       {"\xE2\x82", '.', -1},   {"\xF0\x9F\x98", '.', -1},
};

TEST(StringsUtf8, DecodeCharLowerFoldsByTheTable)
{
    for (const FoldCase& c : kFoldCases)
    {
        int length = 99;
        const int folded = UTF8_iDecodeCharLower(c.bytes, length);
        EXPECT_EQ(c.folded, folded) << testing::PrintToString(std::string(c.bytes));
        EXPECT_EQ(c.length, length) << testing::PrintToString(std::string(c.bytes));
    }
}

struct CompareCase
{
    const char* a;
    const char* b;
    int expected;
};

const CompareCase kCompareCases[] = {
    {"\xC3\x89lan", "elan", 0},          // Élan == elan
    {"\xC3\x89lan", "\xC3\xA9lan", 0},   // Élan == élan
    {"Ab", "abc", -1},                   // the shorter text sorts first
    {"abc", "Ab", 1},
    {"Oslo", "\xC3\x96l", 1},            // s > l once O and Ö fold to o
    {"", "", 0},
    {"", "a", -1},
    {"abc", "Abd", -1},
    {"Abd", "\xC3\x89" "b\xC3\xA8ne", -1},
    {"\xE2\x82\xAC", "\xE4\xB8\xAD", 0}, // any other characters fold to '.'
    {"a\xE2\x82\xAC", "a!", 1},          // '.' > '!'
    {"\x80", "a", 1},                    // a's undecodable character: a is greater
    {"a", "\x80", -1},                   // b's undecodable character: a is smaller
    {"\x80", "\x80", 1},                 // a is looked at first
    {"", "\x80", -1},
    {"\xC3", "\xC3", 1},                 // a character cut by the zero cannot be decoded
    {"abc", nullptr, -1},
    {nullptr, nullptr, -1},
    {nullptr, "abc", 1},
};

TEST(StringsUtf8, CompareNoCaseGivesTheFoldedOrder)
{
    for (const CompareCase& c : kCompareCases)
        EXPECT_EQ(c.expected, UTF8_iCompareNoCase(c.a, c.b))
            << testing::PrintToString(std::string(c.a ? c.a : "(null)")) << " vs "
            << testing::PrintToString(std::string(c.b ? c.b : "(null)"));
}

TEST(StringsUtf8, SortingByTheComparisonGivesTheGoldenOrder)
{
    std::vector<std::string> names = {"\xC3\x89" "b\xC3\xA8ne", "Abd", "abc"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return UTF8_iCompareNoCase(a.c_str(), b.c_str()) < 0; });
    const std::vector<std::string> expected = {"abc", "Abd", "\xC3\x89" "b\xC3\xA8ne"};
    EXPECT_EQ(expected, names);
}
}
