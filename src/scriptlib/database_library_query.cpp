// Script functions of queries and their condition trees. Nodes go to scripts as object values
// and come back checked (DBS_ScriptLibrary::GetNode).
#include "database/dbs_ccondition.h"
#include "scriptlib/database_library_call.h"

namespace
{
DBS_SCRIPT_HANDLER(Query_Constructor)
{
    c.SetInt(c.Manager().CreateQuery(c.Int(0)));
}

DBS_SCRIPT_HANDLER(Query_Destructor)
{
    if (c.RefusedDuringFilter("Query_Destructor"))
        return;
    c.Manager().DeleteQuery(c.Int(0));
    c.Library().ForgetDeadNodes();
}

DBS_SCRIPT_HANDLER(Query_Create)
{
    if (c.RefusedDuringFilter("Query_Create"))
    {
        c.SetInt(0);
        return;
    }
    c.Manager().CreateObsoleteQuery(c.Int(0), c.Int(1));
    c.Library().ForgetDeadNodes();
    c.SetInt(0);
}

DBS_SCRIPT_HANDLER(Query_SelectTable)
{
    if (DBS_CQuery* query = c.Query(0))
        query->AddTable(c.Text(1));
    c.SetInt(0);
}

DBS_SCRIPT_HANDLER(Query_Select)
{
    DBS_CQuery* query = c.Query(0);
    DBS_CAccessor* join = c.Join(1);
    if (query && join)
        query->AddTable(*join);
    c.SetInt(0);
}

DBS_SCRIPT_HANDLER(Query_Execute)
{
    if (c.RefusedDuringFilter("Query_Execute"))
        return;
    // The conditions and the root operator (back to And) are reset after the run.
    if (DBS_CQuery* query = c.Query(0))
        query->Execute(false);
}

DBS_SCRIPT_HANDLER(Query_ExecuteKeepCondition)
{
    if (c.RefusedDuringFilter("Query_ExecuteKeepCondition"))
        return;
    if (DBS_CQuery* query = c.Query(0))
        query->Execute(true);
}

DBS_SCRIPT_HANDLER(Query_SetRootOperator)
{
    if (DBS_CQuery* query = c.Query(0))
        c.SetNode(query->SetRootOperator(c.Int(1)));
}

DBS_SCRIPT_HANDLER(Query_GetRootOperator)
{
    if (DBS_CQuery* query = c.Query(0))
        c.SetNode(query->GetRootOperator());
}

// Query_SelectWhere...: (query, description, operand) adds one comparison under the root.
template <typename T> T Operand(const DBS_CScriptCall& c, uint32_t _uiIndex);
template <> int32_t Operand<int32_t>(const DBS_CScriptCall& c, uint32_t _uiIndex) { return c.Int(_uiIndex); }
template <> float Operand<float>(const DBS_CScriptCall& c, uint32_t _uiIndex) { return c.Float(_uiIndex); }
template <> const char* Operand<const char*>(const DBS_CScriptCall& c, uint32_t _uiIndex) { return c.Text(_uiIndex); }

template <typename T, DBS_CCondition* (DBS_CQuery::*Select)(const char*, T)>
void SelectWhere(const DBS_CScriptCall& c)
{
    DBS_CQuery* query = c.Query(0);
    const char* desc = c.Text(1);
    const T value = Operand<T>(c, 2);
    if (query)
        (query->*Select)(desc, value);
    c.SetInt(0);
}

DBS_SCRIPT_HANDLER(Query_SelectWhereIntEqual)
{
    SelectWhere<int32_t, &DBS_CQuery::SelectWhereIntEqual>(c);
}

DBS_SCRIPT_HANDLER(Query_SelectWhereIntDifferent)
{
    SelectWhere<int32_t, &DBS_CQuery::SelectWhereIntDifferent>(c);
}

DBS_SCRIPT_HANDLER(Query_SelectWhereIntLessThan)
{
    SelectWhere<int32_t, &DBS_CQuery::SelectWhereIntLessThan>(c);
}

DBS_SCRIPT_HANDLER(Query_SelectWhereIntGreaterThan)
{
    SelectWhere<int32_t, &DBS_CQuery::SelectWhereIntGreaterThan>(c);
}

DBS_SCRIPT_HANDLER(Query_SelectWhereIntHasFlag)
{
    SelectWhere<int32_t, &DBS_CQuery::SelectWhereIntHasFlag>(c);
}

DBS_SCRIPT_HANDLER(Query_SelectWhereFloatGreaterThan)
{
    SelectWhere<float, &DBS_CQuery::SelectWhereFloatGreaterThan>(c);
}

DBS_SCRIPT_HANDLER(Query_SelectWhereStringEqual)
{
    SelectWhere<const char*, &DBS_CQuery::SelectWhereStringEqual>(c);
}

DBS_SCRIPT_HANDLER(Query_SelectWhereStringDifferent)
{
    SelectWhere<const char*, &DBS_CQuery::SelectWhereStringDifferent>(c);
}

// ---- Operator and condition nodes -------------------------------------------------------------

DBS_SCRIPT_HANDLER(Operator_Reset)
{
    if (c.RefusedDuringFilter("Operator_Reset"))
        return;
    if (DBS_CCondition* node = c.Node(0))
        node->Reset();
}

DBS_SCRIPT_HANDLER(Operator_Add_OperatorCondition)
{
    if (DBS_CCondition* node = c.Node(0))
        c.SetNode(node->AddOperator(c.Int(1)));
}

// The Operator functions on a join: the node of parameter 0 and the join of parameter 1, both
// there, make the new node, which is the result.
template <typename Add> void AddWithJoin(const DBS_CScriptCall& c, Add _oAdd)
{
    DBS_CCondition* node = c.Node(0);
    DBS_CAccessor* join = node ? c.Join(1) : nullptr;
    if (node && join)
        c.SetNode(_oAdd(*node, *join));
}

// A list condition compares the element of parameter 4.
DBS_CCondition* WithListIndex(DBS_CCondition* _poNode, int32_t _iElement)
{
    if (_poNode)
        _poNode->SetListIndex(_iElement);
    return _poNode;
}

DBS_SCRIPT_HANDLER(Operator_iAddCondition)
{
    AddWithJoin(c, [&](DBS_CCondition& node, DBS_CAccessor& join) {
        return node.AddCondition(join, c.Int(2), c.Int(3));
    });
}

DBS_SCRIPT_HANDLER(Operator_fAddCondition)
{
    AddWithJoin(c, [&](DBS_CCondition& node, DBS_CAccessor& join) {
        return node.AddCondition(join, c.Int(2), c.Float(3));
    });
}

DBS_SCRIPT_HANDLER(Operator_szAddCondition)
{
    AddWithJoin(c, [&](DBS_CCondition& node, DBS_CAccessor& join) {
        return node.AddCondition(join, c.Int(2), c.Text(3));
    });
}

DBS_SCRIPT_HANDLER(Operator_iListAddCondition)
{
    AddWithJoin(c, [&](DBS_CCondition& node, DBS_CAccessor& join) {
        return WithListIndex(node.AddCondition(join, c.Int(2), c.Int(3)), c.Int(4));
    });
}

DBS_SCRIPT_HANDLER(Operator_fListAddCondition)
{
    AddWithJoin(c, [&](DBS_CCondition& node, DBS_CAccessor& join) {
        return WithListIndex(node.AddCondition(join, c.Int(2), c.Float(3)), c.Int(4));
    });
}

DBS_SCRIPT_HANDLER(Operator_CountAddCondition)
{
    AddWithJoin(c, [&](DBS_CCondition& node, DBS_CAccessor& join) {
        return node.AddCountCondition(join, c.Int(2), c.Int(3));
    });
}

DBS_SCRIPT_HANDLER(Operator_Add_iCondition)
{
    if (DBS_CCondition* node = c.Node(0))
        c.SetNode(node->AddCondition(c.Text(1), c.Int(2), c.Int(3)));
}

DBS_SCRIPT_HANDLER(Operator_Add_fCondition)
{
    if (DBS_CCondition* node = c.Node(0))
        c.SetNode(node->AddCondition(c.Text(1), c.Int(2), c.Float(3)));
}

DBS_SCRIPT_HANDLER(Condition_iSet)
{
    if (DBS_CCondition* node = c.Node(0))
        node->SetInt(c.Int(1));
}

DBS_SCRIPT_HANDLER(Condition_fSet)
{
    if (DBS_CCondition* node = c.Node(0))
        node->SetFloat(c.Float(1));
}

DBS_SCRIPT_HANDLER(Condition_szSet)
{
    if (DBS_CCondition* node = c.Node(0))
        node->SetString(c.Text(1));
}

constexpr ScriptLib_SFunction s_aoFunctions[] = {
    {"Query_Constructor", Query_Constructor},
    {"Query_Destructor", Query_Destructor},
    {"Query_Create", Query_Create},
    {"Query_SelectTable", Query_SelectTable},
    {"Query_Select", Query_Select},
    {"Query_Execute", Query_Execute},
    {"Query_ExecuteKeepCondition", Query_ExecuteKeepCondition},
    {"Query_SetRootOperator", Query_SetRootOperator},
    {"Query_GetRootOperator", Query_GetRootOperator},
    {"Query_SelectWhereIntEqual", Query_SelectWhereIntEqual},
    {"Query_SelectWhereIntDifferent", Query_SelectWhereIntDifferent},
    {"Query_SelectWhereIntLessThan", Query_SelectWhereIntLessThan},
    {"Query_SelectWhereIntGreaterThan", Query_SelectWhereIntGreaterThan},
    {"Query_SelectWhereIntHasFlag", Query_SelectWhereIntHasFlag},
    {"Query_SelectWhereFloatGreaterThan", Query_SelectWhereFloatGreaterThan},
    {"Query_SelectWhereStringEqual", Query_SelectWhereStringEqual},
    {"Query_SelectWhereStringDifferent", Query_SelectWhereStringDifferent},
    {"Operator_Reset", Operator_Reset},
    {"Operator_Add_OperatorCondition", Operator_Add_OperatorCondition},
    {"Operator_iAddCondition", Operator_iAddCondition},
    {"Operator_fAddCondition", Operator_fAddCondition},
    {"Operator_szAddCondition", Operator_szAddCondition},
    {"Operator_iListAddCondition", Operator_iListAddCondition},
    {"Operator_fListAddCondition", Operator_fListAddCondition},
    {"Operator_CountAddCondition", Operator_CountAddCondition},
    {"Operator_Add_iCondition", Operator_Add_iCondition},
    {"Operator_Add_fCondition", Operator_Add_fCondition},
    {"Condition_iSet", Condition_iSet},
    {"Condition_fSet", Condition_fSet},
    {"Condition_szSet", Condition_szSet},
};
}  // namespace

std::span<const ScriptLib_SFunction> DBS_ScriptLibrary_QueryFunctions()
{
    return s_aoFunctions;
}
