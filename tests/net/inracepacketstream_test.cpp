#include "net/actorclient.h"
#include "net/inracepacketstream.h"
#include "net/net_cclientlist.h"
#include "net/net_cnetwork.h"
#include "net/net_ctcplocalclient.h"
#include "net/net_ctcplocalserver.h"

#include "net_tcp_fixture.h"

#include "racepacket_fakes.h"

#include <gtest/gtest.h>

using namespace nettest;
using namespace racetest;

namespace
{
class PacketStreamTest : public NetTest
{
};

// A connection that records the frames it is given.
struct FakeConnection : Net_CNetwork
{
    using Net_CNetwork::Net_CNetwork;
    std::vector<Bytes> frames;
    std::vector<bool> reliable;
    uint32_t AppendToBuffer(const void* bytes, uint32_t count, bool isReliable) override
    {
        const auto* p = static_cast<const uint8_t*>(bytes);
        frames.emplace_back(p, p + count);
        reliable.push_back(isReliable);
        return 0;
    }
};

// The kind of the packet inside a compressed frame.
int32_t KindOf(const Bytes& frame)
{
    Net_CManager manager;
    if (!manager.Decompress(frame.data(), static_cast<uint32_t>(frame.size())) || manager.m_iCompressionBufferLength < 4)
        return -1;
    return static_cast<int32_t>(Net_GetU32(manager.GetCompressionBuffer()));
}

// A race server's packets over its riders and vehicles (vehicles < 0: a track race).
struct ServerRace
{
    std::vector<FakeRider> riders;
    std::vector<FakeActor> riderActors;
    std::vector<FakeVehicle> vehicles;
    FakeWeather weather;
    std::unique_ptr<CyclistInfosPacket> infos;
    PositionPacket positions;
    std::unique_ptr<PositionAndWeatherPacket> vehiclePositions;
    std::unique_ptr<CameraInfosPacket> cameras;
    InRacePacketStream stream;

    ServerRace(Net_CManager* manager, eCyclistInfosVariant variant, int numRiders, int numVehicles)
        : riders(static_cast<size_t>(numRiders)), riderActors(static_cast<size_t>(numRiders)),
          vehicles(static_cast<size_t>(std::max(numVehicles, 0))),
          infos(CyclistInfosPacket_Create(variant, numRiders, numRiders)),
          positions(eInRacePacket_Position, numRiders, numRiders),
          stream(manager, numVehicles < 0 ? InRacePacketStream::eTrackRace : InRacePacketStream::eRoadRace)
    {
        for (int i = 0; i < numRiders; ++i)
        {
            FakeRider& rider = riders[static_cast<size_t>(i)];
            rider.m_adValues[1] = i % 50;
            rider.m_adValues[2] = i % 30;
            rider.m_adValues[13] = 1.0 + 0.37 * (i % 19);
            rider.m_adValues[17] = 0.25 * (i % 31);
            rider.m_adValues[43] = 10.5 + i % 100;
            rider.m_adValues[45] = 0.125 * (i % 60);
            riderActors[static_cast<size_t>(i)] = FakeActor(12000.0f + 3.3f * static_cast<float>(i), 11.0f + 0.01f * i, 0.0f,
                                                            static_cast<float>(i % 64) / 64.0f);
            infos->RegisterCyclist(i, &rider);
            positions.RegisterActor(i, &riderActors[static_cast<size_t>(i)]);
        }
        if (numVehicles < 0)
        {
            stream.SetPackets(infos.get(), &positions);
            return;
        }
        weather.m_fSnowIntensity = 0.25f;
        weather.m_afWind[0] = 2.0f;
        vehiclePositions = std::make_unique<PositionAndWeatherPacket>(numVehicles, numVehicles, &weather);
        cameras = std::make_unique<CameraInfosPacket>(numVehicles, numVehicles);
        for (int i = 0; i < numVehicles; ++i)
        {
            FakeVehicle& vehicle = vehicles[static_cast<size_t>(i)];
            vehicle.actor = FakeActor(12010.0f + 7.5f * static_cast<float>(i), 13.0f, 0.0f, 0.75f);
            vehicle.camera.m_iRider = i == 1 ? CameraPacketInterface::NO_RIDER : 2 * i;
            vehicle.camera.m_iCameraValue = i % 4;
            InRacePacketStream::RegisterVehicle(vehiclePositions.get(), cameras.get(), i, &vehicle.actor, &vehicle.camera);
        }
        stream.SetPackets(infos.get(), &positions, vehiclePositions.get(), cameras.get());
    }
};

// The view holds every value the server sent, within each field's quantisation at the level.
void ExpectViewMatches(ServerRace& server, FakeView& view, int level, bool cameras)
{
    const int decimals = PositionPacket::DecimalBits(level);
    const float minPosition = std::floor(server.riderActors[0].m_fPosition);
    for (size_t i = 0; i < server.riders.size(); ++i)
    {
        SCOPED_TRACE(i);
        const FakeRider& sent = server.riders[i];
        const FakeRider& got = *view.riders[i];
        EXPECT_EQ(got.m_adValues[1], sent.m_adValues[1]);
        EXPECT_EQ(got.m_adValues[2], sent.m_adValues[2]);
        EXPECT_NEAR(got.m_adValues[13], sent.m_adValues[13], level ? 0.125 : 0.25);
        EXPECT_FLOAT_EQ(view.riderActors[i]->m_fPosition,
                        minPosition + static_cast<float>(Quantised(server.riderActors[i].m_fPosition - minPosition, decimals)));
        EXPECT_NEAR(view.riderActors[i]->m_fLine, server.riderActors[i].m_fLine, 1.0 / 63.0);
    }
    for (size_t i = 0; i < server.vehicles.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(view.vehicles[i]->actor.m_fPosition, server.vehicles[i].actor.m_fPosition, 0.25);
        EXPECT_EQ(view.vehicles[i]->actor.m_fSpeed, 13.0f);
        if (cameras)
        {
            EXPECT_EQ(view.vehicles[i]->camera.m_iRider, server.vehicles[i].camera.m_iRider);
            EXPECT_EQ(view.vehicles[i]->camera.m_iCameraValue, server.vehicles[i].camera.m_iCameraValue);
        }
    }
    if (!server.vehicles.empty())
    {
        EXPECT_EQ(view.weather.m_fSnowIntensity, 0.25f);
        EXPECT_EQ(view.weather.m_afWind[0], 2.0f);
    }
}
} // namespace

TEST_F(PacketStreamTest, SendPeriod)
{
    struct SCase
    {
        int connections;
        float rate;
        float period;
    };
    const SCase cases[] = {
        {0, 5000.0f, 0.1f},   {1, 106496.0f, 0.16f}, {4, 106496.0f, 0.1f}, {4, 10649.6f, 1.0f},
        {2, 0.0f, 0.08f},     {2, -3.0f, 0.08f},
    };
    for (const SCase& c : cases)
        EXPECT_FLOAT_EQ(InRacePacketStream::GetSendPeriod(c.connections, c.rate), c.period)
            << c.connections << " connections, rate " << c.rate;

    Net_CManager manager;
    ServerRace race(&manager, eCyclistInfos_TimeTrial, 2, 0);
    EXPECT_FALSE(race.stream.Update(0.06f, 1.0f, 1.0f, 1.0f, 5000.0f));
    EXPECT_TRUE(race.stream.Update(0.06f, 1.0f, 1.0f, 1.0f, 5000.0f)) << "the accumulated time reached 0.1 s";
    EXPECT_FALSE(race.stream.Update(0.06f, 1.0f, 1.0f, 1.0f, 5000.0f)) << "the accumulator went back to 0";
}

TEST_F(PacketStreamTest, RoadRaceSetsGoToOneConnectionInTurn)
{
    Net_CManager manager;
    std::vector<std::unique_ptr<FakeConnection>> peers; // outlive the list
    Net_CClientList connections(&manager);
    for (int i = 0; i < 3; ++i)
    {
        peers.push_back(std::make_unique<FakeConnection>(&manager));
        connections.AddClient(peers.back().get());
    }
    ServerRace race(&manager, eCyclistInfos_RoadRace, 4, 2);
    race.stream.SetClientList(&connections);
    auto count = [&](int index) {
        return static_cast<FakeConnection*>(connections.GetClient(index))->frames.size();
    };
    const size_t expected[][3] = {{4, 0, 0}, {4, 4, 0}, {4, 4, 4}, {8, 4, 4}};
    for (const auto& after : expected)
    {
        race.stream.RunCycle(1.0f, 2.0f, 3.0f);
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(count(c), after[c]) << "connection " << c;
    }
    auto* first = static_cast<FakeConnection*>(connections.GetClient(0));
    std::vector<int32_t> kinds;
    for (size_t k = 0; k < 4; ++k)
    {
        kinds.push_back(KindOf(first->frames[k]));
        EXPECT_FALSE(first->reliable[k]);
    }
    EXPECT_EQ(kinds, (std::vector<int32_t>{3, 1, 0, 2}));
    EXPECT_EQ(race.infos->GetPacketLOD(), eRacePacketLOD_Network);
    EXPECT_EQ(race.infos->GetHeader().m_fTimeScale, 6.0f);
    EXPECT_EQ(race.infos->GetHeader().m_fRateFactor, 1.0f);

    race.stream.GetActorServer().SetSendCursor(7); // beyond the end: restarts at 0
    race.stream.RunCycle(1.0f, 1.0f, 1.0f);
    EXPECT_EQ(count(0), 12u);
}

TEST_F(PacketStreamTest, WithoutConnectionsNothingIsPacked)
{
    twktest::CapturedLog log;
    Net_CManager manager;
    ServerRace race(&manager, eCyclistInfos_RoadRace, 2, 1);
    race.infos->SetPacketLOD(eRacePacketLOD_Local);
    EXPECT_FALSE(race.stream.GetActorServer().Send(race.infos.get(), 5.0f, true));
    EXPECT_EQ(race.infos->GetHeader().m_fDeltaTimeFromStartRaceInS, 0.0f);
    EXPECT_EQ(race.infos->GetNetManager(), nullptr);
    EXPECT_EQ(race.stream.GetActorServer().GetSendCursor(), 0);

    ActorServer withoutManager;
    EXPECT_FALSE(withoutManager.Send(race.infos.get(), 1.0f, false));
    EXPECT_FALSE(race.stream.GetActorServer().Send(nullptr, 1.0f, false));
    EXPECT_EQ(Reports(log, "ActorServer : Can't send without net manager", "m_poNetManager"), 1);
    EXPECT_EQ(Reports(log, "ActorServer : Can't send null packet", "_poPacket"), 1);
}

TEST_F(PacketStreamTest, TrackRaceSendsBothPacketsToUpTo32Connections)
{
    for (int n : {3, 40})
    {
        SCOPED_TRACE(n);
        Net_CManager manager;
        std::vector<std::unique_ptr<FakeConnection>> peers;
        Net_CClientList connections(&manager);
        for (int i = 0; i < n; ++i)
        {
            peers.push_back(std::make_unique<FakeConnection>(&manager));
            connections.AddClient(peers.back().get());
        }
        ServerRace race(&manager, eCyclistInfos_TrackSprint, 4, -1);
        race.stream.SetClientList(&connections);
        race.stream.RunCycle(2.0f, 1.0f, 1.0f);
        int served = 0;
        for (int c = 0; c < n; ++c)
        {
            auto* peer = static_cast<FakeConnection*>(connections.GetClient(c));
            if (peer->frames.empty())
                continue;
            ++served;
            ASSERT_EQ(peer->frames.size(), 2u);
            EXPECT_EQ(KindOf(peer->frames[0]), 1);
            EXPECT_EQ(KindOf(peer->frames[1]), 0);
        }
        EXPECT_EQ(served, std::min(n, 32));
        EXPECT_EQ(static_cast<FakeConnection*>(connections.GetClient(0))->frames.size(), 2u);
    }
}

// A race view in the same process reads the packed bits directly, at the finer level, the
// camera information included; the vehicles pair up by their one registration order.
TEST_F(PacketStreamTest, LocalDeliveryFeedsTheRaceView)
{
    twktest::CapturedLog log;
    Net_CManager manager;
    ServerRace race(&manager, eCyclistInfos_RoadRace, 12, 4);
    FakeView view(eCyclistInfos_RoadRace, 12, 4, 0);
    race.stream.SetLocalView(&view);
    race.stream.RunCycle(7.0f, 1.0f, 1.0f);
    EXPECT_EQ(view.listener.kinds, (std::vector<int32_t>{3, 1, 0, 2}));
    EXPECT_EQ(view.infos->GetPacketLOD(), eRacePacketLOD_Local);
    EXPECT_EQ(view.vehiclePositions->GetPacketLOD(), eRacePacketLOD_Local);
    EXPECT_EQ(view.positions->GetClock().m_fPacketTime, 7.0f);
    ExpectViewMatches(race, view, eRacePacketLOD_Local, true);
    EXPECT_EQ(log.Text().find("ASSERT"), std::string::npos) << log.Text();
}

// Server to view through compressed frames over the in-process pair: every value comes back
// within its quantisation at the network level; the camera packet arrives and is not read.
TEST_F(PacketStreamTest, RoundTripOverTheLocalPair)
{
    twktest::CapturedLog log;
    Net_CManager manager;
    RecordingLibrary library;
    RecordingComponent serverComponent, clientComponent;
    Net_CTCPLocalServer server(&manager, &library, &serverComponent);
    auto* client = new Net_CTCPLocalClient(&manager, &library, &clientComponent, nullptr);
    ASSERT_EQ(client->Connect("", 17851), 1);

    ServerRace race(&manager, eCyclistInfos_RoadRace, 30, 3);
    race.riders[4].m_adValues[35] = 1;
    race.riders[9].m_adValues[36] = 1;
    race.stream.SetClientList(server.GetClientList());
    FakeView view(eCyclistInfos_RoadRace, 30, 3, 1);
    for (auto& vehicle : view.vehicles)
        vehicle->camera.m_iRider = -7;
    ActorClient receiver;
    std::vector<int32_t> kinds;
    receiver.SetPacketCallback([&](int32_t kind, const uint8_t* bytes, uint32_t n) {
        kinds.push_back(kind);
        view.ReadNetworkPacket(kind, bytes, n);
    });
    client->SetPacketListener(receiver.GetPacketListener());

    race.stream.RunCycle(42.0f, 1.0f, 1.0f);
    manager.Update();
    EXPECT_EQ(kinds, (std::vector<int32_t>{3, 1, 0, 2}));
    EXPECT_EQ(receiver.GetLastPacketKind(), 2);
    EXPECT_EQ(view.listener.kinds, (std::vector<int32_t>{1, 0, 2}));
    EXPECT_EQ(view.infos->GetPacketLOD(), eRacePacketLOD_Network);
    ExpectViewMatches(race, view, eRacePacketLOD_Network, false);
    EXPECT_EQ(view.vehicles[0]->camera.m_iRider, -7) << "camera information is not read from the network";
    EXPECT_EQ(view.riders[4]->m_adValues[35], 1.0);
    EXPECT_EQ(view.riders[9]->m_adValues[43], 19.0);
    EXPECT_EQ(view.positions->GetClock().m_fPacketTime, 42.0f);
    EXPECT_EQ(log.Text().find("ASSERT"), std::string::npos) << log.Text();
    delete client;
}

TEST_F(PacketStreamTest, UnknownKindsFromTheNetworkAreReported)
{
    twktest::CapturedLog log;
    FakeView view(eCyclistInfos_RoadRace, 2, 1, 0);
    const uint8_t bytes[20] = {7};
    EXPECT_FALSE(view.ReadNetworkPacket(7, bytes, sizeof(bytes)));
    EXPECT_FALSE(view.ReadNetworkPacket(3, bytes, sizeof(bytes)));
    EXPECT_EQ(Reports(log, "case not coded", "false"), 1);
}

namespace
{
class PacketStreamTcpTest : public FabricNetTest
{
protected:
    static constexpr uint16_t PORT = 17851;
};

// Two race views behind TCP clients of the connectivity fabric: each cycle's set of packets goes
// to one of them in turn, unreliably, and each reads its set in full.
TEST_F(PacketStreamTcpTest, SetsReachTheViewsInTurnOverTcp)
{
    Net_CTCPServer* server = NewServer(&m_oServerComponent);
    ASSERT_TRUE(server->Listen(PORT));
    std::vector<std::unique_ptr<FakeView>> views;
    std::vector<std::unique_ptr<ActorClient>> receivers;
    std::vector<std::vector<int32_t>> kinds(2);
    RecordingComponent* components[2] = {&m_oComponentA, &m_oComponentB};
    for (int v = 0; v < 2; ++v)
    {
        Net_CTCPClient::ResetFirstClient();
        Net_CTCPClient* client = NewClient(components[v]);
        ASSERT_EQ(1, client->Connect("127.0.0.1", PORT, "", false));
        Update();
        views.push_back(std::make_unique<FakeView>(eCyclistInfos_RoadRace, 8, 2, 1));
        receivers.push_back(std::make_unique<ActorClient>());
        FakeView* view = views.back().get();
        std::vector<int32_t>* seen = &kinds[static_cast<size_t>(v)];
        receivers.back()->SetPacketCallback([view, seen](int32_t kind, const uint8_t* bytes, uint32_t n) {
            seen->push_back(kind);
            view->ReadNetworkPacket(kind, bytes, n);
        });
        client->SetPacketListener(receivers.back()->GetPacketListener());
    }
    ASSERT_EQ(server->GetClientList()->GetCount(), 2);

    ServerRace race(m_poManager.get(), eCyclistInfos_RoadRace, 8, 2);
    race.stream.SetClientList(server->GetClientList());
    race.stream.RunCycle(10.0f, 1.0f, 1.0f);
    Update(2);
    const size_t first = kinds[0].empty() ? 1 : 0;
    EXPECT_EQ(kinds[first], (std::vector<int32_t>{3, 1, 0, 2}));
    EXPECT_TRUE(kinds[1 - first].empty()) << "one connection per cycle";
    race.stream.RunCycle(10.1f, 1.0f, 1.0f);
    Update(2);
    EXPECT_EQ(kinds[1 - first], (std::vector<int32_t>{3, 1, 0, 2}));
    EXPECT_EQ(kinds[first].size(), 4u);
    for (auto& view : views)
        ExpectViewMatches(race, *view, eRacePacketLOD_Network, false);
    for (Net_CTCPClient* client : TcpClients())
        client->SetPacketListener(nullptr); // the receivers go with this test
}
} // namespace
