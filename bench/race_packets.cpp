// In-race packets of a 200-rider road race: the four packets of one send cycle (rider
// information, rider positions, vehicle positions with the weather, camera information)
// encoded into compressed frames, and decoded from them into the race view's objects, in
// packets per second; beside it the bytes each rider costs per second at the 0.1 s send period
// against the raw float size of the same values. After each timed loop the view's values are
// checked against the server's (within the network quantisation), so a broken decode cannot
// pass for a fast one.
#include "net/camerainfospacket.h"
#include "net/cyclistinfospacket.h"
#include "net/net_cmanager.h"
#include "net/positionpacket.h"
#include "net/racepacketvalues.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int RIDERS = 200;
constexpr int VEHICLES = 12;
constexpr double CYCLES_PER_SECOND = 10.0; // the 0.1 s send period

// One side of the race: its objects and its four packets.
struct Side
{
    std::vector<CyclistPacketValues> riders = std::vector<CyclistPacketValues>(RIDERS);
    std::vector<PositionActorValues> riderActors = std::vector<PositionActorValues>(RIDERS);
    std::vector<PositionActorValues> vehicleActors = std::vector<PositionActorValues>(VEHICLES);
    std::vector<CameraPacketValues> cameras = std::vector<CameraPacketValues>(VEHICLES);
    RaceWeatherValues weather;
    RoadRaceCyclistInfosPacket infos;
    PositionPacket positions;
    PositionAndWeatherPacket vehicles;
    CameraInfosPacket cameraPacket;

    explicit Side(int bufferEntries)
        : infos(RIDERS, bufferEntries ? RIDERS : 0), positions(eInRacePacket_Position, RIDERS, bufferEntries ? RIDERS : 0),
          vehicles(VEHICLES, bufferEntries ? VEHICLES : 0, &weather), cameraPacket(VEHICLES, bufferEntries ? VEHICLES : 0)
    {
        for (int i = 0; i < RIDERS; ++i)
        {
            infos.RegisterCyclist(i, &riders[static_cast<size_t>(i)]);
            positions.RegisterActor(i, &riderActors[static_cast<size_t>(i)]);
        }
        for (int i = 0; i < VEHICLES; ++i)
        {
            vehicles.RegisterActor(i, &vehicleActors[static_cast<size_t>(i)]);
            cameraPacket.RegisterCamera(i, &cameras[static_cast<size_t>(i)]);
        }
    }
    std::array<InRacePacket*, 4> Packets() { return {&cameraPacket, &positions, &infos, &vehicles}; }
};

// A race in progress: a bunch spread over 2 km with plausible rider values.
void FillServer(Side& side, int step)
{
    for (int i = 0; i < RIDERS; ++i)
    {
        CyclistPacketValues& r = side.riders[static_cast<size_t>(i)];
        r.m_adValues[1] = (i + step) % 40;
        r.m_adValues[2] = i % 30;
        r.m_adValues[4] = (i * 7) % RIDERS;
        r.m_adValues[12] = 120.0 + (i + step) % 80;
        r.m_adValues[13] = 2.0 + 0.011 * ((i * 13 + step) % 500);
        r.m_adValues[14] = 0.5 + 0.003 * i;
        r.m_adValues[15] = 4.0;
        r.m_adValues[16] = 1.0 + 0.02 * (i % 90);
        r.m_adValues[17] = 0.75 * (i % 9);
        r.m_adValues[29] = 3.0 + 0.01 * i;
        r.m_adValues[30] = -5.0 + 0.05 * i;
        r.m_adValues[39] = i % 12;
        r.m_adValues[41] = 10.0 * (i % 150) - 500.0;
        r.m_adValues[43] = 20.0 + i % 90;
        r.m_adValues[35] = i == 17;
        r.m_adValues[36] = ((i + step) % 25) == 0;
        PositionActorValues& a = side.riderActors[static_cast<size_t>(i)];
        a.m_fPosition = 40000.0f + 0.5f * static_cast<float>(step) + 10.0f * static_cast<float>((i * 37) % 200);
        a.m_fSpeed = 11.0f + 0.02f * static_cast<float>(i % 100);
        a.m_fLine = static_cast<float>(i % 64) / 64.0f;
    }
    for (int i = 0; i < VEHICLES; ++i)
    {
        side.vehicleActors[static_cast<size_t>(i)].m_fPosition = 40100.0f + 150.0f * static_cast<float>(i);
        side.vehicleActors[static_cast<size_t>(i)].m_fSpeed = 12.0f;
        side.cameras[static_cast<size_t>(i)].m_iRider = (i * 11) % RIDERS;
        side.cameras[static_cast<size_t>(i)].m_iCameraValue = i % 4;
    }
}

// Raw float size of the values of one cycle: every value of the packets as a 4-byte float.
double RawFloatBytesPerCycle(Side& side)
{
    size_t tableValues = 0;
    for (const auto& field : side.infos.GetFields())
        tableValues += field.m_iValue != 0 ? 1 : 0;
    return 4.0 * static_cast<double>(tableValues * RIDERS + 3 * RIDERS + 3 * VEHICLES + 2 * VEHICLES + 5 + 4);
}

std::vector<std::vector<uint8_t>> EncodeCycle(Side& side, Net_CManager& manager, float raceTime)
{
    std::vector<std::vector<uint8_t>> frames;
    for (InRacePacket* packet : side.Packets())
    {
        packet->CompressAndSend(raceTime);
        frames.emplace_back(manager.GetCompressionBuffer(), manager.GetCompressionBuffer() + manager.m_iCompressionBufferLength);
    }
    return frames;
}

void SetUpServer(Side& server, Net_CManager& manager)
{
    for (InRacePacket* packet : server.Packets())
    {
        packet->SetPacketLOD(eRacePacketLOD_Network);
        packet->SetNetManager(&manager);
    }
}

void ReportSizes(benchmark::State& state, Side& server, const std::vector<std::vector<uint8_t>>& frames)
{
    double bytes = 0.0;
    for (const auto& frame : frames)
        bytes += static_cast<double>(frame.size());
    state.counters["bytes_per_rider_per_s"] = bytes / RIDERS * CYCLES_PER_SECOND;
    state.counters["raw_float_bytes_per_rider_per_s"] = RawFloatBytesPerCycle(server) / RIDERS * CYCLES_PER_SECOND;
    state.counters["frame_bytes_per_cycle"] = bytes;
}
// Whether the view holds the server's values: counts exact, the rest within a quarter (the
// coarsest quantisation of the network level), the line within one step of 64.
bool ViewMatches(const Side& server, const Side& view)
{
    for (size_t i = 0; i < RIDERS; ++i)
    {
        const CyclistPacketValues& sent = server.riders[i];
        const CyclistPacketValues& got = view.riders[i];
        if (got.m_adValues[1] != sent.m_adValues[1] || got.m_adValues[2] != sent.m_adValues[2] ||
            std::fabs(got.m_adValues[13] - sent.m_adValues[13]) > 0.25 ||
            std::fabs(view.riderActors[i].m_fPosition - server.riderActors[i].m_fPosition) > 0.25f ||
            std::fabs(view.riderActors[i].m_fLine - server.riderActors[i].m_fLine) > 1.0f / 63.0f)
            return false;
    }
    for (size_t i = 0; i < VEHICLES; ++i)
        if (std::fabs(view.vehicleActors[i].m_fPosition - server.vehicleActors[i].m_fPosition) > 0.25f)
            return false;
    return true;
}

// Decodes one cycle's frames into the view as a race view does (no camera packet from the network).
void DecodeCycle(const std::vector<std::vector<uint8_t>>& frames, Net_CManager& receiver, Side& view, float raceTime)
{
    for (size_t k = 0; k < frames.size(); ++k)
    {
        receiver.Decompress(frames[k].data(), static_cast<uint32_t>(frames[k].size()));
        // Advance the time stamp so no packet counts as out of order.
        uint8_t* bytes = const_cast<uint8_t*>(receiver.GetCompressionBuffer());
        std::memcpy(bytes + 12, &raceTime, 4);
        if (k != 0)
            view.Packets()[k]->ReadFromBuffer(bytes, receiver.m_iCompressionBufferLength);
    }
}
} // namespace

static void BM_RoadRaceEncode(benchmark::State& state)
{
    Net_CManager manager;
    Side server(1);
    SetUpServer(server, manager);
    int step = 0;
    std::vector<std::vector<uint8_t>> frames;
    for (auto _ : state)
    {
        state.PauseTiming();
        FillServer(server, ++step);
        state.ResumeTiming();
        frames = EncodeCycle(server, manager, 0.1f * static_cast<float>(step));
        benchmark::DoNotOptimize(frames.data());
    }
    Side view(1);
    Net_CManager receiver;
    DecodeCycle(frames, receiver, view, 1.0e6f);
    if (!ViewMatches(server, view))
        return state.SkipWithError("the encoded values do not decode back");
    state.SetItemsProcessed(state.iterations() * 4);
    ReportSizes(state, server, frames);
}
BENCHMARK(BM_RoadRaceEncode)->Unit(benchmark::kMicrosecond);

static void BM_RoadRaceDecode(benchmark::State& state)
{
    Net_CManager manager;
    Side server(1);
    SetUpServer(server, manager);
    FillServer(server, 1);
    const auto frames = EncodeCycle(server, manager, 5.0f);
    Side view(1);
    Net_CManager receiver;
    float raceTime = 5.0f;
    for (auto _ : state)
    {
        DecodeCycle(frames, receiver, view, raceTime);
        raceTime += 0.1f;
        benchmark::DoNotOptimize(view.riders.data());
    }
    if (!ViewMatches(server, view))
        return state.SkipWithError("the decoded values differ from the encoded ones");
    state.SetItemsProcessed(state.iterations() * 4);
    ReportSizes(state, server, frames);
}
BENCHMARK(BM_RoadRaceDecode)->Unit(benchmark::kMicrosecond);

// The hand-over to a race view in the same process: packing and reading, no compression.
static void BM_RoadRaceLocalDelivery(benchmark::State& state)
{
    Side server(1);
    for (InRacePacket* packet : server.Packets())
        packet->SetPacketLOD(eRacePacketLOD_Local);
    Side view(0);
    int step = 0;
    for (auto _ : state)
    {
        FillServer(server, ++step);
        for (size_t k = 0; k < 4; ++k)
        {
            InRacePacket* from = server.Packets()[k];
            InRacePacket* to = view.Packets()[k];
            from->CompressAndSend(0.1f * static_cast<float>(step));
            to->GetDataBuffer().SetBuffer(from->GetDataBuffer().GetBuffer(), from->GetDataBuffer().GetBufferSize());
            to->CopyAdditionalHeader(*from);
            to->ReceiveLocal(from->GetHeader());
        }
        benchmark::DoNotOptimize(view.riders.data());
    }
    if (!ViewMatches(server, view))
        return state.SkipWithError("the delivered values differ from the sent ones");
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_RoadRaceLocalDelivery)->Unit(benchmark::kMicrosecond);
