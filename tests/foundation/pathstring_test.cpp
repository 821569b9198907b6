#include "foundation/pathstring.h"

#include <gtest/gtest.h>

#include <string>

TEST(PathString, BuildsUnderTheNativeCheck)
{
    const struct { const char* text; const char* expected; } cases[] = {
        {"./Sound/vehicles", "Sound/vehicles"},
        {".", "."},
        {"..", ".."},
        {"", ""},
        {"./", "."},
        {"./.", "."},
        {"a/./b", "a/b"},
        {"C:\\data\\x", "C:/data/x"},
        {"C:", "C:"},
        {"C:a", "C:a"},
        {"C:/", "C:/"},
        {"//server/share/f", "//server/share/f"},
        {"//server", "//server"},
        {"\\\\server\\share", "//server/share"},
        {"/../x", "/x"},
        {"C:/../../a", "C:/a"},
        {"/..", "/"},
        {"/../..", "/"},
        {"a/../b", "a/../b"},
        {"../a", "../a"},
        {"a/", "a"},
        {"/a/b/", "/a/b"},
        {"a\\b/c", "a/b/c"},
        // a refused name ends the building; the '/' appended before it stays
        {"a/b<c/d", "a/"},
        {"a//b", "a/"},
        {"x/file./y", "x/"},
        {"x/name /y", "x/"},
        {"a|b", ""},
        {"a*b?", "a*b?"},
        {"dir/a*b?/c", "dir/a*b?/c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, PathString(c.text).String()) << "'" << c.text << "'";
}

TEST(PathString, BuildsUnderNoCheck)
{
    const struct { const char* text; const char* expected; } cases[] = {
        {"C:\\data\\x", "C:\\data\\x"}, // one name after the drive
        {"a\\b/c", "a\\b/c"},
        {"a//b", "a//b"},                // the second '/' starts a name, accepted
        {"file./x", "file./x"},
        {"\\\\server", "\\\\server"},    // no share: '\' is an ordinary character
        {"/../x", "/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, PathString(c.text, &PathString::NoCheck).String()) << "'" << c.text << "'";
}

TEST(PathString, AppendsToAnExistingPath)
{
    PathString path("Sound");
    path.Append("vehicles/bikes", PathString::GetDefaultCheck());
    EXPECT_EQ("Sound/vehicles/bikes", path.String());
    path.Append("", PathString::GetDefaultCheck());
    EXPECT_EQ("Sound/vehicles/bikes", path.String());

    PathString dot(".");
    dot.Append("x", PathString::GetDefaultCheck()); // a path that is exactly "." is emptied first
    EXPECT_EQ("x", dot.String());

    PathString drive("C:");
    drive.Append("dir", PathString::GetDefaultCheck());
    EXPECT_EQ("C:dir", drive.String());
}

TEST(PathString, WindowsNameRule)
{
    const struct { std::string name; bool valid; } cases[] = {
        {"file.txt", true}, {"a*b?", true}, {".", true}, {"..", true}, {"name with space", true},
        {"", false}, {"file.", false}, {"name ", false}, {"...", false},
        {"a<b", false}, {"a>b", false}, {"a:b", false}, {"a\"b", false}, {"a/b", false}, {"a\\b", false},
        {"a|b", false}, {std::string("a\x1F" "b"), false}, {std::string("a\0b", 3), false}, {"\xC3\xA9t\xC3\xA9", true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.valid, PathString::IsWindowsName(c.name)) << "'" << c.name << "'";
        EXPECT_EQ(c.valid, PathString::NativeCheck(c.name)) << "'" << c.name << "'";
        EXPECT_TRUE(PathString::NoCheck(c.name));
    }
}

TEST(PathString, PlainFileNamesFromOutside)
{
    const struct { const char* name; bool plain; } cases[] = {
        {"stage01.cds", true}, {"My Team.wdb", true},
        {"../x", false}, {"a/b", false}, {"a\\b", false}, {"..", false}, {".", false}, {"", false},
        {"/etc", false}, {"C:x", false}, {"C:", false}, {"//srv", false}, {"x.", false}, {"x ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.plain, PathString_IsPlainFileName(c.name)) << "'" << c.name << "'";
}

TEST(PathString, LeafPositionAndRootSeparator)
{
    const struct { const char* text; size_t leaf; } leaves[] = {
        {"", 0}, {"a", 0}, {"a/b/c", 4}, {"a/", 1}, {"/a", 1}, {"C:a", 2}, {"C:", 0},
        {"C:/a", 3}, {"//srv", 0}, {"//srv/a", 6}, {"/", 0},
    };
    for (const auto& c : leaves)
        EXPECT_EQ(c.leaf, PathString::LeafPosition(c.text)) << "'" << c.text << "'";

    const struct { const char* text; size_t n; bool root; } roots[] = {
        {"/a", 1, true}, {"C:/a", 3, true}, {"//srv/a", 6, true}, {"a/b", 2, false},
        {"//srv/a/b", 8, false}, {"a", 1, false}, {"/a", 0, false}, {"x", 5, false},
    };
    for (const auto& c : roots)
        EXPECT_EQ(c.root, PathString::IsRootSeparator(c.text, c.n)) << "'" << c.text << "' " << c.n;
}

TEST(PathString, Parents)
{
    const struct { const char* path; const char* parent; } cases[] = {
        {"a/b/c", "a/b"}, {"/a", "/"}, {"C:/a", "C:/"}, {"C:a", "C:"}, {"a", ""},
        {"//srv/a", "//srv/"}, {"//srv", ""}, {"Received/Mods/x.wdb", "Received/Mods"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.parent, PathString(c.path).GetParent().String()) << "'" << c.path << "'";

    // A path ending with '/' after a refused name is a valid input: its parent drops the '/'.
    const PathString stopped("a/b<c");
    ASSERT_EQ("a/", stopped.String());
    EXPECT_EQ("a", stopped.GetParent().String());

    // Parents are built under no check: a parent of a no-check path keeps its backslashes.
    EXPECT_EQ("C:", PathString("C:\\data\\x", &PathString::NoCheck).GetParent().String());
}

TEST(PathList, HoldsOnePathBuiltUnderTheDefaultCheck)
{
    const PathList list("./Sound/Ambiances");
    ASSERT_EQ(1u, list.Size());
    EXPECT_EQ("Sound/Ambiances", list[0].String());
    size_t count = 0;
    for (const PathString& path : list)
        count += path.Empty() ? 0 : 1;
    EXPECT_EQ(1u, count);
}
