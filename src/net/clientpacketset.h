#pragma once
// The race view's four in-race packets, which a race server in the same process reads into
// directly, and the race view's reading of packets received from the network.
#include <cstdint>

class CameraInfosPacket;
class CyclistInfosPacket;
class InRacePacket;
class PositionAndWeatherPacket;
class PositionPacket;

class ClientPacketSet
{
public:
    virtual ~ClientPacketSet() = default;

    virtual CyclistInfosPacket* GetCyclistInfosPacket() = 0;
    virtual PositionPacket* GetPositionPacket() = 0;
    virtual PositionAndWeatherPacket* GetPositionAndWeatherPacket() = 0;
    virtual CameraInfosPacket* GetCameraInfosPacket() = 0;

    // The packet of a kind (null when the set has none).
    InRacePacket* GetPacketOfKind(int32_t ePacketKind);
    // Reads a packet received from the network into the packet of its kind: kinds 0, 1 and 2
    // are read; the camera information (kind 3) is received and not read; any other kind is
    // reported ("case not coded"). True when a packet was read.
    bool ReadNetworkPacket(int32_t ePacketKind, const uint8_t* puiBytes, uint32_t uiSize);
};
