#include "scriptlib/scriptlib_binding.h"

#include "foundation/cassert.h"
#include "foundation/strings.h"

const Net_CArgument& ScriptLib_GetParam(uint32_t _uiNumParams, const Net_CArgument* _poParams, uint32_t _uiIndex)
{
    static const Net_CArgument s_oMissing;
    const bool bPresent = _poParams != nullptr && _uiIndex < _uiNumParams;
    TWK_CHECK(bPresent, String_Format("missing script parameter %u (%u given)", _uiIndex, _uiNumParams));
    return bPresent ? _poParams[_uiIndex] : s_oMissing;
}
