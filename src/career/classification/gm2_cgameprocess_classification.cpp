// The classification process frame: connections, the end-of-stage update in its fixed order,
// the stage state, and the week and year clean-ups of the classification tables.
#include "career/classification/gm2_cgameprocess_classification.h"
#include "career/results/gm2_gameresults.h"
#include "career/classification/classification_rows.h"
#include "career/classification/gm2_cclassificationexport.h"
#include "career/classification/gm2_ilobbyclient.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/folder_provider.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "platform/crt_random.h"
#include "career/race/gm2_raceseams.h"
#include "manager/gm2_tablerows.h"
#include "manager/gm2_log.h"
#include "manager/gm2_signals.h"
#include "race/irs2_cabstractrace.h"

#include <algorithm>

using namespace classif;

namespace
{
GM2_ILobbyClient* s_poLobbyClient = nullptr;
constexpr int32_t PLAYER_STATE_SOLO_REPORT = 3;
constexpr int64_t FOUR_WEEKS_SECONDS = 28LL * 24 * 3600;

}

GM2_ILobbyClient* GM2_SetLobbyClient(GM2_ILobbyClient* _poClient)
{
    GM2_ILobbyClient* previous = s_poLobbyClient;
    s_poLobbyClient = _poClient;
    return previous;
}

GM2_ILobbyClient* GM2_GetLobbyClient()
{
    return s_poLobbyClient;
}

GM2_CGameProcess_Classification::GM2_CGameProcess_Classification(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager),
      m_oOnPreStageRace(this, &GM2_CGameProcess_Classification::OnRaceStart),
      m_oOnPreStage(this, &GM2_CGameProcess_Classification::OnPreStage),
      m_oOnStageEndRace(this, &GM2_CGameProcess_Classification::OnStageEndRace),
      m_oOnWeekTurn(this, &GM2_CGameProcess_Classification::OnWeekTurn),
      m_oOnYearTurn(this, &GM2_CGameProcess_Classification::OnYearTurn),
      m_oConnExportLastResults(this, &GM2_CGameProcess_Classification::OnExportLastResults),
      m_oConnJournalTitle(this, &GM2_CGameProcess_Classification::OnGetJournalTitle),
      m_oConnClassifResult(this, &GM2_CGameProcess_Classification::m_fn_vOnClassifResult),
      m_oConnNationalChampionships(this, &GM2_CGameProcess_Classification::OnNationalChampionships),
      m_oConnGetDataFromRank(this, &GM2_CGameProcess_Classification::m_fn_iGetDataFromClassificationRank),
      m_oConnProvisional(this, &GM2_CGameProcess_Classification::m_fn_vUpdateClassifications)
{
    m_sName = "Classification";
    RegSignal_June21::Connect(m_oConnNationalChampionships);
    RegSignal_GetJournalTitle::Connect(m_oConnJournalTitle);
    RegSignal_ExportLastResults::Connect(m_oConnExportLastResults);
    RegSignal_ProvisionalClassification::Connect(m_oConnProvisional);
    RegSignal_GetDataFromClassificationRank::Connect(m_oConnGetDataFromRank);
    Connect(m_oConnClassifResult, m_sigClassifResult);
}

std::string GM2_CGameProcess_Classification::m_fn_vExportLastResults(int32_t _iStageID)
{
    std::string stageName;
    if (!m_pfnStageName || !m_pfnStageName(_iStageID, stageName))
    {
        TWK_ASSERT_AS(1, false, "poStageData", String_Printf("No stage data for stage %d: no results exported", _iStageID));
        return {};
    }
    const int32_t race = DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, _iStageID);
    const std::string raceName = DBS_CAccessor(m_poDatabase, STA_race_gene_sz_race_name).szGet(EROW_Key, race);
    const std::string base = Folder_GetPath(31) + GM2_CClassificationExport::s_fn_sPlainNamePart(raceName) + "_" +
                             GM2_CClassificationExport::s_fn_sPlainNamePart(stageName);
    return GM2_CClassificationExport::s_fn_vExportResults(m_poDatabase, base, _iStageID);
}

GM2_CGameProcess_Classification::~GM2_CGameProcess_Classification() = default;

void GM2_CGameProcess_Classification::SetBonusSprint(GM2_CBonusSprint* _poBonusSprint)
{
    m_poBonusSprint = _poBonusSprint != nullptr ? _poBonusSprint : &m_oOwnBonusSprint;
}

// The manager's signals, each run noted in the run journal (run-order tests, driver traces).
void GM2_CGameProcess_Classification::OnRaceStart(int32_t _iRaceID)
{
    GM2_RecordRun("Classification", "PreStageRace " + std::to_string(_iRaceID));
    m_fn_vCreateRaceClassificationRows(_iRaceID);
}

void GM2_CGameProcess_Classification::OnStageEndRace(int32_t _iStageID, void* _poRace)
{
    GM2_RecordRun("Classification", "StageEndRace " + std::to_string(_iStageID));
    m_fn_vClassificationEndStage(_iStageID, _poRace);
}

void GM2_CGameProcess_Classification::OnWeekTurn(Timer_CTime* _poDate)
{
    GM2_RecordRun("Classification", GM2_TurnText("WeekTurn", _poDate));
    m_fn_vOnWeekTurn(_poDate);
}

void GM2_CGameProcess_Classification::OnYearTurn(Timer_CTime* _poDate)
{
    GM2_RecordRun("Classification", GM2_TurnText("YearTurn", _poDate));
    m_fn_vOnYearTurn(_poDate);
}

void GM2_CGameProcess_Classification::OnPreStage(int32_t _iStageID)
{
    GM2_RecordRun("Classification", "PreStage " + std::to_string(_iStageID));
    m_fn_vCreateStageClassificationRows(_iStageID);
    m_fn_vLoadClassifications(0);
}

void GM2_CGameProcess_Classification::m_fn_vResetStageValues()
{
    for (ClassifCyclistLine& line : m_aCyclistLines)
    {
        line.m_iStageTime = 0;
        line.m_iStageRank = 0;
        line.m_iRaceTime = line.m_iRaceTimeBefore;
        line.m_iStagePoints = 0;
        line.m_iPoints = line.m_iPointsBefore;
        line.m_iStageMountain = 0;
        line.m_iMountain = line.m_iMountainBefore;
    }
    for (ClassifTeamLine& line : m_aTeamLines)
    {
        line.m_iStageMoney = 0;
        line.m_iStageTime = 0;
        line.m_iStageRankSum = 0;
        line.m_iRaceTime = line.m_iRaceTimeBefore;
        line.m_iRaceRankSum = 0;
        line.m_iStageStatus = RANK_UNRANKED;
    }
}

void GM2_CGameProcess_Classification::m_fn_vResetStageState()
{
    m_vTimeRanking.clear();
    m_vYoungRanking.clear();
    m_vPointsRanking.clear();
    m_vMountainRanking.clear();
    m_vTeamRanking.clear();
    m_aCyclistLines.clear();
    m_aTeamLines.clear();
    m_iNumCyclists = 0;
    m_iNumYoungCyclists = 0;
    m_iStageID = 0;
    m_iUCIClass = 0;
    m_bStageRace = false;
    m_bNationsClassRace = false;
    m_bNationalTeamsRace = false;
    m_poSprintManager = nullptr;
}

void GM2_CGameProcess_Classification::m_fn_vClassificationEndStage(int32_t _iStageID, void* _poRace)
{
    // Track stages are the track classification's.
    if (_iStageID >= 1 && _iStageID <= 999)
        return;
    const auto* race = static_cast<const IRS2_CAbstractRace*>(_poRace);
    if (race == nullptr)
    {
        // No race was run (the career driver has no race simulation yet): there is no result
        // to classify, and none is made up. The stage's rows stay unranked until the week turn
        // clears them.
        GM2_LogLine(String_Printf("[classification] stage %d ended without a race result: nothing classified", _iStageID));
        return;
    }
    m_iStageID = _iStageID;
    m_iRaceID = DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, _iStageID);

    m_fn_vResetStageValues();
    m_fn_vComputeResults(*race);
    m_fn_vWriteStageAndRaceResults();
    if (GM2_IAchievements* achievements = GM2_GetAchievements())
        achievements->ForwardAchievement("ProcessStageResults", m_iStageID);

    if (m_poManager != nullptr && m_poManager->m_fn_bIsCareerLike())
    {
        {
            CriticalSectionGuard guard(RegSignal_ClassifPalmaresEndStage::GetLock());
            RegSignal_ClassifPalmaresEndStage::Fire(m_iStageID, m_iRaceID);
        }
        {
            CriticalSectionGuard guard(RegSignal_RacePalmaresEndStage::GetLock());
            RegSignal_RacePalmaresEndStage::Fire(m_iStageID, m_iRaceID);
        }
        m_fn_vUpdateUCIPoints();
        m_fn_vUpdateSuperprestige();
        m_fn_vUpdateVictories();
        m_fn_vAnnounceClassifResults();
        m_fn_vUpdateGroupRankings(RANKING_UCI_MAIN, 0, 8);
        m_fn_vUpdateGroupRankings(RANKING_UCI_OTHER, 8, 10);
        m_fn_vUpdateGroupRankings(RANKING_SUPERPRESTIGE, 7, 7);
        m_fn_vUpdateGroupRankings(RANKING_VICTORIES, 0, 0);
    }
    else if (m_poManager != nullptr && m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_MULTI)
    {
        m_fn_vUpdateSuperprestige();
        m_fn_vUpdateVictories();
        m_fn_vUpdateGroupRankings(RANKING_SUPERPRESTIGE, 7, 7);
        m_fn_vUpdateGroupRankings(RANKING_VICTORIES, 0, 0);
    }

    // Race leader and stage winner of the stage: the first lines of the race and stage orders.
    // A stage without riders or without a finisher has neither (no first line to read, or
    // one that finished nowhere).
    const auto first = [&]() {
        return m_vTimeRanking.empty() || m_vTimeRanking.front()->m_iStageRank == 0 ? 0
                                                                                   : m_vTimeRanking.front()->m_iCyclistID;
    };
    m_fn_vSortRaceOrder(TYPE_TIME);
    m_iLastRaceLeader = first();
    m_fn_vSortStageOrder(TYPE_TIME);
    m_iLastStageWinner = first();
    m_iJournalTitle = m_fn_iGetStageJournalTitle(m_iLastStageWinner, m_iLastRaceLeader);
    if (m_iLastRaceLeader > 0)
        DBS_CAccessor(m_poDatabase, STA_race_fkIDLastRaceLeader).iSet(EROW_Key, m_iRaceID, m_iLastRaceLeader);

    // An online game sends its results to the lobby; outside online games, the solo-game report
    // of a local player in the solo state.
    if (m_poManager != nullptr && m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_MULTI)
        GM2_SendGameResults(m_poDatabase, m_iStageID, &race->GetSprintManager());
    else
        m_fn_vRequestSoloGameDone();
    GM2_SendSynchronization(m_poDatabase);
    m_fn_vResetStageState();
}

void GM2_CGameProcess_Classification::m_fn_vRequestSoloGameDone()
{
    DBS_CDatabase* local = RegSignal_GetLocalDatabase::Fire();
    if (local == nullptr || DBS_CAccessor(local, GAM_local_user_fkIDuser).GetNumRows() == 0)
        return;
    const int32_t player = DBS_CAccessor(local, GAM_local_user_fkIDuser).iGet(EROW_Index, 0);
    DBS_CAccessor states(m_poDatabase, GAM_user_profile_value_i_state);
    if (!states.IsKey(player) || states.iGet(EROW_Key, player) != PLAYER_STATE_SOLO_REPORT)
        return;
    if (GM2_ILobbyClient* lobby = GM2_GetLobbyClient())
        lobby->RequestSoloGameDone();
}

void GM2_CGameProcess_Classification::m_fn_vOnWeekTurn(Timer_CTime* _poDate)
{
    if (_poDate == nullptr)
        return;
    const int64_t threshold = _poDate->GetTime() - FOUR_WEEKS_SECONDS;
    DBS_CAccessor stageRace(m_poDatabase, STA_stage_fkIDrace);
    DBS_CAccessor stageOf(m_poDatabase, DYN_stage_classification_fkIDstage);
    GM2_DeleteTableRowsWhere(m_poDatabase, DYN_classification_stage, [&](int32_t row) {
        const int32_t race = stageRace.iGet(EROW_Key, stageOf.iGet(EROW_Index, row));
        const int32_t last = DBS_CAccessor(m_poDatabase, STA_race_fkIDlast_stage).iGet(EROW_Key, race);
        // Dates are unsigned 32-bit seconds in the tables.
        const int64_t date = static_cast<uint32_t>(DBS_CAccessor(m_poDatabase, STA_stage_value_i_date).iGet(EROW_Key, last));
        return date < threshold &&
               !IsNationsClass(DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, race));
    });
}

int32_t GM2_CGameProcess_Classification::m_fn_iGetDataFromClassificationRank(int32_t _iRank, int32_t _iType,
                                                                            int32_t _bRace, int32_t _bValue)
{
    if (_bRace != 0)
        m_fn_vSortRaceOrder(_iType);
    else
        m_fn_vSortStageOrder(_iType);
    if (_iType < TYPE_TIME || _iType > TYPE_TEAM || _iRank < 0)
        return -1;
    const size_t index = static_cast<size_t>(_iRank);
    if (_iType == TYPE_TEAM)
    {
        if (index >= m_vTeamRanking.size())
            return -1;
        const ClassifTeamLine& line = *m_vTeamRanking[index];
        return _bValue == 0 ? line.m_iTeamID : (_bRace != 0 ? line.m_iRaceTime : line.m_iStageTime);
    }
    const std::vector<ClassifCyclistLine*>& list = _iType == TYPE_TIME       ? m_vTimeRanking
                                                  : _iType == TYPE_YOUNG    ? m_vYoungRanking
                                                  : _iType == TYPE_POINTS   ? m_vPointsRanking
                                                                            : m_vMountainRanking;
    if (index >= list.size())
        return -1;
    const ClassifCyclistLine& line = *list[index];
    if (_bValue == 0)
        return line.m_iCyclistID;
    switch (_iType)
    {
    case TYPE_POINTS: return _bRace != 0 ? line.m_iPoints : line.m_iStagePoints;
    case TYPE_MOUNTAIN: return _bRace != 0 ? line.m_iMountain : line.m_iStageMountain;
    default: return _bRace != 0 ? line.m_iRaceTime : line.m_iStageTime;
    }
}

void GM2_CGameProcess_Classification::m_fn_vOnYearTurn(Timer_CTime*)
{
    for (uint16_t table : {DYN_classification_race, DYN_classification_stage, DYN_ranking, DYN_result_season})
        GM2_DeleteTableRowsWhere(m_poDatabase, table, [](int32_t) { return true; });
}

int32_t GM2_CGameProcess_Classification::m_fn_iPickJournalTitle(int32_t _iCategory)
{
    DBS_CAccessor titles(m_poDatabase, STA_journal_title_gene_ilist_fkIDloc_string);
    if (!titles.IsKey(_iCategory))
        return -1;
    const int32_t count = titles.GetListSize(EROW_Key, _iCategory);
    if (count <= 0)
        return -1;
    return titles.iListGet(EROW_Key, _iCategory, Crt_Rand() % count);
}

int32_t GM2_CGameProcess_Classification::m_fn_iGetStageJournalTitle(int32_t _iStageWinner, int32_t _iRaceLeader)
{
    const int32_t title = m_fn_iPickJournalTitle(m_fn_iGetStageJournalCategory(_iStageWinner, _iRaceLeader));
    return title != -1 ? title : m_fn_iPickJournalTitle(11);
}

int32_t GM2_CGameProcess_Classification::m_fn_iGetStageJournalCategory(int32_t _iStageWinner, int32_t _iRaceLeader)
{
    constexpr int32_t GENERIC = 11;
    const auto ranked = [&](bool stage, int32_t owner) {
        std::vector<SClassifRow> rows = SelectRows(m_poDatabase, stage, owner, TYPE_TIME);
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [](const SClassifRow& row) {
                                      // Ranked rows only: a rider without a finishing place (0)
                                      // or withdrawn (250 and up) heads nothing.
                                      return row.m_iRank <= 0 || row.m_iRank >= RANK_ABANDON || row.m_iCyclist == 0;
                                  }),
                   rows.end());
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.m_iRank < b.m_iRank; });
        return rows;
    };
    const std::vector<SClassifRow> stageOrder = ranked(true, m_iStageID);
    const std::vector<SClassifRow> raceOrder = ranked(false, m_iRaceID);
    const int32_t n = static_cast<int32_t>(stageOrder.size());
    if (n <= 2)
        return GENERIC;
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    const auto team = [&](int32_t k) { return teams.iGet(EROW_Key, stageOrder[static_cast<size_t>(k)].m_iCyclist); };
    // A position past the last ranked rider reads the last one's time.
    const auto time = [&](int32_t k) { return stageOrder[static_cast<size_t>(std::min(k, n - 1))].m_iValue; };
    int32_t sameTeam = 0;
    if (n >= 6)
        for (int32_t k = 2; k <= 5; ++k)
            sameTeam += team(k) == team(0) ? 1 : 0;
    if (team(0) == team(1) && team(1) == team(2))
        return 13;
    if (team(0) == team(1))
        return sameTeam >= 2 ? 14 : 12;

    const int32_t uciClass = DBS_CAccessor(m_poDatabase, STA_race_fkIDUCI_class).iGet(EROW_Key, m_iRaceID);
    const int32_t lastLeader = DBS_CAccessor(m_poDatabase, STA_race_fkIDLastRaceLeader).iGet(EROW_Key, m_iRaceID);
    const int32_t relief = m_pfnStageRelief ? m_pfnStageRelief(m_iStageID) : 0;
    const auto classIn = [&](std::initializer_list<int32_t> classes) {
        return std::find(classes.begin(), classes.end(), uciClass) != classes.end();
    };
    switch (m_iRaceID)
    {
    case 25:
    {
        Timer_CTime date(static_cast<uint32_t>(DBS_CAccessor(m_poDatabase, STA_stage_value_i_date).iGet(EROW_Key, m_iStageID)));
        const int32_t region = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDregion).iGet(EROW_Key, _iStageWinner);
        const int32_t country = DBS_CAccessor(m_poDatabase, STA_region_fkIDcountry).iGet(EROW_Key, region);
        if (date.GetMonth() == 7 && date.GetDay() == 14 && country == 3)
            return 2;
        return _iRaceLeader == lastLeader && _iStageWinner == _iRaceLeader ? 4 : GENERIC;
    }
    case 77:
        if (time(29) < time(0) + 2000)
            return 6;
        return time(4) > time(0) + 2000 ? 7 : GENERIC;
    case 87:
        return 9;
    case 4:
        return 10;
    default:
        break;
    }
    if (classIn({6, 7, 8, 16, 17, 18, 26}))
        return relief == 1 ? 5 : GENERIC;
    if (classIn({2, 3, 4, 10, 11, 12}))
    {
        if (relief == 1)
            return time(std::min(69, n) - 1) < time(0) + 2000 ? 1 : GENERIC;
        if (relief == 4)
            return !raceOrder.empty() && _iStageWinner == _iRaceLeader && _iStageWinner != lastLeader ? 8 : 3;
        return GENERIC;
    }
    TWK_ASSERT_AS(1, false, "0", String_Printf("Unknown UCI_class %d", uciClass));
    return GENERIC;
}
