#include "platform/file_system.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <vector>

namespace
{
void MakeDir(const std::string& path) { ASSERT_TRUE(Platform_CreateDirectories(path)); }
}

TEST(FileSystem, MapsBackslashes)
{
    EXPECT_EQ("Database/OfficialRelease.wdb", Platform_MapSeparators("Database\\OfficialRelease.wdb"));
    EXPECT_EQ("../Debug/DebugTxtPrint", Platform_MapSeparators("..\\Debug\\DebugTxtPrint"));
}

TEST(FileSystem, ResolvesNamesWithoutRegardToCase)
{
    twktest::TempDir dir;
    MakeDir(dir.File("Data/Sub"));
    twktest::WriteFile(dir.File("Data/Sub/File.TXT"), "x");
    twktest::WriteFile(dir.File("Data/b.txt"), "lower");
    twktest::WriteFile(dir.File("Data/B.txt"), "upper");

    const struct { std::string in; std::string out; } cases[] = {
        {"Data/Sub/File.TXT", "Data/Sub/File.TXT"},   // exact
        {"data/sub/file.txt", "Data/Sub/File.TXT"},   // every component folded
        {"DATA\\SUB\\FILE.txt", "Data/Sub/File.TXT"}, // backslashes too
        {"data/b.TXT", "Data/B.txt"},                 // two candidates: the byte-wise smallest
        {"data/b.txt", "Data/b.txt"},                 // the exact last name exists under the resolved folder
        {"data/missing/x.txt", "Data/missing/x.txt"}, // missing components are kept as given
    };
    for (const auto& c : cases)
        EXPECT_EQ(dir.File(c.out), Platform_ResolvePath(dir.File(c.in))) << c.in;
    // A write reuses an entry that differs only in case.
    EXPECT_EQ(dir.File("Data/Sub/File.TXT"), Platform_ResolvePath(dir.File("data/sub/FILE.txt"), true));
    EXPECT_EQ(dir.File("Data/Sub/new.txt"), Platform_ResolvePath(dir.File("data/sub/new.txt"), true));
}

TEST(FileSystem, ListsSortedByName)
{
    twktest::TempDir dir;
    for (const char* name : {"b.txt", "A.txt", "a.txt", ".hidden"})
        twktest::WriteFile(dir.File(name), "12345");
    MakeDir(dir.File("folder"));
    std::vector<Platform_DirEntry> entries;
    ASSERT_TRUE(Platform_ListDirectory(dir.Path(), entries));
    std::vector<std::string> names;
    for (const auto& e : entries)
        names.push_back(e.name);
    EXPECT_EQ((std::vector<std::string>{".hidden", "A.txt", "a.txt", "b.txt", "folder"}), names);
    EXPECT_TRUE(entries[0].isHidden);
    EXPECT_EQ(5u, entries[1].size);
    EXPECT_TRUE(entries[4].isDirectory);
    EXPECT_FALSE(Platform_ListDirectory(dir.File("absent"), entries));
    EXPECT_TRUE(entries.empty());
}

TEST(FileSystem, WildcardsFollowWindowsRules)
{
    const struct { const char* pattern; const char* name; bool match; } cases[] = {
        {"*.*", "noextension", true}, {"*", "x", true},          {"*.wdb", "Local.WDB", true},
        {"*.wdb", "Local.wdbx", false}, {"St?ge*.cds", "Stage01.cds", true}, {"St?ge*.cds", "Stge01.cds", false},
        {"a*b*c", "aXXbYYc", true},   {"a*b*c", "aXXbYY", false}, {"", "", true}, {"", "a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.match, Platform_WildcardMatch(c.pattern, c.name)) << c.pattern << " " << c.name;
}

TEST(FileSystem, RegularFilesOnly)
{
    twktest::TempDir dir;
    twktest::WriteFile(dir.File("file.xml"), "<a/>");
    twktest::WriteFile(dir.File("empty.xml"), "");
    MakeDir(dir.File("folder.xml"));
    ASSERT_EQ(0, ::symlink(dir.File("file.xml").c_str(), dir.File("link.xml").c_str()));
    ASSERT_EQ(0, ::symlink(dir.File("folder.xml").c_str(), dir.File("dirlink.xml").c_str()));
    ASSERT_EQ(0, ::symlink(dir.File("gone.xml").c_str(), dir.File("dangling.xml").c_str()));

    const struct { std::string path; bool regular; } cases[] = {
        {dir.File("file.xml"), true},
        {dir.File("empty.xml"), true},
        {dir.File("link.xml"), true},      // a link counts by its target
        {dir.File("folder.xml"), false},
        {dir.File("dirlink.xml"), false},
        {dir.File("dangling.xml"), false},
        {dir.File("absent.xml"), false},
        {"/dev/null", false},              // a device
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.regular, Platform_IsRegularFile(c.path)) << c.path;
}

TEST(FileSystem, AtomicSaveReplacesOrKeepsTheTarget)
{
    twktest::TempDir dir;
    const std::string target = dir.File("save.wdb");
    twktest::WriteFile(target, "old");
    {
        Platform_CAtomicFile file;
        ASSERT_TRUE(file.Open(target));
        std::fputs("half-written", file.File());
        // destroyed without Commit: the previous file stays, no temporary is left
    }
    EXPECT_EQ("old", twktest::ReadFile(target));
    std::vector<Platform_DirEntry> entries;
    Platform_ListDirectory(dir.Path(), entries);
    EXPECT_EQ(1u, entries.size());

    ASSERT_TRUE(Platform_AtomicWriteFile(target, "new", 3));
    EXPECT_EQ("new", twktest::ReadFile(target));
    Platform_ListDirectory(dir.Path(), entries);
    EXPECT_EQ(1u, entries.size());
    EXPECT_FALSE(Platform_AtomicWriteFile(dir.File("no/such/folder/x"), "x", 1));
}

TEST(FileSystem, AtomicSaveKeepsThePermissionsOfTheReplacedFile)
{
    twktest::TempDir dir;
    const std::string target = dir.File("career.sav");
    for (mode_t mode : {mode_t(0600), mode_t(0640)})
    {
        twktest::WriteFile(target, "old");
        ASSERT_EQ(0, ::chmod(target.c_str(), mode));
        ASSERT_TRUE(Platform_AtomicWriteFile(target, "new", 3));
        struct stat st{};
        ASSERT_EQ(0, ::stat(target.c_str(), &st));
        EXPECT_EQ(mode, st.st_mode & 07777);
    }
    const std::string fresh = dir.File("fresh.sav");
    ASSERT_TRUE(Platform_AtomicWriteFile(fresh, "new", 3));
    struct stat st{};
    ASSERT_EQ(0, ::stat(fresh.c_str(), &st));
    EXPECT_EQ(mode_t(0644), st.st_mode & 07777);
}

TEST(FileSystem, UserFoldersFollowXdg)
{
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const std::string saved = savedXdg ? savedXdg : "";
    ::setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
    EXPECT_EQ("/tmp/xdg-data/TWK/", Platform_GetAppDataFolder("TWK"));
    ::unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (home && home[0])
    {
        EXPECT_EQ(std::string(home) + "/.local/share/TWK/", Platform_GetAppDataFolder("TWK"));
    }
    if (savedXdg)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

namespace
{
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<Platform_DirEntry> entries;
    Platform_ListDirectory(folder, entries);
    std::vector<std::string> names;
    for (const Platform_DirEntry& entry : entries)
        names.push_back(entry.name);
    return names;
}

// A child process that starts a save of the target and is killed before it commits.
void KilledSave(const std::string& target)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        Platform_CAtomicFile file;
        if (file.Open(target))
        {
            std::fputs("half-written", file.File());
            std::fflush(file.File());
        }
        ::raise(SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status));
}
}

TEST(FileSystem, TheNextSaveOfATargetRemovesWhatKilledSavesLeftAndKeepsASaveInProgress)
{
    twktest::TempDir dir;
    const std::string target = dir.File("save.wdb");
    twktest::WriteFile(target, "old");
    // Each killed save leaves its temporary file; the next one removes it.
    for (int i = 0; i < 3; ++i)
        KilledSave(target);
    const std::vector<std::string> left = Names(dir.Path());
    ASSERT_EQ(2u, left.size());
    EXPECT_EQ("old", twktest::ReadFile(target));
    // Not temporary files of this target: another target's, a name of another length, a folder.
    twktest::WriteFile(dir.File("other.wdb.tmp-abcdef"), "x");
    twktest::WriteFile(dir.File("save.wdb.tmp-abcde"), "x");
    MakeDir(dir.File("save.wdb.tmp-folder"));

    // A save in progress in this process holds its temporary file.
    Platform_CAtomicFile inProgress;
    ASSERT_TRUE(inProgress.Open(target));
    const std::vector<std::string> during = Names(dir.Path());
    EXPECT_EQ(5u, during.size());
    EXPECT_EQ(during.end(), std::find(during.begin(), during.end(), left[1])); // the stale one is gone
    ASSERT_TRUE(Platform_AtomicWriteFile(target, "new", 3));
    EXPECT_EQ("new", twktest::ReadFile(target));
    std::fputs("last", inProgress.File());
    ASSERT_TRUE(inProgress.Commit());
    EXPECT_EQ("last", twktest::ReadFile(target));
    EXPECT_EQ((std::vector<std::string>{"other.wdb.tmp-abcdef", "save.wdb", "save.wdb.tmp-abcde", "save.wdb.tmp-folder"}),
              Names(dir.Path()));

    // Loaders clean up too.
    KilledSave(target);
    EXPECT_EQ(5u, Names(dir.Path()).size());
    Platform_RemoveStaleTemporaryFiles(dir.Path() + "\\SAVE.wdb"); // the target as the file layer finds it
    EXPECT_EQ(4u, Names(dir.Path()).size());
}
