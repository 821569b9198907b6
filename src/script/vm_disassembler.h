#pragma once
// Prints a compiled program in the assembler's text form (see vm_cassembler.h); assembling the
// text again gives the same program file.
#include <string>

class VM_CProgram;

std::string VM_Disassemble(const VM_CProgram& program);
