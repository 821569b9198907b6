#include "script/vm_cparser.h"

#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "script/vm_cmemory.h"

namespace
{
VM_CParser* s_poHost = nullptr;
}

VM_CParser::VM_CParser()
{
    s_poHost = this;
}

VM_CParser::~VM_CParser()
{
    m_poMemory.reset();
    if (s_poHost == this)
        s_poHost = nullptr;
}

VM_CParser* VM_CParser::m_fn_poGetHost()
{
    return s_poHost;
}

bool VM_CParser::m_fn_bInit(const std::vector<std::string>& names)
{
    m_poMemory.reset();
    m_aszNames.clear();
    for (const std::string& name : names)
        if (!name.empty())
            m_aszNames.push_back(name);
    m_szSourceFileName.clear();
    if (m_szProgramFileName.empty())
        m_szProgramFileName = "TWK.wxe";
    m_poMemory = std::make_unique<VM_CMemory>(this, VM_STACK_SIZE_DEBUG, true);
    const int32_t loaded = m_poMemory->m_fn_iLoadProgram(m_szProgramFileName.c_str());
    const bool scriptFilenameEmpty = m_szSourceFileName.empty();
    if (loaded != 0)
        TWK_ASSERT_AS(2, !scriptFilenameEmpty, "!bScriptFilenameEmpty",
                      "We are going to force script compilation but no script filename has been set for compilation!");
    return loaded == 0;
}

int32_t VM_CParser::m_fn_iCallFunction(const char* name, uint32_t count, const Net_CArgument* parameters,
                                       Net_CArgument* result)
{
    if (!m_poMemory)
    {
        TWK_ASSERT_AS(2, false, "0", String_Printf("no program compiled for function %s", name ? name : "(null)"));
        return 0;
    }
    return m_poMemory->m_fn_iCallFunction(name, count, parameters, result);
}

int32_t VM_CParser::m_fn_iCallScriptFunction(const char* name, uint32_t count, const Net_CArgument* parameters,
                                             Net_CArgument* result)
{
    VM_CParser* host = s_poHost;
    if (host == nullptr || !host->m_bScripting)
        return 0;
    return host->m_fn_iCallFunction(name, count, parameters, result);
}

bool VM_CParser::m_fn_bLinkExternalFunction(void* user, const char* name, VM_FnExternalCallback callback)
{
    if (!m_poMemory)
    {
        TWK_ASSERT_AS(2, false, "bFound", String_Printf("function %s not found", name ? name : "(null)"));
        return false;
    }
    return m_poMemory->m_fn_bLinkExternalFunction(user, name, callback);
}

void VM_CParser::m_fn_vLinkExternalFunctionIfFree(void* user, const char* name, VM_FnExternalCallback callback)
{
    if (m_poMemory)
        m_poMemory->m_fn_vLinkExternalFunctionIfFree(user, name, callback);
}

std::string ScriptConsoleAction::Execute(const std::string& command)
{
    VM_CParser* host = VM_CParser::m_fn_poGetHost();
    if (host == nullptr || !host->m_fn_bIsScripting())
        return std::string();
    Net_CArgument parameter;
    parameter.SetString(command.c_str());
    Net_CArgument result;
    host->m_fn_iCallFunction("fnScriptConsoleAction", 1, &parameter, &result);
    return result.arg.m_eType == szt ? result.GetString() : std::string();
}
