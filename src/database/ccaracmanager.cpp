#include "database/ccaracmanager.h"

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

cCaracManager::cCaracManager(DBS_CDatabase* _poDatabase, int32_t _iRiderId)
    : m_poDatabase(_poDatabase), m_iRiderId(_iRiderId)
{
}

float cCaracManager::m_fn_fGetRiderTypeScore(int32_t _iRiderType) const
{
    const auto found = m_mapRiderTypeScores.find(_iRiderType);
    return found != m_mapRiderTypeScores.end() ? found->second : 0.0f;
}

int32_t cCaracManager::m_fn_iGetRiderTypeRank(int32_t _iRiderType) const
{
    const auto found = m_mapRiderTypeRanks.find(_iRiderType);
    return found != m_mapRiderTypeRanks.end() ? found->second : 0;
}
