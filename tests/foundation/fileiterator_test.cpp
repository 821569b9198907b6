#include "foundation/c_fileiterator.h"

#include "foundation/c_file.h"
#include "foundation/file_folders.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
namespace fs = std::filesystem;

std::vector<std::string> Names(const C_FileIterator& it)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < it.GetCount(); ++i)
        names.emplace_back(it.GetFilename(i));
    return names;
}

class FileIteratorTest : public ::testing::Test
{
protected:
    void SetUp() override { twktest::ResetFoundationState(); }
    void TearDown() override { twktest::ResetFoundationState(); }
    void Touch(const std::string& name, const std::string& content = "")
    {
        fs::create_directories(fs::path(dir.File(name)).parent_path());
        twktest::WriteFile(dir.File(name), content);
    }
    twktest::TempDir dir;
};

TEST_F(FileIteratorTest, NamesAreSortedWithoutRegardToCase)
{
    for (const char* name : {"data/B.xml", "data/a.xml", "data/c.XML", "data/notes.txt", "data/x.xml/inner"})
        Touch(name);
    const C_FileIterator it((dir.Path() + "/data/*.xml").c_str(), C_FileIterator::eKind_FILES);
    EXPECT_EQ(Names(it), (std::vector<std::string>{"a.xml", "B.xml", "c.XML"}));
    EXPECT_EQ(it.GetPattern(), dir.Path() + "/data/*.xml");
}

struct KindCase
{
    int32_t kind;
    std::vector<std::string> names;
};

TEST_F(FileIteratorTest, KindsChooseFilesOrFoldersAndHiddenNames)
{
    for (const char* name : {"a.txt", ".hid.txt", "Sub/s.txt", "Sub/deep/d.txt", ".hiddir/h.txt", "Sub/deep/a.txt"})
        Touch(name);
    const KindCase cases[] = {
        {0, {".hid.txt", "a.txt"}},
        {1, {".hiddir", "Sub"}},
        {2, {".hid.txt", "a.txt", "a.txt", "d.txt", "h.txt", "s.txt"}},
        {3, {".hid.txt", "a.txt"}},
        {4, {".hiddir", "Sub"}},
        {5, {"a.txt"}},
        {6, {"Sub"}},
        {7, {}},
        {-1, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        const C_FileIterator it((dir.Path() + "/*").c_str(), c.kind);
        EXPECT_EQ(Names(it), c.names);
    }
}

struct PatternCase
{
    std::string pattern; // after the temporary folder
    int32_t kind;
    std::vector<std::string> names;
};

TEST_F(FileIteratorTest, PatternsAndSeparators)
{
    for (const char* name : {"Data/1.cds", "Data/22.cds", "Data/3.CDX", "Data/Stage/4.cds", "Data/Stage/5.zces"})
        Touch(name);
    const PatternCase cases[] = {
        {"/Data/*.cds", 0, {"1.cds", "22.cds"}},
        {"\\Data\\*.cds", 0, {"1.cds", "22.cds"}},
        {"/data/*.CDS", 0, {"1.cds", "22.cds"}},      // folder found without regard to case
        {"/Data/?.cds", 0, {"1.cds"}},
        {"/Data/*.*", 0, {"1.cds", "22.cds", "3.CDX"}},
        {"/Data/*.cds", 2, {"1.cds", "22.cds", "4.cds"}}, // bare names from the sub-folder
        {"\\Data/Stage/*.zces", 0, {"5.zces"}},            // split at the last '\'
        {"/Data/*.wdb", 0, {}},
        {"/Missing/*.cds", 0, {}},
        {"/Missing/*.cds", 2, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pattern + " kind " + std::to_string(c.kind));
        const C_FileIterator it((dir.Path() + c.pattern).c_str(), c.kind);
        EXPECT_EQ(Names(it), c.names);
    }
    // Without a separator the pattern names both the folder and the wildcards: nothing matches.
    EXPECT_EQ(C_FileIterator("*.cds", 0).GetCount(), 0);
    EXPECT_EQ(C_FileIterator(nullptr, 0).GetCount(), 0);
}

TEST_F(FileIteratorTest, RecursiveListingVisitsALinkedFolderOnce)
{
    Touch("top/a.txt");
    fs::create_directory_symlink(dir.File("top"), dir.File("top/loop"));
    const C_FileIterator it((dir.Path() + "/top/*.txt").c_str(), C_FileIterator::eKind_FILES_RECURSIVE);
    EXPECT_EQ(Names(it), std::vector<std::string>{"a.txt"});
}

TEST_F(FileIteratorTest, IndexOutsideTheListIsReportedAndGivesEmptyText)
{
    Touch("a.txt");
    Touch("b.txt");
    twktest::CapturedLog log;
    const C_FileIterator it((dir.Path() + "/*.txt").c_str(), 0);
    ASSERT_EQ(it.GetCount(), 2);
    EXPECT_STREQ(it.GetFilename(1), "b.txt");
    EXPECT_FALSE(log.Contains("ASSERT"));
    EXPECT_STREQ(it.GetFilename(2), "");
    EXPECT_TRUE(log.Contains("ASSERT ! File index 2<2 ("));
    EXPECT_STREQ(it.GetFilename(-1), "");
    EXPECT_TRUE(log.Contains("ASSERT ! Wrong File index -1 ("));
}
}

namespace
{
// MD5 of "alpha", "beta" and "" (RFC 1321).
const char* const kMd5Alpha = "2c1743a391305fbf367df8e4f069f9f9";
const char* const kMd5Beta = "987bcab01b929eb2c07877b224215c92";
const char* const kMd5Empty = "d41d8cd98f00b204e9800998ecf8427e";

class FileIteratorMd5Test : public FileIteratorTest
{
protected:
    void SetUp() override
    {
        FileIteratorTest::SetUp();
        Touch("data/one.bin", "alpha");
        Touch("data/Two.bin", "beta");
        Touch("data/three.bin", "alpha"); // same content as one.bin, listed later
        Touch("data/sub/deep.bin", "");
    }
    void TearDown() override
    {
        File_ResetForTests();
        FileIteratorTest::TearDown();
    }
};

struct Md5Case
{
    const char* md5;
    int32_t index;
};

TEST_F(FileIteratorMd5Test, FindsTheFirstListedFileWithThatContent)
{
    const C_FileIterator it((dir.Path() + "/data/*.bin").c_str(), C_FileIterator::eKind_FILES);
    ASSERT_EQ(Names(it), (std::vector<std::string>{"one.bin", "three.bin", "Two.bin"}));
    const Md5Case cases[] = {
        {kMd5Alpha, 0},
        {kMd5Beta, 2},
        {kMd5Empty, -1},
        {"2C1743A391305FBF367DF8E4F069F9F9", -1}, // the text is compared as it is
        {"", -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.md5);
        EXPECT_EQ(it.FindByMD5(c.md5, C_File_eKind_PATH), c.index);
    }
    EXPECT_EQ(it.FindByMD5(nullptr, C_File_eKind_PATH), -1);
}

TEST_F(FileIteratorMd5Test, SecondListedFileGivesOne)
{
    fs::remove(dir.File("data/three.bin"));
    const C_FileIterator it((dir.Path() + "\\data\\*.bin").c_str(), C_FileIterator::eKind_FILES);
    ASSERT_EQ(it.GetCount(), 2);
    EXPECT_EQ(it.FindByMD5(kMd5Beta, C_File_eKind_PATH), 1);
}

TEST_F(FileIteratorMd5Test, KindOneOpensUnderTheBaseFolder)
{
    // The listing reads the pattern from the working directory; kind 1 opens the files under the
    // base folder, so the same relative pattern finds them only when the base folder is there too.
    const std::string relative = fs::relative(dir.File("data"), fs::current_path()).string() + "/*.bin";
    const C_FileIterator it(relative.c_str(), C_FileIterator::eKind_FILES);
    ASSERT_EQ(it.GetCount(), 3);
    EXPECT_EQ(it.FindByMD5(kMd5Beta, C_File_eKind_PATH), 2);

    ASSERT_TRUE(File_SetBaseDirectory(fs::current_path().string().c_str()));
    EXPECT_EQ(it.FindByMD5(kMd5Beta, C_File_eKind_BASEDIR), 2);
    ASSERT_TRUE(File_SetBaseDirectory(dir.File("elsewhere").c_str()));
    EXPECT_EQ(it.FindByMD5(kMd5Beta, C_File_eKind_BASEDIR), -1);
}

TEST_F(FileIteratorMd5Test, FilesThatCannotBeOpenedArePassedOver)
{
    // Recursive listings hold bare names of sub-folder files, which do not open from the folder.
    const C_FileIterator it((dir.Path() + "/data/*.bin").c_str(), C_FileIterator::eKind_FILES_RECURSIVE);
    ASSERT_EQ(Names(it), (std::vector<std::string>{"deep.bin", "one.bin", "three.bin", "Two.bin"}));
    twktest::CapturedLog log;
    EXPECT_EQ(it.FindByMD5(kMd5Empty, C_File_eKind_PATH), -1);
    EXPECT_EQ(it.FindByMD5(kMd5Alpha, C_File_eKind_PATH), 1);
    // A memory file has no content on disk to compare.
    EXPECT_EQ(it.FindByMD5(kMd5Empty, C_File_eKind_MEMORY), -1);
    EXPECT_TRUE(log.Contains("ASSERT ! Wrong file kind 2 ("));
}
}
