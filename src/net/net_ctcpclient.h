#pragma once
// Client of a remote peer, carried by a KorNet endpoint. Two roles:
// - a connecting client owns its endpoint and connects either directly to a host or through the
//   NAT-traversal service to the game registered under an alias;
// - the server-side end of a remote peer, created by a TCP server on each accepted connection,
//   owns no endpoint and sends through its server.
// Received data goes through the stream framing of the client base.
#include "net/net_cclient.h"

#include "kornet/kornet_address.h"

#include <memory>

class ClientConnectivity;
namespace KorNet
{
class Endpoint;
class RelayClient;
}

class Net_CTCPClient : public Net_CClient
{
public:
    Net_CTCPClient(Net_CManager* manager, Net_ILibrary* library, Net_IScriptComponent* component);
    // Closes (reason 0) and deletes the endpoint.
    ~Net_CTCPClient() override;

    // Opens a new endpoint on any local port and starts connecting to host:port, directly or
    // through the NAT-traversal service at host:port to the game of that name. 1 when the
    // attempt started, 0 when no endpoint could be opened. The outcome arrives as endpoint events.
    int Connect(const char* host, uint16_t port, const char* gameName, bool throughNatTraversal) override;
    // The connection to address is established (server: the accepting server, or null): the
    // client is connected and raises "Connect". Returns 1.
    int OnAccepted(Net_CServer* server, const KorNet::Address& address);

    void Close(int32_t reason) override;
    bool IsConnected() override { return m_pRemote != nullptr; }
    // Sends the outgoing bytes to the peer (through the endpoint, or through the owning server);
    // bytes appended while there is no peer are dropped. The mode is not used.
    void Flush(int mode, bool reliable) override;
    void GetDistantIP(char* out) override;
    uint16_t GetDistantPort() override;
    const KorNet::Address* GetRemoteAddress() const override { return m_pRemote.get(); }
    void Update() override;

    void OnIncomingConnection(KorNet::MessageIncomingConnection& message) override;
    void OnConnectionAccepted(KorNet::MessageConnectionAccepted& message) override;
    void OnNatTraversalResult(KorNet::MessageNatTraversalResult& message) override;
    void OnConnectionByAliasResult(KorNet::MessageConnectionByAliasResult& message) override;
    void OnConnectionRefused(KorNet::MessageConnectionRefused& message) override;
    void OnConnectionFailed(KorNet::MessageConnectionFailed& message) override;
    void OnConnectionLost(KorNet::MessageConnectionLost& message) override;
    void OnDisconnection(KorNet::MessageDisconnection& message) override;
    void OnReceive(KorNet::MessageIncomingData& message) override;
    void OnRelayResult(KorNet::MessageRelayResult& message) override;

    KorNet::Endpoint* GetEndpoint() const { return m_poEndpoint.get(); }
    ClientConnectivity* GetConnectivity() const { return m_poConnectivity.get(); }

    // The client that took the first accepted direct connection of the process (null when none).
    static Net_CTCPClient* GetFirstClient() { return s_poFirstClient; }
    // Test hook: forgets the first client.
    static void ResetFirstClient() { s_poFirstClient = nullptr; }

private:
    // Detaches and deletes the NAT-traversal and relay processors.
    void DropProcessors();
    // Whether a connection event from address is about this client's peer (any is, before the
    // peer is known).
    bool ConcernsPeer(const KorNet::Address& address) const;

    std::unique_ptr<KorNet::Address> m_pRemote;
    std::unique_ptr<KorNet::Endpoint> m_poEndpoint;
    std::unique_ptr<ClientConnectivity> m_poConnectivity;
    std::unique_ptr<KorNet::RelayClient> m_poRelay;

    static Net_CTCPClient* s_poFirstClient;
};

// The address of host and port as the connecting objects build it: a numeric IPv4 text is kept
// as it is, a host name is resolved (kind 2 with the invalid IPv4 value when that fails).
KorNet::Address Net_MakeTargetAddress(const char* host, uint16_t port);

// The NAT-traversal service processors of an endpoint, shared by the connecting client and the
// server. Attach makes a relay and a connectivity processor, adds both to the endpoint, points
// the connectivity at the service and starts it; the owners keep them. Drop detaches them from
// the endpoint (when there is one) and deletes them.
void Net_AttachServiceProcessors(KorNet::Endpoint& endpoint, const KorNet::Address& service,
                                 std::unique_ptr<ClientConnectivity>& connectivity,
                                 std::unique_ptr<KorNet::RelayClient>& relay);
void Net_DropServiceProcessors(KorNet::Endpoint* endpoint, std::unique_ptr<ClientConnectivity>& connectivity,
                               std::unique_ptr<KorNet::RelayClient>& relay);
