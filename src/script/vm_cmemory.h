#pragma once
// Everything a running script needs: the value stack, the heap (the program's constants and
// globals), the code, the string table, the interfaces, the external functions and the debug
// call stack. Every stack and heap cell is a Net_CArgument.
//
// Script addresses: a pointert argument designates a cell by its kind
//   0 heap slot a, 1 stack slot (frame base + a), 2 stack slot (top + a, a negative),
//   3 code address (no cell), 6 absolute stack slot a.
// A cell whose reference flag is set stands for another cell: a dynamict reference for the
// array element it points at, a pointert reference for the cell its address designates.
//
// The program is untrusted (mods): every cell an address or an array pointer designates is
// checked before it is touched. Arrays and objects are blocks of cells that this memory
// allocates and keeps track of; a dynamict pointer that does not lie inside a live block is
// never followed. A full stack, a fetch beyond the code or a jump into the middle of an
// instruction abort the current top-level run.
#include "net/net_cargument.h"
#include "script/vm_cexternalfunction.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class VM_CDebugCall;
namespace VM_Handlers
{
struct SRegisterOp;
struct SStatement;
}  // namespace VM_Handlers
class VM_CExternalFunction;
class VM_CInterface;
class VM_CParser;
class VM_CProgram;
class VM_CStringTable;

enum VM_EPointerKind : uint32_t
{
    VM_EPOINTER_Heap = 0,
    VM_EPOINTER_Local = 1,
    VM_EPOINTER_Top = 2,
    VM_EPOINTER_Code = 3,
    VM_EPOINTER_Stack = 6
};

// Stack sizes the host asks for (with and without the debug call stack).
constexpr uint32_t VM_STACK_SIZE_DEBUG = 12288;
constexpr uint32_t VM_STACK_SIZE_RELEASE = 4096;
// Result of loading a program while a script of this memory runs (nothing is loaded).
constexpr int32_t VM_LOAD_WhileRunning = 5;
// Largest element count of a script array or object (the count is 16 bits wide).
constexpr uint32_t VM_MAX_ARRAY_SIZE = 65535;

// How the interpreter runs the code: every instruction on the checked step (the reference
// behaviour), the common forms on fast handlers, or those plus fused sequences of
// instructions. All three give the same results, stack, heap and reports.
enum class VM_EExecution : uint8_t
{
    Checked,
    Fast,
    Fused
};

class VM_CMemory
{
public:
    VM_CMemory(VM_CParser* host, uint32_t stackSize, bool debug);
    ~VM_CMemory();
    VM_CMemory(const VM_CMemory&) = delete;
    VM_CMemory& operator=(const VM_CMemory&) = delete;

    // The current memory (the last one constructed and not yet destroyed); null when none.
    static VM_CMemory* m_fn_poGetCurrent();

    // ---- Program (filled by the program loader) ----
    // Reads a compiled program file and takes it over; 0 on success, otherwise the loader's
    // code (or VM_LOAD_WhileRunning), and the memory keeps what it held.
    int32_t m_fn_iLoadProgram(const char* fileName);
    // Takes over the parts of a loaded or assembled program (the program is left empty).
    // Refused (reported) while a script runs: the running code stays in place.
    void m_fn_vTakeProgram(VM_CProgram& program);
    // The heap image. Slots whose tag is not one a constant can hold (empty, text, integer,
    // float, address) are emptied with a report: a pointer value from a file is never followed.
    void m_fn_vSetHeap(std::vector<Net_CArgument> heap);
    bool m_fn_bHasHeap() const { return m_bHasHeap; }
    // The instruction stream; also records where instructions start, so that a jump into the
    // middle of one is refused.
    void m_fn_vSetCode(std::vector<uint8_t> code);
    const std::vector<uint8_t>& m_fn_roGetCode() const { return m_auiCode; }
    void m_fn_vSetStringTable(std::unique_ptr<VM_CStringTable> table);
    VM_CStringTable* m_fn_poGetStringTable() const { return m_poStringTable.get(); }
    // Interface table; entries may be null until the loader fills them. Interface 0 exports.
    std::vector<std::unique_ptr<VM_CInterface>>& m_fn_roGetInterfaces() { return m_apoInterfaces; }
    void m_fn_vSetExternalFunctions(std::vector<std::unique_ptr<VM_CExternalFunction>> functions);
    bool m_fn_bHasExternalFunctions() const { return m_bHasExternalFunctions; }
    VM_CParser* m_fn_poGetHost() const { return m_poHost; }
    VM_CDebugCall* m_fn_poGetDebugger() const { return m_poDebugger.get(); }

    // ---- Stack ----
    void m_fn_vPush(const Net_CArgument& argument);
    void m_fn_vPop();
    void m_fn_vPopInto(Net_CArgument& argument);
    void m_fn_vPopN(uint32_t count);
    void m_fn_vReserve(uint32_t count);
    // Stack slot frame base + i (null beyond the stack).
    Net_CArgument* GetParam(uint32_t index);
    // A slot at or above the top handed out may be written: it is noted (see m_uiStackHigh).
    Net_CArgument* m_fn_poGetStackSlot(uint32_t index)
    {
        if (index >= m_uiStackSize)
            return nullptr;
        m_fn_vNoteSlot(index);
        return &m_pStack[index];
    }

    // ---- Addresses ----
    // The cell a pointert of kind 0, 1, 2 or 6 designates, plus the offset; any other argument
    // is itself. Null (after a report) when the cell lies outside the heap or the stack.
    Net_CArgument* m_fn_poGetMember(Net_CArgument* argument, int32_t offset);
    // The slot itself, or the cell a reference stands for; null (after a report) when the
    // reference designates no valid cell.
    Net_CArgument* m_fn_poResolve(Net_CArgument* slot);
    // The designated cell, resolved; null (after a report) outside the memory or for a kind
    // that designates no cell.
    Net_CArgument* m_fn_poGetValue(uint32_t address, uint32_t kind);
    // Copies the value into the designated cell, resolved; nothing is stored outside the memory.
    void m_fn_vSetValue(uint32_t address, uint32_t kind, const Net_CArgument& value);
    Net_CArgument m_fn_vMakeReference(const Net_CArgument& address, int32_t offset);
    // String-table entry; the empty string for a negative index or without a table.
    const char* m_fn_szGetString(int32_t index) const;

    // ---- Arrays and objects ----
    // A new block of count default cells (1..VM_MAX_ARRAY_SIZE), owned by this memory until a
    // script deletes it or the memory is destroyed; null for another count.
    Net_CArgument* m_fn_poNewBlock(uint32_t count);
    // Frees a block by its first cell; false (nothing freed) when it is not a live block start.
    bool m_fn_bDeleteBlock(Net_CArgument* first);
    // Number of cells from the given cell to the end of its live block; 0 when the pointer
    // designates no cell of a live block.
    uint32_t m_fn_uiCellsFrom(const void* cell) const;
    uint32_t m_fn_uiGetNumBlocks() const { return static_cast<uint32_t>(m_oBlocks.size()); }

    // ---- Running ----
    // Runs the code at the entry address with n parameters; result receives the value the
    // function returns (may be null). Always 0.
    int32_t m_fn_iRun(uint32_t entry, uint32_t count, const Net_CArgument* parameters, Net_CArgument* result);
    // Calls an exported function (interface 0) by name; missing parameters are empty values.
    int32_t m_fn_iCallFunction(const char* name, uint32_t count, const Net_CArgument* parameters,
                               Net_CArgument* result);
    VM_CInterface* m_fn_poGetInterface(int32_t index);
    VM_CInterface* m_fn_poGetExportInterface() const;
    int32_t m_fn_iGetNumInterfaces() const { return static_cast<int32_t>(m_apoInterfaces.size()); }
    // True while a run is being unwound after a fault (full stack, bad fetch, bad jump).
    bool m_fn_bIsAborting() const { return m_bAbort; }
    uint32_t m_fn_uiGetRunDepth() const { return m_uiRunDepth; }
    // Test and tool seam: a top-level run is aborted after this many instructions (0: no limit).
    uint64_t m_uiStepLimit = 0;
    // Test and tool seam: how the code runs (decoded again; refused while a script runs).
    void m_fn_vSetExecution(VM_EExecution execution);
    VM_EExecution m_fn_eGetExecution() const { return m_eExecution; }
    // Number of fused sequences the decoder chose (for tests and tools).
    uint32_t m_fn_uiGetNumFused() const { return static_cast<uint32_t>(m_aoFusedSpans.size()); }
    // Number of those that run as expression statements in register form.
    uint32_t m_fn_uiGetNumStatements() const;

    // ---- External functions ----
    bool m_fn_bLinkExternalFunction(void* user, const char* name, VM_FnExternalCallback callback);
    // Binds only when the name is declared and still unbound; silent otherwise.
    void m_fn_vLinkExternalFunctionIfFree(void* user, const char* name, VM_FnExternalCallback callback);
    int32_t m_fn_iFindExternalFunction(const char* name) const;
    VM_CExternalFunction* m_fn_poGetExternalFunction(int32_t index) const;
    int32_t m_fn_iGetNumExternalFunctions() const { return static_cast<int32_t>(m_apoExternalFunctions.size()); }
    // Calls the function's handler; without one reports and leaves the result untouched.
    void m_fn_vCallExternal(VM_CExternalFunction& function, uint32_t count, Net_CArgument* parameters,
                            Net_CArgument* result);

    // ---- Diagnostics ----
    bool m_fn_bCheckAssignment(uint32_t local);
    // Call-stack text of the current memory, for crash and error reports.
    static std::string m_fn_szDumpCallStack();

    // Registers (the fields keep their conventional names).
    uint32_t m_uiCodeSize = 0;
    uint32_t m_uiHeapSize = 0;
    uint32_t m_uiStackSize = 0;
    uint32_t m_uiIP = 0;
    uint32_t m_uiSP = 0;
    uint32_t m_uiStackIndex = 0;

private:
    // A stack slot handed out for reading or writing: when it lies at or above the top it may
    // now hold a value there, and the fast paths must clear it before they use it.
    void m_fn_vNoteSlot(uint64_t slot)
    {
        if (slot >= m_uiSP && slot >= m_uiStackHigh)
            m_uiStackHigh = static_cast<uint32_t>(slot + 1);
    }
    // Stops the current top-level run (reported once); the runs unwind to where they began.
    void m_fn_vAbort(const char* reason);
    // Decodes the code once: the handler of each instruction start, by its opcode and operands.
    void m_fn_vDecodeCode();
    // Executes the instruction at m_uiIP (already counted against the step limit) with every check;
    // the registers are in the members.
    void m_fn_vExecuteChecked(uint32_t sp0);
    // Runs instructions until the run ends (false) or the step limit is set or cleared (true).
    template <bool kCounted>
    bool m_fn_bExecute(uint32_t ip0, uint32_t sp0);
    Net_CArgument* m_fn_poDesignate(uint32_t address, uint32_t kind, int64_t offset, bool forWrite);
    Net_CArgument* m_fn_poBlockCell(const void* pointer) const;
    // The live block a pointer lies in (its first cell, and its count in count); null when none.
    const Net_CArgument* m_fn_poFindBlock(const void* pointer, uint32_t& count) const;
    // The same, with the block found last tried inline (the array a loop works on).
    const Net_CArgument* m_fn_poFindBlockInline(const void* pointer, uint32_t& count) const
    {
        const uintptr_t offset = reinterpret_cast<uintptr_t>(pointer) - reinterpret_cast<uintptr_t>(m_poLastBlock);
        if (m_poLastBlock != nullptr && pointer >= static_cast<const void*>(m_poLastBlock) &&
            offset < m_uiLastBlockCount * sizeof(Net_CArgument))
        {
            count = m_uiLastBlockCount;
            return m_poLastBlock;
        }
        return m_fn_poFindBlock(pointer, count);
    }
    Net_CArgument* m_fn_poBlockCellInline(const void* pointer) const
    {
        const uintptr_t offset = reinterpret_cast<uintptr_t>(pointer) - reinterpret_cast<uintptr_t>(m_poLastBlock);
        if (m_poLastBlock != nullptr && pointer >= static_cast<const void*>(m_poLastBlock) &&
            offset < m_uiLastBlockCount * sizeof(Net_CArgument) && offset % sizeof(Net_CArgument) == 0)
            return const_cast<Net_CArgument*>(m_poLastBlock) + offset / sizeof(Net_CArgument);
        return m_fn_poBlockCell(pointer);
    }
    // A cleared slot on top of the stack, or null when the stack is full (the run is aborted).
    Net_CArgument* m_fn_poPushSlot();
    // The cell a slot stands for; a reference to no valid cell gives an empty scratch cell.
    Net_CArgument* m_fn_poResolveOrScratch(Net_CArgument* slot);
    void m_fn_vExecuteUnknown(uint8_t opcode);
    // Calls a native function on the arguments on top of the stack (present, checked by the caller)
    // and leaves its result in their place; the registers are in the members.
    void m_fn_vRunNative(VM_CExternalFunction& function, uint32_t arguments);

    std::unique_ptr<VM_CDebugCall> m_poDebugger;
    VM_CParser* m_poHost;
    std::unique_ptr<Net_CArgument[]> m_pStack;
    std::vector<Net_CArgument> m_aoHeap;
    std::vector<uint8_t> m_auiCode;
    // Handler per code byte plus one for the end of the code: where an instruction starts, the
    // handler chosen for it at load; everywhere else (operand bytes, a truncated last
    // instruction, the end) the handler that aborts the run.
    std::vector<uint8_t> m_auiHandler;
    // The code as the loop runs it: each instruction start holds its handler instead of its
    // opcode (and the instruction a run returns to, the handler that ends the run).
    std::vector<uint8_t> m_auiExecutable;
    uint32_t m_uiTruncatedStart = UINT32_MAX;     // last instruction, when its operands run past the end
    // The code bytes [start, end) of each fused sequence, ascending; they do not overlap.
    std::vector<std::pair<uint32_t, uint32_t>> m_aoFusedSpans;
    // Expression statements in register form: the statement starting at each code byte (its
    // index; filled only where the executable copy starts one), and the steps of all of them.
    std::vector<uint32_t> m_auiStatementAt;
    std::vector<VM_Handlers::SStatement> m_aoStatements;
    std::vector<VM_Handlers::SRegisterOp> m_aoRegisterOps;
    VM_EExecution m_eExecution = VM_EExecution::Fused;
    std::unique_ptr<VM_CStringTable> m_poStringTable;
    std::vector<std::unique_ptr<VM_CInterface>> m_apoInterfaces;
    std::vector<std::unique_ptr<VM_CExternalFunction>> m_apoExternalFunctions;
    std::map<const Net_CArgument*, uint32_t> m_oBlocks;  // live array blocks: first cell -> count
    mutable const Net_CArgument* m_poLastBlock = nullptr;  // the block found last (live), and its count
    mutable uint32_t m_uiLastBlockCount = 0;
    Net_CArgument m_oScratch;    // stands in for a cell that does not exist
    Net_CArgument m_oImmediate;  // operands of the current format-A instruction
    std::string m_sText;         // scratch text of the concatenation
    uint8_t m_auiInstructionSize[256] = {};  // operand bytes per opcode byte (0 for unknown ones)
    bool m_bHasHeap = false;
    bool m_bHasExternalFunctions = false;
    bool m_bAbort = false;
    uint32_t m_uiRunDepth = 0;
    uint64_t m_uiSteps = 0;
    // Every stack cell at or above both the top and this mark is empty: pushes write below the
    // top, pops clear, and a slot at or above the top that an address or a native reaches
    // raises the mark. The fused handlers skip clearing the cells above the top while the top
    // lies at or above the mark.
    uint32_t m_uiStackHigh = 0;
};
