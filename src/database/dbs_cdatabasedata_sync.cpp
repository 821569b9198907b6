// Sending whole databases and their changes to other game instances, and applying what they
// send: the synchronisation diffs between a serving instance and its clients, and the global
// delta kept in files or sent to one client.
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_cfileallocator.h"

#include "database/dbs_ctabledata.h"
#include "database/dbs_ctablediff.h"
#include "foundation/c_file.h"
#include "foundation/cassert.h"
#include "foundation/chk_cload.h"
#include "foundation/chk_csave.h"
#include "foundation/mem_callocator.h"
#include "foundation/strings.h"
#include "net/net_cclient.h"
#include "net/net_cclientlist.h"
#include "net/net_cmessage.h"
#include "platform/file_system.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr const char* DATABASE_SEND_FILE = "database_net_send.tmp";
constexpr const char* DIFF_SEND_FILE = "Synchronize.wdb";

constexpr const char* MESSAGE_DATA = "Database_Data";
constexpr const char* MESSAGE_SYNC = "Database_Sync";
constexpr const char* MESSAGE_DELTA = "Database_Delta";
constexpr const char* MESSAGE_UPDATE_OK = "Database_UpdateOK";

bool IsDiffKind(int32_t kind)
{
    return kind == DBS_CTableDiffHook::KIND_SYNC || kind == DBS_CTableDiffHook::KIND_GLOBAL_DELTA;
}

bool CheckKind(int32_t kind)
{
    const bool valid = IsDiffKind(kind);
    TWK_ASSERT_AS(2, valid, "_iKind == 0 || _iKind == 1", String_Format("wrong diff kind %d", kind));
    return valid;
}

// The two-text message that follows every transfer, as a frame for the client; its length, 0
// (reported) when the texts do not fit a message.
uint16_t WriteMessage(const Net_CClient& client, const char* name, const char* text,
                      uint8_t (&frame)[NET_MESSAGE_BUFFER_SIZE])
{
    Net_CMessage message;
    message.AddString(name);
    message.AddString(text);
    const uint16_t length = message.CreateBinary(frame, sizeof(frame), client.CarriesLocalReferences());
    TWK_CHECK(length != 0, String_Format("%s : the message does not fit", name));
    return length;
}

void SendMessage(Net_CClient& client, const char* name, const char* text)
{
    uint8_t frame[NET_MESSAGE_BUFFER_SIZE];
    if (const uint16_t length = WriteMessage(client, name, text, frame))
        client.AppendToBuffer(frame, length, true);
}

// A data frame holding the image, then the message; nothing when either cannot be sent, so a
// peer never takes the bytes of another transfer for these.
bool SendImage(Net_CClient& client, const uint8_t* image, uint32_t size, const char* name, const char* text)
{
    uint8_t frame[NET_MESSAGE_BUFFER_SIZE];
    const uint16_t length = WriteMessage(client, name, text, frame);
    const bool sent = length != 0 && client.SendData(image, size, true) != 0;
    TWK_CHECK(length == 0 || sent, String_Format("%s : %u bytes could not be sent", name, size));
    if (sent)
        client.AppendToBuffer(frame, length, true);
    return sent;
}

// Opens a reader over a memory image; false (nothing open) when it cannot be read.
bool OpenImage(Chk_CLoad& load, const void* image, uint32_t size, const char* label)
{
    if (image == nullptr || size == 0 || size > uint32_t(std::numeric_limits<int32_t>::max()))
        return false;
    return load.vOpenFile(label, nullptr, image, int32_t(size)) == C_File_eError_OK;
}

// What is done with each table chunk of a diff file, in file order.
struct STablePlan
{
    std::string m_strName;
    bool m_bApply = false;
};

// The reading idiom: visits every chunk at the reader's level, the reader inside it; the visitor
// returns false to stop. False when the walk stopped early or on a reader error.
template <typename Visitor>
bool ForEachChunk(Chk_CLoad& load, Visitor&& visit)
{
    bool go = true;
    while (go && !load.bEndOfChunks() && load.uiGetErrorCount() == 0)
    {
        load.vOpenChunk(0);
        if (load.uiGetErrorCount() != 0)
            break;
        go = visit(load.uiGetCurrentChunkID());
        load.vCloseChunk(0);
    }
    return go && load.uiGetErrorCount() == 0;
}

// Walks a table chunk (the reader inside chunk 16) to its first column chunk: rows are matched
// by key, so a body whose first column is not the key cannot be applied. True also for a body
// without columns.
bool FirstColumnIsKey(Chk_CLoad& load, const DBS_CTable& table)
{
    bool isKey = true;
    ForEachChunk(load, [&](uint32_t id) {
        if (id != DBS_DIFF_CHUNK_COLUMNS)
            return true;
        uint32_t count = 0;
        load.vOpenArray(count);
        if (count != 0 && load.uiGetErrorCount() == 0 && !load.bEndOfChunks())
        {
            load.vOpenChunk(0);
            if (load.uiGetErrorCount() != 0)
                return false;
            const char* name = load.szGetCurrentChunkDesc();
            isKey = load.uiGetCurrentChunkID() == DBS_DIFF_CHUNK_COLUMN && name != nullptr &&
                    table.GetColumnIndex(name, true) == 0;
            load.vCloseChunk(0);
        }
        return true;
    });
    return isKey;
}

// Visits the table chunks of a diff file: the visitor gets the reader inside each chunk 16 and
// its position; it returns false to stop the walk as failed. False also when the file's
// structure does not hold.
template <typename Visitor>
bool WalkDiffFile(Chk_CLoad& load, Visitor&& visit)
{
    if (load.bEndOfChunks())
        return false;
    load.vOpenChunk(0);
    if (load.uiGetErrorCount() != 0)
        return false;
    uint32_t position = 0;
    const bool ok = ForEachChunk(load, [&](uint32_t id) {
        if (id != DBS_CHUNK_TABLES)
            return true;
        uint32_t count = 0;
        load.vOpenArray(count);
        for (uint32_t element = 0; element < count; ++element)
        {
            if (load.uiGetErrorCount() != 0 || load.bEndOfChunks())
                return false;
            load.vOpenChunk(0);
            bool good = load.uiGetErrorCount() == 0 && load.uiGetCurrentChunkID() == DBS_CHUNK_TABLE &&
                        load.szGetCurrentChunkDesc() != nullptr;
            // The name is copied: a failed read inside the chunk drops the reader's chunks.
            if (good)
                good = visit(load, std::string(load.szGetCurrentChunkDesc()), position++);
            load.vCloseChunk(0);
            if (!good)
                return false;
        }
        load.vCloseArray();
        return true;
    });
    load.vCloseChunk(0);
    return ok && load.uiGetErrorCount() == 0;
}
}

Net_CClient* DBS_CDatabaseData::GetServerConnection() const
{
    if (!m_poServerConnection || m_poServerConnection->GetCount() == 0)
        return nullptr;
    Net_CNetwork* object = m_poServerConnection->GetClient(0);
    return object != nullptr ? object->AsClient() : nullptr;
}

void DBS_CDatabaseData::SetServerConnection(Net_CClient* _poClient)
{
    if (_poClient == GetServerConnection())
        return;
    // The former connection leaves the one-member list (and the list its table of lists).
    m_poServerConnection.reset();
    if (_poClient == nullptr)
        return;
    m_poServerConnection = std::make_unique<Net_CClientList>(_poClient->GetManager());
    _poClient->AddToClientList(m_poServerConnection.get());
}

bool DBS_CDatabase::Send(Net_CClient* _poClient, const char* _szText, bool _bCompress)
{
    TWK_ASSERT_AS(2, _poClient != nullptr, "_poClient != NULL", "no client to send the database to");
    if (_poClient == nullptr)
        return false;
    DBS_CFileAllocator allocator(m_poAllocator, "DBS_CDatabase synchronisation");
    Chk_CSave save(allocator.Get());
    if (save.vOpenFile(DATABASE_SEND_FILE, _bCompress, true) != C_File_eError_OK)
        return false;
    Write(save);
    if (_bCompress)
        save.vCompress();
    const uint8_t* image = save.pGetMemory();
    const bool inMemory = image != nullptr && !save.bHasWriteError();
    TWK_ASSERT_AS(2, inMemory, "m_bMemory", String_Format("file %s should be in memory", DATABASE_SEND_FILE));
    const bool sent = inMemory && SendImage(*_poClient, image, save.uiGetSize(), MESSAGE_DATA, _szText ? _szText : "");
    save.vCloseFile();
    return sent;
}

bool DBS_CDatabaseData::Receive(Net_CClient* _poClient)
{
    TWK_ASSERT_AS(2, _poClient != nullptr, "_poClient != NULL", "no client to receive the database from");
    if (_poClient == nullptr)
        return false;
    SetServerConnection(_poClient);
    // Nothing received: nothing is opened and the database stays as it is.
    const bool read = ReceiveFromMemory(_poClient->GetReceivedData(), _poClient->GetReceivedDataSize());
    _poClient->FreeReceivedData();
    return read;
}

bool DBS_CDatabaseData::ReceiveFromMemory(const void* _pData, uint32_t _uiSize)
{
    if (_pData == nullptr || _uiSize == 0)
        return false;
    return ReadImage(_pData, _uiSize, m_szName.c_str());
}

bool DBS_CDatabaseData::ReadImage(const void* _pImage, uint32_t _uiSize, const char* _szLabel)
{
    // The image is read into a copy first (a refresh needs this database's tables), so an image
    // that cannot be read leaves this database whole.
    {
        DBS_CDatabaseData trial(nullptr, m_poAllocator);
        if (m_iNumTables != 0)
            trial.CopyFrom(*this);
        DBS_CFileAllocator allocator(m_poAllocator, "DBS_CDatabase synchronisation");
        Chk_CLoad load(allocator.Get());
        const bool opened = OpenImage(load, _pImage, _uiSize, _szLabel);
        const bool ok = opened && trial.Read(load, _szLabel);
        if (opened)
            load.vCloseFile();
        TWK_CHECK(ok, String_Format("Database %s : the received database could not be read", m_szName.c_str()));
        if (!ok)
            return false;
    }
    DBS_CFileAllocator allocator(m_poAllocator, "DBS_CDatabase synchronisation");
    Chk_CLoad load(allocator.Get());
    if (!OpenImage(load, _pImage, _uiSize, _szLabel))
        return false;
    const bool ok = Read(load, _szLabel);
    load.vCloseFile();
    return ok;
}

void DBS_CDatabaseData::AddNetClient(Net_CClient* _poClient)
{
    if (!IsSynchronized() || _poClient == nullptr)
        return;
    if (!m_poClientList)
        m_poClientList = std::make_unique<Net_CClientList>(_poClient->GetManager());
    // Registers the list with the client (at most NET_MAX_CLIENTLISTS, reported) and adds it.
    _poClient->AddToClientList(m_poClientList.get());
}

void DBS_CDatabaseData::BeginSynchronize()
{
    SetDistributed(true, GetServerConnection() != nullptr);
}

bool DBS_CDatabaseData::HasSynchronizationChanges() const
{
    TWK_ASSERT_AS(2, IsSynchronized(), "m_bIsDistributed", "not a distributed table");
    if (!IsSynchronized())
        return false;
    bool changes = false;
    for (const auto& table : m_dpoTables)
        changes = table->HasChanges(DBS_CTableDiffHook::KIND_SYNC) || changes;
    return changes;
}

void DBS_CDatabaseData::SendSynchronization(Net_CClient* _poLeftOut)
{
    TWK_ASSERT_AS(2, IsSynchronized(), "m_bIsDistributed", "can not send synchronization yet");
    if (!IsSynchronized())
        return;
    // Pending deletions are performed first, so that they are recorded.
    Update();
    if (!HasSynchronizationChanges())
        return;
    if (m_bIsClientSide)
    {
        if (Net_CClient* server = GetServerConnection())
            SendDiffTo(server, DBS_CTableDiffHook::KIND_SYNC);
    }
    else if (m_poClientList)
    {
        std::vector<Net_CClient*> clients;
        for (int32_t index = 0; index < m_poClientList->GetCount(); ++index)
        {
            Net_CNetwork* object = m_poClientList->GetClient(index);
            Net_CClient* client = object != nullptr ? object->AsClient() : nullptr;
            if (client != nullptr && client != _poLeftOut)
                clients.push_back(client);
        }
        if (!clients.empty())
            SendDiff(clients, DBS_CTableDiffHook::KIND_SYNC);
    }
    // A new period starts also when nobody received these changes: they are not sent later.
    for (const auto& table : m_dpoTables)
        table->ResetSyncDiff();
}

void DBS_CDatabaseData::WriteDiff(Chk_CSave& _oSave, int32_t _iKind)
{
    if (!CheckKind(_iKind))
        return;
    std::vector<DBS_CTableData*> changed;
    for (const auto& table : m_dpoTables)
        if (table->HasChanges(_iKind))
            changed.push_back(table.get());
    _oSave.vOpenChunk(DBS_CHUNK_ROOT, nullptr);
    _oSave.vOpenChunk(DBS_CHUNK_TABLES, nullptr);
    _oSave.vOpenArray(static_cast<uint32_t>(changed.size()));
    for (DBS_CTableData* table : changed)
    {
        _oSave.vOpenChunk(DBS_CHUNK_TABLE, table->GetName());
        table->WriteDiff(_oSave, _iKind);
        _oSave.vCloseChunk(DBS_CHUNK_TABLE);
    }
    _oSave.vCloseArray();
    _oSave.vCloseChunk(DBS_CHUNK_TABLES);
    _oSave.vCloseChunk(DBS_CHUNK_ROOT);
}

bool DBS_CDatabaseData::ReadDiff(Chk_CLoad& _oLoad, int32_t _iKind)
{
    if (!CheckKind(_iKind))
        return false;
    return WalkDiffFile(_oLoad, [&](Chk_CLoad& load, const std::string& name, uint32_t) {
        // A table the database does not have is reported by the lookup and skipped.
        auto* table = static_cast<DBS_CTableData*>(GetTableByName(name.c_str()));
        return table == nullptr || table->ReadDiff(load, _iKind);
    });
}

bool DBS_CDatabaseData::ApplyDiffImage(const void* _pImage, uint32_t _uiSize, const char* _szLabel, int32_t _iKind)
{
    // First walk: which table chunks can be applied. An unknown table, or a body whose first
    // column is not the key, skips that table's chunk.
    std::vector<STablePlan> plan;
    std::vector<const DBS_CTable*> planned;
    {
        DBS_CFileAllocator allocator(m_poAllocator, "DBS_CDatabase synchronisation");
        Chk_CLoad load(allocator.Get());
        bool ok = OpenImage(load, _pImage, _uiSize, _szLabel);
        ok = ok && WalkDiffFile(load, [&](Chk_CLoad& chunk, const std::string& name, uint32_t) {
                 const DBS_CTable* table = GetTableByName(name.c_str());
                 const bool apply = table != nullptr && FirstColumnIsKey(chunk, *table);
                 TWK_ASSERT_AS(2, table == nullptr || apply, "iColumn == 0",
                               String_Format("Table %s : the first column of a change is not the key", name.c_str()));
                 plan.push_back({name, apply});
                 if (apply && std::find(planned.begin(), planned.end(), table) == planned.end())
                     planned.push_back(table);
                 return true;
             });
        if (load.bIsOpen())
            load.vCloseFile();
        TWK_CHECK(ok, String_Format("Database %s : the received change could not be read", m_szName.c_str()));
        if (!ok)
            return false;
    }
    const auto applyInto = [&](DBS_CDatabaseData& target) {
        DBS_CFileAllocator allocator(m_poAllocator, "DBS_CDatabase synchronisation");
        Chk_CLoad load(allocator.Get());
        if (!OpenImage(load, _pImage, _uiSize, _szLabel))
            return false;
        const bool ok = WalkDiffFile(load, [&](Chk_CLoad& chunk, const std::string&, uint32_t position) {
            if (position >= plan.size() || !plan[position].m_bApply)
                return true;
            auto* table = static_cast<DBS_CTableData*>(target.DBS_CDatabase::GetTableByName(plan[position].m_strName.c_str()));
            return table != nullptr && table->ReadDiff(chunk, _iKind);
        });
        load.vCloseFile();
        return ok;
    };
    // Second walk: applied to copies of the planned tables; only a change that applies there
    // whole reaches this database.
    {
        DBS_CDatabaseData trial(nullptr, m_poAllocator);
        trial.CopyTablesFrom(*this, planned);
        const bool ok = applyInto(trial);
        TWK_CHECK(ok, String_Format("Database %s : the received change does not fit its tables", m_szName.c_str()));
        if (!ok)
            return false;
    }
    return applyInto(*this);
}

void DBS_CDatabaseData::SendDiff(const std::vector<Net_CClient*>& _apoClients, int32_t _iKind)
{
    if (!CheckKind(_iKind))
        return;
    DBS_CFileAllocator allocator(m_poAllocator, "DBS_CDatabase synchronisation");
    Chk_CSave save(allocator.Get());
    if (save.vOpenFile(DIFF_SEND_FILE, true, true) != C_File_eError_OK)
        return;
    WriteDiff(save, _iKind);
    save.vCompress();
    const uint8_t* image = save.pGetMemory();
    const bool inMemory = image != nullptr && !save.bHasWriteError();
    TWK_ASSERT_AS(2, inMemory, "m_bMemory", String_Format("file %s should be in memory", DIFF_SEND_FILE));
    if (inMemory)
    {
        const char* name = _iKind == DBS_CTableDiffHook::KIND_SYNC ? MESSAGE_SYNC : MESSAGE_DELTA;
        for (Net_CClient* client : _apoClients)
            if (client != nullptr)
                SendImage(*client, image, save.uiGetSize(), name, m_szName.c_str());
    }
    save.vCloseFile();
}

void DBS_CDatabaseData::SendDiffTo(Net_CClient* _poClient, int32_t _iKind)
{
    TWK_ASSERT_AS(2, _poClient != nullptr, "_poClient != NULL", "no client to send the change to");
    if (_poClient != nullptr)
        SendDiff({_poClient}, _iKind);
}

void DBS_CDatabaseData::ReceiveDiff(Net_CClient* _poClient, int32_t _iKind)
{
    TWK_ASSERT_AS(2, _poClient != nullptr, "_poClient != NULL", "no client to receive the change from");
    if (_poClient == nullptr || !CheckKind(_iKind))
        return;
    const bool sync = _iKind == DBS_CTableDiffHook::KIND_SYNC;
    const bool serverSide = IsServerSynchronized();
    if (!sync)
        SetServerConnection(_poClient);
    else if (serverSide)
        SendSynchronization(nullptr); // this instance's own changes go out before the received ones
    else
        SetSynchronizing(true); // applied changes are not recorded as this instance's own

    // Nothing received: nothing is opened and the database stays as it is.
    if (_poClient->GetReceivedData() != nullptr && _poClient->GetReceivedDataSize() != 0)
        ApplyDiffImage(_poClient->GetReceivedData(), _poClient->GetReceivedDataSize(), m_szName.c_str(), _iKind);
    _poClient->FreeReceivedData();

    if (sync)
    {
        SetSynchronizing(false);
        // What was just applied goes to every other client, not back to the sender.
        if (serverSide)
            SendSynchronization(_poClient);
    }
}

void DBS_CDatabaseData::CheckForDBUpdate()
{
    SendSynchronization(nullptr);
    if (m_bIsClientSide)
    {
        if (Net_CClient* server = GetServerConnection())
            SendMessage(*server, MESSAGE_UPDATE_OK, m_szName.c_str());
    }
    else if (m_poClientList)
    {
        for (int32_t index = 0; index < m_poClientList->GetCount(); ++index)
        {
            Net_CNetwork* object = m_poClientList->GetClient(index);
            if (Net_CClient* client = object != nullptr ? object->AsClient() : nullptr)
                SendMessage(*client, MESSAGE_UPDATE_OK, m_szName.c_str());
        }
    }
}

void DBS_CDatabaseData::BeginDelta()
{
    SetGlobalDelta(true);
}

bool DBS_CDatabaseData::SaveDelta(const char* _szFileName, bool _bCompress)
{
    TWK_ASSERT_AS(2, _szFileName != nullptr, "_szFileName != NULL", "string null");
    if (_szFileName == nullptr)
        return false;
    // Built in memory and written beside the target, then renamed over it: a failed save leaves
    // the previous delta file whole.
    DBS_CFileAllocator allocator(m_poAllocator, "DBS_CDatabase synchronisation");
    Chk_CSave save(allocator.Get());
    if (save.vOpenFile(_szFileName, _bCompress, true) != C_File_eError_OK)
        return false;
    WriteDiff(save, DBS_CTableDiffHook::KIND_GLOBAL_DELTA);
    if (_bCompress)
        save.vCompress();
    const uint8_t* image = save.pGetMemory();
    const bool saved = image != nullptr && !save.bHasWriteError() &&
                       Platform_AtomicWriteFile(Platform_ResolvePath(Platform_MapSeparators(_szFileName), true), image,
                                                save.uiGetSize());
    save.vCloseFile();
    TWK_CHECK(saved, String_Format("Database diff %s could not be saved", _szFileName));
    return saved;
}

bool DBS_CDatabaseData::LoadDelta(const char* _szFileName)
{
    const std::string name = _szFileName ? _szFileName : "";
    const auto apply = [&](const std::string& bytes, const std::string& path) {
        return bytes.size() <= uint32_t(std::numeric_limits<int32_t>::max()) &&
               ApplyDiffImage(bytes.data(), uint32_t(bytes.size()), path.c_str(), DBS_CTableDiffHook::KIND_GLOBAL_DELTA);
    };
    if (!name.empty())
        Platform_RemoveStaleTemporaryFiles(name); // left by saves killed before they finished
    // A file that cannot be applied changes nothing, so its backup can be tried next.
    std::string bytes;
    const bool exists = !name.empty() && DBS_ReadFile(name, bytes);
    if (exists && apply(bytes, name))
        return true;
    bool found = exists;
    if (name.size() >= 3)
    {
        // The backup: the last three characters replaced, whatever the extension. It replaces
        // a missing file; a file that is there but unreadable is left as it is.
        const std::string backup = name.substr(0, name.size() - 3) + "bkp";
        if (DBS_ReadFile(backup, bytes))
        {
            found = true;
            if (!exists)
                DBS_CopyFile(backup, name);
            if (apply(bytes, backup))
                return true;
        }
    }
    TWK_ASSERT_AS(2, found, "eResult == C_File_eError_OK", String_Format("Database diff %s not found", name.c_str()));
    return false;
}
