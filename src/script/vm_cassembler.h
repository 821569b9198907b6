#pragma once
// Assembler of the script machine's text form into a compiled program, and the operand roles
// that it shares with the disassembler. The text form, one statement per line, ';' comments:
//
//   .extern NAME [data=N]                 external function (index = order of declaration)
//   .string "text"                        string table entry (appended; literals are interned)
//   .global NAME VALUE / .heap VALUE      heap constant, VALUE: none | i:N | f:X | s:"text" |
//                                         ptr:N | tag:T:N
//   .interface NAME                       starts an interface (the first is interface 0)
//   .message NAME [params=N] [types=a,b] entry=LABEL   message of the current interface
//   .export NAME [params=N] [types=a,b] [entry=LABEL]  message of interface 0 (entry defaults to
//                                         the function NAME, params to its argument count)
//   .func NAME [args=N] [locals=M]        label NAME, then "enter M"; "return"/"returnValue"
//                                         without operand pop N + M, with one it must equal N + M
//   .endfunc                              ends the function. A source that writes no .endfunc at
//                                         all uses the short form: each .func ends the one
//                                         before, the source's end the last. Otherwise every
//                                         .func needs its .endfunc (no .func inside a function)
//   .byte N ...                           raw code bytes
//   .noreserve                            no reserved "nop" at code address 0 (before any code)
//   NAME:                                 label
//   mnemonic [operands]                   operands separated by commas: numbers, labels,
//                                         "string literals", extern names, immediates
//                                         (none | i:N | f:X | heap:N|NAME | local:N | top:N |
//                                         code:LABEL | stack:N | arg:TAG:KIND:COUNT:VALUE)
//                                         f:X is a finite float (no inf, no nan, not beyond
//                                         the float range), in heap values too
//
// Code address 0 holds a "nop" so that no entry point equals the instruction pointer a run
// starts from.
#include "script/vm_cprogram.h"
#include "script/vm_opcodes.h"

#include <string>
#include <unordered_map>
#include <vector>

// What an operand of an instruction designates.
enum VM_EOperandRole : uint8_t
{
    VM_EROLE_None = 0,
    VM_EROLE_Number,    // a plain count, line or size
    VM_EROLE_Code,      // a code address (label)
    VM_EROLE_String,    // a string table index
    VM_EROLE_Extern,    // an external function index
    VM_EROLE_Immediate, // the 8-byte immediate argument of format A
};

struct VM_SOperandRoles
{
    VM_EOperandRole m_eFirst;  // the u32 (or the whole immediate)
    VM_EOperandRole m_eSecond; // the u16 of format B6
};

VM_SOperandRoles VM_GetOperandRoles(uint32_t opcode);

// Kinds of the immediate shortcuts.
constexpr uint8_t VM_KIND_Heap = 0;
constexpr uint8_t VM_KIND_Local = 1;
constexpr uint8_t VM_KIND_Top = 2;
constexpr uint8_t VM_KIND_Code = 3;
constexpr uint8_t VM_KIND_Stack = 6;

// Whether a name can stand bare (letters, digits, '_', '.', '$', not starting with a digit).
bool VM_IsPlainName(const std::string& name);
// The little-endian u32 at a code offset (the caller checks that four bytes are there).
uint32_t VM_ReadCodeWord(const std::vector<uint8_t>& code, size_t at);

// Text escapes of string literals (\n \t \r \\ \" \xHH), shared with the disassembler.
std::string VM_QuoteText(const std::string& text);

class VM_CAssembler
{
public:
    // Assembles a source text; sourceName prefixes the messages ("name:line: error: ...").
    // True when there is no error; the program is complete then.
    bool m_fn_bAssemble(const std::string& source, const std::string& sourceName);

    VM_CProgram& m_fn_roGetProgram() { return m_oProgram; }
    const std::vector<std::string>& m_fn_roGetErrors() const { return m_asErrors; }
    const std::vector<std::string>& m_fn_roGetWarnings() const { return m_asWarnings; }

private:
    // An operand resolved once the whole source is read.
    struct SFixup
    {
        VM_EOperandRole m_eRole; // Code, String, Extern, or Immediate for a named global
        std::string m_sName;     // empty: the numeric value already in place is checked
        size_t m_uiAt;           // position of the u32 (or u16 when m_bShort) in the code
        bool m_bShort;
        int m_iLine;
    };
    struct SLine
    {
        int m_iNumber;
        std::vector<std::string> m_asTokens;
    };

    void vError(int line, const std::string& text);
    void vWarning(int line, const std::string& text);
    void vStatement(SLine& line);
    void vDirective(SLine& line, const std::string& directive);
    void vInstruction(SLine& line, const VM_SOpcodeInfo& info);
    void vEmitCodeStart();
    void vEmit8(uint8_t value) { m_oProgram.m_aucCode.push_back(value); }
    void vEmit16(uint16_t value);
    void vEmit32(uint32_t value);
    void vPut32(size_t at, uint32_t value);
    bool bOperand(SLine& line, const std::string& token, VM_EOperandRole role, bool wide, size_t at);
    bool bImmediate(SLine& line, const std::string& token, size_t at);
    bool bHeapValue(SLine& line, const std::string& token, Net_CArgument& slot);
    int32_t iString(const std::string& text);
    void vResolve();
    void vMessage(SLine& line, bool exported);
    void vCloseFunction();
    // False after an error of the line when a float operand or heap value is not finite.
    bool bFinite(int line, const std::string& token, float value);

    VM_CProgram m_oProgram;
    std::string m_sSourceName;
    std::vector<std::string> m_asErrors;
    std::vector<std::string> m_asWarnings;
    std::vector<SFixup> m_aoFixups;
    std::unordered_map<std::string, uint32_t> m_oLabels;
    std::unordered_map<std::string, uint32_t> m_oGlobals;
    std::unordered_map<std::string, int32_t> m_oInterned;
    std::unordered_map<std::string, uint32_t> m_oFunctionArgs;
    std::vector<bool> m_abInstructionStart; // per code byte
    struct SPendingMessage
    {
        VM_CMessage* m_poMessage;
        std::string m_sEntry;
        int m_iLine;
        bool m_bDefaultParams;
    };
    std::vector<SPendingMessage> m_aoPendingMessages;
    bool m_bCodeStarted = false;
    bool m_bReserve = true;
    bool m_bInFunction = false;
    uint32_t m_uiFrameSize = 0; // arguments + locals of the open function
    std::string m_sFunction;    // name and line of the open function's .func
    int m_iFunctionLine = 0;
    bool m_bUsesEndfunc = false; // the source writes .endfunc: every .func needs its own
    std::vector<std::pair<int, std::string>> m_aoShortFormErrors; // errors unless the short form
};
