#include "script/vm_cdebugcall.h"
#include "script/vm_cparser.h"
#include "vm_test_builder.h"

using namespace vmtest;

namespace
{
struct SRecorder
{
    int calls = 0;
    uint32_t count = 0;
    std::vector<Net_CArgument> parameters;
    bool sameCellsAsGetParam = false;
};

void Record(void* user, VM_CMemory* memory, uint32_t count, Net_CArgument* parameters, Net_CArgument* result)
{
    SRecorder& recorder = *static_cast<SRecorder*>(user);
    ++recorder.calls;
    recorder.count = count;
    recorder.parameters.assign(parameters, parameters + count);
    recorder.sameCellsAsGetParam = count == 0 || memory->GetParam(0) == &parameters[0];
    result->SetFloat(2.5f);
}

void LeaveUntouched(void*, VM_CMemory*, uint32_t, Net_CArgument*, Net_CArgument*) {}

void Sum(void*, VM_CMemory*, uint32_t count, Net_CArgument* parameters, Net_CArgument* result)
{
    int32_t sum = 0;
    for (uint32_t i = 0; i < count; ++i)
        sum += parameters[i].Get_i32Value();
    result->SetInt(sum);
}

// Calls back into the script: runs the exported "twice" with its own argument.
void CallBack(void*, VM_CMemory* memory, uint32_t, Net_CArgument* parameters, Net_CArgument* result)
{
    memory->m_fn_iCallFunction("twice", 1, parameters, result);
}
}  // namespace

class VmCalls : public VmTest
{
protected:
    // Exports: twice(x) = 2x; viaNative(x) = native callBack(x) + 1; ext(a, b) = sum(a, b);
    // record(a, b) = record(a, b); unbound() = missing(); bad() = external 7.
    CodeBuilder Program()
    {
        CodeBuilder b;
        b.Op(VM_EOPCODE_nop);
        b.Label("twice").B4(VM_EOPCODE_enter, 0).PushLocal(0).Int(2).Op(VM_EOPCODE_mulInt).B4(VM_EOPCODE_returnValue, 1);
        b.Label("viaNative").B4(VM_EOPCODE_enter, 0).Int(1000).PushLocal(0).CallExt(2, 1).Op(VM_EOPCODE_addInt);
        b.B4(VM_EOPCODE_returnValue, 1);
        b.Label("ext").B4(VM_EOPCODE_enter, 0).PushLocal(0).PushLocal(1).CallExt(0, 2).B4(VM_EOPCODE_returnValue, 2);
        b.Label("record").B4(VM_EOPCODE_enter, 0).PushLocal(0).PushLocal(1).CallExt(1, 2).B4(VM_EOPCODE_returnValue, 2);
        b.Label("unbound").B4(VM_EOPCODE_enter, 0).Int(1).CallExt(3, 1).B4(VM_EOPCODE_returnValue, 0);
        b.Label("bad").B4(VM_EOPCODE_enter, 0).Int(5).CallExt(7, 0).Op(VM_EOPCODE_pop).B4(VM_EOPCODE_returnValue, 0);
        b.Label("args").B4(VM_EOPCODE_enter, 0).PushLocal(1).B4(VM_EOPCODE_returnValue, 2);
        return b;
    }
    void LoadProgram()
    {
        program = Program();
        Load(program, {}, {},
             {{"twice", "twice", 1}, {"viaNative", "viaNative", 1}, {"ext", "ext", 2}, {"record", "record", 2},
              {"unbound", "unbound", 0}, {"bad", "bad", 0}, {"args", "args", 2}, {"twice", "bad", 0}},
             {"sum", "record", "callBack", "missing", "sum"});
    }
    Net_CArgument Call(const char* name, std::vector<Net_CArgument> parameters)
    {
        Net_CArgument result;
        memory->m_fn_iCallFunction(name, static_cast<uint32_t>(parameters.size()), parameters.data(), &result);
        return result;
    }
    CodeBuilder program;
};

TEST_F(VmCalls, BindingByName)
{
    LoadProgram();
    twktest::CapturedLog log;
    EXPECT_TRUE(memory->m_fn_bLinkExternalFunction(nullptr, "sum", &Sum));
    EXPECT_EQ(memory->m_fn_iFindExternalFunction("sum"), 0);  // the first of two declarations
    EXPECT_EQ(memory->m_fn_poGetExternalFunction(4)->m_fn_GetCallback(), nullptr);
    EXPECT_EQ(memory->m_fn_iFindExternalFunction("nothing"), -1);
    EXPECT_FALSE(memory->m_fn_bLinkExternalFunction(nullptr, "nothing", &Sum));
    EXPECT_EQ(CountReports(log, "function nothing not found"), 1);
    EXPECT_TRUE(memory->m_fn_bLinkExternalFunction(nullptr, "sum", &Sum));
    EXPECT_EQ(CountReports(log, "external function aldready linked! : sum"), 1);
    memory->m_fn_vLinkExternalFunctionIfFree(nullptr, "sum", &LeaveUntouched);  // bound: silent, kept
    EXPECT_EQ(memory->m_fn_poGetExternalFunction(0)->m_fn_GetCallback(), &Sum);
    memory->m_fn_vLinkExternalFunctionIfFree(nullptr, "missing", &LeaveUntouched);
    EXPECT_EQ(memory->m_fn_poGetExternalFunction(3)->m_fn_GetCallback(), &LeaveUntouched);
    EXPECT_EQ(memory->m_fn_poGetExternalFunction(5), nullptr);
    EXPECT_EQ(CountReports(log, "index 5 out of range 5"), 1);
}

TEST_F(VmCalls, NativeHandlersReceiveTheArgumentCellsAndGiveTheResult)
{
    LoadProgram();
    SRecorder recorder;
    memory->m_fn_bLinkExternalFunction(&recorder, "record", &Record);
    memory->m_fn_bLinkExternalFunction(nullptr, "sum", &Sum);
    Net_CArgument r = Call("record", {IntArg(4), StrArg("x")});
    EXPECT_EQ(recorder.calls, 1);
    EXPECT_EQ(recorder.count, 2u);
    EXPECT_EQ(recorder.parameters[0].Get_i32Value(), 4);
    EXPECT_STREQ(recorder.parameters[1].GetString(), "x");
    EXPECT_TRUE(recorder.sameCellsAsGetParam);
    EXPECT_EQ(r.GetType(), f32t);
    EXPECT_FLOAT_EQ(r.GetFloat(), 2.5f);
    EXPECT_EQ(Call("ext", {IntArg(4), IntArg(5)}).Get_i32Value(), 9);
    EXPECT_EQ(memory->m_uiSP, 0u);
}

TEST_F(VmCalls, UnboundAndUnknownExternalFunctions)
{
    LoadProgram();
    twktest::CapturedLog log;
    EXPECT_EQ(Call("unbound", {}).GetType(), eNoType);
    EXPECT_EQ(CountReports(log, "pas de callback for function 'missing'"), 1);
    memory->m_fn_bLinkExternalFunction(nullptr, "missing", &LeaveUntouched);
    EXPECT_EQ(Call("unbound", {}).GetType(), eNoType);
    // An index outside the table: reported, the stack stays as it was (5 is then popped).
    EXPECT_EQ(Call("bad", {}).GetType(), eNoType);
    EXPECT_EQ(CountReports(log, "Could not retreive external fucntion"), 1);
    EXPECT_EQ(memory->m_uiSP, 0u);
}

TEST_F(VmCalls, ReentrantRunsStayBalanced)
{
    LoadProgram();
    memory->m_fn_bLinkExternalFunction(nullptr, "callBack", &CallBack);
    twktest::CapturedLog log;
    EXPECT_EQ(Call("viaNative", {IntArg(21)}).Get_i32Value(), 1042);
    EXPECT_EQ(memory->m_uiSP, 0u);
    EXPECT_EQ(memory->m_uiIP, 0u);
    EXPECT_EQ(CountReports(log, ""), 0) << log.Text();
}

TEST_F(VmCalls, CallsByNameFillMissingArguments)
{
    LoadProgram();
    twktest::CapturedLog log;
    Net_CArgument r = Call("args", {IntArg(1)});
    EXPECT_EQ(CountReports(log, "expecting 2 parameters for function args got 1"), 1);
    EXPECT_EQ(r.GetType(), eNoType);  // the second argument arrived empty
    EXPECT_EQ(Call("args", {IntArg(1), IntArg(2), IntArg(3)}).Get_i32Value(), 2);
    EXPECT_EQ(CountReports(log, "expecting 2 parameters for function args got 3"), 1);
    // Two messages of one name: the first wins.
    EXPECT_EQ(Call("twice", {IntArg(4)}).Get_i32Value(), 8);
    // A name of another interface is not exported: the result is untouched.
    memory->m_fn_poGetInterface(1)->m_fn_roAddMessage("hidden").m_fn_vSetEntry(program.At("twice"));
    Net_CArgument untouched = IntArg(77);
    memory->m_fn_iCallFunction("hidden", 0, nullptr, &untouched);
    EXPECT_EQ(untouched.Get_i32Value(), 77);
    EXPECT_EQ(CountReports(log, "function 'hidden' is not an exported function"), 1);
    EXPECT_EQ(memory->m_fn_poGetInterface(2), nullptr);
    EXPECT_EQ(CountReports(log, "index 2 out of range 2"), 1);
    EXPECT_EQ(memory->m_uiSP, 0u);
}

TEST_F(VmCalls, HostWithoutProgramAndScriptingSwitch)
{
    twktest::CapturedLog log;
    VM_CParser host;
    EXPECT_EQ(VM_CParser::m_fn_poGetHost(), &host);
    Net_CArgument result = IntArg(5);
    EXPECT_EQ(host.m_fn_iCallFunction("QZConstructor", 0, nullptr, &result), 0);
    EXPECT_EQ(CountReports(log, "no program compiled for function QZConstructor"), 1);
    EXPECT_EQ(result.Get_i32Value(), 5);
    host.m_fn_vSetScripting(false);
    EXPECT_EQ(VM_CParser::m_fn_iCallScriptFunction("QZConstructor", 0, nullptr, &result), 0);
    EXPECT_EQ(CountReports(log, "no program compiled"), 1);  // not called at all
    EXPECT_EQ(ScriptConsoleAction().Execute("help"), "");
}

TEST_F(VmCalls, HostLoadsTheProgramFileAndCallsByName)
{
    twktest::TempDir dir;
    // fnScriptConsoleAction(text) = text + "!" ; QZConstructor(a, b, c, d) = a + d
    CodeBuilder b;
    b.Op(VM_EOPCODE_nop);
    b.Label("console").B4(VM_EOPCODE_enter, 0).PushLocal(0).Str(0).Op(VM_EOPCODE_concat).B4(VM_EOPCODE_returnValue, 1);
    b.Label("ctor").B4(VM_EOPCODE_enter, 0).PushLocal(0).PushLocal(3).Op(VM_EOPCODE_addInt).B4(VM_EOPCODE_returnValue, 4);
    VM_CProgram program;
    program.m_aucCode = b.Finish();
    program.m_bHasCode = true;
    program.m_poStringTable = std::make_unique<VM_CStringTable>();
    program.m_poStringTable->m_fn_iAppendString("!");
    auto exports = std::make_unique<VM_CInterface>(nullptr, "exports");
    VM_CMessage& console = exports->m_fn_roAddMessage("fnScriptConsoleAction");
    console.m_fn_vSetEntry(b.At("console"));
    console.m_fn_vSetParameterTypes({0});
    VM_CMessage& ctor = exports->m_fn_roAddMessage("QZConstructor");
    ctor.m_fn_vSetEntry(b.At("ctor"));
    ctor.m_fn_vSetParameterTypes({0, 0, 0, 0});
    program.m_apoInterfaces.push_back(std::move(exports));
    const std::string file = dir.File("TWK.wxe");
    ASSERT_TRUE(VM_SaveProgramFile(program, file.c_str(), true));

    twktest::CapturedLog log;
    VM_CParser host;
    host.m_szProgramFileName = file;
    ASSERT_TRUE(host.m_fn_bInit({"a", "", "b"}));
    EXPECT_EQ(host.m_fn_roGetNames().size(), 2u);
    ASSERT_NE(host.m_fn_poGetMemory(), nullptr);
    EXPECT_EQ(host.m_fn_poGetMemory()->m_uiStackSize, VM_STACK_SIZE_DEBUG);
    EXPECT_NE(host.m_fn_poGetMemory()->m_fn_poGetDebugger(), nullptr);
    Net_CArgument parameters[4] = {IntArg(1), IntArg(2), IntArg(3), IntArg(4)};
    Net_CArgument result;
    EXPECT_EQ(VM_CParser::m_fn_iCallScriptFunction("QZConstructor", 4, parameters, &result), 0);
    EXPECT_EQ(result.Get_i32Value(), 5);
    EXPECT_EQ(ScriptConsoleAction().Execute("go"), "go!");
    EXPECT_EQ(CountReports(log, ""), 0) << log.Text();

    VM_CParser missing;
    missing.m_szProgramFileName = dir.File("absent.wxe");
    EXPECT_FALSE(missing.m_fn_bInit({}));
    EXPECT_EQ(CountReports(log, "We are going to force script compilation but no script filename has been set"), 1);
}

TEST_F(VmCalls, AnAbortedRunClosesItsDebugRecordsAndTheProgramStaysWhileRunning)
{
    // deep(): records itself, then recurses until the stack is full.
    CodeBuilder b;
    b.Op(VM_EOPCODE_nop).Label("deep").B4(VM_EOPCODE_enter, 0).B4(VM_EOPCODE_debugEnter, 0).Call("deep", 0);
    b.Op(VM_EOPCODE_debugLeave).B4(VM_EOPCODE_returnValue, 0);
    b.Label("reload").B4(VM_EOPCODE_enter, 0).CallExt(0, 0).B4(VM_EOPCODE_returnValue, 0);
    Load(b, {"deep"}, {}, {}, {"reload"}, 128);
    twktest::CapturedLog log;
    memory->m_fn_poGetDebugger()->m_fn_vPushCall("native caller", 0, 0);
    Run(b.At("deep"));
    EXPECT_EQ(memory->m_fn_poGetDebugger()->m_fn_iGetCallDepth(), 1);
    EXPECT_EQ(memory->m_fn_poGetDebugger()->m_fn_poGetCurrentCall()->m_szFunction, "native caller");
    memory->m_fn_poGetDebugger()->m_fn_vPopCall();

    memory->m_fn_bLinkExternalFunction(nullptr, "reload", [](void*, VM_CMemory* m, uint32_t, Net_CArgument*, Net_CArgument* r) {
        VM_CProgram empty;
        m->m_fn_vTakeProgram(empty);
        r->SetInt(m->m_fn_iLoadProgram("absent.wxe"));
    });
    EXPECT_EQ(Run(b.At("reload")).Get_i32Value(), VM_LOAD_WhileRunning);
    EXPECT_EQ(CountReports(log, "program replaced while a script runs"), 2);
    EXPECT_EQ(memory->m_uiCodeSize, static_cast<uint32_t>(b.code.size()));
}
