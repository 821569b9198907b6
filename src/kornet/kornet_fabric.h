#pragma once
// In-process fabric: transports keyed by port inside the process, all on the loopback address
// 127.0.0.1. Single-threaded and stepped by polling: a connection, a send or a disconnection
// queues its messages at once on the endpoints concerned, which see them at their next poll.
// Faults are injected per port or per pair of ports: refused or failed connections, lost
// connections, lost unreliable sends, and sends split into several receptions at chosen offsets.
// Services hosted on the fabric (the fake connectivity service) are stepped before every poll.
#include "kornet/kornet_endpoint.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace KorNet
{

class FabricTransport;

// Something stepped by the fabric before each poll of any of its transports.
class FabricService
{
public:
    virtual ~FabricService() = default;
    virtual void Step() = 0;
};

class Fabric
{
public:
    static constexpr uint32_t LOOPBACK = 0x7F000001u;
    static constexpr uint16_t FIRST_EPHEMERAL_PORT = 49152;

    Fabric();
    ~Fabric();
    Fabric(const Fabric&) = delete;
    Fabric& operator=(const Fabric&) = delete;

    // The fabric behind the default transport factory; ResetDefault drops its faults and
    // services (open transports stay valid).
    static Fabric& GetDefault();
    static void ResetDefault();

    // A transport bound to port (0 = the next free ephemeral port); null when the port is taken.
    std::unique_ptr<Transport> CreateTransport(uint16_t port);
    // Installs this fabric as the process-wide transport factory.
    void InstallAsFactory();

    static Address MakeAddress(uint16_t port) { return Address::FromIPv4(LOOPBACK, port); }
    bool IsPortOpen(uint16_t port) const;

    // Fault injection.
    void SetRefuseConnections(uint16_t port, bool refuse); // connecting to port: refused
    void SetFailConnections(uint16_t port, bool fail);     // connecting to port: failed
    // Drops the connection between two ports: both ends receive a connection-lost message.
    void LoseConnection(uint16_t portA, uint16_t portB);
    // The endpoint on fromPort disconnects the one on toPort, as its owner would.
    void InjectDisconnection(uint16_t fromPort, uint16_t toPort);
    // Unreliable sends are dropped while set.
    void SetLoseUnreliable(bool lose);
    // The next send from one port to another arrives as several receptions, cut at the offsets.
    void SplitNextSend(uint16_t fromPort, uint16_t toPort, std::vector<uint32_t> offsets);
    // Ends the statistics interval of every transport (the "since last interval" counters).
    void EndInterval();

    void AddService(FabricService* service);
    void RemoveService(FabricService* service);

private:
    friend class FabricTransport;
    struct State;
    static std::unique_ptr<Transport> CreateOn(const std::shared_ptr<State>& state, uint16_t port);
    std::shared_ptr<State> m_poState;
};

} // namespace KorNet
