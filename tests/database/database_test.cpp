// Databases: lookups by identifier and name, subsets, copies and the debug print.
#include "dbs_file_test_support.h"
#include "foundation/file_folders.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

using namespace dbtest;

namespace
{
class DatabaseTest : public LoggedTest
{
protected:
    void SetUp() override
    {
        LoggedTest::SetUp();
        m_oDemo = Build(twktest::ReadFile(std::string(TWK_TEST_DATA_DIR) + "/database/demo_dump.txt"));
    }
    std::unique_ptr<DBS_CDatabaseData> m_oDemo;
};

TEST_F(DatabaseTest, TablesByIdentifierAndName)
{
    DBS_CDatabaseData& db = *m_oDemo;
    EXPECT_STREQ("cyclist", db.GetTable(DBS_Id::Make(2, 3))->GetName());
    EXPECT_EQ(nullptr, db.GetTable(0x00FF));
    EXPECT_TRUE(Logged("wrong table id"));
    EXPECT_EQ(nullptr, db.FindTable(0x00FF));
    EXPECT_EQ(nullptr, db.FindTable(DBS_Id::MakeTable(5))); // above the highest table id
    EXPECT_EQ(nullptr, db.FindTable(DBS_Id::MakeTable(3))); // no table of that id
    EXPECT_TRUE(db.HasColumn(DBS_Id::Make(2, 6)));
    EXPECT_FALSE(db.HasColumn(DBS_Id::Make(2, 7)));
    EXPECT_EQ(2, db.GetTableIndex("race"));
    EXPECT_EQ(-1, db.GetTableIndex("Race"));
    EXPECT_EQ(nullptr, db.GetTableByName("nothing"));
    EXPECT_TRUE(Logged("Table not found\t: nothing"));
    EXPECT_EQ(nullptr, db.GetTableAt(3));
    EXPECT_TRUE(Logged("Wrong table id\t: 3"));
}

TEST_F(DatabaseTest, SubsetSelectsEachTableOnce)
{
    DBS_CDatabaseSubset subset(nullptr, m_oDemo.get());
    EXPECT_EQ(3, subset.GetMaxNumTables());
    EXPECT_EQ(4, subset.GetNumOriginalTables());
    EXPECT_EQ(0, subset.SelectTableByName("cyclist"));
    EXPECT_EQ(-1, subset.SelectTableByName("nothing"));
    subset.SelectTable(DBS_Id::MakeTable(2));
    EXPECT_EQ(1, subset.GetNumTables());
    EXPECT_EQ(0, subset.SelectTableByName("cyclist"));
    subset.SelectAllRows(DBS_Id::MakeTable(2));
    EXPECT_EQ(6, subset.GetTableAt(0)->GetNumRows());
    subset.SelectAllColumns(DBS_Id::Make(2, 1)); // a column constant: reported, the table used
    EXPECT_TRUE(Logged("this is not a table const"));
    EXPECT_EQ(7, subset.GetTableAt(0)->GetNumColumns());
    subset.SelectAllRows(DBS_Id::MakeTable(1)); // not selected: nothing happens
    EXPECT_TRUE(Logged("table not selected"));
    subset.Clear();
    EXPECT_EQ(0, subset.GetTableAt(0)->GetNumRows());
    EXPECT_EQ(nullptr, subset.GetSelectedTable(1));
    EXPECT_TRUE(Logged("No such table"));
}

TEST_F(DatabaseTest, CopyOfADatabaseAndOfASubset)
{
    DBS_CDatabaseData copy(nullptr, nullptr, *m_oDemo);
    EXPECT_EQ(DBS_DumpText(*m_oDemo), DBS_DumpText(copy));
    EXPECT_EQ(1, copy.GetTable(DBS_Id::MakeTable(4))->IndexFromKey(2));

    DBS_CDatabaseSubset subset(nullptr, m_oDemo.get());
    subset.SelectTable(DBS_Id::MakeTable(1));
    subset.SelectColumn(DBS_Id::Make(1, 3));
    subset.GetSelectedTable(0)->SelectRow(2);
    // Copying into a database that still has tables clears it first.
    copy.CopyFrom(subset);
    EXPECT_TRUE(Logged("DBS : Database should be cleared before copy new data in it !"));
    EXPECT_EQ("database 4\n\ntable \"team\" 1 5\ncolumn \"IDteam\" 0 Int32\ncolumn \"gene_f_budget\" 3 Float\n"
              "row 3 400000\n",
              DBS_DumpText(copy));
}

TEST_F(DatabaseTest, DestroyingTheSourceDetachesSubsets)
{
    auto subset = std::make_unique<DBS_CDatabaseSubset>(nullptr, m_oDemo.get());
    subset->SelectTable(DBS_Id::MakeTable(2));
    subset->SelectAllRows(DBS_Id::MakeTable(2));
    m_oDemo->Clear();
    EXPECT_EQ(0, m_oDemo->GetNumTables());
    subset.reset(); // no access to the destroyed tables
}

TEST_F(DatabaseTest, DebugPrintWritesOneTextFilePerTable)
{
    twktest::TempDir dir;
    m_oDemo->DebugPrint(";", dir.Path().c_str());
    EXPECT_EQ("_IDrace;_gene_sz_race_name;_gene_i_number_stages;_gene_f_distance;_value_flist_stage_km\n"
              "1;Tour of the Nine Lakes;3;512.250000;(170.5,160,181.75)\n"
              "2;Grand Prix Lunetta;1;198.500000;(198.5)\n"
              "5;Coastal Classic;1;221.000000;()\n",
              twktest::ReadFile(dir.File("race.ods")));
    EXPECT_TRUE(std::filesystem::exists(dir.File("team.ods")));
    // A second print of the same table goes to the next free name when the first is taken.
    std::filesystem::remove(dir.File("cyclist.ods"));
    std::filesystem::create_directory(dir.File("cyclist.ods"));
    m_oDemo->DebugPrint(nullptr, dir.Path().c_str());
    EXPECT_EQ(0u, twktest::ReadFile(dir.File("cyclist_1.ods")).find("_IDcyclist\t_gene_sz_firstname\t"));
}

TEST_F(DatabaseTest, DebugPrintWritesOnlyPlainTableNames)
{
    twktest::TempDir dir;
    auto database = Build("database 1\ntable \"../escape\" 1 1\ncolumn \"ID\" 0 Int32\nrow 1\n");
    std::filesystem::create_directory(dir.File("inside"));
    database->DebugPrint(nullptr, dir.File("inside").c_str());
    EXPECT_FALSE(std::filesystem::exists(dir.File("escape.ods")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("inside")));
}

TEST_F(DatabaseTest, DebugPrintFolderLiesBesideTheBaseFolder)
{
    twktest::TempDir dir;
    std::filesystem::create_directory(dir.File("game"));
    ASSERT_TRUE(File_SetBaseDirectory(dir.File("game").c_str()));
    const std::filesystem::path before = std::filesystem::current_path();
    m_oDemo->DebugPrint(nullptr);
    EXPECT_TRUE(std::filesystem::exists(dir.File("game/../Debug/DebugTxtPrint/team.ods")));
    EXPECT_EQ(before, std::filesystem::current_path());
    File_ResetForTests();
}
}
