#pragma once
// A script machine that declares every function of the standard library and has them bound, for
// the table-driven tests of the library's families.
#include "scriptlib/vm_cstandardlibrary.h"

#include "script_test_machine.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace twktest
{
inline std::vector<std::string> StandardLibraryNames()
{
    std::vector<std::string> names;
    for (const ScriptLib_SFunction& function : VM_CStandardLibrary::GetScriptFunctions())
        names.push_back(function.m_szName);
    return names;
}

class StandardLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetFoundationState();
        VM_CStandardLibrary::ResetRandomGeneratorForTests();
        ASSERT_EQ(VM_CStandardLibrary::NUM_FUNCTIONS, library.RegisterScriptFunctions(vm.memory));
    }
    void TearDown() override { VM_CStandardLibrary::ResetRandomGeneratorForTests(); }

    std::string Text(const std::string& name, std::vector<Net_CArgument> params)
    {
        const Net_CArgument result = vm.Call(name, std::move(params));
        EXPECT_EQ(szt, result.GetType()) << name;
        return result.GetType() == szt ? result.GetString() : "";
    }
    int32_t Int(const std::string& name, std::vector<Net_CArgument> params)
    {
        const Net_CArgument result = vm.Call(name, std::move(params));
        EXPECT_EQ(i32t, result.GetType()) << name;
        return result.GetType() == i32t ? result.Get_i32Value() : -999999;
    }
    float Float(const std::string& name, std::vector<Net_CArgument> params)
    {
        const Net_CArgument result = vm.Call(name, std::move(params));
        EXPECT_EQ(f32t, result.GetType()) << name;
        return result.GetType() == f32t ? result.GetFloat() : -999999.0f;
    }

    VM_CStandardLibrary library;
    TestScriptMachine vm{StandardLibraryNames()};
};
}
