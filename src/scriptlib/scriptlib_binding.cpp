#include "scriptlib/scriptlib_binding.h"

#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "script/vm_cmemory.h"

const Net_CArgument& ScriptLib_GetParam(uint32_t _uiNumParams, const Net_CArgument* _poParams, uint32_t _uiIndex)
{
    static const Net_CArgument s_oMissing;
    const bool bPresent = _poParams != nullptr && _uiIndex < _uiNumParams;
    TWK_CHECK(bPresent, String_Format("missing script parameter %u (%u given)", _uiIndex, _uiNumParams));
    return bPresent ? _poParams[_uiIndex] : s_oMissing;
}

int32_t ScriptLib_LinkFunctions(VM_CMemory& _oMemory, void* _pvUser, std::span<const ScriptLib_SFunction> _aoFunctions)
{
    int32_t iNumLinked = 0;
    for (const ScriptLib_SFunction& oFunction : _aoFunctions)
        if (_oMemory.m_fn_bLinkExternalFunction(_pvUser, oFunction.m_szName, oFunction.m_pfnHandler))
            ++iNumLinked;
    return iNumLinked;
}
