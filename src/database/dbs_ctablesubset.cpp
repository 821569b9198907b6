#include "database/dbs_ctablesubset.h"

#include "database/dbs_ctablehost.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"

#include <cstring>

DBS_CTableSubset::DBS_CTableSubset(DBS_CTableHost* database) : DBS_CTable(database) {}

DBS_CTableSubset::~DBS_CTableSubset()
{
    if (m_poTable != nullptr)
        m_poTable->UnregisterSubset(this);
    m_poTable = nullptr;
    m_poTableData = nullptr;
}

// ---- Building ----

void DBS_CTableSubset::Init(DBS_CTable* _poTable)
{
    if (_poTable == nullptr || _poTable->GetTableData() == nullptr)
    {
        TWK_ASSERT_AS(2, false, "_poTable != NULL", "no table");
        return;
    }
    if (m_poTable != nullptr)
        m_poTable->UnregisterSubset(this);
    m_poTable = _poTable;
    m_poTableData = _poTable->GetTableData();
    m_iNumRows = m_poTableData->GetNumRows();
    ClearSort();
    m_vecLocalSortToGlobalSort.clear();
    m_vecGlobalSortToLocalSort.clear();
    m_vecCount.clear();
    m_iSortDirection = 0;
    ResetSelection();
    for (int32_t i = 0; i < m_iNumRows; ++i)
        m_vecLocalToGlobalIndex[i] = i;
    m_iNumColumns = _poTable->GetNumColumns();
    m_vecIsColumnSelected.assign(static_cast<size_t>(m_iNumColumns), false);
    m_vecColumnMap.assign(static_cast<size_t>(m_iNumColumns), 0);
    m_iNumSelectedColumns = 0;
    SelectColumn(DBS_MPRIMARY_KEY_COLUMN);
    _poTable->RegisterSubset(this);
}

void DBS_CTableSubset::ResetSelection()
{
    const size_t rows = static_cast<size_t>(std::max(m_iNumRows, 0));
    m_vecIsRowSelected.assign(rows, false);
    m_vecLocalToGlobalIndex.assign(rows, 0);
    m_vecGlobalToLocalIndex.assign(rows, 0);
    m_iNumSelectedRows = 0;
}

void DBS_CTableSubset::SelectColumn(int32_t _iIndex)
{
    if (!(_iIndex >= 0 && _iIndex < m_iNumColumns) || m_poTable == nullptr)
    {
        TWK_ASSERT_AS(2, false, _iIndex < 0 ? "_iIndex>=0" : "_iIndex<m_iNumColumns", "wrong column index");
        return;
    }
    if (m_vecIsColumnSelected[_iIndex])
        return;
    if (!(m_iNumSelectedColumns < m_iNumColumns))
    {
        TWK_ASSERT_AS(2, false, "m_iNumSelectedColumns<=m_iNumColumns", "db internal error");
        return;
    }
    m_vecColumnMap[m_iNumSelectedColumns++] = m_poTable->GetGlobalColumnIndex(_iIndex);
    m_vecIsColumnSelected[_iIndex] = true;
}

void DBS_CTableSubset::SelectColumnById(int32_t columnId)
{
    if (m_poTableData == nullptr)
    {
        TWK_ASSERT_AS(2, false, "m_poTableData!=NULL", "no parent table");
        return;
    }
    const int32_t iColumnIndex = m_poTableData->GetColumnIndexFromId(columnId);
    if (!(iColumnIndex >= 0 && iColumnIndex < m_iNumColumns))
    {
        TWK_ASSERT_AS(2, false, iColumnIndex < 0 ? "iColumnIndex>=0" : "iColumnIndex<m_iNumColumns", "wrong column index");
        return;
    }
    if (m_vecIsColumnSelected[iColumnIndex])
        return;
    if (!(m_iNumSelectedColumns < m_iNumColumns))
    {
        TWK_ASSERT_AS(2, false, "m_iNumSelectedColumns<=m_iNumColumns", "db internal error");
        return;
    }
    m_vecColumnMap[m_iNumSelectedColumns++] = iColumnIndex;
    m_vecIsColumnSelected[iColumnIndex] = true;
}

void DBS_CTableSubset::SelectColumns(const char* _szColumnName)
{
    if (_szColumnName == nullptr)
    {
        TWK_ASSERT_AS(2, false, "_szColumnName!=NULL", "column name is null");
        return;
    }
    const size_t iLength = std::strlen(_szColumnName);
    if (iLength == 0)
    {
        TWK_ASSERT_AS(2, false, "iLength>0", "column name is empty");
        return;
    }
    if (m_poTable == nullptr)
    {
        TWK_ASSERT_AS(2, false, "m_poTable!=NULL", "no parent table");
        return;
    }
    if (std::strcmp(_szColumnName, "*") == 0)
    {
        SelectAllColumns();
        return;
    }
    const bool prefix = _szColumnName[iLength - 1] == '*';
    bool bFound = false;
    for (int32_t c = 0; c < m_iNumColumns; ++c)
    {
        const char* name = m_poTable->GetColumnName(c);
        const bool match = prefix ? std::strncmp(name, _szColumnName, iLength - 1) == 0
                                  : std::strcmp(name, _szColumnName) == 0;
        if (!match)
            continue;
        bFound = true;
        SelectColumn(c);
        if (!prefix)
            break;
    }
    if (!prefix)
        TWK_ASSERT(2, bFound, String_Format("column %s not found", _szColumnName));
}

void DBS_CTableSubset::SelectAllColumns()
{
    for (int32_t c = 0; c < m_iNumColumns; ++c)
        if (!m_vecIsColumnSelected[c])
            SelectColumn(c);
}

void DBS_CTableSubset::SelectGlobal(int32_t g)
{
    if (m_vecIsRowSelected[g])
        return;
    m_vecIsRowSelected[g] = true;
    m_vecLocalToGlobalIndex[m_iNumSelectedRows] = g;
    m_vecGlobalToLocalIndex[g] = m_iNumSelectedRows;
    ++m_iNumSelectedRows;
}

void DBS_CTableSubset::SelectRow(int32_t _iRowIndex)
{
    if (m_poTable == nullptr)
    {
        TWK_ASSERT_AS(2, false, "m_poTable!=NULL", "no parent table");
        return;
    }
    if (static_cast<uint32_t>(_iRowIndex) >= static_cast<uint32_t>(m_iNumRows) ||
        _iRowIndex >= m_poTable->GetNumRows())
    {
        TWK_ASSERT_AS(2, false, "ui32x(_iRowIndex)<ui32x(m_iNumRows)",
                      String_Format("table %s : Not such row (%i)", GetName(), _iRowIndex));
        return;
    }
    const int32_t g = m_poTable->GetGlobalIndex(_iRowIndex);
    if (g < 0 || g >= m_iNumRows)
    {
        TWK_ASSERT_AS(2, false, "iGlobalIndex<m_iNumRows", "db internal error");
        return;
    }
    SelectGlobal(g);
}

void DBS_CTableSubset::SelectAllRows()
{
    if (m_poTable == nullptr)
    {
        TWK_ASSERT_AS(2, false, "m_poTable!=NULL", "no parent table");
        return;
    }
    ResetSelection();
    const int32_t rows = m_poTable->GetNumRows();
    for (int32_t i = 0; i < rows; ++i)
    {
        const int32_t iGlobalIndex = m_poTable->GetGlobalIndex(i);
        if (!(iGlobalIndex >= 0 && iGlobalIndex < m_iNumRows))
        {
            TWK_ASSERT_AS(2, false, iGlobalIndex < 0 ? "iGlobalIndex>=0" : "iGlobalIndex<m_iNumRows", "db internal error");
            continue;
        }
        SelectGlobal(iGlobalIndex);
    }
}

// ---- Following the table ----

void DBS_CTableSubset::OnRowAdded()
{
    ++m_iNumRows;
    m_vecIsRowSelected.resize(static_cast<size_t>(m_iNumRows), false);
    m_vecLocalToGlobalIndex.resize(static_cast<size_t>(m_iNumRows), 0);
    m_vecGlobalToLocalIndex.resize(static_cast<size_t>(m_iNumRows), 0);
    if (IsLocallySorted())
    {
        m_vecLocalSortToGlobalSort.resize(static_cast<size_t>(m_iNumRows), 0);
        m_vecGlobalSortToLocalSort.resize(static_cast<size_t>(m_iNumRows), -1);
    }
    DBS_CTable::OnRowAdded();
}

void DBS_CTableSubset::OnRowsDeleted()
{
    if (m_poTableData == nullptr)
        return;
    DBS_CTable::DeleteNow();
    ForEachSubset([](DBS_CTable& subset) { subset.OnRowsDeleted(); });

    std::vector<bool> bits;
    bits.reserve(m_vecIsRowSelected.size());
    int32_t iNumDeletedRows = 0;
    int32_t iNumDeselectedRows = 0;
    for (int32_t g = 0; g < m_iNumRows; ++g)
    {
        if (m_poTableData->IsRowToBeDeleted(g))
        {
            ++iNumDeletedRows;
            if (m_vecIsRowSelected[g])
                ++iNumDeselectedRows;
        }
        else
            bits.push_back(m_vecIsRowSelected[g]);
    }
    TWK_ASSERT_AS(2, m_iNumRows >= iNumDeletedRows, "m_iNumRows>=iNumDeletedRows", "num rows is negative");
    TWK_ASSERT_AS(2, m_iNumSelectedRows >= iNumDeselectedRows, "m_iNumSelectedRows>=iNumDeselectedRows",
                  "num rows is negative");
    m_iNumRows = static_cast<int32_t>(bits.size());
    m_vecIsRowSelected = std::move(bits);
    m_vecLocalToGlobalIndex.assign(static_cast<size_t>(m_iNumRows), 0);
    m_vecGlobalToLocalIndex.assign(static_cast<size_t>(m_iNumRows), 0);
    m_iNumSelectedRows = 0;
    for (int32_t g = 0; g < m_iNumRows; ++g)
        if (m_vecIsRowSelected[g])
        {
            m_vecLocalToGlobalIndex[m_iNumSelectedRows] = g;
            m_vecGlobalToLocalIndex[g] = m_iNumSelectedRows++;
        }
    if (IsLocallySorted())
    {
        if (m_iNumRows == 0)
        {
            m_vecLocalSortToGlobalSort.clear();
            m_vecGlobalSortToLocalSort.clear();
        }
        else
            BuildLocalOrder();
    }
}

void DBS_CTableSubset::NoteReselect()
{
    // The rows the parent had: the table data's count as this subset last knew it, or the
    // parent subset's selection (not changed yet).
    const int32_t parentRows = m_poTable == m_poTableData ? m_iNumRows : (m_poTable ? m_poTable->GetNumRows() : -1);
    m_bReselectAll = m_poTable != nullptr && m_iNumSelectedRows == parentRows;
    ForEachSubset([](DBS_CTable& subset) {
        if (auto* child = dynamic_cast<DBS_CTableSubset*>(&subset))
            child->NoteReselect();
    });
}

void DBS_CTableSubset::ApplyReinit(bool reselect)
{
    if (m_poTableData != nullptr && m_poTableData->GetNumRows() != m_iNumRows)
    {
        m_vecLocalSortToGlobalSort.clear();
        m_vecGlobalSortToLocalSort.clear();
        ClearSort();
        m_iSortDirection = 0;
        m_iNumRows = m_poTableData->GetNumRows();
    }
    ResetSelection();
    if (m_bReselectAll && reselect)
        SelectAllRows();
    m_bReselectAll = false;
    // The subsets built on this one follow its new selection.
    ForEachSubset([reselect](DBS_CTable& subset) {
        if (auto* child = dynamic_cast<DBS_CTableSubset*>(&subset))
            child->ApplyReinit(reselect);
        else
            subset.Reinit(reselect);
    });
}

void DBS_CTableSubset::Reinit(bool reselect)
{
    // Whether every row was selected is decided on the old selections of the whole tree, before
    // any of them changes.
    NoteReselect();
    ApplyReinit(reselect);
}

void DBS_CTableSubset::DetachFromTable(bool parentDestroyed)
{
    if (parentDestroyed)
        m_poTable = nullptr;
    m_poTableData = nullptr;
    ForEachSubset([](DBS_CTable& subset) { subset.DetachFromTable(false); });
}

// ---- Sorting ----

void DBS_CTableSubset::Sort(const SortCompare& compare, int32_t direction)
{
    const bool onlySelected = m_poDatabase != nullptr && m_poDatabase->IsSortOnlySelected() && m_iNumSelectedRows > 0;
    const std::function<bool(int32_t)> selected = [this](int32_t g) { return IsGlobalRowSelected(g); };
    SortOrder(compare, direction, onlySelected ? &selected : nullptr);
    if (!IsLocallySorted() && m_iNumRows > 0)
    {
        m_vecLocalSortToGlobalSort.assign(static_cast<size_t>(m_iNumRows), 0);
        m_vecGlobalSortToLocalSort.assign(static_cast<size_t>(m_iNumRows), -1);
    }
    UpdateSort();
    ForEachSubset([&](DBS_CTable& subset) { subset.Sort(compare, direction); });
}

void DBS_CTableSubset::UpdateSort()
{
    if (!IsLocallySorted())
        return;
    if (m_vecSortedIndexToIndex.empty())
    {
        TWK_ASSERT_AS(2, false, "m_vecSortedIndexToIndex.size() > 0",
                      String_Format("DBS_CTableSubset::UpdateSort: table subset %s is not sorted", GetName()));
        return;
    }
    if (static_cast<int32_t>(m_vecSortedIndexToIndex.size()) != m_iNumRows)
    {
        TWK_ASSERT_AS(2, false, "m_vecSortedIndexToIndex.size() == m_iNumRows",
                      String_Format("DBS_CTableSubset::UpdateSort: table %s m_vecSortedIndexToIndex.size() != m_iNumRows "
                                    "(%d / %d)",
                                    GetName(), static_cast<int>(m_vecSortedIndexToIndex.size()), m_iNumRows));
        return;
    }
    BuildLocalOrder();
}

void DBS_CTableSubset::BuildLocalOrder()
{
    m_vecLocalSortToGlobalSort.assign(static_cast<size_t>(m_iNumRows), 0);
    m_vecGlobalSortToLocalSort.assign(static_cast<size_t>(m_iNumRows), -1);
    int32_t c = 0;
    const int32_t positions = std::min<int32_t>(m_iNumRows, static_cast<int32_t>(m_vecSortedIndexToIndex.size()));
    for (int32_t p = 0; p < positions; ++p)
    {
        if (IsGlobalRowSelected(m_vecSortedIndexToIndex[p]))
        {
            m_vecGlobalSortToLocalSort[p] = c;
            m_vecLocalSortToGlobalSort[c++] = p;
        }
    }
}

int32_t DBS_CTableSubset::IndexFromSortedIndex(int32_t _iSortedIndex) const
{
    TWK_ASSERT_AS(2, IsLocallySorted(), "m_vecLocalSortToGlobalSort.size() && m_vecGlobalSortToLocalSort.size()",
                  String_Format("table subset %s is not sorted", GetName()));
    TWK_ASSERT_AS(2, !m_vecGlobalToLocalIndex.empty(), "m_vecGlobalToLocalIndex.size()", "table is not initialized");
    if (!(_iSortedIndex >= 0 && _iSortedIndex < m_iNumSelectedRows))
    {
        // No selected row stands in for a position that does not exist.
        TWK_ASSERT_AS(2, false, "_iSortedIndex >= 0 && _iSortedIndex < m_iNumSelectedRows",
                      String_Format("wrong row id (%i / %d) in table %s", _iSortedIndex, m_iNumSelectedRows, GetName()));
        return -1;
    }
    if (!IsLocallySorted() || _iSortedIndex >= static_cast<int32_t>(m_vecLocalSortToGlobalSort.size()))
        return _iSortedIndex;
    const int32_t g = DBS_CTable::IndexFromSortedIndex(m_vecLocalSortToGlobalSort[_iSortedIndex]);
    const int32_t iIndex = (g >= 0 && g < m_iNumRows && IsGlobalRowSelected(g)) ? m_vecGlobalToLocalIndex[g] : -1;
    if (!(iIndex >= 0 && iIndex < m_iNumSelectedRows))
    {
        TWK_ASSERT_AS(2, false, "iIndex >= 0", "db error");
        return -1;
    }
    return iIndex;
}

int32_t DBS_CTableSubset::SortedIndexFromIndex(int32_t _iIndex) const
{
    TWK_ASSERT_AS(2, IsLocallySorted(), "m_vecLocalSortToGlobalSort.size()",
                  String_Format("table subset %s is not sorted", GetName()));
    if (!(_iIndex >= 0 && _iIndex < m_iNumSelectedRows))
    {
        TWK_ASSERT_AS(2, false, "_iIndex >= 0 && _iIndex < m_iNumSelectedRows",
                      String_Format("wrong row index (%i / %d) in table %s", _iIndex, m_iNumSelectedRows, GetName()));
        return -1;
    }
    // An unsorted subset is in selection order.
    if (!IsLocallySorted())
        return _iIndex;
    const int32_t p = DBS_CTable::SortedIndexFromIndex(m_vecLocalToGlobalIndex[_iIndex]);
    const int32_t iSortedIndex = (p >= 0 && p < static_cast<int32_t>(m_vecGlobalSortToLocalSort.size()))
                                     ? m_vecGlobalSortToLocalSort[p]
                                     : -1;
    if (iSortedIndex < 0)
    {
        TWK_ASSERT_AS(2, false, "iSortedIndex >= 0", "db error");
        return -1;
    }
    return iSortedIndex;
}

// ---- Rows ----

bool DBS_CTableSubset::IsGlobalRowSelected(int32_t g) const
{
    return g >= 0 && g < static_cast<int32_t>(m_vecIsRowSelected.size()) && m_vecIsRowSelected[g];
}

bool DBS_CTableSubset::CheckLocalRow(int32_t _iRowIndex) const
{
    if (static_cast<uint32_t>(_iRowIndex) < static_cast<uint32_t>(m_iNumSelectedRows))
        return true;
    TWK_ASSERT_AS(2, false, "ui32x(_iRowIndex)<ui32x(m_iNumSelectedRows)",
                  String_Format("table %s : Not such row (%i)", GetName(), _iRowIndex));
    return false;
}

int32_t DBS_CTableSubset::GetGlobalIndex(int32_t _iRowIndex) const
{
    if (!CheckLocalRow(_iRowIndex))
        return -1;
    const int32_t g = m_vecLocalToGlobalIndex[_iRowIndex];
    if (!(g >= 0 && g < m_iNumRows))
    {
        TWK_ASSERT_AS(2, false, "m_vecLocalToGlobalIndex[_iRowIndex]<m_iNumRows", "db internal error");
        return -1;
    }
    return g;
}

int32_t DBS_CTableSubset::IndexFromKey(int32_t key) const
{
    if (m_poTableData == nullptr)
    {
        TWK_ASSERT_AS(2, false, "m_poTableData!=NULL", "no parent table");
        return -1;
    }
    const int32_t iIndex = m_poTableData->IndexFromKey(key);
    const char* failed = nullptr;
    if (iIndex < 0)
        failed = "iIndex>=0";
    else if (iIndex >= m_iNumRows)
        failed = "iIndex<m_iNumRows";
    if (failed != nullptr)
    {
        TWK_ASSERT_AS(2, false, failed, String_Format("wrong key %d in table %s ", key, GetName()));
        return -1;
    }
    if (!m_vecIsRowSelected[iIndex])
    {
        TWK_ASSERT_AS(2, false, "m_vecIsRowSelected[iIndex]", String_Format("key not selected %d in table %s ", key, GetName()));
        return -1;
    }
    const int32_t local = m_vecGlobalToLocalIndex[iIndex];
    if (!(local >= 0 && local < m_iNumSelectedRows))
    {
        TWK_ASSERT_AS(2, false, "iIndex<m_iNumSelectedRows", String_Format("wrong key %d in table %s ", key, GetName()));
        return -1;
    }
    return local;
}

int32_t DBS_CTableSubset::KeyFromIndex(int32_t _iRowIndex) const
{
    const char* failed = nullptr;
    if (m_vecLocalToGlobalIndex.empty())
        failed = "!m_vecLocalToGlobalIndex.empty()";
    else if (_iRowIndex >= m_iNumSelectedRows)
        failed = "_iRowIndex<m_iNumSelectedRows";
    else if (_iRowIndex < 0)
        failed = "_iRowIndex>=0";
    else if (m_poTableData == nullptr)
        failed = "m_poTable!=NULL";
    if (failed != nullptr)
    {
        TWK_ASSERT_AS(2, false, failed, "can not get key from subset");
        return -1;
    }
    return m_poTableData->KeyFromIndex(m_vecLocalToGlobalIndex[_iRowIndex]);
}

int32_t DBS_CTableSubset::ConvertRow(int32_t row, int32_t from, int32_t to) const
{
    if (from == to)
        return row;
    if (to < EROW_Index || to > EROW_GlobalIndex)
        return 0;
    int32_t l = -1;
    switch (from)
    {
    case EROW_Index: l = CheckLocalRow(row) ? row : -1; break;
    case EROW_Key: l = IndexFromKey(row); break;
    case EROW_SortedIndex: l = IndexFromSortedIndex(row); break;
    case EROW_GlobalIndex:
    {
        if (m_poTableData == nullptr)
            break;
        const int32_t k = m_poTableData->ConvertRow(row, EROW_Index, EROW_Key);
        if (to == EROW_Key)
            return k;
        l = k > 0 ? IndexFromKey(k) : -1;
        break;
    }
    default: break;   // no row in another kind
    }
    if (l < 0)
        return to == EROW_Key ? 0 : -1;
    switch (to)
    {
    case EROW_Index: return l;
    case EROW_Key: return KeyFromIndex(l);
    case EROW_SortedIndex: return SortedIndexFromIndex(l);
    default: return GetGlobalIndex(l);
    }
}

bool DBS_CTableSubset::IsKey(int32_t key) const
{
    if (m_poTable == nullptr || m_poTableData == nullptr || !m_poTable->IsKey(key))
        return false;
    return IsGlobalRowSelected(m_poTableData->IndexFromKey(key));
}

bool DBS_CTableSubset::IsRowSelected(int32_t _iRowIndex) const
{
    if (m_poTable == nullptr)
        return false;
    if (static_cast<uint32_t>(_iRowIndex) >= static_cast<uint32_t>(m_iNumRows))
    {
        TWK_ASSERT_AS(2, false, "ui32x(_iRowIndex)<ui32x(m_iNumRows)",
                      String_Format("table %s : Not such row (%i)", GetName(), _iRowIndex));
        return false;
    }
    return IsGlobalRowSelected(m_poTable->GetGlobalIndex(_iRowIndex));
}

int32_t DBS_CTableSubset::AddRow(int32_t _eRowTypeReturn, int32_t key)
{
    if (m_poTableData == nullptr)
    {
        TWK_ASSERT_AS(2, false, "m_poTableData!=NULL", "no parent table");
        return Failure(_eRowTypeReturn);
    }
    if (m_poTableData->GetNumColumns() == 0)
        return 0;
    const int32_t iDataIndex = m_poTableData->AddRow(EROW_Index, key);
    if (iDataIndex < 0)
        return Failure(_eRowTypeReturn);
    if (!(m_iNumSelectedRows < m_iNumRows && iDataIndex < m_iNumRows))
    {
        TWK_ASSERT_AS(2, false, m_iNumSelectedRows < m_iNumRows ? "iDataIndex<m_iNumRows" : "m_iNumSelectedRows<m_iNumRows",
                      String_Format("database internal error %d<%d in table %s", m_iNumSelectedRows, m_iNumRows, GetName()));
        return Failure(_eRowTypeReturn);
    }
    const int32_t l = m_iNumSelectedRows;
    SelectGlobal(iDataIndex);
    if (IsLocallySorted())
    {
        // The new row is last in the order of all rows, where OnRowAdded put it, and last locally.
        m_vecLocalSortToGlobalSort[l] = iDataIndex;
        m_vecGlobalSortToLocalSort[iDataIndex] = l;
    }
    return _eRowTypeReturn == EROW_Key ? m_poTableData->KeyFromIndex(iDataIndex) : l;
}

void DBS_CTableSubset::SetNumRows(int32_t numRows)
{
    if (m_poTable == nullptr)
    {
        TWK_ASSERT_AS(2, false, "m_poTable!=NULL", "no parent table");
        return;
    }
    m_poTable->SetNumRows(numRows);
}

bool DBS_CTableSubset::ToTableDataRow(int32_t& row, int32_t& kind) const
{
    if (m_poTableData == nullptr)
    {
        TWK_ASSERT_AS(2, false, "m_poTableData!=NULL", "no parent table");
        return false;
    }
    if (kind == EROW_SortedIndex)
    {
        row = IndexFromSortedIndex(row);
        if (row < 0)
            return false;
        kind = EROW_Index;
    }
    if (kind == EROW_Index)
    {
        if (!(row >= 0 && row < m_iNumSelectedRows))
        {
            TWK_ASSERT_AS(2, false, "_iRow<m_iNumSelectedRows", "no such row");
            return false;
        }
        row = m_vecLocalToGlobalIndex[row];
        return true;
    }
    return kind == EROW_Key || kind == EROW_GlobalIndex;
}

void DBS_CTableSubset::ClearRow(int32_t row, int32_t kind)
{
    if (ToTableDataRow(row, kind))
        m_poTableData->ClearRow(row, kind);
}

void DBS_CTableSubset::DeleteRow(int32_t row, int32_t kind)
{
    if (ToTableDataRow(row, kind))
        m_poTableData->DeleteRow(row, kind);
}

bool DBS_CTableSubset::IsRowToBeDeleted(int32_t globalRow) const
{
    return m_poTableData != nullptr && m_poTableData->IsRowToBeDeleted(globalRow);
}

void DBS_CTableSubset::DeleteNow()
{
    if (m_poTableData != nullptr)
        m_poTableData->DeleteNow();
}

// ---- Columns and cells ----

int32_t DBS_CTableSubset::MappedColumn(int32_t _iColumnIndex, bool forCell) const
{
    if (m_poTableData == nullptr)
    {
        TWK_ASSERT_AS(2, false, "m_poTableData!=NULL", forCell ? "parent table is null" : "no parent table");
        return -1;
    }
    if (static_cast<uint32_t>(_iColumnIndex) >= static_cast<uint32_t>(m_iNumSelectedColumns))
    {
        if (forCell)
            TWK_ASSERT_AS(2, false, "ui32x(_iColumnIndex)<ui32x(m_iNumSelectedColumns)",
                          String_Format("table %s : Not such column (%i)", GetName(), _iColumnIndex));
        else
            TWK_ASSERT_AS(2, false, "_iColumnIndex<m_iNumSelectedColumns", "no such column");
        return -1;
    }
    return m_vecColumnMap[_iColumnIndex];
}

const char* DBS_CTableSubset::GetName() const { return m_poTable ? m_poTable->GetName() : ""; }

int32_t DBS_CTableSubset::GetTableId() const { return m_poTableData ? m_poTableData->GetTableId() : 0; }

int32_t DBS_CTableSubset::GetNumOriginalColumns() const
{
    return m_poTableData ? m_poTableData->GetNumOriginalColumns() : 0;
}

bool DBS_CTableSubset::HasColumnId(int32_t id16) const { return m_poTableData && m_poTableData->HasColumnId(id16); }

int32_t DBS_CTableSubset::GetColumnId(int32_t column) const
{
    const int32_t mapped = MappedColumn(column, false);
    return mapped < 0 ? -1 : m_poTableData->GetColumnId(mapped);
}

int32_t DBS_CTableSubset::GetColumnIndexFromId(int32_t columnId) const
{
    if (m_poTableData == nullptr)
        return -1;
    const int32_t index = m_poTableData->GetColumnIndexFromId(columnId);
    if (index < 0)
        return -1;
    return GetColumnIndex(m_poTableData->GetColumnName(index), false);
}

const char* DBS_CTableSubset::GetColumnName(int32_t _iColumnIndex) const
{
    if (m_poTableData == nullptr)
    {
        TWK_ASSERT_AS(2, false, "m_poTableData!=NULL", "no parent table");
        return "";
    }
    if (!(_iColumnIndex < m_iNumColumns))
    {
        TWK_ASSERT_AS(2, false, "_iColumnIndex<m_iNumColumns", "not such column");
        return "";
    }
    const int32_t mapped = MappedColumn(_iColumnIndex, false);
    return mapped < 0 ? "" : m_poTableData->GetColumnName(mapped);
}

int32_t DBS_CTableSubset::GetColumnIndex(const char* name, bool _bNoAssert) const
{
    if (m_poTableData == nullptr)
    {
        TWK_ASSERT_AS(2, false, "m_poTableData!=NULL", "no parent table");
        return -1;
    }
    const int32_t global = m_poTableData->GetColumnIndex(name, false);
    if (global >= 0)
        for (int32_t c = 0; c < m_iNumSelectedColumns; ++c)
            if (m_vecColumnMap[c] == global)
                return c;
    TWK_ASSERT(2, _bNoAssert,
               String_Format("column %s (%s) not found in subset %s ", name ? name : "", GetName(),
                             m_poDatabase ? m_poDatabase->GetDatabaseName() : ""));
    return -1;
}

int32_t DBS_CTableSubset::GetGlobalColumnIndex(int32_t column) const
{
    if (static_cast<uint32_t>(column) >= static_cast<uint32_t>(m_iNumSelectedColumns))
    {
        TWK_ASSERT_AS(2, false, column < 0 ? "iColumnIndex>=0" : "iColumnIndex<m_iNumColumns", "wrong column index");
        return -1;
    }
    return m_vecColumnMap[column];
}

int32_t DBS_CTableSubset::GetDataType(int32_t column) const
{
    const int32_t mapped = MappedColumn(column, false);
    return mapped < 0 ? EDATATYPE_Unknown : m_poTableData->GetDataType(mapped);
}

int32_t DBS_CTableSubset::GetStorageType(int32_t column) const
{
    const int32_t mapped = MappedColumn(column, false);
    return mapped < 0 ? EDATATYPE_Unknown : m_poTableData->GetStorageType(mapped);
}

void DBS_CTableSubset::GetCell(int32_t column, int32_t row, DBS_CCell& cell) const
{
    cell = DBS_CCell();
    const int32_t mapped = MappedColumn(column, true);
    if (mapped < 0 || !CheckLocalRow(row))
        return;
    m_poTableData->GetCell(mapped, m_vecLocalToGlobalIndex[row], cell);
}

void DBS_CTableSubset::GetCellFromGlobalIndex(int32_t column, int32_t globalRow, DBS_CCell& cell) const
{
    cell = DBS_CCell();
    const int32_t mapped = MappedColumn(column, true);
    if (mapped >= 0)
        m_poTableData->GetCell(mapped, globalRow, cell);
}

void DBS_CTableSubset::GetCellFromKey(int32_t column, int32_t key, DBS_CCell& cell) const
{
    cell = DBS_CCell();
    const int32_t mapped = MappedColumn(column, true);
    if (mapped >= 0)
        m_poTableData->GetCellFromKey(mapped, key, cell);
}

int32_t DBS_CTableSubset::CompareRows(int32_t column, int32_t row1, int32_t row2) const
{
    const int32_t mapped = MappedColumn(column, false);
    return mapped < 0 ? 0 : m_poTableData->CompareRows(mapped, row1, row2);
}

void* DBS_CTableSubset::GetColumnData(int32_t column)
{
    const int32_t mapped = MappedColumn(column, true);
    return mapped < 0 ? nullptr : m_poTableData->GetColumnData(mapped);
}

int32_t DBS_CTableSubset::GetColumnDataSize(int32_t column) const
{
    const int32_t mapped = MappedColumn(column, true);
    return mapped < 0 ? 0 : m_poTableData->GetColumnDataSize(mapped);
}

void DBS_CTableSubset::SetName(const char* name)
{
    TWK_ASSERT_AS(2, false, "0", "obsolete !!!");
    Init(m_poDatabase && name ? m_poDatabase->FindSourceTable(name) : nullptr);
}
