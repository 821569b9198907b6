#pragma once
// The four constant characteristic tables of new riders: base values and base potentials by
// rider type, value and potential modifiers by modifier set. Keys 1..7, each row 13 integers in
// ECarac order. They are constant data, the same for every mode and every run: the
// characteristic manager builds new riders from them and the random rider initialisation of
// the transfer market reads the same rows.
#include "database/ccaracset.h"

#include <array>
#include <cstdint>

namespace CaracInitTables
{
using Row = std::array<int32_t, ECarac_Count>;

enum ETable : int32_t
{
    ETable_BaseValues = 0,      // by rider type
    ETable_BasePotentials = 1,  // by rider type
    ETable_ValueModifiers = 2,  // by modifier set
    ETable_PotentialModifiers = 3,
    ETable_Count = 4,
};

inline constexpr int32_t s_iFirstKey = 1;
inline constexpr int32_t s_iLastKey = 7;

// The row of a table for a key 1..7; null for another key (its entries count as 0).
const Row* GetRow(ETable _eTable, int32_t _iKey);
// The entry of a characteristic, 0 for a key or characteristic outside the table.
int32_t GetValue(ETable _eTable, int32_t _iKey, int32_t _eCarac);
} // namespace CaracInitTables
