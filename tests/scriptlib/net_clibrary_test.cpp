#include "scriptlib/net_clibrary.h"

#include "kornet/kornet_fakeconnectivityservice.h"
#include "net/net_cclientlist.h"
#include "net/net_ctcplocalclient.h"
#include "net/net_ctcplocalserver.h"
#include "net/net_tcp_fixture.h"
#include "script/vm_handleregistry.h"
#include "script_test_machine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace nettest;
using twktest::FloatArg;
using twktest::IntArg;
using twktest::ObjectArg;
using twktest::StrArg;

namespace
{
// A GUI component that records the network events it receives as texts.
class EventRecorder final : public Gui_CComponentSink
{
public:
    bool m_fn_bMessage(int32_t numArgs, Net_CArgument* args) override
    {
        events.push_back(Describe(static_cast<uint32_t>(numArgs), args));
        references.push_back(numArgs > 1 && args[1].GetType() == dynamict ? args[1].GetDynamic() : nullptr);
        if (onEvent)
            onEvent();
        return true;
    }
    std::vector<std::string> events;
    std::vector<void*> references;
    std::function<void()> onEvent;
};

std::vector<std::string> FunctionNames()
{
    std::vector<std::string> names;
    for (const ScriptLib_SFunction& function : Net_CLibrary::GetScriptFunctions())
        names.push_back(function.m_szName);
    return names;
}

Net_CArgument Null()
{
    return ObjectArg(nullptr);
}

class NetLibraryTest : public FabricNetTest
{
public:
    void SetUp() override
    {
        FabricNetTest::SetUp();
        m_poLibrary = std::make_unique<Net_CLibrary>(m_poManager.get());
        m_poMachine = std::make_unique<twktest::TestScriptMachine>(FunctionNames());
        ASSERT_EQ(33, m_poLibrary->RegisterScriptFunctions(m_poMachine->memory));
        // The lobby page program, assembled at build time, declares 6 of the functions.
        ASSERT_EQ(0, m_poLobby->m_fn_iLoadProgram(TWK_SCRIPT_FIXTURE_DIR "/net_lobby.wxe"));
        ASSERT_EQ(6, m_poLibrary->RegisterScriptFunctions(*m_poLobby));
    }
    void TearDown() override
    {
        DeleteAllObjects();
        m_poMachine.reset();
        m_poLobby.reset();
        m_poLibrary.reset();
        FabricNetTest::TearDown();
    }

    Net_CArgument Call(const std::string& name, std::vector<Net_CArgument> params = {})
    {
        return m_poMachine->Call(name, std::move(params));
    }
    // Runs a function of the lobby page program.
    Net_CArgument Lobby(const char* function, std::vector<Net_CArgument> params)
    {
        Net_CArgument result;
        m_poLobby->m_fn_iCallFunction(function, static_cast<uint32_t>(params.size()), params.data(), &result);
        EXPECT_FALSE(m_poLobby->m_fn_bIsAborting()) << function;
        return result;
    }
    static void* Handle(const Net_CArgument& value) { return value.GetType() == dynamict ? value.GetDynamic() : nullptr; }

    // A server made by the script, listening on the port.
    Net_CArgument ScriptServer(int port, EventRecorder& component)
    {
        return Lobby("HostGame", {IntArg(port), ObjectArg(&component)});
    }
    // The host list set to one host and a client made by the script for it; the client is
    // found in the manager's table.
    Net_CTCPClient* ScriptClient(const std::string& hosts, EventRecorder& component)
    {
        Call("Net_SetHostIp", {StrArg(hosts.c_str()), IntArg(0)});
        const int before = Count(Net_CNetwork::eKindTCPClient);
        EXPECT_EQ(eNoType, Call("NetClient_Create", {StrArg(""), IntArg(0), ObjectArg(&component)}).GetType());
        EXPECT_EQ(before + 1, Count(Net_CNetwork::eKindTCPClient));
        const std::vector<Net_CTCPClient*> clients = TcpClients();
        return clients.empty() ? nullptr : clients.back();
    }

    std::unique_ptr<Net_CLibrary> m_poLibrary;
    std::unique_ptr<twktest::TestScriptMachine> m_poMachine;
    std::unique_ptr<VM_CMemory> m_poLobby = std::make_unique<VM_CMemory>(nullptr, VM_STACK_SIZE_RELEASE, false);
    EventRecorder m_oServerEvents, m_oClientEvents, m_oOtherEvents;
};

TEST_F(NetLibraryTest, EveryFunctionIsBoundUnderItsName)
{
    const std::vector<std::string> expected = {
        "LocalServer_Create", "LocalClient_Create", "NetServer_Create", "NetServer_Destroy", "NetServer_StopListening",
        "NetServer_GetClientList", "NetClient_Create", "NetClient_RemoveUnconnected", "NetClient_Disconnect",
        "NetClient_SetComponent", "NetClient_Send", "NetClient_GetDistantIP", "NetClient_GetDistantPort",
        "NetClient_SendFile", "NetClient_IsConnected", "NetClient_SetPacketListener", "NetServer_GetPort",
        "NetUDPServer_Constructor", "NetUDPServer_Destructor", "NetUDPClient_Constructor", "NetUDPClient_Destructor",
        "GetHostName", "GetCurrentClient", "GetCurrentPort", "GetCurrentIP", "Message_Constructor",
        "Message_Destructor", "Message_Reset", "Message_iAdd", "Message_fAdd", "Message_szAdd", "Net_SendMessage",
        "Net_SetHostIp"};
    EXPECT_EQ(expected, FunctionNames());
    for (const std::string& name : expected)
        EXPECT_TRUE(m_poMachine->IsBound(name)) << name;
}

TEST_F(NetLibraryTest, HostListIsCutAtHashesAndColonsLikeStrtok)
{
    struct Case
    {
        const char* list;
        int defaultPort;
        std::vector<std::pair<std::string, int32_t>> hosts;
    };
    const Case cases[] = {
        {"a:100#b##a:300", 200, {{"a", 100}, {"b", 200}}},
        {"x::5", 1, {{"x", 5}}},
        {"", 7, {}},
        {"###", 7, {}},
        {":::#h", 9, {{"h", 9}}},
        {"h:abc", 4, {{"h", 0}}},
        {"h:12x:99", 4, {{"h", 12}}},
        {"h:99999999999", 4, {{"h", 2147483647}}},
        {"zeta#Alpha#beta", 3, {{"Alpha", 3}, {"beta", 3}, {"zeta", 3}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.list);
        Call("Net_SetHostIp", {StrArg(c.list), IntArg(c.defaultPort)});
        const std::vector<std::pair<std::string, int32_t>> hosts(m_poLibrary->GetHostList().begin(),
                                                                 m_poLibrary->GetHostList().end());
        EXPECT_EQ(c.hosts, hosts);
    }
}

TEST_F(NetLibraryTest, ScriptServerAndClientConnectExchangeAndClose)
{
    const Net_CArgument server = ScriptServer(5000, m_oServerEvents);
    ASSERT_NE(nullptr, Handle(server));
    EXPECT_EQ(5000, Call("NetServer_GetPort", {server}).Get_i32Value());
    // The port is taken: no second server remains.
    EXPECT_EQ(nullptr, Handle(ScriptServer(5000, m_oOtherEvents)));
    EXPECT_EQ(1, Count(Net_CNetwork::eKindTCPServer));

    // Inside "Connect" the current client is the connecting one; the address and port stay
    // empty.
    std::vector<std::string> inside;
    m_oClientEvents.onEvent = [&] {
        inside = {std::to_string(reinterpret_cast<uintptr_t>(Handle(Call("GetCurrentClient")))),
                  Call("GetCurrentIP").GetString(), std::to_string(Call("GetCurrentPort").Get_i32Value())};
    };
    Net_CTCPClient* client = ScriptClient("127.0.0.1:5000", m_oClientEvents);
    Update();
    m_oClientEvents.onEvent = nullptr;
    ASSERT_EQ((std::vector<std::string>{"Connect|d|"}), m_oClientEvents.events);
    EXPECT_EQ((std::vector<std::string>{std::to_string(reinterpret_cast<uintptr_t>(client)), "", "0"}), inside);
    const Net_CArgument clientHandle = ObjectArg(client);
    EXPECT_EQ(1, Call("NetClient_IsConnected", {clientHandle}).Get_i32Value());
    EXPECT_EQ(5000, Call("NetClient_GetDistantPort", {clientHandle}).Get_i32Value());
    EXPECT_STREQ("127.0.0.1", Call("NetClient_GetDistantIP", {clientHandle}).GetString());

    // Values sent by the script arrive as typed cells; a send of the client alone is an empty
    // message.
    EXPECT_EQ(client, Handle(Call("NetClient_Send", {clientHandle, StrArg("Hi"), IntArg(7)})));
    Update();
    EXPECT_EQ("Hi|i7", m_oServerEvents.events.back());
    Call("NetClient_Send", {clientHandle});
    Update();
    EXPECT_EQ("", m_oServerEvents.events.back());

    // The server's end answers with a script-built message.
    void* end = m_oServerEvents.references.front();
    ASSERT_NE(nullptr, end);
    const Net_CArgument message = Call("Message_Constructor");
    ASSERT_NE(nullptr, Handle(message));
    Call("Message_szAdd", {message, StrArg("Score")});
    Call("Message_iAdd", {message, IntArg(3)});
    Call("Message_fAdd", {message, FloatArg(1.5f)});
    Call("Net_SendMessage", {ObjectArg(end), message});
    Update();
    EXPECT_EQ("Score|i3|f1.500000", m_oClientEvents.events.back());
    Call("Message_Destructor", {message});
    EXPECT_EQ(nullptr, m_poLibrary->FindMessage(message));

    const Net_CArgument list = Call("NetServer_GetClientList", {server});
    Net_CClientList* clientList = m_poLibrary->FindClientList(list);
    ASSERT_NE(nullptr, clientList);
    EXPECT_EQ(1, clientList->GetCount());

    // Disconnect: the client raises "Disconnect" and goes; its handle then fails safely.
    EXPECT_EQ(0, Call("NetClient_Disconnect", {clientHandle}).Get_i32Value());
    EXPECT_EQ("Disconnect|d|i0", m_oClientEvents.events.back());
    Update(2);
    EXPECT_FALSE(IsLive(client));
    EXPECT_EQ(0, Call("NetClient_IsConnected", {clientHandle}).Get_i32Value());
    EXPECT_EQ(-1, Call("NetClient_GetDistantPort", {clientHandle}).Get_i32Value());
    EXPECT_EQ(nullptr, Handle(Call("NetClient_Send", {clientHandle, IntArg(1)})));
    EXPECT_EQ(0, clientList->GetCount());

    EXPECT_EQ(1, Call("NetServer_Destroy", {server}).Get_i32Value());
    EXPECT_EQ(0, Count(Net_CNetwork::eKindTCPServer));
    EXPECT_EQ("CloseServer|i0", m_oServerEvents.events.back());
    EXPECT_EQ(0, Call("NetServer_Destroy", {server}).Get_i32Value());
    EXPECT_EQ(nullptr, m_poLibrary->FindClientList(list));
}

TEST_F(NetLibraryTest, SendTakesAnyNumberOfValuesUpToThirtyTwoCells)
{
    ScriptServer(5000, m_oServerEvents);
    Net_CTCPClient* client = ScriptClient("127.0.0.1:5000", m_oClientEvents);
    Update();
    EXPECT_EQ(client, Handle(Lobby("SendScore", {ObjectArg(client), StrArg("Score"), IntArg(12), FloatArg(2.5f)})));
    Update();
    EXPECT_EQ("Score|i12|f2.500000", m_oServerEvents.events.back());
    Lobby("SendTooMany", {ObjectArg(client)});
    Update();
    std::string expected;
    for (int i = 0; i < 31; ++i)
        expected += "i" + std::to_string(i) + "|";
    EXPECT_EQ(expected + "i32", m_oServerEvents.events.back());
    EXPECT_GE(Reports(*m_poLog, "NET_MAX_ARGS is too small (33:32)", "uiCount < NET_MAX_ARGS"), 1);
    EXPECT_GE(Reports(*m_poLog, "ERROR: OUT OF ARRAY BOUND !", "0"), 1);
}

TEST_F(NetLibraryTest, ServerDestroyedFromItsOwnEventGoesAtTheNextUpdate)
{
    const Net_CArgument server = ScriptServer(5000, m_oServerEvents);
    m_oServerEvents.onEvent = [&] {
        if (m_oServerEvents.events.back().rfind("Connect", 0) == 0)
        {
            EXPECT_EQ(1, Lobby("StopHosting", {server}).Get_i32Value());
        }
    };
    ScriptClient("127.0.0.1:5000", m_oClientEvents);
    Update();
    m_oServerEvents.onEvent = nullptr;
    EXPECT_EQ("CloseServer|i0", m_oServerEvents.events.back());
    Update(2);
    EXPECT_EQ(0, Count(Net_CNetwork::eKindTCPServer));
}

TEST_F(NetLibraryTest, ServiceServerNeedsAHostList)
{
    EXPECT_EQ(nullptr, Handle(Lobby("HostOnService", {StrArg("g"), StrArg("t"), ObjectArg(&m_oServerEvents)})));
    EXPECT_EQ(0, Count(Net_CNetwork::eKindTCPServer));

    KorNet::FakeConnectivityService service(m_oFabric, 7000);
    Call("Net_SetHostIp", {StrArg("127.0.0.1:7000"), IntArg(0)});
    const Net_CArgument server = Lobby("HostOnService", {StrArg("game"), StrArg("t"), ObjectArg(&m_oServerEvents)});
    ASSERT_NE(nullptr, Handle(server));
    Update(3);
    EXPECT_EQ("AliasRegistrationSucceeded", m_oServerEvents.events.back());

    // A client through the service joins the game by its name.
    Lobby("JoinHosts", {StrArg("127.0.0.1:7000"), StrArg("game"), IntArg(1), ObjectArg(&m_oClientEvents)});
    Update(4);
    ASSERT_FALSE(m_oClientEvents.events.empty());
    EXPECT_EQ("Connect|d|", m_oClientEvents.events.back());
    DeleteAllObjects();
}

TEST_F(NetLibraryTest, ClientsAreCreatedPerHostInByteOrderOfTheHosts)
{
    Call("Net_SetHostIp", {StrArg("127.0.0.2:5001#127.0.0.1:5000"), IntArg(0)});
    ScriptServer(5000, m_oServerEvents);
    Call("NetClient_Create", {StrArg(""), IntArg(0), ObjectArg(&m_oClientEvents)});
    EXPECT_EQ(2, Count(Net_CNetwork::eKindTCPClient));
    Update();
    std::vector<Net_CTCPClient*> clients; // the connecting ones (the server's ends own no endpoint)
    for (Net_CTCPClient* client : TcpClients())
        if (client->GetEndpoint() != nullptr)
            clients.push_back(client);
    ASSERT_EQ(2u, clients.size());
    EXPECT_TRUE(clients[0]->IsConnected()); // 127.0.0.1 first
    EXPECT_FALSE(clients[1]->IsConnected());
}

TEST_F(NetLibraryTest, RemoveUnconnectedGivesUpPendingAttemptsOnly)
{
    ScriptServer(5000, m_oServerEvents);
    Net_CTCPClient* connected = ScriptClient("127.0.0.1:5000", m_oClientEvents);
    Update();
    ASSERT_TRUE(connected->IsConnected());
    KorNet::FakeConnectivityService service(m_oFabric, 7000);
    service.SetSilent(true);
    Lobby("JoinHosts", {StrArg("127.0.0.1:7000"), StrArg("game"), IntArg(1), ObjectArg(&m_oOtherEvents)});
    Update(2);
    Net_CTCPClient* pending = nullptr;
    for (Net_CTCPClient* client : TcpClients())
        if (client != connected && client->GetEndpoint() != nullptr)
            pending = client;
    ASSERT_NE(nullptr, pending);
    EXPECT_TRUE(pending->GetEndpoint()->IsOpen());

    Call("NetClient_RemoveUnconnected");
    EXPECT_TRUE(connected->IsConnected());
    EXPECT_FALSE(pending->GetEndpoint()->IsOpen());
    EXPECT_TRUE(m_oOtherEvents.events.empty());
    DeleteAllObjects();
}

TEST_F(NetLibraryTest, LocalPairThroughScripts)
{
    // No server: the client comes back closed.
    const Net_CArgument lonely = Call("LocalClient_Create", {ObjectArg(&m_oOtherEvents), StrArg("x")});
    EXPECT_EQ(0, Call("NetClient_IsConnected", {lonely}).Get_i32Value());
    EXPECT_GE(Reports(*m_poLog, "Server Not created ?", "0"), 1);

    const Net_CArgument server = Call("LocalServer_Create", {IntArg(17851), ObjectArg(&m_oServerEvents)});
    ASSERT_NE(nullptr, Handle(server));
    EXPECT_EQ(17851, Call("NetServer_GetPort", {server}).Get_i32Value());
    const Net_CArgument client = Call("LocalClient_Create", {ObjectArg(&m_oClientEvents), StrArg("Host 1")});
    EXPECT_EQ(1, Call("NetClient_IsConnected", {client}).Get_i32Value());
    EXPECT_EQ("Connect|d|Host 1", m_oClientEvents.events.back());
    EXPECT_EQ("Connect|d|Host 1", m_oServerEvents.events.back());
    EXPECT_STREQ("*Local*", Call("NetClient_GetDistantIP", {client}).GetString());
    EXPECT_EQ(0, Call("NetClient_GetDistantPort", {client}).Get_i32Value());

    // References stay valid in process.
    Call("NetClient_Send", {client, StrArg("Ref"), ObjectArg(&m_oClientEvents)});
    Update();
    EXPECT_EQ("Ref|d", m_oServerEvents.events.back());
    EXPECT_EQ(&m_oClientEvents, m_oServerEvents.references.back());

    // Moving the client's events to another component.
    Call("NetClient_SetComponent", {client, ObjectArg(&m_oOtherEvents)});
    Call("NetClient_Send", {ObjectArg(m_oServerEvents.references.front()), StrArg("Back")});
    Update();
    EXPECT_EQ("Back", m_oOtherEvents.events.back());
}

TEST_F(NetLibraryTest, NullStaleAndWrongKindHandlesGiveTheFailureResults)
{
    const Net_CArgument server = Call("LocalServer_Create", {IntArg(17851), ObjectArg(&m_oServerEvents)});
    const Net_CArgument message = Call("Message_Constructor");
    int dummy = 0;
    struct Case
    {
        const char* what;
        Net_CArgument value;
    };
    const std::vector<Case> handles = {
        {"null", Null()},
        {"integer 0", IntArg(0)},
        {"integer 12345", IntArg(12345)},
        {"unknown address", ObjectArg(&dummy)},
        {"message given as network object", message},
        {"text", StrArg("client")},
    };
    for (const Case& h : handles)
    {
        SCOPED_TRACE(h.what);
        EXPECT_EQ(-1, Call("NetClient_GetDistantPort", {h.value}).Get_i32Value());
        EXPECT_EQ(0, Call("NetClient_IsConnected", {h.value}).Get_i32Value());
        EXPECT_STREQ("", Call("NetClient_GetDistantIP", {h.value}).GetString());
        EXPECT_EQ(nullptr, NetLibraryTest::Handle(Call("NetClient_Send", {h.value, IntArg(1)})));
        EXPECT_EQ(0, Call("NetServer_Destroy", {h.value}).Get_i32Value());
        EXPECT_EQ(0, Call("NetServer_GetPort", {h.value}).Get_i32Value());
        EXPECT_EQ(0, Call("NetClient_Disconnect", {h.value}).Get_i32Value());
        EXPECT_EQ(nullptr, NetLibraryTest::Handle(Call("NetServer_GetClientList", {h.value})));
        Call("NetServer_StopListening", {h.value});
        Call("NetClient_SetComponent", {h.value, ObjectArg(&m_oOtherEvents)});
        Call("NetClient_SendFile", {h.value, StrArg("a"), StrArg("b")});
        Call("NetClient_SetPacketListener", {h.value, Null()});
        Call("Net_SendMessage", {h.value, message});
        if (h.value.GetType() != dynamict || Handle(h.value) != Handle(message))
        {
            Call("Message_Reset", {h.value});
            Call("Message_iAdd", {h.value, IntArg(1)});
            Call("Message_szAdd", {h.value, StrArg("x")});
            Call("Message_Destructor", {h.value});
        }
    }
    // A server handle is no client, a client handle no server.
    const Net_CArgument client = Call("LocalClient_Create", {ObjectArg(&m_oClientEvents), StrArg("")});
    EXPECT_EQ(-1, Call("NetClient_GetDistantPort", {server}).Get_i32Value());
    EXPECT_EQ(0, Call("NetServer_Destroy", {client}).Get_i32Value());
    EXPECT_GE(Reports(*m_poLog, "null server", "server"), 1);
    EXPECT_GE(Reports(*m_poLog, "null client", "client"), 1);
    EXPECT_NE(nullptr, m_poLibrary->FindMessage(message));
    EXPECT_EQ(1, Count(Net_CNetwork::eKindLocalServer));
}

TEST_F(NetLibraryTest, MessageCellsKeepTheirTagsAcrossResetAndStopAtThirtyTwo)
{
    const Net_CArgument handle = Call("Message_Constructor");
    Net_CMessage* message = m_poLibrary->FindMessage(handle);
    ASSERT_NE(nullptr, message);
    Call("Message_szAdd", {handle, StrArg("text")});
    Call("Message_Reset", {handle});
    EXPECT_EQ(0, message->GetArgCount());
    Call("Message_iAdd", {handle, IntArg(5)});
    EXPECT_GE(Reports(*m_poLog, "type change ?", "arg.m_eType==eNoType || arg.m_eType==i32t"), 1);
    EXPECT_EQ(i32t, message->GetArg(0).GetType());
    EXPECT_EQ(5, message->GetArg(0).Get_i32Value());
    for (int i = 0; i < 40; ++i)
        Call("Message_iAdd", {handle, IntArg(i)});
    EXPECT_EQ(32, message->GetArgCount());
    EXPECT_EQ(30, message->GetArg(31).Get_i32Value());
}

TEST_F(NetLibraryTest, LocalInformationAndPlaceholders)
{
    EXPECT_EQ(dynamict, Call("NetUDPClient_Constructor").GetType());
    EXPECT_EQ(nullptr, Handle(Call("NetUDPClient_Constructor")));
    EXPECT_EQ(nullptr, Handle(Call("NetUDPServer_Constructor")));
    Call("NetUDPServer_Destructor", {IntArg(3)});
    Call("NetUDPClient_Destructor", {IntArg(3)});
    EXPECT_STRNE("", Call("GetHostName").GetString());
    EXPECT_EQ(nullptr, Handle(Call("GetCurrentClient")));
    EXPECT_STREQ("", Call("GetCurrentIP").GetString());
    EXPECT_EQ(0, Call("GetCurrentPort").Get_i32Value());
}

} // namespace
