#pragma once
// Client of the in-process pair. The two ends hand each other their outgoing bytes at each
// manager update (in order); both run the ordinary framing and script events, with the peer
// address "*Local*".
#include "net/net_cclient.h"

class Net_CTCPLocalClient : public Net_CClient
{
public:
    Net_CTCPLocalClient(Net_CManager* manager, Net_ILibrary* library, Net_IScriptComponent* component,
                        Net_CTCPLocalClient* peer);
    // Schedules the peer for closing and clears both links.
    ~Net_CTCPLocalClient() override;

    // Connects to the first local server, else the first TCP server, of the manager's table;
    // 1 on success, 0 (reported) when there is none. The host is not used.
    int Connect(const char* host, uint16_t port, const char* gameName = nullptr,
                bool throughNatTraversal = false) override;
    int AttachToServer(Net_CServer* server);
    void Close(int32_t reason) override;
    bool IsConnected() override { return m_poClient != nullptr || m_bClosing != 0; }
    // Mode 1 (the manager update) delivers the outgoing bytes to the peer; mode 0 only checks.
    void Flush(int mode, bool reliable) override;
    void GetDistantIP(char* out) override;
    uint16_t GetDistantPort() override { return 0; }
    bool CarriesLocalReferences() const override { return true; }

    Net_CTCPLocalClient* GetPeer() const { return m_poClient; }

private:
    void DropPeer();

    Net_CTCPLocalClient* m_poClient;
};
