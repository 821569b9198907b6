#include "net/net_cnetwork.h"

#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/strings.h"
#include "net/net_cclientlist.h"
#include "net/net_cmanager.h"

#include <ctime>

void Net_WriteP2PLog(int line, const char* file, const void* object, const std::string& text)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    Log::SetSourceLocation(line, file, true)
        .WriteLine(String_Printf("%d:%d:%d | [LOG_P2P][0x%x] %s", utc.tm_hour, utc.tm_min, utc.tm_sec,
                                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(object)), text.c_str()));
}

Net_CNetwork::Net_CNetwork(Net_CManager* manager) : m_poNetManager(manager)
{
    TWK_ASSERT_AS(2, manager != nullptr, "_poNetManager!=NULL", "ancestor is null");
    if (m_poNetManager != nullptr)
        m_poNetManager->RegisterObject(this);
}

Net_CNetwork::~Net_CNetwork()
{
    // Unlink from every list that holds this object (the lists drop their node).
    while (m_iNumClientLists > 0)
    {
        Net_CClientList* list = m_apoClientLists[m_iNumClientLists - 1];
        --m_iNumClientLists;
        list->RemoveClient(this);
    }
    // Also while the manager shuts down: its table must not keep a deleted object.
    if (m_poNetManager != nullptr)
        m_poNetManager->UnregisterObject(this);
}

void Net_CNetwork::AddToClientList(Net_CClientList* list)
{
    if (list != nullptr)
        list->AddClient(this);
}

bool Net_CNetwork::AddClientListEntry(Net_CClientList* list)
{
    TWK_ASSERT_AS(2, m_iNumClientLists < NET_MAX_CLIENTLISTS, "m_iNumClientLists<NET_MAX_CLIENTLISTS",
                  "too many parent client list");
    if (m_iNumClientLists >= NET_MAX_CLIENTLISTS)
        return false;
    m_apoClientLists[m_iNumClientLists++] = list;
    return true;
}

void Net_CNetwork::RemoveClientListEntry(Net_CClientList* list)
{
    for (int i = 0; i < m_iNumClientLists; ++i)
    {
        if (m_apoClientLists[i] == list)
        {
            m_apoClientLists[i] = m_apoClientLists[m_iNumClientLists - 1];
            m_apoClientLists[m_iNumClientLists - 1] = nullptr;
            --m_iNumClientLists;
            return;
        }
    }
}

bool Net_CNetwork::IsInClientList(const Net_CClientList* list) const
{
    for (int i = 0; i < m_iNumClientLists; ++i)
        if (m_apoClientLists[i] == list)
            return true;
    return false;
}

void Net_CNetwork::ReplaceClientListEntry(Net_CClientList* from, Net_CClientList* to)
{
    for (int i = 0; i < m_iNumClientLists; ++i)
        if (m_apoClientLists[i] == from)
            m_apoClientLists[i] = to;
}

void Net_CNetwork::ScheduleClose()
{
    m_bClosing = 1;
    if (m_poNetManager != nullptr && !m_poNetManager->IsShuttingDown())
        m_poNetManager->ScheduleClose(this);
}

void Net_CNetwork::DispatchEndpointMessages(KorNet::Endpoint* endpoint)
{
    if (endpoint == nullptr)
        return;
    Net_CManager::CDispatchGuard guard(m_poNetManager);
    using namespace KorNet;
    while (Message* message = endpoint->PollMessage())
    {
        if (auto* m = MessageCast<MessageIncomingConnection>(message))
            OnIncomingConnection(*m);
        else if (auto* m = MessageCast<MessageConnectionAccepted>(message))
            OnConnectionAccepted(*m);
        else if (auto* m = MessageCast<MessageAliasRegistrationResult>(message))
            OnAliasRegistrationResult(*m);
        else if (auto* m = MessageCast<MessageConnectivityStarted>(message))
            OnConnectivityStarted(*m);
        else if (auto* m = MessageCast<MessageNatTraversalResult>(message))
            OnNatTraversalResult(*m);
        else if (auto* m = MessageCast<MessageConnectionByAliasResult>(message))
            OnConnectionByAliasResult(*m);
        else if (auto* m = MessageCast<MessageConnectionRefused>(message))
            OnConnectionRefused(*m);
        else if (auto* m = MessageCast<MessageConnectionFailed>(message))
            OnConnectionFailed(*m);
        else if (auto* m = MessageCast<MessageConnectionLost>(message))
            OnConnectionLost(*m);
        else if (auto* m = MessageCast<MessageDisconnection>(message))
            OnDisconnection(*m);
        else if (auto* m = MessageCast<MessageIncomingData>(message))
            OnReceive(*m);
        else if (auto* m = MessageCast<MessageRelayResult>(message))
            OnRelayResult(*m);
        else
            NET_P2P_LOG(this, "Unhandled message : %s", message->GetTypeName());
        message->Release();
    }
}

uint32_t Net_CNetwork::GetTransportStatistic(KorNet::Endpoint* endpoint, const char* name) const
{
    if (endpoint == nullptr || endpoint->GetTransport() == nullptr || name == nullptr)
        return 0;
    KorNet::StatisticsTable table;
    endpoint->GetTransport()->GetStatistics(table);
    auto it = table.find(name);
    return it == table.end() ? 0 : it->second;
}

namespace
{
const char* Text(const KorNet::Address& address)
{
    return address.GetAddressText().c_str();
}
} // namespace

void Net_CNetwork::OnIncomingConnection(KorNet::MessageIncomingConnection& message)
{
    NET_P2P_LOG_ADDRESS(this, "[UNHANDLED]IncomingConnection from %s:%d", message.GetAddress());
}

void Net_CNetwork::OnConnectionAccepted(KorNet::MessageConnectionAccepted& message)
{
    NET_P2P_LOG_ADDRESS(this, "[UNHANDLED]ConnectionAccepted from %s:%d", message.GetAddress());
}

void Net_CNetwork::OnAliasRegistrationResult(KorNet::MessageAliasRegistrationResult& message)
{
    NET_P2P_LOG(this, "[UNHANDLED]AliasRegistratioNResult %d for alias %s", message.GetResult(),
                message.GetAlias().c_str());
}

void Net_CNetwork::OnConnectivityStarted(KorNet::MessageConnectivityStarted& message)
{
    NET_P2P_LOG_ADDRESS(this, "[UNHANDLED]OnConnectivityStarted from %s:%d", message.GetAddress());
}

void Net_CNetwork::OnNatTraversalResult(KorNet::MessageNatTraversalResult& message)
{
    NET_P2P_LOG(this, "[UNHANDLED]NatTraversalResult %d from %s:%d", message.GetResult(), Text(message.GetAddress()),
                message.GetAddress().GetPort());
}

void Net_CNetwork::OnConnectionByAliasResult(KorNet::MessageConnectionByAliasResult& message)
{
    NET_P2P_LOG(this, "[UNHANDLED]ConnectionByAliasResult %d for alias %s", message.GetResult(),
                message.GetAlias().c_str());
}

void Net_CNetwork::OnConnectionRefused(KorNet::MessageConnectionRefused& message)
{
    NET_P2P_LOG_ADDRESS(this, "[UNHANDLED]Connection refused to %s:%d", message.GetAddress());
}

void Net_CNetwork::OnConnectionFailed(KorNet::MessageConnectionFailed& message)
{
    NET_P2P_LOG_ADDRESS(this, "[UNHANDLED]Connection failed to %s:%d", message.GetAddress());
}

void Net_CNetwork::OnConnectionLost(KorNet::MessageConnectionLost& message)
{
    NET_P2P_LOG_ADDRESS(this, "[UNHANDLED]Connection lost from %s:%d", message.GetAddress());
}

void Net_CNetwork::OnDisconnection(KorNet::MessageDisconnection& message)
{
    NET_P2P_LOG_ADDRESS(this, "[UNHANDLED]Disconnection from %s:%d", message.GetAddress());
}

void Net_CNetwork::OnReceive(KorNet::MessageIncomingData& message)
{
    NET_P2P_LOG(this, "[UNHANDLED]Receive %d datas from %s:%d", static_cast<int>(message.GetSize()),
                Text(message.GetAddress()), message.GetAddress().GetPort());
}

void Net_CNetwork::OnRelayResult(KorNet::MessageRelayResult& message)
{
    NET_P2P_LOG(this, "[UNHANDLED]Relay result %d to %s:%d (%d ping) through %s:%d", message.GetResult(),
                Text(message.GetAddress()), message.GetAddress().GetPort(), static_cast<int>(message.GetPing()),
                Text(message.GetRelayAddress()), message.GetRelayAddress().GetPort());
}
