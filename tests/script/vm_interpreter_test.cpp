#include "vm_test_builder.h"

#include <climits>
#include <cmath>

using namespace vmtest;

namespace
{
uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// Code of one function without parameters: nop at 0 (so no entry equals the resting IP), then
// "f": enter 0, the body, returnValue 0.
template <class TBody>
CodeBuilder Function(TBody body)
{
    CodeBuilder b;
    b.Op(VM_EOPCODE_nop).Label("f").B4(VM_EOPCODE_enter, 0);
    body(b);
    b.B4(VM_EOPCODE_returnValue, 0);
    return b;
}
}  // namespace

class VmInterpreter : public VmTest
{
protected:
    Net_CArgument RunBody(const std::function<void(CodeBuilder&)>& body, const std::vector<std::string>& strings = {})
    {
        CodeBuilder b = Function(body);
        Load(b, strings);
        Net_CArgument r = Run(b.At("f"));
        EXPECT_EQ(memory->m_uiSP, 0u);
        EXPECT_EQ(memory->m_uiIP, 0u);
        return r;
    }
};

TEST_F(VmInterpreter, IntegerArithmeticAndLogic)
{
    struct Case { VM_EOpcode op; int32_t a, b, expected; const char* report; };
    const Case cases[] = {
        {VM_EOPCODE_addInt, 7, 5, 12, nullptr},
        {VM_EOPCODE_addInt, INT_MAX, 1, INT_MIN, nullptr},
        {VM_EOPCODE_subInt, 7, 5, 2, nullptr},
        {VM_EOPCODE_mulInt, -7, 5, -35, nullptr},
        {VM_EOPCODE_divInt, -7, 2, -3, nullptr},
        {VM_EOPCODE_modInt, -7, 2, -1, nullptr},
        {VM_EOPCODE_divInt, 7, 0, 0, "integer division by zero"},
        {VM_EOPCODE_modInt, 7, 0, 0, "integer division by zero"},
        {VM_EOPCODE_divInt, INT_MIN, -1, INT_MIN, "integer division overflow"},
        {VM_EOPCODE_modInt, INT_MIN, -1, 0, "integer division overflow"},
        {VM_EOPCODE_bitOr, 0x0F, 0x30, 0x3F, nullptr},
        {VM_EOPCODE_bitAnd, 0x0F, 0x3C, 0x0C, nullptr},
        {VM_EOPCODE_bitXor, 0x0F, 0x3C, 0x33, nullptr},
        {VM_EOPCODE_logicalOr, 0, 5, 1, nullptr},
        {VM_EOPCODE_logicalOr, 0, 0, 0, nullptr},
        {VM_EOPCODE_logicalAnd, 3, 5, 1, nullptr},
        {VM_EOPCODE_logicalAnd, 3, 0, 0, nullptr},
        {VM_EOPCODE_logicalXor, 6, 3, 5, nullptr},
    };
    for (const Case& c : cases)
    {
        twktest::CapturedLog log;
        Net_CArgument r = RunBody([&](CodeBuilder& b) { b.Int(c.a).Int(c.b).Op(c.op); });
        EXPECT_EQ(r.GetType(), i32t) << VM_FindOpcode(c.op)->m_szName;
        EXPECT_EQ(r.arg.m_i32Value, c.expected) << VM_FindOpcode(c.op)->m_szName << " " << c.a << " " << c.b;
        EXPECT_EQ(CountReports(log, c.report ? c.report : "ASSERT"), c.report ? 1 : 0) << log.Text();
    }
}

TEST_F(VmInterpreter, FloatArithmeticAndRawBits)
{
    struct Case { VM_EOpcode op; float a, b, expected; };
    const Case cases[] = {{VM_EOPCODE_addFloat, 1.5f, 2.25f, 3.75f},
                          {VM_EOPCODE_subFloat, 1.5f, 2.25f, -0.75f},
                          {VM_EOPCODE_mulFloat, 1.5f, -2.0f, -3.0f},
                          {VM_EOPCODE_divFloat, 3.0f, 2.0f, 1.5f}};
    for (const Case& c : cases)
    {
        Net_CArgument r = RunBody([&](CodeBuilder& b) { b.Float(c.a).Float(c.b).Op(c.op); });
        EXPECT_EQ(r.GetType(), f32t);
        EXPECT_FLOAT_EQ(r.arg.m_f32Value, c.expected);
    }
    // A float second and an integer top add their raw bits; the tag of the second stays.
    Net_CArgument r = RunBody([](CodeBuilder& b) { b.Float(1.0f).Int(1).Op(VM_EOPCODE_addInt); });
    EXPECT_EQ(r.GetType(), f32t);
    EXPECT_EQ(r.arg.m_u32Value, Bits(1.0f) + 1);
}

TEST_F(VmInterpreter, Comparisons)
{
    struct Case { VM_EOpcode op; bool floats; float a, b; int32_t expected; };
    const float nan = std::nanf("");
    const Case cases[] = {
        {VM_EOPCODE_equalInt, false, 3, 3, 1},        {VM_EOPCODE_notEqualInt, false, 3, 3, 0},
        {VM_EOPCODE_greaterInt, false, -1, -2, 1},    {VM_EOPCODE_lessInt, false, -1, -2, 0},
        {VM_EOPCODE_greaterEqualInt, false, 2, 2, 1}, {VM_EOPCODE_lessEqualInt, false, 3, 2, 0},
        {VM_EOPCODE_equalFloat, true, 0.5f, 0.5f, 1}, {VM_EOPCODE_notEqualFloat, true, nan, nan, 1},
        {VM_EOPCODE_equalFloat, true, nan, nan, 0},   {VM_EOPCODE_greaterFloat, true, 2.5f, 1.0f, 1},
        {VM_EOPCODE_lessFloat, true, nan, 1.0f, 0},   {VM_EOPCODE_greaterEqualFloat, true, 1.0f, 1.0f, 1},
        {VM_EOPCODE_lessEqualFloat, true, 1.5f, 1.0f, 0},
    };
    for (const Case& c : cases)
    {
        Net_CArgument r = RunBody([&](CodeBuilder& b) {
            if (c.floats)
                b.Float(c.a).Float(c.b);
            else
                b.Int(static_cast<int32_t>(c.a)).Int(static_cast<int32_t>(c.b));
            b.Op(c.op);
        });
        EXPECT_EQ(r.GetType(), i32t);
        EXPECT_EQ(r.arg.m_i32Value, c.expected) << VM_FindOpcode(c.op)->m_szName << " " << c.a << " " << c.b;
    }
}

TEST_F(VmInterpreter, StringComparisonsAndConcat)
{
    const std::vector<std::string> strings = {"abc", "abd", "ab", "a", "\xC3\xA9"};
    struct Case { VM_EOpcode op; uint32_t a, b; int32_t expected; };
    const Case cases[] = {
        {VM_EOPCODE_equalString, 0, 1, 0},        {VM_EOPCODE_equalString, 0, 0, 1},
        {VM_EOPCODE_notEqualString, 0, 1, 1},     {VM_EOPCODE_lessString, 0, 1, 1},
        {VM_EOPCODE_greaterString, 2, 3, 1},      {VM_EOPCODE_lessString, 2, 0, 1},
        {VM_EOPCODE_greaterEqualString, 3, 3, 1}, {VM_EOPCODE_lessEqualString, 1, 0, 0},
        {VM_EOPCODE_greaterString, 4, 0, 1},  // bytes compare unsigned
    };
    for (const Case& c : cases)
    {
        Net_CArgument r = RunBody([&](CodeBuilder& b) { b.Str(c.a).Str(c.b).Op(c.op); }, strings);
        EXPECT_EQ(r.GetType(), i32t);
        EXPECT_EQ(r.arg.m_i32Value, c.expected) << VM_FindOpcode(c.op)->m_szName << " " << c.a << " " << c.b;
    }
    Net_CArgument r = RunBody([](CodeBuilder& b) { b.Str(2).Str(0).Op(VM_EOPCODE_concat); }, strings);
    EXPECT_STREQ(r.GetString(), "ababc");
}

TEST_F(VmInterpreter, UnaryOperationsAndConversions)
{
    struct Case { const char* name; std::function<void(CodeBuilder&)> body; uint8_t tag; uint32_t bits; };
    const Case cases[] = {
        {"notInt 0", [](CodeBuilder& b) { b.Int(0).Op(VM_EOPCODE_notInt); }, i32t, 1},
        {"notInt 5", [](CodeBuilder& b) { b.Int(5).Op(VM_EOPCODE_notInt); }, i32t, 0},
        {"notFloat -0", [](CodeBuilder& b) { b.Float(-0.0f).Op(VM_EOPCODE_notFloat); }, i32t, 1},
        {"notFloat 2", [](CodeBuilder& b) { b.Float(2.0f).Op(VM_EOPCODE_notFloat); }, i32t, 0},
        {"bitNot", [](CodeBuilder& b) { b.Int(0x0F).Op(VM_EOPCODE_bitNot); }, i32t, 0xFFFFFFF0u},
        {"negInt", [](CodeBuilder& b) { b.Int(5).Op(VM_EOPCODE_negInt); }, i32t, static_cast<uint32_t>(-5)},
        {"negInt min", [](CodeBuilder& b) { b.Int(INT_MIN).Op(VM_EOPCODE_negInt); }, i32t, 0x80000000u},
        {"negFloat", [](CodeBuilder& b) { b.Float(1.5f).Op(VM_EOPCODE_negFloat); }, f32t, Bits(-1.5f)},
        {"toInt", [](CodeBuilder& b) { b.Float(-2.7f).Op(VM_EOPCODE_toInt); }, i32t, static_cast<uint32_t>(-2)},
        {"toFloat", [](CodeBuilder& b) { b.Int(3).Op(VM_EOPCODE_toFloat); }, f32t, Bits(3.0f)},
        {"toFloat empty", [](CodeBuilder& b) { b.A(VM_EOPCODE_pushImmediate, 0, eNoType, 127).Op(VM_EOPCODE_toFloat); }, f32t, 0},
    };
    for (const Case& c : cases)
    {
        Net_CArgument r = RunBody(c.body);
        EXPECT_EQ(r.GetType(), c.tag) << c.name;
        EXPECT_EQ(r.arg.m_u32Value, c.bits) << c.name;
    }
}

TEST_F(VmInterpreter, ArithmeticOnATextFreesItInsteadOfCorruptingIt)
{
    twktest::CapturedLog log;
    Net_CArgument r = RunBody([](CodeBuilder& b) { b.Str(0).Int(1).Op(VM_EOPCODE_addInt); }, {"text"});
    EXPECT_EQ(CountReports(log, "arithmetic on a text value"), 1);
    EXPECT_EQ(r.GetType(), eNoType);
    EXPECT_EQ(r.arg.m_u32Value, 1u);
}

TEST_F(VmInterpreter, ATextOperandReadsAsZeroNeverAsItsAddress)
{
    // A text holds an owned address: whichever side it stands on, arithmetic and comparisons
    // read it as 0, so the result never depends on where the text lives in memory.
    struct Case
    {
        const char* name;
        std::function<void(CodeBuilder&)> body;
        uint32_t tag;
        uint32_t bits;
    } cases[] = {
        {"int + text", [](CodeBuilder& b) { b.Int(7).Str(0).Op(VM_EOPCODE_addInt); }, i32t, 7},
        {"int | text", [](CodeBuilder& b) { b.Int(0).Str(0).Op(VM_EOPCODE_bitOr); }, i32t, 0},
        {"float * text", [](CodeBuilder& b) { b.Float(2.0f).Str(0).Op(VM_EOPCODE_mulFloat); }, f32t, Bits(0.0f)},
        {"int == text", [](CodeBuilder& b) { b.Int(0).Str(0).Op(VM_EOPCODE_equalInt); }, i32t, 1},
        {"text == int", [](CodeBuilder& b) { b.Str(0).Int(0).Op(VM_EOPCODE_equalInt); }, i32t, 1},
        {"float < text", [](CodeBuilder& b) { b.Float(-1.0f).Str(0).Op(VM_EOPCODE_lessFloat); }, i32t, 1},
    };
    for (const Case& c : cases)
    {
        twktest::CapturedLog log;
        Net_CArgument r = RunBody(c.body, {"text"});
        EXPECT_EQ(r.GetType(), c.tag) << c.name;
        EXPECT_EQ(r.arg.m_u32Value, c.bits) << c.name;
        EXPECT_EQ(CountReports(log, "arithmetic on a text value"), 1) << c.name;
    }
}

TEST_F(VmInterpreter, ExportedFunctionWithArgumentsAndLocal)
{
    // f(a, b): enter 1; local = a + b; return local.
    CodeBuilder b;
    b.Op(VM_EOPCODE_nop).Label("f").B4(VM_EOPCODE_enter, 1).PushLocal(0).PushLocal(1).Op(VM_EOPCODE_addInt);
    b.StoreLocal(2).PushLocal(2).B4(VM_EOPCODE_returnValue, 3);
    Load(b);
    Net_CArgument r = Run(b.At("f"), {IntArg(40), IntArg(2)});
    EXPECT_EQ(r.Get_i32Value(), 42);
    EXPECT_EQ(memory->m_uiSP, 0u);
    EXPECT_EQ(memory->m_uiStackIndex, 0u);
    // The return without a value leaves an empty result.
    CodeBuilder v;
    v.Op(VM_EOPCODE_nop).Label("f").B4(VM_EOPCODE_enter, 0).Int(9).Op(VM_EOPCODE_pop).B4(VM_EOPCODE_return, 1);
    Load(v);
    EXPECT_EQ(Run(v.At("f"), {IntArg(1)}).GetType(), eNoType);
    EXPECT_EQ(memory->m_uiSP, 0u);
}

TEST_F(VmInterpreter, ScriptCallsRecursionAndLoops)
{
    // fact(n) = n <= 1 ? 1 : n * fact(n - 1)
    CodeBuilder b;
    b.Op(VM_EOPCODE_nop);
    b.Label("fact").B4(VM_EOPCODE_enter, 0).PushLocal(0).Int(1).Op(VM_EOPCODE_lessEqualInt);
    b.B4(VM_EOPCODE_jumpIfZero, "recurse").Int(1).B4(VM_EOPCODE_returnValue, 1);
    b.Label("recurse").PushLocal(0).PushLocal(0).Int(1).Op(VM_EOPCODE_subInt).Call("fact", 1);
    b.Op(VM_EOPCODE_mulInt).B4(VM_EOPCODE_returnValue, 1);
    // sum(n): s = 0; while (n != 0) { s += n; n -= 1 } return s  (local s at 1)
    b.Label("sum").B4(VM_EOPCODE_enter, 1).Int(0).StoreLocal(1);
    b.Label("loop").PushLocal(0).B4(VM_EOPCODE_jumpIfZero, "done");
    b.PushLocal(1).PushLocal(0).Op(VM_EOPCODE_addInt).StoreLocal(1);
    b.PushLocal(0).Int(1).Op(VM_EOPCODE_subInt).StoreLocal(0).B4(VM_EOPCODE_jump, "loop");
    b.Label("done").PushLocal(1).B4(VM_EOPCODE_returnValue, 2);
    // indirect(n): calls fact through a function pointer kept in local 1
    b.Label("indirect").B4(VM_EOPCODE_enter, 1).B6(VM_EOPCODE_pushCode, "fact", 0).StoreLocal(1);
    b.PushLocal(0).Addr(VM_EOPCODE_callIndirect, 1, VM_EPOINTER_Local, 1).B4(VM_EOPCODE_returnValue, 2);
    Load(b);
    EXPECT_EQ(Run(b.At("fact"), {IntArg(10)}).Get_i32Value(), 3628800);
    EXPECT_EQ(Run(b.At("sum"), {IntArg(100)}).Get_i32Value(), 5050);
    EXPECT_EQ(Run(b.At("indirect"), {IntArg(5)}).Get_i32Value(), 120);
    EXPECT_EQ(memory->m_uiSP, 0u);
}

TEST_F(VmInterpreter, ReferencesWriteThroughToTheCaller)
{
    // inc(&x): *x = *x + 1 ; main: local v = 5; inc(&v); return v
    CodeBuilder b;
    b.Op(VM_EOPCODE_nop);
    b.Label("inc").B4(VM_EOPCODE_enter, 0).PushLocal(0).Int(1).Op(VM_EOPCODE_addInt).StoreLocal(0);
    b.B4(VM_EOPCODE_return, 1);
    b.Label("main").B4(VM_EOPCODE_enter, 1).Int(5).StoreLocal(0);
    b.Addr(VM_EOPCODE_pushRef, 0, VM_EPOINTER_Local).Call("inc", 1).Op(VM_EOPCODE_pop);
    b.PushLocal(0).B4(VM_EOPCODE_returnValue, 1);
    Load(b);
    EXPECT_EQ(Run(b.At("main")).Get_i32Value(), 6);
}

TEST_F(VmInterpreter, HeapReadsAndWritesAreBounded)
{
    std::vector<Net_CArgument> heap(2);
    heap[0].SetInt(11);
    heap[1].SetString("global");
    CodeBuilder b;
    b.Op(VM_EOPCODE_nop);
    b.Label("read").B4(VM_EOPCODE_enter, 0).PushHeap(1).B4(VM_EOPCODE_returnValue, 0);
    b.Label("write").B4(VM_EOPCODE_enter, 0).Int(7).Addr(VM_EOPCODE_store, 0, VM_EPOINTER_Heap);
    b.Int(8).Addr(VM_EOPCODE_store, 2, VM_EPOINTER_Heap).PushHeap(0).B4(VM_EOPCODE_returnValue, 0);
    b.Label("outside").B4(VM_EOPCODE_enter, 0).PushHeap(2).B4(VM_EOPCODE_returnValue, 0);
    b.Label("indexed").B4(VM_EOPCODE_enter, 0).Int(1).Addr(VM_EOPCODE_loadIndexed, 0, VM_EPOINTER_Heap);
    b.B4(VM_EOPCODE_returnValue, 0);
    b.Label("indexedOut").B4(VM_EOPCODE_enter, 0).Int(-1).Addr(VM_EOPCODE_loadIndexed, 0, VM_EPOINTER_Heap);
    b.B4(VM_EOPCODE_returnValue, 0);
    Load(b, {}, std::move(heap));
    twktest::CapturedLog log;
    EXPECT_STREQ(Run(b.At("read")).GetString(), "global");
    EXPECT_EQ(Run(b.At("write")).Get_i32Value(), 7);
    EXPECT_EQ(CountReports(log, "tried to write to heap at 2 whereas memory size is 2."), 1);
    EXPECT_EQ(Run(b.At("outside")).GetType(), eNoType);
    EXPECT_EQ(CountReports(log, "tried to read from heap at 2 whereas memory size is 2."), 1);
    EXPECT_STREQ(Run(b.At("indexed")).GetString(), "global");
    EXPECT_EQ(Run(b.At("indexedOut")).GetType(), eNoType);
    EXPECT_EQ(memory->m_uiSP, 0u);
}

TEST_F(VmInterpreter, ArraysElementsAndClamping)
{
    // a = new array(4); a[i] = 10 * i; return a[index] (index clamped)
    CodeBuilder b;
    b.Op(VM_EOPCODE_nop);
    b.Label("f").B4(VM_EOPCODE_enter, 2).Int(4).Op(VM_EOPCODE_newArray).StoreLocal(1);
    for (int i = 0; i < 4; ++i)
        b.PushLocal(1).Int(i).Op(VM_EOPCODE_elementAddress).Int(10 * i).Op(VM_EOPCODE_storeElement);
    b.PushLocal(1).PushLocal(0).Op(VM_EOPCODE_elementAddress).Op(VM_EOPCODE_dereference).StoreLocal(0);
    b.PushLocal(1).Op(VM_EOPCODE_delete).PushLocal(0).B4(VM_EOPCODE_returnValue, 3);
    Load(b);
    struct Case { int32_t index, expected; };
    for (Case c : {Case{0, 0}, Case{2, 20}, Case{3, 30}, Case{-5, 0}, Case{9, 30}})
        EXPECT_EQ(Run(b.At("f"), {IntArg(c.index)}).Get_i32Value(), c.expected) << c.index;
    EXPECT_EQ(memory->m_fn_uiGetNumBlocks(), 0u);
}

TEST_F(VmInterpreter, ArraySizesOutsideTheCountAreRefused)
{
    struct Case { int32_t size; bool created; int reports; };
    for (Case c : {Case{1, true, 0}, Case{2000, true, 1}, Case{65535, true, 1}, Case{0, false, 1},
                   Case{-3, false, 1}, Case{65536, false, 2}, Case{INT_MAX, false, 2}})
    {
        twktest::CapturedLog log;
        CodeBuilder b;
        b.Op(VM_EOPCODE_nop).Label("f").B4(VM_EOPCODE_enter, 0).Int(c.size).Op(VM_EOPCODE_newArray);
        b.B4(VM_EOPCODE_returnValue, 0);
        Load(b);
        Net_CArgument r = Run(b.At("f"));
        EXPECT_EQ(r.GetType(), dynamict) << c.size;
        EXPECT_EQ(r.GetDynamic() != nullptr, c.created) << c.size;
        EXPECT_EQ(r.GetCount(), c.created ? static_cast<uint32_t>(c.size) : 0u) << c.size;
        EXPECT_EQ(memory->m_fn_uiCellsFrom(r.GetDynamic()), c.created ? static_cast<uint32_t>(c.size) : 0u);
        EXPECT_EQ(CountReports(log, "array size"), c.reports) << c.size << log.Text();
    }
}

TEST_F(VmInterpreter, StaleAndForeignPointersAreNeverFollowed)
{
    twktest::CapturedLog log;
    // Keep a copy of the array in local 1, delete through local 0, then use the stale copy.
    CodeBuilder b;
    b.Op(VM_EOPCODE_nop).Label("stale").B4(VM_EOPCODE_enter, 2).Int(3).Op(VM_EOPCODE_newArray).StoreLocal(0);
    b.PushLocal(0).StoreLocal(1).PushLocal(0).Op(VM_EOPCODE_delete);
    b.PushLocal(1).Int(1).Op(VM_EOPCODE_elementAddress).Int(5).Op(VM_EOPCODE_storeElement);
    b.PushLocal(1).Op(VM_EOPCODE_dereference).B4(VM_EOPCODE_returnValue, 2);
    // pushObject turns an integer into a pointer; it addresses no block.
    b.Label("forged").B4(VM_EOPCODE_enter, 0).Int(0x1000).StoreLocal(0);
    b.Addr(VM_EOPCODE_pushObject, 0, VM_EPOINTER_Local).Op(VM_EOPCODE_dereference).B4(VM_EOPCODE_returnValue, 0);
    // An immediate may not carry a pointer value.
    b.Label("immediate").B4(VM_EOPCODE_enter, 0).A(VM_EOPCODE_pushImmediate, 0x1234, dynamict, 127);
    b.Op(VM_EOPCODE_delete).Int(1).B4(VM_EOPCODE_returnValue, 0);
    b.Label("null").B4(VM_EOPCODE_enter, 0).Int(0).Op(VM_EOPCODE_dereference).B4(VM_EOPCODE_returnValue, 0);
    Load(b);
    EXPECT_EQ(Run(b.At("stale")).GetType(), eNoType);
    EXPECT_EQ(CountReports(log, "store into no array element"), 1);
    EXPECT_EQ(CountReports(log, "Dereferencing of no array element"), 1);
    EXPECT_EQ(Run(b.At("forged")).GetType(), eNoType);
    EXPECT_EQ(CountReports(log, "Dereferencing of no array element"), 2);
    EXPECT_EQ(Run(b.At("immediate")).Get_i32Value(), 1);
    EXPECT_EQ(CountReports(log, "bad immediate tag 5"), 1);
    EXPECT_EQ(Run(b.At("null")).GetType(), eNoType);
    EXPECT_EQ(CountReports(log, "Dereferencing of nullptr"), 1);
    EXPECT_EQ(memory->m_uiSP, 0u);
}

TEST_F(VmInterpreter, ObjectsAndTheAssignmentTypeCheck)
{
    // o = new Rider (2 fields + class); declared type of local 0 is "Team".
    CodeBuilder b;
    b.Op(VM_EOPCODE_nop).Label("f").B4(VM_EOPCODE_enter, 1).B4(VM_EOPCODE_debugEnter, 2);
    b.B4(VM_EOPCODE_debugType, 1).B4(VM_EOPCODE_debugLocal, 3).B4(VM_EOPCODE_debugLocalIndex, 0);
    b.B4(VM_EOPCODE_newObject, 2).B4(VM_EOPCODE_setClass, 0).StoreLocal(0);
    b.A(VM_EOPCODE_debugCheckAssignment, 0, pointert, 1);
    b.PushLocal(0).Int(2).Op(VM_EOPCODE_elementAddress).Op(VM_EOPCODE_dereference).StoreLocal(0);
    b.Op(VM_EOPCODE_debugLeave).PushLocal(0).B4(VM_EOPCODE_returnValue, 1);
    Load(b, {"Rider", "Team", "f", "o"});
    twktest::CapturedLog log;
    Net_CArgument r = Run(b.At("f"));
    EXPECT_EQ(r.Get_i32Value(), 0);  // the class slot holds the string index of "Rider"
    EXPECT_EQ(CountReports(log, "Mismatched assignment: Team is assigned Rider"), 1);
    EXPECT_EQ(memory->m_fn_uiGetNumBlocks(), 1u);  // never deleted: freed with the memory
}

TEST_F(VmInterpreter, FullStackAbortsTheRunCleanly)
{
    // Endless recursion.
    CodeBuilder b;
    b.Op(VM_EOPCODE_nop).Label("deep").B4(VM_EOPCODE_enter, 1).PushLocal(0).Call("deep", 1);
    b.B4(VM_EOPCODE_returnValue, 2);
    b.Label("ok").B4(VM_EOPCODE_enter, 0).Int(3).B4(VM_EOPCODE_returnValue, 0);
    Load(b, {}, {}, {}, {}, 256);
    twktest::CapturedLog log;
    Net_CArgument r = IntArg(99);
    memory->m_fn_iRun(b.At("deep"), 1, &r, &r);
    EXPECT_EQ(r.GetType(), eNoType);
    EXPECT_EQ(memory->m_uiSP, 0u);
    EXPECT_EQ(memory->m_uiIP, 0u);
    EXPECT_EQ(memory->m_uiStackIndex, 0u);
    EXPECT_EQ(CountReports(log, "script run aborted: stack full"), 1);
    EXPECT_EQ(CountReports(log, "Hungry Heh ? (stack size=256)"), 1);
    EXPECT_FALSE(memory->m_fn_bIsAborting());
    EXPECT_EQ(Run(b.At("ok")).Get_i32Value(), 3);  // the memory stays usable
}

TEST_F(VmInterpreter, BadCodeAbortsTheRun)
{
    struct Case { const char* name; std::function<void(CodeBuilder&)> build; const char* report; };
    const Case cases[] = {
        {"operands beyond the code", [](CodeBuilder& b) { b.code.push_back(VM_EOPCODE_pushImmediate); b.code.push_back(1); },
         "lie beyond the code"},
        {"jump into an instruction", [](CodeBuilder& b) { b.B4(VM_EOPCODE_jump, b.At("f") + 1); },
         "jump into the middle of an instruction"},
        {"falls off the end", [](CodeBuilder& b) { b.Int(1); }, "execution left the code"},
        {"stack underflow", [](CodeBuilder& b) { b.Op(VM_EOPCODE_pop).Op(VM_EOPCODE_pop).Op(VM_EOPCODE_addInt); },
         "stack underflow at"},
        {"return pops the caller's cells", [](CodeBuilder& b) { b.B4(VM_EOPCODE_return, 3); }, "stack underflow in a return"},
        {"step limit", [](CodeBuilder& b) { b.Label("loop").B4(VM_EOPCODE_jump, "loop"); }, "step limit reached"},
    };
    for (const Case& c : cases)
    {
        twktest::CapturedLog log;
        CodeBuilder b;
        b.Op(VM_EOPCODE_nop).Label("f").B4(VM_EOPCODE_enter, 0);
        c.build(b);
        Load(b);
        memory->m_uiStepLimit = 1000;
        // Two cells of a caller lie below the run; they stay.
        memory->m_fn_vPush(IntArg(1));
        memory->m_fn_vPush(StrArg("caller"));
        Net_CArgument r = IntArg(5);
        memory->m_fn_iRun(b.At("f"), 0, nullptr, &r);
        EXPECT_EQ(memory->m_uiSP, 2u) << c.name;
        EXPECT_STREQ(memory->m_fn_poGetStackSlot(1)->GetString(), "caller") << c.name;
        memory->m_fn_vPopN(2);
        EXPECT_EQ(r.GetType(), eNoType) << c.name;
        EXPECT_EQ(memory->m_uiSP, 0u) << c.name;
        EXPECT_EQ(CountReports(log, c.report), 1) << c.name << log.Text();
    }
}

TEST_F(VmInterpreter, UnknownOpcodeCostsTwoReportsAndOneByte)
{
    twktest::CapturedLog log;
    CodeBuilder b;
    b.Op(VM_EOPCODE_nop).Label("f").B4(VM_EOPCODE_enter, 0);
    b.code.push_back(200);
    b.Int(4).B4(VM_EOPCODE_returnValue, 0);
    Load(b);
    EXPECT_EQ(Run(b.At("f")).Get_i32Value(), 4);
    EXPECT_EQ(CountReports(log, "Unexpected Opcode"), 1);
    EXPECT_EQ(CountReports(log, "opcode does not exist"), 1);
}

TEST_F(VmInterpreter, StoreIndexedAndRefIndexedAddressLocals)
{
    // locals 0..2 of an array in the frame; v[i] = 7 through storeIndexed, read back through refIndexed.
    CodeBuilder b;
    b.Op(VM_EOPCODE_nop).Label("f").B4(VM_EOPCODE_enter, 3);
    b.Int(1).Int(7).Addr(VM_EOPCODE_storeIndexed, 0, VM_EPOINTER_Local);
    b.Int(1).Addr(VM_EOPCODE_refIndexed, 0, VM_EPOINTER_Local).StoreLocal(2);  // local 2 refers to local 1
    b.Int(9).StoreLocal(2);  // written through the reference into local 1
    b.PushLocal(1).B4(VM_EOPCODE_returnValue, 3);
    Load(b);
    EXPECT_EQ(Run(b.At("f")).Get_i32Value(), 9);
}

TEST_F(VmInterpreter, OutputAssertAndCheckpoint)
{
    twktest::CapturedLog log;
    CodeBuilder b;
    b.Op(VM_EOPCODE_nop).Label("f").B4(VM_EOPCODE_enter, 0).B4(VM_EOPCODE_debugEnter, 2);
    b.B6(VM_EOPCODE_debugLocation, 12, 1).Op(VM_EOPCODE_checkpoint);
    b.Str(0).B6(VM_EOPCODE_assert, 33, 1).Int(1).Op(VM_EOPCODE_output).Op(VM_EOPCODE_debugLeave);
    b.Int(2).B4(VM_EOPCODE_returnValue, 0);
    Load(b, {"speed > 0", "scripts\\race.ks", "f"});
    EXPECT_EQ(Run(b.At("f")).Get_i32Value(), 2);
    EXPECT_TRUE(log.Contains("ASSERT ! speed > 0 (speed > 0)")) << log.Text();
    EXPECT_TRUE(log.Contains("race.ks")) << log.Text();
    EXPECT_TRUE(log.Contains("checkpoint")) << log.Text();
}

TEST_F(VmInterpreter, ArrayElementPassedByReferenceAndFrameBase)
{
    // set(&e): e = 42 ; main: a = new array(3); set(&a[1]); return a[1]
    CodeBuilder b;
    b.Op(VM_EOPCODE_nop);
    b.Label("set").B4(VM_EOPCODE_enter, 0).Int(42).StoreLocal(0).B4(VM_EOPCODE_return, 1);
    b.Label("main").B4(VM_EOPCODE_enter, 1).Int(3).Op(VM_EOPCODE_newArray).StoreLocal(0);
    b.PushLocal(0).Int(1).Op(VM_EOPCODE_elementAddress).Op(VM_EOPCODE_makeReference).Call("set", 1).Op(VM_EOPCODE_pop);
    b.PushLocal(0).Int(1).Op(VM_EOPCODE_elementAddress).Op(VM_EOPCODE_dereference);
    b.PushLocal(0).Op(VM_EOPCODE_delete).B4(VM_EOPCODE_returnValue, 1);
    // base(): the frame base of a function called from main2 (main2's frame: 2 cells, then 1 argument).
    b.Label("base").B4(VM_EOPCODE_enter, 0).Int(1).Op(VM_EOPCODE_addFrameBase).B4(VM_EOPCODE_returnValue, 1);
    b.Label("main2").B4(VM_EOPCODE_enter, 0).Int(0).Call("base", 1).B4(VM_EOPCODE_returnValue, 0);
    Load(b);
    twktest::CapturedLog log;
    EXPECT_EQ(Run(b.At("main")).Get_i32Value(), 42);
    EXPECT_EQ(Run(b.At("main2")).Get_i32Value(), 3);
    EXPECT_EQ(CountReports(log, ""), 0) << log.Text();
    EXPECT_EQ(memory->m_fn_uiGetNumBlocks(), 0u);
}

TEST_F(VmInterpreter, AssembledProgramRunsByName)
{
    VM_CAssembler assembler;
    ASSERT_TRUE(assembler.m_fn_bAssemble(".extern Twice\n"
                                         ".interface Exports\n"
                                         ".export Greet\n"
                                         ".func Greet args=2 locals=1\n"
                                         "    pushString \"Hello \"\n"
                                         "    push local:0\n"
                                         "    concat\n"
                                         "    store local:2\n"
                                         "    push local:1\n"
                                         "    callExternal Twice, 1\n"
                                         "    pop\n"
                                         "    push local:2\n"
                                         "    returnValue\n"
                                         ".endfunc\n",
                                         "greet.tws"));
    memory = std::make_unique<VM_CMemory>(nullptr, 256, true);
    memory->m_fn_vTakeProgram(assembler.m_fn_roGetProgram());
    int calls = 0;
    ASSERT_TRUE(memory->m_fn_bLinkExternalFunction(&calls, "Twice", [](void* user, VM_CMemory*, uint32_t, Net_CArgument* p, Net_CArgument* r) {
        ++*static_cast<int*>(user);
        r->SetInt(p[0].Get_i32Value() * 2);
    }));
    Net_CArgument parameters[2] = {StrArg("Anna"), IntArg(4)};
    Net_CArgument result;
    memory->m_fn_iCallFunction("Greet", 2, parameters, &result);
    EXPECT_STREQ(result.GetString(), "Hello Anna");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(memory->m_uiSP, 0u);
}

TEST_F(VmInterpreter, ElementOfAnUncountedHandleIsClampedToItsBlockAndIndexedStoresAreBounded)
{
    // a = new array(4); a[3] = 30; h = pushObject a (count 0); return *(h + 9)
    CodeBuilder b;
    b.Op(VM_EOPCODE_nop).Label("f").B4(VM_EOPCODE_enter, 1).Int(4).Op(VM_EOPCODE_newArray).StoreLocal(0);
    b.PushLocal(0).Int(3).Op(VM_EOPCODE_elementAddress).Int(30).Op(VM_EOPCODE_storeElement);
    b.Addr(VM_EOPCODE_pushObject, 0, VM_EPOINTER_Local).Int(9).Op(VM_EOPCODE_elementAddress);
    b.Op(VM_EOPCODE_dereference).B4(VM_EOPCODE_returnValue, 1);
    // v[5000] = 7 on the locals: far beyond the stack, dropped.
    b.Label("g").B4(VM_EOPCODE_enter, 1).Int(5000).Int(7).Addr(VM_EOPCODE_storeIndexed, 0, VM_EPOINTER_Local);
    b.PushLocal(0).B4(VM_EOPCODE_returnValue, 1);
    Load(b);
    twktest::CapturedLog log;
    Net_CArgument r = Run(b.At("f"));
    EXPECT_EQ(r.Get_i32Value(), 30);
    EXPECT_EQ(Run(b.At("g")).GetType(), eNoType);
    EXPECT_EQ(CountReports(log, "Hungry Heh ? (stack size=1024)"), 1);
    EXPECT_EQ(memory->m_uiSP, 0u);
}

// An address of this process (a text, a block, an array pointer) never becomes a code address,
// a frame base or an index: the outcome would depend on where the memory lies.
TEST_F(VmInterpreter, AnAddressNeverBecomesACodeAddressAFrameBaseOrAnIndex)
{
    struct Case
    {
        const char* name;
        std::function<void(CodeBuilder&)> body;  // after "enter 1": local 0, then the frame cells 1 and 2
        const char* report;
        bool aborted;
        int32_t result = 0;  // of a run that is not aborted
    };
    const Case cases[] = {
        {"array pointer as the return address",
         [](CodeBuilder& b) { b.Int(3).Op(VM_EOPCODE_newArray).StoreLocal(2).Int(5).B4(VM_EOPCODE_returnValue, 1); },
         "a return through frame cells that hold no code address or frame base", true},
        {"text as the frame base",
         [](CodeBuilder& b) { b.Str(0).StoreLocal(1).Int(5).B4(VM_EOPCODE_returnValue, 1); },
         "a return through frame cells that hold no code address or frame base", true},
        {"array pointer as an element index",
         [](CodeBuilder& b) {
             b.Int(3).Op(VM_EOPCODE_newArray).StoreLocal(0).PushLocal(0).Int(0).Op(VM_EOPCODE_elementAddress);
             b.Int(7).Op(VM_EOPCODE_storeElement);
             b.PushLocal(0).PushLocal(0).Op(VM_EOPCODE_elementAddress).Op(VM_EOPCODE_dereference);
             b.B4(VM_EOPCODE_returnValue, 1);
         },
         "an address used as an index reads as 0", false, 7},
        {"text as an indexed offset",
         [](CodeBuilder& b) { b.Str(0).Addr(VM_EOPCODE_loadIndexed, 0, VM_EPOINTER_Heap).B4(VM_EOPCODE_returnValue, 1); },
         "an address used as an index reads as 0", false, 42},
        {"text as an indirect call target",
         [](CodeBuilder& b) {
             b.Str(0).StoreLocal(0).Addr(VM_EOPCODE_callIndirect, 0, VM_EPOINTER_Local, 0).B4(VM_EOPCODE_returnValue, 1);
         },
         "indirect call through no function", true},
    };
    for (VM_EExecution execution : {VM_EExecution::Checked, VM_EExecution::Fused})
        for (const Case& c : cases)
        {
            CodeBuilder b;
            b.Op(VM_EOPCODE_nop).Label("f").B4(VM_EOPCODE_enter, 1);
            c.body(b);
            std::vector<Net_CArgument> heap(1);
            heap[0].SetInt(42);
            Load(b, {"text"}, std::move(heap));
            memory->m_fn_vSetExecution(execution);
            twktest::CapturedLog log;
            const Net_CArgument r = Run(b.At("f"));
            EXPECT_EQ(CountReports(log, c.report), 1) << c.name << log.Text();
            EXPECT_EQ(CountReports(log, "script run aborted") == 1, c.aborted) << c.name;
            if (!c.aborted)
            {
                EXPECT_EQ(r.Get_i32Value(), c.result) << c.name;  // element 0, heap slot 0
            }
            EXPECT_EQ(memory->m_uiSP, 0u) << c.name;
        }
}
