#pragma once
// The career on the mini world for the staff and scout tests, with readers of its tables.
#include "career/support/career_harness.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "manager_test_support.h"

#include <cstdint>
#include <vector>

namespace stafftest
{
class StaffFixture : public twkmanager::ManagerTest
{
protected:
    explicit StaffFixture(int32_t _iSeed) : m_oCareer(_iSeed) {}

    DBS_CDatabase* Db() { return &m_oCareer.Database(); }
    int32_t Get(int32_t _iColumn, int32_t _iKey) { return DBS_CAccessor(Db(), _iColumn).iGet(EROW_Key, _iKey); }
    void Set(int32_t _iColumn, int32_t _iKey, int32_t _iValue) { DBS_CAccessor(Db(), _iColumn).iSet(EROW_Key, _iKey, _iValue); }
    std::vector<int32_t> Keys(int32_t _iTable)
    {
        DBS_CAccessor rows(Db(), _iTable);
        std::vector<int32_t> keys;
        for (int32_t row = 0; row < rows.GetNumRows(); ++row)
            keys.push_back(rows.GetRow(row, EROW_Index, EROW_Key));
        return keys;
    }
    // The keys of a table whose column holds the value, in row order.
    std::vector<int32_t> Where(int32_t _iTable, int32_t _iColumn, int32_t _iValue)
    {
        std::vector<int32_t> keys;
        for (const int32_t key : Keys(_iTable))
            if (Get(_iColumn, key) == _iValue)
                keys.push_back(key);
        return keys;
    }

    twkcareer::CareerHarness m_oCareer;
};
} // namespace stafftest
