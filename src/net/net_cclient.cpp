#include "net/net_cclient.h"

#include "net/net_bytes.h"

#include "foundation/cassert.h"
#include "foundation/chk_cload.h"
#include "foundation/chk_csave.h"
#include "foundation/folder_provider.h"
#include "foundation/pathstring.h"
#include "foundation/strings.h"
#include "net/net_cmanager.h"
#include "net/net_cmessage.h"
#include "net/net_cserver.h"
#include "net/net_iscriptcomponent.h"
#include "platform/file_system.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

int Net_CClient::s_iCallCounter = 0;

namespace
{
constexpr uint32_t FILE_BLOCK_SIZE = 1024;
constexpr uint32_t FILE_CHUNK_SOURCE = 1;
constexpr uint32_t FILE_CHUNK_DESTINATION = 2;
const char* const FILE_SEND_NAME = "file_net_send.tmp";

void PutHeader(uint8_t* p, uint16_t tag, uint32_t total)
{
    Net_PutU16(p, tag);
    Net_PutU32(p + 2, total);
}

void GrowTo(std::vector<uint8_t>& buffer, size_t needed)
{
    Net_GrowByDoubling(buffer, needed, NET_CLIENT_BUFFER_SIZE);
}

std::string& ReceiveFolder()
{
    static std::string folder;
    return folder;
}

// The kinds of file peers exchange: databases, stage descriptions and their XML companions.
std::vector<std::string> DefaultReceiveExtensions()
{
    return {".wdb", ".cds", ".zces", ".cdx", ".xml"};
}

std::vector<std::string>& ReceiveExtensions()
{
    static std::vector<std::string> extensions = DefaultReceiveExtensions();
    return extensions;
}

// Counts the receive loops running; decremented on every way out.
struct SCallCounter
{
    SCallCounter() { ++Net_CClient::s_iCallCounter; }
    ~SCallCounter() { --Net_CClient::s_iCallCounter; }
};
} // namespace

Net_CClient::Net_CClient(Net_CManager* manager, Net_ILibrary* library, Net_IScriptComponent* component)
    : Net_CNetwork(manager), m_poComponent(component), m_pLib(library)
{
    m_aucOutgoing.resize(NET_CLIENT_BUFFER_SIZE);
    m_aucIncoming.resize(NET_CLIENT_BUFFER_SIZE);
}

Net_CClient::~Net_CClient() = default;

void Net_CClient::SetListener(Net_IClientListener* listener)
{
    TWK_ASSERT_AS(2, listener != nullptr, "_poListener!=NULL", "bad listener");
    m_poListener = listener;
}

uint32_t Net_CClient::AppendToBuffer(const void* bytes, uint32_t count, bool reliable)
{
    if (bytes == nullptr || count == 0)
        return 0;
    GrowTo(m_aucOutgoing, static_cast<size_t>(m_uiOutgoingLength) + count);
    std::memcpy(m_aucOutgoing.data() + m_uiOutgoingLength, bytes, count);
    m_uiOutgoingLength += count;
    Flush(0, reliable);
    return m_uiOutgoingLength;
}

std::vector<uint8_t> Net_CClient::TakeOutgoing(uint32_t& length)
{
    length = m_uiOutgoingLength;
    m_uiOutgoingLength = 0;
    std::vector<uint8_t> taken;
    taken.swap(m_aucOutgoing);
    m_aucOutgoing.resize(NET_CLIENT_BUFFER_SIZE);
    return taken;
}

void Net_CClient::ReturnOutgoing(std::vector<uint8_t>&& buffer)
{
    // Keeps the larger buffer for reuse when nothing was queued meanwhile.
    if (m_uiOutgoingLength == 0 && buffer.size() > m_aucOutgoing.size())
        m_aucOutgoing.swap(buffer);
}

void Net_CClient::SendMessage(const Net_CMessage& message)
{
    uint8_t buffer[NET_MESSAGE_BUFFER_SIZE];
    const uint16_t length = message.CreateBinary(buffer, sizeof(buffer), CarriesLocalReferences());
    AppendToBuffer(buffer, length, true);
}

uint32_t Net_CClient::SendData(const void* bytes, uint32_t count, bool reliable)
{
    if (count > NET_TCP_BUFFER_MAX_SIZE - NET_TCP_HEADER_SIZE - 1)
        return 0;
    std::vector<uint8_t> frame(static_cast<size_t>(count) + NET_TCP_HEADER_SIZE);
    PutHeader(frame.data(), NET_TCP_DATA_HEADER, count + NET_TCP_HEADER_SIZE);
    if (count != 0 && bytes != nullptr)
        std::memcpy(frame.data() + NET_TCP_HEADER_SIZE, bytes, count);
    return AppendToBuffer(frame.data(), static_cast<uint32_t>(frame.size()), reliable);
}

bool Net_CClient::SendFile(const char* sourceName, const char* destinationName)
{
    if (sourceName == nullptr || destinationName == nullptr)
        return false;
    std::FILE* source = std::fopen(Platform_ResolvePath(Platform_MapSeparators(sourceName)).c_str(), "rb");
    if (source == nullptr)
        return false;
    Mem_CAllocator allocator("Net_CClient::SendFile");
    Chk_CSave save(&allocator);
    if (save.vOpenFile(FILE_SEND_NAME, true, true) != 0)
    {
        std::fclose(source);
        return false;
    }
    std::fseek(source, 0, SEEK_END);
    const long end = std::ftell(source);
    std::fseek(source, 0, SEEK_SET);
    const uint32_t size = end > 0 ? static_cast<uint32_t>(end) : 0;
    save.vOpenChunk(FILE_CHUNK_SOURCE, sourceName);
    save.vOpenChunk(FILE_CHUNK_DESTINATION, destinationName);
    save.vWrite(&size, 4);
    uint8_t block[FILE_BLOCK_SIZE];
    uint32_t left = size;
    while (left > 0)
    {
        const size_t read = std::fread(block, 1, left < FILE_BLOCK_SIZE ? left : FILE_BLOCK_SIZE, source);
        if (read == 0)
            break;
        save.vWrite(block, static_cast<uint32_t>(read));
        left -= static_cast<uint32_t>(read);
    }
    std::fclose(source);
    save.vCloseChunk(FILE_CHUNK_DESTINATION);
    save.vCloseChunk(FILE_CHUNK_SOURCE);
    save.vCompress();
    const uint8_t* image = save.pGetMemory();
    TWK_ASSERT_AS(2, image != nullptr, "m_bMemory", String_Printf("file %s should be in memory", FILE_SEND_NAME));
    // A short read leaves a file whose stated size its chunk does not hold: not sent.
    if (image == nullptr || left != 0 || save.bHasWriteError())
    {
        save.vCloseFile();
        return false;
    }
    const uint32_t imageSize = save.uiGetSize();
    std::vector<uint8_t> frame(static_cast<size_t>(imageSize) + NET_TCP_HEADER_SIZE);
    PutHeader(frame.data(), NET_TCP_FILE_HEADER, imageSize + NET_TCP_HEADER_SIZE);
    std::memcpy(frame.data() + NET_TCP_HEADER_SIZE, image, imageSize);
    AppendToBuffer(frame.data(), static_cast<uint32_t>(frame.size()), true);
    save.vCloseFile();
    return true;
}

void Net_CClient::FreeReceivedData()
{
    std::vector<uint8_t>().swap(m_aucReceivedData);
}

void Net_CClient::SetReceiveFolder(const std::string& folder)
{
    ReceiveFolder() = folder;
}

const std::string& Net_CClient::GetReceiveFolder()
{
    return ReceiveFolder();
}

bool Net_CClient::MakeReceivePath(const std::string& name, std::string& outPath)
{
    // A peer names the file it sends: only a single plain name of a transfer kind is accepted,
    // and it lands in the receive folder, so a peer can never replace the program's own data.
    if (!PathString_IsPlainFileName(name) || !IsReceivableFileName(name))
        return false;
    std::string folder = ReceiveFolder();
    if (folder.empty())
        folder = Folder_GetScratchFolder();
    if (folder.empty())
        return false; // no transfer folder set up yet: nothing is accepted
    outPath = folder + (folder.back() == '/' ? "" : "/") + name;
    return true;
}

bool Net_CClient::IsReceivableFileName(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    const std::string extension = String_ToLowerCopy(name.substr(dot));
    const std::vector<std::string>& allowed = ReceiveExtensions();
    return std::find(allowed.begin(), allowed.end(), extension) != allowed.end();
}

void Net_CClient::SetReceiveExtensions(const std::vector<std::string>& extensions)
{
    std::vector<std::string>& allowed = ReceiveExtensions();
    allowed.clear();
    for (const std::string& extension : extensions)
        allowed.push_back(String_ToLowerCopy(extension));
}

void Net_CClient::ResetReceiveExtensions()
{
    ReceiveExtensions() = DefaultReceiveExtensions();
}

void Net_CClient::RemoveFront(uint32_t count)
{
    // Frames are consumed in place: the read position moves, the bytes move only when the
    // buffer is compacted.
    if (count >= m_iIncommingLength)
    {
        ResetIncoming();
        return;
    }
    m_uiReadOffset += count;
    m_iIncommingLength -= count;
    m_uiInflatedRemaining = m_uiInflatedRemaining > count ? m_uiInflatedRemaining - count : 0;
}

void Net_CClient::ResetIncoming()
{
    m_iIncommingLength = 0;
    m_uiReadOffset = 0;
    m_uiInflatedRemaining = 0;
}

void Net_CClient::CompactIncoming()
{
    if (m_uiReadOffset == 0)
        return;
    std::memmove(m_aucIncoming.data(), m_aucIncoming.data() + m_uiReadOffset, m_iIncommingLength);
    m_uiReadOffset = 0;
}

void Net_CClient::SaveReceivedFile(const uint8_t* payload, uint32_t size)
{
    Chk_CLoad load(&m_poNetManager->GetAllocator());
    if (load.vOpenFile(FILE_SEND_NAME, nullptr, payload, static_cast<int32_t>(size)) != 0)
    {
        NET_P2P_LOG(this, "could not save file %s", "");
        return;
    }
    load.vOpenChunk(FILE_CHUNK_SOURCE);
    load.vOpenChunk(FILE_CHUNK_DESTINATION);
    // A destination chunk may come without a name: nothing to save then.
    const char* described = load.uiGetErrorCount() == 0 ? load.szGetCurrentChunkDesc() : nullptr;
    const std::string destination = described ? described : "";
    // The name comes from the peer: written to the log without its control characters.
    std::string shown = destination;
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20)
            c = '?';
    std::string path;
    // Written beside the destination and renamed over it once complete: a failed write reports
    // and leaves the former file as it was, never a truncated one.
    Platform_CAtomicFile file;
    if (load.uiGetErrorCount() == 0 && MakeReceivePath(destination, path) && file.Open(path))
    {
        uint32_t fileSize = 0;
        load.vRead(&fileSize, 4);
        // The stated size is bounded by what the chunk holds.
        if (fileSize > load.uiGetRemainingBytes())
            fileSize = load.uiGetRemainingBytes();
        uint8_t block[FILE_BLOCK_SIZE];
        bool written = true;
        while (fileSize > 0 && written)
        {
            const uint32_t part = fileSize < FILE_BLOCK_SIZE ? fileSize : FILE_BLOCK_SIZE;
            load.vRead(block, part);
            written = std::fwrite(block, 1, part, file.File()) == part;
            fileSize -= part;
        }
        if (written && file.Commit())
            NET_P2P_LOG(this, "save file %s", shown.c_str());
        else
        {
            file.Abandon();
            NET_P2P_LOG(this, "could not save file %s", shown.c_str());
        }
    }
    else
        NET_P2P_LOG(this, "could not save file %s", shown.c_str());
    load.vCloseChunk(FILE_CHUNK_DESTINATION);
    load.vCloseChunk(FILE_CHUNK_SOURCE);
    load.vCloseFile();
}

void Net_CClient::ReceiveLoop(const uint8_t* bytes, uint32_t count)
{
    // Without a manager there is no receive message and no decompression.
    if (bytes == nullptr || count == 0 || m_poNetManager == nullptr)
        return;
    // A handler of this client feeding it again: the bytes join the buffer and the running loop
    // reads them.
    const bool nested = s_iCallCounter != 0;
    TWK_ASSERT_AS(2, !nested, "s_iCallCounter==0", "DO NOT REENTER IN TCP RECEIVE LOOP !");
    SCallCounter counter;
    Net_CManager::CDispatchGuard guard(m_poNetManager);

    if (m_poListener != nullptr && m_poListener->OnRawBytes(this, bytes, count) != 0)
        return;

    if (static_cast<uint64_t>(m_iIncommingLength) + count >= NET_TCP_BUFFER_MAX_SIZE)
    {
        TWK_ASSERT_AS(2, false, "m_iIncommingLength+len<NET_TCP_BUFFER_MAX_SIZE",
                      String_Format("Receive too large buffer (%i+%i)", static_cast<int>(m_iIncommingLength),
                                    static_cast<int>(count)));
        NET_P2P_LOG(this, "Receive too large buffer (%i+%i) : skip datas", static_cast<int>(m_iIncommingLength),
                    static_cast<int>(count));
        return;
    }
    // Data frames that arrive whole while nothing is buffered go straight to the received data:
    // their bytes are copied once, not first into the incoming buffer and then out of it.
    if (!m_bInReceiveLoop && m_iIncommingLength == 0)
    {
        while (count >= NET_TCP_HEADER_SIZE && Net_GetU16(bytes) == NET_TCP_DATA_HEADER)
        {
            const uint32_t total = Net_GetU32(bytes + 2);
            if (total < NET_TCP_HEADER_SIZE || total >= NET_TCP_BUFFER_MAX_SIZE || total > count)
                break;
            m_aucReceivedData.assign(bytes + NET_TCP_HEADER_SIZE, bytes + total);
            bytes += total;
            count -= total;
        }
        if (count == 0)
            return;
    }
    // A running loop reads from its offset: the bytes join behind without moving.
    if (!m_bInReceiveLoop)
        CompactIncoming();
    GrowTo(m_aucIncoming, static_cast<size_t>(m_uiReadOffset) + m_iIncommingLength + count);
    std::memcpy(m_aucIncoming.data() + m_uiReadOffset + m_iIncommingLength, bytes, count);
    m_iIncommingLength += count;

    if (m_bInReceiveLoop)
        return;
    m_bInReceiveLoop = true;
    if (nested)
    {
        // Another client's loop is running with the shared receive message: use our own.
        Net_CMessage message;
        ProcessIncoming(message);
    }
    else
        ProcessIncoming(m_poNetManager->GetReceiveMessage());
    m_bInReceiveLoop = false;
}

void Net_CClient::ProcessIncoming(Net_CMessage& message)
{
    while (m_iIncommingLength >= 2)
    {
        const uint16_t head = Net_GetU16(IncomingFront());
        if (head == NET_TCP_DATA_HEADER || head == NET_TCP_FILE_HEADER || head == NET_TCP_COMPRESSION_HEADER ||
            head == NET_TCP_COMPRESSION_PACKET)
        {
            if (m_iIncommingLength < NET_TCP_HEADER_SIZE)
                break;
            const uint32_t total = Net_GetU32(IncomingFront() + 2);
            const bool compressed = head == NET_TCP_COMPRESSION_HEADER || head == NET_TCP_COMPRESSION_PACKET;
            const uint32_t headerSize = compressed ? NET_COMPRESSION_HEADER_SIZE : NET_TCP_HEADER_SIZE;
            if (total < headerSize || total >= NET_TCP_BUFFER_MAX_SIZE)
            {
                NET_P2P_LOG(this, "Wrong frame length : resetting buffer");
                NET_P2P_LOG(this, "Message length : %u", total);
                ResetIncoming();
                break;
            }
            if (m_iIncommingLength < total)
                break;
            const uint8_t* frame = IncomingFront();
            if (head == NET_TCP_DATA_HEADER)
            {
                m_aucReceivedData.assign(frame + NET_TCP_HEADER_SIZE, frame + total);
                RemoveFront(total);
            }
            else if (head == NET_TCP_FILE_HEADER)
            {
                SaveReceivedFile(frame + NET_TCP_HEADER_SIZE, total - NET_TCP_HEADER_SIZE);
                RemoveFront(total);
            }
            else if (head == NET_TCP_COMPRESSION_HEADER && m_uiInflatedRemaining > 0)
            {
                // A compressed run inside a compressed run is refused.
                NET_P2P_LOG(this, "Error uncompressing datas : skip message");
                RemoveFront(total);
            }
            else
            {
                // The inflated run replaces its frame in front of the rest: the whole buffer must
                // stay below its bound.
                const uint32_t rest = m_iIncommingLength - total;
                const uint32_t bound =
                    head == NET_TCP_COMPRESSION_HEADER ? NET_TCP_BUFFER_MAX_SIZE - 1 - rest : NET_TCP_BUFFER_MAX_SIZE;
                if (!m_poNetManager->Decompress(frame, total, bound))
                {
                    NET_P2P_LOG(this, "Error uncompressing datas : skip message");
                    RemoveFront(total);
                }
                else if (head == NET_TCP_COMPRESSION_PACKET)
                {
                    if (m_poPacketListener != nullptr)
                        m_poPacketListener->OnPacket(m_poNetManager->GetCompressionBuffer(),
                                                     m_poNetManager->m_iCompressionBufferLength);
                    RemoveFront(total);
                }
                else
                {
                    const uint32_t inflated = m_poNetManager->m_iCompressionBufferLength;
                    RemoveFront(total);
                    CompactIncoming();
                    GrowTo(m_aucIncoming, static_cast<size_t>(inflated) + rest);
                    std::memmove(m_aucIncoming.data() + inflated, m_aucIncoming.data(), rest);
                    std::memcpy(m_aucIncoming.data(), m_poNetManager->GetCompressionBuffer(), inflated);
                    m_iIncommingLength = inflated + rest;
                    m_uiInflatedRemaining = inflated;
                }
            }
            continue;
        }
        if (head == 0)
        {
            NET_P2P_LOG(this, "Got a 0-length message : resetting buffer");
            ResetIncoming();
            break;
        }
        if (head > NET_MSGSIZEMAX)
        {
            NET_P2P_LOG(this, "Message too long : resetting buffer");
            NET_P2P_LOG(this, "Message length : %d", static_cast<int>(head));
            ResetIncoming();
            break;
        }
        if (m_iIncommingLength < head)
            break;
        if (message.ParseBinary(IncomingFront(), head, CarriesLocalReferences()) == 0)
        {
            NET_P2P_LOG(this, "Wrong Message Format : resetting buffer");
            ResetIncoming();
            break;
        }
        CallScriptReceive(message);
        if (m_iIncommingLength < head)
        {
            NET_P2P_LOG(this, "m_iIncommingLength < uiMessageSize ?! hhmmm.. something bad seems to happen.. "
                              "resetting m_iIncommingLength");
            ResetIncoming();
            break;
        }
        RemoveFront(head);
    }
}

void Net_CClient::RaiseEvent(Net_CMessage& event)
{
    if (m_poComponent == nullptr)
        return;
    Net_CManager::CDispatchGuard guard(m_poNetManager);
    m_poComponent->RunNetEvent(event.GetArgCount(), event.GetArgs());
}

void Net_CClient::CallScriptReceive(Net_CMessage& message)
{
    TWK_ASSERT_AS(2, m_poComponent != nullptr, "m_poComponent != NULL", "no component");
    TWK_ASSERT_AS(2, m_pLib != nullptr, "m_pLib != NULL", "no lib");
    Net_CManager::CDispatchGuard guard(m_poNetManager);
    // Without a component there is no script event (and no current client to set).
    if (m_poComponent != nullptr)
    {
        if (m_pLib != nullptr)
            m_pLib->SetCurrentClient(this);
        m_poComponent->RunNetEvent(message.GetArgCount(), message.GetArgs());
    }
    if (m_poListener != nullptr)
        m_poListener->OnMessage(this, message);
}

void Net_CClient::CallScriptConnect()
{
    Net_CManager::CDispatchGuard guard(m_poNetManager);
    if (m_poComponent != nullptr)
    {
        if (m_pLib != nullptr)
            m_pLib->SetCurrentClient(this);
        Net_CMessage event;
        event.AddString("Connect");
        event.SetArgCount(2);
        event.GetArg(1).SetDynamic(this);
        event.AddString(m_pLib != nullptr ? m_pLib->GetHostAddress() : "");
        RaiseEvent(event);
    }
    if (m_poListener != nullptr)
        m_poListener->OnConnected(this);
}

void Net_CClient::CallScriptDisconnect(int32_t reason)
{
    Net_CManager::CDispatchGuard guard(m_poNetManager);
    if (m_poComponent != nullptr)
    {
        Net_CMessage event;
        event.AddString("Disconnect");
        event.SetArgCount(2);
        event.GetArg(1).SetDynamic(this);
        event.AddInt(reason == eReasonFlagged ? 1 : 0);
        RaiseEvent(event);
    }
    if (m_poListener != nullptr)
        m_poListener->OnDisconnected(this, reason);
    if (m_poNetManager != nullptr)
        m_poNetManager->ScheduleDestroy(this);
}

void Net_CClient::CallScriptProgress(float fraction)
{
    if (m_poComponent == nullptr)
        return;
    Net_CMessage event;
    event.AddString("Progress");
    event.AddString("Database reception...");
    event.AddFloat(fraction);
    RaiseEvent(event);
}

void Net_CClient::OnConnectResult(int32_t error)
{
    if (error == 0)
    {
        m_bConnected = 1;
        CallScriptConnect();
        return;
    }
    TWK_ASSERT_AS(4, error == 0, "error==0", String_Format("Failed Connected error %d", static_cast<int>(error)));
    Close(error);
}
