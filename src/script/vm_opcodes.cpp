#include "script/vm_opcodes.h"

namespace
{
#define TWK_OPC(name, format) {VM_EOPCODE_##name, #name, VM_EOPERANDS_##format, VM_OperandSizeOfFormat(VM_EOPERANDS_##format)}

constexpr VM_SOpcodeInfo s_a_oOpcodes[VM_EOPCODE_Count] = {
    TWK_OPC(nop, None),
    TWK_OPC(pop, None),
    TWK_OPC(push, A),
    TWK_OPC(pushRef, A),
    TWK_OPC(pushImmediate, A),
    TWK_OPC(pushString, B4),
    TWK_OPC(newObject, B4),
    TWK_OPC(setClass, B4),
    TWK_OPC(newArray, None),
    TWK_OPC(loadIndexed, A),
    TWK_OPC(refIndexed, A),
    TWK_OPC(pushObject, A),
    TWK_OPC(addFrameBase, None),
    TWK_OPC(call, B6),
    TWK_OPC(enter, B4),
    TWK_OPC(callExternal, B6),
    TWK_OPC(callIndirect, A),
    TWK_OPC(return, B4),
    TWK_OPC(returnValue, B4),
    TWK_OPC(pushCode, B6),
    TWK_OPC(jump, B4),
    TWK_OPC(jumpIfZero, B4),
    TWK_OPC(jumpIfNotZero, B4),
    TWK_OPC(store, A),
    TWK_OPC(storeIndexed, A),
    TWK_OPC(storeElement, None),
    TWK_OPC(delete, None),
    TWK_OPC(dereference, None),
    TWK_OPC(makeReference, None),
    TWK_OPC(concat, None),
    TWK_OPC(addInt, None),
    TWK_OPC(addFloat, None),
    TWK_OPC(subInt, None),
    TWK_OPC(subFloat, None),
    TWK_OPC(mulInt, None),
    TWK_OPC(mulFloat, None),
    TWK_OPC(divInt, None),
    TWK_OPC(divFloat, None),
    TWK_OPC(modInt, None),
    TWK_OPC(elementAddress, None),
    TWK_OPC(toInt, None),
    TWK_OPC(toFloat, None),
    TWK_OPC(equalInt, None),
    TWK_OPC(equalString, None),
    TWK_OPC(equalFloat, None),
    TWK_OPC(notEqualInt, None),
    TWK_OPC(notEqualString, None),
    TWK_OPC(notEqualFloat, None),
    TWK_OPC(greaterInt, None),
    TWK_OPC(greaterFloat, None),
    TWK_OPC(greaterString, None),
    TWK_OPC(lessInt, None),
    TWK_OPC(lessFloat, None),
    TWK_OPC(lessString, None),
    TWK_OPC(greaterEqualInt, None),
    TWK_OPC(greaterEqualFloat, None),
    TWK_OPC(greaterEqualString, None),
    TWK_OPC(lessEqualInt, None),
    TWK_OPC(lessEqualFloat, None),
    TWK_OPC(lessEqualString, None),
    TWK_OPC(notInt, None),
    TWK_OPC(notFloat, None),
    TWK_OPC(bitNot, None),
    TWK_OPC(negInt, None),
    TWK_OPC(negFloat, None),
    TWK_OPC(bitOr, None),
    TWK_OPC(bitAnd, None),
    TWK_OPC(bitXor, None),
    TWK_OPC(logicalOr, None),
    TWK_OPC(logicalAnd, None),
    TWK_OPC(logicalXor, None),
    TWK_OPC(assert, B6),
    TWK_OPC(debugLine, B4),
    TWK_OPC(debugLocation, B6),
    TWK_OPC(debugEnter, B4),
    TWK_OPC(debugArgument, B4),
    TWK_OPC(debugLocal, B4),
    TWK_OPC(debugLocalIndex, B4),
    TWK_OPC(debugType, B4),
    TWK_OPC(debugCheckAssignment, A),
    TWK_OPC(debugLeave, None),
    TWK_OPC(checkpoint, None),
    TWK_OPC(breakpoint, None),
    TWK_OPC(traceCallsOn, None),
    TWK_OPC(traceCallsOff, None),
    TWK_OPC(traceStepsOn, None),
    TWK_OPC(traceStepsOff, None),
    TWK_OPC(output, None),
};
#undef TWK_OPC

// Every entry sits at its own number.
constexpr bool TableIsOrdered()
{
    for (uint32_t i = 0; i < VM_EOPCODE_Count; ++i)
        if (s_a_oOpcodes[i].m_uiNumber != i)
            return false;
    return true;
}
static_assert(TableIsOrdered(), "opcode table out of order");
}  // namespace

const char* VM_OperandFormatName(VM_EOperandFormat format)
{
    switch (format)
    {
    case VM_EOPERANDS_A: return "A";
    case VM_EOPERANDS_B6: return "B6";
    case VM_EOPERANDS_B4: return "B4";
    default: return "none";
    }
}

const VM_SOpcodeInfo* VM_GetOpcodeTable()
{
    return s_a_oOpcodes;
}

const VM_SOpcodeInfo* VM_FindOpcode(uint32_t number)
{
    return number < VM_EOPCODE_Count ? &s_a_oOpcodes[number] : nullptr;
}

const VM_SOpcodeInfo* VM_FindOpcode(std::string_view name)
{
    constexpr std::string_view prefix = "VM_EOPCODE_";
    if (name.substr(0, prefix.size()) == prefix)
        name.remove_prefix(prefix.size());
    for (const VM_SOpcodeInfo& info : s_a_oOpcodes)
        if (name == info.m_szName)
            return &info;
    return nullptr;
}

uint8_t VM_GetOperandSize(uint32_t number)
{
    return number < VM_EOPCODE_Count ? s_a_oOpcodes[number].m_uiOperandSize : 0;
}
