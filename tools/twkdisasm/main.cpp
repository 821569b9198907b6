// Script disassembler: prints a compiled program file in the assembler's text form.
//   twkdisasm PROGRAM [-o SOURCE]
// Without -o the text goes to stdout. A file that does not load is reported and gives exit 1.
#include "script/vm_cprogram.h"
#include "script/vm_disassembler.h"
#include "tool_files.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const char* program = nullptr;
    const char* output = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc)
            output = argv[++i];
        else if (argv[i][0] != '-' && program == nullptr)
            program = argv[i];
        else
        {
            std::fprintf(stderr, "usage: twkdisasm PROGRAM [-o SOURCE]\n");
            return 2;
        }
    }
    if (program == nullptr)
    {
        std::fprintf(stderr, "usage: twkdisasm PROGRAM [-o SOURCE]\n");
        return 2;
    }
    if (!Tool_CheckInput("twkdisasm", program))
        return 1;
    VM_CProgram loaded;
    const int32_t result = VM_LoadProgramFile(program, loaded);
    if (result != VM_ELOAD_Ok)
    {
        std::fprintf(stderr, "twkdisasm: %s does not load (%d)\n", program, result);
        return 1;
    }
    return Tool_WriteOutput("twkdisasm", output, VM_Disassemble(loaded));
}
