#pragma once
// A view of another table: a chosen set of its rows and columns, optionally in a sort order of
// its own. Every cell lives in the underlying table data; a subset only maps its local rows and
// columns to the table data's (global) ones. Built on a parent (a table data or another subset)
// with which it registers, so that rows added, deleted or reloaded there reach it.
//
// Three numberings meet here: the global index (a row of the table data), the local index (a
// position among the selected rows, what EROW_Index means for a subset) and the parent index.
#include "database/dbs_ctable.h"
#include "database/dbs_ctabledata.h"

#include <cstdint>
#include <vector>

class DBS_CTableSubset : public DBS_CTable
{
public:
    explicit DBS_CTableSubset(DBS_CTableHost* database);
    ~DBS_CTableSubset() override;

    // ---- The table interface ----
    const char* GetName() const override;
    int32_t GetTableId() const override;
    int32_t GetColumnId(int32_t column) const override;
    int32_t GetNumOriginalColumns() const override;
    int32_t GetColumnIndexFromId(int32_t columnId) const override;
    bool HasColumnId(int32_t id16) const override;
    int32_t GetNumColumns() const override { return m_iNumSelectedColumns; }
    int32_t GetNumRows() const override { return m_iNumSelectedRows; }
    const char* GetColumnName(int32_t column) const override;
    int32_t GetColumnIndex(const char* name, bool _bNoAssert) const override;
    int32_t GetGlobalColumnIndex(int32_t column) const override;
    int32_t GetDataType(int32_t column) const override;
    int32_t GetStorageType(int32_t column) const override;
    bool IsKey(int32_t key) const override;
    bool IsRowSelected(int32_t parentRow) const override;
    int32_t ConvertRow(int32_t row, int32_t from, int32_t to) const override;
    DBS_CTableData* GetTableData() const override { return m_poTableData; }
    void GetCell(int32_t column, int32_t row, DBS_CCell& cell) const override;
    void GetCellFromGlobalIndex(int32_t column, int32_t globalRow, DBS_CCell& cell) const override;
    void GetCellFromKey(int32_t column, int32_t key, DBS_CCell& cell) const override;
    int32_t CompareRows(int32_t column, int32_t row1, int32_t row2) const override;
    void* GetColumnData(int32_t column) override;
    int32_t GetColumnDataSize(int32_t column) const override;
    void SetName(const char* name) override;
    void SetColumnName(int32_t column, const char* name) override {}
    void SetColumnType(int32_t column, int32_t type) override {}
    int32_t AddRow(int32_t _eRowTypeReturn, int32_t key) override;
    int32_t AddKeyedRow(int32_t key) override { return AddRow(EROW_Index, key); }
    void OnRowAdded() override;
    void SetNumRows(int32_t numRows) override;
    void ClearRow(int32_t row, int32_t kind) override;
    void DeleteRow(int32_t row, int32_t kind) override;
    bool IsRowToBeDeleted(int32_t globalRow) const override;
    void DeleteNow() override;
    void Sort(const SortCompare& compare, int32_t direction) override;
    int32_t IndexFromKey(int32_t key) const override;
    int32_t KeyFromIndex(int32_t row) const override;
    int32_t IndexFromSortedIndex(int32_t sortedIndex) const override;
    int32_t SortedIndexFromIndex(int32_t row) const override;
    int32_t GetGlobalIndex(int32_t row) const override;

    void OnRowsDeleted() override;
    void Reinit(bool reselect) override;
    void DetachFromTable(bool parentDestroyed) override;

    // ---- Building the selection ----
    void Init(DBS_CTable* parent);
    void SelectColumn(int32_t parentColumn);
    void SelectColumnById(int32_t columnId);
    void SelectColumns(const char* name);
    void SelectAllColumns();
    void SelectRow(int32_t parentRow);
    void SelectAllRows();
    void UpdateSort();

    DBS_CTable* GetParent() const { return m_poTable; }
    bool IsLocallySorted() const { return !m_vecLocalSortToGlobalSort.empty() && !m_vecGlobalSortToLocalSort.empty(); }
    bool IsGlobalRowSelected(int32_t globalRow) const;

private:
    int32_t MappedColumn(int32_t column, bool forCell) const;
    bool CheckLocalRow(int32_t row) const;
    // The row and kind a row operation passes to the table data (a local row becomes its global
    // index, a sorted position its local row first); false when there is no row to pass.
    bool ToTableDataRow(int32_t& row, int32_t& kind) const;
    void SelectGlobal(int32_t globalRow);
    void ResetSelection();
    void NoteReselect();
    void ApplyReinit(bool reselect);
    void BuildLocalOrder();
    int32_t Failure(int32_t kind) const { return kind == EROW_Key ? 0 : -1; }

    std::vector<bool> m_vecIsRowSelected;
    DBS_CTable* m_poTable = nullptr;
    DBS_CTableData* m_poTableData = nullptr;
    std::vector<int32_t> m_vecLocalToGlobalIndex;
    std::vector<int32_t> m_vecGlobalToLocalIndex;
    int32_t m_iNumSelectedRows = 0;
    int32_t m_iNumColumns = 0;
    std::vector<bool> m_vecIsColumnSelected;
    std::vector<int32_t> m_vecColumnMap;
    int32_t m_iNumSelectedColumns = 0;
    std::vector<int32_t> m_vecLocalSortToGlobalSort;
    std::vector<int32_t> m_vecGlobalSortToLocalSort;
    bool m_bReselectAll = false;   // set while a reload re-initialises the subsets
};
