#pragma once
// The database that owns its tables: loaded from and saved to database files, copied,
// synchronised between game instances and used by all game code.
#include "database/dbs_cdatabase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Chk_CLoad;
class Chk_CSave;
class DBS_CTable;
class DBS_CTableData;
class Net_CClient;
class Net_CClientList;

// Reads a whole file (found case-insensitively when the exact name is absent); false when it
// cannot be read.
bool DBS_ReadFile(const std::string& _strPath, std::string& _strBytes);
// Copies a file through a temporary file renamed over the target; false when nothing was copied.
bool DBS_CopyFile(const std::string& _strFrom, const std::string& _strTo);

class DBS_CDatabaseData : public DBS_CDatabase
{
public:
    explicit DBS_CDatabaseData(DBS_CManager* _poManager = nullptr, Mem_CAllocator* _poAllocator = nullptr);
    // A copy of the source's tables, columns, ids and cells.
    DBS_CDatabaseData(DBS_CManager* _poManager, Mem_CAllocator* _poAllocator, const DBS_CDatabase& _oSource);
    ~DBS_CDatabaseData() override;

    int32_t GetType() const override { return EDATABASETYPE_Data; }
    int32_t GetNumTables() const override { return m_iNumTables; }
    int32_t GetMaxNumTables() const override { return m_iNumTables; }
    DBS_CTable* GetTableAt(int32_t _iTableIndex) const override;
    DBS_CTable* GetTableByName(const char* _szTableName) const override;
    int32_t GetNumOriginalTables() const override { return m_iNumOriginalTables; }
    void AllocateTables(int32_t _iNumTables) override;

    // Copies the source into this database (cleared first when it still has tables).
    virtual void CopyFrom(const DBS_CDatabase& _oSource);
    // Copies the given tables of the source (names, ids, columns and cells; the source's highest
    // table id) into this database, which must have no tables.
    void CopyTablesFrom(const DBS_CDatabase& _oSource, const std::vector<const DBS_CTable*>& _apoTables);
    // Destroys every table; the global delta is off afterwards.
    virtual void Clear();

    // Reads the file, recovering from its ".bkp" copy when the file is missing or unreadable.
    bool Load(const char* _szFilename);
    // Reads the database chunks of an open reader: a fresh read when the database has no tables,
    // a refresh of the existing tables otherwise. True when the file was read without error.
    bool Read(Chk_CLoad& _oLoad, const char* _szFileName = nullptr);
    void BuildKeyIndexes();

    DBS_CTableData* GetTableDataAt(int32_t _iTableIndex) const;
    // Sets the highest table id (the table-id map gets that many + 1 null entries).
    void SetNumOriginalTables(int32_t _iNumOriginalTables);
    // Gives a table its id and enters it in the table-id map (an id outside 1 ..
    // GetNumOriginalTables() is reported and refused).
    bool SetTableId(DBS_CTableData* _poTable, int32_t _iTableId);

    // Synchronisation state, driven by the synchronisation layer.
    bool IsSynchronized() const override { return m_bIsDistributed != 0; }
    bool IsClientSynchronized() const override { return m_bIsDistributed != 0 && m_bIsClientSide != 0; }
    bool IsSynchronizing() const override { return m_bIsSynchronizing != 0; }
    bool HasGlobalDelta() const override { return m_bHasGlobalDelta != 0; }
    // Every table data owns a synchronisation diff and a global delta.
    std::unique_ptr<DBS_CTableDiffHook> CreateTableDiff(DBS_CTableData& _oTable, int32_t _iKind) override;
    int32_t GetSynchronizingState() const { return m_bIsSynchronizing; }
    // Turning synchronisation or the global delta on makes every table's present state the
    // reference point of that diff.
    void SetDistributed(bool _bDistributed, bool _bClientSide = false);
    void SetSynchronizing(bool _bSynchronizing) { m_bIsSynchronizing = _bSynchronizing ? 1 : 0; }
    void SetGlobalDelta(bool _bGlobalDelta);

    // ---- Synchronisation between game instances (dbs_cdatabasedata_sync.cpp) ----
    //
    // Diff file (chunk file, kind 0 = every table's synchronisation diff, 1 = global delta):
    //   0            root
    //     1          array of chunks 16, one per table whose diff has changes, in table order
    //       16 <table name>   the table's diff body (dbs_ctablediff.h)
    //
    // Everything received is checked whole before anything is applied: a buffer that cannot be
    // read leaves the database as it was; a table the database does not have, or a body whose
    // first column is not the key, only skips that table's chunk.
    bool IsServerSynchronized() const { return m_bIsDistributed != 0 && m_bIsClientSide == 0; }
    // The client the database was received from (null when none, or when it is gone).
    Net_CClient* GetServerConnection() const;
    Net_CClientList* GetClientList() const { return m_poClientList.get(); }

    // The client becomes the server connection; the database is read from the bytes of the last
    // data frame the client received, which are released. Nothing received: nothing read.
    bool Receive(Net_CClient* _poClient);
    // The same from a memory block, without touching the server connection.
    bool ReceiveFromMemory(const void* _pData, uint32_t _uiSize);
    // Distributed databases only: the client joins the database's client list.
    void AddNetClient(Net_CClient* _poClient);
    // Distributed from now on; client side when a server connection is set.
    void BeginSynchronize();
    // Sends the changed tables' synchronisation diffs (to the server connection on a client, to
    // every client of the list but _poLeftOut on the server), then starts a new period, also
    // when nobody was there to receive them.
    void SendSynchronization(Net_CClient* _poLeftOut);
    // Applies the diff of that kind the client received (0 synchronisation, 1 global delta).
    void ReceiveDiff(Net_CClient* _poClient, int32_t _iKind);
    // SendSynchronization(none), then "Database_UpdateOK" to the server connection (client
    // side) or to every client of the list (server side).
    void CheckForDBUpdate();
    // The global delta records every change from now on.
    void BeginDelta();
    // Writes the global delta into a file (through a temporary file renamed over it).
    bool SaveDelta(const char* _szFileName, bool _bCompress);
    // Applies a delta file; when it is missing or cannot be applied, its ".bkp" copy (the last
    // three characters replaced) is applied instead, and copied over the file when it was missing.
    bool LoadDelta(const char* _szFileName);
    void WriteDiff(Chk_CSave& _oSave, int32_t _iKind);
    // Applies a diff file as it reads it, in one pass (tables the database lacks are skipped);
    // what was applied before a fault stays. False when the file could not be read to its end.
    // Received buffers and delta files go through the whole check instead.
    bool ReadDiff(Chk_CLoad& _oLoad, int32_t _iKind);
    // Sends the diff of that kind to every client (one memory file for all).
    void SendDiff(const std::vector<Net_CClient*>& _apoClients, int32_t _iKind);
    void SendDiffTo(Net_CClient* _poClient, int32_t _iKind);
    bool HasSynchronizationChanges() const;

private:
    bool ReadTables(Chk_CLoad& _oLoad, bool _bFresh);
    bool ReadTable(Chk_CLoad& _oLoad, DBS_CTableData* _poTable, bool _bFresh);
    bool ReadColumns(Chk_CLoad& _oLoad, DBS_CTableData* _poTable, int32_t _iNumRows, bool _bFresh);
    bool ReadColumn(Chk_CLoad& _oLoad, DBS_CTableData* _poTable, int32_t _iColumn, const std::string& _sName,
                    int32_t _iNumRows, bool _bFresh);
    bool ReadFixed(Chk_CLoad& _oLoad, DBS_CTableData* _poTable, int32_t _iColumn, int32_t _iType, uint64_t& _uiSizeSum);
    bool ReadVariable(Chk_CLoad& _oLoad, DBS_CTableData* _poTable, int32_t _iColumn, int32_t _iType,
                      uint64_t _uiSizeSum);
    void DestroyTables();
    // Checks a diff image whole, then applies it (dbs_cdatabasedata_sync.cpp).
    bool ApplyDiffImage(const void* _pImage, uint32_t _uiSize, const char* _szLabel, int32_t _iKind);
    // Reads a database image: into a copy first, then, when that succeeded, into this database.
    bool ReadImage(const void* _pImage, uint32_t _uiSize, const char* _szLabel);
    void SetServerConnection(Net_CClient* _poClient);

    int32_t m_iNumTables = 0;
    std::vector<std::unique_ptr<DBS_CTableData>> m_dpoTables;
    int32_t m_bIsDistributed = 0;
    int32_t m_bIsClientSide = 0;
    // Holds at most the peer the database was last received from (not owned): a client that is
    // destroyed leaves the list, so the connection never dangles.
    std::unique_ptr<Net_CClientList> m_poServerConnection;
    // Clients of a serving database (created by the first AddNetClient).
    std::unique_ptr<Net_CClientList> m_poClientList;
    int32_t m_bIsSynchronizing = 0;
    int32_t m_bHasGlobalDelta = 0;
    int32_t m_iNumOriginalTables = 0;
};
