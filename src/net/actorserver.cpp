#include "net/actorserver.h"

#include "foundation/cassert.h"
#include "net/net_cclientlist.h"
#include "net/net_cmanager.h"
#include "net/net_cnetwork.h"
#include "net/netactor.h"

int32_t ActorServer::GetNumConnections() const
{
    return m_poClientList ? m_poClientList->GetCount() : 0;
}

bool ActorServer::Send(NetActor* _poPacket, float fRaceTime, bool bAdvance)
{
    TWK_ASSERT_AS(2, m_poNetManager != nullptr, "m_poNetManager", "ActorServer : Can't send without net manager");
    TWK_ASSERT_AS(2, _poPacket != nullptr, "_poPacket", "ActorServer : Can't send null packet");
    if (m_poNetManager == nullptr || _poPacket == nullptr)
        return false;
    const int32_t connections = GetNumConnections();
    if (connections <= 0)
        return false;

    _poPacket->SetNetManager(m_poNetManager);
    _poPacket->CompressAndSend(fRaceTime);
    if (m_iSendCursor < 0 || m_iSendCursor >= connections)
        m_iSendCursor = 0;
    Net_CNetwork* connection = m_poClientList->GetClient(m_iSendCursor);
    if (connection != nullptr)
        connection->SendUnreliable(m_poNetManager->GetCompressionBuffer(), m_poNetManager->m_iCompressionBufferLength);
    if (bAdvance)
        ++m_iSendCursor;
    return connection != nullptr;
}
