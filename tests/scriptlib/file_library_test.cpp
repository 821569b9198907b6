// The file functions of the scripts, called through the interpreter from an assembled program.
#include "scriptlib/file_library.h"

#include "foundation/file_folders.h"
#include "foundation/mem_callocator.h"
#include "script/vm_handleregistry.h"
#include "script_test_machine.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

using twktest::IntArg;
using twktest::ObjectArg;
using twktest::StrArg;

namespace
{
constexpr const char* EMPTY_MD5 = "d41d8cd98f00b204e9800998ecf8427e";
constexpr const char* ABC_MD5 = "900150983cd24fb0d6963f7d28e17f72"; // "abc"

std::vector<std::string> FileFunctionNames()
{
    return twktest::FunctionNames(VM_CStdio::GetScriptFunctions());
}

class FileLibraryTest : public ::testing::Test
{
protected:
    FileLibraryTest() : machine(FileFunctionNames()) {}

    void SetUp() override
    {
        twktest::ResetFoundationState();
        VM_HandleRegistry::ResetForTests();
        log.emplace();
        ASSERT_TRUE(File_SetBaseDirectory(base.Path().c_str()));
        ASSERT_EQ(24, library.RegisterScriptFunctions(machine.memory, &allocator));
    }
    void TearDown() override { File_ResetForTests(); }

    Net_CArgument Call(const std::string& name, std::vector<Net_CArgument> params = {})
    {
        return machine.Call(name, std::move(params));
    }
    Net_CArgument Open(const std::string& name, int32_t mode, int32_t kind = 0)
    {
        return Call("fopen", {StrArg(name.c_str()), IntArg(mode), IntArg(kind)});
    }
    int32_t Int(const std::string& name, std::vector<Net_CArgument> params)
    {
        return Call(name, std::move(params)).Get_i32Value();
    }
    std::string Text(const std::string& name, std::vector<Net_CArgument> params)
    {
        return Call(name, std::move(params)).GetString();
    }
    size_t Reports() const { return twktest::CountReports(log->Text()); }

    twktest::TempDir base;
    twktest::TempDir dir;
    std::optional<twktest::CapturedLog> log;
    Mem_CAllocator allocator{"VM_CStdio"};
    twktest::TestScriptMachine machine;
    VM_CStdio library;
};

TEST_F(FileLibraryTest, BindsThe24FunctionsInOrder)
{
    const std::vector<std::string> expected = {
        "mkdir", "fopen", "fclose", "fdelete", "fdeleteLocal", "fread", "fwrite", "fseek", "frename", "fcopy",
        "fileGetMD5", "fsize", "fwriteline", "freadline", "CreateFileBuf", "DeleteFileBuf", "GetStringFromBuf",
        "FileIterator_Constructor", "FileIterator_Constructor_Ext", "FileIterator_Destructor",
        "FileIterator_GetNumFile", "FileIterator_GetFile", "FileIterator_FindFile", "FileIterator_FindFileLocalMode"};
    EXPECT_EQ(expected, FileFunctionNames());
    for (const std::string& name : expected)
        EXPECT_TRUE(machine.IsBound(name)) << name;
    EXPECT_EQ(&allocator, library.GetAllocator());
}

TEST_F(FileLibraryTest, OpeningMissingFilesAndBadModes)
{
    const std::string missing = dir.File("missing.txt");
    const Net_CArgument none = Open(missing, 3);
    EXPECT_EQ(i32t, none.GetType());
    EXPECT_EQ(0, none.Get_i32Value());
    EXPECT_EQ(0u, library.GetNumOpenObjects());
    EXPECT_EQ(0u, VM_HandleRegistry::Count());

    EXPECT_EQ(0, Open(dir.File("x.txt"), 7).Get_i32Value());
    EXPECT_TRUE(log->Contains("Incorrect file opening mode."));
    EXPECT_EQ(0u, library.GetNumOpenObjects());

    const Net_CArgument created = Open(missing, 1);
    ASSERT_EQ(dynamict, created.GetType());
    EXPECT_EQ(1u, library.GetNumOpenObjects());
    EXPECT_EQ(0, Int("fclose", {created}));
    EXPECT_TRUE(FileExists(missing));
    EXPECT_EQ(0u, library.GetNumOpenObjects());
    EXPECT_EQ(0, Int("fclose", {created})) << "a closed handle does nothing";
    EXPECT_EQ(0, Int("fclose", {IntArg(0)}));
}

TEST_F(FileLibraryTest, LinesAreWrittenAndReadWithoutComments)
{
    const std::string path = dir.File("lines.txt");
    Net_CArgument out = Open(path, 1);
    for (const char* line : {"; note", "//x", "a b\t", "c", "/x", "", "last\r"})
        EXPECT_EQ(0, Int("fwriteline", {out, StrArg(line)}));
    Call("fclose", {out});
    EXPECT_EQ("; note\n//x\na b\t\nc\n/x\n\nlast\r\n", twktest::ReadFile(path));

    Net_CArgument in = Open(path, 3);
    std::vector<std::string> lines;
    for (int i = 0; i < 6; ++i)
        lines.push_back(Text("freadline", {in}));
    EXPECT_EQ((std::vector<std::string>{"a b", "c", "/x", "", "last", ""}), lines);
    Call("fclose", {in});
    EXPECT_EQ(0u, Reports());
}

TEST_F(FileLibraryTest, BaseOneIsTheStartupDirectory)
{
    Net_CArgument file = Open("a.txt", 1, 1);
    ASSERT_EQ(dynamict, file.GetType());
    Call("fwriteline", {file, StrArg("in base")});
    Call("fclose", {file});
    EXPECT_EQ("in base\n", twktest::ReadFile(base.File("a.txt")));

    // fdeleteLocal takes the name relative to the working directory, fdelete below the base.
    char previous[4096];
    ASSERT_NE(nullptr, getcwd(previous, sizeof(previous)));
    ASSERT_EQ(0, chdir(dir.Path().c_str()));
    twktest::WriteFile(dir.File("a.txt"), "local");
    EXPECT_EQ(1, Int("fdeleteLocal", {StrArg("a.txt")}));
    EXPECT_FALSE(FileExists(dir.File("a.txt")));
    EXPECT_TRUE(FileExists(base.File("a.txt")));
    EXPECT_EQ(0, Int("fdeleteLocal", {StrArg("a.txt")}));
    ASSERT_EQ(0, chdir(previous));

    EXPECT_EQ(1, Int("fdelete", {StrArg("a.txt")}));
    EXPECT_FALSE(FileExists(base.File("a.txt")));
    EXPECT_EQ(0, Int("fdelete", {StrArg("a.txt")}));
    // A name longer than any fixed path area is handled whole.
    EXPECT_EQ(0, Int("fdelete", {StrArg(std::string(3000, 'n').c_str())}));
}

TEST_F(FileLibraryTest, DigestsAndSizes)
{
    twktest::WriteFile(dir.File("empty"), "");
    twktest::WriteFile(dir.File("abc"), "abc");
    twktest::WriteFile(base.File("abc"), "abc");
    EXPECT_EQ(EMPTY_MD5, Text("fileGetMD5", {StrArg(dir.File("empty").c_str()), IntArg(0)}));
    EXPECT_EQ(ABC_MD5, Text("fileGetMD5", {StrArg(dir.File("abc").c_str()), IntArg(0)}));
    EXPECT_EQ(ABC_MD5, Text("fileGetMD5", {StrArg("abc"), IntArg(1)}));
    EXPECT_EQ("", Text("fileGetMD5", {StrArg(dir.File("missing").c_str()), IntArg(0)}));
    EXPECT_EQ(3, Int("fsize", {StrArg(dir.File("abc").c_str())}));
    EXPECT_EQ(0, Int("fsize", {StrArg(dir.File("empty").c_str())}));
    EXPECT_EQ(0, Int("fsize", {StrArg(dir.File("missing").c_str())}));
    EXPECT_EQ(0u, library.GetNumOpenObjects());
}

TEST_F(FileLibraryTest, RenameCopyAndFolders)
{
    const std::string a = dir.File("a"), b = dir.File("b"), c = dir.File("c");
    twktest::WriteFile(a, "AAA");
    twktest::WriteFile(b, "BBB");
    EXPECT_EQ(1, Int("frename", {StrArg(a.c_str()), StrArg(a.c_str())}));
    EXPECT_EQ("AAA", twktest::ReadFile(a));
    EXPECT_EQ(1, Int("frename", {StrArg(a.c_str()), StrArg(b.c_str())}));
    EXPECT_FALSE(FileExists(a));
    EXPECT_EQ("AAA", twktest::ReadFile(b));
    EXPECT_EQ(0u, Reports());
    EXPECT_EQ(0, Int("frename", {StrArg(a.c_str()), StrArg(c.c_str())}));
    EXPECT_TRUE(log->Contains("VM_frename failed (bResult)"));

    twktest::WriteFile(c, "CCC");
    EXPECT_EQ(0, Int("fcopy", {StrArg(b.c_str()), StrArg(c.c_str()), IntArg(0)}));
    EXPECT_EQ("CCC", twktest::ReadFile(c));
    EXPECT_EQ(0, Int("fcopy", {StrArg(b.c_str()), StrArg(c.c_str()), IntArg(2)})) << "only 1 overwrites";
    EXPECT_EQ(1, Int("fcopy", {StrArg(b.c_str()), StrArg(c.c_str()), IntArg(1)}));
    EXPECT_EQ("AAA", twktest::ReadFile(c));
    EXPECT_EQ(0, Int("fcopy", {StrArg(a.c_str()), StrArg(dir.File("d").c_str()), IntArg(1)}));

    const std::string folder = dir.File("sub");
    EXPECT_EQ(1, Int("mkdir", {StrArg(folder.c_str())}));
    EXPECT_EQ(0, Int("mkdir", {StrArg(folder.c_str())}));
    struct stat info{};
    ASSERT_EQ(0, stat(folder.c_str(), &info));
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST_F(FileLibraryTest, BlockTransfersThroughBuffers)
{
    const std::string path = dir.File("data.bin");
    Net_CArgument buf = Call("CreateFileBuf", {IntArg(8)});
    ASSERT_EQ(dynamict, buf.GetType());
    Net_CArgument out = Open(path, 4);

    // Fill the buffer by reading a prepared file, then write parts of it.
    twktest::WriteFile(dir.File("src.bin"), std::string("abcdefgh", 8));
    Net_CArgument src = Open(dir.File("src.bin"), 6);
    EXPECT_EQ(2, Int("fread", {src, buf, IntArg(4), IntArg(2)}));
    EXPECT_EQ("abcdefgh", Text("GetStringFromBuf", {buf})) << "no zero byte: the copy stops at the block's end";
    EXPECT_EQ(0, Int("fseek", {src, IntArg(1), IntArg(0)}));
    EXPECT_EQ(3, Int("fread", {src, buf, IntArg(1), IntArg(3)}));
    EXPECT_EQ("bcddefgh", Text("GetStringFromBuf", {buf}));

    const size_t before = Reports();
    EXPECT_EQ(0, Int("fwrite", {out, buf, IntArg(4), IntArg(4)}));
    EXPECT_TRUE(log->Contains("Stdio error : FILEBUFFER too small."));
    EXPECT_EQ(0, Int("fread", {src, buf, IntArg(3), IntArg(3)}));
    EXPECT_EQ(0, Int("fwrite", {out, buf, IntArg(-4), IntArg(-1)})) << "negative sizes are refused";
    EXPECT_EQ(0, Int("fwrite", {out, buf, IntArg(0x10000), IntArg(0x10000)})) << "no overflow of the product";
    EXPECT_EQ(4u, Reports() - before);
    EXPECT_EQ(2, Int("fwrite", {out, buf, IntArg(3), IntArg(2)}));
    Call("fclose", {out});
    Call("fclose", {src});
    EXPECT_EQ("bcddef", twktest::ReadFile(path));

    EXPECT_EQ(0, Int("DeleteFileBuf", {buf}));
    EXPECT_EQ(0u, library.GetNumOpenObjects());
    // A deleted buffer is no buffer any more.
    Net_CArgument in = Open(path, 6);
    EXPECT_EQ(0, Int("fread", {in, buf, IntArg(1), IntArg(1)}));
    EXPECT_TRUE(log->Contains("Buffer not allocated. (poBuf)"));
    EXPECT_EQ("", Text("GetStringFromBuf", {buf}));
    Call("fclose", {in});
}

TEST_F(FileLibraryTest, MemoryFilesGrowWithTheLibraryAllocator)
{
    Net_CArgument file = Open("scratch", 4, 2);
    ASSERT_EQ(dynamict, file.GetType());
    Net_CArgument buf = Call("CreateFileBuf", {IntArg(4)});
    twktest::WriteFile(dir.File("four"), "wxyz");
    Net_CArgument src = Open(dir.File("four"), 6);
    ASSERT_EQ(1, Int("fread", {src, buf, IntArg(4), IntArg(1)}));
    Call("fclose", {src});
    EXPECT_EQ(4, Int("fwrite", {file, buf, IntArg(2), IntArg(2)})) << "a memory file counts bytes";
    EXPECT_EQ(0, Int("fseek", {file, IntArg(1), IntArg(0)}));
    EXPECT_EQ(3, Int("fread", {file, buf, IntArg(1), IntArg(4)})) << "up to the data's end";
    EXPECT_EQ("xyzz", Text("GetStringFromBuf", {buf}));
    Call("fclose", {file});
    Call("DeleteFileBuf", {buf});
    EXPECT_FALSE(FileExists("scratch"));
    EXPECT_EQ(0u, Reports());
}

TEST_F(FileLibraryTest, BufferSizesAndNullBuffers)
{
    for (int32_t size : {0, -5})
    {
        const size_t before = Reports();
        const Net_CArgument result = Call("CreateFileBuf", {IntArg(size)});
        EXPECT_EQ(i32t, result.GetType());
        EXPECT_EQ(0, result.Get_i32Value());
        EXPECT_EQ(2u, Reports() - before) << size;
    }
    EXPECT_TRUE(log->Contains("Bad parameter. (pMemory->GetParam(0)->Get_i32Value()>0)"));
    EXPECT_TRUE(log->Contains("Bad parameter. (_iSize>0)"));
    EXPECT_EQ(0u, library.GetNumOpenObjects());

    const size_t before = Reports();
    EXPECT_EQ(0, Int("DeleteFileBuf", {IntArg(0)}));
    EXPECT_EQ("", Text("GetStringFromBuf", {IntArg(0)}));
    EXPECT_EQ(2u, Reports() - before);

    // Without an allocator no buffer is made.
    twktest::TestScriptMachine other(FileFunctionNames());
    VM_CStdio bare;
    bare.RegisterScriptFunctions(other.memory, nullptr);
    EXPECT_EQ(0, other.Call("CreateFileBuf", {IntArg(8)}).Get_i32Value());
    EXPECT_TRUE(log->Contains("Bad parameter. (_poMemoryBlock!=NULL)"));
}

TEST_F(FileLibraryTest, ClosedOrWrongHandlesAreNotFiles)
{
    Net_CArgument buf = Call("CreateFileBuf", {IntArg(4)});
    Net_CArgument file = Open(dir.File("f.txt"), 1);
    Call("fclose", {file});
    int notAFile = 0;
    for (const Net_CArgument& handle : {IntArg(0), file, buf, ObjectArg(&notAFile)})
    {
        const size_t before = Reports();
        EXPECT_EQ(0, Int("fread", {handle, buf, IntArg(1), IntArg(1)}));
        EXPECT_EQ(0, Int("fwrite", {handle, buf, IntArg(1), IntArg(1)}));
        EXPECT_EQ(-1, Int("fseek", {handle, IntArg(0), IntArg(0)}));
        EXPECT_EQ(0, Int("fwriteline", {handle, StrArg("x")}));
        EXPECT_EQ("", Text("freadline", {handle}));
        EXPECT_EQ(5u, Reports() - before);
    }
    EXPECT_TRUE(log->Contains("File not opened. (poFile)"));
    Call("fclose", {buf});
    EXPECT_EQ(1u, library.GetNumOpenObjects()) << "fclose of a buffer closes nothing";
    EXPECT_EQ("", twktest::ReadFile(dir.File("f.txt")));
}

TEST_F(FileLibraryTest, IteratorsListAndFindByDigest)
{
    twktest::WriteFile(dir.File("b.xml"), "abc");
    twktest::WriteFile(dir.File("a.xml"), "");
    twktest::WriteFile(dir.File("c.txt"), "abc");
    ASSERT_EQ(0, mkdir(dir.File("folder.xml").c_str(), 0755));

    const std::string pattern = dir.Path() + "/*.xml";
    Net_CArgument files = Call("FileIterator_Constructor", {StrArg(pattern.c_str())});
    ASSERT_EQ(dynamict, files.GetType());
    EXPECT_EQ(2, Int("FileIterator_GetNumFile", {files}));
    EXPECT_EQ("a.xml", Text("FileIterator_GetFile", {files, IntArg(0)}));
    EXPECT_EQ("b.xml", Text("FileIterator_GetFile", {files, IntArg(1)}));
    const size_t before = Reports();
    EXPECT_EQ("", Text("FileIterator_GetFile", {files, IntArg(2)}));
    EXPECT_EQ("", Text("FileIterator_GetFile", {files, IntArg(-1)}));
    EXPECT_EQ(2u, Reports() - before);

    Net_CArgument folders = Call("FileIterator_Constructor_Ext", {StrArg(pattern.c_str()), IntArg(1)});
    EXPECT_EQ(1, Int("FileIterator_GetNumFile", {folders}));
    EXPECT_EQ("folder.xml", Text("FileIterator_GetFile", {folders, IntArg(0)}));
    Net_CArgument nothing = Call("FileIterator_Constructor", {StrArg((dir.Path() + "/*.none").c_str())});
    EXPECT_EQ(0, Int("FileIterator_GetNumFile", {nothing}));

    EXPECT_EQ(1, Int("FileIterator_FindFileLocalMode", {files, StrArg(ABC_MD5)}));
    EXPECT_EQ(0, Int("FileIterator_FindFileLocalMode", {files, StrArg(EMPTY_MD5)}));
    EXPECT_EQ(-1, Int("FileIterator_FindFileLocalMode", {files, StrArg("900150983CD24FB0D6963F7D28E17F72")}));
    const Net_CArgument notDigest = Call("FileIterator_FindFileLocalMode", {files, StrArg(std::string(31, 'a').c_str())});
    EXPECT_EQ(eNoType, notDigest.GetType());
    EXPECT_TRUE(log->Contains("not a md5 code :" + std::string(31, 'a') + " (strlen(szMD5)==32)"));

    for (Net_CArgument* iterator : {&files, &folders, &nothing})
        EXPECT_EQ(eNoType, Call("FileIterator_Destructor", {*iterator}).GetType());
    EXPECT_EQ(0u, library.GetNumOpenObjects());
    const size_t beforeStale = Reports();
    EXPECT_EQ(0, Int("FileIterator_GetNumFile", {files}));
    EXPECT_EQ("", Text("FileIterator_GetFile", {files, IntArg(0)}));
    EXPECT_EQ(-1, Int("FileIterator_FindFile", {files, StrArg(ABC_MD5)}));
    EXPECT_EQ(3u, Reports() - beforeStale);
    Call("FileIterator_Destructor", {files});
    Call("FileIterator_Destructor", {IntArg(0)});
}

TEST_F(FileLibraryTest, FindFileOpensBelowTheStartupDirectory)
{
    ASSERT_EQ(0, mkdir(base.File("mods").c_str(), 0755));
    twktest::WriteFile(base.File("mods/one.xml"), "");
    twktest::WriteFile(base.File("mods/two.xml"), "abc");
    // The pattern lists the folder by its full path; the search puts "mods/" below the base.
    char previous[4096];
    ASSERT_NE(nullptr, getcwd(previous, sizeof(previous)));
    ASSERT_EQ(0, chdir(base.Path().c_str()));
    Net_CArgument it = Call("FileIterator_Constructor", {StrArg("mods/*.xml")});
    ASSERT_EQ(0, chdir(previous));
    ASSERT_EQ(2, Int("FileIterator_GetNumFile", {it}));
    EXPECT_EQ(1, Int("FileIterator_FindFile", {it, StrArg(ABC_MD5)}));
    EXPECT_EQ(-1, Int("FileIterator_FindFileLocalMode", {it, StrArg(ABC_MD5)})) << "not in the working directory";
    Call("FileIterator_Destructor", {it});
}

TEST_F(FileLibraryTest, LibraryClosesWhatScriptsLeft)
{
    const std::string path = dir.File("left.txt");
    {
        twktest::TestScriptMachine other(FileFunctionNames());
        VM_CStdio shortLived;
        shortLived.RegisterScriptFunctions(other.memory, &allocator);
        Net_CArgument file = other.Call("fopen", {StrArg(path.c_str()), IntArg(1), IntArg(0)});
        other.Call("fwriteline", {file, StrArg("kept")});
        other.Call("CreateFileBuf", {IntArg(16)});
        other.Call("FileIterator_Constructor", {StrArg((dir.Path() + "/*").c_str())});
        EXPECT_EQ(3u, shortLived.GetNumOpenObjects());
        EXPECT_EQ(3u, VM_HandleRegistry::Count());
    }
    EXPECT_EQ(0u, VM_HandleRegistry::Count());
    EXPECT_EQ("kept\n", twktest::ReadFile(path));
}
}  // namespace
