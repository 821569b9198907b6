#pragma once
// The riders one team sends to one race: an ordered set of rider ids (DYN_cyclist keys), all
// above 0, ascending, without duplicates. A value type: copies are deep, and the roster queries
// below hand out copies, never an object another call could overwrite.
//
// Invalid ids are refused with the report "not a valid cyclist"; a bad index reads -1 ("index out
// of bound" for an index at or past the size, silently for a negative one).
//
// The stored roster of a team for a race lives in its DYN_team_race row
// (DYN_team_race_ilist_fkIDcyclist); GM2_GetRaceRoster / GM2_SetRaceRoster go through the game
// manager's roster queries (RegSignal_GetTeamRoster / SetTeamRoster, which report a roster below
// the race's minimum and store the ids in ascending order).
#include "manager/gm2_signals.h"

#include <cstdint>
#include <set>

class GM2_CRoster
{
public:
    GM2_CRoster() = default;
    // The valid ids of a list (invalid ones reported and left out).
    explicit GM2_CRoster(const GM2_CyclistIdList& _aiIds);

    void m_fn_vAddCyclist(int32_t _iIdCyclist);
    void m_fn_vRemoveCyclist(int32_t _iIdCyclist);
    int32_t m_fn_iGetNumCyclists() const { return static_cast<int32_t>(m_setCyclists.size()); }
    int32_t m_fn_iGetCyclist(int32_t _iIndex) const;
    bool m_fn_bHasCyclist(int32_t _iIdCyclist) const { return m_setCyclists.count(_iIdCyclist) != 0; }
    // The ids in ascending order.
    GM2_CyclistIdList m_fn_oGetCyclists() const { return GM2_CyclistIdList(m_setCyclists.begin(), m_setCyclists.end()); }
    const std::set<int32_t>& GetSet() const { return m_setCyclists; }

private:
    std::set<int32_t> m_setCyclists;
};

// A copy of the stored roster of a team for a race (empty without a participation row).
GM2_CRoster GM2_GetRaceRoster(int32_t _iRaceId, int32_t _iTeamId);
// A copy of the stored roster of a participation row (empty for a key of 0 or below).
GM2_CRoster GM2_GetTeamRaceRoster(int32_t _iTeamRaceKey);
// Stores the roster with the team's participation row for the race (nothing without a row).
void GM2_SetRaceRoster(int32_t _iRaceId, int32_t _iTeamId, const GM2_CRoster& _oRoster);
// Stores the roster in the participation row itself (nothing for a key of 0 or below).
void GM2_SetTeamRaceRoster(int32_t _iTeamRaceKey, const GM2_CRoster& _oRoster);
