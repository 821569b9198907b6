#include "script/vm_cdebugcall.h"
#include "vm_test_builder.h"

using namespace vmtest;

class VmDebugCall : public VmTest
{
};

TEST_F(VmDebugCall, DumpTexts)
{
    VM_CDebugCall calls;
    EXPECT_EQ(VM_CDebugCall::m_fn_poGetCurrent(), &calls);
    EXPECT_EQ(calls.m_fn_vDump(), "KORSCRIPT CALL STACK:\nEmpty");
    calls.m_fn_vPushCall("Main", 0, 2);
    calls.m_fn_vSetLocation(12, "c:\\mods/scripts\\menu.ks", (3u << 16) | 12);
    calls.m_fn_vPushCall("OnClick", 4, 6);
    calls.m_fn_vSetLocation(40, "button.ks", 0);
    calls.m_fn_vStep(41);
    EXPECT_EQ(calls.m_fn_vDump(), "KORSCRIPT CALL STACK:\nmenu.ks(12): Main\nbutton.ks(41): OnClick\n");
    EXPECT_EQ(calls.m_fn_poGetCurrentCall()->m_uiOpCodeId, 41u);
    calls.m_fn_vPopCall();
    calls.m_fn_vPopCall();
    EXPECT_EQ(calls.m_fn_poGetCurrentCall(), nullptr);
}

TEST_F(VmDebugCall, OperationsWithoutAnOpenRecordOnlyReport)
{
    twktest::CapturedLog log;
    VM_CDebugCall calls;
    calls.m_fn_vPopCall();
    calls.m_fn_vAddLocal("x");
    calls.m_fn_vStep(3);
    EXPECT_EQ(CountReports(log, "stack is empty"), 3);
    EXPECT_EQ(calls.m_fn_iGetCallDepth(), 0);
    calls.m_fn_vPushCall("f", 0, 0);
    calls.m_fn_vSetLocalIndex(1);
    EXPECT_EQ(CountReports(log, "Invalid local variables count"), 1);
}

TEST_F(VmDebugCall, ArgumentsAndLocalsGetConsecutiveCellsAndTheCurrentType)
{
    VM_CDebugCall calls;
    calls.m_fn_vPushCall("f", 10, 12);
    calls.m_fn_vAddArgument("a");
    calls.m_fn_vAddArgument("b");
    calls.m_fn_vSetLocalType("Rider");
    calls.m_fn_vAddLocal("r1");
    calls.m_fn_vAddLocal("r2");
    calls.m_fn_vSetLocalIndex(3);
    const VM_CDebugCall::SCall* call = calls.m_fn_poGetCurrentCall();
    ASSERT_EQ(call->m_aoArguments.size(), 2u);
    EXPECT_EQ(call->m_aoArguments[1].m_uiCell, 11u);
    ASSERT_EQ(call->m_aoLocals.size(), 2u);
    EXPECT_EQ(call->m_aoLocals[0].m_szType, "Rider");
    EXPECT_EQ(call->m_aoLocals[1].m_szType, "Rider");
    EXPECT_EQ(call->m_aoLocals[0].m_uiCell, 12u);
    EXPECT_EQ(call->m_aoLocals[1].m_uiCell, 13u);
    EXPECT_EQ(calls.m_fn_poFindLocal(3), &call->m_aoLocals[1]);
    EXPECT_EQ(calls.m_fn_poFindLocal(0), nullptr);
}

TEST_F(VmDebugCall, TraceCounters)
{
    struct Case { int32_t calls, steps; int enter, leave, step; };
    for (Case c : {Case{1, 0, 1, 1, 0}, Case{0, 1, 1, 1, 1}, Case{-1, 0, 1, 0, 0}, Case{0, 0, 0, 0, 0}})
    {
        twktest::CapturedLog log;
        VM_CDebugCall calls;
        calls.m_iTraceCalls = c.calls;
        calls.m_iTraceSteps = c.steps;
        calls.m_fn_vPushCall("Outer", 0, 0);
        calls.m_fn_vPushCall("Inner", 0, 0);
        calls.m_fn_vSetLocation(7, "scripts\\race.ks", 0);
        calls.m_fn_vStep(8);
        calls.m_fn_vPopCall();
        int enter = 0, leave = 0, step = 0;
        for (const std::string& line : log.Lines())
        {
            enter += line.find("\t -> /Outer/Inner") != std::string::npos;
            leave += line.find("\t <- /Outer/Inner") != std::string::npos;
            step += line.find("*step*") != std::string::npos;
            if (line.find("/Outer/Inner") != std::string::npos || line.find("*step*") != std::string::npos)
            {
                EXPECT_NE(line.find("race.ks"), std::string::npos) << line;
            }
        }
        EXPECT_EQ(enter, c.enter) << c.calls << "/" << c.steps;
        EXPECT_EQ(leave, c.leave) << c.calls << "/" << c.steps;
        EXPECT_EQ(step, c.step) << c.calls << "/" << c.steps;
    }
}

TEST_F(VmDebugCall, DeepNestingIsReportedAndNeverWrittenBeyondTheRecords)
{
    twktest::CapturedLog log;
    VM_CDebugCall calls;
    for (int i = 0; i < 300; ++i)
        calls.m_fn_vPushCall("deep", 0, 0);
    EXPECT_EQ(calls.m_fn_iGetCallDepth(), 300);
    EXPECT_EQ(CountReports(log, "call stack too small: 256"), 1);
    EXPECT_EQ(CountReports(log, "call stack too small"), 45);
    for (int i = 0; i < 300; ++i)
        calls.m_fn_vPopCall();
    EXPECT_EQ(calls.m_fn_iGetCallDepth(), 0);
    EXPECT_EQ(calls.m_fn_poGetCurrentCall(), nullptr);
    EXPECT_EQ(CountReports(log, "stack is empty"), 0);
}

TEST_F(VmDebugCall, MemoryCallStackTextFollowsTheDebugInstructions)
{
    EXPECT_EQ(VM_CMemory::m_fn_szDumpCallStack(), "KorScript: Callstack is disabled");
    // f records itself and calls the native "dump", which keeps the call-stack text.
    CodeBuilder b;
    b.Op(VM_EOPCODE_nop).Label("f").B4(VM_EOPCODE_enter, 0).B4(VM_EOPCODE_debugEnter, 0);
    b.B6(VM_EOPCODE_debugLocation, 9, 1).B4(VM_EOPCODE_debugLine, 10).CallExt(0, 0).Op(VM_EOPCODE_pop);
    b.B6(VM_EOPCODE_debugLocation, 0x10000, 1).Op(VM_EOPCODE_debugLeave).Int(0).B4(VM_EOPCODE_returnValue, 0);
    Load(b, {"Race_Start", "data\\scripts\\race.ks"}, {}, {}, {"dump"});
    static std::string s_text;
    memory->m_fn_bLinkExternalFunction(nullptr, "dump", [](void*, VM_CMemory*, uint32_t, Net_CArgument*, Net_CArgument*) {
        s_text = VM_CMemory::m_fn_szDumpCallStack();
    });
    EXPECT_EQ(VM_CMemory::m_fn_szDumpCallStack(), "KorScript: Callstack is empty");
    twktest::CapturedLog log;
    Run(b.At("f"));
    EXPECT_EQ(s_text, "KorScript in current call: data\\scripts\\race.ks(10): Race_Start\n"
                      "KORSCRIPT CALL STACK:\nrace.ks(10): Race_Start\n");
    EXPECT_EQ(CountReports(log, "Bad index"), 1);  // a line beyond 0xFFFF
    EXPECT_EQ(memory->m_fn_poGetDebugger()->m_fn_iGetCallDepth(), 0);
}
