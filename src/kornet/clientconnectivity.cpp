#include "kornet/clientconnectivity.h"

#include "platform/clock.h"

#include <sstream>

// Requests and replies travel as single text lines:
//   "REGISTER <alias> <registration text>"  ->  "REGISTERED <code> <alias>"
//   "CONNECT <alias>"                       ->  "BYALIAS <code> <alias> <ipv4> <port>"
// The service may also send "NAT <code> <ipv4> <port>" and
// "RELAY <code> <peer ipv4> <peer port> <ping> <relay ipv4> <relay port>".

void ClientConnectivityTask::Start(uint32_t timeoutMs)
{
    m_bStarted = true;
    m_uiStartTick = Platform_TickMs();
    m_uiTimeoutMs = timeoutMs;
}

KorNet::Message* ConnectToAliasTask::Result(int32_t result) const
{
    return new KorNet::MessageConnectionByAliasResult(result, m_strAlias);
}

KorNet::Message* AliasRegistrationTask::Result(int32_t result) const
{
    return new KorNet::MessageAliasRegistrationResult(result, m_strAlias);
}

void ClientConnectivity::Start()
{
    m_bStarted = true;
    if (m_poEndpoint != nullptr && m_poEndpoint->FindConnection(m_oServiceAddress))
        m_bConnected = true;
}

void ClientConnectivity::AddTask(ClientConnectivityTask* task)
{
    if (task != nullptr)
        m_apoTasks.emplace_back(task);
}

void ClientConnectivity::OnDetach(KorNet::Endpoint& endpoint)
{
    if (m_poEndpoint == &endpoint)
        m_poEndpoint = nullptr;
}

void ClientConnectivity::Finish(KorNet::Endpoint& endpoint, size_t index, int32_t result)
{
    endpoint.PostMessage(m_apoTasks[index]->Result(result));
    m_apoTasks.erase(m_apoTasks.begin() + static_cast<std::ptrdiff_t>(index));
}

void ClientConnectivity::SendPending(KorNet::Endpoint& endpoint)
{
    for (auto& task : m_apoTasks)
    {
        if (!task->m_bStarted || task->m_bSent)
            continue;
        const std::string request = task->Request();
        endpoint.SendData(m_oServiceAddress, reinterpret_cast<const uint8_t*>(request.data()),
                          static_cast<uint32_t>(request.size()), true, 0, std::string());
        task->m_bSent = true;
    }
}

void ClientConnectivity::Update(KorNet::Endpoint& endpoint)
{
    if (m_bConnected)
        SendPending(endpoint);
    const uint32_t now = Platform_TickMs();
    for (size_t i = 0; i < m_apoTasks.size();)
    {
        ClientConnectivityTask& task = *m_apoTasks[i];
        if (task.m_bStarted && now - task.m_uiStartTick >= task.m_uiTimeoutMs)
            Finish(endpoint, i, -1);
        else
            ++i;
    }
}

bool ClientConnectivity::ProcessIncoming(KorNet::Endpoint& endpoint, KorNet::Message& message)
{
    const auto* addressed = KorNet::MessageCast<KorNet::MessageAddress>(&message);
    if (addressed == nullptr || addressed->GetAddress() != m_oServiceAddress)
        return false;
    if (KorNet::MessageCast<KorNet::MessageConnectionAccepted>(&message) != nullptr)
    {
        m_bConnected = true;
        endpoint.PostMessage(new KorNet::MessageConnectivityStarted(m_oServiceAddress));
        SendPending(endpoint);
        return false;
    }
    if (KorNet::MessageCast<KorNet::MessageConnectionLost>(&message) != nullptr ||
        KorNet::MessageCast<KorNet::MessageDisconnection>(&message) != nullptr)
    {
        m_bConnected = false;
        return false;
    }
    const auto* data = KorNet::MessageCast<KorNet::MessageIncomingData>(&message);
    if (data == nullptr)
        return false;

    std::istringstream reply(std::string(reinterpret_cast<const char*>(data->GetData()), data->GetSize()));
    std::string verb;
    int32_t code = -1;
    // A reply whose code cannot be read is a failure (extraction would otherwise give 0, success).
    if (!(reply >> verb >> code))
        code = -1;
    if (verb == "NAT")
    {
        uint32_t ipv4 = 0;
        uint32_t port = 0;
        reply >> ipv4 >> port;
        endpoint.PostMessage(new KorNet::MessageNatTraversalResult(
            code, KorNet::Address::FromIPv4(ipv4, static_cast<uint16_t>(port))));
        return true;
    }
    if (verb == "RELAY")
    {
        uint32_t peerIp = 0, peerPort = 0, ping = 0, relayIp = 0, relayPort = 0;
        reply >> peerIp >> peerPort >> ping >> relayIp >> relayPort;
        endpoint.PostMessage(new KorNet::MessageRelayResult(
            code, KorNet::Address::FromIPv4(peerIp, static_cast<uint16_t>(peerPort)), ping,
            KorNet::Address::FromIPv4(relayIp, static_cast<uint16_t>(relayPort))));
        return true;
    }
    std::string alias;
    reply >> alias;
    for (size_t i = 0; i < m_apoTasks.size(); ++i)
    {
        if (!m_apoTasks[i]->Answers(verb, alias))
            continue;
        Finish(endpoint, i, code);
        if (verb == "BYALIAS" && code == 0)
        {
            uint32_t ipv4 = 0;
            uint32_t port = 0;
            reply >> ipv4 >> port;
            endpoint.FindConnection(KorNet::Address::FromIPv4(ipv4, static_cast<uint16_t>(port)));
        }
        break;
    }
    return true;
}
