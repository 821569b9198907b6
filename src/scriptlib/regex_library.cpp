#include "scriptlib/regex_library.h"

namespace
{
void Script_TryMatchRegex(void* _pvUser, VM_CMemory*, uint32_t n, Net_CArgument* p, Net_CArgument* r)
{
    const RegexTable& oTable = *static_cast<const RegexTable*>(_pvUser);
    const std::string sText = ScriptLib_GetParam(n, p, 0).GetString();
    const int32_t iKind = ScriptLib_GetParam(n, p, 1).Get_i32Value();
    r->SetInt(Regex_TryMatchRegex(oTable, sText, iKind));
}

constexpr ScriptLib_SFunction s_aoScriptFunctions[] = {
    {"TryMatchRegex", Script_TryMatchRegex},
};
}

std::span<const ScriptLib_SFunction> Regex_GetScriptFunctions()
{
    return s_aoScriptFunctions;
}

int32_t Regex_RegisterScriptFunctions(RegexTable& _oTable, VM_CMemory& _oMemory)
{
    _oTable.Init();
    return ScriptLib_LinkFunctions(_oMemory, &_oTable, Regex_GetScriptFunctions());
}
