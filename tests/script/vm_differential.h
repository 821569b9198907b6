#pragma once
// The differential check of the script machine: the same program runs once per execution form
// (every instruction on the checked step, plain fast handlers, fused sequences) and the states
// they leave must read the same. Shared by the differential test and the fuzz harness, so it
// uses nothing but the script library.
#include "foundation/strings.h"
#include "net/net_cargument.h"
#include "script/vm_cexternalfunction.h"
#include "script/vm_cmemory.h"
#include "script/vm_cprogram.h"
#include "script/vm_cstringtable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vmdiff
{
// A cell as text: tag, reference flag, kind, count and the value (a text by its content, an
// array pointer by the cells left in its block, since addresses differ between memories).
inline std::string DescribeCell(const VM_CMemory& memory, const Net_CArgument& cell)
{
    std::string text = String_Printf("%u/%u/%u/%u:", cell.arg.m_eType, cell.arg.m_bReference, cell.arg.m_uiKind,
                                     cell.arg.m_uiCount);
    switch (cell.arg.m_eType)
    {
    case szt: return text + "\"" + cell.GetString() + "\"";
    case blobt: return text + String_Printf("blob %u", cell.GetBlobSize());
    case dynamict:
        return text + (cell.arg.m_pvObject == nullptr ? std::string("null")
                                                       : String_Printf("block+%u", memory.m_fn_uiCellsFrom(cell.arg.m_pvObject)));
    default: return text + String_Printf("%llx", static_cast<unsigned long long>(cell.arg.m_u64Value));
    }
}

// Registers, the whole stack (cells above the top can be read by a script), the heap, the number
// of live blocks and the result.
inline std::string DescribeState(VM_CMemory& memory, const Net_CArgument* result)
{
    std::string text = String_Printf("ip %u sp %u frame %u blocks %u depth %u\n", memory.m_uiIP, memory.m_uiSP,
                                     memory.m_uiStackIndex, memory.m_fn_uiGetNumBlocks(), memory.m_fn_uiGetRunDepth());
    if (result)
        text += "result " + DescribeCell(memory, *result) + "\n";
    for (uint32_t i = 0; i < memory.m_uiStackSize; ++i)
    {
        const Net_CArgument* cell = memory.m_fn_poGetStackSlot(i);
        if (cell->arg.m_eType != eNoType || cell->arg.m_u64Value != 0 || cell->arg.m_uiKind != NET_ARGUMENT_KIND_NONE ||
            cell->arg.m_uiCount != 0 || cell->arg.m_bReference)
            text += String_Printf("stack %u ", i) + DescribeCell(memory, *cell) + "\n";
    }
    for (uint32_t i = 0; i < memory.m_uiHeapSize; ++i)
    {
        Net_CArgument address;
        address.SetPointer(i, VM_EPOINTER_Heap);
        if (const Net_CArgument* cell = memory.m_fn_poGetMember(&address, 0))
            text += String_Printf("heap %u ", i) + DescribeCell(memory, *cell) + "\n";
    }
    return text;
}

// Natives of the fuzzed programs: "Echo" answers a copy of its first parameter, "Reenter" runs the
// code again from address 0 (a few levels deep).
inline void Echo(void*, VM_CMemory*, uint32_t count, Net_CArgument* parameters, Net_CArgument* result)
{
    if (count > 0 && parameters[0].GetType() != pointert)
        result->Copy(parameters[0]);
}

inline void Reenter(void*, VM_CMemory* memory, uint32_t count, Net_CArgument* parameters, Net_CArgument* result)
{
    if (memory->m_fn_uiGetRunDepth() < 4)
        memory->m_fn_iRun(0, count < 2 ? count : 2, parameters, result);
    if (result->GetType() == pointert || result->GetType() > dynamict)
        result->Clear();
}

// "Scribble" leaves texts in the four stack slots above the top, as a native may.
inline void Scribble(void*, VM_CMemory* memory, uint32_t, Net_CArgument*, Net_CArgument* result)
{
    for (uint32_t i = 0; i < 4; ++i)
        if (Net_CArgument* slot = memory->m_fn_poGetStackSlot(memory->m_uiSP + i))
        {
            slot->Clear();
            slot->SetString("left above the top");
        }
    result->SetInt(1);
}

// A memory holding the code with a small heap (an integer, a text, a float, an address), three
// strings and the three natives.
inline std::unique_ptr<VM_CMemory> MakeMemory(const uint8_t* code, size_t size, VM_EExecution execution,
                                              uint32_t stackSize = 256)
{
    auto memory = std::make_unique<VM_CMemory>(nullptr, stackSize, true);
    memory->m_fn_vSetExecution(execution);
    VM_CProgram program;
    program.m_aucCode.assign(code, code + size);
    program.m_bHasCode = true;
    program.m_aoHeap.resize(4);
    program.m_aoHeap[0].SetInt(7);
    program.m_aoHeap[1].SetString("heap text");
    program.m_aoHeap[2].SetFloat(1.5f);
    program.m_aoHeap[3].SetPointer(1, 0);
    program.m_bHasHeap = true;
    program.m_poStringTable = std::make_unique<VM_CStringTable>();
    program.m_poStringTable->m_fn_iAppendString("Rider");
    program.m_poStringTable->m_fn_iAppendString("file.ks");
    program.m_poStringTable->m_fn_iAppendString("");
    program.m_apoExternalFunctions.push_back(std::make_unique<VM_CExternalFunction>(nullptr, "Echo"));
    program.m_apoExternalFunctions.push_back(std::make_unique<VM_CExternalFunction>(nullptr, "Reenter"));
    program.m_apoExternalFunctions.push_back(std::make_unique<VM_CExternalFunction>(nullptr, "Scribble"));
    program.m_bHasExternalFunctions = true;
    memory->m_fn_vTakeProgram(program);
    memory->m_fn_bLinkExternalFunction(nullptr, "Echo", &Echo);
    memory->m_fn_bLinkExternalFunction(nullptr, "Reenter", &Reenter);
    memory->m_fn_bLinkExternalFunction(nullptr, "Scribble", &Scribble);
    return memory;
}

// Blocks held while a run goes on, so that the memory's own blocks lie elsewhere than in a run
// without them: a run whose outcome then changes depends on where its blocks lie.
struct SHeapShift
{
    std::vector<std::unique_ptr<char[]>> blocks;
    // 0: none; 1, 2, ...: more and larger blocks each.
    explicit SHeapShift(int shift)
    {
        for (size_t i = 0; i < 64 * static_cast<size_t>(shift); ++i)
            blocks.emplace_back(new char[8 + (i % 8) * 8 * static_cast<size_t>(shift)]);
    }
};

// Runs the code from address 0 with two parameters (an integer and a text) after the host left
// the instruction pointer at ip0, and describes the state the run leaves.
inline std::string RunAndDescribe(VM_CMemory& memory, uint64_t stepLimit, uint32_t ip0 = 0)
{
    memory.m_uiStepLimit = stepLimit;
    memory.m_uiIP = ip0;
    Net_CArgument parameters[2];
    parameters[0].SetInt(3);
    parameters[1].SetString("parameter");
    Net_CArgument result;
    memory.m_fn_iRun(0, 2, parameters, &result);
    return DescribeState(memory, &result);
}
}  // namespace vmdiff
