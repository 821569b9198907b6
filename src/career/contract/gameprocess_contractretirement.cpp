#include "career/contract/gameprocess_contractretirement.h"

#include "career/calendar/gm2_cgameprocess_event.h"
#include "career/contract/processcontracttools.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/training/gm2_cgameprocess_training.h"
#include "database/databaseutility.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/cdatedevent.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"
#include "manager/gm2_cnews.h"
#include "manager/gm2_signals.h"
#include "manager/gm2_tablerows.h"

#include <algorithm>
#include <set>

namespace
{
constexpr int32_t s_iDeclining = 2;
constexpr int32_t s_aiRetirementBodies[] = {9507, 9512, 9522};
constexpr int32_t s_iRetirementObject = 9524;
constexpr int32_t s_iRetirementNewsType = 6;
constexpr int32_t s_iAnnouncedLevel = 6;
constexpr int64_t s_i64Day = 86400;

// The contract that decides: the rider's current one, else his first contract row.
int32_t ContractOf(DBS_CDatabase* _poDatabase, int32_t _iCyclistId)
{
    const int32_t current = DBS_CAccessor(_poDatabase, DYN_cyclist_fkIDcontract).iGet(EROW_Key, _iCyclistId);
    if (current > 0)
        return current;
    return DBS_CAccessor(_poDatabase, DYN_contract_cyclist_fkIDcyclist).iFind(EROW_Key, _iCyclistId);
}
} // namespace

GameProcess_ContractRetirement::GameProcess_ContractRetirement(DBS_CDatabase* _poDatabase, GM2_CGameProcess_Fitness* _poFitness,
                                                               GM2_CGameProcess_Training* _poTraining)
    : m_poDatabase(_poDatabase), m_poFitness(_poFitness), m_poTraining(_poTraining)
{
}

bool GameProcess_ContractRetirement::RetiresWithRank(int32_t _iBestRank, float _fProbability, float _fDraw)
{
    if (_iBestRank < 25)
        return false;
    return !(_iBestRank < 50 && _fDraw > _fProbability / 2.0f);
}

bool GameProcess_ContractRetirement::IsDeclining(int32_t _iCyclistId, int32_t _iYear)
{
    return m_poTraining != nullptr && m_poTraining->m_fn_iGetProgressionMode(_iCyclistId, _iYear) == s_iDeclining;
}

void GameProcess_ContractRetirement::DecideRetirements(int32_t _iYear, bool _bQuiet)
{
    const int32_t userCyclist = RegSignal_GetUserCyclistID::Fire();
    DBS_CAccessor keys(m_poDatabase, DYN_cyclist_IDcyclist);
    DBS_CAccessor retiring(m_poDatabase, DYN_cyclist_value_b_retiring);
    DBS_CAccessor yearEnds(m_poDatabase, DYN_contract_cyclist_iYearEnd);
    DBS_CAccessor contracts(m_poDatabase, DYN_cyclist_fkIDcontract);
    Random_CMersenneTwister* generator = s_fn_poGetRandomGenerator();
    std::vector<int32_t> announced;
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        const int32_t cyclist = keys.iGet(EROW_Index, row);
        if (cyclist <= 0 || (userCyclist > 0 && cyclist == userCyclist))
            continue;
        const int32_t contract = contracts.iGet(EROW_Index, row);
        if (contract > 0 && yearEnds.iGet(EROW_Key, contract) > _iYear)
            continue;
        const int32_t age = RegSignal_GetCyclistAge::Fire(0, cyclist);
        if (!IsDeclining(cyclist, _iYear))
            continue;
        const float probability = ProcessContractTools::GetRetirementProbability(age, s_iDeclining);
        const float draw = static_cast<float>(generator->uiGet()) / static_cast<float>(generator->uiGetMax());
        if (probability < draw)
            continue;
        const bool held = ProcessContractTools::FindCaracManager(m_poFitness, cyclist) != nullptr;
        if (!held)
        {
            TWK_ASSERT_AS(2, false, "iter!=m_mapCaracManager.end()", "Wrong rider");
            continue;
        }
        if (!RetiresWithRank(m_poFitness->m_fn_iGetCyclistBestRank(cyclist), probability, draw))
            continue;
        retiring.iSet(EROW_Index, row, 1);
        if (!_bQuiet)
            SendRetirementNews(cyclist);
    }
}

void GameProcess_ContractRetirement::SendRetirementNews(int32_t _iCyclistId)
{
    const int32_t team = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclistId);
    const int32_t level = DBS_CAccessor(m_poDatabase, DYN_cyclist_value_i_level).iGet(EROW_Key, _iCyclistId);
    if (!RegSignal_IsUserTeam::Fire(team) && level <= s_iAnnouncedLevel)
        return;
    Random_CMersenneTwister* generator = s_fn_poGetRandomGenerator();
    const int32_t body = s_aiRetirementBodies[generator->uiGetRange(0, 2)];
    const int32_t object = s_iRetirementObject + static_cast<int32_t>(generator->uiGetRange(0, 1));
    GM2_CNews news(object, body, s_iRetirementNewsType);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_HouseNews, 0);
    news.m_fn_vSetTagInt("CYCLIST", _iCyclistId, true);
    news.m_fn_vSetTag("CYCLISTNAME", DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, _iCyclistId), true);
    news.m_fn_vSetTag("CYCLISTFIRSTNAME", DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_firstname).szGet(EROW_Key, _iCyclistId), true);
    if (body != 9522)
        news.m_fn_vSetTagInt("VALUE1", RegSignal_GetCyclistAge::Fire(0, _iCyclistId), true);
    if (body != 9507)
        for (GM2_CEvent* event : GetAllEvents())
            if (event->GetKind() == EDATEDEVENT_InterSeason)
            {
                news.m_fn_vSetTag("INTERSEASONDAY", RegSignal_GetDateText::Fire(Timer_CTime(event->GetStart()).GetTime(), 1), true);
                break;
            }
    const int64_t days = generator->uiGetRange(20, 150);
    news.m_fn_vSetDate(RegSignal_GetCurrentDate::Fire() + days * s_i64Day);
    news.m_fn_bSend();
}

void GameProcess_ContractRetirement::DeleteProgressionRows(const std::vector<int32_t>& _aiCyclists)
{
    if (_aiCyclists.empty())
        return;
    ++m_iLastProgressionBatches;
    const std::set<int32_t> riders(_aiCyclists.begin(), _aiCyclists.end());
    DBS_CAccessor owners(m_poDatabase, DYN_cyclist_progression_fkIDcyclist);
    GM2_DeleteTableRowsWhere(m_poDatabase, DYN_cyclist_progression,
                             [&](int32_t row) { return riders.count(owners.iGet(EROW_Index, row)) != 0; });
}

void GameProcess_ContractRetirement::RemoveRetiredCyclists()
{
    m_iLastProgressionBatches = 0;
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    DBS_CAccessor keys(m_poDatabase, DYN_cyclist_IDcyclist);
    DBS_CAccessor retiring(m_poDatabase, DYN_cyclist_value_b_retiring);
    std::vector<int32_t> flagged;
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
        if (retiring.iGet(EROW_Index, row) != 0)
            flagged.push_back(keys.iGet(EROW_Index, row));

    std::set<int32_t> removed;
    std::vector<int32_t> batch;
    DBS_CAccessor palmares(m_poDatabase, DYN_palmares_cyclist_fkIDcyclist);
    for (int32_t cyclist : flagged)
    {
        const int32_t contract = ContractOf(m_poDatabase, cyclist);
        if (contract > 0 && DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_iYearEnd).iGet(EROW_Key, contract) > year)
        {
            TWK_ASSERT_AS(2, false, "0", String_Printf("the cyclist %d is going to retire but still has a contract for next year", cyclist));
            continue;
        }
        for (int32_t row = 0; row < palmares.GetNumRows(); ++row)
            if (palmares.iGet(EROW_Index, row) == cyclist)
                palmares.iSet(EROW_Index, row, 0);
        removed.insert(cyclist);
        batch.push_back(cyclist);
        if (static_cast<int32_t>(batch.size()) == s_iProgressionBatch)
        {
            DeleteProgressionRows(batch);
            batch.clear();
        }
    }
    // The rows keyed by the rider, removed in one pass per table (the race statistics with them,
    // so no marked row waits for another table's deletion).
    for (int32_t table : {DYN_cyclist, DYN_cyclist_racestats, DYN_cyclist_objective, DYN_cyclist_fitness, DYN_cyclist_satisfaction})
    {
        DBS_CAccessor rows(m_poDatabase, table);
        GM2_DeleteRowsWhere(rows, [&](int32_t row) { return removed.count(rows.GetRow(row, EROW_Index, EROW_Key)) != 0; });
    }
    DeleteProgressionRows(batch);
    // A team-mate's objective that names a removed leader names nobody any more.
    DBS_CAccessor objectives(m_poDatabase, DYN_cyclist_objective);
    for (int32_t row = 0; row < objectives.GetNumRows() && !removed.empty(); ++row)
    {
        const int32_t mate = objectives.GetRow(row, EROW_Index, EROW_Key);
        for (int32_t period = 0; period < 3; ++period)
            if (DatabaseUtility::GetObjectivePeriodSecond(m_poDatabase, mate, period) == 0 &&
                removed.count(DatabaseUtility::GetObjectivePeriodFirst(m_poDatabase, mate, period)) != 0)
                DatabaseUtility::SetObjectivePeriodFirst(m_poDatabase, mate, period, 0);
    }
    if (m_poManager != nullptr)
        for (const auto& process : m_poManager->GetProcesses())
            for (int32_t cyclist : removed)
                process->NotifyCyclistRemoved(cyclist);
    DBS_CAccessor reported(m_poDatabase, DYN_scout_report_fkIDcyclist);
    DBS_CAccessor riders(m_poDatabase, DYN_cyclist);
    GM2_DeleteTableRowsWhere(m_poDatabase, DYN_scout_report, [&](int32_t row) { return !riders.IsKey(reported.iGet(EROW_Index, row)); });
}
