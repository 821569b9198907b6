// Reads arbitrary received bytes as in-race packets: every packet kind and rider information
// variant, through the race view's lookup by kind and directly, then once more handed over as
// local bits. No read may leave the bytes or the bit buffer, and every value handed to a race
// object must come from them.
//
// Input layout: [variant] [number of entries] [flags] then the inflated packet bytes.
#include "foundation/cassert.h"
#include "net/camerainfospacket.h"
#include "net/clientpacketset.h"
#include "net/cyclistinfospacket.h"
#include "net/positionpacket.h"
#include "net/racepacketvalues.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
struct View final : ClientPacketSet
{
    std::vector<CyclistPacketValues> riders;
    std::vector<PositionActorValues> actors;
    std::vector<CameraPacketValues> cameras;
    RaceWeatherValues weather;
    std::unique_ptr<CyclistInfosPacket> infos;
    std::unique_ptr<PositionPacket> positions;
    std::unique_ptr<PositionAndWeatherPacket> vehicles;
    std::unique_ptr<CameraInfosPacket> cameraPacket;

    View(eCyclistInfosVariant variant, int n, int bufferEntries)
        : riders(static_cast<size_t>(n)), actors(static_cast<size_t>(n)), cameras(static_cast<size_t>(n)),
          infos(CyclistInfosPacket_Create(variant, n, bufferEntries)),
          positions(std::make_unique<PositionPacket>(eInRacePacket_Position, n, bufferEntries)),
          vehicles(std::make_unique<PositionAndWeatherPacket>(n, bufferEntries, &weather)),
          cameraPacket(std::make_unique<CameraInfosPacket>(n, bufferEntries))
    {
        for (int i = 0; i < n; ++i)
        {
            infos->RegisterCyclist(i, &riders[static_cast<size_t>(i)]);
            positions->RegisterActor(i, &actors[static_cast<size_t>(i)]);
            vehicles->RegisterActor(i, &actors[static_cast<size_t>(i)]);
            cameraPacket->RegisterCamera(i, &cameras[static_cast<size_t>(i)]);
        }
    }
    CyclistInfosPacket* GetCyclistInfosPacket() override { return infos.get(); }
    PositionPacket* GetPositionPacket() override { return positions.get(); }
    PositionAndWeatherPacket* GetPositionAndWeatherPacket() override { return vehicles.get(); }
    CameraInfosPacket* GetCameraInfosPacket() override { return cameraPacket.get(); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 0x40000)
        return 0;
    const auto variant = static_cast<eCyclistInfosVariant>(data[0] % eCyclistInfos_Count);
    const int entries = data[1] % (InRacePacket::MAX_ENTRIES + 1);
    const uint8_t flags = data[2];
    const uint8_t* packet = data + 3;
    const uint32_t packetSize = static_cast<uint32_t>(size - 3);
    // Half the runs with the checks evaluated and reported: the bounds must hold either way.
    CAssert::SetAssertMode((flags & 1) ? 1 : 0);

    View view(variant, entries, (flags & 2) ? entries : 0);
    if (packetSize >= 4)
        view.ReadNetworkPacket(static_cast<int32_t>(packet[0] | packet[1] << 8 | packet[2] << 16 | packet[3] << 24),
                               packet, packetSize);
    // The same bytes as a packet of every kind (a packet of another kind is not read).
    std::vector<uint8_t> copy(packet, packet + packetSize);
    for (int kind = 0; kind < 4; ++kind)
    {
        if (copy.size() >= 4)
            copy[0] = static_cast<uint8_t>(kind), copy[1] = copy[2] = copy[3] = 0;
        view.GetPacketOfKind(kind)->ReadFromBuffer(copy.data(), packetSize);
    }

    // The same bytes as the bits of a local hand-over, at the level the flags choose.
    if (flags & 4)
        for (int kind = 0; kind < 4; ++kind)
        {
            InRacePacket* target = view.GetPacketOfKind(kind);
            target->SetPacketLOD((flags >> 3) & 1);
            target->GetDataBuffer().SetBuffer(packet, static_cast<int32_t>(packetSize));
            NetActor_SHeader header;
            header.m_ePacketKind = kind;
            target->ReceiveLocal(header);
        }
    CAssert::SetAssertMode(1);
    return 0;
}
