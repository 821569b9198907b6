#include "database/dbs_ccolumn.h"
#include "database/dbs_ctabledata.h"
#include "dbs_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

using dbstest::DatabaseTest;

namespace
{
enum
{
    C_ID,
    C_INT,
    C_FLOAT,
    C_TEXT,
    C_BOOL,
    C_INT8,
    C_INT16,
    C_DOUBLE,
    C_LISTF,
    C_LISTI,
    C_LOCAL,
    C_IDREF,
};

std::unique_ptr<DBS_CTableData> MakeAllTypes(DBS_CTableHost* host, int rows)
{
    auto table = dbstest::MakeTable(host, "T",
                                    {{"ID", EDATATYPE_Int32},
                                     {"i", EDATATYPE_Int32},
                                     {"f", EDATATYPE_Float},
                                     {"s", EDATATYPE_String},
                                     {"b", EDATATYPE_Bool},
                                     {"c", EDATATYPE_Int8},
                                     {"h", EDATATYPE_Int16},
                                     {"d", EDATATYPE_Double},
                                     {"lf", EDATATYPE_ListFloat},
                                     {"li", EDATATYPE_ListInt},
                                     {"local_s", EDATATYPE_String},
                                     {"IDother", EDATATYPE_Int32}});
    for (int r = 0; r < rows; ++r)
        table->AddRow(EROW_Index, 0);
    return table;
}

class ColumnTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        table = MakeAllTypes(&host, 3);
    }
    DBS_CColumn& Col(int c) { return *table->GetColumn(c); }

    dbstest::TestHost host;
    std::unique_ptr<DBS_CTableData> table;
};
}

TEST_F(ColumnTest, NewRowsReadNeutralInEveryType)
{
    for (int c = 1; c < table->GetNumColumns(); ++c)
    {
        const int32_t type = Col(c).GetStorageType();
        if (DBS_DataType::IsInt(type) || DBS_DataType::IsFloat(type))
        {
            EXPECT_EQ(0, Col(c).iGet(2)) << c;
            EXPECT_EQ(0.0f, Col(c).fGet(2)) << c;
        }
        else if (type == EDATATYPE_String)
            EXPECT_STREQ("", Col(c).szGet(2)) << c;
        else
            EXPECT_EQ(0, Col(c).GetListSize(2)) << c;
    }
}

TEST_F(ColumnTest, IntegerWritesStoreTheKindsBitsAndReadBackConverted)
{
    const struct
    {
        int column;
        int32_t written;
        int32_t read;
        float readFloat;
    } cases[] = {
        {C_INT8, 300, 44, 44.0f},       {C_INT8, -1, -1, -1.0f},        {C_INT8, 128, -128, -128.0f},
        {C_INT16, 70000, 4464, 4464.0f}, {C_INT16, -2, -2, -2.0f},       {C_INT, INT_MIN, INT_MIN, -2147483648.0f},
        {C_BOOL, 1, 1, 1.0f},           {C_BOOL, 0, 0, 0.0f},
    };
    for (const auto& c : cases)
    {
        Col(c.column).iSet(1, c.written, false);
        EXPECT_EQ(c.read, Col(c.column).iGet(1)) << c.column << " " << c.written;
        EXPECT_EQ(c.readFloat, Col(c.column).fGet(1)) << c.column << " " << c.written;
        EXPECT_EQ(0, Col(c.column).iGet(0)) << "neighbour row untouched";
    }
}

TEST_F(ColumnTest, BoolAcceptsOnlyZeroAndOneButStoresAnyNonZeroAsSet)
{
    twktest::CapturedLog log;
    Col(C_BOOL).iSet(0, 2, false);
    EXPECT_TRUE(log.Contains("Unexpected value assigned to a bool data type (_iData == 0 || _iData == 1)"));
    EXPECT_EQ(1, Col(C_BOOL).iGet(0));
    EXPECT_EQ(0, Col(C_BOOL).iGet(1));
}

TEST_F(ColumnTest, FloatReadsTruncateTowardZeroAndDoubleKeepsItsPrecision)
{
    Col(C_FLOAT).fSet(0, -2.7f, false);
    EXPECT_EQ(-2, Col(C_FLOAT).iGet(0));
    Col(C_DOUBLE).fSet(0, 1.5f, false);
    EXPECT_EQ(1.5f, Col(C_DOUBLE).fGet(0));
    // Only a Double's exact value written through a copy survives; fSet carries a float.
    DBS_CColumn source(nullptr, nullptr);
    source.SetDataType(EDATATYPE_Double);
    source.AddRow();
    double tenth = 0.1;
    std::memcpy(source.GetData(), &tenth, sizeof tenth);
    EXPECT_EQ(0.1f, source.fGet(0));
    EXPECT_EQ(0.1, source.dGet(0));
    Col(C_DOUBLE).CopyCell(1, DBS_CCell(&source, 0), false);
    EXPECT_EQ(0.1, Col(C_DOUBLE).dGet(1));
    // Values no 32-bit integer holds read as the processor's integer indefinite.
    Col(C_FLOAT).fSet(1, 1e10f, false);
    EXPECT_EQ(INT_MIN, Col(C_FLOAT).iGet(1));
    EXPECT_EQ(INT_MIN, DBS_iTruncate(std::nan("")));
    EXPECT_EQ(INT_MAX, DBS_iTruncate(2147483647.9));
}

TEST_F(ColumnTest, WritesOfAMismatchedTypeAreIgnored)
{
    twktest::CapturedLog log;
    Col(C_TEXT).szSet(0, "keep", false);
    Col(C_FLOAT).fSet(0, 2.5f, false);
    Col(C_INT).iSet(0, 7, false);
    Col(C_TEXT).iSet(0, 5, false);
    Col(C_LISTI).iSet(0, 5, false);
    Col(C_FLOAT).iSet(0, 5, false);
    Col(C_INT).fSet(0, 9.5f, false);
    Col(C_INT).szSet(0, "x", false);
    Col(C_LISTF).iListSet(0, 0, 3, false);
    Col(C_INT).SetListSize(0, 3, false);
    EXPECT_STREQ("keep", Col(C_TEXT).szGet(0));
    EXPECT_EQ(2.5f, Col(C_FLOAT).fGet(0));
    EXPECT_EQ(7, Col(C_INT).iGet(0));
    EXPECT_EQ(0, Col(C_LISTI).GetListSize(0));
    EXPECT_TRUE(log.Contains("ASSERT ! wrong data type (DBS_DataType::IsInt(m_eDataType))"));
    EXPECT_TRUE(log.Contains("ASSERT ! wrong data type (m_eDataType==EDATATYPE_Float || m_eDataType==EDATATYPE_Double)"));
    EXPECT_TRUE(log.Contains("ASSERT ! wrong data type (m_eDataType==EDATATYPE_String)"));
}

TEST_F(ColumnTest, WritesOutsideTheRowsAreRefusedAndReadsAnswerNeutral)
{
    twktest::CapturedLog log;
    for (int c = 1; c < table->GetNumColumns(); ++c)
    {
        for (int32_t row : {-1, 3, INT_MIN})
        {
            Col(c).iSet(row, 1, false);
            Col(c).fSet(row, 1.0f, false);
            Col(c).szSet(row, "x", false);
            Col(c).SetListSize(row, 2, false);
            Col(c).iListSet(row, 0, 1, false);
            Col(c).fListSet(row, 0, 1.0f, false);
            Col(c).CopyCell(row, DBS_CCell(&Col(C_INT), 0), false);
            EXPECT_EQ(0, Col(c).iGet(row));
            EXPECT_STREQ("", Col(c).szGet(row));
            EXPECT_EQ(0, Col(c).GetListSize(row));
        }
        for (int32_t row = 0; row < 3; ++row)
        {
            EXPECT_EQ(0, Col(c).iGet(row)) << c << " row " << row << " must not take the value";
            EXPECT_STREQ("", Col(c).szGet(row));
            EXPECT_EQ(0, Col(c).GetListSize(row));
        }
    }
    EXPECT_TRUE(log.Contains("ASSERT ! row index=3 - table=T - column=i (ui32x(_iRowIndex)<ui32x(m_iNumRows))"));
    EXPECT_TRUE(log.Contains("ASSERT ! row index=-1 - table=T - column=i (0)"));
    EXPECT_FALSE(log.Contains("OUT OF ARRAY BOUND"));

    // A column without rows has no row to fall back to.
    DBS_CColumn empty(nullptr, nullptr);
    empty.SetDataType(EDATATYPE_Int32);
    empty.iSet(0, 5, false);
    empty.iSet(-1, 5, false);
    EXPECT_EQ(0, empty.iGet(0));
    EXPECT_EQ(0, empty.GetNumRows());
}

TEST_F(ColumnTest, ShorterTextsReuseTheCellLongerOnesMoveToThePoolEnd)
{
    DBS_CColumn& text = Col(C_TEXT);
    text.szSet(0, "123456789A", false);   // 11 bytes
    const int32_t position = text.GetPosition(0);
    text.szSet(1, "other", false);
    text.szSet(0, "abc", false);
    EXPECT_EQ(position, text.GetPosition(0));
    EXPECT_EQ(11, text.GetListSize(0));
    EXPECT_STREQ("abc", text.szGet(0));
    const int32_t used = text.GetListPoolUsed();
    text.szSet(0, "01234567890123456789", false);
    EXPECT_EQ(used, text.GetPosition(0));
    EXPECT_EQ(21, text.GetListSize(0));
    EXPECT_STREQ("01234567890123456789", text.szGet(0));
    EXPECT_STREQ("other", text.szGet(1));
}

TEST_F(ColumnTest, TextsAroundTheScratchSizeAreStoredCompletely)
{
    for (size_t length : {255u, 256u, 5000u})
    {
        const std::string text(length, 'q');
        Col(C_TEXT).szSet(0, text.c_str(), false);
        EXPECT_EQ(text, Col(C_TEXT).szGet(0)) << length;
        // Texts of up to 256 bytes with their terminator pass through the table's scratch buffer.
        EXPECT_EQ(length < 256, std::string(table->GetScratchBuffer()) == text) << length;
    }
}

TEST_F(ColumnTest, ATextTakenFromTheSamePoolIsCopiedBeforeThePoolGrows)
{
    const std::string big(300, 'z');
    Col(C_TEXT).szSet(0, big.c_str(), false);
    Col(C_TEXT).szSet(1, "small", false);
    Col(C_TEXT).szSet(1, Col(C_TEXT).szGet(0), false);   // grows the pool while reading from it
    EXPECT_EQ(big, Col(C_TEXT).szGet(1));
    Col(C_TEXT).szSet(2, nullptr, false);
    EXPECT_STREQ("", Col(C_TEXT).szGet(2));
}

TEST_F(ColumnTest, ListCellsGrowWithZerosAndShrinkKeepingTheirHead)
{
    DBS_CColumn& list = Col(C_LISTI);
    list.SetListSize(1, 3, false);
    for (int e = 0; e < 3; ++e)
        list.iListSet(1, e, 10 + e, false);
    list.SetListSize(0, 4, false);   // another cell after it in the pool
    list.SetListSize(1, 5, false);
    ASSERT_EQ(5, list.GetListSize(1));
    const int32_t expected[] = {10, 11, 12, 0, 0};
    for (int e = 0; e < 5; ++e)
        EXPECT_EQ(expected[e], list.iListGet(1, e)) << e;
    list.SetListSize(1, 2, false);
    EXPECT_EQ(2, list.GetListSize(1));
    EXPECT_EQ(11, list.iListGet(1, 1));

    twktest::CapturedLog log;
    list.iListSet(1, 2, 99, false);    // beyond the size: refused
    list.iListSet(1, -1, 99, false);
    EXPECT_EQ(0, list.iListGet(1, 2));
    EXPECT_EQ(0, list.iListGet(0, 0));
    EXPECT_EQ(0.0f, list.fListGet(1, 0)); // wrong list kind
    list.SetListSize(1, -4, false);      // a negative size is refused
    EXPECT_EQ(2, list.GetListSize(1));
    EXPECT_TRUE(log.Contains("row index=1 - List index=2 - table=T - column=li (ui32x(_iListIndex)<ui32x(m_diSizes[_iRowIndex]))"));
    EXPECT_TRUE(log.Contains("(m_eDataType == EDATATYPE_ListFloat)"));

    DBS_CColumn& floats = Col(C_LISTF);
    floats.SetListSize(2, 2, false);
    floats.fListSet(2, 1, 2.5f, false);
    EXPECT_EQ(2.5f, floats.fListGet(2, 1));
}

TEST_F(ColumnTest, CompareRowsOrdersNumbersAndFoldedTexts)
{
    const float floats[] = {1.0f, -3.0f, 2.0f};
    for (int r = 0; r < 3; ++r)
        Col(C_FLOAT).fSet(r, floats[r], false);
    std::vector<int32_t> order = {0, 1, 2};
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return Col(C_FLOAT).CompareRows(a, b) < 0; });
    EXPECT_EQ((std::vector<int32_t>{1, 0, 2}), order);

    const char* texts[] = {"\xC3\x89" "b\xC3\xA8ne", "abc", "Abd"};
    for (int r = 0; r < 3; ++r)
        Col(C_TEXT).szSet(r, texts[r], false);
    order = {0, 1, 2};
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return Col(C_TEXT).CompareRows(a, b) < 0; });
    EXPECT_EQ((std::vector<int32_t>{1, 2, 0}), order);

    Col(C_INT).iSet(0, INT_MIN, false);
    Col(C_INT).iSet(1, 1, false);
    EXPECT_LT(Col(C_INT).CompareRows(0, 1), 0);   // no wrap-around of value1 - value2
    EXPECT_GT(Col(C_INT).CompareRows(1, 0), 0);
    Col(C_BOOL).iSet(2, 1, false);
    EXPECT_EQ(1, Col(C_BOOL).CompareRows(2, 0));
    EXPECT_EQ(0, Col(C_LISTI).CompareRows(0, 1));

    twktest::CapturedLog log;
    EXPECT_EQ(0, Col(C_INT).CompareRows(0, 7));
    EXPECT_TRUE(log.Contains("Wrong row index (7) in table T column i (_iRowIndex2 < m_iNumRows)"));
}

TEST_F(ColumnTest, CapacityDoublesFromThirtyTwoRowsAndTwoHundredFiftySixBits)
{
    DBS_CColumn ints(nullptr, nullptr);
    ints.SetDataType(EDATATYPE_Int32);
    DBS_CColumn bools(nullptr, nullptr);
    bools.SetDataType(EDATATYPE_Bool);
    for (int r = 0; r < 32; ++r)
        ints.AddRow();
    EXPECT_EQ(32, ints.GetNumAllocatedRows());
    ints.AddRow();
    EXPECT_EQ(64, ints.GetNumAllocatedRows());
    for (int r = 0; r < 256; ++r)
        bools.AddRow();
    EXPECT_EQ(256, bools.GetNumAllocatedRows());
    bools.AddRow();
    EXPECT_EQ(512, bools.GetNumAllocatedRows());
    EXPECT_EQ(33, bools.GetDataSize());

    // A row appended after a shrink starts empty even though its bit was set before.
    bools.iSet(256, 1, true);
    bools.SetNumRows(256);
    bools.AddRow();
    EXPECT_EQ(0, bools.iGet(256));
}

TEST_F(ColumnTest, WritesMarkTheRowUnlessLocalOrNoMark)
{
    host.synchronized = true;
    host.syncLog.clear();
    const int32_t key1 = table->KeyFromIndex(1);
    Col(C_INT).iSet(1, 5, true);
    Col(C_LOCAL).szSet(1, "mine", false);
    EXPECT_TRUE(host.syncLog.empty());
    Col(C_INT).iSet(1, 5, false);
    Col(C_TEXT).szSet(1, "x", false);
    Col(C_LISTI).SetListSize(1, 2, false);
    EXPECT_EQ((std::vector<std::string>{"mod 1:" + std::to_string(key1) + "/0", "mod 3:2/0", "mod 9:2/0"}),
              host.syncLog);
    host.syncLog.clear();
    Col(C_LISTF).CopyCell(1, DBS_CCell(), false);   // marked once at the end
    EXPECT_EQ(1u, host.syncLog.size());
}

TEST_F(ColumnTest, NamesTypesAndTheNullKeyCheck)
{
    twktest::CapturedLog log;
    DBS_CColumn column(nullptr, nullptr);
    column.SetName(nullptr);
    EXPECT_TRUE(log.Contains("ASSERT ! null column name (_szColumnName != NULL)"));
    column.SetName(std::string(4097, 'a').c_str());
    EXPECT_STREQ("", column.GetName());
    column.SetName("local_x");
    EXPECT_TRUE(column.IsLocal());
    column.SetName("x");
    EXPECT_FALSE(column.IsLocal());

    EXPECT_EQ(EDATATYPE_Unknown, column.GetStorageType());
    column.SetDataType(EDATATYPE_Int16);
    column.AddRow();
    column.iSet(0, 9, true);
    column.SetDataType(EDATATYPE_String);   // reported; the old cells are not read as texts
    EXPECT_TRUE(log.Contains("Can not change type of column (m_eDataType == EDATATYPE_Unknown)"));
    EXPECT_EQ(EDATATYPE_String, column.GetDataType());
    EXPECT_STREQ("", column.szGet(0));

    Col(C_IDREF).iSet(0, 0, false);
    EXPECT_TRUE(log.Contains("null key in table T:IDother"));

    const struct
    {
        int32_t type;
        int32_t family;
    } families[] = {{EDATATYPE_Int32, 0}, {EDATATYPE_Bool, 0}, {EDATATYPE_Int8, 0}, {EDATATYPE_Int16, 0},
                    {EDATATYPE_Float, 1}, {EDATATYPE_Double, 1}, {EDATATYPE_String, 2}, {EDATATYPE_ListFloat, 10},
                    {EDATATYPE_ListInt, 11}, {7, 7}, {EDATATYPE_Unknown, 666}};
    for (const auto& f : families)
        EXPECT_EQ(f.family, DBS_DataType::GetFamily(f.type)) << f.type;
    EXPECT_EQ(0x0A03, DBS_Id::Make(10, 3));
    EXPECT_EQ(0x0AFF, DBS_Id::MakeTable(10));
    EXPECT_TRUE(DBS_Id::IsTable(0x0AFF));
    EXPECT_EQ(10, DBS_Id::TableId(0x0A03));
    EXPECT_EQ(3, DBS_Id::ColumnId(0x0A03));
}

TEST_F(ColumnTest, CopyCellConvertsThroughTheSourceReaders)
{
    Col(C_FLOAT).fSet(0, -7.9f, false);
    Col(C_INT).CopyCell(1, DBS_CCell(&Col(C_FLOAT), 0), false);
    EXPECT_EQ(-7, Col(C_INT).iGet(1));
    Col(C_INT16).iSet(0, -300, false);
    Col(C_FLOAT).CopyCell(1, DBS_CCell(&Col(C_INT16), 0), false);
    EXPECT_EQ(-300.0f, Col(C_FLOAT).fGet(1));
    Col(C_TEXT).szSet(0, "hello", false);
    Col(C_LOCAL).CopyCell(2, DBS_CCell(&Col(C_TEXT), 0), false);
    EXPECT_STREQ("hello", Col(C_LOCAL).szGet(2));
    Col(C_LISTI).SetListSize(0, 2, false);
    Col(C_LISTI).iListSet(0, 1, 42, false);
    Col(C_LISTI).CopyCell(2, DBS_CCell(&Col(C_LISTI), 0), false);
    EXPECT_EQ(2, Col(C_LISTI).GetListSize(2));
    EXPECT_EQ(42, Col(C_LISTI).iListGet(2, 1));
    // A cell without column or row reads as empty.
    Col(C_TEXT).CopyCell(0, DBS_CCell(nullptr, 0), false);
    Col(C_LISTI).CopyCell(0, DBS_CCell(&Col(C_LISTI), -1), false);
    EXPECT_STREQ("", Col(C_TEXT).szGet(0));
    EXPECT_EQ(0, Col(C_LISTI).GetListSize(0));
    DBS_CCell none;
    none.iSet(5, false);   // goes nowhere
    EXPECT_EQ(0, none.iGet());
    EXPECT_STREQ("", none.szGet());
}

TEST_F(ColumnTest, BulkStorageSizesAndPositions)
{
    DBS_CColumn texts(nullptr, nullptr);
    texts.SetDataType(EDATATYPE_String);
    texts.AllocateRows(3);
    ASSERT_EQ(12, texts.GetDataSize());
    const int32_t sizes[] = {3, 1, 4};
    std::memcpy(texts.GetData(), sizes, sizeof sizes);
    char* pool = static_cast<char*>(texts.AllocateVariableData(8));
    ASSERT_NE(nullptr, pool);
    std::memcpy(pool, "ab\0\0xyz", 8);
    texts.ComputePositions();
    EXPECT_STREQ("ab", texts.szGet(0));
    EXPECT_STREQ("", texts.szGet(1));
    EXPECT_STREQ("xyz", texts.szGet(2));
    texts.szSet(1, "new", false);   // placed at the end of the loaded pool
    EXPECT_EQ(8, texts.GetPosition(1));
    EXPECT_STREQ("xyz", texts.szGet(2));

    const struct
    {
        int32_t type;
        int32_t rows;
        int32_t bytes;
    } sizesByType[] = {{EDATATYPE_Int32, 3, 12}, {EDATATYPE_Float, 3, 12}, {EDATATYPE_Bool, 9, 2},
                       {EDATATYPE_Int8, 3, 3},   {EDATATYPE_Int16, 3, 6},  {EDATATYPE_Double, 3, 24},
                       {EDATATYPE_ListInt, 3, 12}, {EDATATYPE_Unknown, 3, 0}};
    for (const auto& s : sizesByType)
    {
        DBS_CColumn column(nullptr, nullptr);
        column.SetDataType(s.type);
        column.AllocateRows(s.rows);
        EXPECT_EQ(s.bytes, column.GetDataSize()) << s.type;
    }

    twktest::CapturedLog log;
    DBS_CColumn ints(nullptr, nullptr);
    ints.SetDataType(EDATATYPE_Int32);
    ints.AllocateRows(4);
    ints.SetNumRows(5);   // beyond the storage: refused
    EXPECT_EQ(4, ints.GetNumRows());
    EXPECT_TRUE(log.Contains("row num too large 5<4"));
}
