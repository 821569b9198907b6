#include "career/roster/gm2_croster.h"

#include "foundation/cassert.h"

GM2_CRoster::GM2_CRoster(const GM2_CyclistIdList& _aiIds)
{
    for (int32_t id : _aiIds)
        m_fn_vAddCyclist(id);
}

void GM2_CRoster::m_fn_vAddCyclist(int32_t _iIdCyclist)
{
    TWK_ASSERT_AS(2, _iIdCyclist > 0, "_iIdCyclist>0", "not a valid cyclist");
    if (_iIdCyclist > 0)
        m_setCyclists.insert(_iIdCyclist);
}

void GM2_CRoster::m_fn_vRemoveCyclist(int32_t _iIdCyclist)
{
    TWK_ASSERT_AS(2, _iIdCyclist > 0, "_iIdCyclist>0", "not a valid cyclist");
    if (_iIdCyclist > 0)
        m_setCyclists.erase(_iIdCyclist);
}

int32_t GM2_CRoster::m_fn_iGetCyclist(int32_t _iIndex) const
{
    if (_iIndex < 0)
        return -1;
    TWK_ASSERT_AS(2, _iIndex < static_cast<int32_t>(m_setCyclists.size()), "_iIndex < (i32x)m_setCyclists.size()",
                  "index out of bound");
    if (_iIndex >= static_cast<int32_t>(m_setCyclists.size()))
        return -1;
    auto it = m_setCyclists.begin();
    std::advance(it, _iIndex);
    return *it;
}

GM2_CRoster GM2_GetRaceRoster(int32_t _iRaceId, int32_t _iTeamId)
{
    return GM2_CRoster(RegSignal_GetTeamRoster::Fire(_iRaceId, _iTeamId));
}

GM2_CRoster GM2_GetTeamRaceRoster(int32_t _iTeamRaceKey)
{
    if (_iTeamRaceKey <= 0)
        return GM2_CRoster();
    return GM2_CRoster(RegSignal_GetParticipationRoster::Fire(_iTeamRaceKey));
}

void GM2_SetRaceRoster(int32_t _iRaceId, int32_t _iTeamId, const GM2_CRoster& _oRoster)
{
    const GM2_CyclistIdList ids = _oRoster.m_fn_oGetCyclists();
    RegSignal_SetTeamRoster::Fire(_iRaceId, _iTeamId, &ids);
}

void GM2_SetTeamRaceRoster(int32_t _iTeamRaceKey, const GM2_CRoster& _oRoster)
{
    if (_iTeamRaceKey <= 0)
        return;
    const GM2_CyclistIdList ids = _oRoster.m_fn_oGetCyclists();
    RegSignal_SetParticipationRoster::Fire(_iTeamRaceKey, &ids);
}
