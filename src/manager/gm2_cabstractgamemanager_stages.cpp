// Stage progression: preparing the race and the stage on its day, the prestage when the race is
// launched, the end of a stage and the move to the next selected stage; the small race-result
// queries (ranks, stages left) and the withdrawal of a rider from a race.
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_log.h"
#include "manager/gm2_tablerows.h"

#include <algorithm>
#include <climits>

namespace
{
constexpr int32_t CLASSIFICATION_VALID = 1;
constexpr int32_t CLASSIFICATION_WITHDRAWN = 2;
constexpr int32_t WITHDRAWAL_RANK = 250;
}

void GM2_CAbstractGameManager::m_fn_vPrepareStage(int32_t _bForce)
{
    if (_bForce == 0 && m_iNextStageSortedIndex == m_iLastPreparedStageIndex)
        return;
    m_iLastPreparedStageIndex = m_iNextStageSortedIndex;
    const int32_t stage = m_fn_iGetCurrentStageId();
    const int32_t race = DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, stage);
    const int32_t first = DBS_CAccessor(m_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, race);
    if (stage == first || _bForce != 0)
    {
        GM2_LogLine(String_Printf("start prepare race %i...", race));
        m_oSignalPrepareRace.Emit(race);
        GM2_LogLine("prepare race ok!");
    }
    GM2_LogLine(String_Printf("start prepare stage %i...", stage));
    m_oSignalPrepareStage.Emit(stage);
    RegSignal_UpdateCyclistStates::Fire();
    GM2_LogLine("prepare stage ok!");
    SendSynchronization();
}

void GM2_CAbstractGameManager::m_fn_vPreStage()
{
    const int32_t stage = m_fn_iGetCurrentStageId();
    DBS_CAccessor(m_poDatabase, GAM_config_fkIDstage_last).iSet(EROW_Index, 0, stage);
    GM2_LogLine(String_Printf("start prestage (%i)...", stage));
    const int32_t race = DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, stage);
    if (stage == DBS_CAccessor(m_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, race))
        m_oSignalPreStageRace.Emit(race);
    m_oSignalPreStage.Emit(stage);
    RegSignal_UpdateCyclistStates::Fire();
    GM2_LogLine("prestage ok!");
    SendSynchronization();
}

int32_t GM2_CAbstractGameManager::m_fn_iFireStageEnd(void* _poRaceServer)
{
    const int32_t stage = m_fn_iGetCurrentStageId();
    m_oSignalStageEndRace.Emit(stage, _poRaceServer);
    return m_oSignalStageEnd.Emit(stage);
}

int32_t GM2_CAbstractGameManager::m_fn_iEndStageFlow(void* _poRaceServer)
{
    GM2_LogLine(String_Printf("start end stage %i...", m_fn_iGetCurrentStageId()));
    const int32_t result = m_fn_iFireStageEnd(_poRaceServer);
    m_fn_vEndStage();
    return result;
}

void GM2_CAbstractGameManager::m_fn_vEndStage()
{
    const int32_t stage = m_fn_iGetCurrentStageId();
    RegSignal_UpdateCyclistStates::Fire();
    GM2_LogLine("end stage ok!");
    DBS_CAccessor(m_poDatabase, GAM_config_fkIDstage_last).iSet(EROW_Index, 0, stage);
    if (m_fn_bIsCareerLike() || !m_fn_bIsLastStage())
    {
        // The next selected stage in sorted order, wrapping after the last one; one full walk
        // at most: with no selected stage the current one stays.
        DBS_CAccessor selected(m_poDatabase, STA_stage_gene_b_selected);
        const int32_t count = static_cast<int32_t>(m_aiStageSubset.size());
        int32_t next = -1;
        for (int32_t step = 1; step <= count; ++step)
        {
            const int32_t index = (m_iNextStageSortedIndex + step) % count;
            if (selected.iGet(EROW_Key, m_aiStageSubset[static_cast<size_t>(index)]) != 0)
            {
                next = index;
                break;
            }
        }
        if (next < 0)
        {
            TWK_ASSERT_AS(2, false, "iNextStage >= 0", "m_fn_vEndStage: no selected stage to play next");
            GM2_LogLine("[game manager] no selected stage to play next: the current stage stays");
        }
        else
        {
            m_iNextStageSortedIndex = next;
            const int32_t current = m_fn_iGetCurrentStageId();
            DBS_CAccessor(m_poDatabase, GAM_config_fkIDstage_current).iSet(EROW_Index, 0, current);
            if (m_bJumpToStageDate != 0)
            {
                Timer_CTime jump(Timer_CTime::MakeDate(
                    m_oGameTime.GetYear(), DBS_CAccessor(m_poDatabase, STA_stage_gene_i_month).iGet(EROW_Key, current),
                    DBS_CAccessor(m_poDatabase, STA_stage_gene_i_day).iGet(EROW_Key, current)));
                if (RegSignal_GetGameMode::Fire() == GAMEMODE_RACE)
                    m_fn_vPlayTurns(&jump);
                m_oGameTime = jump;
            }
            DBS_CAccessor(m_poDatabase, GAM_config_gene_i_date)
                .iSet(EROW_Index, 0, Timer_CTime::ToCell(m_oGameTime.GetTime()));
            if (m_fn_bIsStageDateReached())
                m_fn_vPrepareStage(0);
        }
    }
    SendSynchronization();
}

bool GM2_CAbstractGameManager::m_fn_bIsLastStage()
{
    const int32_t current = RegSignal_GetCurrentStageID::Fire();
    DBS_CAccessor ids(m_poDatabase, STA_stage_IDstage);
    DBS_CAccessor dates(m_poDatabase, STA_stage_value_i_date);
    DBS_CAccessor selected(m_poDatabase, STA_stage_gene_b_selected);
    const std::vector<int32_t> order = GM2_RowsOrderedBy(
        ids, [&](int32_t row) { return Timer_CTime::FromCell(dates.iGet(EROW_Index, row)); }, std::less<int64_t>());
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (selected.iGet(EROW_Index, *it) != 0)
            return ids.iGet(EROW_Index, *it) == current;
    return false;
}

// ---- Race-result queries ----------------------------------------------------------------------

namespace
{
// The rank of the only valid, ranked row of a classification table matching (owner, rider,
// type); INT_MAX with a report when there is none (silent when _bQuietWhenNone).
int32_t FindRank(DBS_CDatabase* _poDatabase, uint16_t _uOwnerColumn, uint16_t _uCyclistColumn, uint16_t _uTypeColumn,
                 uint16_t _uStateColumn, uint16_t _uRankColumn, int32_t _iOwner, int32_t _iCyclist, int32_t _iType,
                 bool _bQuietWhenNone)
{
    DBS_CAccessor owners(_poDatabase, _uOwnerColumn);
    DBS_CAccessor cyclists(_poDatabase, _uCyclistColumn);
    DBS_CAccessor types(_poDatabase, _uTypeColumn);
    DBS_CAccessor states(_poDatabase, _uStateColumn);
    DBS_CAccessor ranks(_poDatabase, _uRankColumn);
    int32_t found = 0;
    int32_t rank = INT_MAX;
    const int32_t rows = owners.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        if (owners.iGet(EROW_Index, row) != _iOwner || cyclists.iGet(EROW_Index, row) != _iCyclist ||
            types.iGet(EROW_Index, row) != _iType || states.iGet(EROW_Index, row) != CLASSIFICATION_VALID ||
            ranks.iGet(EROW_Index, row) == 0)
            continue;
        if (found++ == 0)
            rank = ranks.iGet(EROW_Index, row);
    }
    TWK_ASSERT_AS(2, found < 2, "iNumRows < 2",
                  String_Printf("Several classifications of type %d have been found", _iType));
    TWK_ASSERT_AS(2, found > 0 || _bQuietWhenNone,
                  "iNumRows > 0 || _iClassificationType == STA_classification_type_YOUNG",
                  String_Printf("Classification type %d has not been found", _iType));
    return rank;
}

// Marks the rider's rows of one classification as withdrawn.
void WithdrawRows(DBS_CDatabase* _poDatabase, uint16_t _uOwnerColumn, uint16_t _uCyclistColumn, uint16_t _uStateColumn,
                  uint16_t _uRankColumn, uint16_t _uScoreColumn, int32_t _iOwner, int32_t _iCyclist, int32_t _iRank)
{
    DBS_CAccessor owners(_poDatabase, _uOwnerColumn);
    DBS_CAccessor cyclists(_poDatabase, _uCyclistColumn);
    const int32_t rows = owners.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        if (owners.iGet(EROW_Index, row) != _iOwner || cyclists.iGet(EROW_Index, row) != _iCyclist)
            continue;
        DBS_CAccessor(_poDatabase, _uStateColumn).iSet(EROW_Index, row, CLASSIFICATION_WITHDRAWN);
        DBS_CAccessor(_poDatabase, _uRankColumn).iSet(EROW_Index, row, _iRank);
        DBS_CAccessor(_poDatabase, _uScoreColumn).iSet(EROW_Index, row, 0);
    }
}
}

int32_t GM2_CAbstractGameManager::m_fn_iGetCyclistStageRank(int32_t _iCyclistId, int32_t _iStageId)
{
    return FindRank(m_poDatabase, DYN_stage_classification_fkIDstage, DYN_stage_classification_fkIDcyclist,
                    DYN_stage_classification_fkIDclassification_type, DYN_classification_stage_fkIDclassification_state,
                    DYN_stage_classification_gene_i_rank, _iStageId, _iCyclistId, STA_classification_type_TIME, false);
}

int32_t GM2_CAbstractGameManager::m_fn_iGetRaceClassificationRank(int32_t _iCyclistId, int32_t _iRaceId,
                                                                  int32_t _iClassificationType)
{
    const int32_t first = DBS_CAccessor(m_poDatabase, STA_race_fkIDfirst_stage).iGet(EROW_Key, _iRaceId);
    if (first == DBS_CAccessor(m_poDatabase, STA_race_fkIDlast_stage).iGet(EROW_Key, _iRaceId))
        return INT_MAX; // a one-day race has no race classification
    return FindRank(m_poDatabase, DYN_race_classification_fkIDrace, DYN_race_classification_fkIDcyclist,
                    DYN_race_classification_fkIDclassification_type, DYN_race_classification_fkIDclassification_state,
                    DYN_race_classification_gene_i_rank, _iRaceId, _iCyclistId, _iClassificationType,
                    _iClassificationType == STA_classification_type_YOUNG);
}

float GM2_CAbstractGameManager::m_fn_fGetNumStagesLeft(int32_t _iRaceId)
{
    const int32_t stage = RegSignal_GetRaceStageToday::Fire(_iRaceId);
    TWK_ASSERT_AS(2, stage != 0, "false", "Bad race: race with no stage today");
    if (stage == 0)
        return 0.0f;
    return static_cast<float>(DBS_CAccessor(m_poDatabase, STA_race_gene_i_number_stages).iGet(EROW_Key, _iRaceId) -
                              DBS_CAccessor(m_poDatabase, STA_stage_gene_i_stage_number).iGet(EROW_Key, stage));
}

void GM2_CAbstractGameManager::m_fn_vWithdrawCyclist(int32_t _iCyclistId, int32_t _iRaceId, int32_t _iStageId,
                                                     int32_t _iReason)
{
    int32_t team = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclistId);
    const int32_t uciClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRaceId);
    if (uciClass == 31 || uciClass == 32)
    {
        const int32_t region = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDregion).iGet(EROW_Key, _iCyclistId);
        const int32_t country = DBS_CAccessor(m_poDatabase, STA_region_fkIDcountry).iGet(EROW_Key, region);
        team = DBS_CAccessor(m_poDatabase, STA_country_fkIDnational_team).iGet(EROW_Key, country);
    }
    DBS_CAccessor(m_poDatabase, DYN_cyclist_value_b_withdrawn).iSet(EROW_Key, _iCyclistId, 1);
    const int32_t rank = WITHDRAWAL_RANK + static_cast<int32_t>(static_cast<uint8_t>(_iReason));
    WithdrawRows(m_poDatabase, DYN_stage_classification_fkIDstage, DYN_stage_classification_fkIDcyclist,
                 DYN_classification_stage_fkIDclassification_state, DYN_stage_classification_gene_i_rank,
                 DYN_stage_classification_value_i_score, _iStageId, _iCyclistId, rank);
    WithdrawRows(m_poDatabase, DYN_race_classification_fkIDrace, DYN_race_classification_fkIDcyclist,
                 DYN_race_classification_fkIDclassification_state, DYN_race_classification_gene_i_rank,
                 DYN_race_classification_value_i_score, _iRaceId, _iCyclistId, rank);
    GM2_CyclistIdList roster = RegSignal_GetTeamRoster::Fire(_iRaceId, team);
    roster.erase(std::remove(roster.begin(), roster.end(), _iCyclistId), roster.end());
    RegSignal_SetTeamRoster::Fire(_iRaceId, team, &roster);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDrace).iSet(EROW_Key, _iCyclistId, 0);

    DBS_CAccessor races(m_poDatabase, DYN_race_status_fkIDrace);
    DBS_CAccessor cyclists(m_poDatabase, DYN_race_status_fkIDcyclist);
    std::vector<int32_t> matches;
    for (int32_t row = 0; row < races.GetNumRows(); ++row)
        if (races.iGet(EROW_Index, row) == _iRaceId && cyclists.iGet(EROW_Index, row) == _iCyclistId)
            matches.push_back(row);
    if (matches.size() == 1)
    {
        DBS_CAccessor status(m_poDatabase, DYN_race_status);
        status.DeleteRow(matches.front(), EROW_Index);
        status.DeleteNow();
    }
}
