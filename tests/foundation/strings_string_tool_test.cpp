#include "foundation/string_tool.h"

#include "foundation/cassert.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class StringTool : public ::testing::Test
{
protected:
    void SetUp() override { twktest::ResetFoundationState(); }
    void TearDown() override { twktest::ResetFoundationState(); }
};

std::vector<std::string> Args(const StringTool_CArgList& list)
{
    std::vector<std::string> args;
    for (int i = 0; i < list.GetArgc(); ++i)
        args.emplace_back(list.GetArg(i));
    return args;
}

TEST_F(StringTool, ParseSplitsAtBlanksAndKeepsQuotedBlanks)
{
    using V = std::vector<std::string>;
    const struct
    {
        const char* text;
        V args;
    } cases[] = {
        {"game.exe -window  -w 800", V{"game.exe", "-window", "-w", "800"}},
        {"-log \"My Documents\\a b\" -x", V{"-log", "My Documents\\a b", "-x"}},
        {"  lead and trail  ", V{"lead", "and", "trail"}},
        {"\"ab\"cd e", V{"abcd", "e"}},           // text behind a closing quote continues the argument
        {"ab\"c d\"", V{"ab\"c", "d\""}},         // a quote inside an unquoted argument is a character
        {"\"\" x", V{"", "x"}},                   // an empty quoted argument
        {"\"unterminated run", V{"unterminated run"}},
        {"tab\there", V{"tab\there"}},            // only ' ' separates
        {"", V{}},
        {nullptr, V{}},
    };
    for (const auto& c : cases)
    {
        StringTool_CArgList list;
        list.Parse(c.text);
        EXPECT_EQ(c.args, Args(list)) << (c.text ? c.text : "(null)");
    }
}

TEST_F(StringTool, ParseAppendsToTheArgumentsHeld)
{
    StringTool_CArgList list;
    list.Parse("a b");
    list.Parse("c");
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Args(list));
}

TEST_F(StringTool, ArgumentsBeyondThirtyTwoAreReportedAndDropped)
{
    twktest::CapturedLog log;
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "a" + std::to_string(i) + " ";
    StringTool_CArgList list;
    list.Parse(text.c_str());
    ASSERT_EQ(STRING_TOOL_ARG_NUM_MAX, list.GetArgc());
    EXPECT_STREQ("a31", list.GetArg(31));
    EXPECT_TRUE(log.Contains("ASSERT ! too many args (" + text + ") (m_iArgc<STRING_TOOL_ARG_NUM_MAX)"));
    // Parsing more into a full list keeps it as it is.
    list.Parse("more");
    EXPECT_EQ(STRING_TOOL_ARG_NUM_MAX, list.GetArgc());
    EXPECT_STREQ("a31", list.GetArg(31));
}

TEST_F(StringTool, CharactersBeyond255AreReportedAndDropped)
{
    twktest::CapturedLog log;
    const std::string text = std::string(300, 'x') + " next";
    StringTool_CArgList list;
    list.Parse(text.c_str());
    ASSERT_EQ(2, list.GetArgc());
    EXPECT_EQ(std::string(255, 'x'), list.GetArg(0));
    EXPECT_STREQ("next", list.GetArg(1));
    EXPECT_TRUE(log.Contains("ASSERT ! string too long (" + text + ") (j<STRING_TOOL_ARG_LENGTH_MAX)"));
    // Exactly 255 characters fit without a report.
    twktest::CapturedLog quiet;
    StringTool_CArgList fits;
    const std::string max(255, 'y');
    fits.Parse(("\"" + max + "\"").c_str());
    EXPECT_EQ(max, fits.GetArg(0));
    EXPECT_FALSE(quiet.Contains("string too long"));
}

TEST_F(StringTool, GetArgOutOfRangeReportsAndGivesEmpty)
{
    twktest::CapturedLog log;
    StringTool_CArgList list;
    list.Parse("one two");
    EXPECT_STREQ("", list.GetArg(2));
    EXPECT_STREQ("", list.GetArg(40));
    EXPECT_STREQ("", list.GetArg(-1));
    EXPECT_TRUE(log.Contains("ASSERT ! no such arg 2>2 (iIndex<m_iArgc)"));
    EXPECT_TRUE(log.Contains("ASSERT ! no such arg -1>2 (iIndex>=0)"));
}

TEST_F(StringTool, ChangeExtensionReplacesTheLastExtensionOfTheLastElement)
{
    const struct
    {
        const char* name;
        const char* extension;
        std::string result;
    } cases[] = {
        {"dir.x/file", "txt", "dir.x/file.txt"},
        {"name.tar.gz", "txt", "name.tar.txt"},
        {"dir.x\\file", "txt", "dir.x\\file.txt"},
        {"file.", "bmp", "file.bmp"},
        {"a.b", "", "a."},
        {"noext\nline", "log", "noext.log"},
        {"a.b\nc.d", "log", "a.log"},
        {".hidden", "cfg", ".cfg"},
        {"", "txt", ".txt"},
    };
    for (const auto& c : cases)
    {
        char destination[64];
        char* end = StringTool_ChangeExtension(destination, sizeof(destination), c.name, c.extension);
        ASSERT_NE(nullptr, end) << c.name;
        EXPECT_EQ(c.result, destination) << c.name;
        EXPECT_EQ('\0', *end);
        EXPECT_EQ(c.result.size(), static_cast<size_t>(end - destination));
        EXPECT_EQ(c.result, StringTool_ChangeExtension(std::string(c.name), c.extension));
    }
}

TEST_F(StringTool, ChangeExtensionCutsLongExtensionsAndReports)
{
    twktest::CapturedLog log;
    EXPECT_EQ("file.jpe", StringTool_ChangeExtension(std::string("file.png"), "jpeg"));
    EXPECT_TRUE(log.Contains("ASSERT ! An extension cannot exceed 3 letters. (strlen(_new_ext)<=3)"));
}

TEST_F(StringTool, ChangeExtensionRefusesADestinationTooSmall)
{
    twktest::CapturedLog log;
    // In place without a '.': reported, and refused because "name" has no room for ".txt".
    char same[5] = "name";
    EXPECT_EQ(nullptr, StringTool_ChangeExtension(same, sizeof(same), same, "txt"));
    EXPECT_STREQ("name", same);
    EXPECT_TRUE(log.Contains("ASSERT ! attention je vais ecraser la memoire... (find_point || _szDest!=_filename)"));
    EXPECT_TRUE(log.Contains("destination too small"));
    // In place with room: works.
    char roomy[16] = "name";
    EXPECT_EQ(roomy + 8, StringTool_ChangeExtension(roomy, sizeof(roomy), roomy, "txt"));
    EXPECT_STREQ("name.txt", roomy);
    // In place with a '.': shortening never needs more room.
    char dotted[] = "photo.jpeg";
    EXPECT_NE(nullptr, StringTool_ChangeExtension(dotted, sizeof(dotted), dotted, "png"));
    EXPECT_STREQ("photo.png", dotted);
    // Exactly fitting and one byte short.
    char exact[9];
    EXPECT_NE(nullptr, StringTool_ChangeExtension(exact, sizeof(exact), "name.bmp", "txt"));
    EXPECT_STREQ("name.txt", exact);
    char shortBuffer[8] = "keep";
    EXPECT_EQ(nullptr, StringTool_ChangeExtension(shortBuffer, sizeof(shortBuffer), "name.bmp", "txt"));
    EXPECT_STREQ("keep", shortBuffer);
    EXPECT_EQ(nullptr, StringTool_ChangeExtension(nullptr, 0, "name", "txt"));
}
}
