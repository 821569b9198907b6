// Condition nodes: comparisons by kind and data type, missing cells, Contains, lists, operators,
// custom filters, attaching children and their refusals.
#include "query_test_support.h"

#include "foundation/cassert.h"

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

using namespace querytest;

namespace
{
struct CompareCase
{
    const char* desc;
    int32_t kind;
    int32_t dataType;
    int32_t iValue;
    float fValue;
    const char* szValue;
    int32_t listIndex;   // -1: not a list condition
    Keys expected;
};

const CompareCase kCompareCases[] = {
    // Integers, every comparison kind.
    {"rider.age", ECONDITIONTYPE_Equal, EDATATYPE_Int32, 30, 0, nullptr, -1, {1}},
    {"rider.age", ECONDITIONTYPE_Different, EDATATYPE_Int32, 30, 0, nullptr, -1, {2, 3, 5}},
    {"rider.age", ECONDITIONTYPE_LessThan, EDATATYPE_Int32, 30, 0, nullptr, -1, {2, 3}},
    {"rider.age", ECONDITIONTYPE_GreaterThan, EDATATYPE_Int32, 30, 0, nullptr, -1, {5}},
    {"rider.age", ECONDITIONTYPE_LessOrEqual, EDATATYPE_Int32, 30, 0, nullptr, -1, {1, 2, 3}},
    {"rider.age", ECONDITIONTYPE_GreaterOrEqual, EDATATYPE_Int32, 30, 0, nullptr, -1, {1, 5}},
    {"rider.age", ECONDITIONTYPE_Contains, EDATATYPE_Int32, 22, 0, nullptr, -1, {3}},
    // HasFlag 4: 6 has it, 3 not, 4 has it, 0 not.
    {"rider.flags", ECONDITIONTYPE_HasFlag, EDATATYPE_Int32, 4, 0, nullptr, -1, {1, 3}},
    // Floats (and a Double column read as float).
    {"rider.weight", ECONDITIONTYPE_Equal, EDATATYPE_Float, 0, 55.0f, nullptr, -1, {2}},
    {"rider.weight", ECONDITIONTYPE_Different, EDATATYPE_Float, 0, 55.0f, nullptr, -1, {1, 3, 5}},
    {"rider.weight", ECONDITIONTYPE_GreaterThan, EDATATYPE_Float, 0, 61.5f, nullptr, -1, {3, 5}},
    {"rider.weight", ECONDITIONTYPE_GreaterOrEqual, EDATATYPE_Float, 0, 61.5f, nullptr, -1, {1, 3, 5}},
    {"rider.speed", ECONDITIONTYPE_LessThan, EDATATYPE_Double, 0, 40.6f, nullptr, -1, {1, 2}},
    // Texts: Equal is byte for byte; the order is the order of the bytes as unsigned values, so
    // "Bob" is below "a" and UTF-8 letters are above every ASCII one.
    {"rider.name", ECONDITIONTYPE_Equal, EDATATYPE_String, 0, 0, "Bob", -1, {3}},
    {"rider.name", ECONDITIONTYPE_Equal, EDATATYPE_String, 0, 0, "bob", -1, {}},
    {"rider.name", ECONDITIONTYPE_Different, EDATATYPE_String, 0, 0, "Bob", -1, {1, 2, 5}},
    {"rider.name", ECONDITIONTYPE_LessThan, EDATATYPE_String, 0, 0, "a", -1, {3}},
    {"rider.name", ECONDITIONTYPE_GreaterThan, EDATATYPE_String, 0, 0, "z", -1, {1, 5}},
    {"rider.name", ECONDITIONTYPE_LessOrEqual, EDATATYPE_String, 0, 0, "anna", -1, {2, 3}},
    {"rider.name", ECONDITIONTYPE_GreaterOrEqual, EDATATYPE_String, 0, 0, "anna", -1, {1, 2, 5}},
    // Contains ignores case (also of letters beyond ASCII) and finds the operand anywhere.
    {"rider.name", ECONDITIONTYPE_Contains, EDATATYPE_String, 0, 0, "MART", -1, {1}},
    {"rider.name", ECONDITIONTYPE_Contains, EDATATYPE_String, 0, 0, "élan", -1, {5}},
    {"rider.name", ECONDITIONTYPE_Contains, EDATATYPE_String, 0, 0, "É", -1, {1, 5}},
    {"rider.name", ECONDITIONTYPE_Contains, EDATATYPE_String, 0, 0, "N", -1, {1, 2, 5}},
    {"rider.name", ECONDITIONTYPE_Contains, EDATATYPE_String, 0, 0, "odiemartin", -1, {}},
    {"rider.name", ECONDITIONTYPE_Contains, EDATATYPE_String, 0, 0, "", -1, {1, 2, 3, 5}},
    // List elements; an element beyond the list (or of an empty list) reads 0.
    {"rider.ilist_teams", ECONDITIONTYPE_Equal, EDATATYPE_Int32, 2, 0, nullptr, 1, {1}},
    {"rider.ilist_teams", ECONDITIONTYPE_Equal, EDATATYPE_Int32, 0, 0, nullptr, 0, {2}},
    {"rider.ilist_teams", ECONDITIONTYPE_HasFlag, EDATATYPE_Int32, 2, 0, nullptr, 0, {3, 5}},
    {"rider.flist_marks", ECONDITIONTYPE_GreaterThan, EDATATYPE_Float, 0, 1.0f, nullptr, 0, {1}},
    {"rider.flist_marks", ECONDITIONTYPE_Equal, EDATATYPE_Float, 0, 2.5f, nullptr, 1, {1}},
    // Through a foreign key; rider 5 has none and reads 0, 0.0 or the empty text.
    {"rider.fkIDteam.team.budget", ECONDITIONTYPE_GreaterThan, EDATATYPE_Int32, 150, 0, nullptr, -1, {1, 2}},
    {"rider.fkIDteam.team.budget", ECONDITIONTYPE_Equal, EDATATYPE_Int32, 0, 0, nullptr, -1, {5}},
    {"rider.fkIDteam.team.name", ECONDITIONTYPE_Equal, EDATATYPE_String, 0, 0, "", -1, {5}},
    {"rider.fkIDteam.team.name", ECONDITIONTYPE_Contains, EDATATYPE_String, 0, 0, "", -1, {1, 2, 3, 5}},
    {"rider.fkIDteam.team.name", ECONDITIONTYPE_Contains, EDATATYPE_String, 0, 0, "RAV", -1, {1, 2}},
};

class ConditionTest : public QueryFixture
{
protected:
    void SetUp() override
    {
        QueryFixture::SetUp();
        m_poQuery->AddTable(RIDER);
    }
};


TEST_F(ConditionTest, ComparisonsByKindAndDataType)
{
    for (const CompareCase& c : kCompareCases)
    {
        SCOPED_TRACE(std::string(c.desc) + " kind " + std::to_string(c.kind) + " " + (c.szValue ? c.szValue : "") +
                     " " + std::to_string(c.iValue) + "/" + std::to_string(c.fValue));
        m_poQuery->ResetConditions();
        DBS_CCondition* node =
            m_poQuery->AddConditionFromDesc(c.desc, c.kind, c.dataType, c.iValue, c.fValue, c.szValue);
        ASSERT_NE(nullptr, node);
        if (c.listIndex >= 0)
        {
            node->SetListIndex(c.listIndex);
            EXPECT_EQ(DBS_DataType::IsFloat(c.dataType) ? EDATATYPE_ListFloat : EDATATYPE_ListInt, node->GetDataType());
        }
        EXPECT_EQ(c.expected, Passing(node));
    }
}

TEST_F(ConditionTest, ContainsLowersWithItsOwnLocaleAndLeavesTheProcessLocale)
{
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    ASSERT_EQ("C", before); // under the C locale towlower would leave 'É' as it is
    DBS_CCondition* node =
        m_poQuery->AddConditionFromDesc("rider.name", ECONDITIONTYPE_Contains, EDATATYPE_String, 0, 0, "élodie");
    EXPECT_EQ(Keys({1}), Passing(node));
    EXPECT_EQ(before, std::setlocale(LC_CTYPE, nullptr));
    // A new operand is lowered again.
    node->SetString("VITAL");
    EXPECT_EQ(Keys({5}), Passing(node));
}

TEST_F(ConditionTest, OperatorsWithoutChildrenAreTrueAndStopAtTheDecidingChild)
{
    for (int32_t kind : {ECONDITIONTYPE_Or, ECONDITIONTYPE_And})
    {
        m_poQuery->ResetConditions();
        EXPECT_EQ(Keys({1, 2, 3, 5}), Passing(m_poQuery->AddOperator(kind)));
    }

    m_poQuery->ResetConditions();
    DBS_CCondition* orNode = m_poQuery->AddOperator(ECONDITIONTYPE_Or);
    orNode->AddCondition("rider.age", ECONDITIONTYPE_LessThan, 23);
    orNode->AddCondition("rider.name", ECONDITIONTYPE_Equal, "anna");
    EXPECT_EQ(Keys({2, 3}), Passing(orNode));

    DBS_CCondition* andNode = m_poQuery->AddOperator(ECONDITIONTYPE_And);
    andNode->AddCondition("rider.age", ECONDITIONTYPE_GreaterThan, 24);
    andNode->AddCondition("rider.weight", ECONDITIONTYPE_LessThan, 70.0f);
    EXPECT_EQ(Keys({1, 2}), Passing(andNode));

    // Nested: (age < 23 or name = anna) and weight < 70.
    DBS_CCondition* both = m_poQuery->AddOperator(ECONDITIONTYPE_And);
    both->AddChild(orNode);
    both->AddCondition("rider.weight", ECONDITIONTYPE_LessThan, 70.0f);
    EXPECT_EQ(Keys({2}), Passing(both));
}

std::vector<int32_t> g_filterKeys;
std::vector<std::string> g_filterNames;
void* g_filterUser = nullptr;

bool RecordingFilter(int32_t _iKey, void* _pUser, const char* _szName)
{
    g_filterKeys.push_back(_iKey);
    g_filterNames.push_back(_szName);
    g_filterUser = _pUser;
    return _iKey != 3;
}

TEST_F(ConditionTest, CustomFilterGetsTheRowKeyAndRunsOnlyWhereNeeded)
{
    g_filterKeys.clear();
    g_filterNames.clear();
    DBS_CCondition::SetScriptFilter(&RecordingFilter);
    int user = 0;
    DBS_CAccessor join(&m_oSource, RIDER_age);

    // Or: the filter sees only the rows the first child did not decide, by key.
    DBS_CCondition* orNode = m_poQuery->AddOperator(ECONDITIONTYPE_Or);
    orNode->AddCondition(join, ECONDITIONTYPE_Equal, 30);
    orNode->AddCustomCondition(join, &user, "pick");
    EXPECT_TRUE(orNode->HasCustomChild());
    EXPECT_EQ(Keys({1, 2, 5}), Passing(orNode));
    EXPECT_EQ(Keys({2, 3, 5}), g_filterKeys);
    EXPECT_EQ("pick", g_filterNames.front());
    EXPECT_EQ(&user, g_filterUser);

    // A normal child after a custom one is attached with a warning.
    twktest::CapturedLog log;
    EXPECT_NE(nullptr, orNode->AddCondition(join, ECONDITIONTYPE_Equal, 22));
    EXPECT_EQ(3, orNode->GetNumConditions());
    EXPECT_TRUE(log.Contains("You're adding a normal condition after a custom condition")) << log.Text();
}

TEST_F(ConditionTest, CustomFilterWithoutScriptSideReportsAndKeepsNothing)
{
    twktest::CapturedLog log;
    DBS_CCondition* node = m_poQuery->AddCustomCondition(DBS_CAccessor(&m_oSource, RIDER_age), nullptr, "x");
    EXPECT_EQ(Keys({}), Passing(node));
    EXPECT_TRUE(log.Contains("no program compiled for function Sys_CustomFilter")) << log.Text();
}

TEST_F(ConditionTest, UnusableNodesReportNoConditionAndAreFalse)
{
    struct Case
    {
        const char* name;
        int32_t kind;
        int32_t dataType;
    };
    const Case cases[] = {
        {"reset node", ECONDITIONTYPE_None, EDATATYPE_Unknown},
        {"unknown data type", ECONDITIONTYPE_Equal, EDATATYPE_Unknown},
        {"unlisted data type", ECONDITIONTYPE_Equal, 7},
        {"unlisted kind", 42, EDATATYPE_Int32},
        {"HasFlag on a float", ECONDITIONTYPE_HasFlag, EDATATYPE_Float},
        {"HasFlag on a text", ECONDITIONTYPE_HasFlag, EDATATYPE_String},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        twktest::ResetFoundationState();
        twktest::CapturedLog log;
        m_poQuery->ResetConditions();
        DBS_CCondition* node = m_poQuery->NewCondition();
        if (c.kind != ECONDITIONTYPE_None)
            node->SetWithDesc("rider.weight", c.kind, c.dataType, 4, 61.5f, "a");
        EXPECT_EQ(Keys({}), Passing(node));
        EXPECT_TRUE(log.Contains("no condition")) << log.Text();
    }
}

TEST_F(ConditionTest, SetUpChecksReportMismatchesAndKeepValues)
{
    struct Case
    {
        const char* desc;
        int32_t dataType;
        const char* report;
    };
    const Case cases[] = {
        {"rider.age", EDATATYPE_String, "age not a string"},
        {"rider.weight", EDATATYPE_Int32, "weight not a int"},
        {"rider.name", EDATATYPE_Float, "name not a float"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.report);
        twktest::CapturedLog log;
        DBS_CCondition* node = m_poQuery->AddConditionFromDesc(c.desc, ECONDITIONTYPE_Equal, c.dataType, 1, 1, "x");
        EXPECT_TRUE(log.Contains(c.report)) << log.Text();
        EXPECT_EQ(c.dataType, node->GetDataType());
    }
    twktest::CapturedLog quiet;
    m_poQuery->AddConditionFromDesc("rider.ilist_teams", ECONDITIONTYPE_Equal, EDATATYPE_Int32, 1, 0);
    m_poQuery->AddConditionFromDesc("rider.speed", ECONDITIONTYPE_Equal, EDATATYPE_Float, 0, 1);
    EXPECT_FALSE(quiet.Contains("ASSERT")) << quiet.Text();
}

TEST_F(ConditionTest, OperandSettersReportAnotherKindAndStoreAllTheSame)
{
    DBS_CCondition* text = m_poQuery->AddConditionFromDesc("rider.name", ECONDITIONTYPE_Equal, EDATATYPE_String, 0, 0, "Bob");
    {
        twktest::CapturedLog log;
        text->SetInt(7);
        EXPECT_TRUE(log.Contains("DBS : Bad parameters !"));
        EXPECT_EQ(7, text->GetInt());
    }
    text->SetString(nullptr);
    EXPECT_STREQ("Bob", text->GetString());
    text->SetString("a much longer text than the first one was");
    EXPECT_STREQ("a much longer text than the first one was", text->GetString());

    DBS_CCondition* number = m_poQuery->AddConditionFromDesc("rider.age", ECONDITIONTYPE_Equal, EDATATYPE_Int32, 30);
    {
        twktest::CapturedLog log;
        number->SetFloat(2.5f);
        number->SetString("x");
        EXPECT_EQ(2u, CountOf(log.Text(), "DBS : Bad parameters !")) << log.Text();
    }
    {
        twktest::CapturedLog log;
        number->SetListIndex(-1);
        EXPECT_TRUE(log.Contains("wrong list index"));
        EXPECT_EQ(EDATATYPE_Int32, number->GetDataType());
        text->SetListIndex(2);
        EXPECT_TRUE(log.Contains("not a list"));
        EXPECT_EQ(EDATATYPE_String, text->GetDataType());
        EXPECT_EQ(2, text->GetListIndex());
    }
    number->SetInt(25);
    EXPECT_EQ(Keys({2}), Passing(number));
}

TEST_F(ConditionTest, AddChildRefusesNullFullForeignAndCycles)
{
    DBS_CCondition* root = m_poQuery->GetRootOperator();
    DBS_CCondition* leaf = m_poQuery->AddConditionFromDesc("rider.age", ECONDITIONTYPE_Equal, EDATATYPE_Int32, 30);
    {
        twktest::CapturedLog log;
        EXPECT_EQ(nullptr, root->AddChild(nullptr));
        EXPECT_TRUE(log.Contains("null condition"));
    }
    {
        // The same node may be attached again; the 129th child of one operator is refused.
        twktest::CapturedLog log;
        for (int32_t i = 0; i < DBS_MAX_CONDITION; ++i)
            ASSERT_EQ(leaf, root->AddChild(leaf));
        EXPECT_EQ(nullptr, root->AddChild(leaf));
        EXPECT_EQ(DBS_MAX_CONDITION, root->GetNumConditions());
        EXPECT_TRUE(log.Contains("DBS_MAX_CONDITION too small 128")) << log.Text();
    }
    m_poQuery->SetRootOperator(ECONDITIONTYPE_And);
    root->Reset();
    root->SetType(ECONDITIONTYPE_And);

    DBS_CQuery other(m_poSubset.get());
    DBS_CCondition* foreign = other.AddOperator(ECONDITIONTYPE_Or);
    DBS_CCondition standalone;
    DBS_CCondition* unused = leaf + 5; // a pool node not handed out
    for (DBS_CCondition* bad : {foreign, &standalone, unused})
    {
        twktest::CapturedLog log;
        EXPECT_EQ(nullptr, root->AddChild(bad));
        EXPECT_TRUE(log.Contains("condition of another query")) << log.Text();
    }
    EXPECT_EQ(0, root->GetNumConditions());

    DBS_CCondition* outer = root->AddOperator(ECONDITIONTYPE_Or);
    DBS_CCondition* inner = outer->AddOperator(ECONDITIONTYPE_And);
    for (auto [parent, child] : {std::pair{inner, outer}, std::pair{inner, root}, std::pair{outer, outer}})
    {
        twktest::CapturedLog log;
        EXPECT_EQ(nullptr, parent->AddChild(child));
        EXPECT_TRUE(log.Contains("condition cycle")) << log.Text();
    }
    EXPECT_EQ(Keys({1, 2, 3, 5}), Passing(root));
}

TEST_F(ConditionTest, ResetEmptiesTheNodeAndDetachesChildren)
{
    DBS_CCondition* op = m_poQuery->AddOperator(ECONDITIONTYPE_Or);
    DBS_CCondition* child = op->AddCondition("rider.name", ECONDITIONTYPE_Equal, "Bob");
    child->SetListIndex(0);
    op->Reset();
    EXPECT_EQ(ECONDITIONTYPE_None, op->GetType());
    EXPECT_EQ(EDATATYPE_Unknown, op->GetDataType());
    EXPECT_EQ(0, op->GetNumConditions());
    EXPECT_EQ(nullptr, op->GetChild(0));
    EXPECT_EQ(ECONDITIONTYPE_Equal, child->GetType()); // detached, not reset
    child->Reset();
    EXPECT_EQ(nullptr, child->GetString());
    EXPECT_EQ(0, child->GetListIndex());
    twktest::CapturedLog log;
    EXPECT_EQ(0, child->Evaluate(0));
    EXPECT_TRUE(log.Contains("no condition"));
}
}
