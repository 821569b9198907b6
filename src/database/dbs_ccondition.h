#pragma once
// One node of a query's condition tree. A node either compares one cell, reached from a row of
// the query's base table through its accessor, with a typed operand; or combines its children
// with Or / And; or hands the row's key to a custom filter. Nodes are never allocated one by one:
// each query owns a fixed pool of them plus a root operator node (dbs_cquery.h), and the helpers
// that add children take their nodes from that pool.
#include "database/dbs_caccessor.h"
#include "database/dbs_datatype.h"

#include <cstdint>
#include <string>

class DBS_CDatabase;
class DBS_CQuery;

enum ECONDITIONTYPE : int32_t
{
    ECONDITIONTYPE_None = 0,           // reset node: evaluating it reports "no condition", false
    ECONDITIONTYPE_Equal = 1,
    ECONDITIONTYPE_Different = 2,
    ECONDITIONTYPE_LessThan = 3,
    ECONDITIONTYPE_GreaterThan = 4,
    ECONDITIONTYPE_LessOrEqual = 5,
    ECONDITIONTYPE_GreaterOrEqual = 6,
    ECONDITIONTYPE_HasFlag = 7,        // integer data types: value AND operand is non-zero
    ECONDITIONTYPE_Or = 8,             // operator: any child true (no child: true)
    ECONDITIONTYPE_And = 9,            // operator: every child true (no child: true)
    ECONDITIONTYPE_Contains = 10,      // texts: case-blind substring; other data types: as Equal
    ECONDITIONTYPE_Custom = 11,        // the custom filter decides
};

// Comparison data type beyond the column types: the reference count of the row the accessor
// reaches in its last table, as filled by DBS_CAccessor::Count.
constexpr int32_t EDATATYPE_Count = 12;

// Children of one operator node, and nodes of one query's pool.
constexpr int32_t DBS_MAX_CONDITION = 128;

// The script function a custom condition's filter calls.
inline constexpr const char* DBS_CUSTOM_FILTER_FUNCTION = "Sys_CustomFilter";

class DBS_CCondition
{
public:
    // Filter of a custom node: (row key, user pointer, name) -> keep the row.
    using CustomFilter = bool (*)(int32_t _iKey, void* _pUser, const char* _szName);

    DBS_CCondition();
    ~DBS_CCondition();
    DBS_CCondition(const DBS_CCondition&) = delete;
    DBS_CCondition& operator=(const DBS_CCondition&) = delete;

    // ---- Binding (the owning query calls these when it builds its pool) ---------------------
    void SetDatabase(DBS_CDatabase* _poDatabase);
    void SetQuery(DBS_CQuery* _poQuery) { m_poQuery = _poQuery; }
    void SetType(int32_t _eType) { m_eType = _eType; }

    // ---- Setting up ------------------------------------------------------------------------
    // Kind, data type and both number operands; the text too for EDATATYPE_String. The operand
    // kind is checked against the accessor's data type (reports only).
    void Set(int32_t _eType, int32_t _eDataType, int32_t _iValue, float _fValue, const char* _szValue);
    // Copies the accessor, rebinds the copy to the node's database, then Set.
    void SetWithJoin(const DBS_CAccessor& _oJoin, int32_t _eType, int32_t _eDataType, int32_t _iValue, float _fValue,
                     const char* _szValue);
    // The accessor from a description ("table.column.table.column"), then Set.
    void SetWithDesc(const char* _szDesc, int32_t _eType, int32_t _eDataType, int32_t _iValue, float _fValue,
                     const char* _szValue);
    // A custom node: the installed script filter decides with the user pointer and name.
    void SetCustom(const DBS_CAccessor& _oJoin, void* _pUser, const char* _szName);
    // Changing one operand of a node already set up (reports a data type of another kind and
    // stores the operand all the same; a null text keeps the old one).
    void SetInt(int32_t _iValue);
    void SetFloat(float _fValue);
    void SetString(const char* _szValue);
    // Compares the element at that index of a list cell: integer conditions become ListInt,
    // float conditions ListFloat.
    void SetListIndex(int32_t _iListIndex);

    // ---- Tree ------------------------------------------------------------------------------
    // Attaches a node of the same query under this operator node; returns it, or null when it
    // was refused (null, full, foreign, the overflow node, or a node that would close a cycle).
    DBS_CCondition* AddChild(DBS_CCondition* _poCondition);

    // Helpers that take a fresh node from the owning query, set it up and attach it.
    DBS_CCondition* AddCondition(const DBS_CAccessor& _oJoin, int32_t _eType, int32_t _iValue);
    DBS_CCondition* AddCondition(const DBS_CAccessor& _oJoin, int32_t _eType, float _fValue);
    DBS_CCondition* AddCondition(const DBS_CAccessor& _oJoin, int32_t _eType, const char* _szValue);
    DBS_CCondition* AddCondition(const char* _szDesc, int32_t _eType, int32_t _iValue);
    DBS_CCondition* AddCondition(const char* _szDesc, int32_t _eType, float _fValue);
    DBS_CCondition* AddCondition(const char* _szDesc, int32_t _eType, const char* _szValue);
    DBS_CCondition* AddCountCondition(const DBS_CAccessor& _oJoin, int32_t _eType, int32_t _iValue);
    DBS_CCondition* AddCustomCondition(const DBS_CAccessor& _oJoin, void* _pUser, const char* _szName);
    DBS_CCondition* AddOperator(int32_t _eType);

    // ---- Evaluating ------------------------------------------------------------------------
    // Non-zero when the row (an index of the query's base table) passes.
    int32_t Evaluate(int32_t _iRow);

    // Back to the empty state; children are detached, not reset.
    void Reset();

    // ---- Describing ------------------------------------------------------------------------
    DBS_CAccessor* m_fn_poGetJoin() { return &m_oJoin; }
    int32_t GetDataType() const { return m_eDataType; }
    int32_t GetType() const { return m_eType; }
    int32_t GetInt() const { return m_iValue; }
    float GetFloat() const { return m_fValue; }
    const char* GetString() const { return m_bHasText ? m_strValue.c_str() : nullptr; }
    int32_t GetListIndex() const { return m_iListIndex; }
    int32_t GetNumConditions() const { return m_iNumConditions; }
    DBS_CCondition* GetChild(int32_t _iIndex) const;
    DBS_CQuery* GetQuery() const { return m_poQuery; }
    DBS_CDatabase* GetDatabase() const { return m_poDatabase; }
    bool HasCustomChild() const { return m_bHasCustom != 0; }

    // The node a query hands out once its pool is spent: it is never attached and evaluates
    // false, so callers that go on setting it up do no harm.
    void MakeOverflowNode() { m_bOverflow = true; }
    bool IsOverflowNode() const { return m_bOverflow; }

    // ---- The script filter -----------------------------------------------------------------
    // The filter SetCustom installs: the script side plugs in a function that calls the script
    // function DBS_CUSTOM_FILTER_FUNCTION. Until then (and after a reset) the stand-in reports
    // that no program is compiled and keeps no row. Null restores the stand-in.
    static void SetScriptFilter(CustomFilter _pfnFilter);
    static CustomFilter GetScriptFilter();
    static void ResetScriptFilterForTests() { SetScriptFilter(nullptr); }

private:
    DBS_CCondition* NewChild();
    // A fresh node set up from the accessor (or, without one, the description), then attached.
    DBS_CCondition* AddSetUp(const DBS_CAccessor* _poJoin, const char* _szDesc, int32_t _eType, int32_t _eDataType,
                             int32_t _iValue, float _fValue, const char* _szValue);
    bool Reaches(const DBS_CCondition* _poNode) const;
    int32_t EvaluateCompare(int32_t _iRow);
    bool Contains(const char* _szText);
    void CopyJoin(const DBS_CAccessor& _oJoin);

    DBS_CDatabase* m_poDatabase = nullptr;
    DBS_CQuery* m_poQuery = nullptr;
    int32_t m_eType = ECONDITIONTYPE_None;
    DBS_CAccessor m_oJoin;
    int32_t m_eDataType = EDATATYPE_Unknown;
    int32_t m_iValue = 0;
    float m_fValue = 0.0f;
    std::string m_strValue;   // the text operand, meaningful when m_bHasText
    bool m_bHasText = false;
    int32_t m_bHasCustom = 0;
    CustomFilter m_pfnCustomFilter = nullptr;
    void* m_pCustomUser = nullptr;
    std::string m_strCustomName;
    int32_t m_iListIndex = 0;
    int32_t m_iNumConditions = 0;
    DBS_CCondition* m_dpoConditions[DBS_MAX_CONDITION] = {};

    bool m_bOverflow = false;
    DBS_CCell m_oCell;                  // scratch cell of the comparisons
    std::u32string m_strLowerOperand;   // Contains: the operand lower-cased, kept between rows
    bool m_bLowerOperandValid = false;
    std::u32string m_strLowerText;      // Contains: the cell text lower-cased (buffer reused)
};
