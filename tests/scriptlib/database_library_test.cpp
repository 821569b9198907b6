// The database script library bound on a script host that runs a compiled program (assembled at
// build time) declaring every function of the library: the binding list, a pass over every
// function with neutral and hostile handles, and the behaviour of the key functions.
#include "scriptlib/database_library.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_ccondition.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_cmanager.h"
#include "database/dbs_textformat.h"
#include "database/rider_team_text.h"
#include "script/vm_cmemory.h"
#include "script/vm_cparser.h"
#include "script/vm_handleregistry.h"
#include "script_test_machine.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

using twktest::FloatArg;
using twktest::CountOf;
using twktest::IntArg;
using twktest::ObjectArg;
using twktest::StrArg;

namespace
{
// The library's functions in binding order with the parameter count each declares.
const std::vector<std::pair<std::string, int>> kFunctions = {
    {"DatabaseManager_GetNumActiveDatabases", 0},
    {"Database_Constructor", 1},
    {"Database_CopyConstructor", 2},
    {"Database_Destructor", 1},
    {"Database_GetType", 1},
    {"Database_GetName", 1},
    {"Database_GetNumTables", 1},
    {"Database_SetSortOnlySelectedFlag", 2},
    {"Database_GetSortOnlySelectedFlag", 1},
    {"Database_Load", 2},
    {"Database_Save", 4},
    {"Database_RenameDB", 3},
    {"GetDBFilePath", 1},
    {"Database_Update", 1},
    {"Database_AddNetClient", 2},
    {"Database_Send", 3},
    {"Database_Receive", 2},
    {"Database_BeginSynchronize", 1},
    {"Database_CheckForDBUpdate", 1},
    {"Database_SendSynchronization", 1},
    {"Database_ReceiveSynchronization", 2},
    {"Database_BeginDelta", 1},
    {"Database_SendDelta", 2},
    {"Database_ReceiveDelta", 2},
    {"Database_LoadDelta", 2},
    {"Database_SaveDelta", 3},
    {"Subset_Constructor", 2},
    {"Subset_Destructor", 1},
    {"Subset_SelectTable2", 2},
    {"Subset_SelectColumn", 2},
    {"Subset_SelectAllRows", 2},
    {"Subset_SelectAllColumns", 2},
    {"DatabaseSubset_Clear", 1},
    {"TableSubset_SelectColumns", 3},
    {"TableSubset_SelectAllRows", 2},
    {"Table_GetName", 2},
    {"Table_SetName", 3},
    {"Table_GetNumRows", 2},
    {"Table_GetIndexFromName", 2},
    {"Table_GetSortDirectionFromJoin", 1},
    {"Table_GetSortDirection", 2},
    {"Table_GetRow", 5},
    {"Table_AddAndCopyRow", 5},
    {"Table_AddAndCopyRowWithForcedKey", 6},
    {"Table_ResetRow", 4},
    {"Column_GetName", 3},
    {"Join", 2},
    {"Join_Constructor2", 2},
    {"Join_Constructor", 2},
    {"Join_Destructor", 1},
    {"Join_Find", 2},
    {"Join_GetNumRows", 1},
    {"Join_GetDatabase", 1},
    {"Join_GetDesc", 1},
    {"Join_Combine", 2},
    {"Join_GetRow", 4},
    {"Join_GetSortDirection", 1},
    {"Join_GetDataType", 1},
    {"Join_GetDataDesc", 1},
    {"Join_GetLastTableColumnId", 1},
    {"Join_Sort", 2},
    {"Join_Count", 1},
    {"Join_GetCount", 3},
    {"Join_Copy", 3},
    {"Join_iGet", 3},
    {"Join_fGet", 3},
    {"Join_szGet", 3},
    {"Join_GetListSize", 3},
    {"Join_iListGet", 4},
    {"Join_fListGet", 4},
    {"Join_iSet", 4},
    {"Join_fSet", 4},
    {"Join_szSet", 4},
    {"Join_iSetAllRows", 2},
    {"Join_fSetAllRows", 2},
    {"Join_szSetAllRows", 2},
    {"Join_iAdd", 4},
    {"Join_fAdd", 4},
    {"Join_SetListSize", 4},
    {"Join_iListSet", 5},
    {"Join_fListSet", 5},
    {"Join_FindConstant", 3},
    {"Join_fFind", 3},
    {"Join_iFind", 3},
    {"Join_szFind", 3},
    {"Join_iListFind", 4},
    {"DB_GetNumRows", 2},
    {"DB_GetRow", 5},
    {"DB_IsKey", 3},
    {"DB_IsValidColumnId", 2},
    {"DB_AddRow", 3},
    {"DB_AddRowSpecificKey", 4},
    {"DB_AddAndCopyRow", 7},
    {"DB_DeleteRow", 4},
    {"DB_DeleteNow", 2},
    {"DB_DeleteAllRows", 2},
    {"Query_Constructor", 1},
    {"Query_Destructor", 1},
    {"Query_Create", 2},
    {"Query_SelectTable", 2},
    {"Query_Select", 2},
    {"Query_Execute", 1},
    {"Query_ExecuteKeepCondition", 1},
    {"Query_SetRootOperator", 2},
    {"Query_GetRootOperator", 1},
    {"Query_SelectWhereIntEqual", 3},
    {"Query_SelectWhereIntDifferent", 3},
    {"Query_SelectWhereIntLessThan", 3},
    {"Query_SelectWhereIntGreaterThan", 3},
    {"Query_SelectWhereIntHasFlag", 3},
    {"Query_SelectWhereFloatGreaterThan", 3},
    {"Query_SelectWhereStringEqual", 3},
    {"Query_SelectWhereStringDifferent", 3},
    {"Operator_Reset", 1},
    {"Operator_Add_OperatorCondition", 2},
    {"Operator_iAddCondition", 4},
    {"Operator_fAddCondition", 4},
    {"Operator_szAddCondition", 4},
    {"Operator_iListAddCondition", 5},
    {"Operator_fListAddCondition", 5},
    {"Operator_CountAddCondition", 4},
    {"Operator_Add_iCondition", 4},
    {"Operator_Add_fCondition", 4},
    {"Condition_iSet", 2},
    {"Condition_fSet", 2},
    {"Condition_szSet", 2}
};

using namespace querytest;

// Rider rows by index: 0 key 1, 1 key 2, 2 key 3, 3 key 5.
const char* const kLocalText = R"(database 3
table "rider" 1 8
)" QUERYTEST_RIDER_COLUMNS R"(row 1 "Martin" 30 61.5 6 2 [ 1 2 ] [ 1.5 2.5 ]
row 2 "Anna" 25 55 3 2 [ ] [ ]
row 3 "Bob" 22 70 4 1 [ 3 ] [ 0.25 ]
row 5 "Alpha" 35 80 0 0 [ 2 3 1 ] [ ]
)" QUERYTEST_TEAM_TABLE R"(table "staff" 3 3
column "ID" 0 Int32
column "budget" 1 Int32
column "name" 2 String
)";

// A sync port that records what reaches it.
class RecordingSyncPort : public DBS_CScriptSyncPort
{
public:
    void AddNetClient(DBS_CDatabaseData&, void* o, uint32_t k) override { Add("AddNetClient", o, k); }
    void Send(DBS_CDatabase&, const char* name, void* o, uint32_t k) override
    {
        Add(std::string("Send ") + name, o, k);
    }
    void Receive(DBS_CDatabaseData&, void* o, uint32_t k) override { Add("Receive", o, k); }
    void BeginSynchronize(DBS_CDatabaseData&) override { Add("BeginSynchronize", nullptr, 0); }
    void CheckForDBUpdate(DBS_CDatabaseData&) override { Add("CheckForDBUpdate", nullptr, 0); }
    void SendSynchronization(DBS_CDatabaseData&) override { Add("SendSynchronization", nullptr, 0); }
    void ReceiveSynchronization(DBS_CDatabaseData&, void* o, uint32_t k) override
    {
        Add("ReceiveSynchronization", o, k);
    }
    void SendDelta(DBS_CDatabaseData&, void* o, uint32_t k) override { Add("SendDelta", o, k); }
    void ReceiveDelta(DBS_CDatabaseData&, void* o, uint32_t k) override { Add("ReceiveDelta", o, k); }
    void LoadDelta(DBS_CDatabaseData&, const char* f) override { Add(std::string("LoadDelta ") + f, nullptr, 0); }
    void SaveDelta(DBS_CDatabaseData&, const char* f, bool z) override
    {
        Add(std::string("SaveDelta ") + f + (z ? " z" : ""), nullptr, 0);
    }

    struct Call
    {
        std::string what;
        void* object;
        uint32_t kind;
    };
    std::vector<Call> calls;

private:
    void Add(std::string what, void* o, uint32_t k) { calls.push_back({std::move(what), o, k}); }
};

class DatabaseLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        log.emplace();
        host.m_szProgramFileName = TWK_SCRIPT_FIXTURE_DIR "/database_tour.wxe";
        ASSERT_TRUE(host.m_fn_bInit({}));
        for (const char* name : {"DATABASE_LOCAL", "DATABASE_CLIENT", "DATABASE_SERVER", "DATABASE_USERS"})
            manager.CreateDatabase(name);
        std::string error;
        ASSERT_TRUE(DBS_BuildFromText(kLocalText, *manager.GetDatabaseData(1), error)) << error;
        manager.ReserveObsoleteQueries();
        ASSERT_EQ(DBS_ScriptLibrary::NUM_FUNCTIONS, library.Register(*host.m_fn_poGetMemory(), manager));
    }
    void TearDown() override
    {
        DBS_CAccessor::ResetSortStateForTests();
        twktest::ResetFoundationState();
    }

    // Calls an exported script function of the program by its own name.
    Net_CArgument Call(const std::string& function, std::vector<Net_CArgument> params)
    {
        Net_CArgument result;
        host.m_fn_iCallFunction(function.c_str(), static_cast<uint32_t>(params.size()),
                                params.empty() ? nullptr : params.data(), &result);
        EXPECT_FALSE(host.m_fn_poGetMemory()->m_fn_bIsAborting()) << function;
        return result;
    }
    // Calls the library function through the program's wrapper for that many parameters.
    Net_CArgument Run(const std::string& name, std::vector<Net_CArgument> params = {})
    {
        const std::string wrapper = name + "__" + std::to_string(params.size());
        return Call(wrapper, std::move(params));
    }
    int32_t RunInt(const std::string& name, std::vector<Net_CArgument> params = {})
    {
        const Net_CArgument r = Run(name, std::move(params));
        EXPECT_EQ(i32t, r.GetType()) << name;
        return r.Get_i32Value();
    }
    std::string RunText(const std::string& name, std::vector<Net_CArgument> params = {})
    {
        const Net_CArgument r = Run(name, std::move(params));
        EXPECT_EQ(szt, r.GetType()) << name;
        return r.GetString();
    }
    size_t Reports(const std::string& needle) const { return CountOf(log->Text(), needle); }

    std::optional<twktest::CapturedLog> log;
    VM_CParser host;
    DBS_CManager manager;
    DBS_ScriptLibrary library;
};

// ---- Binding ----------------------------------------------------------------------------------

TEST(DatabaseLibraryBinding, TheBindingListIsTheLibrarysVocabulary)
{
    std::vector<std::string> bound;
    for (const ScriptLib_SFunction& f : DBS_ScriptLibrary::GetScriptFunctions())
    {
        bound.push_back(f.m_szName);
        EXPECT_NE(nullptr, f.m_pfnHandler) << f.m_szName;
    }
    std::vector<std::string> expected;
    for (const auto& [name, count] : kFunctions)
        expected.push_back(name);
    EXPECT_EQ(expected, bound);
    EXPECT_EQ(126u, std::set<std::string>(bound.begin(), bound.end()).size());
}

TEST_F(DatabaseLibraryTest, EveryDeclaredFunctionIsBoundToTheLibrary)
{
    VM_CMemory& memory = *host.m_fn_poGetMemory();
    ASSERT_EQ(126, memory.m_fn_iGetNumExternalFunctions());
    for (int32_t i = 0; i < 126; ++i)
    {
        const VM_CExternalFunction* function = memory.m_fn_poGetExternalFunction(i);
        ASSERT_NE(nullptr, function);
        EXPECT_EQ(kFunctions[size_t(i)].first, function->m_fn_sGetName());
        EXPECT_NE(nullptr, function->m_fn_GetCallback()) << function->m_fn_sGetName();
        EXPECT_EQ(&library, function->m_fn_pGetUserPointer()) << function->m_fn_sGetName();
    }
    EXPECT_FALSE(log->Contains("not found"));
    EXPECT_EQ(&manager, library.GetManager());
}

TEST(DatabaseLibraryBinding, UndeclaredNamesStayUnbound)
{
    twktest::ResetFoundationState();
    twktest::CapturedLog log;
    twktest::TestScriptMachine vm({"Join_iGet", "Other_Function"});
    DBS_CManager manager;
    DBS_ScriptLibrary library;
    EXPECT_EQ(1, DBS_ScriptLibrary_Register(library, vm.memory, manager));
    EXPECT_TRUE(vm.IsBound("Join_iGet"));
    EXPECT_FALSE(vm.IsBound("Other_Function"));
    EXPECT_TRUE(log.Contains("function Join_fGet not found"));
    twktest::ResetFoundationState();
}

// ---- Every function with neutral and hostile values -------------------------------------------

// Each function with its declared count of parameters, all of one kind of value: nothing named
// (0), names far out of range, and a dynamic value pointing at an unregistered object. No call
// may abort the program run or touch memory it does not own.
TEST_F(DatabaseLibraryTest, EveryFunctionSurvivesMissingAndForeignHandles)
{
    int32_t foreign[8] = {};
    const std::vector<std::pair<const char*, Net_CArgument>> values = {
        {"zero", IntArg(0)}, {"far", IntArg(0x7FFFFFFF)}, {"negative", IntArg(-3)}, {"object", ObjectArg(foreign)},
        {"text", StrArg("rider.name")},
    };
    for (const auto& [label, value] : values)
        for (const auto& [name, count] : kFunctions)
        {
            twktest::ResetFoundationState();
            log.emplace();
            SCOPED_TRACE(name + " with " + label);
            std::vector<Net_CArgument> params(size_t(count), value);
            Run(name, params);
        }
    for (int32_t v : foreign)
        EXPECT_EQ(0, v);
    // The standing databases are still there and intact.
    for (int32_t database = 1; database <= 4; ++database)
        EXPECT_NE(nullptr, manager.GetDatabase(database));
    EXPECT_EQ(4, manager.GetDatabase(1)->GetTableAt(0)->GetNumRows());
}

// ---- Databases, tables and subsets ------------------------------------------------------------

TEST_F(DatabaseLibraryTest, DatabasesAndTablesByIndex)
{
    EXPECT_EQ(4, RunInt("DatabaseManager_GetNumActiveDatabases"));
    EXPECT_EQ("DATABASE_LOCAL", RunText("Database_GetName", {IntArg(1)}));
    EXPECT_EQ(3, RunInt("Database_GetNumTables", {IntArg(1)}));
    EXPECT_EQ("team", RunText("Table_GetName", {IntArg(1), IntArg(1)}));
    EXPECT_EQ(1, RunInt("Table_GetIndexFromName", {IntArg(1), StrArg("team")}));
    EXPECT_EQ(-1, RunInt("Table_GetIndexFromName", {IntArg(1), StrArg("nope")}));
    EXPECT_EQ(4, RunInt("Table_GetNumRows", {IntArg(1), IntArg(0)}));
    EXPECT_EQ("fkIDteam", RunText("Column_GetName", {IntArg(1), IntArg(0), IntArg(5)}));
    EXPECT_EQ(3, RunInt("Table_GetRow", {IntArg(1), IntArg(0), IntArg(5), IntArg(EROW_Key), IntArg(EROW_Index)}));

    const int32_t copy = RunInt("Database_CopyConstructor", {StrArg("copy"), IntArg(1)});
    EXPECT_EQ(5, copy);
    EXPECT_EQ(EDATABASETYPE_Data, RunInt("Database_GetType", {IntArg(copy)}));
    const int32_t subset = RunInt("Subset_Constructor", {StrArg("sub"), IntArg(copy)});
    EXPECT_EQ(EDATABASETYPE_Subset, RunInt("Database_GetType", {IntArg(subset)}));
    EXPECT_EQ(0, RunInt("Subset_Destructor", {IntArg(subset)}));
    EXPECT_EQ(0, RunInt("Database_Destructor", {IntArg(copy)}));
    EXPECT_EQ(-1, RunInt("Database_GetType", {IntArg(copy)}));
    // A missing database leaves the result untouched where the function gives none.
    EXPECT_EQ(eNoType, Run("Database_GetName", {IntArg(copy)}).GetType());
    EXPECT_EQ(eNoType, Run("GetDBFilePath", {IntArg(copy)}).GetType());
    EXPECT_EQ(eNoType, Run("Database_GetSortOnlySelectedFlag", {IntArg(copy)}).GetType());

    // The sort-only-selected flag is set only by exactly 1.
    for (const auto& [flag, expected] : std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 0}, {-1, 0}, {0, 0}})
    {
        Run("Database_SetSortOnlySelectedFlag", {IntArg(1), IntArg(flag)});
        EXPECT_EQ(expected, RunInt("Database_GetSortOnlySelectedFlag", {IntArg(1)})) << flag;
    }
}

TEST_F(DatabaseLibraryTest, SaveRemembersThePathOnRequestAndLoadReadsItBack)
{
    twktest::TempDir dir;
    const std::string first = dir.Path() + "/first.wdb";
    const std::string second = dir.Path() + "/second.wdb";
    EXPECT_EQ(0, RunInt("Database_Save", {IntArg(1), StrArg(first.c_str()), IntArg(0), IntArg(0)}));
    EXPECT_EQ("", RunText("GetDBFilePath", {IntArg(1)}));
    EXPECT_EQ(0, RunInt("Database_Save", {IntArg(1), StrArg(second.c_str()), IntArg(1), IntArg(1)}));
    EXPECT_EQ(second, RunText("GetDBFilePath", {IntArg(1)}));

    const int32_t fresh = RunInt("Database_Constructor", {StrArg("fresh")});
    EXPECT_EQ(1, RunInt("Database_Load", {IntArg(fresh), StrArg(first.c_str())}));
    EXPECT_EQ(4, RunInt("Table_GetNumRows", {IntArg(fresh), IntArg(0)}));
    EXPECT_EQ(0, RunInt("Database_Load", {IntArg(fresh), StrArg((dir.Path() + "/none.wdb").c_str())}));
    // A subset is not a data database: nothing is loaded.
    const int32_t subset = RunInt("Subset_Constructor", {StrArg("sub"), IntArg(fresh)});
    EXPECT_EQ(0, RunInt("Database_Load", {IntArg(subset), StrArg(first.c_str())}));
}

TEST_F(DatabaseLibraryTest, TableSetNameSelectsTheSourceTableAndChecksItsPosition)
{
    const int32_t subset = RunInt("Subset_Constructor", {StrArg("sub"), IntArg(1)});
    struct Case
    {
        const char* name;
        int32_t index;
        const char* report;  // null: no report
        int32_t numTables;
    };
    const Case cases[] = {
        {"team", 0, nullptr, 1},
        {"rider", 0, "wrong index", 2},
        {"", 2, "table has no name", 2},
        {"nope", 2, "Could not find table", 2},
        {"staff", 2, nullptr, 3},
    };
    for (const Case& c : cases)
    {
        log.emplace();
        EXPECT_EQ(0, RunInt("Table_SetName", {IntArg(subset), IntArg(c.index), StrArg(c.name)}));
        if (c.report)
            EXPECT_TRUE(log->Contains(c.report)) << c.name;
        else
            EXPECT_FALSE(log->Contains("ASSERT")) << c.name << log->Text();
        EXPECT_EQ(c.numTables, RunInt("Database_GetNumTables", {IntArg(subset)})) << c.name;
    }
    EXPECT_EQ("rider", RunText("Table_GetName", {IntArg(subset), IntArg(1)}));
}

TEST_F(DatabaseLibraryTest, SubsetSelectionsAndTableSubsets)
{
    const int32_t subset = RunInt("Subset_Constructor", {StrArg("sub"), IntArg(1)});
    Run("Subset_SelectTable2", {IntArg(subset), IntArg(RIDER)});
    Run("Subset_SelectColumn", {IntArg(subset), IntArg(RIDER_name)});
    EXPECT_EQ(0, RunInt("Table_GetNumRows", {IntArg(subset), IntArg(0)}));
    EXPECT_EQ(0, RunInt("TableSubset_SelectAllRows", {IntArg(subset), IntArg(0)}));
    EXPECT_EQ(4, RunInt("Table_GetNumRows", {IntArg(subset), IntArg(0)}));
    EXPECT_EQ(0, RunInt("DatabaseSubset_Clear", {IntArg(subset)}));
    EXPECT_EQ(0, RunInt("Table_GetNumRows", {IntArg(subset), IntArg(0)}));
    Run("Subset_SelectAllRows", {IntArg(subset), IntArg(RIDER)});
    EXPECT_EQ(4, RunInt("Table_GetNumRows", {IntArg(subset), IntArg(0)}));
}

// ---- Joins ------------------------------------------------------------------------------------

TEST_F(DatabaseLibraryTest, JoinHandsOutItsThirtyTwoHandlesInTurn)
{
    const int32_t kept = RunInt("Join", {IntArg(1), IntArg(RIDER_name)});
    ASSERT_GT(kept, 0);
    struct Case
    {
        int32_t furtherCalls;
        const char* keptDesc;
    };
    // After 31 further calls the kept handle still names its join; the 32nd hands it out again.
    for (const Case& c : {Case{1, "rider.name"}, Case{30, "rider.name"}, Case{1, "team.budget"}})
    {
        int32_t last = 0;
        for (int32_t i = 0; i < c.furtherCalls; ++i)
            last = RunInt("Join", {IntArg(1), IntArg(TEAM_budget)});
        EXPECT_EQ(c.keptDesc, RunText("Join_GetDesc", {IntArg(kept)})) << c.furtherCalls;
        if (std::string(c.keptDesc) == "team.budget")
            EXPECT_EQ(kept, last);
        else
            EXPECT_NE(kept, last);
    }
    EXPECT_EQ("Martin", RunText("Join_szGet", {IntArg(RunInt("Join", {IntArg(1), IntArg(RIDER_name)})),
                                               IntArg(EROW_Key), IntArg(1)}));
}

TEST_F(DatabaseLibraryTest, JoinReadsAtMostSevenIdsWhateverTheParameterCount)
{
    // rider.fkIDteam.team.name: a chain through the team key.
    const int32_t ids[] = {RIDER_fkIDteam, TEAM_name, 0, 0, 0, 0, 0, 0, 0};
    struct Case
    {
        size_t numParams;
        bool tooMany;
    };
    for (const Case& c : {Case{3, false}, Case{8, false}, Case{9, true}, Case{10, true}})
    {
        log.emplace();
        std::vector<Net_CArgument> params{IntArg(1)};
        for (size_t i = 1; i < c.numParams; ++i)
            params.push_back(IntArg(ids[i - 1]));
        for (const char* function : {"Join", "Join_Constructor2"})
        {
            if (c.numParams > 9 && std::string(function) == "Join_Constructor2")
                continue;
            const int32_t join = RunInt(function, params);
            ASSERT_GT(join, 0) << function << c.numParams;
            EXPECT_EQ("Bravo", RunText("Join_szGet", {IntArg(join), IntArg(EROW_Key), IntArg(1)}));
        }
        EXPECT_EQ(c.tooMany, log->Contains("too much args")) << c.numParams;
    }
    log.emplace();
    RunInt("Join", {IntArg(1)});
    EXPECT_TRUE(log->Contains("not enough args"));
}

TEST_F(DatabaseLibraryTest, ConstructedJoinsLiveUntilTheirDestructor)
{
    const int32_t join = RunInt("Join_Constructor2", {IntArg(1), IntArg(RIDER_name)});
    const int32_t byDesc = RunInt("Join_Constructor", {IntArg(1), StrArg("team.budget")});
    for (int32_t i = 0; i < 40; ++i)
        RunInt("Join", {IntArg(1), IntArg(TEAM_name)});
    EXPECT_EQ("rider.name", RunText("Join_GetDesc", {IntArg(join)}));
    EXPECT_EQ(byDesc, RunInt("Join_Find", {StrArg("team.budget"), IntArg(1)}));
    EXPECT_EQ(0, RunInt("Join_Find", {StrArg("team.budget"), IntArg(2)}));
    EXPECT_EQ(1, RunInt("Join_GetDatabase", {IntArg(join)}));
    EXPECT_EQ(EDATATYPE_String, RunInt("Join_GetDataType", {IntArg(join)}));
    EXPECT_EQ("name", RunText("Join_GetDataDesc", {IntArg(join)}));
    EXPECT_EQ(RIDER_name, RunInt("Join_GetLastTableColumnId", {IntArg(join)}));
    EXPECT_EQ(0, RunInt("Join_Destructor", {IntArg(join)}));
    EXPECT_EQ(EDATATYPE_Unknown, RunInt("Join_GetDataType", {IntArg(join)}));
    EXPECT_EQ("", RunText("Join_GetDesc", {IntArg(join)}));
    EXPECT_EQ(0, RunInt("Join_GetNumRows", {IntArg(join)}));
}

TEST_F(DatabaseLibraryTest, CellsThroughAJoin)
{
    const int32_t age = RunInt("Join_Constructor2", {IntArg(1), IntArg(RIDER_age)});
    const int32_t weight = RunInt("Join_Constructor2", {IntArg(1), IntArg(0x0103)});
    const int32_t name = RunInt("Join_Constructor2", {IntArg(1), IntArg(RIDER_name)});
    EXPECT_EQ(0, RunInt("Join_iSet", {IntArg(age), IntArg(EROW_Key), IntArg(3), IntArg(23)}));
    EXPECT_EQ(0, RunInt("Join_iAdd", {IntArg(age), IntArg(EROW_Key), IntArg(3), IntArg(2)}));
    EXPECT_EQ(25, RunInt("Join_iGet", {IntArg(age), IntArg(EROW_Key), IntArg(3)}));
    EXPECT_EQ(0, RunInt("Join_fSet", {IntArg(weight), IntArg(EROW_Index), IntArg(0), FloatArg(60.0f)}));
    EXPECT_EQ(0, RunInt("Join_fAdd", {IntArg(weight), IntArg(EROW_Index), IntArg(0), FloatArg(0.5f)}));
    EXPECT_FLOAT_EQ(60.5f, Run("Join_fGet", {IntArg(weight), IntArg(EROW_Index), IntArg(0)}).GetFloat());
    EXPECT_EQ(0, RunInt("Join_szSet", {IntArg(name), IntArg(EROW_Key), IntArg(2), StrArg("Anne")}));
    EXPECT_EQ("Anne", RunText("Join_szGet", {IntArg(name), IntArg(EROW_Index), IntArg(1)}));
    EXPECT_EQ(0, RunInt("Join_iSetAllRows", {IntArg(age), IntArg(40)}));
    EXPECT_EQ(40, RunInt("Join_iGet", {IntArg(age), IntArg(EROW_Key), IntArg(5)}));
    EXPECT_EQ(0, RunInt("Join_szSetAllRows", {IntArg(name), StrArg("X")}));
    EXPECT_EQ(0, RunInt("Join_fSetAllRows", {IntArg(weight), FloatArg(1.0f)}));
    EXPECT_EQ(5, RunInt("Join_szFind", {IntArg(name), IntArg(EROW_Key), StrArg("X"), IntArg(3)}));
    EXPECT_EQ(-1, RunInt("Join_fFind", {IntArg(weight), IntArg(EROW_Key), FloatArg(2.0f)}));
    EXPECT_EQ(2, RunInt("Join_fFind", {IntArg(weight), IntArg(EROW_Key), FloatArg(1.0f), IntArg(1)}));
    EXPECT_EQ(3, RunInt("Join_iFind", {IntArg(age), IntArg(EROW_Index), IntArg(40), IntArg(3)}));

    // A call with another parameter count is reported and goes on.
    log.emplace();
    Run("Join_iGet", {IntArg(age), IntArg(EROW_Key)});
    EXPECT_TRUE(log->Contains("Pas le bon nombre de params"));
}

TEST_F(DatabaseLibraryTest, ListElementsOutsideTheListReadZero)
{
    const int32_t ints = RunInt("Join_Constructor2", {IntArg(1), IntArg(RIDER_ilist_teams)});
    const int32_t floats = RunInt("Join_Constructor2", {IntArg(1), IntArg(RIDER_flist_marks)});
    EXPECT_EQ(3, RunInt("Join_GetListSize", {IntArg(ints), IntArg(EROW_Key), IntArg(5)}));
    struct Case
    {
        int32_t element;
        int32_t intValue;
        float floatValue;
        bool outside;
    };
    // Rider 1: ints [1 2], floats [1.5 2.5].
    const Case cases[] = {{0, 1, 1.5f, false}, {1, 2, 2.5f, false}, {-1, 0, 0.0f, true}, {2, 0, 0.0f, true},
                          {1000, 0, 0.0f, true}};
    for (const Case& c : cases)
    {
        log.emplace();
        EXPECT_EQ(c.intValue, RunInt("Join_iListGet", {IntArg(ints), IntArg(EROW_Key), IntArg(1), IntArg(c.element)}));
        const Net_CArgument f = Run("Join_fListGet", {IntArg(floats), IntArg(EROW_Key), IntArg(1), IntArg(c.element)});
        EXPECT_EQ(f32t, f.GetType());
        EXPECT_FLOAT_EQ(c.floatValue, f.GetFloat());
        EXPECT_EQ(c.outside ? 2u : 0u, Reports("OUT OF BOUNDS ILIST ACCESS !")) << c.element;
    }
    // Writing the list: its size, then elements.
    Run("Join_SetListSize", {IntArg(ints), IntArg(EROW_Key), IntArg(2), IntArg(2)});
    EXPECT_EQ(0, RunInt("Join_iListSet", {IntArg(ints), IntArg(EROW_Key), IntArg(2), IntArg(1), IntArg(9)}));
    EXPECT_EQ(9, RunInt("Join_iListGet", {IntArg(ints), IntArg(EROW_Key), IntArg(2), IntArg(1)}));
    EXPECT_EQ(1, RunInt("Join_iListFind", {IntArg(ints), IntArg(EROW_Key), IntArg(2), IntArg(9)}));
    EXPECT_EQ(-1, RunInt("Join_iListFind", {IntArg(ints), IntArg(EROW_Key), IntArg(2), IntArg(7)}));
    Run("Join_SetListSize", {IntArg(floats), IntArg(EROW_Key), IntArg(2), IntArg(1)});
    EXPECT_EQ(0, RunInt("Join_fListSet", {IntArg(floats), IntArg(EROW_Key), IntArg(2), IntArg(0), FloatArg(4.5f)}));
    EXPECT_FLOAT_EQ(4.5f, Run("Join_fListGet", {IntArg(floats), IntArg(EROW_Key), IntArg(2), IntArg(0)}).GetFloat());
}

TEST_F(DatabaseLibraryTest, FindConstantCachesHitsAndMisses)
{
    const int32_t riders = RunInt("Join_Constructor2", {IntArg(1), IntArg(RIDER_name)});
    const int32_t teams = RunInt("Join_Constructor2", {IntArg(1), IntArg(TEAM_name)});
    struct Case
    {
        int32_t join;
        int32_t rowKind;
        const char* text;
        int32_t expected;
    };
    const Case cases[] = {
        {riders, EROW_Key, "Bob", 3},  {riders, EROW_Index, "Bob", 2},   {riders, EROW_Key, "Zed", -1},
        {riders, EROW_Key, "Alpha", 5}, {teams, EROW_Key, "Alpha", 1},    {teams, EROW_Index, "Charlie", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, RunInt("Join_FindConstant", {IntArg(c.join), IntArg(c.rowKind), StrArg(c.text)}))
            << c.text;
    // One entry per table and text: rider_Bob, rider_Zed, rider_Alpha, team_Alpha, team_Charlie.
    EXPECT_EQ(5u, library.GetNumCachedConstants());
    int32_t cached = 0;
    ASSERT_TRUE(library.FindCachedConstant("rider_Zed", cached));
    EXPECT_EQ(-1, cached);

    // A row added later with the missed text is not found through the cache; Join_szFind sees it.
    const int32_t added = RunInt("DB_AddRow", {IntArg(1), IntArg(RIDER), IntArg(EROW_Key)});
    RunInt("Join_szSet", {IntArg(riders), IntArg(EROW_Key), IntArg(added), StrArg("Zed")});
    EXPECT_EQ(-1, RunInt("Join_FindConstant", {IntArg(riders), IntArg(EROW_Key), StrArg("Zed")}));
    EXPECT_EQ(added, RunInt("Join_szFind", {IntArg(riders), IntArg(EROW_Key), StrArg("Zed")}));

    // A join of more than one item is reported and searched all the same.
    const int32_t chain = RunInt("Join_Constructor2", {IntArg(1), IntArg(RIDER_fkIDteam), IntArg(TEAM_name)});
    log.emplace();
    Run("Join_FindConstant", {IntArg(chain), IntArg(EROW_Key), StrArg("Bravo")});
    EXPECT_TRUE(log->Contains("Join_FindConstant expects simple access got rider.fkIDteam.team.name"));
    // A missing join gives nothing.
    EXPECT_EQ(eNoType, Run("Join_FindConstant", {IntArg(999), IntArg(EROW_Key), StrArg("Bob")}).GetType());

    library.ClearConstantCache();
    EXPECT_EQ(added, RunInt("Join_FindConstant", {IntArg(riders), IntArg(EROW_Key), StrArg("Zed")}));
}

TEST_F(DatabaseLibraryTest, SortCountAndCombine)
{
    const int32_t age = RunInt("Join_Constructor2", {IntArg(1), IntArg(RIDER_age)});
    EXPECT_EQ(0, RunInt("Join_Sort", {IntArg(age), IntArg(1)}));
    EXPECT_EQ(1, RunInt("Join_GetSortDirection", {IntArg(age)}));
    EXPECT_EQ(1, RunInt("Table_GetSortDirection", {IntArg(1), IntArg(0)}));
    EXPECT_EQ(1, RunInt("Table_GetSortDirectionFromJoin", {IntArg(age)}));
    // Youngest first: Bob (22) is sorted position 0.
    EXPECT_EQ(0, RunInt("Join_GetRow", {IntArg(age), IntArg(3), IntArg(EROW_Key), IntArg(EROW_SortedIndex)}));

    const int32_t team = RunInt("Join_Constructor2", {IntArg(1), IntArg(RIDER_fkIDteam), IntArg(TEAM)});
    EXPECT_EQ(0, RunInt("Join_Count", {IntArg(team)}));
    EXPECT_EQ(2, RunInt("Join_GetCount", {IntArg(team), IntArg(2), IntArg(EROW_Key)}));

    const int32_t fk = RunInt("Join_Constructor2", {IntArg(1), IntArg(RIDER_fkIDteam)});
    const int32_t budget = RunInt("Join_Constructor2", {IntArg(1), IntArg(TEAM_budget)});
    Run("Join_Combine", {IntArg(fk), IntArg(budget)});
    EXPECT_EQ(300, RunInt("Join_iGet", {IntArg(fk), IntArg(EROW_Key), IntArg(1)}));

    log.emplace();
    EXPECT_EQ(eNoType, Run("Table_GetSortDirectionFromJoin", {IntArg(0)}).GetType());
    EXPECT_TRUE(log->Contains("Wrong Join"));
}

TEST_F(DatabaseLibraryTest, ScriptedHelpersCombineFunctions)
{
    struct Case
    {
        int32_t rider;
        int32_t budget;
    };
    for (const Case& c : {Case{1, 300}, Case{3, 100}, Case{5, 0}})
        EXPECT_EQ(c.budget, Call("TeamBudgetOfRider", {IntArg(1), IntArg(c.rider)}).Get_i32Value()) << c.rider;
    EXPECT_EQ(3, Call("TeamKeyByName", {IntArg(1), StrArg("Charlie")}).Get_i32Value());
    EXPECT_EQ(-1, Call("TeamKeyByName", {IntArg(1), StrArg("Delta")}).Get_i32Value());
    int32_t cached = 0;
    EXPECT_TRUE(library.FindCachedConstant("team_Delta", cached));
}

// ---- Rows through the database's temporary accessors ------------------------------------------

TEST_F(DatabaseLibraryTest, RowsThroughTemporaryAccessors)
{
    EXPECT_EQ(4, RunInt("DB_GetNumRows", {IntArg(1), IntArg(RIDER)}));
    EXPECT_EQ(3, RunInt("DB_GetRow", {IntArg(1), IntArg(RIDER), IntArg(EROW_Key), IntArg(5), IntArg(EROW_Index)}));
    EXPECT_EQ(1, RunInt("DB_IsKey", {IntArg(1), IntArg(RIDER), IntArg(5)}));
    EXPECT_EQ(0, RunInt("DB_IsKey", {IntArg(1), IntArg(RIDER), IntArg(4)}));
    EXPECT_EQ(1, RunInt("DB_IsValidColumnId", {IntArg(1), IntArg(RIDER_age)}));
    EXPECT_EQ(0, RunInt("DB_IsValidColumnId", {IntArg(1), IntArg(0x0120)}));
    EXPECT_EQ(4, RunInt("DB_AddRow", {IntArg(1), IntArg(RIDER), IntArg(EROW_Key)}));
    EXPECT_EQ(5, RunInt("DB_AddRowSpecificKey", {IntArg(1), IntArg(RIDER), IntArg(EROW_Index), IntArg(9)}));
    Run("DB_DeleteRow", {IntArg(1), IntArg(RIDER), IntArg(EROW_Key), IntArg(4)});
    EXPECT_EQ(6, RunInt("DB_GetNumRows", {IntArg(1), IntArg(RIDER)}));
    Run("DB_DeleteNow", {IntArg(1), IntArg(RIDER)});
    EXPECT_EQ(5, RunInt("DB_GetNumRows", {IntArg(1), IntArg(RIDER)}));
    Run("DB_DeleteAllRows", {IntArg(1), IntArg(RIDER)});
    EXPECT_EQ(0, RunInt("DB_GetNumRows", {IntArg(1), IntArg(RIDER)}));
}

TEST_F(DatabaseLibraryTest, AddAndCopyRowCopiesNamesakeColumnsButNeverTheKey)
{
    // team {ID, name, budget} -> staff {ID, budget, name}: columns matched by name.
    const int32_t row = RunInt("DB_AddAndCopyRow", {IntArg(1), IntArg(0x03FF), IntArg(7), IntArg(1), IntArg(TEAM),
                                                    IntArg(EROW_Key), IntArg(2)});
    EXPECT_EQ(0, row);
    DBS_CTable* staff = manager.GetDatabase(1)->GetTableAt(2);
    EXPECT_EQ(7, staff->KeyFromIndex(0));
    const int32_t budget = RunInt("Join_Constructor2", {IntArg(1), IntArg(0x0301)});
    const int32_t name = RunInt("Join_Constructor2", {IntArg(1), IntArg(0x0302)});
    EXPECT_EQ(300, RunInt("Join_iGet", {IntArg(budget), IntArg(EROW_Key), IntArg(7)}));
    EXPECT_EQ("Bravo", RunText("Join_szGet", {IntArg(name), IntArg(EROW_Key), IntArg(7)}));

    // A key in use cannot be created.
    log.emplace();
    EXPECT_EQ(-1, RunInt("DB_AddAndCopyRow", {IntArg(1), IntArg(0x03FF), IntArg(7), IntArg(1), IntArg(TEAM),
                                              IntArg(EROW_Key), IntArg(1)}));
    EXPECT_TRUE(log->Contains("impossible de creer cette key"));

    // Table_AddAndCopyRow by table index; with a forced key in use the row is overwritten.
    EXPECT_EQ(1, RunInt("Table_AddAndCopyRow", {IntArg(1), IntArg(2), IntArg(1), IntArg(1), IntArg(0)}));
    EXPECT_EQ(0, RunInt("Table_AddAndCopyRowWithForcedKey",
                        {IntArg(1), IntArg(2), IntArg(1), IntArg(1), IntArg(2), IntArg(7)}));
    EXPECT_EQ("Charlie", RunText("Join_szGet", {IntArg(name), IntArg(EROW_Key), IntArg(7)}));
    EXPECT_EQ(0, RunInt("Table_ResetRow", {IntArg(1), IntArg(2), IntArg(EROW_Key), IntArg(7)}));
    EXPECT_EQ("", RunText("Join_szGet", {IntArg(name), IntArg(EROW_Key), IntArg(7)}));
    EXPECT_EQ(1, RunInt("DB_IsKey", {IntArg(1), IntArg(0x03FF), IntArg(7)}));
}

// ---- Queries and condition nodes --------------------------------------------------------------

class DatabaseLibraryQueryTest : public DatabaseLibraryTest
{
protected:
    void SetUp() override
    {
        DatabaseLibraryTest::SetUp();
        subset = RunInt("Subset_Constructor", {StrArg("selection"), IntArg(1)});
        Run("Subset_SelectTable2", {IntArg(subset), IntArg(RIDER)});
        Run("Subset_SelectAllColumns", {IntArg(subset), IntArg(RIDER)});
        query = RunInt("Query_Constructor", {IntArg(subset)});
        ASSERT_GE(query, DBS_CManager::QUERY_HANDLE_BASE);
        EXPECT_EQ(0, RunInt("Query_SelectTable", {IntArg(query), StrArg("rider")}));
    }
    int32_t Selected()
    {
        const int32_t n = RunInt("Table_GetNumRows", {IntArg(subset), IntArg(0)});
        Run("DatabaseSubset_Clear", {IntArg(subset)});
        return n;
    }
    int32_t subset = 0;
    int32_t query = 0;
};

TEST_F(DatabaseLibraryQueryTest, ExecuteResetsTheConditionsAndExecuteKeepConditionKeepsThem)
{
    struct Case
    {
        const char* execute;
        int32_t first;
        int32_t second;
    };
    for (const Case& c : {Case{"Query_Execute", 3, 4}, Case{"Query_ExecuteKeepCondition", 3, 3}})
    {
        Run("Query_SelectWhereIntGreaterThan", {IntArg(query), StrArg("rider.age"), IntArg(24)});
        Run(c.execute, {IntArg(query)});
        EXPECT_EQ(c.first, Selected()) << c.execute;
        Run(c.execute, {IntArg(query)});
        EXPECT_EQ(c.second, Selected()) << c.execute;
    }
    // After Query_Execute the root is an And again, even when it was an Or.
    const Net_CArgument root = Run("Query_SetRootOperator", {IntArg(query), IntArg(ECONDITIONTYPE_Or)});
    Run("Query_Execute", {IntArg(query)});
    EXPECT_EQ(ECONDITIONTYPE_And, static_cast<DBS_CCondition*>(root.GetDynamic())->GetType());
}

TEST_F(DatabaseLibraryQueryTest, SelectWhereFunctions)
{
    struct Case
    {
        const char* function;
        Net_CArgument operand;
        const char* desc;
        int32_t selected;
    };
    const std::vector<Case> cases = {
        {"Query_SelectWhereIntEqual", IntArg(30), "rider.age", 1},
        {"Query_SelectWhereIntDifferent", IntArg(30), "rider.age", 3},
        {"Query_SelectWhereIntLessThan", IntArg(30), "rider.age", 2},
        {"Query_SelectWhereIntGreaterThan", IntArg(22), "rider.age", 3},
        {"Query_SelectWhereIntHasFlag", IntArg(2), "rider.flags", 2},
        {"Query_SelectWhereFloatGreaterThan", FloatArg(60.0f), "rider.weight", 3},
        {"Query_SelectWhereStringEqual", StrArg("Bob"), "rider.name", 1},
        {"Query_SelectWhereStringDifferent", StrArg("Bob"), "rider.name", 3},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(0, RunInt(c.function, {IntArg(query), StrArg(c.desc), c.operand}));
        Run("Query_Execute", {IntArg(query)});
        EXPECT_EQ(c.selected, Selected()) << c.function;
    }
    // A missing query changes nothing.
    EXPECT_EQ(0, RunInt("Query_SelectWhereIntEqual", {IntArg(query + 5), StrArg("rider.age"), IntArg(1)}));
}

TEST_F(DatabaseLibraryQueryTest, ConditionTreesBuiltThroughNodeValues)
{
    const int32_t age = RunInt("Join", {IntArg(1), IntArg(RIDER_age)});
    const Net_CArgument root = Run("Query_SetRootOperator", {IntArg(query), IntArg(ECONDITIONTYPE_Or)});
    ASSERT_EQ(dynamict, root.GetType());
    const Net_CArgument young = Run("Operator_iAddCondition",
                                    {root, IntArg(age), IntArg(ECONDITIONTYPE_LessThan), IntArg(23)});
    ASSERT_EQ(dynamict, young.GetType());
    const Net_CArgument both = Run("Operator_Add_OperatorCondition", {root, IntArg(ECONDITIONTYPE_And)});
    Run("Operator_Add_iCondition", {both, StrArg("rider.age"), IntArg(ECONDITIONTYPE_GreaterThan), IntArg(29)});
    Run("Operator_Add_fCondition", {both, StrArg("rider.weight"), IntArg(ECONDITIONTYPE_LessThan), FloatArg(70.0f)});
    Run("Query_ExecuteKeepCondition", {IntArg(query)});
    EXPECT_EQ(2, Selected()); // Bob (22), Martin (30, 61.5)
    Run("Condition_iSet", {young, IntArg(26)});
    Run("Query_ExecuteKeepCondition", {IntArg(query)});
    EXPECT_EQ(3, Selected()); // + Anna (25)

    // Rider name, float and list conditions, a count condition.
    Run("Operator_Reset", {root});
    Run("Query_SetRootOperator", {IntArg(query), IntArg(ECONDITIONTYPE_Or)});
    const int32_t name = RunInt("Join", {IntArg(1), IntArg(RIDER_name)});
    const Net_CArgument named = Run("Operator_szAddCondition",
                                    {root, IntArg(name), IntArg(ECONDITIONTYPE_Equal), StrArg("Anna")});
    Run("Condition_szSet", {named, StrArg("Alpha")});
    const int32_t weight = RunInt("Join", {IntArg(1), IntArg(0x0103)});
    const Net_CArgument heavy = Run("Operator_fAddCondition",
                                    {root, IntArg(weight), IntArg(ECONDITIONTYPE_GreaterThan), FloatArg(100.0f)});
    Run("Condition_fSet", {heavy, FloatArg(69.0f)});
    Run("Query_ExecuteKeepCondition", {IntArg(query)});
    EXPECT_EQ(2, Selected()); // Alpha by name, Bob and Alpha by weight

    // The second element of each rider's team list equals 3: Alpha [2 3 1].
    Run("Operator_Reset", {root});
    Run("Query_SetRootOperator", {IntArg(query), IntArg(ECONDITIONTYPE_Or)});
    const int32_t list = RunInt("Join", {IntArg(1), IntArg(RIDER_ilist_teams)});
    Run("Operator_iListAddCondition", {root, IntArg(list), IntArg(ECONDITIONTYPE_Equal), IntArg(3), IntArg(1)});
    Run("Query_ExecuteKeepCondition", {IntArg(query)});
    EXPECT_EQ(1, Selected());
    Run("Operator_Reset", {root});
    Run("Query_SetRootOperator", {IntArg(query), IntArg(ECONDITIONTYPE_Or)});
    const int32_t marks = RunInt("Join", {IntArg(1), IntArg(RIDER_flist_marks)});
    Run("Operator_fListAddCondition", {root, IntArg(marks), IntArg(ECONDITIONTYPE_Equal), FloatArg(2.5f), IntArg(1)});
    Run("Query_ExecuteKeepCondition", {IntArg(query)});
    EXPECT_EQ(1, Selected());
    Run("Operator_Reset", {root});
    Run("Query_SetRootOperator", {IntArg(query), IntArg(ECONDITIONTYPE_Or)});
    const int32_t team = RunInt("Join", {IntArg(1), IntArg(RIDER_fkIDteam), IntArg(TEAM)});
    const Net_CArgument counted = Run("Operator_CountAddCondition",
                                    {root, IntArg(team), IntArg(ECONDITIONTYPE_GreaterThan), IntArg(1)});
    EXPECT_EQ(dynamict, counted.GetType());
}

TEST_F(DatabaseLibraryQueryTest, NodeValuesAreCheckedBeforeUse)
{
    const Net_CArgument root = Run("Query_GetRootOperator", {IntArg(query)});
    const int32_t age = RunInt("Join", {IntArg(1), IntArg(RIDER_age)});
    const Net_CArgument node = Run("Operator_iAddCondition",
                                    {root, IntArg(age), IntArg(ECONDITIONTYPE_Equal), IntArg(30)});
    ASSERT_EQ(dynamict, node.GetType());
    EXPECT_TRUE(VM_HandleRegistry::IsLive(node.GetDynamic(), DBS_EHANDLE_ConditionNode));

    // Values that are not nodes: a foreign object, a registered object of another kind, a
    // node-sized object of the right kind that no query owns.
    int32_t foreign[64] = {};
    VM_HandleRegistry::Register(foreign + 8, VM_EHANDLE_File);
    VM_HandleRegistry::Register(foreign + 16, DBS_EHANDLE_ConditionNode);
    const Net_CArgument bads[] = {ObjectArg(foreign), ObjectArg(foreign + 8), ObjectArg(foreign + 16), IntArg(12345)};
    for (const Net_CArgument& bad : bads)
    {
        log.emplace();
        Run("Condition_iSet", {bad, IntArg(7)});
        Run("Operator_Reset", {bad});
        EXPECT_EQ(eNoType, Run("Operator_Add_OperatorCondition", {bad, IntArg(ECONDITIONTYPE_Or)}).GetType());
        EXPECT_EQ(3u, Reports("not a condition node"));
    }
    for (int32_t v : foreign)
        EXPECT_EQ(0, v);
    // A node value of 0 names no node: nothing happens, nothing is reported.
    for (const Net_CArgument& none : {ObjectArg(nullptr), IntArg(0)})
    {
        log.emplace();
        EXPECT_EQ(eNoType, Run("Operator_Add_OperatorCondition", {none, IntArg(ECONDITIONTYPE_Or)}).GetType());
        EXPECT_EQ(eNoType, Run("Operator_iAddCondition", {none, IntArg(age), IntArg(1), IntArg(1)}).GetType());
        EXPECT_FALSE(log->Contains("ASSERT")) << log->Text();
    }
    VM_HandleRegistry::Unregister(foreign + 8);
    EXPECT_FALSE(VM_HandleRegistry::IsLive(foreign + 16, DBS_EHANDLE_ConditionNode));

    // Once its query is gone a node is refused and forgotten.
    Run("Query_Destructor", {IntArg(query)});
    EXPECT_FALSE(VM_HandleRegistry::IsLive(node.GetDynamic(), DBS_EHANDLE_ConditionNode));
    EXPECT_EQ(0u, library.GetNumHandedOutNodes());
    log.emplace();
    Run("Condition_iSet", {node, IntArg(7)});
    EXPECT_TRUE(log->Contains("not a condition node"));
}

TEST_F(DatabaseLibraryQueryTest, NodesOfQueriesDeletedWithTheirSubsetAreForgotten)
{
    const Net_CArgument root = Run("Query_GetRootOperator", {IntArg(query)});
    Run("Query_Create", {IntArg(3), IntArg(subset)});
    const Net_CArgument fixedRoot = Run("Query_GetRootOperator", {IntArg(3)});
    ASSERT_EQ(dynamict, fixedRoot.GetType());
    EXPECT_EQ(2u, library.GetNumHandedOutNodes());
    Run("Query_Select", {IntArg(3), IntArg(RunInt("Join", {IntArg(1), IntArg(RIDER)}))});
    Run("Query_Execute", {IntArg(3)});
    EXPECT_EQ(4, Selected());

    EXPECT_EQ(0, RunInt("Subset_Destructor", {IntArg(subset)}));
    EXPECT_EQ(0u, library.GetNumHandedOutNodes());
    log.emplace();
    Run("Operator_Reset", {root});
    Run("Query_SetRootOperator", {IntArg(query), IntArg(ECONDITIONTYPE_Or)});
    Run("Operator_Reset", {fixedRoot});
    EXPECT_EQ(2u, Reports("not a condition node"));
    EXPECT_EQ(-1, RunInt("Query_Constructor", {IntArg(1)}));
}

// ---- Distribution ------------------------------------------------------------------------------

TEST_F(DatabaseLibraryTest, DistributionGoesThroughThePortWithCheckedObjects)
{
    int32_t client = 0;
    int32_t other = 0;
    VM_HandleRegistry::Register(&client, VM_EHANDLE_NetClient);
    VM_HandleRegistry::Register(&other, VM_EHANDLE_XmlNode);

    // Without a port: a report, the neutral result.
    ASSERT_NE(nullptr, library.GetSyncPort()) << "the registration installs the library's own port";
    library.SetSyncPort(nullptr);
    EXPECT_EQ(0, RunInt("Database_SendSynchronization", {IntArg(1)}));
    EXPECT_TRUE(log->Contains("Database_SendSynchronization: database synchronisation not available"));

    RecordingSyncPort port;
    library.SetSyncPort(&port);
    Run("Database_AddNetClient", {IntArg(1), ObjectArg(&client)});
    Run("Database_Send", {IntArg(1), StrArg("all"), ObjectArg(&client)});
    Run("Database_Receive", {IntArg(2), ObjectArg(&client)});
    Run("Database_BeginSynchronize", {IntArg(1)});
    EXPECT_EQ(0, RunInt("Database_CheckForDBUpdate", {IntArg(1)}));
    EXPECT_EQ(0, RunInt("Database_SendSynchronization", {IntArg(1)}));
    Run("Database_ReceiveSynchronization", {IntArg(1), ObjectArg(&client)});
    Run("Database_SendDelta", {IntArg(1), ObjectArg(&client)});
    Run("Database_ReceiveDelta", {IntArg(1), ObjectArg(&client)});
    Run("Database_LoadDelta", {IntArg(1), StrArg("d.wdb")});
    Run("Database_SaveDelta", {IntArg(1), StrArg("d.wdb"), IntArg(1)});
    // Refused: objects of 0, unregistered, of another kind; a subset for a data database.
    Run("Database_ReceiveSynchronization", {IntArg(1), IntArg(0)});
    Run("Database_SendDelta", {IntArg(1), ObjectArg(nullptr)});
    Run("Database_AddNetClient", {IntArg(1), ObjectArg(&other)});
    Run("Database_Receive", {IntArg(1), ObjectArg(&port)});
    const int32_t subset = RunInt("Subset_Constructor", {StrArg("sub"), IntArg(1)});
    Run("Database_BeginSynchronize", {IntArg(subset)});

    std::vector<std::string> seen;
    for (const auto& call : port.calls)
    {
        seen.push_back(call.what);
        if (call.object)
        {
            EXPECT_EQ(&client, call.object) << call.what;
            EXPECT_EQ(uint32_t(VM_EHANDLE_NetClient), call.kind) << call.what;
        }
    }
    const std::vector<std::string> expected = {"AddNetClient", "Send all", "Receive", "BeginSynchronize",
                                               "CheckForDBUpdate", "SendSynchronization", "ReceiveSynchronization",
                                               "SendDelta", "ReceiveDelta", "LoadDelta d.wdb", "SaveDelta d.wdb z"};
    EXPECT_EQ(expected, seen);
    EXPECT_EQ(2u, Reports("not a network object"));
    EXPECT_TRUE(log->Contains("this is not a database data"));

    // A port that knows the network layer's live objects finds them itself.
    struct NetworkPort final : RecordingSyncPort
    {
        void* FindObject(const Net_CArgument& value, int32_t role, uint32_t& kind) override
        {
            kind = 77;
            return value.GetType() == dynamict && value.arg.m_pvObject == live && role == DBS_ESYNCOBJECT_Target
                       ? live
                       : nullptr;
        }
        void* live = nullptr;
    } network;
    int32_t unregistered = 0;
    network.live = &unregistered;
    library.SetSyncPort(&network);
    log.emplace();
    Run("Database_Send", {IntArg(1), StrArg("x"), ObjectArg(&unregistered)});
    Run("Database_Send", {IntArg(1), StrArg("y"), ObjectArg(&client)});
    Run("Database_AddNetClient", {IntArg(1), ObjectArg(&unregistered)});
    ASSERT_EQ(1u, network.calls.size());
    EXPECT_EQ("Send x", network.calls[0].what);
    EXPECT_EQ(&unregistered, network.calls[0].object);
    EXPECT_EQ(77u, network.calls[0].kind);
    EXPECT_EQ(2u, Reports("not a network object"));

    // The global delta is the database's own.
    Run("Database_BeginDelta", {IntArg(1)});
    EXPECT_TRUE(manager.GetDatabaseData(1)->HasGlobalDelta());
    VM_HandleRegistry::Unregister(&client);
    VM_HandleRegistry::Unregister(&other);
}
}  // namespace
