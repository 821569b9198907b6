#include "net/net_ctcpserver.h"

#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/strings.h"
#include "kornet/clientconnectivity.h"
#include "kornet/kornet_endpoint.h"
#include "net/net_cclientlist.h"
#include "net/net_cmanager.h"
#include "net/net_ctcpclient.h"
#include "net/net_ctcplocalclient.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t ALIAS_REGISTRATION_TIMEOUT_MS = 10000;
}

Net_CTCPServer::Net_CTCPServer(Net_CManager* manager, Net_ILibrary* library, Net_IScriptComponent* component)
    : Net_CServer(manager, library, component), m_poEndpoint(std::make_unique<KorNet::Endpoint>())
{
    m_iKind = eKindTCPServer;
}

Net_CTCPServer::~Net_CTCPServer()
{
    Net_CTCPServer::Close(eErrorClosed);
    m_poEndpoint.reset();
}

void Net_CTCPServer::DropProcessors()
{
    Net_DropServiceProcessors(m_poEndpoint.get(), m_poConnectivity, m_poRelay);
}

bool Net_CTCPServer::Listen(uint16_t port)
{
    if (!m_poEndpoint->Open(port))
    {
        NET_P2P_LOG(this, "Create socket failed");
        return false;
    }
    m_usPort = m_poEndpoint->GetTransport()->GetLocalPort();
    NET_P2P_LOG(this, "Server bind to port %d", static_cast<int>(m_usPort));
    return true;
}

bool Net_CTCPServer::Create(const char* serviceHost, uint16_t servicePort, const char* gameName,
                            const char* registrationText)
{
    if (!m_poEndpoint->Open(0))
    {
        const int error = errno;
        TWK_LOG("(NET) Error %d : %s\n", error, "Create socket failed");
        return false;
    }
    const char* game = gameName != nullptr ? gameName : "";
    const KorNet::Address service = Net_MakeTargetAddress(serviceHost, servicePort);
    // The registration text goes to the service only: it is not logged.
    NET_P2P_LOG(this, "Creating Game on NatTraversal %s:%d :: %s", service.GetAddressText().c_str(),
                static_cast<int>(servicePort), game);
    DropProcessors();
    Net_AttachServiceProcessors(*m_poEndpoint, service, m_poConnectivity, m_poRelay);
    m_poConnectivity->SetAlias(game, true);
    auto* task = new AliasRegistrationTask(game, registrationText != nullptr ? registrationText : "");
    m_poConnectivity->AddTask(task);
    task->Start(ALIAS_REGISTRATION_TIMEOUT_MS);
    m_usPort = m_poEndpoint->GetTransport()->GetLocalPort();
    return true;
}

void Net_CTCPServer::Close(int32_t error)
{
    NET_P2P_LOG(this, "Net_CTCPServer::Closed iError=%d", static_cast<int>(error));
    m_poLocalPeer = nullptr;
    DropProcessors();
    std::vector<KorNet::Address> connections;
    m_poEndpoint->GetConnections(connections);
    for (const KorNet::Address& address : connections)
        m_poEndpoint->Disconnect(address);
    m_poEndpoint->Close();
    m_usPort = 0;
    CallScriptCloseServer(error);
}

uint32_t Net_CTCPServer::GetBytesSent()
{
    return GetTransportStatistic(m_poEndpoint.get(), "m_uiBytesSent");
}

uint32_t Net_CTCPServer::GetBytesReceived()
{
    return GetTransportStatistic(m_poEndpoint.get(), "m_uiBytesReceived");
}

uint32_t Net_CTCPServer::GetBytesSentSinceLastInterval()
{
    return GetTransportStatistic(m_poEndpoint.get(), "m_uiBytesSentSinceLastInterval");
}

uint32_t Net_CTCPServer::GetBytesReceivedSinceLastInterval()
{
    return GetTransportStatistic(m_poEndpoint.get(), "m_uiBytesReceivedSinceLastInterval");
}

uint32_t Net_CTCPServer::GetPacketSent()
{
    return GetTransportStatistic(m_poEndpoint.get(), "m_uiPacketSent");
}

uint32_t Net_CTCPServer::GetPacketReceived()
{
    return GetTransportStatistic(m_poEndpoint.get(), "m_uiPacketReceived");
}

uint32_t Net_CTCPServer::GetNumConnections()
{
    std::vector<KorNet::Address> connections;
    m_poEndpoint->GetConnections(connections);
    return static_cast<uint32_t>(connections.size());
}

void Net_CTCPServer::Update()
{
    DispatchEndpointMessages(m_poEndpoint.get());
}

void Net_CTCPServer::OnClientRemoved(Net_CClient* client)
{
    if (client == nullptr || client->GetKind() != eKindTCPClient)
        return;
    const KorNet::Address* remote = client->GetRemoteAddress();
    TWK_ASSERT_AS(2, remote != nullptr, "pTCPClient->m_pRemote != NULL", "Remote endpoint must not be NULL !");
    if (remote != nullptr)
        m_poEndpoint->Disconnect(*remote);
}

Net_CTCPLocalClient* Net_CTCPServer::LocalAccept(Net_CTCPLocalClient* connecting)
{
    NET_P2P_LOG(this, "LocalAccept done");
    auto* end = new Net_CTCPLocalClient(m_poNetManager, m_pLib, m_poComponent, connecting);
    end->AttachToServer(this);
    end->AddToClientList(m_poClientList);
    m_poLocalPeer = end;
    return end;
}

Net_CClient* Net_CTCPServer::AcceptDistantConnection(const KorNet::Address& address)
{
    NET_P2P_LOG_ADDRESS(this, "Accept distant connection from %s:%d", address);
    auto* client = new Net_CTCPClient(m_poNetManager, m_pLib, m_poComponent);
    client->OnAccepted(this, address);
    client->AddToClientList(m_poClientList);
    return client;
}

void Net_CTCPServer::SendTo(const KorNet::Address& address, const uint8_t* bytes, uint32_t count, bool reliable)
{
    m_poEndpoint->SendData(address, bytes, count, reliable, 0, std::string());
}

bool Net_CTCPServer::ConcernsService(const KorNet::Address& address) const
{
    return !m_poConnectivity || address == m_poConnectivity->GetServiceAddress();
}

void Net_CTCPServer::OnIncomingConnection(KorNet::MessageIncomingConnection& message)
{
    const KorNet::Address& address = message.GetAddress();
    NET_P2P_LOG_ADDRESS(this, "IncomingConnection from %s:%d", address);
    AcceptDistantConnection(address);
}

void Net_CTCPServer::OnConnectionAccepted(KorNet::MessageConnectionAccepted& message)
{
    const KorNet::Address& address = message.GetAddress();
    NET_P2P_LOG_ADDRESS(this, "ConnectionAccepted to %s:%d", address);
    if (m_poConnectivity && address == m_poConnectivity->GetServiceAddress())
        NET_P2P_LOG(this, "(Nat Traversal) Connected to NatTraversal");
    else
        AcceptDistantConnection(address);
}

void Net_CTCPServer::OnAliasRegistrationResult(KorNet::MessageAliasRegistrationResult& message)
{
    NET_P2P_LOG(this, "AliasRegistratioNResult %d for alias %s", static_cast<int>(message.GetResult()),
                message.GetAlias().c_str());
    if (message.GetResult() != 0)
        Close(eErrorAliasRegistration);
    else
        OnAliasRegistered();
}

void Net_CTCPServer::OnNatTraversalResult(KorNet::MessageNatTraversalResult& message)
{
    const KorNet::Address& address = message.GetAddress();
    NET_P2P_LOG(this, "NatTraversalResult %d from %s:%d", static_cast<int>(message.GetResult()),
                address.GetAddressText().c_str(), static_cast<int>(address.GetPort()));
    if (message.GetResult() != 0 && ConcernsService(address))
        Close(eErrorNatTraversal);
}

void Net_CTCPServer::OnConnectionRefused(KorNet::MessageConnectionRefused& message)
{
    const KorNet::Address& address = message.GetAddress();
    NET_P2P_LOG_ADDRESS(this, "Connection refused to %s:%d", address);
    if (!ConcernsService(address))
        return;
    NET_P2P_LOG(this, "(Nat Traversal) Connection refused to ConnectivityServer");
    Close(eErrorRefused);
}

void Net_CTCPServer::OnConnectionFailed(KorNet::MessageConnectionFailed& message)
{
    const KorNet::Address& address = message.GetAddress();
    NET_P2P_LOG_ADDRESS(this, "Connection failed to %s:%d", address);
    if (!ConcernsService(address))
        return;
    NET_P2P_LOG(this, "(Nat Traversal) Connection failed to ConnectivityServer");
    Close(eErrorFailed);
}

void Net_CTCPServer::OnConnectionLost(KorNet::MessageConnectionLost& message)
{
    const KorNet::Address& address = message.GetAddress();
    if (RemoveClientByAddress(address))
        NET_P2P_LOG_ADDRESS(this, "Connection lost from %s:%d", address);
    else
        NET_P2P_LOG_ADDRESS(this, "Connection lost from unknown system %s:%d", address);
}

void Net_CTCPServer::OnDisconnection(KorNet::MessageDisconnection& message)
{
    const KorNet::Address& address = message.GetAddress();
    if (RemoveClientByAddress(address))
        NET_P2P_LOG_ADDRESS(this, "TCPServer Disconnection from %s:%d", address);
    else
        NET_P2P_LOG_ADDRESS(this, "Disconnection from unknown system %s:%d\n", address);
}

void Net_CTCPServer::OnReceive(KorNet::MessageIncomingData& message)
{
    Net_CNetwork* member = m_poClientList->FindByAddress(message.GetAddress());
    Net_CClient* client = member != nullptr ? member->AsClient() : nullptr;
    if (client != nullptr && client->GetKind() == eKindTCPClient)
        client->ReceiveLoop(message.GetData(), message.GetSize());
}
