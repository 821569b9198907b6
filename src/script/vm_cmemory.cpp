#include "script/vm_cmemory.h"

#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "script/vm_cdebugcall.h"
#include "script/vm_cexternalfunction.h"
#include "script/vm_cinterface.h"
#include "script/vm_cprogram.h"
#include "script/vm_cstringtable.h"
#include "script/vm_handlers.h"
#include "script/vm_opcodes.h"

#include <cstring>

namespace
{
VM_CMemory* s_poCurrentMemory = nullptr;
}

VM_CMemory::VM_CMemory(VM_CParser* host, uint32_t stackSize, bool debug)
    : m_uiStackSize(stackSize), m_poHost(host), m_pStack(new Net_CArgument[stackSize])
{
    s_poCurrentMemory = this;
    for (uint32_t op = 0; op < VM_EOPCODE_Count; ++op)
        m_auiInstructionSize[op] = VM_GetOperandSize(op);
    if (debug)
        m_poDebugger = std::make_unique<VM_CDebugCall>();
    m_fn_vDecodeCode();
}

VM_CMemory::~VM_CMemory()
{
    if (s_poCurrentMemory == this)
        s_poCurrentMemory = nullptr;
    // Blocks the scripts never deleted are freed with the memory.
    for (auto& block : m_oBlocks)
        delete[] block.first;
    m_oBlocks.clear();
}

VM_CMemory* VM_CMemory::m_fn_poGetCurrent()
{
    return s_poCurrentMemory;
}

// ---------------------------------------------------------------------------------------------
// Program

int32_t VM_CMemory::m_fn_iLoadProgram(const char* fileName)
{
    TWK_ASSERT_AS(2, m_uiRunDepth == 0, "m_uiRunDepth == 0", "program replaced while a script runs");
    if (m_uiRunDepth != 0)
        return VM_LOAD_WhileRunning;
    VM_CProgram program;
    const int32_t result = VM_LoadProgramFile(fileName, program, m_poHost);
    if (result == VM_ELOAD_Ok)
        m_fn_vTakeProgram(program);
    return result;
}

void VM_CMemory::m_fn_vTakeProgram(VM_CProgram& program)
{
    // The code of a running script stays in place until the run ends.
    TWK_ASSERT_AS(2, m_uiRunDepth == 0, "m_uiRunDepth == 0", "program replaced while a script runs");
    if (m_uiRunDepth != 0)
        return;
    if (program.m_bHasHeap)
        m_fn_vSetHeap(std::move(program.m_aoHeap));
    if (program.m_poStringTable)
        m_fn_vSetStringTable(std::move(program.m_poStringTable));
    if (!program.m_apoInterfaces.empty())
        m_apoInterfaces = std::move(program.m_apoInterfaces);
    if (program.m_bHasCode)
        m_fn_vSetCode(std::move(program.m_aucCode));
    if (program.m_bHasExternalFunctions)
        m_fn_vSetExternalFunctions(std::move(program.m_apoExternalFunctions));
    program.Clear();
}

void VM_CMemory::m_fn_vSetHeap(std::vector<Net_CArgument> heap)
{
    for (size_t i = 0; i < heap.size(); ++i)
    {
        Net_CArgument& slot = heap[i];
        const uint32_t tag = slot.arg.m_eType;
        const bool constant = tag == eNoType || tag == szt || tag == i32t || tag == f32t || tag == pointert;
        TWK_ASSERT_AS(2, constant, "constant", String_Printf("heap slot %u has tag %u", static_cast<unsigned>(i), tag));
        if (!constant)
        {
            // The payload came from the file: drop it without following it.
            slot.arg.m_u64Value = 0;
            slot.arg.m_eType = eNoType;
        }
    }
    m_aoHeap = std::move(heap);
    m_uiHeapSize = static_cast<uint32_t>(m_aoHeap.size());
    m_bHasHeap = true;
}

void VM_CMemory::m_fn_vSetCode(std::vector<uint8_t> code)
{
    TWK_ASSERT_AS(2, m_uiRunDepth == 0, "m_uiRunDepth == 0", "program replaced while a script runs");
    if (m_uiRunDepth != 0)
        return;
    m_auiCode = std::move(code);
    m_uiCodeSize = static_cast<uint32_t>(m_auiCode.size());
    m_fn_vDecodeCode();
}

void VM_CMemory::m_fn_vSetStringTable(std::unique_ptr<VM_CStringTable> table)
{
    m_poStringTable = std::move(table);
}

void VM_CMemory::m_fn_vSetExternalFunctions(std::vector<std::unique_ptr<VM_CExternalFunction>> functions)
{
    m_apoExternalFunctions = std::move(functions);
    for (auto& function : m_apoExternalFunctions)
        if (function)
            function->m_fn_vSetOwner(this);
    m_bHasExternalFunctions = true;
}

VM_CInterface* VM_CMemory::m_fn_poGetInterface(int32_t index)
{
    const int32_t count = m_fn_iGetNumInterfaces();
    TWK_ASSERT_AS(2, index < count, "_iInterfaceIndex < m_iNumInterfaces",
                  String_Printf("index %d out of range %d", index, count));
    if (index < 0 || index >= count)
        return nullptr;
    return m_apoInterfaces[static_cast<size_t>(index)].get();
}

VM_CInterface* VM_CMemory::m_fn_poGetExportInterface() const
{
    return m_apoInterfaces.empty() ? nullptr : m_apoInterfaces.front().get();
}

const char* VM_CMemory::m_fn_szGetString(int32_t index) const
{
    if (index < 0 || !m_poStringTable)
        return "";
    return m_poStringTable->m_fn_szGetString(index);
}

// ---------------------------------------------------------------------------------------------
// Stack

void VM_CMemory::m_fn_vAbort(const char* reason)
{
    if (m_bAbort)
        return;
    TWK_ASSERT_AS(2, false, "run aborted", String_Printf("script run aborted: %s", reason));
    m_bAbort = true;
}

void VM_CMemory::m_fn_vPush(const Net_CArgument& argument)
{
    if (m_uiSP < m_uiStackSize && &argument == &m_pStack[m_uiSP])
        return m_fn_vPush(Net_CArgument(argument));
    if (Net_CArgument* slot = m_fn_poPushSlot())
        slot->Copy(argument);
}

void VM_CMemory::m_fn_vPop()
{
    TWK_ASSERT_AS(2, m_uiSP > 0, "m_uiSP > 0",
                  String_Printf("Wow! How did you do that? (stack size=%d)", static_cast<int>(m_uiStackSize)));
    if (m_uiSP == 0)
        return;
    --m_uiSP;
    m_pStack[m_uiSP].Clear();
}

void VM_CMemory::m_fn_vPopInto(Net_CArgument& argument)
{
    TWK_ASSERT_AS(2, m_uiSP > 0, "m_uiSP > 0",
                  String_Printf("Wow! How did you do that? (stack size=%d)", static_cast<int>(m_uiStackSize)));
    if (m_uiSP == 0)
        return;
    --m_uiSP;
    if (&argument != &m_pStack[m_uiSP])
        argument = std::move(m_pStack[m_uiSP]);
}

void VM_CMemory::m_fn_vPopN(uint32_t count)
{
    TWK_ASSERT_AS(2, count < 256, "iNum < 256", "maybe a bug in vm");
    for (uint32_t i = 0; i < count; ++i)
    {
        if (m_uiSP == 0)
        {
            m_fn_vPop();  // reports once
            return;
        }
        --m_uiSP;
        m_pStack[m_uiSP].Clear();
    }
}

void VM_CMemory::m_fn_vReserve(uint32_t count)
{
    TWK_ASSERT_AS(2, count < 256, "iNum < 256", "maybe a bug in vm");
    if (static_cast<uint64_t>(m_uiSP) + count >= m_uiStackSize)
    {
        TWK_ASSERT_AS(2, false, "m_uiSP < m_uiStackSize",
                      String_Printf("Hungry Heh ? (stack size=%d)", static_cast<int>(m_uiStackSize)));
        m_fn_vAbort("stack full");
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        m_pStack[m_uiSP + i].Clear();
    m_uiSP += count;
}

Net_CArgument* VM_CMemory::GetParam(uint32_t index)
{
    const uint64_t slot = static_cast<uint64_t>(m_uiStackIndex) + index;
    if (slot >= m_uiStackSize)
        return nullptr;
    m_fn_vNoteSlot(slot);
    return &m_pStack[slot];
}

// ---------------------------------------------------------------------------------------------
// Addresses

Net_CArgument* VM_CMemory::m_fn_poDesignate(uint32_t address, uint32_t kind, int64_t offset, bool forWrite)
{
    switch (kind)
    {
    case VM_EPOINTER_Heap:
    {
        const int64_t slot = static_cast<int64_t>(address) + offset;
        const bool inside = slot >= 0 && slot < static_cast<int64_t>(m_uiHeapSize);
        if (forWrite)
            TWK_ASSERT_AS(2, inside, "_uiPointer <= (ui32x)m_uiHeapSize",
                          String_Printf("tried to write to heap at %llx whereas memory size is %x.",
                                        static_cast<unsigned long long>(slot), m_uiHeapSize));
        else
            TWK_ASSERT_AS(2, inside, "_uiPointer - 1 <= (ui32x)m_uiHeapSize",
                          String_Printf("tried to read from heap at %llx whereas memory size is %x.",
                                        static_cast<unsigned long long>(slot), m_uiHeapSize));
        return inside ? &m_aoHeap[static_cast<size_t>(slot)] : nullptr;
    }
    case VM_EPOINTER_Local:
    case VM_EPOINTER_Top:
    case VM_EPOINTER_Stack:
    {
        int64_t slot = offset;
        if (kind == VM_EPOINTER_Local)
            slot += static_cast<int64_t>(m_uiStackIndex) + address;
        else if (kind == VM_EPOINTER_Top)
            slot += static_cast<int64_t>(m_uiSP) + static_cast<int32_t>(address);
        else
            slot += address;
        const bool inside = slot >= 0 && slot < static_cast<int64_t>(m_uiStackSize);
        if (forWrite)
        {
            TWK_ASSERT_AS(2, !inside || slot < static_cast<int64_t>(m_uiSP), "m_uiStackIndex + _uiPointer < m_uiSP",
                          "writing to high in the stack ?");
            TWK_ASSERT_AS(2, inside, "m_uiStackIndex + _uiPointer < m_uiStackSize",
                          String_Printf("Hungry Heh ? (stack size=%d)", static_cast<int>(m_uiStackSize)));
        }
        else
            TWK_ASSERT_AS(2, inside, "m_uiStackIndex + _uiPointer < m_uiStackSize",
                          String_Printf("Wow! How did you do that? (stack size=%d)", static_cast<int>(m_uiStackSize)));
        if (!inside)
            return nullptr;
        m_fn_vNoteSlot(static_cast<uint64_t>(slot));
        return &m_pStack[static_cast<size_t>(slot)];
    }
    default:
        if (forWrite)
            TWK_ASSERT_AS(2, false, "falsex", String_Printf("Can't set code pointer values (%d)...", static_cast<int>(kind)));
        else
            TWK_ASSERT_AS(2, false, "falsex", String_Printf("Can't get code pointer values (%d)...", static_cast<int>(kind)));
        return nullptr;
    }
}

Net_CArgument* VM_CMemory::m_fn_poGetMember(Net_CArgument* argument, int32_t offset)
{
    if (argument == nullptr)
        return nullptr;
    if (argument->arg.m_eType != pointert)
        return argument;
    const uint32_t kind = argument->arg.m_uiKind;
    if (kind != VM_EPOINTER_Heap && kind != VM_EPOINTER_Local && kind != VM_EPOINTER_Top && kind != VM_EPOINTER_Stack)
        return argument;
    return m_fn_poDesignate(argument->arg.m_u32Value, kind, offset, false);
}

Net_CArgument* VM_CMemory::m_fn_poResolve(Net_CArgument* slot)
{
    if (slot == nullptr || !slot->arg.m_bReference)
        return slot;
    if (slot->arg.m_eType == dynamict)
    {
        Net_CArgument* cell = m_fn_poBlockCell(slot->arg.m_pvObject);
        TWK_ASSERT_AS(2, cell != nullptr, "reference to a live array element", "reference to no array element");
        return cell;
    }
    if (slot->arg.m_eType == pointert)
        return m_fn_poDesignate(slot->arg.m_u32Value, slot->arg.m_uiKind, 0, false);
    return slot;
}

Net_CArgument* VM_CMemory::m_fn_poGetValue(uint32_t address, uint32_t kind)
{
    return m_fn_poResolve(m_fn_poDesignate(address, kind, 0, false));
}

void VM_CMemory::m_fn_vSetValue(uint32_t address, uint32_t kind, const Net_CArgument& value)
{
    Net_CArgument* target = m_fn_poResolve(m_fn_poDesignate(address, kind, 0, true));
    if (target != nullptr)
        target->Copy(value);
}

Net_CArgument VM_CMemory::m_fn_vMakeReference(const Net_CArgument& address, int32_t offset)
{
    Net_CArgument reference(address);
    if (reference.arg.m_eType != pointert)
        return reference;
    switch (reference.arg.m_uiKind)
    {
    case VM_EPOINTER_Heap:
        reference.arg.m_bReference = 1;
        break;
    case VM_EPOINTER_Local:
    case VM_EPOINTER_Top:
    {
        const uint32_t base = reference.arg.m_uiKind == VM_EPOINTER_Local ? m_uiStackIndex : m_uiSP;
        reference.arg.m_u32Value = reference.arg.m_u32Value + static_cast<uint32_t>(offset) + base;
        reference.arg.m_uiKind = VM_EPOINTER_Stack;
        reference.arg.m_bReference = 1;
        break;
    }
    default:
        break;
    }
    return reference;
}

// ---------------------------------------------------------------------------------------------
// Arrays and objects

Net_CArgument* VM_CMemory::m_fn_poNewBlock(uint32_t count)
{
    if (count < 1 || count > VM_MAX_ARRAY_SIZE)
        return nullptr;
    Net_CArgument* block = new Net_CArgument[count];
    m_oBlocks.emplace(block, count);
    return block;
}

bool VM_CMemory::m_fn_bDeleteBlock(Net_CArgument* first)
{
    auto it = m_oBlocks.find(first);
    if (it == m_oBlocks.end())
        return false;
    m_oBlocks.erase(it);
    if (first == m_poLastBlock)
        m_poLastBlock = nullptr;
    delete[] first;
    return true;
}

const Net_CArgument* VM_CMemory::m_fn_poFindBlock(const void* pointer, uint32_t& count) const
{
    // Scripts work on one array for a while: the last block found is tried first.
    const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
    const uintptr_t lastStart = reinterpret_cast<uintptr_t>(m_poLastBlock);
    if (m_poLastBlock != nullptr && address >= lastStart && address - lastStart < m_uiLastBlockCount * sizeof(Net_CArgument))
    {
        count = m_uiLastBlockCount;
        return m_poLastBlock;
    }
    if (pointer == nullptr || m_oBlocks.empty())
        return nullptr;
    auto it = m_oBlocks.upper_bound(static_cast<const Net_CArgument*>(pointer));
    if (it == m_oBlocks.begin())
        return nullptr;
    --it;
    if (address - reinterpret_cast<uintptr_t>(it->first) >= it->second * sizeof(Net_CArgument))
        return nullptr;
    m_poLastBlock = it->first;
    m_uiLastBlockCount = it->second;
    count = it->second;
    return it->first;
}

Net_CArgument* VM_CMemory::m_fn_poBlockCell(const void* pointer) const
{
    uint32_t count = 0;
    const Net_CArgument* first = m_fn_poFindBlock(pointer, count);
    if (first == nullptr)
        return nullptr;
    const uintptr_t bytes = reinterpret_cast<uintptr_t>(pointer) - reinterpret_cast<uintptr_t>(first);
    if (bytes % sizeof(Net_CArgument) != 0)
        return nullptr;
    return const_cast<Net_CArgument*>(first) + bytes / sizeof(Net_CArgument);
}

uint32_t VM_CMemory::m_fn_uiCellsFrom(const void* cell) const
{
    uint32_t count = 0;
    const Net_CArgument* first = m_fn_poFindBlock(cell, count);
    if (first == nullptr)
        return 0;
    const uintptr_t bytes = reinterpret_cast<uintptr_t>(cell) - reinterpret_cast<uintptr_t>(first);
    if (bytes % sizeof(Net_CArgument) != 0)
        return 0;
    return count - static_cast<uint32_t>(bytes / sizeof(Net_CArgument));
}

// ---------------------------------------------------------------------------------------------
// External functions

int32_t VM_CMemory::m_fn_iFindExternalFunction(const char* name) const
{
    TWK_ASSERT_AS(2, name != nullptr, "szFunctionName != NULL", "function name null");
    if (name == nullptr)
        return -1;
    for (size_t i = 0; i < m_apoExternalFunctions.size(); ++i)
        if (m_apoExternalFunctions[i] && m_apoExternalFunctions[i]->m_fn_sGetName() == name)
            return static_cast<int32_t>(i);
    return -1;
}

VM_CExternalFunction* VM_CMemory::m_fn_poGetExternalFunction(int32_t index) const
{
    const int32_t count = m_fn_iGetNumExternalFunctions();
    TWK_ASSERT_AS(2, index < count, "_iExternalFunctionIndex < m_iNumExternalFunctions",
                  String_Printf("index %d out of range %d", index, count));
    if (index < 0 || index >= count)
        return nullptr;
    return m_apoExternalFunctions[static_cast<size_t>(index)].get();
}

bool VM_CMemory::m_fn_bLinkExternalFunction(void* user, const char* name, VM_FnExternalCallback callback)
{
    const int32_t index = name ? m_fn_iFindExternalFunction(name) : -1;
    const bool found = index >= 0;
    TWK_ASSERT_AS(2, found, "bFound", String_Printf("function %s not found", name ? name : "(null)"));
    if (!found)
        return false;
    VM_CExternalFunction& function = *m_apoExternalFunctions[static_cast<size_t>(index)];
    TWK_ASSERT_AS(2, function.m_fn_GetCallback() == nullptr,
                  "m_dpoExternalFunctions[function]->m_fn_GetCallback() == NULL",
                  String_Printf("external function aldready linked! : %s", name));
    function.m_fn_vBind(user, callback);
    return true;
}

void VM_CMemory::m_fn_vLinkExternalFunctionIfFree(void* user, const char* name, VM_FnExternalCallback callback)
{
    if (name == nullptr)
        return;
    for (auto& function : m_apoExternalFunctions)
        if (function && function->m_fn_sGetName() == name)
        {
            if (function->m_fn_GetCallback() == nullptr)
                function->m_fn_vBind(user, callback);
            return;
        }
}

void VM_CMemory::m_fn_vCallExternal(VM_CExternalFunction& function, uint32_t count, Net_CArgument* parameters,
                                    Net_CArgument* result)
{
    VM_FnExternalCallback callback = function.m_fn_GetCallback();
    TWK_ASSERT_AS(2, callback != nullptr, "0",
                  String_Printf("pas de callback for function '%s'", function.m_fn_sGetName().c_str()));
    if (callback != nullptr)
        callback(function.m_fn_pGetUserPointer(), this, count, parameters, result);
}

// ---------------------------------------------------------------------------------------------
// Calls by name

int32_t VM_CMemory::m_fn_iCallFunction(const char* name, uint32_t count, const Net_CArgument* parameters,
                                       Net_CArgument* result)
{
    VM_CInterface* exports = m_fn_poGetExportInterface();
    VM_CMessage* message = (exports && name) ? exports->m_fn_poFindMessage(name) : nullptr;
    TWK_ASSERT_AS(2, message != nullptr, "falsex",
                  String_Printf("function '%s' is not an exported function", name ? name : "(null)"));
    if (message == nullptr)
        return 0;
    const uint32_t declared = message->m_fn_iGetFunctionNumParameters();
    TWK_ASSERT_AS(2, count == declared, "uiParams == poMessage->m_fn_iGetFunctionNumParameters()",
                  String_Printf("expecting %d parameters for function %s got %d", static_cast<int>(declared), name,
                                static_cast<int>(count)));
    if (count >= declared)
        return m_fn_iRun(message->m_fn_uiGetEntry(), declared, parameters, result);
    // The run always receives the declared count: the missing parameters are empty values.
    std::vector<Net_CArgument> filled(declared);
    for (uint32_t i = 0; i < count; ++i)
        filled[i].Copy(parameters[i]);
    return m_fn_iRun(message->m_fn_uiGetEntry(), declared, filled.data(), result);
}

// ---------------------------------------------------------------------------------------------
// Diagnostics

bool VM_CMemory::m_fn_bCheckAssignment(uint32_t local)
{
    if (CAssert::ModeOf(2) == 0)
        return true;
    const uint64_t slot = static_cast<uint64_t>(m_uiStackIndex) + local;
    TWK_ASSERT_AS(2, slot < m_uiSP, "m_uiStackIndex + _uiPointer < m_uiSP", "writing to high in the stack ?");
    TWK_ASSERT_AS(2, slot < m_uiStackSize, "m_uiStackIndex + _uiPointer < m_uiStackSize",
                  String_Printf("Hungry Heh ? (stack size=%d)", static_cast<int>(m_uiStackSize)));
    if (slot >= m_uiStackSize || !m_poDebugger)
        return true;
    const VM_CDebugCall::SLocal* declared = m_poDebugger->m_fn_poFindLocal(static_cast<int32_t>(local));
    if (declared == nullptr)
        return true;
    const Net_CArgument& value = m_pStack[slot];
    if (value.arg.m_eType != dynamict || value.arg.m_pvObject == nullptr || value.arg.m_uiCount < 1)
        return true;
    // The class slot is only read inside a live block.
    if (m_fn_uiCellsFrom(value.arg.m_pvObject) < value.arg.m_uiCount)
        return true;
    const Net_CArgument* classSlot = m_fn_poBlockCell(value.arg.m_pvObject) + (value.arg.m_uiCount - 1);
    if (classSlot->arg.m_eType != i32t)
        return true;
    const char* className = m_fn_szGetString(classSlot->arg.m_i32Value);
    const bool result = declared->m_szType == className;
    TWK_ASSERT_AS(2, result, "bResult",
                  String_Printf("Mismatched assignment: %s is assigned %s", declared->m_szType.c_str(), className));
    return result;
}

std::string VM_CMemory::m_fn_szDumpCallStack()
{
    VM_CMemory* memory = m_fn_poGetCurrent();
    if (memory == nullptr || !memory->m_poDebugger)
        return "KorScript: Callstack is disabled";
    const VM_CDebugCall::SCall* call = memory->m_poDebugger->m_fn_poGetCurrentCall();
    const std::string file = call ? call->m_szFile : std::string();
    const std::string function = call ? call->m_szFunction : std::string();
    const uint32_t line = call ? call->m_uiLine : 0;
    if (file.empty() && function.empty())
        return "KorScript: Callstack is empty";
    return String_Printf("KorScript in current call: %s(%d): %s\n%s", file.c_str(), static_cast<int>(line),
                         function.c_str(), memory->m_poDebugger->m_fn_vDump().c_str());
}
