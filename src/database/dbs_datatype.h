#pragma once
// Storage types of database columns. The numbers are stored in database files and diffs.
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
