#include "racepacket_fakes.h"

#include <gtest/gtest.h>

using namespace nettest;
using namespace racetest;

namespace
{
class PositionPacketTest : public NetTest
{
};

// A server packet over n actors at the given level.
struct ServerPositions
{
    PositionPacket packet;
    std::vector<FakeActor> actors;
    ServerPositions(int n, int level) : packet(eInRacePacket_Position, n, n), actors(static_cast<size_t>(n))
    {
        for (int i = 0; i < n; ++i)
            packet.RegisterActor(i, &actors[static_cast<size_t>(i)]);
        packet.SetPacketLOD(level);
    }
    // Positions base, base + spread; speeds likewise.
    void Spread(float positionSpread, float speedSpread)
    {
        for (size_t i = 0; i < actors.size(); ++i)
        {
            actors[i].m_fPosition = 1000.25f + (i + 1 == actors.size() ? positionSpread : 0.0f);
            actors[i].m_fSpeed = 10.0f + (i + 1 == actors.size() ? speedSpread : 0.0f);
        }
    }
};
} // namespace

TEST_F(PositionPacketTest, NeededBitsFollowTheSpread)
{
    struct SCase
    {
        float spread;
        int bits;
    };
    const SCase cases[] = {{0.0f, 1}, {0.4f, 1}, {1.0f, 2}, {1.5f, 2}, {3.0f, 3}, {4.0f, 3}, {6.5f, 3}, {7.0f, 4}, {255.0f, 9}};
    for (const SCase& c : cases)
        EXPECT_EQ(PositionPacket::NeededBits(100.0f, 100.0f + c.spread), c.bits) << c.spread;

    ServerPositions empty(0, eRacePacketLOD_Local);
    empty.packet.CompressAndSend(0.0f);
    EXPECT_EQ(empty.packet.GetPositionPrecision(), 1) << "with no entries the needed counts are 1";
    EXPECT_EQ(empty.packet.GetSpeedPrecision(), 1);
}

TEST_F(PositionPacketTest, RoundTripAtBothLevels)
{
    for (int level : {eRacePacketLOD_Network, eRacePacketLOD_Local})
    {
        SCOPED_TRACE(level);
        twktest::CapturedLog log;
        ServerPositions server(5, level);
        const float positions[] = {5012.8f, 5000.03f, 5031.77f, 5020.5f, 5008.126f};
        const float speeds[] = {12.3f, 14.9f, 11.01f, 13.5f, 12.0f};
        const float lines[] = {0.0f, 0.5f, 1.0f, 0.25f, 0.9f};
        for (size_t i = 0; i < 5; ++i)
            server.actors[i] = {positions[i], speeds[i], 7.0f, lines[i]};
        const Bytes packet = PackedBytes(server.packet, 3.0f);
        EXPECT_EQ(server.packet.GetPositionPrecision(), 6) << "spread 31.74: 32 needs 6 bits";
        EXPECT_EQ(server.packet.GetSpeedPrecision(), 3);
        EXPECT_EQ(server.packet.GetMinPosition(), 5000.0f);
        EXPECT_EQ(server.packet.GetMinSpeed(), 11.0f);

        PositionPacket view(eInRacePacket_Position, 5, 0);
        std::vector<FakeActor> targets(5);
        for (int i = 0; i < 5; ++i)
            view.RegisterActor(i, &targets[static_cast<size_t>(i)]);
        ASSERT_TRUE(view.ReadFromBuffer(packet.data(), static_cast<uint32_t>(packet.size())));
        EXPECT_EQ(view.GetPacketLOD(), level);
        EXPECT_EQ(view.GetPositionPrecision(), 6);
        const int decimals = PositionPacket::DecimalBits(level);
        for (size_t i = 0; i < 5; ++i)
        {
            EXPECT_FLOAT_EQ(targets[i].m_fPosition, 5000.0f + static_cast<float>(Quantised(positions[i] - 5000.0f, decimals)));
            EXPECT_FLOAT_EQ(targets[i].m_fSpeed, 11.0f + static_cast<float>(Quantised(speeds[i] - 11.0f, decimals)));
            EXPECT_FLOAT_EQ(targets[i].m_fLine, std::trunc(lines[i] * 63.0f) / 63.0f);
            EXPECT_EQ(targets[i].m_fThird, 0.0f) << "not sent";
        }
        EXPECT_FLOAT_EQ(targets[2].m_fLine, 1.0f);
        EXPECT_NEAR(targets[1].m_fLine, 0.492f, 0.0005f);
        EXPECT_EQ(log.Text().find("ASSERT"), std::string::npos) << log.Text();
    }
}

TEST_F(PositionPacketTest, PrecisionGrowsAtOnceAndShrinksAfterASustainedSurplus)
{
    struct SCase
    {
        float speedSpread;   // kept while the positions need fewer bits
        int packetOfShrink;  // the packet of the surplus that shrinks the layout
    };
    // Both counts above the need: the counter loses 4 a packet; only the position count above
    // and the speed count exact: 1 a packet.
    for (const SCase c : {SCase{0.0f, 16}, SCase{200.0f, 61}})
    {
        ServerPositions server(3, eRacePacketLOD_Network);
        server.Spread(200.0f, 200.0f);
        server.packet.CompressAndSend(0.0f);
        ASSERT_EQ(server.packet.GetPositionPrecision(), 8);
        ASSERT_EQ(server.packet.GetSpeedPrecision(), 8);
        ASSERT_EQ(server.packet.GetPrecisionCounter(), 60);
        server.Spread(20.0f, c.speedSpread);
        for (int n = 1; n <= c.packetOfShrink; ++n)
        {
            server.packet.CompressAndSend(0.0f);
            if (n < c.packetOfShrink)
            {
                ASSERT_EQ(server.packet.GetPositionPrecision(), 8) << "packet " << n;
            }
        }
        EXPECT_EQ(server.packet.GetPositionPrecision(), 5);
        EXPECT_EQ(server.packet.GetSpeedPrecision(), c.speedSpread > 0.0f ? 8 : 1);
        EXPECT_EQ(server.packet.GetPrecisionCounter(), 60);
    }

    ServerPositions server(3, eRacePacketLOD_Network);
    server.Spread(200.0f, 0.0f);
    server.packet.CompressAndSend(0.0f);
    ASSERT_EQ(server.packet.GetPositionPrecision(), 8);
    server.Spread(300.0f, 0.0f); // needs 9
    server.packet.CompressAndSend(0.0f);
    EXPECT_EQ(server.packet.GetPositionPrecision(), 9) << "grows in the same packet";
    EXPECT_EQ(server.packet.GetDataBuffer().GetDataType(0)->GetEntireBits(), 9);
}

TEST_F(PositionPacketTest, LevelChangeKeepsCountsAndReappliesThemWhenTheCounterIsSpent)
{
    ServerPositions server(2, eRacePacketLOD_Network);
    server.Spread(200.0f, 0.0f);
    server.packet.CompressAndSend(0.0f);
    server.packet.SetPacketLOD(eRacePacketLOD_Local);
    EXPECT_EQ(server.packet.GetDataBuffer().GetDataType(0)->GetDecimalBits(), 5);
    EXPECT_EQ(server.packet.GetPositionPrecision(), 8);
    EXPECT_EQ(server.packet.GetPrecisionCounter(), 60);
}

TEST_F(PositionPacketTest, WeatherHeaderTakesTwentyEightBytes)
{
    FakeWeather weather;
    weather.m_fSnowIntensity = 0.75f;
    weather.m_afWind[0] = 3.0f;
    weather.m_afWind[1] = -4.0f;
    weather.m_afWind[2] = 0.5f;
    PositionAndWeatherPacket server(2, 2, &weather);
    server.SetWeatherKind(4);
    FakeActor cars[2] = {{100.0f, 9.0f, 0.0f, 0.5f}, {120.5f, 11.0f, 0.0f, 0.25f}};
    server.RegisterActor(0, &cars[0]);
    server.RegisterActor(1, &cars[1]);
    server.SetPacketLOD(eRacePacketLOD_Local);
    const Bytes packet = PackedBytes(server);
    ASSERT_EQ(packet.size(), 16u + 28u + 3u * 2u * 4u);
    // The packed bits start at byte 44: entry 1 first, relative position 20.5 in 5.5 bits.
    EXPECT_EQ(GetBits(packet, 44 * 8, 10), 20u * 32u + 16u);

    FakeWeather viewWeather;
    PositionAndWeatherPacket view(2, 0, &viewWeather);
    FakeActor records[2];
    view.RegisterActor(0, &records[0]);
    view.RegisterActor(1, &records[1]);
    EXPECT_EQ(view.SetAdditionalHeader(packet.data() + 16, 28, eInRacePacket_PositionAndWeather), 28);
    ASSERT_TRUE(view.ReadFromBuffer(packet.data(), static_cast<uint32_t>(packet.size())));
    EXPECT_EQ(view.GetWeatherKind(), 4);
    EXPECT_EQ(viewWeather.m_fSnowIntensity, 0.75f);
    EXPECT_EQ(viewWeather.m_afWind[1], -4.0f);
    EXPECT_EQ(records[1].m_fPosition, 120.5f);
    EXPECT_EQ(records[0].m_fSpeed, 9.0f);
}

TEST_F(PositionPacketTest, HeaderFieldsThatDoNotFitAreReported)
{
    twktest::CapturedLog log;
    ServerPositions server(1, eRacePacketLOD_Network);
    server.actors[0] = {70000.0f, 600.0f, 0.0f, 0.0f};
    int32_t size = 0;
    server.packet.CompressAndSend(0.0f);
    server.packet.GetAdditionalHeader(size);
    EXPECT_EQ(size, 8);
    EXPECT_EQ(Reports(log, "not enough precision", "m_uHeader.stPosition.m_iMinPosition==m_fMinPosition"), 1);
    EXPECT_EQ(Reports(log, "not enough precision", "m_uHeader.stPosition.m_iMinSpeed==m_fMinSpeed"), 1);
}

// Headers from the peer asking for a level or a bit format the packing cannot read are refused:
// the packet is dropped with a report and the layout and the actors stay as they were.
TEST_F(PositionPacketTest, RefusedHeadersDropThePacket)
{
    ServerPositions server(2, eRacePacketLOD_Local);
    server.Spread(3.0f, 1.0f);
    const Bytes good = PackedBytes(server.packet);
    struct SCase
    {
        uint32_t word0;
        const char* why;
    };
    const SCase cases[] = {
        {2u | (3u << 2) | (2u << 7), "level 2 (not initialised)"},
        {3u | (3u << 2) | (2u << 7), "level -1"},
        {1u | (28u << 2) | (2u << 7), "28 + 5 bits at level 1"},
        {0u | (31u << 2) | (2u << 7), "31 integer bits"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.why);
        twktest::CapturedLog log;
        PositionPacket view(eInRacePacket_Position, 2, 0);
        FakeActor targets[2];
        view.RegisterActor(0, &targets[0]);
        view.RegisterActor(1, &targets[1]);
        ASSERT_TRUE(view.ReadFromBuffer(good.data(), static_cast<uint32_t>(good.size())));
        const float position = targets[0].m_fPosition;
        targets[1].m_fSpeed = -1.0f;
        Bytes bad = good;
        Net_PutU32(bad.data() + 16, c.word0);
        EXPECT_FALSE(view.ReadFromBuffer(bad.data(), static_cast<uint32_t>(bad.size())));
        EXPECT_EQ(Reports(log, "NetActor : bad additional header, dropped", "iAdditionalHeaderSize>=0"), 1);
        EXPECT_EQ(view.GetPacketLOD(), eRacePacketLOD_Local);
        EXPECT_EQ(view.GetPositionPrecision(), 3);
        EXPECT_EQ(targets[0].m_fPosition, position);
        EXPECT_EQ(targets[1].m_fSpeed, -1.0f);
    }
}

TEST_F(PositionPacketTest, ActorPositionOutsideTheEntriesIsTheHighest)
{
    twktest::CapturedLog log;
    PositionPacket packet(eInRacePacket_Position, 3, 0);
    FakeActor actors[3] = {{10.0f}, {42.0f}, {17.0f}};
    for (int i = 0; i < 3; ++i)
        packet.RegisterActor(i, &actors[i]);
    EXPECT_EQ(packet.GetActorPosition(2), 17.0f);
    EXPECT_EQ(packet.GetActorPosition(3), 42.0f);
    EXPECT_EQ(packet.GetActorPosition(-1), 42.0f);
    EXPECT_EQ(Reports(log, "Actor not found", "false"), 2);
    PositionPacket behind(eInRacePacket_Position, 1, 0);
    FakeActor back{-5.0f};
    behind.RegisterActor(0, &back);
    EXPECT_EQ(behind.GetActorPosition(7), 0.0f) << "0 when no entry is higher";
}

TEST_F(PositionPacketTest, CameraPacketCarriesRiderAndCameraValue)
{
    CameraInfosPacket server(3, 3);
    FakeCamera cameras[3];
    cameras[0].m_iRider = 17;
    cameras[0].m_iCameraValue = 3;
    cameras[2].m_iRider = 0;
    cameras[2].m_iCameraValue = 1;
    for (int i = 0; i < 3; ++i)
        server.RegisterCamera(i, &cameras[i]);
    server.SetPacketLOD(eRacePacketLOD_Network);
    const Bytes packet = PackedBytes(server);
    EXPECT_EQ(GetBits(packet, 20 * 8 + 8, 8), 255u) << "entry 1 accompanies no rider";
    CameraInfosPacket view(3, 0);
    FakeCamera records[3];
    for (int i = 0; i < 3; ++i)
        view.RegisterCamera(i, &records[i]);
    ASSERT_TRUE(view.ReadFromBuffer(packet.data(), static_cast<uint32_t>(packet.size())));
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(records[i].m_iRider, cameras[i].m_iRider);
        EXPECT_EQ(records[i].m_iCameraValue, cameras[i].m_iCameraValue);
    }

    CameraInfosPacket none(0, 0);
    none.SetPacketLOD(eRacePacketLOD_Local);
    const Bytes headersOnly = PackedBytes(none);
    EXPECT_EQ(headersOnly.size(), 20u) << "with no vehicles only the headers";
    CameraInfosPacket noneView(0, 0);
    EXPECT_TRUE(noneView.ReadFromBuffer(headersOnly.data(), static_cast<uint32_t>(headersOnly.size())));
}

TEST_F(PositionPacketTest, RegisteringNothingIsReported)
{
    twktest::CapturedLog log;
    PositionPacket positions(eInRacePacket_Position, 2, 0);
    CameraInfosPacket cameras(2, 0);
    RoadRaceCyclistInfosPacket infos(2, 0);
    positions.RegisterActor(0, nullptr);
    cameras.RegisterCamera(0, nullptr);
    infos.RegisterCyclist(0, nullptr);
    EXPECT_EQ(Reports(log, "registering a NULL Actor!", "_poActor!=NULL"), 1);
    EXPECT_EQ(Reports(log, "registering a NULL Camera!", "_poCamera!=NULL"), 1);
    EXPECT_EQ(Reports(log, "registering a NULL cyclist!", "_poCyclist!=NULL"), 1);
    FakeActor actor;
    positions.RegisterActor(2, &actor);
    EXPECT_EQ(Reports(log, "InRacePacket : entry index out of range", "_iIndex>=0&&_iIndex<m_iNumEntries"), 1);
    EXPECT_EQ(positions.GetEntry(2), nullptr);

    PositionPacket crowded(eInRacePacket_Position, InRacePacket::MAX_ENTRIES + 50, 0);
    EXPECT_EQ(Reports(log, "InRacePacket : too many entries", "numEntries>=0 && numEntries<=InRacePacket::MAX_ENTRIES"), 1);
    EXPECT_EQ(crowded.GetNumEntries(), InRacePacket::MAX_ENTRIES);
}
