// The decoder of the script machine: the handler of every instruction start, the fused
// sequences, and the copy of the code the instruction loop runs.
#include "foundation/cassert.h"
#include "script/vm_cmemory.h"
#include "script/vm_handlers.h"
#include "script/vm_opcodes.h"

#include <algorithm>
#include <vector>

namespace VM_Handlers
{
namespace
{
bool IsPlainTag(uint8_t tag)
{
    return tag == eNoType || tag == i32t || tag == f32t || tag == pointert;
}
}  // namespace

EHandler ChooseHandler(const uint8_t* instruction, uint32_t size, bool debugger, const std::vector<uint8_t>& starts)
{
    const uint8_t op = instruction[0];
    // A format-A instruction with a tag no immediate may hold reports it: the checked step.
    if (size == 8 && !IsPlainTag(instruction[5]))
        return H_Checked;
    const uint8_t kind = size == 8 ? instruction[6] & 0x7F : 0;
    switch (op)
    {
    case VM_EOPCODE_nop: return H_Skip1;
    case VM_EOPCODE_pop:
    case VM_EOPCODE_output: return H_Pop;
    case VM_EOPCODE_push:
        if (instruction[5] == pointert && kind == VM_EPOINTER_Local)
            return H_PushLocal;
        if (instruction[5] == pointert && kind == VM_EPOINTER_Heap)
            return H_PushHeap;
        return H_Checked;
    case VM_EOPCODE_pushImmediate: return H_PushValue;
    case VM_EOPCODE_pushString: return H_PushString;
    case VM_EOPCODE_store:
        return kind == VM_EPOINTER_Local ? H_StoreLocal : kind == VM_EPOINTER_Heap ? H_StoreHeap : H_Checked;
    case VM_EOPCODE_jump:
    case VM_EOPCODE_jumpIfZero:
    case VM_EOPCODE_jumpIfNotZero:
    case VM_EOPCODE_call:
    {
        // A target that is no instruction start is left to the checked step (and its report).
        const uint32_t target = ReadU32(instruction + 1);
        if (target >= starts.size() || starts[target] == H_Bad)
            return H_Checked;
        return op == VM_EOPCODE_jump ? H_Jump : op == VM_EOPCODE_jumpIfZero ? H_JumpIfZero
                                                 : op == VM_EOPCODE_jumpIfNotZero ? H_JumpIfNotZero : H_Call;
    }
    case VM_EOPCODE_enter: return H_Enter;
    case VM_EOPCODE_return: return H_Return;
    case VM_EOPCODE_returnValue: return H_ReturnValue;
    case VM_EOPCODE_addInt: return H_AddInt;
    case VM_EOPCODE_subInt: return H_SubInt;
    case VM_EOPCODE_mulInt: return H_MulInt;
    case VM_EOPCODE_divInt: return H_DivInt;
    case VM_EOPCODE_modInt: return H_ModInt;
    case VM_EOPCODE_bitOr: return H_BitOr;
    case VM_EOPCODE_bitAnd: return H_BitAnd;
    case VM_EOPCODE_bitXor: return H_BitXor;
    case VM_EOPCODE_logicalOr: return H_LogicalOr;
    case VM_EOPCODE_logicalAnd: return H_LogicalAnd;
    case VM_EOPCODE_logicalXor: return H_LogicalXor;
    case VM_EOPCODE_addFloat: return H_AddFloat;
    case VM_EOPCODE_subFloat: return H_SubFloat;
    case VM_EOPCODE_mulFloat: return H_MulFloat;
    case VM_EOPCODE_divFloat: return H_DivFloat;
    case VM_EOPCODE_concat: return H_Concat;
    case VM_EOPCODE_elementAddress: return H_ElementAddress;
    case VM_EOPCODE_dereference: return H_Dereference;
    case VM_EOPCODE_storeElement: return H_StoreElement;
    case VM_EOPCODE_callExternal: return H_CallExternal;
    default: break;
    }
    if (op <= VM_EOPCODE_lessEqualString && op >= VM_EOPCODE_equalInt)
    {
        // Six relations on integers, then the same on floats, in the order of ERelation.
        const SComparison comparison = s_oComparisons.m_aoOps[op];
        if (comparison.m_eOperands == EOperands::String)
            return H_CompareString;
        const int first = comparison.m_eOperands == EOperands::Int ? H_EqualInt : H_EqualFloat;
        return static_cast<EHandler>(first + static_cast<int>(comparison.m_eRelation));
    }
    // Without a debugger the debugging instructions do nothing.
    const bool debugOnly = (op >= VM_EOPCODE_debugLine && op <= VM_EOPCODE_debugLeave) ||
                           (op >= VM_EOPCODE_traceCallsOn && op <= VM_EOPCODE_traceStepsOff);
    if (debugOnly && !debugger)
        return size == 0 ? H_Skip1 : size == 4 ? H_Skip5 : size == 6 ? H_Skip7 : H_Skip9;
    return H_Checked;
}
}  // namespace VM_Handlers

using namespace VM_Handlers;

namespace
{
// Bytes of the sequence a fused handler runs (H_CallEnter: the call; it checks its target itself).
uint32_t FusedLength(uint8_t handler)
{
    switch (handler)
    {
    case H_PushLocalLocal: return 18;
    case H_LocalsAdd:
    case H_LocalsSub:
    case H_LocalsMul: return 19;
    case H_LocalAddImm:
    case H_LocalSubImm: return 28;
    case H_LocalConcatString: return 15;
    case H_CallEnter: return 7;
    case H_LocalsImmAdd:
    case H_LocalsImmSub:
    case H_LocalsImmMul: return 28;
    default: return handler >= H_FirstCompareJump ? 24 : 10;  // compare-and-jump; immediate op, op-and-store
    }
}

// The first of the three register forms of an operation's plain handler; R_None for another.
ERegisterOp RegisterOperation(uint8_t handler)
{
    switch (handler)
    {
    case H_AddInt: return R_Add01;
    case H_SubInt: return R_Sub01;
    case H_MulInt: return R_Mul01;
    case H_DivInt: return R_Div01;
    case H_ModInt: return R_Mod01;
    case H_BitOr: return R_BitOr01;
    case H_BitAnd: return R_BitAnd01;
    case H_BitXor:
    case H_LogicalXor: return R_BitXor01;
    case H_LogicalOr: return R_LogicalOr01;
    case H_LogicalAnd: return R_LogicalAnd01;
    case H_AddFloat: return R_AddFloat01;
    case H_SubFloat: return R_SubFloat01;
    case H_MulFloat: return R_MulFloat01;
    case H_DivFloat: return R_DivFloat01;
    default: return R_None;
    }
}

// The register form of the expression statement starting at ip, appended to ops: false (ops as
// they were) when the code there is no such statement.
bool ChooseStatement(const std::vector<uint8_t>& code, const std::vector<uint8_t>& handlers, uint32_t ip,
                     SStatement& statement, std::vector<SRegisterOp>& ops)
{
    auto at = [&](uint64_t p) -> uint8_t { return p < handlers.size() ? handlers[p] : static_cast<uint8_t>(H_Bad); };
    const uint8_t h0 = at(ip);
    if (h0 != H_PushLocal && h0 != H_PushValue)
        return false;
    const size_t first = ops.size();
    uint64_t p = static_cast<uint64_t>(ip) + 9;
    uint32_t depth = 1;  // cells of the statement on the stack: r0, then r1
    uint32_t maxDepth = 1;
    uint32_t instructions = 1;
    uint32_t operations = 0;
    while (instructions < 1024)
    {
        const uint8_t h = at(p);
        if (h == H_PushLocal || h == H_PushValue)
        {
            const uint32_t operand = ReadU32(&code[p + 1]);
            const ERegisterOp next = RegisterOperation(at(p + 9));
            const int32_t k = static_cast<int32_t>(operand);
            // pushImmediate k; op: the register below takes the operation with k (a divisor of 0
            // or -1 stays a register, checked when the operation runs).
            const bool special = (next == R_Div01 || next == R_Mod01) && (k == 0 || k == -1);
            if (h == H_PushValue && next != R_None && !special)
            {
                // r1 = local; r1 op= k: one step.
                if (depth == 2 && ops.size() > first && ops.back().m_eOp == R_Local1)
                {
                    ops.back() = {static_cast<uint8_t>(next + static_cast<int>(F_1LK)), ops.back().m_uiOperand, operand};
                    maxDepth = std::max(maxDepth, depth + 1);
                    p += 10;
                    instructions += 2;
                    ++operations;
                    continue;
                }
                ops.push_back({static_cast<uint8_t>(next + depth), operand});
                maxDepth = std::max(maxDepth, depth + 1);
                p += 10;
                instructions += 2;
                ++operations;
                continue;
            }
            if (depth != 1)
                break;
            ops.push_back({static_cast<uint8_t>(h == H_PushLocal ? R_Local1 : R_Immediate1), operand});
            depth = 2;
            maxDepth = std::max(maxDepth, depth);
            p += 9;
            ++instructions;
            continue;
        }
        const ERegisterOp op = RegisterOperation(h);
        if (op != R_None && depth == 2)
        {
            ops.push_back({op, 0});
            depth = 1;
            ++p;
            ++instructions;
            ++operations;
            continue;
        }
        if (h == H_StoreLocal && depth == 1 && operations >= 2)
        {
            // The last operation on r0 stores as well.
            const uint32_t local = ReadU32(&code[p + 1]);
            const int form = ops.size() > first && ops.back().m_eOp >= R_FirstOperation && ops.back().m_eOp < R_None
                                 ? (ops.back().m_eOp - R_FirstOperation) % F_Count : -1;
            if (form == F_01 || form == F_0K)
            {
                ops.back().m_eOp = static_cast<uint8_t>(ops.back().m_eOp + static_cast<int>(F_01S - F_01));
                ops.back().m_uiOperand2 = local;
            }
            else
                ops.push_back({R_Store, local});
            statement.m_uiFirst = static_cast<uint32_t>(first);
            statement.m_uiInstructions = static_cast<uint16_t>(instructions + 1);
            statement.m_uiDepth = static_cast<uint8_t>(maxDepth);
            statement.m_uiBytes = static_cast<uint32_t>(p + 9 - ip);
            statement.m_bFirstLocal = h0 == H_PushLocal;
            statement.m_bInPlace = h0 == H_PushLocal && ReadU32(&code[ip + 1]) == local;
            return true;
        }
        break;
    }
    ops.resize(first);
    return false;
}

// The fused handler for the sequence starting at ip, or H_Count when none fits. handlers holds
// the plain handler of every instruction start (H_Bad elsewhere and at the end).
EHandler ChooseFused(const std::vector<uint8_t>& code, const std::vector<uint8_t>& handlers, uint32_t ip)
{
    auto at = [&](uint64_t p) -> uint8_t { return p < handlers.size() ? handlers[p] : static_cast<uint8_t>(H_Bad); };
    auto isIntOp3 = [](uint8_t h) { return h == H_AddInt || h == H_SubInt || h == H_MulInt; };
    const uint8_t h0 = at(ip);
    if (h0 == H_PushLocal)
    {
        const uint64_t p1 = static_cast<uint64_t>(ip) + 9;
        const uint8_t h1 = at(p1);
        if (h1 == H_PushLocal || h1 == H_PushValue)
        {
            const uint64_t p2 = p1 + 9;
            const uint8_t h2 = at(p2);
            uint8_t h3 = at(p2 + 1);
            if (h2 >= H_EqualInt && h2 <= H_LessEqualFloat && (h3 == H_JumpIfZero || h3 == H_JumpIfNotZero))
            {
                const int type = h2 >= H_EqualFloat ? 1 : 0;
                const int relation = h2 - (type ? H_EqualFloat : H_EqualInt);
                const int jump = h3 == H_JumpIfNotZero ? 1 : 0;
                const int first = h1 == H_PushLocal ? H_FirstCompareJump : H_FirstCompareJumpImm;
                return static_cast<EHandler>(first + (type * 2 + jump) * 6 + relation);
            }
            if (h1 == H_PushValue && (h2 == H_AddInt || h2 == H_SubInt) && h3 == H_StoreLocal &&
                ReadU32(&code[ip + 1]) == ReadU32(&code[p2 + 2]))
                return h2 == H_AddInt ? H_LocalAddImm : H_LocalSubImm;
            if (h1 == H_PushLocal && isIntOp3(h2))
                return h2 == H_AddInt ? H_LocalsAdd : h2 == H_SubInt ? H_LocalsSub : H_LocalsMul;
            if (h1 == H_PushLocal && h2 == H_PushValue && isIntOp3(h3 = at(p2 + 9)))
                return h3 == H_AddInt ? H_LocalsImmAdd : h3 == H_SubInt ? H_LocalsImmSub : H_LocalsImmMul;
            if (h1 == H_PushLocal)
                return H_PushLocalLocal;
        }
        if (h1 == H_PushString && at(p1 + 5) == H_Concat)
            return H_LocalConcatString;
        return H_Count;
    }
    if (h0 == H_PushValue)
    {
        const uint8_t h1 = at(static_cast<uint64_t>(ip) + 9);
        const int32_t k = static_cast<int32_t>(ReadU32(&code[ip + 1]));
        switch (h1)
        {
        case H_AddInt: return H_ImmAdd;
        case H_SubInt: return H_ImmSub;
        case H_MulInt: return H_ImmMul;
        // A divisor of 0 or -1 is reported or special: the plain handlers take it.
        case H_DivInt: return k == 0 || k == -1 ? H_Count : H_ImmDiv;
        case H_ModInt: return k == 0 || k == -1 ? H_Count : H_ImmMod;
        case H_BitAnd: return H_ImmBitAnd;
        case H_BitOr: return H_ImmBitOr;
        case H_BitXor: return H_ImmBitXor;
        default: return H_Count;
        }
    }
    if (isIntOp3(h0) && at(static_cast<uint64_t>(ip) + 1) == H_StoreLocal)
        return h0 == H_AddInt ? H_AddStoreLocal : h0 == H_SubInt ? H_SubStoreLocal : H_MulStoreLocal;
    if (h0 == H_Call && at(ReadU32(&code[ip + 1])) == H_Enter)
        return H_CallEnter;
    return H_Count;
}
}  // namespace

void VM_CMemory::m_fn_vDecodeCode()
{
    // First pass: where each complete instruction starts (an unknown opcode is one byte); a
    // last instruction whose operands run past the end is not one.
    const uint32_t size = static_cast<uint32_t>(m_auiCode.size());
    m_auiHandler.assign(static_cast<size_t>(size) + 1, H_Bad);
    m_uiTruncatedStart = UINT32_MAX;
    for (uint32_t ip = 0; ip < size; ip += 1 + m_auiInstructionSize[m_auiCode[ip]])
    {
        if (static_cast<uint64_t>(ip) + 1 + m_auiInstructionSize[m_auiCode[ip]] <= size)
            m_auiHandler[ip] = H_Checked;
        else
            m_uiTruncatedStart = ip;
    }
    // Second pass: the handler of each start, now that jump targets can be checked.
    if (m_eExecution != VM_EExecution::Checked)
        for (uint32_t ip = 0; ip < size; ip += 1 + m_auiInstructionSize[m_auiCode[ip]])
            if (m_auiHandler[ip] != H_Bad)
                m_auiHandler[ip] = ChooseHandler(&m_auiCode[ip], m_auiInstructionSize[m_auiCode[ip]],
                                                 m_poDebugger != nullptr, m_auiHandler);
    // The copy the loop runs: handlers in place of the opcodes, the operands as they are, and
    // the abort handler at the end and on a truncated last instruction.
    m_auiExecutable.assign(m_auiCode.begin(), m_auiCode.end());
    m_auiExecutable.push_back(H_Bad);
    for (uint32_t ip = 0; ip < size; ip += 1 + m_auiInstructionSize[m_auiCode[ip]])
        m_auiExecutable[ip] = m_auiHandler[ip];
    // Third pass: fused sequences, left to right, never overlapping. Only the first instruction
    // of a sequence changes its handler in the copy; the table of plain handlers stays as it is,
    // for a jump into the sequence and for the fallback when a fused handler's checks fail.
    m_aoFusedSpans.clear();
    m_auiStatementAt.clear();
    m_aoStatements.clear();
    m_aoRegisterOps.clear();
    if (m_eExecution != VM_EExecution::Fused)
        return;
    for (uint32_t ip = 0; ip < size;)
    {
        // An expression statement in register form first, then the shorter sequences.
        SStatement statement;
        if (ChooseStatement(m_auiCode, m_auiHandler, ip, statement, m_aoRegisterOps))
        {
            if (m_auiStatementAt.empty())
                m_auiStatementAt.assign(size, 0);
            m_auiStatementAt[ip] = static_cast<uint32_t>(m_aoStatements.size());
            m_aoStatements.push_back(statement);
            m_auiExecutable[ip] = H_Statement;
            m_aoFusedSpans.emplace_back(ip, ip + statement.m_uiBytes);
            ip += statement.m_uiBytes;
            continue;
        }
        const EHandler fused = ChooseFused(m_auiCode, m_auiHandler, ip);
        if (fused != H_Count)
        {
            m_auiExecutable[ip] = fused;
            m_aoFusedSpans.emplace_back(ip, ip + FusedLength(fused));
            ip += FusedLength(fused);
        }
        else
            ip += 1 + m_auiInstructionSize[m_auiCode[ip]];
    }
    // A local step followed by a jump back to an integer compare-and-branch (the end of a
    // loop) takes the jump and the head's branch in the same step of dispatch.
    for (auto& span : m_aoFusedSpans)
    {
        const uint8_t step = m_auiExecutable[span.first];
        if ((step != H_LocalAddImm && step != H_LocalSubImm) || m_auiHandler[span.second] != H_Jump)
            continue;
        const uint32_t head = ReadU32(&m_auiCode[span.second + 1]);
        const int offset = m_auiExecutable[head] - H_FirstCompareJump;
        // Compare-and-branch handlers: source (24 each), type (12), jump sense (6), relation.
        if (offset < 0 || offset >= 48 || (offset % 24) / 12 != 0)
            continue;
        const int source = offset / 24;
        const int jump = (offset % 12) / 6;
        const int relation = offset % 6;
        const int subtract = step == H_LocalSubImm ? 1 : 0;
        m_auiExecutable[span.first] = static_cast<uint8_t>(H_FirstLoopStep + ((source * 2 + subtract) * 2 + jump) * 6 + relation);
        span.second += 5;
    }
}

uint32_t VM_CMemory::m_fn_uiGetNumStatements() const
{
    return static_cast<uint32_t>(m_aoStatements.size());
}

void VM_CMemory::m_fn_vSetExecution(VM_EExecution execution)
{
    TWK_ASSERT_AS(2, m_uiRunDepth == 0, "m_uiRunDepth == 0", "execution changed while a script runs");
    if (m_uiRunDepth != 0)
        return;
    m_eExecution = execution;
    m_fn_vDecodeCode();
}

