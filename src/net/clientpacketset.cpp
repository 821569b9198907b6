#include "net/clientpacketset.h"

#include "foundation/cassert.h"
#include "net/camerainfospacket.h"
#include "net/cyclistinfospacket.h"
#include "net/positionpacket.h"

InRacePacket* ClientPacketSet::GetPacketOfKind(int32_t ePacketKind)
{
    switch (ePacketKind)
    {
    case eInRacePacket_CyclistInfos:
        return GetCyclistInfosPacket();
    case eInRacePacket_Position:
        return GetPositionPacket();
    case eInRacePacket_PositionAndWeather:
        return GetPositionAndWeatherPacket();
    case eInRacePacket_CameraInfos:
        return GetCameraInfosPacket();
    default:
        return nullptr;
    }
}

bool ClientPacketSet::ReadNetworkPacket(int32_t ePacketKind, const uint8_t* puiBytes, uint32_t uiSize)
{
    if (ePacketKind == eInRacePacket_CameraInfos)
        return false;
    const bool coded = ePacketKind >= eInRacePacket_CyclistInfos && ePacketKind <= eInRacePacket_PositionAndWeather;
    TWK_ASSERT_AS(2, coded, "false", "case not coded");
    InRacePacket* packet = coded ? GetPacketOfKind(ePacketKind) : nullptr;
    return packet != nullptr && packet->ReadFromBuffer(puiBytes, uiSize);
}
