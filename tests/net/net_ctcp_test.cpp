#include "kornet/clientconnectivity.h"
#include "kornet/kornet_endpoint.h"
#include "kornet/kornet_fakeconnectivityservice.h"
#include "net/net_ctcplocalclient.h"

#include "net_tcp_fixture.h"

#include <algorithm>
#include <cstring>
#include <functional>

using namespace nettest;

namespace
{
constexpr uint16_t SERVER_PORT = 5000;
constexpr uint16_t SERVICE_PORT = 7000;

bool Has(const RecordingComponent& component, const std::string& event)
{
    return std::find(component.events.begin(), component.events.end(), event) != component.events.end();
}

class TcpTest : public FabricNetTest
{
public:
    // A server listening on SERVER_PORT.
    Net_CTCPServer* Listening()
    {
        Net_CTCPServer* server = NewServer(&m_oServerComponent);
        EXPECT_TRUE(server->Listen(SERVER_PORT));
        return server;
    }
    // A client connected directly to the server (standing for a peer of its own process: the
    // process-wide first client is forgotten first).
    Net_CTCPClient* Connected(RecordingComponent* component)
    {
        Net_CTCPClient::ResetFirstClient();
        Net_CTCPClient* client = NewClient(component);
        EXPECT_EQ(1, client->Connect("127.0.0.1", SERVER_PORT, "", false));
        Update();
        EXPECT_TRUE(client->IsConnected());
        return client;
    }
};

TEST_F(TcpTest, ServerWithTwoClientsExchangesBothWaysEachGettingOnlyItsOwnData)
{
    Net_CTCPServer* server = Listening();
    EXPECT_EQ(SERVER_PORT, server->GetPort());
    Net_CTCPClient* a = Connected(&m_oComponentA);
    Net_CTCPClient* b = Connected(&m_oComponentB);
    ASSERT_EQ(2, server->GetClientList()->GetCount());
    EXPECT_EQ(2u, server->GetNumConnections());
    EXPECT_EQ((std::vector<std::string>{"Connect|d|10.1.2.3"}), m_oComponentA.events);
    EXPECT_EQ(2, std::count(m_oServerComponent.events.begin(), m_oServerComponent.events.end(), "Connect|d|10.1.2.3"));

    Net_CTCPClient* endA = EndOf(server, a);
    Net_CTCPClient* endB = EndOf(server, b);
    ASSERT_NE(nullptr, endA);
    ASSERT_NE(nullptr, endB);
    ASSERT_NE(endA, endB);
    EXPECT_EQ(server, endA->GetServer());
    EXPECT_EQ(nullptr, endA->GetEndpoint());

    // Client to server: the library's current client names the sender's end.
    Send(a, "FromA", 1);
    Update();
    EXPECT_EQ("FromA|i1", m_oServerComponent.events.back());
    EXPECT_EQ(endA, m_oLibrary.current);
    Send(b, "FromB", 2);
    Update();
    EXPECT_EQ("FromB|i2", m_oServerComponent.events.back());
    EXPECT_EQ(endB, m_oLibrary.current);

    // Server to each client: only the addressed peer receives.
    Send(endA, "ToA", 10);
    Send(endB, "ToB", 20);
    Update();
    EXPECT_EQ("ToA|i10", m_oComponentA.events.back());
    EXPECT_EQ("ToB|i20", m_oComponentB.events.back());
    EXPECT_FALSE(Has(m_oComponentA, "ToB|i20"));
    EXPECT_FALSE(Has(m_oComponentB, "ToA|i10"));

    // Addresses both ways.
    char ip[32] = "untouched";
    endA->GetDistantIP(ip);
    EXPECT_STREQ("127.0.0.1", ip);
    EXPECT_EQ(a->GetPort(), endA->GetDistantPort());
    EXPECT_EQ(SERVER_PORT, a->GetDistantPort());
    EXPECT_GT(server->GetBytesReceived(), 0u);
    EXPECT_GT(server->GetBytesSent(), 0u);
    EXPECT_GT(server->GetPacketReceived(), 0u);

    // A closes: its own "Disconnect" at once, its end on the server at the next update; both
    // are deleted afterwards while B goes on.
    a->Close(0);
    EXPECT_EQ("Disconnect|d|i0", m_oComponentA.events.back());
    EXPECT_FALSE(a->IsConnected());
    Update();
    EXPECT_EQ("Disconnect|d|i0", m_oServerComponent.events.back());
    EXPECT_EQ(endA, m_oServerComponent.references.back());
    EXPECT_EQ(1, server->GetClientList()->GetCount());
    Update();
    EXPECT_FALSE(IsLive(a));
    EXPECT_FALSE(IsLive(endA));
    EXPECT_EQ(2, Count(Net_CNetwork::eKindTCPClient));
    Send(b, "Still", 3);
    Update();
    EXPECT_EQ("Still|i3", m_oServerComponent.events.back());
    EXPECT_TRUE(Logged("Client closed with reason 0"));
    EXPECT_TRUE(Logged("TCPServer Disconnection from 127.0.0.1:"));
}

TEST_F(TcpTest, ObjectReferencesDoNotTravelToARemotePeer)
{
    Net_CTCPServer* server = Listening();
    Net_CTCPClient* a = Connected(&m_oComponentA);
    Net_CMessage message;
    message.AddString("Ref");
    message.SetArgCount(2);
    message.GetArg(1).SetDynamic(a);
    a->SendMessage(message);
    Update();
    EXPECT_EQ("Ref|d0", m_oServerComponent.events.back());
    (void)server;
}

TEST_F(TcpTest, ConnectedClientClosesWithTheReasonOfTheEvent)
{
    struct Case
    {
        const char* name;
        int32_t reason;
        std::function<void(TcpTest&, Net_CTCPServer*, Net_CTCPClient*)> cause;
        int membersLeft; // a closed server keeps its members until they close or it goes
    };
    const Case cases[] = {
        {"lost", 3, [](TcpTest& t, Net_CTCPServer*, Net_CTCPClient* c) { t.m_oFabric.LoseConnection(c->GetPort(), SERVER_PORT); }, 0},
        {"peer disconnects", 4, [](TcpTest& t, Net_CTCPServer* s, Net_CTCPClient* c) { t.EndOf(s, c)->Close(0); }, 0},
        {"server closes", 4, [](TcpTest&, Net_CTCPServer* s, Net_CTCPClient*) { s->Close(0); }, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Net_CTCPServer* server = NewServer(&m_oServerComponent);
        ASSERT_TRUE(server->Listen(SERVER_PORT));
        Net_CTCPClient* client = Connected(&m_oComponentA);
        RecordingListener listener;
        client->SetListener(&listener);
        c.cause(*this, server, client);
        Update();
        EXPECT_FALSE(client->IsConnected());
        ASSERT_FALSE(listener.calls.empty());
        EXPECT_EQ("disconnected " + std::to_string(c.reason), listener.calls.back());
        EXPECT_EQ("Disconnect|d|i0", m_oComponentA.events.back());
        EXPECT_EQ(c.membersLeft, server->GetClientList()->GetCount());
        Update();
        EXPECT_FALSE(IsLive(client));
        EXPECT_EQ(c.membersLeft, Count(Net_CNetwork::eKindTCPClient));
        delete server;
        m_oComponentA.events.clear();
    }
}

TEST_F(TcpTest, RefusedOrFailedAttemptIsGivenUpWithoutEvent)
{
    struct Case
    {
        const char* name;
        void (KorNet::Fabric::*fault)(uint16_t, bool);
        const char* line;
    };
    const Case cases[] = {
        {"refused", &KorNet::Fabric::SetRefuseConnections, "Connection refused to 127.0.0.1:5001"},
        {"failed", &KorNet::Fabric::SetFailConnections, "Connection failed to 127.0.0.1:5001"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        (m_oFabric.*c.fault)(5001, true);
        Net_CTCPClient* client = NewClient(&m_oComponentA);
        ASSERT_EQ(1, client->Connect("127.0.0.1", 5001, "", false));
        EXPECT_NE(0, client->GetPort());
        Update();
        EXPECT_TRUE(Logged(c.line));
        EXPECT_FALSE(client->IsConnected());
        EXPECT_TRUE(m_oComponentA.events.empty());
        // The attempt is over: its endpoint is closed, the client stays alive.
        EXPECT_FALSE(client->GetEndpoint()->IsOpen());
        EXPECT_EQ(0, client->GetPort());
        Update(2);
        EXPECT_TRUE(IsLive(client));
        delete client;
        (m_oFabric.*c.fault)(5001, false);
    }
}

TEST_F(TcpTest, ClosingANeverConnectedClientRaisesNothingAndKeepsIt)
{
    Net_CTCPClient* client = NewClient(&m_oComponentA);
    client->Close(0);
    Update(2);
    EXPECT_TRUE(IsLive(client));
    EXPECT_TRUE(m_oComponentA.events.empty());
    EXPECT_FALSE(Logged("Client closed"));
}

TEST_F(TcpTest, FramesSplitByTheTransportAreDeliveredOnceWhole)
{
    Net_CTCPServer* server = Listening();
    Net_CTCPClient* a = Connected(&m_oComponentA);
    m_oFabric.SplitNextSend(a->GetPort(), SERVER_PORT, {1, 5, 9});
    Net_CMessage message;
    message.AddString("Split");
    message.AddInt(77);
    message.AddString("tail");
    a->SendMessage(message);
    const size_t before = m_oServerComponent.events.size();
    Update();
    ASSERT_EQ(before + 1, m_oServerComponent.events.size());
    EXPECT_EQ("Split|i77|tail", m_oServerComponent.events.back());
    (void)server;
}

TEST_F(TcpTest, UnreliableBytesLostByTheTransportAreNotDelivered)
{
    Listening();
    Net_CTCPClient* a = Connected(&m_oComponentA);
    m_oFabric.SetLoseUnreliable(true);
    const Bytes frame = Named("Lost", 1);
    a->SendUnreliable(frame.data(), static_cast<uint32_t>(frame.size()));
    Send(a, "Kept", 2);
    Update();
    EXPECT_FALSE(Has(m_oServerComponent, "Lost|i1"));
    EXPECT_EQ("Kept|i2", m_oServerComponent.events.back());
}

TEST_F(TcpTest, BytesAppendedWithoutPeerAreDropped)
{
    Net_CTCPClient* client = NewClient(&m_oComponentA);
    Send(client, "Nobody", 1);
    EXPECT_EQ(0u, client->GetOutgoingLength());
}

TEST_F(TcpTest, SecondAcceptedConnectionIsRefusedUntilTheFirstClientCloses)
{
    Listening();
    Net_CTCPClient* first = NewClient(&m_oComponentA);
    Net_CTCPClient* second = NewClient(&m_oComponentB);
    ASSERT_EQ(1, first->Connect("127.0.0.1", SERVER_PORT, "", false));
    ASSERT_EQ(1, second->Connect("127.0.0.1", SERVER_PORT, "", false));
    Update();
    EXPECT_EQ(first, Net_CTCPClient::GetFirstClient());
    EXPECT_TRUE(first->IsConnected());
    EXPECT_FALSE(second->IsConnected());
    EXPECT_TRUE(m_oComponentB.events.empty());
    EXPECT_TRUE(Logged("first client already set to instance"));
    // The refused peer's end on the server goes away with its connection.
    Update(2);
    EXPECT_EQ(2, Count(Net_CNetwork::eKindTCPClient) - 1);
    first->Close(0);
    EXPECT_EQ(nullptr, Net_CTCPClient::GetFirstClient());
    Net_CTCPClient* third = NewClient(&m_oComponentC);
    ASSERT_EQ(1, third->Connect("127.0.0.1", SERVER_PORT, "", false));
    Update();
    EXPECT_EQ(third, Net_CTCPClient::GetFirstClient());
    EXPECT_EQ("Connect|d|10.1.2.3", m_oComponentC.events.back());
}

TEST_F(TcpTest, ListenFailsOnATakenPortAndOnAnOpenEndpointUntilClosed)
{
    Net_CTCPServer* server = Listening();
    Net_CTCPServer* other = NewServer();
    EXPECT_FALSE(other->Listen(SERVER_PORT));
    EXPECT_FALSE(server->Listen(5002));
    EXPECT_TRUE(Logged("Create socket failed"));
    server->Close(0);
    EXPECT_EQ("CloseServer|i0", m_oServerComponent.events.back());
    EXPECT_EQ(0, server->GetPort());
    EXPECT_TRUE(server->Listen(5002));
    EXPECT_EQ(5002, server->GetPort());
    EXPECT_TRUE(Logged("Server bind to port 5002"));
}

TEST_F(TcpTest, ClosingTheServerKeepsItsClientsDestroyingItClosesThem)
{
    Net_CTCPServer* server = Listening();
    Connected(&m_oComponentA);
    Connected(&m_oComponentB);
    server->Close(0);
    EXPECT_EQ("CloseServer|i0", m_oServerComponent.events.back());
    EXPECT_EQ(2, server->GetClientList()->GetCount());
    Net_CNetwork* end0 = server->GetClientList()->GetClient(0);
    Net_CNetwork* end1 = server->GetClientList()->GetClient(1);
    delete server;
    Update();
    EXPECT_EQ(2, std::count(m_oServerComponent.events.begin(), m_oServerComponent.events.end(), "Disconnect|d|i0"));
    Update();
    EXPECT_FALSE(IsLive(end0));
    EXPECT_FALSE(IsLive(end1));
}

TEST_F(TcpTest, EventsFromUnknownPeersChangeNothing)
{
    Net_CTCPServer* server = Listening();
    Net_CTCPClient* a = Connected(&m_oComponentA);
    const size_t before = m_oServerComponent.events.size();
    const KorNet::Address stranger = KorNet::Fabric::MakeAddress(6123);
    KorNet::MessageConnectionLost lost(stranger);
    server->OnConnectionLost(lost);
    KorNet::MessageDisconnection gone(stranger);
    server->OnDisconnection(gone);
    const Bytes frame = Named("Forged", 1);
    KorNet::MessageIncomingData data(stranger, frame.data(), static_cast<uint32_t>(frame.size()));
    server->OnReceive(data);
    a->OnReceive(data);
    EXPECT_EQ(before, m_oServerComponent.events.size());
    EXPECT_EQ(1u, m_oComponentA.events.size());
    EXPECT_EQ(1, server->GetClientList()->GetCount());
    EXPECT_TRUE(Logged("Connection lost from unknown system 127.0.0.1:6123"));
    EXPECT_TRUE(Logged("Disconnection from unknown system 127.0.0.1:6123"));
}

TEST_F(TcpTest, AConnectedClientKeepsItsPeerWhenAnotherSystemReachesIt)
{
    Net_CTCPServer* server = Listening();
    Net_CTCPClient* a = Connected(&m_oComponentA);
    Net_CTCPClient* endA = EndOf(server, a);
    ASSERT_NE(nullptr, endA);
    const KorNet::Address clientAddress = KorNet::Fabric::MakeAddress(a->GetPort());

    // A stranger connects to the client's endpoint and sends a frame: turned away, unread.
    KorNet::Endpoint stranger;
    ASSERT_TRUE(stranger.Open(0));
    stranger.FindConnection(clientAddress);
    Update();
    const Bytes forged = Named("Forged", 1);
    stranger.SendData(clientAddress, forged.data(), static_cast<uint32_t>(forged.size()), true, 0, std::string());
    Update();
    EXPECT_EQ((std::vector<std::string>{"Connect|d|10.1.2.3"}), m_oComponentA.events);
    EXPECT_EQ(SERVER_PORT, a->GetDistantPort());
    EXPECT_TRUE(Logged("already connected - refuse 127.0.0.1:"));

    // Losing a connection to some other system leaves the peer's connection alone.
    const KorNet::Address other = KorNet::Fabric::MakeAddress(6123);
    KorNet::MessageConnectionLost lost(other);
    a->OnConnectionLost(lost);
    KorNet::MessageDisconnection gone(other);
    a->OnDisconnection(gone);
    EXPECT_TRUE(a->IsConnected());

    // The peer is still the one both ways.
    Send(endA, "ToA", 10);
    Update();
    EXPECT_EQ("ToA|i10", m_oComponentA.events.back());
    Send(a, "FromA", 1);
    Update();
    EXPECT_EQ("FromA|i1", m_oServerComponent.events.back());
    EXPECT_EQ(1, std::count(m_oComponentA.events.begin(), m_oComponentA.events.end(), "Connect|d|10.1.2.3"));
}

TEST_F(TcpTest, LocalClientAttachesToTheTcpServerBesideItsRemotePeers)
{
    Net_CTCPServer* server = Listening();
    Net_CTCPClient* remote = Connected(&m_oComponentA);
    auto* local = new Net_CTCPLocalClient(m_poManager.get(), &m_oLibrary, &m_oComponentB, nullptr);
    ASSERT_EQ(1, local->Connect(nullptr, 17851));
    EXPECT_EQ("Connect|d|10.1.2.3", m_oComponentB.events.back());
    Net_CTCPLocalClient* end = server->GetLocalPeer();
    ASSERT_NE(nullptr, end);
    EXPECT_EQ(local, end->GetPeer());
    EXPECT_EQ(2, server->GetClientList()->GetCount());
    EXPECT_TRUE(Logged("LocalAccept done"));

    Send(local, "FromLocal", 1);
    Send(remote, "FromRemote", 2);
    Update();
    EXPECT_TRUE(Has(m_oServerComponent, "FromLocal|i1"));
    EXPECT_TRUE(Has(m_oServerComponent, "FromRemote|i2"));
    Send(end, "ToLocal", 3);
    Update();
    EXPECT_EQ("ToLocal|i3", m_oComponentB.events.back());
    EXPECT_FALSE(Has(m_oComponentA, "ToLocal|i3"));
    server->Close(0);
    EXPECT_EQ(nullptr, server->GetLocalPeer());
}

TEST_F(TcpTest, DistantAddressTextIsCutToThirtyOneCharacters)
{
    Net_CTCPClient* client = NewClient();
    KorNet::Address address = KorNet::Fabric::MakeAddress(4321);
    address.m_strAddress = std::string(40, 'h');
    client->OnAccepted(nullptr, address);
    char ip[32];
    std::memset(ip, 'x', sizeof(ip));
    client->GetDistantIP(ip);
    EXPECT_EQ(std::string(31, 'h'), std::string(ip));
    EXPECT_EQ(4321, client->GetDistantPort());
}

// --- Through the NAT-traversal service ---

class NatTest : public TcpTest
{
public:
    void SetUp() override
    {
        TcpTest::SetUp();
        m_poService = std::make_unique<KorNet::FakeConnectivityService>(m_oFabric, SERVICE_PORT);
        ASSERT_TRUE(m_poService->IsOpen());
    }
    void TearDown() override
    {
        DeleteAllObjects();
        m_poService.reset();
        TcpTest::TearDown();
    }
    Net_CTCPServer* Registered(const char* game)
    {
        Net_CTCPServer* server = NewServer(&m_oServerComponent);
        EXPECT_TRUE(server->Create("127.0.0.1", SERVICE_PORT, game, "secret-ticket"));
        Update(3);
        return server;
    }
    std::unique_ptr<KorNet::FakeConnectivityService> m_poService;
};

TEST_F(NatTest, GameRegisteredUnderAnAliasIsJoinedThroughTheService)
{
    Net_CTCPServer* server = Registered("race1");
    EXPECT_NE(0, server->GetPort());
    EXPECT_TRUE(Has(m_oServerComponent, "AliasRegistrationSucceeded"));
    EXPECT_EQ(1u, m_poService->GetAliases().count("race1"));
    EXPECT_EQ("secret-ticket", m_poService->GetLastRegistrationText());
    EXPECT_FALSE(Logged("secret-ticket"));
    EXPECT_TRUE(Logged("Creating Game on NatTraversal 127.0.0.1:7000 :: race1"));

    Net_CTCPClient* client = NewClient(&m_oComponentA);
    ASSERT_EQ(1, client->Connect("127.0.0.1", SERVICE_PORT, "race1", true));
    ASSERT_NE(nullptr, client->GetConnectivity());
    Update(4);
    ASSERT_TRUE(client->IsConnected());
    EXPECT_EQ(server->GetPort(), client->GetDistantPort());
    EXPECT_TRUE(Logged("Connected to Nat Traversal.."));
    EXPECT_TRUE(Has(m_oComponentA, "Connect|d|10.1.2.3"));
    EXPECT_EQ(1, server->GetClientList()->GetCount());

    Send(client, "Hello", 5);
    Update();
    EXPECT_EQ("Hello|i5", m_oServerComponent.events.back());
    Send(EndOf(server, client), "Welcome", 6);
    Update();
    EXPECT_EQ("Welcome|i6", m_oComponentA.events.back());

    // A NAT-traversal result of 0 changes nothing; another value closes with 5; relay
    // failures close with 8.
    RecordingListener listener;
    client->SetListener(&listener);
    m_poService->SendNatTraversalResult(client->GetPort(), 0, m_poService->GetAddress());
    Update();
    EXPECT_TRUE(client->IsConnected());
    m_poService->SendNatTraversalResult(client->GetPort(), 3, m_poService->GetAddress());
    Update();
    EXPECT_FALSE(client->IsConnected());
    EXPECT_EQ("disconnected 5", listener.calls.back());
    EXPECT_EQ(nullptr, client->GetConnectivity());
}

TEST_F(NatTest, RelayFailureClosesTheClientWithReasonEight)
{
    Registered("race2");
    Net_CTCPClient* client = NewClient(&m_oComponentA);
    ASSERT_EQ(1, client->Connect("127.0.0.1", SERVICE_PORT, "race2", true));
    Update(4);
    ASSERT_TRUE(client->IsConnected());
    RecordingListener listener;
    client->SetListener(&listener);
    const KorNet::Address relay = KorNet::Fabric::MakeAddress(7100);
    m_poService->SendRelayResult(client->GetPort(), 0, relay, 12, relay);
    Update();
    EXPECT_TRUE(client->IsConnected());
    m_poService->SendRelayResult(client->GetPort(), 4, relay, 12, relay);
    Update();
    EXPECT_EQ("disconnected 8", listener.calls.back());
    EXPECT_TRUE(Logged("Relay result 4 to 127.0.0.1:7100 (12 ping) through 127.0.0.1:7100"));
}

TEST_F(NatTest, UnknownAliasGivesUpTheAttempt)
{
    Net_CTCPClient* client = NewClient(&m_oComponentA);
    ASSERT_EQ(1, client->Connect("127.0.0.1", SERVICE_PORT, "nope", true));
    Update(4);
    EXPECT_TRUE(Logged("ConnectionByAliasResult 1 for alias nope"));
    EXPECT_FALSE(client->IsConnected());
    EXPECT_FALSE(client->GetEndpoint()->IsOpen());
    EXPECT_TRUE(m_oComponentA.events.empty());
}

TEST_F(NatTest, ServiceFailuresCloseTheServerWithTheirError)
{
    struct Case
    {
        const char* name;
        std::function<void(NatTest&)> before;
        std::function<void(NatTest&, Net_CTCPServer*)> after;
        const char* event;
    };
    const Case cases[] = {
        {"registration refused", [](NatTest& t) { t.m_poService->SetRegistrationResult(2); }, nullptr, "CloseServer|i7"},
        {"service refuses", [](NatTest& t) { t.m_oFabric.SetRefuseConnections(SERVICE_PORT, true); }, nullptr,
         "CloseServer|i1"},
        {"service unreachable", [](NatTest& t) { t.m_oFabric.SetFailConnections(SERVICE_PORT, true); }, nullptr,
         "CloseServer|i2"},
        {"NAT traversal failed", nullptr,
         [](NatTest& t, Net_CTCPServer* s) {
             t.m_poService->SendNatTraversalResult(s->GetPort(), 9, t.m_poService->GetAddress());
         },
         "CloseServer|i5"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_poService->SetRegistrationResult(0);
        m_oFabric.SetRefuseConnections(SERVICE_PORT, false);
        m_oFabric.SetFailConnections(SERVICE_PORT, false);
        m_oServerComponent.events.clear();
        if (c.before)
            c.before(*this);
        Net_CTCPServer* server = NewServer(&m_oServerComponent);
        ASSERT_TRUE(server->Create("127.0.0.1", SERVICE_PORT, "race3", "t"));
        const uint16_t port = server->GetPort();
        Update(3);
        if (c.after)
        {
            c.after(*this, server);
            (void)port;
            Update();
        }
        EXPECT_TRUE(Has(m_oServerComponent, c.event));
        EXPECT_FALSE(server->GetEndpoint()->IsOpen());
        EXPECT_EQ(nullptr, server->GetConnectivity());
        delete server;
    }
}

TEST_F(NatTest, ServerIgnoresNatResultsAndRefusalsOfOtherAddresses)
{
    Net_CTCPServer* server = Registered("race4");
    const KorNet::Address other = KorNet::Fabric::MakeAddress(6200);
    KorNet::MessageNatTraversalResult nat(4, other);
    server->OnNatTraversalResult(nat);
    KorNet::MessageConnectionRefused refused(other);
    server->OnConnectionRefused(refused);
    EXPECT_TRUE(server->GetEndpoint()->IsOpen());
    EXPECT_FALSE(Has(m_oServerComponent, "CloseServer|i5"));
}

TEST_F(NatTest, AttemptTimesOutWhenTheServiceIsSilent)
{
    m_poService->SetSilent(true);
    Net_CTCPClient* client = NewClient(&m_oComponentA);
    ASSERT_EQ(1, client->Connect("127.0.0.1", SERVICE_PORT, "race5", true));
    Update(2);
    EXPECT_TRUE(client->GetEndpoint()->IsOpen());
    g_uiFabricTick += 10000;
    Update(2);
    EXPECT_TRUE(Logged("ConnectionByAliasResult -1 for alias race5"));
    EXPECT_FALSE(client->GetEndpoint()->IsOpen());
}

} // namespace
