// Table diffs: the key status transitions, the chunk body and applying it to another table.
#include "database/dbs_ctablediff.h"

#include "dbs_file_test_support.h"
#include "foundation/strings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>

using namespace dbtest;

namespace
{
class TableDiffTest : public LoggedTest
{
protected:
    size_t Reports() const
    {
        size_t count = 0;
        for (const std::string& line : m_oCapture->Lines())
            count += line.find("ASSERT") != std::string::npos || line.find("WARNING") != std::string::npos;
        return count;
    }
};

// ---- Status transitions, on a diff of its own ----

constexpr int32_t KEY = 3;

// Brings key 3 of a fresh diff into a status by legal steps.
void Reach(DBS_CTableDiff& diff, int32_t status)
{
    switch (status)
    {
    case DBS_EKeyStatus_FREE: diff.AddKey(1, 1); break; // creates the array only
    case DBS_EKeyStatus_UNCHANGED: diff.AddKey(KEY, 1); break;
    case DBS_EKeyStatus_ADDED: diff.AddKey(KEY, 0); break;
    case DBS_EKeyStatus_DELETED: diff.AddKey(KEY, 1); diff.DeleteKey(KEY, 0); break;
    case DBS_EKeyStatus_MODIFIED: diff.AddKey(KEY, 1); diff.SetModified(1, KEY, 0); break;
    case DBS_EKeyStatus_READDED:
        diff.AddKey(KEY, 1);
        diff.DeleteKey(KEY, 0);
        diff.AddKey(KEY, 0);
        break;
    }
    ASSERT_EQ(status, diff.GetKeyStatus(KEY));
}

enum class Op
{
    Add0,
    Add1,
    Delete0,
    Delete1,
    Modify0
};

struct TransitionCase
{
    int32_t before;
    Op op;
    int32_t after;
    bool reported;
};

class KeyStatusTransitionTest : public TableDiffTest, public ::testing::WithParamInterface<TransitionCase>
{
};

TEST_P(KeyStatusTransitionTest, MovesStatusAndCounts)
{
    const TransitionCase& c = GetParam();
    DBS_CTableDiff diff;
    Reach(diff, c.before);
    const size_t reportsBefore = Reports();
    switch (c.op)
    {
    case Op::Add0: diff.AddKey(KEY, 0); break;
    case Op::Add1: diff.AddKey(KEY, 1); break;
    case Op::Delete0: diff.DeleteKey(KEY, 0); break;
    case Op::Delete1: diff.DeleteKey(KEY, 1); break;
    case Op::Modify0: diff.SetModified(1, KEY, 0); break;
    }
    EXPECT_EQ(c.after, diff.GetKeyStatus(KEY));
    EXPECT_EQ(c.reported, Reports() > reportsBefore);
    // The counts follow the statuses.
    EXPECT_EQ(c.after == DBS_EKeyStatus_ADDED ? 1 : 0, diff.GetNumAddedKeys());
    EXPECT_EQ(c.after == DBS_EKeyStatus_DELETED ? 1 : 0, diff.GetNumDeletedKeys());
    EXPECT_EQ(c.after == DBS_EKeyStatus_MODIFIED || c.after == DBS_EKeyStatus_READDED ? 1 : 0,
              diff.GetNumModifiedKeys());
    EXPECT_EQ(c.after >= DBS_EKeyStatus_ADDED, diff.HasChanges());
}

constexpr int32_t F = DBS_EKeyStatus_FREE, U = DBS_EKeyStatus_UNCHANGED, A = DBS_EKeyStatus_ADDED,
                  D = DBS_EKeyStatus_DELETED, M = DBS_EKeyStatus_MODIFIED, R = DBS_EKeyStatus_READDED;

INSTANTIATE_TEST_SUITE_P(
    Table, KeyStatusTransitionTest,
    ::testing::Values(
        // AddKey, state 0
        TransitionCase{F, Op::Add0, A, false}, TransitionCase{U, Op::Add0, U, true}, TransitionCase{A, Op::Add0, A, true},
        TransitionCase{D, Op::Add0, R, false}, TransitionCase{M, Op::Add0, M, true}, TransitionCase{R, Op::Add0, R, true},
        // AddKey, state != 0
        TransitionCase{F, Op::Add1, U, false}, TransitionCase{U, Op::Add1, U, true}, TransitionCase{A, Op::Add1, U, true},
        TransitionCase{D, Op::Add1, U, true}, TransitionCase{M, Op::Add1, U, true}, TransitionCase{R, Op::Add1, U, true},
        // DeleteKey, state 0
        TransitionCase{F, Op::Delete0, F, true}, TransitionCase{U, Op::Delete0, D, false},
        TransitionCase{A, Op::Delete0, F, false}, TransitionCase{D, Op::Delete0, D, false},
        TransitionCase{M, Op::Delete0, D, false}, TransitionCase{R, Op::Delete0, D, false},
        // DeleteKey, state != 0
        TransitionCase{F, Op::Delete1, F, false}, TransitionCase{U, Op::Delete1, F, false},
        TransitionCase{A, Op::Delete1, F, false}, TransitionCase{D, Op::Delete1, F, false},
        TransitionCase{M, Op::Delete1, F, false}, TransitionCase{R, Op::Delete1, F, false},
        // SetModified, state 0
        TransitionCase{F, Op::Modify0, F, true}, TransitionCase{U, Op::Modify0, M, false},
        TransitionCase{A, Op::Modify0, A, false}, TransitionCase{D, Op::Modify0, D, true},
        TransitionCase{M, Op::Modify0, M, false}, TransitionCase{R, Op::Modify0, R, false}));

TEST_F(TableDiffTest, StatusArrayGrowsByDoubling)
{
    DBS_CTableDiff diff;
    diff.AddKey(1, 0);
    EXPECT_EQ(32, diff.GetKeyStatusArraySize());
    diff.AddKey(40, 0);
    EXPECT_EQ(64, diff.GetKeyStatusArraySize());
    diff.SetModified(0, 64, 0);
    EXPECT_TRUE(Logged("out of array key:64 size:64"));
}

// ---- With a database ----

const char* const SOURCE = "database 1\ntable \"T\" 1 4\ncolumn \"ID\" 0 Int32\ncolumn \"n\" 1 Int32\n"
                           "column \"s\" 2 String\ncolumn \"l\" 3 ListFloat\n"
                           "row 1 10 \"one\" [ 1 ]\nrow 2 20 \"two\" [ ]\nrow 3 30 \"three\" [ 3 3.5 ]\n"
                           "row 5 50 \"five\" [ ]\n";

DBS_CTableDiff& SyncDiff(DBS_CDatabaseData& database)
{
    return static_cast<DBS_CTableDiff&>(*database.GetTableDataAt(0)->GetDiff(DBS_CTableDiffHook::KIND_SYNC));
}

DBS_CTableDiff& GlobalDelta(DBS_CDatabaseData& database)
{
    return static_cast<DBS_CTableDiff&>(*database.GetTableDataAt(0)->GetDiff(DBS_CTableDiffHook::KIND_GLOBAL_DELTA));
}

Bytes Body(DBS_CTableDiff& diff)
{
    return MemoryImage([&](Chk_CSave& save) {
        save.vOpenChunk(16, "T");
        EXPECT_TRUE(diff.Write(save));
        save.vCloseChunk(16);
    });
}

bool Apply(DBS_CDatabaseData& database, const Bytes& body)
{
    Chk_CLoad load(nullptr);
    EXPECT_EQ(0, load.vOpenFile("diff", nullptr, body.data(), int32_t(body.size())));
    load.vOpenChunk(16);
    const bool ok = database.GetTableDataAt(0)->ReadDiff(load, DBS_CTableDiffHook::KIND_SYNC);
    load.vCloseChunk(16);
    load.vCloseFile();
    return ok;
}

Chunk ParseBody(const Bytes& body)
{
    return ParseChunk(body, 0, {16, 18, 32});
}

std::vector<uint32_t> Ids(const Chunk& chunk)
{
    std::vector<uint32_t> ids;
    for (const Chunk& child : chunk.children)
        ids.push_back(child.id);
    return ids;
}

TEST_F(TableDiffTest, BodyChunksComeInOrderAndTheReceiverEndsEqual)
{
    auto sender = Build(SOURCE);
    auto receiver = Build(SOURCE);
    sender->SetDistributed(true);
    DBS_CTableData& table = *sender->GetTableDataAt(0);
    table.DeleteRow(5, EROW_Key);          // key 5 deleted ...
    table.DeleteNow();
    EXPECT_EQ(5, table.AddRow(EROW_Key, 5)); // ... and given to a new row: re-added
    table.GetColumn(2)->szSet(table.IndexFromKey(5), "new five", false);
    table.DeleteRow(2, EROW_Key);          // deleted
    table.DeleteNow();
    const int32_t added = table.AddRow(EROW_Index, 9);
    table.GetColumn(1)->iSet(added, 90, false);
    table.GetColumn(3)->SetListSize(table.IndexFromKey(1), 2, false); // modified

    const Bytes body = Body(SyncDiff(*sender));
    const Chunk root = ParseBody(body);
    EXPECT_EQ((std::vector<uint32_t>{23, 19, 20, 17, 18}), Ids(root));
    EXPECT_EQ(Words({0xDDDDDDDDu, 1, 5, 0xEEEEEEEEu}), Child(root, 23)->payload);
    EXPECT_EQ(Words({0xDDDDDDDDu, 1, 2, 0xEEEEEEEEu}), Child(root, 19)->payload);
    EXPECT_EQ(Words({0xDDDDDDDDu, 1, 9, 0xEEEEEEEEu}), Child(root, 20)->payload);
    EXPECT_EQ(Words({3}), Child(root, 17)->payload); // rows of keys 1, 5 and 9
    // The key column first, then every written column in column order.
    const Chunk& columns = *Child(root, 18);
    ASSERT_EQ(4u, columns.children.size());
    EXPECT_EQ("ID", columns.children[0].description.value_or(""));
    EXPECT_EQ("n", columns.children[1].description.value_or(""));

    ASSERT_TRUE(Apply(*receiver, body));
    EXPECT_EQ(DBS_DumpText(*sender), DBS_DumpText(*receiver));
}

TEST_F(TableDiffTest, AddedThenDeletedRowSendsNothing)
{
    auto sender = Build(SOURCE);
    sender->SetDistributed(true);
    DBS_CTableData& table = *sender->GetTableDataAt(0);
    table.AddRow(EROW_Index, 7);
    table.DeleteRow(7, EROW_Key);
    table.DeleteNow();
    EXPECT_FALSE(SyncDiff(*sender).HasChanges());
    EXPECT_TRUE(ParseBody(Body(SyncDiff(*sender))).children.empty());
}

TEST_F(TableDiffTest, OneWrittenCellAndOnlyDeletions)
{
    auto sender = Build(SOURCE);
    sender->SetDistributed(true);
    DBS_CTableData& table = *sender->GetTableDataAt(0);
    table.GetColumn(1)->iSet(table.IndexFromKey(3), 33, false);
    Chunk root = ParseBody(Body(SyncDiff(*sender)));
    EXPECT_EQ((std::vector<uint32_t>{17, 18}), Ids(root));
    EXPECT_EQ(Words({1}), Child(root, 17)->payload);
    ASSERT_EQ(2u, Child(root, 18)->children.size());
    EXPECT_EQ(Words({3}), Child(root, 18)->children[0].children.at(0).payload);
    EXPECT_EQ(Words({33}), Child(root, 18)->children[1].children.at(0).payload);

    SyncDiff(*sender).Reset();
    EXPECT_FALSE(SyncDiff(*sender).HasChanges());
    table.DeleteRow(1, EROW_Key);
    table.DeleteNow();
    root = ParseBody(Body(SyncDiff(*sender)));
    EXPECT_EQ((std::vector<uint32_t>{19}), Ids(root));
    SyncDiff(*sender).Reset();
    EXPECT_EQ(DBS_EKeyStatus_FREE, SyncDiff(*sender).GetKeyStatus(1));
}

TEST_F(TableDiffTest, WhileSynchronizingOnlyTheGlobalDeltaRecords)
{
    auto database = Build(SOURCE);
    database->SetDistributed(true);
    database->SetGlobalDelta(true);
    database->SetSynchronizing(true);
    DBS_CTableData& table = *database->GetTableDataAt(0);
    table.AddRow(EROW_Index, 8);
    table.GetColumn(1)->iSet(table.IndexFromKey(1), 11, false);
    EXPECT_EQ(DBS_EKeyStatus_UNCHANGED, SyncDiff(*database).GetKeyStatus(8));
    EXPECT_EQ(DBS_EKeyStatus_UNCHANGED, SyncDiff(*database).GetKeyStatus(1));
    EXPECT_FALSE(SyncDiff(*database).HasChanges());
    EXPECT_EQ(DBS_EKeyStatus_ADDED, GlobalDelta(*database).GetKeyStatus(8));
    EXPECT_EQ(DBS_EKeyStatus_MODIFIED, GlobalDelta(*database).GetKeyStatus(1));
}

TEST_F(TableDiffTest, ValuesOfKeysTheReceiverLacksAreSkipped)
{
    auto sender = Build(SOURCE);
    auto receiver = Build(SOURCE);
    sender->SetDistributed(true);
    DBS_CTableData& table = *sender->GetTableDataAt(0);
    for (int32_t key : {1, 2, 3})
        table.GetColumn(2)->szSet(table.IndexFromKey(key), String_Format("text %d", key), false);
    receiver->GetTableDataAt(0)->DeleteRow(2, EROW_Key);
    receiver->GetTableDataAt(0)->DeleteNow();
    ASSERT_TRUE(Apply(*receiver, Body(SyncDiff(*sender))));
    DBS_CTableData& received = *receiver->GetTableDataAt(0);
    EXPECT_STREQ("text 1", received.GetColumn(2)->szGet(received.IndexFromKey(1)));
    EXPECT_STREQ("text 3", received.GetColumn(2)->szGet(received.IndexFromKey(3)));
    EXPECT_TRUE(Logged("Table T : key is dropped 2"));
}

TEST_F(TableDiffTest, ABodyWhoseFirstColumnIsNotTheKeyIsSkipped)
{
    auto receiver = Build(SOURCE);
    const std::string before = DBS_DumpText(*receiver);
    const Bytes body = MemoryImage([](Chk_CSave& save) {
        save.vOpenChunk(16, "T");
        RawWord(save, 17, 1);
        save.vOpenChunk(18, nullptr);
        save.vOpenArray(2);
        for (const char* name : {"n", "ID"})
        {
            save.vOpenChunk(32, name);
            RawWord(save, 34, 1);
            save.vCloseChunk(32);
        }
        save.vCloseArray();
        save.vCloseChunk(18);
        save.vCloseChunk(16);
    });
    EXPECT_TRUE(Apply(*receiver, body));
    EXPECT_EQ(before, DBS_DumpText(*receiver));
}

TEST_F(TableDiffTest, AKeyColumnRepeatedInTheBodyDoesNotRewriteKeys)
{
    // Rows are matched by the key column; values for it later in the body would give a row a key
    // the key index does not know.
    auto receiver = Build(SOURCE);
    const Bytes body = MemoryImage([](Chk_CSave& save) {
        save.vOpenChunk(16, "T");
        RawWord(save, 17, 1);
        save.vOpenChunk(18, nullptr);
        save.vOpenArray(3);
        for (const auto& [name, value] : {std::pair<const char*, uint32_t>{"ID", 3}, {"ID", 2}, {"n", 33}})
        {
            save.vOpenChunk(32, name);
            RawWord(save, 34, value);
            save.vCloseChunk(32);
        }
        save.vCloseArray();
        save.vCloseChunk(18);
        save.vCloseChunk(16);
    });
    EXPECT_TRUE(Apply(*receiver, body));
    DBS_CTableData& table = *receiver->GetTableDataAt(0);
    const int32_t row = table.IndexFromKey(3);
    ASSERT_GE(row, 0);
    EXPECT_EQ(3, table.KeyFromIndex(row));
    EXPECT_EQ(2, table.KeyFromIndex(table.IndexFromKey(2)));
    EXPECT_EQ(33, table.GetColumn(1)->iGet(row));
    EXPECT_TRUE(Logged("Table T : the key column comes again in a change"));
}

struct HostileBody
{
    const char* name;
    uint32_t numRows;
    Bytes keys;   // chunk 34 of the key column
    Bytes values; // chunk 34 of column "s"
};

class HostileDiffTest : public TableDiffTest, public ::testing::WithParamInterface<HostileBody>
{
};

TEST_P(HostileDiffTest, FailsWithoutReadingOutsideItsChunks)
{
    const HostileBody& c = GetParam();
    auto receiver = Build(SOURCE);
    const Bytes body = MemoryImage([&](Chk_CSave& save) {
        save.vOpenChunk(16, "T");
        RawWord(save, 17, c.numRows);
        save.vOpenChunk(18, nullptr);
        save.vOpenArray(2);
        for (const auto& [name, payload] : {std::pair<const char*, const Bytes*>{"ID", &c.keys}, {"s", &c.values}})
        {
            save.vOpenChunk(32, name);
            save.vOpenChunk(34, nullptr);
            save.vWrite(payload->data(), uint32_t(payload->size()));
            save.vCloseChunk(34);
            save.vCloseChunk(32);
        }
        save.vCloseArray();
        save.vCloseChunk(18);
        save.vCloseChunk(16);
    });
    EXPECT_FALSE(Apply(*receiver, body));
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, HostileDiffTest,
    ::testing::Values(HostileBody{"HugeRowCount", 0x40000000, Words({1}), Words({2, 'a'})},
                      HostileBody{"NegativeRowCount", 0xFFFFFFFF, Words({1}), Words({2, 'a'})},
                      HostileBody{"TextWithoutZeroByte", 1, Words({1}), Concat(Words({4}), {'a', 'b', 'c', 'd'})},
                      HostileBody{"TextLengthBeyondTheChunk", 1, Words({1}), Concat(Words({4000}), {'a', 0, 0, 0})},
                      HostileBody{"MissingValues", 2, Words({1, 3}), Concat(Words({2}), {'a', 0, 0, 0})}),
    [](const ::testing::TestParamInfo<HostileBody>& info) { return std::string(info.param.name); });
}
