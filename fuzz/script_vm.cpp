// Runs the input as the code of a script program. The memory holds a small heap (an integer, a
// text, a float, an address), three strings and two native functions: "Echo" answers a copy of
// its first parameter, "Reenter" runs the code again from address 0 (a few levels deep). The
// run starts at address 0 with two parameters and stops after a fixed number of instructions,
// so endless loops end too. Whatever the bytes, the run must end with the stack as it began.
#include "foundation/cassert.h"
#include "script/vm_cexternalfunction.h"
#include "script/vm_cinterface.h"
#include "script/vm_cmemory.h"
#include "script/vm_cprogram.h"
#include "script/vm_cstringtable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
void Echo(void*, VM_CMemory*, uint32_t count, Net_CArgument* parameters, Net_CArgument* result)
{
    if (count > 0 && parameters[0].GetType() != pointert)
        result->Copy(parameters[0]);
}

void Reenter(void*, VM_CMemory* memory, uint32_t count, Net_CArgument* parameters, Net_CArgument* result)
{
    if (memory->m_fn_uiGetRunDepth() < 4)
        memory->m_fn_iRun(0, count < 2 ? count : 2, parameters, result);
    if (result->GetType() == pointert || result->GetType() > dynamict)
        result->Clear();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool s_bInit = [] {
        CAssert::SetAssertMode(1);
        CAssert::s_iMaxReports = 1;
        return true;
    }();
    (void)s_bInit;

    VM_CMemory memory(nullptr, 256, true);
    memory.m_uiStepLimit = 4000;
    VM_CProgram program;
    program.m_aucCode.assign(data, data + size);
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
    program.m_bHasExternalFunctions = true;
    memory.m_fn_vTakeProgram(program);
    memory.m_fn_bLinkExternalFunction(nullptr, "Echo", &Echo);
    memory.m_fn_bLinkExternalFunction(nullptr, "Reenter", &Reenter);

    Net_CArgument parameters[2];
    parameters[0].SetInt(3);
    parameters[1].SetString("parameter");
    Net_CArgument result;
    memory.m_fn_iRun(0, 2, parameters, &result);
    if (memory.m_uiSP != 0 || memory.m_uiStackIndex != 0 || memory.m_fn_uiGetRunDepth() != 0)
        std::abort();
    return 0;
}
