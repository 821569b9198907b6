#include "kornet/kornet_endpoint.h"

#include "kornet/kornet_fabric.h"

#include <algorithm>

namespace KorNet
{

namespace
{
std::unique_ptr<Transport> DefaultFactory(uint16_t port)
{
    return Fabric::GetDefault().CreateTransport(port);
}

TransportFactory& Factory()
{
    static TransportFactory factory = DefaultFactory;
    return factory;
}
} // namespace

void SetTransportFactory(TransportFactory factory)
{
    Factory() = factory ? std::move(factory) : TransportFactory(DefaultFactory);
}

void ResetTransportFactory()
{
    Factory() = DefaultFactory;
}

Endpoint::~Endpoint()
{
    std::vector<MessageProcessor*> processors;
    processors.swap(m_apoProcessors);
    for (MessageProcessor* processor : processors)
        processor->OnDetach(*this);
    Close();
}

bool Endpoint::Open(uint16_t localPort)
{
    if (m_poTransport)
        return false;
    m_poTransport = Factory()(localPort);
    return m_poTransport != nullptr;
}

void Endpoint::Close()
{
    m_poTransport.reset();
    m_apoPosted.clear();
}

Message* Endpoint::PollMessage()
{
    // Processors may attach or detach others while they run: walk a copy.
    std::vector<MessageProcessor*> processors = m_apoProcessors;
    for (MessageProcessor* processor : processors)
        if (std::find(m_apoProcessors.begin(), m_apoProcessors.end(), processor) != m_apoProcessors.end())
            processor->Update(*this);
    for (;;)
    {
        if (!m_apoPosted.empty())
        {
            Message* message = m_apoPosted.front().release();
            m_apoPosted.pop_front();
            return message;
        }
        if (!m_poTransport)
            return nullptr;
        Message* message = m_poTransport->PollMessage();
        if (message == nullptr)
            return nullptr;
        bool consumed = false;
        processors = m_apoProcessors;
        for (MessageProcessor* processor : processors)
        {
            if (processor->ProcessIncoming(*this, *message))
            {
                consumed = true;
                break;
            }
        }
        if (!consumed)
            return message;
        message->Release();
    }
}

void Endpoint::SendData(const Address& peer, const uint8_t* bytes, uint32_t size, bool reliable, uint32_t value,
                        const std::string& tag)
{
    for (MessageProcessor* processor : m_apoProcessors)
        if (processor->ProcessOutgoing(*this, peer, bytes, size, reliable))
            return;
    if (m_poTransport)
        m_poTransport->SendData(peer, bytes, size, reliable, value, tag);
}

void Endpoint::Disconnect(const Address& peer)
{
    if (m_poTransport)
        m_poTransport->Disconnect(peer);
}

void Endpoint::GetConnections(std::vector<Address>& out) const
{
    out.clear();
    if (m_poTransport)
        m_poTransport->GetConnections(out);
}

bool Endpoint::FindConnection(const Address& address)
{
    if (!m_poTransport)
        return false;
    if (m_poTransport->HasConnection(address))
        return true;
    m_poTransport->Connect(address);
    return false;
}

void Endpoint::AddProcessor(MessageProcessor* processor)
{
    if (processor == nullptr ||
        std::find(m_apoProcessors.begin(), m_apoProcessors.end(), processor) != m_apoProcessors.end())
        return;
    m_apoProcessors.push_back(processor);
    processor->OnAttach(*this);
}

void Endpoint::RemoveProcessor(MessageProcessor* processor)
{
    auto it = std::find(m_apoProcessors.begin(), m_apoProcessors.end(), processor);
    if (it == m_apoProcessors.end())
        return;
    m_apoProcessors.erase(it);
    processor->OnDetach(*this);
}

void Endpoint::PostMessage(Message* message)
{
    if (message != nullptr)
        m_apoPosted.emplace_back(message);
}

} // namespace KorNet
