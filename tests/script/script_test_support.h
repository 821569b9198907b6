#pragma once
// Helpers of the script tests: report counting, chunk images written by hand, and assembling.
#include "foundation/chk_csave.h"
#include "foundation/chk_test_tree.h"
#include "foundation/mem_callocator.h"
#include "script/vm_cassembler.h"
#include "script/vm_cprogram.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace scripttest
{
inline int CountLines(const twktest::CapturedLog& log, const std::string& needle)
{
    int count = 0;
    for (const std::string& line : log.Lines())
        if (line.find(needle) != std::string::npos)
            ++count;
    return count;
}

// The image a memory chunk writer holds after body.
inline std::vector<uint8_t> ChunkImage(const std::function<void(Chk_CSave&)>& body, bool compress = false)
{
    static Mem_CAllocator allocator("script tests");
    return chktest::MemoryImage(&allocator, compress, body);
}

inline void Word(Chk_CSave& save, uint32_t value)
{
    VM_WriteWord(save, value);
}

// Assembles a source that must be free of errors.
inline VM_CProgram Assemble(const std::string& source)
{
    VM_CAssembler assembler;
    const bool ok = assembler.m_fn_bAssemble(source, "test.tws");
    std::string errors;
    for (const std::string& error : assembler.m_fn_roGetErrors())
        errors += error + "\n";
    EXPECT_TRUE(ok) << errors;
    return std::move(assembler.m_fn_roGetProgram());
}

inline std::vector<uint8_t> AssembleImage(const std::string& source, bool compress = false)
{
    return VM_SaveProgramImage(Assemble(source), compress);
}

// A small valid program: one export "Main" with one parameter, one text constant, one extern.
inline const char* SmallSource()
{
    return ".extern Native\n"
           ".global text s:\"constant\"\n"
           ".interface Exports\n"
           ".export Main\n"
           ".func Main args=1\n"
           "    pushString \"literal\"\n"
           "    callExternal Native, 1\n"
           "    returnValue\n";
}
}
