#include "stage/ctlog.h"

namespace
{
CTLogCallback s_pfCallback = nullptr;
void* s_pContext = nullptr;
}

void CTSetLogCallback(CTLogCallback _pfCallback, void* _pContext, CTLogCallback* _ppfPrevious, void** _ppPreviousContext)
{
    if (_ppfPrevious)
        *_ppfPrevious = s_pfCallback;
    if (_ppPreviousContext)
        *_ppPreviousContext = s_pContext;
    s_pfCallback = _pfCallback;
    s_pContext = _pContext;
}

void CTLog(const std::string& _sText, int _iLevel)
{
    if (s_pfCallback)
        s_pfCallback(_iLevel, _sText, s_pContext);
}
