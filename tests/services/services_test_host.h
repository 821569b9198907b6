#pragma once
// The script host of the services tests: the assembled program tests/services/fixtures/
// services.tws loaded into the process-wide script host. Script functions the services call by
// name are recorded with their arguments; Call() runs a library function through the program's
// Call_<name> wrapper, so every argument and result crosses the interpreter.
#include "net/net_cargument.h"
#include "script/vm_cmemory.h"
#include "script/vm_cparser.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace twktest
{
struct RecordedArg
{
    int type = 0;
    int32_t i = 0;
    float f = 0.0f;
    std::string text;
    void* object = nullptr;
};

class ServicesScriptHost
{
public:
    ServicesScriptHost()
    {
        host.m_szProgramFileName = TWK_SCRIPT_FIXTURE_DIR "/services.wxe";
        EXPECT_TRUE(host.m_fn_bInit({}));
        EXPECT_TRUE(Memory().m_fn_bLinkExternalFunction(this, "Test_Record", &Record));
    }
    VM_CMemory& Memory() { return *host.m_fn_poGetMemory(); }

    const std::vector<std::vector<RecordedArg>>& Calls(const std::string& name)
    {
        return calls[name];
    }
    // Runs Call_<name> with the parameters and returns its result.
    Net_CArgument Call(const std::string& name, std::vector<Net_CArgument> params = {})
    {
        Net_CArgument result;
        host.m_fn_iCallFunction(("Call_" + name).c_str(), static_cast<uint32_t>(params.size()), params.data(), &result);
        return result;
    }
    // A script record of n members in the script memory (a live block), as a dynamic value.
    Net_CArgument NewRecord(uint32_t n, Net_CArgument** cells = nullptr)
    {
        Net_CArgument* block = Memory().m_fn_poNewBlock(n);
        if (cells)
            *cells = block;
        Net_CArgument handle;
        handle.SetDynamic(block);
        return handle;
    }

    VM_CParser host;

private:
    static void Record(void* user, VM_CMemory*, uint32_t count, Net_CArgument* params, Net_CArgument*)
    {
        auto& self = *static_cast<ServicesScriptHost*>(user);
        ASSERT_GE(count, 1u);
        std::vector<RecordedArg> args;
        for (uint32_t i = 1; i < count; ++i)
        {
            RecordedArg a;
            a.type = params[i].GetType();
            if (a.type == i32t)
                a.i = params[i].Get_i32Value();
            else if (a.type == f32t)
                a.f = params[i].GetFloat();
            else if (a.type == szt)
                a.text = params[i].GetString();
            else if (a.type == dynamict)
                a.object = params[i].GetDynamic();
            args.push_back(a);
        }
        self.calls[params[0].GetString()].push_back(args);
    }
    std::map<std::string, std::vector<std::vector<RecordedArg>>> calls;
};

inline Net_CArgument Int(int32_t v)
{
    Net_CArgument a;
    a.SetInt(v);
    return a;
}
inline Net_CArgument Str(const char* s)
{
    Net_CArgument a;
    a.SetString(s);
    return a;
}
inline Net_CArgument Obj(void* p)
{
    Net_CArgument a;
    a.SetDynamic(p);
    return a;
}
}  // namespace twktest
