// The XML functions of the scripts, called through the interpreter from an assembled program.
#include "scriptlib/xml_library.h"

#include "foundation/file_folders.h"
#include "script/vm_handleregistry.h"
#include "script_test_machine.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using twktest::FloatArg;
using twktest::IntArg;
using twktest::ObjectArg;
using twktest::StrArg;

namespace
{
std::vector<std::string> XmlFunctionNames()
{
    return twktest::FunctionNames(VM_CXmlLibrary::GetScriptFunctions());
}

class XmlLibraryTest : public ::testing::Test
{
protected:
    XmlLibraryTest() : machine(XmlFunctionNames()) {}

    void SetUp() override
    {
        twktest::ResetFoundationState();
        VM_HandleRegistry::ResetForTests();
        log.emplace();
        ASSERT_EQ(31, library.RegisterScriptFunctions(machine.memory));
    }

    Net_CArgument Call(const std::string& name, std::vector<Net_CArgument> params = {})
    {
        return machine.Call(name, std::move(params));
    }
    Net_CArgument Doc() { return Call("XML_CreateDocument"); }
    Net_CArgument Element(const char* name) { return Call("XML_CreateElement", {StrArg(name)}); }
    std::string Name(const Net_CArgument& node) { return Call("XML_GetElementName", {node}).GetString(); }
    size_t Reports() const { return twktest::CountReports(log->Text()); }

    // A document whose root "Root" holds: <a/>, a text, <b/>, <a/>.
    Net_CArgument SmallTree()
    {
        Net_CArgument doc = Doc();
        Net_CArgument root = Element("Root");
        EXPECT_EQ(1, Call("XML_AddRootElement", {doc, root}).Get_i32Value());
        Call("XML_DeleteElement", {root});
        Net_CArgument tree = Call("XML_GetRootElement", {doc});
        Net_CArgument a = Element("a");
        Net_CArgument b = Element("b");
        Call("XML_AddChild", {tree, a});
        Net_CArgument loaded = Doc();
        twktest::WriteFile(dir.File("text.xml"), "<t>words</t>");
        EXPECT_EQ(1, Call("XML_LoadFile", {loaded, StrArg(dir.File("text.xml").c_str())}).Get_i32Value());
        Net_CArgument text = Call("XML_GetFirstChild", {Call("XML_GetRootElement", {loaded})});
        Call("XML_AddChild", {tree, text});
        Call("XML_AddChild", {tree, b});
        Call("XML_AddChild", {tree, a});
        Call("XML_DeleteElement", {a});
        Call("XML_DeleteElement", {b});
        Call("XML_DeleteDocument", {loaded});
        return doc;
    }

    twktest::TempDir dir;
    std::optional<twktest::CapturedLog> log;
    twktest::TestScriptMachine machine;
    VM_CXmlLibrary library;
};

TEST_F(XmlLibraryTest, BindsThe31FunctionsInOrder)
{
    const std::vector<std::string> expected = {
        "XML_CreateDocument", "XML_DeleteDocument", "XML_LoadFile", "XML_SaveDocument", "XML_AddRootElement",
        "XML_GetRootElement", "XML_ErrorDesc", "XML_CreateElement", "XML_DeleteElement", "XML_GetElementName",
        "XML_SetElementName", "XML_AddChild", "XML_DeleteChildren", "XML_DeleteChild", "XML_szGetAttribute",
        "XML_iGetAttribute", "XML_fGetAttribute", "XML_iIsAttribute", "XML_fIsAttribute", "XML_szIsAttribute",
        "XML_iSetAttribute", "XML_fSetAttribute", "XML_szSetAttribute", "XML_RemoveAttribute", "XML_RemoveChild",
        "XML_GetFirstChild", "XML_GetChild", "XML_GetNumChildren", "XML_GetSibling", "XML_GetNextSibling",
        "XML_GetPreviousSibling"};
    EXPECT_EQ(expected, XmlFunctionNames());
    for (const std::string& name : expected)
        EXPECT_TRUE(machine.IsBound(name)) << name;
}

TEST_F(XmlLibraryTest, BuildsSavesAndLoadsADocument)
{
    Net_CArgument doc = Doc();
    ASSERT_EQ(dynamict, doc.GetType());
    Net_CArgument options = Element("Options");
    EXPECT_EQ(1, Call("XML_iSetAttribute", {options, StrArg("volume"), IntArg(-7)}).Get_i32Value());
    EXPECT_EQ(1, Call("XML_fSetAttribute", {options, StrArg("gamma"), FloatArg(1.5f)}).Get_i32Value());
    EXPECT_EQ(1, Call("XML_szSetAttribute", {options, StrArg("name"), StrArg("Ann & Bo")}).Get_i32Value());
    EXPECT_EQ(1, Call("XML_szSetAttribute", {options, StrArg("gone"), StrArg("x")}).Get_i32Value());
    EXPECT_EQ(1, Call("XML_RemoveAttribute", {options, StrArg("gone")}).Get_i32Value());
    EXPECT_EQ(1, Call("XML_RemoveAttribute", {options, StrArg("never there")}).Get_i32Value());
    EXPECT_EQ(1, Call("XML_AddRootElement", {doc, options}).Get_i32Value());
    Call("XML_DeleteElement", {options});
    EXPECT_EQ(0u, Reports());

    const std::string path = dir.File("options.xml");
    EXPECT_EQ(1, Call("XML_SaveDocument", {doc, StrArg(path.c_str())}).Get_i32Value());
    EXPECT_EQ("<Options volume=\"-7\" gamma=\"1.500000\" name=\"Ann &amp; Bo\" />\n", twktest::ReadFile(path));
    Call("XML_DeleteDocument", {doc});

    Net_CArgument again = Doc();
    ASSERT_EQ(1, Call("XML_LoadFile", {again, StrArg(path.c_str())}).Get_i32Value());
    EXPECT_EQ(path, Name(again)) << "a document's value is its file name";
    Net_CArgument root = Call("XML_GetRootElement", {again});
    EXPECT_EQ("Options", Name(root));
    EXPECT_EQ(-7, Call("XML_iGetAttribute", {root, StrArg("volume")}).Get_i32Value());
    const Net_CArgument gamma = Call("XML_fGetAttribute", {root, StrArg("gamma")});
    EXPECT_EQ(f32t, gamma.GetType());
    EXPECT_FLOAT_EQ(1.5f, gamma.GetFloat());
    EXPECT_STREQ("Ann & Bo", Call("XML_szGetAttribute", {root, StrArg("name")}).GetString());
    EXPECT_EQ("", std::string(Call("XML_ErrorDesc", {again}).GetString()));
    EXPECT_EQ(0u, Reports());
    EXPECT_EQ(eNoType, Call("XML_DeleteChildren", {root}).GetType()) << "answers no value";
    EXPECT_EQ(eNoType, Call("XML_DeleteDocument", {again}).GetType());
    EXPECT_EQ(0u, library.GetNumOwnedObjects());
    EXPECT_EQ(0u, VM_HandleRegistry::Count());
}

TEST_F(XmlLibraryTest, DeclarationIsTheFirstNodeAndTheElementFollows)
{
    const std::string path = dir.File("decl.xml");
    twktest::WriteFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Team id=\"4\"><Rider/></Team>\n");
    Net_CArgument doc = Doc();
    ASSERT_EQ(1, Call("XML_LoadFile", {doc, StrArg(path.c_str())}).Get_i32Value());
    // Names are found as the file layer finds them: '\\' as '/', any case.
    Net_CArgument other = Doc();
    std::string odd = dir.Path() + "\\DECL.XML";
    EXPECT_EQ(1, Call("XML_LoadFile", {other, StrArg(odd.c_str())}).Get_i32Value());
    Call("XML_DeleteDocument", {other});
    Net_CArgument first = Call("XML_GetRootElement", {doc});
    ASSERT_EQ(dynamict, first.GetType());
    EXPECT_NE("Team", Name(first));
    // A declaration carries no attributes.
    EXPECT_EQ(0, Call("XML_szIsAttribute", {first, StrArg("version")}).Get_i32Value());
    Net_CArgument team = Call("XML_GetNextSibling", {first});
    EXPECT_EQ("Team", Name(team));
    EXPECT_EQ(4, Call("XML_iGetAttribute", {team, StrArg("id")}).Get_i32Value());
    EXPECT_EQ(first.GetDynamic(), Call("XML_GetPreviousSibling", {team}).GetDynamic());
    EXPECT_EQ(i32t, Call("XML_GetNextSibling", {team}).GetType());
    EXPECT_EQ(0, Call("XML_GetPreviousSibling", {first}).Get_i32Value());
}

TEST_F(XmlLibraryTest, InsertingCopiesTheNode)
{
    Net_CArgument doc = Doc();
    Net_CArgument parent = Element("Parent");
    Net_CArgument child = Element("Child");
    ASSERT_EQ(1, Call("XML_AddChild", {parent, child}).Get_i32Value());
    EXPECT_EQ(1, Call("XML_SetElementName", {child, StrArg("Renamed")}).Get_i32Value());
    EXPECT_EQ("Renamed", Name(child));
    EXPECT_EQ("Child", Name(Call("XML_GetFirstChild", {parent})));
    EXPECT_EQ(0, Call("XML_AddChild", {parent, doc}).Get_i32Value()) << "a document is never a child";
    EXPECT_EQ(0, Call("XML_AddChild", {parent, IntArg(0)}).Get_i32Value());
    EXPECT_EQ(0, Call("XML_AddChild", {IntArg(0), child}).Get_i32Value());
    EXPECT_EQ(0, Call("XML_SetElementName", {IntArg(0), StrArg("x")}).Get_i32Value());
    EXPECT_EQ(eNoType, Call("XML_DeleteElement", {parent}).GetType());
    Call("XML_DeleteElement", {child});
    Call("XML_DeleteDocument", {doc});
    EXPECT_EQ(0u, VM_HandleRegistry::Count());
}

TEST_F(XmlLibraryTest, CountsAndFindsChildren)
{
    Net_CArgument doc = SmallTree();
    Net_CArgument root = Call("XML_GetRootElement", {doc});
    EXPECT_EQ(-1, Call("XML_GetNumChildren", {IntArg(0)}).Get_i32Value());
    EXPECT_EQ(4, Call("XML_GetNumChildren", {root}).Get_i32Value());
    EXPECT_EQ(1, Call("XML_GetNumChildren", {doc}).Get_i32Value());

    Net_CArgument b = Call("XML_GetChild", {root, StrArg("b")});
    EXPECT_EQ("b", Name(b));
    EXPECT_EQ(0, Call("XML_GetChild", {root, StrArg("B")}).Get_i32Value()) << "names compare case-sensitively";
    EXPECT_EQ("words", Name(Call("XML_GetPreviousSibling", {b})));
    // The nearest preceding sibling of that name wins over a following one.
    Net_CArgument firstA = Call("XML_GetFirstChild", {root});
    Net_CArgument lastA = Call("XML_GetNextSibling", {b});
    EXPECT_EQ(firstA.GetDynamic(), Call("XML_GetSibling", {b, StrArg("a")}).GetDynamic());
    EXPECT_EQ(lastA.GetDynamic(), Call("XML_GetSibling", {firstA, StrArg("a")}).GetDynamic());
    EXPECT_EQ(b.GetDynamic(), Call("XML_GetSibling", {firstA, StrArg("b")}).GetDynamic());
    EXPECT_EQ(0, Call("XML_GetSibling", {b, StrArg("b")}).Get_i32Value()) << "a node is not its own sibling";
    EXPECT_EQ(0, Call("XML_GetFirstChild", {b}).Get_i32Value());

    EXPECT_EQ(1, Call("XML_DeleteChild", {root, StrArg("a")}).Get_i32Value());
    EXPECT_EQ(3, Call("XML_GetNumChildren", {root}).Get_i32Value());
    EXPECT_EQ("", Name(firstA)) << "the removed node's handle is dead";
    EXPECT_EQ("a", Name(lastA));
    EXPECT_EQ(0, Call("XML_DeleteChild", {root, StrArg("zzz")}).Get_i32Value());

    Call("XML_DeleteChildren", {root});
    EXPECT_EQ(0, Call("XML_GetNumChildren", {root}).Get_i32Value());
    EXPECT_EQ(-1, Call("XML_GetNumChildren", {b}).Get_i32Value());
    Call("XML_DeleteDocument", {doc});
}

TEST_F(XmlLibraryTest, AttributeReadsAndTheirReports)
{
    Net_CArgument e = Element("E");
    Call("XML_szSetAttribute", {e, StrArg("mixed"), StrArg("12abc")});
    Call("XML_szSetAttribute", {e, StrArg("word"), StrArg("abc")});
    Call("XML_szSetAttribute", {e, StrArg("real"), StrArg("2.25")});

    struct Row
    {
        const char* function;
        const char* attribute;
        Net_EArgumentType type;
        double value;
        const char* report; // nullptr: none
    };
    const Row rows[] = {
        {"XML_iGetAttribute", "mixed", i32t, 12, nullptr},
        {"XML_iGetAttribute", "word", i32t, 0, "XML Assert : Attribute not found ((0))"},
        {"XML_iGetAttribute", "missing", i32t, 0, "XML Assert : Attribute not found ((0))"},
        {"XML_iGetAttribute", "real", i32t, 2, nullptr},
        {"XML_fGetAttribute", "real", f32t, 2.25, nullptr},
        {"XML_fGetAttribute", "missing", f32t, 0, nullptr},
        {"XML_fGetAttribute", "word", f32t, 0, nullptr},
        {"XML_iIsAttribute", "mixed", i32t, 1, nullptr},
        {"XML_iIsAttribute", "word", i32t, 0, nullptr},
        {"XML_fIsAttribute", "real", i32t, 1, nullptr},
        {"XML_fIsAttribute", "word", i32t, 0, nullptr},
        {"XML_szIsAttribute", "word", i32t, 1, nullptr},
        {"XML_szIsAttribute", "missing", i32t, 0, nullptr},
    };
    for (const Row& row : rows)
    {
        const size_t before = Reports();
        const Net_CArgument result = Call(row.function, {e, StrArg(row.attribute)});
        EXPECT_EQ(row.type, result.GetType()) << row.function << " " << row.attribute;
        const double value = row.type == f32t ? result.GetFloat() : result.Get_i32Value();
        EXPECT_DOUBLE_EQ(row.value, value) << row.function << " " << row.attribute;
        EXPECT_EQ(row.report ? 1u : 0u, Reports() - before) << row.function << " " << row.attribute;
        if (row.report)
        {
            EXPECT_TRUE(log->Contains(row.report));
        }
    }
    EXPECT_STREQ("", Call("XML_szGetAttribute", {e, StrArg("missing")}).GetString());
    EXPECT_STREQ("12abc", Call("XML_szGetAttribute", {e, StrArg("mixed")}).GetString());
    Call("XML_DeleteElement", {e});
}

TEST_F(XmlLibraryTest, AttributeFunctionsGivenNoElement)
{
    Net_CArgument doc = Doc();
    // Null, a document and a deleted element all count as a wrong parameter.
    Net_CArgument dead = Element("Dead");
    Call("XML_DeleteElement", {dead});
    for (const Net_CArgument& handle : {IntArg(0), doc, dead})
    {
        const size_t before = Reports();
        EXPECT_STREQ("", Call("XML_szGetAttribute", {handle, StrArg("a")}).GetString());
        EXPECT_EQ(0, Call("XML_iGetAttribute", {handle, StrArg("a")}).Get_i32Value());
        const Net_CArgument f = Call("XML_fGetAttribute", {handle, StrArg("a")});
        EXPECT_EQ(i32t, f.GetType()) << "the integer 0";
        EXPECT_EQ(3u, Reports() - before);
        EXPECT_EQ(0, Call("XML_iIsAttribute", {handle, StrArg("a")}).Get_i32Value());
        EXPECT_EQ(0, Call("XML_fIsAttribute", {handle, StrArg("a")}).Get_i32Value());
        EXPECT_EQ(0, Call("XML_szIsAttribute", {handle, StrArg("a")}).Get_i32Value());
        EXPECT_EQ(0, Call("XML_iSetAttribute", {handle, StrArg("a"), IntArg(1)}).Get_i32Value());
        EXPECT_EQ(0, Call("XML_fSetAttribute", {handle, StrArg("a"), FloatArg(1)}).Get_i32Value());
        EXPECT_EQ(0, Call("XML_szSetAttribute", {handle, StrArg("a"), StrArg("1")}).Get_i32Value());
        EXPECT_EQ(0, Call("XML_RemoveAttribute", {handle, StrArg("a")}).Get_i32Value());
    }
    EXPECT_TRUE(log->Contains("XML Assert : Wrong Parameter Type (0) ((0))"));
    Call("XML_DeleteDocument", {doc});
}

TEST_F(XmlLibraryTest, DocumentFunctionsFailSoftly)
{
    const std::string path = dir.File("out.xml");
    Net_CArgument empty = Doc();
    EXPECT_EQ(0, Call("XML_SaveDocument", {empty, StrArg(path.c_str())}).Get_i32Value());
    EXPECT_FALSE(FileExists(path)) << "a document without an element writes nothing";
    EXPECT_EQ(0, Call("XML_SaveDocument", {IntArg(0), StrArg(path.c_str())}).Get_i32Value());
    EXPECT_EQ(0, Call("XML_LoadFile", {IntArg(0), StrArg(path.c_str())}).Get_i32Value());
    EXPECT_STREQ("XmlDocument is NULL", Call("XML_ErrorDesc", {IntArg(0)}).GetString());
    EXPECT_EQ(0, Call("XML_GetRootElement", {IntArg(0)}).Get_i32Value());
    EXPECT_EQ(0, Call("XML_GetRootElement", {empty}).Get_i32Value());
    EXPECT_EQ(0, Call("XML_AddRootElement", {empty, IntArg(0)}).Get_i32Value());

    EXPECT_EQ(0, Call("XML_LoadFile", {empty, StrArg(dir.File("missing.xml").c_str())}).Get_i32Value());
    EXPECT_STRNE("", Call("XML_ErrorDesc", {empty}).GetString());
    // A folder is no file: it never reaches the reader.
    EXPECT_EQ(0, Call("XML_LoadFile", {empty, StrArg(dir.Path().c_str())}).Get_i32Value());
    EXPECT_EQ(0, Call("XML_LoadFile", {empty, StrArg("")}).Get_i32Value());
    twktest::WriteFile(dir.File("bad.xml"), "<a><b></a>");
    EXPECT_EQ(0, Call("XML_LoadFile", {empty, StrArg(dir.File("bad.xml").c_str())}).Get_i32Value());
    EXPECT_STRNE("", Call("XML_ErrorDesc", {empty}).GetString());
    EXPECT_EQ(0u, Reports()) << "load errors are answered, not reported";
    Call("XML_DeleteDocument", {empty});
}

TEST_F(XmlLibraryTest, SecondTopLevelNodeIsWarnedAboutAndKept)
{
    Net_CArgument doc = Doc();
    Net_CArgument e = Element("Top");
    EXPECT_EQ(1, Call("XML_AddRootElement", {doc, e}).Get_i32Value());
    EXPECT_EQ(0u, Reports());
    EXPECT_EQ(1, Call("XML_AddRootElement", {doc, e}).Get_i32Value());
    EXPECT_TRUE(log->Contains("XML Warning : Multiple Root Element. Not conform to standard (iNumRoot<1)"));
    EXPECT_EQ(2, Call("XML_GetNumChildren", {doc}).Get_i32Value());
    const std::string path = dir.File("two.xml");
    EXPECT_EQ(1, Call("XML_SaveDocument", {doc, StrArg(path.c_str())}).Get_i32Value());
    EXPECT_EQ("<Top />\n<Top />\n", twktest::ReadFile(path));
    Call("XML_DeleteElement", {e});
    Call("XML_DeleteDocument", {doc});
}

TEST_F(XmlLibraryTest, RemoveChildOnlyRemovesItsOwnChild)
{
    Net_CArgument doc = SmallTree();
    Net_CArgument root = Call("XML_GetRootElement", {doc});
    Net_CArgument b = Call("XML_GetChild", {root, StrArg("b")});
    Net_CArgument other = Element("Other");
    Call("XML_AddChild", {other, b});
    Net_CArgument foreign = Call("XML_GetFirstChild", {other});

    // Not a child of that parent: nothing changes and the answer is 0.
    EXPECT_EQ(0, Call("XML_RemoveChild", {root, foreign}).Get_i32Value());
    EXPECT_EQ(0, Call("XML_RemoveChild", {root, root}).Get_i32Value());
    EXPECT_EQ(0, Call("XML_RemoveChild", {root, IntArg(0)}).Get_i32Value());
    EXPECT_EQ(0, Call("XML_RemoveChild", {IntArg(0), b}).Get_i32Value());
    EXPECT_EQ(4, Call("XML_GetNumChildren", {root}).Get_i32Value());
    EXPECT_EQ(1, Call("XML_GetNumChildren", {other}).Get_i32Value());

    EXPECT_EQ(1, Call("XML_RemoveChild", {root, b}).Get_i32Value());
    EXPECT_EQ(3, Call("XML_GetNumChildren", {root}).Get_i32Value());
    EXPECT_EQ(0, Call("XML_RemoveChild", {root, b}).Get_i32Value()) << "a removed node is gone";
    Call("XML_DeleteElement", {other});
    Call("XML_DeleteDocument", {doc});
}

TEST_F(XmlLibraryTest, StaleAndWrongHandlesGiveTheFailureResult)
{
    Net_CArgument doc = SmallTree();
    Net_CArgument root = Call("XML_GetRootElement", {doc});
    Net_CArgument child = Call("XML_GetFirstChild", {root});

    // A linked node is not deleted as an element: refused with a report, the tree stays whole.
    Call("XML_DeleteElement", {child});
    EXPECT_TRUE(log->Contains("XML Assert : a linked node is removed through its parent"));
    EXPECT_EQ(4, Call("XML_GetNumChildren", {root}).Get_i32Value());
    // A node is no document, a document no element.
    Call("XML_DeleteDocument", {root});
    EXPECT_EQ(4, Call("XML_GetNumChildren", {root}).Get_i32Value());
    Call("XML_DeleteElement", {doc});
    EXPECT_EQ(1, Call("XML_GetNumChildren", {doc}).Get_i32Value());
    // An object no library handed out.
    int notANode = 0;
    EXPECT_EQ(-1, Call("XML_GetNumChildren", {ObjectArg(&notANode)}).Get_i32Value());
    EXPECT_EQ(0, notANode);

    // Reloading a document kills the handles of its earlier nodes.
    const std::string path = dir.File("small.xml");
    twktest::WriteFile(path, "<New/>");
    ASSERT_EQ(1, Call("XML_LoadFile", {doc, StrArg(path.c_str())}).Get_i32Value());
    EXPECT_EQ("", Name(root));
    EXPECT_EQ(-1, Call("XML_GetNumChildren", {child}).Get_i32Value());
    EXPECT_EQ("New", Name(Call("XML_GetRootElement", {doc})));

    Net_CArgument fresh = Call("XML_GetRootElement", {doc});
    Call("XML_DeleteDocument", {doc});
    EXPECT_EQ(0, Call("XML_GetRootElement", {doc}).Get_i32Value());
    EXPECT_EQ("", Name(fresh));
    EXPECT_EQ(0, Call("XML_SaveDocument", {doc, StrArg(path.c_str())}).Get_i32Value());
    Call("XML_DeleteDocument", {doc}); // twice: nothing happens
    EXPECT_EQ(0u, VM_HandleRegistry::Count());
}

TEST_F(XmlLibraryTest, LibraryFreesWhatScriptsLeft)
{
    {
        twktest::TestScriptMachine other(XmlFunctionNames());
        VM_CXmlLibrary shortLived;
        ASSERT_EQ(31, shortLived.RegisterScriptFunctions(other.memory));
        Net_CArgument doc = other.Call("XML_CreateDocument");
        Net_CArgument e = other.Call("XML_CreateElement", {StrArg("Left")});
        other.Call("XML_AddRootElement", {doc, e});
        other.Call("XML_GetRootElement", {doc});
        EXPECT_EQ(2u, shortLived.GetNumOwnedObjects());
        EXPECT_EQ(3u, VM_HandleRegistry::Count());
    }
    EXPECT_EQ(0u, VM_HandleRegistry::Count());
}
}  // namespace
