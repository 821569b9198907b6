// Reading database files: hostile files fail cleanly, refresh reads, loading with recovery from
// the backup copy, atomic saving.
#include "dbs_file_test_support.h"
#include "foundation/strings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>

#include <filesystem>

using namespace dbtest;

namespace
{
class DatabaseFileReaderTest : public LoggedTest
{
protected:
    twktest::RecordingNotifier m_oBoxes;
};

RawColumn TextColumn(Bytes sizes, std::optional<Bytes> variable)
{
    return RawColumn{"s", 1, EDATATYPE_String, std::move(sizes), std::move(variable)};
}

struct HostileCase
{
    const char* name;
    std::function<RawFile()> make;
};

class HostileFileTest : public DatabaseFileReaderTest, public ::testing::WithParamInterface<HostileCase>
{
};

TEST_P(HostileFileTest, FailsTheReadAndLoadLeavesNothingBehind)
{
    const Bytes image = WriteRaw(GetParam().make());
    DBS_CDatabaseData database;
    EXPECT_FALSE(ReadImage(database, image));

    // Through Load, the partly read database is cleared.
    twktest::TempDir dir;
    const std::string path = dir.File("Hostile.wdb");
    twktest::WriteFile(path, std::string(image.begin(), image.end()));
    DBS_CDatabaseData loaded;
    EXPECT_FALSE(loaded.Load(path.c_str()));
    EXPECT_EQ(0, loaded.GetNumTables());
    EXPECT_EQ(0, loaded.GetNumOriginalTables());
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileFileTest,
    ::testing::Values(
        HostileCase{"TableIdOutOfRange", [] { auto f = KeyedFile(1); f.tables[0].id = 7; return f; }},
        HostileCase{"TableIdZero", [] { auto f = KeyedFile(1); f.tables[0].id = 0; return f; }},
        HostileCase{"TableIdTwice",
                    [] {
                        auto f = KeyedFile(1);
                        f.numOriginalTables = 2;
                        f.tables.push_back(f.tables[0]);
                        f.tables[1].name = "U";
                        return f;
                    }},
        HostileCase{"HugeNumberOfTables", [] { auto f = KeyedFile(1); f.numOriginalTables = 0x7FFFFFFF; return f; }},
        HostileCase{"HugeTableArray", [] { auto f = KeyedFile(1); f.tableArrayCount = 0x10000000; return f; }},
        HostileCase{"HugeColumnArray", [] { auto f = KeyedFile(1); f.tables[0].arrayCount = 0x10000000; return f; }},
        HostileCase{"HugeRowCount", [] { auto f = KeyedFile(1); f.tables[0].rows = 0x7FFFFFFF; return f; }},
        HostileCase{"NegativeRowCount", [] { auto f = KeyedFile(1); f.tables[0].rows = 0xFFFFFFFF; return f; }},
        HostileCase{"FixedPartTooShort", [] { auto f = KeyedFile(3); f.tables[0].columns[0].fixed.resize(8); return f; }},
        HostileCase{"FixedPartTooLong",
                    [] { auto f = KeyedFile(1); f.tables[0].columns[0].fixed.resize(12); return f; }},
        HostileCase{"UnknownType",
                    [] { return KeyedFile(1, {RawColumn{"x", 1, 7, Words({0}), std::nullopt}}); }},
        HostileCase{"UnknownTypeValue666",
                    [] { return KeyedFile(1, {RawColumn{"x", 1, 666, {}, std::nullopt}}); }},
        HostileCase{"TextWithoutZeroByte",
                    [] { return KeyedFile(1, {TextColumn(Words({3}), Concat(Words({3}), {'a', 'b', 'c', 0}))}); }},
        HostileCase{"TextSizesAboveThePool",
                    [] { return KeyedFile(1, {TextColumn(Words({9}), Concat(Words({3}), {'a', 'b', 0, 0}))}); }},
        HostileCase{"NegativeTextSize",
                    [] {
                        return KeyedFile(2, {TextColumn(Words({0xFFFFFFFEu, 5}), Concat(Words({3}), {'a', 'b', 0, 0}))});
                    }},
        HostileCase{"TextsWithoutVariablePart", [] { return KeyedFile(1, {TextColumn(Words({4}), std::nullopt)}); }},
        HostileCase{"PoolByteCountBeyondTheChunk",
                    [] { return KeyedFile(1, {TextColumn(Words({2}), Concat(Words({0x7FFFFFF0}), {'a', 0, 0, 0}))}); }},
        HostileCase{"ZeroPoolByteCount",
                    [] { return KeyedFile(1, {TextColumn(Words({0}), Words({0}))}); }},
        HostileCase{"ListCountsAboveThePool",
                    [] {
                        return KeyedFile(1, {RawColumn{"l", 1, EDATATYPE_ListInt, Words({1000000}), Words({4, 7})}});
                    }},
        HostileCase{"ColumnIdOutOfRange",
                    [] { auto f = KeyedFile(1, {RawColumn{"x", 200, EDATATYPE_Int32, Words({5}), std::nullopt}}); return f; }},
        HostileCase{"KeyBeyondTheKeyBound",
                    [] { auto f = KeyedFile(1); f.tables[0].columns[0].fixed = Words({0x7FFFFFFF}); return f; }},
        HostileCase{"TextKeyColumn",
                    [] {
                        auto f = KeyedFile(1);
                        f.tables[0].columns[0] = TextColumn(Words({2}), Concat(Words({2}), {'a', 0, 0, 0}));
                        return f;
                    }},
        HostileCase{"RowsWithoutColumns",
                    [] { auto f = KeyedFile(2); f.tables[0].columns.clear(); return f; }}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(DatabaseFileReaderTest, TruncatedFilesFailAtEveryLength)
{
    const Bytes image = WriteRaw(KeyedFile(2, {TextColumn(Words({2, 3}), Concat(Words({5}), {'a', 0, 'b', 'c', 0, 0, 0, 0}))}));
    DBS_CDatabaseData whole;
    ASSERT_TRUE(ReadImage(whole, image));
    for (size_t length = 0; length < image.size(); length += 7)
    {
        DBS_CDatabaseData database;
        EXPECT_FALSE(ReadImage(database, Bytes(image.begin(), image.begin() + length))) << length;
    }
}

TEST_F(DatabaseFileReaderTest, RefreshKeepsOwnIdsAndTypesAndSkipsWhatItLacks)
{
    auto database = Build("database 2\ntable \"T\" 2 3\ncolumn \"ID\" 0 Int32\ncolumn \"v\" 2 Int32\n"
                          "row 1 10\n");
    auto file = Build("database 5\ntable \"T\" 5 4\ncolumn \"ID\" 0 Int32\ncolumn \"v\" 1 Int32\n"
                      "column \"w\" 3 String\ncolumn \"z\" 2 Float\nrow 4 40 \"x\" 1\nrow 6 60 \"y\" 2\n"
                      "table \"Other\" 1 1\ncolumn \"ID\" 0 Int32\nrow 1\n");
    ASSERT_TRUE(ReadImage(*database, Image(*file)));
    EXPECT_EQ("database 2\n\ntable \"T\" 2 3\ncolumn \"ID\" 0 Int32\ncolumn \"v\" 2 Int32\nrow 4 40\nrow 6 60\n",
              DBS_DumpText(*database));
    EXPECT_EQ(1, database->GetTableAt(0)->IndexFromKey(6));
    // One box per column the database does not have; the table it lacks is reported.
    ASSERT_EQ(2u, m_oBoxes.calls.size());
    EXPECT_EQ("Wrong Database Structure", m_oBoxes.calls[0].first);
    EXPECT_EQ("The database 'image.wdb' contains a wrong column 'w' in the table 'T'.", m_oBoxes.calls[0].second);
    EXPECT_TRUE(Logged("Table not found\t: Other"));
}

class DatabaseLoadTest : public DatabaseFileReaderTest
{
protected:
    void SetUp() override
    {
        DatabaseFileReaderTest::SetUp();
        m_oGood = Build("database 1\ntable \"T\" 1 2\ncolumn \"ID\" 0 Int32\ncolumn \"v\" 1 String\nrow 3 \"good\"\n");
        m_oOther = Build("database 1\ntable \"T\" 1 2\ncolumn \"ID\" 0 Int32\ncolumn \"v\" 1 String\nrow 3 \"other\"\n");
    }
    std::string Path(const char* name) const { return m_oDir.File(name); }
    std::string Text(const DBS_CDatabase& database) const { return DBS_DumpText(database); }

    twktest::TempDir m_oDir;
    std::unique_ptr<DBS_CDatabaseData> m_oGood;
    std::unique_ptr<DBS_CDatabaseData> m_oOther;
};

TEST_F(DatabaseLoadTest, SaveThenLoad)
{
    ASSERT_TRUE(m_oGood->Save(Path("A.wdb").c_str(), true));
    EXPECT_TRUE(Logged("DBS_CDatabase::Save _szFilename=" + Path("A.wdb") + " bCompress=1"));
    // A database made without an allocator still builds its image in memory without a report.
    EXPECT_FALSE(Logged("we need a memory block"));
    DBS_CDatabaseData loaded;
    ASSERT_TRUE(loaded.Load(Path("A.wdb").c_str()));
    EXPECT_EQ(Text(*m_oGood), Text(loaded));
    EXPECT_EQ(Path("A.wdb"), loaded.GetFileName());
}

TEST_F(DatabaseLoadTest, MissingFileIsRecreatedFromItsBackup)
{
    ASSERT_TRUE(m_oGood->Save(Path("X.bkp").c_str(), false));
    DBS_CDatabaseData loaded;
    ASSERT_TRUE(loaded.Load(Path("X.wdb").c_str()));
    EXPECT_EQ(Text(*m_oGood), Text(loaded));
    EXPECT_EQ(Path("X.wdb"), loaded.GetFileName());
    EXPECT_EQ(twktest::ReadFile(Path("X.bkp")), twktest::ReadFile(Path("X.wdb")));
}

TEST_F(DatabaseLoadTest, CorruptFileIsReadFromItsBackupAndLeftAsItIs)
{
    ASSERT_TRUE(m_oGood->Save(Path("X.bkp").c_str(), false));
    twktest::WriteFile(Path("X.wdb"), "not a database at all");
    DBS_CDatabaseData loaded;
    ASSERT_TRUE(loaded.Load(Path("X.wdb").c_str()));
    EXPECT_EQ(Text(*m_oGood), Text(loaded));
    // Later saves go to the requested file, not to the backup.
    EXPECT_EQ(Path("X.wdb"), loaded.GetFileName());
    EXPECT_EQ("not a database at all", twktest::ReadFile(Path("X.wdb")));
}

TEST_F(DatabaseLoadTest, FailuresWithoutBackup)
{
    DBS_CDatabaseData loaded;
    ASSERT_TRUE(m_oGood->Save(Path("Y.bkp").c_str(), false));
    // A name that does not end in "wdb" gets no recovery.
    EXPECT_FALSE(loaded.Load(Path("Y.dat").c_str()));
    EXPECT_TRUE(Logged("Database " + Path("Y.dat") + " could not be opened eResult=1"));
    EXPECT_FALSE(loaded.Load("ab"));
    EXPECT_TRUE(Logged("DBS_CDatabaseData::Load Invalid filename"));
    // Both the file and its backup unreadable.
    twktest::WriteFile(Path("Z.wdb"), "bad");
    twktest::WriteFile(Path("Z.bkp"), "worse");
    EXPECT_FALSE(loaded.Load(Path("Z.wdb").c_str()));
    EXPECT_EQ(0, loaded.GetNumTables());
    EXPECT_EQ("bad", twktest::ReadFile(Path("Z.wdb")));
}

TEST_F(DatabaseLoadTest, LoadOverAnExistingDatabaseRefreshesIt)
{
    ASSERT_TRUE(m_oOther->Save(Path("R.wdb").c_str(), false));
    ASSERT_TRUE(m_oGood->Load(Path("R.wdb").c_str()));
    EXPECT_EQ(Text(*m_oOther), Text(*m_oGood));
}

TEST_F(DatabaseLoadTest, AFailedSaveLeavesThePreviousFileAndRenameKeepsTheOldOne)
{
    ASSERT_TRUE(m_oGood->Save(Path("S.wdb").c_str(), false));
    const std::string before = twktest::ReadFile(Path("S.wdb"));
    // The target folder does not exist: nothing is written, false is returned.
    EXPECT_FALSE(m_oOther->Save(Path("missing/S.wdb").c_str(), false));
    EXPECT_FALSE(m_oOther->Rename(Path("S.wdb").c_str(), Path("missing/S.wdb").c_str()));
    EXPECT_EQ(before, twktest::ReadFile(Path("S.wdb")));
    // A successful rename writes the new file, then removes the old one.
    EXPECT_TRUE(m_oOther->Rename(Path("S.wdb").c_str(), Path("T.wdb").c_str()));
    EXPECT_FALSE(std::filesystem::exists(Path("S.wdb")));
    DBS_CDatabaseData loaded;
    ASSERT_TRUE(loaded.Load(Path("T.wdb").c_str()));
    EXPECT_EQ(Text(*m_oOther), Text(loaded));
    // Renamed to itself, the file stays.
    EXPECT_TRUE(m_oOther->Rename(Path("T.wdb").c_str(), Path("T.wdb").c_str()));
    EXPECT_TRUE(std::filesystem::exists(Path("T.wdb")));
    // No temporary file is left behind.
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(m_oDir.Path()), {}));
}
}

namespace
{
// A table with every fixed-size column type over `rows` rows; the values are exact in a float.
std::string EveryFixedTypeText(int rows)
{
    std::string text = "database 1\ntable \"T\" 1 7\ncolumn \"ID\" 0 Int32\ncolumn \"f\" 1 Float\ncolumn \"b\" 2 Bool\n"
                       "column \"i8\" 3 Int8\ncolumn \"i16\" 4 Int16\ncolumn \"d\" 5 Double\ncolumn \"i32\" 6 Int32\n";
    for (int row = 0; row < rows; ++row)
        text += String_Printf("row %d %g %d %d %d %g %d\n", row + 1, row * 0.5 - 40, row % 3 == 0, row % 256 - 128,
                              row * 97 % 65536 - 32768, row * 0.25 - 7, row * 1000003);
    return text;
}
}

TEST_F(DatabaseLoadTest, EveryFixedSizeTypeRoundTripsOverHundredsOfRowsPlainAndCompressed)
{
    for (int rows : {1, 17, 18, 300})
        for (bool compress : {false, true})
        {
            SCOPED_TRACE(String_Printf("%d rows, compressed %d", rows, compress));
            auto database = Build(EveryFixedTypeText(rows));
            const std::string path = Path("Fixed.wdb");
            ASSERT_TRUE(database->Save(path.c_str(), compress));
            DBS_CDatabaseData loaded;
            ASSERT_TRUE(loaded.Load(path.c_str()));
            EXPECT_EQ(Text(*database), Text(loaded));
            EXPECT_EQ(EveryFixedTypeText(rows), Text(loaded).erase(Text(loaded).find("\n\n"), 1));
        }
}

TEST_F(DatabaseFileReaderTest, ADoubleColumnIsReadFromFourOrEightBytesARow)
{
    const int rows = 40;
    Bytes narrow;
    Bytes wide;
    for (int row = 0; row < rows; ++row)
    {
        const float single = row * 0.25f - 3;
        const double dual = row * 0.1 - 3;
        narrow.insert(narrow.end(), reinterpret_cast<const uint8_t*>(&single), reinterpret_cast<const uint8_t*>(&single) + 4);
        wide.insert(wide.end(), reinterpret_cast<const uint8_t*>(&dual), reinterpret_cast<const uint8_t*>(&dual) + 8);
    }
    struct Case
    {
        const char* name;
        Bytes fixed;
        bool reads;
        double row7;
    };
    const Case cases[] = {
        {"four bytes a row", narrow, true, 7 * 0.25 - 3},
        {"eight bytes a row", wide, true, 7 * 0.1 - 3},
        {"six bytes a row", Bytes(6 * rows, 0), false, 0},
        {"short of four", Bytes(4 * rows - 4, 0), false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DBS_CDatabaseData database;
        const bool reads = ReadImage(database, WriteRaw(KeyedFile(rows, {RawColumn{"d", 1, EDATATYPE_Double, c.fixed, std::nullopt}})));
        ASSERT_EQ(c.reads, reads);
        if (reads)
        {
            double row7 = 0;
            std::memcpy(&row7, static_cast<const uint8_t*>(database.GetTableAt(0)->GetColumnData(1)) + 8 * 7, 8);
            EXPECT_DOUBLE_EQ(c.row7, row7);
        }
    }
}

// One byte of any chunk marker changed: reading fails or gives exactly the original database,
// and loading with a backup beside the file always gives the original.
TEST_F(DatabaseLoadTest, EveryDamagedMarkerByteFailsTheReadAndLoadFallsBackToTheBackup)
{
    auto database = Build("database 2\ntable \"Riders\" 1 4\ncolumn \"ID\" 0 Int32\ncolumn \"name\" 1 String\n"
                          "column \"w\" 2 ListInt\ncolumn \"x\" 3 Double\n"
                          "row 1 \"Ana\" [ 1 2 ] 0.5\nrow 2 \"\" [ ] -2\nrow 5 \"Bo\" [ 7 ] 3\n"
                          "table \"Teams\" 2 2\ncolumn \"ID\" 0 Int32\ncolumn \"f\" 1 Float\nrow 3 1.5\n");
    const Bytes image = Image(*database);
    const std::string original = Text(*database);
    ASSERT_TRUE(database->Save(Path("D.bkp").c_str(), false));
    int markers = 0;
    for (size_t at = 0; at + 4 <= image.size(); at += 4)
    {
        const uint32_t word = Word(image, at);
        if (word != Chk_Begin && word != Chk_Separator && word != Chk_End && word != Chk_Array_Begin &&
            word != Chk_Array_End)
            continue;
        ++markers;
        for (size_t byte = at; byte < at + 4; ++byte)
        {
            SCOPED_TRACE(testing::Message() << "byte " << byte);
            Bytes damaged = image;
            damaged[byte] ^= 0x10;
            DBS_CDatabaseData read;
            if (ReadImage(read, damaged))
            {
                EXPECT_EQ(original, Text(read));
            }
            twktest::WriteFile(Path("D.wdb"), std::string(damaged.begin(), damaged.end()));
            DBS_CDatabaseData loaded;
            ASSERT_TRUE(loaded.Load(Path("D.wdb").c_str()));
            EXPECT_EQ(original, Text(loaded));
        }
    }
    EXPECT_GT(markers, 50);
}

TEST_F(DatabaseLoadTest, LoadingRemovesWhatUnfinishedSavesOfTheFileLeft)
{
    ASSERT_TRUE(m_oGood->Save(Path("L.wdb").c_str(), false));
    twktest::WriteFile(Path("L.wdb.tmp-Ab12Cd"), "an interrupted save");
    twktest::WriteFile(Path("M.wdb.tmp-Ab12Cd"), "another file's");
    DBS_CDatabaseData loaded;
    ASSERT_TRUE(loaded.Load(Path("L.wdb").c_str()));
    EXPECT_FALSE(std::filesystem::exists(Path("L.wdb.tmp-Ab12Cd")));
    EXPECT_TRUE(std::filesystem::exists(Path("M.wdb.tmp-Ab12Cd")));
    // Delta files likewise.
    loaded.BeginDelta();
    ASSERT_TRUE(loaded.SaveDelta(Path("L.dlt").c_str(), false));
    twktest::WriteFile(Path("L.dlt.tmp-Ab12Cd"), "an interrupted save");
    EXPECT_TRUE(loaded.LoadDelta(Path("L.dlt").c_str()));
    EXPECT_FALSE(std::filesystem::exists(Path("L.dlt.tmp-Ab12Cd")));
}

// Rows dropped while the key index is built (key 0, a repeated key) are no change to record: with
// a global delta running, the read reports no "wrong key from index" and leaves one row a key.
TEST_F(DatabaseFileReaderTest, RowsDroppedWhileIndexingKeysRecordNoChange)
{
    auto database = Build("database 1\ntable \"T\" 1 2\ncolumn \"ID\" 0 Int32\ncolumn \"v\" 1 Int32\nrow 1 5\n");
    database->BeginDelta();
    RawFile file = KeyedFile(3, {RawColumn{"v", 1, EDATATYPE_Int32, Words({10, 20, 30}), std::nullopt}});
    file.tables[0].columns[0].fixed = Words({2, 0, 2});
    file.tables[0].originalColumns = 2;
    ASSERT_TRUE(ReadImage(*database, WriteRaw(file)));
    EXPECT_TRUE(Logged("Wrong Primary key in table T"));
    EXPECT_FALSE(Logged("wrong key from index"));
    EXPECT_EQ("database 1\n\ntable \"T\" 1 2\ncolumn \"ID\" 0 Int32\ncolumn \"v\" 1 Int32\nrow 2 30\n",
              DBS_DumpText(*database));
}
