// Script functions of joins (the manager's accessors): their life and properties, cells read and
// written through them, searches, and rows through the databases' own temporary accessors.
#include "foundation/strings.h"
#include "scriptlib/database_library_call.h"

#include <algorithm>
#include <string>

namespace
{
// ---- Joins, their life and their properties ---------------------------------------------------

// Join ids hold at most this many 16-bit ids after the database.
constexpr uint32_t MAX_JOIN_IDS = 8;

// The database index and the ids of Join and Join_Constructor2: between 2 and 8 parameters;
// extra parameters are reported and ignored, the missing ids are 0.
void ReadJoinIds(const DBS_CScriptCall& c, int32_t (&_aiIds)[MAX_JOIN_IDS])
{
    const uint32_t numParams = c.NumParams();
    TWK_ASSERT_AS(2, numParams <= MAX_JOIN_IDS, "_iNbParam<=8", "too much args");
    TWK_ASSERT_AS(2, numParams >= 2, "_iNbParam>=2", "not enough args");
    std::fill(std::begin(_aiIds), std::end(_aiIds), 0);
    const uint32_t numIds = std::min(numParams, MAX_JOIN_IDS) - std::min(numParams, 1u);
    for (uint32_t i = 0; i < numIds; ++i)
        _aiIds[i] = c.Int(i + 1);
}

DBS_SCRIPT_HANDLER(Join)
{
    int32_t ids[MAX_JOIN_IDS];
    ReadJoinIds(c, ids);
    c.SetInt(c.Manager().GetTempJoin(c.Int(0), ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6], ids[7]));
}

DBS_SCRIPT_HANDLER(Join_Constructor2)
{
    int32_t ids[MAX_JOIN_IDS];
    ReadJoinIds(c, ids);
    c.SetInt(c.Manager().CreateJoin(c.Int(0), ids[0], ids[1], ids[2], ids[3], ids[4], ids[5], ids[6], ids[7]));
}

DBS_SCRIPT_HANDLER(Join_Constructor)
{
    c.SetInt(c.Manager().CreateJoinFromDesc(c.Int(0), c.Text(1)));
}

DBS_SCRIPT_HANDLER(Join_Destructor)
{
    c.Manager().DeleteJoin(c.Int(0));
    c.SetInt(0);
}

DBS_SCRIPT_HANDLER(Join_Find)
{
    c.SetInt(c.Manager().FindJoin(c.Text(0), c.Int(1)));
}

DBS_SCRIPT_HANDLER(Join_GetNumRows)
{
    DBS_CAccessor* join = c.Join(0);
    c.SetInt(join ? join->GetNumRows() : 0);
}

DBS_SCRIPT_HANDLER(Join_GetDatabase)
{
    DBS_CAccessor* join = c.Join(0);
    c.SetInt(join ? c.Manager().GetDatabaseIndex(join->GetDatabase()) : 0);
}

DBS_SCRIPT_HANDLER(Join_GetDesc)
{
    DBS_CAccessor* join = c.Join(0);
    c.SetText(join ? join->GetDesc() : "");
}

DBS_SCRIPT_HANDLER(Join_Combine)
{
    DBS_CAccessor* join = c.Join(0);
    DBS_CAccessor* other = c.Join(1);
    if (join && other)
        join->Combine(*other, ECOMBINETYPE_Chain);
}

DBS_SCRIPT_HANDLER(Join_GetRow)
{
    DBS_CAccessor* join = c.Join(0);
    c.SetInt(join ? join->GetRow(c.Int(1), c.Int(2), c.Int(3)) : 0);
}

DBS_SCRIPT_HANDLER(Join_GetSortDirection)
{
    DBS_CAccessor* join = c.Join(0);
    c.SetInt(join ? join->GetTableSortDirection() : 0);
}

DBS_SCRIPT_HANDLER(Join_GetDataType)
{
    DBS_CAccessor* join = c.Join(0);
    c.SetInt(join ? join->GetDataType() : EDATATYPE_Unknown);
}

DBS_SCRIPT_HANDLER(Join_GetDataDesc)
{
    DBS_CAccessor* join = c.Join(0);
    c.SetText(join ? join->GetDataDesc() : "");
}

DBS_SCRIPT_HANDLER(Join_GetLastTableColumnId)
{
    DBS_CAccessor* join = c.Join(0);
    c.SetInt(join ? join->GetLastTableColumnId() : 0);
}

DBS_SCRIPT_HANDLER(Join_Sort)
{
    // The accessor keeps the direction and is the current sort accessor while its first table sorts.
    if (DBS_CAccessor* join = c.Join(0))
        join->Sort(c.Int(1));
    c.SetInt(0);
}

DBS_SCRIPT_HANDLER(Join_Count)
{
    if (DBS_CAccessor* join = c.Join(0))
        join->Count();
    c.SetInt(0);
}

DBS_SCRIPT_HANDLER(Join_GetCount)
{
    DBS_CAccessor* join = c.Join(0);
    c.SetInt(join ? join->GetCount(c.Int(1), c.Int(2)) : 0);
}

DBS_SCRIPT_HANDLER(Join_Copy)
{
    if (DBS_CAccessor* join = c.Join(0))
        join->Copy(c.Int(1), c.Int(2));
    c.SetInt(0);
}

// ---- Cells through a join ---------------------------------------------------------------------
// Parameters: join, row kind, row, then the function's own.

DBS_SCRIPT_HANDLER(Join_iGet)
{
    c.CheckNumParams(3);
    DBS_CAccessor* join = c.Join(0);
    c.SetInt(join ? join->iGet(c.Int(1), c.Int(2)) : 0);
}

DBS_SCRIPT_HANDLER(Join_fGet)
{
    c.CheckNumParams(3);
    DBS_CAccessor* join = c.Join(0);
    c.SetFloat(join ? join->fGet(c.Int(1), c.Int(2)) : 0.0f);
}

DBS_SCRIPT_HANDLER(Join_szGet)
{
    c.CheckNumParams(3);
    DBS_CAccessor* join = c.Join(0);
    c.SetText(join ? join->szGet(c.Int(1), c.Int(2)) : "");
}

DBS_SCRIPT_HANDLER(Join_GetListSize)
{
    c.CheckNumParams(3);
    DBS_CAccessor* join = c.Join(0);
    c.SetInt(join ? join->GetListSize(c.Int(1), c.Int(2)) : 0);
}

// True when the element lies in the list cell the join reaches; reports an access outside it.
bool IsListElement(DBS_CAccessor* _poJoin, int32_t _eRowType, int32_t _iRow, int32_t _iElement)
{
    const int32_t size = _poJoin ? _poJoin->GetListSize(_eRowType, _iRow) : 0;
    const bool inside = _iElement >= 0 && _iElement < size;
    TWK_ASSERT_AS(2, !_poJoin || inside, "_iElement>=0 && _iElement<iSize", "OUT OF BOUNDS ILIST ACCESS !");
    return _poJoin && inside;
}

DBS_SCRIPT_HANDLER(Join_iListGet)
{
    c.CheckNumParams(4);
    c.SetInt(0);
    DBS_CAccessor* join = c.Join(0);
    const int32_t kind = c.Int(1), row = c.Int(2), element = c.Int(3);
    if (IsListElement(join, kind, row, element))
        c.SetInt(join->iListGet(kind, row, element));
}

DBS_SCRIPT_HANDLER(Join_fListGet)
{
    c.CheckNumParams(4);
    c.SetFloat(0.0f);
    DBS_CAccessor* join = c.Join(0);
    const int32_t kind = c.Int(1), row = c.Int(2), element = c.Int(3);
    if (IsListElement(join, kind, row, element))
        c.SetFloat(join->fListGet(kind, row, element));
}

// The write functions: the count check, the join of parameter 0, the write, the result 0 (none
// for those without result).
template <typename Write> void WriteThroughJoin(const DBS_CScriptCall& c, uint32_t _uiNumParams, Write _oWrite,
                                                bool _bResult = true)
{
    c.CheckNumParams(_uiNumParams);
    if (DBS_CAccessor* join = c.Join(0))
        _oWrite(*join);
    if (_bResult)
        c.SetInt(0);
}

DBS_SCRIPT_HANDLER(Join_iSet)
{
    WriteThroughJoin(c, 4, [&](DBS_CAccessor& join) { join.iSet(c.Int(1), c.Int(2), c.Int(3)); });
}

DBS_SCRIPT_HANDLER(Join_fSet)
{
    WriteThroughJoin(c, 4, [&](DBS_CAccessor& join) { join.fSet(c.Int(1), c.Int(2), c.Float(3)); });
}

DBS_SCRIPT_HANDLER(Join_szSet)
{
    WriteThroughJoin(c, 4, [&](DBS_CAccessor& join) { join.szSet(c.Int(1), c.Int(2), c.Text(3)); });
}

DBS_SCRIPT_HANDLER(Join_iSetAllRows)
{
    WriteThroughJoin(c, 2, [&](DBS_CAccessor& join) { join.iSetAllRows(c.Int(1)); });
}

DBS_SCRIPT_HANDLER(Join_fSetAllRows)
{
    WriteThroughJoin(c, 2, [&](DBS_CAccessor& join) { join.fSetAllRows(c.Float(1)); });
}

DBS_SCRIPT_HANDLER(Join_szSetAllRows)
{
    WriteThroughJoin(c, 2, [&](DBS_CAccessor& join) { join.szSetAllRows(c.Text(1)); });
}

DBS_SCRIPT_HANDLER(Join_iAdd)
{
    WriteThroughJoin(c, 4, [&](DBS_CAccessor& join) { join.iAdd(c.Int(1), c.Int(2), c.Int(3)); });
}

DBS_SCRIPT_HANDLER(Join_fAdd)
{
    WriteThroughJoin(c, 4, [&](DBS_CAccessor& join) { join.fAdd(c.Int(1), c.Int(2), c.Float(3)); });
}

DBS_SCRIPT_HANDLER(Join_SetListSize)
{
    WriteThroughJoin(c, 4, [&](DBS_CAccessor& join) { join.SetListSize(c.Int(1), c.Int(2), c.Int(3)); }, false);
}

DBS_SCRIPT_HANDLER(Join_iListSet)
{
    WriteThroughJoin(c, 5, [&](DBS_CAccessor& join) { join.iListSet(c.Int(1), c.Int(2), c.Int(3), c.Int(4)); });
}

DBS_SCRIPT_HANDLER(Join_fListSet)
{
    WriteThroughJoin(c, 5, [&](DBS_CAccessor& join) { join.fListSet(c.Int(1), c.Int(2), c.Int(3), c.Float(4)); });
}

// ---- Searching through a join -----------------------------------------------------------------

DBS_SCRIPT_HANDLER(Join_FindConstant)
{
    c.CheckNumParams(3);
    DBS_CAccessor* join = c.Join(0);
    const int32_t rowKind = c.Int(1);
    const char* text = c.Text(2);
    if (!join)
        return;
    TWK_ASSERT_AS(2, join->GetLength() == 1, "poJoin->GetLength()==1",
                  String_Format("Join_FindConstant expects simple access got %s", join->GetDesc()));
    const DBS_CTable* table = join->GetLength() > 0 ? join->GetTable() : nullptr;
    const std::string key = std::string(table ? table->GetName() : "") + "_" + text;
    int32_t value = 0;
    if (!c.Library().FindCachedConstant(key, value))
    {
        value = join->szFind(EROW_Key, text, 0);
        c.Library().StoreConstant(key, value);
    }
    c.SetInt(value > 0 ? join->GetRow(value, EROW_Key, rowKind) : value);
}

// The start row of the Find functions: the optional fourth parameter, 0 without it.
int32_t StartRow(const DBS_CScriptCall& c)
{
    TWK_ASSERT_AS(2, c.NumParams() == 3 || c.NumParams() == 4, "_iNbParam==3 || _iNbParam==4",
                  "Pas le bon nombre de params");
    return c.NumParams() >= 4 ? c.Int(3) : 0;
}

DBS_SCRIPT_HANDLER(Join_fFind)
{
    const int32_t start = StartRow(c);
    DBS_CAccessor* join = c.Join(0);
    c.SetInt(join ? join->fFind(c.Int(1), c.Float(2), start) : 0);
}

DBS_SCRIPT_HANDLER(Join_iFind)
{
    const int32_t start = StartRow(c);
    DBS_CAccessor* join = c.Join(0);
    c.SetInt(join ? join->iFind(c.Int(1), c.Int(2), start) : 0);
}

DBS_SCRIPT_HANDLER(Join_szFind)
{
    const int32_t start = StartRow(c);
    DBS_CAccessor* join = c.Join(0);
    c.SetInt(join ? join->szFind(c.Int(1), c.Text(2), start) : 0);
}

DBS_SCRIPT_HANDLER(Join_iListFind)
{
    c.CheckNumParams(4);
    DBS_CAccessor* join = c.Join(0);
    c.SetInt(join ? join->iListFind(c.Int(1), c.Int(2), c.Int(3)) : -1);
}

// ---- Rows through a temporary accessor of the database ----------------------------------------
// Parameters: database, id, then the function's own.

DBS_SCRIPT_HANDLER(DB_GetNumRows)
{
    DBS_CAccessor* accessor = c.RingAccessor(0, 1);
    c.SetInt(accessor ? accessor->GetNumRows() : 0);
}

DBS_SCRIPT_HANDLER(DB_GetRow)
{
    DBS_CAccessor* accessor = c.RingAccessor(0, 1);
    c.SetInt(accessor ? accessor->GetRow(c.Int(3), c.Int(2), c.Int(4)) : 0);
}

DBS_SCRIPT_HANDLER(DB_IsKey)
{
    DBS_CAccessor* accessor = c.RingAccessor(0, 1);
    c.SetInt(accessor && accessor->IsKey(c.Int(2)) ? 1 : 0);
}

DBS_SCRIPT_HANDLER(DB_IsValidColumnId)
{
    DBS_CDatabase* database = c.Database(0);
    const int32_t id = c.Int(1);
    DBS_CTable* table = database ? database->GetTable(id) : nullptr;
    c.SetInt(table && table->HasColumnId(id) ? 1 : 0);
}

DBS_SCRIPT_HANDLER(DB_AddRow)
{
    DBS_CAccessor* accessor = c.RingAccessor(0, 1);
    c.SetInt(accessor ? accessor->AddRow(c.Int(2), 0) : -1);
}

DBS_SCRIPT_HANDLER(DB_AddRowSpecificKey)
{
    DBS_CAccessor* accessor = c.RingAccessor(0, 1);
    c.SetInt(accessor ? accessor->AddRow(c.Int(2), c.Int(3)) : -1);
}

DBS_SCRIPT_HANDLER(DB_AddAndCopyRow)
{
    DBS_CAccessor* accessor = c.RingAccessor(0, 1);
    const int32_t key = c.Int(2);
    DBS_CAccessor* source = c.RingAccessor(3, 4);
    const int32_t sourceKind = c.Int(5), sourceRow = c.Int(6);
    c.SetInt(accessor && source ? accessor->AddAndCopyRow(source, sourceKind, sourceRow, key) : -1);
}

DBS_SCRIPT_HANDLER(DB_DeleteRow)
{
    if (DBS_CAccessor* accessor = c.RingAccessor(0, 1))
        accessor->DeleteRow(c.Int(3), c.Int(2));
}

DBS_SCRIPT_HANDLER(DB_DeleteNow)
{
    if (DBS_CAccessor* accessor = c.RingAccessor(0, 1))
        accessor->DeleteNow();
}

DBS_SCRIPT_HANDLER(DB_DeleteAllRows)
{
    if (DBS_CAccessor* accessor = c.RingAccessor(0, 1))
        accessor->DeleteAllRows();
}

constexpr ScriptLib_SFunction s_aoFunctions[] = {
    {"Join", Join},
    {"Join_Constructor2", Join_Constructor2},
    {"Join_Constructor", Join_Constructor},
    {"Join_Destructor", Join_Destructor},
    {"Join_Find", Join_Find},
    {"Join_GetNumRows", Join_GetNumRows},
    {"Join_GetDatabase", Join_GetDatabase},
    {"Join_GetDesc", Join_GetDesc},
    {"Join_Combine", Join_Combine},
    {"Join_GetRow", Join_GetRow},
    {"Join_GetSortDirection", Join_GetSortDirection},
    {"Join_GetDataType", Join_GetDataType},
    {"Join_GetDataDesc", Join_GetDataDesc},
    {"Join_GetLastTableColumnId", Join_GetLastTableColumnId},
    {"Join_Sort", Join_Sort},
    {"Join_Count", Join_Count},
    {"Join_GetCount", Join_GetCount},
    {"Join_Copy", Join_Copy},
    {"Join_iGet", Join_iGet},
    {"Join_fGet", Join_fGet},
    {"Join_szGet", Join_szGet},
    {"Join_GetListSize", Join_GetListSize},
    {"Join_iListGet", Join_iListGet},
    {"Join_fListGet", Join_fListGet},
    {"Join_iSet", Join_iSet},
    {"Join_fSet", Join_fSet},
    {"Join_szSet", Join_szSet},
    {"Join_iSetAllRows", Join_iSetAllRows},
    {"Join_fSetAllRows", Join_fSetAllRows},
    {"Join_szSetAllRows", Join_szSetAllRows},
    {"Join_iAdd", Join_iAdd},
    {"Join_fAdd", Join_fAdd},
    {"Join_SetListSize", Join_SetListSize},
    {"Join_iListSet", Join_iListSet},
    {"Join_fListSet", Join_fListSet},
    {"Join_FindConstant", Join_FindConstant},
    {"Join_fFind", Join_fFind},
    {"Join_iFind", Join_iFind},
    {"Join_szFind", Join_szFind},
    {"Join_iListFind", Join_iListFind},
    {"DB_GetNumRows", DB_GetNumRows},
    {"DB_GetRow", DB_GetRow},
    {"DB_IsKey", DB_IsKey},
    {"DB_IsValidColumnId", DB_IsValidColumnId},
    {"DB_AddRow", DB_AddRow},
    {"DB_AddRowSpecificKey", DB_AddRowSpecificKey},
    {"DB_AddAndCopyRow", DB_AddAndCopyRow},
    {"DB_DeleteRow", DB_DeleteRow},
    {"DB_DeleteNow", DB_DeleteNow},
    {"DB_DeleteAllRows", DB_DeleteAllRows},
};
}  // namespace

std::span<const ScriptLib_SFunction> DBS_ScriptLibrary_JoinFunctions()
{
    return s_aoFunctions;
}
