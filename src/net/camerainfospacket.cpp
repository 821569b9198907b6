#include "net/camerainfospacket.h"

#include "foundation/cassert.h"

CameraInfosPacket::CameraInfosPacket(int32_t numVehicles, int32_t bufferEntries)
    : InRacePacketOf(eInRacePacket_CameraInfos, NUM_DATA_TYPES, numVehicles, bufferEntries)
{
}

void CameraInfosPacket::RegisterCamera(int32_t iIndex, CameraPacketInterface* poCamera)
{
    StoreEntry(iIndex, poCamera, "_poCamera!=NULL", "registering a NULL Camera!");
}

void CameraInfosPacket::BuildLayout()
{
    if (!BeginLayout())
        return;
    m_poDataBuffer->SetDataType(0, 0, 8, 0);
    m_poDataBuffer->SetDataType(1, 0, 2, 0);
    m_poDataBuffer->SetDataTypeUsed(0, true);
    m_poDataBuffer->SetDataTypeUsed(1, true);
}

const uint8_t* CameraInfosPacket::GetAdditionalHeader(int32_t& iSize)
{
    return GetLODHeader(iSize);
}

int32_t CameraInfosPacket::SetAdditionalHeader(const uint8_t* puiBytes, int32_t iAvailable, int32_t)
{
    return SetLODHeader(puiBytes, iAvailable);
}

void CameraInfosPacket::WriteData()
{
    ForEachPackedValue([&](int32_t type, int32_t i) {
        CameraPacketInterface* camera = GetEntry(i);
        const int32_t value = camera ? (type == 0 ? camera->GetAccompaniedRider() : camera->GetCameraValue()) : 0;
        m_poDataBuffer->WriteInt(value, type);
    });
}

bool CameraInfosPacket::DecodeData()
{
    m_aiStaged.clear();
    ForEachPackedValue([&](int32_t type, int32_t) { m_aiStaged.push_back(m_poDataBuffer->ReadInt(type)); });
    return !m_poDataBuffer->HasReadError();
}

void CameraInfosPacket::ApplyData()
{
    size_t next = 0;
    ForEachPackedValue([&](int32_t type, int32_t i) {
        if (next >= m_aiStaged.size())
            return;
        const int32_t value = m_aiStaged[next++];
        if (CameraPacketInterface* camera = GetEntry(i))
            type == 0 ? camera->SetAccompaniedRider(value) : camera->SetCameraValue(value);
    });
    NotifyRead();
}
