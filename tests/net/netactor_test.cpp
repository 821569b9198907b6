#include "net/actorclient.h"

#include "racepacket_fakes.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

using namespace nettest;
using namespace racetest;

namespace
{
class NetActorTest : public NetTest
{
};

// One server packet of each kind over three entries, and a view packet of the same kind.
struct SKindCase
{
    const char* name;
    int additional;
};

struct KindPair
{
    std::vector<FakeRider> riders = std::vector<FakeRider>(3);
    std::vector<FakeActor> actors = std::vector<FakeActor>(3);
    std::vector<FakeCamera> cameras = std::vector<FakeCamera>(3);
    FakeWeather weather;
    std::unique_ptr<InRacePacket> server;
    FakeView view{eCyclistInfos_RoadRace, 3, 3, 0};
    InRacePacket* viewPacket = nullptr;

    explicit KindPair(int kind)
    {
        switch (kind)
        {
        case eInRacePacket_CyclistInfos:
        {
            auto p = std::make_unique<RoadRaceCyclistInfosPacket>(3, 3);
            for (int i = 0; i < 3; ++i)
                p->RegisterCyclist(i, &riders[static_cast<size_t>(i)]);
            server = std::move(p);
            break;
        }
        case eInRacePacket_Position:
        case eInRacePacket_PositionAndWeather:
        {
            std::unique_ptr<PositionPacket> p;
            if (kind == eInRacePacket_Position)
                p = std::make_unique<PositionPacket>(eInRacePacket_Position, 3, 3);
            else
                p = std::make_unique<PositionAndWeatherPacket>(3, 3, &weather);
            for (int i = 0; i < 3; ++i)
            {
                actors[static_cast<size_t>(i)] = FakeActor(100.0f + 10.0f * i, 12.0f, 0.0f, 0.5f);
                p->RegisterActor(i, &actors[static_cast<size_t>(i)]);
            }
            server = std::move(p);
            break;
        }
        default:
        {
            auto p = std::make_unique<CameraInfosPacket>(3, 3);
            for (int i = 0; i < 3; ++i)
                p->RegisterCamera(i, &cameras[static_cast<size_t>(i)]);
            server = std::move(p);
        }
        }
        server->SetPacketLOD(eRacePacketLOD_Network);
        viewPacket = view.GetPacketOfKind(kind);
    }
};
} // namespace

// Packets from the network that are shorter than their header, their additional header or
// their layout are dropped with a report: no entry, header or clock changes.
TEST_F(NetActorTest, ShortPacketsOfEveryKindAreDropped)
{
    const int additional[] = {4, 8, 28, 4};
    for (int kind = 0; kind < 4; ++kind)
    {
        KindPair pair(kind);
        const Bytes good = PackedBytes(*pair.server, 2.0f);
        const uint32_t a = static_cast<uint32_t>(additional[kind]);
        struct SCase
        {
            uint32_t size;
            const char* message;
            const char* expression;
        };
        const SCase cases[] = {
            {0, "NetActor : packet shorter than its header, dropped", "_iSize>=sizeof(m_oHeader)"},
            {15, "NetActor : packet shorter than its header, dropped", "_iSize>=sizeof(m_oHeader)"},
            {16, "NetActor : bad additional header, dropped", "iAdditionalHeaderSize>=0"},
            {16 + a - 1, "NetActor : bad additional header, dropped", "iAdditionalHeaderSize>=0"},
            {16 + a, "NetActor : packet shorter than its layout, dropped", "decoded"},
            {16 + a + 1, "NetActor : packet shorter than its layout, dropped", "decoded"},
        };
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " size " << c.size);
            twktest::CapturedLog log;
            // Exactly the bytes of the cut packet on the heap, so a read past them is caught.
            std::unique_ptr<uint8_t[]> cut(new uint8_t[std::max<uint32_t>(c.size, 1)]);
            std::copy(good.begin(), good.begin() + c.size, cut.get());
            EXPECT_FALSE(pair.viewPacket->ReadFromBuffer(cut.get(), c.size));
            EXPECT_EQ(Reports(log, c.message, c.expression), 1) << log.Text();
            EXPECT_EQ(pair.viewPacket->GetClock().m_iNewData, 0);
            EXPECT_EQ(pair.viewPacket->GetHeader().m_fDeltaTimeFromStartRaceInS, 0.0f);
            EXPECT_TRUE(pair.view.listener.kinds.empty());
            EXPECT_TRUE(pair.viewPacket->IsFirstPacketPending());
        }
        EXPECT_TRUE(pair.viewPacket->ReadFromBuffer(good.data(), static_cast<uint32_t>(good.size())));
        EXPECT_EQ(pair.view.listener.kinds, std::vector<int32_t>{kind});
    }
}

TEST_F(NetActorTest, NullBufferAndNonFiniteHeadersAreRefused)
{
    twktest::CapturedLog log;
    KindPair pair(eInRacePacket_CameraInfos);
    EXPECT_FALSE(pair.viewPacket->ReadFromBuffer(nullptr, 40));
    EXPECT_EQ(Reports(log, "NetActor : Null buffer !", "_puiBuffer"), 1);
    Bytes packet = PackedBytes(*pair.server);
    Net_PutU32(packet.data() + 12, std::bit_cast<uint32_t>(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(pair.viewPacket->ReadFromBuffer(packet.data(), static_cast<uint32_t>(packet.size())));
    EXPECT_EQ(Reports(log, "NetActor : header value not a number, dropped", "finite"), 1);
    EXPECT_EQ(pair.viewPacket->GetClock().m_iNewData, 0);

    Net_PutU32(packet.data() + 12, 0);
    Net_PutU32(packet.data(), eInRacePacket_Position);
    EXPECT_FALSE(pair.viewPacket->ReadFromBuffer(packet.data(), static_cast<uint32_t>(packet.size())));
    EXPECT_EQ(Reports(log, "NetActor : packet of another kind, dropped", "m_oHeader.m_ePacketKind==_puiBuffer.m_ePacketKind"), 1);
    EXPECT_EQ(pair.viewPacket->GetPacketKind(), eInRacePacket_CameraInfos);
    EXPECT_EQ(pair.viewPacket->GetClock().m_iNewData, 0);
}

TEST_F(NetActorTest, NegativeTimeStampIsReportedAndRead)
{
    twktest::CapturedLog log;
    KindPair pair(eInRacePacket_CameraInfos);
    const Bytes packet = PackedBytes(*pair.server, -1.0f);
    EXPECT_TRUE(pair.viewPacket->ReadFromBuffer(packet.data(), static_cast<uint32_t>(packet.size())));
    EXPECT_EQ(Reports(log, "Error in ellapsed time parameter.", "m_oHeader.m_fDeltaTimeFromStartRaceInS>=0.0f"), 1);
}

namespace
{
struct ClockRig
{
    FakeTicks ticks{5000};
    FakeCamera camera;
    CameraInfosPacket server{1, 1};
    CameraInfosPacket view{1, 0};
    FakeCamera record;
    ClockRig()
    {
        server.RegisterCamera(0, &camera);
        view.RegisterCamera(0, &record);
        server.SetPacketLOD(eRacePacketLOD_Network);
    }
    bool Read(float raceTime, float timeScale = 1.0f, uint32_t afterMs = 0)
    {
        FakeTicks::now += afterMs;
        server.GetHeader().m_fTimeScale = timeScale;
        const Bytes packet = PackedBytes(server, raceTime);
        return view.ReadFromBuffer(packet.data(), static_cast<uint32_t>(packet.size()));
    }
    const NetActor_SReceiveClock& Clock() { return view.GetClock(); }
};
} // namespace

TEST_F(NetActorTest, FirstPacketStartsTheClock)
{
    ClockRig rig;
    ASSERT_TRUE(rig.Read(5.0f));
    EXPECT_FLOAT_EQ(rig.Clock().m_fReceiveInterval, 0.0333334f);
    EXPECT_FLOAT_EQ(rig.Clock().m_fInterpolationInterval, 0.0333334f);
    EXPECT_FLOAT_EQ(rig.Clock().m_fLastReceiveTime, 5.0f);
    EXPECT_EQ(rig.Clock().m_fPacketTime, 5.0f);
    EXPECT_EQ(rig.Clock().m_fSyncPacketTime, 5.0f) << "drift 5 s from local time 0";
    EXPECT_EQ(rig.Clock().m_iNewData, 1);
    EXPECT_EQ(rig.Clock().m_iReadState, 1);
    EXPECT_TRUE(rig.view.IsFirstPacket());
    EXPECT_FALSE(rig.view.IsFirstPacketPending());

    ASSERT_TRUE(rig.Read(5.5f, 1.0f, 500));
    EXPECT_FLOAT_EQ(rig.Clock().m_fReceiveInterval, 0.5f);
    EXPECT_FLOAT_EQ(rig.Clock().m_fInterpolationInterval, 0.5f);
    EXPECT_FALSE(rig.view.IsFirstPacket());
    ASSERT_TRUE(rig.Read(5.6f, 1.0f, 10));
    EXPECT_FLOAT_EQ(rig.Clock().m_fInterpolationInterval, 0.0333334f) << "limited below";
}

TEST_F(NetActorTest, ClockResynchronisation)
{
    struct SCase
    {
        uint32_t gapMs;
        float timeScale;
        bool resync;
        const char* why;
    };
    const SCase cases[] = {
        {1000, 1.0f, true, "drift of 1 s within 1.8 s"},
        {2000, 1.0f, false, "a gap over 1.8 s skips the drift test"},
        {2000, 2.0f, true, "a time-scale change always resynchronises"},
        {100, 1.0f, false, "drift below 0.3 s"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.why);
        ClockRig rig;
        ASSERT_TRUE(rig.Read(10.0f));
        // The view's local time follows the packets: sync (local 0, packet 10).
        rig.view.GetClock().m_fLocalTime = c.gapMs == 100 ? 0.1f : 0.0f;
        ASSERT_TRUE(rig.Read(c.gapMs == 100 ? 10.2f : 11.0f, c.timeScale, c.gapMs));
        EXPECT_EQ(rig.Clock().m_fSyncPacketTime, c.resync ? rig.Clock().m_fPacketTime : 10.0f);
        EXPECT_EQ(rig.Clock().m_fClockTimeScale, c.timeScale);
        EXPECT_FLOAT_EQ(rig.Clock().m_fInterpolationInterval, std::min(c.gapMs * 0.001f, 1.2f));
    }
}

TEST_F(NetActorTest, OutOfOrderPacketDroppedOnlyRightAfterTheFirst)
{
    ClockRig rig;
    rig.camera.m_iRider = 1;
    ASSERT_TRUE(rig.Read(5.0f));
    rig.camera.m_iRider = 2;
    EXPECT_FALSE(rig.Read(4.0f, 1.0f, 100));
    EXPECT_EQ(rig.record.m_iRider, 1) << "not read";
    EXPECT_EQ(rig.Clock().m_fPacketTime, 5.0f);
    EXPECT_EQ(rig.view.GetHeader().m_fDeltaTimeFromStartRaceInS, 4.0f) << "the header was taken";
    ASSERT_TRUE(rig.Read(6.0f, 1.0f, 100));
    rig.camera.m_iRider = 3;
    EXPECT_TRUE(rig.Read(5.5f, 1.0f, 100)) << "later out-of-order packets are read";
    EXPECT_EQ(rig.record.m_iRider, 3);
    EXPECT_EQ(rig.Clock().m_fPacketTime, 5.5f);
}

TEST_F(NetActorTest, ClockSurvivesTheTickWrapping)
{
    ClockRig rig;
    FakeTicks::now = 0xFFFFFF00u;
    ASSERT_TRUE(rig.Read(1.0f));
    ASSERT_TRUE(rig.Read(1.5f, 1.0f, 0x200));
    EXPECT_FLOAT_EQ(rig.Clock().m_fReceiveInterval, 0.512f);
}

TEST_F(NetActorTest, LocalReceiveSkipsTheTimeScaleTest)
{
    ClockRig rig;
    rig.server.SetNetManager(nullptr);
    auto deliver = [&](float raceTime, float scale) {
        rig.server.GetHeader().m_fTimeScale = scale;
        rig.server.CompressAndSend(raceTime);
        rig.view.GetDataBuffer().SetBuffer(rig.server.GetDataBuffer().GetBuffer(), rig.server.GetDataBuffer().GetBufferSize());
        rig.view.CopyAdditionalHeader(rig.server);
        rig.view.ReceiveLocal(rig.server.GetHeader());
    };
    rig.camera.m_iRider = 9;
    deliver(3.0f, 1.0f);
    EXPECT_EQ(rig.record.m_iRider, 9);
    EXPECT_EQ(rig.Clock().m_fSyncPacketTime, 3.0f);
    rig.view.GetClock().m_fLocalTime = 0.9f;
    FakeTicks::now += 100;
    deliver(4.0f, 2.0f);
    EXPECT_EQ(rig.Clock().m_fSyncPacketTime, 3.0f) << "the time scale changed, the drift is 0.1 s";
    EXPECT_EQ(rig.Clock().m_fClockTimeScale, 2.0f);
    EXPECT_EQ(rig.view.GetHeader().m_fDeltaTimeFromStartRaceInS, 0.0f) << "no header copy";
}

TEST_F(NetActorTest, CopyingAnAdditionalHeaderOfAnotherSizeIsReported)
{
    twktest::CapturedLog log;
    PositionPacket positions(eInRacePacket_Position, 0, 0);
    positions.SetPacketLOD(eRacePacketLOD_Network);
    CameraInfosPacket cameras(0, 0);
    cameras.CopyAdditionalHeader(positions);
    EXPECT_EQ(Reports(log, "not all data of the additional header could be read...", "iResult == iSize"), 1);
}

TEST_F(NetActorTest, ActorClientPassesPacketsUnlessPaused)
{
    twktest::CapturedLog log;
    ActorClient client;
    std::vector<std::pair<int32_t, uint32_t>> calls;
    const uint8_t packet[] = {2, 0, 0, 0, 9, 9};
    client.GetPacketListener()->OnPacket(packet, sizeof(packet));
    EXPECT_EQ(client.GetLastPacketKind(), 2) << "recorded without a callback";
    client.SetPacketCallback([&](int32_t kind, const uint8_t*, uint32_t n) { calls.emplace_back(kind, n); });
    client.SetPaused(true);
    const uint8_t other[] = {1, 0, 0, 0};
    client.GetPacketListener()->OnPacket(other, sizeof(other));
    EXPECT_EQ(client.GetLastPacketKind(), 2);
    EXPECT_TRUE(calls.empty());
    client.SetPaused(false);
    client.GetPacketListener()->OnPacket(other, sizeof(other));
    client.GetPacketListener()->OnPacket(other, 3);
    EXPECT_EQ(calls, (std::vector<std::pair<int32_t, uint32_t>>{{1, 4u}}));
    EXPECT_EQ(Reports(log, "ActorClient : packet without kind ignored", "_iSize>=sizeof(i32)"), 1);
}
