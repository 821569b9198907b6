#pragma once
// Stand-ins for the race server's and the race view's objects behind the in-race packet
// interfaces, and helpers to move packets through compressed frames.
#include "net/camerainfospacket.h"
#include "net/clientpacketset.h"
#include "net/cyclistinfospacket.h"
#include "net/net_bytes.h"
#include "net/net_cmanager.h"
#include "net/positionpacket.h"
#include "net/racepacketvalues.h"
#include "platform/clock.h"

#include "net_test_support.h"

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace racetest
{

// Riders, actors, cameras and weather keeping their values serve both sides.
using FakeRider = CyclistPacketValues;
using FakeActor = PositionActorValues;
using FakeCamera = CameraPacketValues;
using FakeWeather = RaceWeatherValues;

// A race vehicle (or the view's vehicle record): one position and one camera interface.
struct FakeVehicle
{
    FakeActor actor;
    FakeCamera camera;
};

struct RecordingReadListener : PacketReadListener
{
    std::vector<int32_t> kinds;
    void OnPacketRead(int32_t kind) override { kinds.push_back(kind); }
};

// The race view's objects and packets for a road race (or a track race without vehicles).
struct FakeView : ClientPacketSet
{
    std::vector<std::unique_ptr<FakeRider>> riders;
    std::vector<std::unique_ptr<FakeActor>> riderActors;
    std::vector<std::unique_ptr<FakeVehicle>> vehicles;
    FakeWeather weather;
    RecordingReadListener listener;
    std::unique_ptr<CyclistInfosPacket> infos;
    std::unique_ptr<PositionPacket> positions;
    std::unique_ptr<PositionAndWeatherPacket> vehiclePositions;
    std::unique_ptr<CameraInfosPacket> cameras;

    FakeView(eCyclistInfosVariant variant, int numRiders, int numVehicles, int bufferEntries)
    {
        infos = CyclistInfosPacket_Create(variant, numRiders, bufferEntries ? numRiders : 0);
        positions = std::make_unique<PositionPacket>(eInRacePacket_Position, numRiders, bufferEntries ? numRiders : 0);
        for (int i = 0; i < numRiders; ++i)
        {
            riders.push_back(std::make_unique<FakeRider>());
            riderActors.push_back(std::make_unique<FakeActor>());
            infos->RegisterCyclist(i, riders.back().get());
            positions->RegisterActor(i, riderActors.back().get());
        }
        infos->SetReadListener(&listener);
        positions->SetReadListener(&listener);
        if (numVehicles < 0)
            return;
        vehiclePositions =
            std::make_unique<PositionAndWeatherPacket>(numVehicles, bufferEntries ? numVehicles : 0, &weather);
        cameras = std::make_unique<CameraInfosPacket>(numVehicles, bufferEntries ? numVehicles : 0);
        for (int i = 0; i < numVehicles; ++i)
        {
            vehicles.push_back(std::make_unique<FakeVehicle>());
            vehiclePositions->RegisterActor(i, &vehicles.back()->actor);
            cameras->RegisterCamera(i, &vehicles.back()->camera);
        }
        vehiclePositions->SetReadListener(&listener);
        cameras->SetReadListener(&listener);
    }

    CyclistInfosPacket* GetCyclistInfosPacket() override { return infos.get(); }
    PositionPacket* GetPositionPacket() override { return positions.get(); }
    PositionAndWeatherPacket* GetPositionAndWeatherPacket() override { return vehiclePositions.get(); }
    CameraInfosPacket* GetCameraInfosPacket() override { return cameras.get(); }
};

// Packs the packet with a network manager and gives the inflated packet bytes (header,
// additional header and bits), as the race view receives them.
inline nettest::Bytes PackedBytes(InRacePacket& packet, float raceTime = 1.0f)
{
    Net_CManager manager;
    Net_CManager* previous = packet.GetNetManager();
    packet.SetNetManager(&manager);
    packet.CompressAndSend(raceTime);
    packet.SetNetManager(previous);
    const nettest::Bytes frame(manager.GetCompressionBuffer(),
                               manager.GetCompressionBuffer() + manager.m_iCompressionBufferLength);
    EXPECT_TRUE(manager.Decompress(frame.data(), static_cast<uint32_t>(frame.size())));
    return nettest::Bytes(manager.GetCompressionBuffer(),
                          manager.GetCompressionBuffer() + manager.m_iCompressionBufferLength);
}

// Bits [offset, offset + width) of a byte buffer, least significant first.
inline uint32_t GetBits(const nettest::Bytes& bytes, size_t offset, int width)
{
    uint32_t value = 0;
    for (int b = 0; b < width; ++b)
    {
        const size_t bit = offset + static_cast<size_t>(b);
        value |= static_cast<uint32_t>((bytes[bit / 8] >> (bit % 8)) & 1u) << b;
    }
    return value;
}

inline void SetBits(nettest::Bytes& bytes, size_t offset, int width, uint32_t value)
{
    for (int b = 0; b < width; ++b)
    {
        const size_t bit = offset + static_cast<size_t>(b);
        bytes[bit / 8] = static_cast<uint8_t>((bytes[bit / 8] & ~(1u << (bit % 8))) | (((value >> b) & 1u) << (bit % 8)));
    }
}

// The value a field format gives back: value x 2^decimal bits, truncated toward zero.
inline double Quantised(double value, int decimalBits)
{
    const double scale = std::ldexp(1.0, decimalBits);
    return std::trunc(value * scale) / scale;
}

// A fixed tick source for the receive clock.
struct FakeTicks
{
    static inline uint32_t now = 0;
    static uint32_t Source() { return now; }
    Platform_TickSource previous;
    explicit FakeTicks(uint32_t start) : previous(Platform_SetTickSource(&Source)) { now = start; }
    ~FakeTicks() { Platform_SetTickSource(previous); }
};

} // namespace racetest
