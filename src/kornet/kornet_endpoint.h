#pragma once
// Endpoint of the connectivity library: the owner opens it on a local port, polls the messages
// its transport produces (connection events and received data), sends data to peers and
// disconnects them. Message processors (NAT traversal, relay) sit between the transport and
// the owner: they may consume incoming messages, post their own and take over sends.
//
// The transport is created through a process-wide factory; by default it is a transport of the
// in-process fabric (kornet_fabric.h). Everything runs on the owner's thread: nothing happens
// between two calls of the owner.
#include "kornet/kornet_address.h"
#include "kornet/kornet_message.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KorNet
{

class Endpoint;

// Statistic name -> value. Names: "m_uiBytesSent", "m_uiBytesReceived",
// "m_uiBytesSentSinceLastInterval", "m_uiBytesReceivedSinceLastInterval", "m_uiPacketSent",
// "m_uiPacketReceived".
using StatisticsTable = std::map<std::string, uint32_t>;

// The part of an endpoint that moves bytes. One per open endpoint.
class Transport
{
public:
    virtual ~Transport() = default;
    virtual uint16_t GetLocalPort() const = 0;
    virtual Address GetLocalAddress() const = 0;
    // The next message from the network, or null. The caller owns it.
    virtual Message* PollMessage() = 0;
    virtual void SendData(const Address& peer, const uint8_t* bytes, uint32_t size, bool reliable, uint32_t value,
                          const std::string& tag) = 0;
    virtual void Connect(const Address& peer) = 0;
    virtual void Disconnect(const Address& peer) = 0;
    virtual bool HasConnection(const Address& peer) const = 0;
    virtual void GetConnections(std::vector<Address>& out) const = 0;
    virtual void GetStatistics(StatisticsTable& out) const = 0;
};

// Creates the transport of an endpoint opening on port (0 = any); null when it cannot.
using TransportFactory = std::function<std::unique_ptr<Transport>(uint16_t port)>;
void SetTransportFactory(TransportFactory factory);
// Back to the default factory (the default fabric).
void ResetTransportFactory();

// A message processor attached to an endpoint.
class MessageProcessor
{
public:
    virtual ~MessageProcessor() = default;
    virtual void OnAttach(Endpoint& endpoint) {}
    virtual void OnDetach(Endpoint& endpoint) {}
    // Called at each poll of the endpoint before messages are handed out.
    virtual void Update(Endpoint& endpoint) {}
    // Offered every incoming message; true when the processor consumed it (the endpoint then
    // releases it).
    virtual bool ProcessIncoming(Endpoint& endpoint, Message& message) { return false; }
    // Offered every send; true when the processor took it over.
    virtual bool ProcessOutgoing(Endpoint& endpoint, const Address& peer, const uint8_t* bytes, uint32_t size,
                                 bool reliable)
    {
        return false;
    }
};

class Endpoint
{
public:
    Endpoint() = default;
    // Detaches the processors (the caller deletes them), closes and frees the endpoint.
    ~Endpoint();
    Endpoint(const Endpoint&) = delete;
    Endpoint& operator=(const Endpoint&) = delete;

    // Opens the transport on the local port (0 = any); false when it cannot, or when a
    // transport already exists.
    bool Open(uint16_t localPort);
    // Deletes the transport and drops the queued incoming messages; the endpoint can be opened
    // again.
    void Close();
    Transport* GetTransport() const { return m_poTransport.get(); }
    bool IsOpen() const { return m_poTransport != nullptr; }

    // The next message (connection events and data) or null; release it after handling.
    Message* PollMessage();
    // Queues a copy of the bytes for the peer through the processors; the caller keeps its buffer.
    void SendData(const Address& peer, const uint8_t* bytes, uint32_t size, bool reliable, uint32_t value,
                  const std::string& tag);
    void Disconnect(const Address& peer);
    void GetConnections(std::vector<Address>& out) const;
    // Whether a connection to the address exists; without one, the transport is asked to
    // connect to it.
    bool FindConnection(const Address& address);

    void AddProcessor(MessageProcessor* processor);
    void RemoveProcessor(MessageProcessor* processor);
    // Processors post messages for the owner here (the endpoint takes ownership).
    void PostMessage(Message* message);

private:
    std::unique_ptr<Transport> m_poTransport;
    std::vector<MessageProcessor*> m_apoProcessors;
    std::deque<std::unique_ptr<Message>> m_apoPosted;
};

} // namespace KorNet
