// The instruction loop of the script machine.
#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/strings.h"
#include "script/vm_cdebugcall.h"
#include "script/vm_cexternalfunction.h"
#include "script/vm_cmemory.h"
#include "script/vm_cstringtable.h"
#include "script/vm_handlers.h"
#include "script/vm_opcodes.h"

#include <algorithm>
#include <climits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>

using namespace VM_Handlers;

namespace
{
// Stack slots an instruction reads before it runs; fewer is a fault of the program.
struct SStackNeeds
{
    uint8_t m_auiNeeds[256] = {};
    constexpr SStackNeeds()
    {
        const uint8_t one[] = {VM_EOPCODE_pop, VM_EOPCODE_setClass, VM_EOPCODE_newArray, VM_EOPCODE_loadIndexed,
                               VM_EOPCODE_refIndexed, VM_EOPCODE_addFrameBase, VM_EOPCODE_jumpIfZero,
                               VM_EOPCODE_jumpIfNotZero, VM_EOPCODE_store, VM_EOPCODE_delete, VM_EOPCODE_dereference,
                               VM_EOPCODE_makeReference, VM_EOPCODE_toInt, VM_EOPCODE_toFloat, VM_EOPCODE_notInt,
                               VM_EOPCODE_notFloat, VM_EOPCODE_bitNot, VM_EOPCODE_negInt, VM_EOPCODE_negFloat,
                               VM_EOPCODE_assert, VM_EOPCODE_output};
        for (uint8_t op : one)
            m_auiNeeds[op] = 1;
        for (int op = VM_EOPCODE_concat; op <= VM_EOPCODE_lessEqualString; ++op)
            if (op != VM_EOPCODE_toInt && op != VM_EOPCODE_toFloat)
                m_auiNeeds[op] = 2;
        for (int op = VM_EOPCODE_bitOr; op <= VM_EOPCODE_logicalXor; ++op)
            m_auiNeeds[op] = 2;
        m_auiNeeds[VM_EOPCODE_storeIndexed] = 2;
        m_auiNeeds[VM_EOPCODE_storeElement] = 2;
        m_auiNeeds[VM_EOPCODE_enter] = 2;
        m_auiNeeds[VM_EOPCODE_return] = 2;
        m_auiNeeds[VM_EOPCODE_returnValue] = 3;
    }
};
constexpr SStackNeeds s_oNeeds;


// IEEE rules for floats: every comparison with a NaN is false except "not equal".
template <class T>
bool Compare(ERelation relation, T a, T b)
{
    switch (relation)
    {
    case ERelation::Equal: return a == b;
    case ERelation::NotEqual: return a != b;
    case ERelation::Greater: return a > b;
    case ERelation::Less: return a < b;
    case ERelation::GreaterEqual: return a >= b;
    default: return a <= b;
    }
}

// Cells that own a text or a block need the argument's own copy and clear; plain values are
// copied and cleared in place (the hot path of every push, pop and store).
VM_INLINE bool Owns(const Net_CArgument& cell)
{
    return cell.arg.m_eType == szt || cell.arg.m_eType == blobt;
}
VM_INLINE void FastCopy(Net_CArgument& target, const Net_CArgument& source)
{
    if (!Owns(target) && !Owns(source))
        target.arg = source.arg;
    else
        target.Copy(source);
}
// The constructed state of a cell, written as one value instead of field by field.
constexpr Net_SArgumentValue EmptyValue()
{
    Net_SArgumentValue value{};
    value.m_u64Value = 0;
    value.m_eType = eNoType;
    value.m_bReference = 0;
    value.m_uiKind = NET_ARGUMENT_KIND_NONE;
    value.m_uiCount = 0;
    return value;
}
constexpr Net_SArgumentValue s_oEmptyValue = EmptyValue();

// Cells of the fast paths are written whole, with one 16-byte store: a later copy of the whole
// cell then reads what a single store wrote (a load that needs several narrower stores waits
// until they reach the cache). The two halves: the payload, and the tag word with its padding.
VM_INLINE uint64_t LowWord(const Net_CArgument& cell)
{
    uint64_t word;
    std::memcpy(&word, &cell.arg, 8);
    return word;
}
VM_INLINE uint64_t HighWord(const Net_CArgument& cell)
{
    uint64_t word;
    std::memcpy(&word, reinterpret_cast<const uint8_t*>(&cell.arg) + 8, 8);
    return word;
}
VM_INLINE void StoreWords(Net_CArgument& cell, uint64_t low, uint64_t high)
{
#if defined(__SSE2__)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&cell.arg),
                     _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low)));
#else
    std::memcpy(&cell.arg, &low, 8);
    std::memcpy(reinterpret_cast<uint8_t*>(&cell.arg) + 8, &high, 8);
#endif
}
// The cell with its low 32 payload bits replaced (integer and float results keep the rest).
VM_INLINE void SetLow32(Net_CArgument& cell, uint32_t value)
{
    StoreWords(cell, (LowWord(cell) & 0xFFFFFFFF00000000ull) | value, HighWord(cell));
}
// The source's tag word and upper payload bits with new low 32 bits, written into the target.
VM_INLINE void StoreWithLow32(Net_CArgument& target, const Net_CArgument& source, uint32_t value)
{
    StoreWords(target, (LowWord(source) & 0xFFFFFFFF00000000ull) | value, HighWord(source));
}

VM_INLINE void FastClear(Net_CArgument& cell)
{
    if (Owns(cell))
        cell.Clear();
    else
        cell.arg = s_oEmptyValue;
}

// The value of a pushImmediate instruction whose tag the decoder found plain, built whole so
// that the cell is written with one store.
VM_INLINE Net_SArgumentValue ImmediateValue(const uint8_t* operands)
{
    Net_SArgumentValue value = s_oEmptyValue;
    value.m_u32Value = ReadU32(operands);
    value.m_eType = operands[4];
    value.m_uiKind = operands[5] & 0x7F;
    value.m_uiCount = ReadU16(operands + 6);
    return value;
}

// The tag words of a frame's two cells: the caller's frame base and the return address.
uint64_t AddressTag(uint32_t kind)
{
    Net_CArgument cell;
    cell.SetPointer(0, kind);
    return HighWord(cell);
}
const uint64_t s_uiLocalAddressTag = AddressTag(VM_EPOINTER_Local);
const uint64_t s_uiCodeAddressTag = AddressTag(VM_EPOINTER_Code);

// A cleared cell becomes an address.
VM_INLINE void SetAddress(Net_CArgument& cell, uint32_t address, uint32_t kind)
{
    cell.arg.m_u32Value = address;
    cell.arg.m_uiKind = kind;
    cell.arg.m_eType = pointert;
}

// A text or block held by a cell whose 32-bit value an instruction rewrites is freed first, so
// that a wrong program never turns an owned pointer into garbage.
inline Net_CArgument* Raw(Net_CArgument* cell)
{
    if (cell->arg.m_eType == szt || cell->arg.m_eType == blobt)
    {
        TWK_ASSERT_AS(2, false, "arg.m_eType != szt", "arithmetic on a text value");
        cell->Clear();
    }
    return cell;
}

// The value an arithmetic or comparison instruction reads from an operand. A text or block
// holds an owned address, which must never reach a script as a number: it reads as 0 (reported
// unless the caller reports it when it overwrites the cell).
inline Net_SArgumentValue Operand(const Net_CArgument* cell, bool report = true)
{
    Net_SArgumentValue value = cell->arg;
    if (cell->arg.m_eType == szt || cell->arg.m_eType == blobt)
    {
        TWK_ASSERT_AS(2, !report, "arg.m_eType != szt", "arithmetic on a text value");
        value.m_u64Value = 0;
    }
    return value;
}

// Cells a fast path reads as they are: no reference, nothing owned. One table entry per value of
// the tag word's low nine bits (the tag and the reference flag), so one load tells it.
struct SPlainTags
{
    bool m_abPlain[512] = {};
    constexpr SPlainTags()
    {
        for (int tag = 0; tag < 256; ++tag)
            m_abPlain[tag] = tag != szt && tag != blobt;
    }
};
constexpr SPlainTags s_oPlainTags;
static_assert(sizeof(Net_SArgumentValue) == 16, "the tag word follows the 8-byte payload");
VM_INLINE bool IsPlain(const Net_CArgument& cell)
{
    uint32_t word;
    std::memcpy(&word, reinterpret_cast<const uint8_t*>(&cell.arg) + 8, 4);
    return s_oPlainTags.m_abPlain[word & 0x1FF];
}

// Cells whose payload is an address of this process: an owned text or block, or an array pointer.
VM_INLINE bool HoldsAddress(const Net_CArgument& cell)
{
    return cell.arg.m_eType == szt || cell.arg.m_eType == blobt || cell.arg.m_eType == dynamict;
}

// An index operand: its integer bits. An address never becomes an index (it would make the
// outcome depend on where the memory lies): it reads as 0, reported.
inline int32_t IndexOf(const Net_CArgument* cell)
{
    if (HoldsAddress(*cell))
    {
        TWK_ASSERT_AS(2, false, "index holds no address", "an address used as an index reads as 0");
        return 0;
    }
    return cell->arg.m_i32Value;
}

inline void SetIntResult(Net_CArgument* cell, bool value)
{
    Raw(cell);
    cell->arg.m_u64Value = 0;
    cell->arg.m_i32Value = value ? 1 : 0;
    cell->arg.m_eType = i32t;
}

// Whether a debugger traces the process; looked up once.
bool DebuggerAttached()
{
    static const bool s_bAttached = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("TracerPid:", 0) == 0)
                return std::atoi(line.c_str() + 10) != 0;
        return false;
    }();
    return s_bAttached;
}

}  // namespace

Net_CArgument* VM_CMemory::m_fn_poPushSlot()
{
    if (m_uiSP >= m_uiStackSize)
    {
        m_fn_vAbort("stack full");
        return nullptr;
    }
    Net_CArgument* slot = &m_pStack[m_uiSP];
    FastClear(*slot);
    ++m_uiSP;
    if (m_uiSP >= m_uiStackSize)
    {
        TWK_ASSERT_AS(2, false, "m_uiSP < m_uiStackSize",
                      String_Printf("Hungry Heh ? (stack size=%d)", static_cast<int>(m_uiStackSize)));
        m_fn_vAbort("stack full");
    }
    return slot;
}

Net_CArgument* VM_CMemory::m_fn_poResolveOrScratch(Net_CArgument* slot)
{
    if (!slot->arg.m_bReference)
        return slot;
    Net_CArgument* cell = m_fn_poResolve(slot);
    if (cell != nullptr)
        return cell;
    m_oScratch.Clear();
    return &m_oScratch;
}

void VM_CMemory::m_fn_vExecuteUnknown(uint8_t opcode)
{
    TWK_ASSERT_AS(2, false, "0", String_Printf("Unexpected Opcode %u", static_cast<unsigned>(opcode)));
    TWK_ASSERT_AS(2, false, "falsex", "opcode does not exist");
}

namespace
{
// A cell whose payload moved elsewhere returns to the constructed state without freeing it.
VM_INLINE void ForgetValue(Net_CArgument& cell)
{
    cell.arg = s_oEmptyValue;
}

// Moves a value into a cell (the move assignment, inline for plain targets).
VM_INLINE void MoveInto(Net_CArgument& target, Net_CArgument& source)
{
    if (Owns(target))
        target = std::move(source);
    else
    {
        target.arg = source.arg;
        ForgetValue(source);
    }
}

const Net_CArgument s_oEmptyCell;

VM_INLINE bool IsText(const Net_CArgument& cell)
{
    return cell.arg.m_eType == eNoType || cell.arg.m_eType == szt;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// The instruction loop

#if (defined(__GNUC__) || defined(__clang__)) && !defined(TWK_VM_SWITCH_DISPATCH)
#define VM_COMPUTED_GOTO 1
#else
#define VM_COMPUTED_GOTO 0
#endif

namespace
{
// While a run is under way the instruction its caller continues with carries the handler that
// ends the run (sequential flow and checked jumps reach it without any other test); the
// handler goes back when the run ends, however it ends.
class CExitMark
{
public:
    CExitMark(std::vector<uint8_t>& executable, const std::vector<uint8_t>& handlers,
              const std::vector<std::pair<uint32_t, uint32_t>>& fusedSpans, uint32_t address, uint32_t truncatedStart)
    {
        const uint32_t end = static_cast<uint32_t>(handlers.size() - 1);
        // Reached without a jump: instruction starts, a truncated last instruction, the end.
        if (address <= end && (handlers[address] != H_Bad || address == end || address == truncatedStart))
        {
            // A fused sequence running over the address would pass it unseen: while the mark
            // stands, its first instruction runs on its plain handler.
            auto after = std::upper_bound(fusedSpans.begin(), fusedSpans.end(), std::make_pair(address, UINT32_MAX));
            if (after != fusedSpans.begin())
            {
                const auto& span = *(after - 1);
                if (span.first < address && address < span.second && executable[span.first] >= H_FirstFused)
                    Save(executable[span.first], handlers[span.first]);
            }
            Save(executable[address], H_Exit);
        }
    }
    ~CExitMark()
    {
        while (m_iSaved > 0)
        {
            --m_iSaved;
            *m_apuiCell[m_iSaved] = m_auiSaved[m_iSaved];
        }
    }
    CExitMark(const CExitMark&) = delete;
    CExitMark& operator=(const CExitMark&) = delete;

private:
    void Save(uint8_t& cell, uint8_t handler)
    {
        m_apuiCell[m_iSaved] = &cell;
        m_auiSaved[m_iSaved] = cell;
        ++m_iSaved;
        cell = handler;
    }
    uint8_t* m_apuiCell[2] = {};
    uint8_t m_auiSaved[2] = {};
    int m_iSaved = 0;
};
}  // namespace

int32_t VM_CMemory::m_fn_iRun(uint32_t entry, uint32_t count, const Net_CArgument* parameters, Net_CArgument* result)
{
    const uint32_t ip0 = m_uiIP;
    const uint32_t sp0 = m_uiSP;
    const uint32_t frame0 = m_uiStackIndex;
    if (m_uiRunDepth++ == 0)
    {
        m_bAbort = false;
        m_uiSteps = 0;
    }

    const int32_t debugDepth0 = m_poDebugger ? m_poDebugger->m_fn_iGetCallDepth() : 0;
    const Net_CArgument empty;
    for (uint32_t i = 0; i < count && !m_bAbort; ++i)
        m_fn_vPush(parameters ? parameters[i] : empty);
    if (!m_bAbort)
    {
        Net_CArgument frame;
        frame.SetPointer(m_uiStackIndex, VM_EPOINTER_Local);
        m_fn_vPush(frame);
        frame.arg.m_u32Value = ip0;
        frame.arg.m_uiKind = VM_EPOINTER_Code;
        m_fn_vPush(frame);
    }
    m_uiStackIndex = sp0;
    m_uiIP = entry;

    if (!m_bAbort)
    {
        const CExitMark mark(m_auiExecutable, m_auiHandler, m_aoFusedSpans, ip0, m_uiTruncatedStart);
        // Without a step limit no step is counted; the loop changes over when a native
        // function sets or clears the limit.
        while (m_uiStepLimit != 0 ? m_fn_bExecute<true>(ip0, sp0) : m_fn_bExecute<false>(ip0, sp0))
        {
        }
    }

    if (m_bAbort)
    {
        // Unwind this run: its stack cells go, the caller's frame and position come back.
        while (m_uiSP > sp0)
            m_fn_vPop();
        m_uiStackIndex = frame0;
        m_uiIP = ip0;
        if (result)
            result->Clear();
        // The calls this run recorded are closed too.
        while (m_poDebugger && m_poDebugger->m_fn_iGetCallDepth() > debugDepth0)
            m_poDebugger->m_fn_vPopCall();
        if (--m_uiRunDepth == 0)
            m_bAbort = false;
        return 0;
    }
    m_uiIP = ip0;
    m_uiStackIndex = frame0;
    if (result)
        m_fn_vPopInto(*result);
    else
        m_fn_vPop();
    TWK_ASSERT_AS(2, m_uiSP == sp0, "oldSP == m_uiSP",
                  String_Printf("pb with stack %d/%d", static_cast<int>(sp0), static_cast<int>(m_uiSP)));
    while (m_uiSP > sp0)
        m_fn_vPop();
    --m_uiRunDepth;
    return 0;
}

// GCC merges the dispatch tails of the handlers into one shared jump unless told not to.
#if VM_COMPUTED_GOTO && defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC optimize("no-crossjumping", "no-gcse")
#define VM_LOOP_OPTIONS_PUSHED 1
#endif

template <bool kCounted>
bool VM_CMemory::m_fn_bExecute(uint32_t ip0, uint32_t sp0)
{
    // The registers live in locals while the fast handlers run; they go back to the members
    // before anything else can see them (the checked step, a report, the end of the loop).
    Net_CArgument* const S = m_pStack.get();
    const uint8_t* const code = m_auiExecutable.data();
    const uint8_t* const handlers = m_auiHandler.data();
    const uint32_t end = static_cast<uint32_t>(m_auiHandler.size() - 1);
    const uint32_t* const statementAt = m_auiStatementAt.data();
    const SStatement* const statements = m_aoStatements.data();
    const SRegisterOp* const registerOps = m_aoRegisterOps.data();
    uint32_t ip;
    uint32_t sp;
    uint32_t fb;
    uint32_t stackSize;
    // Instructions left before the step limit (counted runs only).
    uint64_t limit = 0;
    uint64_t budget = 0;
    Net_CArgument* top;
    Net_CArgument* second;
#if !VM_COMPUTED_GOTO
    uint8_t handler;
#endif

#define VM_SAVE_REGISTERS()                           \
    do                                                \
    {                                                 \
        m_uiIP = ip;                                  \
        m_uiSP = sp;                                  \
        m_uiStackIndex = fb;                          \
        if (kCounted)                                 \
            m_uiSteps = limit - budget;               \
    } while (0)
#define VM_LOAD_REGISTERS()                                                    \
    do                                                                         \
    {                                                                          \
        ip = m_uiIP;                                                           \
        sp = m_uiSP;                                                           \
        fb = m_uiStackIndex;                                                   \
        stackSize = m_uiStackSize;                                             \
        if (kCounted)                                                          \
        {                                                                      \
            limit = m_uiStepLimit;                                             \
            budget = m_uiSteps < limit ? limit - m_uiSteps : 0;                \
        }                                                                      \
    } while (0)

#if VM_COMPUTED_GOTO
#define VM_LABEL_ENTRY(name) &&L_##name,
#define VM_COMPARE_JUMP_LABEL(source, type, relation, op, jump) &&L_H_CJ_##source##_##type##_##relation##_##jump,
#define VM_LOOP_STEP_LABEL(source, step, relation, op, jump) &&L_H_LS_##source##_##step##_##relation##_##jump,
    static const void* const s_apvHandlers[H_Count] = {VM_PLAIN_HANDLERS(VM_LABEL_ENTRY) VM_FUSED_HANDLERS(VM_LABEL_ENTRY)
                                                           VM_COMPARE_JUMPS(VM_COMPARE_JUMP_LABEL)
                                                               VM_LOOP_STEPS(VM_LOOP_STEP_LABEL)};
#undef VM_LOOP_STEP_LABEL
#undef VM_LABEL_ENTRY
#undef VM_COMPARE_JUMP_LABEL
// Every handler ends in its own copy of the dispatch (better predicted than one shared jump).
#define VM_HANDLER(name) L_##name:
#define VM_DISPATCH() goto* s_apvHandlers[code[ip]]
#define VM_DISPATCH_TO(h) goto* s_apvHandlers[h]
#else
#define VM_HANDLER(name) case name:
#define VM_DISPATCH() \
    do                \
    {                 \
        handler = code[ip]; \
        goto dispatch; \
    } while (0)
#define VM_DISPATCH_TO(h) \
    do                    \
    {                     \
        handler = (h);    \
        goto dispatch;    \
    } while (0)
#endif

// Before each instruction the step limit (counted runs only). The end of the run is the
// handler the caller's instruction carries.
#define VM_NEXT()                          \
    do                                     \
    {                                      \
        if (kCounted)                      \
        {                                  \
            if (budget == 0)               \
                goto stepLimit;            \
            --budget;                      \
        }                                  \
        VM_DISPATCH();                     \
    } while (0)
// After a jump to an address read at run time: has the entry function returned, is the address
// an instruction start; then as after any instruction.
#define VM_NEXT_ANY()                                  \
    do                                                 \
    {                                                  \
        if (ip > end || handlers[ip] == H_Bad)         \
        {                                              \
            if (ip == ip0 && sp - 1 == sp0)            \
                goto finished;                         \
            goto badAddress;                           \
        }                                              \
        VM_NEXT();                                     \
    } while (0)
// The stack holds fewer cells than the instruction reads: the checked step reports it.
#define VM_NEEDS(n)                        \
    do                                     \
    {                                      \
        if (sp < sp0 + (n))                \
            goto checked;                  \
    } while (0)

// The instruction is done; the next one lies n bytes on.
#define VM_ADVANCE(n)                      \
    do                                     \
    {                                      \
        ip += (n);                         \
        VM_NEXT();                         \
    } while (0)
// The two top cells, when neither is a reference and they pass the handler's own test;
// otherwise the checked step.
#define VM_TWO_OPERANDS(plain)                                                                \
    VM_NEEDS(2);                                                                              \
    top = &S[sp - 1];                                                                         \
    second = &S[sp - 2];                                                                      \
    if (top->arg.m_bReference || second->arg.m_bReference || !(plain))                       \
        goto checked
// The top operand is consumed (the result is in the cell below); on to the next instruction.
#define VM_POP_OPERAND()                   \
    do                                     \
    {                                      \
        --sp;                              \
        FastClear(*top);                   \
        VM_ADVANCE(1);                     \
    } while (0)

    VM_LOAD_REGISTERS();
    VM_NEXT_ANY();

#if !VM_COMPUTED_GOTO
dispatch:
    switch (handler)
    {
#endif

    VM_HANDLER(H_Checked)
    checked:
    {
        VM_SAVE_REGISTERS();
        m_fn_vExecuteChecked(sp0);
        if (m_bAbort)
            return false;
        // A native function may have set or cleared the step limit.
        if ((m_uiStepLimit != 0) != kCounted)
            return true;
        VM_LOAD_REGISTERS();
        VM_NEXT_ANY();
    }

    VM_HANDLER(H_Exit)
    {
        // The instruction the caller continues with: the run ends once its entry function has
        // returned and left its result; otherwise the instruction runs as usual.
        if (ip == ip0 && sp - 1 == sp0)
        {
            if (kCounted)
                ++budget;  // the end is no step
            goto finished;
        }
        VM_DISPATCH_TO(handlers[ip]);
    }

    VM_HANDLER(H_Bad)
    badAddress:
    {
        VM_SAVE_REGISTERS();
        if (ip >= m_uiCodeSize)
            m_fn_vAbort(String_Format("execution left the code at %u", ip));
        else if (ip == m_uiTruncatedStart)
            m_fn_vAbort(String_Format("operands of the instruction at %u lie beyond the code", ip));
        else
            m_fn_vAbort(String_Format("jump into the middle of an instruction at %u", ip));
        return false;
    }

    VM_HANDLER(H_Skip1)
        VM_ADVANCE(1);
    VM_HANDLER(H_Skip5)
        VM_ADVANCE(5);
    VM_HANDLER(H_Skip7)
        VM_ADVANCE(7);
    VM_HANDLER(H_Skip9)
        VM_ADVANCE(9);

    VM_HANDLER(H_PushLocal)
    {
        // An argument or local of the running function that is no reference.
        if (sp + 1 >= stackSize)
            goto checked;
        const uint64_t index = static_cast<uint64_t>(fb) + ReadU32(code + ip + 1);
        if (index >= sp || S[index].arg.m_bReference)
            goto checked;
        FastCopy(S[sp], S[index]);
        ++sp;
        VM_ADVANCE(9);
    }

    VM_HANDLER(H_PushHeap)
    {
        const uint32_t index = ReadU32(code + ip + 1);
        if (sp + 1 >= stackSize || index >= m_uiHeapSize || m_aoHeap[index].arg.m_bReference)
            goto checked;
        FastCopy(S[sp], m_aoHeap[index]);
        ++sp;
        VM_ADVANCE(9);
    }

    VM_HANDLER(H_PushValue)
    {
        if (sp + 1 >= stackSize)
            goto checked;
        Net_CArgument& slot = S[sp];
        if (Owns(slot))
            slot.Clear();
        slot.arg = ImmediateValue(code + ip + 1);
        ++sp;
        VM_ADVANCE(9);
    }

    VM_HANDLER(H_PushString)
    {
        if (sp + 1 >= stackSize)
            goto checked;
        const char* text = m_fn_szGetString(static_cast<int32_t>(ReadU32(code + ip + 1)));
        FastClear(S[sp]);
        S[sp].SetString(text);
        ++sp;
        VM_ADVANCE(5);
    }

    VM_HANDLER(H_StoreLocal)
    {
        // Into an argument or local of the running function that is no reference.
        VM_NEEDS(1);
        top = &S[sp - 1];
        const uint64_t index = static_cast<uint64_t>(fb) + ReadU32(code + ip + 1);
        if (top->arg.m_bReference || index + 1 >= sp || S[index].arg.m_bReference)
            goto checked;
        if (!Owns(S[index]) && !Owns(*top))
        {
            S[index].arg = top->arg;
            FastClear(*top);
        }
        else
            S[index] = std::move(*top);
        --sp;
        VM_ADVANCE(9);
    }

    VM_HANDLER(H_StoreHeap)
    {
        VM_NEEDS(1);
        const uint32_t index = ReadU32(code + ip + 1);
        if (index >= m_uiHeapSize || m_aoHeap[index].arg.m_bReference)
            goto checked;
        MoveInto(m_aoHeap[index], S[sp - 1]);
        --sp;
        VM_ADVANCE(9);
    }

    VM_HANDLER(H_Pop)
        VM_NEEDS(1);
        --sp;
        FastClear(S[sp]);
        VM_ADVANCE(1);

    // Jumps and calls whose target was checked at load.
    VM_HANDLER(H_Jump)
        ip = ReadU32(code + ip + 1);
        VM_NEXT();

// A handler reached through the end-of-run handler finds that one in the code: what the
// handlers share is told apart by their labels, never by the code byte.
#define VM_JUMP_IF(whenZero)                                                                  \
    {                                                                                         \
        VM_NEEDS(1);                                                                          \
        top = &S[sp - 1];                                                                     \
        if (top->arg.m_bReference)                                                            \
            goto checked;                                                                     \
        const bool zero = top->arg.m_i32Value == 0;                                           \
        --sp;                                                                                 \
        FastClear(*top);                                                                      \
        ip = zero == (whenZero) ? ReadU32(code + ip + 1) : ip + 5;                            \
        VM_NEXT();                                                                            \
    }
    VM_HANDLER(H_JumpIfZero)
    VM_JUMP_IF(true)
    VM_HANDLER(H_JumpIfNotZero)
    VM_JUMP_IF(false)

    VM_HANDLER(H_Call)
    {
        const uint32_t arguments = ReadU16(code + ip + 5);
        if (sp - sp0 < arguments || sp + 2 >= stackSize)
            goto checked;
        const uint32_t base = sp - arguments;
        FastClear(S[sp]);
        SetAddress(S[sp], fb, VM_EPOINTER_Local);
        FastClear(S[sp + 1]);
        SetAddress(S[sp + 1], ip + 7, VM_EPOINTER_Code);
        sp += 2;
        fb = base;
        ip = ReadU32(code + ip + 1);
        VM_NEXT();
    }

    VM_HANDLER(H_Enter)
    {
        // The frame cells move up over cleared locals.
        VM_NEEDS(2);
        const uint32_t locals = ReadU32(code + ip + 1);
        top = &S[sp - 1];
        second = &S[sp - 2];
        if (locals >= 256 || static_cast<uint64_t>(sp) + locals >= stackSize || Owns(*top) || Owns(*second))
            goto checked;
        const Net_SArgumentValue frameBase = second->arg;
        const Net_SArgumentValue returnAddress = top->arg;
        const uint32_t base = sp - 2;
        sp += locals;
        for (uint32_t i = base; i < sp; ++i)
            FastClear(S[i]);
        S[sp - 2].arg = frameBase;
        S[sp - 1].arg = returnAddress;
        VM_ADVANCE(5);
    }

#define VM_RETURN(frame)                                                                      \
    {                                                                                         \
        const uint32_t cells = ReadU32(code + ip + 1);                                        \
        if (cells >= 256 || static_cast<uint64_t>(sp) - sp0 < static_cast<uint64_t>(cells) + (frame)) \
            goto checked;                                                                     \
        if (HoldsAddress(S[sp - (frame) + 1]) || HoldsAddress(S[sp - (frame)]))              \
            goto checked;                                                                     \
        /* The result moves out of its cell (an empty value without one). */                 \
        Net_SArgumentValue value = s_oEmptyCell.arg;                                          \
        if ((frame) == 3)                                                                     \
        {                                                                                     \
            --sp;                                                                             \
            value = S[sp].arg;                                                                \
            ForgetValue(S[sp]);                                                               \
        }                                                                                     \
        ip = S[sp - 1].arg.m_u32Value;                                                        \
        --sp;                                                                                 \
        FastClear(S[sp]);                                                                     \
        fb = S[sp - 1].arg.m_u32Value;                                                        \
        --sp;                                                                                 \
        FastClear(S[sp]);                                                                     \
        for (uint32_t i = 0; i < cells; ++i)                                                  \
        {                                                                                     \
            --sp;                                                                             \
            FastClear(S[sp]);                                                                 \
        }                                                                                     \
        /* At least two cells were popped above, the last one cleared: the result has room. */ \
        S[sp].arg = value;                                                                    \
        ++sp;                                                                                 \
        VM_NEXT_ANY();                                                                        \
    }
    VM_HANDLER(H_Return)
    VM_RETURN(2)
    VM_HANDLER(H_ReturnValue)
    VM_RETURN(3)

// The integer operations on two plain values; a text operand or a reference goes to the
// checked step (which reports it or follows the reference).
#define VM_INT_OPERANDS()                                                                     \
    VM_TWO_OPERANDS(!Owns(*second) && !Owns(*top));                                           \
    const uint32_t b = top->arg.m_u32Value;                                                   \
    const uint32_t a = second->arg.m_u32Value
#define VM_INT_RESULT(expression)                                                             \
    SetLow32(*second, (expression));                                                          \
    VM_POP_OPERAND()

    VM_HANDLER(H_AddInt)
    {
        VM_INT_OPERANDS();
        VM_INT_RESULT(a + b);
    }
    VM_HANDLER(H_SubInt)
    {
        VM_INT_OPERANDS();
        VM_INT_RESULT(a - b);
    }
    VM_HANDLER(H_MulInt)
    {
        VM_INT_OPERANDS();
        VM_INT_RESULT(a * b);
    }
#define VM_DIVIDE(divide)                                                                     \
    {                                                                                         \
        VM_INT_OPERANDS();                                                                    \
        const int32_t x = static_cast<int32_t>(a);                                            \
        const int32_t y = static_cast<int32_t>(b);                                            \
        /* Division by zero and INT_MIN / -1 are reported by the checked step. */             \
        if (y == 0 || (x == INT_MIN && y == -1))                                              \
            goto checked;                                                                     \
        uint32_t r;                                                                           \
        if (y == -1)                                                                          \
            r = (divide) ? 0u - a : 0u;                                                       \
        else                                                                                  \
            r = static_cast<uint32_t>((divide) ? x / y : x % y);                              \
        VM_INT_RESULT(r);                                                                     \
    }
    VM_HANDLER(H_DivInt)
    VM_DIVIDE(true)
    VM_HANDLER(H_ModInt)
    VM_DIVIDE(false)
    VM_HANDLER(H_BitOr)
    {
        VM_INT_OPERANDS();
        VM_INT_RESULT(a | b);
    }
    VM_HANDLER(H_BitAnd)
    {
        VM_INT_OPERANDS();
        VM_INT_RESULT(a & b);
    }
    VM_HANDLER(H_BitXor)
    VM_HANDLER(H_LogicalXor)
    {
        VM_INT_OPERANDS();
        VM_INT_RESULT(a ^ b);
    }
    VM_HANDLER(H_LogicalOr)
    {
        VM_INT_OPERANDS();
        VM_INT_RESULT((a != 0 || b != 0) ? 1u : 0u);
    }
    VM_HANDLER(H_LogicalAnd)
    {
        VM_INT_OPERANDS();
        VM_INT_RESULT((a != 0 && b != 0) ? 1u : 0u);
    }

#define VM_FLOAT_OPERATION(op)                                                                \
    {                                                                                         \
        VM_TWO_OPERANDS(!Owns(*second) && !Owns(*top));                                       \
        second->arg.m_f32Value = second->arg.m_f32Value op top->arg.m_f32Value;               \
        VM_POP_OPERAND();                                                                     \
    }
    VM_HANDLER(H_AddFloat)
    VM_FLOAT_OPERATION(+)
    VM_HANDLER(H_SubFloat)
    VM_FLOAT_OPERATION(-)
    VM_HANDLER(H_MulFloat)
    VM_FLOAT_OPERATION(*)
    VM_HANDLER(H_DivFloat)
    VM_FLOAT_OPERATION(/)

// IEEE rules for floats: every comparison with a NaN is false except "not equal".
#define VM_COMPARE(field, op)                                                                 \
    {                                                                                         \
        VM_TWO_OPERANDS(!Owns(*second) && !Owns(*top));                                       \
        second->arg.m_u64Value = (second->arg.field op top->arg.field) ? 1 : 0;               \
        second->arg.m_eType = i32t;                                                           \
        VM_POP_OPERAND();                                                                     \
    }
    VM_HANDLER(H_EqualInt)
    VM_COMPARE(m_i32Value, ==)
    VM_HANDLER(H_NotEqualInt)
    VM_COMPARE(m_i32Value, !=)
    VM_HANDLER(H_GreaterInt)
    VM_COMPARE(m_i32Value, >)
    VM_HANDLER(H_LessInt)
    VM_COMPARE(m_i32Value, <)
    VM_HANDLER(H_GreaterEqualInt)
    VM_COMPARE(m_i32Value, >=)
    VM_HANDLER(H_LessEqualInt)
    VM_COMPARE(m_i32Value, <=)
    VM_HANDLER(H_EqualFloat)
    VM_COMPARE(m_f32Value, ==)
    VM_HANDLER(H_NotEqualFloat)
    VM_COMPARE(m_f32Value, !=)
    VM_HANDLER(H_GreaterFloat)
    VM_COMPARE(m_f32Value, >)
    VM_HANDLER(H_LessFloat)
    VM_COMPARE(m_f32Value, <)
    VM_HANDLER(H_GreaterEqualFloat)
    VM_COMPARE(m_f32Value, >=)
    VM_HANDLER(H_LessEqualFloat)
    VM_COMPARE(m_f32Value, <=)

    VM_HANDLER(H_CompareString)
    {
        VM_TWO_OPERANDS(IsText(*top) && IsText(*second));
        const bool r = Compare(s_oComparisons.m_aoOps[m_auiCode[ip]].m_eRelation,
                               std::strcmp(second->GetString(), top->GetString()), 0);
        second->Clear();
        second->SetInt(r ? 1 : 0);
        VM_POP_OPERAND();
    }

    VM_HANDLER(H_Concat)
    {
        VM_TWO_OPERANDS(IsText(*top) && IsText(*second));
        m_sText.assign(second->GetString());
        m_sText.append(top->GetString());
        second->SetString(m_sText.c_str());
        VM_POP_OPERAND();
    }

    // ---- Array elements: an element pointer into a live block, plain values ----
    VM_HANDLER(H_ElementAddress)
    {
        // array, index -> pointer to the element, the index clamped to the declared count and
        // always to the block.
        VM_TWO_OPERANDS(second->arg.m_eType == dynamict && !HoldsAddress(*top));
        uint32_t available = 0;
        const Net_CArgument* const first = m_fn_poFindBlockInline(second->arg.m_pvObject, available);
        const uintptr_t offset = reinterpret_cast<uintptr_t>(second->arg.m_pvObject) - reinterpret_cast<uintptr_t>(first);
        if (first == nullptr || offset % sizeof(Net_CArgument) != 0)
            goto checked;
        available -= static_cast<uint32_t>(offset / sizeof(Net_CArgument));
        const uint32_t count = second->arg.m_uiCount;
        const int64_t limit = (count != 0 && count < available) ? count : available;
        const int64_t index = top->arg.m_i32Value < 0 ? 0 : (top->arg.m_i32Value >= limit ? limit - 1 : top->arg.m_i32Value);
        StoreWords(*second, reinterpret_cast<uintptr_t>(second->arg.m_doArgs + index), HighWord(*second));
        VM_POP_OPERAND();
    }

// Tags a copy takes over as they are (a copy of any other tag is an empty cell or a deep copy).
#define VM_COPIES_AS_IS(cell)                                                                 \
    ((cell).arg.m_eType == eNoType || (cell).arg.m_eType == i32t || (cell).arg.m_eType == f32t ||  \
     (cell).arg.m_eType == pointert || (cell).arg.m_eType == dynamict)

    VM_HANDLER(H_Dereference)
    {
        // pointer -> the value of the element it points at.
        VM_NEEDS(1);
        top = &S[sp - 1];
        if (top->arg.m_bReference || top->arg.m_eType != dynamict || top->arg.m_pvObject == nullptr)
            goto checked;
        const Net_CArgument* const cell = m_fn_poBlockCellInline(top->arg.m_pvObject);
        if (cell == nullptr || !VM_COPIES_AS_IS(*cell))
            goto checked;
        StoreWords(*top, LowWord(*cell), HighWord(*cell));
        VM_ADVANCE(1);
    }

    VM_HANDLER(H_StoreElement)
    {
        // pointer, value -> the element takes the value; both are popped.
        VM_TWO_OPERANDS(second->arg.m_eType == dynamict && VM_COPIES_AS_IS(*top));
        Net_CArgument* const cell = m_fn_poBlockCellInline(second->arg.m_pvObject);
        if (cell == nullptr)
            goto checked;
        if (Owns(*cell))
            cell->Clear();
        StoreWords(*cell, LowWord(*top), HighWord(*top));
        top->arg = s_oEmptyValue;
        second->arg = s_oEmptyValue;
        sp -= 2;
        VM_ADVANCE(1);
    }
#undef VM_COPIES_AS_IS

    VM_HANDLER(H_CallExternal)
    {
        // A native function that is bound, on arguments present (fewer than the pop refuses),
        // with room for its result: called as the checked step calls it, with the registers in
        // the members; what the native did is then seen as after the checked step.
        const uint32_t index = ReadU32(code + ip + 1);
        const uint32_t arguments = ReadU16(code + ip + 5);
        if (index >= m_apoExternalFunctions.size() || arguments >= 256 || sp - sp0 < arguments || sp + 1 >= stackSize)
            goto checked;
        VM_CExternalFunction* const function = m_apoExternalFunctions[index].get();
        if (function == nullptr || function->m_fn_GetCallback() == nullptr)
            goto checked;
        VM_SAVE_REGISTERS();
        m_uiIP = ip + 7;
        m_fn_vRunNative(*function, arguments);
        if (m_bAbort)
            return false;
        if ((m_uiStepLimit != 0) != kCounted)
            return true;
        VM_LOAD_REGISTERS();
        VM_NEXT_ANY();
    }

    // ---- Fused sequences ----
    // Each fused handler first checks, before it changes anything, every condition the plain
    // handlers of its instructions would check (some more strictly); when one fails, the first
    // instruction runs on its plain handler and the rest follow one by one, so a fault is
    // handled and reported exactly as without fusion. Cells the plain sequence would have used
    // above the top of the stack are left as it leaves them: cleared. A counted run needs
    // budget for every instruction of the sequence.
unfused:
    VM_DISPATCH_TO(handlers[ip]);

// The cells above the top a sequence used for its operands are left cleared, as the plain
// handlers leave them; they are empty already while the top lies at or above the stack mark.
#define VM_CLEAR_SCRATCH(cells)                                                               \
    do                                                                                        \
    {                                                                                         \
        if (sp < m_uiStackHigh)                                                               \
            for (uint32_t scratch = 0; scratch < (cells); ++scratch)                          \
                FastClear(S[sp + scratch]);                                                   \
    } while (0)
#define VM_FUSED_BEGIN(steps)                                                                 \
    do                                                                                        \
    {                                                                                         \
        if (kCounted && budget < static_cast<uint64_t>(steps) - 1)                                                 \
            goto unfused;                                                                     \
    } while (0)
#define VM_FUSED_NEXT(steps)                                                                  \
    do                                                                                        \
    {                                                                                         \
        if (kCounted)                                                                         \
            budget -= (steps) - 1;                                                            \
        VM_NEXT();                                                                            \
    } while (0)
// The local an instruction of the sequence at byte offset `at` addresses, when it lies below the
// top and is no reference (the plain handler's own test); otherwise the plain path.
#define VM_FUSED_LOCAL(name, at)                                                              \
    const uint64_t name##Index = static_cast<uint64_t>(fb) + ReadU32(code + ip + (at) + 1);   \
    if (name##Index >= sp || S[name##Index].arg.m_bReference)                                 \
        goto unfused;                                                                         \
    Net_CArgument& name = S[name##Index]

// The same for a local that must hold a plain value (no reference, nothing owned): one test.
#define VM_FUSED_PLAIN_LOCAL(name, at)                                                        \
    const uint64_t name##Index = static_cast<uint64_t>(fb) + ReadU32(code + ip + (at) + 1);   \
    if (name##Index >= sp || !IsPlain(S[name##Index]))                                        \
        goto unfused;                                                                         \
    Net_CArgument& name = S[name##Index]

// The start of a sequence that pushes two locals a and b (room for two cells) and computes on
// them: both must hold plain values.
#define VM_FUSED_PLAIN_LOCALS(steps)                                                          \
    VM_FUSED_BEGIN(steps);                                                                    \
    if (sp + 2 >= stackSize)                                                                  \
        goto unfused;                                                                         \
    VM_FUSED_PLAIN_LOCAL(a, 0);                                                               \
    VM_FUSED_PLAIN_LOCAL(b, 9)

    // push local a; push local b
    VM_HANDLER(H_PushLocalLocal)
    {
        VM_FUSED_BEGIN(2);
        if (sp + 2 >= stackSize)
            goto unfused;
        VM_FUSED_LOCAL(a, 0);
        VM_FUSED_LOCAL(b, 9);
        FastCopy(S[sp], a);
        FastCopy(S[sp + 1], b);
        sp += 2;
        ip += 18;
        VM_FUSED_NEXT(2);
    }

    // push local a; push local b; intop: pushes a op b.
#define VM_LOCALS_OPERATION(expression)                                                       \
    {                                                                                         \
        VM_FUSED_PLAIN_LOCALS(3);                                                            \
        const uint32_t result = (expression);                                                 \
        if (Owns(S[sp]))                                                                      \
            S[sp].Clear();                                                                    \
        StoreWithLow32(S[sp], a, result);                                                     \
        if (sp < m_uiStackHigh)                                                               \
            FastClear(S[sp + 1]);                                                             \
        ++sp;                                                                                 \
        ip += 19;                                                                             \
        VM_FUSED_NEXT(3);                                                                     \
    }
    VM_HANDLER(H_LocalsAdd)
    VM_LOCALS_OPERATION(a.arg.m_u32Value + b.arg.m_u32Value)
    VM_HANDLER(H_LocalsSub)
    VM_LOCALS_OPERATION(a.arg.m_u32Value - b.arg.m_u32Value)
    VM_HANDLER(H_LocalsMul)
    VM_LOCALS_OPERATION(a.arg.m_u32Value * b.arg.m_u32Value)

    // push local a; push local b; pushImmediate k; intop: pushes a, then b op k.
#define VM_LOCALS_IMMEDIATE_OPERATION(op)                                                     \
    {                                                                                         \
        VM_FUSED_BEGIN(4);                                                                    \
        if (sp + 3 >= stackSize)                                                              \
            goto unfused;                                                                     \
        VM_FUSED_LOCAL(a, 0);                                                                 \
        VM_FUSED_PLAIN_LOCAL(b, 9);                                                           \
        FastCopy(S[sp], a);                                                                   \
        if (Owns(S[sp + 1]))                                                                  \
            S[sp + 1].Clear();                                                                \
        StoreWithLow32(S[sp + 1], b, b.arg.m_u32Value op ReadU32(code + ip + 19));            \
        if (sp < m_uiStackHigh)                                                               \
            FastClear(S[sp + 2]);                                                             \
        sp += 2;                                                                              \
        ip += 28;                                                                             \
        VM_FUSED_NEXT(4);                                                                     \
    }
    VM_HANDLER(H_LocalsImmAdd)
    VM_LOCALS_IMMEDIATE_OPERATION(+)
    VM_HANDLER(H_LocalsImmSub)
    VM_LOCALS_IMMEDIATE_OPERATION(-)
    VM_HANDLER(H_LocalsImmMul)
    VM_LOCALS_IMMEDIATE_OPERATION(*)

    // pushImmediate k; intop: the top becomes top op k (k is neither 0 nor -1 for a division).
#define VM_IMMEDIATE_OPERATION(expression)                                                    \
    {                                                                                         \
        VM_FUSED_BEGIN(2);                                                                    \
        if (sp + 1 >= stackSize || sp < sp0 + 1)                                              \
            goto unfused;                                                                     \
        second = &S[sp - 1];                                                                  \
        if (!IsPlain(*second))                                                                \
            goto unfused;                                                                     \
        const uint32_t a = second->arg.m_u32Value;                                            \
        const uint32_t b = ReadU32(code + ip + 1);                                            \
        SetLow32(*second, (expression));                                                      \
        VM_CLEAR_SCRATCH(1);                                                                  \
        ip += 10;                                                                             \
        VM_FUSED_NEXT(2);                                                                     \
    }
    VM_HANDLER(H_ImmAdd)
    VM_IMMEDIATE_OPERATION(a + b)
    VM_HANDLER(H_ImmSub)
    VM_IMMEDIATE_OPERATION(a - b)
    VM_HANDLER(H_ImmMul)
    VM_IMMEDIATE_OPERATION(a * b)
    VM_HANDLER(H_ImmDiv)
    VM_IMMEDIATE_OPERATION(static_cast<uint32_t>(static_cast<int32_t>(a) / static_cast<int32_t>(b)))
    VM_HANDLER(H_ImmMod)
    VM_IMMEDIATE_OPERATION(static_cast<uint32_t>(static_cast<int32_t>(a) % static_cast<int32_t>(b)))
    VM_HANDLER(H_ImmBitAnd)
    VM_IMMEDIATE_OPERATION(a & b)
    VM_HANDLER(H_ImmBitOr)
    VM_IMMEDIATE_OPERATION(a | b)
    VM_HANDLER(H_ImmBitXor)
    VM_IMMEDIATE_OPERATION(a ^ b)

    // intop; store local x (a local below both operands).
#define VM_OPERATION_STORE(expression)                                                        \
    {                                                                                         \
        VM_FUSED_BEGIN(2);                                                                    \
        if (sp < sp0 + 2)                                                                     \
            goto unfused;                                                                     \
        top = &S[sp - 1];                                                                     \
        second = &S[sp - 2];                                                                  \
        if (!IsPlain(*top) || !IsPlain(*second))                                              \
            goto unfused;                                                                     \
        const uint64_t index = static_cast<uint64_t>(fb) + ReadU32(code + ip + 2);            \
        if (index + 2 >= sp || S[index].arg.m_bReference)                                     \
            goto unfused;                                                                     \
        const uint32_t a = second->arg.m_u32Value;                                            \
        const uint32_t b = top->arg.m_u32Value;                                               \
        const uint32_t result = (expression);                                                 \
        Net_CArgument& local = S[index];                                                      \
        if (Owns(local))                                                                      \
            local.Clear();                                                                    \
        StoreWithLow32(local, *second, result);                                               \
        second->arg = s_oEmptyValue;                                                          \
        top->arg = s_oEmptyValue;                                                             \
        sp -= 2;                                                                              \
        ip += 10;                                                                             \
        VM_FUSED_NEXT(2);                                                                     \
    }
    VM_HANDLER(H_AddStoreLocal)
    VM_OPERATION_STORE(a + b)
    VM_HANDLER(H_SubStoreLocal)
    VM_OPERATION_STORE(a - b)
    VM_HANDLER(H_MulStoreLocal)
    VM_OPERATION_STORE(a * b)

    // push local a; pushImmediate k; addInt or subInt; store local a: the local changes in place.
#define VM_LOCAL_STEP(op)                                                                     \
    {                                                                                         \
        VM_FUSED_BEGIN(4);                                                                    \
        if (sp + 2 >= stackSize)                                                              \
            goto unfused;                                                                     \
        VM_FUSED_PLAIN_LOCAL(a, 0);                                                           \
        SetLow32(a, a.arg.m_u32Value op ReadU32(code + ip + 10));                             \
        VM_CLEAR_SCRATCH(2);                                                                  \
        ip += 28;                                                                             \
        VM_FUSED_NEXT(4);                                                                     \
    }
    VM_HANDLER(H_LocalAddImm)
    VM_LOCAL_STEP(+)
    VM_HANDLER(H_LocalSubImm)
    VM_LOCAL_STEP(-)

    // push local a; pushString s; concat: pushes the local's text followed by the string,
    // copied once.
    VM_HANDLER(H_LocalConcatString)
    {
        VM_FUSED_BEGIN(3);
        if (sp + 2 >= stackSize)
            goto unfused;
        VM_FUSED_LOCAL(a, 0);
        if (a.arg.m_eType != szt)
            goto unfused;
        const char* const left = a.GetString();
        const char* const right = m_fn_szGetString(static_cast<int32_t>(ReadU32(code + ip + 10)));
        const size_t leftLength = std::strlen(left);
        const size_t rightLength = std::strlen(right);
        char* const text = new char[leftLength + rightLength + 1];
        std::memcpy(text, left, leftLength);
        std::memcpy(text + leftLength, right, rightLength + 1);
        VM_CLEAR_SCRATCH(2);
        S[sp].arg.m_szValue = text;
        S[sp].arg.m_eType = szt;
        ++sp;
        ip += 15;
        VM_FUSED_NEXT(3);
    }

    // call f, n whose target is enter L: the frame is built in one step.
    VM_HANDLER(H_CallEnter)
    {
        VM_FUSED_BEGIN(2);
        const uint32_t target = ReadU32(code + ip + 1);
        const uint32_t arguments = ReadU16(code + ip + 5);
        // The target may carry the end of a run for the moment: then the plain path.
        if (code[target] != H_Enter)
            goto unfused;
        const uint32_t locals = ReadU32(code + target + 1);
        if (sp - sp0 < arguments || locals >= 256 || static_cast<uint64_t>(sp) + 2 + locals >= stackSize)
            goto unfused;
        const uint32_t frameEnd = sp + locals + 2;
        if (sp < m_uiStackHigh)
            for (uint32_t i = sp; i < frameEnd; ++i)
                FastClear(S[i]);
        StoreWords(S[frameEnd - 2], fb, s_uiLocalAddressTag);
        StoreWords(S[frameEnd - 1], ip + 7, s_uiCodeAddressTag);
        fb = sp - arguments;
        sp = frameEnd;
        ip = target + 5;
        VM_FUSED_NEXT(2);
    }

    // An expression statement in register form. Every operand is checked where the stack path
    // would check it (more strictly: a local lies below the top the statement starts at) and
    // nothing changes before the store, so a failed check leaves the stack sequence to run.
    VM_HANDLER(H_Statement)
    {
        const SStatement& statement = statements[statementAt[ip]];
        VM_FUSED_BEGIN(statement.m_uiInstructions);
        if (sp + statement.m_uiDepth >= stackSize)
            goto unfused;
        // The first operand: its tag word and upper bits are the result's. When it is the local
        // the statement stores into, only its low 32 bits change (one narrow store, read back
        // narrow by the same statement in a loop).
        uint64_t firstLow = 0;
        uint64_t firstHigh = 0;
        if (statement.m_bInPlace)
        {
            const uint64_t index = static_cast<uint64_t>(fb) + ReadU32(code + ip + 1);
            if (index >= sp || !IsPlain(S[index]))
                goto unfused;
            firstLow = S[index].arg.m_u32Value;
        }
        else if (statement.m_bFirstLocal)
        {
            const uint64_t index = static_cast<uint64_t>(fb) + ReadU32(code + ip + 1);
            if (index >= sp || !IsPlain(S[index]))
                goto unfused;
            firstLow = LowWord(S[index]);
            firstHigh = HighWord(S[index]);
        }
        else
        {
            const Net_SArgumentValue value = ImmediateValue(code + ip + 1);
            std::memcpy(&firstLow, &value, 8);
            std::memcpy(&firstHigh, reinterpret_cast<const uint8_t*>(&value) + 8, 8);
        }
        uint32_t r0 = static_cast<uint32_t>(firstLow);
        uint32_t r1 = 0;
        const SRegisterOp* op = registerOps + statement.m_uiFirst;
        uint32_t storeIndex;
        for (;; ++op)
        {
            uint32_t a;
            uint32_t b;
            switch (op->m_eOp)
            {
            case R_Local1:
            {
                const uint64_t index = static_cast<uint64_t>(fb) + op->m_uiOperand;
                if (index >= sp || !IsPlain(S[index]))
                    goto unfused;
                r1 = S[index].arg.m_u32Value;
                continue;
            }
            case R_Immediate1:
                r1 = op->m_uiOperand;
                continue;
            case R_Store:
                storeIndex = op->m_uiOperand;
                break;
// r1 = local op k reads the local as R_Local1 does.
#define VM_REGISTER_LOCAL_OPERAND()                                                           \
    {                                                                                         \
        const uint64_t index = static_cast<uint64_t>(fb) + op->m_uiOperand;                   \
        if (index >= sp || !IsPlain(S[index]))                                                \
            goto unfused;                                                                     \
        a = S[index].arg.m_u32Value;                                                          \
    }
#define VM_REGISTER_CASES(name, expression)                                                   \
    case R_##name##01:                                                                        \
        a = r0;                                                                               \
        b = r1;                                                                               \
        r0 = (expression);                                                                    \
        continue;                                                                             \
    case R_##name##0K:                                                                        \
        a = r0;                                                                               \
        b = op->m_uiOperand;                                                                  \
        r0 = (expression);                                                                    \
        continue;                                                                             \
    case R_##name##1K:                                                                        \
        a = r1;                                                                               \
        b = op->m_uiOperand;                                                                  \
        r1 = (expression);                                                                    \
        continue;                                                                             \
    case R_##name##1LK:                                                                       \
        VM_REGISTER_LOCAL_OPERAND();                                                          \
        b = op->m_uiOperand2;                                                                 \
        r1 = (expression);                                                                    \
        continue;                                                                             \
    case R_##name##01S:                                                                       \
        a = r0;                                                                               \
        b = r1;                                                                               \
        r0 = (expression);                                                                    \
        storeIndex = op->m_uiOperand2;                                                        \
        break;                                                                                \
    case R_##name##0KS:                                                                       \
        a = r0;                                                                               \
        b = op->m_uiOperand;                                                                  \
        r0 = (expression);                                                                    \
        storeIndex = op->m_uiOperand2;                                                        \
        break;
                VM_REGISTER_OPERATIONS(VM_REGISTER_CASES)
#undef VM_REGISTER_CASES
            // A divisor of 0, and INT_MIN / -1, are reported by the checked step (x / -1 for any
            // other x is what the checked step computes); an immediate divisor is neither 0 nor -1.
#define VM_REGISTER_DIVISION_CHECK()                                                          \
    if (static_cast<int32_t>(b) == 0 || (static_cast<int32_t>(a) == INT_MIN && static_cast<int32_t>(b) == -1)) \
        goto unfused
#define VM_REGISTER_DIVISION(name, op_)                                                       \
    case R_##name##01:                                                                        \
        a = r0;                                                                               \
        b = r1;                                                                               \
        VM_REGISTER_DIVISION_CHECK();                                                         \
        r0 = static_cast<uint32_t>(static_cast<int32_t>(a) op_ static_cast<int32_t>(b));      \
        continue;                                                                             \
    case R_##name##0K:                                                                        \
        r0 = static_cast<uint32_t>(static_cast<int32_t>(r0) op_ static_cast<int32_t>(op->m_uiOperand)); \
        continue;                                                                             \
    case R_##name##1K:                                                                        \
        r1 = static_cast<uint32_t>(static_cast<int32_t>(r1) op_ static_cast<int32_t>(op->m_uiOperand)); \
        continue;                                                                             \
    case R_##name##1LK:                                                                       \
        VM_REGISTER_LOCAL_OPERAND();                                                          \
        r1 = static_cast<uint32_t>(static_cast<int32_t>(a) op_ static_cast<int32_t>(op->m_uiOperand2)); \
        continue;                                                                             \
    case R_##name##01S:                                                                       \
        a = r0;                                                                               \
        b = r1;                                                                               \
        VM_REGISTER_DIVISION_CHECK();                                                         \
        r0 = static_cast<uint32_t>(static_cast<int32_t>(a) op_ static_cast<int32_t>(b));      \
        storeIndex = op->m_uiOperand2;                                                        \
        break;                                                                                \
    case R_##name##0KS:                                                                       \
        r0 = static_cast<uint32_t>(static_cast<int32_t>(r0) op_ static_cast<int32_t>(op->m_uiOperand)); \
        storeIndex = op->m_uiOperand2;                                                        \
        break;
                VM_REGISTER_DIVISION(Div, /)
                VM_REGISTER_DIVISION(Mod, %)
#undef VM_REGISTER_DIVISION
#undef VM_REGISTER_DIVISION_CHECK
#undef VM_REGISTER_LOCAL_OPERAND
            default:
                // The decoder makes no other step.
                __builtin_unreachable();
            }
            break;
        }
        // In place: the cell was checked as the first operand (below the top, plain).
        if (statement.m_bInPlace)
            S[static_cast<uint64_t>(fb) + storeIndex].arg.m_u32Value = r0;
        else
        {
        // The store: into a local below both the result and the top, that is no reference.
        const uint64_t index = static_cast<uint64_t>(fb) + storeIndex;
        if (index >= sp || S[index].arg.m_bReference)
            goto unfused;
        Net_CArgument& local = S[index];
        if (Owns(local))
            local.Clear();
        StoreWords(local, (firstLow & 0xFFFFFFFF00000000ull) | r0, firstHigh);
        }
        VM_CLEAR_SCRATCH(statement.m_uiDepth);
        ip += statement.m_uiBytes;
        VM_FUSED_NEXT(statement.m_uiInstructions);
    }

    // push local a; push local b or pushImmediate k; compare; jumpIfZero or jumpIfNotZero.
#define VM_COMPARE_JUMP_Locals(field, op, whenZero)                                           \
    {                                                                                         \
        VM_FUSED_PLAIN_LOCALS(4);                                                            \
        const bool zero = !(a.arg.field op b.arg.field);                                      \
        VM_CLEAR_SCRATCH(2);                                                                  \
        ip = zero == (whenZero) ? ReadU32(code + ip + 20) : ip + 24;                          \
        VM_FUSED_NEXT(4);                                                                     \
    }
#define VM_COMPARE_JUMP_LocalImm(field, op, whenZero)                                         \
    {                                                                                         \
        VM_FUSED_BEGIN(4);                                                                    \
        if (sp + 2 >= stackSize)                                                              \
            goto unfused;                                                                     \
        VM_FUSED_PLAIN_LOCAL(a, 0);                                                           \
        Net_SArgumentValue b;                                                                 \
        b.m_u64Value = ReadU32(code + ip + 10);                                               \
        const bool zero = !(a.arg.field op b.field);                                          \
        VM_CLEAR_SCRATCH(2);                                                                  \
        ip = zero == (whenZero) ? ReadU32(code + ip + 20) : ip + 24;                          \
        VM_FUSED_NEXT(4);                                                                     \
    }
#define VM_FIELD_Int m_i32Value
#define VM_FIELD_Float m_f32Value
#define VM_WHEN_ZERO_Z true
#define VM_WHEN_ZERO_NZ false
#define VM_HANDLER_NAMED(name) VM_HANDLER(name)
#define VM_COMPARE_JUMP_HANDLER(source, type, relation, op, jump)                             \
    VM_HANDLER_NAMED(VM_COMPARE_JUMP_NAME(source, type, relation, op, jump))                  \
    VM_COMPARE_JUMP_##source(VM_FIELD_##type, op, VM_WHEN_ZERO_##jump)
    VM_COMPARE_JUMPS(VM_COMPARE_JUMP_HANDLER)

    // push local s; pushImmediate k; addInt or subInt; store local s; jump head, where head is
    // an integer compare-and-branch: the step, the jump and the branch in one. The head must
    // still carry its fused handler (not the end of a run, not unfused for one); all checks of
    // the nine instructions come first (the step changes no tag, so the head's checks hold after it).
#define VM_LOOP_STEP_OPERAND_Locals(headIndex)                                                \
    const uint64_t bIndex = static_cast<uint64_t>(fb) + ReadU32(code + head + 10);           \
    if (bIndex >= sp || !IsPlain(S[bIndex]))                                                  \
        goto unfused
#define VM_LOOP_STEP_VALUE_Locals() S[bIndex].arg.m_i32Value
#define VM_LOOP_STEP_OPERAND_LocalImm(headIndex) (void)0
#define VM_LOOP_STEP_VALUE_LocalImm() static_cast<int32_t>(ReadU32(code + head + 10))
#define VM_STEP_Add +
#define VM_STEP_Sub -
#define VM_LOOP_STEP_HANDLER(source, step, relation, op, jump)                                \
    VM_HANDLER_NAMED(VM_LOOP_STEP_NAME(source, step, relation, op, jump))                     \
    {                                                                                         \
        VM_FUSED_BEGIN(9);                                                                    \
        if (sp + 2 >= stackSize)                                                              \
            goto unfused;                                                                     \
        VM_FUSED_PLAIN_LOCAL(s, 0);                                                           \
        const uint32_t head = ReadU32(code + ip + 29);                                        \
        if (code[head] != VM_COMPARE_JUMP_NAME(source, Int, relation, op, jump))              \
            goto unfused;                                                                     \
        /* The head mostly compares the local the step changes: checked already. */         \
        const uint64_t aIndex = static_cast<uint64_t>(fb) + ReadU32(code + head + 1);         \
        if (aIndex != sIndex && (aIndex >= sp || !IsPlain(S[aIndex])))                        \
            goto unfused;                                                                     \
        VM_LOOP_STEP_OPERAND_##source(head);                                                  \
        SetLow32(s, s.arg.m_u32Value VM_STEP_##step ReadU32(code + ip + 10));                 \
        const bool zero = !(S[aIndex].arg.m_i32Value op VM_LOOP_STEP_VALUE_##source());       \
        VM_CLEAR_SCRATCH(2);                                                                  \
        ip = zero == VM_WHEN_ZERO_##jump ? ReadU32(code + head + 20) : head + 24;             \
        VM_FUSED_NEXT(9);                                                                     \
    }
    VM_LOOP_STEPS(VM_LOOP_STEP_HANDLER)

#if !VM_COMPUTED_GOTO
    default:
        goto checked;
    }
#endif

stepLimit:
    // The end of the run and an address outside the instructions come before the limit.
    if (ip == ip0 && sp - 1 == sp0)
        goto finished;
    if (handlers[ip] == H_Bad)
        goto badAddress;
    VM_SAVE_REGISTERS();
    m_fn_vAbort("step limit reached");
    return false;

finished:
    VM_SAVE_REGISTERS();
    return false;

#undef VM_SAVE_REGISTERS
#undef VM_LOAD_REGISTERS
#undef VM_HANDLER
#undef VM_DISPATCH
#undef VM_DISPATCH_TO
#undef VM_NEXT
#undef VM_NEXT_ANY
#undef VM_NEEDS
#undef VM_ADVANCE
#undef VM_TWO_OPERANDS
#undef VM_POP_OPERAND
#undef VM_INT_OPERANDS
#undef VM_INT_RESULT
#undef VM_FLOAT_OPERATION
#undef VM_JUMP_IF
#undef VM_RETURN
#undef VM_DIVIDE
#undef VM_COMPARE
#undef VM_FUSED_BEGIN
#undef VM_CLEAR_SCRATCH
#undef VM_FUSED_NEXT
#undef VM_FUSED_LOCAL
#undef VM_FUSED_PLAIN_LOCAL
#undef VM_FUSED_PLAIN_LOCALS
#undef VM_LOCALS_OPERATION
#undef VM_IMMEDIATE_OPERATION
#undef VM_LOCALS_IMMEDIATE_OPERATION
#undef VM_OPERATION_STORE
#undef VM_LOCAL_STEP
#undef VM_COMPARE_JUMP_Locals
#undef VM_COMPARE_JUMP_LocalImm
#undef VM_FIELD_Int
#undef VM_FIELD_Float
#undef VM_WHEN_ZERO_Z
#undef VM_WHEN_ZERO_NZ
#undef VM_COMPARE_JUMP_HANDLER
#undef VM_LOOP_STEP_OPERAND_Locals
#undef VM_LOOP_STEP_VALUE_Locals
#undef VM_LOOP_STEP_OPERAND_LocalImm
#undef VM_LOOP_STEP_VALUE_LocalImm
#undef VM_STEP_Add
#undef VM_STEP_Sub
#undef VM_LOOP_STEP_HANDLER
#undef VM_HANDLER_NAMED
}

template bool VM_CMemory::m_fn_bExecute<true>(uint32_t, uint32_t);
template bool VM_CMemory::m_fn_bExecute<false>(uint32_t, uint32_t);

#ifdef VM_LOOP_OPTIONS_PUSHED
#pragma GCC pop_options
#undef VM_LOOP_OPTIONS_PUSHED
#endif

// ---------------------------------------------------------------------------------------------
// Native calls (callExternal), shared by the checked step and the fast handler

void VM_CMemory::m_fn_vRunNative(VM_CExternalFunction& function, uint32_t arguments)
{
    Net_CArgument* const S = m_pStack.get();
    const uint32_t savedFrame = m_uiStackIndex;
    const uint32_t spBefore = m_uiSP;
    m_uiStackIndex = m_uiSP - arguments;
    Net_CArgument value;
    m_fn_vCallExternal(function, arguments, &S[m_uiStackIndex], &value);
    const uint32_t type = value.arg.m_eType;
    TWK_ASSERT_AS(2, type == eNoType || type == szt || type == i32t || type == f32t || type == dynamict,
                  "((eType == eNoType) || (eType == szt) || (eType == i32t) || (eType == f32t) || (eType == dynamict))",
                  "wrong type");
    m_uiStackIndex = savedFrame;
    // A handler that left values of its own on the stack does not shift the caller's frame.
    while (m_uiSP > spBefore)
    {
        --m_uiSP;
        FastClear(S[m_uiSP]);
    }
    if (m_uiSP < spBefore)
    {
        m_fn_vAbort("a native function popped cells of the script");
        return;
    }
    // The parameters go (a count the pop refuses is left to it), the result takes their place.
    if (arguments < 256 && arguments <= m_uiSP)
        for (uint32_t i = 0; i < arguments; ++i)
        {
            --m_uiSP;
            FastClear(S[m_uiSP]);
        }
    else
        m_fn_vPopN(arguments);
    if (Net_CArgument* slot = m_fn_poPushSlot())
        MoveInto(*slot, value);
}

// ---------------------------------------------------------------------------------------------
// The checked step

void VM_CMemory::m_fn_vExecuteChecked(uint32_t sp0)
{
    Net_CArgument* const S = m_pStack.get();
    const uint8_t* const code = m_auiCode.data();
    VM_CDebugCall* const debugger = m_poDebugger.get();
    const uint32_t ip = m_uiIP;

    // Pops the top; an empty stack goes through the reporting pop.
    auto PopTop = [this, S]() {
        if (m_uiSP == 0)
            return m_fn_vPop();
        --m_uiSP;
        FastClear(S[m_uiSP]);
    };

    const uint8_t op = code[ip];
    const uint32_t size = m_auiInstructionSize[op];
    // The run never reads or pops the cells of its caller.
    if (m_uiSP < sp0 + s_oNeeds.m_auiNeeds[op])
    {
        m_fn_vAbort(String_Format("stack underflow at %u", ip));
        return;
    }
    const uint8_t* const operands = code + ip + 1;
    m_uiIP = ip + 1 + size;
    Net_CArgument* const top = m_uiSP >= 1 ? &S[m_uiSP - 1] : nullptr;
    Net_CArgument* const second = m_uiSP >= 2 ? &S[m_uiSP - 2] : nullptr;

    // The immediate argument of format A (a plain value: no text or block).
    Net_CArgument& immediate = m_oImmediate;
    if (size == 8)
    {
        immediate.arg.m_u64Value = 0;
        immediate.arg.m_bReference = 0;
        immediate.arg.m_u32Value = ReadU32(operands);
        const uint8_t tag = operands[4];
        if (tag == eNoType || tag == i32t || tag == f32t || tag == pointert)
            immediate.arg.m_eType = tag;
        else
        {
            // Only plain values are immediates: a pointer made of code bytes is never followed.
            TWK_ASSERT_AS(2, false, "immediate tag", String_Printf("bad immediate tag %u", static_cast<unsigned>(tag)));
            immediate.arg.m_u32Value = 0;
            immediate.arg.m_eType = eNoType;
        }
        immediate.arg.m_uiKind = operands[5] & 0x7F;
        immediate.arg.m_uiCount = ReadU16(operands + 6);
    }

    switch (op)
    {
    case VM_EOPCODE_nop:
        break;
    case VM_EOPCODE_pop:
    case VM_EOPCODE_output:
        --m_uiSP;
        FastClear(S[m_uiSP]);
        break;
    case VM_EOPCODE_push:
    case VM_EOPCODE_pushRef:
    {
        TWK_ASSERT_AS(2, m_uiSP < m_uiStackSize - 1, "m_uiSP < m_uiStackSize - 1",
                      String_Printf("Hungry Heh ? (stack size=%d)", static_cast<int>(m_uiStackSize)));
        if (op == VM_EOPCODE_push)
        {
            Net_CArgument* cell = m_fn_poResolve(m_fn_poGetMember(&immediate, 0));
            if (Net_CArgument* slot = m_fn_poPushSlot(); slot && cell)
                FastCopy(*slot, *cell);
        }
        else
        {
            Net_CArgument reference = m_fn_vMakeReference(immediate, 0);
            if (Net_CArgument* slot = m_fn_poPushSlot())
                *slot = std::move(reference);
        }
        break;
    }
    case VM_EOPCODE_pushImmediate:
        if (Net_CArgument* slot = m_fn_poPushSlot())
            slot->arg = immediate.arg;
        break;
    case VM_EOPCODE_pushString:
    {
        const char* text = m_fn_szGetString(static_cast<int32_t>(ReadU32(operands)));
        if (Net_CArgument* slot = m_fn_poPushSlot())
            slot->SetString(text);
        break;
    }
    case VM_EOPCODE_newObject:
    {
        const uint64_t cells = static_cast<uint64_t>(ReadU32(operands)) + 1;
        TWK_ASSERT_AS(2, cells <= VM_MAX_ARRAY_SIZE, "iObjectSize <= 65535",
                      String_Printf("wrong object size %llu", static_cast<unsigned long long>(cells)));
        Net_CArgument* block = cells <= VM_MAX_ARRAY_SIZE ? m_fn_poNewBlock(static_cast<uint32_t>(cells)) : nullptr;
        if (Net_CArgument* slot = m_fn_poPushSlot())
        {
            slot->SetDynamic(block);
            slot->arg.m_uiCount = block ? static_cast<uint32_t>(cells) : 0;
        }
        else if (block)
            m_fn_bDeleteBlock(block);
        break;
    }
    case VM_EOPCODE_setClass:
    {
        Net_CArgument* object = m_fn_poResolveOrScratch(top);
        const uint32_t cells = object->arg.m_eType == dynamict ? object->arg.m_uiCount : 0;
        const bool valid = cells >= 1 && m_fn_uiCellsFrom(object->arg.m_pvObject) >= cells;
        TWK_ASSERT_AS(2, valid, "object", "setClass on a value that is not an object");
        if (valid)
        {
            Net_CArgument* classSlot = m_fn_poBlockCell(object->arg.m_pvObject) + (cells - 1);
            classSlot->Clear();
            classSlot->SetInt(static_cast<int32_t>(ReadU32(operands)));
        }
        break;
    }
    case VM_EOPCODE_newArray:
    {
        const int32_t size = top->Get_i32Value();
        TWK_ASSERT_AS(2, size > 0, "iArraySize > 0", String_Printf("wrong array size %d", size));
        TWK_ASSERT_AS(2, size < 1024, "iArraySize < 1024", String_Printf("wrong array size %d", size));
        // Sizes the 16-bit count cannot hold are refused: the array stays null.
        Net_CArgument* block =
            size > 0 && static_cast<uint32_t>(size) <= VM_MAX_ARRAY_SIZE ? m_fn_poNewBlock(static_cast<uint32_t>(size)) : nullptr;
        TWK_ASSERT_AS(2, block != nullptr || size <= 0, "iArraySize <= 65535", String_Printf("array size %d refused", size));
        Net_CArgument* array = m_fn_poResolveOrScratch(top);
        array->Clear();
        array->SetDynamic(block);
        array->arg.m_uiCount = block ? static_cast<uint32_t>(size) : 0;
        if (array == &m_oScratch && block)
        {
            m_fn_bDeleteBlock(block);
            array->Clear();
        }
        break;
    }
    case VM_EOPCODE_loadIndexed:
    {
        Net_CArgument* member = m_fn_poGetMember(&immediate, IndexOf(top));
        if (member == nullptr)
            top->Clear();
        else if (member != top)
        {
            Net_CArgument copy(*member);
            *top = std::move(copy);
        }
        break;
    }
    case VM_EOPCODE_refIndexed:
        *top = m_fn_vMakeReference(immediate, IndexOf(top));
        break;
    case VM_EOPCODE_pushObject:
    {
        Net_CArgument* cell = m_fn_poResolve(m_fn_poGetMember(&immediate, 0));
        const uint64_t value = cell ? cell->arg.m_u64Value : 0;
        if (Net_CArgument* slot = m_fn_poPushSlot())
        {
            slot->arg.m_u64Value = value;
            slot->arg.m_eType = dynamict;
        }
        break;
    }
    case VM_EOPCODE_addFrameBase:
        Raw(top)->arg.m_u32Value += m_uiStackIndex;
        break;
    case VM_EOPCODE_call:
    case VM_EOPCODE_callIndirect:
    {
        uint32_t target;
        uint32_t arguments;
        if (op == VM_EOPCODE_call)
        {
            target = ReadU32(operands);
            arguments = ReadU16(operands + 4);
        }
        else
        {
            Net_CArgument* cell = m_fn_poGetValue(immediate.arg.m_u32Value, immediate.arg.m_uiKind);
            if (cell == nullptr || HoldsAddress(*cell))
            {
                m_fn_vAbort("indirect call through no function");
                break;
            }
            target = cell->arg.m_u32Value;
            arguments = immediate.arg.m_uiCount;
        }
        if (m_uiSP - sp0 < arguments)
        {
            m_fn_vAbort("stack underflow in a call");
            break;
        }
        const uint32_t base = m_uiSP - arguments;
        if (Net_CArgument* slot = m_fn_poPushSlot())
            SetAddress(*slot, m_uiStackIndex, VM_EPOINTER_Local);
        if (Net_CArgument* slot = m_fn_poPushSlot())
            SetAddress(*slot, m_uiIP, VM_EPOINTER_Code);
        m_uiStackIndex = base;
        m_uiIP = target;
        break;
    }
    case VM_EOPCODE_enter:
    {
        const Net_CArgument returnAddress(*top);
        const Net_CArgument frameBase(*second);
        m_fn_vPopN(2);
        m_fn_vReserve(ReadU32(operands));
        if (m_bAbort)
            break;
        if (Net_CArgument* slot = m_fn_poPushSlot())
            *slot = frameBase;
        if (Net_CArgument* slot = m_fn_poPushSlot())
            *slot = returnAddress;
        break;
    }
    case VM_EOPCODE_callExternal:
    {
        VM_CExternalFunction* function = m_fn_poGetExternalFunction(static_cast<int32_t>(ReadU32(operands)));
        TWK_ASSERT_AS(2, function != nullptr, "0", "Could not retreive external fucntion");
        if (function == nullptr)
            break;
        const uint32_t arguments = ReadU16(operands + 4);
        if (m_uiSP - sp0 < arguments)
        {
            m_fn_vAbort("stack underflow in an external call");
            break;
        }
        m_fn_vRunNative(*function, arguments);
        break;
    }
    case VM_EOPCODE_return:
    case VM_EOPCODE_returnValue:
    {
        const uint32_t cells = ReadU32(operands);
        if (static_cast<uint64_t>(m_uiSP) - sp0 < static_cast<uint64_t>(cells) + (op == VM_EOPCODE_returnValue ? 3 : 2))
        {
            m_fn_vAbort("stack underflow in a return");
            break;
        }
        // The frame cells give the code address and the frame base: a cell holding an address of
        // this process (written there by the script) gives neither.
        const uint32_t frameTop = m_uiSP - (op == VM_EOPCODE_returnValue ? 1 : 0);
        if (HoldsAddress(S[frameTop - 1]) || HoldsAddress(S[frameTop - 2]))
        {
            m_fn_vAbort("a return through frame cells that hold no code address or frame base");
            break;
        }
        Net_CArgument value;
        if (op == VM_EOPCODE_returnValue)
        {
            value = std::move(*top);
            --m_uiSP;
        }
        m_uiIP = S[m_uiSP - 1].arg.m_u32Value;
        PopTop();
        m_uiStackIndex = S[m_uiSP - 1].arg.m_u32Value;
        PopTop();
        if (cells < 256)
        {
            for (uint32_t i = 0; i < cells; ++i)
                PopTop();
        }
        else
            m_fn_vPopN(cells);
        // At least two cells were popped above: the result always has room.
        S[m_uiSP] = std::move(value);
        ++m_uiSP;
        break;
    }
    case VM_EOPCODE_pushCode:
        if (Net_CArgument* slot = m_fn_poPushSlot())
            slot->SetPointer(ReadU32(operands), VM_EPOINTER_Code);
        break;
    case VM_EOPCODE_jump:
        m_uiIP = ReadU32(operands);
        break;
    case VM_EOPCODE_jumpIfZero:
    case VM_EOPCODE_jumpIfNotZero:
    {
        const bool zero = m_fn_poResolveOrScratch(top)->arg.m_i32Value == 0;
        PopTop();
        if (zero == (op == VM_EOPCODE_jumpIfZero))
            m_uiIP = ReadU32(operands);
        break;
    }
    case VM_EOPCODE_store:
    {
        // The value moves out of its slot before the store: the target may be that slot.
        Net_CArgument value(std::move(*top));
        --m_uiSP;
        if (Net_CArgument* target = m_fn_poResolve(m_fn_poDesignate(immediate.arg.m_u32Value, immediate.arg.m_uiKind, 0, true)))
            *target = std::move(value);
        break;
    }
    case VM_EOPCODE_storeIndexed:
    {
        const int32_t index = second->Get_i32Value();
        m_fn_vSetValue(immediate.arg.m_u32Value + static_cast<uint32_t>(index), immediate.arg.m_uiKind, *top);
        m_fn_vPopN(2);
        break;
    }
    case VM_EOPCODE_storeElement:
    {
        Net_CArgument* element = m_fn_poResolveOrScratch(second);
        Net_CArgument* cell = element->arg.m_eType == dynamict ? m_fn_poBlockCell(element->arg.m_pvObject) : nullptr;
        TWK_ASSERT_AS(2, cell != nullptr, "pArg->arg.m_eType == dynamict", "store into no array element");
        if (cell != nullptr)
        {
            Net_CArgument value(*m_fn_poResolveOrScratch(top));
            *cell = std::move(value);
        }
        m_fn_vPopN(2);
        break;
    }
    case VM_EOPCODE_delete:
    {
        Net_CArgument* array = m_fn_poResolveOrScratch(top);
        if (array->arg.m_eType == dynamict && array->arg.m_pvObject != nullptr)
        {
            const bool freed = m_fn_bDeleteBlock(array->arg.m_doArgs);
            TWK_ASSERT_AS(2, freed, "live array", "delete of a value that is no live array");
            array->arg.m_u64Value = 0;
            array->arg.m_uiCount = 0;
        }
        PopTop();
        break;
    }
    case VM_EOPCODE_dereference:
    {
        Net_CArgument* pointer = m_fn_poResolveOrScratch(top);
        const bool isPointer = pointer->arg.m_eType == dynamict && pointer->arg.m_pvObject != nullptr;
        TWK_ASSERT_AS(2, isPointer, "pArg != NULL && pArg->arg.m_doArgs != NULL", "Dereferencing of nullptr");
        Net_CArgument* cell = isPointer ? m_fn_poBlockCell(pointer->arg.m_pvObject) : nullptr;
        TWK_ASSERT_AS(2, !isPointer || cell != nullptr, "live array element", "Dereferencing of no array element");
        if (cell == nullptr)
            pointer->Clear();
        else
        {
            Net_CArgument value(*cell);
            *pointer = std::move(value);
        }
        break;
    }
    case VM_EOPCODE_makeReference:
        TWK_ASSERT_AS(2, top->arg.m_eType == dynamict, "m_pStack[m_uiSP - 1].arg.m_eType == dynamict",
                      "Error in passing array element by ref");
        top->arg.m_bReference = 1;
        break;
    case VM_EOPCODE_concat:
    {
        Net_CArgument* left = m_fn_poResolveOrScratch(second);
        std::string text = left->GetString();
        text += m_fn_poResolveOrScratch(top)->GetString();
        left->SetString(text.c_str());
        PopTop();
        break;
    }
    case VM_EOPCODE_addInt:
    case VM_EOPCODE_subInt:
    case VM_EOPCODE_mulInt:
    case VM_EOPCODE_divInt:
    case VM_EOPCODE_modInt:
    case VM_EOPCODE_bitOr:
    case VM_EOPCODE_bitAnd:
    case VM_EOPCODE_bitXor:
    case VM_EOPCODE_logicalOr:
    case VM_EOPCODE_logicalAnd:
    case VM_EOPCODE_logicalXor:
    {
        const uint32_t b = Operand(m_fn_poResolveOrScratch(top)).m_u32Value;
        Net_CArgument* left = Raw(m_fn_poResolveOrScratch(second));
        const uint32_t a = left->arg.m_u32Value;
        uint32_t r = 0;
        switch (op)
        {
        case VM_EOPCODE_addInt: r = a + b; break;
        case VM_EOPCODE_subInt: r = a - b; break;
        case VM_EOPCODE_mulInt: r = a * b; break;
        case VM_EOPCODE_divInt:
        case VM_EOPCODE_modInt:
        {
            const int32_t x = static_cast<int32_t>(a);
            const int32_t y = static_cast<int32_t>(b);
            // Division by zero gives 0; INT_MIN / -1 gives INT_MIN and its remainder 0.
            TWK_ASSERT_AS(2, y != 0, "divisor != 0", "integer division by zero");
            TWK_ASSERT_AS(2, !(x == INT_MIN && y == -1), "!(dividend == INT_MIN && divisor == -1)",
                          "integer division overflow");
            if (y == 0)
                r = 0;
            else if (y == -1)
                r = op == VM_EOPCODE_divInt ? 0u - a : 0u;
            else
                r = static_cast<uint32_t>(op == VM_EOPCODE_divInt ? x / y : x % y);
            break;
        }
        case VM_EOPCODE_bitOr: r = a | b; break;
        case VM_EOPCODE_bitAnd: r = a & b; break;
        case VM_EOPCODE_bitXor: r = a ^ b; break;
        case VM_EOPCODE_logicalOr: r = (a != 0 || b != 0) ? 1 : 0; break;
        case VM_EOPCODE_logicalAnd: r = (a != 0 && b != 0) ? 1 : 0; break;
        default: r = a ^ b; break;  // logicalXor
        }
        left->arg.m_u32Value = r;
        PopTop();
        break;
    }
    case VM_EOPCODE_addFloat:
    case VM_EOPCODE_subFloat:
    case VM_EOPCODE_mulFloat:
    case VM_EOPCODE_divFloat:
    {
        const float b = Operand(m_fn_poResolveOrScratch(top)).m_f32Value;
        Net_CArgument* left = Raw(m_fn_poResolveOrScratch(second));
        const float a = left->arg.m_f32Value;
        left->arg.m_f32Value = op == VM_EOPCODE_addFloat   ? a + b
                               : op == VM_EOPCODE_subFloat ? a - b
                               : op == VM_EOPCODE_mulFloat ? a * b
                                                           : a / b;
        PopTop();
        break;
    }
    case VM_EOPCODE_elementAddress:
    {
        Net_CArgument* array = m_fn_poResolveOrScratch(second);
        int64_t index = IndexOf(m_fn_poResolveOrScratch(top));
        const uint32_t available = array->arg.m_eType == dynamict ? m_fn_uiCellsFrom(array->arg.m_pvObject) : 0;
        TWK_ASSERT_AS(2, available > 0, "array", "element of a value that is no array");
        if (available > 0)
        {
            // Clamped to the declared count and always to the real block.
            const uint32_t count = array->arg.m_uiCount;
            const uint32_t limit = (count != 0 && count < available) ? count : available;
            index = index < 0 ? 0 : (index >= limit ? limit - 1 : index);
            array->arg.m_doArgs = m_fn_poBlockCell(array->arg.m_pvObject) + index;
        }
        else if (array->arg.m_eType == dynamict)
            array->arg.m_u64Value = 0;
        PopTop();
        break;
    }
    case VM_EOPCODE_toInt:
        m_fn_poResolveOrScratch(top)->CastToInt();
        break;
    case VM_EOPCODE_toFloat:
        m_fn_poResolveOrScratch(top)->CastToFloat();
        break;
    case VM_EOPCODE_equalInt:
    case VM_EOPCODE_notEqualInt:
    case VM_EOPCODE_greaterInt:
    case VM_EOPCODE_lessInt:
    case VM_EOPCODE_greaterEqualInt:
    case VM_EOPCODE_lessEqualInt:
    case VM_EOPCODE_equalFloat:
    case VM_EOPCODE_notEqualFloat:
    case VM_EOPCODE_greaterFloat:
    case VM_EOPCODE_lessFloat:
    case VM_EOPCODE_greaterEqualFloat:
    case VM_EOPCODE_lessEqualFloat:
    case VM_EOPCODE_equalString:
    case VM_EOPCODE_notEqualString:
    case VM_EOPCODE_greaterString:
    case VM_EOPCODE_lessString:
    case VM_EOPCODE_greaterEqualString:
    case VM_EOPCODE_lessEqualString:
    {
        const SComparison comparison = s_oComparisons.m_aoOps[op];
        Net_CArgument* left = m_fn_poResolveOrScratch(second);
        const Net_CArgument* right = m_fn_poResolveOrScratch(top);
        bool r;
        if (comparison.m_eOperands == EOperands::Int)
            r = Compare(comparison.m_eRelation, Operand(left, false).m_i32Value, Operand(right).m_i32Value);
        else if (comparison.m_eOperands == EOperands::Float)
            r = Compare(comparison.m_eRelation, Operand(left, false).m_f32Value, Operand(right).m_f32Value);
        else
            r = Compare(comparison.m_eRelation, std::strcmp(left->GetString(), right->GetString()), 0);
        if (comparison.m_eOperands == EOperands::String)
        {
            // The equality of texts writes the second slot itself, the others the cell it stands for.
            Net_CArgument* target = op == VM_EOPCODE_equalString ? second : left;
            target->Clear();
            target->SetInt(r ? 1 : 0);
        }
        else
            SetIntResult(left, r);
        PopTop();
        break;
    }
    case VM_EOPCODE_notInt:
    {
        Net_CArgument* cell = m_fn_poResolveOrScratch(top);
        SetIntResult(cell, cell->arg.m_i32Value == 0);
        break;
    }
    case VM_EOPCODE_notFloat:
    {
        Net_CArgument* cell = m_fn_poResolveOrScratch(top);
        SetIntResult(cell, cell->arg.m_f32Value == 0.0f);
        break;
    }
    case VM_EOPCODE_bitNot:
    {
        Net_CArgument* cell = m_fn_poResolveOrScratch(top);
        const int32_t value = cell->arg.m_eType == szt || cell->arg.m_eType == blobt ? 0 : cell->arg.m_i32Value;
        cell->SetInt(~value);
        break;
    }
    case VM_EOPCODE_negInt:
    {
        Net_CArgument* cell = Raw(m_fn_poResolveOrScratch(top));
        cell->arg.m_u32Value = 0u - cell->arg.m_u32Value;
        break;
    }
    case VM_EOPCODE_negFloat:
        Raw(m_fn_poResolveOrScratch(top))->arg.m_u32Value ^= 0x80000000u;
        break;
    case VM_EOPCODE_assert:
    {
        if (CAssert::ModeOf(2) != 0)
        {
            const std::string text = m_fn_poResolveOrScratch(top)->GetString();
            const std::string file = m_fn_szGetString(ReadU16(operands + 4));
            (void)CAssert::Handle(2, static_cast<int>(ReadU32(operands)), file.c_str(), text.c_str(), text);
        }
        PopTop();
        break;
    }
    case VM_EOPCODE_debugLine:
        if (debugger)
            debugger->m_fn_vStep(ReadU32(operands));
        break;
    case VM_EOPCODE_debugLocation:
        if (debugger)
        {
            const uint32_t line = ReadU32(operands);
            const uint16_t file = ReadU16(operands + 4);
            const int32_t strings = m_poStringTable ? m_poStringTable->m_fn_iGetNumString() : 0;
            const bool valid = file < strings && line <= 0xFFFF;
            TWK_ASSERT_AS(2, valid, "0", "Bad index");
            debugger->m_fn_vSetLocation(line, m_fn_szGetString(file), valid ? (static_cast<uint32_t>(file) << 16) | line : 0);
        }
        break;
    case VM_EOPCODE_debugEnter:
        if (debugger)
            debugger->m_fn_vPushCall(m_fn_szGetString(static_cast<int32_t>(ReadU32(operands))), m_uiStackIndex,
                                     m_uiSP >= 2 ? m_uiSP - 2 : 0);
        break;
    case VM_EOPCODE_debugArgument:
        if (debugger)
            debugger->m_fn_vAddArgument(m_fn_szGetString(static_cast<int32_t>(ReadU32(operands))));
        break;
    case VM_EOPCODE_debugLocal:
        if (debugger)
            debugger->m_fn_vAddLocal(m_fn_szGetString(static_cast<int32_t>(ReadU32(operands))));
        break;
    case VM_EOPCODE_debugLocalIndex:
        if (debugger)
            debugger->m_fn_vSetLocalIndex(static_cast<int32_t>(ReadU32(operands)));
        break;
    case VM_EOPCODE_debugType:
        if (debugger)
            debugger->m_fn_vSetLocalType(m_fn_szGetString(static_cast<int32_t>(ReadU32(operands))));
        break;
    case VM_EOPCODE_debugCheckAssignment:
        if (debugger && immediate.arg.m_uiKind == 1 && debugger->m_fn_poGetCurrentCall() != nullptr)
            m_fn_bCheckAssignment(immediate.arg.m_u32Value);
        break;
    case VM_EOPCODE_debugLeave:
        if (debugger)
            debugger->m_fn_vPopCall();
        break;
    case VM_EOPCODE_checkpoint:
    case VM_EOPCODE_breakpoint:
    {
        const char* text = op == VM_EOPCODE_checkpoint ? "checkpoint" : "breakpoint";
        if (debugger)
            debugger->m_fn_vWriteLocated(text);
        else
            Log::SetSourceLocation(0, "", true).WriteLine(text);
        if (op == VM_EOPCODE_breakpoint && DebuggerAttached())
            std::raise(SIGTRAP);
        break;
    }
    case VM_EOPCODE_traceCallsOn:
    case VM_EOPCODE_traceCallsOff:
        if (debugger)
            debugger->m_iTraceCalls += op == VM_EOPCODE_traceCallsOn ? 1 : -1;
        break;
    case VM_EOPCODE_traceStepsOn:
    case VM_EOPCODE_traceStepsOff:
        if (debugger)
            debugger->m_iTraceSteps += op == VM_EOPCODE_traceStepsOn ? 1 : -1;
        break;
    default:
        m_fn_vExecuteUnknown(op);
        break;
    }
}
