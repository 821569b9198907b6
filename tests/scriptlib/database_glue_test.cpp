// The script side of the database server as an assembled program sees it: the distribution
// functions over the network layer's in-process pair (a server and two clients exchanging whole
// databases, synchronisations and deltas, hostile object values refused), the custom filter that
// calls the program's "Sys_CustomFilter", and the database check functions.
#include "scriptlib/database_library.h"
#include "scriptlib/dbs_ccheckdblibrary.h"
#include "scriptlib/dbs_cnetsyncport.h"
#include "scriptlib/file_library.h"

#include "database/databasecheck.h"
#include "database/dbcheck_fixture.h"
#include "database/local_network.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_ccondition.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_cdatabasesubset.h"
#include "database/dbs_cmanager.h"
#include "database/dbs_constants.h"
#include "database/dbs_cquery.h"
#include "database/dbs_ctable.h"
#include "database/dbs_textformat.h"
#include "foundation/mem_callocator.h"
#include "net/net_cclient.h"
#include "net/net_cclientlist.h"
#include "net/net_cmanager.h"
#include "net/net_cmessage.h"
#include "net/net_ctcplocalclient.h"
#include "script/vm_cmemory.h"
#include "script/vm_cparser.h"
#include "script/vm_handleregistry.h"
#include "script_test_machine.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using twktest::CountOf;
using twktest::IntArg;
using twktest::ObjectArg;
using twktest::StrArg;

namespace
{
const char* const SOURCE = "database 2\n"
                           "table \"T\" 1 3\ncolumn \"ID\" 0 Int32\ncolumn \"n\" 1 Int32\ncolumn \"s\" 2 String\n"
                           "row 1 10 \"one\"\nrow 2 20 \"two\"\nrow 3 30 \"three\"\n"
                           "table \"U\" 2 2\ncolumn \"ID\" 0 Int32\ncolumn \"v\" 1 Int32\n"
                           "row 1 100\nrow 2 200\n";
constexpr int32_t T = 0x01FF;
constexpr int32_t T_n = 0x0101;
constexpr int32_t ROW_KEY = 1; // EROW_Key
constexpr const char* SHARED = "Shared";

// The database functions the program declares.
constexpr int32_t NUM_DECLARED_DATABASE_FUNCTIONS = 28;

class DatabaseGlueTest : public ::testing::Test
{
protected:
    // Plays the scripts' receive events: every database message reaching a client calls the
    // matching script function with that client as the object.
    struct Instance : Net_IClientListener
    {
        DatabaseGlueTest* test = nullptr;
        int32_t database = 0;
        std::vector<std::string> messages;
        void OnMessage(Net_CClient* client, Net_CMessage& message) override
        {
            const std::string name = message.GetName();
            messages.push_back(name + "|" + message.GetArg(1).GetString());
            const char* function = name == "Database_Data"   ? "Database_Receive"
                                   : name == "Database_Sync"  ? "Database_ReceiveSynchronization"
                                   : name == "Database_Delta" ? "Database_ReceiveDelta"
                                                              : nullptr;
            if (function)
                test->Run(function, {IntArg(database), ObjectArg(client)});
        }
    };

    void SetUp() override
    {
        twktest::ResetFoundationState();
        log.emplace();
        host.m_szProgramFileName = TWK_SCRIPT_FIXTURE_DIR "/database_glue.wxe";
        ASSERT_TRUE(host.m_fn_bInit({}));
        VM_CMemory& memory = *host.m_fn_poGetMemory();
        ASSERT_TRUE(memory.m_fn_bLinkExternalFunction(this, "Test_FilterSeen", &FilterSeen));
        EXPECT_EQ(NUM_DECLARED_DATABASE_FUNCTIONS, library.Register(memory, manager));
        EXPECT_EQ(DBS_CCheckDbLibrary::NUM_FUNCTIONS, checkDb.Register(memory, manager));
        // Registering reports the library functions the program does not declare.
        log.emplace();
    }
    void TearDown() override
    {
        net.CloseClients();
        net.manager.Update();
        twktest::ResetFoundationState();
    }

    static void FilterSeen(void* user, VM_CMemory*, uint32_t count, Net_CArgument* params, Net_CArgument*)
    {
        auto& self = *static_cast<DatabaseGlueTest*>(user);
        ASSERT_EQ(3u, count);
        self.filterUsers.push_back(params[0].GetType() == dynamict ? params[0].GetDynamic() : nullptr);
        self.filterKeys.push_back(params[1].Get_i32Value());
        self.filterNames.push_back(params[2].GetString());
    }

    Net_CArgument Run(const std::string& name, std::vector<Net_CArgument> params = {})
    {
        Net_CArgument result;
        const std::string wrapper = name + "__" + std::to_string(params.size());
        host.m_fn_iCallFunction(wrapper.c_str(), static_cast<uint32_t>(params.size()),
                                params.empty() ? nullptr : params.data(), &result);
        EXPECT_FALSE(host.m_fn_poGetMemory()->m_fn_bIsAborting()) << wrapper;
        return result;
    }
    int32_t RunInt(const std::string& name, std::vector<Net_CArgument> params = {})
    {
        const Net_CArgument r = Run(name, std::move(params));
        EXPECT_EQ(i32t, r.GetType()) << name;
        return r.Get_i32Value();
    }
    // Cell n of T's row of that key, read by the script.
    int32_t ReadN(int32_t database, int32_t key)
    {
        const int32_t join = RunInt("Join", {IntArg(database), IntArg(T_n)});
        return RunInt("Join_iGet", {IntArg(join), IntArg(ROW_KEY), IntArg(key)});
    }
    void WriteN(int32_t database, int32_t key, int32_t value)
    {
        const int32_t join = RunInt("Join", {IntArg(database), IntArg(T_n)});
        Run("Join_iSet", {IntArg(join), IntArg(ROW_KEY), IntArg(key), IntArg(value)});
    }
    std::string Dump(int32_t database) { return DBS_DumpText(*manager.GetDatabase(database)); }
    size_t Reports(const std::string& needle) const { return CountOf(log->Text(), needle); }

    // Server database A (built from SOURCE), client databases B and C made by the script, the
    // two clients connected and holding A's database, all three synchronised.
    void JoinAll()
    {
        a = manager.CreateDatabase(SHARED);
        std::string error;
        ASSERT_TRUE(DBS_BuildFromText(SOURCE, *manager.GetDatabaseData(a), error)) << error;
        b = RunInt("Database_Constructor", {StrArg(SHARED)});
        c = RunInt("Database_Constructor", {StrArg(SHARED)});
        for (auto [instance, database] : {std::pair{&atB, a}, {&atC, a}, {&atA1, b}, {&atA2, c}})
        {
            instance->test = this;
            instance->database = database;
        }
        clientB = net.Connect(atA1, atB, endB);
        clientC = net.Connect(atA2, atC, endC);
        net.Pump();
        Run("Database_BeginSynchronize", {IntArg(a)});
        Run("Database_AddNetClient", {IntArg(a), ObjectArg(endB)});
        Run("Database_AddNetClient", {IntArg(a), ObjectArg(endC)});
        // To every client of the server at once.
        Run("Database_Send", {IntArg(a), StrArg("join"), ObjectArg(net.server.GetClientList())});
        net.Pump();
        Run("Database_BeginSynchronize", {IntArg(b)});
        Run("Database_BeginSynchronize", {IntArg(c)});
    }

    std::optional<twktest::CapturedLog> log;
    dbtest::LocalNetwork net;
    DBS_CManager manager{&net.manager};
    VM_CParser host;
    DBS_ScriptLibrary library;
    DBS_CCheckDbLibrary checkDb;

    int32_t a = 0, b = 0, c = 0;
    Instance atB, atC, atA1, atA2; // A's view of B and C; B's and C's view of A
    Net_CTCPLocalClient* clientB = nullptr;
    Net_CTCPLocalClient* clientC = nullptr;
    Net_CTCPLocalClient* endB = nullptr;
    Net_CTCPLocalClient* endC = nullptr;

    std::vector<void*> filterUsers;
    std::vector<int32_t> filterKeys;
    std::vector<std::string> filterNames;
};
} // namespace

// ---- Distribution ------------------------------------------------------------------------------

TEST_F(DatabaseGlueTest, TheRegistrationInstallsThePortOverTheManagersNetwork)
{
    auto* port = dynamic_cast<DBS_CNetSyncPort*>(library.GetSyncPort());
    ASSERT_NE(nullptr, port);
    EXPECT_EQ(&net.manager, port->GetNetworkManager());

    // A port installed before the registration is kept.
    DBS_CNetSyncPort own;
    DBS_ScriptLibrary other;
    other.SetSyncPort(&own);
    other.Register(*host.m_fn_poGetMemory(), manager);
    EXPECT_EQ(&own, other.GetSyncPort());
}

TEST_F(DatabaseGlueTest, AServerAndTwoClientsExchangeAChangeThroughTheScriptFunctions)
{
    JoinAll();
    ASSERT_NE(std::string::npos, Dump(a).find("\"three\""));
    EXPECT_EQ(Dump(a), Dump(b));
    EXPECT_EQ(Dump(a), Dump(c));
    EXPECT_EQ(std::vector<std::string>{"Database_Data|join"}, atA1.messages);
    EXPECT_EQ(std::vector<std::string>{"Database_Data|join"}, atA2.messages);

    // B changes a cell and sends its synchronisation: the server applies it and passes it on
    // to C, not back to B.
    WriteN(b, 2, 222);
    EXPECT_EQ(0, RunInt("Database_SendSynchronization", {IntArg(b)}));
    net.Pump();
    EXPECT_EQ(222, ReadN(a, 2));
    EXPECT_EQ(222, ReadN(c, 2));
    EXPECT_EQ(Dump(b), Dump(a));
    EXPECT_EQ(Dump(b), Dump(c));
    EXPECT_EQ(std::vector<std::string>{"Database_Sync|Shared"}, atB.messages);
    EXPECT_EQ((std::vector<std::string>{"Database_Data|join", "Database_Sync|Shared"}), atA2.messages);
    EXPECT_EQ(std::vector<std::string>{"Database_Data|join"}, atA1.messages) << "no echo to the sender";

    // The server's own change goes to both clients; the update check is confirmed to each.
    WriteN(a, 1, 111);
    EXPECT_EQ(0, RunInt("Database_CheckForDBUpdate", {IntArg(a)}));
    net.Pump();
    EXPECT_EQ(111, ReadN(b, 1));
    EXPECT_EQ(111, ReadN(c, 1));
    for (const Instance* client : {&atA1, &atA2})
    {
        ASSERT_FALSE(client->messages.empty());
        EXPECT_EQ("Database_UpdateOK|Shared", client->messages.back());
    }
    EXPECT_FALSE(log->Contains("ASSERT")) << log->Text();
}

TEST_F(DatabaseGlueTest, DeltasGoToOneClientAndThroughFiles)
{
    JoinAll();
    twktest::TempDir folder;
    const std::string file = folder.File("changes.wdb");

    Run("Database_BeginDelta", {IntArg(a)});
    WriteN(a, 3, 333);
    Run("Database_SendDelta", {IntArg(a), ObjectArg(endB)});
    net.Pump();
    EXPECT_EQ(333, ReadN(b, 3));
    EXPECT_EQ(30, ReadN(c, 3)) << "a delta goes to its one target";
    EXPECT_EQ("Database_Delta|Shared", atA1.messages.back());

    Run("Database_SaveDelta", {IntArg(a), StrArg(file.c_str()), IntArg(1)});
    Run("Database_LoadDelta", {IntArg(c), StrArg(file.c_str())});
    EXPECT_EQ(333, ReadN(c, 3));
    EXPECT_FALSE(log->Contains("ASSERT")) << log->Text();
}

TEST_F(DatabaseGlueTest, AReceivedFileBufferIsReadAsADatabase)
{
    JoinAll();
    twktest::TempDir folder;
    const std::string file = folder.File("whole.wdb");
    EXPECT_EQ(0, RunInt("Database_Save", {IntArg(a), StrArg(file.c_str()), IntArg(1), IntArg(0)}));
    const std::string bytes = twktest::ReadFile(file);
    ASSERT_FALSE(bytes.empty());
    Mem_CAllocator allocator("glue test");
    VM_CFileBuffer buffer(&allocator, int32_t(bytes.size()));
    std::memcpy(buffer.GetData(), bytes.data(), bytes.size());
    VM_HandleRegistry::Register(&buffer, VM_EHANDLE_FileBuffer);

    const int32_t d = RunInt("Database_Constructor", {StrArg(SHARED)});
    Run("Database_Receive", {IntArg(d), ObjectArg(&buffer)});
    EXPECT_EQ(Dump(a), Dump(d));
    EXPECT_TRUE(buffer.IsAllocated()) << "the buffer stays with the script that made it";

    // A change carries its sender: a buffer is no source of synchronisations or deltas.
    WriteN(d, 1, 5);
    Run("Database_ReceiveSynchronization", {IntArg(d), ObjectArg(&buffer)});
    Run("Database_ReceiveDelta", {IntArg(d), ObjectArg(&buffer)});
    EXPECT_EQ(1u, Reports("Database_ReceiveSynchronization: not a network client"));
    EXPECT_EQ(1u, Reports("Database_ReceiveDelta: not a network client"));
    EXPECT_EQ(5, ReadN(d, 1));

    // A buffer whose bytes are no database leaves the database as it was.
    std::memset(buffer.GetData(), 0x5A, bytes.size());
    Run("Database_Receive", {IntArg(d), ObjectArg(&buffer)});
    EXPECT_EQ(5, ReadN(d, 1));
    VM_HandleRegistry::Unregister(&buffer);
}

TEST_F(DatabaseGlueTest, AClientListRegisteredForScriptsIsATarget)
{
    JoinAll();
    Net_CClientList list(&net.manager);
    list.AddClient(endC);
    VM_HandleRegistry::Register(&list, VM_EHANDLE_NetClientList);
    Run("Database_Send", {IntArg(a), StrArg("again"), ObjectArg(&list)});
    net.Pump();
    EXPECT_EQ("Database_Data|again", atA2.messages.back());
    EXPECT_EQ("Database_Data|join", atA1.messages.back());
    VM_HandleRegistry::Unregister(&list);

    // Unregistered, the same list is refused.
    Run("Database_Send", {IntArg(a), StrArg("third"), ObjectArg(&list)});
    net.Pump();
    EXPECT_EQ("Database_Data|again", atA2.messages.back());
    EXPECT_EQ(1u, Reports("Database_Send: not a network object"));
}

TEST_F(DatabaseGlueTest, ObjectsThatAreNoLiveNetworkObjectOfTheirRoleAreRefused)
{
    JoinAll();
    // A client that is gone, an address that is no network object, a live object of the wrong
    // kind, a list nobody registered, values of other types.
    auto* gone = new Net_CTCPLocalClient(&net.manager, &net.library, &net.component, nullptr);
    const void* goneAddress = gone;
    delete gone;
    int32_t plain = 0;
    int32_t registeredOther = 0;
    VM_HandleRegistry::Register(&registeredOther, VM_EHANDLE_XmlNode);
    Net_CClientList unregisteredList(&net.manager);
    unregisteredList.AddClient(endB);
    Net_CArgument text;
    text.SetString("endB");

    struct Case
    {
        const char* function;
        std::vector<Net_CArgument> params;
    };
    const std::vector<Case> cases = {
        {"Database_AddNetClient", {IntArg(a), ObjectArg(goneAddress)}},
        {"Database_AddNetClient", {IntArg(a), ObjectArg(&net.server)}},
        {"Database_AddNetClient", {IntArg(a), ObjectArg(net.server.GetClientList())}},
        {"Database_Send", {IntArg(a), StrArg("x"), ObjectArg(&plain)}},
        {"Database_Send", {IntArg(a), StrArg("x"), ObjectArg(&unregisteredList)}},
        {"Database_Send", {IntArg(a), StrArg("x"), ObjectArg(&net.server)}},
        {"Database_Send", {IntArg(a), StrArg("x"), IntArg(7)}},
        {"Database_Send", {IntArg(a), StrArg("x"), text}},
        {"Database_Receive", {IntArg(b), ObjectArg(goneAddress)}},
        {"Database_Receive", {IntArg(b), ObjectArg(&registeredOther)}},
        {"Database_ReceiveSynchronization", {IntArg(a), ObjectArg(&plain)}},
        {"Database_SendDelta", {IntArg(a), ObjectArg(net.server.GetClientList())}},
        {"Database_ReceiveDelta", {IntArg(b), ObjectArg(&net.server)}},
    };
    const std::string before = Dump(a);
    for (const Case& call : cases)
    {
        log.emplace();
        Run(call.function, call.params);
        EXPECT_EQ(1u, Reports(std::string(call.function) + ": not a network object")) << call.function;
    }
    net.Pump();
    EXPECT_EQ(before, Dump(a));
    EXPECT_EQ(before, Dump(b));
    EXPECT_EQ(std::vector<std::string>{"Database_Data|join"}, atA1.messages);
    EXPECT_EQ(std::vector<std::string>{"Database_Data|join"}, atA2.messages);
    EXPECT_EQ(2, manager.GetDatabaseData(a)->GetClientList()->GetCount());
    VM_HandleRegistry::Unregister(&registeredOther);
}

// ---- Custom filter -----------------------------------------------------------------------------

class DatabaseGlueFilterTest : public DatabaseGlueTest
{
protected:
    void SetUp() override
    {
        DatabaseGlueTest::SetUp();
        a = manager.CreateDatabase(SHARED);
        std::string error;
        ASSERT_TRUE(DBS_BuildFromText(SOURCE, *manager.GetDatabaseData(a), error)) << error;
        subset = RunInt("Subset_Constructor", {StrArg("selection"), IntArg(a)});
        Run("Subset_SelectTable2", {IntArg(subset), IntArg(T)});
        Run("Subset_SelectAllColumns", {IntArg(subset), IntArg(T)});
        query = RunInt("Query_Constructor", {IntArg(subset)});
        ASSERT_GE(query, DBS_CManager::QUERY_HANDLE_BASE);
        Run("Query_SelectTable", {IntArg(query), StrArg("T")});
    }
    // Adds a custom condition on T under the root; what the script sees as its user object.
    void AddCustom(const char* name)
    {
        DBS_CQuery* q = manager.GetQuery(query);
        DBS_CAccessor join(manager.GetDatabase(a), "T");
        q->GetRootOperator()->AddCustomCondition(join, &marker, name);
    }
    // Keys of the selected rows of T.
    std::vector<int32_t> SelectedKeys()
    {
        std::vector<int32_t> keys;
        DBS_CTable* table = manager.GetSubsetTable(subset, 0);
        for (int32_t row = 0; row < table->GetNumRows(); ++row)
            keys.push_back(table->ConvertRow(row, 0, ROW_KEY));
        return keys;
    }

    int32_t subset = 0;
    int32_t query = 0;
    int32_t marker = 0;
};

TEST_F(DatabaseGlueFilterTest, ACustomConditionAsksTheProgramsFilterForEveryRow)
{
    AddCustom("late");
    // Executed from the script: the filter runs inside the script's call.
    Run("Query_ExecuteKeepCondition", {IntArg(query)});
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), filterKeys) << "row keys, not indices";
    EXPECT_EQ((std::vector<void*>{&marker, &marker, &marker}), filterUsers);
    EXPECT_EQ((std::vector<std::string>{"late", "late", "late"}), filterNames);
    // The script answers key - 2: only an answer above 0 keeps the row.
    EXPECT_EQ(std::vector<int32_t>{3}, SelectedKeys());
    EXPECT_FALSE(log->Contains("ASSERT")) << log->Text();
}

TEST_F(DatabaseGlueFilterTest, WithoutTheProgramsFilterNoRowIsKept)
{
    struct Case
    {
        const char* what;
        std::function<void(std::unique_ptr<VM_CMemory>&, DBS_ScriptLibrary&)> setUp;
        const char* report;
    };
    const std::vector<Case> cases = {
        {"memory without program",
         [&](std::unique_ptr<VM_CMemory>& memory, DBS_ScriptLibrary& other) {
             memory = std::make_unique<VM_CMemory>(nullptr, VM_STACK_SIZE_RELEASE, false);
             other.Register(*memory, manager);
         },
         "no program compiled for function Sys_CustomFilter"},
        {"program without the function",
         [&](std::unique_ptr<VM_CMemory>& memory, DBS_ScriptLibrary& other) {
             memory = std::make_unique<VM_CMemory>(nullptr, VM_STACK_SIZE_RELEASE, false);
             twktest::LoadAssembledProgram(*memory, ".interface Exports\n.export Other\n.func Other args=0\n"
                                                    "    pushImmediate i:1\n    returnValue\n");
             other.Register(*memory, manager);
         },
         "function 'Sys_CustomFilter' is not an exported function"},
        {"the library is gone",
         [&](std::unique_ptr<VM_CMemory>&, DBS_ScriptLibrary& other) {
             other.Register(*host.m_fn_poGetMemory(), manager);
         },
         "no program compiled for function Sys_CustomFilter"},
    };
    for (const Case& test : cases)
    {
        std::unique_ptr<VM_CMemory> memory;
        {
            auto other = std::make_unique<DBS_ScriptLibrary>();
            test.setUp(memory, *other);
            if (memory == nullptr)
                other.reset();
            AddCustom("late");
            log.emplace();
            manager.GetQuery(query)->Execute();
            EXPECT_TRUE(SelectedKeys().empty()) << test.what;
            EXPECT_EQ(3u, Reports(test.report)) << test.what << "\n" << log->Text();
            EXPECT_TRUE(filterKeys.empty()) << test.what;
        }
        // Registering the program's library again brings its filter back.
        library.Register(*host.m_fn_poGetMemory(), manager);
    }
    AddCustom("late");
    manager.GetQuery(query)->Execute();
    EXPECT_EQ(std::vector<int32_t>{3}, SelectedKeys());
}

TEST_F(DatabaseGlueFilterTest, AFilterCannotFreeWhatTheRunningQueryReads)
{
    // Sys_CustomFilter calls the function with the given parameters (the name holds a handle:
    // texts are read as numbers), then keeps the row.
    struct Case
    {
        const char* function;
        std::vector<std::string> pushes;
        std::string name;
    };
    const std::string q = std::to_string(query);
    const std::string s = std::to_string(subset);
    const std::string database = "i:" + std::to_string(a);
    const std::vector<Case> cases = {
        {"Query_Destructor", {"local:2"}, q},
        {"Query_Execute", {"local:2"}, q},
        {"Query_ExecuteKeepCondition", {"local:2"}, q},
        {"Query_Create", {"i:0", "local:2"}, s},
        {"Subset_Destructor", {"local:2"}, s},
        {"DatabaseSubset_Clear", {"local:2"}, s},
        {"Database_Destructor", {database}, ""},
        {"Database_Load", {database, "local:2"}, "other.wdb"},
        {"Database_Receive", {database, "local:0"}, ""},
        {"Operator_Reset", {"local:0"}, ""},
    };
    manager.ReserveObsoleteQueries();
    for (const Case& test : cases)
    {
        std::string source = ".extern " + std::string(test.function) +
                             "\n.interface Exports\n.export Sys_CustomFilter\n.func Sys_CustomFilter args=3\n";
        for (const std::string& push : test.pushes)
            source += (push.rfind("local:", 0) == 0 ? "    push " : "    pushImmediate ") + push + "\n";
        source += "    callExternal " + std::string(test.function) + ", " + std::to_string(test.pushes.size()) +
                  "\n    pop\n    pushImmediate i:1\n    returnValue\n";
        VM_CMemory memory(nullptr, VM_STACK_SIZE_RELEASE, false);
        twktest::LoadAssembledProgram(memory, source);
        DBS_ScriptLibrary other;
        other.Register(memory, manager);
        // The root handed out to the script, so that Operator_Reset would accept it.
        Net_CArgument root;
        other.HandOutNode(manager.GetQuery(query)->GetRootOperator(), root);
        DBS_CQuery* running = manager.GetQuery(query);
        DBS_CDatabaseSubset* target = manager.GetDatabaseSubset(subset);
        running->GetRootOperator()->AddCustomCondition(DBS_CAccessor(manager.GetDatabase(a), "T"),
                                                       root.GetDynamic(), test.name.c_str());
        log.emplace();
        running->Execute();
        EXPECT_EQ(3u, Reports(std::string(test.function) + ": not allowed while a custom filter runs"))
            << test.function << "\n" << log->Text();
        EXPECT_EQ(running, manager.GetQuery(query)) << test.function;
        EXPECT_EQ(target, manager.GetDatabaseSubset(subset)) << test.function;
        EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), SelectedKeys()) << test.function;
        target->Clear();
        target->SelectTable(T);
        target->SelectAllColumns(T);
    }
    // Outside a filter the same functions run again.
    library.Register(*host.m_fn_poGetMemory(), manager);
    log.emplace();
    Run("Query_Destructor", {IntArg(query)});
    EXPECT_EQ(nullptr, manager.GetQuery(query));
    EXPECT_FALSE(log->Contains("not allowed")) << log->Text();
}

// ---- Database check ----------------------------------------------------------------------------

class DatabaseGlueCheckTest : public DatabaseGlueTest
{
protected:
    void SetUp() override
    {
        DatabaseGlueTest::SetUp();
        for (const char* name : {DBS_DATABASE_LOCAL, DBS_DATABASE_CLIENT, DBS_DATABASE_SERVER, DBS_DATABASE_USERS})
            manager.CreateDatabase(name);
        checkDb.SetFolderProvider(&stages);
    }
    // The server database becomes the world.
    void SetServer(const dbcheck::World& world)
    {
        manager.DeleteDatabase(3);
        ASSERT_EQ(3, manager.CreateDatabase(DBS_DATABASE_SERVER));
        std::string error;
        ASSERT_TRUE(DBS_BuildFromText(world.Text(), *manager.GetDatabaseData(3), error)) << error;
    }
    void SetOfficial(const dbcheck::World& world)
    {
        ASSERT_TRUE(world.Build()->Save((stages.DataFolder() + DATABASECHECK_OFFICIAL_FILE).c_str(), false));
    }

    dbcheck::StageWorld stages;
};

TEST_F(DatabaseGlueCheckTest, CheckDbAnswersTheCheckOfTheServerOrTheOfficialDatabase)
{
    dbcheck::World good;
    dbcheck::World broken;
    broken.RemoveRow(DYN_team, DYN_team_LOOSER_TEAM);

    struct Case
    {
        const char* what;
        const dbcheck::World* server;
        const dbcheck::World* official;
        int32_t argument;
        int32_t expected;
        const char* report;
    };
    const std::vector<Case> cases = {
        {"good server", &good, nullptr, 0, 1, nullptr},
        {"broken server", &broken, nullptr, 0, 0, "Mod FAILED to validate!"},
        {"empty server", nullptr, nullptr, 0, 0, "CheckDb: Server database could not be loaded"},
        {"good official, broken server", &broken, &good, 1, 1, nullptr},
        {"broken official, good server", &good, &broken, 7, 0, "Mod FAILED to validate!"},
    };
    for (const Case& test : cases)
    {
        SetServer(test.server ? *test.server : dbcheck::World());
        if (!test.server)
        {
            manager.DeleteDatabase(3);
            manager.CreateDatabase(DBS_DATABASE_SERVER);
        }
        if (test.official)
            SetOfficial(*test.official);
        log.emplace();
        EXPECT_EQ(test.expected, RunInt("CheckDb", {IntArg(test.argument)})) << test.what << "\n" << log->Text();
        if (test.report)
            EXPECT_TRUE(log->Contains(test.report)) << test.what << "\n" << log->Text();
        else
            EXPECT_FALSE(log->Contains("Mod FAILED")) << test.what;
        EXPECT_EQ(4, manager.GetNumActiveDatabases()) << test.what << ": the temporary database is gone";
    }
}

TEST_F(DatabaseGlueCheckTest, WithoutAServerDatabaseTheCheckFails)
{
    SetServer(dbcheck::World());
    // Another database in the server's slot is not the server database.
    manager.DeleteDatabase(3);
    ASSERT_EQ(3, manager.CreateDatabase("DATABASE_OTHER"));
    std::string error;
    ASSERT_TRUE(DBS_BuildFromText(dbcheck::World().Text(), *manager.GetDatabaseData(3), error)) << error;
    EXPECT_EQ(0, RunInt("CheckDb", {IntArg(0)}));
    EXPECT_TRUE(log->Contains("CheckDb: Server database could not be loaded")) << log->Text();

    DBS_CManager empty;
    DBS_CCheckDbLibrary lone;
    lone.SetFolderProvider(&stages);
    lone.Register(*host.m_fn_poGetMemory(), empty);
    log.emplace();
    EXPECT_EQ(0, RunInt("CheckDb", {IntArg(0)}));
    EXPECT_TRUE(log->Contains("CheckDb: Server database could not be loaded")) << log->Text();
}

TEST_F(DatabaseGlueCheckTest, TheCheckMustRunForNewGamesAndSubmittedMods)
{
    EXPECT_EQ(1, RunInt("MustCheckDb_CreateGame"));
    EXPECT_EQ(1, RunInt("MustCheckDb_SubmitMod"));
}
