#include "kornet/kornet_fabric.h"

#include <algorithm>
#include <deque>

namespace KorNet
{

struct Fabric::State
{
    std::map<uint16_t, FabricTransport*> transports;
    std::set<uint16_t> refused;
    std::set<uint16_t> failed;
    bool loseUnreliable = false;
    std::map<std::pair<uint16_t, uint16_t>, std::vector<uint32_t>> splits;
    std::vector<FabricService*> services;
    bool stepping = false;
    uint16_t nextEphemeral = FIRST_EPHEMERAL_PORT;

    FabricTransport* Find(uint16_t port) const
    {
        auto it = transports.find(port);
        return it == transports.end() ? nullptr : it->second;
    }
};

class FabricTransport final : public Transport
{
public:
    FabricTransport(std::shared_ptr<Fabric::State> state, uint16_t port) : m_poState(std::move(state)), m_usPort(port)
    {
        m_poState->transports[m_usPort] = this;
    }

    ~FabricTransport() override
    {
        // Peers of a vanished endpoint lose their connection.
        std::set<uint16_t> peers;
        peers.swap(m_aConnections);
        for (uint16_t peer : peers)
        {
            if (FabricTransport* other = m_poState->Find(peer))
            {
                other->m_aConnections.erase(m_usPort);
                other->Push(new MessageConnectionLost(Self()));
            }
        }
        m_poState->transports.erase(m_usPort);
    }

    uint16_t GetLocalPort() const override { return m_usPort; }
    Address GetLocalAddress() const override { return Self(); }

    Message* PollMessage() override
    {
        StepServices();
        if (m_apoInbox.empty())
            return nullptr;
        Message* message = m_apoInbox.front().release();
        m_apoInbox.pop_front();
        return message;
    }

    void SendData(const Address& peer, const uint8_t* bytes, uint32_t size, bool reliable, uint32_t value,
                  const std::string& tag) override
    {
        FabricTransport* other = Reachable(peer);
        if (other == nullptr || m_aConnections.count(peer.m_usPort) == 0)
            return;
        m_uiBytesSent += size;
        m_uiBytesSentInterval += size;
        ++m_uiPacketSent;
        if (!reliable && m_poState->loseUnreliable)
            return;
        std::vector<uint32_t> cuts;
        auto split = m_poState->splits.find({m_usPort, peer.m_usPort});
        if (split != m_poState->splits.end())
        {
            cuts = std::move(split->second);
            m_poState->splits.erase(split);
        }
        cuts.push_back(size);
        std::sort(cuts.begin(), cuts.end());
        uint32_t start = 0;
        for (uint32_t cut : cuts)
        {
            cut = std::min(cut, size);
            if (cut <= start)
                continue;
            other->Receive(Self(), bytes + start, cut - start);
            start = cut;
        }
    }

    void Connect(const Address& peer) override
    {
        FabricTransport* other = Reachable(peer);
        if (m_poState->failed.count(peer.m_usPort) != 0)
        {
            Push(new MessageConnectionFailed(peer));
            return;
        }
        if (other == nullptr || other == this || m_poState->refused.count(peer.m_usPort) != 0)
        {
            Push(new MessageConnectionRefused(peer));
            return;
        }
        if (m_aConnections.count(peer.m_usPort) != 0)
            return;
        m_aConnections.insert(peer.m_usPort);
        other->m_aConnections.insert(m_usPort);
        Push(new MessageConnectionAccepted(other->Self()));
        other->Push(new MessageIncomingConnection(Self()));
    }

    void Disconnect(const Address& peer) override
    {
        if (m_aConnections.erase(peer.m_usPort) == 0 || peer.m_uiIPv4 != Fabric::LOOPBACK)
            return;
        if (FabricTransport* other = m_poState->Find(peer.m_usPort))
        {
            other->m_aConnections.erase(m_usPort);
            other->Push(new MessageDisconnection(Self()));
        }
    }

    bool HasConnection(const Address& peer) const override
    {
        return peer.m_uiIPv4 == Fabric::LOOPBACK && m_aConnections.count(peer.m_usPort) != 0;
    }

    void GetConnections(std::vector<Address>& out) const override
    {
        for (uint16_t port : m_aConnections)
            out.push_back(Fabric::MakeAddress(port));
    }

    void GetStatistics(StatisticsTable& out) const override
    {
        out["m_uiBytesSent"] = m_uiBytesSent;
        out["m_uiBytesReceived"] = m_uiBytesReceived;
        out["m_uiBytesSentSinceLastInterval"] = m_uiBytesSentInterval;
        out["m_uiBytesReceivedSinceLastInterval"] = m_uiBytesReceivedInterval;
        out["m_uiPacketSent"] = m_uiPacketSent;
        out["m_uiPacketReceived"] = m_uiPacketReceived;
    }

    void EndInterval()
    {
        m_uiBytesSentInterval = 0;
        m_uiBytesReceivedInterval = 0;
    }

    void Lose(uint16_t peer)
    {
        if (m_aConnections.erase(peer) != 0)
            Push(new MessageConnectionLost(Fabric::MakeAddress(peer)));
    }

private:
    Address Self() const { return Fabric::MakeAddress(m_usPort); }

    FabricTransport* Reachable(const Address& peer) const
    {
        return peer.m_uiIPv4 == Fabric::LOOPBACK ? m_poState->Find(peer.m_usPort) : nullptr;
    }

    void Push(Message* message) { m_apoInbox.emplace_back(message); }

    void Receive(const Address& from, const uint8_t* bytes, uint32_t size)
    {
        m_uiBytesReceived += size;
        m_uiBytesReceivedInterval += size;
        ++m_uiPacketReceived;
        Push(new MessageIncomingData(from, bytes, size));
    }

    void StepServices()
    {
        if (m_poState->stepping)
            return;
        m_poState->stepping = true;
        std::vector<FabricService*> services = m_poState->services;
        for (FabricService* service : services)
            if (std::find(m_poState->services.begin(), m_poState->services.end(), service) != m_poState->services.end())
                service->Step();
        m_poState->stepping = false;
    }

    std::shared_ptr<Fabric::State> m_poState;
    uint16_t m_usPort;
    std::set<uint16_t> m_aConnections;
    std::deque<std::unique_ptr<Message>> m_apoInbox;
    uint32_t m_uiBytesSent = 0;
    uint32_t m_uiBytesReceived = 0;
    uint32_t m_uiBytesSentInterval = 0;
    uint32_t m_uiBytesReceivedInterval = 0;
    uint32_t m_uiPacketSent = 0;
    uint32_t m_uiPacketReceived = 0;
};

Fabric::Fabric() : m_poState(std::make_shared<State>()) {}
Fabric::~Fabric() = default;

namespace
{
std::unique_ptr<Fabric>& DefaultFabric()
{
    static std::unique_ptr<Fabric> fabric = std::make_unique<Fabric>();
    return fabric;
}
} // namespace

Fabric& Fabric::GetDefault()
{
    return *DefaultFabric();
}

void Fabric::ResetDefault()
{
    State& state = *DefaultFabric()->m_poState;
    state.refused.clear();
    state.failed.clear();
    state.loseUnreliable = false;
    state.splits.clear();
    state.services.clear();
}

std::unique_ptr<Transport> Fabric::CreateTransport(uint16_t port)
{
    return CreateOn(m_poState, port);
}

std::unique_ptr<Transport> Fabric::CreateOn(const std::shared_ptr<State>& shared, uint16_t port)
{
    State& state = *shared;
    if (port == 0)
    {
        // Next free ephemeral port, wrapping inside the ephemeral range.
        for (uint32_t tries = 0; tries < 65536u - FIRST_EPHEMERAL_PORT; ++tries)
        {
            uint16_t candidate = state.nextEphemeral;
            state.nextEphemeral = candidate == 65535 ? FIRST_EPHEMERAL_PORT : static_cast<uint16_t>(candidate + 1);
            if (state.Find(candidate) == nullptr)
            {
                port = candidate;
                break;
            }
        }
        if (port == 0)
            return nullptr;
    }
    else if (state.Find(port) != nullptr)
        return nullptr;
    return std::make_unique<FabricTransport>(shared, port);
}

void Fabric::InstallAsFactory()
{
    std::shared_ptr<State> state = m_poState;
    SetTransportFactory([state](uint16_t port) { return CreateOn(state, port); });
}

bool Fabric::IsPortOpen(uint16_t port) const
{
    return m_poState->Find(port) != nullptr;
}

void Fabric::SetRefuseConnections(uint16_t port, bool refuse)
{
    if (refuse)
        m_poState->refused.insert(port);
    else
        m_poState->refused.erase(port);
}

void Fabric::SetFailConnections(uint16_t port, bool fail)
{
    if (fail)
        m_poState->failed.insert(port);
    else
        m_poState->failed.erase(port);
}

void Fabric::LoseConnection(uint16_t portA, uint16_t portB)
{
    FabricTransport* a = m_poState->Find(portA);
    FabricTransport* b = m_poState->Find(portB);
    if (a != nullptr)
        a->Lose(portB);
    if (b != nullptr)
        b->Lose(portA);
}

void Fabric::InjectDisconnection(uint16_t fromPort, uint16_t toPort)
{
    if (FabricTransport* from = m_poState->Find(fromPort))
        from->Disconnect(MakeAddress(toPort));
}

void Fabric::SetLoseUnreliable(bool lose)
{
    m_poState->loseUnreliable = lose;
}

void Fabric::SplitNextSend(uint16_t fromPort, uint16_t toPort, std::vector<uint32_t> offsets)
{
    m_poState->splits[{fromPort, toPort}] = std::move(offsets);
}

void Fabric::EndInterval()
{
    for (auto& entry : m_poState->transports)
        entry.second->EndInterval();
}

void Fabric::AddService(FabricService* service)
{
    if (service != nullptr &&
        std::find(m_poState->services.begin(), m_poState->services.end(), service) == m_poState->services.end())
        m_poState->services.push_back(service);
}

void Fabric::RemoveService(FabricService* service)
{
    auto& services = m_poState->services;
    services.erase(std::remove(services.begin(), services.end(), service), services.end());
}

} // namespace KorNet
