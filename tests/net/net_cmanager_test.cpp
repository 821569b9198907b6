#include "net/net_cclientlist.h"
#include "net/net_cmanager.h"
#include "net/net_cnetwork.h"

#include "kornet/kornet_fabric.h"
#include "net_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>

using namespace nettest;

namespace
{
using ManagerTest = NetTest;

// A bare object recording its closes, updates and endpoint events.
struct Probe : Net_CNetwork
{
    std::vector<std::string>* journal;
    std::string name;
    KorNet::Address remote;
    bool hasRemote = false;
    Probe(Net_CManager* manager, std::vector<std::string>* j, std::string n, int kind = eKindBare)
        : Net_CNetwork(manager), journal(j), name(std::move(n))
    {
        m_iKind = kind;
    }
    ~Probe() override
    {
        if (journal)
            journal->push_back("delete " + name);
    }
    void Close(int32_t reason) override { journal->push_back("close " + name + " " + std::to_string(reason)); }
    void Update() override { journal->push_back("update " + name); }
    const KorNet::Address* GetRemoteAddress() const override { return hasRemote ? &remote : nullptr; }
    void OnConnectionFailed(KorNet::MessageConnectionFailed& m) override { journal->push_back("failed"); }
    void OnReceive(KorNet::MessageIncomingData& m) override { journal->push_back("data " + std::to_string(m.GetSize())); }
    void OnIncomingConnection(KorNet::MessageIncomingConnection&) override { journal->push_back("incoming"); }
    void OnRelayResult(KorNet::MessageRelayResult&) override { journal->push_back("relay"); }
    void SetPort(uint16_t port) { m_usPort = port; }
};

struct DerivedFailure : KorNet::MessageConnectionFailed
{
    using MessageConnectionFailed::MessageConnectionFailed;
};

struct Unlisted : KorNet::Message
{
    static const KorNet::MessageType s_oType;
    const KorNet::MessageType& GetType() const override { return s_oType; }
};
const KorNet::MessageType Unlisted::s_oType = {"Unlisted", &KorNet::Message::s_oType};
} // namespace

TEST_F(ManagerTest, TableReusesFreeSlotsBeforeGrowing)
{
    Net_CManager manager;
    std::vector<std::string> journal;
    auto* a = new Probe(&manager, &journal, "a");
    auto* b = new Probe(&manager, &journal, "b");
    EXPECT_EQ(manager.GetObjectSlotCount(), 32u);
    EXPECT_EQ(manager.GetObjectAt(1), b);
    delete a;
    EXPECT_EQ(manager.GetObjectAt(0), nullptr);
    auto* c = new Probe(&manager, &journal, "c");
    EXPECT_EQ(manager.GetObjectAt(0), c);
    std::vector<Probe*> more;
    for (int i = 0; i < 31; ++i)
        more.push_back(new Probe(&manager, &journal, "m"));
    EXPECT_EQ(manager.GetObjectSlotCount(), 64u);
    EXPECT_EQ(manager.GetObjectAt(32), more.back());
    for (Probe* p : more)
        delete p;
    delete b;
    delete c;
}

TEST_F(ManagerTest, FindObjectComparesPortsExceptForServers)
{
    Net_CManager manager;
    Probe tcpClient(&manager, nullptr, "c", Net_CNetwork::eKindTCPClient);
    tcpClient.SetPort(10);
    Probe localServer(&manager, nullptr, "s", Net_CNetwork::eKindLocalServer);
    localServer.SetPort(99);
    EXPECT_EQ(manager.FindObject(Net_CNetwork::eKindTCPClient, 10), &tcpClient);
    EXPECT_EQ(manager.FindObject(Net_CNetwork::eKindTCPClient, 11), nullptr);
    EXPECT_EQ(manager.FindObject(Net_CNetwork::eKindLocalServer, 1), &localServer);
    EXPECT_EQ(manager.FindObject(Net_CNetwork::eKindTCPServer, 1), nullptr);
    tcpClient.journal = localServer.journal = nullptr;
}

TEST_F(ManagerTest, UpdateClosesOnceDeletesThenPolls)
{
    Net_CManager manager;
    std::vector<std::string> journal;
    auto* a = new Probe(&manager, &journal, "a");
    auto* b = new Probe(&manager, &journal, "b");
    a->ScheduleClose();
    a->ScheduleClose();
    b->ScheduleClose();
    EXPECT_TRUE(a->IsClosing());
    EXPECT_EQ(manager.GetCloseList()->GetCount(), 2);
    manager.ScheduleDestroy(b);
    manager.Update();
    EXPECT_EQ(journal, (std::vector<std::string>{"close b 0", "close a 0", "delete b", "update a"}));
    EXPECT_EQ(a->GetNumClientLists(), 0);
    journal.clear();
    manager.Update();
    EXPECT_EQ(journal, (std::vector<std::string>{"update a"}));
    delete a;
}

TEST_F(ManagerTest, ObjectDeletedWhileScheduledLeavesTheLists)
{
    Net_CManager manager;
    std::vector<std::string> journal;
    auto* a = new Probe(&manager, &journal, "a");
    a->ScheduleClose();
    manager.ScheduleDestroy(a);
    delete a;
    EXPECT_EQ(manager.GetCloseList()->GetCount(), 0);
    EXPECT_EQ(manager.GetDestroyList()->GetCount(), 0);
    manager.Update();
    EXPECT_EQ(journal, (std::vector<std::string>{"delete a"}));
}

TEST_F(ManagerTest, DestroyDuringDispatchWaitsForTheNextUpdate)
{
    Net_CManager manager;
    std::vector<std::string> journal;
    auto* a = new Probe(&manager, &journal, "a");
    {
        Net_CManager::CDispatchGuard guard(&manager);
        manager.DestroyObject(a);
        EXPECT_TRUE(journal.empty());
    }
    manager.Update();
    EXPECT_EQ(journal, (std::vector<std::string>{"delete a"}));
    auto* b = new Probe(&manager, &journal, "b");
    manager.DestroyObject(b);
    EXPECT_EQ(journal.back(), "delete b");
}

TEST_F(ManagerTest, ShutdownDeletesListedObjectsOnly)
{
    std::vector<std::string> journal;
    auto manager = std::make_unique<Net_CManager>();
    auto* a = new Probe(manager.get(), &journal, "a");
    Probe owned(manager.get(), &journal, "owned");
    a->ScheduleClose();
    manager.reset();
    EXPECT_EQ(journal, (std::vector<std::string>{"delete a"}));
    owned.journal = nullptr;
}

TEST_F(ManagerTest, CompressionRoundTripAndEmptyInput)
{
    Net_CManager manager;
    for (const std::string& text : {std::string(), std::string("hello hello hello hello"), std::string(5000, 'z')})
    {
        manager.AppendToCompression(text.data(), static_cast<uint32_t>(text.size()));
        manager.Compress();
        EXPECT_EQ(manager.GetStagingLength(), 0u);
        Bytes frame(manager.GetCompressionBuffer(), manager.GetCompressionBuffer() + manager.m_iCompressionBufferLength);
        ASSERT_GE(frame.size(), 10u);
        EXPECT_EQ(frame[0] | (frame[1] << 8), NET_TCP_COMPRESSION_PACKET);
        EXPECT_EQ(frame[2] | (frame[3] << 8) | (frame[4] << 16), static_cast<int>(frame.size()));
        EXPECT_EQ(frame[6] | (frame[7] << 8), static_cast<int>(text.size()));
        EXPECT_EQ(frame[10] & 0x0F, 8) << "a zlib stream (deflate method)";
        ASSERT_TRUE(manager.Decompress(frame.data(), static_cast<uint32_t>(frame.size())));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(manager.GetCompressionBuffer()),
                              manager.m_iCompressionBufferLength),
                  text);
    }
}

TEST_F(ManagerTest, DecompressRefusesHostileHeadersBeforeGrowing)
{
    twktest::CapturedLog log;
    Net_CManager manager;
    const Bytes good = CompressedFrame(NET_TCP_COMPRESSION_HEADER, Bytes(300, 'q'));
    Bytes shortTotal = good;
    shortTotal[2] = 9, shortTotal[3] = shortTotal[4] = shortTotal[5] = 0;
    Bytes longTotal = good;
    longTotal[2] = static_cast<uint8_t>(good.size() + 1);
    struct Case
    {
        const char* name;
        Bytes frame;
    } cases[] = {
        {"stated raw length differs", CompressedFrame(NET_TCP_COMPRESSION_HEADER, Bytes(300, 'q'), 299)},
        {"raw length larger", CompressedFrame(NET_TCP_COMPRESSION_HEADER, Bytes(300, 'q'), 301)},
        {"huge raw length", CompressedFrame(NET_TCP_COMPRESSION_HEADER, Bytes(300, 'q'), 0xFFFFFFFFu)},
        {"total below header", shortTotal},
        {"total beyond the bytes", longTotal},
        {"corrupt stream", Join({Bytes(good.begin(), good.begin() + 10), Bytes(good.size() - 10, 0x55)})},
        {"header cut", Bytes(good.begin(), good.begin() + 9)},
    };
    for (const Case& c : cases)
    {
        EXPECT_FALSE(manager.Decompress(c.frame.data(), static_cast<uint32_t>(c.frame.size()))) << c.name;
        EXPECT_LE(manager.GetCompressionBufferCapacity(), 1024u) << c.name;
        // The stream was reset: the next good frame inflates.
        ASSERT_TRUE(manager.Decompress(good.data(), static_cast<uint32_t>(good.size()))) << c.name;
        EXPECT_EQ(manager.m_iCompressionBufferLength, 300u);
    }
}

TEST_F(ManagerTest, ClientListMembership)
{
    twktest::CapturedLog log;
    Net_CManager manager;
    std::vector<std::string> journal;
    Probe a(&manager, &journal, "a"), b(&manager, &journal, "b");
    auto* list = new Net_CClientList(&manager);
    Net_CClientList other(&manager);
    a.AddToClientList(list);
    a.AddToClientList(list);
    EXPECT_EQ(list->AddClient(&a), 0);
    b.AddToClientList(list);
    a.AddToClientList(&other);
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetClient(0), &b) << "most recent first";
    EXPECT_EQ(list->GetClient(1), &a);
    EXPECT_EQ(list->GetClient(-1), nullptr);
    EXPECT_EQ(list->GetClient(2), nullptr);
    EXPECT_EQ(Reports(log, "wrong index -1", "_iIndex >= 0"), 1);
    EXPECT_EQ(Reports(log, "wrong index 2", "_iIndex < m_iNumClients"), 1);
    EXPECT_EQ(a.GetNumClientLists(), 2);

    delete list;
    EXPECT_EQ(a.GetNumClientLists(), 1) << "members survive their list";
    EXPECT_EQ(b.GetNumClientLists(), 0);
    {
        Probe c(&manager, &journal, "c");
        c.AddToClientList(&other);
        EXPECT_EQ(other.GetCount(), 2);
    }
    EXPECT_EQ(other.GetCount(), 1) << "a deleted member leaves its lists";
    {
        // Added from the list's side, the member still knows the list: deleting it unlinks it.
        Probe d(&manager, &journal, "d");
        EXPECT_EQ(other.AddClient(&d), 1);
        EXPECT_EQ(d.GetNumClientLists(), 1);
    }
    EXPECT_EQ(other.GetCount(), 1);
    EXPECT_EQ(other.RemoveClient(nullptr), 0);
    other.Detach(&a);
    EXPECT_EQ(other.GetCount(), 0);
    EXPECT_EQ(a.GetNumClientLists(), 0);
    a.journal = b.journal = nullptr;
}

TEST_F(ManagerTest, ClientListTableFullAndAddressLookup)
{
    twktest::CapturedLog log;
    Net_CManager manager;
    Probe member(&manager, nullptr, "m", Net_CNetwork::eKindTCPClient);
    std::vector<std::unique_ptr<Net_CClientList>> lists;
    for (int i = 0; i < NET_MAX_CLIENTLISTS + 1; ++i)
    {
        lists.push_back(std::make_unique<Net_CClientList>(&manager));
        member.AddToClientList(lists.back().get());
    }
    EXPECT_EQ(member.GetNumClientLists(), NET_MAX_CLIENTLISTS);
    EXPECT_EQ(lists.back()->GetCount(), 0) << "not recorded, not added";
    EXPECT_EQ(Reports(log, "too many parent client list", "m_iNumClientLists<NET_MAX_CLIENTLISTS"), 1);

    member.remote = KorNet::Fabric::MakeAddress(5000);
    EXPECT_EQ(lists[0]->FindByAddress(member.remote), nullptr) << "no peer address yet";
    member.hasRemote = true;
    EXPECT_EQ(lists[0]->FindByAddress(KorNet::Fabric::MakeAddress(5000)), &member);
    EXPECT_EQ(lists[0]->FindByAddress(KorNet::Fabric::MakeAddress(5001)), nullptr);
}

TEST_F(ManagerTest, EndpointMessagesReachTheirHandlers)
{
    twktest::CapturedLog log;
    Net_CManager manager;
    std::vector<std::string> journal;
    Probe probe(&manager, &journal, "p");
    KorNet::Endpoint endpoint;
    const KorNet::Address peer = KorNet::Fabric::MakeAddress(7000);
    endpoint.PostMessage(new DerivedFailure(peer));
    endpoint.PostMessage(new KorNet::MessageIncomingConnection(peer));
    const uint8_t bytes[3] = {1, 2, 3};
    endpoint.PostMessage(new KorNet::MessageIncomingData(peer, bytes, 3));
    endpoint.PostMessage(new Unlisted());
    endpoint.PostMessage(new KorNet::MessageConnectionLost(peer));
    endpoint.PostMessage(new KorNet::MessageRelayResult(8, peer, 12, KorNet::Fabric::MakeAddress(7001)));
    probe.DispatchEndpointMessages(&endpoint);
    EXPECT_EQ(journal, (std::vector<std::string>{"failed", "incoming", "data 3", "relay"}));
    // "h:m:s | [LOG_P2P][0x<object>] <text>", the time not zero-padded.
    const std::regex p2p("(^|[^0-9])([0-9]|1[0-9]|2[0-3]):([0-9]|[1-5][0-9]):([0-9]|[1-5][0-9]) \\| \\[LOG_P2P\\]\\[0x[0-9a-f]{1,8}\\] "
                         "Unhandled message : Unlisted");
    EXPECT_TRUE(std::regex_search(log.Text(), p2p)) << log.Text();
    EXPECT_TRUE(log.Contains("] Unhandled message : Unlisted"));
    EXPECT_TRUE(log.Contains("] [UNHANDLED]Connection lost from 127.0.0.1:7000"));
    EXPECT_EQ(endpoint.PollMessage(), nullptr);
    probe.journal = nullptr;
}

TEST_F(ManagerTest, DefaultHandlersLogTheirLines)
{
    twktest::CapturedLog log;
    Net_CManager manager;
    Net_CNetwork bare(&manager);
    KorNet::Endpoint endpoint;
    const KorNet::Address peer = KorNet::Fabric::MakeAddress(7000);
    const uint8_t bytes[5] = {};
    endpoint.PostMessage(new KorNet::MessageIncomingConnection(peer));
    endpoint.PostMessage(new KorNet::MessageConnectionAccepted(peer));
    endpoint.PostMessage(new KorNet::MessageAliasRegistrationResult(3, "game"));
    endpoint.PostMessage(new KorNet::MessageConnectivityStarted(peer));
    endpoint.PostMessage(new KorNet::MessageNatTraversalResult(4, peer));
    endpoint.PostMessage(new KorNet::MessageConnectionByAliasResult(6, "game"));
    endpoint.PostMessage(new KorNet::MessageConnectionRefused(peer));
    endpoint.PostMessage(new KorNet::MessageConnectionFailed(peer));
    endpoint.PostMessage(new KorNet::MessageDisconnection(peer));
    endpoint.PostMessage(new KorNet::MessageIncomingData(peer, bytes, 5));
    endpoint.PostMessage(new KorNet::MessageRelayResult(8, peer, 12, KorNet::Fabric::MakeAddress(7001)));
    bare.DispatchEndpointMessages(&endpoint);
    for (const char* line : {"[UNHANDLED]IncomingConnection from 127.0.0.1:7000",
                             "[UNHANDLED]ConnectionAccepted from 127.0.0.1:7000",
                             "[UNHANDLED]AliasRegistratioNResult 3 for alias game",
                             "[UNHANDLED]OnConnectivityStarted from 127.0.0.1:7000",
                             "[UNHANDLED]NatTraversalResult 4 from 127.0.0.1:7000",
                             "[UNHANDLED]ConnectionByAliasResult 6 for alias game",
                             "[UNHANDLED]Connection refused to 127.0.0.1:7000",
                             "[UNHANDLED]Connection failed to 127.0.0.1:7000",
                             "[UNHANDLED]Disconnection from 127.0.0.1:7000",
                             "[UNHANDLED]Receive 5 datas from 127.0.0.1:7000",
                             "[UNHANDLED]Relay result 8 to 127.0.0.1:7000 (12 ping) through 127.0.0.1:7001"})
        EXPECT_TRUE(log.Contains(line)) << line;
}

TEST_F(ManagerTest, TransportStatisticsByName)
{
    KorNet::Fabric fabric;
    fabric.InstallAsFactory();
    Net_CManager manager;
    Net_CNetwork bare(&manager);
    KorNet::Endpoint a, b;
    EXPECT_EQ(bare.GetTransportStatistic(&a, "m_uiBytesSent"), 0u) << "no transport";
    ASSERT_TRUE(a.Open(5000));
    ASSERT_TRUE(b.Open(0));
    b.FindConnection(KorNet::Fabric::MakeAddress(5000));
    const uint8_t bytes[7] = {};
    b.SendData(KorNet::Fabric::MakeAddress(5000), bytes, 7, true, 0, "");
    EXPECT_EQ(bare.GetTransportStatistic(&b, "m_uiBytesSent"), 7u);
    EXPECT_EQ(bare.GetTransportStatistic(&b, "m_uiPacketSent"), 1u);
    EXPECT_EQ(bare.GetTransportStatistic(&a, "m_uiBytesReceived"), 7u);
    EXPECT_EQ(bare.GetTransportStatistic(&a, "no such name"), 0u);
    KorNet::ResetTransportFactory();
}
