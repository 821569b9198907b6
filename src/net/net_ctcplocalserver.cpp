#include "net/net_ctcplocalserver.h"

#include "foundation/cassert.h"
#include "net/net_cclientlist.h"
#include "net/net_ctcplocalclient.h"

Net_CTCPLocalServer::Net_CTCPLocalServer(Net_CManager* manager, Net_ILibrary* library, Net_IScriptComponent* component)
    : Net_CServer(manager, library, component)
{
    m_iKind = eKindLocalServer;
}

void Net_CTCPLocalServer::Close(int32_t reason)
{
    m_usPort = 0;
}

bool Net_CTCPLocalServer::Listen(uint16_t port)
{
    m_usPort = port;
    return true;
}

Net_CTCPLocalClient* Net_CTCPLocalServer::LocalAccept(Net_CTCPLocalClient* connecting)
{
    auto* end = new Net_CTCPLocalClient(m_poNetManager, m_pLib, m_poComponent, connecting);
    end->AttachToServer(this);
    end->AddToClientList(m_poClientList);
    return end;
}

Net_CClient* Net_CTCPLocalServer::AcceptDistantConnection(const KorNet::Address& address)
{
    TWK_ASSERT_AS(2, false, "0", "net internal error : we should not have a net accept in a local server ?");
    return nullptr;
}
