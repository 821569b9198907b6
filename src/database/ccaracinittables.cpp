#include "database/ccaracinittables.h"

namespace CaracInitTables
{
namespace
{
using Table = std::array<Row, s_iLastKey>;

// Columns: Flat Mountain Hill TimeTrial Prologue Cobble Sprint Acceleration Downhill Breakaway
// Endurance Resistance Recovery.
constexpr Table s_aBaseValues = {{
    {60, 67, 64, 67, 67, 55, 55, 55, 65, 60, 54, 56, 62},
    {57, 68, 66, 54, 56, 52, 57, 68, 67, 60, 57, 57, 57},
    {66, 55, 62, 69, 71, 58, 55, 55, 68, 60, 55, 60, 55},
    {65, 53, 57, 55, 58, 57, 68, 68, 69, 60, 57, 57, 57},
    {60, 62, 68, 56, 59, 54, 60, 69, 67, 60, 57, 56, 55},
    {67, 53, 61, 58, 60, 69, 62, 62, 68, 60, 58, 58, 55},
    {70, 54, 64, 60, 61, 60, 62, 62, 69, 70, 58, 57, 55},
}};
constexpr Table s_aBasePotentials = {{
    {71, 84, 81, 80, 79, 66, 64, 70, 75, 70, 74, 80, 82},
    {69, 85, 82, 68, 73, 64, 67, 79, 80, 78, 75, 79, 82},
    {82, 77, 78, 85, 85, 75, 65, 68, 74, 78, 75, 83, 72},
    {77, 68, 77, 67, 78, 76, 85, 85, 82, 65, 78, 74, 78},
    {73, 77, 85, 66, 74, 75, 71, 82, 72, 71, 83, 76, 70},
    {82, 70, 77, 78, 80, 85, 78, 80, 71, 80, 85, 75, 70},
    {85, 72, 77, 78, 80, 70, 78, 75, 80, 85, 82, 77, 75},
}};
constexpr Table s_aValueModifiers = {{
    {0, 1, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 1},
    {0, 2, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0},
    {1, 0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 0, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 0},
    {0, 1, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0},
    {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0},
    {2, 0, 0, 0, 0, 1, 1, 0, 0, 2, 0, 0, 0},
}};
constexpr Table s_aPotentialModifiers = {{
    {0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1},
    {0, 2, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0},
    {1, 0, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 0, 0, 0, 0, 0, 2, 2, 0, 0, 0, 0, 0},
    {0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0},
    {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0},
    {2, 0, 0, 0, 0, 1, 1, 0, 0, 2, 0, 0, 0},
}};
constexpr const Table* s_apTables[ETable_Count] = {&s_aBaseValues, &s_aBasePotentials, &s_aValueModifiers,
                                                   &s_aPotentialModifiers};
} // namespace

const Row* GetRow(ETable _eTable, int32_t _iKey)
{
    if (_eTable < 0 || _eTable >= ETable_Count || _iKey < s_iFirstKey || _iKey > s_iLastKey)
        return nullptr;
    return &(*s_apTables[_eTable])[_iKey - s_iFirstKey];
}

int32_t GetValue(ETable _eTable, int32_t _iKey, int32_t _eCarac)
{
    const Row* row = GetRow(_eTable, _iKey);
    return row && _eCarac >= 0 && _eCarac < ECarac_Count ? (*row)[_eCarac] : 0;
}
} // namespace CaracInitTables
