// Formula libraries: loading, every operator and node kind, random draws, errors and the trace.
#include "database/ccaracmanager.h"
#include "database/irs2_craceinstructions.h"
#include "database/xmlfunction.h"
#include "database/xmlfunctionlib.h"
#include "dbs_file_test_support.h"
#include "foundation/random_cgenerator.h"
#include "local_database_provider.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <deque>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

namespace
{
using Variables = std::vector<std::pair<const char*, float>>;

std::string Fixture(const std::string& name)
{
    return std::string(TWK_TEST_DATA_DIR) + "/formulas/" + name;
}

// A library whose draws the test scripts; it records the bounds it was asked for.
class ScriptedLib final : public XmlFunctionLib
{
public:
    using XmlFunctionLib::XmlFunctionLib;
    float RandomFloat(float min, float max) override
    {
        floatCalls.emplace_back(min, max);
        const float draw = floatDraws.empty() ? min : floatDraws.front();
        if (!floatDraws.empty())
            floatDraws.pop_front();
        return draw;
    }
    int32_t RandomInt(int32_t min, int32_t max) override
    {
        intCalls.emplace_back(min, max);
        return min;
    }
    std::deque<float> floatDraws;
    std::vector<std::pair<float, float>> floatCalls;
    std::vector<std::pair<int32_t, int32_t>> intCalls;
};

struct EvalCase
{
    const char* function;
    Variables variables;
    float expected;
    const char* report; // "" when the case reports nothing
};

class FormulaTest : public dbtest::LoggedTest
{
protected:
    void SetUp() override
    {
        LoggedTest::SetUp();
        Random_SeedSharedGenerator(1234);
    }
    void TearDown() override
    {
        Random_ResetSharedGenerator();
        LoggedTest::TearDown();
    }
    // A fresh log and fresh report counts, for one case of a table.
    void RestartLog()
    {
        m_oCapture.reset();
        twktest::ResetFoundationState();
        m_oCapture.emplace();
    }
    bool Reported() const { return Logged("ASSERT"); }

    static float Run(XmlFunctionLib& lib, const char* function, const Variables& variables)
    {
        for (const char* name : {"a", "b", "x", "t", "w"})
            *lib.GetVariable(name) = 0.0f;
        for (const auto& [name, value] : variables)
            *lib.GetVariable(name) = value;
        XmlFunction* node = lib.GetFunction(function);
        return node ? node->Compute() : -12345.0f;
    }

    // Each case with a fresh log: its value, and its report or none.
    template <size_t N>
    void CheckCases(XmlFunctionLib& lib, const EvalCase (&cases)[N])
    {
        for (const EvalCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.function) + " " +
                         (c.variables.empty() ? "" : std::to_string(c.variables.back().second)));
            RestartLog();
            EXPECT_FLOAT_EQ(c.expected, Run(lib, c.function, c.variables));
            if (*c.report)
                EXPECT_TRUE(Logged(std::string("ASSERT ! ") + c.report)) << m_oCapture->Text();
            else
                EXPECT_FALSE(Reported()) << m_oCapture->Text();
        }
    }
};

TEST_F(FormulaTest, OperatorsEvaluateOverTheirOperands)
{
    XmlFunctionLib lib;
    ASSERT_TRUE(lib.LoadFile(Fixture("operators.xml")));
    EXPECT_EQ("operators", lib.GetName());
    EXPECT_EQ(23u, lib.GetNumFunctions());
    ASSERT_FALSE(Reported()) << m_oCapture->Text();

    const float nan = std::nanf("");
    const EvalCase cases[] = {
        {"add", {{"a", 1}, {"b", 2}}, 3, ""},
        {"add_none", {}, 0, ""},
        {"multiply", {{"a", 3}, {"b", 4}}, 12, ""},
        {"multiply_none", {}, 1, ""},
        {"min", {{"a", 3}, {"b", -2}}, -2, ""}, // the threshold takes no part
        {"min_none", {}, 0, "No operand with Min operator"},
        {"max", {{"a", 3}, {"b", -2}}, 3, ""},
        {"max_none", {}, 0, "No operand with Max operator"},
        {"if", {{"x", 0}}, 20, ""},
        {"if", {{"x", -0.0f}}, 20, ""},
        {"if", {{"x", 0.5f}}, 10, ""},
        {"if", {{"x", nan}}, 10, ""},
        {"if_two", {{"x", 0}, {"a", 1}}, 20, "Operator If can handle only one operand: current number=2"},
        {"if_none", {}, 0, "Operator If can handle only one operand: current number=0"},
        {"switch", {{"x", 1}}, 10, ""},
        {"switch", {{"x", 2}}, 20, ""},
        {"switch", {{"x", 1.9999f}}, 99, ""},
        {"between", {{"x", 5}}, 0.5f, ""},
        {"between", {{"x", -3}}, 0, ""},
        {"between", {{"x", 35}}, 2, ""},
        {"between", {{"x", 25}}, 1.5f, ""},
        {"between", {{"x", 10}}, 1, ""},
        {"between", {{"x", 20}}, 1, ""},
        {"between", {{"x", 15}}, 0, "No available range have been found in the 'between' operator"},
        {"between", {{"x", nan}}, 0, "No available range have been found in the 'between' operator"},
        {"get_between", {{"t", 0.25f}, {"a", 4}, {"b", 8}}, 5, ""},
        {"get_between_two", {{"a", 1}, {"b", 2}}, 0,
         "Operator Get Between can handle only three operands: current number=2"},
        {"ponderate", {{"w", 3}, {"a", 4}, {"b", 8}}, 7, ""},
        {"ponderate", {{"w", 0}, {"a", 4}, {"b", 8}}, 4, ""},
        {"ponderate_zero", {{"a", 4}, {"b", 8}}, 0, "Sum of weights in ponderate operator = ZERO"},
        {"ponderate_short", {{"a", 4}}, 0, "There must be 2 operands in the ponderate operator, current number=1"},
        {"scaled", {{"a", 1}, {"b", 4}}, 6, ""},
        {"no_operator", {{"a", 1}, {"b", 4}}, 0, ""},
        {"nested", {{"a", 1}, {"b", 2}, {"x", 4}}, 24, ""},
        {"unset", {}, 0, ""},
        {"ignored_tags", {{"a", 5}}, 5, ""},
    };
    CheckCases(lib, cases);
}

TEST_F(FormulaTest, NamesKeepTheirBlanks)
{
    // The XML reader keeps attribute values as written, blanks included.
    XmlFunctionLib lib;
    ASSERT_TRUE(lib.LoadText("<function_lib name=' lib  one '><function name='two  spaces'>"
                             "<operator type='add'/><variable name=' a '/></function></function_lib>"));
    EXPECT_EQ(" lib  one ", lib.GetName());
    EXPECT_EQ((std::vector<std::string>{"two  spaces"}), lib.GetFunctionNames());
    *lib.GetVariable(" a ") = 3.0f;
    EXPECT_FLOAT_EQ(3.0f, lib.GetFunction("two  spaces")->Compute());
}

TEST_F(FormulaTest, VariablesAreCreatedOnceAndStayInPlace)
{
    XmlFunctionLib lib;
    float* a = lib.GetVariable("a");
    EXPECT_EQ(0.0f, *a);
    for (int i = 0; i < 100; ++i)
        lib.GetVariable("v" + std::to_string(i));
    EXPECT_EQ(a, lib.GetVariable("a"));
}

TEST_F(FormulaTest, RandomNodesAndOperatorsDrawFromTheLibrary)
{
    ScriptedLib lib;
    ASSERT_TRUE(lib.LoadFile(Fixture("random.xml")));

    lib.floatDraws = {3.5f};
    EXPECT_FLOAT_EQ(7.0f, Run(lib, "random", {})); // coeff 2
    EXPECT_EQ((std::pair<float, float>(2, 5)), lib.floatCalls.back());

    EXPECT_FLOAT_EQ(3.0f, Run(lib, "random_int", {}));
    EXPECT_EQ((std::pair<int32_t, int32_t>(3, 9)), lib.intCalls.back());

    // Probabilities 0.2, 0.3, 0.5 over the outputs 1, 2, 3.
    const std::pair<float, float> draws[] = {{0.1f, 1}, {0.2f, 1}, {0.45f, 2}, {0.5f, 2}, {0.9f, 3}, {1.0f, 3}, {0.0f, 1}};
    for (const auto& [draw, output] : draws)
    {
        lib.floatDraws = {draw};
        EXPECT_FLOAT_EQ(output, Run(lib, "proba", {})) << draw;
        EXPECT_EQ((std::pair<float, float>(0, 1)), lib.floatCalls.back());
    }

    // random_between: the operand is clamped to the ranges, the matching range's outputs drawn.
    const std::pair<float, std::pair<float, float>> between[] = {{35, {1, 2}}, {-3, {0, 1}}, {5, {0, 1}}, {25, {1, 2}}};
    for (const auto& [x, bounds] : between)
    {
        lib.floatDraws = {bounds.second};
        EXPECT_FLOAT_EQ(bounds.second, Run(lib, "random_between", {{"x", x}})) << x;
        EXPECT_EQ(bounds, lib.floatCalls.back()) << x;
    }
    const size_t calls = lib.floatCalls.size();
    EXPECT_FLOAT_EQ(0.0f, Run(lib, "random_between", {{"x", 15}}));
    EXPECT_EQ(calls, lib.floatCalls.size());
    EXPECT_TRUE(Logged("No available range have been found in the 'random_between' operator"));

    // random_between_int: outputs truncated to integers.
    const std::pair<float, std::pair<int32_t, int32_t>> betweenInt[] = {{5, {0, 10}}, {25, {10, 20}}, {40, {10, 20}}};
    for (const auto& [x, bounds] : betweenInt)
    {
        EXPECT_FLOAT_EQ(static_cast<float>(bounds.first), Run(lib, "random_between_int", {{"x", x}})) << x;
        EXPECT_EQ(bounds, lib.intCalls.back()) << x;
    }
    EXPECT_FLOAT_EQ(0.0f, Run(lib, "random_between_int", {{"x", 15}}));
    EXPECT_TRUE(Logged("No available range have been found in the 'random_between_int' operator"));

    // Outputs beyond the integer range draw between its ends.
    ScriptedLib wide;
    ASSERT_TRUE(wide.LoadText("<function_lib><function name='f'><operator type='random_between_int'>"
                              "<range min='0' max='1' min_output='-1e30' max_output='1e30'/></operator>"
                              "<variable name='x'/></function></function_lib>"));
    Run(wide, "f", {});
    EXPECT_EQ((std::pair<int32_t, int32_t>(INT32_MIN, INT32_MAX)), wide.intCalls.back());
}

TEST_F(FormulaTest, RandomIntDrawsMinPlusTheSharedDrawModuloTheCount)
{
    struct Case
    {
        int32_t min, max, low;
        uint32_t count; // 0: every 32-bit value
    };
    const Case cases[] = {
        {1, 6, 1, 6}, {6, 1, 1, 6}, {5, 5, 5, 1}, {-3, 3, -3, 7}, {3, -3, -3, 7}, {4, 3, 3, 2}, {INT_MIN, INT_MAX, INT_MIN, 0},
    };
    XmlFunctionLib lib;
    for (const Case& c : cases)
    {
        Random_SeedSharedGenerator(77);
        Random_CMersenneTwister reference(77);
        for (int i = 0; i < 20; ++i)
        {
            const uint32_t draw = reference.uiGet();
            const uint32_t offset = c.count == 0 ? draw : draw % c.count;
            EXPECT_EQ(static_cast<int32_t>(static_cast<uint32_t>(c.low) + offset), lib.RandomInt(c.min, c.max))
                << c.min << ".." << c.max;
        }
    }
    std::set<int32_t> seen;
    for (int i = 0; i < 300; ++i)
        seen.insert(lib.RandomInt(3, 1));
    EXPECT_EQ((std::set<int32_t>{1, 2, 3}), seen);
    EXPECT_FALSE(Reported());
}

TEST_F(FormulaTest, RandomFloatStaysWithinBoundsGivenInEitherOrder)
{
    XmlFunctionLib lib;
    for (int i = 0; i < 200; ++i)
    {
        const float forward = lib.RandomFloat(2, 5);
        const float reversed = lib.RandomFloat(5, 2);
        EXPECT_TRUE(forward >= 2 && forward <= 5) << forward;
        EXPECT_TRUE(reversed >= 2 && reversed <= 5) << reversed;
    }
    EXPECT_EQ(3.0f, lib.RandomFloat(3, 3));

    // The same seed gives the same formula values.
    XmlFunctionLib first;
    ASSERT_TRUE(first.LoadFile(Fixture("random.xml")));
    Random_SeedSharedGenerator(99);
    std::vector<float> values;
    for (int i = 0; i < 5; ++i)
        values.push_back(first.GetFunction("proba")->Compute() + first.GetFunction("random")->Compute());
    Random_SeedSharedGenerator(99);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(values[i], first.GetFunction("proba")->Compute() + first.GetFunction("random")->Compute());
}

// ---- Inputs of the rider -----------------------------------------------------------------------

constexpr const char* LOCAL_DATABASE = "database 200\n"
                                       "table \"STA_simulate_order\" 134 17\n"
                                       "column \"IDsimulate_order\" 0 Int32\n"
                                       "column \"gene_sz_name\" 16 String\n"
                                       "row 5 \"ATTACK\"\n"
                                       "row 21 \"FOLLOW\"\n"
                                       "table \"STA_weather\" 150 2\n"
                                       "column \"IDweather\" 0 Int32\n"
                                       "column \"CONSTANT\" 1 String\n"
                                       "row 1 \"SUN\"\n"
                                       "row 2 \"RAIN\"\n";

TEST_F(FormulaTest, RiderInputsAreReadFromTheHoldersTheCallerFills)
{
    auto database = dbtest::Build(LOCAL_DATABASE);
    dbtest::LocalDatabaseProvider provider(database.get());
    XmlFunctionLib lib(1);
    ASSERT_TRUE(lib.LoadFile(Fixture("inrace.xml")));
    EXPECT_FALSE(Logged("ATTACK was not found"));
    EXPECT_TRUE(Logged("ASSERT ! DANCE was not found in STA_simulate_order table <inrace_order> tag"));

    // Characteristics.
    RestartLog();
    EXPECT_FLOAT_EQ(0.0f, lib.GetFunction("sprint")->Compute());
    EXPECT_TRUE(Logged("ASSERT ! Carac not found !"));
    lib.GetCaracManager()->m_fn_vSetRaceCarac(ECarac_SP, 4.0f);
    lib.GetCaracManager()->m_fn_vSetRaceCarac(ECarac_PL, 1.0f);
    lib.GetCaracManager()->m_fn_vSetRaceCarac(ECarac_MO, 2.0f);
    EXPECT_FLOAT_EQ(8.0f, lib.GetFunction("sprint")->Compute());
    EXPECT_FLOAT_EQ(3.0f, lib.GetFunction("flat_mountain")->Compute());

    // Orders: the default instructions hold only order 21.
    IRS2_CRaceInstructions& instructions = *lib.GetRaceInstructions();
    EXPECT_EQ(7, instructions.GetTactic());
    EXPECT_EQ((std::vector<int32_t>{21}), instructions.GetOrders());
    EXPECT_FLOAT_EQ(0.0f, lib.GetFunction("attack")->Compute());
    instructions.SetOrders({21, 5});
    EXPECT_FLOAT_EQ(5.0f, lib.GetFunction("attack")->Compute());
    instructions.SetOrders({0, 5, 21});
    EXPECT_FLOAT_EQ(0.0f, lib.GetFunction("unknown_order")->Compute());

    // Tactic: never multiplied.
    EXPECT_FLOAT_EQ(7.0f, lib.GetFunction("tactic")->Compute());
    instructions.SetTactic(3);
    RestartLog();
    EXPECT_FLOAT_EQ(3.0f, lib.GetFunction("tactic")->Compute());
    EXPECT_FALSE(Reported());
    EXPECT_FLOAT_EQ(3.0f, lib.GetFunction("tactic_coeff")->Compute());
    EXPECT_TRUE(Logged("ASSERT ! It doesn't mean anything to put a coeff attribute in <inrace_tactic> tag"));

    // Switch constants resolved to keys at load: RAIN is key 2; SNOW is no row and adds no case.
    const std::pair<float, float> weather[] = {{2, 7}, {1, 1}, {0, 1}, {3, 1}};
    for (const auto& [x, output] : weather)
        EXPECT_FLOAT_EQ(output, Run(lib, "weather", {{"x", x}})) << x;
}

TEST_F(FormulaTest, OrdersAndConstantsWithoutLocalDatabaseResolveToNothing)
{
    XmlFunctionLib lib;
    ASSERT_TRUE(lib.LoadFile(Fixture("inrace.xml")));
    EXPECT_TRUE(Logged("ASSERT ! ATTACK was not found in STA_simulate_order table <inrace_order> tag"));
    lib.GetRaceInstructions()->SetOrders({5, 21});
    EXPECT_FLOAT_EQ(0.0f, lib.GetFunction("attack")->Compute());
    EXPECT_FLOAT_EQ(1.0f, Run(lib, "weather", {{"x", 2}}));
}

TEST_F(FormulaTest, ChildLibrariesAreSeparateAndNotSearched)
{
    XmlFunctionLib lib;
    ASSERT_TRUE(lib.LoadFile(Fixture("nested.xml")));
    EXPECT_EQ("root", lib.GetName());
    EXPECT_EQ((std::vector<std::string>{"team"}), lib.GetChildLibNames());
    EXPECT_EQ((std::vector<std::string>{"top"}), lib.GetFunctionNames());
    XmlFunctionLib* team = lib.GetChildLib("team");
    ASSERT_NE(nullptr, team);
    EXPECT_EQ("team", team->GetName());

    *lib.GetVariable("a") = 1.0f;
    *team->GetVariable("a") = 2.0f;
    EXPECT_FLOAT_EQ(2.0f, team->GetFunction("value")->Compute());
    EXPECT_FLOAT_EQ(4.0f, lib.GetFunction("top")->Compute());

    EXPECT_EQ(nullptr, team->GetFunction("other")); // the second library of that name was dropped
    EXPECT_TRUE(Logged("ASSERT ! function other not found in the xml lib"));
    EXPECT_EQ(nullptr, lib.GetFunction("value"));
    EXPECT_EQ(nullptr, lib.GetChildLib("nope"));
    EXPECT_TRUE(Logged("ASSERT ! child lib nope not found in the xml lib"));
}

TEST_F(FormulaTest, FilesThatCannotBeParsedAreRefused)
{
    twktest::TempDir dir;
    const std::string folder = dir.File("formulas");
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(Fixture("operators.xml"), folder + "/Operators.xml");

    struct Case
    {
        std::string path;
        bool loads;
    };
    const Case cases[] = {
        {Fixture("broken.xml"), false},
        {Fixture("absent.xml"), false},
        {folder, false}, // a folder, not a file
        {folder + "/OPERATORS.XML", true}, // found whatever the case
        {dir.File("formulas\\Operators.xml"), true},
    };
    for (const Case& c : cases)
    {
        RestartLog();
        XmlFunctionLib lib;
        EXPECT_EQ(c.loads, lib.LoadFile(c.path)) << c.path;
        EXPECT_EQ(!c.loads, Logged(c.path + " can't be loaded")) << c.path;
        EXPECT_EQ(c.loads, lib.GetNumFunctions() > 0) << c.path;
    }

    XmlFunctionLib empty;
    EXPECT_FALSE(empty.LoadText("<!-- nothing -->", "comment only"));
    EXPECT_TRUE(Logged("comment only can't be loaded"));
}

TEST_F(FormulaTest, LibraryNamesFromDataArePlainNamesInsideTheirFolder)
{
    twktest::TempDir dir;
    std::filesystem::create_directory(dir.File("formulas"));
    std::filesystem::copy_file(Fixture("operators.xml"), dir.File("formulas/ops.xml"));
    twktest::WriteFile(dir.File("outside.xml"), "<function_lib><function name=\"f\"/></function_lib>");

    const std::pair<const char*, bool> names[] = {
        {"ops.xml", true},         {"../outside.xml", false}, {"..\\outside.xml", false},
        {"sub/ops.xml", false},    {"", false},               {"..", false},
    };
    for (const auto& [name, loads] : names)
    {
        RestartLog();
        XmlFunctionLib lib;
        EXPECT_EQ(loads, lib.LoadFileInFolder(dir.File("formulas"), name)) << name;
        EXPECT_EQ(!loads, Logged("is not a plain file name")) << name;
    }
}

struct LoadCase
{
    const char* xml;
    const char* report;
};

TEST_F(FormulaTest, FaultyElementsAreReportedAndSkipped)
{
    const LoadCase cases[] = {
        {"<function_lib><bogus/></function_lib>", "tag <bogus> invalid as a <function_lib> child"},
        {"<function_lib><function name='f'><operator type='add'/><operator type='multiply'/></function></function_lib>",
         "Only one operator is allowed in <function> tag"},
        {"<function_lib><function name='f'><operator/></function></function_lib>", "No type specified in the <operator> tag"},
        {"<function_lib><function name='f'><operator type='divide'/></function></function_lib>",
         "No operator found with the type divide"},
        {"<function_lib><function name='f'><variable/></function></function_lib>", "'name' attribute not found in <variable> tag"},
        {"<function_lib><function name='f'><inrace_charac/></function></function_lib>",
         "'name' attribute not found in <inrace_charac> tag"},
        {"<function_lib><function name='f'><inrace_charac name='sp'/></function></function_lib>", "charac sp not found in code"},
        {"<function_lib><function name='f'><random min='1'/></function></function_lib>",
         "please check 'min' and 'max' attributes in <random> tag"},
        {"<function_lib><function name='f'><random_int max='1'/></function></function_lib>",
         "please check 'min' and 'max' attributes in <random_int> tag"},
        {"<function_lib><function name='f'><random_proba><p value='1'/></random_proba></function></function_lib>",
         "Invalid tag <p> in rand_proba"},
        {"<function_lib><function name='f'><random_proba><proba value='0.4' output='1'/><proba value='0.5'/>"
         "</random_proba></function></function_lib>",
         "Sum of probabilities is 0.900 != 1, in select operator"},
        {"<function_lib><function name='f'><inrace_order/></function></function_lib>",
         "'name' attribute not found in <inrace_order> tag"},
        {"<function_lib><function name='f'><operator type='min'><limit/></operator></function></function_lib>",
         "Invalid tag <limit> in Min operator"},
        {"<function_lib><function name='f'><operator type='max'><limit/></operator></function></function_lib>",
         "Invalid tag <limit> in Max operator"},
        {"<function_lib><function name='f'><operator type='if'><maybe/></operator></function></function_lib>",
         "Invalid tag <maybe> in if operator"},
        {"<function_lib><function name='f'><operator type='switch'><other/></operator></function></function_lib>",
         "Invalid tag <other> in switch operator"},
        {"<function_lib><function name='f'><operator type='switch'><case output='1'/></operator></function></function_lib>",
         "no 'constant' or 'value' attribute in <case> tag"},
        {"<function_lib><function name='f'><operator type='switch'><case value='1'/></operator></function></function_lib>",
         "no 'ouput' attribute in <case> tag"},
        {"<function_lib><function name='f'><operator type='switch'><default/></operator></function></function_lib>",
         "No output attribute in <default> tag"},
        {"<function_lib><function name='f'><operator type='switch'><case constant='RAIN' output='1'/></operator>"
         "</function></function_lib>",
         "'constant' attribute in <case> tag BUT no 'constant_table' attribute in switch operator"},
        {"<function_lib><function name='f'><operator type='switch' constant_table='STA_weather.CONSTANT.STA_weather'>"
         "<case constant='RAIN' output='1'/></operator></function></function_lib>",
         "constant_table STA_weather.CONSTANT.STA_weather is not a table name"},
        {"<function_lib><function name='f'><operator type='between'><zone/></operator></function></function_lib>",
         "Invalid tag <zone> in Between operator"},
        {"<function_lib><function name='f'><operator type='random_between'><range min='0' max='1' min_output='0'/>"
         "</operator></function></function_lib>",
         "check the following attributes in <range> tag: min max min_output max_output"},
        {"<function_lib><function name='f'><operator type='ponderate'><w/></operator></function></function_lib>",
         "Invalid tag <w> in Ponderate operator"},
        {"<function_lib><function name='f'><operator type='ponderate'><weight/></operator></function></function_lib>",
         "please use 'value' or 'variable' attribute in <weight> tag"},
    };
    auto database = dbtest::Build(LOCAL_DATABASE);
    dbtest::LocalDatabaseProvider provider(database.get());
    for (const LoadCase& c : cases)
    {
        SCOPED_TRACE(c.xml);
        RestartLog();
        XmlFunctionLib lib;
        ASSERT_TRUE(lib.LoadText(c.xml));
        EXPECT_TRUE(Logged(std::string("ASSERT ! ") + c.report)) << m_oCapture->Text();
    }
}

TEST_F(FormulaTest, FaultyElementsLeaveTheDocumentedDefaults)
{
    auto database = dbtest::Build(LOCAL_DATABASE);
    dbtest::LocalDatabaseProvider provider(database.get());
    XmlFunctionLib lib;
    ASSERT_TRUE(lib.LoadText(
        "<function_lib>"
        "<function name='dup'><operator type='add'/><variable name='a'/></function>"
        "<function name='dup'><operator type='multiply'/></function>"
        "<function name='two_ops'><operator type='add'/><operator type='multiply'/><variable name='a'/><variable name='b'/></function>"
        "<function name='unknown_op'><operator type='divide'/><variable name='a'/></function>"
        "<function name='no_var'><operator type='add'/><variable/></function>"
        "<function name='bad_charac'><operator type='add'/><inrace_charac name='XX'/></function>"
        "<function name='half_random'><operator type='add'/><random min='4'/></function>"
        "<function name='half_random_int'><operator type='add'/><random_int min='4'/></function>"
        "<function name='empty_proba'><operator type='add'/><random_proba/></function>"
        "<function name='if_default'><operator type='if'><true/></operator><variable name='a'/></function>"
        "<function name='partial_range'><operator type='between'><range min='0' max='10' min_output='0'/>"
        "<range min='0' max='10' min_output='5' max_output='6'/></operator><variable name='a'/></function>"
        "<function name='long_table'><operator type='switch' constant_table='" + std::string(1001, 'T') + "'>"
        "<case constant='RAIN' output='4'/><default output='9'/></operator><variable name='a'/></function>"
        "</function_lib>"));
    EXPECT_TRUE(Logged("ASSERT ! We cant have duplicate function"));
    EXPECT_TRUE(Logged("ASSERT ! constant_table string is too long"));
    EXPECT_EQ(11u, lib.GetNumFunctions());

    lib.GetCaracManager()->m_fn_vSetRaceCarac(ECarac_SP, 6.5f); // an unknown code reads SP
    const EvalCase cases[] = {
        {"dup", {{"a", 5}}, 5, ""},
        {"two_ops", {{"a", 2}, {"b", 3}}, 5, ""},
        {"unknown_op", {{"a", 2}}, 0, ""},
        {"no_var", {}, 0, "No pointer on variable value"},
        {"bad_charac", {}, 6.5f, ""},
        {"half_random", {}, 0, ""}, // bounds stay 0
        {"half_random_int", {}, 0, ""},
        {"empty_proba", {}, 0, ""},
        {"if_default", {{"a", 1}}, 0, ""},
        {"partial_range", {{"a", 5}}, 5.5f, ""},
        {"long_table", {{"a", 2}}, 9, ""},
    };
    CheckCases(lib, cases);
}

// ---- Trace -------------------------------------------------------------------------------------

TEST_F(FormulaTest, TraceFramesLoggedNodesAndDetailsLevelTwo)
{
    const char* xml = "<function_lib>"
                      "<function name='f' log='2' coeff='2'><operator type='add'/>"
                      "<variable name='a' log='2'/><variable name='b'/></function>"
                      "<function name='g' log='2'><operator type='ponderate'><weight value='1'/><weight value='3'/>"
                      "</operator><variable name='a'/><variable name='b'/></function>"
                      "<function name='h' log='2'><operator type='max'><threshold output='1'/></operator>"
                      "<variable name='a'/><random_int min='4' max='4' log='2' coeff='2'/></function>"
                      "<function name='k' log='2'><operator type='between'>"
                      "<range min='0' max='10' min_output='0' max_output='1'/></operator><variable name='b'/></function>"
                      "</function_lib>";
    twktest::TempDir dir;
    struct Case
    {
        int32_t traceLevel;
        const char* function;
        float expected;
        const char* trace;
    };
    const Case cases[] = {
        {1, "f", 6, "[f]=\n    [a]=(1.00)= <1.00>\n    {2.00}*(1.00+2.00)= <6.00>\n    "},
        {1, "g", 1.75f, "[g]=(1.00*1.00,3.00*2.00)/4.00= <1.75>\n    "},
        {1, "h", 8, "[h]=\n    [rand_int]=(2.00*4)= <8.00>\n    max(1.00,8.00 seuil=1.00)= <8.00>\n    "},
        {1, "k", 0.2f, "[k]=Between([0.00,10.00]->[0.00,1.00])= <0.20>\n    "},
        {0, "f", 6, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.function);
        XmlFunctionLib lib(c.traceLevel);
        ASSERT_TRUE(lib.LoadText(xml));
        const std::string path = dir.File(std::string("trace_") + c.function + ".txt");
        ASSERT_TRUE(lib.OpenTraceFile(path));
        *lib.GetVariable("a") = 1.0f;
        *lib.GetVariable("b") = 2.0f;
        EXPECT_FLOAT_EQ(c.expected, lib.GetFunction(c.function)->Compute());
        lib.CloseTraceFile();
        EXPECT_EQ(c.trace, twktest::ReadFile(path));
    }

    // Without a trace file nothing is written, whatever the level.
    XmlFunctionLib quiet(2);
    ASSERT_TRUE(quiet.LoadText(xml));
    EXPECT_FLOAT_EQ(0.0f, quiet.GetFunction("f")->Compute());
}

TEST_F(FormulaTest, TraceIndentationKeepsItsFirstLevel)
{
    XmlFunctionLib lib(1);
    lib.TraceIndent(2); // above the trace level: nothing
    EXPECT_EQ("", lib.GetIndentation());
    lib.TraceIndent(1);
    lib.TraceIndent(1);
    EXPECT_EQ(std::string(8, ' '), lib.GetIndentation());
    lib.TraceUnindent(1);
    lib.TraceUnindent(1);
    EXPECT_EQ(std::string(4, ' '), lib.GetIndentation());
}

TEST_F(FormulaTest, ChildLibrariesWriteIntoTheParentTraceFile)
{
    twktest::TempDir dir;
    XmlFunctionLib lib(1);
    ASSERT_TRUE(lib.LoadText("<function_lib><function_lib name='c'><function name='f' log='1'><operator type='add'/>"
                             "</function></function_lib></function_lib>"));
    ASSERT_TRUE(lib.OpenTraceFile(dir.File("trace.txt")));
    lib.GetChildLib("c")->GetFunction("f")->Compute();
    lib.CloseTraceFile();
    EXPECT_EQ("[f]= <0.00>\n    ", twktest::ReadFile(dir.File("trace.txt")));
}

TEST_F(FormulaTest, RaceInstructionsKeepEachOrderOnce)
{
    IRS2_CRaceInstructions instructions;
    instructions.SetOrders({3, 4, 3});
    EXPECT_EQ((std::vector<int32_t>{3, 4}), instructions.GetOrders());
    EXPECT_TRUE(Logged("ASSERT ! Duplicate race order 3"));
    instructions.SetDefault();
    EXPECT_EQ((std::vector<int32_t>{21}), instructions.GetOrders());
    EXPECT_EQ(0, instructions.GetValue(9));
}
}
