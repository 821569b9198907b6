#include "net/positionpacket.h"

#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "net/net_bytes.h"
#include "net/raceweatherinterface.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace
{
// Whole number of a float for the header fields and the line; NaN gives 0, huge values saturate.
int64_t WholeNumber(double dValue)
{
    if (std::isnan(dValue))
        return 0;
    return static_cast<int64_t>(std::clamp(std::trunc(dValue), -9.0e18, 9.0e18));
}

int32_t SignExtend2(uint32_t uiBits)
{
    return static_cast<int32_t>((uiBits & 3u) ^ 2u) - 2;
}

struct SPositionWords
{
    int32_t m_ePacketLOD;
    int32_t m_iPositionPrecision;
    int32_t m_iSpeedPrecision;
    uint32_t m_iMinPosition;
    uint32_t m_iMinSpeed;
};

SPositionWords ReadWords(const uint8_t* puiBytes)
{
    const uint32_t w0 = Net_GetU32(puiBytes);
    const uint32_t w1 = Net_GetU32(puiBytes + 4);
    return {SignExtend2(w0), static_cast<int32_t>((w0 >> 2) & 31u), static_cast<int32_t>((w0 >> 7) & 7u),
            (w0 >> 10) & 0xFFFFu, w1 & 0x1FFu};
}

// True when the packing takes integer bits P with the level's fraction bits.
bool IsAcceptedFormat(int32_t iEntireBits, int32_t ePacketLOD)
{
    return iEntireBits >= 0 && iEntireBits <= 30 && iEntireBits + PositionPacket::DecimalBits(ePacketLOD) <= 32;
}
} // namespace

PositionPacket::PositionPacket(int32_t ePacketKind, int32_t numEntries, int32_t bufferEntries)
    : InRacePacketOf(ePacketKind, NUM_DATA_TYPES, numEntries, bufferEntries)
{
}

void PositionPacket::RegisterActor(int32_t iIndex, PositionActorInterface* poActor)
{
    StoreEntry(iIndex, poActor, "_poActor!=NULL", "registering a NULL Actor!");
}

int32_t PositionPacket::NeededBits(float fMin, float fMax)
{
    const int64_t spread = WholeNumber(double{fMax} + 1.0 - double{fMin});
    const int32_t bits = spread > 0 ? static_cast<int32_t>(std::bit_width(static_cast<uint64_t>(spread))) : 1;
    return std::max(bits, 1);
}

void PositionPacket::SetPacketLOD(int32_t ePacketLOD)
{
    SetLODAndPrecision(ePacketLOD, -1, -1, false);
}

void PositionPacket::SetLODAndPrecision(int32_t ePacketLOD, int32_t _iPositionPrecision, int32_t _iSpeedPrecision,
                                        bool bForced)
{
    if (ePacketLOD != m_ePacketLOD)
    {
        m_ePacketLOD = ePacketLOD;
        BuildLayout();
    }
    else if ((_iPositionPrecision == -1 || _iPositionPrecision == m_iPositionPrecision) &&
             (_iSpeedPrecision == -1 || _iSpeedPrecision == m_iSpeedPrecision))
        return;

    bool apply = bForced;
    if (!bForced)
    {
        bool grow = false;
        auto weigh = [&](int32_t needed, int32_t current) {
            if (needed <= 0)
                return;
            if (needed > current)
                grow = true;
            else if (needed == current)
                m_iPrecisionCounter = std::min(m_iPrecisionCounter + 1, PRECISION_COUNTER_MAX);
            else
                m_iPrecisionCounter -= 2;
        };
        weigh(_iPositionPrecision, m_iPositionPrecision);
        weigh(_iSpeedPrecision, m_iSpeedPrecision);
        apply = grow || m_iPrecisionCounter < 0;
    }
    if (apply)
    {
        m_ePacketLOD = ePacketLOD;
        if (_iPositionPrecision > 0)
            m_iPositionPrecision = _iPositionPrecision;
        if (_iSpeedPrecision > 0)
            m_iSpeedPrecision = _iSpeedPrecision;
        m_iPrecisionCounter = PRECISION_COUNTER_MAX;
        BuildLayout();
    }
    TWK_CHECK(m_ePacketLOD!=eRacePacketLOD_NotInitialized, "pas cool");
    TWK_CHECK(_iPositionPrecision<=m_iPositionPrecision, "pas cool");
    TWK_CHECK(_iSpeedPrecision<=m_iSpeedPrecision, "pas cool");
}

void PositionPacket::BuildLayout()
{
    if (!BeginLayout())
        return;
    const int32_t decimals = DecimalBits(m_ePacketLOD);
    BitData& bits = *m_poDataBuffer;
    bits.SetDataType(0, 0, m_iPositionPrecision, decimals);
    bits.SetDataType(1, 0, m_iSpeedPrecision, decimals);
    bits.SetDataType(2, 0, 6, 0);
    for (int32_t type = 0; type < NUM_DATA_TYPES; ++type)
        bits.SetDataTypeUsed(type, true);
}

float PositionPacket::GetActorPosition(int32_t iIndex)
{
    if (iIndex >= 0 && iIndex < m_iNumEntries)
    {
        PositionActorInterface* actor = GetEntry(iIndex);
        return actor ? actor->GetPosition() : 0.0f;
    }
    TWK_ASSERT_AS(2, false, "false", "Actor not found");
    float highest = 0.0f;
    for (int32_t i = 0; i < m_iNumEntries; ++i)
        if (PositionActorInterface* actor = GetEntry(i))
            highest = std::max(highest, actor->GetPosition());
    return highest;
}

void PositionPacket::WriteData()
{
    float fMinPos = std::numeric_limits<float>::max(), fMaxPos = std::numeric_limits<float>::lowest();
    float fMinSpeed = fMinPos, fMaxSpeed = fMaxPos;
    bool any = false;
    for (int32_t i = 0; i < m_iNumEntries; ++i)
    {
        PositionActorInterface* actor = GetEntry(i);
        if (!actor)
            continue;
        const float position = actor->GetPosition();
        const float speed = actor->GetSpeed();
        fMinPos = std::min(fMinPos, position);
        fMaxPos = std::max(fMaxPos, position);
        fMinSpeed = std::min(fMinSpeed, speed);
        fMaxSpeed = std::max(fMaxSpeed, speed);
        any = true;
    }
    if (!any)
        fMinPos = fMaxPos = fMinSpeed = fMaxSpeed = 0.0f;
    {
        const float fMin = fMinPos, fMax = fMaxPos + 1.0f;
        TWK_CHECK(fMin<=fMax, "Bad parameter.");
    }
    {
        const float fMin = fMinSpeed, fMax = fMaxSpeed + 1.0f;
        TWK_CHECK(fMin<=fMax, "Bad parameter.");
    }
    const int32_t iPositionNeededPrecision = NeededBits(fMinPos, fMaxPos);
    const int32_t iSpeedNeededPrecision = NeededBits(fMinSpeed, fMaxSpeed);
    m_fMinPosition = std::floor(fMinPos);
    m_fMinSpeed = std::floor(fMinSpeed);

    SetLODAndPrecision(m_ePacketLOD, iPositionNeededPrecision, iSpeedNeededPrecision, false);
    TWK_CHECK(iPositionNeededPrecision<=m_iPositionPrecision, "pas cool");
    TWK_CHECK(iSpeedNeededPrecision<=m_iSpeedPrecision, "pas cool");

    BitData& bits = *m_poDataBuffer;
    ForEachPackedValue([&](int32_t type, int32_t i) {
        PositionActorInterface* actor = GetEntry(i);
        if (type == 0)
        {
            const float fSplinstPosition = actor ? actor->GetPosition() : m_fMinPosition;
            const float fRelativstPosition = fSplinstPosition - m_fMinPosition;
            TWK_CHECK(fRelativstPosition+m_fMinPosition==fSplinstPosition, "precision problem...");
            bits.WriteFloat(fRelativstPosition, type);
        }
        else if (type == 1)
        {
            const float fSplineSpeed = actor ? actor->GetSpeed() : m_fMinSpeed;
            const float fRelativeSpeed = fSplineSpeed - m_fMinSpeed;
            TWK_CHECK(fRelativeSpeed+m_fMinSpeed==fSplineSpeed, "precision problem...");
            bits.WriteFloat(fRelativeSpeed, type);
        }
        else
        {
            const double line = actor ? double{actor->GetLateralLine()} * 63.0 : 0.0;
            bits.WriteInt(static_cast<int32_t>(std::clamp<int64_t>(WholeNumber(line), -(1 << 30), 1 << 30)), type);
        }
    });
}

void PositionPacket::PackPositionHeader(const char* szForm)
{
    const int64_t minPosition = WholeNumber(m_fMinPosition);
    const int64_t minSpeed = WholeNumber(m_fMinSpeed);
    const uint32_t w0 = (static_cast<uint32_t>(m_ePacketLOD) & 3u) | (static_cast<uint32_t>(m_iPositionPrecision) & 31u) << 2 |
                        (static_cast<uint32_t>(m_iSpeedPrecision) & 7u) << 7 |
                        (static_cast<uint32_t>(minPosition) & 0xFFFFu) << 10;
    const uint32_t w1 = static_cast<uint32_t>(minSpeed) & 0x1FFu;
    Net_PutU32(m_aucHeader, w0);
    Net_PutU32(m_aucHeader + 4, w1);

    const SPositionWords back = ReadWords(m_aucHeader);
    const std::string form = szForm;
    TWK_ASSERT_AS(2, back.m_ePacketLOD == m_ePacketLOD, ("m_uHeader." + form + ".m_ePacketLOD==m_ePacketLOD").c_str(),
                  "not enough precision");
    TWK_ASSERT_AS(2, back.m_iMinPosition == minPosition,
                  ("m_uHeader." + form + ".m_iMinPosition==m_fMinPosition").c_str(), "not enough precision");
    TWK_ASSERT_AS(2, back.m_iMinSpeed == minSpeed, ("m_uHeader." + form + ".m_iMinSpeed==m_fMinSpeed").c_str(),
                  "not enough precision");
    TWK_ASSERT_AS(2, back.m_iPositionPrecision == m_iPositionPrecision,
                  ("(i32x)m_uHeader." + form + ".m_iPositionPrecision==m_iPositionPrecision").c_str(),
                  "not enough precision");
    TWK_ASSERT_AS(2, back.m_iSpeedPrecision == m_iSpeedPrecision,
                  ("(i32x)m_uHeader." + form + ".m_iSpeedPrecision==m_iSpeedPrecision").c_str(), "not enough precision");
}

const uint8_t* PositionPacket::GetAdditionalHeader(int32_t& iSize)
{
    PackPositionHeader("stPosition");
    iSize = HEADER_SIZE;
    return m_aucHeader;
}

int32_t PositionPacket::SetAdditionalHeader(const uint8_t* puiBytes, int32_t iAvailable, int32_t)
{
    if (puiBytes == nullptr || iAvailable < HEADER_SIZE)
        return -1;
    const SPositionWords words = ReadWords(puiBytes);
    TWK_ASSERT_AS(2, words.m_ePacketLOD >= 0, "m_uHeader.stPosition.m_ePacketLOD>=0", "Bad parameter.");
    const int32_t position = words.m_iPositionPrecision > 0 ? words.m_iPositionPrecision : m_iPositionPrecision;
    const int32_t speed = words.m_iSpeedPrecision > 0 ? words.m_iSpeedPrecision : m_iSpeedPrecision;
    const bool accepted = IsCodedLOD(words.m_ePacketLOD) && IsAcceptedFormat(position, words.m_ePacketLOD) &&
                          IsAcceptedFormat(speed, words.m_ePacketLOD);
    TWK_ASSERT_AS(2, accepted, "IsAcceptedFormat(m_uHeader.stPosition)",
                  "position header asks for a layout that cannot be read, packet dropped");
    if (!accepted)
        return -1;
    std::copy(puiBytes, puiBytes + HEADER_SIZE, m_aucHeader);
    m_fMinPosition = static_cast<float>(words.m_iMinPosition);
    m_fMinSpeed = static_cast<float>(words.m_iMinSpeed);
    SetLODAndPrecision(words.m_ePacketLOD, words.m_iPositionPrecision, words.m_iSpeedPrecision, true);
    return HEADER_SIZE;
}

bool PositionPacket::DecodeData()
{
    BitData& bits = *m_poDataBuffer;
    m_afStaged.clear();
    ForEachPackedValue([&](int32_t type, int32_t) {
        m_afStaged.push_back(type == 2 ? static_cast<float>(bits.ReadInt(type)) : bits.ReadFloat(type));
    });
    return !bits.HasReadError();
}

void PositionPacket::ApplyData()
{
    size_t next = 0;
    ForEachPackedValue([&](int32_t type, int32_t i) {
        if (next >= m_afStaged.size())
            return;
        const float value = m_afStaged[next++];
        PositionActorInterface* actor = GetEntry(i);
        if (!actor)
            return;
        if (type == 0)
            actor->SetPosition(value + m_fMinPosition);
        else if (type == 1)
            actor->SetSpeed(value + m_fMinSpeed);
        else
            actor->SetLateralLine(value / 63.0f);
    });
    NotifyRead();
}

PositionAndWeatherPacket::PositionAndWeatherPacket(int32_t numEntries, int32_t bufferEntries,
                                                   RaceWeatherInterface* poWeather)
    : PositionPacket(eInRacePacket_PositionAndWeather, numEntries, bufferEntries), m_poWeather(poWeather)
{
}

const uint8_t* PositionAndWeatherPacket::GetAdditionalHeader(int32_t& iSize)
{
    PackPositionHeader("stPositionAndWeather");
    if (m_poWeather != nullptr)
    {
        m_fSnowIntensity = m_poWeather->GetSnowIntensity();
        m_poWeather->GetWindVector(m_afWind);
    }
    Net_PutU32(m_aucHeader + 8, static_cast<uint32_t>(m_iWeatherKind));
    Net_PutU32(m_aucHeader + 12, std::bit_cast<uint32_t>(m_fSnowIntensity));
    for (int k = 0; k < 3; ++k)
        Net_PutU32(m_aucHeader + 16 + 4 * k, std::bit_cast<uint32_t>(m_afWind[k]));
    iSize = WEATHER_HEADER_SIZE;
    return m_aucHeader;
}

int32_t PositionAndWeatherPacket::SetAdditionalHeader(const uint8_t* puiBytes, int32_t iAvailable,
                                                      int32_t ePacketKind)
{
    if (puiBytes == nullptr || iAvailable < WEATHER_HEADER_SIZE)
        return -1;
    if (PositionPacket::SetAdditionalHeader(puiBytes, iAvailable, ePacketKind) < 0)
        return -1;
    std::copy(puiBytes, puiBytes + WEATHER_HEADER_SIZE, m_aucHeader);
    m_iWeatherKind = static_cast<int32_t>(Net_GetU32(puiBytes + 8));
    m_fSnowIntensity = std::bit_cast<float>(Net_GetU32(puiBytes + 12));
    for (int k = 0; k < 3; ++k)
        m_afWind[k] = std::bit_cast<float>(Net_GetU32(puiBytes + 16 + 4 * k));
    return WEATHER_HEADER_SIZE;
}

void PositionAndWeatherPacket::ApplyData()
{
    if (m_poWeather != nullptr)
    {
        m_poWeather->SetSnowIntensity(m_fSnowIntensity);
        m_poWeather->SetWindVector(m_afWind);
    }
    PositionPacket::ApplyData();
}
