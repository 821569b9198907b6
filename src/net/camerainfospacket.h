#pragma once
// Camera information packet (kind 3): per race vehicle, the rider it accompanies (8 bits,
// CameraPacketInterface::NO_RIDER for none) and its camera value (2 bits); the same layout at
// both levels of detail. Additional header: the level of detail (4 bytes, i32).
#include "net/camerapacketinterface.h"
#include "net/inracepacket.h"

#include <vector>

class CameraInfosPacket : public InRacePacketOf<CameraPacketInterface>
{
public:
    static constexpr int32_t NUM_DATA_TYPES = 2;

    CameraInfosPacket(int32_t numVehicles, int32_t bufferEntries);

    void RegisterCamera(int32_t iIndex, CameraPacketInterface* poCamera);

    void BuildLayout() override;
    void WriteData() override;
    const uint8_t* GetAdditionalHeader(int32_t& iSize) override;
    int32_t SetAdditionalHeader(const uint8_t* puiBytes, int32_t iAvailable, int32_t ePacketKind) override;

protected:
    bool DecodeData() override;
    void ApplyData() override;

private:
    std::vector<int32_t> m_aiStaged;
};
