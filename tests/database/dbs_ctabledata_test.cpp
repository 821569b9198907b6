#include "database/dbs_ctabledata.h"
#include "dbs_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

using dbstest::DatabaseTest;

namespace
{
std::vector<dbstest::ColumnSpec> Layout()
{
    return {{"ID", EDATATYPE_Int32},   {"value", EDATATYPE_Int32},    {"name", EDATATYPE_String},
            {"flag", EDATATYPE_Bool},  {"ratio", EDATATYPE_Float},    {"list", EDATATYPE_ListInt},
            {"local_note", EDATATYPE_String}};
}

class TableDataTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        table = dbstest::MakeTable(&host, "T", Layout());
    }
    // Adds n rows with automatic keys; row r gets value 10 * key, name "rK", flag key odd, list {key}.
    void Fill(int n)
    {
        for (int i = 0; i < n; ++i)
        {
            const int32_t row = table->AddRow(EROW_Index, 0);
            const int32_t key = table->KeyFromIndex(row);
            table->GetColumn(1)->iSet(row, 10 * key, false);
            table->GetColumn(2)->szSet(row, ("r" + std::to_string(key)).c_str(), false);
            table->GetColumn(3)->iSet(row, key & 1, false);
            table->GetColumn(4)->fSet(row, key * 0.5f, false);
            table->GetColumn(5)->SetListSize(row, 1, false);
            table->GetColumn(5)->iListSet(row, 0, key, false);
        }
    }
    void ExpectRowOfKey(int32_t key)
    {
        const int32_t row = table->IndexFromKey(key);
        ASSERT_GE(row, 0) << key;
        EXPECT_EQ(10 * key, table->GetColumn(1)->iGet(row)) << key;
        EXPECT_EQ("r" + std::to_string(key), table->GetColumn(2)->szGet(row)) << key;
        EXPECT_EQ(key & 1, table->GetColumn(3)->iGet(row)) << key;
        EXPECT_EQ(key * 0.5f, table->GetColumn(4)->fGet(row)) << key;
        EXPECT_EQ(key, table->GetColumn(5)->iListGet(row, 0)) << key;
    }

    dbstest::TestHost host;
    std::unique_ptr<DBS_CTableData> table;
};
}

TEST_F(TableDataTest, FreedKeysAreReusedLowestFirst)
{
    EXPECT_EQ(1, table->AddRow(EROW_Key, 0));
    EXPECT_EQ(2, table->AddRow(EROW_Key, 0));
    EXPECT_EQ(3, table->AddRow(EROW_Key, 0));
    table->DeleteRow(2, EROW_Key);
    table->DeleteNow();
    EXPECT_EQ(2, table->AddRow(EROW_Key, 0));
    EXPECT_EQ(4, table->AddRow(EROW_Key, 0));
    EXPECT_EQ((std::vector<int32_t>{1, 3, 2, 4}), dbstest::Keys(*table));
}

TEST_F(TableDataTest, AGivenKeyGrowsTheKeyIndexAndLeavesAGap)
{
    Fill(3);
    EXPECT_EQ(3, table->AddRow(EROW_Index, 100));
    EXPECT_GE(table->GetKeyIndexSize(), 101);
    EXPECT_EQ(100, table->GetLastKey());
    EXPECT_EQ(4, table->AddRow(EROW_Key, 0));
    EXPECT_TRUE(table->IsKey(100));
    EXPECT_FALSE(table->IsKey(50));
}

TEST_F(TableDataTest, KeysInUseNegativeOrBeyondTheBoundAreRefused)
{
    Fill(2);
    twktest::CapturedLog log;
    const struct
    {
        int32_t kind, key, expected;
    } cases[] = {
        {EROW_Index, 2, -1},  {EROW_Key, 2, 0},  {EROW_Index, -5, -1}, {EROW_Key, -5, 0},
        {EROW_Index, DBS_MMAX_KEY + 1, -1}, {EROW_Key, INT32_MAX, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, table->AddRow(c.kind, c.key)) << c.key;
    EXPECT_EQ(2, table->GetNumRows());
    EXPECT_EQ(2, table->GetNumKeys());
    EXPECT_EQ(1, table->IndexFromKey(2));
    EXPECT_EQ(32, table->GetKeyIndexSize());
    EXPECT_TRUE(log.Contains("ASSERT ! key 2 is already used (m_diKeyToIndex[iKey]==0)"));
    EXPECT_EQ(table->GetNumRows(), table->GetColumn(1)->GetNumRows());

    // The largest key is allowed; the automatic key after it is not.
    EXPECT_EQ(DBS_MMAX_KEY, table->AddRow(EROW_Key, DBS_MMAX_KEY));
    EXPECT_EQ(1 << 24, table->GetKeyIndexSize());
    EXPECT_EQ(3, table->AddRow(EROW_Key, 0));   // the gaps below are still reused
    table->DeleteRow(3, EROW_Key);
    table->DeleteNow();
    for (int32_t k = 3; k < 6; ++k)
        ASSERT_EQ(k, table->AddRow(EROW_Key, k));
}

TEST_F(TableDataTest, DeletingTheLastKeyLowersIt)
{
    Fill(3);
    table->DeleteRow(3, EROW_Key);
    EXPECT_EQ(2, table->GetLastKey());
    table->DeleteRow(1, EROW_Key);
    table->DeleteRow(2, EROW_Key);
    EXPECT_EQ(0, table->GetLastKey());
    table->DeleteNow();
    EXPECT_EQ(0, table->GetNumRows());
    EXPECT_EQ(1, table->AddRow(EROW_Key, 0));
}

TEST_F(TableDataTest, AMarkedRowStaysBlankUntilDeleteNow)
{
    Fill(3);
    table->DeleteRow(1, EROW_Index);
    EXPECT_EQ(3, table->GetNumRows());
    EXPECT_FALSE(table->IsKey(2));
    EXPECT_TRUE(table->IsRowToBeDeleted(1));
    EXPECT_EQ(-1, table->GetColumn(0)->iGet(1));
    EXPECT_EQ(0, table->GetColumn(1)->iGet(1));
    EXPECT_STREQ("", table->GetColumn(2)->szGet(1));
    EXPECT_EQ(0, table->GetColumn(3)->iGet(1));
    EXPECT_EQ(0.0f, table->GetColumn(4)->fGet(1));
    EXPECT_EQ(1, table->GetColumn(5)->GetListSize(1));   // list size kept, element zero
    EXPECT_EQ(0, table->GetColumn(5)->iListGet(1, 0));
}

TEST_F(TableDataTest, DeleteNowCompactsRowsAndKeepsKeysFound)
{
    Fill(5);
    table->DeleteRow(1, EROW_Index);
    table->DeleteRow(3, EROW_Index);
    table->DeleteNow();
    EXPECT_EQ(3, table->GetNumRows());
    EXPECT_EQ((std::vector<int32_t>{1, 3, 5}), dbstest::Keys(*table));
    EXPECT_EQ(1, table->IndexFromKey(3));
    EXPECT_EQ(2, table->IndexFromKey(5));
    for (int32_t key : {1, 3, 5})
        ExpectRowOfKey(key);
    for (int c = 0; c < table->GetNumColumns(); ++c)
        EXPECT_EQ(3, table->GetColumn(c)->GetNumRows()) << c;
    // Rows written after the compaction do not disturb the moved ones.
    Fill(2);
    for (int32_t key : {1, 2, 3, 4, 5})
        ExpectRowOfKey(key);
}

TEST_F(TableDataTest, DeletingAnAbsentKeyOrAMarkedRowDoesNothing)
{
    Fill(3);
    twktest::CapturedLog log;
    table->DeleteRow(9, EROW_Key);
    table->DeleteRow(0, EROW_Key);
    table->DeleteRow(7, EROW_Index);
    table->DeleteRow(-1, EROW_Index);
    table->DeleteRow(0, 5);
    EXPECT_EQ(0, table->GetNumRowsToBeDeleted());
    table->DeleteRow(2, EROW_Index);
    table->DeleteRow(2, EROW_Index);   // already marked
    table->DeleteRow(3, EROW_Key);     // its key is gone too
    EXPECT_EQ(1, table->GetNumRowsToBeDeleted());
    EXPECT_EQ(2, table->GetNumKeys());
    table->DeleteNow();
    EXPECT_EQ((std::vector<int32_t>{1, 2}), dbstest::Keys(*table));
    EXPECT_TRUE(log.Contains("wrong row key -1 in table T"));
}

TEST_F(TableDataTest, ClearRowResetsEveryCellButTheKeyWithMarks)
{
    Fill(2);
    host.synchronized = true;
    host.syncLog.clear();
    table->ClearRow(2, EROW_Key);
    EXPECT_EQ(2, table->KeyFromIndex(1));
    EXPECT_EQ(0, table->GetColumn(1)->iGet(1));
    EXPECT_STREQ("", table->GetColumn(2)->szGet(1));
    EXPECT_EQ(0, table->GetColumn(5)->iListGet(1, 0));
    ExpectRowOfKey(1);
    // Every column but the key and the local one is marked.
    EXPECT_EQ((std::vector<std::string>{"mod 1:2/0", "mod 2:2/0", "mod 3:2/0", "mod 4:2/0", "mod 5:2/0"}),
              host.syncLog);
}

TEST_F(TableDataTest, ChangesReachTheDiffsOfAReplicatedDatabase)
{
    Fill(1);
    EXPECT_TRUE(host.syncLog.empty());
    host.synchronized = true;
    host.globalDelta = true;
    Fill(1);
    EXPECT_EQ((std::vector<std::string>{"add 2/0", "mod 1:2/0", "mod 2:2/0", "mod 3:2/0", "mod 4:2/0", "mod 5:2/0",
                                        "mod 5:2/0"}),
              host.syncLog);
    EXPECT_EQ(host.syncLog, host.deltaLog);
    host.syncLog.clear();
    host.deltaLog.clear();
    host.synchronizing = true;
    table->GetColumn(6)->szSet(0, "local", false);
    table->GetColumn(1)->iSet(0, 3, true);
    EXPECT_TRUE(host.syncLog.empty());
    table->DeleteRow(1, EROW_Key);
    table->GetColumn(1)->iSet(1, 4, false);
    EXPECT_EQ((std::vector<std::string>{"del 1/1", "mod 1:2/1"}), host.syncLog);
    EXPECT_EQ((std::vector<std::string>{"del 1/0", "mod 1:2/0"}), host.deltaLog);

    twktest::CapturedLog log;
    EXPECT_TRUE(table->HasChanges(0));
    EXPECT_TRUE(log.Contains("ASSERT ! DeleteNow is missing (m_iNumRowsToBeDeleted==0)"));
    table->DeleteNow();
    host.synchronized = false;
    table->HasChanges(0);
    EXPECT_TRUE(log.Contains("not a distributed table"));
    table->InitDiff(1);
    table->ResetSyncDiff();
    EXPECT_EQ("init 2", host.deltaLog.back());
    EXPECT_EQ("reset", host.syncLog.back());
}

TEST_F(TableDataTest, AnAutomaticKeyInAClientDatabaseIsReported)
{
    twktest::CapturedLog log;
    host.clientSynchronized = true;
    table->AddRow(EROW_Index, 5);
    EXPECT_FALSE(log.Contains("add row in client db"));
    table->AddRow(EROW_Index, 0);
    EXPECT_TRUE(log.Contains("ASSERT ! add row in client db"));
}

TEST_F(TableDataTest, BuildKeyIndexDropsInvalidAndDuplicateKeys)
{
    DBS_CTableData loaded(&host);
    loaded.SetName("L");
    loaded.SetNumRows(5);
    loaded.AllocateColumns(2);
    loaded.SetColumnName(0, "ID");
    loaded.SetColumnType(0, EDATATYPE_Int32);
    loaded.SetColumnName(1, "v");
    loaded.SetColumnType(1, EDATATYPE_Int32);
    const int32_t keys[] = {3, 0, 7, 7, -4};
    const int32_t values[] = {30, 0, 70, 71, -40};
    std::memcpy(loaded.GetColumnData(0), keys, sizeof keys);
    std::memcpy(loaded.GetColumnData(1), values, sizeof values);
    twktest::CapturedLog log;
    EXPECT_TRUE(loaded.BuildKeyIndex());
    EXPECT_TRUE(log.Contains("Wrong Primary key in table L"));
    EXPECT_EQ((std::vector<int32_t>{3, 7}), dbstest::Keys(loaded));
    EXPECT_EQ(71, loaded.GetColumn(1)->iGet(loaded.IndexFromKey(7)));   // the later row holds key 7
    EXPECT_EQ(7, loaded.GetLastKey());
    EXPECT_EQ(2, loaded.GetNumKeys());
    EXPECT_EQ(1, loaded.AddRow(EROW_Key, 0));

    // A key beyond the bound fails the build (the file is refused) without allocating for it.
    DBS_CTableData huge(&host);
    huge.SetNumRows(2);
    huge.AllocateColumns(1);
    huge.SetColumnType(0, EDATATYPE_Int32);
    const int32_t hugeKeys[] = {2, INT32_MAX};
    std::memcpy(huge.GetColumnData(0), hugeKeys, sizeof hugeKeys);
    EXPECT_FALSE(huge.BuildKeyIndex());
    EXPECT_EQ(3, huge.GetKeyIndexSize());
    EXPECT_EQ((std::vector<int32_t>{2}), dbstest::Keys(huge));
}

TEST_F(TableDataTest, CopyRowMatchesColumnsByName)
{
    Fill(2);
    auto other = dbstest::MakeTable(&host, "O", {{"ID", EDATATYPE_Int32}, {"name", EDATATYPE_String},
                                                 {"extra", EDATATYPE_Int32}, {"value", EDATATYPE_Float}});
    const int32_t row = other->AddRow(EROW_Index, 9);
    twktest::CapturedLog log;
    other->CopyRow(table.get(), 1, row);
    EXPECT_EQ(9, other->KeyFromIndex(row));   // the key is never copied
    EXPECT_STREQ("r2", other->GetColumn(1)->szGet(row));
    EXPECT_EQ(20.0f, other->GetColumn(3)->fGet(row));
    EXPECT_TRUE(log.Contains("column not found : flag"));

    // Back into the first table: a column it lacks is skipped.
    other->GetColumn(1)->szSet(row, "back", false);
    table->CopyRow(other.get(), row, 0);
    EXPECT_STREQ("back", table->GetColumn(2)->szGet(0));
    EXPECT_TRUE(log.Contains("column not found : extra"));
    table->CopyRow(nullptr, 0, 0);
    EXPECT_TRUE(log.Contains("Incorrect CopyRow parameters..."));
}

TEST_F(TableDataTest, AddAndCopyRowOverwritesAnExistingKey)
{
    Fill(3);
    auto other = dbstest::MakeTable(&host, "O", Layout());
    other->AddRow(EROW_Index, 2);
    other->GetColumn(1)->iSet(0, 555, false);
    EXPECT_EQ(1, table->AddAndCopyRow(other.get(), 0, 2));
    EXPECT_EQ(3, table->GetNumRows());
    EXPECT_EQ(555, table->GetColumn(1)->iGet(1));
    EXPECT_EQ(3, table->AddAndCopyRow(other.get(), 0, 0));
    EXPECT_EQ(4, table->KeyFromIndex(3));
    EXPECT_EQ(4, table->AddAndCopyRow(other.get(), 0, 50));
    EXPECT_EQ(50, table->KeyFromIndex(4));
    EXPECT_EQ(-1, table->AddAndCopyRow(other.get(), -1, 0));
    EXPECT_EQ(5, table->GetNumRows());
}

TEST_F(TableDataTest, ColumnIndicesAndIdsOutsideTheTableReachNoColumn)
{
    twktest::CapturedLog log;
    EXPECT_EQ(nullptr, table->GetColumn(7));
    EXPECT_EQ(nullptr, table->GetColumn(-1));
    EXPECT_TRUE(log.Contains("Table T wrong column id : 7"));
    EXPECT_EQ(EDATATYPE_Unknown, table->GetDataType(9));
    EXPECT_EQ(EDATATYPE_Float, table->GetStorageType(4));
    EXPECT_EQ(EDATATYPE_Int32, table->GetDataType(3));
    DBS_CCell cell;
    table->GetCell(9, 0, cell);
    EXPECT_EQ(nullptr, cell.m_poColumn);
    table->GetCell(1, -3, cell);
    EXPECT_EQ(-1, cell.m_iRowIndex);
    table->SetColumnId(8, 1);
    table->SetColumnId(1, 40);
    EXPECT_EQ(1, table->GetColumnId(1));
    EXPECT_TRUE(log.Contains("ERROR: OUT OF ARRAY BOUND (i >= SIZE) !"));
    EXPECT_EQ(nullptr, table->AllocateVariableData(-1, 4));

    EXPECT_TRUE(table->HasColumnId(0x0105));
    EXPECT_TRUE(table->HasColumnId(0x7705));   // only the column byte counts
    EXPECT_FALSE(table->HasColumnId(0x0107));
    EXPECT_EQ(4, table->GetColumnIndexFromId(4));
    EXPECT_EQ(-1, table->GetColumnIndexFromId(7));
    EXPECT_EQ(2, table->GetColumnIndex("name", false));
    EXPECT_EQ(-1, table->GetColumnIndex("nope", true));
    EXPECT_FALSE(log.Contains("column not found : nope"));
    EXPECT_EQ(-1, table->GetColumnIndex(nullptr, true));
    table->AllocateColumns(3);
    EXPECT_TRUE(log.Contains("columns already allocated"));
    EXPECT_EQ(7, table->GetNumColumns());
}

TEST_F(TableDataTest, ResetForReloadEmptiesRowsAndKeysButKeepsTheLayout)
{
    Fill(4);
    table->Sort([](int32_t a, int32_t b) { return a > b; }, 1);
    table->ResetForReload();
    EXPECT_EQ(0, table->GetNumRows());
    EXPECT_FALSE(table->IsSorted());
    EXPECT_EQ(0, table->GetLastKey());
    EXPECT_STREQ("name", table->GetColumnName(2));
    table->SetNumRows(2);
    const int32_t keys[] = {4, 9};
    std::memcpy(table->GetColumnData(0), keys, sizeof keys);
    EXPECT_TRUE(table->BuildKeyIndex());
    EXPECT_EQ(1, table->IndexFromKey(9));
    EXPECT_STREQ("", table->GetColumn(2)->szGet(1));
    EXPECT_EQ(1, table->AddRow(EROW_Key, 0));
}
