#pragma once
// The table interface every caller works with: names, ids, columns, rows, keys, cells, sorting
// and deletion. Two classes implement it: the table data, which owns its columns and rows, and
// the table subset, a selection of rows and columns of another table.
//
// The base class carries what both share: the row count, the sort order (two inverse index
// vectors kept up to date as rows are added and deleted), the count array filled by accessors,
// and the registry of the subsets built on the table, which it informs of added and deleted rows
// and detaches when it is destroyed first.
#include "database/dbs_ccell.h"
#include "database/dbs_datatype.h"

#include <cstdint>
#include <functional>
#include <vector>

class DBS_CTableHost;
class DBS_CTableData;

enum EROW : int32_t
{
    EROW_Index = 0,        // row index of this table
    EROW_Key = 1,          // primary key of the row
    EROW_SortedIndex = 2,  // position in this table's sort order
    EROW_GlobalIndex = 3,  // row index in the underlying table data
    EROW_Max = 5,          // 4..7: aggregates handled by accessors, never by tables
    EROW_Last = 7,
};

class DBS_CTable
{
public:
    // compare(row1, row2): true when row1 must come before row2 (rows are global row indices).
    using SortCompare = std::function<bool(int32_t, int32_t)>;
    static constexpr int32_t SORT_SHUFFLE = 42;
    static constexpr int32_t SUBSET_SLOTS_STEP = 16;

    explicit DBS_CTable(DBS_CTableHost* database);
    virtual ~DBS_CTable();
    DBS_CTable(const DBS_CTable&) = delete;
    DBS_CTable& operator=(const DBS_CTable&) = delete;

    // ---- The interface ----
    virtual const char* GetName() const = 0;
    virtual int32_t GetTableId() const = 0;
    virtual int32_t GetColumnId(int32_t column) const = 0;
    virtual int32_t GetNumOriginalColumns() const = 0;
    virtual int32_t GetColumnIndexFromId(int32_t columnId) const = 0;
    virtual bool HasColumnId(int32_t id16) const = 0;
    virtual int32_t GetNumColumns() const = 0;
    virtual int32_t GetNumRows() const = 0;
    virtual const char* GetColumnName(int32_t column) const = 0;
    virtual int32_t GetColumnIndex(const char* name, bool _bNoAssert) const = 0;
    virtual int32_t GetGlobalColumnIndex(int32_t column) const = 0;
    virtual int32_t GetDataType(int32_t column) const = 0;
    virtual int32_t GetStorageType(int32_t column) const = 0;
    virtual bool IsKey(int32_t key) const = 0;
    virtual bool IsRowSelected(int32_t parentRow) const = 0;
    virtual int32_t ConvertRow(int32_t row, int32_t from, int32_t to) const = 0;
    virtual DBS_CTableData* GetTableData() const = 0;
    virtual void GetCell(int32_t column, int32_t row, DBS_CCell& cell) const = 0;
    virtual void GetCellFromGlobalIndex(int32_t column, int32_t globalRow, DBS_CCell& cell) const = 0;
    virtual void GetCellFromKey(int32_t column, int32_t key, DBS_CCell& cell) const = 0;
    virtual int32_t CompareRows(int32_t column, int32_t row1, int32_t row2) const = 0;
    virtual void* GetColumnData(int32_t column) = 0;
    virtual int32_t GetColumnDataSize(int32_t column) const = 0;
    virtual void SetName(const char* name) = 0;
    virtual void SetColumnName(int32_t column, const char* name) = 0;
    virtual void SetColumnType(int32_t column, int32_t type) = 0;
    virtual int32_t AddRow(int32_t _eRowTypeReturn, int32_t key) = 0;
    virtual int32_t AddKeyedRow(int32_t key) = 0;
    virtual void OnRowAdded();
    virtual void SetNumRows(int32_t numRows) = 0;
    virtual void ClearRow(int32_t row, int32_t kind) = 0;
    virtual void DeleteRow(int32_t row, int32_t kind) = 0;
    virtual bool IsRowToBeDeleted(int32_t globalRow) const = 0;
    // The base form brings the sort order and the count array up to date before marked rows
    // are removed (while IsRowToBeDeleted still answers for the old indices).
    virtual void DeleteNow();
    virtual void DeleteAllRows();
    virtual void Sort(const SortCompare& compare, int32_t direction);
    virtual int32_t IndexFromKey(int32_t key) const = 0;
    virtual int32_t KeyFromIndex(int32_t row) const = 0;
    virtual int32_t IndexFromSortedIndex(int32_t sortedIndex) const;
    virtual int32_t SortedIndexFromIndex(int32_t row) const;
    virtual int32_t GetGlobalIndex(int32_t row) const = 0;

    // ---- Subset notifications (a subset implements them; a table data ignores them) ----
    // Marked rows of the table data are about to be removed.
    virtual void OnRowsDeleted() {}
    // The table data was read again: empty the selection (reselect: select all rows again when
    // all were selected).
    virtual void Reinit(bool reselect) {}
    // The parent (parentDestroyed) or the table data further up is being destroyed.
    virtual void DetachFromTable(bool parentDestroyed) {}

    // ---- Shared by both implementations ----
    DBS_CTableHost* GetDatabase() const { return m_poDatabase; }
    bool IsSorted() const { return !m_vecSortedIndexToIndex.empty(); }
    int32_t GetSortDirection() const { return m_iSortDirection; }
    const std::vector<int32_t>& GetSortedIndexToIndex() const { return m_vecSortedIndexToIndex; }
    const std::vector<int32_t>& GetIndexToSortedIndex() const { return m_vecIndexToSortedIndex; }
    void ClearSort();

    void InitCount();
    int32_t GetCount(int32_t key) const;
    int32_t IncrementCount(int32_t key);
    const std::vector<int32_t>& GetCountArray() const { return m_vecCount; }
    int32_t GetCountLength() const { return m_iCountLength; }

    void RegisterSubset(DBS_CTable* subset);
    void UnregisterSubset(DBS_CTable* subset);
    int32_t GetNumSubsets() const { return m_iNumSubsetsUsed; }
    int32_t GetNumSubsetSlots() const { return m_iNumSubsetsAllocated; }
    template <typename F> void ForEachSubset(F&& f) const
    {
        for (DBS_CTable* subset : m_dpoSubsets)
            if (subset)
                f(*subset);
    }

    // Seed of the shuffle (direction 42): the current time in whole seconds unless a test
    // installs its own source; null restores the clock.
    static void SetShuffleSeedSource(int32_t (*source)());

protected:
    // Steps 1-5 of the sort on the order of all rows; when selectedFirst is set, the rows it
    // accepts are first moved to the front (each part keeping its order) and only they are sorted.
    void SortOrder(const SortCompare& compare, int32_t direction, const std::function<bool(int32_t)>* selectedFirst);

    DBS_CTableHost* m_poDatabase;
    int32_t m_iNumRows = 0;
    std::vector<int32_t> m_vecCount;
    int32_t m_iCountLength = 0;
    int32_t m_iSortDirection = 0;
    std::vector<int32_t> m_vecSortedIndexToIndex;
    std::vector<int32_t> m_vecIndexToSortedIndex;
    int32_t m_iNumSubsetsUsed = 0;
    int32_t m_iNumSubsetsAllocated = 0;
    std::vector<DBS_CTable*> m_dpoSubsets;
};
