// Registration of the standard library on the script host, and a compiled program (assembled at
// build time) that calls every function of the library once.
#include "scriptlib/vm_cstandardlibrary.h"

#include "foundation/file_folders.h"
#include "foundation/strings.h"
#include "platform/clipboard.h"
#include "platform/open_url.h"
#include "script/vm_cmemory.h"
#include "script/vm_cparser.h"
#include "script/vm_handleregistry.h"
#include "script_test_machine.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

using twktest::FloatArg;
using twktest::IntArg;
using twktest::ObjectArg;
using twktest::StrArg;

namespace
{
// The binding order of the library.
const std::vector<std::string> kRegistrationOrder = {
    "CompileScript", "DebugExit", "DebugCrashOnPurpose", "DebugAssertOnPurpose", "OpenWebBrowser",
    "strACPtoUTF8", "wstrlen", "wsubstring", "strlen", "strcmp", "strfind", "strReplaceAll", "strupr", "strlwr",
    "strtrim", "substring", "strcat",
    "ctoi", "ctoa", "itoc", "itoa", "itohex8", "atoi", "ftoa", "Formattedftoa", "itof", "ftoi", "ftoi_round",
    "ptoszx", "GetHMS", "GetLowerHMS", "RemoveWhiteSpace", "atof",
    "rand", "SetRandomSeed", "RestoreRandomSeed",
    "checkfilename",
    "GetBit", "SetBit", "GetFlagsUp", "GetFirstFlagUp", "abs", "fabs", "fmod", "cos", "sin", "tan", "acos", "asin",
    "atan", "sqrt", "pow", "exp", "log", "imin", "imax", "fmin", "fmax", "fclamp", "iclamp", "ceil", "floor",
    "fceil", "ffloor", "getratio", "getbetween", "getevolution", "MakeARGB", "MakeHexaARGB", "GetAlpha", "GetRed",
    "GetGreen", "GetBlue", "SetAlpha", "BlendARGB", "LogMemoryBlocks", "ClipboardCopyString", "ClipboardPasteString",
};

TEST(StandardLibraryRegistration, BindsTheFunctionsInOrder)
{
    std::vector<std::string> names;
    for (const ScriptLib_SFunction& function : VM_CStandardLibrary::GetScriptFunctions())
        names.push_back(function.m_szName);
    EXPECT_EQ(kRegistrationOrder, names);
    EXPECT_EQ(78u, std::set<std::string>(names.begin(), names.end()).size());
}

TEST(StandardLibraryRegistration, UndeclaredNamesAreReportedAndSkipped)
{
    twktest::ResetFoundationState();
    twktest::CapturedLog log;
    twktest::TestScriptMachine vm({"strlen", "Test_Other", "abs"});
    VM_CStandardLibrary library;
    EXPECT_EQ(2, library.RegisterScriptFunctions(vm.memory));
    EXPECT_TRUE(log.Contains("ASSERT ! function CompileScript not found (bFound)"));
    EXPECT_TRUE(log.Contains("function ClipboardPasteString not found"));
    EXPECT_TRUE(vm.IsBound("strlen"));
    EXPECT_TRUE(vm.IsBound("abs"));
    EXPECT_FALSE(vm.IsBound("Test_Other"));
    EXPECT_EQ(5, vm.Call("abs", {IntArg(-5)}).Get_i32Value());

    // Without a host (or a host without program) nothing is bound.
    EXPECT_EQ(0, library.RegisterScriptFunctions(static_cast<VM_CParser*>(nullptr)));
}

std::vector<std::string> g_aSpawned;
bool RecordSpawn(const std::vector<std::string>& argv)
{
    g_aSpawned.push_back(argv.size() == 2 ? argv[1] : "?");
    return true;
}
int g_iExitCode = -1;
void RecordExit(int code)
{
    g_iExitCode = code;
}

class StandardLibraryTour : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        log.emplace();
        VM_CStandardLibrary::ResetRandomGeneratorForTests();
        host.m_szProgramFileName = TWK_SCRIPT_FIXTURE_DIR "/stdlib_tour.wxe";
        ASSERT_TRUE(host.m_fn_bInit({}));
        ASSERT_EQ(VM_CStandardLibrary::NUM_FUNCTIONS, library.RegisterScriptFunctions(&host));
        Platform_SetClipboardBackend(&clipboard);
        m_pfnSpawner = Platform_SetSpawner(&RecordSpawn);
        m_pfnExit = VM_CStandardLibrary::SetExitFunction(&RecordExit);
        m_sBaseDir = File_szGetBaseDirectory();
        File_SetBaseDirectory(dir.Path().c_str());
        VM_HandleRegistry::Register(m_szTeam, VM_EHANDLE_Text);
    }
    void TearDown() override
    {
        VM_HandleRegistry::Unregister(m_szTeam);
        File_SetBaseDirectory(m_sBaseDir.c_str());
        VM_CStandardLibrary::SetExitFunction(m_pfnExit);
        Platform_SetSpawner(m_pfnSpawner);
        Platform_ResetClipboardForTests();
        VM_CStandardLibrary::ResetRandomGeneratorForTests();
    }

    Net_CArgument Run(const std::string& function, std::vector<Net_CArgument> params = {})
    {
        Net_CArgument result;
        host.m_fn_iCallFunction(function.c_str(), static_cast<uint32_t>(params.size()),
                                params.empty() ? nullptr : params.data(), &result);
        EXPECT_FALSE(host.m_fn_poGetMemory()->m_fn_bIsAborting()) << function;
        return result;
    }

    std::optional<twktest::CapturedLog> log;
    twktest::TempDir dir;
    VM_CParser host;
    VM_CStandardLibrary library;
    Platform_CInProcessClipboard clipboard;
    char m_szTeam[16] = "Team Kestrel";

private:
    Platform_FnSpawn m_pfnSpawner = nullptr;
    VM_CStandardLibrary::FnExit m_pfnExit = nullptr;
    std::string m_sBaseDir;
};

TEST_F(StandardLibraryTour, EveryFunctionIsDeclaredInOrderAndBoundToTheLibrary)
{
    EXPECT_EQ(&host, library.GetHost());
    VM_CMemory& memory = *host.m_fn_poGetMemory();
    ASSERT_EQ(78, memory.m_fn_iGetNumExternalFunctions());
    for (int32_t i = 0; i < 78; ++i)
    {
        const VM_CExternalFunction* function = memory.m_fn_poGetExternalFunction(i);
        ASSERT_NE(nullptr, function);
        EXPECT_EQ(kRegistrationOrder[static_cast<size_t>(i)], function->m_fn_sGetName());
        EXPECT_NE(nullptr, function->m_fn_GetCallback()) << function->m_fn_sGetName();
        EXPECT_EQ(&library, function->m_fn_pGetUserPointer()) << function->m_fn_sGetName();
    }
    EXPECT_FALSE(log->Contains("not found"));
}

TEST_F(StandardLibraryTour, EachFunctionOnceWithTheProgramsArguments)
{
    using Check = std::function<void(const Net_CArgument&)>;
    auto isText = [](std::string expected) -> Check {
        return [expected](const Net_CArgument& r) {
            ASSERT_EQ(szt, r.GetType());
            EXPECT_EQ(expected, r.GetString());
        };
    };
    auto isInt = [](int64_t expected) -> Check {
        return [expected](const Net_CArgument& r) {
            ASSERT_EQ(i32t, r.GetType());
            EXPECT_EQ(static_cast<int32_t>(expected), r.Get_i32Value());
        };
    };
    auto isFloat = [](float expected) -> Check {
        return [expected](const Net_CArgument& r) {
            ASSERT_EQ(f32t, r.GetType());
            EXPECT_FLOAT_EQ(expected, r.GetFloat());
        };
    };
    const Check isNone = [](const Net_CArgument& r) { EXPECT_EQ(eNoType, r.GetType()); };
    const std::string teamAddress =
        String_Printf("0x%x", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(m_szTeam)));

    // In the program's order; ClipboardPasteString follows the copy.
    const std::vector<std::pair<std::string, Check>> tour = {
        {"CompileScript", isNone},
        {"DebugExit", isNone},
        {"DebugCrashOnPurpose", isNone},
        {"DebugAssertOnPurpose", isNone},
        {"OpenWebBrowser", isNone},
        {"strACPtoUTF8", isText("abc")},
        {"wstrlen", isInt(5)},
        {"wsubstring", isText("\xC3\xA9" "bc")},
        {"strlen", isInt(3)},
        {"strcmp", isInt(-1)},
        {"strfind", isInt(2)},
        {"strReplaceAll", isText("aaaaaa")},
        {"strupr", isText("\xC3\x89LAN")},
        {"strlwr", isText("\xC3\xA9lan")},
        {"strtrim", isText("x y")},
        {"substring", isText("ell")},
        {"strcat", isText("abcd")},
        {"ctoi", isInt(7)},
        {"ctoa", isText(teamAddress)},
        {"itoc", isInt(65)},
        {"itoa", isText("-42")},
        {"itohex8", isText("34")},
        {"atoi", isInt(-12)},
        {"ftoa", isText("1.50000")},
        {"Formattedftoa", isText("  3.14")},
        {"itof", isFloat(3.0f)},
        {"ftoi", isInt(-2)},
        {"ftoi_round", isInt(3)},
        {"ptoszx", isText("Team Kestrel")},
        {"GetHMS", isText("1h02'03\"")},
        {"GetLowerHMS", isText("59''")},
        {"RemoveWhiteSpace", isText("abc")},
        {"atof", isFloat(2.5f)},
        {"rand", isInt(0)},
        {"SetRandomSeed", isNone},
        {"RestoreRandomSeed", isNone},
        {"checkfilename", isInt(1)},
        {"GetBit", isInt(1)},
        {"SetBit", isInt(2)},
        {"GetFlagsUp", isInt(32)},
        {"GetFirstFlagUp", isInt(3)},
        {"abs", isInt(5)},
        {"fabs", isFloat(1.5f)},
        {"fmod", isFloat(-1.5f)},
        {"cos", isFloat(1.0f)},
        {"sin", isFloat(0.0f)},
        {"tan", isFloat(0.0f)},
        {"acos", isFloat(0.0f)},
        {"asin", isFloat(0.0f)},
        {"atan", isFloat(0.0f)},
        {"sqrt", isFloat(3.0f)},
        {"pow", isFloat(1024.0f)},
        {"exp", isFloat(1.0f)},
        {"log", isFloat(0.0f)},
        {"imin", isInt(-4)},
        {"imax", isInt(3)},
        {"fmin", isFloat(-2.0f)},
        {"fmax", isFloat(1.5f)},
        {"fclamp", isFloat(0.5f)},
        {"iclamp", isInt(10)},
        {"ceil", isInt(-1)},
        {"floor", isInt(-2)},
        {"fceil", isFloat(2.0f)},
        {"ffloor", isFloat(1.0f)},
        {"getratio", isFloat(0.5f)},
        {"getbetween", isFloat(2.0f)},
        {"getevolution", isFloat(12.5f)},
        {"MakeARGB", isInt(0xFF123456)},
        {"MakeHexaARGB", isInt(0x80FF0000)},
        {"GetAlpha", isInt(255)},
        {"GetRed", isInt(0x12)},
        {"GetGreen", isInt(0x34)},
        {"GetBlue", isInt(0x56)},
        {"SetAlpha", isInt(0xAB345678)},
        {"BlendARGB", isInt(0xFF00FF00)},
        {"LogMemoryBlocks", isInt(0)},
        {"ClipboardCopyString", isFloat(1.0f)},
        {"ClipboardPasteString", isText("h\xC3\xA9llo")},
    };
    ASSERT_EQ(kRegistrationOrder.size(), tour.size());
    for (size_t i = 0; i < tour.size(); ++i)
    {
        ASSERT_EQ(kRegistrationOrder[i], tour[i].first);
        const bool takesHandle = tour[i].first == "ctoa" || tour[i].first == "ptoszx";
        const Net_CArgument result =
            takesHandle ? Run("T_" + tour[i].first, {ObjectArg(m_szTeam)}) : Run("T_" + tour[i].first);
        SCOPED_TRACE(tour[i].first);
        tour[i].second(result);
    }
    // The side effects of the system functions, through their test seams.
    EXPECT_EQ(0, g_iExitCode);
    EXPECT_EQ(std::vector<std::string>{"https://example.org/team?id=7"}, g_aSpawned);
    EXPECT_TRUE(twktest::ReadFile(dir.File("MemLog/MemorySumUp_Velmark.log")).find("Total Allocated") !=
                std::string::npos);
    // Every call was well formed: nothing was reported.
    EXPECT_FALSE(log->Contains("ASSERT")) << log->Text();
}

TEST_F(StandardLibraryTour, PageHelpersCombineFunctions)
{
    const struct
    {
        float seconds;
        const char* text;
    } gaps[] = {{42.4f, "+42''"}, {75.5f, "+1'16''"}, {3723.0f, "+1h02'03\""}};
    for (const auto& g : gaps)
        EXPECT_STREQ(g.text, Run("RaceGapText", {FloatArg(g.seconds)}).GetString());
    EXPECT_STREQ("\xC3\x89MILE #7", Run("PlayerTag", {StrArg("  \xC3\xA9mile "), IntArg(7)}).GetString());
}
}
