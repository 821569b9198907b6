#pragma once
// Sends in-race packets to the game server's connections: each send packs and compresses one
// packet and hands its compressed frame, unreliably, to the connection at the send cursor, so
// the connections receive whole sets of packets in turn.
#include <cstdint>

class NetActor;
class Net_CClientList;
class Net_CManager;

class ActorServer
{
public:
    explicit ActorServer(Net_CManager* poNetManager = nullptr) : m_poNetManager(poNetManager) {}

    void SetNetManager(Net_CManager* poNetManager) { m_poNetManager = poNetManager; }
    Net_CManager* GetNetManager() const { return m_poNetManager; }
    // The game server's connections (not owned; null while there is none).
    void SetClientList(Net_CClientList* poClients) { m_poClientList = poClients; }
    Net_CClientList* GetClientList() const { return m_poClientList; }
    int32_t GetNumConnections() const;

    // Packs, compresses and sends the packet to the connection at the cursor; with advance, the
    // next connection gets the next packets. Without connections nothing is packed. False when
    // nothing was sent.
    bool Send(NetActor* _poPacket, float fRaceTime, bool bAdvance);

    int32_t GetSendCursor() const { return m_iSendCursor; }
    void SetSendCursor(int32_t iCursor) { m_iSendCursor = iCursor; }

private:
    Net_CManager* m_poNetManager;
    Net_CClientList* m_poClientList = nullptr;
    int32_t m_iSendCursor = 0;
};
