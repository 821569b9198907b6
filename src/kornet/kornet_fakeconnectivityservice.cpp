#include "kornet/kornet_fakeconnectivityservice.h"

#include <sstream>

namespace KorNet
{

FakeConnectivityService::FakeConnectivityService(Fabric& fabric, uint16_t port)
    : m_oFabric(fabric), m_usPort(port), m_poTransport(fabric.CreateTransport(port))
{
    m_oFabric.AddService(this);
}

FakeConnectivityService::~FakeConnectivityService()
{
    m_oFabric.RemoveService(this);
}

void FakeConnectivityService::Reply(const Address& to, const std::string& text)
{
    if (m_poTransport)
        m_poTransport->SendData(to, reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()),
                                true, 0, std::string());
}

void FakeConnectivityService::SendNatTraversalResult(uint16_t clientPort, int32_t code, const Address& address)
{
    Reply(Fabric::MakeAddress(clientPort), "NAT " + std::to_string(code) + " " + std::to_string(address.m_uiIPv4) +
                                               " " + std::to_string(address.m_usPort));
}

void FakeConnectivityService::SendRelayResult(uint16_t clientPort, int32_t code, const Address& peer, uint32_t ping,
                                              const Address& relay)
{
    Reply(Fabric::MakeAddress(clientPort), "RELAY " + std::to_string(code) + " " + std::to_string(peer.m_uiIPv4) +
                                               " " + std::to_string(peer.m_usPort) + " " + std::to_string(ping) +
                                               " " + std::to_string(relay.m_uiIPv4) + " " +
                                               std::to_string(relay.m_usPort));
}

void FakeConnectivityService::Step()
{
    if (!m_poTransport)
        return;
    while (Message* message = m_poTransport->PollMessage())
    {
        std::unique_ptr<Message> owned(message);
        const auto* data = MessageCast<MessageIncomingData>(message);
        if (data == nullptr || m_bSilent)
            continue;
        std::istringstream request(std::string(reinterpret_cast<const char*>(data->GetData()), data->GetSize()));
        std::string verb;
        std::string alias;
        request >> verb >> alias;
        if (verb == "REGISTER")
        {
            std::getline(request >> std::ws, m_strLastRegistration);
            if (m_iRegistrationResult == 0)
                m_aAliases[alias] = data->GetAddress().m_usPort;
            Reply(data->GetAddress(), "REGISTERED " + std::to_string(m_iRegistrationResult) + " " + alias);
        }
        else if (verb == "CONNECT")
        {
            auto it = m_aAliases.find(alias);
            int32_t code = it == m_aAliases.end() ? 1 : m_iConnectResult;
            uint16_t port = it == m_aAliases.end() ? 0 : it->second;
            Reply(data->GetAddress(), "BYALIAS " + std::to_string(code) + " " + alias + " " +
                                          std::to_string(Fabric::LOOPBACK) + " " + std::to_string(port));
        }
    }
}

} // namespace KorNet
