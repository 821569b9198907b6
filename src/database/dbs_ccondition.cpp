#include "database/dbs_ccondition.h"

#include "database/dbs_ccolumn.h"
#include "database/dbs_cdatabase.h"
#include "database/dbs_cquery.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "platform/text_codec.h"

#include <cstring>
#include <string_view>

namespace
{
// What stands in for the script filter until the script side installs one: the answer of the
// script machine without a compiled program.
bool NoProgramFilter(int32_t, void*, const char*)
{
    TWK_ASSERT_AS(2, false, "0", String_Format("no program compiled for function %s", DBS_CUSTOM_FILTER_FUNCTION));
    return false;
}

DBS_CCondition::CustomFilter s_pfnScriptFilter = nullptr;

bool IsIntegerComparison(int32_t _eDataType)
{
    return DBS_DataType::IsInt(_eDataType) || _eDataType == EDATATYPE_ListInt || _eDataType == EDATATYPE_Count;
}

bool IsFloatComparison(int32_t _eDataType)
{
    return DBS_DataType::IsFloat(_eDataType) || _eDataType == EDATATYPE_ListFloat;
}

bool IsComparisonKind(int32_t _eType)
{
    return (_eType >= ECONDITIONTYPE_Equal && _eType <= ECONDITIONTYPE_HasFlag) || _eType == ECONDITIONTYPE_Contains;
}

const char* OrEmpty(const char* _szText) { return _szText ? _szText : ""; }

bool CompareInt(int32_t _eType, int32_t _iValue, int32_t _iOperand)
{
    switch (_eType)
    {
    case ECONDITIONTYPE_Equal:
    case ECONDITIONTYPE_Contains: return _iValue == _iOperand;
    case ECONDITIONTYPE_Different: return _iValue != _iOperand;
    case ECONDITIONTYPE_LessThan: return _iValue < _iOperand;
    case ECONDITIONTYPE_GreaterThan: return _iValue > _iOperand;
    case ECONDITIONTYPE_LessOrEqual: return _iValue <= _iOperand;
    case ECONDITIONTYPE_GreaterOrEqual: return _iValue >= _iOperand;
    case ECONDITIONTYPE_HasFlag: return (_iValue & _iOperand) != 0;
    default: return false;
    }
}

bool CompareFloat(int32_t _eType, float _fValue, float _fOperand)
{
    switch (_eType)
    {
    case ECONDITIONTYPE_Equal:
    case ECONDITIONTYPE_Contains: return _fValue == _fOperand;
    case ECONDITIONTYPE_Different: return !(_fValue == _fOperand); // unordered counts as different
    case ECONDITIONTYPE_LessThan: return _fValue < _fOperand;
    case ECONDITIONTYPE_GreaterThan: return _fValue > _fOperand;
    case ECONDITIONTYPE_LessOrEqual: return _fValue <= _fOperand;
    case ECONDITIONTYPE_GreaterOrEqual: return _fValue >= _fOperand;
    default: return false;
    }
}

// Byte order: strcmp compares the bytes as unsigned values.
bool CompareText(int32_t _eType, const char* _szValue, const char* _szOperand)
{
    const int c = std::strcmp(_szValue, _szOperand);
    switch (_eType)
    {
    case ECONDITIONTYPE_Equal: return c == 0;
    case ECONDITIONTYPE_Different: return c != 0;
    case ECONDITIONTYPE_LessThan: return c < 0;
    case ECONDITIONTYPE_GreaterThan: return c > 0;
    case ECONDITIONTYPE_LessOrEqual: return c <= 0;
    case ECONDITIONTYPE_GreaterOrEqual: return c >= 0;
    default: return false;
    }
}

// UTF-8 text to lower-case code points, through the private C.UTF-8 case locale (the process
// locale is never touched). The buffer keeps its capacity between rows.
void LowerUtf8(const char* _szText, std::u32string& _strOut)
{
    _strOut.clear();
    const std::string_view text(_szText);
    size_t pos = 0;
    while (pos < text.size())
        _strOut.push_back(Platform_ToLowerWide(Platform_Utf8DecodeNext(text, pos)));
}
}

// ---- Construction -----------------------------------------------------------------------------

DBS_CCondition::DBS_CCondition() : m_oJoin(static_cast<DBS_CDatabase*>(nullptr)) { Reset(); }

DBS_CCondition::~DBS_CCondition() = default;

void DBS_CCondition::SetScriptFilter(CustomFilter _pfnFilter) { s_pfnScriptFilter = _pfnFilter; }

DBS_CCondition::CustomFilter DBS_CCondition::GetScriptFilter()
{
    return s_pfnScriptFilter ? s_pfnScriptFilter : &NoProgramFilter;
}

void DBS_CCondition::Reset()
{
    m_eType = ECONDITIONTYPE_None;
    m_eDataType = EDATATYPE_Unknown;
    m_iValue = 0;
    m_fValue = 0.0f;
    m_bHasCustom = 0;
    m_pfnCustomFilter = nullptr;
    m_pCustomUser = nullptr;
    m_strCustomName.clear();
    m_iListIndex = 0;
    std::string().swap(m_strValue);
    m_bHasText = false;
    m_bLowerOperandValid = false;
    m_iNumConditions = 0;
    for (DBS_CCondition*& child : m_dpoConditions)
        child = nullptr;
}

void DBS_CCondition::SetDatabase(DBS_CDatabase* _poDatabase)
{
    m_poDatabase = _poDatabase;
    m_oJoin.SetDatabase(_poDatabase);
}

// ---- Setting up -------------------------------------------------------------------------------

void DBS_CCondition::Set(int32_t _eType, int32_t _eDataType, int32_t _iValue, float _fValue, const char* _szValue)
{
    m_eType = _eType;
    m_eDataType = _eDataType;
    m_iValue = _iValue;
    m_fValue = _fValue;
    m_pfnCustomFilter = nullptr;
    m_pCustomUser = nullptr;
    m_strCustomName.clear();
    if (_eDataType == EDATATYPE_String)
        SetString(_szValue);

    const bool isText = _eDataType == EDATATYPE_String;
    const bool isInt = DBS_DataType::IsInt(_eDataType);
    const bool isFloat = DBS_DataType::IsFloat(_eDataType);
    if (!isText && !isInt && !isFloat)
        return;
    const int32_t joinType = m_oJoin.GetDataType();
    const char* desc = OrEmpty(m_oJoin.GetLength() > 0 ? m_oJoin.GetDataDesc() : m_oJoin.GetDesc());
    if (isText)
        TWK_ASSERT_AS(2, joinType == EDATATYPE_String, "m_oJoin.GetDataType()==EDATATYPE_String",
                      String_Format("%s not a string", desc));
    if (isInt)
        TWK_ASSERT_AS(2, DBS_DataType::IsInt(joinType) || joinType == EDATATYPE_ListInt,
                      "DBS_DataType::IsInt(m_oJoin.GetDataType())||m_oJoin.GetDataType()==EDATATYPE_ListInt",
                      String_Format("%s not a int", desc));
    if (isFloat)
        TWK_ASSERT_AS(2, DBS_DataType::IsFloat(joinType) || joinType == EDATATYPE_ListFloat,
                      "DBS_DataType::IsFloat(m_oJoin.GetDataType())||m_oJoin.GetDataType()==EDATATYPE_ListFloat",
                      String_Format("%s not a float", desc));
}

void DBS_CCondition::CopyJoin(const DBS_CAccessor& _oJoin)
{
    if (&_oJoin != &m_oJoin)
        m_oJoin = _oJoin;
    // A node outside a query (no database of its own) keeps the accessor's database.
    if (m_poDatabase)
        m_oJoin.SetDatabase(m_poDatabase);
}

void DBS_CCondition::SetWithJoin(const DBS_CAccessor& _oJoin, int32_t _eType, int32_t _eDataType, int32_t _iValue,
                                 float _fValue, const char* _szValue)
{
    CopyJoin(_oJoin);
    Set(_eType, _eDataType, _iValue, _fValue, _szValue);
}

void DBS_CCondition::SetWithDesc(const char* _szDesc, int32_t _eType, int32_t _eDataType, int32_t _iValue,
                                 float _fValue, const char* _szValue)
{
    if (m_poDatabase)
        m_oJoin.SetDatabase(m_poDatabase);
    m_oJoin.SetFromDesc(_szDesc);
    Set(_eType, _eDataType, _iValue, _fValue, _szValue);
}

void DBS_CCondition::SetCustom(const DBS_CAccessor& _oJoin, void* _pUser, const char* _szName)
{
    CopyJoin(_oJoin);
    m_eType = ECONDITIONTYPE_Custom;
    m_pfnCustomFilter = GetScriptFilter();
    m_pCustomUser = _pUser;
    m_strCustomName = OrEmpty(_szName);
}

void DBS_CCondition::SetInt(int32_t _iValue)
{
    TWK_ASSERT_AS(2, IsIntegerComparison(m_eDataType), "DBS_DataType::IsInt(m_eDataType)", "DBS : Bad parameters !");
    m_iValue = _iValue;
}

void DBS_CCondition::SetFloat(float _fValue)
{
    TWK_ASSERT_AS(2, IsFloatComparison(m_eDataType), "DBS_DataType::IsFloat(m_eDataType)", "DBS : Bad parameters !");
    m_fValue = _fValue;
}

void DBS_CCondition::SetString(const char* _szValue)
{
    TWK_ASSERT_AS(2, m_eDataType == EDATATYPE_String, "m_eDataType==EDATATYPE_String", "DBS : Bad parameters !");
    if (!_szValue)
        return;
    m_strValue.assign(_szValue); // grows the buffer only when the text needs more room
    m_bHasText = true;
    m_bLowerOperandValid = false;
}

void DBS_CCondition::SetListIndex(int32_t _iListIndex)
{
    TWK_ASSERT_AS(2, _iListIndex >= 0, "_iListIndex>=0", "wrong list index");
    if (_iListIndex < 0)
        return;
    if (DBS_DataType::IsInt(m_eDataType))
        m_eDataType = EDATATYPE_ListInt;
    else if (DBS_DataType::IsFloat(m_eDataType))
        m_eDataType = EDATATYPE_ListFloat;
    else
        TWK_ASSERT_AS(2, m_eDataType == EDATATYPE_ListInt || m_eDataType == EDATATYPE_ListFloat,
                      "DBS_DataType::IsInt(m_eDataType)||DBS_DataType::IsFloat(m_eDataType)", "not a list");
    m_iListIndex = _iListIndex;
}

// ---- Tree -------------------------------------------------------------------------------------

DBS_CCondition* DBS_CCondition::GetChild(int32_t _iIndex) const
{
    return (_iIndex >= 0 && _iIndex < m_iNumConditions) ? m_dpoConditions[_iIndex] : nullptr;
}

bool DBS_CCondition::Reaches(const DBS_CCondition* _poNode) const
{
    if (this == _poNode)
        return true;
    for (int32_t i = 0; i < m_iNumConditions; ++i)
        if (m_dpoConditions[i]->Reaches(_poNode))
            return true;
    return false;
}

DBS_CCondition* DBS_CCondition::AddChild(DBS_CCondition* _poCondition)
{
    if (_poCondition && m_bHasCustom)
        TWK_ASSERT_AS(4, _poCondition->m_eType == ECONDITIONTYPE_Custom,
                      "_poCondition->m_eType == ECONDITIONTYPE_Custom",
                      "Warning : You're adding a normal condition after a custom condition. For perf issues you "
                      "should add the custom condition in last");
    TWK_ASSERT_AS(2, _poCondition != nullptr, "_poCondition!=NULL", "null condition");
    if (!_poCondition)
        return nullptr;
    // The overflow node of a spent pool stays unattached (its taking was reported already).
    if (_poCondition->m_bOverflow || m_bOverflow)
        return _poCondition;
    TWK_ASSERT_AS(2, m_iNumConditions < DBS_MAX_CONDITION, "m_iNumConditions<DBS_MAX_CONDITION",
                  String_Format("DBS_MAX_CONDITION too small %d", DBS_MAX_CONDITION));
    if (m_iNumConditions >= DBS_MAX_CONDITION)
        return nullptr;
    // Children are only ever nodes of the same query (a pointer handed back from outside may be
    // anything), and a node never becomes its own descendant (evaluation would never end).
    const bool sameQuery =
        _poCondition->m_poQuery == m_poQuery && (!m_poQuery || m_poQuery->IsOwnCondition(_poCondition));
    TWK_ASSERT_AS(2, sameQuery, "_poCondition->m_poQuery==m_poQuery", "condition of another query");
    if (!sameQuery)
        return nullptr;
    const bool cycle = _poCondition->Reaches(this);
    TWK_ASSERT_AS(2, !cycle, "!_poCondition->Reaches(this)", "condition cycle");
    if (cycle)
        return nullptr;
    m_dpoConditions[m_iNumConditions] = _poCondition;
    if (_poCondition->m_eType == ECONDITIONTYPE_Custom)
        m_bHasCustom = 1;
    ++m_iNumConditions;
    return _poCondition;
}

DBS_CCondition* DBS_CCondition::NewChild()
{
    TWK_ASSERT_AS(2, m_poQuery != nullptr, "m_poQuery!=NULL", "no query");
    return m_poQuery ? m_poQuery->NewCondition() : nullptr;
}

// The helpers return the node they set up even when attaching it was refused, so a caller that
// goes on changing its operands never meets a null node.
DBS_CCondition* DBS_CCondition::AddSetUp(const DBS_CAccessor* _poJoin, const char* _szDesc, int32_t _eType,
                                         int32_t _eDataType, int32_t _iValue, float _fValue, const char* _szValue)
{
    DBS_CCondition* node = NewChild();
    if (!node)
        return nullptr;
    if (_poJoin)
        node->SetWithJoin(*_poJoin, _eType, _eDataType, _iValue, _fValue, _szValue);
    else
        node->SetWithDesc(_szDesc, _eType, _eDataType, _iValue, _fValue, _szValue);
    AddChild(node);
    return node;
}

DBS_CCondition* DBS_CCondition::AddCondition(const DBS_CAccessor& _oJoin, int32_t _eType, int32_t _iValue)
{
    return AddSetUp(&_oJoin, nullptr, _eType, EDATATYPE_Int32, _iValue, 0.0f, nullptr);
}

DBS_CCondition* DBS_CCondition::AddCondition(const DBS_CAccessor& _oJoin, int32_t _eType, float _fValue)
{
    return AddSetUp(&_oJoin, nullptr, _eType, EDATATYPE_Float, 0, _fValue, nullptr);
}

DBS_CCondition* DBS_CCondition::AddCondition(const DBS_CAccessor& _oJoin, int32_t _eType, const char* _szValue)
{
    return AddSetUp(&_oJoin, nullptr, _eType, EDATATYPE_String, 0, 0.0f, _szValue);
}

DBS_CCondition* DBS_CCondition::AddCondition(const char* _szDesc, int32_t _eType, int32_t _iValue)
{
    return AddSetUp(nullptr, _szDesc, _eType, EDATATYPE_Int32, _iValue, 0.0f, nullptr);
}

DBS_CCondition* DBS_CCondition::AddCondition(const char* _szDesc, int32_t _eType, float _fValue)
{
    return AddSetUp(nullptr, _szDesc, _eType, EDATATYPE_Float, 0, _fValue, nullptr);
}

DBS_CCondition* DBS_CCondition::AddCondition(const char* _szDesc, int32_t _eType, const char* _szValue)
{
    return AddSetUp(nullptr, _szDesc, _eType, EDATATYPE_String, 0, 0.0f, _szValue);
}

DBS_CCondition* DBS_CCondition::AddCountCondition(const DBS_CAccessor& _oJoin, int32_t _eType, int32_t _iValue)
{
    return AddSetUp(&_oJoin, nullptr, _eType, EDATATYPE_Count, _iValue, 0.0f, nullptr);
}

DBS_CCondition* DBS_CCondition::AddCustomCondition(const DBS_CAccessor& _oJoin, void* _pUser, const char* _szName)
{
    DBS_CCondition* node = NewChild();
    if (!node)
        return nullptr;
    node->SetCustom(_oJoin, _pUser, _szName);
    AddChild(node);
    return node;
}

DBS_CCondition* DBS_CCondition::AddOperator(int32_t _eType)
{
    TWK_ASSERT_AS(2, m_poQuery != nullptr, "m_poQuery!=NULL", "no query");
    if (!m_poQuery)
        return nullptr;
    DBS_CCondition* node = m_poQuery->AddOperator(_eType);
    AddChild(node);
    return node;
}

// ---- Evaluating -------------------------------------------------------------------------------

int32_t DBS_CCondition::Evaluate(int32_t _iRow)
{
    if (m_bOverflow)
        return 0;
    switch (m_eType)
    {
    case ECONDITIONTYPE_Or:
        for (int32_t i = 0; i < m_iNumConditions; ++i)
            if (m_dpoConditions[i]->Evaluate(_iRow) != 0)
                return 1;
        return m_iNumConditions == 0 ? 1 : 0;
    case ECONDITIONTYPE_And:
        for (int32_t i = 0; i < m_iNumConditions; ++i)
            if (m_dpoConditions[i]->Evaluate(_iRow) == 0)
                return 0;
        return 1;
    case ECONDITIONTYPE_Custom:
    {
        const int32_t key = m_oJoin.GetRow(_iRow, EROW_Index, EROW_Key);
        TWK_ASSERT_AS(2, m_pfnCustomFilter != nullptr, "m_pfnCustomFilter!=NULL", "no condition");
        if (!m_pfnCustomFilter)
            return 0;
        return (static_cast<uint32_t>(m_pfnCustomFilter(key, m_pCustomUser, m_strCustomName.c_str())) & 0xFFu) != 0
                   ? 1
                   : 0;
    }
    default:
        if (IsComparisonKind(m_eType))
            return EvaluateCompare(_iRow);
        TWK_ASSERT_AS(2, false, "0", "no condition");
        return 0;
    }
}

int32_t DBS_CCondition::EvaluateCompare(int32_t _iRow)
{
    const bool integer = IsIntegerComparison(m_eDataType);
    const bool known = integer || IsFloatComparison(m_eDataType) || m_eDataType == EDATATYPE_String;
    if (!known || (m_eType == ECONDITIONTYPE_HasFlag && !integer))
    {
        TWK_ASSERT_AS(2, false, "0", "no condition");
        return 0;
    }
    if (m_eDataType == EDATATYPE_Count)
        return CompareInt(m_eType, m_oJoin.GetCount(_iRow, EROW_Index), m_iValue) ? 1 : 0;

    // A resolution that stops at a list cell gives null: that is no cell to compare either.
    if (!m_oJoin.GetCell(_iRow, EROW_Index, m_oCell, false, false))
    {
        m_oCell.m_poColumn = nullptr;
        m_oCell.m_iRowIndex = -1;
    }
    const DBS_CCell& cell = m_oCell;
    switch (m_eDataType)
    {
    case EDATATYPE_String:
        if (m_eType == ECONDITIONTYPE_Contains)
            return Contains(cell.szGet()) ? 1 : 0;
        return CompareText(m_eType, cell.szGet(), m_bHasText ? m_strValue.c_str() : "") ? 1 : 0;
    case EDATATYPE_ListInt:
    {
        // An element beyond the list reads 0, like a missing cell.
        const bool inList = m_iListIndex < cell.GetListSize();
        return CompareInt(m_eType, inList ? cell.iListGet(m_iListIndex) : 0, m_iValue) ? 1 : 0;
    }
    case EDATATYPE_ListFloat:
    {
        const bool inList = m_iListIndex < cell.GetListSize();
        return CompareFloat(m_eType, inList ? cell.fListGet(m_iListIndex) : 0.0f, m_fValue) ? 1 : 0;
    }
    default:
        if (integer)
            return CompareInt(m_eType, cell.iGet(), m_iValue) ? 1 : 0;
        return CompareFloat(m_eType, cell.fGet(), m_fValue) ? 1 : 0;
    }
}

bool DBS_CCondition::Contains(const char* _szText)
{
    if (!m_bLowerOperandValid)
    {
        LowerUtf8(m_bHasText ? m_strValue.c_str() : "", m_strLowerOperand);
        m_bLowerOperandValid = true;
    }
    if (m_strLowerOperand.empty())
        return true;
    LowerUtf8(_szText, m_strLowerText);
    return m_strLowerText.find(m_strLowerOperand) != std::u32string::npos;
}
