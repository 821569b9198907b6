#pragma once
// Singly linked list of network objects: a server's clients, the manager's close and destroy
// lists. Insertion is at the front; a member knows the lists that hold it, so deleting a member
// unlinks it everywhere and deleting a list leaves its members alive.
#include "kornet/kornet_address.h"

class Net_CManager;
class Net_CNetwork;
class Net_IScriptComponent;

class Net_CClientList
{
public:
    explicit Net_CClientList(Net_CManager* manager);
    ~Net_CClientList();
    Net_CClientList(const Net_CClientList&) = delete;
    Net_CClientList& operator=(const Net_CClientList&) = delete;

    // 1 when added at the front (the object records the list as well), 0 when already a member,
    // null, or when the object belongs to the most lists it can record.
    int AddClient(Net_CNetwork* object);
    // 1 when found and unlinked, 0 otherwise.
    int RemoveClient(Net_CNetwork* object);
    // Removes the list from the member's table, then unlinks it.
    void Detach(Net_CNetwork* object);
    // Walks from the front; null (reported) outside 0 .. count-1.
    Net_CNetwork* GetClient(int index) const;
    int GetCount() const { return m_iNumClients; }
    bool Contains(const Net_CNetwork* object) const;
    // First TCP client whose peer address equals address.
    Net_CNetwork* FindByAddress(const KorNet::Address& address) const;
    void SetComponentAll(Net_IScriptComponent* component);
    // Empties the list, then closes every former member (reason 0); returns 1.
    int CloseAll();
    // Empties the list, deleting every former member.
    void DeleteAll();

private:
    struct SNode
    {
        Net_CNetwork* m_poObject;
        SNode* m_poNext;
    };
    // Moves every node to target (which must be empty), members' tables included.
    void MoveAllTo(Net_CClientList& target);
    // Unlinks and returns the front member (null when empty); its table loses the list.
    Net_CNetwork* PopFront();

    Net_CManager* m_poManager;
    int m_iNumClients = 0;
    SNode* m_poFirst = nullptr;
};
