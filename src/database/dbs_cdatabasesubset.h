#pragma once
// A database that owns no data: it selects some tables of a source database, each through a
// table subset, and is the target into which queries select rows. It must not outlive its source.
#include "database/dbs_cdatabase.h"

#include <cstdint>
#include <memory>
#include <vector>

class DBS_CTableSubset;

class DBS_CDatabaseSubset : public DBS_CDatabase
{
public:
    DBS_CDatabaseSubset(DBS_CManager* _poManager, DBS_CDatabase* _poSourceDatabase,
                        Mem_CAllocator* _poAllocator = nullptr);
    ~DBS_CDatabaseSubset() override;

    int32_t GetType() const override { return EDATABASETYPE_Subset; }
    int32_t GetNumTables() const override { return m_iNumSelectedTables; }
    int32_t GetMaxNumTables() const override { return m_iNumTables; }
    DBS_CTable* GetTableAt(int32_t _iTableIndex) const override;
    int32_t GetNumOriginalTables() const override;
    void AllocateTables(int32_t _iNumTables) override;
    DBS_CTable* FindSourceTable(const char* _szName) override;

    // Selects the source table of a table constant (column byte 0xFF) once.
    void SelectTable(int32_t _iTableConst);
    // Selects the source table of that name; its selection position, -1 when there is none.
    int32_t SelectTableByName(const char* _szTableName);
    void SelectColumn(int32_t _iColumnConst);
    void SelectAllRows(int32_t _iTableConst);
    void SelectAllColumns(int32_t _iTableConst);
    // Every selected table drops its row selection.
    void Clear();
    DBS_CTableSubset* GetSelectedTable(int32_t _iTableIndex) const;
    DBS_CDatabase* GetSourceDatabase() const { return m_poSourceDatabase; }

private:
    // The table subset of a constant after the checks, null when the call has no effect.
    DBS_CTableSubset* CheckedSubset(int32_t _iConst, bool _bTableConst) const;

    DBS_CDatabase* m_poSourceDatabase;
    int32_t m_iNumTables = 0;
    std::vector<std::unique_ptr<DBS_CTableSubset>> m_dpoSelectedTables;
    int32_t m_iNumSelectedTables = 0;
};
