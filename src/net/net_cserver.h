#pragma once
// Base of the server kinds: the script library and GUI component its clients inherit, and the
// list of its clients.
#include "net/net_cnetwork.h"

#include <cstdint>

class Net_CClient;
class Net_CClientList;
class Net_CMessage;
class Net_CTCPLocalClient;
class Net_ILibrary;
class Net_IScriptComponent;

class Net_CServer : public Net_CNetwork
{
public:
    Net_CServer(Net_CManager* manager, Net_ILibrary* library, Net_IScriptComponent* component);
    // Every member loses its server and is scheduled for closing; the list goes, members stay.
    ~Net_CServer() override;

    Net_CServer* AsServer() override { return this; }
    void SetComponent(Net_IScriptComponent* component) override;
    Net_IScriptComponent* GetComponent() const { return m_poComponent; }
    Net_ILibrary* GetLibrary() const { return m_pLib; }
    Net_CClientList* GetClientList() const { return m_poClientList; }

    virtual bool Listen(uint16_t port) { return false; }
    virtual void CallScriptCloseServer(int32_t error);
    virtual void CallScriptAliasRegistrationSucceeded();
    virtual void OnClientRemoved(Net_CClient* client) {}
    // The server-side end of a connecting local client (null when not accepted).
    virtual Net_CTCPLocalClient* LocalAccept(Net_CTCPLocalClient* connecting) { return nullptr; }
    virtual Net_CClient* AcceptDistantConnection(const KorNet::Address& address) { return nullptr; }
    virtual void SendTo(const KorNet::Address& address, const uint8_t* bytes, uint32_t count, bool reliable) {}

    // Detaches the client from the list, then OnClientRemoved.
    void RemoveClient(Net_CClient* client);
    // True when a member of kind 1 or 5 with that peer address was found, detached, passed to
    // OnClientRemoved and closed with reason 0.
    bool RemoveClientByAddress(const KorNet::Address& address);

protected:
    void RaiseEvent(Net_CMessage& event);

    Net_ILibrary* m_pLib;
    Net_IScriptComponent* m_poComponent;
    Net_CClientList* m_poClientList;
};
