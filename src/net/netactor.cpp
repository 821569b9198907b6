#include "net/netactor.h"

#include "foundation/cassert.h"
#include "net/net_bytes.h"
#include "net/net_cmanager.h"
#include "platform/clock.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
int32_t BufferBytes(int32_t numDataTypes, int32_t bufferEntries)
{
    const int64_t bytes = int64_t{std::max(numDataTypes, 0)} * std::max(bufferEntries, 0) * 4;
    return static_cast<int32_t>(std::min<int64_t>(bytes, BitData::MAX_BUFFER_SIZE));
}
} // namespace

void NetActor_SHeader::Write(uint8_t* puiOut) const
{
    Net_PutU32(puiOut, static_cast<uint32_t>(m_ePacketKind));
    Net_PutU32(puiOut + 4, std::bit_cast<uint32_t>(m_fTimeScale));
    Net_PutU32(puiOut + 8, std::bit_cast<uint32_t>(m_fRateFactor));
    Net_PutU32(puiOut + 12, std::bit_cast<uint32_t>(m_fDeltaTimeFromStartRaceInS));
}

NetActor_SHeader NetActor_SHeader::Read(const uint8_t* puiBytes)
{
    NetActor_SHeader header;
    header.m_ePacketKind = static_cast<int32_t>(Net_GetU32(puiBytes));
    header.m_fTimeScale = std::bit_cast<float>(Net_GetU32(puiBytes + 4));
    header.m_fRateFactor = std::bit_cast<float>(Net_GetU32(puiBytes + 8));
    header.m_fDeltaTimeFromStartRaceInS = std::bit_cast<float>(Net_GetU32(puiBytes + 12));
    return header;
}

NetActor::NetActor(int32_t numDataTypes, int32_t bufferEntries)
    : m_poDataBuffer(std::make_unique<BitData>(numDataTypes, BufferBytes(numDataTypes, bufferEntries)))
{
}

NetActor::~NetActor() = default;

const uint8_t* NetActor::GetAdditionalHeader(int32_t& iSize)
{
    iSize = 0;
    return nullptr;
}

int32_t NetActor::SetAdditionalHeader(const uint8_t*, int32_t, int32_t)
{
    return 0;
}

void NetActor::CopyAdditionalHeader(NetActor& oSource)
{
    int32_t iSize = 0;
    const uint8_t* bytes = oSource.GetAdditionalHeader(iSize);
    const int32_t iResult = SetAdditionalHeader(bytes, iSize, oSource.m_oHeader.m_ePacketKind);
    TWK_CHECK(iResult == iSize, "not all data of the additional header could be read...");
}

void NetActor::CompressAndSend(float fRaceTime)
{
    m_poDataBuffer->Clear();
    WriteData();
    m_oHeader.m_fDeltaTimeFromStartRaceInS = fRaceTime;
    if (m_poNetManager == nullptr)
        return;

    uint8_t header[NetActor_SHeader::SIZE];
    m_oHeader.Write(header);
    m_poNetManager->AppendToCompression(header, NetActor_SHeader::SIZE);
    int32_t iSize = 0;
    const uint8_t* additional = GetAdditionalHeader(iSize);
    if (additional != nullptr && iSize > 0)
        m_poNetManager->AppendToCompression(additional, static_cast<uint32_t>(iSize));
    if (m_poDataBuffer->GetBuffer() != nullptr && m_poDataBuffer->GetBufferSize() > 0)
        m_poNetManager->AppendToCompression(m_poDataBuffer->GetBuffer(),
                                            static_cast<uint32_t>(m_poDataBuffer->GetBufferSize()));
    m_poNetManager->Compress();
}

bool NetActor::ReadData()
{
    m_poDataBuffer->Rewind();
    const bool decoded = DecodeData();
    TWK_CHECK(decoded, "NetActor : packet shorter than its layout, dropped");
    if (!decoded)
        return false;
    ApplyData();
    return true;
}

void NetActor::UpdateClock(const NetActor_SHeader& stHeader, bool bNetworkRead)
{
    NetActor_SReceiveClock& clock = m_oClock;
    clock.m_fLastPacketTime = clock.m_fPacketTime = stHeader.m_fDeltaTimeFromStartRaceInS;

    const uint32_t now = Platform_TickMs();
    const bool firstRead = !clock.m_bReceived;
    if (firstRead)
    {
        clock.m_fReceiveInterval = clock.m_fInterpolationInterval = MIN_INTERPOLATION_INTERVAL;
        clock.m_bReceived = true;
    }
    else
    {
        clock.m_fReceiveInterval = static_cast<float>(now - clock.m_uiLastReceiveTick) * 0.001f;
        clock.m_fInterpolationInterval =
            std::clamp(clock.m_fReceiveInterval, MIN_INTERPOLATION_INTERVAL, MAX_INTERPOLATION_INTERVAL);
    }
    clock.m_uiLastReceiveTick = now;
    clock.m_fLastReceiveTime = static_cast<float>(now) * 0.001f;

    const bool scaleChanged = bNetworkRead && stHeader.m_fTimeScale != clock.m_fClockTimeScale;
    bool resync = scaleChanged;
    if (!scaleChanged && (firstRead || clock.m_fReceiveInterval <= MAX_DRIFT_TEST_INTERVAL))
    {
        const float drift = (clock.m_fPacketTime - clock.m_fLocalTime) - (clock.m_fSyncPacketTime - clock.m_fSyncLocalTime);
        resync = std::fabs(drift) >= RESYNC_DRIFT;
    }
    if (resync)
    {
        clock.m_fSyncLocalTime = clock.m_fLocalTime;
        clock.m_fSyncPacketTime = clock.m_fPacketTime;
    }

    clock.m_iReadStep = 0;
    clock.m_fClockTimeScale = stHeader.m_fTimeScale;
    clock.m_fClockRateFactor = stHeader.m_fRateFactor;
    clock.m_iReadState = 1;
    clock.m_iNewData = 1;
}

void NetActor::ReadAndApply()
{
    ApplyData();
    if (m_iFirstPacketPending != 0)
    {
        m_iFirstPacketPending = 0;
        m_iFirstPacket = 1;
    }
    else
        m_iFirstPacket = 0;
}

void NetActor::ReceiveLocal(const NetActor_SHeader& stHeader)
{
    m_poDataBuffer->Rewind();
    const bool decoded = DecodeData();
    TWK_CHECK(decoded, "NetActor : packet shorter than its layout, dropped");
    if (!decoded)
        return;
    UpdateClock(stHeader, false);
    ReadAndApply();
}

bool NetActor::ReadFromBuffer(const uint8_t* puiBuffer, uint32_t uiSize)
{
    TWK_ASSERT_AS(2, puiBuffer != nullptr, "_puiBuffer", "NetActor : Null buffer !");
    if (puiBuffer == nullptr)
        return false;
    TWK_ASSERT_AS(2, uiSize >= NetActor_SHeader::SIZE, "_iSize>=sizeof(m_oHeader)",
                  "NetActor : packet shorter than its header, dropped");
    if (uiSize < NetActor_SHeader::SIZE)
        return false;

    const NetActor_SHeader header = NetActor_SHeader::Read(puiBuffer);
    // The layout to read follows from the packet class: a packet of another kind is not read.
    const bool sameKind = header.m_ePacketKind == m_oHeader.m_ePacketKind;
    TWK_ASSERT_AS(2, sameKind, "m_oHeader.m_ePacketKind==_puiBuffer.m_ePacketKind",
                  "NetActor : packet of another kind, dropped");
    if (!sameKind)
        return false;
    const bool finite = std::isfinite(header.m_fTimeScale) && std::isfinite(header.m_fRateFactor) &&
                        std::isfinite(header.m_fDeltaTimeFromStartRaceInS);
    TWK_CHECK(finite, "NetActor : header value not a number, dropped");
    if (!finite)
        return false;

    const uint32_t rest = uiSize - NetActor_SHeader::SIZE;
    const int32_t available = static_cast<int32_t>(std::min<uint32_t>(rest, BitData::MAX_BUFFER_SIZE));
    const int32_t iAdditional = SetAdditionalHeader(puiBuffer + NetActor_SHeader::SIZE, available, header.m_ePacketKind);
    TWK_ASSERT_AS(2, iAdditional >= 0, "iAdditionalHeaderSize>=0", "NetActor : bad additional header, dropped");
    if (iAdditional < 0)
        return false;

    m_poDataBuffer->SetBuffer(puiBuffer + NetActor_SHeader::SIZE + iAdditional,
                              static_cast<int32_t>(std::min<uint32_t>(rest - static_cast<uint32_t>(iAdditional),
                                                                      BitData::MAX_BUFFER_SIZE)));
    m_poDataBuffer->Rewind();
    const bool decoded = DecodeData();
    TWK_CHECK(decoded, "NetActor : packet shorter than its layout, dropped");
    if (!decoded)
        return false;

    m_oHeader = header;
    TWK_ASSERT_AS(2, m_oHeader.m_fDeltaTimeFromStartRaceInS >= 0.0f, "m_oHeader.m_fDeltaTimeFromStartRaceInS>=0.0f",
                  "Error in ellapsed time parameter.");
    if (m_iFirstPacket != 0 && m_oHeader.m_fDeltaTimeFromStartRaceInS < m_oClock.m_fLastPacketTime)
        return false;

    UpdateClock(m_oHeader, true);
    ReadAndApply();
    return true;
}
