#pragma once
// The one table of the script machine's instruction set: number, mnemonic, operand format and
// operand size of each of the 88 instructions. The interpreter, the assembler and the
// disassembler all read it, so an instruction is described in exactly one place.
//
// An instruction is one opcode byte followed by its operands, little-endian, unaligned:
//   A   8 bytes: u32 value, u8 tag, u8 kind (low 7 bits used), u16 count (an immediate argument)
//   B6  6 bytes: u32 operand, u16 operand
//   B4  4 bytes: u32 operand
//   none
#include <cstdint>
#include <string_view>

enum VM_EOpcode : uint8_t
{
    VM_EOPCODE_nop = 0,
    VM_EOPCODE_pop = 1,
    VM_EOPCODE_push = 2,
    VM_EOPCODE_pushRef = 3,
    VM_EOPCODE_pushImmediate = 4,
    VM_EOPCODE_pushString = 5,
    VM_EOPCODE_newObject = 6,
    VM_EOPCODE_setClass = 7,
    VM_EOPCODE_newArray = 8,
    VM_EOPCODE_loadIndexed = 9,
    VM_EOPCODE_refIndexed = 10,
    VM_EOPCODE_pushObject = 11,
    VM_EOPCODE_addFrameBase = 12,
    VM_EOPCODE_call = 13,
    VM_EOPCODE_enter = 14,
    VM_EOPCODE_callExternal = 15,
    VM_EOPCODE_callIndirect = 16,
    VM_EOPCODE_return = 17,
    VM_EOPCODE_returnValue = 18,
    VM_EOPCODE_pushCode = 19,
    VM_EOPCODE_jump = 20,
    VM_EOPCODE_jumpIfZero = 21,
    VM_EOPCODE_jumpIfNotZero = 22,
    VM_EOPCODE_store = 23,
    VM_EOPCODE_storeIndexed = 24,
    VM_EOPCODE_storeElement = 25,
    VM_EOPCODE_delete = 26,
    VM_EOPCODE_dereference = 27,
    VM_EOPCODE_makeReference = 28,
    VM_EOPCODE_concat = 29,
    VM_EOPCODE_addInt = 30,
    VM_EOPCODE_addFloat = 31,
    VM_EOPCODE_subInt = 32,
    VM_EOPCODE_subFloat = 33,
    VM_EOPCODE_mulInt = 34,
    VM_EOPCODE_mulFloat = 35,
    VM_EOPCODE_divInt = 36,
    VM_EOPCODE_divFloat = 37,
    VM_EOPCODE_modInt = 38,
    VM_EOPCODE_elementAddress = 39,
    VM_EOPCODE_toInt = 40,
    VM_EOPCODE_toFloat = 41,
    VM_EOPCODE_equalInt = 42,
    VM_EOPCODE_equalString = 43,
    VM_EOPCODE_equalFloat = 44,
    VM_EOPCODE_notEqualInt = 45,
    VM_EOPCODE_notEqualString = 46,
    VM_EOPCODE_notEqualFloat = 47,
    VM_EOPCODE_greaterInt = 48,
    VM_EOPCODE_greaterFloat = 49,
    VM_EOPCODE_greaterString = 50,
    VM_EOPCODE_lessInt = 51,
    VM_EOPCODE_lessFloat = 52,
    VM_EOPCODE_lessString = 53,
    VM_EOPCODE_greaterEqualInt = 54,
    VM_EOPCODE_greaterEqualFloat = 55,
    VM_EOPCODE_greaterEqualString = 56,
    VM_EOPCODE_lessEqualInt = 57,
    VM_EOPCODE_lessEqualFloat = 58,
    VM_EOPCODE_lessEqualString = 59,
    VM_EOPCODE_notInt = 60,
    VM_EOPCODE_notFloat = 61,
    VM_EOPCODE_bitNot = 62,
    VM_EOPCODE_negInt = 63,
    VM_EOPCODE_negFloat = 64,
    VM_EOPCODE_bitOr = 65,
    VM_EOPCODE_bitAnd = 66,
    VM_EOPCODE_bitXor = 67,
    VM_EOPCODE_logicalOr = 68,
    VM_EOPCODE_logicalAnd = 69,
    VM_EOPCODE_logicalXor = 70,
    VM_EOPCODE_assert = 71,
    VM_EOPCODE_debugLine = 72,
    VM_EOPCODE_debugLocation = 73,
    VM_EOPCODE_debugEnter = 74,
    VM_EOPCODE_debugArgument = 75,
    VM_EOPCODE_debugLocal = 76,
    VM_EOPCODE_debugLocalIndex = 77,
    VM_EOPCODE_debugType = 78,
    VM_EOPCODE_debugCheckAssignment = 79,
    VM_EOPCODE_debugLeave = 80,
    VM_EOPCODE_checkpoint = 81,
    VM_EOPCODE_breakpoint = 82,
    VM_EOPCODE_traceCallsOn = 83,
    VM_EOPCODE_traceCallsOff = 84,
    VM_EOPCODE_traceStepsOn = 85,
    VM_EOPCODE_traceStepsOff = 86,
    VM_EOPCODE_output = 87,
    VM_EOPCODE_Count = 88
};

// Operand formats.
enum VM_EOperandFormat : uint8_t
{
    VM_EOPERANDS_None = 0,
    VM_EOPERANDS_B4 = 1,   // u32
    VM_EOPERANDS_B6 = 2,   // u32, u16
    VM_EOPERANDS_A = 3     // u32 value, u8 tag, u8 kind, u16 count
};

struct VM_SOpcodeInfo
{
    uint8_t m_uiNumber;
    const char* m_szName;          // mnemonic: the name without its prefix ("pushImmediate")
    VM_EOperandFormat m_eFormat;
    uint8_t m_uiOperandSize;       // bytes after the opcode byte: 0, 4, 6 or 8
};

// Operand size of each format.
constexpr uint8_t VM_OperandSizeOfFormat(VM_EOperandFormat format)
{
    return format == VM_EOPERANDS_A ? 8 : format == VM_EOPERANDS_B6 ? 6 : format == VM_EOPERANDS_B4 ? 4 : 0;
}

// Name of a format ("A", "B6", "B4", "none").
const char* VM_OperandFormatName(VM_EOperandFormat format);

// The whole table, indexed by opcode number (VM_EOPCODE_Count entries).
const VM_SOpcodeInfo* VM_GetOpcodeTable();

// Entry of an opcode number; null for a number of VM_EOPCODE_Count or more.
const VM_SOpcodeInfo* VM_FindOpcode(uint32_t number);

// Entry of a mnemonic (exact, case-sensitive; the "VM_EOPCODE_" prefix is accepted too); null when unknown.
const VM_SOpcodeInfo* VM_FindOpcode(std::string_view name);

// Operand size of an opcode number; 0 for an unknown number.
uint8_t VM_GetOperandSize(uint32_t number);
