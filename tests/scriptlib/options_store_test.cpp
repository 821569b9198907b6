// A compiled script program (assembled at build time) that keeps options in an XML file and
// copies notes between text files, loaded from its file and run by the interpreter.
#include "scriptlib/file_library.h"
#include "scriptlib/xml_library.h"

#include "foundation/mem_callocator.h"
#include "script/vm_cmemory.h"
#include "script/vm_handleregistry.h"
#include "script_test_machine.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using twktest::IntArg;
using twktest::StrArg;

namespace
{
class OptionsStoreScript : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        VM_HandleRegistry::ResetForTests();
        log.emplace();
        ASSERT_EQ(0, memory.m_fn_iLoadProgram(TWK_SCRIPT_FIXTURE_DIR "/options_store.wxe"));
        // The program declares 12 of the 31 XML functions and 5 of the 24 file functions.
        EXPECT_EQ(12, xml.RegisterScriptFunctions(memory));
        EXPECT_EQ(5, files.RegisterScriptFunctions(memory, &allocator));
        EXPECT_TRUE(log->Contains("function XML_GetSibling not found"));
        log.emplace(); // from here on, only the program's own reports
    }

    Net_CArgument Run(const char* function, std::vector<Net_CArgument> params)
    {
        Net_CArgument result;
        memory.m_fn_iCallFunction(function, static_cast<uint32_t>(params.size()), params.data(), &result);
        EXPECT_FALSE(memory.m_fn_bIsAborting()) << function;
        return result;
    }

    twktest::TempDir dir;
    std::optional<twktest::CapturedLog> log;
    VM_CMemory memory{nullptr, VM_STACK_SIZE_RELEASE, false};
    Mem_CAllocator allocator{"VM_CStdio"};
    VM_CXmlLibrary xml;
    VM_CStdio files;
};

TEST_F(OptionsStoreScript, OptionsSurviveASaveAndALoad)
{
    const std::string path = dir.File("options.xml");
    EXPECT_EQ(1, Run("SaveOptions", {StrArg(path.c_str()), IntArg(42), StrArg("Zoé")}).Get_i32Value());
    EXPECT_EQ("<Options volume=\"42\" name=\"Zo\xC3\xA9\" />\n", twktest::ReadFile(path));
    EXPECT_EQ(42, Run("LoadVolume", {StrArg(path.c_str())}).Get_i32Value());
    EXPECT_STREQ("Zoé", Run("LoadName", {StrArg(path.c_str())}).GetString());
    EXPECT_EQ(0u, xml.GetNumOwnedObjects()) << "the program deletes what it creates";
    EXPECT_EQ(0u, VM_HandleRegistry::Count());
    EXPECT_FALSE(log->Contains("ASSERT")) << log->Text();
}

TEST_F(OptionsStoreScript, MissingOptionsFileGivesTheDefaults)
{
    EXPECT_EQ(0, Run("LoadVolume", {StrArg(dir.File("none.xml").c_str())}).Get_i32Value());
    EXPECT_STREQ("", Run("LoadName", {StrArg(dir.File("none.xml").c_str())}).GetString());
    EXPECT_TRUE(log->Contains("XML Assert : Wrong Parameter Type (0)"));
    EXPECT_EQ(0u, VM_HandleRegistry::Count());
}

TEST_F(OptionsStoreScript, CopiesTheFirstNote)
{
    twktest::WriteFile(dir.File("notes.txt"), "; header\nabc\t\r\nsecond\n");
    const std::string digest =
        Run("CopyFirstNote", {StrArg(dir.File("notes.txt").c_str()), StrArg(dir.File("first.txt").c_str())}).GetString();
    EXPECT_EQ("abc\n", twktest::ReadFile(dir.File("first.txt")));
    EXPECT_EQ("0bee89b07a248e27c83fc3d5951213c1", digest); // MD5 of "abc\n"
    EXPECT_EQ(0u, files.GetNumOpenObjects());
}
}  // namespace
