#include "foundation/fs_cdirectoryiterator.h"
#include "foundation/fs_cfiletools.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <utime.h>

namespace
{
namespace fs = std::filesystem;

int CountLines(const twktest::CapturedLog& log, const std::string& needle)
{
    const auto lines = log.Lines();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& line) { return line.find(needle) != std::string::npos; }));
}

std::vector<std::string> Texts(const std::vector<FS::CPath>& paths)
{
    std::vector<std::string> out;
    for (const FS::CPath& p : paths)
        out.push_back(p.GetString());
    return out;
}

const char* const kFileError = "boost error: File operation";

class FileToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        twktest::WriteFile(dir.File("f.txt"), "abc");
        twktest::WriteFile(dir.File("empty.txt"), "");
        fs::create_directories(dir.File("d/inner"));
        fs::create_directories(dir.File("e"));
    }
    void TearDown() override { twktest::ResetFoundationState(); }
    FS::CPath P(const std::string& name) const { return FS::CPath(dir.File(name)); }

    twktest::TempDir dir;
};

struct QueryCase
{
    const char* name;
    bool exists, isDirectory, isEmpty;
    uint64_t size;
    int errorLines; // "File operation" lines written by the five queries together
};

TEST_F(FileToolsTest, QueriesOnFilesFoldersAndMissingPaths)
{
    const QueryCase cases[] = {
        {"f.txt", true, false, false, 3, 0},
        {"F.TXT", true, false, false, 3, 0}, // found without regard to case
        {"empty.txt", true, false, true, 0, 0},
        {"d", true, true, false, 0, 1},      // a folder has no file size
        {"e", true, true, true, 0, 1},
        {"nope", false, false, false, 0, 1}, // IsEmpty of a missing path is an error
        {"nope/deeper", false, false, false, 0, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        twktest::CapturedLog log;
        const FS::CPath path = P(c.name);
        EXPECT_EQ(FS::CFileTools::Exists(path), c.exists);
        EXPECT_EQ(FS::CFileTools::IsDirectory(path), c.isDirectory);
        EXPECT_EQ(FS::CFileTools::IsNotDirectory(path), !c.isDirectory);
        EXPECT_EQ(FS::CFileTools::IsEmpty(path), c.isEmpty);
        EXPECT_EQ(FS::CFileTools::GetFileSize(path), c.size);
        EXPECT_EQ(CountLines(log, kFileError), c.errorLines);
    }
}

TEST_F(FileToolsTest, LastWriteTimeInSecondsSince1970)
{
    const int64_t when = 1893456000; // 2030-01-01
    const int64_t after2038 = 4102444800; // 2100-01-01
    for (int64_t t : {when, after2038})
    {
        struct utimbuf times{static_cast<time_t>(t), static_cast<time_t>(t)};
        ASSERT_EQ(::utime(dir.File("f.txt").c_str(), &times), 0);
        EXPECT_EQ(FS::CFileTools::GetLastWriteTime(P("f.txt")), t);
    }
    twktest::CapturedLog log;
    EXPECT_EQ(FS::CFileTools::GetLastWriteTime(P("nope")), 0);
    EXPECT_EQ(CountLines(log, kFileError), 1);
}

TEST_F(FileToolsTest, ExtensionOfTheLastElement)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a/b.txt", ".txt"}, {"a.tar.gz", ".gz"}, {"noext", ""}, {"a.b/c", ""}, {"a/b.", "."}, {"", ""},
    };
    for (const auto& [text, extension] : cases)
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(FS::CFileTools::GetExtension(FS::CPath::FromNative(text)), extension);
    }
}

TEST_F(FileToolsTest, RemoveFilesAndEmptyFolders)
{
    twktest::CapturedLog log;
    EXPECT_TRUE(FS::CFileTools::Remove(P("f.txt")));
    EXPECT_FALSE(fs::exists(dir.File("f.txt")));
    EXPECT_FALSE(FS::CFileTools::Remove(P("f.txt"))); // already gone: false, no error
    EXPECT_TRUE(FS::CFileTools::Remove(P("E")));      // the empty folder "e", by another case
    EXPECT_EQ(CountLines(log, kFileError), 0);
    EXPECT_FALSE(FS::CFileTools::Remove(P("d"))); // not empty
    EXPECT_TRUE(fs::exists(dir.File("d/inner")));
    EXPECT_EQ(CountLines(log, kFileError), 1);
}

TEST_F(FileToolsTest, RenameMovesAndReportsAMissingSource)
{
    twktest::CapturedLog log;
    EXPECT_TRUE(FS::CFileTools::Rename(P("f.txt"), P("d/g.txt")));
    EXPECT_EQ(twktest::ReadFile(dir.File("d/g.txt")), "abc");
    EXPECT_FALSE(fs::exists(dir.File("f.txt")));
    EXPECT_EQ(CountLines(log, kFileError), 0);
    EXPECT_FALSE(FS::CFileTools::Rename(P("f.txt"), P("h.txt")));
    EXPECT_EQ(CountLines(log, kFileError), 1);
}

struct CopyCase
{
    const char* label;
    bool targetExists;
    bool failIfExists;
    bool result;
    const char* targetAfter;
};

TEST_F(FileToolsTest, CopyOntoExistingTarget)
{
    const CopyCase cases[] = {
        {"new target", false, true, true, "abc"},
        {"new target, replace allowed", false, false, true, "abc"},
        {"existing, fail-if-exists", true, true, false, "old"},
        {"existing, replaced", true, false, true, "abc"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        fs::remove(dir.File("t.txt"));
        if (c.targetExists)
            twktest::WriteFile(dir.File("t.txt"), "old");
        twktest::CapturedLog log;
        EXPECT_EQ(FS::CFileTools::Copy(P("f.txt"), P("t.txt"), c.failIfExists), c.result);
        EXPECT_EQ(twktest::ReadFile(dir.File("t.txt")), c.targetAfter);
        EXPECT_EQ(twktest::ReadFile(dir.File("f.txt")), "abc");
        EXPECT_EQ(CountLines(log, kFileError), 0);
    }
    // Nothing is left beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 5);
}

TEST_F(FileToolsTest, CopyFailures)
{
    twktest::CapturedLog log;
    EXPECT_FALSE(FS::CFileTools::Copy(P("nope"), P("t.txt"), false)); // missing source, no error
    EXPECT_FALSE(fs::exists(dir.File("t.txt")));
    EXPECT_EQ(CountLines(log, kFileError), 0);

    EXPECT_FALSE(FS::CFileTools::Copy(P("f.txt"), P("missing/t.txt"), false));
    EXPECT_EQ(CountLines(log, kFileError), 1);

    // Copying a file onto itself (here through another case) must not destroy it.
    EXPECT_FALSE(FS::CFileTools::Copy(P("f.txt"), P("F.txt"), false));
    EXPECT_EQ(twktest::ReadFile(dir.File("f.txt")), "abc");
    EXPECT_EQ(CountLines(log, kFileError), 2);
}

TEST_F(FileToolsTest, CopyDirectorySkipsNamesThatAreNotPortable)
{
    twktest::TempDir src;
    twktest::WriteFile(src.File("my file.txt"), "1");
    twktest::WriteFile(src.File("data.bin"), "2");
    twktest::CapturedLog log;
    EXPECT_TRUE(FS::CFileTools::CopyDirectory(FS::CPath(src.Path()), P("copy")));
    EXPECT_EQ(twktest::ReadFile(dir.File("copy/data.bin")), "2");
    EXPECT_FALSE(fs::exists(dir.File("copy/my file.txt")));
    EXPECT_EQ(CountLines(log, kFileError), 1);
    EXPECT_EQ(CountLines(log, "/my file.txt: not a portable name"), 1);
}

TEST_F(FileToolsTest, CopyDirectorySkipsExistingTargetFilesAndCopiesTheRest)
{
    twktest::TempDir src;
    twktest::WriteFile(src.File("a.txt"), "new a");
    twktest::WriteFile(src.File("b.txt"), "new b");
    fs::create_directories(src.File("sub/deeper"));
    twktest::WriteFile(src.File("sub/deeper/c.txt"), "c");
    twktest::WriteFile(src.File("sub/bad name"), "x");
    fs::create_directories(src.File("my dir"));
    twktest::WriteFile(src.File("my dir/z.txt"), "z");

    fs::create_directories(dir.File("copy"));
    twktest::WriteFile(dir.File("copy/a.txt"), "old a");
    twktest::CapturedLog log;
    EXPECT_TRUE(FS::CFileTools::CopyDirectory(FS::CPath(src.Path()), P("copy")));
    EXPECT_EQ(twktest::ReadFile(dir.File("copy/a.txt")), "old a");
    EXPECT_EQ(twktest::ReadFile(dir.File("copy/b.txt")), "new b");
    EXPECT_EQ(twktest::ReadFile(dir.File("copy/sub/deeper/c.txt")), "c");
    EXPECT_FALSE(fs::exists(dir.File("copy/sub/bad name")));
    EXPECT_FALSE(fs::exists(dir.File("copy/my dir")));
    EXPECT_EQ(CountLines(log, kFileError), 3); // a.txt, "bad name", "my dir"
    EXPECT_EQ(CountLines(log, "/a.txt: "), 1);
    EXPECT_EQ(CountLines(log, "/bad name: not a portable name"), 1);
    EXPECT_EQ(CountLines(log, "/my dir: not a portable name"), 1);
}

TEST_F(FileToolsTest, CopyDirectoryRefusals)
{
    twktest::CapturedLog log;
    EXPECT_FALSE(FS::CFileTools::CopyDirectory(P("nope"), P("copy")));
    EXPECT_FALSE(FS::CFileTools::CopyDirectory(P("f.txt"), P("copy")));
    EXPECT_FALSE(fs::exists(dir.File("copy")));
    EXPECT_EQ(CountLines(log, kFileError), 0);
    // The target cannot be created.
    EXPECT_FALSE(FS::CFileTools::CopyDirectory(P("d"), P("missing/copy")));
    EXPECT_EQ(CountLines(log, kFileError), 1);
    // A target inside the source would copy its own output without end.
    EXPECT_FALSE(FS::CFileTools::CopyDirectory(P("d"), P("d/inner/copy")));
    EXPECT_FALSE(FS::CFileTools::CopyDirectory(P("d"), P("d")));
    EXPECT_FALSE(fs::exists(dir.File("d/inner/copy")));
    EXPECT_EQ(CountLines(log, kFileError), 3);
}

TEST_F(FileToolsTest, LinkedFoldersThatLeadBackAreNotEnteredAgain)
{
    twktest::TempDir root;
    twktest::WriteFile(root.File("a.txt"), "a");
    fs::create_directories(root.File("s"));
    fs::create_directory_symlink(root.Path(), root.File("s/up"));
    twktest::CapturedLog log;

    std::vector<FS::CPath> folders, files;
    EXPECT_TRUE(FS::CFileTools::ListFolder(FS::CPath(root.Path()), folders, files, true));
    EXPECT_EQ(Texts(folders), (std::vector<std::string>{root.File("s"), root.File("s/up")}));
    EXPECT_EQ(Texts(files), std::vector<std::string>{root.File("a.txt")});

    EXPECT_TRUE(FS::CFileTools::CopyDirectory(FS::CPath(root.Path()), P("copy")));
    EXPECT_EQ(twktest::ReadFile(dir.File("copy/a.txt")), "a");
    EXPECT_TRUE(fs::is_directory(dir.File("copy/s/up")));
    EXPECT_TRUE(fs::is_empty(dir.File("copy/s/up")));
    EXPECT_EQ(CountLines(log, "leads back to"), 2);
}

TEST_F(FileToolsTest, CreateDirectoryAndDirectories)
{
    twktest::CapturedLog log;
    EXPECT_TRUE(FS::CFileTools::CreateDirectory(P("n")));
    EXPECT_TRUE(fs::is_directory(dir.File("n")));
    EXPECT_FALSE(FS::CFileTools::CreateDirectory(P("n"))); // exists: not created, no error
    EXPECT_EQ(CountLines(log, kFileError), 0);
    EXPECT_FALSE(FS::CFileTools::CreateDirectory(P("x/y")));
    EXPECT_EQ(CountLines(log, kFileError), 1);
    EXPECT_TRUE(FS::CFileTools::CreateDirectories(P("x/y/z")));
    EXPECT_TRUE(fs::is_directory(dir.File("x/y/z")));
    EXPECT_FALSE(FS::CFileTools::CreateDirectories(P("x/y/z")));
    EXPECT_FALSE(FS::CFileTools::CreateDirectories(P("f.txt/sub"))); // a file is in the way
    EXPECT_EQ(CountLines(log, kFileError), 2);
}

TEST_F(FileToolsTest, ListFolderRecursiveAndFlat)
{
    twktest::TempDir root;
    fs::create_directories(root.File("s"));
    twktest::WriteFile(root.File("s/x"), "");
    twktest::WriteFile(root.File("y"), "");
    const FS::CPath folder(root.Path());

    std::vector<FS::CPath> folders, files;
    EXPECT_TRUE(FS::CFileTools::ListFolder(folder, folders, files, true));
    EXPECT_EQ(Texts(folders), std::vector<std::string>{root.File("s")});
    EXPECT_EQ(Texts(files), (std::vector<std::string>{root.File("s/x"), root.File("y")}));

    folders.clear();
    files.clear();
    EXPECT_TRUE(FS::CFileTools::ListFolder(folder, folders, files, false));
    EXPECT_EQ(Texts(folders), std::vector<std::string>{root.File("s")});
    EXPECT_EQ(Texts(files), std::vector<std::string>{root.File("y")});
}

TEST_F(FileToolsTest, ListFolderOfAMissingFolderGivesEmptyLists)
{
    twktest::CapturedLog log;
    std::vector<FS::CPath> folders, files;
    EXPECT_TRUE(FS::CFileTools::ListFolder(P("nope"), folders, files, true));
    EXPECT_TRUE(folders.empty());
    EXPECT_TRUE(files.empty());
    EXPECT_EQ(CountLines(log, "Could not find first file in " + dir.File("nope") + " (error:2)"), 1);
}

class DirectoryIteratorTest : public ::testing::Test
{
protected:
    void SetUp() override { twktest::ResetFoundationState(); }
    void TearDown() override { twktest::ResetFoundationState(); }
    twktest::TempDir dir;
};

TEST_F(DirectoryIteratorTest, EmptyFolderOpensAtItsEnd)
{
    twktest::CapturedLog log;
    FS::CDirectoryIterator it;
    EXPECT_TRUE(it.Open(FS::CPath(dir.Path())));
    EXPECT_TRUE(it.IsAtEnd());
    EXPECT_EQ((*it).GetString(), ".");
    EXPECT_FALSE(log.Contains("Trying to access invalid pointer"));
    EXPECT_EQ(it.GetPath().GetString(), ".");
    EXPECT_TRUE(log.Contains("ASSERT ! Trying to access invalid pointer"));
    it.Next(); // nothing happens at the end
    EXPECT_TRUE(it.IsAtEnd());
}

TEST_F(DirectoryIteratorTest, WalksEveryEntryInNameOrder)
{
    for (const char* name : {"b.txt", "a.txt", "C.txt", ".hidden", "odd:name "})
        twktest::WriteFile(dir.File(name), "");
    fs::create_directories(dir.File("sub"));
    twktest::CapturedLog log;
    std::vector<std::string> seen;
    for (FS::CDirectoryIterator it(FS::CPath(dir.Path())); !it.IsAtEnd(); ++it)
        seen.push_back(it->GetString());
    const std::vector<std::string> expected = {dir.File(".hidden"), dir.File("C.txt"),     dir.File("a.txt"),
                                               dir.File("b.txt"),   dir.File("odd:name "), dir.File("sub")};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(log.Contains("boost error")); // names from the system are not checked
}

TEST_F(DirectoryIteratorTest, FolderGivenWithBackslashesAndOtherCase)
{
    fs::create_directories(dir.File("Data/Sub"));
    twktest::WriteFile(dir.File("Data/Sub/x.bin"), "");
    FS::CDirectoryIterator it(FS::CPath(dir.Path() + "\\data\\SUB"));
    ASSERT_FALSE(it.IsAtEnd());
    EXPECT_EQ(it.GetPath().GetFilename(), "x.bin");
    EXPECT_TRUE(FS::CFileTools::Exists(it.GetPath()));
    it.Next();
    EXPECT_TRUE(it.IsAtEnd());
}

TEST_F(DirectoryIteratorTest, FailedOpenLogsAndEnds)
{
    twktest::WriteFile(dir.File("one"), "");
    twktest::CapturedLog log;
    FS::CDirectoryIterator it(FS::CPath(dir.Path()));
    ASSERT_FALSE(it.IsAtEnd());
    // Reopening replaces the state; a folder that cannot be searched leaves the iterator at its end.
    EXPECT_FALSE(it.Open(FS::CPath(dir.File("missing"))));
    EXPECT_TRUE(it.IsAtEnd());
    EXPECT_TRUE(log.Contains("Could not find first file in " + dir.File("missing") + " (error:2)"));
    EXPECT_FALSE(it.Open(FS::CPath(dir.File("one")))); // a file is not a folder
    EXPECT_TRUE(log.Contains("Could not find first file in " + dir.File("one") + " (error:20)"));
    EXPECT_FALSE(it.Open(FS::CPath("")));
    EXPECT_TRUE(it.IsAtEnd());
    EXPECT_FALSE(log.Contains("self-Reset error"));
}

TEST_F(DirectoryIteratorTest, CopiesShareOnePosition)
{
    twktest::WriteFile(dir.File("a"), "");
    twktest::WriteFile(dir.File("b"), "");
    FS::CDirectoryIterator first(FS::CPath(dir.Path()));
    FS::CDirectoryIterator second(first);
    EXPECT_EQ(second->GetFilename(), "a");
    first.Next();
    EXPECT_EQ(second->GetFilename(), "b");
}
}
