// Database manager: database indices and slot reuse, handle checks, joins and the ring of
// temporary joins, queries in the table and in the fixed slots, deleting a database that others
// still refer to.
#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_cdatabasesubset.h"
#include "database/dbs_cmanager.h"
#include "database/dbs_cquery.h"
#include "database/dbs_ctablesubset.h"
#include "database/dbs_textformat.h"
#include "foundation/cassert.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int32_t TEAM = 0x01FF;
constexpr int32_t TEAM_name = 0x0101;
constexpr int32_t TEAM_budget = 0x0102;

const char* const TEAMS_TEXT = R"(database 1
table "team" 1 3
column "ID" 0 Int32
column "name" 1 String
column "budget" 2 Int32
row 1 "Alpha" 100
row 2 "Bravo" 300
row 4 "Delta" 50
)";

// One misuse: the action and the report it must leave in the log.
struct ReportCase
{
    const char* name;
    std::function<void()> act;
    const char* report;
};

class ManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { twktest::ResetFoundationState(); }
    void TearDown() override { twktest::ResetFoundationState(); }

    // The standing databases, the local one filled with teams.
    void CreateStanding()
    {
        for (const char* name : {DBS_DATABASE_LOCAL, DBS_DATABASE_CLIENT, DBS_DATABASE_SERVER, DBS_DATABASE_USERS})
            m_oManager.CreateDatabase(name);
        std::string error;
        ASSERT_TRUE(DBS_BuildFromText(TEAMS_TEXT, *m_oManager.GetDatabaseData(1), error)) << error;
    }

    // Runs the action and checks that the log holds the report.
    void ExpectReport(const std::string& report, const std::function<void()>& action)
    {
        twktest::ResetFoundationState();
        twktest::CapturedLog log;
        action();
        EXPECT_TRUE(log.Contains(report)) << "expected \"" << report << "\" in:\n" << log.Text();
    }

    DBS_CManager m_oManager;
};

TEST_F(ManagerTest, StandingDatabasesGetTheIndicesOneToFourAndTheTableGrows)
{
    CreateStanding();
    const char* names[] = {DBS_DATABASE_LOCAL, DBS_DATABASE_CLIENT, DBS_DATABASE_SERVER, DBS_DATABASE_USERS};
    for (int32_t index = 1; index <= 4; ++index)
    {
        ASSERT_NE(nullptr, m_oManager.GetDatabase(index));
        EXPECT_STREQ(names[index - 1], m_oManager.GetDatabase(index)->GetName());
        EXPECT_EQ(index, m_oManager.GetDatabaseIndex(m_oManager.GetDatabase(index)));
        EXPECT_EQ(&m_oManager, m_oManager.GetDatabase(index)->GetManager());
        EXPECT_EQ(m_oManager.GetAllocator(), m_oManager.GetDatabase(index)->GetAllocator());
    }
    EXPECT_EQ(4, m_oManager.GetNumActiveDatabases());
    EXPECT_EQ(16, m_oManager.GetNumAllocatedDatabases());
    for (int32_t index = 5; index <= 16; ++index)
        EXPECT_EQ(index, m_oManager.CreateDatabase("more"));
    EXPECT_EQ(16, m_oManager.GetNumAllocatedDatabases());
    EXPECT_EQ(17, m_oManager.CreateDatabase("seventeenth"));
    EXPECT_EQ(32, m_oManager.GetNumAllocatedDatabases());

    // A freed index is the next one given.
    m_oManager.DeleteDatabase(2);
    EXPECT_EQ(16, m_oManager.GetNumActiveDatabases());
    EXPECT_EQ(2, m_oManager.CreateDatabase("again"));
    EXPECT_STREQ("again", m_oManager.GetDatabase(2)->GetName());

    DBS_CDatabaseData outsider;
    EXPECT_EQ(-1, m_oManager.GetDatabaseIndex(&outsider));
}

TEST_F(ManagerTest, CopiesSubsetsAndTablesByIndex)
{
    CreateStanding();
    const int32_t copy = m_oManager.CopyDatabase("copy", 1);
    const int32_t subset = m_oManager.CreateSubset("subset", 1);
    EXPECT_EQ(5, copy);
    EXPECT_EQ(6, subset);
    EXPECT_EQ(DBS_DumpText(*m_oManager.GetDatabase(1)), DBS_DumpText(*m_oManager.GetDatabase(copy)));
    EXPECT_NE(m_oManager.GetTable(1, 0), m_oManager.GetTable(copy, 0));
    ASSERT_NE(nullptr, m_oManager.GetDatabaseSubset(subset));
    EXPECT_EQ(m_oManager.GetDatabase(1), m_oManager.GetDatabaseSubset(subset)->GetSourceDatabase());
    m_oManager.GetDatabaseSubset(subset)->SelectTable(TEAM);
    EXPECT_STREQ("team", m_oManager.GetSubsetTable(subset, 0)->GetName());
    EXPECT_STREQ("team", m_oManager.GetTable(1, 0)->GetName());

    ExpectReport("this is not a database data", [&] { EXPECT_EQ(nullptr, m_oManager.GetDatabaseData(subset)); });
    ExpectReport("this is not a database subset", [&] { EXPECT_EQ(nullptr, m_oManager.GetDatabaseSubset(1)); });
    ExpectReport("this is not a database subset", [&] { EXPECT_EQ(nullptr, m_oManager.GetSubsetTable(1, 0)); });
}

TEST_F(ManagerTest, DatabaseIndexChecks)
{
    CreateStanding();
    m_oManager.DeleteDatabase(3);
    DBS_CManager& m = m_oManager;
    const ReportCase cases[] = {
        {"get index 0", [&] { EXPECT_EQ(nullptr, m.GetDatabase(0)); }, "wrong index"},
        {"get beyond", [&] { EXPECT_EQ(nullptr, m.GetDatabase(17)); }, "not enough databases"},
        {"get empty", [&] { EXPECT_EQ(nullptr, m.GetDatabase(3)); }, "database 2 not created"},
        {"table of empty", [&] { EXPECT_EQ(nullptr, m.GetTable(3, 0)); }, "database 2 not created"},
        {"copy index 0", [&] { EXPECT_EQ(0, m.CopyDatabase("x", 0)); }, "wrong database index -1"},
        {"copy beyond", [&] { EXPECT_EQ(0, m.CopyDatabase("x", 40)); }, "wrong database index 39 (16)"},
        {"copy empty", [&] { EXPECT_EQ(0, m.CopyDatabase("x", 3)); }, "wrong database index 2"},
        {"copy without name", [&] { EXPECT_EQ(0, m.CopyDatabase(nullptr, 1)); }, "wrong database name"},
        {"subset empty", [&] { EXPECT_EQ(0, m.CreateSubset("x", 3)); }, "wrong database index 2"},
        {"subset without name", [&] { EXPECT_EQ(0, m.CreateSubset(nullptr, 1)); }, "wrong database name"},
        {"create without name", [&] { EXPECT_EQ(0, m.CreateDatabase(nullptr)); }, "wrong database name"},
        {"delete index 0", [&] { m.DeleteDatabase(0); }, "wrong database index -1"},
        {"delete beyond", [&] { m.DeleteDatabase(17); }, "wrong database index 16 (16)"},
        {"delete empty", [&] { m.DeleteDatabase(3); }, "wrong database index 2"},
    };
    for (const ReportCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectReport(c.report, c.act);
        EXPECT_EQ(3, m.GetNumActiveDatabases()); // a failed check creates or deletes nothing
    }
}

TEST_F(ManagerTest, TheRingOfTemporaryJoins)
{
    CreateStanding();
    std::vector<int32_t> handles;
    for (int32_t i = 0; i < DBS_CManager::TEMP_JOINS; ++i)
        handles.push_back(m_oManager.GetTempJoin(1, TEAM_name));
    for (int32_t i = 0; i < DBS_CManager::TEMP_JOINS; ++i)
        EXPECT_EQ(i + 1, handles[size_t(i)]);

    DBS_CAccessor* first = m_oManager.GetJoin(handles[0]);
    EXPECT_STREQ("team.name", first->GetDesc());
    EXPECT_STREQ("Bravo", first->szGet(EROW_Key, 2));
    // The 33rd call takes the first join again and resets it.
    EXPECT_EQ(1, m_oManager.GetTempJoin(1, TEAM_budget));
    EXPECT_STREQ("team.budget", first->GetDesc());
    EXPECT_EQ(300, first->iGet(EROW_Key, 2));
    EXPECT_EQ(2, m_oManager.GetTempJoin(-1, TEAM_budget)); // no database: identifiers only
    EXPECT_EQ(nullptr, m_oManager.GetJoin(2)->GetDatabase());

    // The ring joins live as long as the manager.
    ExpectReport("temporary join", [&] { m_oManager.DeleteJoin(5); });
    EXPECT_NE(nullptr, m_oManager.GetJoin(5));
}

TEST_F(ManagerTest, JoinsAreHandedOutAndFreedSlotsReused)
{
    CreateStanding();
    const int32_t a = m_oManager.CreateJoin(1, TEAM_budget);
    const int32_t b = m_oManager.CreateJoinFromDesc(1, "team.name");
    const int32_t c = m_oManager.CreateJoin(2, TEAM_budget);
    EXPECT_EQ(33, a);
    EXPECT_EQ(34, b);
    EXPECT_EQ(35, c);
    EXPECT_EQ(48, m_oManager.GetMaxJoins());
    EXPECT_EQ(100, m_oManager.GetJoin(a)->iGet(EROW_Key, 1));
    EXPECT_STREQ("Delta", m_oManager.GetJoin(b)->szGet(EROW_Key, 4));

    EXPECT_EQ(b, m_oManager.FindJoin("team.name", 1));
    EXPECT_EQ(a, m_oManager.FindJoin("team.budget", 1));
    EXPECT_EQ(0, m_oManager.FindJoin("team.name", 2));
    ExpectReport("desc is null", [&] { EXPECT_EQ(0, m_oManager.FindJoin(nullptr, 1)); });

    m_oManager.DeleteJoin(b);
    EXPECT_EQ(b, m_oManager.CreateJoin(1, TEAM_name));
    EXPECT_EQ(36, m_oManager.CreateJoinFromDesc(-1, nullptr));
    EXPECT_EQ(0, m_oManager.GetJoin(36)->GetLength());

    // Sixteen more joins grow the table by sixteen entries.
    for (int32_t i = 0; i < 12; ++i)
        m_oManager.CreateJoin(1, TEAM_name);
    EXPECT_EQ(48, m_oManager.GetMaxJoins());
    EXPECT_EQ(49, m_oManager.CreateJoin(1, TEAM_name));
    EXPECT_EQ(64, m_oManager.GetMaxJoins());
}

TEST_F(ManagerTest, JoinHandleChecks)
{
    CreateStanding();
    const int32_t handle = m_oManager.CreateJoin(1, TEAM_name);
    m_oManager.DeleteJoin(handle);
    DBS_CManager& m = m_oManager;
    const ReportCase cases[] = {
        {"join on a missing database", [&] { EXPECT_EQ(0, m.CreateJoin(9, TEAM_name)); }, "database does not exist"},
        {"desc join on a missing database", [&] { EXPECT_EQ(0, m.CreateJoinFromDesc(0, "team")); },
         "database does not exist"},
        {"desc join without database", [&] { EXPECT_EQ(0, m.CreateJoinFromDesc(-1, "team")); },
         "database does not exist"},
        {"get handle 0", [&] { EXPECT_EQ(nullptr, m.GetJoin(0)); }, "can not get that join (-1)"},
        {"get beyond", [&] { EXPECT_EQ(nullptr, m.GetJoin(49)); }, "can not get that join (48): index too large"},
        {"get deleted", [&] { EXPECT_EQ(nullptr, m.GetJoin(handle)); }, "join (32) does not exist : pointer is null"},
        {"delete handle 0", [&] { m.DeleteJoin(0); }, "can not delete that join (-1)"},
        {"delete beyond", [&] { m.DeleteJoin(1000); }, "can not delete that join (999): index too large"},
        {"delete deleted", [&] { m.DeleteJoin(handle); }, "can not delete that join (32): pointer is null"},
    };
    for (const ReportCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectReport(c.report, c.act);
    }
    // The failed creations took no slot.
    EXPECT_EQ(handle, m_oManager.CreateJoin(1, TEAM_name));
}

TEST_F(ManagerTest, QueriesInTheTableAndInTheFixedSlots)
{
    CreateStanding();
    const int32_t subset = m_oManager.CreateSubset("subset", 1);
    ExpectReport("this is not a database subset", [&] { EXPECT_EQ(-1, m_oManager.CreateQuery(1)); });
    EXPECT_EQ(0, m_oManager.GetNumQueries());

    const int32_t first = m_oManager.CreateQuery(subset);
    const int32_t second = m_oManager.CreateQuery(subset);
    EXPECT_EQ(256, first);
    EXPECT_EQ(257, second);
    EXPECT_EQ(16, m_oManager.GetNumAllocatedQueries());
    m_oManager.DeleteQuery(first);
    EXPECT_EQ(nullptr, m_oManager.GetQuery(first));
    EXPECT_EQ(256, m_oManager.CreateQuery(subset));

    // A query through the manager selects in its subset.
    DBS_CDatabaseSubset* target = m_oManager.GetDatabaseSubset(subset);
    target->SelectTable(TEAM);
    target->SelectAllColumns(TEAM);
    DBS_CQuery* query = m_oManager.GetQuery(256);
    ASSERT_NE(nullptr, query);
    query->AddTable(TEAM);
    query->SelectWhereIntGreaterThan("team.budget", 60);
    query->Execute();
    EXPECT_EQ(2, target->GetTable(TEAM)->GetNumRows());

    ExpectReport("no such query", [&] { EXPECT_EQ(nullptr, m_oManager.GetQuery(3)); });
    m_oManager.ReserveObsoleteQueries();
    EXPECT_EQ(32, m_oManager.GetNumObsoleteQueries());
    EXPECT_EQ(nullptr, m_oManager.GetQuery(3));
    m_oManager.CreateObsoleteQuery(3, subset);
    ASSERT_NE(nullptr, m_oManager.GetQuery(3));
    m_oManager.GetQuery(3)->AddTable(TEAM);
    m_oManager.CreateObsoleteQuery(3, subset); // replaces the query of the slot
    EXPECT_EQ(0, m_oManager.GetQuery(3)->GetNumJoinTables());
    ExpectReport("not enough queries", [&] { m_oManager.CreateObsoleteQuery(32, subset); });
    ExpectReport("not enough queries", [&] { m_oManager.CreateObsoleteQuery(-1, subset); });
    ExpectReport("this is not a database subset", [&] { m_oManager.CreateObsoleteQuery(4, 1); });
    EXPECT_EQ(nullptr, m_oManager.GetQuery(4));
    ExpectReport("no such query", [&] { EXPECT_EQ(nullptr, m_oManager.GetQuery(32)); });
}

TEST_F(ManagerTest, QueryHandleChecks)
{
    CreateStanding();
    const int32_t subset = m_oManager.CreateSubset("subset", 1);
    m_oManager.CreateQuery(subset);
    m_oManager.CreateQuery(subset);
    m_oManager.DeleteQuery(257);
    struct Case
    {
        int32_t handle;
        const char* report;
    };
    for (const Case& c : {Case{255, "wrong query index -1"}, Case{256 + 100, "wrong query index 100 (16)"},
                          Case{257, "wrong query index 1"}})
    {
        SCOPED_TRACE(c.handle);
        ExpectReport(c.report, [&] { m_oManager.DeleteQuery(c.handle); });
        EXPECT_EQ(1, m_oManager.GetNumQueries());
    }
    ExpectReport("wrong query index 100 (16)", [&] { EXPECT_EQ(nullptr, m_oManager.GetQuery(356)); });
}

TEST_F(ManagerTest, DeletingADatabaseTakesWhatStillPointsAtIt)
{
    CreateStanding();
    const int32_t subset = m_oManager.CreateSubset("subset", 1);
    const int32_t nested = m_oManager.CreateSubset("nested", subset);
    const int32_t query = m_oManager.CreateQuery(subset);
    const int32_t nestedQuery = m_oManager.CreateQuery(nested);
    const int32_t join = m_oManager.CreateJoin(1, TEAM_name);
    const int32_t other = m_oManager.CreateJoin(4, TEAM_name);
    m_oManager.ReserveObsoleteQueries();
    m_oManager.CreateObsoleteQuery(0, subset);
    EXPECT_EQ(1, m_oManager.GetTempJoin(1, TEAM_name));

    m_oManager.DeleteDatabase(1);
    twktest::ResetFoundationState();
    EXPECT_EQ(3, m_oManager.GetNumActiveDatabases()); // the standing 2..4
    EXPECT_EQ(0, m_oManager.GetNumQueries());
    EXPECT_EQ(nullptr, m_oManager.GetQuery(query));
    EXPECT_EQ(nullptr, m_oManager.GetQuery(nestedQuery));
    EXPECT_EQ(nullptr, m_oManager.GetQuery(0));
    for (int32_t handle : {join, 1})
    {
        ASSERT_NE(nullptr, m_oManager.GetJoin(handle));
        EXPECT_EQ(nullptr, m_oManager.GetJoin(handle)->GetDatabase());
        EXPECT_EQ(0, m_oManager.GetJoin(handle)->GetLength());
    }
    EXPECT_EQ(m_oManager.GetDatabase(4), m_oManager.GetJoin(other)->GetDatabase());
    // The indices are free again.
    EXPECT_EQ(1, m_oManager.CreateDatabase("new"));
    EXPECT_EQ(5, m_oManager.CreateDatabase("new"));
}
}
