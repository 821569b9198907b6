#include "database/ccaracset.h"

#include "foundation/cassert.h"

float cCaracSet::m_fn_fGetRaceCarac(int32_t _eCarac) const
{
    const auto found = m_mapRaceCaracs.find(_eCarac);
    TWK_CHECK(found != m_mapRaceCaracs.end(), "Carac not found !");
    return found != m_mapRaceCaracs.end() ? found->second : 0.0f;
}

void cCaracSet::m_fn_vSetRaceCarac(int32_t _eCarac, float _fValue)
{
    m_mapRaceCaracs[_eCarac] = _fValue;
}
