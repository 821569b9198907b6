#pragma once
// The one owner of the network layer's shared state: the table of live network objects, the
// lists of objects waiting to be closed or deleted, the message every received frame is parsed
// into, and one deflate and one inflate stream for the compressed frames.
//
// Compressed frame (little-endian): u16 tag (NET_TCP_COMPRESSION_PACKET; receivers also accept
// NET_TCP_COMPRESSION_HEADER), u32 total length (10-byte header included), u32 length before
// compression, zlib stream.
//
// Main thread only. Update runs once per fixed tick: flush of the clients, closing, deleting,
// then polling of every object.
#include "foundation/mem_callocator.h"
#include "net/net_cmessage.h"

#include <cstdint>
#include <memory>
#include <vector>

class Net_CClientList;
class Net_CNetwork;
struct z_stream_s;

constexpr uint16_t NET_TCP_COMPRESSION_PACKET = 0xABBA;
constexpr uint16_t NET_TCP_COMPRESSION_HEADER = 0xFFFF;
constexpr uint32_t NET_COMPRESSION_HEADER_SIZE = 10;
// Bound of a client's incoming buffer; also bounds what a peer may make us inflate.
constexpr uint32_t NET_TCP_BUFFER_MAX_SIZE = 0xC80000;

class Net_CManager
{
public:
    Net_CManager();
    ~Net_CManager();
    Net_CManager(const Net_CManager&) = delete;
    Net_CManager& operator=(const Net_CManager&) = delete;

    // The process-wide manager (set by the start-up routine; null when none).
    static Net_CManager* GetInstance() { return s_poInstance; }
    static void SetInstance(Net_CManager* manager) { s_poInstance = manager; }

    // The per-tick pass: flush clients, close the close list, delete the destroy list, poll.
    void Update();

    // Object table (kept by the Net_CNetwork constructor and destructor).
    uint32_t RegisterObject(Net_CNetwork* object);
    void UnregisterObject(Net_CNetwork* object);
    uint32_t GetObjectSlotCount() const { return static_cast<uint32_t>(m_apoObjects.size()); }
    Net_CNetwork* GetObjectAt(uint32_t slot) const { return slot < m_apoObjects.size() ? m_apoObjects[slot] : nullptr; }
    // First object of the kind; for kinds other than 2 and 6 its port must equal port too.
    Net_CNetwork* FindObject(int kind, uint16_t port) const;

    void ScheduleClose(Net_CNetwork* object);
    void ScheduleDestroy(Net_CNetwork* object);
    // Deletes the object now, or at the next Update when an event is being dispatched (an
    // object never disappears under the code that raised the event).
    void DestroyObject(Net_CNetwork* object);
    bool IsDispatching() const { return m_iDispatchDepth > 0; }
    bool IsShuttingDown() const { return m_iShuttingDown != 0; }

    // Marks the duration of an event dispatch.
    class CDispatchGuard
    {
    public:
        explicit CDispatchGuard(Net_CManager* manager) : m_poManager(manager)
        {
            if (m_poManager)
                ++m_poManager->m_iDispatchDepth;
        }
        ~CDispatchGuard()
        {
            if (m_poManager)
                --m_poManager->m_iDispatchDepth;
        }
        CDispatchGuard(const CDispatchGuard&) = delete;
        CDispatchGuard& operator=(const CDispatchGuard&) = delete;

    private:
        Net_CManager* m_poManager;
    };

    Net_CMessage& GetReceiveMessage() { return *m_poReceiveMessage; }
    Net_CClientList* GetDestroyList() const { return m_poDestroyList; }
    Net_CClientList* GetCloseList() const { return m_poCloseList; }
    Mem_CAllocator& GetAllocator() { return m_oAllocator; }

    // Compression: stage raw bytes, then compress them into one compressed frame.
    void AppendToCompression(const void* bytes, uint32_t count);
    uint32_t GetStagingLength() const { return m_uiStagingLength; }
    void Compress();
    // Inflates the frame (available bytes readable at frame) into the compression buffer.
    // Refused before any buffer grows: a header shorter than 10 bytes, a total length below 10
    // or beyond the available bytes, a raw length above maxRawLength.
    bool Decompress(const uint8_t* frame, uint32_t available, uint32_t maxRawLength = NET_TCP_BUFFER_MAX_SIZE);
    const uint8_t* GetCompressionBuffer() const { return m_aucCompression.data(); }
    uint32_t GetCompressionBufferCapacity() const { return static_cast<uint32_t>(m_aucCompression.size()); }
    uint32_t m_iCompressionBufferLength = 0;

private:
    static Net_CManager* s_poInstance;

    Mem_CAllocator m_oAllocator{"Net_CManager"};
    int m_iShuttingDown = 0;
    int m_iDispatchDepth = 0;
    Net_CClientList* m_poDestroyList = nullptr;
    Net_CClientList* m_poCloseList = nullptr;
    std::vector<Net_CNetwork*> m_apoObjects;
    std::unique_ptr<Net_CMessage> m_poReceiveMessage;
    z_stream_s* m_pstDeflate = nullptr;
    z_stream_s* m_pstInflate = nullptr;
    std::vector<uint8_t> m_aucCompression;
    std::vector<uint8_t> m_aucStaging;
    uint32_t m_uiStagingLength = 0;
};
