// The database file byte for byte: the hand-derived golden file, every cell encoding, chunk 35
// only when needed, doubles, round trips and the order of chunks.
#include "dbs_file_test_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>

#include <cmath>

using namespace dbtest;

namespace
{
class DatabaseFileLayoutTest : public LoggedTest
{
protected:
};

TEST_F(DatabaseFileLayoutTest, OneTableOneRowMatchesTheHandDerivedFile)
{
    // Root header 48, chunk 2 32, table chunk 312 (column chunk 140 inside): 436 bytes.
    auto database = Build("database 1\ntable \"T\" 1 1\ncolumn \"ID\" 0 Int32\nrow 1\n");
    const Bytes image = Image(*database);
    const std::string golden = twktest::ReadFile(std::string(TWK_TEST_DATA_DIR) + "/database/one_table.wdb");
    ASSERT_EQ(436u, golden.size());
    EXPECT_EQ(Bytes(golden.begin(), golden.end()), image);

    const Chunk root = ParseDatabase(image);
    EXPECT_EQ("korvane database", root.description.value_or(""));
    ASSERT_EQ(2u, root.children.size());
    EXPECT_EQ(2u, root.children[0].id); // chunk 2 before chunk 1
    EXPECT_EQ(1u, root.children[1].id);
    const Chunk& table = root.children[1].children.at(0);
    std::vector<uint32_t> ids;
    for (const Chunk& child : table.children)
        ids.push_back(child.id);
    EXPECT_EQ((std::vector<uint32_t>{21, 17, 22, 18}), ids);
}

struct EncodingCase
{
    const char* name;
    const char* type;
    const char* cells;       // one cell per row, separated by '|'
    Bytes fixed;             // chunk 34 payload, padding included
    std::optional<Bytes> variable;
};

std::string CaseText(const EncodingCase& c)
{
    std::string text = std::string("database 1\ntable \"T\" 1 2\ncolumn \"ID\" 0 Int32\ncolumn \"C\" 1 ") + c.type + "\n";
    std::string cells = c.cells;
    int key = 1;
    size_t start = 0;
    while (start <= cells.size() && !cells.empty())
    {
        size_t end = cells.find('|', start);
        if (end == std::string::npos)
            end = cells.size();
        text += "row " + std::to_string(key++) + " " + cells.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return text;
}

class CellEncodingTest : public DatabaseFileLayoutTest, public ::testing::WithParamInterface<EncodingCase>
{
};

TEST_P(CellEncodingTest, WritesTheCellsAsTheLayoutSays)
{
    const EncodingCase& c = GetParam();
    auto database = Build(CaseText(c));
    const Bytes image = Image(*database);
    const Chunk root = ParseDatabase(image);
    const Chunk* column = ColumnChunk(root, "C");
    ASSERT_NE(nullptr, column);
    ASSERT_NE(nullptr, Child(*column, 34));
    EXPECT_EQ(c.fixed, Child(*column, 34)->payload);
    const Chunk* variable = Child(*column, 35);
    EXPECT_EQ(c.variable.has_value(), variable != nullptr);
    if (variable && c.variable)
    {
        EXPECT_EQ(*c.variable, variable->payload);
    }
    // Column id 1 and the exact type in chunk 33, whose description is the column name.
    EXPECT_EQ(Words({1}), Child(*column, 36)->payload);
    EXPECT_EQ("C", Child(*column, 33)->description.value_or(""));
    EXPECT_EQ(Words({uint32_t(DBS_TypeFromName(c.type))}), Child(*column, 33)->payload);

    // Read back, the database dumps to the same text.
    DBS_CDatabaseData loaded;
    ASSERT_TRUE(ReadImage(loaded, image));
    EXPECT_EQ(DBS_DumpText(*database), DBS_DumpText(loaded));
}

INSTANTIATE_TEST_SUITE_P(
    Types, CellEncodingTest,
    ::testing::Values(
        // Bool: row r in bit r % 8 of byte r / 8; 9 rows take 2 bytes (then padding).
        EncodingCase{"Bool9", "Bool", "1|0|1|1|0|0|0|0|1", {0x0D, 0x01, 0, 0}, std::nullopt},
        EncodingCase{"Bool8", "Bool", "0|0|0|0|0|0|0|1", {0x80, 0, 0, 0}, std::nullopt},
        // Int16: 3 rows take 6 bytes, low two bytes little-endian.
        EncodingCase{"Int16", "Int16", "1|-2|300", {0x01, 0x00, 0xFE, 0xFF, 0x2C, 0x01, 0, 0}, std::nullopt},
        EncodingCase{"Int8", "Int8", "5|-1", {0x05, 0xFF, 0, 0}, std::nullopt},
        EncodingCase{"Int32", "Int32", "-2|70000", Words({0xFFFFFFFEu, 70000}), std::nullopt},
        EncodingCase{"Float", "Float", "1.5|-2", Words({0x3FC00000u, 0xC0000000u}), std::nullopt},
        // Doubles are written as 4-byte floats.
        EncodingCase{"Double", "Double", "0.25|3", Words({0x3E800000u, 0x40400000u}), std::nullopt},
        // Texts: length + 1 a row, then the texts with their zero bytes back to back.
        EncodingCase{"Strings", "String", "\"ab\"|\"\"|\"c\"", Words({3, 1, 2}),
                     Concat(Words({6}), {'a', 'b', 0, 0, 'c', 0, 0, 0})},
        // n empty texts: the value 1 n times, and chunk 35 with n followed by n zero bytes.
        EncodingCase{"EmptyStrings", "String", "\"\"|\"\"|\"\"", Words({1, 1, 1}), Concat(Words({3}), {0, 0, 0, 0})},
        EncodingCase{"ListInt", "ListInt", "[ 1 2 ]|[ ]|[ -3 ]", Words({2, 0, 1}),
                     Words({12, 1, 2, 0xFFFFFFFDu})},
        EncodingCase{"ListFloat", "ListFloat", "[ 0.5 ]", Words({1}), Words({4, 0x3F000000u})},
        // Lists that are all empty write no chunk 35.
        EncodingCase{"EmptyLists", "ListInt", "[ ]|[ ]", Words({0, 0}), std::nullopt}),
    [](const ::testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

TEST_F(DatabaseFileLayoutTest, RoundTripKeepsNamesIdsShapesAndCellsCompressedOrNot)
{
    const std::string text = twktest::ReadFile(std::string(TWK_TEST_DATA_DIR) + "/database/demo_dump.txt");
    auto database = Build(text);
    for (bool compress : {false, true})
    {
        const Bytes image = Image(*database, compress);
        EXPECT_EQ(compress, Word(image, 0) == 0xFFFFFFFFu);
        DBS_CDatabaseData loaded;
        ASSERT_TRUE(ReadImage(loaded, image));
        EXPECT_EQ(text, DBS_DumpText(loaded));
        // Keys are indexed again and table ids mapped.
        DBS_CTable* race = loaded.GetTable(DBS_Id::MakeTable(4));
        ASSERT_NE(nullptr, race);
        EXPECT_EQ(2, race->IndexFromKey(5));
        EXPECT_EQ(5, race->GetNumOriginalColumns());
        EXPECT_EQ(nullptr, loaded.FindTable(DBS_Id::MakeTable(3)));
    }
}

TEST_F(DatabaseFileLayoutTest, RowsMarkedForDeletionAreNotWritten)
{
    auto database = Build("database 1\ntable \"T\" 1 2\ncolumn \"ID\" 0 Int32\ncolumn \"v\" 1 Int32\n"
                          "row 1 10\nrow 2 20\nrow 3 30\n");
    database->GetTableDataAt(0)->DeleteRow(2, EROW_Key);
    DBS_CDatabaseData loaded;
    ASSERT_TRUE(ReadImage(loaded, Image(*database)));
    EXPECT_EQ("database 1\n\ntable \"T\" 1 2\ncolumn \"ID\" 0 Int32\ncolumn \"v\" 1 Int32\nrow 1 10\nrow 3 30\n",
              DBS_DumpText(loaded));
}

TEST_F(DatabaseFileLayoutTest, DoublesReadFromFourOrEightBytesARow)
{
    RawColumn column{"d", 1, EDATATYPE_Double, {}, std::nullopt};
    for (bool wide : {false, true})
    {
        column.fixed.clear();
        for (double value : {0.1, -2.5})
        {
            Bytes bytes(wide ? 8 : 4);
            if (wide)
                std::memcpy(bytes.data(), &value, 8);
            else
            {
                const float narrow = float(value);
                std::memcpy(bytes.data(), &narrow, 4);
            }
            column.fixed.insert(column.fixed.end(), bytes.begin(), bytes.end());
        }
        DBS_CDatabaseData loaded;
        ASSERT_TRUE(ReadImage(loaded, WriteRaw(KeyedFile(2, {column})))) << wide;
        DBS_CTableData* table = loaded.GetTableDataAt(0);
        EXPECT_EQ(wide ? 0.1 : double(0.1f), table->GetColumn(1)->dGet(0));
        EXPECT_EQ(-2.5, table->GetColumn(1)->dGet(1));
    }
}

TEST_F(DatabaseFileLayoutTest, AnyRootDescriptionReads)
{
    RawFile file = KeyedFile(2);
    file.rootDescription = "something else";
    DBS_CDatabaseData loaded;
    ASSERT_TRUE(ReadImage(loaded, WriteRaw(file)));
    EXPECT_EQ(2, loaded.GetTableAt(0)->GetNumRows());
}

TEST_F(DatabaseFileLayoutTest, SavingASubsetWritesItsSelection)
{
    const std::string text = twktest::ReadFile(std::string(TWK_TEST_DATA_DIR) + "/database/demo_dump.txt");
    auto database = Build(text);
    DBS_CDatabaseSubset subset(nullptr, database.get());
    subset.SelectTable(DBS_Id::MakeTable(2));
    subset.SelectColumn(DBS_Id::Make(2, 2)); // last name
    DBS_CTableSubset* cyclists = subset.GetSelectedTable(0);
    ASSERT_NE(nullptr, cyclists);
    cyclists->SelectRow(1);
    cyclists->SelectRow(4);
    DBS_CDatabaseData loaded;
    ASSERT_TRUE(ReadImage(loaded, Image(subset)));
    EXPECT_EQ("database 4\n\ntable \"cyclist\" 2 7\ncolumn \"IDcyclist\" 0 Int32\n"
              "column \"gene_sz_lastname\" 2 String\nrow 2 \"Vantersee\"\nrow 5 \"Quarrenheim\"\n",
              DBS_DumpText(loaded));
}
}
