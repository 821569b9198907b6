#pragma once
// Fixture of the condition and query tests: a small fictional database of riders and teams, a
// subset over it selecting both tables (all columns, no rows yet) and a query into that subset.
#include "database/dbs_caccessor.h"
#include "database/dbs_ccondition.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_cdatabasesubset.h"
#include "database/dbs_cquery.h"
#include "database/dbs_ctablesubset.h"
#include "database/dbs_textformat.h"
#include "rider_team_text.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace querytest
{
constexpr int32_t RACE = 0x03FF;

// Rider rows by index: 0 key 1, 1 key 2, 2 key 3, 3 key 5. Rider 5 has no team (key 0).
inline const char* const QUERY_DB_TEXT = R"(database 3
table "rider" 1 9
)" QUERYTEST_RIDER_COLUMNS R"(column "speed" 8 Double
row 1 "Élodie Martin" 30 61.5 6 2 [ 1 2 ] [ 1.5 2.5 ] 40.5
row 2 "anna" 25 55 3 2 [ ] [ ] 38
row 3 "Bob" 22 70 4 1 [ 3 ] [ 0.25 ] 41
row 5 "ÉLAN Vital" 35 80 0 0 [ 2 3 1 ] [ ] 42
)" QUERYTEST_TEAM_TABLE R"(table "race" 3 2
column "ID" 0 Int32
column "title" 1 String
row 1 "Classic"
)";

class QueryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        DBS_CCondition::ResetScriptFilterForTests();
        std::string error;
        ASSERT_TRUE(DBS_BuildFromText(QUERY_DB_TEXT, m_oSource, error)) << error;
        m_poSubset = std::make_unique<DBS_CDatabaseSubset>(nullptr, &m_oSource);
        for (int32_t table : {RIDER, TEAM})
        {
            m_poSubset->SelectTable(table);
            m_poSubset->SelectAllColumns(table);
        }
        m_poQuery = std::make_unique<DBS_CQuery>(m_poSubset.get());
    }
    void TearDown() override
    {
        m_poQuery.reset();
        m_poSubset.reset();
        DBS_CCondition::ResetScriptFilterForTests();
        twktest::ResetFoundationState();
    }

    // Keys of the rows selected in the target's table of that constant, in key order.
    std::vector<int32_t> Selected(int32_t _iTable) const
    {
        std::vector<int32_t> keys;
        DBS_CTable* table = m_poSubset->GetTable(_iTable);
        if (!table)
            return keys;
        for (int32_t r = 0; r < table->GetNumRows(); ++r)
            keys.push_back(table->KeyFromIndex(r));
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    // Keys of the rider rows for which the node evaluates true.
    std::vector<int32_t> Passing(DBS_CCondition* _poNode)
    {
        std::vector<int32_t> keys;
        DBS_CTable* riders = m_oSource.GetTable(RIDER);
        for (int32_t r = 0; r < riders->GetNumRows(); ++r)
            if (_poNode->Evaluate(r) != 0)
                keys.push_back(riders->KeyFromIndex(r));
        return keys;
    }

    DBS_CDatabaseData m_oSource;
    std::unique_ptr<DBS_CDatabaseSubset> m_poSubset;
    std::unique_ptr<DBS_CQuery> m_poQuery;
};

using Keys = std::vector<int32_t>;

using twktest::CountOf;
}
