#include "database/dbs_ctablesubset.h"
#include "dbs_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

using dbstest::DatabaseTest;

namespace
{
// Five rows, keys 1..5, "value" 50, 40, 30, 20, 10 (descending with the row).
class SubsetTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        table = dbstest::MakeTable(&host, "T", {{"ID", EDATATYPE_Int32}, {"value", EDATATYPE_Int32},
                                                {"IDteam", EDATATYPE_Int32}, {"name", EDATATYPE_String},
                                                {"IDrace", EDATATYPE_Int32}});
        for (int r = 0; r < 5; ++r)
        {
            table->AddRow(EROW_Index, 0);
            table->GetColumn(1)->iSet(r, 50 - 10 * r, true);
            table->GetColumn(3)->szSet(r, ("n" + std::to_string(r)).c_str(), true);
        }
    }
    std::unique_ptr<DBS_CTableSubset> MakeSubset(DBS_CTable* parent, std::initializer_list<int32_t> rows)
    {
        auto subset = std::make_unique<DBS_CTableSubset>(&host);
        subset->Init(parent);
        subset->SelectAllColumns();
        for (int32_t row : rows)
            subset->SelectRow(row);
        return subset;
    }
    DBS_CTable::SortCompare ByValue()
    {
        DBS_CTableData* data = table.get();
        return [data](int32_t a, int32_t b) { return data->CompareRows(1, a, b) < 0; };
    }
    static std::vector<int32_t> SortedKeys(const DBS_CTable& t)
    {
        std::vector<int32_t> keys;
        for (int32_t s = 0; s < t.GetNumRows(); ++s)
            keys.push_back(t.ConvertRow(s, EROW_SortedIndex, EROW_Key));
        return keys;
    }

    dbstest::TestHost host;
    std::unique_ptr<DBS_CTableData> table;
};
}

TEST_F(SubsetTest, ANewSubsetShowsOnlyTheKeyColumnAndNoRow)
{
    DBS_CTableSubset subset(&host);
    subset.Init(table.get());
    EXPECT_EQ(1, subset.GetNumColumns());
    EXPECT_STREQ("ID", subset.GetColumnName(0));
    EXPECT_EQ(0, subset.GetNumRows());
    for (int32_t key = 1; key <= 5; ++key)
        EXPECT_FALSE(subset.IsKey(key)) << key;
    EXPECT_STREQ("T", subset.GetName());
    EXPECT_EQ(table.get(), subset.GetTableData());
    EXPECT_EQ(1, table->GetNumSubsets());
}

TEST_F(SubsetTest, SelectColumnsByNameWildcardOrAll)
{
    DBS_CTableSubset subset(&host);
    subset.Init(table.get());
    subset.SelectColumns("ID*");
    ASSERT_EQ(3, subset.GetNumColumns());
    EXPECT_STREQ("IDteam", subset.GetColumnName(1));
    EXPECT_STREQ("IDrace", subset.GetColumnName(2));
    EXPECT_EQ(4, subset.GetGlobalColumnIndex(2));
    EXPECT_EQ(2, subset.GetColumnIndex("IDrace", false));
    EXPECT_EQ(-1, subset.GetColumnIndex("value", true));

    twktest::CapturedLog log;
    subset.SelectColumns("missing");
    subset.SelectColumns("");
    subset.SelectColumns(nullptr);
    EXPECT_EQ(3, subset.GetNumColumns());
    EXPECT_TRUE(log.Contains("ASSERT ! column missing not found (bFound)"));
    EXPECT_TRUE(log.Contains("column name is empty"));
    EXPECT_TRUE(log.Contains("column name is null"));
    subset.SelectColumns("*");
    EXPECT_EQ(5, subset.GetNumColumns());
    EXPECT_STREQ("value", subset.GetColumnName(3));
    subset.SelectColumnById(1);   // already selected
    EXPECT_EQ(5, subset.GetNumColumns());

    DBS_CTableSubset byId(&host);
    byId.Init(table.get());
    byId.SelectColumnById(3);
    EXPECT_STREQ("name", byId.GetColumnName(1));
    EXPECT_EQ(1, byId.GetColumnIndexFromId(3));
    EXPECT_EQ(3, byId.GetColumnId(1));
}

TEST_F(SubsetTest, SelectedRowsBecomeLocalRowsInSelectionOrder)
{
    auto subset = MakeSubset(table.get(), {4, 1, 3, 1});
    ASSERT_EQ(3, subset->GetNumRows());
    EXPECT_EQ((std::vector<int32_t>{5, 2, 4}), dbstest::Keys(*subset));
    EXPECT_EQ(1, subset->IndexFromKey(2));
    EXPECT_EQ(3, subset->GetGlobalIndex(2));
    EXPECT_TRUE(subset->IsKey(5));
    EXPECT_FALSE(subset->IsKey(1));
    EXPECT_TRUE(subset->IsRowSelected(3));
    EXPECT_FALSE(subset->IsRowSelected(0));

    twktest::CapturedLog log;
    EXPECT_EQ(-1, subset->IndexFromKey(1));
    EXPECT_TRUE(log.Contains("key not selected 1 in table T "));
    EXPECT_EQ(-1, subset->GetGlobalIndex(3));
    EXPECT_EQ(-1, subset->KeyFromIndex(3));

    const struct
    {
        int32_t row, from, to, expected;
    } cases[] = {
        {1, EROW_Index, EROW_Key, 2},        {4, EROW_Key, EROW_Index, 2},       {1, EROW_Index, EROW_GlobalIndex, 1},
        {3, EROW_GlobalIndex, EROW_Index, 2}, {0, EROW_GlobalIndex, EROW_Key, 1}, {0, EROW_GlobalIndex, EROW_Index, -1},
        {1, EROW_Key, EROW_Key, 1},          {1, EROW_Key, EROW_Index, -1},      {7, EROW_Index, EROW_Key, 0},
        {0, EROW_SortedIndex, EROW_Key, 5},  {2, EROW_Index, 6, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, subset->ConvertRow(c.row, c.from, c.to)) << c.row << " " << c.from << "->" << c.to;
}

TEST_F(SubsetTest, CellsAreTheTableDataCells)
{
    auto subset = MakeSubset(table.get(), {2});
    DBS_CCell cell;
    subset->GetCell(subset->GetColumnIndex("value", false), 0, cell);
    EXPECT_EQ(30, cell.iGet());
    cell.iSet(33, false);
    EXPECT_EQ(33, table->GetColumn(1)->iGet(2));
    subset->GetCellFromKey(3, 1, cell);
    EXPECT_STREQ("n0", cell.szGet());

    twktest::CapturedLog log;
    subset->GetCell(1, 1, cell);   // no such local row
    EXPECT_EQ(nullptr, cell.m_poColumn);
    cell.iSet(99, false);
    subset->GetCell(9, 0, cell);   // no such column
    EXPECT_EQ(nullptr, cell.m_poColumn);
    EXPECT_TRUE(log.Contains("table T : Not such row (1)"));
    EXPECT_TRUE(log.Contains("table T : Not such column (9)"));
    for (int r = 0; r < 5; ++r)
        EXPECT_NE(99, table->GetColumn(1)->iGet(r));
}

TEST_F(SubsetTest, SortingASubsetSortsAllRowsAndKeepsTheSelectedOnesRelativeOrder)
{
    auto subset = MakeSubset(table.get(), {1, 3});
    subset->Sort(ByValue(), 1);
    EXPECT_EQ((std::vector<int32_t>{4, 3, 2, 1, 0}), subset->GetSortedIndexToIndex());
    EXPECT_EQ((std::vector<int32_t>{4, 2}), SortedKeys(*subset));
    EXPECT_EQ(1, subset->SortedIndexFromIndex(0));
    EXPECT_EQ(0, subset->SortedIndexFromIndex(1));
    EXPECT_EQ(1, subset->IndexFromSortedIndex(0));
    // A row selected later joins the local order at the next UpdateSort.
    subset->SelectRow(4);
    subset->UpdateSort();
    EXPECT_EQ((std::vector<int32_t>{5, 4, 2}), SortedKeys(*subset));
    // A nested subset is sorted with its parent.
    auto nested = MakeSubset(subset.get(), {0, 1});
    subset->Sort(ByValue(), 1);
    EXPECT_EQ((std::vector<int32_t>{4, 2}), SortedKeys(*nested));
    EXPECT_EQ((std::vector<int32_t>{5, 4, 2}), SortedKeys(*subset));
}

TEST_F(SubsetTest, SortOnlySelectedMovesTheSelectionFirstAndSortsOnlyIt)
{
    host.sortOnlySelected = true;
    auto subset = MakeSubset(table.get(), {1, 3});
    subset->Sort(ByValue(), 1);
    EXPECT_EQ((std::vector<int32_t>{3, 1, 0, 2, 4}), subset->GetSortedIndexToIndex());
    EXPECT_EQ((std::vector<int32_t>{4, 2}), SortedKeys(*subset));
}

TEST_F(SubsetTest, ARowAddedThroughTheSubsetIsSelectedAndLast)
{
    auto subset = MakeSubset(table.get(), {4, 0});
    auto other = MakeSubset(table.get(), {2});
    subset->Sort(ByValue(), 1);
    const int32_t local = subset->AddRow(EROW_Index, 0);
    EXPECT_EQ(2, local);
    EXPECT_EQ(6, table->GetNumRows());
    EXPECT_EQ(6, subset->KeyFromIndex(local));
    EXPECT_TRUE(subset->IsKey(6));
    EXPECT_EQ(2, subset->SortedIndexFromIndex(local));
    EXPECT_EQ(local, subset->IndexFromSortedIndex(2));
    EXPECT_EQ(1, other->GetNumRows());   // other subsets grow but do not select it
    EXPECT_FALSE(other->IsKey(6));
    EXPECT_EQ(7, subset->AddRow(EROW_Key, 7));
    EXPECT_EQ(0, subset->AddRow(EROW_Key, 7));   // key in use: refused
    EXPECT_EQ(4, subset->GetNumRows());
}

TEST_F(SubsetTest, DeletedRowsLeaveEverySubsetAndTheRestIsRenumbered)
{
    auto subset = MakeSubset(table.get(), {4, 1, 3});
    auto nested = MakeSubset(subset.get(), {0, 2});   // keys 5 and 4
    subset->Sort(ByValue(), 1);
    subset->DeleteRow(1, EROW_Index);   // key 2, row 1
    table->DeleteRow(0, EROW_Index);    // key 1, not selected
    table->DeleteNow();
    EXPECT_EQ(2, subset->GetNumRows());
    EXPECT_EQ((std::vector<int32_t>{4, 5}), dbstest::Keys(*subset));   // renumbered in global order
    EXPECT_EQ((std::vector<int32_t>{5, 4}), SortedKeys(*subset));
    EXPECT_EQ((std::vector<int32_t>{4, 5}), dbstest::Keys(*nested));
    EXPECT_EQ(3, table->GetNumRows());
    EXPECT_EQ(0, subset->IndexFromKey(4));
    EXPECT_EQ(1, subset->GetGlobalIndex(0));

    twktest::CapturedLog log;
    subset->DeleteRow(5, EROW_Index);        // outside the selection
    subset->DeleteRow(9, EROW_SortedIndex);  // outside the sorted positions
    EXPECT_EQ(0, table->GetNumRowsToBeDeleted());
    EXPECT_TRUE(log.Contains("no such row"));
}

TEST_F(SubsetTest, DeleteAllRowsDeletesExactlyTheSelection)
{
    auto subset = MakeSubset(table.get(), {0, 2});
    subset->DeleteAllRows();
    EXPECT_EQ(0, subset->GetNumRows());
    EXPECT_EQ((std::vector<int32_t>{2, 4, 5}), dbstest::Keys(*table));
}

TEST_F(SubsetTest, AReloadReselectsAllRowsOnlyWhereAllWereSelected)
{
    auto all = std::make_unique<DBS_CTableSubset>(&host);
    all->Init(table.get());
    all->SelectAllRows();
    auto nestedAll = std::make_unique<DBS_CTableSubset>(&host);
    nestedAll->Init(all.get());
    nestedAll->SelectAllRows();
    auto some = MakeSubset(table.get(), {1, 2});
    all->Sort(ByValue(), 1);

    table->ResetForReload();
    table->SetNumRows(3);
    const int32_t keys[] = {1, 2, 3};
    std::memcpy(table->GetColumnData(0), keys, sizeof keys);
    table->RefreshSubsets();
    ASSERT_TRUE(table->BuildKeyIndex());

    EXPECT_EQ(3, all->GetNumRows());
    EXPECT_FALSE(all->IsSorted());
    EXPECT_EQ(3, nestedAll->GetNumRows());
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), dbstest::Keys(*nestedAll));
    EXPECT_EQ(0, some->GetNumRows());
    EXPECT_EQ(5, some->GetNumColumns());   // selected columns stay
}

TEST_F(SubsetTest, SubsetsOutlivingTheirTableAreDetached)
{
    auto subset = MakeSubset(table.get(), {1});
    auto nested = MakeSubset(subset.get(), {0});
    table.reset();
    EXPECT_EQ(nullptr, subset->GetParent());
    EXPECT_EQ(nullptr, subset->GetTableData());
    EXPECT_EQ(subset.get(), nested->GetParent());
    EXPECT_EQ(nullptr, nested->GetTableData());

    twktest::CapturedLog log;
    DBS_CCell cell;
    nested->GetCell(0, 0, cell);
    EXPECT_EQ(nullptr, cell.m_poColumn);
    EXPECT_EQ(-1, subset->AddRow(EROW_Index, 0));
    EXPECT_EQ(-1, subset->IndexFromKey(2));
    EXPECT_STREQ("", subset->GetColumnName(0));
    subset->DeleteRow(0, EROW_Index);
    EXPECT_TRUE(log.Contains("parent table is null"));
    EXPECT_TRUE(log.Contains("no parent table"));
    nested.reset();   // unregisters from its living parent
    EXPECT_EQ(0, subset->GetNumSubsets());
}

TEST_F(SubsetTest, ANestedSubsetMapsThroughItsParent)
{
    DBS_CTableSubset middle(&host);
    middle.Init(table.get());
    middle.SelectColumns("name");
    middle.SelectColumns("value");
    middle.SelectRow(3);
    middle.SelectRow(0);
    DBS_CTableSubset inner(&host);
    inner.Init(&middle);
    inner.SelectColumn(2);   // the parent's "value"
    inner.SelectRow(1);      // the parent's local row 1 = global row 0
    ASSERT_EQ(2, inner.GetNumColumns());
    EXPECT_STREQ("value", inner.GetColumnName(1));
    EXPECT_EQ(1, inner.GetGlobalColumnIndex(1));
    EXPECT_EQ((std::vector<int32_t>{1}), dbstest::Keys(inner));
    DBS_CCell cell;
    inner.GetCell(1, 0, cell);
    EXPECT_EQ(50, cell.iGet());
    EXPECT_FALSE(inner.IsRowSelected(0));   // parent row 0 = global row 3
    EXPECT_TRUE(inner.IsRowSelected(1));
}

TEST_F(SubsetTest, SetNameRebuildsTheSubsetOnTheSourceTable)
{
    auto subset = MakeSubset(table.get(), {0});
    auto other = dbstest::MakeTable(&host, "U", {{"ID", EDATATYPE_Int32}});
    other->AddRow(EROW_Index, 0);
    host.sourceTable = other.get();
    twktest::CapturedLog log;
    subset->SetName("U");
    EXPECT_TRUE(log.Contains("obsolete !!!"));
    EXPECT_STREQ("U", subset->GetName());
    EXPECT_EQ(0, subset->GetNumRows());
    EXPECT_EQ(0, table->GetNumSubsets());
    EXPECT_EQ(1, other->GetNumSubsets());
}
