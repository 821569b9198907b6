#pragma once
// Test stand-ins for what the script libraries are bound into and talk to: the external-function
// table of a loaded program (declared names, bound handlers, calls with argument cells) and a
// GUI component that records the messages it receives.
#include "net/net_cargument.h"
#include "script/vm_cexternalfunction.h"
#include "script/vm_cinterface.h"
#include "script/vm_cmemory.h"
#include "script/vm_cprogram.h"
#include "script/vm_opcodes.h"
#include "scriptlib/gui_component_sink.h"
#include "scriptlib/scriptlib_binding.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace twktest
{
// A script machine running a small compiled program. The program declares the given external
// functions and exports, for each of them and each parameter count k of 0..3, a script function
// "<name>/<k>" that passes its k parameters to the external function and returns its result:
//     push local 0 .. push local k-1; callExternal <index>, k; returnValue k
// The program is written as a program image and loaded back with the program loader; the
// libraries bind their handlers on the machine's memory, and calls run through the interpreter.
class TestScriptMachine
{
public:
    static constexpr uint32_t MAX_PARAMS = 3;

    explicit TestScriptMachine(const std::vector<std::string>& declared) : memory(nullptr, VM_STACK_SIZE_RELEASE, false)
    {
        VM_CProgram source;
        source.m_apoInterfaces.push_back(std::make_unique<VM_CInterface>(nullptr, "Export"));
        VM_CInterface& exports = *source.m_apoInterfaces[0];
        std::vector<uint8_t>& code = source.m_aucCode;
        for (uint32_t index = 0; index < declared.size(); ++index)
        {
            source.m_apoExternalFunctions.push_back(std::make_unique<VM_CExternalFunction>(nullptr, declared[index]));
            for (uint32_t k = 0; k <= MAX_PARAMS; ++k)
            {
                VM_CMessage& wrapper = exports.m_fn_roAddMessage(declared[index] + "/" + std::to_string(k));
                wrapper.m_fn_vSetEntry(static_cast<uint32_t>(code.size()));
                wrapper.m_fn_vSetParameterTypes(std::vector<uint32_t>(k, 0));
                for (uint32_t p = 0; p < k; ++p)
                {
                    code.push_back(VM_EOPCODE_push);
                    U32(code, p);
                    code.push_back(pointert);
                    code.push_back(VM_EPOINTER_Local);
                    U16(code, 0);
                }
                code.push_back(VM_EOPCODE_callExternal);
                U32(code, index);
                U16(code, static_cast<uint16_t>(k));
                code.push_back(VM_EOPCODE_returnValue);
                U32(code, k);
            }
        }
        source.m_bHasCode = true;
        source.m_bHasExternalFunctions = true;
        const std::vector<uint8_t> image = VM_SaveProgramImage(source, false);
        VM_CProgram loaded;
        EXPECT_EQ(VM_ELOAD_Ok, VM_LoadProgramImage(image.data(), static_cast<uint32_t>(image.size()), loaded));
        memory.m_fn_vTakeProgram(loaded);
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
        const std::string wrapper = name + "/" + std::to_string(params.size());
        memory.m_fn_iCallFunction(wrapper.c_str(), static_cast<uint32_t>(params.size()),
                                  params.empty() ? nullptr : params.data(), &result);
        EXPECT_FALSE(memory.m_fn_bIsAborting()) << wrapper;
        return result;
    }

    VM_CMemory memory;

private:
    static void U32(std::vector<uint8_t>& code, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            code.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    static void U16(std::vector<uint8_t>& code, uint16_t value)
    {
        code.push_back(static_cast<uint8_t>(value));
        code.push_back(static_cast<uint8_t>(value >> 8));
    }
};

inline Net_CArgument IntArg(int32_t value)
{
    Net_CArgument a;
    a.SetInt(value);
    return a;
}

inline Net_CArgument FloatArg(float value)
{
    Net_CArgument a;
    a.SetFloat(value);
    return a;
}

inline Net_CArgument TextArg(const char* text)
{
    Net_CArgument a;
    a.SetString(text);
    return a;
}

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
