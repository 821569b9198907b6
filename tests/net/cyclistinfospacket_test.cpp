#include "racepacket_fakes.h"

#include <gtest/gtest.h>

using namespace nettest;
using namespace racetest;

namespace
{
class CyclistInfosTest : public NetTest
{
};

struct SVariantCase
{
    eCyclistInfosVariant variant;
    size_t dataTypes;
};

const SVariantCase s_astVariants[] = {
    {eCyclistInfos_RoadRace, 42},        {eCyclistInfos_TimeTrial, 7},        {eCyclistInfos_TeamTimeTrial, 8},
    {eCyclistInfos_TrackPointsRace, 10}, {eCyclistInfos_TrackKeirin, 8},      {eCyclistInfos_Track200m, 8},
    {eCyclistInfos_TrackElimination, 9}, {eCyclistInfos_TrackSprint, 10},
};

// A value inside the field's format for rider i (negative for odd riders of signed fields).
double SampleValue(const CyclistInfosPacket_SField& field, int entire, int rider, size_t index)
{
    const bool isFloat = CyclistPacketInterface::IsFloatValue(field.m_iValue);
    double value;
    if (isFloat)
        value = static_cast<double>((rider * 37 + static_cast<int>(index) * 11) % ((1 << entire) * 8)) / 8.0 + 0.03;
    else
        value = static_cast<double>((rider * 5 + static_cast<int>(index) * 3 + 1) % (1 << entire));
    if (field.m_iSignBit && (rider % 2) == 1)
        value = -value;
    if (field.m_eChange == CyclistInfosPacket_SField::eChangeMinus100)
        value += 100.0;
    if (field.m_eChange == CyclistInfosPacket_SField::eChangeLimit1000)
        value = rider == 0 ? 2500.0 : (rider == 1 ? -3000.0 : value);
    return isFloat ? static_cast<double>(static_cast<float>(value)) : value;
}

double ExpectedValue(const CyclistInfosPacket_SField& field, int decimals, double sent)
{
    if (!CyclistPacketInterface::IsFloatValue(field.m_iValue))
        return sent;
    if (field.m_eChange == CyclistInfosPacket_SField::eChangeMinus100)
        return Quantised(sent - 100.0, decimals) + 100.0;
    if (field.m_eChange == CyclistInfosPacket_SField::eChangeLimit1000)
        return Quantised(std::clamp(sent, -1000.0, 1000.0), decimals);
    return Quantised(sent, decimals);
}
} // namespace

// Every variant at both levels: a packet written from the server's riders and read through a
// compressed frame gives every value back within its format's quantisation, with no report.
TEST_F(CyclistInfosTest, EveryVariantAndLevelRoundTrips)
{
    constexpr int riders = 6;
    for (const SVariantCase& c : s_astVariants)
        for (int level : {eRacePacketLOD_Network, eRacePacketLOD_Local})
        {
            SCOPED_TRACE(testing::Message() << "variant " << c.variant << " level " << level);
            twktest::CapturedLog log;
            auto server = CyclistInfosPacket_Create(c.variant, riders, riders);
            ASSERT_NE(server, nullptr);
            EXPECT_EQ(server->GetFields().size(), c.dataTypes);
            EXPECT_EQ(server->GetPacketKind(), eInRacePacket_CyclistInfos);
            EXPECT_EQ(server->GetPacketLOD(), eRacePacketLOD_NotInitialized);
            FakeView view(c.variant, riders, -1, 1);
            std::vector<FakeRider> sources(riders);
            for (int i = 0; i < riders; ++i)
            {
                server->RegisterCyclist(i, &sources[static_cast<size_t>(i)]);
                const auto fields = server->GetFields();
                for (size_t d = 0; d < fields.size(); ++d)
                    if (fields[d].m_iValue != 0)
                        sources[static_cast<size_t>(i)].m_adValues[static_cast<size_t>(fields[d].m_iValue)] = SampleValue(
                            fields[d], level ? fields[d].m_iEntireL1 : fields[d].m_iEntireL0, i, d);
            }
            server->SetPacketLOD(level);
            const Bytes packet = PackedBytes(*server, 12.5f);
            EXPECT_EQ(packet.size(), 16u + 4u + c.dataTypes * riders * 4u) << "the whole bit buffer travels";
            ASSERT_TRUE(view.infos->ReadFromBuffer(packet.data(), static_cast<uint32_t>(packet.size())));
            EXPECT_EQ(view.infos->GetPacketLOD(), level);
            EXPECT_EQ(view.infos->GetHeader().m_fDeltaTimeFromStartRaceInS, 12.5f);
            EXPECT_EQ(view.listener.kinds, std::vector<int32_t>{eInRacePacket_CyclistInfos});

            const auto fields = server->GetFields();
            for (int i = 0; i < riders; ++i)
                for (const auto& field : fields)
                {
                    if (field.m_iValue == 0)
                        continue;
                    const double sent = sources[static_cast<size_t>(i)].m_adValues[static_cast<size_t>(field.m_iValue)];
                    EXPECT_DOUBLE_EQ(view.riders[static_cast<size_t>(i)]->m_adValues[static_cast<size_t>(field.m_iValue)],
                                     ExpectedValue(field, level ? field.m_iDecimalL1 : field.m_iDecimalL0, sent))
                        << "rider " << i << " value " << field.m_iValue;
                }
            EXPECT_EQ(log.Text().find("ASSERT"), std::string::npos) << log.Text();
        }
}

TEST_F(CyclistInfosTest, QuantisationOfNamedValues)
{
    struct SCase
    {
        eCyclistInfosVariant variant;
        int level;
        int value;
        double sent;
        double read;
    };
    const SCase cases[] = {
        {eCyclistInfos_TimeTrial, 0, 12, 185.0, 185.0},   {eCyclistInfos_TeamTimeTrial, 1, 12, 185.0, 185.0},
        {eCyclistInfos_RoadRace, 0, 13, 6.53, 6.5},        {eCyclistInfos_RoadRace, 1, 13, 6.53, 6.5},
        {eCyclistInfos_RoadRace, 1, 13, 7.99, 7.875},      {eCyclistInfos_TimeTrial, 1, 13, 7.99, 7.875},
        {eCyclistInfos_RoadRace, 0, 41, 2500.0, 1000.0},   {eCyclistInfos_RoadRace, 1, 41, -3000.0, -1000.0},
        {eCyclistInfos_RoadRace, 0, 12, 185.7, 185.0},     {eCyclistInfos_Track200m, 0, 52, 11.1234, 11.123046875},
        {eCyclistInfos_TrackKeirin, 1, 48, 0.5, 0.5},      {eCyclistInfos_RoadRace, 1, 14, 1.99, 1.984375},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "variant " << c.variant << " value " << c.value << " sent " << c.sent);
        auto server = CyclistInfosPacket_Create(c.variant, 1, 1);
        FakeRider rider;
        rider.m_adValues[static_cast<size_t>(c.value)] = c.sent;
        server->RegisterCyclist(0, &rider);
        server->SetPacketLOD(c.level);
        const Bytes packet = PackedBytes(*server);
        FakeView view(c.variant, 1, -1, 1);
        ASSERT_TRUE(view.infos->ReadFromBuffer(packet.data(), static_cast<uint32_t>(packet.size())));
        EXPECT_DOUBLE_EQ(view.riders[0]->m_adValues[static_cast<size_t>(c.value)], static_cast<double>(static_cast<float>(c.read)));
    }
}

TEST_F(CyclistInfosTest, TimeTrialHeartRateTravelsAsItsExcessOverOneHundred)
{
    TimeTrialCyclistInfosPacket server(1, 1);
    FakeRider rider;
    rider.m_adValues[12] = 185.0;
    server.RegisterCyclist(0, &rider);
    server.SetPacketLOD(eRacePacketLOD_Network);
    const Bytes packet = PackedBytes(server);
    // Data type 2 follows the action (6 bits) and the order (5 bits).
    EXPECT_EQ(GetBits(packet, 20 * 8 + 11, 7), 85u);
}

namespace
{
// Offset in bits, inside the packed bits, of the road variant's appended values.
size_t RoadTailOffset(const CyclistInfosPacket& packet)
{
    size_t bits = 0;
    const auto fields = packet.GetFields();
    for (size_t d = 0; d < fields.size(); ++d)
        if (fields[d].m_iValue != 0)
            bits += static_cast<size_t>(packet.GetDataBuffer().GetDataType(static_cast<int32_t>(d))->GetWidth()) *
                    static_cast<size_t>(packet.GetNumEntries());
    return bits;
}

struct RoadRace
{
    static constexpr int riders = 20;
    RoadRaceCyclistInfosPacket server{riders, riders};
    std::vector<FakeRider> sources{riders};
    FakeView view{eCyclistInfos_RoadRace, riders, -1, 1};
    RoadRace()
    {
        for (int i = 0; i < riders; ++i)
        {
            server.RegisterCyclist(i, &sources[static_cast<size_t>(i)]);
            sources[static_cast<size_t>(i)].m_adValues[43] = 40.0 + i + 0.75;
            view.riders[static_cast<size_t>(i)]->m_adValues[43] = -1.0;
            view.riders[static_cast<size_t>(i)]->m_adValues[35] = 1.0;
        }
        server.SetPacketLOD(eRacePacketLOD_Network);
    }
    Bytes Pack() { return PackedBytes(server); }
    bool Read(const Bytes& packet) { return view.infos->ReadFromBuffer(packet.data(), static_cast<uint32_t>(packet.size())); }
    double ViewValue(int rider, int value) { return view.riders[static_cast<size_t>(rider)]->m_adValues[static_cast<size_t>(value)]; }
};
} // namespace

TEST_F(CyclistInfosTest, RoadRaceAppendsTheEffortListAndClearsItsFlags)
{
    RoadRace race;
    race.sources[3].m_adValues[36] = 1;
    race.sources[17].m_adValues[36] = 1;
    race.sources[5].m_adValues[35] = 1;
    race.sources[9].m_adValues[35] = 1;
    const Bytes first = race.Pack();
    EXPECT_EQ(race.sources[3].m_adValues[36], 0.0) << "cleared once sent";
    EXPECT_EQ(race.sources[17].m_adValues[36], 0.0);

    const size_t tail = 20 * 8 + RoadTailOffset(race.server);
    EXPECT_EQ(GetBits(first, tail, 8), 5u) << "first rider heading the favourites' group";
    EXPECT_EQ(GetBits(first, tail + 8, 8), 2u);
    EXPECT_EQ(GetBits(first, tail + 16, 8), 3u);
    EXPECT_EQ(GetBits(first, tail + 24, 7), 43u);
    EXPECT_EQ(GetBits(first, tail + 31, 8), 17u);
    EXPECT_EQ(GetBits(first, tail + 39, 7), 57u);

    ASSERT_TRUE(race.Read(first));
    for (int i = 0; i < RoadRace::riders; ++i)
    {
        EXPECT_EQ(race.ViewValue(i, 35), i == 5 ? 1.0 : 0.0) << i;
        EXPECT_EQ(race.ViewValue(i, 43), i == 3 ? 43.0 : (i == 17 ? 57.0 : -1.0)) << i;
    }

    race.sources[8].m_adValues[36] = 1;
    const Bytes second = race.Pack();
    EXPECT_EQ(GetBits(second, tail + 8, 8), 1u) << "only the riders flagged since";
    EXPECT_EQ(GetBits(second, tail + 16, 8), 8u);
}

// With no rider heading the favourites' group the writer still sends one value, the "none"
// value the reader expects: the effort list behind it stays aligned and nothing is reported.
TEST_F(CyclistInfosTest, RoadRaceWithoutFavouriteStaysAligned)
{
    twktest::CapturedLog log;
    RoadRace race;
    race.sources[4].m_adValues[36] = 1;
    const Bytes packet = race.Pack();
    const size_t tail = 20 * 8 + RoadTailOffset(race.server);
    EXPECT_EQ(GetBits(packet, tail, 8), static_cast<uint32_t>(RoadRaceCyclistInfosPacket::NO_FAVOURITE));
    ASSERT_TRUE(race.Read(packet));
    EXPECT_EQ(race.ViewValue(4, 43), 44.0);
    for (int i = 0; i < RoadRace::riders; ++i)
        EXPECT_EQ(race.ViewValue(i, 35), 0.0);
    EXPECT_EQ(log.Text().find("ASSERT"), std::string::npos) << log.Text();
}

TEST_F(CyclistInfosTest, RoadRaceBadIndexesFromThePeerAreReported)
{
    twktest::CapturedLog log;
    RoadRace race;
    race.sources[4].m_adValues[36] = 1;
    race.sources[6].m_adValues[36] = 1;
    Bytes packet = race.Pack();
    const size_t tail = 20 * 8 + RoadTailOffset(race.server);
    SetBits(packet, tail, 8, 200);      // favourite outside the riders, not "none"
    SetBits(packet, tail + 16, 8, 99);  // first effort rider outside the riders: no value follows
    // Shift the second pair to where the reader looks for it after the refused index.
    SetBits(packet, tail + 24, 8, 6);
    SetBits(packet, tail + 32, 7, 33);
    ASSERT_TRUE(race.Read(packet));
    EXPECT_EQ(Reports(log, "bad iFirstInFavoritesGroup", "iFirstInFavoritesGroup>=0&&iFirstInFavoritesGroup<m_iNumEntries"), 1);
    EXPECT_EQ(Reports(log, "bad iCyclistReceivingEffort", "iCyclistReceivingEffort>=0&&iCyclistReceivingEffort<m_iNumEntries"), 1);
    EXPECT_EQ(race.ViewValue(6, 43), 33.0);
    EXPECT_EQ(race.ViewValue(4, 43), -1.0);
    for (int i = 0; i < RoadRace::riders; ++i)
        EXPECT_EQ(race.ViewValue(i, 35), 0.0);
}

// An effort list longer than the packet holds is not read past the bits: the packet is dropped
// and no rider changes.
TEST_F(CyclistInfosTest, RoadRaceEffortListBeyondThePacketIsDropped)
{
    twktest::CapturedLog log;
    RoadRace race;
    for (auto& source : race.sources)
        source.m_adValues[1] = 5;
    Bytes packet = race.Pack();
    const size_t tail = 20 * 8 + RoadTailOffset(race.server);
    SetBits(packet, tail + 8, 8, 255);
    for (size_t bit = tail + 16; bit + 8 <= packet.size() * 8; bit += 8)
        SetBits(packet, bit, 8, 1);
    packet.resize(tail / 8 + 40); // room for a few of the 255 pairs only
    EXPECT_FALSE(race.Read(packet));
    EXPECT_EQ(Reports(log, "NetActor : packet shorter than its layout, dropped", "decoded"), 1);
    EXPECT_EQ(race.ViewValue(1, 35), 1.0) << "untouched";
    EXPECT_EQ(race.ViewValue(1, 43), -1.0);
    for (int i = 0; i < RoadRace::riders; ++i)
        EXPECT_EQ(race.ViewValue(i, 1), 0.0) << "no value read";
    EXPECT_TRUE(race.view.listener.kinds.empty());
    EXPECT_EQ(race.view.infos->GetClock().m_iNewData, 0);
}

TEST_F(CyclistInfosTest, RaceViewChoosesTheVariantByRaceKind)
{
    struct SCase
    {
        int kind, mode;
        eCyclistInfosVariant variant;
        const char* report;
    };
    const SCase cases[] = {
        {1, 0, eCyclistInfos_RoadRace, nullptr},        {2, 0, eCyclistInfos_TimeTrial, nullptr},
        {3, 0, eCyclistInfos_TeamTimeTrial, nullptr},   {4, 1, eCyclistInfos_TrackPointsRace, nullptr},
        {4, 2, eCyclistInfos_TrackKeirin, nullptr},     {4, 6, eCyclistInfos_TrackKeirin, nullptr},
        {4, 3, eCyclistInfos_Track200m, nullptr},       {4, 4, eCyclistInfos_TrackElimination, nullptr},
        {4, 5, eCyclistInfos_TrackSprint, nullptr},     {4, 7, eCyclistInfos_Unknown, "Unknown track race mode"},
        {5, 1, eCyclistInfos_Unknown, "uncoded case"},
    };
    for (const SCase& c : cases)
    {
        twktest::CapturedLog log;
        EXPECT_EQ(CyclistInfosPacket_VariantForRaceView(c.kind, c.mode), c.variant) << c.kind << "/" << c.mode;
        EXPECT_EQ(Reports(log, c.report ? c.report : "", "false"), c.report ? 1 : 0);
    }
    EXPECT_EQ(CyclistInfosPacket_Create(eCyclistInfos_Unknown, 3, 3), nullptr);
}

TEST_F(CyclistInfosTest, LayoutOnlyForCodedLevels)
{
    twktest::CapturedLog log;
    RoadRaceCyclistInfosPacket packet(2, 2);
    packet.SetPacketLOD(eRacePacketLOD_Local);
    EXPECT_TRUE(packet.GetDataBuffer().IsDataTypeUsed(41));
    EXPECT_EQ(packet.GetDataBuffer().GetDataType(13)->GetDecimalBits(), 7);
    packet.SetPacketLOD(eRacePacketLOD_Network);
    EXPECT_EQ(packet.GetDataBuffer().GetDataType(13)->GetDecimalBits(), 3);
    packet.SetPacketLOD(3);
    EXPECT_EQ(Reports(log, "uncoded packet LOD...", "m_ePacketLOD==eRacePacketLOD_Network||m_ePacketLOD==eRacePacketLOD_Local"), 1);
    for (int d = 0; d < 42; ++d)
        EXPECT_FALSE(packet.GetDataBuffer().IsDataTypeUsed(d));
}
