#include "scriptlib/regex_library.h"

#include "script_test_machine.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using twktest::IntArg;
using twktest::StrArg;

namespace
{
class RegexLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        ASSERT_EQ(1, Regex_RegisterScriptFunctions(table, vm.memory));
    }
    RegexTable table;
    twktest::TestScriptMachine vm{{"TryMatchRegex"}};
};

TEST_F(RegexLibraryTest, AnswersTheTableMatch)
{
    const struct
    {
        const char* text;
        int32_t kind;
        int32_t expected;
    } cases[] = {
        {"Rider7", 0, 1},         {"7Rider", 0, 0},  {"Ab", 0, -3},
        {"abcdefghijklmnopqrstuvwxyz", 0, -25},      {"a-b_c", 1, 1},
        {"a b c", 1, 0},          {"jo.doe@mail.example.org", 2, 1},
        {"a@b", 2, -5},           {"", 3, -1},       {"Guest", 5, 0},
        {"Guests", 5, 1},         {"guest", 5, 1},
    };
    for (const auto& c : cases)
    {
        twktest::CapturedLog log;
        const Net_CArgument result = vm.Call("TryMatchRegex", {StrArg(c.text), IntArg(c.kind)});
        EXPECT_EQ(i32t, result.GetType());
        EXPECT_EQ(c.expected, result.Get_i32Value()) << c.text << " kind " << c.kind;
        EXPECT_EQ(table.Match(c.text, c.kind), result.Get_i32Value());
        EXPECT_FALSE(log.Contains("ASSERT")) << c.text;
    }
}

TEST_F(RegexLibraryTest, WrongCalls)
{
    twktest::CapturedLog log;
    // A kind without pattern.
    EXPECT_EQ(0, vm.Call("TryMatchRegex", {StrArg("Rider7"), IntArg(4)}).Get_i32Value());
    EXPECT_TRUE(log.Contains("Unknown regex wanted"));
    // The kind given as a text is read as a number (reported).
    EXPECT_EQ(0, vm.Call("TryMatchRegex", {StrArg("Guest"), StrArg("5")}).Get_i32Value());
    EXPECT_TRUE(log.Contains("wrong type ?"));
    // The text given as an integer is read as the empty text (reported); a missing kind is 0.
    EXPECT_EQ(-3, vm.Call("TryMatchRegex", {IntArg(12)}).Get_i32Value());
    EXPECT_TRUE(log.Contains("missing script parameter 1 (1 given)"));
}
}
