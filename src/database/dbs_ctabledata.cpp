#include "database/dbs_ctabledata.h"

#include "database/dbs_ctablehost.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"

#include <algorithm>
#include <cstring>

DBS_CTableData::DBS_CTableData(DBS_CTableHost* database) : DBS_CTable(database)
{
    if (database != nullptr)
    {
        m_poSyncDiff = database->CreateTableDiff(*this, DBS_CTableDiffHook::KIND_SYNC);
        m_poGlobalDelta = database->CreateTableDiff(*this, DBS_CTableDiffHook::KIND_GLOBAL_DELTA);
    }
}

DBS_CTableData::~DBS_CTableData() = default;

// ---- Columns and ids ----

DBS_CColumn* DBS_CTableData::GetColumn(int32_t _iColumnId) const
{
    if (static_cast<uint32_t>(_iColumnId) >= static_cast<uint32_t>(m_iNumColumns))
    {
        // No other column stands in for a missing one.
        TWK_ASSERT_AS(2, false, "ui32x(_iColumnId) < ui32x(m_iNumColumns)",
                      String_Format("Table %s wrong column id : %i", GetName(), _iColumnId));
        return nullptr;
    }
    return m_dpoColumns[_iColumnId].get();
}

bool DBS_CTableData::CheckColumn(int32_t& column) const
{
    if (column < 0)
    {
        TWK_ASSERT_AS(2, false, "0", "ERROR: OUT OF ARRAY BOUND (i < 0) !");
        return false;
    }
    if (column >= m_iNumColumns)
    {
        TWK_ASSERT_AS(2, false, "0", "ERROR: OUT OF ARRAY BOUND (i >= SIZE) !");
        return false;
    }
    return true;
}

void DBS_CTableData::AllocateColumns(int32_t numColumns)
{
    if (m_iNumColumns != 0)
    {
        TWK_ASSERT_AS(2, false, "m_iNumColumns==0", "columns already allocated");
        return;
    }
    if (numColumns <= 0)
        return;
    m_dpoColumns.clear();
    m_dpoColumns.reserve(static_cast<size_t>(numColumns));
    for (int32_t c = 0; c < numColumns; ++c)
    {
        m_dpoColumns.push_back(std::make_unique<DBS_CColumn>(m_poDatabase, this));
        m_dpoColumns.back()->SetColumnIndex(c);
    }
    m_iNumColumns = numColumns;
    m_diColumnIndexToId.assign(static_cast<size_t>(numColumns), -1);
}

void DBS_CTableData::SetNumOriginalColumns(int32_t numIds)
{
    if (numIds < 0)
    {
        TWK_ASSERT_AS(2, false, "_iNumOriginalColumns>=0", "wrong column id");
        return;
    }
    m_iNumOriginalColumn = numIds;
    m_diColumnIdToIndex.assign(static_cast<size_t>(numIds) + 1, 0);
}

void DBS_CTableData::SetColumnId(int32_t column, int32_t columnId)
{
    if (!CheckColumn(column))
        return;
    if (columnId < 0 || columnId >= m_iNumOriginalColumn)
    {
        TWK_ASSERT_AS(2, false, "0",
                      columnId < 0 ? "ERROR: OUT OF ARRAY BOUND (i < 0) !" : "ERROR: OUT OF ARRAY BOUND (i >= SIZE) !");
        return;
    }
    m_diColumnIndexToId[column] = columnId;
    m_diColumnIdToIndex[columnId] = column;
}

void* DBS_CTableData::AllocateVariableData(int32_t column, int32_t size)
{
    if (!CheckColumn(column))
        return nullptr;
    TWK_ASSERT_AS(2, size > 0, "ui32x(_iBufferSize)>0", String_Format("incorrect buffer size %d", size));
    return m_dpoColumns[column]->AllocateVariableData(size);
}

void DBS_CTableData::ComputePositions(int32_t column)
{
    if (CheckColumn(column))
        m_dpoColumns[column]->ComputePositions();
}

int32_t DBS_CTableData::GetTableId() const
{
    TWK_ASSERT(2, m_iTableId, String_Format("table %s has no id", GetName()));
    return m_iTableId;
}

int32_t DBS_CTableData::GetColumnId(int32_t column) const
{
    const int32_t iIndex = column;
    if (!(iIndex >= 0 && iIndex < m_iNumColumns))
    {
        TWK_ASSERT_AS(2, false, iIndex < 0 ? "iIndex>=0" : "iIndex<m_iNumColumns", "wrong column index");
        return -1;
    }
    TWK_ASSERT(2, m_diColumnIndexToId[iIndex] != -1, String_Format("column has no id in table %s", GetName()));
    return m_diColumnIndexToId[iIndex];
}

int32_t DBS_CTableData::GetColumnIndexFromId(int32_t _iColumnId) const
{
    if (!(_iColumnId >= 0 && _iColumnId < m_iNumOriginalColumn))
    {
        TWK_ASSERT_AS(2, false, _iColumnId < 0 ? "_iColumnId>=0" : "_iColumnId<m_iNumOriginalColumn", "wrong column id");
        return -1;
    }
    return m_diColumnIdToIndex[_iColumnId];
}

bool DBS_CTableData::HasColumnId(int32_t id16) const
{
    const int32_t columnId = DBS_Id::ColumnId(id16);
    return std::find(m_diColumnIndexToId.begin(), m_diColumnIndexToId.end(), columnId) != m_diColumnIndexToId.end();
}

const char* DBS_CTableData::GetColumnName(int32_t column) const
{
    const DBS_CColumn* pColumn = GetColumn(column);
    return pColumn ? pColumn->GetName() : "";
}

int32_t DBS_CTableData::GetColumnIndex(const char* _szColumnName, bool _bNoAssert) const
{
    if (_szColumnName == nullptr)
    {
        TWK_ASSERT_AS(2, false, "_szColumnName!=NULL", "Column name is null");
        return -1;
    }
    for (int32_t c = 0; c < m_iNumColumns; ++c)
        if (std::strcmp(m_dpoColumns[c]->GetName(), _szColumnName) == 0)
            return c;
    TWK_ASSERT(2, _bNoAssert, String_Format("column not found : %s", _szColumnName));
    return -1;
}

int32_t DBS_CTableData::GetDataType(int32_t column) const
{
    const DBS_CColumn* pColumn = GetColumn(column);
    return pColumn ? pColumn->GetDataType() : EDATATYPE_Unknown;
}

int32_t DBS_CTableData::GetStorageType(int32_t column) const
{
    const DBS_CColumn* pColumn = GetColumn(column);
    return pColumn ? pColumn->GetStorageType() : EDATATYPE_Unknown;
}

void DBS_CTableData::SetName(const char* name)
{
    if (name != nullptr)
        m_sName = name;
}

void DBS_CTableData::SetColumnName(int32_t column, const char* name)
{
    if (DBS_CColumn* pColumn = GetColumn(column))
        pColumn->SetName(name);
}

void DBS_CTableData::SetColumnType(int32_t column, int32_t type)
{
    if (DBS_CColumn* pColumn = GetColumn(column))
        pColumn->SetDataType(type);
}

void* DBS_CTableData::GetColumnData(int32_t column)
{
    DBS_CColumn* pColumn = GetColumn(column);
    return pColumn ? pColumn->GetData() : nullptr;
}

int32_t DBS_CTableData::GetColumnDataSize(int32_t column) const
{
    const DBS_CColumn* pColumn = GetColumn(column);
    return pColumn ? pColumn->GetDataSize() : 0;
}

void DBS_CTableData::SetNumRows(int32_t numRows)
{
    if (numRows < 0)
    {
        TWK_ASSERT_AS(2, false, "_iNumRows>=0", String_Format("table %s : Not such row (%i)", GetName(), numRows));
        return;
    }
    for (auto& column : m_dpoColumns)
        column->AllocateRows(numRows);
    m_iNumRows = numRows;
}

// ---- Cells ----

void DBS_CTableData::GetCell(int32_t column, int32_t _iRowIndex, DBS_CCell& cell) const
{
    cell.m_poColumn = GetColumn(column);
    if (_iRowIndex < 0)
    {
        cell.m_iRowIndex = -1;
        return;
    }
    TWK_ASSERT_AS(2, static_cast<uint32_t>(_iRowIndex) < static_cast<uint32_t>(m_iNumRows),
                  "ui32x(_iRowIndex)<ui32x(m_iNumRows)",
               String_Format("Row %i in table %s does not exist", _iRowIndex, GetName()));
    cell.m_iRowIndex = _iRowIndex;
}

void DBS_CTableData::GetCellFromGlobalIndex(int32_t column, int32_t globalRow, DBS_CCell& cell) const
{
    GetCell(column, globalRow, cell);
}

void DBS_CTableData::GetCellFromKey(int32_t column, int32_t key, DBS_CCell& cell) const
{
    GetCell(column, IndexFromKey(key), cell);
}

int32_t DBS_CTableData::CompareRows(int32_t _iColumnIndex, int32_t _iRowIndex1, int32_t _iRowIndex2) const
{
    if (static_cast<uint32_t>(_iColumnIndex) >= static_cast<uint32_t>(m_iNumColumns))
    {
        TWK_ASSERT_AS(2, false, "_iColumnIndex<m_iNumColumns", String_Format("wrong comlumn index %i", _iColumnIndex));
        return 0;
    }
    if (static_cast<uint32_t>(_iRowIndex1) >= static_cast<uint32_t>(m_iNumRows))
    {
        TWK_ASSERT_AS(2, false, "_iRowIndex1<m_iNumRows", String_Format("wrong row index %i", _iRowIndex1));
        return 0;
    }
    if (static_cast<uint32_t>(_iRowIndex2) >= static_cast<uint32_t>(m_iNumRows))
    {
        TWK_ASSERT_AS(2, false, "_iRowIndex2<m_iNumRows", String_Format("wrong row index %i", _iRowIndex2));
        return 0;
    }
    return m_dpoColumns[_iColumnIndex]->CompareRows(_iRowIndex1, _iRowIndex2);
}

// ---- Keys and rows ----

bool DBS_CTableData::IsKey(int32_t key) const
{
    return key >= 1 && key <= m_iLastKey && key < m_iSizeKey && m_diKeyToIndex[key] != 0;
}

int32_t DBS_CTableData::IndexFromKey(int32_t _iRowId) const
{
    if (_iRowId <= 0)
    {
        TWK_ASSERT_AS(2, false, "_iRowId>0", String_Format("key (%i) does not exist in table %s", _iRowId, GetName()));
        return -1;
    }
    if (_iRowId > m_iLastKey || _iRowId >= m_iSizeKey)
    {
        TWK_ASSERT_AS(3, false, "_iRowId <= m_iLastKey",
                      String_Format("key (%i <= %i) does not exist in table %s", _iRowId, m_iLastKey, GetName()));
        return -1;
    }
    const int32_t iIndex = m_diKeyToIndex[_iRowId] - 1;
    TWK_ASSERT(2, iIndex >= 0, String_Format("wrong key %d in table %s", _iRowId, GetName()));
    return iIndex < 0 ? -1 : iIndex;
}

int32_t DBS_CTableData::KeyFromIndex(int32_t _iRowIndex) const
{
    if (_iRowIndex < 0)
    {
        TWK_ASSERT_AS(2, false, "_iRowIndex >= 0",
                      String_Format("index (%i) does not exist in table %s", _iRowIndex, GetName()));
        return -1;
    }
    if (m_iNumColumns == 0)
    {
        TWK_ASSERT_AS(2, false, "m_dpoColumns[DBS_MPRIMARY_KEY_COLUMN] != NULL",
                      String_Format("no primary column in table %s", GetName()));
        return -1;
    }
    if (_iRowIndex >= m_iNumRows)
        return -1;
    return m_dpoColumns[DBS_MPRIMARY_KEY_COLUMN]->iGet(_iRowIndex);
}

int32_t DBS_CTableData::GetGlobalIndex(int32_t _iRowIndex) const
{
    if (static_cast<uint32_t>(_iRowIndex) >= static_cast<uint32_t>(m_iNumRows))
    {
        TWK_ASSERT_AS(2, false, "ui32x(_iRowIndex)<ui32x(m_iNumRows)",
                      String_Format("table %s : Not such row (%i)", GetName(), _iRowIndex));
        return -1;
    }
    return _iRowIndex;
}

int32_t DBS_CTableData::ConvertRow(int32_t _iRow, int32_t from, int32_t to) const
{
    int32_t index = -1;
    switch (from)
    {
    case EROW_Index:
    case EROW_GlobalIndex:
        TWK_ASSERT(2, _iRow >= 0, String_Format("wrong index %d in table %s", _iRow, GetName()));
        index = _iRow < m_iNumRows ? _iRow : -1;
        break;
    case EROW_Key: index = IndexFromKey(_iRow); break;
    case EROW_SortedIndex: index = IndexFromSortedIndex(_iRow); break;
    default: break;   // no row in another kind
    }
    if (index < 0)
        return (to == EROW_Index || to == EROW_SortedIndex || to == EROW_GlobalIndex) ? -1 : 0;
    switch (to)
    {
    case EROW_Index: return index;
    case EROW_Key: return KeyFromIndex(index);
    case EROW_SortedIndex: return SortedIndexFromIndex(index);
    case EROW_GlobalIndex: return GetGlobalIndex(index);
    default: return 0;
    }
}

bool DBS_CTableData::GrowKeyIndex(int32_t key)
{
    if (key < m_iSizeKey)
        return true;
    int64_t size = m_iSizeKey;
    while (size <= key)
        size = std::max<int64_t>(MIN_KEY_INDEX_SIZE, 2 * size);
    m_diKeyToIndex.resize(static_cast<size_t>(size), 0);
    m_iSizeKey = static_cast<int32_t>(size);
    return true;
}

DBS_CTableDiffHook* DBS_CTableData::ActiveDiff(int32_t kind) const
{
    if (m_poDatabase == nullptr)
        return nullptr;
    if (kind == DBS_CTableDiffHook::KIND_SYNC)
        return m_poDatabase->IsSynchronized() ? m_poSyncDiff.get() : nullptr;
    if (kind == DBS_CTableDiffHook::KIND_GLOBAL_DELTA)
        return m_poDatabase->HasGlobalDelta() ? m_poGlobalDelta.get() : nullptr;
    return nullptr;
}

int32_t DBS_CTableData::AddRow(int32_t _eRowTypeReturn, int32_t key)
{
    TWK_ASSERT_AS(2, _eRowTypeReturn == EROW_Index || _eRowTypeReturn == EROW_Key,
                  "_eRowTypeReturn==EROW_Index || _eRowTypeReturn==EROW_Key", "wrong row return type");
    if (m_iNumColumns == 0)
        return 0;
    const int32_t failure = _eRowTypeReturn == EROW_Key ? 0 : -1;
    const bool bSpecifiedKey = key != 0;
    int32_t iKey = key;
    if (bSpecifiedKey)
    {
        // Refused: keys are positive, bounded, and name one row each.
        if (iKey < 0)
        {
            TWK_ASSERT_AS(2, false, "iKey>0", String_Format("wrong row key %d in table %s", iKey, GetName()));
            return failure;
        }
        if (iKey > DBS_MMAX_KEY)
        {
            TWK_ASSERT_AS(2, false, "iKey<=DBS_MMAX_KEY", String_Format("wrong row key %d in table %s", iKey, GetName()));
            return failure;
        }
        if (IsKey(iKey))
        {
            TWK_ASSERT_AS(2, false, "m_diKeyToIndex[iKey]==0", String_Format("key %d is already used", iKey));
            return failure;
        }
    }
    else
    {
        iKey = 0;
        if (m_iNumKeys != m_iLastKey)
        {
            for (int32_t k = 1; k <= m_iLastKey && k < m_iSizeKey; ++k)
                if (m_diKeyToIndex[k] == 0)
                {
                    iKey = k;
                    break;
                }
            TWK_ASSERT_AS(2, iKey != 0, "bFound", "reuse key failed");
        }
        if (iKey == 0)
        {
            if (m_iLastKey >= DBS_MMAX_KEY)
            {
                TWK_ASSERT_AS(2, false, "iKey<=DBS_MMAX_KEY",
                              String_Format("wrong row key %d in table %s", m_iLastKey + 1, GetName()));
                return failure;
            }
            iKey = m_iLastKey + 1;
        }
    }
    GrowKeyIndex(iKey);

    for (auto& column : m_dpoColumns)
        column->AddRow();
    const int32_t row = m_iNumRows;
    ++m_iNumKeys;
    m_iLastKey = std::max(m_iLastKey, iKey);
    m_dpoColumns[DBS_MPRIMARY_KEY_COLUMN]->iSet(row, iKey, true);
    m_diKeyToIndex[iKey] = row + 1;

    if (m_poDatabase != nullptr)
    {
        TWK_ASSERT_AS(3, !m_poDatabase->IsClientSynchronized() || m_poDatabase->IsSynchronizing() || bSpecifiedKey,
                      "((((DBS_CDatabaseData*)m_poDatabase)->IsClientSynchronized()==falsex) || "
                      "(((DBS_CDatabaseData*)m_poDatabase)->IsSynchronizing()==truex) || (bSpecifiedKey))",
                      "add row in client db");
        if (DBS_CTableDiffHook* diff = ActiveDiff(DBS_CTableDiffHook::KIND_SYNC))
            diff->AddKey(iKey, m_poDatabase->IsSynchronizing() ? 1 : 0);
        if (DBS_CTableDiffHook* diff = ActiveDiff(DBS_CTableDiffHook::KIND_GLOBAL_DELTA))
            diff->AddKey(iKey, 0);
    }

    ++m_iNumRows;
    OnRowAdded();
    return _eRowTypeReturn == EROW_Key ? iKey : row;
}

bool DBS_CTableData::ResolveRow(int32_t row, int32_t kind, int32_t& index, int32_t& iKey) const
{
    index = -1;
    iKey = 0;
    switch (kind)
    {
    case EROW_Index:
    case EROW_GlobalIndex:
        index = row;
        iKey = KeyFromIndex(row);
        break;
    case EROW_Key:
        iKey = row;
        if (iKey > 0 && iKey <= m_iLastKey)
            index = IndexFromKey(iKey);
        break;
    case EROW_SortedIndex:
    {
        const int32_t sortedRow = IndexFromSortedIndex(row);
        iKey = sortedRow >= 0 ? KeyFromIndex(sortedRow) : 0;
        if (iKey > 0 && iKey <= m_iLastKey)
            index = IndexFromKey(iKey);
        break;
    }
    default: return false;
    }
    if (!(iKey > 0 && iKey <= m_iLastKey))
    {
        TWK_ASSERT_AS(2, false, iKey > 0 ? "iKey <= m_iLastKey" : "iKey>0",
                      String_Format("wrong row key %d in table %s", iKey, GetName()));
        return false;
    }
    if (index < 0 || index >= m_iNumRows || m_diKeyToIndex[iKey] != index + 1)
    {
        TWK_ASSERT_AS(2, false, "m_diKeyToIndex[iKey]==iIndex+1",
                      String_Format("wrong row key %d in table %s", iKey, GetName()));
        return false;
    }
    return true;
}

void DBS_CTableData::DeleteRow(int32_t row, int32_t kind)
{
    int32_t index;
    int32_t iKey;
    // An absent key or a row already marked is left alone.
    if (!ResolveRow(row, kind, index, iKey))
        return;
    ++m_iNumRowsToBeDeleted;
    if (DBS_CTableDiffHook* diff = ActiveDiff(DBS_CTableDiffHook::KIND_SYNC))
        diff->DeleteKey(iKey, m_poDatabase->IsSynchronizing() ? 1 : 0);
    if (DBS_CTableDiffHook* diff = ActiveDiff(DBS_CTableDiffHook::KIND_GLOBAL_DELTA))
        diff->DeleteKey(iKey, 0);
    --m_iNumKeys;
    m_dpoColumns[DBS_MPRIMARY_KEY_COLUMN]->iSet(index, -1, true);
    m_diKeyToIndex[iKey] = 0;
    if (iKey == m_iLastKey)
    {
        int32_t k = iKey - 1;
        while (k > 0 && m_diKeyToIndex[k] <= 0)
            --k;
        m_iLastKey = k;
    }
    for (int32_t c = 1; c < m_iNumColumns; ++c)
        m_dpoColumns[c]->ResetCell(index, true);
}

bool DBS_CTableData::IsRowToBeDeleted(int32_t globalRow) const
{
    if (m_iNumColumns == 0 || static_cast<uint32_t>(globalRow) >= static_cast<uint32_t>(m_iNumRows))
        return false;
    return m_dpoColumns[DBS_MPRIMARY_KEY_COLUMN]->iGet(globalRow) == -1;
}

void DBS_CTableData::DeleteNow()
{
    if (m_iNumRowsToBeDeleted == 0)
        return;
    ForEachSubset([](DBS_CTable& subset) { subset.OnRowsDeleted(); });
    DBS_CTable::DeleteNow();

    const int32_t n = m_iNumRows;
    int32_t to = 0;
    for (int32_t from = 0; from < n; ++from)
    {
        if (IsRowToBeDeleted(from))
            continue;
        if (to != from)
            for (auto& column : m_dpoColumns)
                column->MoveCell(to, from);
        ++to;
    }
    for (auto& column : m_dpoColumns)
        column->SetNumRows(to);
    m_iNumRows = to;

    for (int32_t r = 0; r < m_iNumRows; ++r)
    {
        const int32_t iKey = m_dpoColumns[DBS_MPRIMARY_KEY_COLUMN]->iGet(r);
        if (iKey <= 0)
            TWK_ASSERT_AS(2, false, "iKey>0", "db internal error : key is null");
        else if (iKey > m_iLastKey || iKey >= m_iSizeKey)
            TWK_ASSERT_AS(2, false, "iKey<=m_iLastKey", "db internal error : key too large");
        else
            m_diKeyToIndex[iKey] = r + 1;
    }
    m_iNumRowsToBeDeleted = 0;
}

void DBS_CTableData::ClearRow(int32_t row, int32_t kind)
{
    if (m_iNumColumns == 0)
        return;
    int32_t index;
    int32_t iKey;
    if (!ResolveRow(row, kind, index, iKey))
        return;
    for (int32_t c = 1; c < m_iNumColumns; ++c)
        if (!m_dpoColumns[c]->ResetCell(index, false))
            TWK_ASSERT_AS(2, false, "0", "Unhandled type yet.");
}

bool DBS_CTableData::BuildKeyIndex()
{
    if (m_iNumColumns == 0)
    {
        TWK_ASSERT_AS(2, false, "m_dpoColumns[DBS_MPRIMARY_KEY_COLUMN] != NULL",
                      String_Format("no primary key in table %s", GetName()));
        return false;
    }
    DBS_CColumn& keys = *m_dpoColumns[DBS_MPRIMARY_KEY_COLUMN];
    bool withinBound = true;
    m_iLastKey = 0;
    for (int32_t r = 0; r < m_iNumRows; ++r)
    {
        const int32_t iTemp = keys.iGet(r);
        if (iTemp > DBS_MMAX_KEY)
            withinBound = false;
        else
            m_iLastKey = std::max(m_iLastKey, iTemp);
    }
    m_iSizeKey = m_iLastKey + 1;
    m_diKeyToIndex.assign(static_cast<size_t>(m_iSizeKey), 0);
    TWK_ASSERT_AS(2, m_iSizeKey * sizeof(int32_t) / 1024 / 1024 < 1, "m_iSizeKey * sizeof(i32x) / 1024 / 1024 < 1",
               String_Format("big table: %s, more than 250 000 entries???", GetName()));

    int32_t numKeys = 0;
    for (int32_t r = 0; r < m_iNumRows; ++r)
    {
        const int32_t iTemp = keys.iGet(r);
        if (iTemp <= 0 || iTemp > DBS_MMAX_KEY)
        {
            TWK_ASSERT_AS(2, false, "iTemp > 0", String_Format("Wrong Primary key in table %s", GetName()));
            keys.iSet(r, -1, true);
            ++m_iNumRowsToBeDeleted;
            continue;
        }
        if (m_diKeyToIndex[iTemp] != 0)
        {
            // The later row takes the key; the earlier one would be a second row with the same key.
            TWK_ASSERT_AS(2, false, "m_diKeyToIndex[iTemp] == 0", String_Format("Wrong Primary key in table %s", GetName()));
            keys.iSet(m_diKeyToIndex[iTemp] - 1, -1, true);
            ++m_iNumRowsToBeDeleted;
            m_diKeyToIndex[iTemp] = r + 1;
            continue;
        }
        m_diKeyToIndex[iTemp] = r + 1;
        ++numKeys;
    }
    m_iNumKeys = numKeys;
    if (m_iNumRowsToBeDeleted != 0)
        DeleteNow();
    return withinBound;
}

// ---- Reload ----

void DBS_CTableData::ResetForReload()
{
    for (auto& column : m_dpoColumns)
        column->FreeData();
    m_diKeyToIndex = {};
    m_iSizeKey = 0;
    m_iLastKey = 0;
    m_iNumKeys = 0;
    m_iNumRows = 0;
    m_iNumRowsToBeDeleted = 0;
    if (m_poSyncDiff)
        m_poSyncDiff->Clear();
    ClearSort();
}

void DBS_CTableData::RefreshSubsets()
{
    ForEachSubset([](DBS_CTable& subset) { subset.Reinit(true); });
}

// ---- Changes ----

void DBS_CTableData::SetModified(int32_t column, int32_t _iRowIndex)
{
    DBS_CTableDiffHook* sync = ActiveDiff(DBS_CTableDiffHook::KIND_SYNC);
    DBS_CTableDiffHook* delta = ActiveDiff(DBS_CTableDiffHook::KIND_GLOBAL_DELTA);
    if (sync == nullptr && delta == nullptr)
        return;
    if (!(_iRowIndex < m_iNumRows))
    {
        TWK_ASSERT_AS(2, false, "_iRowIndex<m_iNumRows",
                      String_Format("index %d out of range %d in table %s", _iRowIndex, m_iNumRows, GetName()));
        return;
    }
    const int32_t iKey = KeyFromIndex(_iRowIndex);
    if (!(iKey > 0 && iKey <= m_iLastKey))
    {
        TWK_ASSERT_AS(2, false, iKey > 0 ? "iKey<=m_iLastKey" : "iKey>0", "wrong key from index");
        return;
    }
    if (sync)
        sync->SetModified(column, iKey, m_poDatabase->IsSynchronizing() ? 1 : 0);
    if (delta)
        delta->SetModified(column, iKey, 0);
}

void DBS_CTableData::CopyRow(const DBS_CTable* _poTable, int32_t sourceRow, int32_t row)
{
    if (_poTable == nullptr)
    {
        TWK_ASSERT_AS(2, false, "_poTable", "Incorrect CopyRow parameters...");
        return;
    }
    const int32_t numColumns = _poTable->GetNumColumns();
    for (int32_t c = 1; c < numColumns; ++c)
    {
        const int32_t target = GetColumnIndex(_poTable->GetColumnName(c), false);
        if (target <= DBS_MPRIMARY_KEY_COLUMN)
            continue;   // missing here (reported), or our key column: never copied
        DBS_CCell cell;
        _poTable->GetCell(c, sourceRow, cell);
        m_dpoColumns[target]->CopyCell(row, cell, false);
    }
}

int32_t DBS_CTableData::AddAndCopyRow(const DBS_CTable* _poTable, int32_t _iRowIndex, int32_t key)
{
    if (_poTable == nullptr || _iRowIndex < 0)
    {
        TWK_ASSERT_AS(2, false, _poTable == nullptr ? "_poTable" : "_iRowIndex>=0", "Incorrect AddAndCopy parameters...");
        return -1;
    }
    int32_t row;
    if (key <= 0)
        row = AddKeyedRow(0);
    else if (IsKey(key))
        row = IndexFromKey(key);
    else
        row = AddKeyedRow(key);
    if (row < 0)
        return row;
    CopyRow(_poTable, _iRowIndex, row);
    return row;
}

// ---- Diffs ----

void DBS_CTableData::SetDiff(int32_t kind, std::unique_ptr<DBS_CTableDiffHook> diff)
{
    if (kind == DBS_CTableDiffHook::KIND_SYNC)
        m_poSyncDiff = std::move(diff);
    else if (kind == DBS_CTableDiffHook::KIND_GLOBAL_DELTA)
        m_poGlobalDelta = std::move(diff);
}

DBS_CTableDiffHook* DBS_CTableData::GetDiff(int32_t kind) const
{
    if (kind == DBS_CTableDiffHook::KIND_SYNC)
        return m_poSyncDiff.get();
    if (kind == DBS_CTableDiffHook::KIND_GLOBAL_DELTA)
        return m_poGlobalDelta.get();
    return nullptr;
}

void DBS_CTableData::InitDiff(int32_t kind)
{
    DBS_CTableDiffHook* diff = GetDiff(kind);
    if (diff == nullptr)
        return;
    static const int32_t s_iNoKeys = 0;
    const int32_t* keyIndex = m_diKeyToIndex.empty() ? &s_iNoKeys : m_diKeyToIndex.data();
    diff->Init(*this, keyIndex, m_diKeyToIndex.empty() ? 0 : m_iLastKey);
}

bool DBS_CTableData::HasChanges(int32_t kind) const
{
    TWK_ASSERT_AS(2, m_iNumRowsToBeDeleted == 0, "m_iNumRowsToBeDeleted==0", "DeleteNow is missing");
    if (kind == DBS_CTableDiffHook::KIND_SYNC)
        TWK_ASSERT_AS(2, m_poDatabase && m_poDatabase->IsSynchronized(),
                      "((DBS_CDatabaseData*)m_poDatabase)->IsSynchronized()", "not a distributed table");
    else if (kind == DBS_CTableDiffHook::KIND_GLOBAL_DELTA)
        TWK_ASSERT_AS(2, m_poDatabase && m_poDatabase->HasGlobalDelta(),
                      "((DBS_CDatabaseData*)m_poDatabase)->HasGlobalDelta()", "not a delta table");
    const DBS_CTableDiffHook* diff = GetDiff(kind);
    return diff != nullptr && diff->HasChanges();
}

void DBS_CTableData::ResetSyncDiff()
{
    TWK_ASSERT_AS(2, m_poDatabase && m_poDatabase->IsSynchronized(),
                  "((DBS_CDatabaseData*)m_poDatabase)->IsSynchronized()", "not a distributed table");
    if (m_poSyncDiff)
        m_poSyncDiff->Reset();
}

bool DBS_CTableData::WriteDiff(Chk_CSave& save, int32_t kind)
{
    DBS_CTableDiffHook* diff = GetDiff(kind);
    return diff != nullptr && diff->Write(save);
}

bool DBS_CTableData::ReadDiff(Chk_CLoad& load, int32_t kind)
{
    DBS_CTableDiffHook* diff = GetDiff(kind);
    return diff != nullptr && diff->Read(load);
}
