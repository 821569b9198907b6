#pragma once
// A table that owns its data: a name, a table id, columns with their ids, rows and the positive
// primary keys (column 0) that identify them. A key index maps keys to rows in constant time.
// Rows are added with a given or an automatic key (the lowest free key first), deleted in two
// steps (DeleteRow marks and blanks, DeleteNow removes every marked row), cleared, and copied
// between tables by column name. Added, deleted and written keys are recorded in the table's two
// diffs while the database is synchronised or keeps a global delta.
//
// Misuse is refused after its report: a key in use, a negative key or one above DBS_MMAX_KEY is
// not added; deleting an absent key or a row already marked does nothing; a column index outside
// the table reaches no column.
#include "database/dbs_ccolumn.h"
#include "database/dbs_ctable.h"
#include "database/dbs_ctablediffhook.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DBS_CTableData : public DBS_CTable
{
public:
    static constexpr int32_t SCRATCH_SIZE = 256;
    static constexpr int32_t MIN_KEY_INDEX_SIZE = 32;
    static constexpr int32_t BIG_KEY_INDEX_SIZE = 262144;   // reported as a suspiciously big table

    explicit DBS_CTableData(DBS_CTableHost* database);
    ~DBS_CTableData() override;

    // ---- The table interface ----
    const char* GetName() const override { return m_sName.c_str(); }
    int32_t GetTableId() const override;
    int32_t GetColumnId(int32_t column) const override;
    int32_t GetNumOriginalColumns() const override { return m_iNumOriginalColumn; }
    int32_t GetColumnIndexFromId(int32_t columnId) const override;
    bool HasColumnId(int32_t id16) const override;
    int32_t GetNumColumns() const override { return m_iNumColumns; }
    int32_t GetNumRows() const override { return m_iNumRows; }
    const char* GetColumnName(int32_t column) const override;
    int32_t GetColumnIndex(const char* name, bool _bNoAssert) const override;
    int32_t GetGlobalColumnIndex(int32_t column) const override { return column; }
    int32_t GetDataType(int32_t column) const override;
    int32_t GetStorageType(int32_t column) const override;
    bool IsKey(int32_t key) const override;
    bool IsRowSelected(int32_t parentRow) const override { return true; }
    int32_t ConvertRow(int32_t row, int32_t from, int32_t to) const override;
    DBS_CTableData* GetTableData() const override { return const_cast<DBS_CTableData*>(this); }
    void GetCell(int32_t column, int32_t row, DBS_CCell& cell) const override;
    void GetCellFromGlobalIndex(int32_t column, int32_t globalRow, DBS_CCell& cell) const override;
    void GetCellFromKey(int32_t column, int32_t key, DBS_CCell& cell) const override;
    int32_t CompareRows(int32_t column, int32_t row1, int32_t row2) const override;
    void* GetColumnData(int32_t column) override;
    int32_t GetColumnDataSize(int32_t column) const override;
    void SetName(const char* name) override;
    void SetColumnName(int32_t column, const char* name) override;
    void SetColumnType(int32_t column, int32_t type) override;
    int32_t AddRow(int32_t _eRowTypeReturn, int32_t key) override;
    int32_t AddKeyedRow(int32_t key) override { return AddRow(EROW_Index, key); }
    void SetNumRows(int32_t numRows) override;
    void ClearRow(int32_t row, int32_t kind) override;
    void DeleteRow(int32_t row, int32_t kind) override;
    bool IsRowToBeDeleted(int32_t globalRow) const override;
    void DeleteNow() override;
    int32_t IndexFromKey(int32_t key) const override;
    int32_t KeyFromIndex(int32_t row) const override;
    int32_t GetGlobalIndex(int32_t row) const override;

    // ---- Columns and ids ----
    DBS_CColumn* GetColumn(int32_t column) const;      // null (after the report) outside the table
    void AllocateColumns(int32_t numColumns);
    void SetNumOriginalColumns(int32_t numIds);
    void SetColumnId(int32_t column, int32_t columnId);
    void SetTableId(int32_t tableId) { m_iTableId = tableId; }
    void* AllocateVariableData(int32_t column, int32_t size);
    void ComputePositions(int32_t column);

    // ---- Keys ----
    // Builds the key index after a bulk load. Rows whose key is not positive, or above
    // DBS_MMAX_KEY, are reported and removed; answers false when a key was above the bound
    // (the file reader counts it as a read error).
    bool BuildKeyIndex();
    int32_t GetLastKey() const { return m_iLastKey; }
    int32_t GetNumKeys() const { return m_iNumKeys; }
    int32_t GetKeyIndexSize() const { return m_iSizeKey; }
    const int32_t* GetKeyIndex() const { return m_diKeyToIndex.data(); }
    int32_t GetNumRowsToBeDeleted() const { return m_iNumRowsToBeDeleted; }

    // ---- Reload ----
    void ResetForReload();
    void RefreshSubsets();

    // ---- Changes ----
    void SetModified(int32_t column, int32_t row);
    void CopyRow(const DBS_CTable* source, int32_t sourceRow, int32_t row);
    int32_t AddAndCopyRow(const DBS_CTable* source, int32_t sourceRow, int32_t key);

    // ---- Diffs (kind 0 synchronisation diff, 1 global delta; other kinds do nothing) ----
    void SetDiff(int32_t kind, std::unique_ptr<DBS_CTableDiffHook> diff);
    DBS_CTableDiffHook* GetDiff(int32_t kind) const;
    void InitDiff(int32_t kind);
    bool HasChanges(int32_t kind) const;
    void ResetSyncDiff();
    bool WriteDiff(Chk_CSave& save, int32_t kind);
    bool ReadDiff(Chk_CLoad& load, int32_t kind);

    // The 256-byte buffer a column copies a text into before writing it.
    char* GetScratchBuffer() { return m_acScratch; }

private:
    // Index and key of a row given in a kind; false (after the report) when there is no such
    // live row.
    bool ResolveRow(int32_t row, int32_t kind, int32_t& index, int32_t& key) const;
    bool GrowKeyIndex(int32_t key);
    bool CheckColumn(int32_t& column) const;
    DBS_CTableDiffHook* ActiveDiff(int32_t kind) const;

    char m_acScratch[SCRATCH_SIZE] = {};
    std::string m_sName;
    int32_t m_iNumColumns = 0;
    std::vector<std::unique_ptr<DBS_CColumn>> m_dpoColumns;
    std::vector<int32_t> m_diKeyToIndex;
    int32_t m_iSizeKey = 0;
    int32_t m_iLastKey = 0;
    int32_t m_iNumKeys = 0;
    int32_t m_iNumRowsToBeDeleted = 0;
    std::unique_ptr<DBS_CTableDiffHook> m_poSyncDiff;
    std::unique_ptr<DBS_CTableDiffHook> m_poGlobalDelta;
    int32_t m_iNumOriginalColumn = 0;
    int32_t m_iTableId = 0;
    std::vector<int32_t> m_diColumnIdToIndex;
    std::vector<int32_t> m_diColumnIndexToId;
};
