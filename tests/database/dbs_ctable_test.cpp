#include "database/dbs_ctable.h"
#include "database/dbs_ctabledata.h"
#include "dbs_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using dbstest::DatabaseTest;

namespace
{
// Five rows with keys 1..5, a primary and a secondary value.
class TableInterfaceTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        table = dbstest::MakeTable(&host, "T", {{"ID", EDATATYPE_Int32}, {"primary", EDATATYPE_Int32},
                                                {"secondary", EDATATYPE_Int32}});
        const int32_t primary[] = {2, 1, 2, 1, 2};
        const int32_t secondary[] = {5, 4, 3, 2, 1};
        for (int r = 0; r < 5; ++r)
        {
            table->AddRow(EROW_Index, 0);
            table->GetColumn(1)->iSet(r, primary[r], true);
            table->GetColumn(2)->iSet(r, secondary[r], true);
        }
    }
    DBS_CTable::SortCompare Ascending(int column)
    {
        DBS_CTableData* data = table.get();
        return [data, column](int32_t a, int32_t b) { return data->CompareRows(column, a, b) < 0; };
    }
    std::vector<int32_t> SortedRows() const
    {
        std::vector<int32_t> rows;
        for (int32_t s = 0; s < table->GetNumRows(); ++s)
            rows.push_back(table->IndexFromSortedIndex(s));
        return rows;
    }
    void ExpectInverse() const
    {
        const auto& order = table->GetSortedIndexToIndex();
        const auto& inverse = table->GetIndexToSortedIndex();
        ASSERT_EQ(order.size(), inverse.size());
        for (size_t s = 0; s < order.size(); ++s)
            EXPECT_EQ(static_cast<int32_t>(s), inverse[order[s]]);
    }

    dbstest::TestHost host;
    std::unique_ptr<DBS_CTableData> table;
};

class DummySubset final : public DBS_CTableData
{
public:
    DummySubset() : DBS_CTableData(nullptr) {}
};
}

TEST_F(TableInterfaceTest, SuccessiveStableSortsCompose)
{
    table->Sort(Ascending(2), 1);
    EXPECT_EQ((std::vector<int32_t>{4, 3, 2, 1, 0}), SortedRows());
    table->Sort(Ascending(1), 1);
    // By primary, ties in the order of the secondary sort.
    EXPECT_EQ((std::vector<int32_t>{3, 1, 4, 2, 0}), SortedRows());
    EXPECT_EQ(1, table->GetSortDirection());
    ExpectInverse();
    EXPECT_EQ(0, table->SortedIndexFromIndex(3));
    EXPECT_EQ(4, table->SortedIndexFromIndex(0));
}

TEST_F(TableInterfaceTest, AnAddedRowIsLastUntilTheNextSort)
{
    table->Sort(Ascending(2), 1);
    const int32_t row = table->AddRow(EROW_Index, 0);
    EXPECT_EQ(5, row);
    EXPECT_EQ(5, table->IndexFromSortedIndex(5));
    EXPECT_EQ(5, table->SortedIndexFromIndex(5));
    ExpectInverse();
    table->Sort(Ascending(2), 1);   // secondary 0 comes first now
    EXPECT_EQ(5, table->IndexFromSortedIndex(0));
}

TEST_F(TableInterfaceTest, DeletingRowsKeepsTheSortOrderOfTheOthers)
{
    table->Sort(Ascending(2), 1);   // 4 3 2 1 0
    table->DeleteRow(1, EROW_Index);
    table->DeleteRow(3, EROW_Index);
    table->DeleteNow();
    // Rows 0, 2, 4 are now 0, 1, 2 and keep their relative order 4, 2, 0.
    EXPECT_EQ((std::vector<int32_t>{2, 1, 0}), SortedRows());
    EXPECT_EQ((std::vector<int32_t>{1, 3, 5}), dbstest::Keys(*table));
    ExpectInverse();
}

TEST_F(TableInterfaceTest, ShuffleIsAPermutationWithInverseVectors)
{
    for (int32_t seed : {1, 2, 77, 123456})
    {
        static int32_t s_iSeed;
        s_iSeed = seed;
        DBS_CTable::SetShuffleSeedSource([] { return s_iSeed; });
        table->Sort(nullptr, DBS_CTable::SORT_SHUFFLE);
        std::vector<int32_t> rows = SortedRows();
        std::sort(rows.begin(), rows.end());
        EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4}), rows) << seed;
        ExpectInverse();
    }
    // The same seed shuffles the same way.
    DBS_CTable::SetShuffleSeedSource([] { return 5; });
    table->ClearSort();
    table->Sort(nullptr, DBS_CTable::SORT_SHUFFLE);
    const std::vector<int32_t> first = SortedRows();
    table->ClearSort();
    table->Sort(nullptr, DBS_CTable::SORT_SHUFFLE);
    EXPECT_EQ(first, SortedRows());
}

TEST_F(TableInterfaceTest, ConvertRowBetweenKinds)
{
    table->Sort(Ascending(2), 1);   // sorted: 4 3 2 1 0
    const struct
    {
        int32_t row, from, to, expected;
    } cases[] = {
        {2, EROW_Index, EROW_Key, 3},          {3, EROW_Key, EROW_Index, 2},
        {0, EROW_SortedIndex, EROW_Index, 4},  {0, EROW_SortedIndex, EROW_Key, 5},
        {1, EROW_Index, EROW_SortedIndex, 3},  {4, EROW_Index, EROW_GlobalIndex, 4},
        {9, EROW_Key, EROW_Index, -1},         {9, EROW_Key, EROW_Key, 0},
        {9, EROW_Key, EROW_SortedIndex, -1},   {-1, EROW_Index, EROW_Key, 0},
        {5, EROW_Index, EROW_Key, 0},          {2, EROW_Index, 6, 0},
        {2, 6, EROW_Index, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, table->ConvertRow(c.row, c.from, c.to)) << c.row << " " << c.from << "->" << c.to;
}

TEST_F(TableInterfaceTest, SortedPositionsOutsideTheOrderAnswerNoRow)
{
    twktest::CapturedLog log;
    // Unsorted: row order.
    EXPECT_EQ(3, table->IndexFromSortedIndex(3));
    EXPECT_TRUE(log.Contains("table T is not sorted"));
    table->Sort(Ascending(2), 1);
    EXPECT_EQ(-1, table->IndexFromSortedIndex(5));
    EXPECT_EQ(-1, table->SortedIndexFromIndex(-2));
    EXPECT_TRUE(log.Contains("sorted index out of range (5 / 5)"));
    // A write through a sorted position that does not exist changes nothing.
    table->DeleteRow(7, EROW_SortedIndex);
    EXPECT_EQ(0, table->GetNumRowsToBeDeleted());
}

TEST_F(TableInterfaceTest, CountArrayFollowsRowsAndKeys)
{
    twktest::CapturedLog log;
    EXPECT_EQ(0, table->GetCount(1));
    EXPECT_TRUE(log.Contains("Count array not initialized !"));
    table->InitCount();
    EXPECT_EQ(5, table->GetCountLength());
    EXPECT_EQ(1, table->IncrementCount(2));
    EXPECT_EQ(2, table->IncrementCount(2));
    EXPECT_EQ(1, table->IncrementCount(4));
    EXPECT_EQ(0, table->IncrementCount(0));
    EXPECT_TRUE(log.Contains("wrong row key 0"));
    table->AddRow(EROW_Index, 0);
    EXPECT_EQ(6u, table->GetCountArray().size());
    table->DeleteRow(1, EROW_Key);
    table->DeleteNow();
    EXPECT_EQ((std::vector<int32_t>{2, 0, 1, 0, 0}), table->GetCountArray());
    EXPECT_EQ(5, table->GetCountLength());
    EXPECT_EQ(2, table->GetCount(2));
}

TEST_F(TableInterfaceTest, TheSeventeenthSubsetGrowsTheRegistry)
{
    std::vector<std::unique_ptr<DummySubset>> subsets;
    for (int i = 0; i < 17; ++i)
    {
        subsets.push_back(std::make_unique<DummySubset>());
        table->RegisterSubset(subsets.back().get());
        EXPECT_EQ(i < 16 ? 16 : 32, table->GetNumSubsetSlots()) << i;
    }
    EXPECT_EQ(17, table->GetNumSubsets());
    table->UnregisterSubset(subsets[3].get());
    EXPECT_EQ(16, table->GetNumSubsets());
    // The freed slot is taken first.
    table->RegisterSubset(subsets[3].get());
    EXPECT_EQ(32, table->GetNumSubsetSlots());

    twktest::CapturedLog log;
    DummySubset stranger;
    table->UnregisterSubset(&stranger);
    EXPECT_TRUE(log.Contains("ASSERT ! could not find child to delete (bFound)"));
    EXPECT_EQ(17, table->GetNumSubsets());
    for (auto& subset : subsets)
        table->UnregisterSubset(subset.get());
}

TEST_F(TableInterfaceTest, DeleteAllRowsEmptiesTheTable)
{
    table->DeleteAllRows();
    EXPECT_EQ(0, table->GetNumRows());
    EXPECT_EQ(0, table->GetLastKey());
    EXPECT_EQ(1, table->AddRow(EROW_Key, 0));
}
