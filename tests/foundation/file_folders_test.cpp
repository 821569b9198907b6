#include "foundation/c_file.h"
#include "file_test_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using FileFoldersTest = FileTestBase;

// Restores the working directory of the test program.
class WorkingDirectoryGuard
{
public:
    WorkingDirectoryGuard() : m_sSaved(std::filesystem::current_path().string()) {}
    ~WorkingDirectoryGuard() { std::filesystem::current_path(m_sSaved); }

private:
    std::string m_sSaved;
};
} // namespace

TEST(FileFolders, DirectoryPartOfAPath)
{
    const std::pair<const char*, const char*> cases[] = {
        {"data/stages/a.bin", "data/stages/"}, {"a.bin", ""},       {"data\\stages\\a.bin", "data\\stages\\"},
        {"data/x\\a.bin", "data/x\\"},          {"/a.bin", "/"},     {"dir/", "dir/"},
        {"", ""},
    };
    for (const auto& [szPath, szExpected] : cases)
        EXPECT_EQ(File_szGetDirectory(szPath), szExpected) << szPath;
    EXPECT_EQ(File_szGetDirectory(nullptr), "");
    // Each result is its own text: a later call does not change an earlier one.
    const std::string sFirst = File_szGetDirectory("one/a");
    const std::string sSecond = File_szGetDirectory("two/b");
    EXPECT_EQ(sFirst, "one/");
    EXPECT_EQ(sSecond, "two/");
}

TEST(FileFolders, SkipRoot)
{
    const std::pair<const char*, const char*> cases[] = {
        {"c:\\dir\\f", "dir\\f"},     {"\\\\srv\\share\\f", "share\\f"}, {"//server/share/x", "share/x"},
        {"dir/f", "dir/f"},           {"c:", "c:"},                       {"c:x", ""},
        {"///a/b", "a/b"},            {"//", "//"},                       {"/abs/f", "/abs/f"},
    };
    for (const auto& [szPath, szExpected] : cases)
        EXPECT_STREQ(File_szSkipRoot(szPath), szExpected) << szPath;
    const char* szPath = "c:\\dir";
    EXPECT_EQ(File_szSkipRoot(szPath), szPath + 3); // points into the given text
}

TEST_F(FileFoldersTest, BaseFolderIsTheStartWorkingDirectoryUnlessSet)
{
    EXPECT_STREQ(File_szGetBaseDirectory(), m_oDir.Path().c_str());
    EXPECT_STREQ(File_szGetCurrentDirectory(), m_oDir.Path().c_str());
    EXPECT_FALSE(File_SetBaseDirectory(""));
    EXPECT_FALSE(File_SetBaseDirectory(nullptr));
    EXPECT_FALSE(File_SetBaseDirectory(std::string(FILE_DEF_MAXCHAR_FOLDER + 1, 'x').c_str()));
    EXPECT_STREQ(File_szGetBaseDirectory(), m_oDir.Path().c_str());

    WorkingDirectoryGuard oGuard;
    std::filesystem::current_path(m_oDir.Path());
    const std::string sWorking = std::filesystem::current_path().string();
    File_SetBaseDirectory("/");
    EXPECT_EQ(std::string(File_CaptureBaseDirectory()), sWorking);
    EXPECT_EQ(std::string(File_szGetCurrentDirectory()), sWorking);
}

TEST_F(FileFoldersTest, CreateAndChangeDirectories)
{
    WorkingDirectoryGuard oGuard;
    EXPECT_EQ(File_CreateDirectory("Saves", 1), 0);
    EXPECT_TRUE(std::filesystem::is_directory(m_oDir.File("Saves")));
    EXPECT_EQ(File_CreateDirectory("Saves", 1), 1);        // exists already
    EXPECT_EQ(File_CreateDirectory("a/b/c", 1), 1);        // one level only
    EXPECT_EQ(File_CreateDirectory(m_oDir.File("Abs").c_str(), 0), 0);
    EXPECT_EQ(File_CreateDirectory(std::string(MEM_DEF_MAXCHAR_DIR, 'x').c_str(), 1), 1);
    EXPECT_TRUE(m_poLog->Contains("ASSERT ! Cannot create this directory : Name is too long."));

    EXPECT_EQ(File_ChangeDirectory("saves", 1), 0); // found whatever its case
    const std::string sSaves = std::filesystem::canonical(m_oDir.File("Saves")).string();
    EXPECT_EQ(std::filesystem::current_path().string(), sSaves);
    EXPECT_EQ(std::string(File_szGetCurrentDirectory()), sSaves);
    EXPECT_EQ(File_ChangeDirectory("missing", 1), 1);
    EXPECT_EQ(File_ChangeDirectory(std::string(MEM_DEF_MAXCHAR_DIR, 'x').c_str(), 0), 1);
    EXPECT_TRUE(m_poLog->Contains("ASSERT ! Cannot change to this directory : Name is too long."));

    EXPECT_EQ(File_ReturnToBaseDirectory(), 0);
    const std::string sBase = std::filesystem::canonical(m_oDir.Path()).string();
    EXPECT_EQ(std::filesystem::current_path().string(), sBase);
    EXPECT_EQ(std::string(File_szGetCurrentDirectory()), sBase);
}

TEST_F(FileFoldersTest, FileExistsAndAppendText)
{
    std::filesystem::create_directory(m_oDir.File("Folder"));
    const std::string sLog = m_oDir.File("Folder/Notes.txt");
    EXPECT_FALSE(FileExists(sLog));
    AppendTextToFile(m_oDir.File("folder\\notes.txt"), "one\n");
    AppendTextToFile(m_oDir.File("FOLDER/NOTES.TXT"), "two\n");
    EXPECT_EQ(twktest::ReadFile(m_oDir.File("Folder/notes.txt")), "one\ntwo\n");
    EXPECT_TRUE(FileExists(m_oDir.File("folder/NOTES.txt")));
    EXPECT_TRUE(FileExists(m_oDir.File("FOLDER")));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(m_oDir.File("Folder/other.txt")));
    AppendTextToFile(m_oDir.File("missing/x.txt"), "lost"); // cannot be opened: nothing happens
    EXPECT_FALSE(FileExists(m_oDir.File("missing")));
}

TEST_F(FileFoldersTest, RenameAcrossFileSystemsCopiesThenRemoves)
{
    struct stat oTemp{};
    struct stat oShm{};
    if (::stat(m_oDir.Path().c_str(), &oTemp) != 0 || ::stat("/dev/shm", &oShm) != 0 || oTemp.st_dev == oShm.st_dev ||
        ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second file system to rename across";
    const std::string sTarget = "/dev/shm/twk-rename-" + std::to_string(::getpid()) + ".txt";
    twktest::WriteFile(sTarget, "old target");
    twktest::WriteFile(m_oDir.File("from.txt"), "moved content");
    C_File oFile;
    ASSERT_EQ(oFile.Open("from.txt", C_File_eMode_READ_BINARY, C_File_eKind_BASEDIR), C_File_eError_OK);
    oFile.Close();
    EXPECT_TRUE(oFile.m_fn_bRename(sTarget.c_str()));
    EXPECT_EQ(twktest::ReadFile(sTarget), "moved content");
    EXPECT_FALSE(std::filesystem::exists(m_oDir.File("from.txt")));
    std::filesystem::remove(sTarget);
}
