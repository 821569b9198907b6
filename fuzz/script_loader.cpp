// Loads the input as a compiled script program (plain or compressed chunk file). A program that
// loads is printed by the disassembler, written again and must load again.
#include "foundation/cassert.h"
#include "script/vm_cprogram.h"
#include "script/vm_disassembler.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CAssert::s_iMaxReports = 1; // every report path runs, the log stays small
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const uint8_t none = 0;
    if (size > 1u << 24)
        return 0;
    VM_CProgram program;
    if (VM_LoadProgramImage(size ? data : &none, static_cast<uint32_t>(size), program) != VM_ELOAD_Ok)
        return 0;
    for (int32_t i = 0; program.m_poStringTable && i < program.m_poStringTable->m_fn_iGetNumString(); ++i)
        (void)program.m_fn_szGetString(i);
    (void)VM_Disassemble(program);
    const std::vector<uint8_t> again = VM_SaveProgramImage(program, false);
    VM_CProgram reloaded;
    if (VM_LoadProgramImage(again.data(), static_cast<uint32_t>(again.size()), reloaded) != VM_ELOAD_Ok)
        std::abort();
    return 0;
}
