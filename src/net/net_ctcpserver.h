#pragma once
// Server of remote peers, carried by a KorNet endpoint: it either listens on a port or registers
// its game on the NAT-traversal service under an alias. Each accepted peer gets a server-side
// Net_CTCPClient that receives exactly the data sent from its peer's address; in-process local
// clients are accepted too (their server-side end is a local client).
#include "net/net_cserver.h"

#include <memory>

class ClientConnectivity;
namespace KorNet
{
class Endpoint;
class RelayClient;
}

class Net_CTCPServer : public Net_CServer
{
public:
    // Close errors.
    enum EError : int32_t
    {
        eErrorClosed = 0,
        eErrorRefused = 1,
        eErrorFailed = 2,
        eErrorNatTraversal = 5,
        eErrorAliasRegistration = 7,
    };

    Net_CTCPServer(Net_CManager* manager, Net_ILibrary* library, Net_IScriptComponent* component);
    // Closes (error 0) and deletes the endpoint; the members are scheduled for closing.
    ~Net_CTCPServer() override;

    // Opens the endpoint on the port; false ("Create socket failed") when it cannot, also when
    // it is already open.
    bool Listen(uint16_t port) override;
    // Opens the endpoint on any port and registers the game under its name on the
    // NAT-traversal service at host:port; false when the endpoint cannot be opened.
    bool Create(const char* serviceHost, uint16_t servicePort, const char* gameName, const char* registrationText);
    // Drops the processors, disconnects every connection, closes the endpoint and raises
    // "CloseServer" with the error. Member clients stay in the list.
    void Close(int32_t error) override;
    void OnAliasRegistered() override { CallScriptAliasRegistrationSucceeded(); }

    uint32_t GetBytesSent() override;
    uint32_t GetBytesReceived() override;
    uint32_t GetBytesSentSinceLastInterval() override;
    uint32_t GetBytesReceivedSinceLastInterval() override;
    uint32_t GetPacketSent() override;
    uint32_t GetPacketReceived() override;
    uint32_t GetNumConnections() override;
    void Update() override;

    void OnClientRemoved(Net_CClient* client) override;
    Net_CTCPLocalClient* LocalAccept(Net_CTCPLocalClient* connecting) override;
    Net_CClient* AcceptDistantConnection(const KorNet::Address& address) override;
    void SendTo(const KorNet::Address& address, const uint8_t* bytes, uint32_t count, bool reliable) override;

    void OnIncomingConnection(KorNet::MessageIncomingConnection& message) override;
    void OnConnectionAccepted(KorNet::MessageConnectionAccepted& message) override;
    void OnAliasRegistrationResult(KorNet::MessageAliasRegistrationResult& message) override;
    void OnNatTraversalResult(KorNet::MessageNatTraversalResult& message) override;
    void OnConnectionRefused(KorNet::MessageConnectionRefused& message) override;
    void OnConnectionFailed(KorNet::MessageConnectionFailed& message) override;
    void OnConnectionLost(KorNet::MessageConnectionLost& message) override;
    void OnDisconnection(KorNet::MessageDisconnection& message) override;
    void OnReceive(KorNet::MessageIncomingData& message) override;

    KorNet::Endpoint* GetEndpoint() const { return m_poEndpoint.get(); }
    ClientConnectivity* GetConnectivity() const { return m_poConnectivity.get(); }
    Net_CTCPLocalClient* GetLocalPeer() const { return m_poLocalPeer; }

private:
    void DropProcessors();
    // True when the event is about the service (or no service is used): refusals and failures
    // of other addresses do not concern the server.
    bool ConcernsService(const KorNet::Address& address) const;

    std::unique_ptr<KorNet::Endpoint> m_poEndpoint;
    std::unique_ptr<ClientConnectivity> m_poConnectivity;
    std::unique_ptr<KorNet::RelayClient> m_poRelay;
    Net_CTCPLocalClient* m_poLocalPeer = nullptr;
};
