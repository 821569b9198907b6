#pragma once
// Position packets: the position along the route, the speed and the lateral line of every
// entry. PositionPacket (kind 1) carries the riders; PositionAndWeatherPacket (kind 2) the
// race's vehicles and the weather.
//
// Positions and speeds travel relative to the whole-number minimum of all entries, with as many
// integer bits as the spread needs (2 fraction bits at level 0, 5 at level 1); the line travels
// as line x 63 in 6 bits. The widths grow at once and shrink after a sustained surplus (see
// SetLODAndPrecision).
//
// Additional header stPosition, two little-endian u32 words:
//   word 0: bits 0-1 level (signed), 2-6 position bits, 7-9 speed bits, 10-25 minimum position
//   word 1: bits 0-8 minimum speed
// A received header whose level is not 0 or 1, or whose widths give a bit format the packing
// refuses, is refused (the packet is dropped with a report) and the layout stays as it was.
#include "net/inracepacket.h"
#include "net/positionactorinterface.h"

#include <vector>

class RaceWeatherInterface;

class PositionPacket : public InRacePacketOf<PositionActorInterface>
{
public:
    static constexpr int32_t NUM_DATA_TYPES = 3;
    static constexpr int32_t HEADER_SIZE = 8;
    // Value of the precision counter after every change.
    static constexpr int32_t PRECISION_COUNTER_MAX = 60;

    PositionPacket(int32_t ePacketKind, int32_t numEntries, int32_t bufferEntries);

    void RegisterActor(int32_t iIndex, PositionActorInterface* poActor);

    // The precision rule: level L, position bits P and speed bits S (-1 keeps the current
    // count), forced F (the reader takes the header's values as they are).
    void SetLODAndPrecision(int32_t ePacketLOD, int32_t iPositionPrecision, int32_t iSpeedPrecision, bool bForced);
    // The send cycle's level change: SetLODAndPrecision(level, -1, -1, not forced).
    void SetPacketLOD(int32_t ePacketLOD) override;

    // Position of the entry; outside the entries reported ("Actor not found") and the highest
    // position among the entries (0 when none is higher).
    float GetActorPosition(int32_t iIndex);

    void BuildLayout() override;
    void WriteData() override;
    const uint8_t* GetAdditionalHeader(int32_t& iSize) override;
    int32_t SetAdditionalHeader(const uint8_t* puiBytes, int32_t iAvailable, int32_t ePacketKind) override;

    int32_t GetPositionPrecision() const { return m_iPositionPrecision; }
    int32_t GetSpeedPrecision() const { return m_iSpeedPrecision; }
    int32_t GetPrecisionCounter() const { return m_iPrecisionCounter; }
    float GetMinPosition() const { return m_fMinPosition; }
    float GetMinSpeed() const { return m_fMinSpeed; }

    // Fraction bits of positions and speeds at a level.
    static int32_t DecimalBits(int32_t ePacketLOD) { return ePacketLOD == eRacePacketLOD_Local ? 5 : 2; }
    // Integer bits a spread needs: the bit length of the spread (largest + 1 - smallest,
    // truncated), at least 1.
    static int32_t NeededBits(float fMin, float fMax);

protected:
    bool DecodeData() override;
    void ApplyData() override;
    // Packs the stPosition words into the first 8 bytes of the header bytes (checks reported).
    void PackPositionHeader(const char* szForm);

    int32_t m_iPositionPrecision = 1;
    int32_t m_iSpeedPrecision = 1;
    float m_fMinPosition = 0.0f;
    float m_fMinSpeed = 0.0f;
    int32_t m_iPrecisionCounter = 0;
    uint8_t m_aucHeader[28] = {};

private:
    std::vector<float> m_afStaged;
};

class PositionAndWeatherPacket : public PositionPacket
{
public:
    static constexpr int32_t WEATHER_HEADER_SIZE = 28;

    PositionAndWeatherPacket(int32_t numEntries, int32_t bufferEntries, RaceWeatherInterface* poWeather);

    // Weather kind sent in the header (the race server takes it from its weather engine).
    void SetWeatherKind(int32_t iKind) { m_iWeatherKind = iKind; }
    // The kind of the last header read or set.
    int32_t GetWeatherKind() const { return m_iWeatherKind; }

    const uint8_t* GetAdditionalHeader(int32_t& iSize) override;
    int32_t SetAdditionalHeader(const uint8_t* puiBytes, int32_t iAvailable, int32_t ePacketKind) override;

protected:
    // The weather of the header reaches the weather interface with the positions, so a packet
    // dropped for its bits changes nothing.
    void ApplyData() override;

private:
    RaceWeatherInterface* m_poWeather;
    int32_t m_iWeatherKind = 0;
    float m_fSnowIntensity = 0.0f;
    float m_afWind[3] = {};
};
