// Assembles the input as the text form of a script program. A program the assembler accepts
// must load, and its disassembly must assemble again.
#include "foundation/cassert.h"
#include "script/vm_cassembler.h"
#include "script/vm_cprogram.h"
#include "script/vm_disassembler.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CAssert::s_iMaxReports = 1; // every report path runs, the log stays small
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 16)
        return 0;
    VM_CAssembler assembler;
    if (!assembler.m_fn_bAssemble(std::string(reinterpret_cast<const char*>(data), size), "fuzz.tws"))
        return 0;
    const std::vector<uint8_t> image = VM_SaveProgramImage(assembler.m_fn_roGetProgram(), size % 2 == 1);
    VM_CProgram loaded;
    if (VM_LoadProgramImage(image.data(), static_cast<uint32_t>(image.size()), loaded) != VM_ELOAD_Ok)
        std::abort();
    VM_CAssembler again;
    if (!again.m_fn_bAssemble(VM_Disassemble(loaded), "fuzz.dis"))
        std::abort();
    return 0;
}
