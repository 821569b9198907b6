#include "database/dbs_cquery.h"

#include "database/dbs_cdatabase.h"
#include "database/dbs_cdatabasesubset.h"
#include "database/dbs_ctablesubset.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"

#include <cstdint>
#include <cstring>
#include <functional>

namespace
{
const char* OrEmpty(const char* _szText) { return _szText ? _szText : ""; }
}

DBS_CQuery::DBS_CQuery(DBS_CDatabaseSubset* _poTargetDatabase)
    : m_poSourceDatabase(_poTargetDatabase ? _poTargetDatabase->GetSourceDatabase() : nullptr),
      m_poAllocator(_poTargetDatabase ? _poTargetDatabase->GetAllocator() : nullptr),
      m_poTargetDatabase(_poTargetDatabase),
      m_voConditionPool(new DBS_CCondition[DBS_MAX_CONDITION + 1])
{
    TWK_ASSERT_AS(2, _poTargetDatabase != nullptr, "_poTargetDatabase!=NULL", "no target database");
    m_oRootCondition.SetDatabase(m_poSourceDatabase);
    m_oRootCondition.SetQuery(this);
    m_oRootCondition.SetType(ECONDITIONTYPE_And);
    for (int32_t i = 0; i <= DBS_MAX_CONDITION; ++i)
    {
        m_voConditionPool[i].SetDatabase(m_poSourceDatabase);
        m_voConditionPool[i].SetQuery(this);
    }
    m_voConditionPool[DBS_MAX_CONDITION].MakeOverflowNode();
}

DBS_CQuery::~DBS_CQuery() = default;

// ---- Join tables ------------------------------------------------------------------------------

void DBS_CQuery::AddTable(const DBS_CAccessor& _oJoin)
{
    TWK_ASSERT_AS(2, m_bCanAddTable, "m_bCanAddTable==true",
                  String_Format("can not add table %s : execute already called once", _oJoin.GetDesc()));

    auto target = std::make_unique<DBS_CAccessor>(_oJoin);
    target->SetDatabase(m_poTargetDatabase);
    auto source = std::make_unique<DBS_CAccessor>(_oJoin);
    source->SetDatabase(m_poSourceDatabase);

    // The last table must be one the target subset selects; otherwise there is nothing to
    // select into, and that join table selects nothing.
    DBS_CTableSubset* targetTable =
        target->GetLength() > 0 ? dynamic_cast<DBS_CTableSubset*>(target->GetTable()) : nullptr;
    TWK_ASSERT_AS(2, targetTable != nullptr, "m_dpoTargetTables[m_iNumJoinTables]!=NULL",
                  String_Format("table %s not selected in the target", _oJoin.GetDesc()));

    const char* tableName = source->GetLength() > 0 ? source->GetItem(0).m_szTableName : nullptr;
    const char* baseName = m_iNumJoinTables > 0 ? GetBaseTableName() : tableName;
    TWK_ASSERT_AS(2, tableName && baseName && std::strcmp(tableName, baseName) == 0,
                  "strcmp(m_dpoSourceJoinTables[m_iNumJoinTables]->GetTableName(0),m_dpoSourceJoinTables[0]->"
                  "GetTableName(0))==0",
                  String_Format("different base table %s:%s", OrEmpty(tableName), OrEmpty(baseName)));

    m_dpoTargetTables.push_back(targetTable);
    m_dpoTargetJoinTables.push_back(std::move(target));
    m_dpoSourceJoinTables.push_back(std::move(source));
    ++m_iNumJoinTables;
}

void DBS_CQuery::AddTable(const char* _szDesc)
{
    DBS_CAccessor join(m_poSourceDatabase, _szDesc);
    AddTable(join);
}

void DBS_CQuery::AddTable(int32_t _iId)
{
    DBS_CAccessor join(m_poTargetDatabase, _iId);
    AddTable(join);
}

DBS_CAccessor* DBS_CQuery::GetSourceJoinTable(int32_t _iIndex) const
{
    return (_iIndex >= 0 && _iIndex < m_iNumJoinTables) ? m_dpoSourceJoinTables[size_t(_iIndex)].get() : nullptr;
}

const char* DBS_CQuery::GetBaseTableName() const
{
    if (m_iNumJoinTables <= 0 || m_dpoSourceJoinTables[0]->GetLength() <= 0)
        return nullptr;
    return m_dpoSourceJoinTables[0]->GetItem(0).m_szTableName;
}

// ---- Conditions -------------------------------------------------------------------------------

bool DBS_CQuery::IsOwnCondition(const DBS_CCondition* _poCondition) const
{
    if (!_poCondition)
        return false;
    if (_poCondition == &m_oRootCondition)
        return true;
    // Compared as addresses: the pointer may come from anywhere.
    const std::less<const DBS_CCondition*> before;
    const DBS_CCondition* first = &m_voConditionPool[0];
    if (before(_poCondition, first) || !before(_poCondition, first + DBS_MAX_CONDITION + 1))
        return false;
    const uintptr_t offset = reinterpret_cast<uintptr_t>(_poCondition) - reinterpret_cast<uintptr_t>(first);
    if (offset % sizeof(DBS_CCondition) != 0)
        return false;
    const int32_t index = int32_t(offset / sizeof(DBS_CCondition));
    return index < m_iNumCondition || index == DBS_MAX_CONDITION;
}

DBS_CCondition* DBS_CQuery::NewCondition()
{
    TWK_ASSERT_AS(2, m_iNumCondition < DBS_MAX_CONDITION, "m_iNumCondition<DBS_MAX_CONDITION",
                  String_Format("DBS_MAX_CONDITION too small : %d", DBS_MAX_CONDITION));
    if (m_iNumCondition >= DBS_MAX_CONDITION)
    {
        // Past the pool: the overflow node, emptied, never attached and always false.
        DBS_CCondition* overflow = &m_voConditionPool[DBS_MAX_CONDITION];
        overflow->Reset();
        return overflow;
    }
    return &m_voConditionPool[m_iNumCondition++];
}

bool DBS_CQuery::IsOperator(int32_t _eType) const
{
    const bool isOperator = _eType == ECONDITIONTYPE_Or || _eType == ECONDITIONTYPE_And;
    TWK_ASSERT_AS(2, isOperator, "(_eConditionOperator==ECONDITIONTYPE_Or)||(_eConditionOperator==ECONDITIONTYPE_And)",
                  "not an operator");
    return isOperator;
}

DBS_CCondition* DBS_CQuery::AddOperator(int32_t _eConditionOperator)
{
    IsOperator(_eConditionOperator);
    DBS_CCondition* node = NewCondition();
    node->SetType(_eConditionOperator);
    return node;
}

void DBS_CQuery::CheckBaseTable(DBS_CCondition* _poCondition) const
{
    const char* baseName = GetBaseTableName();
    TWK_ASSERT_AS(2, baseName != nullptr, "m_iNumJoinTables>0", "no join");
    if (!baseName)
        return;
    DBS_CAccessor* join = _poCondition->m_fn_poGetJoin();
    const char* nodeName = join->GetLength() > 0 ? join->GetItem(0).m_szTableName : nullptr;
    TWK_ASSERT_AS(2, nodeName && std::strcmp(baseName, nodeName) == 0,
                  "strcmp(m_dpoSourceJoinTables[0]->GetTableName(0), poCondition->m_fn_poGetJoin()->GetTableName(0))==0",
                  String_Format("different base table %s %s", baseName, OrEmpty(nodeName)));
}

DBS_CCondition* DBS_CQuery::AddCondition(const DBS_CAccessor& _oJoin, int32_t _eType, int32_t _eDataType,
                                         int32_t _iValue, float _fValue, const char* _szValue)
{
    DBS_CCondition* node = NewCondition();
    node->SetWithJoin(_oJoin, _eType, _eDataType, _iValue, _fValue, _szValue);
    CheckBaseTable(node);
    return node;
}

DBS_CCondition* DBS_CQuery::AddConditionFromDesc(const char* _szDesc, int32_t _eType, int32_t _eDataType,
                                                 int32_t _iValue, float _fValue, const char* _szValue)
{
    DBS_CCondition* node = NewCondition();
    node->SetWithDesc(_szDesc, _eType, _eDataType, _iValue, _fValue, _szValue);
    CheckBaseTable(node);
    return node;
}

DBS_CCondition* DBS_CQuery::AddCustomCondition(const DBS_CAccessor& _oJoin, void* _pUser, const char* _szName)
{
    DBS_CCondition* node = NewCondition();
    node->SetCustom(_oJoin, _pUser, _szName);
    CheckBaseTable(node);
    return node;
}

DBS_CCondition* DBS_CQuery::AddRootCondition(const DBS_CAccessor& _oJoin, int32_t _eType, int32_t _iValue)
{
    DBS_CCondition* node = AddCondition(_oJoin, _eType, EDATATYPE_Int32, _iValue);
    m_oRootCondition.AddChild(node);
    return node;
}

DBS_CCondition* DBS_CQuery::AddConditionOnIds(int32_t _eType, int32_t _iValue, int32_t _iId1, int32_t _iId2,
                                              int32_t _iId3)
{
    DBS_CAccessor join(m_poTargetDatabase, _iId1, _iId2, _iId3);
    return AddRootCondition(join, _eType, _iValue);
}

DBS_CCondition* DBS_CQuery::SetRootOperator(int32_t _eConditionOperator)
{
    IsOperator(_eConditionOperator);
    m_oRootCondition.SetType(_eConditionOperator);
    return &m_oRootCondition;
}

void DBS_CQuery::ResetConditions()
{
    for (int32_t i = 0; i < m_iNumCondition; ++i)
        m_voConditionPool[i].Reset();
    m_voConditionPool[DBS_MAX_CONDITION].Reset();
    m_iNumCondition = 0;
    // The root keeps its kind but lets go of the returned nodes, which will be handed out again
    // for other purposes.
    const int32_t rootType = m_oRootCondition.GetType();
    m_oRootCondition.Reset();
    m_oRootCondition.SetType(rootType);
}

DBS_CCondition* DBS_CQuery::SelectWhere(const char* _szDesc, int32_t _eType, int32_t _eDataType, int32_t _iValue,
                                        float _fValue, const char* _szValue)
{
    DBS_CCondition* node = AddConditionFromDesc(_szDesc, _eType, _eDataType, _iValue, _fValue, _szValue);
    m_oRootCondition.AddChild(node);
    return node;
}

DBS_CCondition* DBS_CQuery::SelectWhereIntEqual(const char* _szDesc, int32_t _iValue)
{
    return SelectWhere(_szDesc, ECONDITIONTYPE_Equal, EDATATYPE_Int32, _iValue, 0.0f, nullptr);
}

DBS_CCondition* DBS_CQuery::SelectWhereIntDifferent(const char* _szDesc, int32_t _iValue)
{
    return SelectWhere(_szDesc, ECONDITIONTYPE_Different, EDATATYPE_Int32, _iValue, 0.0f, nullptr);
}

DBS_CCondition* DBS_CQuery::SelectWhereIntGreaterThan(const char* _szDesc, int32_t _iValue)
{
    return SelectWhere(_szDesc, ECONDITIONTYPE_GreaterThan, EDATATYPE_Int32, _iValue, 0.0f, nullptr);
}

DBS_CCondition* DBS_CQuery::SelectWhereIntLessThan(const char* _szDesc, int32_t _iValue)
{
    return SelectWhere(_szDesc, ECONDITIONTYPE_LessThan, EDATATYPE_Int32, _iValue, 0.0f, nullptr);
}

DBS_CCondition* DBS_CQuery::SelectWhereIntHasFlag(const char* _szDesc, int32_t _iValue)
{
    return SelectWhere(_szDesc, ECONDITIONTYPE_HasFlag, EDATATYPE_Int32, _iValue, 0.0f, nullptr);
}

DBS_CCondition* DBS_CQuery::SelectWhereFloatGreaterThan(const char* _szDesc, float _fValue)
{
    return SelectWhere(_szDesc, ECONDITIONTYPE_GreaterThan, EDATATYPE_Float, 0, _fValue, nullptr);
}

DBS_CCondition* DBS_CQuery::SelectWhereStringEqual(const char* _szDesc, const char* _szValue)
{
    return SelectWhere(_szDesc, ECONDITIONTYPE_Equal, EDATATYPE_String, 0, 0.0f, _szValue);
}

DBS_CCondition* DBS_CQuery::SelectWhereStringDifferent(const char* _szDesc, const char* _szValue)
{
    return SelectWhere(_szDesc, ECONDITIONTYPE_Different, EDATATYPE_String, 0, 0.0f, _szValue);
}

// ---- Running ----------------------------------------------------------------------------------

void DBS_CQuery::SelectRow(int32_t _iRowIndex)
{
    for (int32_t j = 0; j < m_iNumJoinTables; ++j)
    {
        DBS_CTableSubset* target = m_dpoTargetTables[size_t(j)];
        if (!target)
            continue;
        DBS_CAccessor& source = *m_dpoSourceJoinTables[size_t(j)];
        if (!source.IsListJoin())
        {
            const int32_t row = source.GetJoinedRow(_iRowIndex, EROW_Index, EROW_Index);
            if (row >= 0)
                target->SelectRow(row);
            continue;
        }
        // Through a list: every element of the list cell selects its own row.
        const int32_t count = source.GetJoinListSize(_iRowIndex);
        for (int32_t k = 0; k < count; ++k)
        {
            source.SetListIndex(k);
            const int32_t row = source.GetJoinedRow(_iRowIndex, EROW_Index, EROW_Index);
            if (row >= 0)
                target->SelectRow(row);
        }
    }
}

void DBS_CQuery::Execute(bool _bKeepConditions)
{
    for (int32_t i = 0; i < m_iNumCondition; ++i)
        if (m_voConditionPool[i].GetDataType() == EDATATYPE_Count)
            m_voConditionPool[i].m_fn_poGetJoin()->Count();

    TWK_ASSERT_AS(2, m_iNumJoinTables > 0, "m_iNumJoinTables>0", "no join");
    const int32_t rows = m_iNumJoinTables > 0 ? m_dpoSourceJoinTables[0]->GetNumRows() : 0;
    for (int32_t i = 0; i < rows; ++i)
        if (m_oRootCondition.Evaluate(i) != 0)
            SelectRow(i);

    for (DBS_CTableSubset* target : m_dpoTargetTables)
        if (target)
            target->UpdateSort();

    if (!_bKeepConditions)
    {
        ResetConditions();
        m_oRootCondition.Reset();
        m_oRootCondition.SetType(ECONDITIONTYPE_And);
    }
    m_bCanAddTable = false;
}
