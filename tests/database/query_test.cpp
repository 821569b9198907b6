// Queries: join tables, the node pool and its overflow node, execution with and without kept
// conditions, joins through foreign keys and lists, counts, and the convenience forms.
#include "query_test_support.h"

#include "foundation/cassert.h"

#include <string>
#include <vector>

using namespace querytest;

namespace
{
class QueryTest : public QueryFixture
{
};

TEST_F(QueryTest, WithoutConditionsEveryReachableRowIsSelected)
{
    m_poQuery->AddTable(RIDER);
    m_poQuery->Execute();
    EXPECT_EQ(Keys({1, 2, 3, 5}), Selected(RIDER));
    EXPECT_EQ(Keys({}), Selected(TEAM));
}

TEST_F(QueryTest, JoinTablesSelectTheRowAndWhatItReaches)
{
    struct Case
    {
        const char* name;
        int32_t age;
        Keys riders;
        Keys teams;
    };
    const Case cases[] = {
        {"own row and its team", 30, {1}, {2}},
        {"a null foreign key selects only the own row", 35, {5}, {}},
        {"no row passes", 99, {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DBS_CQuery query(m_poSubset.get());
        m_poSubset->Clear();
        query.AddTable(RIDER);
        query.AddTable("rider.fkIDteam.team");
        EXPECT_EQ(2, query.GetNumJoinTables());
        query.SelectWhereIntEqual("rider.age", c.age);
        query.Execute();
        EXPECT_EQ(c.riders, Selected(RIDER));
        EXPECT_EQ(c.teams, Selected(TEAM));
    }
}

TEST_F(QueryTest, AJoinThroughAListSelectsOneRowPerElement)
{
    struct Case
    {
        int32_t rider;
        Keys teams;
    };
    // Rider 1 lists teams 1 and 2, rider 2 none, rider 3 team 3, rider 5 teams 2, 3 and 1.
    const Case cases[] = {{1, {1, 2}}, {2, {}}, {3, {3}}, {5, {1, 2, 3}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rider);
        DBS_CQuery query(m_poSubset.get());
        m_poSubset->Clear();
        query.AddTable(DBS_CAccessor(m_poSubset.get(), RIDER_ilist_teams, TEAM));
        ASSERT_TRUE(query.GetSourceJoinTable(0)->IsListJoin());
        query.SelectWhereIntEqual("rider.ID", c.rider);
        query.Execute();
        EXPECT_EQ(c.teams, Selected(TEAM));
        EXPECT_EQ(Keys({}), Selected(RIDER));
    }
}

TEST_F(QueryTest, ExecuteAddsToTheSelectionAndResetsOrKeepsTheTree)
{
    m_poQuery->AddTable(RIDER);
    DBS_CCondition* age = m_poQuery->SelectWhereIntEqual("rider.age", 30);
    m_poQuery->Execute(true);
    EXPECT_EQ(Keys({1}), Selected(RIDER));
    EXPECT_EQ(1, m_poQuery->GetNumConditions());

    // Kept: the same tree again with a changed operand; earlier selections stay.
    age->SetInt(22);
    m_poQuery->Execute(true);
    EXPECT_EQ(Keys({1, 3}), Selected(RIDER));

    // Not kept: the pool and the root are reset, so the next execution selects every row.
    m_poQuery->SetRootOperator(ECONDITIONTYPE_Or);
    m_poQuery->Execute(false);
    EXPECT_EQ(0, m_poQuery->GetNumConditions());
    EXPECT_EQ(ECONDITIONTYPE_And, m_poQuery->GetRootOperator()->GetType());
    EXPECT_EQ(0, m_poQuery->GetRootOperator()->GetNumConditions());
    EXPECT_EQ(ECONDITIONTYPE_None, age->GetType());
    m_poSubset->Clear();
    m_poQuery->Execute(false);
    EXPECT_EQ(Keys({1, 2, 3, 5}), Selected(RIDER));
}

TEST_F(QueryTest, ResettingTheConditionsEmptiesTheRootAndKeepsItsKind)
{
    m_poQuery->AddTable(RIDER);
    m_poQuery->SetRootOperator(ECONDITIONTYPE_Or);
    m_poQuery->SelectWhereIntEqual("rider.age", 30);
    m_poQuery->ResetConditions();
    EXPECT_EQ(0, m_poQuery->GetNumConditions());
    EXPECT_EQ(0, m_poQuery->GetRootOperator()->GetNumConditions());
    EXPECT_EQ(ECONDITIONTYPE_Or, m_poQuery->GetRootOperator()->GetType());
    // The returned node serves the new tree only.
    m_poQuery->SelectWhereIntEqual("rider.age", 22);
    m_poQuery->Execute();
    EXPECT_EQ(Keys({3}), Selected(RIDER));
}

TEST_F(QueryTest, RootOperatorAndAttachingForms)
{
    m_poQuery->AddTable(RIDER);
    EXPECT_EQ(m_poQuery->GetRootOperator(), m_poQuery->SetRootOperator(ECONDITIONTYPE_Or));
    DBS_CAccessor join(m_poSubset.get(), RIDER_fkIDteam, TEAM_budget);
    m_poQuery->AddRootCondition(join, ECONDITIONTYPE_Equal, 100);            // rider 3
    m_poQuery->AddConditionOnIds(ECONDITIONTYPE_GreaterThan, 30, RIDER_age); // rider 5
    DBS_CCondition* loose = m_poQuery->AddCondition(join, ECONDITIONTYPE_Equal, EDATATYPE_Int32, 300);
    EXPECT_EQ(2, m_poQuery->GetRootOperator()->GetNumConditions()); // AddCondition does not attach
    EXPECT_EQ(&m_oSource, loose->m_fn_poGetJoin()->GetDatabase());  // rebound to the source
    m_poQuery->Execute();
    EXPECT_EQ(Keys({3, 5}), Selected(RIDER));

    twktest::CapturedLog log;
    EXPECT_EQ(ECONDITIONTYPE_Contains, m_poQuery->SetRootOperator(ECONDITIONTYPE_Contains)->GetType());
    EXPECT_EQ(ECONDITIONTYPE_Equal, m_poQuery->AddOperator(ECONDITIONTYPE_Equal)->GetType());
    EXPECT_EQ(2u, CountOf(log.Text(), "not an operator")) << log.Text();
}

TEST_F(QueryTest, ConvenienceForms)
{
    using Form = DBS_CCondition* (DBS_CQuery::*)(const char*, int32_t);
    struct IntCase
    {
        Form form;
        const char* desc;
        int32_t value;
        Keys expected;
    };
    const IntCase intCases[] = {
        {&DBS_CQuery::SelectWhereIntEqual, "rider.age", 25, {2}},
        {&DBS_CQuery::SelectWhereIntDifferent, "rider.age", 25, {1, 3, 5}},
        {&DBS_CQuery::SelectWhereIntGreaterThan, "rider.age", 25, {1, 5}},
        {&DBS_CQuery::SelectWhereIntLessThan, "rider.age", 25, {3}},
        {&DBS_CQuery::SelectWhereIntHasFlag, "rider.flags", 1, {2}},
    };
    for (const IntCase& c : intCases)
    {
        DBS_CQuery query(m_poSubset.get());
        m_poSubset->Clear();
        query.AddTable(RIDER);
        (query.*c.form)(c.desc, c.value);
        query.Execute();
        EXPECT_EQ(c.expected, Selected(RIDER)) << c.desc << " " << c.value;
    }

    struct OtherCase
    {
        int32_t form; // 0 float greater, 1 text equal, 2 text different
        Keys expected;
    };
    for (const OtherCase& c : {OtherCase{0, {3, 5}}, OtherCase{1, {2}}, OtherCase{2, {1, 3, 5}}})
    {
        DBS_CQuery query(m_poSubset.get());
        m_poSubset->Clear();
        query.AddTable(RIDER);
        if (c.form == 0)
            query.SelectWhereFloatGreaterThan("rider.weight", 61.5f);
        else if (c.form == 1)
            query.SelectWhereStringEqual("rider.name", "anna");
        else
            query.SelectWhereStringDifferent("rider.name", "anna");
        query.Execute();
        EXPECT_EQ(c.expected, Selected(RIDER)) << c.form;
    }
}

TEST_F(QueryTest, CountConditionsUseTheCountsOfTheSameExecution)
{
    m_poQuery->AddTable(RIDER);
    DBS_CAccessor toTeam(&m_oSource, RIDER_fkIDteam, TEAM);
    // Riders whose team has exactly two riders: team 2 has riders 1 and 2.
    m_poQuery->GetRootOperator()->AddCountCondition(toTeam, ECONDITIONTYPE_Equal, 2);
    m_poQuery->Execute(true);
    EXPECT_EQ(Keys({1, 2}), Selected(RIDER));

    // Rider 3 moves to team 2: the next execution counts again before its pass.
    DBS_CAccessor fk(&m_oSource, RIDER_fkIDteam);
    fk.iSet(EROW_Key, 3, 2);
    m_poQuery->GetRootOperator()->GetChild(0)->SetInt(3);
    m_poSubset->Clear();
    m_poQuery->Execute(true);
    EXPECT_EQ(Keys({1, 2, 3}), Selected(RIDER));
}

TEST_F(QueryTest, MisuseIsReportedAndGoesOn)
{
    struct Case
    {
        const char* name;
        void (*act)(DBS_CQuery&);
        const char* report;
    };
    const Case cases[] = {
        {"table after execute",
         [](DBS_CQuery& q) {
             q.AddTable(RIDER);
             q.Execute();
             q.AddTable(RIDER);
             EXPECT_EQ(2, q.GetNumJoinTables());
         },
         "can not add table rider : execute already called once"},
        {"join table from another base",
         [](DBS_CQuery& q) {
             q.AddTable(RIDER);
             q.AddTable(TEAM);
             EXPECT_EQ(2, q.GetNumJoinTables());
         },
         "different base table team:rider"},
        {"condition from another base",
         [](DBS_CQuery& q) {
             q.AddTable(RIDER);
             EXPECT_NE(nullptr, q.AddConditionFromDesc("team.budget", ECONDITIONTYPE_Equal, EDATATYPE_Int32, 1));
         },
         "different base table rider team"},
        {"last table not in the target",
         [](DBS_CQuery& q) {
             q.AddTable(RIDER);
             q.AddTable("rider.ID.race");
             q.Execute();
         },
         "table rider.ID.race not selected in the target"},
        {"execute without join table", [](DBS_CQuery& q) { q.Execute(); }, "no join"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        twktest::ResetFoundationState();
        twktest::CapturedLog log;
        DBS_CQuery query(m_poSubset.get());
        c.act(query);
        EXPECT_TRUE(log.Contains(c.report)) << log.Text();
    }
}

TEST_F(QueryTest, TheNodeBeyondThePoolIsInertAndNeverAttached)
{
    m_poQuery->AddTable(RIDER);
    DBS_CCondition* root = m_poQuery->GetRootOperator();
    // 128 nodes that keep nothing under an Or root: no row passes.
    m_poQuery->SetRootOperator(ECONDITIONTYPE_Or);
    for (int32_t i = 0; i < DBS_MAX_CONDITION; ++i)
        ASSERT_NE(nullptr, root->AddCondition("rider.age", ECONDITIONTYPE_Equal, 1000 + i));
    EXPECT_EQ(DBS_MAX_CONDITION, m_poQuery->GetNumConditions());

    twktest::CapturedLog log;
    DBS_CCondition* extra = root->AddCondition("rider.age", ECONDITIONTYPE_Equal, 30);
    ASSERT_NE(nullptr, extra);
    EXPECT_TRUE(log.Contains("DBS_MAX_CONDITION too small : 128")) << log.Text();
    EXPECT_TRUE(extra->IsOverflowNode());
    EXPECT_TRUE(m_poQuery->IsOwnCondition(extra));
    EXPECT_EQ(DBS_MAX_CONDITION, root->GetNumConditions());
    EXPECT_EQ(0, extra->Evaluate(0)); // set up to match rider 1, and still false
    extra->SetInt(22);
    DBS_CCondition* op = m_poQuery->AddOperator(ECONDITIONTYPE_And);
    EXPECT_EQ(op, op->AddChild(op)); // the overflow node again, not attached to itself
    EXPECT_EQ(0, op->GetNumConditions());

    m_poQuery->Execute();
    EXPECT_EQ(Keys({}), Selected(RIDER));
    // After the reset the pool serves again.
    DBS_CCondition* fresh = m_poQuery->NewCondition();
    EXPECT_FALSE(fresh->IsOverflowNode());
    EXPECT_EQ(1, m_poQuery->GetNumConditions());
}

TEST_F(QueryTest, OnlyItsOwnNodesAreRecognised)
{
    DBS_CCondition* used = m_poQuery->NewCondition();
    DBS_CCondition standalone;
    DBS_CQuery other(m_poSubset.get());
    DBS_CCondition* foreign = other.NewCondition();
    struct Case
    {
        const char* name;
        const DBS_CCondition* node;
        bool own;
    };
    const Case cases[] = {
        {"root", m_poQuery->GetRootOperator(), true},
        {"node in use", used, true},
        {"pool node not handed out", used + 1, false},
        {"node of another query", foreign, false},
        {"node outside any query", &standalone, false},
        {"address inside a node", reinterpret_cast<const DBS_CCondition*>(reinterpret_cast<const char*>(used) + 8),
         false},
        {"null", nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.own, m_poQuery->IsOwnCondition(c.node)) << c.name;
}
}
