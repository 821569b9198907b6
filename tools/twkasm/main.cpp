// Script assembler: turns the text form of a script program into a compiled program file.
//   twkasm [-z] SOURCE -o PROGRAM
// -z compresses the file as a whole. Errors and warnings go to stderr with their line numbers;
// nothing is written when there is an error.
#include "script/vm_cassembler.h"
#include "tool_files.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    const char* source = nullptr;
    const char* output = nullptr;
    bool compress = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "-z") == 0)
            compress = true;
        else if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc)
            output = argv[++i];
        else if (argv[i][0] != '-' && source == nullptr)
            source = argv[i];
        else
        {
            std::fprintf(stderr, "usage: twkasm [-z] SOURCE -o PROGRAM\n");
            return 2;
        }
    }
    if (source == nullptr || output == nullptr)
    {
        std::fprintf(stderr, "usage: twkasm [-z] SOURCE -o PROGRAM\n");
        return 2;
    }
    std::string text;
    if (!Tool_ReadFile("twkasm", source, text))
        return 1;
    VM_CAssembler assembler;
    const bool ok = assembler.m_fn_bAssemble(text, source);
    for (const std::string& warning : assembler.m_fn_roGetWarnings())
        std::fprintf(stderr, "%s\n", warning.c_str());
    for (const std::string& error : assembler.m_fn_roGetErrors())
        std::fprintf(stderr, "%s\n", error.c_str());
    if (!ok)
        return 1;
    if (!VM_SaveProgramFile(assembler.m_fn_roGetProgram(), output, compress))
    {
        std::fprintf(stderr, "twkasm: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
