// The instruction loop of the script machine.
#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/strings.h"
#include "script/vm_cdebugcall.h"
#include "script/vm_cexternalfunction.h"
#include "script/vm_cmemory.h"
#include "script/vm_cstringtable.h"
#include "script/vm_opcodes.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>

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

inline uint32_t ReadU32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline uint16_t ReadU16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// The comparison instructions: which relation on which operands.
enum class ERelation : uint8_t { Equal, NotEqual, Greater, Less, GreaterEqual, LessEqual };
enum class EOperands : uint8_t { Int, Float, String };
struct SComparison
{
    ERelation m_eRelation = ERelation::Equal;
    EOperands m_eOperands = EOperands::Int;
};
struct SComparisons
{
    SComparison m_aoOps[256] = {};
    constexpr SComparisons()
    {
        const uint8_t ops[6][3] = {
            {VM_EOPCODE_equalInt, VM_EOPCODE_equalFloat, VM_EOPCODE_equalString},
            {VM_EOPCODE_notEqualInt, VM_EOPCODE_notEqualFloat, VM_EOPCODE_notEqualString},
            {VM_EOPCODE_greaterInt, VM_EOPCODE_greaterFloat, VM_EOPCODE_greaterString},
            {VM_EOPCODE_lessInt, VM_EOPCODE_lessFloat, VM_EOPCODE_lessString},
            {VM_EOPCODE_greaterEqualInt, VM_EOPCODE_greaterEqualFloat, VM_EOPCODE_greaterEqualString},
            {VM_EOPCODE_lessEqualInt, VM_EOPCODE_lessEqualFloat, VM_EOPCODE_lessEqualString}};
        for (int relation = 0; relation < 6; ++relation)
            for (int operands = 0; operands < 3; ++operands)
                m_aoOps[ops[relation][operands]] = {static_cast<ERelation>(relation), static_cast<EOperands>(operands)};
    }
};
constexpr SComparisons s_oComparisons;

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
inline bool Owns(const Net_CArgument& cell)
{
    return cell.arg.m_eType == szt || cell.arg.m_eType == blobt;
}
inline void FastCopy(Net_CArgument& target, const Net_CArgument& source)
{
    if (!Owns(target) && !Owns(source))
        target.arg = source.arg;
    else
        target.Copy(source);
}
inline void FastClear(Net_CArgument& cell)
{
    if (Owns(cell))
        cell.Clear();
    else
    {
        cell.arg.m_u64Value = 0;
        cell.arg.m_eType = eNoType;
        cell.arg.m_bReference = 0;
        cell.arg.m_uiKind = NET_ARGUMENT_KIND_NONE;
        cell.arg.m_uiCount = 0;
    }
}

// A cleared cell becomes an address.
inline void SetAddress(Net_CArgument& cell, uint32_t address, uint32_t kind)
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

    Net_CArgument* const S = m_pStack.get();
    const uint8_t* const code = m_auiCode.data();
    const uint32_t codeSize = m_uiCodeSize;
    VM_CDebugCall* const debugger = m_poDebugger.get();

    // Pops the top; an empty stack goes through the reporting pop.
    auto PopTop = [this, S]() {
        if (m_uiSP == 0)
            return m_fn_vPop();
        --m_uiSP;
        FastClear(S[m_uiSP]);
    };

    while (!m_bAbort)
    {
        const uint32_t ip = m_uiIP;
        if (ip == ip0 && m_uiSP - 1 == sp0)
            break;  // the entry function has returned and left its result
        if (!m_fn_bIsInstructionStart(ip))
        {
            if (ip >= codeSize)
                m_fn_vAbort(String_Format("execution left the code at %u", ip));
            else if (ip == m_uiTruncatedStart)
                m_fn_vAbort(String_Format("operands of the instruction at %u lie beyond the code", ip));
            else
                m_fn_vAbort(String_Format("jump into the middle of an instruction at %u", ip));
            break;
        }
        if (m_uiStepLimit != 0 && ++m_uiSteps > m_uiStepLimit)
        {
            m_fn_vAbort("step limit reached");
            break;
        }
        const uint8_t op = code[ip];
        const uint32_t size = m_auiInstructionSize[op];
        // The run never reads or pops the cells of its caller.
        if (m_uiSP < sp0 + s_oNeeds.m_auiNeeds[op])
        {
            m_fn_vAbort(String_Format("stack underflow at %u", ip));
            break;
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
                // Fast path: an argument or local of the running function that is no reference.
                if (immediate.arg.m_eType == pointert && immediate.arg.m_uiKind == VM_EPOINTER_Local)
                {
                    const uint64_t index = static_cast<uint64_t>(m_uiStackIndex) + immediate.arg.m_u32Value;
                    if (index < m_uiSP && !S[index].arg.m_bReference && m_uiSP + 1 < m_uiStackSize)
                    {
                        FastCopy(S[m_uiSP], S[index]);
                        ++m_uiSP;
                        break;
                    }
                }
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
            Net_CArgument* member = m_fn_poGetMember(&immediate, top->arg.m_i32Value);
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
            *top = m_fn_vMakeReference(immediate, top->arg.m_i32Value);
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
                if (cell == nullptr)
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
            const uint32_t locals = ReadU32(operands);
            // Fast path: the frame cells move up over cleared locals.
            if (locals < 256 && static_cast<uint64_t>(m_uiSP) + locals < m_uiStackSize && !Owns(*top) && !Owns(*second))
            {
                const Net_SArgumentValue frameBase = second->arg;
                const Net_SArgumentValue returnAddress = top->arg;
                const uint32_t base = m_uiSP - 2;
                m_uiSP += locals;
                for (uint32_t i = base; i < m_uiSP; ++i)
                    FastClear(S[i]);
                S[m_uiSP - 2].arg = frameBase;
                S[m_uiSP - 1].arg = returnAddress;
                break;
            }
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
            const uint32_t savedFrame = m_uiStackIndex;
            const uint32_t spBefore = m_uiSP;
            m_uiStackIndex = m_uiSP - arguments;
            Net_CArgument value;
            m_fn_vCallExternal(*function, arguments, &S[m_uiStackIndex], &value);
            const uint32_t type = value.arg.m_eType;
            TWK_ASSERT_AS(2, type == eNoType || type == szt || type == i32t || type == f32t || type == dynamict,
                          "((eType == eNoType) || (eType == szt) || (eType == i32t) || (eType == f32t) || (eType == dynamict))",
                          "wrong type");
            m_uiStackIndex = savedFrame;
            // A handler that left values of its own on the stack does not shift the caller's frame.
            while (m_uiSP > spBefore)
                PopTop();
            if (m_uiSP < spBefore)
            {
                m_fn_vAbort("a native function popped cells of the script");
                break;
            }
            m_fn_vPopN(arguments);
            if (Net_CArgument* slot = m_fn_poPushSlot())
                *slot = std::move(value);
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
            // Fast path: an argument or local of the running function that is no reference.
            if (immediate.arg.m_uiKind == VM_EPOINTER_Local && !top->arg.m_bReference)
            {
                const uint64_t index = static_cast<uint64_t>(m_uiStackIndex) + immediate.arg.m_u32Value;
                if (index + 1 < m_uiSP && !S[index].arg.m_bReference && !Owns(S[index]) && !Owns(*top))
                {
                    S[index].arg = top->arg;
                    --m_uiSP;
                    FastClear(*top);
                    break;
                }
            }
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
            const uint32_t b = m_fn_poResolveOrScratch(top)->arg.m_u32Value;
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
            const float b = m_fn_poResolveOrScratch(top)->arg.m_f32Value;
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
            int64_t index = m_fn_poResolveOrScratch(top)->arg.m_i32Value;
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
                r = Compare(comparison.m_eRelation, left->arg.m_i32Value, right->arg.m_i32Value);
            else if (comparison.m_eOperands == EOperands::Float)
                r = Compare(comparison.m_eRelation, left->arg.m_f32Value, right->arg.m_f32Value);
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
