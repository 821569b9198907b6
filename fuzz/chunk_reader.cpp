// Opens the input as an in-memory chunk file (compressed or not) and walks every chunk, array
// and value it holds. A chunk's id decides how its payload is read, so the fuzzer can reach
// every reading path: id % 4 == 0 child chunks, 1 an array of words, 2 (id / 4) % 64 raw bytes,
// 3 an array of child chunks.
#include "foundation/cassert.h"
#include "foundation/chk_cload.h"
#include "foundation/mem_callocator.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace
{
constexpr int MAX_DEPTH = 16;
constexpr int MAX_SIBLINGS = 256;
constexpr uint32_t MAX_ELEMENTS = 64;

void WalkChunk(Chk_CLoad& load, int depth);

void WalkChildren(Chk_CLoad& load, int depth)
{
    for (int i = 0; i < MAX_SIBLINGS && !load.bEndOfChunks() && load.uiGetErrorCount() == 0; ++i)
        WalkChunk(load, depth);
}

void WalkChunk(Chk_CLoad& load, int depth)
{
    load.vOpenChunk(0);
    if (load.uiGetErrorCount() != 0)
        return;
    const uint32_t id = load.uiGetCurrentChunkID();
    const char* description = load.szGetCurrentChunkDesc();
    volatile size_t sink = description ? std::char_traits<char>::length(description) : 0;
    (void)sink;
    switch (id % 4)
    {
    case 0:
        if (depth < MAX_DEPTH)
            WalkChildren(load, depth + 1);
        break;
    case 1:
    {
        uint32_t count = 0;
        load.vOpenArray(count);
        for (uint32_t i = 0; i < std::min(count, MAX_ELEMENTS); ++i)
        {
            uint32_t value = 0;
            load.vRead(&value, sizeof(value));
        }
        load.vCloseArray();
        break;
    }
    case 2:
    {
        uint8_t bytes[64];
        load.vRead(bytes, (id / 4) % 64);
        break;
    }
    default:
    {
        uint32_t count = 0;
        load.vOpenArray(count);
        for (uint32_t i = 0; i < std::min(count, MAX_ELEMENTS) && depth < MAX_DEPTH && load.uiGetErrorCount() == 0; ++i)
            WalkChunk(load, depth + 1);
        load.vCloseArray();
        break;
    }
    }
    if (load.uiGetErrorCount() == 0)
        load.vCloseChunk(0);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CAssert::s_iMaxReports = 1; // every report path runs, the log stays small
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Mem_CAllocator allocator("chunk fuzz");
    static const uint8_t none = 0;
    if (size > 1u << 24)
        return 0;
    Chk_CLoad load(&allocator);
    load.vSetMaxInflatedSize(8u << 20);
    if (load.vOpenFile("fuzz input", nullptr, size ? data : &none, static_cast<int32_t>(size)) != 0)
        return 0;
    WalkChildren(load, 0);
    load.vCloseFile();
    return 0;
}
