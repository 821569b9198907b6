#include "net/net_ctcplocalclient.h"

#include "foundation/cassert.h"
#include "net/net_cmanager.h"
#include "net/net_cserver.h"

#include <cstring>

Net_CTCPLocalClient::Net_CTCPLocalClient(Net_CManager* manager, Net_ILibrary* library,
                                         Net_IScriptComponent* component, Net_CTCPLocalClient* peer)
    : Net_CClient(manager, library, component), m_poClient(peer)
{
    m_iKind = eKindLocalClient;
}

Net_CTCPLocalClient::~Net_CTCPLocalClient()
{
    DropPeer();
}

void Net_CTCPLocalClient::DropPeer()
{
    if (m_poClient == nullptr)
        return;
    Net_CTCPLocalClient* peer = m_poClient;
    peer->ScheduleClose();
    peer->m_poClient = nullptr;
    m_poClient = nullptr;
}

int Net_CTCPLocalClient::Connect(const char* host, uint16_t port, const char* gameName, bool throughNatTraversal)
{
    m_usPort = port;
    Net_CNetwork* found = m_poNetManager ? m_poNetManager->FindObject(eKindLocalServer, port) : nullptr;
    if (found == nullptr && m_poNetManager != nullptr)
        found = m_poNetManager->FindObject(eKindTCPServer, port);
    Net_CServer* server = found != nullptr ? found->AsServer() : nullptr;
    if (server == nullptr)
    {
        TWK_ASSERT_AS(2, false, "0", "Server Not created ?");
        return 0;
    }
    Net_CTCPLocalClient* end = server->LocalAccept(this);
    if (end == nullptr)
        return 0;
    m_poClient = end;
    m_bConnected = 1;
    CallScriptConnect();
    return 1;
}

int Net_CTCPLocalClient::AttachToServer(Net_CServer* server)
{
    TWK_ASSERT_AS(2, m_bConnected == 0, "connected==false", "already connected");
    m_poServer = server;
    m_bConnected = 1;
    CallScriptConnect();
    return 1;
}

void Net_CTCPLocalClient::Close(int32_t reason)
{
    if (IsConnected())
    {
        if (m_poServer != nullptr)
            m_poServer->RemoveClient(this);
        m_bConnected = 0;
        // Closed once: a second close of this end raises nothing.
        m_bClosing = 0;
        Net_CTCPLocalClient* peer = m_poClient;
        m_poClient = nullptr;
        CallScriptDisconnect(reason);
        m_poClient = peer;
    }
    DropPeer();
}

void Net_CTCPLocalClient::Flush(int mode, bool reliable)
{
    if (mode == 0)
    {
        TWK_ASSERT_AS(2, m_poClient != nullptr, "m_poClient!=NULL", "not connected");
        return;
    }
    if (mode != 1 || m_poClient == nullptr || m_uiOutgoingLength == 0)
        return;
    uint32_t length = 0;
    std::vector<uint8_t> bytes = TakeOutgoing(length);
    m_poClient->ReceiveLoop(bytes.data(), length);
    ReturnOutgoing(std::move(bytes));
}

void Net_CTCPLocalClient::GetDistantIP(char* out)
{
    if (out != nullptr)
        std::strcpy(out, "*Local*");
}
