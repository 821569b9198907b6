#pragma once
// Test stand-ins for what the script libraries are bound into and talk to: the external-function
// table of a loaded program (declared names, bound handlers, calls with argument cells) and a
// registry of live GUI components that record the messages they receive.
#include "net/net_cargument.h"
#include "script/vm_cexternalfunction.h"
#include "script/vm_cinterface.h"
#include "script/vm_cprogram.h"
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
// The external-function table of a loaded program: the names are declared by a program image
// written and loaded back with the program loader; the libraries bind them as they bind them on
// the script memory (first record of that name), and calls go through the bound records as the
// interpreter makes them.
class FakeScriptMachine
{
public:
    explicit FakeScriptMachine(const std::vector<std::string>& declared)
    {
        VM_CProgram source;
        source.m_aucCode = {0};
        source.m_bHasCode = true;
        source.m_apoInterfaces.push_back(std::make_unique<VM_CInterface>(nullptr, "Export"));
        for (const std::string& name : declared)
            source.m_apoExternalFunctions.push_back(std::make_unique<VM_CExternalFunction>(nullptr, name));
        source.m_bHasExternalFunctions = true;
        const std::vector<uint8_t> image = VM_SaveProgramImage(source, false);
        EXPECT_EQ(VM_ELOAD_Ok, VM_LoadProgramImage(image.data(), static_cast<uint32_t>(image.size()), m_oProgram));
        EXPECT_EQ(declared.size(), m_oProgram.m_apoExternalFunctions.size());
    }

    bool m_fn_bLinkExternalFunction(void* user, const char* name, ScriptLib_FnHandler handler)
    {
        VM_CExternalFunction* record = Find(name);
        if (record == nullptr)
            return false;
        record->m_fn_vBind(user, handler);
        return true;
    }

    bool IsBound(const std::string& name) const
    {
        const VM_CExternalFunction* record = Find(name);
        return record && record->m_fn_GetCallback() != nullptr;
    }

    // Calls the bound handler as the interpreter does: parameters as consecutive cells and an
    // untyped result cell.
    Net_CArgument Call(const std::string& name, std::vector<Net_CArgument> params = {})
    {
        Net_CArgument result;
        const VM_CExternalFunction* record = Find(name);
        if (record == nullptr || record->m_fn_GetCallback() == nullptr)
        {
            ADD_FAILURE() << "function not bound: " << name;
            return result;
        }
        record->m_fn_GetCallback()(record->m_fn_pGetUserPointer(), nullptr, static_cast<uint32_t>(params.size()),
                                   params.empty() ? nullptr : params.data(), &result);
        return result;
    }

private:
    VM_CExternalFunction* Find(const std::string& name) const
    {
        for (const auto& record : m_oProgram.m_apoExternalFunctions)
            if (record && record->m_fn_sGetName() == name)
                return record.get();
        return nullptr;
    }
    VM_CProgram m_oProgram;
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

inline Net_CArgument ObjectArg(Gui_ComponentHandle handle)
{
    Net_CArgument a;
    a.SetDynamic(reinterpret_cast<void*>(static_cast<uintptr_t>(handle)));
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

// Live components by handle; a removed component is gone for good (handles are never reused).
class FakeComponentRegistry final : public Gui_IComponentRegistry
{
public:
    Gui_ComponentHandle Add(Gui_CComponentSink* component)
    {
        const Gui_ComponentHandle handle = m_hNext++;
        m_mapLive[handle] = component;
        return handle;
    }
    void Remove(Gui_ComponentHandle handle) { m_mapLive.erase(handle); }
    Gui_CComponentSink* FindComponent(Gui_ComponentHandle handle) const override
    {
        auto it = m_mapLive.find(handle);
        return it == m_mapLive.end() ? nullptr : it->second;
    }

private:
    Gui_ComponentHandle m_hNext = 0x1000;
    std::map<Gui_ComponentHandle, Gui_CComponentSink*> m_mapLive;
};
}
