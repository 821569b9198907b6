#include "database/dbs_cdatabasesubset.h"

#include "database/dbs_ctablesubset.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"

DBS_CDatabaseSubset::DBS_CDatabaseSubset(DBS_CManager* _poManager, DBS_CDatabase* _poSourceDatabase,
                                         Mem_CAllocator* _poAllocator)
    : DBS_CDatabase(_poManager, _poAllocator), m_poSourceDatabase(_poSourceDatabase)
{
    m_iNumTables = _poSourceDatabase ? _poSourceDatabase->GetMaxNumTables() : 0;
    m_dpoSelectedTables.resize(m_iNumTables > 0 ? m_iNumTables : 0);
    ResetIdToTable(GetNumOriginalTables());
    if (_poSourceDatabase)
        m_bSortOnlySelected = _poSourceDatabase->IsSortOnlySelected();
}

DBS_CDatabaseSubset::~DBS_CDatabaseSubset()
{
    // Each table subset leaves its source table's list of subsets.
    FreeIdToTable();
    for (auto it = m_dpoSelectedTables.rbegin(); it != m_dpoSelectedTables.rend(); ++it)
        it->reset();
}

int32_t DBS_CDatabaseSubset::GetNumOriginalTables() const
{
    return m_poSourceDatabase ? m_poSourceDatabase->GetNumOriginalTables() : 0;
}

DBS_CTable* DBS_CDatabaseSubset::GetTableAt(int32_t _iTableIndex) const
{
    return GetSelectedTable(_iTableIndex);
}

DBS_CTableSubset* DBS_CDatabaseSubset::GetSelectedTable(int32_t _iTableIndex) const
{
    const bool inRange = static_cast<uint32_t>(_iTableIndex) < static_cast<uint32_t>(m_iNumSelectedTables);
    TWK_ASSERT_AS(2, inRange, "ui32x(_iTableIndex) < ui32x(m_iNumSelectedTables)", "No such table");
    return inRange ? m_dpoSelectedTables[_iTableIndex].get() : nullptr;
}

void DBS_CDatabaseSubset::AllocateTables(int32_t _iNumTables)
{
    // A subset's tables are made by selection; the selection array already has its capacity.
    TWK_ASSERT_AS(2, m_iNumSelectedTables == 0, "m_iNumTables == 0", "tables already allocated");
}

DBS_CTable* DBS_CDatabaseSubset::FindSourceTable(const char* _szName)
{
    if (m_poSourceDatabase == nullptr || _szName == nullptr)
        return nullptr;
    const int32_t index = m_poSourceDatabase->GetTableIndex(_szName);
    return index < 0 ? nullptr : m_poSourceDatabase->GetTableAt(index);
}

void DBS_CDatabaseSubset::SelectTable(int32_t _iTableConst)
{
    const int32_t iTableId = DBS_Id::TableId(_iTableConst);
    const int32_t iColumnId = DBS_Id::ColumnId(_iTableConst);
    TWK_ASSERT_AS(2, iColumnId == 0xFF, "iColumnId == 0xFF", "this is not a table const");
    TWK_ASSERT_AS(2, iTableId <= GetNumOriginalTables(), "iTableId <= GetNumOriginalTables()", "wrong table id");
    if (iTableId <= 0 || iTableId > GetNumOriginalTables() || m_poSourceDatabase == nullptr)
        return;
    DBS_CTable* source = m_poSourceDatabase->GetTable(DBS_Id::MakeTable(iTableId));
    if (source == nullptr || GetIdToTable(iTableId) != nullptr)
        return;
    TWK_ASSERT_AS(2, m_iNumSelectedTables < m_iNumTables, "m_iNumSelectedTables < m_iNumTables",
                  "can not select table");
    if (m_iNumSelectedTables >= m_iNumTables)
        return;
    auto subset = std::make_unique<DBS_CTableSubset>(this);
    subset->Init(source);
    SetIdToTable(iTableId, subset.get());
    m_dpoSelectedTables[m_iNumSelectedTables++] = std::move(subset);
}

int32_t DBS_CDatabaseSubset::SelectTableByName(const char* _szTableName)
{
    TWK_ASSERT_AS(2, _szTableName != nullptr, "_szTableName != NULL", "table has no name");
    if (_szTableName == nullptr || m_poSourceDatabase == nullptr)
        return -1;
    DBS_CTable* pTable = m_poSourceDatabase->GetTableByName(_szTableName);
    TWK_ASSERT_AS(2, pTable != nullptr, "pTable", "Could not find table");
    if (pTable == nullptr)
        return -1;
    SelectTable(DBS_Id::MakeTable(pTable->GetTableId()));
    const DBS_CTable* subset = GetIdToTable(pTable->GetTableId());
    for (int32_t i = 0; i < m_iNumSelectedTables; ++i)
        if (m_dpoSelectedTables[i].get() == subset && subset != nullptr)
            return i;
    TWK_CHECK(false, String_Format("table %s not found", _szTableName));
    return -1;
}

DBS_CTableSubset* DBS_CDatabaseSubset::CheckedSubset(int32_t _iConst, bool _bTableConst) const
{
    const int32_t iTableId = DBS_Id::TableId(_iConst);
    const int32_t iColumnId = DBS_Id::ColumnId(_iConst);
    if (_bTableConst)
        TWK_ASSERT_AS(2, iColumnId == 0xFF, "iColumnId == 0xFF", "this is not a table const");
    else
        TWK_ASSERT_AS(2, iColumnId != 0xFF, "iColumnId != 0xFF", "this is not a column const");
    TWK_ASSERT_AS(2, iTableId <= GetNumOriginalTables(), "iTableId <= GetNumOriginalTables()", "wrong table id");
    if (iTableId <= 0 || iTableId > GetNumOriginalTables())
        return nullptr;
    DBS_CTable* table = GetIdToTable(iTableId);
    TWK_ASSERT_AS(2, table != nullptr, "m_dpoIdToTable[iTableId] != NULL", "table not selected");
    return static_cast<DBS_CTableSubset*>(table);
}

void DBS_CDatabaseSubset::SelectColumn(int32_t _iColumnConst)
{
    if (DBS_CTableSubset* subset = CheckedSubset(_iColumnConst, false))
        subset->SelectColumnById(DBS_Id::ColumnId(_iColumnConst));
}

void DBS_CDatabaseSubset::SelectAllRows(int32_t _iTableConst)
{
    if (DBS_CTableSubset* subset = CheckedSubset(_iTableConst, true))
        subset->SelectAllRows();
}

void DBS_CDatabaseSubset::SelectAllColumns(int32_t _iTableConst)
{
    if (DBS_CTableSubset* subset = CheckedSubset(_iTableConst, true))
        subset->SelectAllColumns();
}

void DBS_CDatabaseSubset::Clear()
{
    for (int32_t i = 0; i < m_iNumSelectedTables; ++i)
        m_dpoSelectedTables[i]->Reinit(false);
}
