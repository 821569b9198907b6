#include "net/net_cclientlist.h"

#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "net/net_cnetwork.h"

Net_CClientList::Net_CClientList(Net_CManager* manager) : m_poManager(manager) {}

Net_CClientList::~Net_CClientList()
{
    while (m_poFirst != nullptr)
        PopFront();
}

int Net_CClientList::AddClient(Net_CNetwork* object)
{
    if (object == nullptr || Contains(object))
        return 0;
    // The member records the list too, so destroying either side unlinks the other.
    if (!object->IsInClientList(this) && !object->AddClientListEntry(this))
        return 0;
    m_poFirst = new SNode{object, m_poFirst};
    ++m_iNumClients;
    return 1;
}

int Net_CClientList::RemoveClient(Net_CNetwork* object)
{
    if (object == nullptr)
        return 0;
    for (SNode** link = &m_poFirst; *link != nullptr; link = &(*link)->m_poNext)
    {
        if ((*link)->m_poObject == object)
        {
            SNode* node = *link;
            *link = node->m_poNext;
            delete node;
            --m_iNumClients;
            return 1;
        }
    }
    return 0;
}

void Net_CClientList::Detach(Net_CNetwork* object)
{
    if (object == nullptr)
        return;
    object->RemoveClientListEntry(this);
    RemoveClient(object);
}

Net_CNetwork* Net_CClientList::GetClient(int index) const
{
    TWK_ASSERT_AS(2, index >= 0, "_iIndex >= 0", String_Format("wrong index %i", index));
    TWK_ASSERT_AS(2, index < m_iNumClients, "_iIndex < m_iNumClients", String_Format("wrong index %i", index));
    if (index < 0 || index >= m_iNumClients)
        return nullptr;
    SNode* node = m_poFirst;
    for (int i = 0; i < index && node != nullptr; ++i)
        node = node->m_poNext;
    TWK_ASSERT_AS(2, node != nullptr, "poItem", "null pointer");
    return node != nullptr ? node->m_poObject : nullptr;
}

bool Net_CClientList::Contains(const Net_CNetwork* object) const
{
    for (SNode* node = m_poFirst; node != nullptr; node = node->m_poNext)
        if (node->m_poObject == object)
            return true;
    return false;
}

Net_CNetwork* Net_CClientList::FindByAddress(const KorNet::Address& address) const
{
    for (SNode* node = m_poFirst; node != nullptr; node = node->m_poNext)
    {
        Net_CNetwork* object = node->m_poObject;
        if (object->GetKind() != Net_CNetwork::eKindTCPClient)
            continue;
        const KorNet::Address* remote = object->GetRemoteAddress();
        if (remote != nullptr && *remote == address)
            return object;
    }
    return nullptr;
}

void Net_CClientList::SetComponentAll(Net_IScriptComponent* component)
{
    for (SNode* node = m_poFirst; node != nullptr; node = node->m_poNext)
        node->m_poObject->SetComponent(component);
}

void Net_CClientList::MoveAllTo(Net_CClientList& target)
{
    for (SNode* node = m_poFirst; node != nullptr; node = node->m_poNext)
        node->m_poObject->ReplaceClientListEntry(this, &target);
    target.m_poFirst = m_poFirst;
    target.m_iNumClients = m_iNumClients;
    m_poFirst = nullptr;
    m_iNumClients = 0;
}

Net_CNetwork* Net_CClientList::PopFront()
{
    SNode* node = m_poFirst;
    if (node == nullptr)
        return nullptr;
    m_poFirst = node->m_poNext;
    --m_iNumClients;
    Net_CNetwork* object = node->m_poObject;
    delete node;
    object->RemoveClientListEntry(this);
    return object;
}

int Net_CClientList::CloseAll()
{
    // The former members are taken into a private list first: a member deleted while another
    // one closes unlinks itself from it and is never reached.
    Net_CClientList taken(m_poManager);
    MoveAllTo(taken);
    while (Net_CNetwork* object = taken.PopFront())
        object->Close(0);
    return 1;
}

void Net_CClientList::DeleteAll()
{
    Net_CClientList taken(m_poManager);
    MoveAllTo(taken);
    while (Net_CNetwork* object = taken.PopFront())
        delete object;
}
