#pragma once
// The database that owns its tables: loaded from and saved to database files, copied,
// synchronised between game instances and used by all game code.
#include "database/dbs_cdatabase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Chk_CLoad;
class DBS_CTableData;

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

    int32_t m_iNumTables = 0;
    std::vector<std::unique_ptr<DBS_CTableData>> m_dpoTables;
    int32_t m_bIsDistributed = 0;
    int32_t m_bIsClientSide = 0;
    void* m_poServerConnection = nullptr; // peer the database was last received from (not owned)
    int32_t m_bIsSynchronizing = 0;
    int32_t m_bHasGlobalDelta = 0;
    int32_t m_iNumOriginalTables = 0;
};
