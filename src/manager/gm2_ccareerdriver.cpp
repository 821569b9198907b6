#include "manager/gm2_ccareerdriver.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "foundation/chk_cload.h"
#include "foundation/file_folders.h"
#include "foundation/folder_provider.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "foundation/pathstring.h"
#include "career/classification/gm2_cbonussprint.h"
#include "career/equipment/gm2_cgameprocess_equipments.h"
#include "career/race/gm2_raceseams.h"
#include "career/sponsor/gm2_cgameprocess_sponsors.h"
#include "manager/gm2_cgamemanager_career.h"
#include "manager/gm2_cgamemanager_procyclist.h"
#include "manager/gametools.h"
#include "manager/gm2_gamelinks.h"
#include "manager/gm2_log.h"
#include "manager/gm2_tablerows.h"
#include "race/irs2_testracemaker.h"
#include "stage/ctstagedata.h"
#include "stage/stagedatafile.h"

#include <cstdio>
#include <map>
#include <vector>
#include <memory>
#include <unistd.h>

namespace
{
constexpr int32_t DAY_GUARD = 200000; // no run plays more than ~500 years

std::unique_ptr<DBS_CDatabaseData> LoadDatabase(const std::string& _sFile)
{
    auto database = std::make_unique<DBS_CDatabaseData>();
    Chk_CLoad load(nullptr);
    if (load.vOpenFile(_sFile.c_str(), nullptr, nullptr, 0) != 0)
        return nullptr;
    const bool ok = database->Read(load, _sFile.c_str());
    load.vCloseFile();
    return ok ? std::move(database) : nullptr;
}

// The folders the driver publishes: the autosave folder below the user root, and the stage
// folders of the world: its "QZ_Stages/" beside the world's "Database/" folder, and the data
// stage folder "Database/Stages/" (the mod stages, none in a generated world).
class CDriverFolders final : public FolderProvider
{
public:
    CDriverFolders(std::string _sRoot, std::string _sWorldRoot)
        : m_sRoot(std::move(_sRoot)), m_sWorldRoot(std::move(_sWorldRoot))
    {
    }
    std::string GetFolderPath(int32_t _iIndex) const override
    {
        if (_iIndex == FOLDER_AUTOSAVES && !m_sRoot.empty())
            return m_sRoot + (m_sRoot.back() == '/' ? "" : "/") + "Saves/";
        if (_iIndex == FOLDER_QZ_STAGES)
            return m_sWorldRoot + "QZ_Stages/";
        if (_iIndex == FOLDER_GAME_DATA)
            return m_sWorldRoot;
        if (_iIndex == FOLDER_DATA_STAGES)
            return m_sWorldRoot + "Database/Stages/";
        return "";
    }
    std::string GetDatabasePath(const std::string&) const override { return ""; }

private:
    std::string m_sRoot;
    std::string m_sWorldRoot;
};

// The folder holding the world's "Database/" folder ("<root>/Database/World.wdb" gives "<root>/"),
// or the world file's own folder for a world outside a "Database/" folder.
std::string WorldRoot(const std::string& _sWorldFile)
{
    const size_t slash = _sWorldFile.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string("./") : _sWorldFile.substr(0, slash + 1);
    const std::string database = "Database/";
    if (folder.size() >= database.size() && folder.compare(folder.size() - database.size(), database.size(), database) == 0 &&
        (folder.size() == database.size() || folder[folder.size() - database.size() - 1] == '/'))
        folder.resize(folder.size() - database.size());
    return folder.empty() ? std::string("./") : folder;
}

// The stage facts the race-day processes read: the stage's data file "<stage file>.cds" in the
// world's stage folder, read once and kept for the run (null for a stage without a file).
class CDriverStages
{
public:
    CDriverStages(DBS_CDatabase* _poDatabase, std::string _sFolder)
        : m_poDatabase(_poDatabase), m_sFolder(std::move(_sFolder)),
          m_oProvider([this](int32_t _iStageId) { return Load(_iStageId); })
    {
    }
    GM2_IStageDataProvider* Provider() { return &m_oProvider; }
    // The stage's data, null for a stage without a file.
    const CTStageData* Data(int32_t _iStageId) { return Load(_iStageId); }

private:
    const CTStageData* Load(int32_t _iStageId)
    {
        const auto it = m_mapStages.find(_iStageId);
        if (it != m_mapStages.end())
            return it->second.Get();
        CTSmartPointer<CTStageData>& data = m_mapStages[_iStageId];
        DBS_CAccessor files(m_poDatabase, STA_stage_gene_sz_file);
        if (!files.IsKey(_iStageId))
            return nullptr;
        const std::string name = files.szGet(EROW_Key, _iStageId);
        const std::string path = m_sFolder + name + ".cds";
        std::string error;
        if (PathString_IsPlainFileName(name) && FileExists(path) && !StageDataFile_Load(path, data, error))
            GM2_LogLine(String_Printf("[career driver] stage data %s cannot be read: %s", path.c_str(), error.c_str()));
        return data.Get();
    }
    DBS_CDatabase* m_poDatabase;
    std::string m_sFolder;
    std::map<int32_t, CTSmartPointer<CTStageData>> m_mapStages;
    GM2_CStageDataProvider m_oProvider;
};

// What the application answers while the driver plays: the game mode, the client database and
// the riders a team sends to a race and the local database of the texts ("Local.wdb" beside the
// world file, when there is one).
class CDriverAnswers
{
public:
    CDriverAnswers(int32_t _iMode, DBS_CDatabase* _poClient, DBS_CDatabase* _poLocal)
        : m_iMode(_iMode), m_poClient(_poClient), m_poLocal(_poLocal)
    {
        RegSignal_GetGameMode::Connect(m_oMode, this, &CDriverAnswers::GetMode);
        RegSignal_GetClientDatabase::Connect(m_oClient, this, &CDriverAnswers::GetClient);
        RegSignal_GetRaceCyclistByTeam::Connect(m_oRiders, this, &CDriverAnswers::GetRiders);
        if (m_poLocal)
        {
            RegSignal_GetLocalDatabase::Connect(m_oLocal, this, &CDriverAnswers::GetLocal);
            RegSignal_GetLocText::Connect(m_oLocText, this, &CDriverAnswers::GetLocText);
        }
    }

private:
    int32_t GetMode() { return m_iMode; }
    DBS_CDatabase* GetClient() { return m_poClient; }
    int32_t GetRiders(int32_t _iRaceId, int32_t _iFlag) { return Tools_iGetRaceCyclistByTeam(m_poClient, _iRaceId, _iFlag); }
    DBS_CDatabase* GetLocal() { return m_poLocal; }
    // The text of a key of the local text table (null for an unknown key).
    const char* GetLocText(int32_t _iId)
    {
        DBS_CAccessor texts(m_poLocal, STA_LOC_gene_sz_text);
        return texts.IsKey(_iId) ? texts.szGet(EROW_Key, _iId) : nullptr;
    }
    int32_t m_iMode;
    DBS_CDatabase* m_poClient;
    DBS_CDatabase* m_poLocal;
    RegSignal_GetGameMode::Connection m_oMode;
    RegSignal_GetClientDatabase::Connection m_oClient;
    RegSignal_GetRaceCyclistByTeam::Connection m_oRiders;
    RegSignal_GetLocalDatabase::Connection m_oLocal;
    RegSignal_GetLocText::Connection m_oLocText;
};

// "Local.wdb" in the folder of the world file, or null when there is none.
std::unique_ptr<DBS_CDatabaseData> LoadLocalDatabase(const std::string& _sWorldFile)
{
    const size_t slash = _sWorldFile.find_last_of('/');
    const std::string local = (slash == std::string::npos ? std::string() : _sWorldFile.substr(0, slash + 1)) + "Local.wdb";
    return FileExists(local) ? LoadDatabase(local) : nullptr;
}

// The player's part the screens play in a career: the race equipment is chosen before each race
// is launched, and on 1 August (the day after the sponsor offers) the player renews the current
// sponsor for the next season at the budget it offers.
void ChooseRaceEquipment(GM2_CAbstractGameManager& _oManager, int32_t _iStage)
{
    if (auto* equipments = dynamic_cast<GM2_CGameProcess_Equipments*>(_oManager.m_poProcessEquipments))
        if (_oManager.GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_CAREER)
            equipments->EquipmentsPreraceInit(_iStage);
}

void RenewPlayerSponsor(GM2_CAbstractGameManager& _oManager, DBS_CDatabase* _poDatabase)
{
    auto* career = dynamic_cast<GM2_CGameManager_Career*>(&_oManager);
    GM2_CGameProcess_Sponsors* sponsors = career ? career->GetModeProcesses().m_poSponsors : nullptr;
    const Timer_CTime& now = _oManager.GetGameTime();
    if (!sponsors || now.GetMonth() != 8 || now.GetDay() != 1)
        return;
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    const int32_t sponsor = team > 0 ? DBS_CAccessor(_poDatabase, DYN_team_fkIDsponsor).iGet(EROW_Key, team) : 0;
    if (sponsor <= 0 || DBS_CAccessor(_poDatabase, DYN_team_value_i_next_sponsor).iGet(EROW_Key, team) != 0)
        return;
    const int32_t monthly = sponsors->ComputePlayerSponsorRenewBudgetMonthly();
    DBS_CAccessor(_poDatabase, DYN_team_value_i_next_sponsor).iSet(EROW_Key, team, sponsor * 65536 + monthly / 100);
    sponsors->NewsSignSponsor(sponsor, now.GetYear() + 1, sponsor, monthly);
    GM2_LogLine(String_Printf("[career driver] the player renews sponsor %d at %d a month", sponsor, monthly));
}

// The player's answer to the brands: the best notified offer of each brand type is signed (rank
// 0 at its value), the player's other open offers of that type are dropped.
void AnswerBrandOffers(DBS_CDatabase* _poDatabase)
{
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor offers(_poDatabase, DYN_brand_offer);
    DBS_CAccessor teams(_poDatabase, DYN_brand_offer_fkIDteam);
    DBS_CAccessor brands(_poDatabase, DYN_brand_offer_fkIDbrand);
    DBS_CAccessor ranks(_poDatabase, DYN_brand_offer_value_i_rank);
    DBS_CAccessor states(_poDatabase, DYN_brand_offer_value_i_rd_state);
    DBS_CAccessor values(_poDatabase, DYN_brand_offer_value_f_offer);
    DBS_CAccessor types(_poDatabase, STA_brand_fkIDbrand_type);
    std::map<int32_t, int32_t> best; // brand type -> row of the best notified offer
    for (int32_t row = 0; row < offers.GetNumRows(); ++row)
    {
        if (teams.iGet(EROW_Index, row) != team || ranks.iGet(EROW_Index, row) != 1 || states.iGet(EROW_Index, row) <= 0)
            continue;
        const int32_t type = types.iGet(EROW_Key, brands.iGet(EROW_Index, row));
        const auto it = best.find(type);
        if (it == best.end() || values.fGet(EROW_Index, row) > values.fGet(EROW_Index, it->second))
            best[type] = row;
    }
    if (best.empty())
        return;
    std::vector<int32_t> signedKeys;
    for (const auto& [type, row] : best)
        signedKeys.push_back(offers.GetRow(row, EROW_Index, EROW_Key));
    for (const int32_t key : signedKeys)
        ranks.iSet(EROW_Key, key, 0);
    GM2_DeleteRowsWhere(offers, [&](int32_t row) {
        return teams.iGet(EROW_Index, row) == team && ranks.iGet(EROW_Index, row) > 0 &&
               best.count(types.iGet(EROW_Key, brands.iGet(EROW_Index, row))) != 0;
    });
    GM2_LogLine(String_Printf("[career driver] the player signs %zu equipment offers", signedKeys.size()));
}

std::unique_ptr<GM2_CAbstractGameManager> CreateManager(int32_t _iMode, DBS_CDatabase* _poDatabase)
{
    switch (_iMode)
    {
    case GM2_CAbstractGameManager::GAMEMODE_CAREER:
        return std::make_unique<GM2_CGameManager_Career>(_poDatabase);
    case GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST:
        return std::make_unique<GM2_CGameManager_ProCyclist>(_poDatabase);
    default:
        return nullptr;
    }
}

void DrawProgress(int32_t _iDone, int32_t _iTotal)
{
    if (_iTotal <= 0)
        return;
    const int32_t width = 40;
    const int32_t filled = static_cast<int32_t>(int64_t{_iDone} * width / _iTotal);
    std::fprintf(stderr, "\r[%s%s] %d/%d days", std::string(static_cast<size_t>(filled), '#').c_str(),
                 std::string(static_cast<size_t>(width - filled), ' ').c_str(), _iDone, _iTotal);
    std::fflush(stderr);
}
}

bool GM2_ParseDriverDate(const std::string& _sText, int64_t& _i64Time)
{
    int year = 0, month = 0, day = 0;
    char rest = 0;
    if (std::sscanf(_sText.c_str(), "%d-%d-%d%c", &year, &month, &day, &rest) != 3)
        return false;
    if (year < 1970 || year > 2105 || !CDateYMD::CheckDate(year, month, day, false))
        return false;
    _i64Time = Timer_CTime::MakeDate(year, month, day);
    return true;
}

GM2_SCareerDriverResult GM2_RunCareerDriver(const GM2_SCareerDriverOptions& _oOptions)
{
    GM2_SCareerDriverResult result;
    if (_oOptions.m_i64Until <= 0 && _oOptions.m_iDays <= 0)
    {
        result.m_sError = "give a stop date or a number of days";
        return result;
    }
    std::unique_ptr<DBS_CDatabaseData> server = LoadDatabase(_oOptions.m_sWorldFile);
    // Headless, the client's view of the game is the server database itself: a separate copy of
    // the world would never see the riders, rosters and stage files the season adds or rewrites.
    DBS_CDatabase* client = server.get();
    if (!server)
    {
        result.m_sError = "cannot read the world database " + _oOptions.m_sWorldFile;
        return result;
    }
    Random_SeedSharedGenerator(_oOptions.m_iSeed);
    Random_vSrand(_oOptions.m_iSeed);
    CDriverFolders folders(_oOptions.m_sUserRoot, WorldRoot(_oOptions.m_sWorldFile));
    CDriverStages stages(client, folders.GetFolderPath(FOLDER_QZ_STAGES));
    std::unique_ptr<DBS_CDatabaseData> local = LoadLocalDatabase(_oOptions.m_sWorldFile);
    CDriverAnswers answers(_oOptions.m_iMode, client, local.get());
    // The links the driver sets, given back whatever way the run ends (after the manager went).
    struct CRestore
    {
        const FolderProvider* m_poFolders;
        GM2_CAbstractGameManager* m_poManager;
        GM2_IStageDataProvider* m_poStages;
        std::string m_sRulesFolder;
        ~CRestore()
        {
            GM2_CBonusSprint::s_fn_vSetDataFolder(m_sRulesFolder);
            GM2_SetStageDataProvider(m_poStages);
            GM2_SetCurrentGameManager(m_poManager);
            Folder_SetProvider(m_poFolders);
        }
    } restore{Folder_SetProvider(&folders), GM2_GetCurrentGameManager(), GM2_SetStageDataProvider(stages.Provider()),
              GM2_CBonusSprint::s_fn_sGetDataFolder()};
    // The sprint bonus rules of the races: the world's "Xml/Classifications/" folder.
    GM2_CBonusSprint::s_fn_vSetDataFolder(WorldRoot(_oOptions.m_sWorldFile));

    std::unique_ptr<GM2_CAbstractGameManager> manager = CreateManager(_oOptions.m_iMode, server.get());
    if (!manager)
    {
        result.m_sError = String_Printf("game mode %d cannot be played by the driver (1 career, 2 pro cyclist)",
                                        _oOptions.m_iMode);
        return result;
    }
    GM2_SetCurrentGameManager(manager.get());
    DBS_CDatabase* db = server.get();
    GM2_LogLine("[career driver] stand-in processes: " + GM2_ListStandIns(*manager));
    if (_oOptions.m_eRaceResults == GM2_SCareerDriverOptions::ERaceResults::Test)
        GM2_LogLine(String_Printf("[career driver] race results: TEST results of the test race maker (seed %d), not a "
                                  "race simulation",
                                  _oOptions.m_iSeed));

    manager->m_fn_vInitBeforeTeamSelected();
    int32_t team = _oOptions.m_iTeam;
    DBS_CAccessor teams(db, DYN_team_IDteam);
    for (int32_t row = 0; team == 0 && row < teams.GetNumRows(); ++row)
        if (manager->m_fn_iGetExactNumCyclistsInTeam(teams.iGet(EROW_Index, row)) > 0)
            team = teams.iGet(EROW_Index, row);
    if (team == 0 || !teams.IsKey(team))
    {
        result.m_sError = team == 0 ? "the world has no team with riders"
                                    : String_Printf("team %d is not in the world", team);
        return result;
    }
    DBS_CAccessor players(db, GAM_user_profile);
    if (players.GetNumRows() == 0)
        players.AddRow(EROW_Index, 1);
    DBS_CAccessor(db, GAM_user_profile_gene_sz_name).szSet(EROW_Index, 0, "Guest");
    DBS_CAccessor(db, GAM_user_profile_fkIDteam).iSet(EROW_Index, 0, team);

    const int32_t startYear = DBS_CAccessor(db, GAM_config_game_i_starting_year).iGet(EROW_Index, 0);
    manager->m_fn_vSelectStartDate(1, 1, startYear);
    manager->m_fn_vInit();
    DBS_CAccessor(db, GAM_config_gene_b_firstlaunch).iSet(EROW_Index, 0, 0);

    // A new game is created, then loaded, as a saved game is: every process gets its load
    // notification (and with it its readiness) and the game resumes on its stored date and stage.
    manager->m_fn_vNotifySaveDbServer();
    GM2_SetCurrentGameManager(nullptr);
    manager.reset();
    manager = CreateManager(_oOptions.m_iMode, db);
    GM2_SetCurrentGameManager(manager.get());
    const Timer_CTime stored(Timer_CTime::FromCell(DBS_CAccessor(db, GAM_config_gene_i_date).iGet(EROW_Index, 0)));
    manager->m_fn_vSelectStartDate(stored.GetDay(), stored.GetMonth(), stored.GetYear());
    manager->m_fn_vNotifyLoadGame();

    const int64_t start = manager->GetGameTime().GetTime();
    const int32_t total = _oOptions.m_iDays > 0
                              ? _oOptions.m_iDays
                              : static_cast<int32_t>((_oOptions.m_i64Until - start) / 86400);
    const bool bar = _oOptions.m_bProgressBar && isatty(STDERR_FILENO) != 0;
    int32_t monthDays = 0, monthStages = 0, monthStart = manager->GetGameTime().GetMonth();
    int32_t monthYear = manager->GetGameTime().GetYear();
    const auto summary = [&](const std::string& line) {
        GM2_LogLine("[career driver] " + line);
        if (bar)
        {
            std::fprintf(stderr, "\r%*s\r", 64, ""); // the bar's line is cleared for the summary
            std::fflush(stderr);
        }
        if (_oOptions.m_fnSummary)
            _oOptions.m_fnSummary(line);
    };
    for (int32_t guard = 0; guard < DAY_GUARD && result.m_iDaysPlayed < total; ++guard)
    {
        if (manager->m_fn_bIsStageDateReached())
        {
            const int32_t stage = manager->m_fn_iGetCurrentStageId();
            manager->m_fn_vPrepareStage(0);
            ChooseRaceEquipment(*manager, stage);
            manager->m_fn_vPreStage();
            IRS2_CTestRace race;
            std::string why;
            bool raced = false;
            if (_oOptions.m_eRaceResults == GM2_SCareerDriverOptions::ERaceResults::Test)
            {
                raced = IRS2_MakeTestRace(db, stage, stages.Data(stage), _oOptions.m_iSeed,
                                          manager->GetGameTime().GetYear(), race, why);
                GM2_LogLine(raced ? String_Printf("[career driver] stage %d: test race results (%d riders)", stage,
                                                  static_cast<int32_t>(race.m_aiCyclistIds.size()))
                                  : String_Printf("[career driver] stage %d: no test race result: %s; the stage ends "
                                                  "without a race result",
                                                  stage, why.c_str()));
            }
            else
                GM2_LogLine(String_Printf("[career driver] stage %d: no race simulation is available; the stage ends "
                                          "without a race result",
                                          stage));
            // The stage-end processes read the pointer as the race interface.
            IRS2_CAbstractRace* server = raced ? &race : nullptr;
            manager->m_fn_iEndStageFlow(server);
            result.m_iStagesWithResults += raced ? 1 : 0;
            if (_oOptions.m_fnAfterStage)
                _oOptions.m_fnAfterStage(*manager, stage, server);
            ++result.m_iStagesPlayed;
            ++monthStages;
            if (manager->m_fn_bIsStageDateReached() && manager->m_fn_iGetCurrentStageId() == stage)
                break; // nothing moved: the stage cannot be left
            continue;
        }
        const int64_t before = manager->GetGameTime().GetTime();
        manager->m_fn_vDayTurn();
        if (manager->GetGameTime().GetTime() == before)
            break; // refused: nothing moves any more
        ++result.m_iDaysPlayed;
        ++monthDays;
        RenewPlayerSponsor(*manager, db);
        if (manager->GetGameMode() == GM2_CAbstractGameManager::GAMEMODE_CAREER)
            AnswerBrandOffers(db);
        if (_oOptions.m_fnAfterDay)
            _oOptions.m_fnAfterDay(*manager);
        if (bar)
            DrawProgress(result.m_iDaysPlayed, total);
        const Timer_CTime& now = manager->GetGameTime();
        if (now.GetMonth() != monthStart || now.GetYear() != monthYear)
        {
            summary(String_Printf("%04d-%02d: %d days, %d stages, next stage %d", monthYear, monthStart, monthDays,
                                  monthStages, manager->m_fn_iGetCurrentStageId()));
            monthDays = monthStages = 0;
            monthStart = now.GetMonth();
            monthYear = now.GetYear();
        }
    }
    if (monthDays > 0 || monthStages > 0)
        summary(String_Printf("%04d-%02d: %d days, %d stages, next stage %d", monthYear, monthStart, monthDays,
                              monthStages, manager->m_fn_iGetCurrentStageId()));
    result.m_i64FinalDate = manager->GetGameTime().GetTime();
    summary(String_Printf("played %d days and %d stages; the game stands on %s", result.m_iDaysPlayed,
                          result.m_iStagesPlayed, manager->m_fn_oGetCurrentDateYMD().ToString(false).c_str()));
    if (_oOptions.m_eRaceResults == GM2_SCareerDriverOptions::ERaceResults::Test)
        summary(String_Printf("%d stages ended with TEST race results", result.m_iStagesWithResults));

    result.m_bOk = true;
    manager->m_fn_vNotifySaveDbServer();
    if (!_oOptions.m_sSavePath.empty() && !db->Save(_oOptions.m_sSavePath.c_str(), true))
    {
        result.m_bOk = false;
        result.m_sError = "cannot save the server database to " + _oOptions.m_sSavePath;
    }
    return result;
}
