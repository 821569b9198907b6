// The text form of databases used by wdbtool: the demo source builds and dumps to the checked-in
// text, the dump survives a file round trip, and faulty sources are refused with their line.
#include "dbs_file_test_support.h"

#include <gtest/gtest.h>

using namespace dbtest;

namespace
{
class DatabaseTextTest : public LoggedTest
{
};

std::string DataFile(const std::string& relative)
{
    return twktest::ReadFile(std::string(TWK_TEST_DATA_DIR) + "/" + relative);
}

TEST_F(DatabaseTextTest, DemoSourceDumpsToTheCheckedInText)
{
    const std::string expected = DataFile("database/demo_dump.txt");
    auto database = Build(DataFile("../../data/demo/demo_database.txt"));
    EXPECT_EQ(expected, DBS_DumpText(*database));
    DBS_CDatabaseData loaded;
    ASSERT_TRUE(ReadImage(loaded, Image(*database, true)));
    EXPECT_EQ(expected, DBS_DumpText(loaded));
}

TEST_F(DatabaseTextTest, TextsKeepEveryByte)
{
    auto database = Build("database 1\ntable \"T\" 1 2\ncolumn \"ID\" 0 Int32\ncolumn \"s\" 1 String\n"
                          "row 1 \"tab\\there \\\"q\\\" back\\\\ nl\\n \\x01 \xC3\xA9\"\n");
    EXPECT_STREQ("tab\there \"q\" back\\ nl\n \x01 \xC3\xA9", database->GetTableDataAt(0)->GetColumn(1)->szGet(0));
    const std::string dump = DBS_DumpText(*database);
    EXPECT_EQ(dump, DBS_DumpText(*Build(dump)));
}

struct BadSource
{
    const char* name;
    std::string text; // may hold zero bytes
    const char* error;
};

class BadSourceTest : public DatabaseTextTest, public ::testing::WithParamInterface<BadSource>
{
};

TEST_P(BadSourceTest, IsRefusedWithItsLine)
{
    DBS_CDatabaseData database;
    std::string error;
    EXPECT_FALSE(DBS_BuildFromText(GetParam().text, database, error));
    EXPECT_EQ(GetParam().error, error);
    EXPECT_EQ(0, database.GetNumTables());
}

using namespace std::string_literals;
#define HEAD "database 2\ntable \"T\" 1 2\ncolumn \"ID\" 0 Int32\n"
INSTANTIATE_TEST_SUITE_P(
    Sources, BadSourceTest,
    ::testing::Values(
        BadSource{"NoDatabase", "", "no database statement"},
        BadSource{"TableIdOutOfRange", "database 1\ntable \"T\" 2 1\n", "line 2: table id 2 is outside 1..1 or used twice"},
        BadSource{"UnknownType", HEAD "column \"x\" 1 Int64\n", "line 4: unknown type Int64"},
        BadSource{"KeyNotInt32", "database 1\ntable \"T\" 1 1\ncolumn \"ID\" 0 String\n",
                  "line 3: the first column is the key and is Int32"},
        BadSource{"KeyZero", HEAD "row 0\n", "line 4: key 0 outside 1..16777215"},
        BadSource{"KeyTwice", HEAD "row 3\nrow 3\n", "line 5: key 3 used twice"},
        BadSource{"TooManyCells", HEAD "row 3 4\n", "line 4: more cells than columns"},
        BadSource{"BoolTwo", HEAD "column \"b\" 1 Bool\nrow 1 2\n", "line 5: column b: 0 or 1 expected for a Bool"},
        BadSource{"OpenText", HEAD "column \"s\" 1 String\nrow 1 \"abc\n", "line 5: text without closing quote"},
        BadSource{"OpenList", HEAD "column \"l\" 1 ListInt\nrow 1 [ 1 2\n", "line 5: column l: list without ]"},
        BadSource{"IntegerOverflow", HEAD "row 4294967297\n", "line 4: column ID: integer expected, found 4294967297"},
        BadSource{"Unknown", "database 1\nview \"x\"\n", "line 2: unknown statement view"},
        // Zero bytes would cut names and texts where they are stored: two tables named "A", an
        // empty column name, a number read up to the zero.
        BadSource{"ZeroByteInTableName",
                  "database 2\ntable \"A\0x\" 1 1\ncolumn \"ID\" 0 Int32\ntable \"A\0y\" 2 1\n"s,
                  "line 2: zero byte in the line"},
        BadSource{"ZeroByteColumnName", HEAD "column \"\0s\" 1 String\n"s,
                  "line 4: zero byte in the line"},
        BadSource{"ZeroByteInText", HEAD "column \"s\" 1 String\nrow 1 \"a\0b\"\n"s,
                  "line 5: zero byte in the line"},
        BadSource{"ZeroByteAfterNumber", HEAD "row 12\0\n"s, "line 4: zero byte in the line"}),
    [](const ::testing::TestParamInfo<BadSource>& info) { return std::string(info.param.name); });
#undef HEAD
}
