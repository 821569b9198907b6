#include "foundation/c_fileiterator.h"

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
