#pragma once
// Test stand-ins for what the script libraries are bound into and talk to: the external-function
// table of a loaded program (declared names, bound handlers, calls with argument cells) and a
// registry of live GUI components that record the messages they receive.
#include "net/net_cargument.h"
#include "scriptlib/gui_component_sink.h"
#include "scriptlib/scriptlib_binding.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace twktest
{
// The external functions a compiled program declares, and what the libraries bound to them.
class FakeScriptMachine
{
public:
    explicit FakeScriptMachine(std::vector<std::string> declared) : m_vecDeclared(std::move(declared)) {}

    bool m_fn_bLinkExternalFunction(void* user, const char* name, ScriptLib_FnHandler handler)
    {
        for (const std::string& declared : m_vecDeclared)
            if (declared == name)
            {
                m_mapBound[declared] = {user, handler};
                return true;
            }
        return false;
    }

    bool IsBound(const std::string& name) const { return m_mapBound.count(name) != 0; }
    size_t NumBound() const { return m_mapBound.size(); }

    // Calls the bound handler as the interpreter does: parameters as consecutive cells and an
    // untyped result cell.
    Net_CArgument Call(const std::string& name, std::vector<Net_CArgument> params = {})
    {
        Net_CArgument result;
        auto it = m_mapBound.find(name);
        if (it == m_mapBound.end())
        {
            ADD_FAILURE() << "function not bound: " << name;
            return result;
        }
        it->second.handler(it->second.user, nullptr, static_cast<uint32_t>(params.size()),
                           params.empty() ? nullptr : params.data(), &result);
        return result;
    }

private:
    struct Binding
    {
        void* user;
        ScriptLib_FnHandler handler;
    };
    std::vector<std::string> m_vecDeclared;
    std::map<std::string, Binding> m_mapBound;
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
