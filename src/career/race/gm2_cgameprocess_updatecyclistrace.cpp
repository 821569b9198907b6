#include "career/race/gm2_cgameprocess_updatecyclistrace.h"

#include "career/race/gm2_raceseams.h"
#include "career/roster/gm2_croster.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/log.h"

#include <vector>

namespace
{
// Keys of the participation rows of a race, in table order; committed ones only when asked.
std::vector<int32_t> Participations(DBS_CDatabase* _poDatabase, int32_t _iRaceId, bool _bCommittedOnly)
{
    std::vector<int32_t> keys;
    DBS_CAccessor table(_poDatabase, DYN_team_race);
    for (int32_t row : GM2_GetParticipationRows(_poDatabase, _iRaceId, _bCommittedOnly))
        keys.push_back(table.GetRow(row, EROW_Index, EROW_Key));
    return keys;
}
}

void SFLB_GM2_CGameProcess_UpdateCyclistRace_m_fn_vUpdateCyclistRace(DBS_CDatabase* _poDatabase, Timer_CTime* _poDate)
{
    const int64_t now = _poDate->GetTime();
    DBS_CAccessor race(_poDatabase, DYN_cyclist_fkIDrace);
    DBS_CAccessor lastStage(_poDatabase, STA_race_fkIDlast_stage);
    DBS_CAccessor stageDate(_poDatabase, STA_stage_value_i_date);
    const int32_t rows = race.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        const int32_t raceId = race.iGet(EROW_Index, row);
        if (raceId == 0)
            continue;
        const int32_t last = lastStage.iGet(EROW_Key, raceId);
        if (last == 0)
            continue;
        // The stage date is a 32-bit cell read unsigned (dates past 2038).
        const int64_t date = static_cast<uint32_t>(stageDate.iGet(EROW_Key, last));
        if (date < now)
            race.iSet(EROW_Index, row, 0);
    }
}

GM2_CGameProcess_UpdateCyclistRace::GM2_CGameProcess_UpdateCyclistRace(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager), m_oOnDayTurn(this, &GM2_CGameProcess_UpdateCyclistRace::OnDayTurn),
      m_oOnPrepareRace(this, &GM2_CGameProcess_UpdateCyclistRace::OnPrepareRace),
      m_oOnPreStage(this, &GM2_CGameProcess_UpdateCyclistRace::OnPreStage),
      m_oOnPreStageRace(this, &GM2_CGameProcess_UpdateCyclistRace::OnPreStageRace)
{
    m_sName = "Update Cyclist Race";
}

void GM2_CGameProcess_UpdateCyclistRace::OnDayTurn(Timer_CTime* _poDate)
{
    GM2_RecordRun("UpdateCyclistRace", GM2_TurnText("DayTurn", _poDate));
    Log::WriteLine("<SFLB_GM2_CGameProcess_UpdateCyclistRace_m_fn_vUpdateCyclistRace>\n");
    SFLB_GM2_CGameProcess_UpdateCyclistRace_m_fn_vUpdateCyclistRace(m_poDatabase, _poDate);
    Log::WriteLine("</SFLB_GM2_CGameProcess_UpdateCyclistRace_m_fn_vUpdateCyclistRace>\n");
}

void GM2_CGameProcess_UpdateCyclistRace::OnPreStageRace(int32_t _iRaceId)
{
    GM2_RecordRun("UpdateCyclistRace", "PreStageRace " + std::to_string(_iRaceId));
    m_fn_vRegisterRaceCyclists(_iRaceId);
}

void GM2_CGameProcess_UpdateCyclistRace::OnPrepareRace(int32_t _iRaceId)
{
    GM2_RecordRun("UpdateCyclistRace", "PrepareRace " + std::to_string(_iRaceId));
    m_fn_vRegisterRaceCyclists(_iRaceId);
}

void GM2_CGameProcess_UpdateCyclistRace::OnPreStage(int32_t _iStageId)
{
    GM2_RecordRun("UpdateCyclistRace", "PreStage " + std::to_string(_iStageId));
    const int32_t race = DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, _iStageId);
    if (race != 0 && DBS_CAccessor(m_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, race) == _iStageId)
        m_fn_vRegisterRaceCyclists(race);
}

void GM2_CGameProcess_UpdateCyclistRace::m_fn_vRegisterRaceCyclists(int32_t _iRaceId)
{
    if (m_poManager->m_fn_bIsTrackMode())
    {
        DBS_CAccessor trackRace(m_poDatabase, DYN_track_cyclist_fkIDrace);
        trackRace.iSetAllRows(0);
        for (int32_t key : Participations(m_poDatabase, _iRaceId, false))
        {
            const GM2_CRoster roster = GM2_GetTeamRaceRoster(key);
            for (int32_t rider : roster.GetSet())
                trackRace.iSet(EROW_Key, rider, _iRaceId);
        }
        return;
    }
    DBS_CAccessor race(m_poDatabase, DYN_cyclist_fkIDrace);
    const int32_t uciClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRaceId);
    if (uciClass == 31 || uciClass == 32)
    {
        for (int32_t key : Participations(m_poDatabase, _iRaceId, true))
        {
            const GM2_CRoster roster = GM2_GetTeamRaceRoster(key);
            for (int32_t rider : roster.GetSet())
                race.iSet(EROW_Key, rider, _iRaceId);
        }
        return;
    }
    const int32_t rows = race.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
        if (race.iGet(EROW_Index, row) == _iRaceId)
            race.iSet(EROW_Index, row, 0);
    DBS_CAccessor rosterable(m_poDatabase, DYN_cyclist_fkIDcyclist_state, STA_cyclist_state_value_b_rosterable);
    for (int32_t key : Participations(m_poDatabase, _iRaceId, true))
    {
        const GM2_CRoster roster = GM2_GetTeamRaceRoster(key);
        for (int32_t rider : roster.GetSet())
        {
            const bool canRace = rosterable.iGet(EROW_Key, rider) != 0;
            const int32_t current = race.iGet(EROW_Key, rider);
            TWK_ASSERT_AS(2, current == 0, "fkIDrace==0", "cyclist already register in another race");
            TWK_ASSERT_AS(2, canRace, "bRosterable", "cyclist is not rosterable");
            if (canRace && current == 0)
                race.iSet(EROW_Key, rider, _iRaceId);
        }
    }
}
