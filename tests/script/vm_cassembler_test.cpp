#include "script/vm_cassembler.h"

#include "script/vm_disassembler.h"
#include "script_test_support.h"

#include <filesystem>

namespace
{
using Bytes = std::vector<uint8_t>;

class AssemblerTest : public ::testing::Test
{
protected:
    void SetUp() override { twktest::ResetFoundationState(); }
    void TearDown() override { twktest::ResetFoundationState(); }
};

std::filesystem::path FixtureSources()
{
    return std::filesystem::path(__FILE__).parent_path() / "fixtures";
}

// Errors of a source that must not assemble.
std::vector<std::string> Errors(const std::string& source)
{
    VM_CAssembler assembler;
    EXPECT_FALSE(assembler.m_fn_bAssemble(source, "test.tws"));
    return assembler.m_fn_roGetErrors();
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Source -> file -> loaded -> text -> file again.
void ExpectRoundTrip(const std::string& source, bool compress)
{
    const Bytes first = scripttest::AssembleImage(source, compress);
    ASSERT_FALSE(first.empty());
    VM_CProgram loaded;
    ASSERT_EQ(VM_ELOAD_Ok, VM_LoadProgramImage(first.data(), static_cast<uint32_t>(first.size()), loaded));
    const std::string text = VM_Disassemble(loaded);
    const Bytes second = scripttest::AssembleImage(text, compress);
    EXPECT_EQ(first, second) << text;
    // Printing is stable too.
    VM_CProgram again;
    ASSERT_EQ(VM_ELOAD_Ok, VM_LoadProgramImage(second.data(), static_cast<uint32_t>(second.size()), again));
    EXPECT_EQ(text, VM_Disassemble(again));
}
}

TEST_F(AssemblerTest, FixturesSurviveAssembleDisassembleAssemble)
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(FixtureSources()))
    {
        if (entry.path().extension() != ".tws")
            continue;
        SCOPED_TRACE(entry.path().string());
        const std::string source = twktest::ReadFile(entry.path().string());
        for (bool compress : {false, true})
            ExpectRoundTrip(source, compress);
        ++count;
    }
    EXPECT_GE(count, 2);
}

TEST_F(AssemblerTest, BuildTimeFixturesAreTheAssemblersOutput)
{
    const std::string built = std::string(TWK_SCRIPT_FIXTURE_DIR) + "/recorder.wxe";
    const std::string bytes = twktest::ReadFile(built);
    const Bytes expected = scripttest::AssembleImage(twktest::ReadFile((FixtureSources() / "recorder.tws").string()));
    EXPECT_EQ(std::string(expected.begin(), expected.end()), bytes);
    VM_CProgram program;
    ASSERT_EQ(VM_ELOAD_Ok, VM_LoadProgramFile(built.c_str(), program));
    const VM_CInterface& exports = *program.m_apoInterfaces.at(0);
    EXPECT_EQ(20, exports.m_fn_iGetNumMessages());
    ASSERT_NE(nullptr, exports.m_fn_poFindMessage("SendInRaceEvent"));
    EXPECT_EQ(11u, exports.m_fn_poFindMessage("SendInRaceEvent")->m_fn_iGetFunctionNumParameters());
    EXPECT_EQ(4u, exports.m_fn_poFindMessage("QZConstructor")->m_fn_iGetFunctionNumParameters());
}

TEST_F(AssemblerTest, InstructionsEncodeLittleEndianBehindTheReservedNop)
{
    VM_CProgram program = scripttest::Assemble(".extern X\n"
                                               ".global g i:5\n"
                                               ".interface I\n"
                                               ".export F\n"
                                               ".func F args=2 locals=1\n"
                                               "  pushImmediate i:-1\n"
                                               "  push heap:g\n"
                                               "  store top:-2\n"
                                               "  call F,2\n"
                                               "  callExternal X ,0x102\n"
                                               "  pushString \"s\"\n"
                                               "  pushImmediate arg:9:0x85:513:0x01020304\n"
                                               "  return\n");
    const Bytes expected = {
        0x00,                                                 // reserved nop
        0x0E, 0x01, 0x00, 0x00, 0x00,                         // enter 1
        0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0x00, 0x00, 0x00, // pushImmediate i:-1
        0x02, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, // push heap:0
        0x17, 0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x02, 0x00, 0x00, // store top:-2
        0x0D, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00,             // call F(1), 2
        0x0F, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01,             // callExternal 0, 258
        0x05, 0x00, 0x00, 0x00, 0x00,                         // pushString 0
        0x04, 0x04, 0x03, 0x02, 0x01, 0x09, 0x85, 0x01, 0x02, // raw immediate
        0x11, 0x03, 0x00, 0x00, 0x00,                         // return 3 (arguments + locals)
    };
    EXPECT_EQ(expected, program.m_aucCode);
    EXPECT_EQ(2u, program.m_apoInterfaces[0]->m_fn_poFindMessage("F")->m_fn_iGetFunctionNumParameters());
}

TEST_F(AssemblerTest, StaticChecksReportTheirLine)
{
    const std::string head = ".interface I\n.export F\n.func F args=1 locals=1\n"; // lines 1-3
    struct Case
    {
        const char* body; // from line 4
        const char* error;
    };
    const std::vector<Case> cases = {
        {"  jump nowhere\n", "test.tws:4: error: unknown label 'nowhere'"},
        {"  nop\n  jump 3\n", "test.tws:5: error: code address 3 is not the start of an instruction"},
        {"  jump 5000\n", "test.tws:4: error: code address 5000 is not the start of an instruction"},
        {"  call F, 70000\n", "test.tws:4: error: operand '70000' does not fit 16 bits"},
        {"  newObject 0x100000000\n", "test.tws:4: error: operand '0x100000000' does not fit 32 bits"},
        {"  pushString 3\n", "test.tws:4: error: string 3 does not exist (0 strings)"},
        {"  callExternal 1, 0\n", "test.tws:4: error: external function 1 does not exist (0 declared)"},
        {"  callExternal Missing, 0\n", "test.tws:4: error: unknown external function 'Missing'"},
        {"  push heap:nothing\n", "test.tws:4: error: unknown global 'nothing'"},
        {"  push stack:x\n", "test.tws:4: error: malformed immediate 'stack:x'"},
        {"  pushImmediate arg:300:0:0:0\n", "test.tws:4: error: value '300' of immediate"},
        {"  return 5\n", "test.tws:4: error: 'return' pops 5 slots but the function has 2 arguments and locals"},
        {"  nop 1\n", "test.tws:4: error: 'nop' takes no operand"},
        {"  frobnicate\n", "test.tws:4: error: unknown instruction 'frobnicate'"},
        {"x:\nx:\n", "test.tws:5: error: label 'x' is defined twice"},
        {".message M entry=gone\n", "test.tws:4: error: unknown entry label 'gone'"},
        {".noreserve\n", "test.tws:4: error: .noreserve must come before any code"},
        {".heap tag:5:1\n", "test.tws:4: error: a heap constant cannot be written with tag 5"},
        {".string \"bad\\q\"\n", "test.tws:4: error: .string needs one text literal"},
        {".mystery\n", "test.tws:4: error: unknown directive '.mystery'"},
        // Functions: a source that closes them with .endfunc must close every one.
        {"  return\n.endfunc\n.endfunc\n", "test.tws:6: error: .endfunc without a function"},
        {".func G\n  return\n.endfunc\n", "test.tws:4: error: .func inside function 'F' (line 3) before its .endfunc"},
        {"  return\n.endfunc\n.func G\n  return\n", "test.tws:6: error: function 'G' is never closed by .endfunc"},
        {".interface I\n", "test.tws:4: error: interface 'I' is declared twice"},
        // Floats that are no finite value.
        {"  pushImmediate f:1e999999\n", "test.tws:4: error: float 'f:1e999999' is not a finite value within the float range"},
        {"  pushImmediate f:nan\n", "test.tws:4: error: float 'f:nan' is not a finite value"},
        {"  pushImmediate f:-inf\n", "test.tws:4: error: float 'f:-inf' is not a finite value"},
        {".heap f:nan\n", "test.tws:4: error: float 'f:nan' is not a finite value"},
        {".global big f:-1e40\n", "test.tws:4: error: float 'f:-1e40' is not a finite value"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        const std::string errors = Joined(Errors(head + c.body));
        EXPECT_NE(std::string::npos, errors.find(c.error)) << errors;
    }
    // The short form, without any .endfunc: each .func ends the one before.
    for (const std::string body : {"  return\n.func G\n  return\n", "  return\n.endfunc\n.func G\n  return\n.endfunc\n"})
    {
        VM_CAssembler assembler;
        EXPECT_TRUE(assembler.m_fn_bAssemble(head + body + "  pushImmediate f:1e-3\n", "test.tws"))
            << Joined(assembler.m_fn_roGetErrors());
    }
    const std::string none = Joined(Errors(".func F\n  return\n"));
    EXPECT_NE(std::string::npos, none.find("the program declares no interface")) << none;
}

TEST_F(AssemblerTest, DuplicateNamesAreWarnedAboutAndTheFirstWins)
{
    VM_CAssembler assembler;
    ASSERT_TRUE(assembler.m_fn_bAssemble(".extern A\n.extern A\n.interface I\n.export F\n.export F params=3 entry=F\n"
                                         ".func F\n  return\n",
                                         "dup.tws"));
    const std::string warnings = Joined(assembler.m_fn_roGetWarnings());
    EXPECT_NE(std::string::npos, warnings.find("dup.tws:2: warning: external function 'A' is declared twice")) << warnings;
    EXPECT_NE(std::string::npos, warnings.find("dup.tws:5: warning: message 'F' is declared twice")) << warnings;
    EXPECT_EQ(0u, assembler.m_fn_roGetProgram().m_apoInterfaces[0]->m_fn_poFindMessage("F")->m_fn_iGetFunctionNumParameters());
}

TEST_F(AssemblerTest, ForeignCodeWithoutReservedNopAndWithStrayBytesRoundTrips)
{
    VM_CProgram program;
    program.m_aucCode = {VM_EOPCODE_jump, 7, 0, 0, 0, 0xF0, VM_EOPCODE_nop, VM_EOPCODE_pop, VM_EOPCODE_enter, 1};
    program.m_bHasCode = true;
    program.m_poStringTable = std::make_unique<VM_CStringTable>();
    program.m_poStringTable->m_fn_iAppendString("same");
    program.m_poStringTable->m_fn_iAppendString("same"); // a duplicate is kept by index
    program.m_apoInterfaces.push_back(std::make_unique<VM_CInterface>(nullptr, "odd name"));
    program.m_apoInterfaces[0]->m_fn_roAddMessage("").m_fn_vSetEntry(0);
    const Bytes first = VM_SaveProgramImage(program, false);
    VM_CProgram loaded;
    ASSERT_EQ(VM_ELOAD_Ok, VM_LoadProgramImage(first.data(), static_cast<uint32_t>(first.size()), loaded));
    const std::string text = VM_Disassemble(loaded);
    EXPECT_NE(std::string::npos, text.find(".noreserve")) << text;
    EXPECT_NE(std::string::npos, text.find(".byte 240")) << text;
    EXPECT_EQ(first, scripttest::AssembleImage(text)) << text;
}
