#include "career/fitness/gm2_cgameprocess_fitness.h"

#include "career/fitness/ccyclistranks.h"
#include "career/fitness/cfitnessnewscollector.h"
#include "career/fitness/cfitnessobjectivereader.h"
#include "career/fitness/cfitnessprofilecareer.h"
#include "career/fitness/ridertypecategories.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/fs_cfiletools.h"
#include "foundation/fs_cpath.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_cnews.h"
#include "manager/gm2_gamelinks.h"

#include <set>

GM2_CGameProcess_Fitness::GM2_CGameProcess_Fitness(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager),
      m_oOnInitBeforeTeamSelected(this, &GM2_CGameProcess_Fitness::m_fn_vInitBeforeTeamSelected),
      m_oOnInit(this, &GM2_CGameProcess_Fitness::m_fn_vOnInit),
      m_oOnDayTurn(this, &GM2_CGameProcess_Fitness::m_fn_vDayTurn),
      m_oOnWeekTurn(this, &GM2_CGameProcess_Fitness::m_fn_vWeekTurn),
      m_oOnYearTurn(this, &GM2_CGameProcess_Fitness::m_fn_vYearTurn),
      m_oOnPreStage(this, &GM2_CGameProcess_Fitness::m_fn_vPreStage),
      m_oOnStageEnd(this, &GM2_CGameProcess_Fitness::m_fn_iRaceStage)
{
    m_sName = "Process Fitness";
    m_poNewsCollector = std::make_unique<cFitnessNewsCollector>(m_poDatabase);
    cCaracManager::m_fn_vLoadRiderTypeWeights(m_poDatabase);
    RegSignal_GetCyclistCarac::Connect(m_oGetCyclistCarac, this, &GM2_CGameProcess_Fitness::OnGetCyclistCarac);
    RegSignal_GetCyclistCaracFloat::Connect(m_oGetCyclistCaracFloat, this, &GM2_CGameProcess_Fitness::OnGetCyclistCaracFloat);
    RegSignal_GetCyclistCaracValue::Connect(m_oGetCyclistCaracValue, this, &GM2_CGameProcess_Fitness::OnGetCyclistCaracValue);
    RegSignal_GetCyclistRankForRiderType::Connect(m_oGetCyclistRankForRiderType, this,
                                                  &GM2_CGameProcess_Fitness::OnGetCyclistRankForRiderType);
    RegSignal_GetCyclistBestRiderTypes::Connect(m_oGetCyclistBestRiderTypes, this,
                                                &GM2_CGameProcess_Fitness::OnGetCyclistBestRiderTypes);
    RegSignal_StartCyclistFitPeak::Connect(m_oStartCyclistFitPeak, this, &GM2_CGameProcess_Fitness::m_fn_bStartCyclistFitPeak);
    // The console reaches the ranks export through the game's debug root (the game object's).
    m_fn_vRegisterDebugActions(GM2_GetDebugRoot());
}

GM2_CGameProcess_Fitness::~GM2_CGameProcess_Fitness() = default;

void GM2_CGameProcess_Fitness::m_fn_vRegisterDebugActions(DebugActionGroup* _poRoot)
{
    m_oDebugRegistration.Register(_poRoot, "ranks", &m_oDebugActions);
}

std::string GM2_CGameProcess_Fitness::m_fn_sExportRanks()
{
    const std::string path = FitnessLogs::GetLogPath("Ranks");
    if (!path.empty())
        FS::CFileTools::Remove(FS::CPath(path));
    FitnessLogs::AppendFormattedLine(
        "Ranks", "Name\tTeam\tTRp\tTRs\tTRa\tMoy\tRank\tORI TOUR\tRank\tARDENNAISES\tRank\tFLANDRIENNES\tRank\tSPRINT\tRank\tCLM\t"
                 "Rank\tMOUNTAIN\tRank\tFLAT\tRank\tPLA\tMON\tVAL\tTT\tPRL\tCOB\tSPR\tACC\tDES\tBAR\tEND\tRES\tREC");
    std::string text;
    int32_t count = 0;
    for (const auto& [rider, manager] : m_mapCaracManager)
    {
        const int32_t team = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, rider);
        std::string line = String_Printf("%s\t%s", DBS_CAccessor(m_poDatabase, DYN_cyclist_gene_sz_displayname).szGet(EROW_Key, rider),
                                         DBS_CAccessor(m_poDatabase, DYN_team_gene_sz_name).szGet(EROW_Key, team));
        std::map<int32_t, std::vector<int32_t>> byCategory;
        RiderTypeCategories::GetRiderTypesByCategory(*manager, byCategory);
        const int32_t lowest = byCategory.empty() ? 0 : byCategory.begin()->first;
        for (int32_t k = 0; k < 3; ++k)
        {
            std::string names;
            const auto found = byCategory.find(lowest + k);
            if (found != byCategory.end())
                for (int32_t type : found->second)
                    names += (names.empty() ? "" : "-") +
                             std::string(DBS_CAccessor(m_poDatabase, STA_type_rider_gene_sz_name).szGet(EROW_Key, type));
            line += "\t" + names;
        }
        for (int32_t type : {0, 1, 5, 6, 4, 3, 2, 7})
            line += String_Printf("\t%f\t%d", static_cast<double>(manager->m_fn_fGetRiderTypeScore(type)),
                                  manager->m_fn_iGetRiderTypeRank(type));
        for (int32_t carac = 0; carac < ECarac_Count; ++carac)
            line += String_Printf("\t%d", manager->m_fn_iGetCaracValue(carac));
        text += line;
        if (++count % 32 == 0)
        {
            FitnessLogs::AppendFormattedLine("Ranks", text);
            text.clear();
        }
        else
            text += "\n";
    }
    FitnessLogs::AppendFormattedLine("Ranks", text); // the rest; an empty rest gives an empty line
    return "Exported to logs => Ranks";
}

bool GM2_CGameProcess_Fitness::m_fn_bIsCareerMode() const
{
    return m_poManager && m_poManager->m_fn_bIsCareerLike();
}

void GM2_CGameProcess_Fitness::NotifyLoadGame()
{
    TWK_ASSERT_AS(2, !m_bInit, "!m_bInit", "Process Fitness has already been init !!");
    if (!m_bInit)
        m_fn_vInit();
}

void GM2_CGameProcess_Fitness::m_fn_vSaveProfiles()
{
    for (auto& [rider, profile] : m_mapFitnessProfiles)
        profile->m_fn_vSave();
}

void GM2_CGameProcess_Fitness::m_fn_vBuildRider(int32_t _iCyclistId, bool _bUserTeam, bool _bLoad)
{
    std::unique_ptr<cFitnessProfile> profile;
    if (m_fn_bIsCareerMode())
    {
        auto career = std::make_unique<cFitnessProfileCareer>(m_poDatabase, _iCyclistId, _bUserTeam, m_poNewsCollector.get());
        career->m_fn_vSetUserTeamBoost(_bUserTeam);
        profile = std::move(career);
    }
    else
        profile = std::make_unique<cFitnessProfileOneOff>(m_poDatabase, _iCyclistId, _bUserTeam,
                                                          m_poManager ? m_poManager->GetGameMode() : 0);
    if (_bLoad)
        profile->m_fn_vLoad();
    auto manager = std::make_unique<cCaracManager>(m_poDatabase, _iCyclistId);
    manager->m_fn_vSetFitnessProfile(profile.get());
    manager->m_fn_vLoadFromDatabase();
    m_mapFitnessProfiles[_iCyclistId] = std::move(profile);
    m_mapCaracManager[_iCyclistId] = std::move(manager);
}

void GM2_CGameProcess_Fitness::m_fn_vInitBeforeTeamSelected()
{
    TWK_ASSERT_AS(2, !m_bInit, "!m_bInit", "This is already init WTF");
    if (m_bInit)
        return;
    const int32_t user = RegSignal_GetUserCyclistID::Fire();
    DBS_CAccessor riders(m_poDatabase, DYN_cyclist);
    const int32_t rows = riders.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        const int32_t rider = riders.GetRow(row, EROW_Index, EROW_Key);
        if (rider == user)
            continue;
        m_fn_vBuildRider(rider, false, false);
        cFitnessProfile* profile = m_mapFitnessProfiles[rider].get();
        if (!profile->m_fn_bIsCareer())
        {
            profile->m_fn_vReset(true);
            profile->m_fn_vSave();
        }
    }
    m_fn_vRebuildRanks();
    m_bInit = 1;
}

void GM2_CGameProcess_Fitness::m_fn_vInit()
{
    TWK_ASSERT_AS(2, !m_bInit, "!m_bInit", "This is already init WTF");
    if (m_bInit)
        return;
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor riders(m_poDatabase, DYN_cyclist);
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    const int32_t rows = riders.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        const int32_t rider = riders.GetRow(row, EROW_Index, EROW_Key);
        m_fn_vBuildRider(rider, teams.iGet(EROW_Key, rider) == userTeam, true);
    }
    m_fn_vRebuildRanks();
    if (m_fn_bIsCareerMode())
    {
        const int64_t date = Timer_CTime::FromCell(DBS_CAccessor(m_poDatabase, GAM_config_gene_i_date).iGet(EROW_Index, 0));
        m_fn_vUpdateWeekRows(Timer_CTime(date));
    }
    m_bInit = 1;
}

void GM2_CGameProcess_Fitness::m_fn_vRebuild()
{
    m_mapCaracManager.clear();
    m_mapFitnessProfiles.clear();
    m_bInit = 0;
    m_fn_vInitBeforeTeamSelected();
    const int32_t user = RegSignal_GetUserCyclistID::Fire();
    if (user > 0)
        m_fn_vAddCyclist(user);
}

void GM2_CGameProcess_Fitness::m_fn_vAddCyclist(int32_t _iCyclistId)
{
    m_fn_vBuildRider(_iCyclistId, true, false);
}

void GM2_CGameProcess_Fitness::m_fn_vAddCyclists(const std::vector<int32_t>& _aiCyclists)
{
    // A new rider's fitness rows are written at once: the day and week turns read them before
    // the next save.
    for (int32_t rider : _aiCyclists)
    {
        m_fn_vBuildRider(rider, false, false);
        m_mapFitnessProfiles[rider]->m_fn_vSave();
    }
}

void GM2_CGameProcess_Fitness::m_fn_vPreSeason(int64_t _i64Date)
{
    const int64_t seconds = _i64Date != 0 ? _i64Date : static_cast<int64_t>(RegSignal_GetCurrentDate::Fire());
    const Timer_CTime date(seconds);
    DBS_CAccessor graph(m_poDatabase, DYN_cyclist_fitness_gene_ilist_graph);
    const int32_t rows = DBS_CAccessor(m_poDatabase, DYN_cyclist_fitness).GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
        graph.SetListSize(EROW_Index, row, 0);
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fitness_week).DeleteAllRows();
    m_fn_vUpdateWeekRows(date);
    const int32_t user = RegSignal_GetUserCyclistID::Fire();
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    for (auto& [rider, profile] : m_mapFitnessProfiles)
    {
        profile->m_fn_vReset(true);
        auto* career = dynamic_cast<cFitnessProfileCareer*>(profile.get());
        if (rider == user)
        {
            if (career)
                career->m_fn_vSetUserTeamBoost(true);
            profile->m_fn_vSave();
            profile->m_fn_vSetDefaultWeekCharge(1);
            continue;
        }
        if (career && profile->m_fn_bIsUserTeam())
            career->m_fn_vStoreDayBands(date, date.GetWeekOfYear());
        if (career && teams.iGet(EROW_Key, rider) == userTeam)
            career->m_fn_vSetUserTeamBoost(true);
        profile->m_fn_vSave();
        profile->m_fn_vSetDefaultWeekCharge(static_cast<int32_t>(s_fn_poGetRandomGenerator()->uiGetRange(0, 3)));
    }
    m_fn_vSendPreSeasonNews(date);
    Timer_CTime record(seconds);
    m_fn_vWeekTurn(&record);
}

void GM2_CGameProcess_Fitness::m_fn_vSendPreSeasonNews(const Timer_CTime& _oDate)
{
    const bool proCyclist = m_poManager && m_poManager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST;
    GM2_CNews news(16236, proCyclist ? 16307 : 16235, 6);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_Team, RegSignal_GetUserTeamID::Fire());
    news.m_fn_vSetTag("SEASON", String_Printf("%d", _oDate.GetYear()), false);
    auto locText = [](int32_t _iId) {
        const char* text = RegSignal_GetLocText::Fire(_iId);
        return std::string(text ? text : "");
    };
    if (proCyclist)
    {
        news.m_fn_vSetAudience(1);
        news.m_fn_vSetTag("PAGEPROCYCLISTPRESEASON", "2", false);
        news.m_fn_vSetTag("PAGEPRESEASON_NAME", locText(5151), false);
    }
    else
    {
        news.m_fn_vSetTag("PAGEPRESEASON", "1", false);
        news.m_fn_vSetTag("PAGEPRESEASON_NAME", locText(16234), false);
    }
    news.m_fn_vSetFlag(2); // flag word 4
    news.m_fn_vSetDate(_oDate.GetTime());
    news.m_fn_bSend();
}

void GM2_CGameProcess_Fitness::m_fn_vSendPlannerNews()
{
    GM2_CNews news(131, 130, 3);
    news.m_fn_vSetSender(GM2_CNews::ESENDER_Team, RegSignal_GetUserTeamID::Fire());
    news.m_fn_vSetTag("PAGEPLANNER", "0", false);
    const char* name = RegSignal_GetLocText::Fire(16814);
    news.m_fn_vSetTag("PAGEPLANNER_NAME", name ? name : "", false);
    news.m_fn_bSend();
}

void GM2_CGameProcess_Fitness::m_fn_vUpdateWeekRows(const Timer_CTime& _oDate, bool _bSecondCall)
{
    if (_bSecondCall)
    {
        TWK_ASSERT_AS(2, !_bSecondCall, "!_bSecondCall", "The function enters in an infinite loop, skipping it");
        return;
    }
    // The riders of the user team follow the team as it is today (riders come and go at the
    // season's turn and on the market): each keeps his user-team flag in step with it and has
    // his row of the week.
    const int32_t week = _oDate.GetWeekOfYear();
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    const int32_t user = RegSignal_GetUserCyclistID::Fire();
    DBS_CAccessor weeks(m_poDatabase, DYN_cyclist_fitness_week_value_i_week);
    DBS_CAccessor weekRiders(m_poDatabase, DYN_cyclist_fitness_week_fkIDcyclist);
    std::set<int32_t> withRow;
    for (int32_t row = 0; row < weeks.GetNumRows(); ++row)
        if (weeks.iGet(EROW_Index, row) == week)
            withRow.insert(weekRiders.iGet(EROW_Index, row));
    DBS_CAccessor riders(m_poDatabase, DYN_cyclist);
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor table(m_poDatabase, DYN_cyclist_fitness_week);
    const int32_t rows = riders.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        const int32_t rider = riders.GetRow(row, EROW_Index, EROW_Key);
        const bool inUserTeam = teams.iGet(EROW_Key, rider) == userTeam;
        const auto profile = m_mapFitnessProfiles.find(rider);
        if (rider != user && profile != m_mapFitnessProfiles.end() && profile->second->m_fn_bIsCareer())
            profile->second->m_fn_vSetUserTeam(inUserTeam);
        if (!inUserTeam || withRow.count(rider) != 0)
            continue;
        const int32_t key = table.AddRow(EROW_Key, 0);
        weekRiders.iSet(EROW_Key, key, rider);
        weeks.iSet(EROW_Key, key, week);
        for (int32_t column : {DYN_cyclist_fitness_week_value_i_race_load, DYN_cyclist_fitness_week_value_i_freshness,
                               DYN_cyclist_fitness_week_value_i_fatigue})
            DBS_CAccessor(m_poDatabase, column).iSet(EROW_Key, key, 0);
    }
}

void GM2_CGameProcess_Fitness::m_fn_vDayTurn(Timer_CTime* _poDate)
{
    if (!m_bInit)
        m_fn_vInit();
    // Every profile reads its objectives through the accessors of one walk.
    const cFitnessObjectiveReader::Walk walk(m_poDatabase);
    const int32_t week = _poDate->GetWeekOfYear();
    if (m_fn_bIsCareerMode())
        m_fn_vUpdateWeekRows(*_poDate);
    for (auto& [rider, profile] : m_mapFitnessProfiles)
        profile->m_fn_vUpdateDay(*_poDate, m_fn_fGetCyclistAdjustedCarac(rider, ECarac_REC), week);

    // Participants of the camps running that day.
    std::set<int32_t> campRiders;
    DBS_CAccessor participants(m_poDatabase, DYN_training_stage_cyclist_fkIDcyclist);
    DBS_CAccessor begin(m_poDatabase, DYN_training_stage_cyclist_fkIDtraining_stage_booked, DYN_training_stage_booked_value_i_date_begin);
    DBS_CAccessor end(m_poDatabase, DYN_training_stage_cyclist_fkIDtraining_stage_booked, DYN_training_stage_booked_value_i_date_end);
    const int64_t today = _poDate->GetTime();
    const int32_t rows = participants.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
        if (Timer_CTime::FromCell(begin.iGet(EROW_Index, row)) <= today && Timer_CTime::FromCell(end.iGet(EROW_Index, row)) >= today)
            campRiders.insert(participants.iGet(EROW_Index, row));
    for (auto& [rider, profile] : m_mapFitnessProfiles)
        profile->m_fn_vUpdatePeakDay(*_poDate, campRiders);
    m_poNewsCollector->m_fn_vFlush();
    if (_poDate->GetMonth() == 1 && _poDate->GetDayOfYearFromZero() == 1)
        m_fn_vSendPlannerNews();

    if (m_bRanksDirty)
    {
        m_fn_vRebuildRanks();
        m_bRanksDirty = 0;
    }
}

void GM2_CGameProcess_Fitness::m_fn_vWeekTurn(Timer_CTime* _poDate)
{
    if (!m_bInit)
        m_fn_vInit();
    m_fn_vUpdateWeekRows(*_poDate);
    for (auto& [rider, profile] : m_mapFitnessProfiles)
        profile->m_fn_vUpdateWeekGraph(*_poDate);
}

void GM2_CGameProcess_Fitness::m_fn_vYearTurn(Timer_CTime* _poDate)
{
    m_fn_vRebuild();
    m_fn_vPreSeason(_poDate->GetTime());
    DBS_CAccessor(m_poDatabase, DYN_cyclist_fitness_programme).DeleteAllRows();
}

void GM2_CGameProcess_Fitness::m_fn_vPreStage(int32_t _iStageId)
{
    TWK_ASSERT_AS(2, !m_mapFitnessProfiles.empty(), "!m_mapFitnessProfiles.empty()", "Empty map");
    if (m_mapFitnessProfiles.empty() || !m_mapFitnessProfiles.begin()->second->m_fn_bIsCareer())
        return;
    const int32_t race = DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, _iStageId);
    DBS_CAccessor riders(m_poDatabase, DYN_cyclist_fkIDrace);
    const int32_t rows = riders.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        if (race == 0 || riders.iGet(EROW_Index, row) != race)
            continue;
        const auto found = m_mapFitnessProfiles.find(riders.GetRow(row, EROW_Index, EROW_Key));
        if (found != m_mapFitnessProfiles.end())
            found->second->m_fn_vSetRaceDay(true);
    }
}

int32_t GM2_CGameProcess_Fitness::m_fn_iRaceStage(int32_t _iStageId)
{
    const int32_t race = DBS_CAccessor(m_poDatabase, STA_stage_fkIDrace).iGet(EROW_Key, _iStageId);
    DBS_CAccessor riders(m_poDatabase, DYN_cyclist_fkIDrace);
    for (auto& [rider, profile] : m_mapFitnessProfiles)
        if (race != 0 && riders.iGet(EROW_Key, rider) == race)
            profile->m_fn_iAddRaceDayCharge();
    return 0;
}

// ---- Ranks ---------------------------------------------------------------------------------

void GM2_CGameProcess_Fitness::m_fn_vRebuildRanks()
{
    for (int32_t type : {0, 5, 6, 1, 4, 3, 2, 7})
        m_fn_vRankRiderType(type);
}

void GM2_CGameProcess_Fitness::m_fn_vRankRiderType(int32_t _eType)
{
    // Higher score first, then the lower rider id (ids are unique in the map).
    struct sRiderRanking
    {
        cCaracManager* m_poManager;
        float m_fScore;
        bool operator<(const sRiderRanking& _o) const
        {
            if (m_fScore != _o.m_fScore)
                return m_fScore > _o.m_fScore;
            return m_poManager->m_fn_iGetCyclistId() < _o.m_poManager->m_fn_iGetCyclistId();
        }
    };
    std::set<sRiderRanking> ranking;
    for (auto& [rider, manager] : m_mapCaracManager)
        ranking.insert({manager.get(), manager->m_fn_fGetRiderTypeScore(_eType)});
    int32_t rank = 1;
    for (const sRiderRanking& entry : ranking)
        entry.m_poManager->m_fn_vSetRiderTypeRank(_eType, rank++);
}

// ---- Accessors -----------------------------------------------------------------------------

bool GM2_CGameProcess_Fitness::m_fn_bCheckCarac(int32_t _eCarac)
{
    const bool known = _eCarac >= 0 && _eCarac < ECarac_Count;
    TWK_ASSERT_AS(2, known, "_eCarac >= 0 && _eCarac < ECarac::Count", "Unknown carac wtf");
    return known;
}

cCaracManager* GM2_CGameProcess_Fitness::m_fn_poFindManager(int32_t _iCyclistId, const char* _szReport)
{
    const auto found = m_mapCaracManager.find(_iCyclistId);
    TWK_ASSERT_AS(2, found != m_mapCaracManager.end(), "iter != m_mapCaracManager.end()", _szReport);
    return found == m_mapCaracManager.end() ? nullptr : found->second.get();
}

cFitnessProfile* GM2_CGameProcess_Fitness::m_fn_poFindProfile(int32_t _iCyclistId, const char* _szReport)
{
    const auto found = m_mapFitnessProfiles.find(_iCyclistId);
    TWK_ASSERT_AS(2, found != m_mapFitnessProfiles.end(), "iter != m_mapFitnessProfiles.end()", _szReport);
    return found == m_mapFitnessProfiles.end() ? nullptr : found->second.get();
}

namespace
{
constexpr const char* s_szNotLoaded = "Cyclist not loaded, error";
}

cCaracManager* GM2_CGameProcess_Fitness::m_fn_poGetCaracManager(int32_t _iCyclistId)
{
    return m_fn_poFindManager(_iCyclistId, String_Printf("Cyclist not found %d", _iCyclistId).c_str());
}

cFitnessProfile* GM2_CGameProcess_Fitness::m_fn_poGetFitnessProfile(int32_t _iCyclistId)
{
    return m_fn_poFindProfile(_iCyclistId, String_Printf("No fitnessProfile for rider %d", _iCyclistId).c_str());
}

int32_t GM2_CGameProcess_Fitness::m_fn_iGetCyclistCarac(int32_t _iCyclistId, int32_t _eCarac)
{
    if (!m_fn_bCheckCarac(_eCarac))
        return 0;
    cCaracManager* manager = m_fn_poFindManager(_iCyclistId, s_szNotLoaded);
    return manager ? manager->m_fn_iGetCaracValue(_eCarac) : 0;
}

int32_t GM2_CGameProcess_Fitness::m_fn_iGetCyclistCaracPotential(int32_t _iCyclistId, int32_t _eCarac)
{
    if (!m_fn_bCheckCarac(_eCarac))
        return 0;
    cCaracManager* manager = m_fn_poFindManager(_iCyclistId, s_szNotLoaded);
    return manager ? manager->m_fn_iGetCaracPotential(_eCarac) : 0;
}

void GM2_CGameProcess_Fitness::m_fn_vSetCyclistCarac(int32_t _iCyclistId, int32_t _eCarac, int32_t _iValue)
{
    if (!m_fn_bCheckCarac(_eCarac))
        return;
    if (cCaracManager* manager = m_fn_poFindManager(_iCyclistId, s_szNotLoaded))
    {
        manager->m_fn_vSetCaracValue(_eCarac, _iValue);
        m_bRanksDirty = 1;
    }
}

void GM2_CGameProcess_Fitness::m_fn_vSetCyclistCaracPotential(int32_t _iCyclistId, int32_t _eCarac, int32_t _iValue)
{
    if (!m_fn_bCheckCarac(_eCarac))
        return;
    if (cCaracManager* manager = m_fn_poFindManager(_iCyclistId, s_szNotLoaded))
        manager->m_fn_vSetCaracPotential(_eCarac, _iValue);
}

float GM2_CGameProcess_Fitness::m_fn_fGetCyclistAdjustedCarac(int32_t _iCyclistId, int32_t _eCarac)
{
    if (!m_fn_bCheckCarac(_eCarac))
        return 0.0f;
    cCaracManager* manager = m_fn_poFindManager(_iCyclistId, s_szNotLoaded);
    return manager ? manager->m_fn_fGetFormCarac(_eCarac) : 0.0f;
}

int32_t GM2_CGameProcess_Fitness::m_fn_iGetCyclistRaceCaracDelta(int32_t _eCarac, int32_t _iCyclistId)
{
    if (!m_fn_bCheckCarac(_eCarac))
        return 0;
    cCaracManager* manager = m_fn_poFindManager(_iCyclistId, s_szNotLoaded);
    return manager ? manager->m_fn_iGetRaceCaracDelta(_eCarac) : 0;
}

cCaracManager* GM2_CGameProcess_Fitness::m_fn_poComputeRaceCaracs(int32_t _iCyclistId, int32_t _iStageId)
{
    cCaracManager* manager = m_fn_poFindManager(_iCyclistId, s_szNotLoaded);
    if (manager)
        manager->ComputeRaceCaracsProfile(_iStageId);
    return manager;
}

void GM2_CGameProcess_Fitness::m_fn_vComputeCyclistRiderTypes(int32_t _iCyclistId)
{
    if (cCaracManager* manager = m_fn_poFindManager(_iCyclistId, s_szNotLoaded))
        manager->m_fn_iComputeRiderTypeScores();
}

float GM2_CGameProcess_Fitness::m_fn_fGetCyclistAverage(int32_t _iCyclistId)
{
    cCaracManager* manager = m_fn_poFindManager(_iCyclistId, s_szNotLoaded);
    return manager ? manager->m_fn_fGetRiderTypeScore(0) : 0.0f;
}

float GM2_CGameProcess_Fitness::m_fn_fGetCyclistRiderTypeScore(int32_t _iCyclistId, int32_t _eType)
{
    cCaracManager* manager = m_fn_poFindManager(_iCyclistId, s_szNotLoaded);
    return manager ? manager->m_fn_fGetRiderTypeScore(_eType) : 0.0f;
}

int32_t GM2_CGameProcess_Fitness::m_fn_iGetCyclistRiderType(int32_t _iCyclistId, bool _bBestMain)
{
    cCaracManager* manager = m_fn_poFindManager(_iCyclistId, s_szNotLoaded);
    if (!manager)
        return 0;
    return _bBestMain ? manager->m_fn_iGetBestRiderType() : manager->m_fn_iGetMainRiderType();
}

int32_t GM2_CGameProcess_Fitness::m_fn_iGetCyclistSecondaryRiderType(int32_t _iCyclistId)
{
    cCaracManager* manager = m_fn_poFindManager(_iCyclistId, s_szNotLoaded);
    float strength = 0.0f;
    return manager ? manager->m_fn_iGetSecondaryRiderType(strength) : 0;
}

int32_t GM2_CGameProcess_Fitness::m_fn_iGetCyclistBestRank(int32_t _iCyclistId)
{
    cCaracManager* manager = m_fn_poFindManager(_iCyclistId, "Wrong rider");
    return manager ? manager->m_fn_iGetBestRank(true) : 0;
}

std::vector<std::pair<int32_t, int32_t>> GM2_CGameProcess_Fitness::m_fn_vecGetBestRiderTypesWithCategories(int32_t _iCyclistId,
                                                                                                          bool _bMainTypesOnly)
{
    cCaracManager* manager = m_fn_poFindManager(_iCyclistId, s_szNotLoaded);
    if (!manager)
        return {{1, 1}};
    return RiderTypeCategories::GetBestRiderTypesWithCategories(_bMainTypesOnly, manager);
}

float GM2_CGameProcess_Fitness::m_fn_fGetCyclistForme(int32_t _iCyclistId)
{
    cFitnessProfile* profile = m_fn_poFindProfile(_iCyclistId, s_szNotLoaded);
    return profile ? profile->m_fn_fGetForme() : 0.0f;
}

float GM2_CGameProcess_Fitness::m_fn_fGetCyclistFatigue(int32_t _iCyclistId)
{
    cFitnessProfile* profile = m_fn_poFindProfile(_iCyclistId, s_szNotLoaded);
    return profile ? profile->m_fn_fGetFatigue() : 0.0f;
}

float GM2_CGameProcess_Fitness::m_fn_fGetCyclistFreshness(int32_t _iCyclistId)
{
    cFitnessProfile* profile = m_fn_poFindProfile(_iCyclistId, s_szNotLoaded);
    return profile ? profile->m_fn_fGetFreshness() : 0.0f;
}

float GM2_CGameProcess_Fitness::m_fn_fGetCyclistPeakBuildUp(int32_t _iCyclistId, int32_t _iKind)
{
    cFitnessProfile* profile = m_fn_poFindProfile(_iCyclistId, s_szNotLoaded);
    return profile ? profile->m_fn_fGetPeakValue(_iKind) : 0.0f;
}

int32_t GM2_CGameProcess_Fitness::m_fn_iFoldTrendWord(uint32_t _uiTrends)
{
    return cFitnessProfile::s_fn_iFoldTrends(_uiTrends);
}

int32_t GM2_CGameProcess_Fitness::m_fn_iGetCyclistTrendFlags(int32_t _iCyclistId)
{
    cFitnessProfile* profile = m_fn_poFindProfile(_iCyclistId, s_szNotLoaded);
    return profile ? m_fn_iFoldTrendWord(profile->m_fn_uiGetTrendWord()) : 0;
}

float GM2_CGameProcess_Fitness::m_fn_fGetCyclistRaceLoad(int32_t _iCyclistId)
{
    cFitnessProfile* profile = m_fn_poGetFitnessProfile(_iCyclistId);
    return profile ? profile->m_fn_fGetRaceLoad() : 0.0f;
}

void GM2_CGameProcess_Fitness::m_fn_vSetCyclistRaceDay(int32_t _iCyclistId, bool _bRaceDay)
{
    if (cFitnessProfile* profile = m_fn_poGetFitnessProfile(_iCyclistId))
        profile->m_fn_vSetRaceDay(_bRaceDay);
}

void GM2_CGameProcess_Fitness::m_fn_vApplyCyclistStage(int32_t _iCyclistId, float _fEffort, float _fLength, bool _bTimeTrial,
                                                       int32_t _iCobbleDifficulty, int32_t _iRelief, float _fClimb)
{
    cFitnessProfile* profile = m_fn_poFindProfile(_iCyclistId, s_szNotLoaded);
    if (!profile)
        return;
    profile->m_fn_vApplyStage(_fEffort, m_fn_fGetCyclistAdjustedCarac(_iCyclistId, ECarac_REC), _fLength, _bTimeTrial,
                              _iCobbleDifficulty, _iRelief, _fClimb);
}

cFitnessProfileCareer* GM2_CGameProcess_Fitness::m_fn_poFindCareerProfile(int32_t _iCyclistId)
{
    return dynamic_cast<cFitnessProfileCareer*>(m_fn_poGetFitnessProfile(_iCyclistId));
}

bool GM2_CGameProcess_Fitness::m_fn_bStartCyclistFitPeak(int32_t _iCyclistId)
{
    cFitnessProfileCareer* profile = m_fn_poFindCareerProfile(_iCyclistId);
    // A running peak is not started again (it would leave a history row without its end).
    if (profile == nullptr || profile->m_fn_fGetPeakValue(0) >= 100.0f)
        return false;
    profile->m_fn_vStartFitPeak(Timer_CTime(static_cast<int64_t>(RegSignal_GetCurrentDate::Fire())));
    return true;
}

int32_t GM2_CGameProcess_Fitness::m_fn_iGetCyclistWeekIntensity(int32_t _iCyclistId, int32_t _iWeek)
{
    cFitnessProfileCareer* profile = m_fn_poFindCareerProfile(_iCyclistId);
    return profile ? profile->m_fn_iGetWeekIntensity(_iWeek) : 0;
}

void GM2_CGameProcess_Fitness::m_fn_vSetCyclistWeekIntensity(int32_t _iCyclistId, int32_t _iWeek, int32_t _iValue)
{
    if (cFitnessProfileCareer* profile = m_fn_poFindCareerProfile(_iCyclistId))
        profile->m_fn_vSetWeekIntensity(_iWeek, _iValue);
}

void GM2_CGameProcess_Fitness::m_fn_vBuildCyclistFitnessValues(DBS_CDatabase* _poDatabase, int32_t _iCyclistId, int64_t _i64Date)
{
    if (cFitnessProfileCareer* profile = m_fn_poFindCareerProfile(_iCyclistId))
        profile->m_fn_vBuildFitnessValues(_poDatabase, Timer_CTime(_i64Date));
}

void GM2_CGameProcess_Fitness::m_fn_vReplanCyclistProgramme(int32_t _iCyclistId)
{
    if (cFitnessProfileCareer* profile = m_fn_poFindCareerProfile(_iCyclistId))
        profile->m_fn_iResetFitnessValues(Timer_CTime(static_cast<int64_t>(RegSignal_GetCurrentDate::Fire())));
}

std::vector<float> GM2_CGameProcess_Fitness::m_fn_pfBuildCyclistTourGraph(int32_t _iCyclistId, int32_t _iRaceId)
{
    auto* profile = dynamic_cast<cFitnessProfileOneOff*>(m_fn_poGetFitnessProfile(_iCyclistId));
    TWK_ASSERT_AS(2, profile != nullptr, "poProfile", "Unable to cast OneOff Profile ??");
    return profile ? profile->m_fn_pfBuildTourGraph(_iRaceId) : std::vector<float>();
}

cCaracManager* GM2_CGameProcess_Fitness::m_fn_poBuildNewProCaracs(int32_t _iRiderType, int32_t _iModifierSet, int32_t _iAge,
                                                                 int32_t _iDrawKind)
{
    if (!m_poNewProCaracManager)
        m_poNewProCaracManager = std::make_unique<cCaracManager>(m_poDatabase, 0);
    m_poNewProCaracManager->m_fn_vBuildCaracsFromTR_AGE(_iRiderType, _iModifierSet, _iAge, _iDrawKind);
    return m_poNewProCaracManager.get();
}

int32_t GM2_CGameProcess_Fitness::m_fn_iGetDailyCharge(int32_t _iLevel)
{
    return cFitnessProfileCareer::m_fn_iGetDailyCharge(_iLevel);
}

// ---- Registered signals --------------------------------------------------------------------

float GM2_CGameProcess_Fitness::OnGetCyclistCaracFloat(int32_t _iCyclistId, int32_t _eCarac)
{
    return m_fn_fGetCyclistAdjustedCarac(_iCyclistId, _eCarac);
}

float GM2_CGameProcess_Fitness::OnGetCyclistCaracValue(int32_t _eCarac, int32_t _iCyclistId)
{
    return static_cast<float>(m_fn_iGetCyclistCarac(_iCyclistId, _eCarac));
}

std::optional<int32_t> GM2_CGameProcess_Fitness::OnGetCyclistRankForRiderType(int32_t _iCyclistId, int32_t _eType)
{
    const auto found = m_mapCaracManager.find(_iCyclistId);
    if (found == m_mapCaracManager.end())
        return std::nullopt;
    return found->second->m_fn_iGetRiderTypeRank(_eType);
}

std::vector<int32_t> GM2_CGameProcess_Fitness::OnGetCyclistBestRiderTypes(int32_t _iCyclistId, bool _bMainTypesOnly)
{
    std::vector<int32_t> types;
    const auto found = m_mapCaracManager.find(_iCyclistId);
    if (found == m_mapCaracManager.end())
        return types;
    for (const auto& [type, category] : RiderTypeCategories::GetBestRiderTypesWithCategories(_bMainTypesOnly, found->second.get()))
        types.push_back(type);
    return types;
}
