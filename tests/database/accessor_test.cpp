// Accessors: join chains, aggregates, combination, find, sort, count, row copies and the ring
// of accessors handed out by a database.
#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_cdatabasesubset.h"
#include "database/dbs_ctablesubset.h"
#include "database/dbs_ctabledata.h"
#include "database/dbs_textformat.h"
#include "foundation/cassert.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Fictional schema: column id = column index in every table.
constexpr int32_t TEAM = 0x01FF;
constexpr int32_t TEAM_name = 0x0101;
constexpr int32_t TEAM_budget = 0x0102;
constexpr int32_t TEAM_rank = 0x0103;
constexpr int32_t TEAM_fkIDcaptain = 0x0104;
constexpr int32_t CYCLIST = 0x02FF;
constexpr int32_t CYCLIST_fkIDteam = 0x0201;
constexpr int32_t CYCLIST_age = 0x0202;
constexpr int32_t CYCLIST_weight = 0x0203;
constexpr int32_t CYCLIST_name = 0x0204;
constexpr int32_t CYCLIST_ilist_teams = 0x0205;
constexpr int32_t RIVAL = 0x03FF;
constexpr int32_t RIVAL_flist_splits = 0x0304;
constexpr int32_t SAMPLE = 0x04FF;
constexpr int32_t SAMPLE_value = 0x0401;
constexpr int32_t SAMPLE_other = 0x0402;
constexpr int32_t SAMPLE_f = 0x0403;

// Fictional teams, cyclists, rivals (some column names shared with teams) and an empty sample
// table the aggregate and combination tests fill.
const char* const GAME_TEXT = R"(database 4
table "team" 1 5
column "ID" 0 Int32
column "name" 1 String
column "budget" 2 Int32
column "rank" 3 Float
column "fkIDcaptain" 4 Int32
row 1 "Alpha" 100 2.5 4
row 2 "Bravo" 300 1 1
row 3 "Charlie" 200 3 5
table "cyclist" 2 6
column "ID" 0 Int32
column "fkIDteam" 1 Int32
column "age" 2 Int8
column "weight" 3 Float
column "name" 4 String
column "ilist_teams" 5 ListInt
row 1 2 30 70.5 "Ann" [ 3 1 ]
row 2 0 25 60 "Bob" [ ]
row 3 2 22 65 "Cid" [ 1 ]
row 4 1 35 80 "Dan" [ 2 3 ]
row 5 3 28 72 "Eve" [ 2 ]
table "rival" 3 5
column "ID" 0 Int32
column "motto" 1 String
column "budget" 2 Int16
column "name" 3 String
column "flist_splits" 4 ListFloat
row 7 "Never give up" 450 "Zulu" [ 1.5 2.5 ]
table "sample" 4 4
column "ID" 0 Int32
column "value" 1 Int32
column "other" 2 Int32
column "f" 3 Float
)";

void BuildGame(DBS_CDatabaseData& db, const std::string& extraSampleRows = "")
{
    std::string error;
    ASSERT_TRUE(DBS_BuildFromText(std::string(GAME_TEXT) + extraSampleRows, db, error)) << error;
}

// Sample rows: keys 1.., the values in "value" and "f", "other" given or 0.
std::string SampleRows(const std::vector<int32_t>& values, int32_t other = 0)
{
    std::string rows;
    for (size_t i = 0; i < values.size(); ++i)
        rows += "row " + std::to_string(i + 1) + " " + std::to_string(values[i]) + " " + std::to_string(other) + " " +
                std::to_string(values[i]) + "\n";
    return rows;
}

class AccessorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        DBS_CAccessor::ResetSortStateForTests();
        BuildGame(m_oDb);
    }
    void TearDown() override { twktest::ResetFoundationState(); }

    // Rows of a table in its sort order, as keys.
    std::vector<int32_t> SortedKeys(int32_t tableConst)
    {
        DBS_CTable* table = m_oDb.GetTable(tableConst);
        std::vector<int32_t> keys;
        for (int32_t s = 0; s < table->GetNumRows(); ++s)
            keys.push_back(table->ConvertRow(s, EROW_SortedIndex, EROW_Key));
        return keys;
    }

    // The integers of a column for the keys 1..n.
    std::vector<int32_t> IntsByKey(int32_t id, int32_t n)
    {
        DBS_CAccessor accessor(&m_oDb, id);
        std::vector<int32_t> values;
        for (int32_t key = 1; key <= n; ++key)
            values.push_back(accessor.iGet(EROW_Key, key));
        return values;
    }

    void SetSamples(const std::vector<int32_t>& values)
    {
        m_oDb.Clear();
        BuildGame(m_oDb, SampleRows(values));
    }

    DBS_CDatabaseData m_oDb;
};

// ---- Reading through one and two items -------------------------------------------------------

TEST_F(AccessorTest, SingleColumnReadsByEveryRowKind)
{
    DBS_CAccessor budget(&m_oDb, TEAM_budget);
    EXPECT_STREQ(budget.GetDesc(), "team.budget");
    EXPECT_EQ(budget.iGet(EROW_Key, 2), 300);
    EXPECT_EQ(budget.iGet(EROW_Index, 2), 200);
    EXPECT_EQ(budget.iGet(EROW_GlobalIndex, 0), 100);
    EXPECT_FLOAT_EQ(budget.fGet(EROW_Key, 3), 200.0f);
    DBS_CAccessor name(&m_oDb, TEAM_name);
    EXPECT_STREQ(name.szGet(EROW_Key, 1), "Alpha");
    DBS_CAccessor rank(&m_oDb, TEAM_rank);
    EXPECT_EQ(rank.iGet(EROW_Key, 1), 2); // 2.5 truncated
}

TEST_F(AccessorTest, MissingAndZeroKeysReadZeroWithTheirReports)
{
    struct Case
    {
        int32_t key;
        const char* report;
    } cases[] = {
        {99, "ASSERT ! invalid key(0) in team.budget (_iRow=99)"},
        {0, "ASSERT ! Invalid Key value : 0 on join team.budget"},
    };
    for (const Case& c : cases)
    {
        twktest::CapturedLog log;
        DBS_CAccessor budget(&m_oDb, TEAM_budget);
        EXPECT_EQ(budget.iGet(EROW_Key, c.key), 0) << c.key;
        EXPECT_FLOAT_EQ(budget.fGet(EROW_Key, c.key), 0.0f);
        EXPECT_TRUE(log.Contains(c.report)) << log.Text();
    }
}

TEST_F(AccessorTest, TwoItemChainFollowsTheForeignKey)
{
    DBS_CAccessor teamName(&m_oDb, CYCLIST_fkIDteam, TEAM_name);
    EXPECT_STREQ(teamName.GetDesc(), "cyclist.fkIDteam.team.name");
    EXPECT_EQ(teamName.GetLength(), 2);
    EXPECT_STREQ(teamName.szGet(EROW_Key, 1), "Bravo");
    EXPECT_STREQ(teamName.szGet(EROW_Key, 4), "Alpha");
    DBS_CAccessor teamBudget(&m_oDb, CYCLIST_fkIDteam, TEAM_budget);
    EXPECT_EQ(teamBudget.iGet(EROW_Key, 5), 200);
    teamBudget.iSet(EROW_Key, 5, 250);
    EXPECT_EQ(DBS_CAccessor(&m_oDb, TEAM_budget).iGet(EROW_Key, 3), 250);
    EXPECT_EQ(teamBudget.GetJoinedRow(0, EROW_Index, EROW_Key), 2);
    EXPECT_EQ(teamBudget.GetDataType(), EDATATYPE_Int32);
    EXPECT_STREQ(teamBudget.GetDataDesc(), "budget");
    EXPECT_STREQ(teamBudget.GetTableName(), "cyclist");
    EXPECT_EQ(teamBudget.GetTable(), m_oDb.GetTable(TEAM));
}

TEST_F(AccessorTest, NullOrNegativeForeignKeyReadsNothingAndIgnoresWrites)
{
    // Bob (key 2) has no team.
    twktest::CapturedLog log;
    DBS_CAccessor teamBudget(&m_oDb, CYCLIST_fkIDteam, TEAM_budget);
    DBS_CAccessor teamName(&m_oDb, CYCLIST_fkIDteam, TEAM_name);
    DBS_CAccessor teamRank(&m_oDb, CYCLIST_fkIDteam, TEAM_rank);
    EXPECT_EQ(teamBudget.iGet(EROW_Key, 2), 0);
    EXPECT_STREQ(teamName.szGet(EROW_Key, 2), "");
    EXPECT_FLOAT_EQ(teamRank.fGet(EROW_Key, 2), 0.0f);
    EXPECT_TRUE(log.Contains("invalid key(0) in cyclist.fkIDteam.team.budget (_iRow=2)"));
    teamBudget.iSet(EROW_Key, 2, 77);
    DBS_CAccessor fk(&m_oDb, CYCLIST_fkIDteam);
    EXPECT_EQ(fk.iGet(EROW_Key, 2), 0);

    // A negative foreign key also ends the chain: the write lands neither in the foreign key
    // column nor anywhere else.
    fk.iSet(EROW_Key, 2, -5);
    teamBudget.iSet(EROW_Key, 2, 77);
    EXPECT_EQ(fk.iGet(EROW_Key, 2), -5);
    EXPECT_EQ(teamBudget.iGet(EROW_Key, 2), 0);
    EXPECT_TRUE(log.Contains("invalid key(-5)"));
    for (int32_t key = 1; key <= 3; ++key)
        EXPECT_NE(DBS_CAccessor(&m_oDb, TEAM_budget).iGet(EROW_Key, key), 77);
}

TEST_F(AccessorTest, TableItemInsideAChainPassesItsKeyOn)
{
    DBS_CAccessor name(&m_oDb);
    name.Set(CYCLIST_fkIDteam, TEAM, TEAM_name);
    EXPECT_STREQ(name.GetDesc(), "cyclist.fkIDteam.team.team.name");
    EXPECT_STREQ(name.szGet(EROW_Key, 4), "Alpha");
    // A table item reaches a row but no column: its value reads 0 and writes go nowhere.
    DBS_CAccessor team(&m_oDb, CYCLIST_fkIDteam, TEAM);
    EXPECT_EQ(team.iGet(EROW_Key, 4), 0);
    team.iSet(EROW_Key, 4, 9);
    EXPECT_EQ(DBS_CAccessor(&m_oDb, CYCLIST_fkIDteam).iGet(EROW_Key, 4), 1);
    EXPECT_EQ(team.GetJoinedRow(4, EROW_Key, EROW_Index), 0);
}

TEST_F(AccessorTest, RowMarkedForDeletionReadsZeroWithoutReport)
{
    DBS_CAccessor cyclists(&m_oDb, CYCLIST);
    cyclists.DeleteRow(3, EROW_Key);
    twktest::CapturedLog log;
    DBS_CAccessor age(&m_oDb, CYCLIST_age);
    EXPECT_EQ(age.iGet(EROW_Index, 2), 0);
    EXPECT_EQ(age.iGet(EROW_Index, 3), 35);
    EXPECT_FALSE(log.Contains("ASSERT")) << log.Text();
}

TEST_F(AccessorTest, JoinThroughAListFollowsTheListIndex)
{
    DBS_CAccessor teams(&m_oDb, CYCLIST_ilist_teams, TEAM_name);
    EXPECT_TRUE(teams.IsListJoin());
    EXPECT_STREQ(teams.szGet(EROW_Key, 1), "Charlie"); // element 0 = 3
    teams.SetListIndex(1);
    EXPECT_STREQ(teams.szGet(EROW_Key, 1), "Alpha"); // element 1 = 1
    teams.SetListIndex(-1);
    EXPECT_STREQ(teams.szGet(EROW_Key, 1), "");
    DBS_CCell cell;
    EXPECT_EQ(teams.GetCell(1, EROW_Key, cell, false, false), nullptr);
    EXPECT_NE(cell.m_poColumn, nullptr); // stopped on the list cell
    EXPECT_EQ(teams.GetJoinListSize(3), 2);
    EXPECT_EQ(teams.GetJoinListSize(1), 0);
    EXPECT_EQ(teams.GetListIndex(), -1);

    // An empty list is a null link.
    twktest::CapturedLog log;
    teams.SetListIndex(0);
    EXPECT_STREQ(teams.szGet(EROW_Key, 2), "");
    EXPECT_TRUE(log.Contains("invalid key(0) in cyclist.ilist_teams.team.name (_iRow=2)"));
}

TEST_F(AccessorTest, ListCellsReadAndWriteThroughTheAccessor)
{
    DBS_CAccessor list(&m_oDb, CYCLIST_ilist_teams);
    EXPECT_EQ(list.GetListSize(EROW_Key, 4), 2);
    EXPECT_EQ(list.iListGet(EROW_Key, 4, 1), 3);
    EXPECT_EQ(list.iListFind(EROW_Key, 4, 3), 1);
    EXPECT_EQ(list.iListFind(EROW_Key, 4, 9), -1);
    list.SetListSize(EROW_Key, 2, 3);
    list.iListSet(EROW_Key, 2, 2, 42);
    EXPECT_EQ(list.GetListSize(EROW_Key, 2), 3);
    EXPECT_EQ(list.iListGet(EROW_Key, 2, 2), 42);

    DBS_CAccessor splits(&m_oDb, RIVAL_flist_splits);
    EXPECT_FLOAT_EQ(splits.fListGet(EROW_Key, 7, 1), 2.5f);
    splits.fListSet(EROW_Index, 0, 0, -1.25f);
    EXPECT_FLOAT_EQ(splits.fListGet(EROW_Key, 7, 0), -1.25f);
    EXPECT_EQ(splits.GetDataType(), EDATATYPE_ListFloat);
    EXPECT_EQ(splits.fListGet(EROW_Key, 8, 0), 0.0f); // no such row
}

TEST_F(AccessorTest, WrongRowKindsAndEmptyAccessorsReport)
{
    twktest::CapturedLog log;
    DBS_CAccessor budget(&m_oDb, TEAM_budget);
    EXPECT_EQ(budget.iGet(8, 1), 0);
    DBS_CCell cell;
    EXPECT_EQ(budget.GetCell(1, 8, cell, false, false), &cell);
    EXPECT_EQ(cell.m_poColumn, nullptr);
    EXPECT_TRUE(log.Contains("ASSERT ! incorrect row type (_eRowType<=EROW_Last)"));
    DBS_CAccessor empty(&m_oDb);
    EXPECT_EQ(empty.iGet(EROW_Key, 1), 0);
    EXPECT_TRUE(log.Contains("ASSERT ! no join"));
    EXPECT_EQ(empty.GetTable(), nullptr);
    EXPECT_TRUE(log.Contains("no table in accessor"));
    EXPECT_EQ(empty.GetTableSortDirection(), 0);
    EXPECT_TRUE(log.Contains("Join without table?"));
    EXPECT_EQ(empty.GetLastTableColumnId(), 0);
}

// ---- Aggregates and combination ------------------------------------------------------------

TEST_F(AccessorTest, AggregatesOverAllRows)
{
    struct Case
    {
        std::vector<int32_t> values;
        int32_t sum, max, min, average;
        float fAverage;
    } cases[] = {
        {{1, 2, 4}, 7, 4, 1, 2, 7.0f / 3.0f},
        {{}, 0, 0, 0, 0, 0.0f},
        {{-3, -7}, -10, -3, -7, -5, -5.0f},
        {{INT32_MAX, 1}, INT32_MIN, INT32_MAX, 1, int32_t((int64_t(INT32_MAX) + 1) / 2), 1073741824.0f},
    };
    for (const Case& c : cases)
    {
        DBS_CDatabaseData db;
        BuildGame(db, SampleRows(c.values));
        DBS_CAccessor value(&db, SAMPLE_value);
        SCOPED_TRACE(c.values.size());
        EXPECT_EQ(value.iGet(EROW_Sum, 0), c.sum);
        EXPECT_EQ(value.iGet(EROW_Max, 0), c.max);
        EXPECT_EQ(value.iGet(EROW_Min, 0), c.min);
        EXPECT_EQ(value.iGet(EROW_Average, 0), c.average);
        EXPECT_FLOAT_EQ(value.fGet(EROW_Average, 0), c.fAverage);
    }
}

TEST_F(AccessorTest, CombineTypesOnIntegers)
{
    struct Case
    {
        int32_t type, x, y, expected;
        bool reported;
    } cases[] = {
        {ECOMBINETYPE_None, 7, 3, 7, false},
        {ECOMBINETYPE_Add, 7, 3, 10, false},
        {ECOMBINETYPE_Subtract, 7, 3, 4, false},
        {ECOMBINETYPE_Multiply, 7, 3, 21, false},
        {ECOMBINETYPE_Divide, 7, 3, 2, false},
        {ECOMBINETYPE_Divide, -7, 2, -3, false},
        {ECOMBINETYPE_Max, 7, 3, 7, false},
        {ECOMBINETYPE_Max, 3, 7, 7, false},
        {ECOMBINETYPE_Min, 7, 3, 3, false},
        {99, 7, 3, 7, false},
        // Wrap-around of 32-bit arithmetic, and the divisions that have no 32-bit result.
        {ECOMBINETYPE_Add, INT32_MAX, 1, INT32_MIN, false},
        {ECOMBINETYPE_Subtract, INT32_MIN, 1, INT32_MAX, false},
        {ECOMBINETYPE_Multiply, 65536, 65536, 0, false},
        {ECOMBINETYPE_Divide, 7, 0, 0, true},
        {ECOMBINETYPE_Divide, INT32_MIN, -1, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.x << " " << c.y);
        DBS_CDatabaseData db;
        BuildGame(db, "row 1 " + std::to_string(c.x) + " " + std::to_string(c.y) + " 0\n");
        twktest::CapturedLog log;
        DBS_CAccessor value(&db, SAMPLE_value);
        value.Combine(DBS_CAccessor(&db, SAMPLE_other), c.type);
        EXPECT_EQ(value.iGet(EROW_Key, 1), c.expected);
        EXPECT_EQ(value.iFind(EROW_Key, c.expected), 1);
        EXPECT_EQ(log.Contains("ASSERT ! division"), c.reported) << log.Text();
    }
}

TEST_F(AccessorTest, CombineWithAggregateUsesTheCombinedAggregate)
{
    SetSamples({1, 2, 4});
    DBS_CAccessor value(&m_oDb, SAMPLE_value);
    value.Combine(DBS_CAccessor(&m_oDb, TEAM_budget), ECOMBINETYPE_Subtract);
    EXPECT_EQ(value.iGet(EROW_Sum, 0), 7 - 600);
    EXPECT_EQ(value.iGet(EROW_Max, 0), 4 - 300);
    EXPECT_FLOAT_EQ(value.fGet(EROW_Average, 0), 7.0f / 3.0f - 200.0f);
}

TEST_F(AccessorTest, FloatCombinationAndDivisionByZero)
{
    SetSamples({5});
    DBS_CAccessor f(&m_oDb, SAMPLE_f);
    f.Combine(DBS_CAccessor(&m_oDb, SAMPLE_other), ECOMBINETYPE_Divide);
    EXPECT_TRUE(std::isinf(f.fGet(EROW_Key, 1)));
    f.Combine(DBS_CAccessor(&m_oDb, TEAM_rank), ECOMBINETYPE_Multiply);
    EXPECT_FLOAT_EQ(f.fGet(EROW_Key, 1), 5.0f * 2.5f);
}

TEST_F(AccessorTest, ChainContinuesIntoTheCombinedAccessor)
{
    DBS_CAccessor chain(&m_oDb, CYCLIST_fkIDteam);
    chain.Combine(DBS_CAccessor(&m_oDb, TEAM_name), ECOMBINETYPE_Chain);
    EXPECT_STREQ(chain.szGet(EROW_Key, 3), "Bravo");
    EXPECT_EQ(chain.GetTable(), m_oDb.GetTable(TEAM));
    EXPECT_STREQ(chain.GetDataDesc(), "name");
    EXPECT_EQ(chain.GetDataType(), EDATATYPE_String);
    EXPECT_EQ(chain.GetLastTableColumnId(), TEAM_name);
    EXPECT_EQ(chain.GetJoinedRow(3, EROW_Key, EROW_Key), 2);
    DBS_CCell cell;
    chain.GetCell(3, EROW_Key, cell, false, true); // without the chain: the foreign key cell
    EXPECT_EQ(cell.iGet(), 2);

    // A copy carries the combined accessor; the copy's own combination is independent.
    DBS_CAccessor copy(chain);
    chain.Reset();
    EXPECT_STREQ(copy.szGet(EROW_Key, 4), "Alpha");
    DBS_CAccessor assigned(&m_oDb, TEAM_budget);
    assigned = copy;
    EXPECT_STREQ(assigned.GetDesc(), "cyclist.fkIDteam");
    EXPECT_STREQ(assigned.szGet(EROW_Key, 5), "Charlie");
    assigned = *assigned.GetCombined(); // from its own combined accessor
    EXPECT_STREQ(assigned.szGet(EROW_Key, 2), "Bravo");
}

// ---- Writing --------------------------------------------------------------------------------

TEST_F(AccessorTest, WritesAddsAndAllRows)
{
    DBS_CAccessor budget(&m_oDb, TEAM_budget);
    budget.iAdd(EROW_Key, 1, 5);
    EXPECT_EQ(budget.iGet(EROW_Key, 1), 105);
    budget.iSet(EROW_Key, 1, INT32_MAX);
    budget.iAdd(EROW_Key, 1, 1);
    EXPECT_EQ(budget.iGet(EROW_Key, 1), INT32_MIN);
    DBS_CAccessor rank(&m_oDb, TEAM_rank);
    rank.fAdd(EROW_Index, 0, 0.25f);
    EXPECT_FLOAT_EQ(rank.fGet(EROW_Key, 1), 2.75f);
    rank.fSetAllRows(1.5f);
    budget.iSetAllRows(9);
    DBS_CAccessor name(&m_oDb, TEAM_name);
    name.szSetAllRows("same");
    for (int32_t key = 1; key <= 3; ++key)
    {
        EXPECT_FLOAT_EQ(rank.fGet(EROW_Key, key), 1.5f);
        EXPECT_EQ(budget.iGet(EROW_Key, key), 9);
        EXPECT_STREQ(name.szGet(EROW_Key, key), "same");
    }
}

// ---- Finding ---------------------------------------------------------------------------------

TEST_F(AccessorTest, FindGivesTheFirstMatchFromTheStartRow)
{
    DBS_CAccessor fk(&m_oDb, CYCLIST_fkIDteam);
    struct Case
    {
        int32_t value, start, kind, expected;
    } cases[] = {
        {2, 0, EROW_Key, 1}, {2, 1, EROW_Key, 3}, {2, 3, EROW_Key, -1},
        {2, 1, EROW_Index, 2}, {3, 0, EROW_Key, 5}, {9, 0, EROW_Key, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fk.iFind(c.kind, c.value, c.start), c.expected) << c.value << " from " << c.start;

    DBS_CAccessor weight(&m_oDb, CYCLIST_weight);
    EXPECT_EQ(weight.fFind(EROW_Key, 65.0f), 3);
    EXPECT_EQ(weight.fFind(EROW_Key, 65.5f), -1);
    EXPECT_EQ(weight.fFind(EROW_Key, NAN), -1);
    DBS_CAccessor name(&m_oDb, CYCLIST_name);
    EXPECT_EQ(name.szFind(EROW_Key, "Dan"), 4);
    EXPECT_EQ(name.szFind(EROW_Key, "dan"), -1);
    EXPECT_EQ(name.szFind(EROW_Index, "Eve", 2), 4);
}

// ---- Sorting ---------------------------------------------------------------------------------

TEST_F(AccessorTest, SortPlacesRowsWithoutValueFirstAscendingAndLastDescending)
{
    // Team budgets of the cyclists: Ann 300, Bob none, Cid 300, Dan 100, Eve 200.
    struct Case
    {
        int32_t direction;
        std::vector<int32_t> keys;
    } cases[] = {
        {1, {2, 4, 5, 1, 3}},
        {-1, {1, 3, 5, 4, 2}},
    };
    for (const Case& c : cases)
    {
        DBS_CDatabaseData db;
        BuildGame(db);
        twktest::CapturedLog log;
        DBS_CAccessor budget(&db, CYCLIST_fkIDteam, TEAM_budget);
        budget.Sort(c.direction);
        EXPECT_EQ(budget.GetSortDirection(), c.direction);
        DBS_CTable* cyclists = db.GetTable(CYCLIST);
        std::vector<int32_t> keys;
        for (int32_t s = 0; s < cyclists->GetNumRows(); ++s)
            keys.push_back(cyclists->ConvertRow(s, EROW_SortedIndex, EROW_Key));
        EXPECT_EQ(keys, c.keys) << c.direction;
        EXPECT_EQ(budget.iGet(EROW_SortedIndex, 1), c.direction == 1 ? 100 : 300);
        EXPECT_FALSE(log.Contains("invalid key")) << log.Text(); // a null link is not reported while sorting
        EXPECT_EQ(DBS_CAccessor::GetSortAccessor(), nullptr);
    }
}

TEST_F(AccessorTest, SuccessiveSortsCompose)
{
    // By name descending, then by team budget ascending: ties (Ann, Cid) keep the name order.
    DBS_CAccessor(&m_oDb, CYCLIST_name).Sort(-1);
    DBS_CAccessor(&m_oDb, CYCLIST_fkIDteam, TEAM_budget).Sort(1);
    EXPECT_EQ(SortedKeys(CYCLIST), (std::vector<int32_t>{2, 4, 5, 3, 1}));
    DBS_CAccessor(&m_oDb, CYCLIST_age).Sort(1, [](int32_t a, int32_t b) { return a > b; });
    EXPECT_EQ(SortedKeys(CYCLIST), (std::vector<int32_t>{5, 4, 3, 2, 1}));
}

// ---- Counting and copying --------------------------------------------------------------------

TEST_F(AccessorTest, CountGivesTheNumberOfRowsReachingEachRow)
{
    DBS_CAccessor team(&m_oDb, CYCLIST_fkIDteam, TEAM);
    team.Count();
    DBS_CTable* teams = m_oDb.GetTable(TEAM);
    EXPECT_EQ(teams->GetCount(1), 1);
    EXPECT_EQ(teams->GetCount(2), 2);
    EXPECT_EQ(teams->GetCount(3), 1);
    EXPECT_EQ(team.GetCount(1, EROW_Key), 2);
    EXPECT_EQ(team.GetCount(4, EROW_Index), 1);
    EXPECT_EQ(team.GetJoinedRow(1, EROW_Key, EROW_Index), 1);

    // The counts written into a column of the counted table.
    DBS_CAccessor(&m_oDb, TEAM_budget).Copy(1, 0);
    EXPECT_EQ(IntsByKey(TEAM_budget, 3), (std::vector<int32_t>{1, 2, 1}));
}

TEST_F(AccessorTest, CopyWritesSortPositionsAndReportsMissingArrays)
{
    {
        twktest::CapturedLog log;
        DBS_CAccessor budget(&m_oDb, TEAM_budget);
        budget.Copy(1, 0);
        budget.Copy(0, 10);
        EXPECT_TRUE(log.Contains("ASSERT ! Count array not initialized ! (!poTable->m_vecCount.empty())"));
        EXPECT_TRUE(log.Contains("ASSERT ! Sort array not initialized !"));
        EXPECT_EQ(budget.iGet(EROW_Key, 1), 100);
    }
    DBS_CAccessor(&m_oDb, TEAM_name).Sort(-1); // Charlie, Bravo, Alpha
    DBS_CAccessor(&m_oDb, TEAM_budget).Copy(0, 1);
    EXPECT_EQ(IntsByKey(TEAM_budget, 3), (std::vector<int32_t>{3, 2, 1}));
}

TEST_F(AccessorTest, CopyRowMatchesColumnsByNameAndNeverCopiesTheKey)
{
    DBS_CAccessor teams(&m_oDb, TEAM);
    DBS_CAccessor rivals(&m_oDb, RIVAL);
    teams.CopyRow(&rivals, EROW_Key, 7, EROW_Key, 2);
    EXPECT_STREQ(DBS_CAccessor(&m_oDb, TEAM_name).szGet(EROW_Key, 2), "Zulu");
    EXPECT_EQ(DBS_CAccessor(&m_oDb, TEAM_budget).iGet(EROW_Key, 2), 450);
    EXPECT_FLOAT_EQ(DBS_CAccessor(&m_oDb, TEAM_rank).fGet(EROW_Key, 2), 1.0f); // not in the source
    EXPECT_TRUE(teams.IsKey(2));
    EXPECT_FALSE(teams.IsKey(7));

    const int32_t row = teams.AddAndCopyRow(&rivals, EROW_Index, 0);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(teams.GetRow(row, EROW_Index, EROW_Key), 4);
    EXPECT_STREQ(DBS_CAccessor(&m_oDb, TEAM_name).szGet(EROW_Key, 4), "Zulu");
    EXPECT_EQ(teams.AddAndCopyRow(&rivals, EROW_Key, 7, 10), 4);
    EXPECT_EQ(DBS_CAccessor(&m_oDb, TEAM_budget).iGet(EROW_Key, 10), 450);
}

TEST_F(AccessorTest, CopyRowThroughAChainTargetsTheLinkedRow)
{
    // Cyclist 4's team (key 1) receives the rival's values.
    DBS_CAccessor cyclistTeam(&m_oDb, CYCLIST_fkIDteam);
    cyclistTeam.Combine(DBS_CAccessor(&m_oDb, TEAM), ECOMBINETYPE_Chain);
    DBS_CAccessor rivals(&m_oDb, RIVAL);
    cyclistTeam.CopyRow(&rivals, EROW_Key, 7, EROW_Key, 4);
    EXPECT_STREQ(DBS_CAccessor(&m_oDb, TEAM_name).szGet(EROW_Key, 1), "Zulu");
    EXPECT_STREQ(DBS_CAccessor(&m_oDb, TEAM_name).szGet(EROW_Key, 2), "Bravo");
}

TEST_F(AccessorTest, SingleTableOperationsNeedOneItem)
{
    twktest::CapturedLog log;
    DBS_CAccessor chain(&m_oDb, CYCLIST_fkIDteam, TEAM_name);
    chain.DeleteRow(1, EROW_Key);
    EXPECT_TRUE(log.Contains("ASSERT ! cyclist.fkIDteam.team.name is not a table (m_iNumJoin==1)"));
    chain.DeleteNow();
    EXPECT_EQ(chain.GetNumRows(), 5);
    DBS_CAccessor teams(&m_oDb, TEAM);
    chain.CopyRow(&teams, EROW_Key, 1, EROW_Key, 1);
    EXPECT_TRUE(log.Contains("ASSERT ! expecting a table"));

    DBS_CAccessor cyclists(&m_oDb, CYCLIST);
    cyclists.DeleteRow(2, EROW_Key);
    cyclists.DeleteNow();
    EXPECT_EQ(cyclists.GetNumRows(), 4);
    EXPECT_FALSE(cyclists.IsKey(2));
    EXPECT_EQ(cyclists.AddRow(EROW_Key), 2); // the freed key is reused
    cyclists.DeleteAllRows();
    EXPECT_EQ(cyclists.GetNumRows(), 0);

    DBS_CAccessor detached(CYCLIST);
    EXPECT_EQ(detached.AddRow(EROW_Key), -1);
    EXPECT_TRUE(log.Contains("no database in "));
}

// ---- Database subsets -------------------------------------------------------------------------

TEST_F(AccessorTest, AccessorsOnADatabaseSubsetSeeTheSelectedRows)
{
    DBS_CDatabaseSubset sub(nullptr, &m_oDb);
    sub.SelectTable(CYCLIST);
    sub.SelectTable(TEAM);
    sub.SelectColumn(CYCLIST_fkIDteam);
    sub.SelectColumn(TEAM_budget);
    sub.SelectAllRows(TEAM);
    DBS_CTableSubset* cyclists = sub.GetSelectedTable(0);
    for (int32_t row : {3, 0, 4}) // Dan, Ann, Eve
        cyclists->SelectRow(row);

    DBS_CAccessor budget(&m_oDb, CYCLIST_fkIDteam, TEAM_budget);
    budget.SetDatabase(&sub);
    EXPECT_EQ(budget.GetNumRows(), 3);
    EXPECT_EQ(budget.iGet(EROW_Index, 0), 100);
    EXPECT_EQ(budget.iGet(EROW_Key, 1), 300);
    EXPECT_EQ(budget.iGet(EROW_Sum, 0), 600);
    EXPECT_EQ(budget.iFind(EROW_Key, 200), 5);
    budget.Sort(-1);
    EXPECT_EQ(budget.iGet(EROW_SortedIndex, 0), 300);
    EXPECT_EQ(budget.iGet(EROW_SortedIndex, 2), 100);
    EXPECT_EQ(budget.GetRow(0, EROW_SortedIndex, EROW_Key), 1);
    {
        twktest::CapturedLog log;
        EXPECT_EQ(budget.iGet(EROW_Key, 2), 0); // Bob is not selected
        EXPECT_TRUE(log.Contains("invalid key(0) in cyclist.fkIDteam.team.budget (_iRow=2)")) << log.Text();
    }
    EXPECT_EQ(sub.Join(CYCLIST_fkIDteam, TEAM_budget)->iGet(EROW_Key, 5), 200);
    EXPECT_EQ(sub.Join(CYCLIST_fkIDteam, TEAM_budget)->GetTable(), sub.GetSelectedTable(1));
}

// ---- The ring of Join ------------------------------------------------------------------------

TEST_F(AccessorTest, JoinHandsOutSixteenAccessorsInTurn)
{
    std::vector<DBS_CAccessor*> ring;
    for (int32_t i = 0; i < 16; ++i)
        ring.push_back(m_oDb.Join(TEAM_budget));
    for (int32_t i = 0; i < 16; ++i)
        for (int32_t j = i + 1; j < 16; ++j)
            EXPECT_NE(ring[size_t(i)], ring[size_t(j)]);

    // The first accessor stays intact through 15 further calls...
    DBS_CAccessor* first = m_oDb.Join(CYCLIST_fkIDteam, TEAM_name);
    EXPECT_EQ(first, ring[0]);
    first->Combine(DBS_CAccessor(&m_oDb, TEAM_budget), ECOMBINETYPE_Add);
    first->Sort(1);
    for (int32_t i = 0; i < 15; ++i)
        m_oDb.Join(TEAM_rank);
    EXPECT_STREQ(first->szGet(EROW_Key, 1), "Bravo");
    EXPECT_EQ(first->GetLength(), 2);

    // ...and the seventeenth resets and reuses it.
    DBS_CAccessor* again = m_oDb.Join(TEAM_budget);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->GetLength(), 1);
    EXPECT_STREQ(again->GetDesc(), "team.budget");
    EXPECT_EQ(again->GetCombined(), nullptr);
    EXPECT_EQ(again->GetSortDirection(), 0);
    EXPECT_EQ(again->GetDatabase(), &m_oDb);
    EXPECT_EQ(again->iGet(EROW_Key, 2), 300);

    // Three identifiers make a three-item chain: the name of the captain of a cyclist's team.
    DBS_CAccessor* three = m_oDb.Join(CYCLIST_fkIDteam, TEAM_fkIDcaptain, CYCLIST_name);
    EXPECT_EQ(three->GetLength(), 3);
    EXPECT_STREQ(three->GetDesc(), "cyclist.fkIDteam.team.fkIDcaptain.cyclist.name");
    EXPECT_STREQ(three->szGet(EROW_Key, 3), "Ann");
    EXPECT_STREQ(three->szGet(EROW_Key, 5), "Eve");
    EXPECT_EQ(three->GetJoinedRow(4, EROW_Key, EROW_Key), 4);
    EXPECT_EQ(m_oDb.Join(CYCLIST_ilist_teams, TEAM_name, 0)->GetLength(), 2);
    EXPECT_TRUE(ring[2]->IsListJoin());
}

// ---- Items and descriptions ------------------------------------------------------------------

TEST_F(AccessorTest, AddJoinOfAMissingTableReports)
{
    twktest::CapturedLog log;
    DBS_CAccessor missing(&m_oDb, 0x0901);
    EXPECT_TRUE(log.Contains("ASSERT ! table not found (m_doItem[m_iNumJoin].m_poTable!=NULL)"));
    EXPECT_EQ(missing.GetLength(), 1);
    EXPECT_EQ(missing.iGet(EROW_Key, 1), 0);
}

TEST_F(AccessorTest, ThirtyThirdItemIsRefusedAndTheDescriptionCut)
{
    twktest::CapturedLog log;
    DBS_CAccessor longChain(&m_oDb);
    for (int32_t i = 0; i < 33; ++i)
        longChain.AddJoin(CYCLIST_fkIDteam);
    EXPECT_EQ(longChain.GetLength(), DBS_ACCESSOR_MAX_JOIN);
    EXPECT_EQ(std::strlen(longChain.GetDesc()), size_t(DBS_ACCESSOR_DESC - 1));
    EXPECT_TRUE(log.Contains("ASSERT ! DBS_ACCESSOR_DESC too small ("));
    EXPECT_TRUE(log.Contains("too many joins"));
    const std::string expectedStart = "cyclist.fkIDteam.cyclist.fkIDteam.";
    EXPECT_EQ(std::string(longChain.GetDesc()).substr(0, expectedStart.size()), expectedStart);
}

TEST_F(AccessorTest, SetFromDescRebuildsTheSameItems)
{
    const int32_t chains[][3] = {
        {CYCLIST_fkIDteam, TEAM_name, 0},
        {CYCLIST_ilist_teams, TEAM, 0},
        {TEAM, 0, 0},
        {CYCLIST_fkIDteam, TEAM_budget, 0},
    };
    for (const auto& ids : chains)
    {
        DBS_CAccessor built(&m_oDb, ids[0], ids[1], ids[2]);
        DBS_CAccessor parsed(&m_oDb, built.GetDesc());
        EXPECT_STREQ(parsed.GetDesc(), built.GetDesc());
        ASSERT_EQ(parsed.GetLength(), built.GetLength()) << built.GetDesc();
        for (int32_t i = 0; i < built.GetLength(); ++i)
        {
            EXPECT_EQ(parsed.GetItem(i).m_iId, built.GetItem(i).m_iId);
            EXPECT_EQ(parsed.GetItem(i).m_iColumnIndex, built.GetItem(i).m_iColumnIndex);
            EXPECT_EQ(parsed.GetItem(i).m_poTable, built.GetItem(i).m_poTable);
        }
    }
    DBS_CAccessor dotted(&m_oDb, "..team..name.");
    EXPECT_EQ(dotted.GetLastTableColumnId(), TEAM_name);

    // Unknown names are reported by the lookups and add no item; so is a text that is too long.
    twktest::CapturedLog log;
    EXPECT_EQ(DBS_CAccessor(&m_oDb, "team.nosuch").GetLength(), 0);
    EXPECT_TRUE(log.Contains("column not found : nosuch"));
    EXPECT_EQ(DBS_CAccessor(&m_oDb, "nosuch.name").GetLength(), 0);
    EXPECT_TRUE(log.Contains("Table not found"));
    const std::string longText = "team.name" + std::string(300, '.');
    DBS_CAccessor longDesc(&m_oDb, longText.c_str());
    EXPECT_TRUE(log.Contains("ASSERT ! DBS_ACCESSOR_DESC too small (309>255) (strlen(_szColumnName)<DBS_ACCESSOR_DESC)"));
    EXPECT_EQ(longDesc.GetLastTableColumnId(), TEAM_name);
    DBS_CAccessor noDatabase(nullptr, "team.name");
    EXPECT_EQ(noDatabase.GetLength(), 0);
    EXPECT_TRUE(log.Contains("no database in team.name"));
}

TEST_F(AccessorTest, SetDatabaseRebindsToAnotherDatabase)
{
    DBS_CDatabaseData other;
    BuildGame(other);
    DBS_CAccessor(&other, TEAM_name).szSet(EROW_Key, 2, "Other");

    DBS_CAccessor name(&m_oDb, CYCLIST_fkIDteam, TEAM_name);
    name.SetDatabase(&other);
    EXPECT_EQ(name.GetDatabase(), &other);
    EXPECT_STREQ(name.szGet(EROW_Key, 1), "Other");
    EXPECT_STREQ(name.GetDesc(), "cyclist.fkIDteam.team.name");

    // An accessor made from identifiers alone gets its names from its first database.
    DBS_CAccessor bare(TEAM_budget);
    EXPECT_STREQ(bare.GetDesc(), "");
    bare.SetDatabase(&m_oDb);
    EXPECT_STREQ(bare.GetDesc(), "team.budget");
    EXPECT_EQ(bare.iGet(EROW_Key, 2), 300);
}

} // namespace
