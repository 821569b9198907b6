#include "foundation/fs_cpath.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
int CountLines(const twktest::CapturedLog& log, const std::string& needle)
{
    const auto lines = log.Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& line) { return line.find(needle) != std::string::npos; }));
}

class CPathTest : public ::testing::Test
{
protected:
    void SetUp() override { twktest::ResetFoundationState(); }
    void TearDown() override { twktest::ResetFoundationState(); }
};

struct ConstructionCase
{
    const char* text;
    const char* expected;
    bool rejected;
};

TEST_F(CPathTest, ConstructionChecksEveryElementAsAWindowsName)
{
    const ConstructionCase cases[] = {
        {"a/b", "a/b", false},
        {"Database\\Local.wdb", "Database/Local.wdb", false},
        {"/abs/x.txt", "/abs/x.txt", false},
        {"my file.txt", "my file.txt", false},
        {"../up/./x", "../up/./x", false},
        {"a/", "a/", false},
        {"", "", false},
        {"a/b:c", "", true},
        {"a/b|", "", true},
        {"wild*?.txt", "wild*?.txt", false}, // wildcards are left to the system
        {"dir/ lead", "", true},
        {"dir/trail ", "", true},
        {"dir/trail./x", "", true},
        {"a<b", "", true},
        {"tab\there", "", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        twktest::CapturedLog log;
        const FS::CPath fromC(c.text);
        const FS::CPath fromString{std::string(c.text)};
        EXPECT_TRUE(fromC.IsValid());
        EXPECT_EQ(fromC.GetString(), c.expected);
        EXPECT_EQ(fromString.GetString(), c.expected);
        EXPECT_EQ(fromC.IsEmpty(), std::string(c.expected).empty());
        EXPECT_EQ(CountLines(log, "boost error: Path construction"), c.rejected ? 2 : 0);
    }
}

struct JoinCase
{
    const char* left;
    const char* right;
    const char* expected;
};

TEST_F(CPathTest, JoiningPutsOneSeparatorBetweenElements)
{
    const JoinCase cases[] = {
        {"a", "b", "a/b"}, {"a/", "b", "a/b"}, {"", "b", "b"}, {"a", "", "a"},
        {"/", "b", "/b"},  {"a/b", "c/d.txt", "a/b/c/d.txt"},  {"a\\b", "c", "a/b/c"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.left) + " + " + c.right);
        const FS::CPath left(c.left), right(c.right);
        EXPECT_EQ((left / right).GetString(), c.expected);
        FS::CPath appended(left);
        appended /= right;
        EXPECT_EQ(appended.GetString(), c.expected);
        EXPECT_EQ(left.GetString(), FS::CPath(c.left).GetString()); // operator/ leaves its operands
    }
    FS::CPath self("a");
    self /= self;
    EXPECT_EQ(self.GetString(), "a/a");
}

TEST_F(CPathTest, OrderingComparesElementByElement)
{
    const FS::CPath ab("a/b"), ac("a/c"), a("a"), aDashB("a-b");
    EXPECT_TRUE(ab < ac);
    EXPECT_FALSE(ac < ab);
    EXPECT_TRUE(a < ab);
    EXPECT_FALSE(ab < a);
    // Text order would put "a-b" first ('-' < '/'); element order compares "a" with "a-b".
    EXPECT_TRUE(ab < aDashB);
    EXPECT_TRUE(ab == FS::CPath("a\\b"));
    EXPECT_FALSE(ab == ac);
    EXPECT_TRUE(ab != ac);
    EXPECT_FALSE(ab < ab);
}

struct DecompositionCase
{
    const char* text;
    const char* parent;
    const char* filename;
};

TEST_F(CPathTest, ParentAndFilename)
{
    const DecompositionCase cases[] = {
        {"a/b/c.txt", "a/b", "c.txt"}, {"a", "", "a"}, {"/a", "/", "a"},
        {"a/b/", "a/b", "."},          {"", "", ""},   {"/", "", "/"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const FS::CPath path(c.text);
        EXPECT_EQ(path.GetParent().GetString(), c.parent);
        EXPECT_EQ(path.GetFilename(), c.filename);
    }
}

struct NameCase
{
    const char* text;
    bool windows, portable, portableFile, portableDirectory, posix;
};

TEST_F(CPathTest, NameChecksApplyToTheWholeText)
{
    const NameCase cases[] = {
        {"data.bin", true, true, true, false, true},
        {"my file.txt", true, false, false, false, false},
        {"-dash", true, false, false, false, true},
        {"a/b", false, false, false, false, false},
        {"folder", true, true, true, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const FS::CPath path = FS::CPath::FromNative(c.text);
        EXPECT_EQ(path.IsWindowsName(), c.windows);
        EXPECT_EQ(path.IsNativeName(), c.windows);
        EXPECT_EQ(path.IsPortableName(), c.portable);
        EXPECT_EQ(path.IsPortableFileName(), c.portableFile);
        EXPECT_EQ(path.IsPortableDirectoryName(), c.portableDirectory);
        EXPECT_EQ(path.IsPortablePosixName(), c.posix);
        EXPECT_TRUE(path.IsNoCheckName());
    }
}

TEST_F(CPathTest, FromNativeKeepsTheTextAsGiven)
{
    twktest::CapturedLog log;
    EXPECT_EQ(FS::CPath::FromNative("a:b\\c").GetString(), "a:b\\c");
    EXPECT_FALSE(log.Contains("boost error"));
}

TEST_F(CPathTest, InvalidPathIsReportedAndLeftAlone)
{
    twktest::CapturedLog log;
    FS::CPath source("x/y");
    FS::CPath moved(std::move(source));
    EXPECT_EQ(moved.GetString(), "x/y");
    EXPECT_FALSE(source.IsValid()); // NOLINT: the moved-from path is the invalid path under test

    EXPECT_EQ(source.GetString(), "");
    EXPECT_TRUE(source.IsEmpty());
    EXPECT_EQ(source.GetFilename(), "");
    EXPECT_FALSE(source.IsWindowsName());

    const FS::CPath copy(source);
    EXPECT_FALSE(copy.IsValid());

    FS::CPath target("keep");
    target = source;
    EXPECT_EQ(target.GetString(), "keep");
    target /= source;
    EXPECT_EQ(target.GetString(), "keep");
    EXPECT_EQ((target / source).GetString(), "keep");

    EXPECT_EQ(CountLines(log, "ASSERT ! Invalid path ("), 8);
    EXPECT_FALSE(log.Contains("boost error"));
}

TEST_F(CPathTest, AssignmentCopiesTheText)
{
    FS::CPath a("a/b");
    const FS::CPath b("c");
    a = b;
    EXPECT_EQ(a.GetString(), "c");
    a = a;
    EXPECT_EQ(a.GetString(), "c");
}
}
