#pragma once
// Row indexes of a table in the order of a value read from each row, without touching the
// table's own sort order. The order is stable: rows with equal values keep their row order.
#include "database/dbs_caccessor.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// _fnValue(row index) gives the value; _fnBefore(a, b) is true when value a comes first.
template <typename Value, typename Before>
std::vector<int32_t> GM2_RowsOrderedBy(const DBS_CAccessor& _oTable, Value _fnValue, Before _fnBefore)
{
    std::vector<int32_t> rows(static_cast<size_t>(std::max(_oTable.GetNumRows(), 0)));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = static_cast<int32_t>(i);
    std::stable_sort(rows.begin(), rows.end(), [&](int32_t a, int32_t b) { return _fnBefore(_fnValue(a), _fnValue(b)); });
    return rows;
}

// Deletes the rows of a table accessor whose row index _fnWhere(index) accepts (marked first,
// then removed at once); true when any row went.
template <typename Where>
bool GM2_DeleteRowsWhere(DBS_CAccessor& _oTable, Where _fnWhere)
{
    bool any = false;
    for (int32_t row = 0; row < _oTable.GetNumRows(); ++row)
        if (_fnWhere(row))
        {
            _oTable.DeleteRow(row, EROW_Index);
            any = true;
        }
    if (any)
        _oTable.DeleteNow();
    return any;
}

// The same over a whole table of the database.
template <typename Where>
bool GM2_DeleteTableRowsWhere(DBS_CDatabase* _poDatabase, int32_t _iTable, Where _fnWhere)
{
    DBS_CAccessor table(_poDatabase, _iTable);
    return GM2_DeleteRowsWhere(table, _fnWhere);
}
