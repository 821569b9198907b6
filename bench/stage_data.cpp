// Loading a stage-data file of 200 profile samples and 12 sprints: decoding the file into the
// buffer stream and the checked stage-stream load of the stage-data record. Raw and compressed
// files, and the record's read alone; zlib's decompression of the same bytes for comparison.
#include "stage/ctregisterstreamables.h"
#include "stage/ctstagedata.h"
#include "stage/filestream.h"
#include "stage/stagedatafile.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <vector>

namespace
{
StageDataFile_Description BenchStage()
{
    StageDataFile_Description desc;
    desc.strName = "Benchmark stage";
    desc.iReliefType = 4;
    desc.fLength = 39800.0f; // route length 3,980: 200 samples of 20 units
    for (int k = 0; k < 200; ++k)
        desc.vProfile.push_back(50.0f + 30.0f * std::sin(k * 0.05f));
    desc.vSprints.push_back({0.0f, CTSprintType_Start, CTSprintCategory_None, "Start"});
    for (int i = 1; i <= 10; ++i)
        desc.vSprints.push_back({i * 350.0f, i % 2 ? CTSprintType_SprintFlat : CTSprintType_SprintMountain,
                                 i % 2 ? CTSprintCategory_Normal : CTSprintCategory_Mountain2, "Sprint " + std::to_string(i)});
    desc.oFinish = StageDataFile_Sprint{3980.0f, CTSprintType_FinishMountain, CTSprintCategory_Mountain1, "Summit"};
    desc.vSplineDescriptions.push_back({0, "Col", 3000.0f, 3980.0f, 7.5f, 1.0f, 12.0f});
    return desc;
}

std::vector<uint8_t> FileBytes(bool _bCompress)
{
    CTSmartPointer<CTStageData> data = new CTStageData();
    std::string error;
    StageDataFile_Fill(BenchStage(), *data, error);
    FileStream stream;
    stream.m_vRoots.emplace_back(data.Get());
    stream.Save();
    std::vector<uint8_t> bytes;
    stream.EncodeFile(_bCompress, bytes);
    return bytes;
}

void LoadStageData(benchmark::State& _oState, bool _bCompressed)
{
    CTRegisterStreamables::SFLB_CTRegisterStreamables_Register();
    const std::vector<uint8_t> bytes = FileBytes(_bCompressed);
    for (auto _ : _oState)
    {
        CTSmartPointer<CTStageData> data;
        std::string error;
        if (!StageDataFile_LoadBytes(bytes.data(), bytes.size(), _bCompressed, data, error) || data->vProfile.size() != 200)
            _oState.SkipWithError("load failed");
        benchmark::DoNotOptimize(data.Get());
    }
    _oState.SetBytesProcessed(static_cast<int64_t>(_oState.iterations() * bytes.size()));
}

void BM_StageDataLoadRaw(benchmark::State& _oState)
{
    LoadStageData(_oState, false);
}
BENCHMARK(BM_StageDataLoadRaw);

void BM_StageDataLoadCompressed(benchmark::State& _oState)
{
    LoadStageData(_oState, true);
}
BENCHMARK(BM_StageDataLoadCompressed);

// The record alone: the stream already in its buffer.
void BM_StageDataRecordRead(benchmark::State& _oState)
{
    CTRegisterStreamables::SFLB_CTRegisterStreamables_Register();
    const std::vector<uint8_t> bytes = FileBytes(false);
    FileStream stream;
    stream.OpenBytes(bytes.data(), bytes.size(), false, false);
    for (auto _ : _oState)
    {
        if (!stream.Load(false))
            _oState.SkipWithError("load failed");
        benchmark::DoNotOptimize(stream.GetFirstRoot());
    }
}
BENCHMARK(BM_StageDataRecordRead);

// zlib's own inflate of the same compressed chunk, for comparison.
void BM_ZlibInflateSameChunk(benchmark::State& _oState)
{
    const std::vector<uint8_t> raw = FileBytes(false);
    std::vector<uint8_t> packed(compressBound(raw.size()));
    uLongf packedSize = packed.size();
    compress2(packed.data(), &packedSize, raw.data(), raw.size(), 1);
    std::vector<uint8_t> out(raw.size());
    for (auto _ : _oState)
    {
        uLongf size = out.size();
        uncompress(out.data(), &size, packed.data(), packedSize);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_ZlibInflateSameChunk);
}
