#include "foundation/c_file.h"
#include "foundation/mem_callocator.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        m_poLog = std::make_unique<twktest::CapturedLog>();
        File_SetBaseDirectory(m_oDir.Path().c_str());
    }
    void TearDown() override
    {
        m_poLog.reset();
        File_ResetForTests();
        twktest::ResetFoundationState();
    }
    std::string PathOf(const std::string& name) const { return m_oDir.File(name); }
    bool Logged(const std::string& text) const { return m_poLog->Contains(text); }

    twktest::TempDir m_oDir;
    twktest::RecordingNotifier m_oNotifier;
    std::unique_ptr<twktest::CapturedLog> m_poLog;
    Mem_CAllocator m_oAllocator{"FileTest"};
};

std::string Bytes(int count)
{
    std::string text(static_cast<size_t>(count), '\0');
    for (int i = 0; i < count; ++i)
        text[static_cast<size_t>(i)] = static_cast<char>('a' + i % 26);
    return text;
}
} // namespace

TEST_F(FileTest, ComposesThePathFromBaseFolderDirectoryAndName)
{
    struct Case
    {
        const char* base;
        const char* directory;
        int kind;
        const char* expected;
    };
    const Case cases[] = {
        {"C:/Game", "sub", C_File_eKind_BASEDIR, "C:/Game/sub/a.txt"},
        {"C:/Game/", "sub", C_File_eKind_BASEDIR, "C:/Game/sub/a.txt"},
        {"C:/Game", "s", C_File_eKind_BASEDIR, "C:/Game/a.txt"},       // one character: ignored
        {"C:/Game", nullptr, C_File_eKind_BASEDIR, "C:/Game/a.txt"},
        {"C:\\Game\\", "sub\\", C_File_eKind_BASEDIR, "C:\\Game\\sub\\a.txt"},
        {"C:/Game", "sub", C_File_eKind_PATH, "sub/a.txt"},
        {"C:/Game", nullptr, C_File_eKind_PATH, "a.txt"},
    };
    for (const Case& oCase : cases)
    {
        File_SetBaseDirectory(oCase.base);
        C_File oFile;
        EXPECT_EQ(oFile.Open("a.txt", C_File_eMode_READ_TEXT, oCase.kind, oCase.directory), C_File_eError_OPEN);
        EXPECT_STREQ(oFile.GetFilename(), oCase.expected);
        EXPECT_FALSE(oFile.IsOpened());
    }
    // A missing file goes to the log only, with the system's error text; no error box.
    EXPECT_TRUE(Logged("Failed to open file C:/Game/sub/a.txt with errno=2: No such file or directory"));
    EXPECT_TRUE(m_oNotifier.calls.empty());
}

TEST_F(FileTest, RefusesBadNamesModesAndKinds)
{
    const std::string sLong(FILE_DEF_MAXCHAR_FILE, 'n');
    const std::string sLongest(FILE_DEF_MAXCHAR_FILE - 1, 'n');
    struct Case
    {
        const char* name;
        int mode;
        int kind;
        const char* directory;
        const char* report;
    };
    const Case cases[] = {
        {nullptr, 1, 2, nullptr, "Cannot open a file with a NULL name."},
        {"", 1, 2, nullptr, "Cannot open file. EMPTY name."},
        {sLong.c_str(), 1, 2, nullptr, "Cannot open file. Name is too long."},
        {"a", 0, 2, nullptr, "Incorrect file opening mode."},
        {"a", 7, 2, nullptr, "Incorrect file opening mode."},
        {"a", 1, 3, nullptr, "Incorrect file kind."},
        {"a", 1, 2, sLong.c_str(), "Directory is too long"},
        {sLongest.c_str(), 1, 1, sLongest.c_str(), "Cannot open file. Path is too long."},
    };
    for (const Case& oCase : cases)
    {
        C_File oFile;
        EXPECT_EQ(oFile.Open(oCase.name, oCase.mode, oCase.kind, oCase.directory), C_File_eError_OPEN) << oCase.report;
        EXPECT_FALSE(oFile.IsOpened());
        EXPECT_TRUE(Logged(std::string("ASSERT ! ") + oCase.report)) << oCase.report;
    }
    // The longest accepted name opens.
    C_File oFile;
    EXPECT_EQ(oFile.Open(sLongest.c_str(), 1, C_File_eKind_MEMORY), C_File_eError_OK);
    EXPECT_EQ(oFile.Close(), C_File_eError_OK);
}

TEST_F(FileTest, OpeningAnOpenFileIsRefusedAndKeepsIt)
{
    C_File oFile;
    ASSERT_EQ(oFile.Open("a.bin", C_File_eMode_WRITE_TRUNC_BINARY, C_File_eKind_BASEDIR), C_File_eError_OK);
    EXPECT_EQ(oFile.Open("b.bin", C_File_eMode_WRITE_TRUNC_BINARY, C_File_eKind_BASEDIR), C_File_eError_OPEN);
    EXPECT_TRUE(Logged("ASSERT ! File already opened."));
    EXPECT_EQ(oFile.Write("xy", 1, 2), 2);
    EXPECT_EQ(oFile.Close(), C_File_eError_OK);
    EXPECT_EQ(twktest::ReadFile(PathOf("a.bin")), "xy");
    EXPECT_FALSE(std::filesystem::exists(PathOf("b.bin")));
}

TEST_F(FileTest, OpenFailureOtherThanMissingIsAnAssertionReport)
{
    std::filesystem::create_directory(PathOf("folder"));
    C_File oFile;
    EXPECT_EQ(oFile.Open("folder", C_File_eMode_READ_BINARY, C_File_eKind_BASEDIR), C_File_eError_OPEN);
    EXPECT_FALSE(oFile.IsOpened());
    EXPECT_TRUE(Logged("ASSERT ! Failed to open file " + PathOf("folder") + " with errno=21:"));
}

TEST_F(FileTest, DiskWriteThenReadBack)
{
    C_File oFile;
    ASSERT_EQ(oFile.Open("data.bin", C_File_eMode_WRITE_TRUNC_BINARY, C_File_eKind_BASEDIR), C_File_eError_OK);
    EXPECT_EQ(oFile.GetMode(), C_File_eMode_WRITE_TRUNC_BINARY);
    EXPECT_EQ(oFile.Write("abcdefghij", 2, 5), 5);
    EXPECT_EQ(oFile.Close(), C_File_eError_OK);
    EXPECT_EQ(oFile.GetHandle(), nullptr);

    ASSERT_EQ(oFile.Open("data.bin", C_File_eMode_READ_BINARY, C_File_eKind_BASEDIR), C_File_eError_OK);
    char acBuffer[16] = {};
    EXPECT_EQ(oFile.Read(acBuffer, 3, 2), 2);        // whole elements
    EXPECT_EQ(std::string(acBuffer, 6), "abcdef");
    EXPECT_EQ(oFile.Read(nullptr, 1, 2), 2);         // skips "gh"
    EXPECT_EQ(oFile.Read(acBuffer, 3, 1), 0);        // "ij" is not a whole element of 3
    EXPECT_EQ(oFile.Seek(-2, SEEK_END), 0);
    EXPECT_EQ(oFile.Read(acBuffer, 1, 8), 2);
    EXPECT_EQ(std::string(acBuffer, 2), "ij");
    EXPECT_EQ(oFile.GetSize(), 10);
    EXPECT_EQ(oFile.Tell(), 0); // GetSize leaves a disk file at its start
    EXPECT_EQ(oFile.Close(), C_File_eError_OK);
}

TEST_F(FileTest, MemoryFileGrowsByDoublingFrom8192)
{
    C_File oFile(&m_oAllocator);
    ASSERT_EQ(oFile.Open("image", C_File_eMode_WRITE_TRUNC_BINARY, C_File_eKind_MEMORY), C_File_eError_OK);
    EXPECT_EQ(oFile.GetMemoryCapacity(), 0);
    const std::string sData = Bytes(40000);
    struct Step
    {
        int bytes;
        int capacity;
        int size;
    };
    const Step steps[] = {{3, 8192, 3}, {8189, 8192, 8192}, {1, 16384, 8193}, {8191, 16384, 16384}, {16385, 65536, 32769}};
    int iWritten = 0;
    for (const Step& oStep : steps)
    {
        EXPECT_EQ(oFile.Write(sData.data() + iWritten, 1, oStep.bytes), oStep.bytes);
        iWritten += oStep.bytes;
        EXPECT_EQ(oFile.GetMemoryCapacity(), oStep.capacity) << iWritten;
        EXPECT_EQ(oFile.GetMemorySize(), oStep.size);
        EXPECT_EQ(oFile.GetMemoryPosition(), oStep.size);
    }
    EXPECT_EQ(std::memcmp(oFile.GetMemoryData(), sData.data(), static_cast<size_t>(iWritten)), 0);
    EXPECT_EQ(oFile.Close(), C_File_eError_OK);
    EXPECT_EQ(oFile.GetMemoryCapacity(), 0);
    EXPECT_EQ(oFile.GetMemoryData(), nullptr);
    EXPECT_EQ(oFile.GetMemorySize(), 0);
}

TEST_F(FileTest, MemoryFileOf3PlusThe8190RequestedBytesHas16384)
{
    C_File oFile(&m_oAllocator);
    ASSERT_EQ(oFile.Open("image", C_File_eMode_WRITE_TRUNC_BINARY, C_File_eKind_MEMORY), C_File_eError_OK);
    const std::string sData = Bytes(8193);
    oFile.Write(sData.data(), 1, 3);
    EXPECT_EQ(oFile.GetMemoryCapacity(), 8192);
    EXPECT_EQ(oFile.Write(sData.data() + 3, 1, 8190), 8190);
    EXPECT_EQ(oFile.GetMemoryCapacity(), 16384);
    oFile.Close();
}

TEST_F(FileTest, MemoryFileReadAndSeekAreClamped)
{
    C_File oFile(&m_oAllocator);
    ASSERT_EQ(oFile.Open("m", C_File_eMode_WRITE_TRUNC_BINARY, C_File_eKind_MEMORY), C_File_eError_OK);
    ASSERT_EQ(oFile.Write("0123456789", 1, 10), 10);
    char acBuffer[16] = {};
    EXPECT_EQ(oFile.Seek(0, SEEK_SET), 0);
    EXPECT_EQ(oFile.Read(acBuffer, 4, 2), 8); // bytes, not elements
    EXPECT_EQ(oFile.GetMemoryPosition(), 8);
    EXPECT_EQ(oFile.Read(acBuffer, 4, 1), 2);
    EXPECT_EQ(std::string(acBuffer, 2), "89");
    EXPECT_EQ(oFile.Read(acBuffer, 4, 1), 0);

    struct Case
    {
        int start;
        int offset;
        int origin;
        int expected;
    };
    const Case cases[] = {
        {2, -5, SEEK_CUR, 0}, {0, 100, SEEK_SET, 10}, {5, 2, SEEK_CUR, 7}, {5, -3, SEEK_END, 7},
        {5, 4, SEEK_END, 10}, {5, -1, SEEK_SET, 0},   {3, 0, SEEK_CUR, 3},
    };
    for (const Case& oCase : cases)
    {
        oFile.Seek(oCase.start, SEEK_SET);
        EXPECT_EQ(oFile.Seek(oCase.offset, oCase.origin), 0);
        EXPECT_EQ(oFile.GetMemoryPosition(), oCase.expected) << oCase.start << " " << oCase.offset << " " << oCase.origin;
    }
    // A null destination only moves the position.
    oFile.Seek(1, SEEK_SET);
    EXPECT_EQ(oFile.Read(nullptr, 1, 3), 3);
    EXPECT_EQ(oFile.GetMemoryPosition(), 4);
    // Writing inside the data overwrites it; the size grows only past its end.
    EXPECT_EQ(oFile.Write("ab", 1, 2), 2);
    EXPECT_EQ(oFile.GetMemorySize(), 10);
    EXPECT_EQ(oFile.GetSize(), 10);
    EXPECT_EQ(oFile.GetMemoryPosition(), 10); // GetSize leaves a memory file at its end
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(oFile.GetMemoryData()), 10), "0123ab6789");
    oFile.Close();
}

TEST_F(FileTest, MemoryFileRefusesToGrowPastTheSignedLimit)
{
    C_File oFile(&m_oAllocator);
    ASSERT_EQ(oFile.Open("m", C_File_eMode_WRITE_TRUNC_BINARY, C_File_eKind_MEMORY), C_File_eError_OK);
    ASSERT_EQ(oFile.Write("abc", 1, 3), 3);
    // 2 GiB and 4 GiB requests: refused before any byte of the source is read.
    static const char s_acSource[1] = {0};
    EXPECT_EQ(oFile.Write(s_acSource, 65536, 32768), 0);
    EXPECT_EQ(oFile.Write(s_acSource, 1 << 20, 4096), 0);
    EXPECT_TRUE(Logged("cannot grow beyond 2 GiB: write refused."));
    EXPECT_EQ(oFile.GetMemorySize(), 3);
    EXPECT_EQ(oFile.GetMemoryCapacity(), 8192);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(oFile.GetMemoryData()), 3), "abc");
    oFile.Close();
}

TEST_F(FileTest, MemoryFileWithoutAllocatorIsReportedButKeepsTheData)
{
    C_File oFile;
    ASSERT_EQ(oFile.Open("m", C_File_eMode_WRITE_TRUNC_BINARY, C_File_eKind_MEMORY), C_File_eError_OK);
    EXPECT_EQ(oFile.Write("abc", 1, 3), 3);
    EXPECT_TRUE(Logged("ASSERT ! we need a memory block"));
    EXPECT_EQ(oFile.GetMemorySize(), 3);
    oFile.Close();
}

TEST_F(FileTest, AttachedMemoryIsReadOnlyAndSurvivesClose)
{
    const char acBlock[] = "attached";
    C_File oFile(&m_oAllocator);
    ASSERT_EQ(oFile.Open("m", C_File_eMode_READ_BINARY, C_File_eKind_MEMORY), C_File_eError_OK);
    oFile.AttachMemory(acBlock, 8);
    EXPECT_EQ(oFile.GetMemoryCapacity(), 8);
    EXPECT_EQ(oFile.GetMemorySize(), 8);
    EXPECT_EQ(oFile.Write("xx", 1, 2), 0);
    EXPECT_TRUE(Logged("its block belongs to the caller"));
    EXPECT_STREQ(acBlock, "attached");
    oFile.Seek(3, SEEK_SET);
    EXPECT_EQ(oFile.GetMD5(), "3fc5ed9929d183e50002555572f402e0"); // from the position to the end
    oFile.Seek(0, SEEK_SET);
    EXPECT_EQ(oFile.GetMD5(), "871e3311400fec611e1c2ae01acd3717");
    EXPECT_EQ(oFile.Close(), C_File_eError_OK);
    // Reopened, the memory fields keep the caller's block and the position.
    ASSERT_EQ(oFile.Open("m", C_File_eMode_READ_BINARY, C_File_eKind_MEMORY), C_File_eError_OK);
    EXPECT_EQ(oFile.GetMemoryPosition(), 8);
    oFile.Seek(0, SEEK_SET);
    char acBuffer[8];
    EXPECT_EQ(oFile.Read(acBuffer, 1, 8), 8);
    EXPECT_EQ(std::string(acBuffer, 8), "attached");
    EXPECT_EQ(oFile.Close(), C_File_eError_OK);
}
