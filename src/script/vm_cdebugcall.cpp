#include "script/vm_cdebugcall.h"

#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/strings.h"

namespace
{
VM_CDebugCall* s_poCurrent = nullptr;

const char* BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1;
}
}  // namespace

VM_CDebugCall::VM_CDebugCall() : m_a_oCalls(VM_DEBUGGER_STACK)
{
    s_poCurrent = this;
}

VM_CDebugCall::~VM_CDebugCall()
{
    if (s_poCurrent == this)
        s_poCurrent = nullptr;
}

VM_CDebugCall* VM_CDebugCall::m_fn_poGetCurrent()
{
    return s_poCurrent;
}

bool VM_CDebugCall::m_fn_bCheckOpen() const
{
    TWK_ASSERT_AS(2, m_poCurrentCall != nullptr, "m_poCurrentCall != NULL", "stack is empty");
    // Beyond the last record nothing is written: the calls nested deeper are only counted.
    return m_poCurrentCall != nullptr && m_iCallDepth <= VM_DEBUGGER_STACK;
}

void VM_CDebugCall::m_fn_vPushCall(const char* function, uint32_t argumentBase, uint32_t localBase)
{
    ++m_iCallDepth;
    TWK_ASSERT_AS(2, m_iCallDepth < VM_DEBUGGER_STACK, "m_iCallDepth < VM_DEBUGGER_STACK",
                  String_Printf("call stack too small: %d", m_iCallDepth));
    if (m_iCallDepth > VM_DEBUGGER_STACK)
        return;
    m_poCurrentCall = &m_a_oCalls[static_cast<size_t>(m_iCallDepth - 1)];
    m_poCurrentCall->m_szFunction = function ? function : "";
    m_poCurrentCall->m_pArgumentBase = argumentBase;
    m_poCurrentCall->m_pLocalBase = localBase;
}

void VM_CDebugCall::m_fn_vPopCall()
{
    TWK_ASSERT_AS(2, m_poCurrentCall != nullptr, "m_poCurrentCall != NULL", "stack is empty");
    if (m_poCurrentCall == nullptr)
        return;
    if (m_iCallDepth > VM_DEBUGGER_STACK)
    {
        --m_iCallDepth;
        return;
    }
    if (m_iTraceSteps > 0 || m_iTraceCalls > 0)
        m_fn_vTrace("\t <- ");
    *m_poCurrentCall = SCall();
    --m_iCallDepth;
    m_poCurrentCall = m_iCallDepth > 0 ? &m_a_oCalls[static_cast<size_t>(m_iCallDepth - 1)] : nullptr;
}

void VM_CDebugCall::m_fn_vSetLocation(uint32_t line, const char* file, uint32_t id)
{
    if (!m_fn_bCheckOpen())
        return;
    m_poCurrentCall->m_uiLine = line;
    m_poCurrentCall->m_szFile = file ? file : "";
    m_poCurrentCall->m_uiOpCodeId = id;
    if (m_iTraceSteps != 0 || m_iTraceCalls != 0)
        m_fn_vTrace("\t -> ");
}

void VM_CDebugCall::m_fn_vStep(uint32_t line)
{
    if (!m_fn_bCheckOpen())
        return;
    m_poCurrentCall->m_uiLine = line;
    m_poCurrentCall->m_uiOpCodeId = line;
    if (m_iTraceSteps > 0)
        m_fn_vWriteLocated("*step*");
}

void VM_CDebugCall::m_fn_vAddArgument(const char* name)
{
    if (!m_fn_bCheckOpen())
        return;
    SArgument argument;
    argument.m_szName = name ? name : "";
    argument.m_uiCell = m_poCurrentCall->m_pArgumentBase + static_cast<uint32_t>(m_poCurrentCall->m_aoArguments.size());
    m_poCurrentCall->m_aoArguments.push_back(std::move(argument));
}

void VM_CDebugCall::m_fn_vAddLocal(const char* name)
{
    if (!m_fn_bCheckOpen())
        return;
    SLocal local;
    local.m_szName = name ? name : "";
    local.m_szType = m_poCurrentCall->m_szCurrentType;
    local.m_uiCell = m_poCurrentCall->m_pLocalBase + static_cast<uint32_t>(m_poCurrentCall->m_aoLocals.size());
    m_poCurrentCall->m_aoLocals.push_back(std::move(local));
}

void VM_CDebugCall::m_fn_vSetLocalIndex(int32_t index)
{
    if (!m_fn_bCheckOpen())
        return;
    const size_t numLocal = m_poCurrentCall->m_aoLocals.size();
    TWK_ASSERT_AS(2, numLocal > 0, "iNumLocal > 0", "Invalid local variables count");
    if (numLocal > 0)
        m_poCurrentCall->m_aoLocals.back().m_iIndex = index;
}

void VM_CDebugCall::m_fn_vSetLocalType(const char* type)
{
    if (!m_fn_bCheckOpen())
        return;
    m_poCurrentCall->m_szCurrentType = type ? type : "";
}

const VM_CDebugCall::SLocal* VM_CDebugCall::m_fn_poFindLocal(int32_t index) const
{
    if (m_poCurrentCall == nullptr)
        return nullptr;
    for (const SLocal& local : m_poCurrentCall->m_aoLocals)
        if (local.m_iIndex == index)
            return &local;
    return nullptr;
}

std::string VM_CDebugCall::m_fn_vDump() const
{
    std::string text = "KORSCRIPT CALL STACK:\n";
    if (m_iCallDepth == 0)
        return text + "Empty";
    const int32_t records = m_iCallDepth < VM_DEBUGGER_STACK ? m_iCallDepth : VM_DEBUGGER_STACK;
    for (int32_t i = 0; i < records; ++i)
    {
        const SCall& call = m_a_oCalls[static_cast<size_t>(i)];
        text += String_Printf("%s(%d): %s\n", BaseName(call.m_szFile), static_cast<int>(call.m_uiLine),
                              call.m_szFunction.c_str());
    }
    return text;
}

void VM_CDebugCall::m_fn_vWriteLocated(const std::string& text) const
{
    const SCall* call = m_poCurrentCall;
    Log::SetSourceLocation(call ? static_cast<int>(call->m_uiLine) : 0, call ? call->m_szFile.c_str() : "", true)
        .WriteLine(text);
}

void VM_CDebugCall::m_fn_vTrace(const char* prefix) const
{
    std::string text = prefix;
    const int32_t records = m_iCallDepth < VM_DEBUGGER_STACK ? m_iCallDepth : VM_DEBUGGER_STACK;
    for (int32_t i = 0; i < records; ++i)
        text += "/" + m_a_oCalls[static_cast<size_t>(i)].m_szFunction;
    m_fn_vWriteLocated(text);
}
