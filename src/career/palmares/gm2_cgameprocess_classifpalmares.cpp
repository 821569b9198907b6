#include "career/palmares/gm2_cgameprocess_classifpalmares.h"

#include "career/classification/classification_rows.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "career/race/gm2_raceseams.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int32_t PALMARES_FINAL_TIME = 1;
constexpr int32_t PALMARES_STAGE = 5;
constexpr int32_t PALMARES_CONTRACT = 13;

// The first row of a table whose column holds the value (key), 0 when none.
int32_t FindFirst(DBS_CDatabase* _poDatabase, uint16_t _uColumn, int32_t _iValue)
{
    DBS_CAccessor column(_poDatabase, _uColumn);
    for (int32_t row = 0; row < column.GetNumRows(); ++row)
        if (column.iGet(EROW_Index, row) == _iValue)
            return column.GetRow(row, EROW_Index, EROW_Key);
    return 0;
}

using SRanked = classif::SClassifRow;

// Rider rows of one owner (stage or race) and type in table order.
std::vector<SRanked> RankedRows(DBS_CDatabase* _poDatabase, bool _bStage, int32_t _iOwner, int32_t _iType)
{
    std::vector<SRanked> rows = classif::SelectRows(_poDatabase, _bStage, _iOwner, _iType);
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const SRanked& row) { return row.m_iCyclist == 0; }),
               rows.end());
    return rows;
}
}

GM2_CGameProcess_ClassifPalmares::GM2_CGameProcess_ClassifPalmares(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager),
      m_oConnClassifEndStage(this, &GM2_CGameProcess_ClassifPalmares::m_fn_vOnEndStage),
      m_oOnInit(this, &GM2_CGameProcess_ClassifPalmares::OnInit),
      m_oOnInterSeason(this, &GM2_CGameProcess_ClassifPalmares::OnInterSeason),
      m_oOnYearTurn(this, &GM2_CGameProcess_ClassifPalmares::OnYearTurn),
      m_oOnMonthTurn(this, &GM2_CGameProcess_ClassifPalmares::OnMonthTurn),
      m_oOnStageEndRace(this, &GM2_CGameProcess_ClassifPalmares::OnStageEndRace)
{
    m_sName = "Classif Palmares";
    CriticalSectionGuard guard(RegSignal_ClassifPalmaresEndStage::GetLock());
    RegSignal_ClassifPalmaresEndStage::Connect(m_oConnClassifEndStage);
}

int32_t GM2_FindOrCreatePalmaresTeam(DBS_CDatabase* _poDatabase, int32_t _iTeamID)
{
    int32_t owner = FindFirst(_poDatabase, DYN_palmares_team_fkIDteam, _iTeamID);
    if (owner <= 0)
    {
        owner = DBS_CAccessor(_poDatabase, DYN_palmares_team).AddRow(EROW_Key, 0);
        DBS_CAccessor(_poDatabase, DYN_palmares_team_gene_sz_name)
            .szSet(EROW_Key, owner, DBS_CAccessor(_poDatabase, DYN_team_gene_sz_name).szGet(EROW_Key, _iTeamID));
        DBS_CAccessor(_poDatabase, DYN_palmares_team_fkIDteam).iSet(EROW_Key, owner, _iTeamID);
    }
    return owner;
}

bool GM2_CGameProcess_ClassifPalmares::IsProCyclist() const
{
    return m_poManager != nullptr && m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST;
}

// The manager's signals, each run noted in the run journal (run-order tests, driver traces).
void GM2_CGameProcess_ClassifPalmares::OnInit()
{
    GM2_RecordRun("ClassifPalmares", "Init");
    m_fn_vOnInit();
}

void GM2_CGameProcess_ClassifPalmares::OnInterSeason()
{
    GM2_RecordRun("ClassifPalmares", "InterSeason");
    m_fn_vOnInterSeason();
}

void GM2_CGameProcess_ClassifPalmares::OnYearTurn(Timer_CTime* _poDate)
{
    GM2_RecordRun("ClassifPalmares", GM2_TurnText("YearTurn", _poDate));
    m_fn_vOnYearTurn(_poDate);
}

void GM2_CGameProcess_ClassifPalmares::OnMonthTurn(Timer_CTime* _poDate)
{
    GM2_RecordRun("ClassifPalmares", GM2_TurnText("MonthTurn", _poDate));
    m_fn_vOnMonthTurn(_poDate);
}

void GM2_CGameProcess_ClassifPalmares::OnStageEndRace(int32_t _iStageID, void* _poRace)
{
    GM2_RecordRun("ClassifPalmares", "StageEndRace " + std::to_string(_iStageID));
    m_fn_vOnProCyclistEndStage(_iStageID, _poRace);
}

int32_t GM2_CGameProcess_ClassifPalmares::s_fn_vAddPalmares(DBS_CDatabase* _poDatabase, int32_t _iCyclistID,
                                                            int32_t _iValue, int32_t _iYear, int32_t _iStageID,
                                                            int32_t _iType)
{
    int32_t owner = FindFirst(_poDatabase, DYN_palmares_cyclist_fkIDcyclist, _iCyclistID);
    const int32_t team = DBS_CAccessor(_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclistID);
    if (owner <= 0)
    {
        owner = DBS_CAccessor(_poDatabase, DYN_palmares_cyclist).AddRow(EROW_Key, 0);
        const std::string name = std::string(DBS_CAccessor(_poDatabase, DYN_cyclist_gene_sz_firstname).szGet(EROW_Key, _iCyclistID)) +
                                 " " + DBS_CAccessor(_poDatabase, DYN_cyclist_gene_sz_lastname).szGet(EROW_Key, _iCyclistID);
        DBS_CAccessor(_poDatabase, DYN_palmares_cyclist_gene_sz_name).szSet(EROW_Key, owner, name.c_str());
        DBS_CAccessor(_poDatabase, DYN_palmares_cyclist_fkIDcyclist).iSet(EROW_Key, owner, _iCyclistID);
    }
    const int32_t teamOwner = GM2_FindOrCreatePalmaresTeam(_poDatabase, team);
    int32_t race = 0;
    int32_t detail = 0;
    if (_iStageID != 0)
    {
        detail = DBS_CAccessor(_poDatabase, STA_stage_gene_i_stage_number).iGet(EROW_Key, _iStageID);
        race = DBS_CAccessor(_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, _iStageID);
    }
    else if (_iType == PALMARES_CONTRACT)
    {
        detail = _iValue / 500;
        TWK_ASSERT_AS(1, false, "falsex", "DIRTY FIX: fix me as soon as possible !");
    }
    const int32_t key = DBS_CAccessor(_poDatabase, DYN_palmares).AddRow(EROW_Key, 0);
    DBS_CAccessor(_poDatabase, DYN_palmares_fkIDpalmares_cyclist).iSet(EROW_Key, key, owner);
    DBS_CAccessor(_poDatabase, DYN_palmares_fkIDpalmares_team).iSet(EROW_Key, key, teamOwner);
    DBS_CAccessor(_poDatabase, DYN_palmares_fkIDrace).iSet(EROW_Key, key, race);
    DBS_CAccessor(_poDatabase, DYN_palmares_value_i_year).iSet(EROW_Key, key, _iYear);
    DBS_CAccessor(_poDatabase, DYN_palmares_value_i_rank).iSet(EROW_Key, key, _iValue);
    DBS_CAccessor(_poDatabase, DYN_palmares_fkIDpalmares_type).iSet(EROW_Key, key, _iType);
    DBS_CAccessor(_poDatabase, DYN_palmares_value_i_detail).iSet(EROW_Key, key, detail);
    return key;
}

void GM2_CGameProcess_ClassifPalmares::m_fn_vOnEndStage(int32_t _iStageID, int32_t _iRaceID)
{
    DBS_CDatabase* db = m_poDatabase;
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const int32_t uciClass = DBS_CAccessor(db, STA_race_fkIDUCI_class).iGet(EROW_Key, _iRaceID);
    const int32_t stages = DBS_CAccessor(db, STA_race_gene_i_number_stages).iGet(EROW_Key, _iRaceID);
    const bool last = DBS_CAccessor(db, STA_race_fkIDlast_stage).iGet(EROW_Key, _iRaceID) == _iStageID;
    const bool topClass = uciClass == 1 || uciClass == 2;
    // The pro cyclist's own places count whatever they are (also a withdrawal's rank code).
    const bool pro = IsProCyclist();
    if (pro)
        m_fn_vUpdateProCyclistFlags(_iStageID, stages > 1, last);
    const int32_t user = pro ? RegSignal_GetUserCyclistID::Fire() : 0;
    const auto counts = [&](const SRanked& row, int32_t limit) {
        return (row.m_iRank >= 1 && row.m_iRank <= limit) || (pro && user > 0 && row.m_iCyclist == user);
    };

    if (stages > 1)
    {
        const int32_t limit = topClass ? 10 : 5;
        for (const SRanked& row : RankedRows(db, true, _iStageID, classif::TYPE_TIME))
        {
            if (counts(row, limit))
                s_fn_vAddPalmares(db, row.m_iCyclist, row.m_iRank, year, _iStageID, PALMARES_STAGE);
            if (row.m_iRank == 1)
                m_fn_vUpdateCareerRecords(row.m_iCyclist, _iRaceID, PALMARES_STAGE);
        }
    }
    if (last)
    {
        int32_t threshold = 15;
        if (uciClass == 22 || uciClass == 23)
            threshold = 5;
        else if (topClass)
            threshold = 25;
        else if (uciClass == 3 || uciClass == 4 || (uciClass >= 6 && uciClass <= 8))
            threshold = 20;
        for (const SRanked& row : RankedRows(db, false, _iRaceID, classif::TYPE_TIME))
        {
            if (counts(row, threshold))
                s_fn_vAddPalmares(db, row.m_iCyclist, row.m_iRank, year, _iStageID, PALMARES_FINAL_TIME);
            if (row.m_iRank == 1)
                m_fn_vUpdateCareerRecords(row.m_iCyclist, _iRaceID, PALMARES_FINAL_TIME);
        }
        if (stages > 1)
        {
            const int32_t places = topClass ? 5 : (uciClass == 3 || uciClass == 4 ? 3 : 1);
            const std::pair<int32_t, int32_t> kinds[] = {
                {classif::TYPE_POINTS, 2}, {classif::TYPE_MOUNTAIN, 3}, {classif::TYPE_YOUNG, 4}};
            for (const auto& [type, entry] : kinds)
                for (const SRanked& row : RankedRows(db, false, _iRaceID, type))
                    if (row.m_iRank >= 1 && row.m_iRank <= places && row.m_iValue > 0)
                    {
                        s_fn_vAddPalmares(db, row.m_iCyclist, row.m_iRank, year, _iStageID, entry);
                        if (row.m_iRank == 1)
                            m_fn_vUpdateCareerRecords(row.m_iCyclist, _iRaceID, entry);
                    }
        }
        return;
    }
    // A day as leader of the general classification.
    std::vector<SRanked> leaders;
    for (const SRanked& row : RankedRows(db, false, _iRaceID, classif::TYPE_TIME))
        if (row.m_iRank == 1)
            leaders.push_back(row);
    TWK_ASSERT_AS(1, leaders.size() == 1, "iNumEntries==1",
                  "No entry found for jersey intermediate leader, or too many, wtf ??");
    for (const SRanked& row : leaders)
        s_fn_vAddPalmares(db, row.m_iCyclist, 0, year, _iStageID, PALMARES_STAGE);
}
