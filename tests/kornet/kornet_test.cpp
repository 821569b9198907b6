#include "kornet/clientconnectivity.h"
#include "kornet/kornet_endpoint.h"
#include "kornet/kornet_fabric.h"
#include "kornet/kornet_fakeconnectivityservice.h"

#include "platform/clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace KorNet;

namespace
{

uint32_t g_uiTick = 0;
uint32_t FakeTick()
{
    return g_uiTick;
}

struct Polled
{
    std::string type;
    uint16_t port = 0;
    std::string data;
    int32_t result = 0;
    std::string alias;
};

// Polls everything pending on an endpoint.
std::vector<Polled> Drain(Endpoint& endpoint)
{
    std::vector<Polled> out;
    while (Message* message = endpoint.PollMessage())
    {
        Polled entry;
        entry.type = message->GetTypeName();
        if (auto* addressed = MessageCast<MessageAddress>(message))
            entry.port = addressed->GetAddress().GetPort();
        if (auto* data = MessageCast<MessageIncomingData>(message))
            entry.data.assign(reinterpret_cast<const char*>(data->GetData()), data->GetSize());
        if (auto* r = MessageCast<MessageAliasRegistrationResult>(message))
            entry.result = r->GetResult(), entry.alias = r->GetAlias();
        if (auto* r = MessageCast<MessageConnectionByAliasResult>(message))
            entry.result = r->GetResult(), entry.alias = r->GetAlias();
        if (auto* r = MessageCast<MessageNatTraversalResult>(message))
            entry.result = r->GetResult();
        if (auto* r = MessageCast<MessageRelayResult>(message))
            entry.result = r->GetResult();
        out.push_back(entry);
        message->Release();
    }
    return out;
}

void Send(Endpoint& endpoint, uint16_t port, const std::string& text, bool reliable = true)
{
    endpoint.SendData(Fabric::MakeAddress(port), reinterpret_cast<const uint8_t*>(text.data()),
                      static_cast<uint32_t>(text.size()), reliable, 0, std::string());
}

class KorNetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_oFabric.InstallAsFactory();
        Platform_SetTickSource(FakeTick);
        g_uiTick = 1000;
    }
    void TearDown() override
    {
        ResetTransportFactory();
        Platform_SetTickSource(nullptr);
    }
    uint16_t Port(Endpoint& endpoint) { return endpoint.GetTransport()->GetLocalPort(); }

    // Two connected endpoints: a listens on 4000, b connects.
    void Connect(Endpoint& a, Endpoint& b)
    {
        ASSERT_TRUE(a.Open(4000));
        ASSERT_TRUE(b.Open(0));
        EXPECT_FALSE(b.FindConnection(Fabric::MakeAddress(4000)));
        Drain(a);
        Drain(b);
    }

    Fabric m_oFabric;
};

} // namespace

TEST(KorNetAddress, NumericTextsAndParsing)
{
    struct Case
    {
        const char* text;
        bool numeric;
        uint32_t value;
    } cases[] = {
        {"127.0.0.1", true, 0x7F000001u}, {"0.0.0.0", true, 0},           {"255.255.255.255", true, 0xFFFFFFFFu},
        {"256.0.0.1", false, 0xFFFFFFFFu}, {"1.2.3", false, 0xFFFFFFFFu}, {"1.2.3.4.5", false, 0xFFFFFFFFu},
        {"a.b.c.d", false, 0xFFFFFFFFu},   {"", false, 0xFFFFFFFFu},      {"1..2.3", false, 0xFFFFFFFFu},
        {"1.2.3.4 ", false, 0xFFFFFFFFu},  {"0001.2.3.4", false, 0xFFFFFFFFu},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Address::IsNumericIPv4(c.text), c.numeric) << c.text;
        EXPECT_EQ(Address::ParseIPv4(c.text), c.value) << c.text;
    }
}

TEST(KorNetAddress, RecordsEqualityAndText)
{
    Address numeric("10.0.0.2", 17851);
    EXPECT_EQ(numeric.GetKind(), Address::eResolved);
    EXPECT_EQ(numeric.GetIPv4(), 0x0A000002u);
    EXPECT_EQ(numeric.ToString(), "10.0.0.2:17851");
    EXPECT_EQ(numeric, Address::FromIPv4(0x0A000002u, 17851));
    EXPECT_NE(numeric, Address::FromIPv4(0x0A000002u, 17852));
    Address copy = numeric;
    EXPECT_EQ(copy.GetAddressText(), "10.0.0.2");

    Address localhost("localhost", 80);
    EXPECT_EQ(localhost.GetKind(), Address::eResolved);
    EXPECT_EQ(localhost.GetIPv4() >> 24, 127u);

    Address unknown("no-such-host.invalid", 80);
    EXPECT_EQ(unknown.GetKind(), Address::eNotResolved);
    EXPECT_EQ(unknown.GetIPv4(), 0xFFFFFFFFu);
}

TEST(KorNetMessage, DerivedTypeTests)
{
    struct Derived : MessageConnectionFailed
    {
        using MessageConnectionFailed::MessageConnectionFailed;
    };
    Derived derived(Fabric::MakeAddress(1));
    EXPECT_NE(MessageCast<MessageConnectionFailed>(&derived), nullptr);
    EXPECT_NE(MessageCast<MessageAddress>(&derived), nullptr);
    EXPECT_EQ(MessageCast<MessageConnectionLost>(&derived), nullptr);
    EXPECT_STREQ(derived.GetTypeName(), "MessageConnectionFailed");

    MessageAliasRegistrationResult alias(3, "game");
    EXPECT_EQ(MessageCast<MessageAddress>(&alias), nullptr);
    EXPECT_STREQ(alias.GetTypeName(), "MessageAliasRegistrationResult");
    EXPECT_EQ(MessageCast<MessageIncomingData>(static_cast<Message*>(nullptr)), nullptr);
}

TEST_F(KorNetTest, OpenBindsPortsAndRefusesTakenOnes)
{
    Endpoint a, b, c;
    EXPECT_TRUE(a.Open(17851));
    EXPECT_EQ(Port(a), 17851);
    EXPECT_FALSE(a.Open(0)) << "a transport exists";
    EXPECT_FALSE(b.Open(17851)) << "port taken";
    EXPECT_TRUE(b.Open(0));
    EXPECT_GE(Port(b), Fabric::FIRST_EPHEMERAL_PORT);
    a.Close();
    EXPECT_EQ(a.GetTransport(), nullptr);
    // A closed endpoint takes every call and does nothing.
    Send(a, 17851, "x");
    a.Disconnect(Fabric::MakeAddress(1));
    EXPECT_FALSE(a.FindConnection(Fabric::MakeAddress(Port(b))));
    std::vector<Address> none{Address()};
    a.GetConnections(none);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(a.PollMessage(), nullptr);
    EXPECT_TRUE(Drain(b).empty());
    EXPECT_TRUE(c.Open(17851)) << "released by Close";
}

TEST_F(KorNetTest, ConnectionEventsOnBothEnds)
{
    Endpoint server, client;
    ASSERT_TRUE(server.Open(4000));
    ASSERT_TRUE(client.Open(0));
    EXPECT_FALSE(client.FindConnection(Fabric::MakeAddress(4000)));
    auto c = Drain(client);
    auto s = Drain(server);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].type, "MessageConnectionAccepted");
    EXPECT_EQ(c[0].port, 4000);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].type, "MessageIncomingConnection");
    EXPECT_EQ(s[0].port, Port(client));
    EXPECT_TRUE(client.FindConnection(Fabric::MakeAddress(4000)));
    std::vector<Address> connections;
    server.GetConnections(connections);
    ASSERT_EQ(connections.size(), 1u);
    EXPECT_EQ(connections[0].GetPort(), Port(client));
}

TEST_F(KorNetTest, InjectedConnectionFaults)
{
    struct Case
    {
        const char* name;
        bool open;
        bool refuse;
        bool fail;
        const char* expected;
    } cases[] = {
        {"nobody listens", false, false, false, "MessageConnectionRefused"},
        {"refused", true, true, false, "MessageConnectionRefused"},
        {"failed", true, false, true, "MessageConnectionFailed"},
    };
    for (const Case& c : cases)
    {
        Endpoint server, client;
        if (c.open)
        {
            ASSERT_TRUE(server.Open(4100));
        }
        m_oFabric.SetRefuseConnections(4100, c.refuse);
        m_oFabric.SetFailConnections(4100, c.fail);
        ASSERT_TRUE(client.Open(0));
        client.FindConnection(Fabric::MakeAddress(4100));
        auto events = Drain(client);
        ASSERT_EQ(events.size(), 1u) << c.name;
        EXPECT_EQ(events[0].type, c.expected) << c.name;
        EXPECT_EQ(events[0].port, 4100) << c.name;
        EXPECT_TRUE(Drain(server).empty()) << c.name;
        m_oFabric.SetRefuseConnections(4100, false);
        m_oFabric.SetFailConnections(4100, false);
    }
}

TEST_F(KorNetTest, DataSplitsLossesAndStatistics)
{
    Endpoint server, client;
    Connect(server, client);
    const uint16_t clientPort = Port(client);

    m_oFabric.SplitNextSend(clientPort, 4000, {2, 5, 5, 99});
    Send(client, 4000, "abcdefgh");
    Send(client, 4000, "ij");
    m_oFabric.SetLoseUnreliable(true);
    Send(client, 4000, "lost", false);
    auto s = Drain(server);
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].data, "ab");
    EXPECT_EQ(s[1].data, "cde");
    EXPECT_EQ(s[2].data, "fgh");
    EXPECT_EQ(s[3].data, "ij");

    StatisticsTable stats;
    client.GetTransport()->GetStatistics(stats);
    EXPECT_EQ(stats["m_uiBytesSent"], 14u);
    EXPECT_EQ(stats["m_uiPacketSent"], 3u);
    server.GetTransport()->GetStatistics(stats);
    EXPECT_EQ(stats["m_uiBytesReceived"], 10u);
    EXPECT_EQ(stats["m_uiPacketReceived"], 4u);
    EXPECT_EQ(stats["m_uiBytesReceivedSinceLastInterval"], 10u);
    m_oFabric.EndInterval();
    server.GetTransport()->GetStatistics(stats);
    EXPECT_EQ(stats["m_uiBytesReceivedSinceLastInterval"], 0u);
    EXPECT_EQ(stats.size(), 6u);

    // Sending to an address without a connection goes nowhere.
    Send(server, 4999, "x");
    EXPECT_TRUE(Drain(client).empty());
}

TEST_F(KorNetTest, DisconnectionLossAndClose)
{
    {
        Endpoint server, client;
        Connect(server, client);
        client.Disconnect(Fabric::MakeAddress(4000));
        auto s = Drain(server);
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].type, "MessageDisconnection");
        EXPECT_FALSE(server.GetTransport()->HasConnection(Fabric::MakeAddress(Port(client))));
    }
    {
        Endpoint server, client;
        Connect(server, client);
        m_oFabric.InjectDisconnection(4000, Port(client));
        EXPECT_EQ(Drain(client).at(0).type, "MessageDisconnection");
        EXPECT_TRUE(Drain(server).empty());
        EXPECT_FALSE(server.GetTransport()->HasConnection(Fabric::MakeAddress(Port(client))));
    }
    {
        Endpoint server, client;
        Connect(server, client);
        m_oFabric.LoseConnection(4000, Port(client));
        EXPECT_EQ(Drain(server).at(0).type, "MessageConnectionLost");
        EXPECT_EQ(Drain(client).at(0).type, "MessageConnectionLost");
    }
    {
        Endpoint server, client;
        Connect(server, client);
        Send(client, 4000, "queued");
        server.Close();
        EXPECT_TRUE(Drain(server).empty()) << "queued messages dropped";
        EXPECT_EQ(Drain(client).at(0).type, "MessageConnectionLost");
    }
}

namespace
{
// Consumes data starting with '#', posts a note for it, and takes over sends of "relay".
struct TestProcessor : MessageProcessor
{
    int attached = 0;
    int updates = 0;
    bool ProcessIncoming(Endpoint& endpoint, Message& message) override
    {
        auto* data = MessageCast<MessageIncomingData>(&message);
        if (data == nullptr || data->GetSize() == 0 || data->GetData()[0] != '#')
            return false;
        endpoint.PostMessage(new MessageConnectivityStarted(data->GetAddress()));
        return true;
    }
    bool ProcessOutgoing(Endpoint&, const Address&, const uint8_t* bytes, uint32_t size, bool) override
    {
        return std::string(reinterpret_cast<const char*>(bytes), size) == "relay";
    }
    void OnAttach(Endpoint&) override { ++attached; }
    void OnDetach(Endpoint&) override { --attached; }
    void Update(Endpoint&) override { ++updates; }
};
} // namespace

TEST_F(KorNetTest, ProcessorsFilterIncomingAndOutgoing)
{
    TestProcessor processor;
    {
        Endpoint server, client;
        Connect(server, client);
        server.AddProcessor(&processor);
        server.AddProcessor(&processor);
        EXPECT_EQ(processor.attached, 1);
        Send(client, 4000, "#x");
        Send(client, 4000, "plain");
        client.AddProcessor(&processor);
        Send(client, 4000, "relay");
        client.RemoveProcessor(&processor);
        server.AddProcessor(&processor);
        auto s = Drain(server);
        ASSERT_EQ(s.size(), 2u);
        EXPECT_EQ(s[0].type, "MessageConnectivityStarted");
        EXPECT_EQ(s[1].data, "plain");
        EXPECT_GT(processor.updates, 0);
    }
    EXPECT_EQ(processor.attached, 0) << "destruction detaches";
}

TEST_F(KorNetTest, AliasRegistrationAndConnectionByAlias)
{
    FakeConnectivityService service(m_oFabric, 6000);
    ASSERT_TRUE(service.IsOpen());

    Endpoint host;
    ASSERT_TRUE(host.Open(0));
    ClientConnectivity hostConnectivity;
    RelayClient hostRelay;
    host.AddProcessor(&hostRelay);
    host.AddProcessor(&hostConnectivity);
    hostConnectivity.SetServiceAddress(service.GetAddress());
    hostConnectivity.Start();
    hostConnectivity.SetAlias("MyGame", true);
    auto* registration = new AliasRegistrationTask("MyGame", "secret-text");
    hostConnectivity.AddTask(registration);
    registration->Start(10000);

    std::vector<Polled> h;
    for (int i = 0; i < 4; ++i)
        for (auto& e : Drain(host))
            h.push_back(e);
    ASSERT_GE(h.size(), 3u);
    EXPECT_EQ(h[0].type, "MessageConnectionAccepted");
    EXPECT_EQ(h[0].port, 6000);
    EXPECT_EQ(h[1].type, "MessageConnectivityStarted");
    EXPECT_EQ(h.back().type, "MessageAliasRegistrationResult");
    EXPECT_EQ(h.back().result, 0);
    EXPECT_EQ(h.back().alias, "MyGame");
    EXPECT_EQ(service.GetLastRegistrationText(), "secret-text");
    EXPECT_EQ(hostConnectivity.GetTaskCount(), 0u);

    Endpoint joiner;
    ASSERT_TRUE(joiner.Open(0));
    ClientConnectivity joinConnectivity;
    joiner.AddProcessor(&joinConnectivity);
    joinConnectivity.SetServiceAddress(service.GetAddress());
    joinConnectivity.Start();
    auto* connect = new ConnectToAliasTask("MyGame");
    joinConnectivity.AddTask(connect);
    connect->Start(10000);
    std::vector<Polled> j;
    for (int i = 0; i < 4; ++i)
        for (auto& e : Drain(joiner))
            j.push_back(e);
    std::vector<std::string> types;
    for (auto& e : j)
        types.push_back(e.type);
    ASSERT_EQ(types, (std::vector<std::string>{"MessageConnectionAccepted", "MessageConnectivityStarted",
                                               "MessageConnectionByAliasResult", "MessageConnectionAccepted"}));
    EXPECT_EQ(j[3].port, Port(host));
    auto incoming = Drain(host);
    ASSERT_EQ(incoming.size(), 1u);
    EXPECT_EQ(incoming[0].type, "MessageIncomingConnection");
    EXPECT_EQ(incoming[0].port, Port(joiner));

    // Service-originated results.
    service.SendNatTraversalResult(Port(joiner), 4, Fabric::MakeAddress(1));
    service.SendRelayResult(Port(joiner), 8, Fabric::MakeAddress(2), 30, Fabric::MakeAddress(3));
    auto results = Drain(joiner);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].type, "MessageNatTraversalResult");
    EXPECT_EQ(results[0].result, 4);
    EXPECT_EQ(results[1].type, "MessageRelayResult");
    EXPECT_EQ(results[1].result, 8);

    host.RemoveProcessor(&hostConnectivity);
    host.RemoveProcessor(&hostRelay);
    joiner.RemoveProcessor(&joinConnectivity);
}

TEST_F(KorNetTest, ServiceRepliesWithoutAReadableCodeAreFailures)
{
    // The service's side is played by a bare endpoint, so that any reply text can be sent.
    Endpoint service;
    ASSERT_TRUE(service.Open(6000));
    Endpoint client;
    ASSERT_TRUE(client.Open(0));
    ClientConnectivity connectivity;
    client.AddProcessor(&connectivity);
    connectivity.SetServiceAddress(Fabric::MakeAddress(6000));
    connectivity.Start();
    Drain(client);
    Drain(service);
    const struct
    {
        const char* reply;
        const char* type;
        int32_t result;
    } cases[] = {
        {"NAT", "MessageNatTraversalResult", -1},
        {"NAT x 1 2", "MessageNatTraversalResult", -1},
        {"RELAY", "MessageRelayResult", -1},
        {"RELAY ok 1 2 3 4 5", "MessageRelayResult", -1},
        {"NAT 0 1 2", "MessageNatTraversalResult", 0},
        {"RELAY 5 1 2 3 4 5", "MessageRelayResult", 5},
    };
    for (const auto& c : cases)
    {
        Send(service, Port(client), c.reply);
        const auto events = Drain(client);
        ASSERT_EQ(events.size(), 1u) << c.reply;
        EXPECT_EQ(events[0].type, c.type) << c.reply;
        EXPECT_EQ(events[0].result, c.result) << c.reply;
    }
    client.RemoveProcessor(&connectivity);
}

TEST_F(KorNetTest, ConnectivityFailuresAndTimeOut)
{
    FakeConnectivityService service(m_oFabric, 6000);
    {
        // Unknown alias: non-zero result, no connection.
        Endpoint joiner;
        ASSERT_TRUE(joiner.Open(0));
        ClientConnectivity connectivity;
        joiner.AddProcessor(&connectivity);
        connectivity.SetServiceAddress(service.GetAddress());
        connectivity.Start();
        auto* task = new ConnectToAliasTask("Nobody");
        connectivity.AddTask(task);
        task->Start(10000);
        std::vector<Polled> events;
        for (int i = 0; i < 3; ++i)
            for (auto& e : Drain(joiner))
                events.push_back(e);
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[2].type, "MessageConnectionByAliasResult");
        EXPECT_NE(events[2].result, 0);
        joiner.RemoveProcessor(&connectivity);
    }
    {
        service.SetRegistrationResult(3);
        service.SetSilent(true);
        Endpoint host;
        ASSERT_TRUE(host.Open(0));
        ClientConnectivity connectivity;
        host.AddProcessor(&connectivity);
        connectivity.SetServiceAddress(service.GetAddress());
        connectivity.Start();
        auto* task = new AliasRegistrationTask("G", "r");
        connectivity.AddTask(task);
        task->Start(10000);
        Drain(host);
        Drain(host);
        g_uiTick += 9999;
        EXPECT_TRUE(Drain(host).empty());
        g_uiTick += 1;
        auto timedOut = Drain(host);
        ASSERT_EQ(timedOut.size(), 1u);
        EXPECT_EQ(timedOut[0].type, "MessageAliasRegistrationResult");
        EXPECT_EQ(timedOut[0].result, -1);
        host.RemoveProcessor(&connectivity);
    }
    {
        // No service at the address: the connection to it is refused.
        Endpoint host;
        ASSERT_TRUE(host.Open(0));
        ClientConnectivity connectivity;
        host.AddProcessor(&connectivity);
        connectivity.SetServiceAddress(Fabric::MakeAddress(6001));
        connectivity.Start();
        auto events = Drain(host);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].type, "MessageConnectionRefused");
        host.RemoveProcessor(&connectivity);
    }
}
