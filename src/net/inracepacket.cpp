#include "net/inracepacket.h"

#include "foundation/cassert.h"
#include "net/net_bytes.h"

#include <algorithm>

namespace
{
int32_t CheckedEntries(int32_t numEntries)
{
    TWK_CHECK(numEntries>=0 && numEntries<=InRacePacket::MAX_ENTRIES, "InRacePacket : too many entries");
    return std::clamp(numEntries, 0, InRacePacket::MAX_ENTRIES);
}
} // namespace

InRacePacket::InRacePacket(int32_t ePacketKind, int32_t numDataTypes, int32_t numEntries, int32_t bufferEntries)
    : NetActor(numDataTypes, CheckedEntries(bufferEntries)), m_iNumEntries(CheckedEntries(numEntries))
{
    m_oHeader.m_ePacketKind = ePacketKind;
}

void InRacePacket::SetPacketLOD(int32_t ePacketLOD)
{
    if (ePacketLOD == m_ePacketLOD)
        return;
    m_ePacketLOD = ePacketLOD;
    BuildLayout();
}

bool InRacePacket::BeginLayout()
{
    for (int32_t i = 0; i < m_poDataBuffer->GetNumDataType(); ++i)
        m_poDataBuffer->SetDataTypeUsed(i, false);
    const bool coded = IsCodedLOD(m_ePacketLOD);
    TWK_ASSERT_AS(2, coded, "m_ePacketLOD==eRacePacketLOD_Network||m_ePacketLOD==eRacePacketLOD_Local",
                  "uncoded packet LOD...");
    return coded;
}

bool InRacePacket::IsValidEntryIndex(int32_t iIndex) const
{
    const bool valid = iIndex >= 0 && iIndex < m_iNumEntries;
    TWK_ASSERT_AS(2, valid, "_iIndex>=0&&_iIndex<m_iNumEntries", "InRacePacket : entry index out of range");
    return valid;
}

void InRacePacket::NotifyRead()
{
    if (m_poReadListener != nullptr)
        m_poReadListener->OnPacketRead(m_oHeader.m_ePacketKind);
}

const uint8_t* InRacePacket::GetLODHeader(int32_t& iSize)
{
    Net_PutU32(m_aucLODHeader, static_cast<uint32_t>(m_ePacketLOD));
    iSize = 4;
    return m_aucLODHeader;
}

int32_t InRacePacket::SetLODHeader(const uint8_t* puiBytes, int32_t iAvailable)
{
    if (puiBytes == nullptr || iAvailable < 4)
        return -1;
    const int32_t ePacketLOD = static_cast<int32_t>(Net_GetU32(puiBytes));
    TWK_ASSERT_AS(2, IsCodedLOD(ePacketLOD), "m_ePacketLOD==eRacePacketLOD_Network||m_ePacketLOD==eRacePacketLOD_Local",
                  "uncoded packet LOD...");
    if (!IsCodedLOD(ePacketLOD))
        return -1;
    SetPacketLOD(ePacketLOD);
    return 4;
}
