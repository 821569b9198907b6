#pragma once
// Base of every network object (clients and servers): registered in the manager's table,
// knows the client lists that hold it, and turns the messages its KorNet endpoint delivers into
// one virtual handler per event. The default handlers write a log line only.
#include "kornet/kornet_endpoint.h"
#include "kornet/kornet_message.h"

#include <cstdint>
#include <string>

class Net_CClient;
class Net_CClientList;
class Net_CManager;
class Net_CServer;
class Net_IScriptComponent;

constexpr int NET_MAX_CLIENTLISTS = 32;

// Writes a P2P log line "h:m:s | [LOG_P2P][0x<object>] <text>" (UTC time, not zero-padded).
void Net_WriteP2PLog(int line, const char* file, const void* object, const std::string& text);
#define NET_P2P_LOG(object, ...) Net_WriteP2PLog(__LINE__, __FILE__, (object), String_Printf(__VA_ARGS__))

// P2P log line of a text naming an address as "%s:%d" (its text and port).
#define NET_P2P_LOG_ADDRESS(object, format, address)                                                       \
    NET_P2P_LOG(object, format, (address).GetAddressText().c_str(), static_cast<int>((address).GetPort()))

class Net_CNetwork
{
public:
    enum EKind : int
    {
        eKindBare = 0,
        eKindTCPClient = 1,
        eKindTCPServer = 2,
        eKindLocalClient = 5,
        eKindLocalServer = 6,
    };

    explicit Net_CNetwork(Net_CManager* manager);
    virtual ~Net_CNetwork();
    Net_CNetwork(const Net_CNetwork&) = delete;
    Net_CNetwork& operator=(const Net_CNetwork&) = delete;

    virtual void SetComponent(Net_IScriptComponent* component) {}
    virtual void Close(int32_t reason) {}
    // Servers: the alias registration succeeded.
    virtual void OnAliasRegistered() {}
    // Clients: queue bytes for the peer; returns the outgoing length after the flush.
    virtual uint32_t AppendToBuffer(const void* bytes, uint32_t count, bool reliable) { return count; }
    virtual uint32_t SendData(const void* bytes, uint32_t count, bool reliable) { return 0; }
    uint32_t SendUnreliable(const void* bytes, uint32_t count) { return AppendToBuffer(bytes, count, false); }

    virtual uint32_t GetBytesSent() { return 0; }
    virtual uint32_t GetBytesReceived() { return 0; }
    virtual uint32_t GetBytesSentSinceLastInterval() { return 0; }
    virtual uint32_t GetBytesReceivedSinceLastInterval() { return 0; }
    virtual uint32_t GetPacketSent() { return 0; }
    virtual uint32_t GetPacketReceived() { return 0; }
    virtual uint32_t GetNumConnections() { return 0; }

    // Polled once per manager update.
    virtual void Update() {}

    // Endpoint events.
    virtual void OnIncomingConnection(KorNet::MessageIncomingConnection& message);
    virtual void OnConnectionAccepted(KorNet::MessageConnectionAccepted& message);
    virtual void OnAliasRegistrationResult(KorNet::MessageAliasRegistrationResult& message);
    virtual void OnConnectivityStarted(KorNet::MessageConnectivityStarted& message);
    virtual void OnNatTraversalResult(KorNet::MessageNatTraversalResult& message);
    virtual void OnConnectionByAliasResult(KorNet::MessageConnectionByAliasResult& message);
    virtual void OnConnectionRefused(KorNet::MessageConnectionRefused& message);
    virtual void OnConnectionFailed(KorNet::MessageConnectionFailed& message);
    virtual void OnConnectionLost(KorNet::MessageConnectionLost& message);
    virtual void OnDisconnection(KorNet::MessageDisconnection& message);
    virtual void OnReceive(KorNet::MessageIncomingData& message);
    virtual void OnRelayResult(KorNet::MessageRelayResult& message);

    // This object as a client (null for servers and bare objects).
    virtual Net_CClient* AsClient() { return nullptr; }
    // This object as a server (null for clients and bare objects).
    virtual Net_CServer* AsServer() { return nullptr; }
    // The peer address of a client talking to a remote peer (null otherwise).
    virtual const KorNet::Address* GetRemoteAddress() const { return nullptr; }

    // Client lists holding this object.
    void AddToClientList(Net_CClientList* list);
    // Records the list only (false when the table is full).
    bool AddClientListEntry(Net_CClientList* list);
    void RemoveClientListEntry(Net_CClientList* list);
    int GetNumClientLists() const { return m_iNumClientLists; }
    bool IsInClientList(const Net_CClientList* list) const;
    void ReplaceClientListEntry(Net_CClientList* from, Net_CClientList* to);

    // Closing flag set, then closed at the next manager update.
    void ScheduleClose();
    bool IsClosing() const { return m_bClosing != 0; }

    int GetKind() const { return m_iKind; }
    uint16_t GetPort() const { return m_usPort; }
    Net_CManager* GetManager() const { return m_poNetManager; }
    // Called by a manager going away while this object is still registered.
    void ForgetManager() { m_poNetManager = nullptr; }

    // Polls the endpoint until it has no message and hands each to its handler.
    void DispatchEndpointMessages(KorNet::Endpoint* endpoint);
    // The named transport statistic of the endpoint; 0 without a transport or such a name.
    uint32_t GetTransportStatistic(KorNet::Endpoint* endpoint, const char* name) const;

protected:
    Net_CManager* m_poNetManager;
    uint8_t m_bClosing = 0;
    uint16_t m_usPort = 0;
    int m_iKind = eKindBare;
    Net_CClientList* m_apoClientLists[NET_MAX_CLIENTLISTS] = {};
    int m_iNumClientLists = 0;
};
