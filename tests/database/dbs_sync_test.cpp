// Synchronisation of databases between game instances over the in-process client pair: whole
// databases, synchronisation diffs between a server and its clients, global delta files and
// what a hostile or broken peer can send.
#include "database/dbs_ccolumn.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_ctabledata.h"
#include "net/net_cclient.h"
#include "net/net_cclientlist.h"
#include "net/net_cmanager.h"
#include "net/net_cmessage.h"
#include "net/net_ctcplocalclient.h"

#include "dbs_file_test_support.h"
#include "local_network.h"
#include "foundation/strings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace dbtest;

namespace
{
const char* const SOURCE = "database 2\n"
                           "table \"T\" 1 4\ncolumn \"ID\" 0 Int32\ncolumn \"n\" 1 Int32\n"
                           "column \"s\" 2 String\ncolumn \"l\" 3 ListFloat\n"
                           "row 1 10 \"one\" [ 1 ]\nrow 2 20 \"two\" [ ]\nrow 3 30 \"three\" [ 3 3.5 ]\n"
                           "table \"U\" 2 2\ncolumn \"ID\" 0 Int32\ncolumn \"v\" 1 Int32\n"
                           "row 1 100\nrow 2 200\n";

constexpr const char* NAME = "Shared";

// Plays the scripts' part: every database message received by a client calls the matching
// receive operation of that instance's database; the messages are recorded as "name|text".
struct Instance : Net_IClientListener
{
    DBS_CDatabaseData* database = nullptr;
    std::vector<std::string> messages;
    void OnMessage(Net_CClient* client, Net_CMessage& message) override
    {
        const std::string name = message.GetName();
        messages.push_back(name + "|" + message.GetArg(1).GetString());
        if (name == "Database_Data")
            database->Receive(client);
        else if (name == "Database_Sync")
            database->ReceiveDiff(client, 0);
        else if (name == "Database_Delta")
            database->ReceiveDiff(client, 1);
    }
};

std::unique_ptr<DBS_CDatabaseData> Named(std::unique_ptr<DBS_CDatabaseData> database)
{
    database->SetName(NAME);
    return database;
}

DBS_CTableData& Table(DBS_CDatabaseData& database, int32_t position)
{
    return *database.GetTableDataAt(position);
}

// Changes of every kind: a written cell, an added row, a deleted row, a list; a cell of U.
void Change(DBS_CDatabaseData& database)
{
    DBS_CTableData& t = Table(database, 0);
    t.GetColumn(1)->iSet(t.IndexFromKey(2), 222, false);
    const int32_t row = t.AddRow(EROW_Index, 9);
    t.GetColumn(2)->szSet(row, "nine", false);
    t.DeleteRow(3, EROW_Key);
    t.DeleteNow();
    t.GetColumn(3)->SetListSize(t.IndexFromKey(1), 3, false);
    DBS_CTableData& u = Table(database, 1);
    u.GetColumn(1)->iSet(u.IndexFromKey(1), 111, false);
}

Bytes MessageFrame(const char* name, const char* text, bool keepReferences)
{
    Net_CMessage message;
    message.AddString(name);
    message.AddString(text);
    uint8_t buffer[NET_MESSAGE_BUFFER_SIZE];
    const uint16_t length = message.CreateBinary(buffer, sizeof(buffer), keepReferences);
    return Bytes(buffer, buffer + length);
}

Bytes DataFrame(const Bytes& payload)
{
    Bytes frame = {0xFE, 0xFF};
    const Bytes length = Words({uint32_t(payload.size() + 6)});
    frame.insert(frame.end(), length.begin(), length.end());
    return Concat(frame, payload);
}

// ---- Diff files written by hand ----

using Body = std::function<void(Chk_CSave&)>;

void KeyArray(Chk_CSave& save, uint32_t id, std::vector<int32_t> keys, uint32_t declared = ~0u)
{
    save.vOpenChunk(id, nullptr);
    save.vOpenArray(declared == ~0u ? uint32_t(keys.size()) : declared);
    if (!keys.empty())
        save.vWrite(keys.data(), uint32_t(keys.size() * 4));
    save.vCloseArray();
    save.vCloseChunk(id);
}

// Chunk 17 and chunk 18 with one column chunk per (name, raw values) pair.
void Columns(Chk_CSave& save, uint32_t rows, const std::vector<std::pair<const char*, Bytes>>& columns)
{
    RawWord(save, 17, rows);
    save.vOpenChunk(18, nullptr);
    save.vOpenArray(uint32_t(columns.size()));
    for (const auto& [name, values] : columns)
    {
        save.vOpenChunk(32, name);
        save.vOpenChunk(34, nullptr);
        save.vWrite(values.data(), uint32_t(values.size()));
        save.vCloseChunk(34);
        save.vCloseChunk(32);
    }
    save.vCloseArray();
    save.vCloseChunk(18);
}

// A diff file with these table chunks; the array may state another count and end with another
// chunk.
Bytes DiffFile(const std::vector<std::pair<const char*, Body>>& tables, bool compress = false,
               uint32_t declared = ~0u, const Body& trailing = nullptr)
{
    return MemoryImage(
        [&](Chk_CSave& save) {
            save.vOpenChunk(0, nullptr);
            save.vOpenChunk(1, nullptr);
            save.vOpenArray(declared == ~0u ? uint32_t(tables.size()) : declared);
            for (const auto& [name, body] : tables)
            {
                save.vOpenChunk(16, name);
                body(save);
                save.vCloseChunk(16);
            }
            if (trailing)
                trailing(save);
            save.vCloseArray();
            save.vCloseChunk(1);
            save.vCloseChunk(0);
        },
        compress);
}

// U's key 1 gets the value 7.
const Body SET_U1 = [](Chk_CSave& save) { Columns(save, 1, {{"ID", Words({1})}, {"v", Words({7})}}); };

class SyncTest : public LoggedTest
{
protected:
    void TearDown() override
    {
        m_oA.reset();
        m_oB.reset();
        m_oC.reset();
        m_oNet.CloseClients();
        LoggedTest::TearDown();
    }

    // Server A with clients B and C, each holding A's database and synchronised.
    void Join()
    {
        m_oA = Named(Build(SOURCE));
        m_oB = Named(std::make_unique<DBS_CDatabaseData>());
        m_oC = Named(std::make_unique<DBS_CDatabaseData>());
        m_oAtB.database = m_oA.get();
        m_oAtC.database = m_oA.get();
        m_oAtB.messages.clear();
        m_oB1.database = m_oB.get();
        m_oC1.database = m_oC.get();
        m_poB = m_oNet.Connect(m_oB1, m_oAtB, m_poEndB);
        m_poC = m_oNet.Connect(m_oC1, m_oAtC, m_poEndC);
        m_oNet.Pump();
        m_oA->BeginSynchronize();
        m_oA->AddNetClient(m_poEndB);
        m_oA->AddNetClient(m_poEndC);
        EXPECT_TRUE(m_oA->Send(m_poEndB, "join", true));
        EXPECT_TRUE(m_oA->Send(m_poEndC, "join", true));
        m_oNet.Pump();
        m_oB->BeginSynchronize();
        m_oC->BeginSynchronize();
    }

    LocalNetwork m_oNet;
    Instance m_oAtB, m_oAtC, m_oB1, m_oC1; // A's view of B and C, B's and C's view of A
    Net_CTCPLocalClient* m_poB = nullptr;
    Net_CTCPLocalClient* m_poC = nullptr;
    Net_CTCPLocalClient* m_poEndB = nullptr;
    Net_CTCPLocalClient* m_poEndC = nullptr;
    std::unique_ptr<DBS_CDatabaseData> m_oA, m_oB, m_oC;
};
} // namespace

TEST_F(SyncTest, TheWholeDatabaseIsADataFrameThenItsMessage)
{
    auto database = Named(Build(SOURCE));
    Instance instance, atServer;
    Net_CTCPLocalClient* end = nullptr;
    m_oNet.Connect(instance, atServer, end);
    m_oNet.Pump();
    ASSERT_EQ(0u, end->GetOutgoingLength());
    ASSERT_TRUE(database->Send(end, "hello", false));
    const Bytes sent(end->GetOutgoingData(), end->GetOutgoingData() + end->GetOutgoingLength());
    EXPECT_EQ(Concat(DataFrame(Image(*database)), MessageFrame("Database_Data", "hello", true)), sent);
    EXPECT_FALSE(database->Send(nullptr, "hello", false));
}

TEST_F(SyncTest, ReceivingMakesTheSenderTheConnectionAndStopsTheDistribution)
{
    Join();
    for (DBS_CDatabaseData* client : {m_oB.get(), m_oC.get()})
        EXPECT_EQ(DBS_DumpText(*m_oA), DBS_DumpText(*client));
    EXPECT_EQ(m_poB, m_oB->GetServerConnection());
    EXPECT_EQ(std::vector<std::string>{"Database_Data|join"}, m_oB1.messages);
    EXPECT_EQ(0u, m_poB->GetReceivedDataSize()) << "the received bytes are released";
    EXPECT_TRUE(m_oA->IsServerSynchronized());
    EXPECT_TRUE(m_oB->IsClientSynchronized());

    // A further whole database: read again, no longer distributed until BeginSynchronize.
    m_oA->Send(m_poEndB, "again", false);
    m_oNet.Pump();
    EXPECT_FALSE(m_oB->IsSynchronized());
    m_oB->BeginSynchronize();
    EXPECT_TRUE(m_oB->IsClientSynchronized());
}

TEST_F(SyncTest, AChangeOfOneClientReachesTheServerAndTheOtherClientOnly)
{
    Join();
    Change(*m_oB);
    m_oB->SendSynchronization(nullptr);
    m_oNet.Pump();
    const std::string expected = DBS_DumpText(*m_oB);
    EXPECT_NE(DBS_DumpText(*Named(Build(SOURCE))), expected);
    EXPECT_EQ(expected, DBS_DumpText(*m_oA));
    EXPECT_EQ(expected, DBS_DumpText(*m_oC));
    EXPECT_EQ(std::vector<std::string>{"Database_Sync|Shared"}, m_oAtB.messages);
    EXPECT_EQ(std::vector<std::string>{"Database_Data|join"}, m_oB1.messages) << "no echo to the sender";
    EXPECT_EQ((std::vector<std::string>{"Database_Data|join", "Database_Sync|Shared"}), m_oC1.messages);

    // Nobody records what it applied as its own change: nothing goes out again.
    for (DBS_CDatabaseData* database : {m_oA.get(), m_oB.get(), m_oC.get()})
        EXPECT_FALSE(database->HasSynchronizationChanges());
    m_oC->SendSynchronization(nullptr);
    m_oA->SendSynchronization(nullptr);
    EXPECT_EQ(0u, m_poC->GetOutgoingLength());
    EXPECT_EQ(0u, m_poEndB->GetOutgoingLength());
    EXPECT_EQ(0u, m_poEndC->GetOutgoingLength());
}

TEST_F(SyncTest, TheServerSendsItsOwnChangesBeforeApplyingAClients)
{
    Join();
    DBS_CTableData& atA = Table(*m_oA, 1);
    atA.GetColumn(1)->iSet(atA.IndexFromKey(2), 202, false);
    Change(*m_oB);
    m_oB->SendSynchronization(nullptr);
    m_oNet.Pump();
    const std::string expected = DBS_DumpText(*m_oA);
    EXPECT_NE(std::string::npos, expected.find("row 2 202"));
    EXPECT_NE(std::string::npos, expected.find("row 9 0 \"nine\""));
    EXPECT_EQ(expected, DBS_DumpText(*m_oB));
    EXPECT_EQ(expected, DBS_DumpText(*m_oC));
    EXPECT_EQ((std::vector<std::string>{"Database_Data|join", "Database_Sync|Shared"}), m_oB1.messages);
    EXPECT_EQ((std::vector<std::string>{"Database_Data|join", "Database_Sync|Shared", "Database_Sync|Shared"}),
              m_oC1.messages);
}

TEST_F(SyncTest, ChangesNobodyReceivesAreDropped)
{
    struct Case
    {
        const char* name;
        std::function<DBS_CDatabaseData&()> arrange;
    };
    const Case cases[] = {
        {"server without clients",
         [this]() -> DBS_CDatabaseData& {
             m_oA = Named(Build(SOURCE));
             m_oA->BeginSynchronize();
             return *m_oA;
         }},
        {"client whose server is gone",
         [this]() -> DBS_CDatabaseData& {
             Join();
             m_oNet.Drop(m_poB);
             m_oNet.Pump();
             EXPECT_EQ(nullptr, m_oB->GetServerConnection());
             EXPECT_TRUE(m_oB->IsClientSynchronized());
             return *m_oB;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_oCapture.emplace();
        DBS_CDatabaseData& database = c.arrange();
        Change(database);
        EXPECT_TRUE(database.HasSynchronizationChanges());
        database.SendSynchronization(nullptr);
        EXPECT_FALSE(database.HasSynchronizationChanges()) << "dropped, not kept for later";
        EXPECT_FALSE(Logged("ASSERT")) << m_oCapture->Text();
    }
}

TEST_F(SyncTest, NothingIsSentWithoutDistributionOrChanges)
{
    Join();
    m_oA->SendSynchronization(nullptr);
    m_oB->SendSynchronization(nullptr);
    EXPECT_EQ(0u, m_poB->GetOutgoingLength());
    EXPECT_EQ(0u, m_poEndB->GetOutgoingLength());
    EXPECT_FALSE(Logged("ASSERT")) << m_oCapture->Text();

    auto local = Named(Build(SOURCE));
    Change(*local);
    local->SendSynchronization(m_poEndB);
    EXPECT_TRUE(Logged("can not send synchronization yet (m_bIsDistributed)"));
    local->AddNetClient(m_poEndB);
    EXPECT_EQ(nullptr, local->GetClientList()) << "a database that is not distributed keeps no clients";
    EXPECT_EQ(0u, m_poEndB->GetOutgoingLength());
}

TEST_F(SyncTest, UpdateConfirmationsGoToTheServerOrEveryClient)
{
    Join();
    m_oB->CheckForDBUpdate();
    m_oNet.Pump();
    EXPECT_EQ(std::vector<std::string>{"Database_UpdateOK|Shared"}, m_oAtB.messages);
    EXPECT_TRUE(m_oAtC.messages.empty());
    m_oA->CheckForDBUpdate();
    m_oNet.Pump();
    EXPECT_EQ(m_oB1.messages.back(), "Database_UpdateOK|Shared");
    EXPECT_EQ(m_oC1.messages.back(), "Database_UpdateOK|Shared");
}

TEST_F(SyncTest, AClientListBelongsToTheDatabaseAndForgetsDestroyedClients)
{
    Join();
    ASSERT_NE(nullptr, m_oA->GetClientList());
    EXPECT_EQ(2, m_oA->GetClientList()->GetCount());
    m_oA->AddNetClient(m_poEndB);
    EXPECT_EQ(2, m_oA->GetClientList()->GetCount()) << "a client already in the list";
    const int lists = m_poEndB->GetNumClientLists();
    m_oA.reset();
    EXPECT_EQ(lists - 1, m_poEndB->GetNumClientLists());
    const int clientLists = m_poB->GetNumClientLists();
    m_oB.reset();
    EXPECT_EQ(clientLists - 1, m_poB->GetNumClientLists()) << "the server connection's list goes too";
}

// ---- What is received is untrusted ----

// A client holding the bytes of one received data frame.
struct Feeder
{
    Net_CManager manager;
    PlainLibrary library;
    SilentComponent component;
    Net_CClient client{&manager, &library, &component};
    Net_CClient& Holding(const Bytes& payload)
    {
        const Bytes frame = DataFrame(payload);
        client.ReceiveLoop(frame.data(), uint32_t(frame.size()));
        EXPECT_EQ(payload.size(), client.GetReceivedDataSize());
        return client;
    }
};

TEST_F(SyncTest, NothingReceivedOpensNothingAndChangesNothing)
{
    enum class Call
    {
        Receive,
        Sync,
        Delta
    };
    for (Call call : {Call::Receive, Call::Sync, Call::Delta})
    {
        SCOPED_TRACE(int(call));
        auto database = Named(Build(SOURCE));
        database->BeginSynchronize();
        const std::string before = DBS_DumpText(*database);
        Feeder feeder;
        if (call == Call::Receive)
            EXPECT_FALSE(database->Receive(&feeder.client));
        else
            database->ReceiveDiff(&feeder.client, call == Call::Sync ? 0 : 1);
        EXPECT_EQ(before, DBS_DumpText(*database));
        EXPECT_TRUE(database->IsSynchronized());
        EXPECT_FALSE(Logged("could not be opened"));
        EXPECT_FALSE(Logged("ASSERT")) << m_oCapture->Text();
    }
}

TEST_F(SyncTest, ABadBufferLeavesTheDatabaseUnchanged)
{
    const Bytes addedThenBadText = DiffFile({{"U", SET_U1},
                                             {"T", [](Chk_CSave& save) {
                                                  KeyArray(save, 20, {9});
                                                  Columns(save, 1, {{"ID", Words({9})}, {"s", Words({1000, 0x41414141})}});
                                              }}});
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {"not a chunk file", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'e'}},
        {"a text longer than its chunk after a valid table", addedThenBadText},
        {"the same compressed", DiffFile({{"U", SET_U1},
                                          {"T",
                                           [](Chk_CSave& save) {
                                               KeyArray(save, 20, {9});
                                               Columns(save, 1, {{"ID", Words({9})}, {"s", Words({1000})}});
                                           }}},
                                         true)},
        {"a key array longer than its chunk",
         DiffFile({{"T", [](Chk_CSave& save) { KeyArray(save, 20, {9}, 100000); }}})},
        {"more rows than key values",
         DiffFile({{"T", [](Chk_CSave& save) {
                        KeyArray(save, 20, {9});
                        Columns(save, 5, {{"ID", Words({9})}, {"n", Words({1})}});
                    }}})},
        {"a list longer than its chunk",
         DiffFile({{"T", [](Chk_CSave& save) { Columns(save, 1, {{"ID", Words({1})}, {"l", Words({50, 0})}}); }}})},
        {"a table element that is not a table chunk",
         DiffFile({{"U", SET_U1}}, false, 2, [](Chk_CSave& save) { RawWord(save, 17, 1); })},
        {"a table array count beyond its elements", DiffFile({{"U", SET_U1}}, false, 1000)},
    };
    for (const Case& c : cases)
    {
        for (int kind : {0, 1})
        {
            SCOPED_TRACE(std::string(c.name) + " kind " + std::to_string(kind));
            auto database = Named(Build(SOURCE));
            const std::string before = DBS_DumpText(*database);
            Feeder feeder;
            database->ReceiveDiff(&feeder.Holding(c.bytes), kind);
            EXPECT_EQ(before, DBS_DumpText(*database));
            EXPECT_EQ(0u, feeder.client.GetReceivedDataSize());
        }
    }
    // Every shortened copy of a good change is refused whole; the whole one applies.
    const Bytes good = DiffFile({{"U", SET_U1}, {"T", [](Chk_CSave& save) { KeyArray(save, 20, {9}); }}});
    auto database = Named(Build(SOURCE));
    const std::string before = DBS_DumpText(*database);
    EXPECT_FALSE(database->ReceiveFromMemory(nullptr, 0));
    for (size_t length = 0; length < good.size(); ++length)
    {
        Feeder feeder;
        database->ReceiveDiff(&feeder.Holding(Bytes(good.begin(), good.begin() + length)), 0);
        ASSERT_EQ(before, DBS_DumpText(*database)) << length;
    }
    Feeder feeder;
    database->ReceiveDiff(&feeder.Holding(good), 0);
    EXPECT_NE(std::string::npos, DBS_DumpText(*database).find("row 1 7"));
    EXPECT_NE(std::string::npos, DBS_DumpText(*database).find("row 9 0"));
}

TEST_F(SyncTest, ABadWholeDatabaseLeavesTheDatabaseUnchanged)
{
    auto source = Named(Build(SOURCE));
    const Bytes image = Image(*source);
    const std::vector<Bytes> bad = {Bytes{1, 2, 3, 4, 5, 6, 7, 8}, Bytes(image.begin(), image.begin() + image.size() / 2),
                                    Bytes(image.begin(), image.end() - 8)};
    for (const Bytes& bytes : bad)
    {
        auto fresh = Named(std::make_unique<DBS_CDatabaseData>());
        auto refreshed = Named(Build(SOURCE));
        Change(*refreshed);
        const std::string before = DBS_DumpText(*refreshed);
        Feeder one, two;
        EXPECT_FALSE(fresh->Receive(&one.Holding(bytes)));
        EXPECT_FALSE(refreshed->Receive(&two.Holding(bytes)));
        EXPECT_EQ(0, fresh->GetNumTables());
        EXPECT_EQ(before, DBS_DumpText(*refreshed));
        EXPECT_EQ(0u, one.client.GetReceivedDataSize());
    }
    auto target = Named(std::make_unique<DBS_CDatabaseData>());
    EXPECT_TRUE(target->ReceiveFromMemory(image.data(), uint32_t(image.size())));
    EXPECT_EQ(DBS_DumpText(*source), DBS_DumpText(*target));
}

TEST_F(SyncTest, AnUnknownTableOrABodyWithoutTheKeyFirstSkipsOnlyThatTable)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        const char* report;
    };
    const Body keyNotFirst = [](Chk_CSave& save) {
        KeyArray(save, 20, {9});
        Columns(save, 1, {{"n", Words({5})}, {"ID", Words({9})}});
    };
    const Body unknownFirst = [](Chk_CSave& save) {
        KeyArray(save, 20, {9});
        Columns(save, 1, {{"nope", Words({5})}, {"ID", Words({9})}});
    };
    const Case cases[] = {
        {"unknown table", DiffFile({{"Nope", keyNotFirst}, {"U", SET_U1}}), "Table not found\t: Nope"},
        {"first column not the key", DiffFile({{"T", keyNotFirst}, {"U", SET_U1}}),
         "Table T : the first column of a change is not the key"},
        {"first column unknown", DiffFile({{"U", SET_U1}, {"T", unknownFirst}}),
         "Table T : the first column of a change is not the key"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_oCapture.emplace();
        auto database = Named(Build(SOURCE));
        Feeder feeder;
        database->ReceiveDiff(&feeder.Holding(c.bytes), 0);
        DBS_CTableData& t = Table(*database, 0);
        EXPECT_FALSE(t.IsKey(9)) << "the skipped table's keys are not added";
        EXPECT_EQ(3, t.GetNumRows());
        DBS_CTableData& u = Table(*database, 1);
        EXPECT_EQ(7, u.GetColumn(1)->iGet(u.IndexFromKey(1))) << "the other table is applied";
        EXPECT_TRUE(Logged(c.report));
    }
}

// ---- Global delta ----

class DeltaTest : public SyncTest
{
protected:
    std::string Path(const char* name) const { return m_oDir.File(name); }
    twktest::TempDir m_oDir;
};

TEST_F(DeltaTest, ADeltaRightAfterBeginHoldsNoTable)
{
    auto database = Named(Build(SOURCE));
    database->BeginDelta();
    ASSERT_TRUE(database->SaveDelta(Path("empty.dlt").c_str(), false));
    const std::string text = twktest::ReadFile(Path("empty.dlt"));
    const Chunk root = ParseChunk(Bytes(text.begin(), text.end()), 0, {0});
    ASSERT_EQ(1u, root.children.size());
    EXPECT_EQ(1u, root.children[0].id);
    EXPECT_EQ(Words({0xDDDDDDDDu, 0, 0xEEEEEEEEu}), root.children[0].payload);

    auto target = Named(Build(SOURCE));
    const std::string before = DBS_DumpText(*target);
    EXPECT_TRUE(target->LoadDelta(Path("empty.dlt").c_str()));
    EXPECT_EQ(before, DBS_DumpText(*target));
}

TEST_F(DeltaTest, SavedDeltasApplyDirectlyOrFromTheirBackup)
{
    struct Case
    {
        bool compress;
        bool fromBackup;
    };
    for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}})
    {
        SCOPED_TRACE(std::to_string(c.compress) + std::to_string(c.fromBackup));
        auto source = Named(Build(SOURCE));
        source->BeginDelta();
        Change(*source);
        const std::string file = Path("career.dlt");
        std::filesystem::remove(file);
        ASSERT_TRUE(source->SaveDelta(file.c_str(), c.compress));
        const std::string saved = twktest::ReadFile(file);
        if (c.fromBackup)
            std::filesystem::rename(file, Path("career.bkp"));
        auto target = Named(Build(SOURCE));
        ASSERT_TRUE(target->LoadDelta(file.c_str()));
        EXPECT_EQ(DBS_DumpText(*source), DBS_DumpText(*target));
        EXPECT_EQ(saved, twktest::ReadFile(file)) << "the backup recreates the missing file";
        std::filesystem::remove(Path("career.bkp"));
    }
}

TEST_F(DeltaTest, AnUnreadableDeltaFallsBackToItsBackupAndIsLeftAsItIs)
{
    auto source = Named(Build(SOURCE));
    source->BeginDelta();
    Change(*source);
    ASSERT_TRUE(source->SaveDelta(Path("d.bkp").c_str(), true));
    twktest::WriteFile(Path("d.dlt"), "garbage that is no chunk file");
    auto target = Named(Build(SOURCE));
    ASSERT_TRUE(target->LoadDelta(Path("d.dlt").c_str()));
    EXPECT_EQ(DBS_DumpText(*source), DBS_DumpText(*target));
    EXPECT_EQ("garbage that is no chunk file", twktest::ReadFile(Path("d.dlt")));
}

TEST_F(DeltaTest, AMissingDeltaIsReportedAndAppliesNothing)
{
    for (std::string name : {Path("absent.dlt"), std::string("ab"), std::string()})
    {
        m_oCapture.emplace();
        auto target = Named(Build(SOURCE));
        const std::string before = DBS_DumpText(*target);
        EXPECT_FALSE(target->LoadDelta(name.c_str()));
        EXPECT_TRUE(Logged(String_Printf("Database diff %s not found (eResult == C_File_eError_OK)", name.c_str())));
        EXPECT_EQ(before, DBS_DumpText(*target));
    }
    EXPECT_FALSE(Named(Build(SOURCE))->SaveDelta(Path("no/such/folder/x.dlt").c_str(), false));
}

TEST_F(DeltaTest, ADeltaSentToOneClientMakesItsSenderTheConnection)
{
    m_oA = Named(Build(SOURCE));
    m_oB = Named(Build(SOURCE));
    m_oB1.database = m_oB.get();
    Net_CTCPLocalClient* end = nullptr;
    Net_CTCPLocalClient* client = m_oNet.Connect(m_oB1, m_oAtB, end);
    m_oNet.Pump();
    m_oA->BeginDelta();
    Change(*m_oA);
    m_oA->SendDiffTo(end, 1);
    m_oNet.Pump();
    EXPECT_EQ(std::vector<std::string>{"Database_Delta|Shared"}, m_oB1.messages);
    EXPECT_EQ(DBS_DumpText(*m_oA), DBS_DumpText(*m_oB));
    EXPECT_EQ(client, m_oB->GetServerConnection());
}

TEST_F(SyncTest, ADiffFileCarriesTheChangedTablesAndSkipsTablesTheReaderLacks)
{
    auto sender = Named(Build(SOURCE));
    sender->BeginSynchronize();
    Change(*sender);
    const Bytes file = MemoryImage([&](Chk_CSave& save) { sender->WriteDiff(save, 0); });
    const Chunk root = ParseChunk(file, 0, {0, 1});
    ASSERT_EQ(1u, root.children.size());
    ASSERT_EQ(2u, root.children[0].children.size());
    EXPECT_EQ("T", root.children[0].children[0].description.value_or(""));
    EXPECT_EQ("U", root.children[0].children[1].description.value_or(""));

    // A reader without table U applies T and reports U.
    auto receiver = Named(Build("database 2\ntable \"T\" 1 4\ncolumn \"ID\" 0 Int32\ncolumn \"n\" 1 Int32\n"
                                "column \"s\" 2 String\ncolumn \"l\" 3 ListFloat\n"
                                "row 1 10 \"one\" [ 1 ]\nrow 2 20 \"two\" [ ]\nrow 3 30 \"three\" [ 3 3.5 ]\n"));
    Chk_CLoad load(nullptr);
    ASSERT_EQ(0, load.vOpenFile("diff", nullptr, file.data(), int32_t(file.size())));
    EXPECT_TRUE(receiver->ReadDiff(load, 0));
    load.vCloseFile();
    EXPECT_TRUE(Logged("Table not found\t: U"));
    DBS_CTableData& t = Table(*receiver, 0);
    EXPECT_EQ(222, t.GetColumn(1)->iGet(t.IndexFromKey(2)));
    EXPECT_TRUE(t.IsKey(9));
    EXPECT_FALSE(t.IsKey(3));
}

TEST_F(SyncTest, PendingChangesAreAskedOfDistributedDatabasesWithoutPendingDeletions)
{
    auto database = Named(Build(SOURCE));
    EXPECT_FALSE(database->HasSynchronizationChanges());
    EXPECT_TRUE(Logged("not a distributed table (m_bIsDistributed)"));
    database->BeginSynchronize();
    Table(*database, 0).DeleteRow(1, EROW_Key);
    database->HasSynchronizationChanges();
    EXPECT_TRUE(Logged("DeleteNow is missing (m_iNumRowsToBeDeleted==0)"));
}

TEST_F(SyncTest, AClientBelongsToAtMost32Lists)
{
    Feeder feeder;
    std::vector<std::unique_ptr<Net_CClientList>> lists;
    for (int i = 0; i < NET_MAX_CLIENTLISTS; ++i)
    {
        lists.push_back(std::make_unique<Net_CClientList>(&feeder.manager));
        feeder.client.AddToClientList(lists.back().get());
    }
    auto database = Named(Build(SOURCE));
    database->BeginSynchronize();
    database->AddNetClient(&feeder.client);
    EXPECT_TRUE(Logged("too many parent client list (m_iNumClientLists<NET_MAX_CLIENTLISTS)"));
    ASSERT_NE(nullptr, database->GetClientList());
    EXPECT_EQ(0, database->GetClientList()->GetCount());
    lists.pop_back();
    database->AddNetClient(&feeder.client);
    EXPECT_EQ(1, database->GetClientList()->GetCount());
}

TEST_F(SyncTest, ATextTooLongForTheMessageSendsNothing)
{
    auto database = Named(Build(SOURCE));
    Instance instance, atServer;
    Net_CTCPLocalClient* end = nullptr;
    m_oNet.Connect(instance, atServer, end);
    m_oNet.Pump();
    EXPECT_FALSE(database->Send(end, std::string(3000, 'x').c_str(), false));
    EXPECT_EQ(0u, end->GetOutgoingLength());
    EXPECT_TRUE(Logged("Database_Data : the message does not fit"));
}
