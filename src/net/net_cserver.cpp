#include "net/net_cserver.h"

#include "net/net_cclient.h"
#include "net/net_cclientlist.h"
#include "net/net_cmanager.h"
#include "net/net_cmessage.h"
#include "net/net_iscriptcomponent.h"

Net_CServer::Net_CServer(Net_CManager* manager, Net_ILibrary* library, Net_IScriptComponent* component)
    : Net_CNetwork(manager), m_pLib(library), m_poComponent(component), m_poClientList(new Net_CClientList(manager))
{
}

Net_CServer::~Net_CServer()
{
    for (int i = 0; i < m_poClientList->GetCount(); ++i)
    {
        Net_CNetwork* member = m_poClientList->GetClient(i);
        if (Net_CClient* client = member->AsClient())
            client->SetServer(nullptr);
        member->ScheduleClose();
    }
    delete m_poClientList;
}

void Net_CServer::SetComponent(Net_IScriptComponent* component)
{
    m_poComponent = component;
    m_poClientList->SetComponentAll(component);
}

void Net_CServer::RaiseEvent(Net_CMessage& event)
{
    if (m_poComponent == nullptr)
        return;
    Net_CManager::CDispatchGuard guard(m_poNetManager);
    m_poComponent->RunNetEvent(event.GetArgCount(), event.GetArgs());
}

void Net_CServer::CallScriptCloseServer(int32_t error)
{
    Net_CMessage event;
    event.AddString("CloseServer");
    event.AddInt(error);
    RaiseEvent(event);
}

void Net_CServer::CallScriptAliasRegistrationSucceeded()
{
    Net_CMessage event;
    event.AddString("AliasRegistrationSucceeded");
    RaiseEvent(event);
}

void Net_CServer::RemoveClient(Net_CClient* client)
{
    if (client != nullptr)
        m_poClientList->Detach(client);
    OnClientRemoved(client);
}

bool Net_CServer::RemoveClientByAddress(const KorNet::Address& address)
{
    Net_CNetwork* member = m_poClientList->FindByAddress(address);
    Net_CClient* client = member != nullptr ? member->AsClient() : nullptr;
    if (client == nullptr || (member->GetKind() != eKindTCPClient && member->GetKind() != eKindLocalClient))
        return false;
    m_poClientList->Detach(client);
    OnClientRemoved(client);
    client->Close(0);
    return true;
}
