#include "net/net_ctcpclient.h"

#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "kornet/clientconnectivity.h"
#include "kornet/kornet_endpoint.h"
#include "net/net_cmanager.h"
#include "net/net_cserver.h"

#include <cstring>

namespace
{
constexpr uint32_t NAT_TRAVERSAL_TIMEOUT_MS = 10000;
}

Net_CTCPClient* Net_CTCPClient::s_poFirstClient = nullptr;

KorNet::Address Net_MakeTargetAddress(const char* host, uint16_t port)
{
    return KorNet::Address(host != nullptr ? std::string(host) : std::string(), port);
}

Net_CTCPClient::Net_CTCPClient(Net_CManager* manager, Net_ILibrary* library, Net_IScriptComponent* component)
    : Net_CClient(manager, library, component)
{
    m_iKind = eKindTCPClient;
}

Net_CTCPClient::~Net_CTCPClient()
{
    Net_CTCPClient::Close(eReasonClosed);
    DropProcessors();
    m_poEndpoint.reset();
    if (s_poFirstClient == this)
        s_poFirstClient = nullptr;
}

void Net_AttachServiceProcessors(KorNet::Endpoint& endpoint, const KorNet::Address& service,
                                 std::unique_ptr<ClientConnectivity>& connectivity,
                                 std::unique_ptr<KorNet::RelayClient>& relay)
{
    relay = std::make_unique<KorNet::RelayClient>();
    connectivity = std::make_unique<ClientConnectivity>();
    endpoint.AddProcessor(relay.get());
    endpoint.AddProcessor(connectivity.get());
    connectivity->SetServiceAddress(service);
    connectivity->Start();
}

void Net_DropServiceProcessors(KorNet::Endpoint* endpoint, std::unique_ptr<ClientConnectivity>& connectivity,
                               std::unique_ptr<KorNet::RelayClient>& relay)
{
    if (endpoint)
    {
        if (connectivity)
            endpoint->RemoveProcessor(connectivity.get());
        if (relay)
            endpoint->RemoveProcessor(relay.get());
    }
    connectivity.reset();
    relay.reset();
}

void Net_CTCPClient::DropProcessors()
{
    Net_DropServiceProcessors(m_poEndpoint.get(), m_poConnectivity, m_poRelay);
}

int Net_CTCPClient::Connect(const char* host, uint16_t port, const char* gameName, bool throughNatTraversal)
{
    DropProcessors();
    m_poEndpoint = std::make_unique<KorNet::Endpoint>();
    if (!m_poEndpoint->Open(0))
        return 0;
    m_usPort = m_poEndpoint->GetTransport()->GetLocalPort();

    const KorNet::Address target = Net_MakeTargetAddress(host, port);
    const char* game = gameName != nullptr ? gameName : "";
    if (throughNatTraversal)
    {
        NET_P2P_LOG(this, "Connecting to NatTraversal %s:%d to game %s", target.GetAddressText().c_str(),
                    static_cast<int>(port), game);
        Net_AttachServiceProcessors(*m_poEndpoint, target, m_poConnectivity, m_poRelay);
        auto* task = new ConnectToAliasTask(game);
        m_poConnectivity->AddTask(task);
        task->Start(NAT_TRAVERSAL_TIMEOUT_MS);
    }
    else
    {
        NET_P2P_LOG(this, "Connecting to host directly %s:%d", target.GetAddressText().c_str(), static_cast<int>(port));
        m_poEndpoint->FindConnection(target);
    }
    return 1;
}

int Net_CTCPClient::OnAccepted(Net_CServer* server, const KorNet::Address& address)
{
    NET_P2P_LOG_ADDRESS(this, "Accepted from %s:%d", address);
    m_poServer = server;
    m_pRemote = std::make_unique<KorNet::Address>(address);
    m_bConnected = 1;
    CallScriptConnect();
    return 1;
}

void Net_CTCPClient::Close(int32_t reason)
{
    if (s_poFirstClient == this)
        s_poFirstClient = nullptr;
    if (!m_pRemote)
    {
        // Never connected: no event, the client stays. A pending attempt is given up, so that a
        // refused or abandoned attempt does not keep its endpoint and service tasks alive.
        if (m_poEndpoint && m_poEndpoint->IsOpen())
        {
            DropProcessors();
            m_poEndpoint->Close();
            m_usPort = 0;
        }
        return;
    }
    if (m_poEndpoint)
    {
        m_poEndpoint->Disconnect(*m_pRemote);
        DropProcessors();
        m_poEndpoint->Close();
    }
    m_usPort = 0;
    m_uiOutgoingLength = 0;
    if (m_poServer != nullptr)
    {
        Net_CServer* server = m_poServer;
        m_poServer = nullptr;
        server->RemoveClient(this);
    }
    m_pRemote.reset();
    m_bConnected = 0;
    NET_P2P_LOG(this, "Client closed with reason %d", static_cast<int>(reason));
    CallScriptDisconnect(reason);
}

void Net_CTCPClient::Flush(int /*mode*/, bool reliable)
{
    if (m_uiOutgoingLength == 0)
        return;
    if (m_pRemote)
    {
        if (m_poEndpoint)
            m_poEndpoint->SendData(*m_pRemote, m_aucOutgoing.data(), m_uiOutgoingLength, reliable, 0, std::string());
        else if (m_poServer != nullptr)
            m_poServer->SendTo(*m_pRemote, m_aucOutgoing.data(), m_uiOutgoingLength, reliable);
    }
    m_uiOutgoingLength = 0;
}

void Net_CTCPClient::GetDistantIP(char* out)
{
    if (out == nullptr || !m_pRemote)
        return;
    const std::string& text = m_pRemote->GetAddressText();
    const size_t n = text.size() < 31 ? text.size() : 31;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

uint16_t Net_CTCPClient::GetDistantPort()
{
    return m_pRemote ? m_pRemote->GetPort() : 0;
}

void Net_CTCPClient::Update()
{
    if (m_poEndpoint)
        DispatchEndpointMessages(m_poEndpoint.get());
}

void Net_CTCPClient::OnIncomingConnection(KorNet::MessageIncomingConnection& message)
{
    const KorNet::Address& address = message.GetAddress();
    NET_P2P_LOG_ADDRESS(this, "IncomingConnection from %s:%d", address);
    // A connected client has its peer: another system reaching its endpoint is turned away
    // rather than taking the peer's place.
    if (m_pRemote && *m_pRemote != address)
    {
        NET_P2P_LOG_ADDRESS(this, "already connected - refuse %s:%d", address);
        if (m_poEndpoint)
            m_poEndpoint->Disconnect(address);
        return;
    }
    OnAccepted(nullptr, address);
}

void Net_CTCPClient::OnConnectionAccepted(KorNet::MessageConnectionAccepted& message)
{
    const KorNet::Address& address = message.GetAddress();
    NET_P2P_LOG_ADDRESS(this, "ConnectionAccepted from %s:%d", address);
    if (m_poConnectivity && address == m_poConnectivity->GetServiceAddress())
    {
        NET_P2P_LOG(this, "Connected to Nat Traversal..");
        return;
    }
    if (s_poFirstClient != nullptr)
    {
        NET_P2P_LOG(this, "first client already set to instance %x - skip this %x",
                    static_cast<unsigned>(reinterpret_cast<uintptr_t>(s_poFirstClient)),
                    static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
        Close(eReasonSecondConnection);
        return;
    }
    NET_P2P_LOG(this, "set as first client");
    s_poFirstClient = this;
    OnAccepted(nullptr, address);
}

void Net_CTCPClient::OnNatTraversalResult(KorNet::MessageNatTraversalResult& message)
{
    const KorNet::Address& address = message.GetAddress();
    NET_P2P_LOG(this, "NatTraversalResult %d from %s:%d", static_cast<int>(message.GetResult()),
                address.GetAddressText().c_str(), static_cast<int>(address.GetPort()));
    if (message.GetResult() != 0)
        Close(eReasonNatTraversal);
}

void Net_CTCPClient::OnConnectionByAliasResult(KorNet::MessageConnectionByAliasResult& message)
{
    NET_P2P_LOG(this, "ConnectionByAliasResult %d for alias %s", static_cast<int>(message.GetResult()),
                message.GetAlias().c_str());
    if (message.GetResult() != 0)
        Close(eReasonConnectionByAlias);
}

void Net_CTCPClient::OnConnectionRefused(KorNet::MessageConnectionRefused& message)
{
    const KorNet::Address& address = message.GetAddress();
    NET_P2P_LOG_ADDRESS(this, "Connection refused to %s:%d", address);
    Close(eReasonRefused);
}

void Net_CTCPClient::OnConnectionFailed(KorNet::MessageConnectionFailed& message)
{
    const KorNet::Address& address = message.GetAddress();
    NET_P2P_LOG_ADDRESS(this, "Connection failed to %s:%d", address);
    Close(eReasonFailed);
}

void Net_CTCPClient::OnConnectionLost(KorNet::MessageConnectionLost& message)
{
    const KorNet::Address& address = message.GetAddress();
    NET_P2P_LOG_ADDRESS(this, "Connection lost from %s:%d", address);
    if (!ConcernsPeer(address))
        return;
    Close(eReasonLost);
}

void Net_CTCPClient::OnDisconnection(KorNet::MessageDisconnection& message)
{
    const KorNet::Address& address = message.GetAddress();
    NET_P2P_LOG_ADDRESS(this, "TCPClient Disconnection from %s:%d", address);
    if (!ConcernsPeer(address))
        return;
    Close(eReasonDisconnected);
}

bool Net_CTCPClient::ConcernsPeer(const KorNet::Address& address) const
{
    // Before the peer is known every connection event is about the attempt.
    return !m_pRemote || *m_pRemote == address;
}

void Net_CTCPClient::OnReceive(KorNet::MessageIncomingData& message)
{
    // Only the peer's data is framed; anything else reaching the endpoint is not ours to read.
    if (m_pRemote && message.GetAddress() == *m_pRemote)
        ReceiveLoop(message.GetData(), message.GetSize());
}

void Net_CTCPClient::OnRelayResult(KorNet::MessageRelayResult& message)
{
    const KorNet::Address& peer = message.GetAddress();
    const KorNet::Address& relay = message.GetRelayAddress();
    NET_P2P_LOG(this, "Relay result %d to %s:%d (%u ping) through %s:%d", static_cast<int>(message.GetResult()),
                peer.GetAddressText().c_str(), static_cast<int>(peer.GetPort()), message.GetPing(),
                relay.GetAddressText().c_str(), static_cast<int>(relay.GetPort()));
    if (message.GetResult() != 0)
        Close(eReasonRelay);
}
