#pragma once
// The race view's receiver of in-race packets: a network client hands it the inflated content
// of every compressed packet frame (through its packet listener); it records the packet kind
// and passes the bytes to the packet callback, unless paused.
#include "net/net_cclient.h"

#include <cstdint>
#include <functional>

class ActorClient
{
public:
    using PacketCallback = std::function<void(int32_t ePacketKind, const uint8_t* puiBytes, uint32_t uiSize)>;

    ActorClient() : m_oListener(*this) {}
    ActorClient(const ActorClient&) = delete;
    ActorClient& operator=(const ActorClient&) = delete;

    void SetPacketCallback(PacketCallback fnCallback) { m_fnPacketCallback = std::move(fnCallback); }
    void SetPaused(bool bPaused) { m_iPaused = bPaused ? 1 : 0; }
    bool IsPaused() const { return m_iPaused != 0; }
    int32_t GetLastPacketKind() const { return m_iLastPacketKind; }
    // What a network client is given (Net_CClient::SetPacketListener).
    Net_IPacketListener* GetPacketListener() { return &m_oListener; }

    // Received bytes: a packet shorter than its kind field is reported and ignored.
    void Receive(const uint8_t* puiBytes, uint32_t uiSize);

private:
    class CListener : public Net_IPacketListener
    {
    public:
        explicit CListener(ActorClient& oOwner) : m_oOwner(oOwner) {}
        void OnPacket(const uint8_t* bytes, uint32_t count) override { m_oOwner.Receive(bytes, count); }

    private:
        ActorClient& m_oOwner;
    };

    PacketCallback m_fnPacketCallback;
    int32_t m_iLastPacketKind = -1;
    int32_t m_iPaused = 0;
    CListener m_oListener;
};
