#include "foundation/c_file.h"
#include "foundation/mem_callocator.h"
#include "file_test_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
class FileTest : public FileTestBase
{
protected:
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

TEST_F(FileTest, ModesTruncateAppendOrRead)
{
    struct Case
    {
        int mode;
        C_File_tdeError result;
        const char* after; // content after writing "new" (nullptr: the file is not created)
    };
    const Case cases[] = {
        {C_File_eMode_WRITE_TRUNC_TEXT, C_File_eError_OK, "new"},
        {C_File_eMode_WRITE_APPEND_TEXT, C_File_eError_OK, "oldnew"},
        {C_File_eMode_READ_TEXT, C_File_eError_OK, "old"},
        {C_File_eMode_WRITE_TRUNC_BINARY, C_File_eError_OK, "new"},
        {C_File_eMode_WRITE_APPEND_BINARY, C_File_eError_OK, "oldnew"},
        {C_File_eMode_READ_BINARY, C_File_eError_OK, "old"},
    };
    for (const Case& oCase : cases)
    {
        twktest::WriteFile(PathOf("m.txt"), "old");
        C_File oFile;
        ASSERT_EQ(oFile.Open("m.txt", oCase.mode, C_File_eKind_BASEDIR), oCase.result) << oCase.mode;
        oFile.Write("new", 1, 3);
        oFile.Close();
        EXPECT_EQ(twktest::ReadFile(PathOf("m.txt")), oCase.after) << oCase.mode;

        // A missing file is created by the write modes only.
        std::filesystem::remove(PathOf("m.txt"));
        const C_File_tdeError eMissing = oFile.Open("m.txt", oCase.mode, C_File_eKind_BASEDIR);
        const bool bWrites = oCase.mode != C_File_eMode_READ_TEXT && oCase.mode != C_File_eMode_READ_BINARY;
        EXPECT_EQ(eMissing, bWrites ? C_File_eError_OK : C_File_eError_OPEN) << oCase.mode;
        EXPECT_EQ(std::filesystem::exists(PathOf("m.txt")), bWrites);
        if (eMissing == C_File_eError_OK)
            oFile.Close();
    }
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

TEST(FileMemoryCapacity, DoublesFrom8192AndStaysWithinTheSignedRange)
{
    constexpr int64_t GiB = int64_t(1) << 30;
    struct Case
    {
        int64_t capacity;
        int64_t needed;
        int64_t expected;
    };
    const Case cases[] = {
        {0, 1, 8192},          {0, 8192, 8192},          {0, 8193, 16384},        {8192, 8193, 16384},
        {16384, 16385, 32768}, {8192, 100000, 131072},   {GiB, GiB, GiB},          {GiB, GiB + 1, INT32_MAX},
        {GiB / 2, GiB + 5, INT32_MAX}, {0, INT32_MAX, INT32_MAX}, {GiB, int64_t(INT32_MAX) + 1, -1},
        {0, int64_t(1) << 32, -1},
    };
    for (const Case& oCase : cases)
        EXPECT_EQ(C_File::ComputeMemoryCapacity(oCase.capacity, oCase.needed), oCase.expected)
            << oCase.capacity << " " << oCase.needed;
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

TEST_F(FileTest, ReadLineKeepsTabsAndSkipCommentsDropsThem)
{
    twktest::WriteFile(PathOf("lines.txt"), "; x\n// y\n/z\nvalue\t\r\n\nlast\b\b");
    C_File oFile;
    char szLine[C_FILE_LINE_SIZE];

    ASSERT_EQ(oFile.Open("lines.txt", C_File_eMode_READ_TEXT, C_File_eKind_BASEDIR), C_File_eError_OK);
    const std::vector<std::string> oPlain = {"; x", "// y", "/z", "value\t", "", "last"};
    for (const std::string& sExpected : oPlain)
    {
        ASSERT_EQ(oFile.ReadLine(szLine), C_File_eError_OK);
        EXPECT_EQ(std::string(szLine), sExpected);
    }
    EXPECT_EQ(oFile.ReadLine(szLine), C_File_eError_EOF);
    oFile.Close();

    ASSERT_EQ(oFile.Open("lines.txt", C_File_eMode_READ_TEXT, C_File_eKind_BASEDIR), C_File_eError_OK);
    const std::vector<std::string> oSkipped = {"/z", "value", "", "last"};
    for (const std::string& sExpected : oSkipped)
    {
        ASSERT_EQ(oFile.ReadLineSkipComments(szLine), C_File_eError_OK);
        EXPECT_EQ(std::string(szLine), sExpected);
    }
    EXPECT_EQ(oFile.ReadLineSkipComments(szLine), C_File_eError_EOF);
    oFile.Close();
}

TEST_F(FileTest, LineReadersNeedAHandleAndAreLimitedTo1023Characters)
{
    char szLine[C_FILE_LINE_SIZE];
    C_File oClosed;
    EXPECT_EQ(oClosed.ReadLine(szLine), C_File_eError_OPEN);
    EXPECT_TRUE(Logged("ASSERT ! Cannot read from a file that has not been opened:."));

    twktest::WriteFile(PathOf("long.txt"), std::string(1030, 'x') + "\n");
    C_File oFile;
    ASSERT_EQ(oFile.Open("long.txt", C_File_eMode_READ_BINARY, C_File_eKind_BASEDIR), C_File_eError_OK);
    ASSERT_EQ(oFile.ReadLine(szLine), C_File_eError_OK);
    EXPECT_TRUE(Logged("Cannot read a line from a file that has not been opened in text mode:" + PathOf("long.txt")));
    EXPECT_EQ(std::strlen(szLine), 1023u);
    ASSERT_EQ(oFile.ReadLine(szLine), C_File_eError_OK);
    EXPECT_EQ(std::string(szLine), std::string(7, 'x'));
    oFile.Close();
}

TEST_F(FileTest, FormattedWritingNeedsATextWriteMode)
{
    C_File oFile;
    ASSERT_EQ(oFile.Open("out.txt", C_File_eMode_WRITE_TRUNC_TEXT, C_File_eKind_BASEDIR), C_File_eError_OK);
    oFile.WriteFormat("%s=%d;", "a", 5);
    oFile.WriteString("50% raw");
    oFile.WriteString(std::string("\nend"));
    oFile.Close();
    EXPECT_EQ(twktest::ReadFile(PathOf("out.txt")), "a=5;50% raw\nend");

    ASSERT_EQ(oFile.Open("out.txt", C_File_eMode_WRITE_APPEND_BINARY, C_File_eKind_BASEDIR), C_File_eError_OK);
    oFile.WriteString("!");
    EXPECT_TRUE(Logged("ASSERT ! Cannot write a line in a file that has not been opened in text mode: " + PathOf("out.txt")));
    oFile.Close();

    // Without a handle nothing is written.
    oFile.WriteFormat("%d", 1);
    EXPECT_TRUE(Logged("ASSERT ! Cannot write in a file that has not been opened:" + PathOf("out.txt") + "."));
    EXPECT_EQ(twktest::ReadFile(PathOf("out.txt")), "a=5;50% raw\nend!");
}

TEST_F(FileTest, OperationsOnAClosedFileAreReported)
{
    C_File oFile;
    EXPECT_EQ(oFile.Close(), C_File_eError_CLOSE);
    EXPECT_TRUE(Logged("ASSERT ! Cannot close a file that has not been opened:."));
    char acBuffer[4];
    EXPECT_EQ(oFile.Read(acBuffer, 1, 4), 0);
    EXPECT_TRUE(Logged("ASSERT ! Cannot read in a file that has not been opened:."));
    EXPECT_TRUE(Logged("ASSERT ! No file handle, cancelling read"));
    EXPECT_EQ(oFile.Write("ab", 1, 2), 0);
    EXPECT_TRUE(Logged("ASSERT ! Cannot write in a file that has not been opened:."));
    EXPECT_TRUE(Logged("ASSERT ! Cannot write, no m_oFile:."));
    EXPECT_EQ(oFile.Seek(0, SEEK_SET), 0);
    EXPECT_TRUE(Logged("ASSERT ! Cannot seek in a file that has not been opened:."));
    EXPECT_TRUE(Logged("ASSERT ! No file handle, cancelling seek"));
}

TEST_F(FileTest, MD5OfAFileFromItsPosition)
{
    twktest::WriteFile(PathOf("empty.bin"), "");
    twktest::WriteFile(PathOf("abc.bin"), "xxabc");
    const std::string sBig = Bytes(3000); // several 1,024-byte blocks
    twktest::WriteFile(PathOf("big.bin"), sBig);
    Md5Context oContext;
    oContext.Update(sBig.data(), static_cast<int32_t>(sBig.size()));
    uint8_t aucDigest[16];
    oContext.Final(aucDigest);

    struct Case
    {
        const char* name;
        int skip;
        std::string expected;
    };
    const Case cases[] = {
        {"empty.bin", 0, "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc.bin", 2, "900150983cd24fb0d6963f7d28e17f72"},
        {"big.bin", 0, Md5_DigestToHex(aucDigest)},
    };
    for (const Case& oCase : cases)
    {
        C_File oFile;
        ASSERT_EQ(oFile.Open(oCase.name, C_File_eMode_READ_BINARY, C_File_eKind_BASEDIR), C_File_eError_OK);
        oFile.Seek(oCase.skip, SEEK_SET);
        char szMD5[33];
        std::memset(szMD5, '#', sizeof(szMD5));
        oFile.GetMD5(szMD5);
        EXPECT_EQ(std::string(szMD5), oCase.expected) << oCase.name;
        oFile.Close();
    }
}

TEST_F(FileTest, OpensDataPathsWithOtherCaseAndBackslashes)
{
    std::filesystem::create_directories(PathOf("Data/Stages"));
    twktest::WriteFile(PathOf("Data/File.TXT"), "upper");
    twktest::WriteFile(PathOf("Data/Stages/A.bin"), "stage");
    struct Case
    {
        const char* name;
        const char* directory;
        const char* content;
    };
    const Case cases[] = {
        {"data/file.txt", nullptr, "upper"},
        {"DATA\\FILE.txt", nullptr, "upper"},
        {"file.txt", "data", "upper"},
        {"a.BIN", "data\\stages\\", "stage"},
        {"data\\Stages\\a.bin", nullptr, "stage"},
    };
    for (const Case& oCase : cases)
    {
        C_File oFile;
        ASSERT_EQ(oFile.Open(oCase.name, C_File_eMode_READ_BINARY, C_File_eKind_BASEDIR, oCase.directory), C_File_eError_OK)
            << oCase.name;
        char acBuffer[16] = {};
        const int32_t iRead = oFile.Read(acBuffer, 1, sizeof(acBuffer));
        EXPECT_EQ(std::string(acBuffer, static_cast<size_t>(iRead)), oCase.content) << oCase.name;
        oFile.Close();
    }
    // A write reuses the entry that differs only in case instead of making a second one.
    C_File oFile;
    ASSERT_EQ(oFile.Open("DATA\\file.txt", C_File_eMode_WRITE_TRUNC_BINARY, C_File_eKind_BASEDIR), C_File_eError_OK);
    oFile.Write("new", 1, 3);
    oFile.Close();
    EXPECT_EQ(twktest::ReadFile(PathOf("Data/File.TXT")), "new");
    EXPECT_FALSE(std::filesystem::exists(PathOf("Data/file.txt")));
}

TEST_F(FileTest, RenameReplacesTheTargetAndKeepsOwnName)
{
    twktest::WriteFile(PathOf("a.txt"), "A");
    twktest::WriteFile(PathOf("b.txt"), "B");
    C_File oFile;
    ASSERT_EQ(oFile.Open("a.txt", C_File_eMode_READ_BINARY, C_File_eKind_BASEDIR), C_File_eError_OK);
    EXPECT_FALSE(oFile.m_fn_bRename(PathOf("c.txt").c_str())); // still open
    EXPECT_TRUE(Logged("ASSERT ! Cannot rename an already opened file m_szFilename=" + PathOf("a.txt")));
    oFile.Close();

    EXPECT_TRUE(oFile.m_fn_bRename(PathOf("a.txt").c_str())); // its own name: nothing happens
    EXPECT_EQ(twktest::ReadFile(PathOf("a.txt")), "A");

    EXPECT_TRUE(oFile.m_fn_bRename(PathOf("b.txt").c_str()));
    EXPECT_EQ(twktest::ReadFile(PathOf("b.txt")), "A");
    EXPECT_FALSE(std::filesystem::exists(PathOf("a.txt")));
    // Renaming to a name that does not exist yet writes no open failure to the log.
    twktest::WriteFile(PathOf("a.txt"), "A2");
    EXPECT_TRUE(oFile.m_fn_bRename(PathOf("new.txt").c_str()));
    EXPECT_FALSE(Logged("Failed to open file"));
    EXPECT_EQ(twktest::ReadFile(PathOf("new.txt")), "A2");
}

TEST_F(FileTest, RenameFailuresAreReportedAndLeaveBothFiles)
{
    twktest::WriteFile(PathOf("a.txt"), "A");
    C_File oFile;
    ASSERT_EQ(oFile.Open("a.txt", C_File_eMode_READ_BINARY, C_File_eKind_BASEDIR), C_File_eError_OK);
    oFile.Close();
    const std::string sLong(FILE_DEF_MAXCHAR_FILE, 'n');
    struct Case
    {
        const char* name;
        const char* report;
    };
    const std::string sMissingFolder = PathOf("missing/x.txt");
    const Case cases[] = {
        {nullptr, "Cannot rename a file into a NULL name."},
        {"", "Cannot rename file. EMPTY name."},
        {sLong.c_str(), "Cannot rename file. Name is too long."},
        {sMissingFolder.c_str(), "C_File::m_fn_bRename MoveFile from "},
    };
    for (const Case& oCase : cases)
    {
        EXPECT_FALSE(oFile.m_fn_bRename(oCase.name)) << oCase.report;
        EXPECT_TRUE(Logged(std::string("ASSERT ! ") + oCase.report)) << oCase.report;
    }
    EXPECT_TRUE(Logged("to " + sMissingFolder + " failed [Error=2]!"));
    EXPECT_EQ(twktest::ReadFile(PathOf("a.txt")), "A");

    // A move that cannot happen leaves an existing target whole (it is never deleted first).
    twktest::WriteFile(PathOf("target.txt"), "keep me");
    std::filesystem::remove(PathOf("a.txt"));
    EXPECT_FALSE(oFile.m_fn_bRename(PathOf("target.txt").c_str()));
    EXPECT_EQ(twktest::ReadFile(PathOf("target.txt")), "keep me");
}

TEST_F(FileTest, DeleteNeedsAClosedFile)
{
    twktest::WriteFile(PathOf("gone.txt"), "x");
    C_File oFile;
    ASSERT_EQ(oFile.Open("Gone.TXT", C_File_eMode_READ_BINARY, C_File_eKind_BASEDIR), C_File_eError_OK);
    EXPECT_FALSE(oFile.Delete());
    EXPECT_TRUE(Logged("ASSERT ! Cannot delete an opened file:"));
    EXPECT_TRUE(std::filesystem::exists(PathOf("gone.txt")));
    oFile.Close();
    EXPECT_TRUE(oFile.Delete());
    EXPECT_FALSE(std::filesystem::exists(PathOf("gone.txt")));
    EXPECT_FALSE(oFile.Delete());
}

TEST_F(FileTest, DestroyingAnOpenFileReportsAndClosesIt)
{
    {
        C_File oFile;
        ASSERT_EQ(oFile.Open("left.txt", C_File_eMode_WRITE_TRUNC_TEXT, C_File_eKind_BASEDIR), C_File_eError_OK);
        oFile.WriteString("kept");
    }
    EXPECT_TRUE(Logged("ASSERT ! File has not been closed."));
    EXPECT_EQ(twktest::ReadFile(PathOf("left.txt")), "kept");
}
