#include "net/cyclistinfospacket.h"

#include "foundation/cassert.h"

#include <algorithm>
#include <array>

namespace
{
using SField = CyclistInfosPacket_SField;
constexpr int8_t NONE = SField::eChangeNone;
constexpr int8_t MINUS100 = SField::eChangeMinus100;
constexpr int8_t LIMIT1000 = SField::eChangeLimit1000;

// The same format at both levels.
constexpr SField F(int16_t value, int8_t entire, int8_t decimal = 0, int8_t change = NONE)
{
    return {value, 0, entire, decimal, entire, decimal, change};
}
// Formats that differ by level.
constexpr SField F2(int16_t value, int8_t entire0, int8_t decimal0, int8_t entire1, int8_t decimal1)
{
    return {value, 0, entire0, decimal0, entire1, decimal1, NONE};
}
constexpr SField Signed(int16_t value, int8_t entire, int8_t decimal, int8_t change = NONE)
{
    return {value, 1, entire, decimal, entire, decimal, change};
}

constexpr std::array<SField, 42> s_astRoadRace = {
    F(1, 6),           F(2, 5),           F(3, 5),           F(4, 8),           F(5, 8),
    F(6, 1),           F(7, 1),           F(8, 1),           F(9, 2),           F(10, 2),
    F(11, 2),          F(12, 8),          F2(13, 3, 2, 3, 3), F2(14, 3, 3, 3, 7), F2(15, 3, 3, 3, 7),
    F2(16, 3, 3, 3, 7), F2(17, 3, 3, 3, 7), F(18, 3),         Signed(41, 11, 0, LIMIT1000),
    F(42, 1),          F(19, 1),          F(20, 1),          F(21, 5),          F(22, 8),
    F(23, 3),          F(24, 1),          F(25, 1),          F(28, 4),          F2(29, 3, 2, 3, 3),
    F(31, 1),          F(32, 1),          F(33, 1),          F(34, 1),
    F(0, 8), // 33: favourites' group
    F(37, 7),          F(38, 5),          F(39, 4),          F(40, 1),          Signed(30, 6, 5),
    F(0, 8), // 39: count of the effort list
    F(0, 8), // 40: rider of the effort list
    F(0, 7), // 41: his effort, whole part
};

constexpr std::array<SField, 7> s_astTimeTrial = {
    F(1, 6), F(2, 5), F(12, 7, 0, MINUS100), F2(13, 3, 2, 3, 3), F(28, 4), F2(29, 3, 2, 3, 3), Signed(30, 8, 4),
};

constexpr std::array<SField, 8> s_astTeamTimeTrial = {
    F(1, 6), F(2, 5), F2(13, 3, 2, 3, 3), F2(14, 3, 2, 3, 3), F(12, 7, 0, MINUS100), F(28, 4), F2(29, 3, 2, 3, 3),
    Signed(30, 8, 4),
};

#define TWK_TRACK_COMMON F(1, 6), F(2, 5), F(17, 3, 3), F(44, 3, 3), F(43, 7)
constexpr std::array<SField, 10> s_astTrackPoints = {TWK_TRACK_COMMON, F(47, 1), F(48, 0, 4), F(45, 3, 3),
                                                      F(50, 7),         F(51, 4)};
constexpr std::array<SField, 8> s_astTrackKeirin = {TWK_TRACK_COMMON, F(47, 1), F(48, 0, 4), F(45, 3, 3)};
constexpr std::array<SField, 8> s_astTrack200m = {TWK_TRACK_COMMON, F(45, 3, 3), F(49, 1), F(52, 6, 10)};
constexpr std::array<SField, 9> s_astTrackElimination = {TWK_TRACK_COMMON, F(47, 1), F(48, 0, 4), F(49, 1),
                                                          F(45, 3, 3)};
constexpr std::array<SField, 10> s_astTrackSprint = {TWK_TRACK_COMMON, F(46, 2),    F(47, 1),
                                                     F(48, 0, 4),      F(45, 3, 3), F(49, 1)};
#undef TWK_TRACK_COMMON

double ChangeForSending(const SField& field, double dValue)
{
    if (field.m_eChange == MINUS100)
        return dValue - 100.0;
    if (field.m_eChange == LIMIT1000)
        return std::clamp(dValue, -1000.0, 1000.0);
    return dValue;
}

double UndoChange(const SField& field, double dValue)
{
    return field.m_eChange == MINUS100 ? dValue + 100.0 : dValue;
}
} // namespace

CyclistInfosPacket::CyclistInfosPacket(int32_t numRiders, int32_t bufferEntries, std::span<const SField> aFields)
    : InRacePacketOf(eInRacePacket_CyclistInfos, static_cast<int32_t>(aFields.size()), numRiders, bufferEntries),
      m_aFields(aFields)
{
}

void CyclistInfosPacket::RegisterCyclist(int32_t iIndex, CyclistPacketInterface* poCyclist)
{
    StoreEntry(iIndex, poCyclist, "_poCyclist!=NULL", "registering a NULL cyclist!");
}

void CyclistInfosPacket::BuildLayout()
{
    if (!BeginLayout())
        return;
    const bool local = m_ePacketLOD == eRacePacketLOD_Local;
    BitData& bits = *m_poDataBuffer;
    for (size_t d = 0; d < m_aFields.size(); ++d)
    {
        const SField& field = m_aFields[d];
        const int32_t type = static_cast<int32_t>(d);
        bits.SetDataType(type, field.m_iSignBit, local ? field.m_iEntireL1 : field.m_iEntireL0,
                         local ? field.m_iDecimalL1 : field.m_iDecimalL0);
        bits.SetDataTypeUsed(type, true);
    }
}

const uint8_t* CyclistInfosPacket::GetAdditionalHeader(int32_t& iSize)
{
    return GetLODHeader(iSize);
}

int32_t CyclistInfosPacket::SetAdditionalHeader(const uint8_t* puiBytes, int32_t iAvailable, int32_t)
{
    return SetLODHeader(puiBytes, iAvailable);
}

void CyclistInfosPacket::WriteData()
{
    BitData& bits = *m_poDataBuffer;
    ForEachPackedValue([&](int32_t type, int32_t i) {
        const SField& field = m_aFields[static_cast<size_t>(type)];
        if (field.m_iValue == 0)
            return;
        CyclistPacketInterface* rider = GetEntry(i);
        const double value = rider ? ChangeForSending(field, rider->GetValue(field.m_iValue)) : 0.0;
        if (CyclistPacketInterface::IsFloatValue(field.m_iValue))
            bits.WriteFloat(static_cast<float>(value), type);
        else
            bits.WriteInt(static_cast<int32_t>(value), type);
    });
    WriteAppended();
}

bool CyclistInfosPacket::DecodeData()
{
    BitData& bits = *m_poDataBuffer;
    m_adStaged.clear();
    ForEachPackedValue([&](int32_t type, int32_t) {
        const SField& field = m_aFields[static_cast<size_t>(type)];
        if (field.m_iValue == 0 || bits.HasReadError())
            return;
        const double raw = CyclistPacketInterface::IsFloatValue(field.m_iValue) ? static_cast<double>(bits.ReadFloat(type))
                                                                               : static_cast<double>(bits.ReadInt(type));
        m_adStaged.push_back(UndoChange(field, raw));
    });
    if (!bits.HasReadError())
        DecodeAppended();
    return !bits.HasReadError();
}

void CyclistInfosPacket::ApplyData()
{
    size_t next = 0;
    ForEachPackedValue([&](int32_t type, int32_t i) {
        const SField& field = m_aFields[static_cast<size_t>(type)];
        if (field.m_iValue == 0 || next >= m_adStaged.size())
            return;
        const double value = m_adStaged[next++];
        if (CyclistPacketInterface* rider = GetEntry(i))
            rider->SetValue(field.m_iValue, value);
    });
    ApplyAppended();
    NotifyRead();
}

RoadRaceCyclistInfosPacket::RoadRaceCyclistInfosPacket(int32_t numRiders, int32_t bufferEntries)
    : CyclistInfosPacket(numRiders, bufferEntries, s_astRoadRace)
{
}

void RoadRaceCyclistInfosPacket::WriteAppended()
{
    BitData& bits = *m_poDataBuffer;
    // Always one favourites' value, NO_FAVOURITE when no rider heads the group: the reader
    // always reads one.
    int32_t favourite = NO_FAVOURITE;
    for (int32_t i = 0; i < m_iNumEntries; ++i)
    {
        CyclistPacketInterface* rider = GetEntry(i);
        if (rider && rider->GetHeadsFavouritesGroup() != 0)
        {
            favourite = i;
            break;
        }
    }
    bits.WriteInt(favourite, DATA_TYPE_FAVOURITE);

    int32_t count = 0;
    for (int32_t i = 0; i < m_iNumEntries; ++i)
        if (CyclistPacketInterface* rider = GetEntry(i); rider && rider->GetReceivingEffort() != 0)
            ++count;
    bits.WriteInt(count, DATA_TYPE_EFFORT_COUNT);
    for (int32_t i = 0; i < m_iNumEntries; ++i)
    {
        CyclistPacketInterface* rider = GetEntry(i);
        if (!rider || rider->GetReceivingEffort() == 0)
            continue;
        bits.WriteInt(i, DATA_TYPE_EFFORT_RIDER);
        bits.WriteFloat(rider->GetEffort(), DATA_TYPE_EFFORT_VALUE);
        rider->SetReceivingEffort(0);
    }
}

void RoadRaceCyclistInfosPacket::DecodeAppended()
{
    BitData& bits = *m_poDataBuffer;
    m_aReceivingEffort.clear();
    const int32_t iFirstInFavoritesGroup = bits.ReadInt(DATA_TYPE_FAVOURITE);
    const bool favouriteValid = iFirstInFavoritesGroup >= 0 && iFirstInFavoritesGroup < m_iNumEntries;
    TWK_ASSERT_AS(2, favouriteValid || iFirstInFavoritesGroup == NO_FAVOURITE || bits.HasReadError(),
                  "iFirstInFavoritesGroup>=0&&iFirstInFavoritesGroup<m_iNumEntries", "bad iFirstInFavoritesGroup");
    m_iFirstInFavoritesGroup = favouriteValid ? iFirstInFavoritesGroup : NO_FAVOURITE;

    const int32_t count = bits.ReadInt(DATA_TYPE_EFFORT_COUNT);
    for (int32_t k = 0; k < count && !bits.HasReadError(); ++k)
    {
        const int32_t iCyclistReceivingEffort = bits.ReadInt(DATA_TYPE_EFFORT_RIDER);
        if (bits.HasReadError())
            break;
        const bool valid = iCyclistReceivingEffort >= 0 && iCyclistReceivingEffort < m_iNumEntries;
        TWK_ASSERT_AS(2, valid, "iCyclistReceivingEffort>=0&&iCyclistReceivingEffort<m_iNumEntries",
                      "bad iCyclistReceivingEffort");
        if (valid)
            m_aReceivingEffort.emplace_back(iCyclistReceivingEffort, bits.ReadFloat(DATA_TYPE_EFFORT_VALUE));
    }
}

void RoadRaceCyclistInfosPacket::ApplyAppended()
{
    for (int32_t i = 0; i < m_iNumEntries; ++i)
        if (CyclistPacketInterface* rider = GetEntry(i))
            rider->SetHeadsFavouritesGroup(0);
    if (m_iFirstInFavoritesGroup != NO_FAVOURITE)
        if (CyclistPacketInterface* rider = GetEntry(m_iFirstInFavoritesGroup))
            rider->SetHeadsFavouritesGroup(1);
    for (const auto& [index, effort] : m_aReceivingEffort)
        if (CyclistPacketInterface* rider = GetEntry(index))
            rider->SetEffort(effort);
}

#define TWK_CYCLIST_INFOS_VARIANT(name, table)                                                         \
    name::name(int32_t numRiders, int32_t bufferEntries) : CyclistInfosPacket(numRiders, bufferEntries, table) {}

TWK_CYCLIST_INFOS_VARIANT(TimeTrialCyclistInfosPacket, s_astTimeTrial)
TWK_CYCLIST_INFOS_VARIANT(TeamTimeTrialCyclistInfosPacket, s_astTeamTimeTrial)
TWK_CYCLIST_INFOS_VARIANT(TrackPointsRaceCyclistInfosPacket, s_astTrackPoints)
TWK_CYCLIST_INFOS_VARIANT(TrackKeirinCyclistInfosPacket, s_astTrackKeirin)
TWK_CYCLIST_INFOS_VARIANT(Track200mCyclistInfosPacket, s_astTrack200m)
TWK_CYCLIST_INFOS_VARIANT(TrackEliminationCyclistInfosPacket, s_astTrackElimination)
TWK_CYCLIST_INFOS_VARIANT(TrackSprintCyclistInfosPacket, s_astTrackSprint)
#undef TWK_CYCLIST_INFOS_VARIANT

eCyclistInfosVariant CyclistInfosPacket_VariantForRaceView(int32_t iRaceKind, int32_t iTrackMode)
{
    switch (iRaceKind)
    {
    case 1:
        return eCyclistInfos_RoadRace;
    case 2:
        return eCyclistInfos_TimeTrial;
    case 3:
        return eCyclistInfos_TeamTimeTrial;
    case 4:
        switch (iTrackMode)
        {
        case 1:
            return eCyclistInfos_TrackPointsRace;
        case 2:
        case 6:
            return eCyclistInfos_TrackKeirin;
        case 3:
            return eCyclistInfos_Track200m;
        case 4:
            return eCyclistInfos_TrackElimination;
        case 5:
            return eCyclistInfos_TrackSprint;
        default:
            TWK_ASSERT_AS(2, false, "false", "Unknown track race mode");
            return eCyclistInfos_Unknown;
        }
    default:
        TWK_ASSERT_AS(2, false, "false", "uncoded case");
        return eCyclistInfos_Unknown;
    }
}

namespace
{
template <class TVariant>
std::unique_ptr<CyclistInfosPacket> Make(int32_t numRiders, int32_t bufferEntries)
{
    return std::make_unique<TVariant>(numRiders, bufferEntries);
}

// In eCyclistInfosVariant order.
constexpr std::unique_ptr<CyclistInfosPacket> (*s_apfnMake[eCyclistInfos_Count])(int32_t, int32_t) = {
    Make<RoadRaceCyclistInfosPacket>,        Make<TimeTrialCyclistInfosPacket>,
    Make<TeamTimeTrialCyclistInfosPacket>,   Make<TrackPointsRaceCyclistInfosPacket>,
    Make<TrackKeirinCyclistInfosPacket>,     Make<Track200mCyclistInfosPacket>,
    Make<TrackEliminationCyclistInfosPacket>, Make<TrackSprintCyclistInfosPacket>,
};
} // namespace

std::unique_ptr<CyclistInfosPacket> CyclistInfosPacket_Create(eCyclistInfosVariant eVariant, int32_t numRiders,
                                                              int32_t bufferEntries)
{
    if (eVariant < 0 || eVariant >= eCyclistInfos_Count)
        return nullptr;
    return s_apfnMake[eVariant](numRiders, bufferEntries);
}
