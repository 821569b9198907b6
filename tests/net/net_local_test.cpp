#include "net/net_cclientlist.h"
#include "net/net_ctcplocalclient.h"
#include "net/net_ctcplocalserver.h"

#include "net_test_support.h"

#include <gtest/gtest.h>

using namespace nettest;

namespace
{
class LocalPairTest : public NetTest
{
protected:

    Net_CManager m_oManager;
    RecordingLibrary m_oLibrary;
    RecordingComponent m_oServerComponent;
    RecordingComponent m_oClientComponent;
};

// A server of the kind of a TCP server that accepts local clients like the local server.
struct FakeTCPServer : Net_CTCPLocalServer
{
    using Net_CTCPLocalServer::Net_CTCPLocalServer;
    int accepted = 0;
    Net_CTCPLocalClient* LocalAccept(Net_CTCPLocalClient* connecting) override
    {
        ++accepted;
        return Net_CTCPLocalServer::LocalAccept(connecting);
    }
    void SetKind(int kind) { m_iKind = kind; }
};

Net_CMessage Make(const char* name, int value)
{
    Net_CMessage message;
    message.AddString(name);
    message.AddInt(value);
    return message;
}
} // namespace

TEST_F(LocalPairTest, ConnectsToTheLocalServerFirst)
{
    FakeTCPServer tcp(&m_oManager, &m_oLibrary, nullptr);
    tcp.SetKind(Net_CNetwork::eKindTCPServer);
    FakeTCPServer local(&m_oManager, &m_oLibrary, &m_oServerComponent);
    auto* client = new Net_CTCPLocalClient(&m_oManager, &m_oLibrary, &m_oClientComponent, nullptr);
    ASSERT_EQ(client->Connect("ignored", 17851), 1);
    EXPECT_EQ(local.accepted, 1);
    EXPECT_EQ(tcp.accepted, 0);
    EXPECT_EQ(client->GetPort(), 17851);
    ASSERT_EQ(local.GetClientList()->GetCount(), 1);
    auto* end = static_cast<Net_CTCPLocalClient*>(local.GetClientList()->GetClient(0));
    EXPECT_EQ(end->GetPeer(), client);
    EXPECT_EQ(client->GetPeer(), end);
    EXPECT_EQ(end->GetServer(), &local);
    EXPECT_TRUE(client->IsConnected());
    EXPECT_EQ(m_oServerComponent.events, std::vector<std::string>{"Connect|d|10.1.2.3"});
    EXPECT_EQ(m_oServerComponent.references[0], end);
    EXPECT_EQ(m_oClientComponent.events, std::vector<std::string>{"Connect|d|10.1.2.3"});
    EXPECT_EQ(m_oLibrary.current, client) << "the client's own Connect comes last";

    char ip[32] = "untouched";
    client->GetDistantIP(ip);
    EXPECT_STREQ(ip, "*Local*");
    EXPECT_EQ(client->GetDistantPort(), 0);
    delete client;
}

TEST_F(LocalPairTest, FallsBackToATCPServerAndFailsWithoutServer)
{
    twktest::CapturedLog log;
    auto* lonely = new Net_CTCPLocalClient(&m_oManager, &m_oLibrary, &m_oClientComponent, nullptr);
    EXPECT_EQ(lonely->Connect("", 1), 0);
    EXPECT_FALSE(lonely->IsConnected());
    EXPECT_EQ(Reports(log, "Server Not created ?", "0"), 1);
    EXPECT_TRUE(m_oClientComponent.events.empty());

    FakeTCPServer tcp(&m_oManager, &m_oLibrary, nullptr);
    tcp.SetKind(Net_CNetwork::eKindTCPServer);
    EXPECT_EQ(lonely->Connect("", 1), 1);
    EXPECT_EQ(tcp.accepted, 1);
    delete lonely;
}

TEST_F(LocalPairTest, MessagesArriveAtTheNextUpdateInOrder)
{
    Net_CTCPLocalServer server(&m_oManager, &m_oLibrary, &m_oServerComponent);
    auto* client = new Net_CTCPLocalClient(&m_oManager, &m_oLibrary, &m_oClientComponent, nullptr);
    ASSERT_EQ(client->Connect("", 17851), 1);
    auto* end = static_cast<Net_CTCPLocalClient*>(server.GetClientList()->GetClient(0));
    m_oServerComponent.events.clear();
    m_oClientComponent.events.clear();

    int object = 0;
    Net_CMessage withReference = Make("Ref", 0);
    withReference.SetArgCount(3);
    withReference.GetArg(2).SetDynamic(&object);
    client->SendMessage(Make("First", 1));
    client->SendMessage(Make("Second", 2));
    client->SendMessage(withReference);
    end->SendMessage(Make("Back", 3));
    EXPECT_TRUE(m_oServerComponent.events.empty()) << "nothing before the update";
    m_oManager.Update();
    EXPECT_EQ(m_oServerComponent.events, (std::vector<std::string>{"First|i1", "Second|i2", "Ref|i0|d"}));
    EXPECT_EQ(m_oServerComponent.references[2], nullptr);
    EXPECT_EQ(m_oClientComponent.events, std::vector<std::string>{"Back|i3"});
    EXPECT_EQ(m_oLibrary.current, client);
    EXPECT_EQ(client->GetOutgoingLength(), 0u);
    m_oManager.Update();
    EXPECT_EQ(m_oServerComponent.events.size(), 3u) << "delivered once";
    delete client;
}

TEST_F(LocalPairTest, ReferencesTravelInsideTheProcess)
{
    Net_CTCPLocalServer server(&m_oManager, &m_oLibrary, &m_oServerComponent);
    auto* client = new Net_CTCPLocalClient(&m_oManager, &m_oLibrary, &m_oClientComponent, nullptr);
    ASSERT_EQ(client->Connect("", 17851), 1);
    int object = 0;
    void* received = nullptr;
    m_oServerComponent.onEvent = [&](uint32_t count, Net_CArgument* args) {
        if (count == 2 && args[1].GetType() == dynamict)
            received = args[1].GetDynamic();
    };
    Net_CMessage message;
    message.AddString("Ref");
    message.SetArgCount(2);
    message.GetArg(1).SetDynamic(&object);
    client->SendMessage(message);
    m_oManager.Update();
    EXPECT_EQ(received, &object);
    delete client;
}

TEST_F(LocalPairTest, ClosingOneEndClosesTheOtherAtTheNextUpdate)
{
    RecordingListener clientListener, endListener;
    Net_CTCPLocalServer server(&m_oManager, &m_oLibrary, &m_oServerComponent);
    auto* client = new Net_CTCPLocalClient(&m_oManager, &m_oLibrary, &m_oClientComponent, nullptr);
    ASSERT_EQ(client->Connect("", 17851), 1);
    auto* end = static_cast<Net_CTCPLocalClient*>(server.GetClientList()->GetClient(0));
    client->SetListener(&clientListener);
    end->SetListener(&endListener);
    m_oServerComponent.events.clear();
    m_oClientComponent.events.clear();

    client->SendMessage(Make("Late", 1));
    client->Close(9);
    EXPECT_EQ(m_oClientComponent.events, std::vector<std::string>{"Disconnect|d|i1"});
    EXPECT_TRUE(m_oServerComponent.events.empty());
    EXPECT_FALSE(client->IsConnected());
    EXPECT_TRUE(end->IsClosing());
    client->Close(0);
    EXPECT_EQ(m_oClientComponent.events.size(), 1u) << "closed once";

    m_oManager.Update(); // closes the server's end, deletes the client
    EXPECT_EQ(m_oServerComponent.events, std::vector<std::string>{"Disconnect|d|i0"});
    EXPECT_EQ(server.GetClientList()->GetCount(), 0);
    EXPECT_EQ(clientListener.calls, std::vector<std::string>{"disconnected 9"});
    EXPECT_EQ(endListener.calls, std::vector<std::string>{"disconnected 0"});
    EXPECT_EQ(m_oManager.FindObject(Net_CNetwork::eKindLocalClient, 17851), nullptr);
    m_oManager.Update(); // deletes the server's end
    EXPECT_EQ(m_oManager.FindObject(Net_CNetwork::eKindLocalClient, 0), nullptr);
}

TEST_F(LocalPairTest, DestroyingTheServerClosesItsMembers)
{
    auto* server = new Net_CTCPLocalServer(&m_oManager, &m_oLibrary, &m_oServerComponent);
    EXPECT_TRUE(server->Listen(17851));
    EXPECT_EQ(server->GetPort(), 17851);
    auto* a = new Net_CTCPLocalClient(&m_oManager, &m_oLibrary, &m_oClientComponent, nullptr);
    auto* b = new Net_CTCPLocalClient(&m_oManager, &m_oLibrary, &m_oClientComponent, nullptr);
    ASSERT_EQ(a->Connect("", 17851), 1);
    ASSERT_EQ(b->Connect("", 17851), 1);
    m_oServerComponent.events.clear();
    m_oClientComponent.events.clear();
    delete server;
    m_oManager.Update(); // both server ends close; their peers are scheduled
    EXPECT_EQ(m_oServerComponent.events, (std::vector<std::string>{"Disconnect|d|i0", "Disconnect|d|i0"}));
    m_oManager.Update(); // the ends are deleted, the clients close
    EXPECT_EQ(m_oClientComponent.events, (std::vector<std::string>{"Disconnect|d|i0", "Disconnect|d|i0"}));
    m_oManager.Update(); // the clients are deleted
    for (uint32_t slot = 0; slot < m_oManager.GetObjectSlotCount(); ++slot)
        EXPECT_EQ(m_oManager.GetObjectAt(slot), nullptr) << slot;
}

TEST_F(LocalPairTest, LocalServerCloseAndRemoteAccept)
{
    twktest::CapturedLog log;
    Net_CTCPLocalServer server(&m_oManager, &m_oLibrary, &m_oServerComponent);
    server.Listen(4000);
    server.Close(3);
    EXPECT_EQ(server.GetPort(), 0);
    EXPECT_TRUE(m_oServerComponent.events.empty()) << "no event on close";
    EXPECT_EQ(server.AcceptDistantConnection(KorNet::Address("127.0.0.1", 1)), nullptr);
    EXPECT_EQ(Reports(log, "net internal error : we should not have a net accept in a local server ?", "0"), 1);
}

TEST_F(LocalPairTest, ServerEventsAndComponentHandOver)
{
    Net_CTCPLocalServer server(&m_oManager, &m_oLibrary, nullptr);
    auto* client = new Net_CTCPLocalClient(&m_oManager, &m_oLibrary, &m_oClientComponent, nullptr);
    ASSERT_EQ(client->Connect("", 17851), 1);
    auto* end = static_cast<Net_CTCPLocalClient*>(server.GetClientList()->GetClient(0));
    EXPECT_EQ(end->GetComponent(), nullptr);
    server.SetComponent(&m_oServerComponent);
    EXPECT_EQ(end->GetComponent(), &m_oServerComponent);
    server.CallScriptCloseServer(7);
    server.CallScriptAliasRegistrationSucceeded();
    EXPECT_EQ(m_oServerComponent.events, (std::vector<std::string>{"CloseServer|i7", "AliasRegistrationSucceeded"}));
    delete client;
}

TEST_F(LocalPairTest, AServerDestroyedFromItsOwnEventOutlivesTheDispatch)
{
    auto* server = new Net_CTCPLocalServer(&m_oManager, &m_oLibrary, &m_oServerComponent);
    bool destroyed = false;
    bool stillThere = false;
    m_oServerComponent.onEvent = [&](uint32_t, Net_CArgument* args) {
        if (std::string(args[0].GetString()) == "Hello" && !destroyed)
        {
            destroyed = true;
            m_oManager.DestroyObject(server);
            stillThere = m_oManager.FindObject(Net_CNetwork::eKindLocalServer, 0) == server;
        }
    };
    auto* client = new Net_CTCPLocalClient(&m_oManager, &m_oLibrary, &m_oClientComponent, nullptr);
    ASSERT_EQ(client->Connect("", 17851), 1);
    client->SendMessage(Make("Hello", 1));
    client->SendMessage(Make("Again", 2));
    m_oManager.Update();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(stillThere) << "not deleted while its event runs";
    // The event was raised while the update flushed; the deletion waited for the destroy step.
    EXPECT_EQ(m_oServerComponent.events.back(), "Again|i2") << "the server outlived its event";
    EXPECT_EQ(m_oManager.FindObject(Net_CNetwork::eKindLocalServer, 0), nullptr);
    m_oManager.Update();
    m_oManager.Update();
    for (uint32_t slot = 0; slot < m_oManager.GetObjectSlotCount(); ++slot)
        EXPECT_EQ(m_oManager.GetObjectAt(slot), nullptr) << slot;
}
