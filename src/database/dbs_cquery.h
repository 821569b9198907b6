#pragma once
// A query selects rows: it examines every row of one base table in a source database, evaluates
// a tree of conditions on it and, for each row that passes, selects in a target database subset
// the rows its join tables reach from that row. Game code builds one on the stack around a
// database subset: add the join tables, add conditions under the root operator, execute, then
// read the selected rows of the subset's tables.
//
// The condition nodes come from a pool of DBS_MAX_CONDITION nodes held by the query, so building
// and executing a tree allocates nothing. Once the pool is spent, NewCondition hands out one
// query-owned overflow node that is never attached and evaluates false.
#include "database/dbs_caccessor.h"
#include "database/dbs_ccondition.h"

#include <cstdint>
#include <memory>
#include <vector>

class DBS_CDatabase;
class DBS_CDatabaseSubset;
class DBS_CTableSubset;
class Mem_CAllocator;

class DBS_CQuery
{
public:
    explicit DBS_CQuery(DBS_CDatabaseSubset* _poTargetDatabase);
    ~DBS_CQuery();
    DBS_CQuery(const DBS_CQuery&) = delete;
    DBS_CQuery& operator=(const DBS_CQuery&) = delete;

    // ---- Join tables -----------------------------------------------------------------------
    // Every join table starts at the base table (the first table of join table 0); its last
    // table must be selected in the target subset.
    void AddTable(const DBS_CAccessor& _oJoin);
    void AddTable(const char* _szDesc);
    void AddTable(int32_t _iId);

    // ---- Conditions ------------------------------------------------------------------------
    // The next pool node; past the pool, a report and the overflow node.
    DBS_CCondition* NewCondition();
    // Unattached nodes; the caller attaches them with DBS_CCondition::AddChild.
    DBS_CCondition* AddOperator(int32_t _eConditionOperator);
    DBS_CCondition* AddCondition(const DBS_CAccessor& _oJoin, int32_t _eType, int32_t _eDataType, int32_t _iValue,
                                 float _fValue = 0.0f, const char* _szValue = nullptr);
    DBS_CCondition* AddConditionFromDesc(const char* _szDesc, int32_t _eType, int32_t _eDataType, int32_t _iValue,
                                         float _fValue = 0.0f, const char* _szValue = nullptr);
    DBS_CCondition* AddCustomCondition(const DBS_CAccessor& _oJoin, void* _pUser, const char* _szName);
    // Attached to the root.
    DBS_CCondition* AddRootCondition(const DBS_CAccessor& _oJoin, int32_t _eType, int32_t _iValue);
    DBS_CCondition* AddConditionOnIds(int32_t _eType, int32_t _iValue, int32_t _iId1, int32_t _iId2 = 0,
                                      int32_t _iId3 = 0);
    DBS_CCondition* SetRootOperator(int32_t _eConditionOperator);
    DBS_CCondition* GetRootOperator() { return &m_oRootCondition; }
    // Returns every node to the pool; the root keeps its kind and loses its children.
    void ResetConditions();

    // Convenience forms attaching one comparison to the root.
    DBS_CCondition* SelectWhereIntEqual(const char* _szDesc, int32_t _iValue);
    DBS_CCondition* SelectWhereIntDifferent(const char* _szDesc, int32_t _iValue);
    DBS_CCondition* SelectWhereIntGreaterThan(const char* _szDesc, int32_t _iValue);
    DBS_CCondition* SelectWhereIntLessThan(const char* _szDesc, int32_t _iValue);
    DBS_CCondition* SelectWhereIntHasFlag(const char* _szDesc, int32_t _iValue);
    DBS_CCondition* SelectWhereFloatGreaterThan(const char* _szDesc, float _fValue);
    DBS_CCondition* SelectWhereStringEqual(const char* _szDesc, const char* _szValue);
    DBS_CCondition* SelectWhereStringDifferent(const char* _szDesc, const char* _szValue);

    // ---- Running ---------------------------------------------------------------------------
    // Selects in the target what every join table reaches from each row that passes the root;
    // without the keep flag the conditions are reset afterwards.
    void Execute(bool _bKeepConditions = false);
    // Selects in the target what every join table reaches from that row of the base table.
    void SelectRow(int32_t _iRowIndex);

    // ---- Describing ------------------------------------------------------------------------
    // Whether a node pointer handed back from outside (scripts) is the root, a pool node in use
    // or the overflow node of this query. Use before trusting such a pointer.
    bool IsOwnCondition(const DBS_CCondition* _poCondition) const;
    int32_t GetNumConditions() const { return m_iNumCondition; }
    int32_t GetNumJoinTables() const { return m_iNumJoinTables; }
    bool CanAddTable() const { return m_bCanAddTable; }
    DBS_CDatabase* GetSourceDatabase() const { return m_poSourceDatabase; }
    DBS_CDatabaseSubset* GetTargetDatabase() const { return m_poTargetDatabase; }
    DBS_CAccessor* GetSourceJoinTable(int32_t _iIndex) const;
    // Name of the base table, null without join table.
    const char* GetBaseTableName() const;

private:
    DBS_CCondition* SelectWhere(const char* _szDesc, int32_t _eType, int32_t _eDataType, int32_t _iValue,
                                float _fValue, const char* _szValue);
    void CheckBaseTable(DBS_CCondition* _poCondition) const;
    bool IsOperator(int32_t _eType) const;

    DBS_CDatabase* m_poSourceDatabase = nullptr;
    Mem_CAllocator* m_poAllocator = nullptr;
    DBS_CDatabaseSubset* m_poTargetDatabase = nullptr;
    int32_t m_iNumJoinTables = 0;
    std::vector<DBS_CTableSubset*> m_dpoTargetTables;   // null where the last table is not selected
    std::vector<std::unique_ptr<DBS_CAccessor>> m_dpoTargetJoinTables;
    std::vector<std::unique_ptr<DBS_CAccessor>> m_dpoSourceJoinTables;
    DBS_CCondition m_oRootCondition;
    int32_t m_iNumCondition = 0;
    std::unique_ptr<DBS_CCondition[]> m_voConditionPool;  // DBS_MAX_CONDITION nodes, then the overflow node
    bool m_bCanAddTable = true;
};
