#include "net/net_cmanager.h"

#include "foundation/cassert.h"
#include "net/net_bytes.h"
#include "net/net_cclient.h"
#include "net/net_cclientlist.h"
#include "net/net_cnetwork.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

Net_CManager* Net_CManager::s_poInstance = nullptr;

namespace
{
constexpr uint32_t INITIAL_BUFFER_SIZE = 1024;

void GrowTo(std::vector<uint8_t>& buffer, size_t needed)
{
    Net_GrowByDoubling(buffer, needed, INITIAL_BUFFER_SIZE);
}
} // namespace

Net_CManager::Net_CManager()
{
    m_poReceiveMessage = std::make_unique<Net_CMessage>();
    m_poDestroyList = new Net_CClientList(this);
    m_poCloseList = new Net_CClientList(this);

    m_pstDeflate = new z_stream_s{};
    int err = deflateInit(m_pstDeflate, Z_DEFAULT_COMPRESSION);
    TWK_ASSERT_AS(2, err == Z_OK, "err==Z_OK", "Compression init error");
    m_pstInflate = new z_stream_s{};
    err = inflateInit(m_pstInflate);
    TWK_ASSERT_AS(2, err == Z_OK, "err==Z_OK", "Decompression init error");

    m_aucCompression.resize(INITIAL_BUFFER_SIZE);
    m_aucStaging.resize(INITIAL_BUFFER_SIZE);
}

Net_CManager::~Net_CManager()
{
    m_iShuttingDown = 1;
    m_poCloseList->DeleteAll();
    delete m_poCloseList;
    m_poCloseList = nullptr;
    m_poDestroyList->DeleteAll();
    delete m_poDestroyList;
    m_poDestroyList = nullptr;

    int err = deflateEnd(m_pstDeflate);
    TWK_ASSERT_AS(2, err == Z_OK || err == Z_DATA_ERROR, "err==Z_OK", "Compression end error");
    delete m_pstDeflate;
    err = inflateEnd(m_pstInflate);
    TWK_ASSERT_AS(2, err == Z_OK, "err==Z_OK", "Decompression end error");
    delete m_pstInflate;
    // Objects still registered belong to their owners: they forget this manager, so their
    // destructors (which may run later) never reach it.
    for (Net_CNetwork*& object : m_apoObjects)
    {
        if (object != nullptr)
            object->ForgetManager();
        object = nullptr;
    }
    if (s_poInstance == this)
        s_poInstance = nullptr;
}

uint32_t Net_CManager::RegisterObject(Net_CNetwork* object)
{
    for (uint32_t slot = 0; slot < m_apoObjects.size(); ++slot)
    {
        if (m_apoObjects[slot] == nullptr)
        {
            m_apoObjects[slot] = object;
            return slot;
        }
    }
    const uint32_t slot = static_cast<uint32_t>(m_apoObjects.size());
    m_apoObjects.resize(m_apoObjects.empty() ? 32 : m_apoObjects.size() * 2, nullptr);
    m_apoObjects[slot] = object;
    return slot;
}

void Net_CManager::UnregisterObject(Net_CNetwork* object)
{
    for (Net_CNetwork*& entry : m_apoObjects)
        if (entry == object)
            entry = nullptr;
}

Net_CNetwork* Net_CManager::FindObject(int kind, uint16_t port) const
{
    for (Net_CNetwork* object : m_apoObjects)
    {
        if (object == nullptr || object->GetKind() != kind)
            continue;
        if (kind == Net_CNetwork::eKindTCPServer || kind == Net_CNetwork::eKindLocalServer || object->GetPort() == port)
            return object;
    }
    return nullptr;
}

void Net_CManager::ScheduleClose(Net_CNetwork* object)
{
    if (object != nullptr && !IsShuttingDown())
        object->AddToClientList(m_poCloseList);
}

void Net_CManager::ScheduleDestroy(Net_CNetwork* object)
{
    if (object != nullptr && m_poDestroyList != nullptr)
        object->AddToClientList(m_poDestroyList);
}

void Net_CManager::DestroyObject(Net_CNetwork* object)
{
    if (object == nullptr)
        return;
    if (IsDispatching())
        ScheduleDestroy(object);
    else
        delete object;
}

void Net_CManager::Update()
{
    CDispatchGuard guard(this);

    // 1. Flush the clients (the local pair delivers here).
    for (uint32_t slot = 0; slot < m_apoObjects.size(); ++slot)
    {
        Net_CNetwork* object = m_apoObjects[slot];
        if (object == nullptr ||
            (object->GetKind() != Net_CNetwork::eKindTCPClient && object->GetKind() != Net_CNetwork::eKindLocalClient))
            continue;
        if (Net_CClient* client = object->AsClient())
            client->Flush(1, true);
    }
    // 2. Close what was scheduled for closing.
    if (m_poCloseList->GetCount() > 0)
        m_poCloseList->CloseAll();
    // 3. Delete what was scheduled for deletion.
    if (m_poDestroyList->GetCount() > 0)
        m_poDestroyList->DeleteAll();
    // 4. Poll every object; events may create or delete objects, so the size is re-read.
    for (uint32_t slot = 0; slot < m_apoObjects.size(); ++slot)
    {
        if (Net_CNetwork* object = m_apoObjects[slot])
            object->Update();
    }
}

void Net_CManager::AppendToCompression(const void* bytes, uint32_t count)
{
    if (bytes == nullptr || count == 0)
        return;
    GrowTo(m_aucStaging, static_cast<size_t>(m_uiStagingLength) + count);
    std::memcpy(m_aucStaging.data() + m_uiStagingLength, bytes, count);
    m_uiStagingLength += count;
}

void Net_CManager::Compress()
{
    const uint32_t length = m_uiStagingLength;
    // Twice the input, and never less than what deflate may need for input that does not shrink.
    GrowTo(m_aucCompression, std::max<size_t>(2 * static_cast<size_t>(length),
                                              deflateBound(m_pstDeflate, length) + NET_COMPRESSION_HEADER_SIZE));
    m_pstDeflate->next_in = m_aucStaging.data();
    m_pstDeflate->avail_in = length;
    m_pstDeflate->next_out = m_aucCompression.data() + NET_COMPRESSION_HEADER_SIZE;
    m_pstDeflate->avail_out = static_cast<uInt>(m_aucCompression.size() - NET_COMPRESSION_HEADER_SIZE);
    int err = deflate(m_pstDeflate, Z_FINISH);
    TWK_ASSERT_AS(2, err == Z_STREAM_END, "err==Z_STREAM_END", "Compression error");

    m_iCompressionBufferLength = static_cast<uint32_t>(m_pstDeflate->total_out) + NET_COMPRESSION_HEADER_SIZE;
    Net_PutU16(m_aucCompression.data(), NET_TCP_COMPRESSION_PACKET);
    Net_PutU32(m_aucCompression.data() + 2, m_iCompressionBufferLength);
    Net_PutU32(m_aucCompression.data() + 6, length);
    TWK_ASSERT_AS(2, m_iCompressionBufferLength < 1024 * 1024, "m_iCompressionBufferLength< 1024*1024",
                  "error : too much to send");

    m_uiStagingLength = 0;
    err = deflateReset(m_pstDeflate);
    TWK_ASSERT_AS(2, err == Z_OK, "err==Z_OK", "Compression error: reset error");
}

bool Net_CManager::Decompress(const uint8_t* frame, uint32_t available, uint32_t maxRawLength)
{
    // Everything the peer states is checked before a buffer grows.
    if (frame == nullptr || available < NET_COMPRESSION_HEADER_SIZE)
        return false;
    const uint32_t total = Net_GetU32(frame + 2);
    const uint32_t raw = Net_GetU32(frame + 6);
    if (total < NET_COMPRESSION_HEADER_SIZE || total > available || raw > maxRawLength)
    {
        TWK_ASSERT_AS(2, false, "err == Z_STREAM_END", "Decompression error");
        return false;
    }
    m_iCompressionBufferLength = raw;
    GrowTo(m_aucCompression, raw);

    m_pstInflate->next_in = const_cast<Bytef*>(frame + NET_COMPRESSION_HEADER_SIZE);
    m_pstInflate->avail_in = total - NET_COMPRESSION_HEADER_SIZE;
    m_pstInflate->next_out = m_aucCompression.data();
    m_pstInflate->avail_out = static_cast<uInt>(m_aucCompression.size());
    int err = inflate(m_pstInflate, Z_FINISH);
    if (err != Z_STREAM_END)
    {
        TWK_ASSERT_AS(2, false, "err == Z_STREAM_END", "Decompression error");
        inflateReset(m_pstInflate);
        return false;
    }
    if (m_pstInflate->total_out != raw)
    {
        TWK_ASSERT_AS(2, false, "m_iCompressionBufferLength == pstStream->total_out", "Decompression error");
        inflateReset(m_pstInflate);
        return false;
    }
    err = inflateReset(m_pstInflate);
    if (err != Z_OK)
    {
        TWK_ASSERT_AS(2, false, "err == Z_OK", "Compression error: reset error");
        return false;
    }
    return true;
}
