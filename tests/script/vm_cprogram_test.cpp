#include "script/vm_cprogram.h"

#include "foundation/chk_format.h"
#include "script_test_support.h"

#include "platform/file_system.h"

#include <unistd.h>

#include <cstdio>

namespace
{
using Bytes = std::vector<uint8_t>;
using Body = std::function<void(Chk_CSave&)>;

class ProgramLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override { twktest::ResetFoundationState(); }
    void TearDown() override { twktest::ResetFoundationState(); }
};

// Root chunk 2 around the body.
Bytes Program(const Body& body, bool compress = false)
{
    return scripttest::ChunkImage(
        [&](Chk_CSave& s) {
            s.vOpenChunk(VM_CHUNK_Program, nullptr);
            body(s);
            s.vCloseChunk(VM_CHUNK_Program);
        },
        compress);
}

void Code(Chk_CSave& s, uint32_t size)
{
    const std::vector<uint8_t> nops(size, VM_EOPCODE_nop);
    VM_WriteByteArrayChunk(s, VM_CHUNK_Code, nops.data(), size);
}

struct MessageRecord
{
    const char* name;
    uint32_t entry;
    std::vector<uint32_t> types;
};

void Message(Chk_CSave& s, const MessageRecord& m, const Body& extra = nullptr)
{
    s.vOpenChunk(VM_CHUNK_Message, m.name);
    if (extra)
        extra(s);
    VM_WriteWordArrayChunk(s, VM_CHUNK_MessageParameters, m.types);
    s.vOpenChunk(VM_CHUNK_MessageEntry, nullptr);
    scripttest::Word(s, m.entry);
    s.vCloseChunk(VM_CHUNK_MessageEntry);
    s.vCloseChunk(VM_CHUNK_Message);
}

void Interfaces(Chk_CSave& s, const std::vector<std::pair<const char*, std::vector<MessageRecord>>>& interfaces)
{
    s.vOpenChunk(VM_CHUNK_Interfaces, nullptr);
    s.vOpenArray(static_cast<uint32_t>(interfaces.size()));
    for (const auto& [name, messages] : interfaces)
    {
        s.vOpenChunk(VM_CHUNK_Interface, name);
        s.vOpenArray(static_cast<uint32_t>(messages.size()));
        for (const MessageRecord& m : messages)
            Message(s, m);
        s.vCloseArray();
        s.vCloseChunk(VM_CHUNK_Interface);
    }
    s.vCloseArray();
    s.vCloseChunk(VM_CHUNK_Interfaces);
}

// The parts every loadable program needs: code and an export interface.
void Minimal(Chk_CSave& s)
{
    Code(s, 4);
    Interfaces(s, {{"Exports", {{"Main", 1, {0}}}}});
}

struct HeapEntry
{
    uint32_t tag;
    std::string text; // for tag 1
    uint32_t value;
    int32_t declaredLength = -1; // for tag 1: the count written, -1 for text + NUL
    bool nul = true;
};

void Heap(Chk_CSave& s, const std::vector<HeapEntry>& entries)
{
    s.vOpenChunk(VM_CHUNK_Heap, nullptr);
    s.vOpenArray(static_cast<uint32_t>(entries.size()));
    for (const HeapEntry& e : entries)
    {
        scripttest::Word(s, e.tag);
        if ((e.tag & 0xFF) == 1)
        {
            const uint32_t bytes = static_cast<uint32_t>(e.text.size()) + (e.nul ? 1 : 0);
            scripttest::Word(s, e.declaredLength < 0 ? bytes : static_cast<uint32_t>(e.declaredLength));
            s.vWrite(e.text.c_str(), bytes);
        }
        else
            scripttest::Word(s, e.value);
    }
    s.vCloseArray();
    s.vCloseChunk(VM_CHUNK_Heap);
}

void Externals(Chk_CSave& s, const std::vector<std::pair<const char*, uint32_t>>& functions, bool extraSubChunk = false)
{
    s.vOpenChunk(VM_CHUNK_ExternalFunctions, nullptr);
    s.vOpenArray(static_cast<uint32_t>(functions.size()));
    for (const auto& [name, data] : functions)
    {
        s.vOpenChunk(VM_CHUNK_ExternalFunction, name);
        if (extraSubChunk)
        {
            s.vOpenChunk(66, nullptr);
            scripttest::Word(s, 0xDEAD);
            s.vCloseChunk(66);
        }
        s.vOpenChunk(VM_CHUNK_ExternalFunctionData, nullptr);
        scripttest::Word(s, data);
        s.vCloseChunk(VM_CHUNK_ExternalFunctionData);
        s.vCloseChunk(VM_CHUNK_ExternalFunction);
    }
    s.vCloseArray();
    s.vCloseChunk(VM_CHUNK_ExternalFunctions);
}

void Strings(Chk_CSave& s, const std::string& block, const std::vector<uint32_t>& offsets)
{
    s.vOpenChunk(VM_CHUNK_StringTable, nullptr);
    VM_WriteByteArrayChunk(s, VM_CHUNK_StringBlock, block.data(), static_cast<uint32_t>(block.size()));
    VM_WriteWordArrayChunk(s, VM_CHUNK_StringOffsets, offsets);
    s.vCloseChunk(VM_CHUNK_StringTable);
}

int32_t Load(const Bytes& image, VM_CProgram& program)
{
    return VM_LoadProgramImage(image.data(), static_cast<uint32_t>(image.size()), program);
}
}

TEST_F(ProgramLoaderTest, AssembledProgramLoadsWithEveryPart)
{
    for (bool compress : {false, true})
    {
        SCOPED_TRACE(compress);
        const Bytes image = scripttest::AssembleImage(scripttest::SmallSource(), compress);
        VM_CProgram program;
        ASSERT_EQ(VM_ELOAD_Ok, Load(image, program));
        ASSERT_EQ(1u, program.m_aoHeap.size());
        EXPECT_STREQ("constant", program.m_aoHeap[0].GetString());
        ASSERT_EQ(1u, program.m_apoInterfaces.size());
        EXPECT_EQ("Exports", program.m_apoInterfaces[0]->m_fn_sGetName());
        const VM_CMessage* main = program.m_apoInterfaces[0]->m_fn_poFindMessage("Main");
        ASSERT_NE(nullptr, main);
        EXPECT_EQ(1u, main->m_fn_iGetFunctionNumParameters());
        EXPECT_EQ(1u, main->m_fn_uiGetEntry()); // behind the reserved nop
        EXPECT_EQ(VM_EOPCODE_nop, program.m_aucCode[0]);
        EXPECT_EQ(VM_EOPCODE_enter, program.m_aucCode[1]);
        ASSERT_EQ(1u, program.m_apoExternalFunctions.size());
        EXPECT_EQ("Native", program.m_apoExternalFunctions[0]->m_fn_sGetName());
        EXPECT_STREQ("literal", program.m_fn_szGetString(0));
        EXPECT_STREQ("", program.m_fn_szGetString(-1));
    }
}

TEST_F(ProgramLoaderTest, FileByNameAndMissingFile)
{
    twktest::TempDir dir;
    VM_CProgram program;
    ASSERT_TRUE(VM_SaveProgramFile(scripttest::Assemble(scripttest::SmallSource()), dir.File("TWK.wxe").c_str(), true));
    EXPECT_EQ(VM_ELOAD_Ok, VM_LoadProgramFile(dir.File("TWK.wxe").c_str(), program));
    EXPECT_EQ(1u, program.m_apoInterfaces.size());
    VM_CProgram none;
    EXPECT_EQ(VM_ELOAD_CannotOpen, VM_LoadProgramFile(dir.File("absent.wxe").c_str(), none));
    EXPECT_TRUE(none.m_apoInterfaces.empty());
}

TEST_F(ProgramLoaderTest, EmptyRootChunkGives3AndKeepsThePreviousProgram)
{
    VM_CProgram program;
    ASSERT_EQ(VM_ELOAD_Ok, Load(scripttest::AssembleImage(scripttest::SmallSource()), program));
    EXPECT_EQ(VM_ELOAD_Empty, Load(Program([](Chk_CSave&) {}), program));
    EXPECT_EQ(1u, program.m_apoInterfaces.size());
}

TEST_F(ProgramLoaderTest, HeapTextsOfAnyLengthTagLowByteAndForcedTerminator)
{
    const std::string longText(3000, 'L');
    const Bytes image = Program([&](Chk_CSave& s) {
        Heap(s, {{1, "short", 0},
                 {1, longText, 0},
                 {0x0102, "", 77},
                 {3, "", 0x3FC00000},
                 {1, "abc", 0, 3, false}, // no NUL in the file
                 {1, "", 0},
                 {4, "", 9}});
        Minimal(s);
    });
    VM_CProgram program;
    ASSERT_EQ(VM_ELOAD_Ok, Load(image, program));
    ASSERT_EQ(7u, program.m_aoHeap.size());
    EXPECT_STREQ("short", program.m_aoHeap[0].GetString());
    EXPECT_EQ(longText, program.m_aoHeap[1].GetString());
    EXPECT_EQ(i32t, program.m_aoHeap[2].GetType());
    EXPECT_EQ(77, program.m_aoHeap[2].Get_i32Value());
    EXPECT_EQ(1.5f, program.m_aoHeap[3].GetFloat());
    EXPECT_STREQ("abc", program.m_aoHeap[4].GetString());
    EXPECT_STREQ("", program.m_aoHeap[5].GetString());
    EXPECT_EQ(pointert, program.m_aoHeap[6].GetType());
    EXPECT_EQ(127u, program.m_aoHeap[6].GetKind());
    EXPECT_EQ(9u, program.m_aoHeap[6].GetPointer());
}

TEST_F(ProgramLoaderTest, UnknownChunksAreSkippedAndRecordsKeepTheirOrder)
{
    const Bytes image = Program([](Chk_CSave& s) {
        s.vOpenChunk(77, "unknown");
        scripttest::Word(s, 1);
        s.vCloseChunk(77);
        Code(s, 8);
        s.vOpenChunk(VM_CHUNK_Interfaces, nullptr);
        s.vOpenArray(2);
        s.vOpenChunk(VM_CHUNK_Interface, "Exports");
        s.vOpenArray(2);
        Message(s, {"Dup", 2, {}}, [](Chk_CSave& c) {
            c.vOpenChunk(51, nullptr);
            scripttest::Word(c, 7);
            c.vCloseChunk(51);
        });
        Message(s, {"Dup", 5, {1, 2}});
        s.vCloseArray();
        s.vCloseChunk(VM_CHUNK_Interface);
        s.vOpenChunk(VM_CHUNK_Interface, "Empty");
        s.vOpenArray(0);
        s.vCloseArray();
        s.vCloseChunk(VM_CHUNK_Interface);
        s.vCloseArray();
        s.vCloseChunk(VM_CHUNK_Interfaces);
        Externals(s, {{"First", 5}, {"Second", 0}, {"First", 6}}, true);
    });
    VM_CProgram program;
    ASSERT_EQ(VM_ELOAD_Ok, Load(image, program));
    ASSERT_EQ(2u, program.m_apoInterfaces.size());
    EXPECT_EQ(2u, program.m_apoInterfaces[0]->m_fn_poFindMessage("Dup")->m_fn_uiGetEntry()); // the first
    EXPECT_EQ(nullptr, program.m_apoInterfaces[1]->m_fn_poFindMessage("Dup"));
    EXPECT_EQ(0, program.m_apoInterfaces[1]->m_fn_iGetNumMessages());
    ASSERT_EQ(3u, program.m_apoExternalFunctions.size());
    EXPECT_EQ("First", program.m_apoExternalFunctions[0]->m_fn_sGetName());
    EXPECT_EQ(5u, program.m_apoExternalFunctions[0]->m_fn_uiGetData());
    EXPECT_EQ("Second", program.m_apoExternalFunctions[1]->m_fn_sGetName());
    EXPECT_EQ(6u, program.m_apoExternalFunctions[2]->m_fn_uiGetData());
}

TEST_F(ProgramLoaderTest, SecondHeapAndExternalTablesAreIgnoredSecondCodeAndStringsReplace)
{
    const Bytes image = Program([](Chk_CSave& s) {
        Heap(s, {{2, "", 1}});
        Heap(s, {{2, "", 2}, {2, "", 3}});
        Externals(s, {{"A", 0}});
        Externals(s, {{"B", 0}, {"C", 0}});
        Strings(s, std::string("one\0", 4), {0});
        Strings(s, std::string("two\0", 4), {0});
        Code(s, 2);
        Code(s, 9);
        Interfaces(s, {{"Exports", {{"Main", 8, {}}}}});
    });
    VM_CProgram program;
    ASSERT_EQ(VM_ELOAD_Ok, Load(image, program));
    ASSERT_EQ(1u, program.m_aoHeap.size());
    EXPECT_EQ(1, program.m_aoHeap[0].Get_i32Value());
    ASSERT_EQ(1u, program.m_apoExternalFunctions.size());
    EXPECT_EQ("A", program.m_apoExternalFunctions[0]->m_fn_sGetName());
    EXPECT_STREQ("two", program.m_fn_szGetString(0));
    EXPECT_EQ(9u, program.m_aucCode.size());
}

TEST_F(ProgramLoaderTest, CorruptProgramsFailAndLeaveThePreviousProgram)
{
    struct Case
    {
        const char* name;
        Bytes image;
        const char* report;
    };
    std::vector<Case> cases;
    cases.push_back({"wrong root id", scripttest::ChunkImage([](Chk_CSave& s) {
                         s.vOpenChunk(9, nullptr);
                         Minimal(s);
                         s.vCloseChunk(9);
                     }),
                     "chunk 9 found where chunk 2 belongs"});
    cases.push_back({"heap text longer than its chunk", Program([](Chk_CSave& s) {
                         Heap(s, {{1, "abc", 0, 5000}});
                         Minimal(s);
                     }),
                     "a heap text runs past the end of its chunk"});
    cases.push_back({"heap constant holding a pointer", Program([](Chk_CSave& s) {
                         Heap(s, {{5, "", 0x1000}});
                         Minimal(s);
                     }),
                     "a heap constant has tag 5"});
    cases.push_back({"heap constant holding a block", Program([](Chk_CSave& s) {
                         Heap(s, {{0x307, "", 0x1000}});
                         Minimal(s);
                     }),
                     "a heap constant has tag 7"});
    cases.push_back({"string offset outside the block", Program([](Chk_CSave& s) {
                         Strings(s, std::string("ab\0", 3), {0, 40});
                         Minimal(s);
                     }),
                     "a string offset lies outside the text block"});
    cases.push_back({"string without terminator", Program([](Chk_CSave& s) {
                         Strings(s, std::string("ab", 2), {0});
                         Minimal(s);
                     }),
                     "a string offset lies outside the text block"});
    cases.push_back({"entry outside the code", Program([](Chk_CSave& s) {
                         Code(s, 4);
                         Interfaces(s, {{"Exports", {{"Main", 4, {}}}}});
                     }),
                     "the entry 4 of Exports.Main lies outside the code (4 bytes)"});
    cases.push_back({"no code", Program([](Chk_CSave& s) { Interfaces(s, {{"Exports", {}}}); }),
                     "the program holds no code"});
    cases.push_back({"no interface", Program([](Chk_CSave& s) { Code(s, 4); }), "the program holds no export interface"});
    cases.push_back({"interface of the wrong id", Program([](Chk_CSave& s) {
                         Code(s, 4);
                         s.vOpenChunk(VM_CHUNK_Interfaces, nullptr);
                         s.vOpenArray(1);
                         s.vOpenChunk(VM_CHUNK_Message, "Main");
                         s.vCloseChunk(VM_CHUNK_Message);
                         s.vCloseArray();
                         s.vCloseChunk(VM_CHUNK_Interfaces);
                     }),
                     "chunk 48 found where chunk 32 belongs"});
    cases.push_back({"more interfaces than the chunk holds", Program([](Chk_CSave& s) {
                         Code(s, 4);
                         s.vOpenChunk(VM_CHUNK_Interfaces, nullptr);
                         s.vOpenArray(3);
                         s.vOpenChunk(VM_CHUNK_Interface, "Only");
                         s.vOpenArray(0);
                         s.vCloseArray();
                         s.vCloseChunk(VM_CHUNK_Interface);
                         s.vCloseArray();
                         s.vCloseChunk(VM_CHUNK_Interfaces);
                     }),
                     "an array count does not fit its chunk"});
    cases.push_back({"parameter types beyond their chunk", Program([](Chk_CSave& s) {
                         Code(s, 4);
                         s.vOpenChunk(VM_CHUNK_Interfaces, nullptr);
                         s.vOpenArray(1);
                         s.vOpenChunk(VM_CHUNK_Interface, "Exports");
                         s.vOpenArray(1);
                         s.vOpenChunk(VM_CHUNK_Message, "Main");
                         s.vOpenChunk(VM_CHUNK_MessageParameters, nullptr);
                         s.vOpenArray(3);
                         scripttest::Word(s, 0);
                         s.vCloseArray();
                         s.vCloseChunk(VM_CHUNK_MessageParameters);
                         s.vCloseChunk(VM_CHUNK_Message);
                         s.vCloseArray();
                         s.vCloseChunk(VM_CHUNK_Interface);
                         s.vCloseArray();
                         s.vCloseChunk(VM_CHUNK_Interfaces);
                     }),
                     "an array count does not fit its chunk"});
    Bytes damagedEnd = scripttest::AssembleImage(scripttest::SmallSource());
    damagedEnd[damagedEnd.size() - 5] ^= 0x40; // the code chunk's last padding or marker area
    // The root's end marker is the image's last word.
    Chk_StoreWord(damagedEnd.data() + damagedEnd.size() - 4, 0x12345678);
    cases.push_back({"damaged end marker", damagedEnd, "Corrupt script program"});

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        twktest::CapturedLog log;
        VM_CProgram program;
        ASSERT_EQ(VM_ELOAD_Ok, Load(scripttest::AssembleImage(scripttest::SmallSource()), program));
        EXPECT_NE(VM_ELOAD_Ok, Load(c.image, program));
        EXPECT_TRUE(log.Contains(c.report)) << log.Text();
        // The previous program is untouched.
        ASSERT_EQ(1u, program.m_apoInterfaces.size());
        EXPECT_NE(nullptr, program.m_apoInterfaces[0]->m_fn_poFindMessage("Main"));
        EXPECT_STREQ("constant", program.m_aoHeap.at(0).GetString());
    }
}

TEST_F(ProgramLoaderTest, EveryTruncationOfAProgramFailsCleanly)
{
    twktest::CapturedLog log; // keeps the reports out of the test output
    const Bytes image = scripttest::AssembleImage(scripttest::SmallSource());
    for (size_t size = 0; size < image.size(); size += 3)
    {
        const Bytes part(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(size));
        VM_CProgram program;
        const int32_t result = VM_LoadProgramImage(part.data(), static_cast<uint32_t>(part.size()), program);
        EXPECT_NE(VM_ELOAD_Ok, result) << size;
        EXPECT_TRUE(program.m_apoInterfaces.empty());
    }
}

// One byte of any chunk marker changed: the program fails to load, or loads exactly as it was
// (a separator or array marker holds no data); never a program with parts missing.
TEST_F(ProgramLoaderTest, EveryDamagedMarkerByteFailsTheLoadOrReadsTheSameProgram)
{
    twktest::CapturedLog log;
    const std::string bytes = twktest::ReadFile(std::string(TWK_SCRIPT_FIXTURE_DIR) + "/sample.wxe");
    const Bytes image(bytes.begin(), bytes.end());
    ASSERT_FALSE(image.empty());
    VM_CProgram original;
    ASSERT_EQ(VM_ELOAD_Ok, Load(image, original));
    ASSERT_EQ(image, VM_SaveProgramImage(original, false));
    int markers = 0;
    int failed = 0;
    for (size_t at = 0; at + 4 <= image.size(); at += 4)
    {
        const uint32_t word = Chk_LoadWord(image.data() + at);
        if (word != Chk_Begin && word != Chk_Separator && word != Chk_End && word != Chk_Array_Begin &&
            word != Chk_Array_End)
            continue;
        ++markers;
        for (size_t byte = at; byte < at + 4; ++byte)
        {
            SCOPED_TRACE(testing::Message() << "byte " << byte);
            Bytes damaged = image;
            damaged[byte] ^= 0x10;
            VM_CProgram program;
            const int32_t result = Load(damaged, program);
            if (result == VM_ELOAD_Ok)
            {
                EXPECT_EQ(image, VM_SaveProgramImage(program, false));
            }
            else
                ++failed;
        }
    }
    EXPECT_GT(markers, 50);
    EXPECT_GT(failed, 0);
}

TEST_F(ProgramLoaderTest, SavingAProgramFileReplacesItAtomically)
{
    twktest::TempDir dir;
    const std::string path = dir.File("TWK.wxe");
    twktest::WriteFile(path, "old program");
    // A second name of the old file: a save in place would change it too.
    ASSERT_EQ(0, ::link(path.c_str(), dir.File("old.wxe").c_str()));
    ASSERT_TRUE(VM_SaveProgramFile(scripttest::Assemble(scripttest::SmallSource()), path.c_str(), false));
    EXPECT_EQ("old program", twktest::ReadFile(dir.File("old.wxe")));
    VM_CProgram program;
    EXPECT_EQ(VM_ELOAD_Ok, VM_LoadProgramFile(path.c_str(), program));
    // Loading removes what a save killed before it finished left.
    twktest::WriteFile(path + ".tmp-Ab12Cd", "an interrupted save");
    EXPECT_EQ(VM_ELOAD_Ok, VM_LoadProgramFile(path.c_str(), program));
    // A folder that does not exist: nothing written, false.
    EXPECT_FALSE(VM_SaveProgramFile(program, dir.File("missing/TWK.wxe").c_str(), false));
    std::vector<Platform_DirEntry> entries;
    ASSERT_TRUE(Platform_ListDirectory(dir.Path(), entries));
    EXPECT_EQ(2u, entries.size()); // no temporary file left
}
