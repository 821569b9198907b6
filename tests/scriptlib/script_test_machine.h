#pragma once
// Test helpers of the script libraries: a script memory running an assembled program whose
// exported functions call the library functions, argument makers, and a GUI component that
// records the messages it receives.
#include "net/net_cargument.h"
#include "script/vm_cexternalfunction.h"
#include "script/vm_cmemory.h"
#include "script/vm_cprogram.h"
#include "script/vm_cassembler.h"
#include "script/vm_test_builder.h"
#include "scriptlib/gui_component_sink.h"
#include "scriptlib/scriptlib_binding.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace twktest
{
// Assembles a script source that must be free of errors and loads it into the memory the way a
// program file is loaded (written as a program image and read back by the program loader).
inline void LoadAssembledProgram(VM_CMemory& memory, const std::string& source)
{
    VM_CAssembler assembler;
    const bool ok = assembler.m_fn_bAssemble(source, "test.tws");
    std::string errors;
    for (const std::string& error : assembler.m_fn_roGetErrors())
        errors += error + "\n";
    ASSERT_TRUE(ok) << errors;
    const std::vector<uint8_t> image = VM_SaveProgramImage(assembler.m_fn_roGetProgram(), false);
    VM_CProgram loaded;
    ASSERT_EQ(VM_ELOAD_Ok, VM_LoadProgramImage(image.data(), static_cast<uint32_t>(image.size()), loaded));
    memory.m_fn_vTakeProgram(loaded);
}

// A script machine running a small program that declares the given external functions and
// exports, for each of them and each parameter count k of 0..4, a script function "<name>__<k>"
// that passes its k parameters to the external function and returns its result. The libraries
// bind their handlers on the machine's memory; calls run through the interpreter.
class TestScriptMachine
{
public:
    static constexpr uint32_t MAX_PARAMS = 4;

    explicit TestScriptMachine(const std::vector<std::string>& declared) : memory(nullptr, VM_STACK_SIZE_RELEASE, false)
    {
        std::string source;
        for (const std::string& name : declared)
            source += ".extern " + name + "\n";
        source += ".interface Exports\n";
        for (const std::string& name : declared)
            for (uint32_t k = 0; k <= MAX_PARAMS; ++k)
            {
                const std::string wrapper = name + "__" + std::to_string(k);
                source += ".export " + wrapper + "\n.func " + wrapper + " args=" + std::to_string(k) + "\n";
                for (uint32_t p = 0; p < k; ++p)
                    source += "    push local:" + std::to_string(p) + "\n";
                source += "    callExternal " + name + ", " + std::to_string(k) + "\n    returnValue\n";
            }
        LoadAssembledProgram(memory, source);
        EXPECT_EQ(static_cast<int32_t>(declared.size()), memory.m_fn_iGetNumExternalFunctions());
    }

    bool IsBound(const std::string& name) const
    {
        const VM_CExternalFunction* record =
            memory.m_fn_poGetExternalFunction(memory.m_fn_iFindExternalFunction(name.c_str()));
        return record && record->m_fn_GetCallback() != nullptr;
    }

    // Runs the script function that calls the external function with these parameters.
    Net_CArgument Call(const std::string& name, std::vector<Net_CArgument> params = {})
    {
        Net_CArgument result;
        EXPECT_LE(params.size(), MAX_PARAMS);
        const std::string wrapper = name + "__" + std::to_string(params.size());
        memory.m_fn_iCallFunction(wrapper.c_str(), static_cast<uint32_t>(params.size()),
                                  params.empty() ? nullptr : params.data(), &result);
        EXPECT_FALSE(memory.m_fn_bIsAborting()) << wrapper;
        return result;
    }

    VM_CMemory memory;
};

// The names of a library's function table, in binding order.
inline std::vector<std::string> FunctionNames(std::span<const ScriptLib_SFunction> functions)
{
    std::vector<std::string> names;
    for (const ScriptLib_SFunction& function : functions)
        names.emplace_back(function.m_szName);
    return names;
}

// The number of assertion reports in a log text.
inline size_t CountReports(const std::string& text)
{
    size_t count = 0;
    for (size_t at = text.find("ASSERT ! "); at != std::string::npos; at = text.find("ASSERT ! ", at + 1))
        ++count;
    return count;
}

using vmtest::FloatArg;
using vmtest::IntArg;
using vmtest::StrArg;

inline Net_CArgument ObjectArg(const void* object)
{
    Net_CArgument a;
    a.SetDynamic(const_cast<void*>(object));
    return a;
}

// A component that records every message: its text and integer arguments.
class RecordingComponent final : public Gui_CComponentSink
{
public:
    struct Message
    {
        int32_t numArgs;
        std::string name;
        int32_t index;
    };
    bool m_fn_bMessage(int32_t numArgs, Net_CArgument* args) override
    {
        messages.push_back({numArgs, numArgs > 0 ? args[0].GetString() : "", numArgs > 1 ? args[1].Get_i32Value() : 0});
        if (onMessage)
            onMessage(args);
        return true;
    }
    std::vector<Message> messages;
    std::function<void(Net_CArgument*)> onMessage;
};

}
