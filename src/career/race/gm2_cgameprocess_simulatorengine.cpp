#include "career/race/gm2_cgameprocess_simulatorengine.h"

#include "career/race/gm2_raceseams.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"

#include <set>
#include <vector>

namespace
{
bool IsNationsRace(int32_t _iRaceId)
{
    return _iRaceId == 175 || _iRaceId == 248;
}

void DeleteRows(DBS_CDatabase* _poDatabase, int32_t _iColumn, int32_t _iValue)
{
    DBS_CAccessor column(_poDatabase, _iColumn);
    DBS_CAccessor table(_poDatabase, DYN_race_status);
    bool any = false;
    for (int32_t row = 0; row < column.GetNumRows(); ++row)
        if (column.iGet(EROW_Index, row) == _iValue)
        {
            table.DeleteRow(row, EROW_Index);
            any = true;
        }
    if (any)
        table.DeleteNow();
}
}

GM2_CGameProcess_SimulatorEngine::GM2_CGameProcess_SimulatorEngine(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager), m_oOnPrepareRace(this, &GM2_CGameProcess_SimulatorEngine::m_fn_vOnPrepareRace),
      m_oOnPrepareStage(this, &GM2_CGameProcess_SimulatorEngine::m_fn_vOnPrepareStage),
      m_oOnDayTurn(this, &GM2_CGameProcess_SimulatorEngine::m_fn_vOnDayTurn),
      m_oOnStageEnd(this, &GM2_CGameProcess_SimulatorEngine::m_fn_vOnAfterEndOfStage)
{
    m_sName = "Simulator Engine";
}

void GM2_CGameProcess_SimulatorEngine::SendSynchronization()
{
    GM2_SendSynchronization(m_poDatabase);
}

void GM2_CGameProcess_SimulatorEngine::m_fn_vOnPrepareRace(int32_t _iRaceId)
{
    GM2_RecordRun("SimulatorEngine", "PrepareRace " + std::to_string(_iRaceId));
    DBS_CAccessor slotRace(m_poDatabase, DYN_race_status_fkIDrace);
    const bool found = slotRace.iFind(EROW_Index, _iRaceId) >= 0;
    TWK_ASSERT_AS(2, !found, "iFound <= 0", "Dis donc, on passerait pas 3 fois par PrepareRace par hasard ???");
    if (found)
        DeleteRows(m_poDatabase, DYN_race_status_fkIDrace, _iRaceId);

    const bool nations = IsNationsRace(_iRaceId);
    const bool careerLike = m_poManager->m_fn_bIsCareerLike();
    const int32_t userNation = careerLike && nations ? RegSignal_GetUserNationalTeamID::Fire() : 0;
    DBS_CAccessor riderRace(m_poDatabase, DYN_cyclist_fkIDrace);
    DBS_CAccessor riderTeam(m_poDatabase, DYN_cyclist_fkIDteam);
    const auto sideOf = [&](int32_t row) {
        return nations ? GM2_GetCyclistNation(m_poDatabase, riderRace.GetRow(row, EROW_Index, EROW_Key))
                       : riderTeam.iGet(EROW_Index, row);
    };
    std::set<int32_t> sides;
    for (int32_t row = 0; row < riderRace.GetNumRows(); ++row)
    {
        if (riderRace.iGet(EROW_Index, row) != _iRaceId)
            continue;
        const int32_t side = sideOf(row);
        if (careerLike && (nations ? side != userNation : !RegSignal_IsUserTeam::Fire(side)))
            continue;
        sides.insert(side);
    }

    const int32_t perTeam = RegSignal_GetRaceCyclistByTeam::Fire(_iRaceId, 1);
    const int32_t orders = DBS_CAccessor(m_poDatabase, STA_race_order).GetNumRows();
    DBS_CAccessor table(m_poDatabase, DYN_race_status);
    DBS_CAccessor toDelete(m_poDatabase, DYN_race_status_value_b_to_delete);
    DBS_CAccessor orderList(m_poDatabase, DYN_race_status_list_orders);
    DBS_CAccessor orderBits(m_poDatabase, DYN_race_status_value_i_orders);
    DBS_CAccessor slotTeam(m_poDatabase, DYN_race_status_fkIDteam);
    for (int32_t side : sides)
    {
        const int32_t slots = nations ? GetNumTitulaires(m_poDatabase, side, _iRaceId) : perTeam;
        for (int32_t i = 0; i < slots; ++i)
        {
            const int32_t key = table.AddRow(EROW_Key, 0);
            slotRace.iSet(EROW_Key, key, _iRaceId);
            toDelete.iSet(EROW_Key, key, 0);
            orderList.SetListSize(EROW_Key, key, orders);
            orderBits.iSet(EROW_Key, key, 0);
            slotTeam.iSet(EROW_Key, key, side);
        }
        GM2_CyclistIdList riders;
        for (int32_t row = 0; row < riderRace.GetNumRows(); ++row)
            if (riderRace.iGet(EROW_Index, row) == _iRaceId && sideOf(row) == side)
                riders.push_back(riderRace.GetRow(row, EROW_Index, EROW_Key));
        GM2_SetTeamDefaultRaceStatus(_iRaceId, side, riders, m_poDatabase);
    }
    SendSynchronization();
}

void GM2_CGameProcess_SimulatorEngine::m_fn_vOnPrepareStage(int32_t _iStageId)
{
    GM2_RecordRun("SimulatorEngine", "PrepareStage " + std::to_string(_iStageId));
    const int32_t race = DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, _iStageId);
    DBS_CAccessor slotRace(m_poDatabase, DYN_race_status_fkIDrace);
    DBS_CAccessor slotRider(m_poDatabase, DYN_race_status_fkIDcyclist);
    DBS_CAccessor riderRace(m_poDatabase, DYN_cyclist_fkIDrace);
    DBS_CAccessor riderTeam(m_poDatabase, DYN_cyclist_fkIDteam);
    std::set<int32_t> teams;
    for (int32_t row = 0; row < slotRace.GetNumRows(); ++row)
    {
        const int32_t rider = slotRider.iGet(EROW_Index, row);
        if (rider != 0 && slotRace.iGet(EROW_Index, row) == race && riderRace.iGet(EROW_Key, rider) == 0)
            teams.insert(riderTeam.iGet(EROW_Key, rider));
    }
    for (int32_t team : teams)
    {
        GM2_CyclistIdList riders;
        for (int32_t row = 0; row < slotRace.GetNumRows(); ++row)
        {
            const int32_t rider = slotRider.iGet(EROW_Index, row);
            if (rider != 0 && riderTeam.iGet(EROW_Key, rider) == team && riderRace.iGet(EROW_Key, rider) == race)
                riders.push_back(rider);
        }
        GM2_SetTeamDefaultRaceStatus(race, team, riders, m_poDatabase);
    }
}

int32_t GM2_CGameProcess_SimulatorEngine::m_fn_vOnAfterEndOfStage(int32_t _iStageId)
{
    GM2_RecordRun("SimulatorEngine", "StageEnd " + std::to_string(_iStageId));
    const int32_t race = DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, _iStageId);
    if (race == 0 || DBS_CAccessor(m_poDatabase, STA_race_fkIDlast_stage).iGet(EROW_Key, race) != _iStageId)
        return 0;
    if (DBS_CAccessor(m_poDatabase, STA_race_gene_i_number_stages).iGet(EROW_Key, race) > 1)
    {
        // Without a race core no strategy was ever memorised: there is nothing to drop, and
        // nothing missing to report.
        if (GM2_IRaceCore* core = GM2_GetRaceCore())
        {
            const bool deleted = core->DeleteRaceStrategy(race);
            TWK_ASSERT_AS(2, deleted, "0", "Your trying to delete a RaceStrategy that does not exists");
        }
    }
    DBS_CAccessor slotRace(m_poDatabase, DYN_race_status_fkIDrace);
    DBS_CAccessor toDelete(m_poDatabase, DYN_race_status_value_b_to_delete);
    for (int32_t row = 0; row < slotRace.GetNumRows(); ++row)
        if (slotRace.iGet(EROW_Index, row) == race)
            toDelete.iSet(EROW_Index, row, 1);
    return 0;
}

void GM2_CGameProcess_SimulatorEngine::m_fn_vOnDayTurn(Timer_CTime* _poDate)
{
    GM2_RecordRun("SimulatorEngine", GM2_TurnText("DayTurn", _poDate));
    DeleteRows(m_poDatabase, DYN_race_status_value_b_isRaceOver, 1);
}
