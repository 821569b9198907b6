#pragma once
// Base of both client kinds (the client of a remote peer and the in-process local client).
// Owns the outgoing and incoming byte buffers and the stream framing every connection carries:
//
//   first u16        frame
//   0x0001-0x4000    message frame (the u16 is its total length)
//   0xFFFE           data: u16 tag, u32 total length (6-byte header included), payload
//   0xEEEE           file: u16 tag, u32 total length, payload: a compressed chunk file holding
//                    chunk 1 (description: source name) > chunk 2 (description: destination
//                    name) > u32 file size + the bytes
//   0xFFFF           compressed run: its inflated bytes are further frames
//   0xABBA           compressed packet: its inflated bytes go to the packet listener
//
// Everything a peer sends is untrusted: a frame whose stated length is below its header or not
// below NET_TCP_BUFFER_MAX_SIZE is a framing error, an inflated size is bounded before any
// buffer grows, a compressed run may not hold another compressed run, and a received file name
// must stay inside the receive folder.
#include "net/net_cnetwork.h"

#include <cstdint>
#include <string>
#include <vector>

class Net_CMessage;
class Net_CServer;
class Net_ILibrary;
class Net_IScriptComponent;
class Net_CClient;

constexpr uint16_t NET_TCP_DATA_HEADER = 0xFFFE;
constexpr uint16_t NET_TCP_FILE_HEADER = 0xEEEE;
constexpr uint32_t NET_TCP_HEADER_SIZE = 6;
constexpr uint32_t NET_CLIENT_BUFFER_SIZE = 2048;

// Users of the layer listening to one client.
class Net_IClientListener
{
public:
    virtual ~Net_IClientListener() = default;
    virtual void OnConnected(Net_CClient* client) {}
    virtual void OnDisconnected(Net_CClient* client, int32_t reason) {}
    // Nonzero: the bytes were consumed and are not framed.
    virtual int OnRawBytes(Net_CClient* client, const uint8_t* bytes, uint32_t count) { return 0; }
    virtual void OnMessage(Net_CClient* client, Net_CMessage& message) {}
};

// Receives the inflated content of compressed packets.
class Net_IPacketListener
{
public:
    virtual ~Net_IPacketListener() = default;
    virtual void OnPacket(const uint8_t* bytes, uint32_t count) = 0;
};

class Net_CClient : public Net_CNetwork
{
public:
    // Close reasons.
    enum EReason : int32_t
    {
        eReasonClosed = 0,
        eReasonRefused = 1,
        eReasonFailed = 2,
        eReasonLost = 3,
        eReasonDisconnected = 4,
        eReasonNatTraversal = 5,
        eReasonConnectionByAlias = 6,
        eReasonRelay = 8,
        eReasonFlagged = 9, // given by callers outside the layer; "Disconnect" flags it with 1
        eReasonSecondConnection = -1,
    };

    Net_CClient(Net_CManager* manager, Net_ILibrary* library, Net_IScriptComponent* component);
    ~Net_CClient() override;

    Net_CClient* AsClient() override { return this; }
    void SetComponent(Net_IScriptComponent* component) override { m_poComponent = component; }
    Net_IScriptComponent* GetComponent() const { return m_poComponent; }
    Net_ILibrary* GetLibrary() const { return m_pLib; }
    void SetListener(Net_IClientListener* listener);
    void SetPacketListener(Net_IPacketListener* listener) { m_poPacketListener = listener; }

    uint32_t AppendToBuffer(const void* bytes, uint32_t count, bool reliable) override;
    uint32_t SendData(const void* bytes, uint32_t count, bool reliable) override;
    // Writes the message frame and appends it (a message that cannot be written sends nothing).
    void SendMessage(const Net_CMessage& message);
    // Sends a file as a file frame; false when the source cannot be read.
    virtual bool SendFile(const char* sourceName, const char* destinationName);

    // Feeds received bytes into the framing.
    virtual void ReceiveLoop(const uint8_t* bytes, uint32_t count);

    virtual void CallScriptReceive(Net_CMessage& message);
    virtual void CallScriptConnect();
    virtual void CallScriptDisconnect(int32_t reason);
    virtual void CallScriptProgress(float fraction);
    virtual void OnConnectResult(int32_t error);

    // Left to the client kinds.
    virtual bool IsConnected() { return m_bConnected != 0; }
    virtual void Flush(int mode, bool reliable) {}
    virtual int Connect(const char* host, uint16_t port, const char* gameName, bool throughNatTraversal) { return 0; }
    // Copies the peer's address text (at most 31 characters and a NUL) into out[32]; leaves it
    // untouched when there is no peer.
    virtual void GetDistantIP(char* out) {}
    virtual uint16_t GetDistantPort() { return 0; }
    // True when dynamic references in messages stay valid on this connection (in-process only).
    virtual bool CarriesLocalReferences() const { return false; }

    const uint8_t* GetReceivedData() const { return m_aucReceivedData.empty() ? nullptr : m_aucReceivedData.data(); }
    uint32_t GetReceivedDataSize() const { return static_cast<uint32_t>(m_aucReceivedData.size()); }
    void FreeReceivedData();

    Net_CServer* GetServer() const { return m_poServer; }
    void SetServer(Net_CServer* server) { m_poServer = server; }
    uint32_t GetOutgoingLength() const { return m_uiOutgoingLength; }
    const uint8_t* GetOutgoingData() const { return m_aucOutgoing.data(); }
    uint32_t GetIncomingLength() const { return m_iIncommingLength; }
    uint32_t GetIncomingCapacity() const { return static_cast<uint32_t>(m_aucIncoming.size()); }

    // Folder in which received files are saved, set by the feature that owns the transfers
    // ("" = the foundation's scratch folder; when that is not set up either, nothing is saved).
    // Process-wide.
    static void SetReceiveFolder(const std::string& folder);
    static const std::string& GetReceiveFolder();
    // True when a peer's destination name is a single plain file name of an allowed kind; gives
    // the path to write inside the receive folder.
    static bool MakeReceivePath(const std::string& name, std::string& outPath);
    // The extensions a received file may have (".wdb", ".cds", ".zces", ".cdx", ".xml" by
    // default; compared without regard to case). Process-wide.
    static bool IsReceivableFileName(const std::string& name);
    static void SetReceiveExtensions(const std::vector<std::string>& extensions);
    static void ResetReceiveExtensions();
    // Process-wide nesting count of receive loops.
    static int s_iCallCounter;

protected:
    // Raises a script event on the component (none without a component).
    void RaiseEvent(Net_CMessage& event);
    // Takes the outgoing bytes (the outgoing length becomes 0); swap back with ReturnOutgoing.
    std::vector<uint8_t> TakeOutgoing(uint32_t& length);
    void ReturnOutgoing(std::vector<uint8_t>&& buffer);

    Net_IScriptComponent* m_poComponent;
    Net_ILibrary* m_pLib;
    Net_IClientListener* m_poListener = nullptr;
    std::vector<uint8_t> m_aucOutgoing;
    uint32_t m_uiOutgoingLength = 0;
    std::vector<uint8_t> m_aucIncoming;
    uint32_t m_iIncommingLength = 0;
    Net_CServer* m_poServer = nullptr;
    uint8_t m_bConnected = 0;
    std::vector<uint8_t> m_aucReceivedData;
    Net_IPacketListener* m_poPacketListener = nullptr;

private:
    void ProcessIncoming(Net_CMessage& message);
    void RemoveFront(uint32_t count);
    void ResetIncoming();
    void CompactIncoming();
    uint8_t* IncomingFront() { return m_aucIncoming.data() + m_uiReadOffset; }
    void SaveReceivedFile(const uint8_t* payload, uint32_t size);

    bool m_bInReceiveLoop = false;
    // Start of the unread bytes (m_iIncommingLength of them) in the incoming buffer.
    uint32_t m_uiReadOffset = 0;
    // Bytes at the front of the incoming buffer that came out of a compressed run.
    uint32_t m_uiInflatedRemaining = 0;
};
