#include "net/inracepacketstream.h"

#include "net/camerainfospacket.h"
#include "net/clientpacketset.h"
#include "net/cyclistinfospacket.h"
#include "net/positionpacket.h"

#include <algorithm>
#include <cmath>

InRacePacketStream::InRacePacketStream(Net_CManager* poNetManager, ERaceKind eKind)
    : m_oActorServer(poNetManager), m_eKind(eKind)
{
}

void InRacePacketStream::SetPackets(CyclistInfosPacket* poCyclists, PositionPacket* poPositions,
                                    PositionAndWeatherPacket* poVehicles, CameraInfosPacket* poCameras)
{
    m_poCyclists = poCyclists;
    m_poPositions = poPositions;
    m_poVehicles = poVehicles;
    m_poCameras = poCameras;
}

void InRacePacketStream::RegisterVehicle(PositionAndWeatherPacket* poVehicles, CameraInfosPacket* poCameras,
                                         int32_t iIndex, PositionActorInterface* poActor,
                                         CameraPacketInterface* poCamera)
{
    if (poVehicles != nullptr)
        poVehicles->RegisterActor(iIndex, poActor);
    if (poCameras != nullptr)
        poCameras->RegisterCamera(iIndex, poCamera);
}

float InRacePacketStream::GetSendPeriod(int32_t iConnections, float fNetworkRate)
{
    if (iConnections <= 0)
        return LOCAL_SEND_PERIOD;
    const float floor = MIN_CONNECTION_PERIOD / static_cast<float>(iConnections);
    if (!(fNetworkRate > 0.0f) || !std::isfinite(fNetworkRate))
        return floor;
    return std::max(NETWORK_RATE_PERIOD / fNetworkRate, floor);
}

bool InRacePacketStream::Update(float fFrameTime, float fRaceTime, float fTimeScale, float fRaceSpeed,
                                float fNetworkRate)
{
    m_fAccumulator += fFrameTime;
    if (m_fAccumulator < GetSendPeriod(m_oActorServer.GetNumConnections(), fNetworkRate))
        return false;
    m_fAccumulator = 0.0f;
    RunCycle(fRaceTime, fTimeScale, fRaceSpeed);
    return true;
}

void InRacePacketStream::RunCycle(float fRaceTime, float fTimeScale, float fRaceSpeed)
{
    const int32_t connections = m_oActorServer.GetNumConnections();
    const int32_t level = connections > 0 ? eRacePacketLOD_Network : eRacePacketLOD_Local;
    InRacePacket* const packets[] = {m_poCameras, m_poPositions, m_poCyclists, m_poVehicles};
    for (InRacePacket* packet : packets)
    {
        if (packet == nullptr)
            continue;
        packet->SetPacketLOD(level);
        packet->GetHeader().m_fTimeScale = fTimeScale * fRaceSpeed;
        packet->GetHeader().m_fRateFactor = 1.0f;
    }

    if (m_eKind == eRoadRace)
    {
        m_oActorServer.Send(m_poCameras, fRaceTime, false);
        m_oActorServer.Send(m_poPositions, fRaceTime, false);
        m_oActorServer.Send(m_poCyclists, fRaceTime, false);
        m_oActorServer.Send(m_poVehicles, fRaceTime, true);
    }
    else
    {
        const int32_t rounds = std::clamp(connections, 1, MAX_TRACK_CONNECTIONS);
        for (int32_t k = 0; k < rounds; ++k)
        {
            m_oActorServer.Send(m_poPositions, fRaceTime, false);
            m_oActorServer.Send(m_poCyclists, fRaceTime, true);
        }
    }

    if (m_poLocalView == nullptr)
        return;
    if (connections <= 0)
        for (InRacePacket* packet : packets)
            if (packet != nullptr)
                packet->CompressAndSend(fRaceTime);
    Deliver(m_poCameras, m_poLocalView->GetCameraInfosPacket());
    Deliver(m_poPositions, m_poLocalView->GetPositionPacket());
    Deliver(m_poCyclists, m_poLocalView->GetCyclistInfosPacket());
    Deliver(m_poVehicles, m_poLocalView->GetPositionAndWeatherPacket());
}

void InRacePacketStream::Deliver(InRacePacket* poServer, InRacePacket* poView)
{
    if (poServer == nullptr || poView == nullptr)
        return;
    const BitData& bits = poServer->GetDataBuffer();
    poView->GetDataBuffer().SetBuffer(bits.GetBuffer(), bits.GetBufferSize());
    poView->CopyAdditionalHeader(*poServer);
    poView->ReceiveLocal(poServer->GetHeader());
}
