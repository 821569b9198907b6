// Runs the input as the code of a script program. The memory holds a small heap (an integer, a
// text, a float, an address), three strings and three native functions: "Echo" answers a copy
// of its first parameter, "Reenter" runs the code again from address 0 (a few levels deep),
// "Scribble" leaves texts in the stack slots above the top. The
// run starts at address 0 with two parameters and stops after a fixed number of instructions,
// so endless loops end too. Whatever the bytes, the run must end with the stack as it began.
// The code runs twice, every instruction on the checked step and with the fast and fused
// handlers: both runs must leave the same state.
#include "foundation/cassert.h"
#include "../tests/script/vm_differential.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool s_bInit = [] {
        CAssert::SetAssertMode(1);
        CAssert::s_iMaxReports = 1;
        return true;
    }();
    (void)s_bInit;

    // The checked form runs three times, the second and third time with its blocks elsewhere:
    // when the runs differ, the outcome depends on where the memory's blocks lie (the bits of an
    // address reached a value), and there is nothing to compare. (Such an outcome can still agree
    // by chance in all three runs; a failure here is worth a look at whether an address reached
    // a value before it is taken for a fault of the fast handlers.)
    std::string states[4];
    const VM_EExecution forms[4] = {VM_EExecution::Checked, VM_EExecution::Checked, VM_EExecution::Checked,
                                    VM_EExecution::Fused};
    for (int i = 0; i < 4; ++i)
    {
        const vmdiff::SHeapShift shift(i == 1 || i == 2 ? i : 0);
        auto memory = vmdiff::MakeMemory(data, size, forms[i]);
        states[i] = vmdiff::RunAndDescribe(*memory, 4000);
        if (memory->m_uiSP != 0 || memory->m_uiStackIndex != 0 || memory->m_fn_uiGetRunDepth() != 0)
            std::abort();
    }
    if (states[0] == states[1] && states[0] == states[2] && states[0] != states[3])
        std::abort();
    return 0;
}
