#pragma once
// Server of the in-process pair: accepts local clients only; each gets a local client as its
// server-side end.
#include "net/net_cserver.h"

class Net_CTCPLocalServer : public Net_CServer
{
public:
    Net_CTCPLocalServer(Net_CManager* manager, Net_ILibrary* library, Net_IScriptComponent* component);

    // Clears the port; no event.
    void Close(int32_t reason) override;
    bool Listen(uint16_t port) override;
    Net_CTCPLocalClient* LocalAccept(Net_CTCPLocalClient* connecting) override;
    // Reported: a local server accepts no remote connection.
    Net_CClient* AcceptDistantConnection(const KorNet::Address& address) override;
};
