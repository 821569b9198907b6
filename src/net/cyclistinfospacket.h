#pragma once
// Rider information packets (kind 0): per rider the values of CyclistPacketInterface that the
// race kind needs, each data type in its own bit format. One class per race kind; the road race
// variant also appends the rider heading the favourites' group and the list of riders receiving
// an effort.
//
// Additional header: the level of detail (4 bytes, i32).
#include "net/cyclistpacketinterface.h"
#include "net/inracepacket.h"

#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

// One data type of a variant: the value it carries and its formats at both levels.
struct CyclistInfosPacket_SField
{
    enum EChange : int8_t
    {
        eChangeNone = 0,
        eChangeMinus100 = 1,   // sent as value - 100, the reader adds 100
        eChangeLimit1000 = 2,  // limited to -1000 .. 1000
    };

    int16_t m_iValue;   // value number (1 .. 52); 0 for a data type the variant appends itself
    int8_t m_iSignBit;
    int8_t m_iEntireL0;
    int8_t m_iDecimalL0;
    int8_t m_iEntireL1;
    int8_t m_iDecimalL1;
    int8_t m_eChange;
};

class CyclistInfosPacket : public InRacePacketOf<CyclistPacketInterface>
{
public:
    // numRiders entries, bufferEntries of own buffer, the variant's data types.
    CyclistInfosPacket(int32_t numRiders, int32_t bufferEntries, std::span<const CyclistInfosPacket_SField> aFields);

    void RegisterCyclist(int32_t iIndex, CyclistPacketInterface* poCyclist);

    void BuildLayout() override;
    void WriteData() override;
    const uint8_t* GetAdditionalHeader(int32_t& iSize) override;
    int32_t SetAdditionalHeader(const uint8_t* puiBytes, int32_t iAvailable, int32_t ePacketKind) override;

    std::span<const CyclistInfosPacket_SField> GetFields() const { return m_aFields; }

protected:
    bool DecodeData() override;
    void ApplyData() override;
    // What a variant appends after the table's values.
    virtual void WriteAppended() {}
    virtual void DecodeAppended() {}
    virtual void ApplyAppended() {}

private:
    std::span<const CyclistInfosPacket_SField> m_aFields;
    std::vector<double> m_adStaged;
};

#define TWK_CYCLIST_INFOS_VARIANT(name)                                                                \
    class name : public CyclistInfosPacket                                                             \
    {                                                                                                  \
    public:                                                                                            \
        name(int32_t numRiders, int32_t bufferEntries);                                                \
    };

TWK_CYCLIST_INFOS_VARIANT(TimeTrialCyclistInfosPacket)
TWK_CYCLIST_INFOS_VARIANT(TeamTimeTrialCyclistInfosPacket)
TWK_CYCLIST_INFOS_VARIANT(TrackPointsRaceCyclistInfosPacket)
TWK_CYCLIST_INFOS_VARIANT(TrackKeirinCyclistInfosPacket)
TWK_CYCLIST_INFOS_VARIANT(Track200mCyclistInfosPacket)
TWK_CYCLIST_INFOS_VARIANT(TrackEliminationCyclistInfosPacket)
TWK_CYCLIST_INFOS_VARIANT(TrackSprintCyclistInfosPacket)
#undef TWK_CYCLIST_INFOS_VARIANT

class RoadRaceCyclistInfosPacket : public CyclistInfosPacket
{
public:
    // Data types of the appended values.
    static constexpr int32_t DATA_TYPE_FAVOURITE = 33;
    static constexpr int32_t DATA_TYPE_EFFORT_COUNT = 39;
    static constexpr int32_t DATA_TYPE_EFFORT_RIDER = 40;
    static constexpr int32_t DATA_TYPE_EFFORT_VALUE = 41;
    // Favourites' group value sent when no rider heads it (no rider index reaches it).
    static constexpr int32_t NO_FAVOURITE = 255;

    RoadRaceCyclistInfosPacket(int32_t numRiders, int32_t bufferEntries);

protected:
    void WriteAppended() override;
    void DecodeAppended() override;
    void ApplyAppended() override;

private:
    int32_t m_iFirstInFavoritesGroup = NO_FAVOURITE;
    std::vector<std::pair<int32_t, float>> m_aReceivingEffort;
};

// The variants, by the race server's race class or the race view's race kind.
enum eCyclistInfosVariant : int32_t
{
    eCyclistInfos_Unknown = -1,
    eCyclistInfos_RoadRace = 0,
    eCyclistInfos_TimeTrial,
    eCyclistInfos_TeamTimeTrial,
    eCyclistInfos_TrackPointsRace,
    eCyclistInfos_TrackKeirin,
    eCyclistInfos_Track200m,
    eCyclistInfos_TrackElimination,
    eCyclistInfos_TrackSprint,
    eCyclistInfos_Count
};

// The race view's choice: kind 1 road race, 2 individual time trial, 3 team time trial, 4 track
// by track mode (1 points, 2 and 6 keirin, 3 200 m, 4 elimination, 5 sprint). Other track modes
// report "Unknown track race mode", other kinds "uncoded case"; both give eCyclistInfos_Unknown.
eCyclistInfosVariant CyclistInfosPacket_VariantForRaceView(int32_t iRaceKind, int32_t iTrackMode);
// Builds a variant (null for eCyclistInfos_Unknown).
std::unique_ptr<CyclistInfosPacket> CyclistInfosPacket_Create(eCyclistInfosVariant eVariant, int32_t numRiders,
                                                              int32_t bufferEntries);
