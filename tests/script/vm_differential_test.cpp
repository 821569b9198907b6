// The execution forms of the interpreter against each other: every instruction on the checked
// step (the reference), the plain fast handlers, and the fused sequences. Generated programs, the
// fuzz corpus and hand-made cases must leave the same result, registers, stack, heap and blocks,
// and log the same report lines.
#include "foundation/random_cgenerator.h"
#include "script/vm_differential.h"
#include <functional>
#include "script/vm_test_builder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

using vmtest::CodeBuilder;

namespace
{
const VM_EExecution s_aeForms[] = {VM_EExecution::Checked, VM_EExecution::Fast, VM_EExecution::Fused};

const char* FormName(VM_EExecution execution)
{
    return execution == VM_EExecution::Checked ? "checked" : execution == VM_EExecution::Fast ? "fast" : "fused";
}

struct SOutcome
{
    std::string state;
    std::vector<std::string> reports;
    uint32_t fused = 0;
    uint32_t statements = 0;
};

SOutcome RunForm(const std::vector<uint8_t>& code, VM_EExecution execution, uint64_t stepLimit, uint32_t ip0 = 0,
                 int shiftHeap = 0)
{
    twktest::ResetFoundationState();
    SOutcome outcome;
    {
        const vmdiff::SHeapShift shift(shiftHeap);
        twktest::CapturedLog log;
        auto memory = vmdiff::MakeMemory(code.data(), code.size(), execution);
        outcome.fused = memory->m_fn_uiGetNumFused();
        outcome.statements = memory->m_fn_uiGetNumStatements();
        outcome.state = vmdiff::RunAndDescribe(*memory, stepLimit, ip0);
        // The report lines (the log's header carries the clock). A run that jumps to the bits of
        // a text's address leaves the code at an address that differs between memories.
        for (std::string line : log.Lines())
        {
            if (line.find("ASSERT") == std::string::npos)
                continue;
            const size_t left = line.find("execution left the code at ");
            if (left != std::string::npos)
                line.erase(left + 27);
            outcome.reports.push_back(line);
        }
    }
    twktest::ResetFoundationState();
    return outcome;
}

// Runs the code in every form; each must match the checked one. Returns the reference outcome
// and adds the fused sequences the fused form chose.
// Runs on the checked step that differ between fresh memories: the outcome depends on where
// the memory's blocks lie (the bits of an address reached a value), and there is nothing to compare.
int s_iAddressDependent = 0;

SOutcome ExpectSameInEveryForm(const std::vector<uint8_t>& code, uint64_t stepLimit, const std::string& what,
                               uint32_t ip0 = 0, uint32_t* fused = nullptr, uint32_t* statements = nullptr)
{
    const SOutcome reference = RunForm(code, VM_EExecution::Checked, stepLimit, ip0);
    // Two more checked runs with the blocks elsewhere (an outcome that hangs on a few address
    // bits can agree once by chance).
    const SOutcome again = RunForm(code, VM_EExecution::Checked, stepLimit, ip0, 1);
    const SOutcome third = RunForm(code, VM_EExecution::Checked, stepLimit, ip0, 2);
    if (again.state != reference.state || again.reports != reference.reports || third.state != reference.state ||
        third.reports != reference.reports)
    {
        ++s_iAddressDependent;
        return reference;
    }
    for (VM_EExecution execution : {VM_EExecution::Fast, VM_EExecution::Fused})
    {
        const SOutcome outcome = RunForm(code, execution, stepLimit, ip0);
        EXPECT_EQ(outcome.state, reference.state) << what << " (" << FormName(execution) << ")";
        EXPECT_EQ(outcome.reports, reference.reports) << what << " (" << FormName(execution) << ")";
        if (fused && execution == VM_EExecution::Fused)
            *fused += outcome.fused;
        if (statements && execution == VM_EExecution::Fused)
            *statements += outcome.statements;
    }
    return reference;
}

bool HitStepLimit(const SOutcome& outcome)
{
    for (const std::string& line : outcome.reports)
        if (line.find("step limit reached") != std::string::npos)
            return true;
    return false;
}

// Programs made of the sequences the decoder fuses, their near misses and random instructions.
class CProgramGenerator
{
public:
    explicit CProgramGenerator(int32_t seed) : m_oRandom(seed) {}

    // The code, and addresses inside fused candidates (the second instruction of a statement).
    std::vector<uint8_t> Generate(std::vector<uint32_t>& inner)
    {
        CodeBuilder& b = m_oBuilder;
        const uint32_t locals = Pick(4);
        m_uiLocals = 2 + locals;
        b.Label("main").B4(VM_EOPCODE_enter, locals);
        const uint32_t statements = 8 + Pick(30);
        for (uint32_t i = 0; i < statements; ++i)
        {
            b.Label("s" + std::to_string(i));
            m_uiStatement = i;
            Statement(statements, inner);
        }
        b.Label("s" + std::to_string(statements));
        b.PushLocal(Local()).B4(VM_EOPCODE_returnValue, Pick(6) == 0 ? Pick(8) : m_uiLocals);
        // f(a, b) = a + b; g(a) = a .. "Rider"
        b.Label("f").B4(VM_EOPCODE_enter, Pick(3)).PushLocal(0).PushLocal(1).Op(VM_EOPCODE_addInt);
        b.B4(VM_EOPCODE_returnValue, 2);
        b.Label("g").B4(VM_EOPCODE_enter, 0).PushLocal(0).Str(0).Op(VM_EOPCODE_concat).B4(VM_EOPCODE_returnValue, 1);
        return b.Finish();
    }

private:
    uint32_t Pick(uint32_t n) { return m_oRandom.uiNext() % n; }
    // Mostly a local of the frame, sometimes the frame cells or beyond the top.
    uint32_t Local() { return Pick(8) == 0 ? m_uiLocals + Pick(6) : Pick(m_uiLocals); }
    int32_t Immediate()
    {
        const int32_t values[] = {0, 1, -1, 7, 13, INT_MIN, INT_MAX, 2};
        return Pick(4) == 0 ? static_cast<int32_t>(m_oRandom.uiNext()) : values[Pick(8)];
    }
    void PushImmediate()
    {
        const uint32_t pick = Pick(10);
        if (pick < 7)
            m_oBuilder.Int(Immediate());
        else if (pick == 7)
            m_oBuilder.Float(static_cast<float>(Immediate()) / 4);
        else
        {
            // An empty value, an address or a tag no immediate may hold.
            const uint8_t tags[] = {eNoType, pointert, szt, dynamict};
            m_oBuilder.A(VM_EOPCODE_pushImmediate, static_cast<uint32_t>(Immediate()), tags[Pick(4)],
                         static_cast<uint8_t>(Pick(8)), static_cast<uint16_t>(Pick(3)));
        }
    }
    VM_EOpcode IntOp()
    {
        const VM_EOpcode ops[] = {VM_EOPCODE_addInt, VM_EOPCODE_subInt, VM_EOPCODE_mulInt, VM_EOPCODE_divInt,
                                  VM_EOPCODE_modInt, VM_EOPCODE_bitAnd, VM_EOPCODE_bitOr, VM_EOPCODE_bitXor,
                                  VM_EOPCODE_addFloat, VM_EOPCODE_logicalAnd};
        return ops[Pick(10)];
    }
    VM_EOpcode Comparison() { return static_cast<VM_EOpcode>(VM_EOPCODE_equalInt + Pick(18)); }
    VM_EOpcode ConditionalJump() { return Pick(2) ? VM_EOPCODE_jumpIfZero : VM_EOPCODE_jumpIfNotZero; }
    // Mostly forward, so that most programs end by themselves.
    std::string Target(uint32_t statements)
    {
        const uint32_t next = m_uiStatement + 1;
        return "s" + std::to_string(Pick(8) == 0 || next > statements ? Pick(statements + 1)
                                                                    : next + Pick(statements + 1 - next));
    }

    void Statement(uint32_t statements, std::vector<uint32_t>& inner)
    {
        CodeBuilder& b = m_oBuilder;
        const uint32_t a = Local();
        switch (Pick(26))
        {
        case 23:
        case 24:
        case 25:
        {
            // An expression statement: two to four operations on locals and immediates (sometimes
            // three cells deep), stored into a local.
            const VM_EOpcode ops[] = {VM_EOPCODE_addInt, VM_EOPCODE_subInt, VM_EOPCODE_mulInt, VM_EOPCODE_divInt,
                                      VM_EOPCODE_modInt, VM_EOPCODE_bitAnd, VM_EOPCODE_bitOr, VM_EOPCODE_bitXor,
                                      VM_EOPCODE_logicalOr, VM_EOPCODE_logicalAnd, VM_EOPCODE_logicalXor,
                                      VM_EOPCODE_addFloat, VM_EOPCODE_subFloat, VM_EOPCODE_mulFloat, VM_EOPCODE_divFloat};
            const uint32_t operations = 2 + Pick(3);
            auto leaf = [&] {
                if (Pick(2))
                    b.PushLocal(Pick(3) ? a : Local());
                else
                    PushImmediate();
            };
            leaf();
            inner.push_back(b.Here());
            uint32_t depth = 1;
            uint32_t done = 0;
            while (done < operations || depth > 1)
            {
                if (depth >= 2 && (done >= operations || depth == 3 || Pick(3) != 0))
                {
                    b.Op(Pick(3) ? ops[Pick(5)] : ops[Pick(15)]);
                    --depth;
                    ++done;
                }
                else
                {
                    leaf();
                    ++depth;
                }
            }
            b.StoreLocal(Pick(5) ? a : Local());
            break;
        }
        case 19:
            // A new array in a local (sizes 1..8, sometimes 0 or negative).
            b.Int(static_cast<int32_t>(Pick(10)) - 1).Op(VM_EOPCODE_newArray).StoreLocal(a);
            break;
        case 20:
        case 21:
            // An element written or read through its address (the index may lie outside).
            b.PushLocal(a);
            inner.push_back(b.Here());
            if (Pick(2))
                b.PushLocal(Local());
            else
                b.Int(static_cast<int32_t>(Pick(12)) - 2);
            b.Op(VM_EOPCODE_elementAddress);
            if (Pick(2))
            {
                if (Pick(4))
                    b.PushLocal(Local());
                else
                    b.Str(Pick(3));
                b.Op(VM_EOPCODE_storeElement);
            }
            else
                b.Op(VM_EOPCODE_dereference).StoreLocal(Local());
            break;
        case 22:
            b.PushLocal(a).Op(VM_EOPCODE_delete);
            break;
        case 16:
        case 17:
        case 18:
        {
            // A loop: compare-and-branch at its head, a body, a step of a local and the jump back.
            const std::string head = "head" + std::to_string(m_uiStatement);
            const std::string exit = "exit" + std::to_string(m_uiStatement);
            b.Label(head).PushLocal(a);
            inner.push_back(b.Here());
            if (Pick(2))
                b.PushLocal(Local());
            else
                PushImmediate();
            b.Op(Pick(3) ? static_cast<VM_EOpcode>(VM_EOPCODE_equalInt + Pick(3) * 3) : Comparison());
            b.B4(ConditionalJump(), exit);
            b.PushLocal(Local()).Int(3).Op(VM_EOPCODE_addInt).StoreLocal(Local());
            b.PushLocal(Pick(6) ? a : Local()).Int(Pick(4) ? 1 : Immediate());
            b.Op(Pick(2) ? VM_EOPCODE_addInt : VM_EOPCODE_subInt).StoreLocal(Pick(6) ? a : Local());
            inner.push_back(b.Here());
            b.B4(VM_EOPCODE_jump, head).Label(exit);
            break;
        }
        case 0:
        case 1:
            b.PushLocal(a);
            inner.push_back(b.Here());
            b.PushLocal(Local()).Op(Comparison()).B4(ConditionalJump(), Target(statements));
            break;
        case 2:
            b.PushLocal(a);
            inner.push_back(b.Here());
            PushImmediate();
            b.Op(Comparison()).B4(ConditionalJump(), Target(statements));
            break;
        case 3:
        case 4:
            b.PushLocal(a);
            inner.push_back(b.Here());
            PushImmediate();
            b.Op(Pick(2) ? VM_EOPCODE_addInt : VM_EOPCODE_subInt).StoreLocal(Pick(5) ? a : Local());
            break;
        case 5:
            b.PushLocal(a);
            inner.push_back(b.Here());
            b.PushLocal(Local()).Op(IntOp()).StoreLocal(Local());
            break;
        case 6:
            b.PushLocal(a);
            inner.push_back(b.Here());
            b.PushLocal(Local());
            break;
        case 7:
            PushImmediate();
            inner.push_back(b.Here());
            b.Op(IntOp());
            break;
        case 8:
            b.PushLocal(a);
            inner.push_back(b.Here());
            b.Str(Pick(4)).Op(VM_EOPCODE_concat).StoreLocal(Pick(4) ? a : Local());
            break;
        case 9:
            b.PushLocal(a).PushLocal(Local());
            inner.push_back(b.Here());
            b.Call("f", static_cast<uint16_t>(Pick(4) ? 2 : Pick(5))).StoreLocal(Local());
            break;
        case 10:
            b.PushLocal(a);
            inner.push_back(b.Here());
            b.Call("g", 1).StoreLocal(Local());
            break;
        case 11:
            b.PushLocal(a);
            inner.push_back(b.Here());
            b.CallExt(Pick(8) == 0 ? 1 : 0, 1).StoreLocal(Local());
            break;
        case 12:
            PushImmediate();
            b.StoreLocal(a);
            break;
        case 13:
            b.PushHeap(Pick(5));
            if (Pick(2))
                b.StoreLocal(a);
            else
                b.Addr(VM_EOPCODE_store, Pick(5), VM_EPOINTER_Heap);
            break;
        case 14:
        {
            // A reference to a local in a local, a jump or a pop.
            const uint32_t pick = Pick(4);
            if (pick == 0)
                b.Addr(VM_EOPCODE_pushRef, a, VM_EPOINTER_Local).StoreLocal(Local());
            else if (pick == 1)
                b.B4(VM_EOPCODE_jump, Target(statements));
            else if (pick == 2)
                b.Op(VM_EOPCODE_pop);
            else
                b.Addr(VM_EOPCODE_push, Pick(8), VM_EPOINTER_Stack);
            break;
        }
        default:
        {
            // Any instruction with small operands, or a stray byte.
            const uint32_t op = Pick(VM_EOPCODE_Count + 4);
            if (op >= VM_EOPCODE_Count)
            {
                b.code.push_back(static_cast<uint8_t>(op + 100));
                break;
            }
            b.code.push_back(static_cast<uint8_t>(op));
            for (uint32_t i = 0; i < VM_GetOperandSize(op); ++i)
                b.code.push_back(static_cast<uint8_t>(i == 0 || i == 5 ? Pick(8) : (i == 4 ? Pick(6) : 0)));
            break;
        }
        }
    }

    Random_CMersenneTwister m_oRandom;
    CodeBuilder m_oBuilder;
    uint32_t m_uiLocals = 2;
    uint32_t m_uiStatement = 0;
};

TEST(VmDifferential, GeneratedProgramsRunAlikeInEveryForm)
{
    uint32_t fused = 0;
    uint32_t statements = 0;
    int finished = 0;
    s_iAddressDependent = 0;
    for (int32_t seed = 1; seed <= 250; ++seed)
    {
        CProgramGenerator generator(seed * 7919);
        std::vector<uint32_t> inner;
        const std::vector<uint8_t> code = generator.Generate(inner);
        const std::string what = "seed " + std::to_string(seed);
        // Counted runs: a long limit, and a short one that ends the run inside a sequence.
        const SOutcome reference = ExpectSameInEveryForm(code, 3000, what, 0, &fused, &statements);
        ExpectSameInEveryForm(code, 1 + static_cast<uint64_t>(seed) % 61, what + " short limit");
        // The host left the instruction pointer inside a sequence: the run ends there.
        if (!inner.empty())
            ExpectSameInEveryForm(code, 3000, what + " inner end", inner[static_cast<size_t>(seed) % inner.size()]);
        // Uncounted runs of programs that end by themselves.
        if (!HitStepLimit(reference))
        {
            ++finished;
            ExpectSameInEveryForm(code, 0, what + " uncounted", 0, &fused);
        }
        if (HasFailure())
            break;
    }
    // The programs exercise what they are made for.
    EXPECT_GT(fused, 400u);
    EXPECT_GT(statements, 200u);
    EXPECT_GT(finished, 60);
    // Nearly every run compares.
    EXPECT_LT(s_iAddressDependent, 40);
    std::printf("%d of the runs depend on block addresses; %u fused sequences, %u of them statements\n",
                s_iAddressDependent, fused, statements);
}

TEST(VmDifferential, FuzzCorpusRunsAlikeInEveryForm)
{
    const std::filesystem::path corpus = std::filesystem::path(TWK_TEST_DATA_DIR) / ".." / ".." / "fuzz" / "corpus" / "script_vm";
    int files = 0;
    int addressDependent = 0;
    uint32_t fused = 0;
    uint32_t statements = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const int before = s_iAddressDependent;
        ExpectSameInEveryForm(code, 4000, entry.path().filename().string(), 0, &fused, &statements);
        addressDependent += s_iAddressDependent - before;
        ++files;
    }
    EXPECT_GE(files, 3);
    EXPECT_LE(addressDependent, 1);  // differential_1.bin: a value carries an address's bits
    EXPECT_GE(statements, 5u);  // statements.bin: expression statements, two of them falling back
}

// Each case makes a fused handler's own check fail (or the sequence meet a run boundary): the
// plain path takes over with the same outcome and reports.
TEST(VmDifferential, FusedChecksFallBackToThePlainPath)
{
    struct Case
    {
        const char* name;
        std::function<void(CodeBuilder&)> body;  // after "enter 2" at address 0; locals 0..3
        uint64_t stepLimit;
        const char* report;  // a report the reference run logs (empty: none expected)
        const char* end = "";  // where the host left the instruction pointer (a label; empty: 0)
    };
    const Case cases[] = {
        {"local step through a reference",
         [](CodeBuilder& b) {
             b.Addr(VM_EOPCODE_pushRef, 2, VM_EPOINTER_Local).Call("inc", 1).Op(VM_EOPCODE_pop);
             b.PushLocal(2).B4(VM_EOPCODE_returnValue, 4);
             b.Label("inc").B4(VM_EOPCODE_enter, 0).PushLocal(0).Int(5).Op(VM_EOPCODE_addInt).StoreLocal(0);
             b.Int(0).B4(VM_EOPCODE_returnValue, 1);
         },
         0, ""},
        {"local step on a text",
         [](CodeBuilder& b) { b.PushLocal(1).Int(5).Op(VM_EOPCODE_addInt).StoreLocal(1).PushLocal(1).B4(VM_EOPCODE_returnValue, 4); },
         0, "arithmetic on a text value"},
        {"compare a local beyond the top",
         [](CodeBuilder& b) {
             b.PushLocal(300).PushLocal(0).Op(VM_EOPCODE_lessInt).B4(VM_EOPCODE_jumpIfZero, "end");
             b.Label("end").PushLocal(0).B4(VM_EOPCODE_returnValue, 4);
         },
         0, "Wow! How did you do that?"},
        {"step limit inside a loop of fused sequences",
         [](CodeBuilder& b) {
             b.Label("loop").PushLocal(0).PushLocal(2).Op(VM_EOPCODE_greaterInt).B4(VM_EOPCODE_jumpIfZero, "loop");
             b.PushLocal(2).Int(1).Op(VM_EOPCODE_addInt).StoreLocal(2).B4(VM_EOPCODE_jump, "loop");
         },
         23, "step limit reached"},
        {"recursion fills the stack through call-into-enter",
         [](CodeBuilder& b) { b.Label("deep").PushLocal(0).Call("down", 1).B4(VM_EOPCODE_returnValue, 4);
                              b.Label("down").B4(VM_EOPCODE_enter, 3).PushLocal(0).Call("down", 1).B4(VM_EOPCODE_returnValue, 4); },
         0, "stack full"},
        {"call into the entry whose enter ends the run",
         [](CodeBuilder& b) {
             b.PushLocal(0).Int(0).Op(VM_EOPCODE_greaterInt).B4(VM_EOPCODE_jumpIfZero, "done");
             b.PushLocal(0).Int(1).Op(VM_EOPCODE_subInt).PushLocal(1).Call("main", 2).StoreLocal(2);
             b.Label("done").PushLocal(0).B4(VM_EOPCODE_returnValue, 4);
         },
         0, ""},
        {"jump into the middle of a sequence",
         [](CodeBuilder& b) {
             b.B4(VM_EOPCODE_jump, "mid").PushLocal(0);
             b.Label("mid").PushLocal(0).Op(VM_EOPCODE_addInt).PushLocal(0).Op(VM_EOPCODE_addInt);
             b.StoreLocal(3).PushLocal(3).B4(VM_EOPCODE_returnValue, 4);
         },
         0, "stack underflow"},
        {"text append of an empty local",
         [](CodeBuilder& b) { b.PushLocal(2).Str(0).Op(VM_EOPCODE_concat).StoreLocal(2).PushLocal(2).B4(VM_EOPCODE_returnValue, 4); },
         0, ""},
        {"a loop whose head is where the run ends",
         [](CodeBuilder& b) {
             b.Label("head").PushLocal(2).Int(5).Op(VM_EOPCODE_lessInt).B4(VM_EOPCODE_jumpIfZero, "out");
             b.PushLocal(2).Int(1).Op(VM_EOPCODE_addInt).StoreLocal(2).B4(VM_EOPCODE_jump, "head");
             b.Label("out").PushLocal(2).B4(VM_EOPCODE_returnValue, 4);
         },
         0, "", "head"},
        {"a loop whose head's branch is where the run ends",
         [](CodeBuilder& b) {
             b.Label("head").PushLocal(2).PushLocal(0).Op(VM_EOPCODE_lessInt).Label("branch");
             b.B4(VM_EOPCODE_jumpIfZero, "out");
             b.PushLocal(2).Int(1).Op(VM_EOPCODE_addInt).StoreLocal(2).B4(VM_EOPCODE_jump, "head");
             b.Label("out").PushLocal(2).B4(VM_EOPCODE_returnValue, 4);
         },
         0, "", "branch"},
        {"a loop counting down with a step limit inside it",
         [](CodeBuilder& b) {
             b.Int(9).StoreLocal(2).Label("head").PushLocal(2).Int(0).Op(VM_EOPCODE_greaterInt).B4(VM_EOPCODE_jumpIfNotZero, "body");
             b.PushLocal(2).B4(VM_EOPCODE_returnValue, 4);
             b.Label("body").PushLocal(2).Int(1).Op(VM_EOPCODE_subInt).StoreLocal(2).B4(VM_EOPCODE_jump, "head");
         },
         40, "step limit reached"},
        {"two locals and an immediate product, the second local a text",
         [](CodeBuilder& b) {
             b.PushLocal(0).PushLocal(0).Int(3).Op(VM_EOPCODE_mulInt).Op(VM_EOPCODE_addInt).StoreLocal(2);
             b.PushLocal(0).PushLocal(1).Int(3).Op(VM_EOPCODE_mulInt).Op(VM_EOPCODE_addInt).StoreLocal(3);
             b.PushLocal(2).B4(VM_EOPCODE_returnValue, 4);
         },
         0, "arithmetic on a text value"},
        {"a native leaves texts above the top, then fused sequences use those cells",
         [](CodeBuilder& b) {
             b.PushLocal(0).CallExt(2, 1).Op(VM_EOPCODE_pop);
             b.Label("head").PushLocal(2).Int(3).Op(VM_EOPCODE_lessInt).B4(VM_EOPCODE_jumpIfZero, "out");
             b.PushLocal(2).Int(1).Op(VM_EOPCODE_addInt).StoreLocal(2).B4(VM_EOPCODE_jump, "head");
             b.Label("out").PushLocal(2).PushLocal(0).Int(2).Op(VM_EOPCODE_mulInt).Op(VM_EOPCODE_addInt);
             b.B4(VM_EOPCODE_returnValue, 4);
         },
         0, ""},
        {"division by an immediate zero",
         [](CodeBuilder& b) { b.PushLocal(0).Int(7).Op(VM_EOPCODE_mulInt).Int(0).Op(VM_EOPCODE_divInt).Int(-1).Op(VM_EOPCODE_modInt).B4(VM_EOPCODE_returnValue, 4); },
         0, "integer division by zero"},
        {"a statement on a text local",
         [](CodeBuilder& b) {
             b.PushLocal(0).PushLocal(1).Int(7).Op(VM_EOPCODE_mulInt).Int(13).Op(VM_EOPCODE_modInt).Op(VM_EOPCODE_addInt).StoreLocal(2);
             b.PushLocal(2).B4(VM_EOPCODE_returnValue, 4);
         },
         0, "arithmetic on a text value"},
        {"a statement dividing by a local zero",
         [](CodeBuilder& b) {
             b.Int(0).StoreLocal(3).PushLocal(0).Int(5).Op(VM_EOPCODE_addInt).PushLocal(3).Op(VM_EOPCODE_divInt).StoreLocal(2);
             b.PushLocal(2).B4(VM_EOPCODE_returnValue, 4);
         },
         0, "integer division by zero"},
        {"a statement dividing INT_MIN by -1",
         [](CodeBuilder& b) {
             b.Int(INT_MIN).Int(0).Op(VM_EOPCODE_addInt).Int(-1).Op(VM_EOPCODE_divInt).StoreLocal(2);
             b.PushLocal(2).B4(VM_EOPCODE_returnValue, 4);
         },
         0, ""},
        {"a statement storing through a reference",
         [](CodeBuilder& b) {
             b.Addr(VM_EOPCODE_pushRef, 2, VM_EPOINTER_Local).StoreLocal(3);
             b.PushLocal(0).Int(3).Op(VM_EOPCODE_mulInt).Int(1).Op(VM_EOPCODE_addInt).StoreLocal(3);
             b.PushLocal(2).B4(VM_EOPCODE_returnValue, 4);
         },
         0, ""},
        {"a statement reading a local beyond the top",
         [](CodeBuilder& b) {
             b.PushLocal(0).PushLocal(9).Op(VM_EOPCODE_addInt).Int(2).Op(VM_EOPCODE_mulInt).StoreLocal(2);
             b.PushLocal(2).B4(VM_EOPCODE_returnValue, 4);
         },
         0, ""},
        {"a float statement from an immediate, over a text local",
         [](CodeBuilder& b) {
             b.Str(0).StoreLocal(2).Float(1.5f).PushLocal(0).Op(VM_EOPCODE_mulFloat).Float(0.25f).Op(VM_EOPCODE_divFloat).StoreLocal(2);
             b.PushLocal(2).B4(VM_EOPCODE_returnValue, 4);
         },
         0, ""},
        {"a step limit inside a statement",
         [](CodeBuilder& b) {
             b.PushLocal(0).Int(7).Op(VM_EOPCODE_mulInt).Int(13).Op(VM_EOPCODE_modInt).StoreLocal(2);
             b.PushLocal(2).B4(VM_EOPCODE_returnValue, 4);
         },
         3, "step limit reached"},
    };
    for (const Case& c : cases)
    {
        CodeBuilder b;
        b.Label("main").B4(VM_EOPCODE_enter, 2);
        c.body(b);
        const std::vector<uint8_t> code = b.Finish();
        uint32_t fused = 0;
        const uint32_t end = *c.end ? b.At(c.end) : 0;
        const SOutcome reference = ExpectSameInEveryForm(code, c.stepLimit, c.name, end, &fused);
        EXPECT_GT(fused, 0u) << c.name;
        if (*c.report)
        {
            bool found = false;
            for (const std::string& line : reference.reports)
                found = found || line.find(c.report) != std::string::npos;
            EXPECT_TRUE(found) << c.name;
        }
    }
}
}  // namespace
