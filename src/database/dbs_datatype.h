#pragma once
// Identifiers and storage types of the database server. The type numbers are stored in
// database files and diffs.
//
// A table id is 1..255 and a column id 0..254; game code names a column, or a whole table, by one
// 16-bit identifier: table id x 256 + column id, where the column byte 0xFF stands for the table.
// Column index 0 of every table holds the primary keys.
#include <cstdint>

enum EDATATYPE : int32_t
{
    EDATATYPE_Int32 = 0,
    EDATATYPE_Float = 1,
    EDATATYPE_String = 2,
    EDATATYPE_Bool = 3,
    EDATATYPE_Int8 = 4,
    EDATATYPE_Int16 = 5,
    EDATATYPE_Double = 6,
    EDATATYPE_ListFloat = 10,
    EDATATYPE_ListInt = 11,
    EDATATYPE_Unknown = 666,
};

constexpr int32_t DBS_MPRIMARY_KEY_COLUMN = 0;
constexpr int32_t DBS_MTABLE_COLUMN_BYTE = 0xFF;

// Keys above this bound are refused: the key index is an array indexed by key, so one huge key
// would allocate gigabytes (a key index holds at most DBS_MMAX_KEY + 1 entries, 64 MiB).
constexpr int32_t DBS_MMAX_KEY = (1 << 24) - 1;

namespace DBS_DataType
{
// Int32, Bool, Int8 and Int16.
constexpr bool IsInt(int32_t type)
{
    return type == EDATATYPE_Int32 || type == EDATATYPE_Bool || type == EDATATYPE_Int8 || type == EDATATYPE_Int16;
}
// Float and Double.
constexpr bool IsFloat(int32_t type) { return type == EDATATYPE_Float || type == EDATATYPE_Double; }
// The family a table reports: integer kinds give Int32, float kinds Float, other values themselves.
constexpr int32_t GetFamily(int32_t type)
{
    return IsInt(type) ? EDATATYPE_Int32 : (IsFloat(type) ? EDATATYPE_Float : type);
}
// True for the values that name a storage (0..6, 10, 11).
constexpr bool IsKnown(int32_t type)
{
    return (type >= EDATATYPE_Int32 && type <= EDATATYPE_Double) || type == EDATATYPE_ListFloat ||
           type == EDATATYPE_ListInt;
}
}

namespace DBS_Id
{
constexpr int32_t Make(int32_t tableId, int32_t columnId) { return ((tableId & 0xFF) << 8) | (columnId & 0xFF); }
constexpr int32_t MakeTable(int32_t tableId) { return Make(tableId, DBS_MTABLE_COLUMN_BYTE); }
constexpr int32_t TableId(int32_t id16) { return (id16 >> 8) & 0xFF; }
constexpr int32_t ColumnId(int32_t id16) { return id16 & 0xFF; }
constexpr bool IsTable(int32_t id16) { return ColumnId(id16) == DBS_MTABLE_COLUMN_BYTE; }
}
