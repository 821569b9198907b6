// Chunk-file write and read of a 50 MB tree, compressed and not, in memory, beside a plain zlib
// deflate/inflate and a memcpy of the same bytes. Every run is checked (sizes, error counts,
// leaves read, zlib return codes, the bytes read back), so a failure cannot pass for speed; reads
// land in a destination as large as the data, as a real load would.
#include "foundation/cassert.h"
#include "foundation/chk_cload.h"
#include "foundation/chk_csave.h"
#include "foundation/mem_callocator.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t GROUPS = 50;
constexpr uint32_t LEAVES_PER_GROUP = 64;
constexpr uint32_t LEAF_SIZE = 16u << 10; // 50 x 64 x 16 KiB = 50 MiB of payload

Mem_CAllocator& Allocator()
{
    static Mem_CAllocator allocator("chunk bench");
    return allocator;
}

// Leaf payloads: words from a small generator mixed with runs, so zlib has work to do.
const std::vector<uint8_t>& Payload()
{
    static const std::vector<uint8_t> payload = [] {
        std::vector<uint8_t> bytes(size_t(GROUPS) * LEAVES_PER_GROUP * LEAF_SIZE);
        uint32_t state = 12345;
        for (size_t i = 0; i < bytes.size(); ++i)
        {
            state = state * 214013u + 2531011u;
            bytes[i] = (i / 64) % 3 == 0 ? uint8_t(state >> 16) : uint8_t('a' + (i / 7) % 26);
        }
        return bytes;
    }();
    return payload;
}

void WriteTree(Chk_CSave& save)
{
    const std::vector<uint8_t>& payload = Payload();
    save.vOpenChunk(1, "bench root");
    for (uint32_t g = 0; g < GROUPS; ++g)
    {
        save.vOpenChunk(2, nullptr);
        save.vOpenArray(LEAVES_PER_GROUP);
        for (uint32_t l = 0; l < LEAVES_PER_GROUP; ++l)
        {
            save.vOpenChunk(3, nullptr);
            save.vWrite(payload.data() + (size_t(g) * LEAVES_PER_GROUP + l) * LEAF_SIZE, LEAF_SIZE);
            save.vCloseChunk(3);
        }
        save.vCloseArray();
        save.vCloseChunk(2);
    }
    save.vCloseChunk(1);
}

std::vector<uint8_t> MakeImage(bool compress)
{
    Chk_CSave save(&Allocator());
    save.vOpenFile("bench", compress, true);
    WriteTree(save);
    if (compress)
        save.vCompress();
    std::vector<uint8_t> image(save.pGetMemory(), save.pGetMemory() + save.uiGetSize());
    save.vCloseFile();
    return image;
}

const std::vector<uint8_t>& Image(bool compress)
{
    static const std::vector<uint8_t> plain = MakeImage(false);
    static const std::vector<uint8_t> packed = MakeImage(true);
    return compress ? packed : plain;
}

void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Payload().size()));
}

void BM_ChunkWrite(benchmark::State& state)
{
    const bool compress = state.range(0) != 0;
    const uint32_t expected = static_cast<uint32_t>(Image(compress).size());
    for (auto _ : state)
    {
        Chk_CSave save(&Allocator());
        save.vOpenFile("bench", compress, true);
        WriteTree(save);
        if (compress)
            save.vCompress();
        const uint32_t size = save.uiGetSize();
        save.vCloseFile();
        if (size != expected)
            return state.SkipWithError("the written image differs in size");
    }
    SetBytes(state);
}

void BM_ChunkRead(benchmark::State& state)
{
    const std::vector<uint8_t>& image = Image(state.range(0) != 0);
    const std::vector<uint8_t>& payload = Payload();
    std::vector<uint8_t> tree(payload.size());
    for (auto _ : state)
    {
        Chk_CLoad load(&Allocator());
        load.vOpenFile("bench", nullptr, image.data(), int32_t(image.size()));
        load.vOpenChunk(1);
        uint32_t leaves = 0;
        while (!load.bEndOfChunks() && load.uiGetErrorCount() == 0)
        {
            load.vOpenChunk(2);
            uint32_t count = 0;
            load.vOpenArray(count);
            for (uint32_t l = 0; l < count && leaves < GROUPS * LEAVES_PER_GROUP; ++l, ++leaves)
            {
                load.vOpenChunk(3);
                load.vRead(tree.data() + size_t(leaves) * LEAF_SIZE, LEAF_SIZE);
                load.vCloseChunk(3);
            }
            load.vCloseArray();
            load.vCloseChunk(2);
        }
        load.vCloseChunk(1);
        const uint32_t errors = load.uiGetErrorCount();
        load.vCloseFile();
        if (errors != 0 || leaves != GROUPS * LEAVES_PER_GROUP)
            return state.SkipWithError("the tree did not read back whole");
        benchmark::DoNotOptimize(tree.data());
    }
    if (tree != payload)
        return state.SkipWithError("the leaves read back differ");
    SetBytes(state);
}

void BM_ZlibDeflate(benchmark::State& state)
{
    const std::vector<uint8_t>& plain = Image(false);
    std::vector<uint8_t> out(compressBound(plain.size()));
    for (auto _ : state)
    {
        uLongf length = out.size();
        if (compress2(out.data(), &length, plain.data(), plain.size(), Z_DEFAULT_COMPRESSION) != Z_OK || length == 0)
            return state.SkipWithError("deflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    SetBytes(state);
}

void BM_ZlibInflate(benchmark::State& state)
{
    const std::vector<uint8_t>& plain = Image(false);
    const std::vector<uint8_t>& packed = Image(true);
    std::vector<uint8_t> out(plain.size());
    for (auto _ : state)
    {
        uLongf length = out.size();
        if (uncompress(out.data(), &length, packed.data() + CHK_COMPRESSED_HEADER_SIZE,
                       packed.size() - CHK_COMPRESSED_HEADER_SIZE) != Z_OK ||
            length != plain.size())
            return state.SkipWithError("inflate failed");
        benchmark::DoNotOptimize(out.data());
    }
    if (out != plain)
        return state.SkipWithError("inflate gave other bytes");
    SetBytes(state);
}

void BM_Memcpy(benchmark::State& state)
{
    const std::vector<uint8_t>& plain = Image(false);
    std::vector<uint8_t> out(plain.size());
    for (auto _ : state)
    {
        std::memcpy(out.data(), plain.data(), plain.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    if (out != plain)
        return state.SkipWithError("copy differs");
    SetBytes(state);
}

const int s_iQuiet = [] {
    CAssert::s_iMaxReports = 1;
    return 0;
}();
}

// Each case runs for at least two seconds, three times; the aggregates are reported.
BENCHMARK(BM_ChunkWrite)->ArgName("compressed")->Arg(0)->Arg(1)->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChunkRead)->ArgName("compressed")->Arg(0)->Arg(1)->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDeflate)->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->MinTime(2.0)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
