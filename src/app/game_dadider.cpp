#include "app/game_dadider.h"

#include "app/ccommandline.h"
#include "app/ctstagedatamanager.h"
#include "app/game_framelimiter.h"
#include "app/game_headless.h"
#include "app/game_modemanager.h"
#include "app/game_racehost.h"
#include "app/shell_utilities.h"
#include "career/race/gm2_raceseams.h"
#include "database/databasecheck.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "database/dbs_cdatabasedata.h"
#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/strings.h"
#include "manager/gm2_gamelinks.h"
#include "net/net_cargument.h"
#include "net/net_cmanager.h"
#include "platform/clock.h"
#include "scriptlib/timer_clibrary.h"
#include "script/vm_cparser.h"
#include "services/cachievements.h"
#include "services/coptionsmanager.h"
#include "services/steamwrapper.h"

namespace
{
int32_t s_iExitFlag = 0;
int32_t s_iProgressLoop = 0;
std::unique_ptr<Game_ISoundDevice> s_poSoundDevice;

Game_Dadider::SLayers& Layers()
{
    static Game_Dadider::SLayers s_oLayers;
    return s_oLayers;
}

// Writes a log line whatever the log's line switch says.
void ForcedLog(const std::string& text)
{
    Log::SetLineEnabled(true).WriteLine(text);
}

bool HasTables(const DBS_CDatabase* database)
{
    return database != nullptr && database->GetNumTables() > 0;
}
}  // namespace

Game_Dadider* Game_Dadider::s_poGame = nullptr;
DBS_CDatabase* Game_Dadider::s_poLocalDB = nullptr;
DBS_CDatabase* Game_Dadider::s_poServerDB = nullptr;
DBS_CDatabase* Game_Dadider::s_poClientDB = nullptr;
DBS_CDatabase* Game_Dadider::s_poUsersDB = nullptr;
DBS_CManager* Game_Dadider::s_poDBManager = nullptr;

const char* Game_GetManagerClass(int32_t _iMode)
{
    for (const Game_SManagerMode& mode : GAME_MANAGER_MODES)
        if (mode.m_iMode == _iMode)
            return mode.m_szClass;
    return nullptr;
}

Game_Dadider* Game_Dadider::s_fn_poGetGame()
{
    if (s_poGame == nullptr && s_iExitFlag == 0)
        s_poGame = new Game_Dadider();
    return s_poGame;
}

void Game_Dadider::SetExitFlag(bool _bSet)
{
    s_iExitFlag = _bSet ? 1 : 0;
}

bool Game_Dadider::IsExitFlagSet()
{
    return s_iExitFlag != 0;
}

void Game_Dadider::SetLayers(SLayers _oLayers)
{
    Layers() = std::move(_oLayers);
}

Game_Dadider::SLayers& Game_Dadider::GetLayers()
{
    return Layers();
}

void Game_Dadider::ResetForTests()
{
    delete s_poGame;
    s_poGame = nullptr;
    s_iExitFlag = 0;
    s_iProgressLoop = 0;
    s_poSoundDevice.reset();
    Layers() = SLayers();
    s_poLocalDB = s_poServerDB = s_poClientDB = s_poUsersDB = nullptr;
    s_poDBManager = nullptr;
    CTStageDataManager::DestroyInstance();
}

const Game_SServices& Game_Dadider::Services() const
{
    return Layers().m_oServices;
}

namespace
{
// The race-day processes' seams answered by the application: stage facts from the stage-data
// manager, achievements from the game's achievements object.
class CRaceDaySeams final : public GM2_IAchievements
{
public:
    void Install(cAchievements* _poAchievements)
    {
        m_poAchievements = _poAchievements;
        m_poProvider = std::make_unique<GM2_CStageDataProvider>(
            [](int32_t _iStageId) -> const CTStageData* { return CTStageDataManager::GetInstance()->GetStageData(_iStageId); });
        GM2_SetStageDataProvider(m_poProvider.get());
        GM2_SetAchievements(this);
    }
    void Uninstall()
    {
        if (GM2_GetAchievements() == this)
            GM2_SetAchievements(nullptr);
        GM2_SetStageDataProvider(nullptr);
        m_poProvider.reset();
        m_poAchievements = nullptr;
    }
    bool UnlockAchievement(const std::string& _sName) override
    {
        return m_poAchievements != nullptr && m_poAchievements->UnlockAchievement(_sName);
    }
    void ForwardAchievement(const std::string& _sEvent, int32_t _iValue) override
    {
        if (m_poAchievements != nullptr)
            m_poAchievements->ForwardAchievement(_sEvent, _iValue);
    }

private:
    cAchievements* m_poAchievements = nullptr;
    std::unique_ptr<GM2_CStageDataProvider> m_poProvider;
};

CRaceDaySeams& RaceDaySeams()
{
    static CRaceDaySeams s_oSeams;
    return s_oSeams;
}
}

Game_Dadider::Game_Dadider()
{
    const SLayers& layers = Layers();
    m_poGameWorld = layers.m_fnGameWorld ? layers.m_fnGameWorld() : std::make_unique<Game_CHeadlessGameWorld>();
    s_iExitFlag = 0;
    m_iLaunchTime = 0;
    m_poStageData = CTStageDataManager::GetInstance();

    m_poStateTable = std::make_unique<Game_CStateTable>(g_bNoLogo != 0);
    g_fFixedStep = FIXED_STEP;

    RegSignal_SetProgressType::Connect(m_oSetProgressTypeSlot, this, &Game_Dadider::SetProgressType);
    // Load progress and the race events forwarded to the scripts.
    Game_SProgressHooks progress = layers.m_oProgressHooks;
    progress.m_fnGetProgressType = [this] { return m_iProgressType; };
    m_poProgress = std::make_unique<Game_CProgressForwarder>(progress);
    RegSignal_Idle::Connect(m_oIdleSlot, this, &Game_Dadider::m_fn_vLoopTimer);
    RegSignal_GetTrackRaceMode::Connect(m_oTrackRaceModeSlot, this, &Game_Dadider::GetTrackRaceMode);
    RegSignal_GetCurrentStageIDOnClient::Connect(m_oStageOnClientSlot, this, &Game_Dadider::GetCurrentStageIDOnClient);
    RegSignal_GetCurrentRaceIDOnClient::Connect(m_oRaceOnClientSlot, this, &Game_Dadider::GetCurrentRaceIDOnClient);
    RegSignal_GetClientDatabase::Connect(m_oClientDatabaseSlot, this, &Game_Dadider::GetClientDatabase);
    RegSignal_GetLocalDatabase::Connect(m_oLocalDatabaseSlot, this, &Game_Dadider::GetLocalDatabase);
    RegSignal_GetUsersDatabase::Connect(m_oUsersDatabaseSlot, this, &Game_Dadider::GetUsersDatabase);
    RegSignal_GetLocText::Connect(m_oLocTextSlot, this, &Game_Dadider::GetLocText);
    RegSignal_GetGameMode::Connect(m_oGameModeSlot, this, &Game_Dadider::GetGameMode);
    RegSignal_FixedTick::Connect(m_oFixedTickSlot, this, &Game_Dadider::m_fn_vFixedTick);
    ConnectFrameUpdate();

    m_poStageApplication = layers.m_fnStageApplication ? layers.m_fnStageApplication()
                                                       : std::make_unique<Game_CHeadlessStageApplication>();
    if (layers.m_fnGameFrame)
        m_pGameFrame = layers.m_fnGameFrame();
    if (!layers.m_fnStageApplication || !layers.m_fnGameWorld || !m_pGameFrame)
        Log::WriteFormatted("[game] headless:%s%s%s", layers.m_fnStageApplication ? "" : " stage application without window,",
                            layers.m_fnGameWorld ? "" : " game world without scene,", m_pGameFrame ? "" : " no game frame");
    m_poFrameLimiter = std::make_unique<Game_CFrameLimiter>();
    m_poRaceHost = std::make_unique<CRaceHost>(*this);
    m_poNoRaceServers = std::make_unique<CNoRaceServers>();
    m_poRaceLaunch = std::make_unique<Game_CRaceLaunch>(
        *m_poRaceHost, layers.m_poRaceServerFactory ? *layers.m_poRaceServerFactory
                                                    : static_cast<Game_IInRaceServerFactory&>(*m_poNoRaceServers));

    m_poAchievements = std::make_unique<cAchievements>();
    // What the race-day processes reach: the stage data of a stage id and the achievements.
    RaceDaySeams().Install(m_poAchievements.get());
    m_poDebugGroups = std::make_unique<DebugFixedGroups>(m_oDebugActions);
    m_oDebugActions.AddAction("setachievement", m_poAchievements.get());
    // The managers register their own console groups (the multiplayer "multi") in this root.
    m_poPreviousDebugRoot = GM2_SetDebugRoot(&m_oDebugActions);
}

Game_Dadider::~Game_Dadider()
{
    m_poRaceLaunch.reset();
    m_poProgress.reset();
    m_oDebugActions.RemoveAction("setachievement");
    RaceDaySeams().Uninstall();
    m_poGameWorld.reset();
    CTStageDataManager::DestroyInstance();
    m_poStageData = nullptr;
    m_poInRaceServer.reset();
    m_poInRaceClient.reset();
    if (m_poGameManager && GM2_GetCurrentGameManager() == m_poGameManager->GetManager())
        GM2_SetCurrentGameManager(nullptr);
    m_poGameManager.reset();
    if (GM2_GetDebugRoot() == &m_oDebugActions)
        GM2_SetDebugRoot(m_poPreviousDebugRoot);
    m_poAchievements.reset();
    m_poDebugGroups.reset();
    // The slots disconnect themselves as they are destroyed.
    if (s_poGame == this)
        s_poGame = nullptr;
}

bool Game_Dadider::Shutdown()
{
    if (m_poGameWorld)
        m_poGameWorld->Release();
    s_poSoundDevice.reset();
    m_pGameFrame.reset();
    if (m_poStageApplication)
        m_poStageApplication->Shutdown();
    m_poSpline = nullptr;
    delete this;
    return true;
}

// ---- State machine -------------------------------------------------------------------------------

void Game_Dadider::CallScript(const char* _szName, std::initializer_list<int32_t> _aiArguments)
{
    std::vector<Net_CArgument> arguments(_aiArguments.size());
    size_t i = 0;
    for (int32_t value : _aiArguments)
        arguments[i++].SetInt(value);
    Net_CArgument result;
    VM_CParser::m_fn_iCallScriptFunction(_szName, static_cast<uint32_t>(arguments.size()), arguments.data(), &result);
}

void Game_Dadider::FireStateLeave(int32_t _iOldState)
{
    CallScript("GameManager_FireStateLeave", {_iOldState});
}

void Game_Dadider::FireStateEnter(int32_t _iNewState, int32_t _iOldState)
{
    CallScript("GameManager_FireStateEnter", {_iNewState, _iOldState});
}

void Game_Dadider::SFLB12_Game_Dadider_DoAction(uint32_t _uiAction)
{
    // An action outside the table is refused like an unknown one.
    const int32_t action = _uiAction < static_cast<uint32_t>(GAME_NUM_ACTIONS) ? static_cast<int32_t>(_uiAction) : -1;
    const int32_t next = m_poStateTable->Next(m_iCurrentState, action);
    if (next == GAME_STATE_REFUSED)
    {
        Log::WriteFormatted("Try to switch from state %d to state %d with action %d", m_iCurrentState,
                            GAME_STATE_REFUSED, static_cast<int32_t>(_uiAction));
        return;
    }

    static constexpr std::array<std::pair<int32_t, int32_t>, 4> s_aoModeActions = {
        {{14, 3}, {15, 1}, {16, 2}, {43, 7}}};
    for (const auto& [modeAction, mode] : s_aoModeActions)
        if (action == modeAction)
        {
            DestroyGameManager();
            CreateGameManager(mode);
            if (m_poGameManager)
                m_poGameManager->InitBeforeTeamSelected();
        }

    if (next != m_iCurrentState)
    {
        const int32_t old = m_iCurrentState;
        Log::WriteFormatted("[game] switching from state %d to state %d with action %d\n", old, next, action);
        if (next == 5 && m_poGameWorld)
            m_poGameWorld->ResetPhotoCounter();
        FireStateLeave(old);
        m_iCurrentState = next;
        DoNativeWork(action);
        FireStateEnter(next, old);
        if (m_poGameManager && next == 31)
        {
            const int32_t mode = m_poGameManager->GetGameMode();
            if (mode != 1 && mode != 2)
                m_poGameManager->InitBeforeTeamSelected();
        }
        else if (next == GAME_STATE_QUIT)
        {
            if (m_pGameFrame)
                m_pGameFrame->PostDestroy();
            else
                m_bQuitRequested = true;
        }
        Log::WriteLine("[game] state transition ok\n");
    }

    CallScript("GameManager_FireDoAction", {action});
    WriteStateToServer(next);
}

void Game_Dadider::WriteStateToServer(int32_t _iState)
{
    DBS_CDatabase* server = s_poServerDB;
    if (!HasTables(server))
        return;
    DBS_CTable* config = server->FindTable(GAM_config);
    if (config && config->GetNumRows() > 0)
    {
        DBS_CAccessor state(server, GAM_config_fkIDgame_state);
        state.iSet(EROW_Index, 0, _iState);
    }
    // Only a distributed database has peers to send its changes to.
    if (auto* data = dynamic_cast<DBS_CDatabaseData*>(server); data && data->IsSynchronized())
        data->SendSynchronization(nullptr);
}

void Game_Dadider::DoNativeWork(int32_t _iAction)
{
    switch (_iAction)
    {
    case GAME_ACTION_QUIT:
        if (Services().m_fnClearRaceStrategy)
            Services().m_fnClearRaceStrategy();
        break;
    case GAME_ACTION_STOP_RACE:
    case GAME_ACTION_STOP_RACE_OTHER:
        if (Services().m_fnClearRaceStrategy)
            Services().m_fnClearRaceStrategy();
        m_poRaceLaunch->StopRaceServer();
        break;
    case GAME_ACTION_CAREER_START:
    {
        const int32_t startYear = HasTables(s_poServerDB) ? DBS_CAccessor(s_poServerDB, GAM_config_game_i_starting_year).iGet(EROW_Index, 0) : 0;
        if (m_poGameManager)
        {
            m_poGameManager->SelectStartDate(1, 1, startYear);
            m_poGameManager->Init();
        }
        break;
    }
    case GAME_RACE_LAUNCH:
        m_poRaceLaunch->LaunchingRace();
        break;
    case GAME_RACE_SIMULATE:
        m_poRaceLaunch->SimulatingRace();
        break;
    case 38:
        m_poRaceLaunch->RaceWithDefaultSettings();
        break;
    case 33:
        if (Services().m_fnRaceAction)
            Services().m_fnRaceAction(_iAction);
        break;
    default:
        break;
    }
}

// ---- Game managers -------------------------------------------------------------------------------

void Game_Dadider::CreateGameManager(int32_t _iGameMode)
{
    Log::WriteFormatted("Game_Dadider::CreateGameManager _iGameMode=%d", _iGameMode);
    TWK_ASSERT_AS(2, m_poGameManager == nullptr, "m_poGameManager == NULL", "m_poGameManager already created");
    if (m_poGameManager)
        DestroyGameManager();

    const char* className = Game_GetManagerClass(_iGameMode);
    TWK_ASSERT_AS(2, className != nullptr, "0",
                  String_Printf("Game_Dadider::m_fn_poBuildGameManager: Invalid _iGameMode=%d", _iGameMode));
    if (className)
        m_poGameManager = Layers().m_fnBuildGameManager ? Layers().m_fnBuildGameManager(_iGameMode, className)
                                                        : Game_BuildModeManager(_iGameMode, s_poServerDB);
    TWK_ASSERT_AS(2, className == nullptr || m_poGameManager != nullptr, "m_poGameManager",
                  String_Printf("Game_Dadider::m_fn_poBuildGameManager: no %s could be built", className ? className : ""));
    if (!m_poGameManager)
        return;
    GM2_SetCurrentGameManager(m_poGameManager->GetManager());
    if (Services().m_fnSetTutorialsSuppressed)
        Services().m_fnSetTutorialsSuppressed(!m_poGameManager->AreTutorialsAllowed());
    const int32_t mode = m_poGameManager->GetGameMode();
    if ((mode == 1 || mode == 2) && Services().m_fnSendStat)
    {
        const float prize = GetFloatOption(OPTION_CAREER_PRIZE_COEFF);
        const int32_t random = GetIntOption(OPTION_CAREER_RANDOM_INIT);
        Services().m_fnSendStat("generic", String_Printf("OPTIONS_CAREER PRIZECOEFF %f RANDPOT %d", prize, random));
    }
}

void Game_Dadider::DestroyGameManager()
{
    Log::WriteLine("Game_Dadider::DestroyGameManager");
    if (Services().m_fnSetTutorialsSuppressed)
        Services().m_fnSetTutorialsSuppressed(true);
    if (m_poGameManager && GM2_GetCurrentGameManager() == m_poGameManager->GetManager())
        GM2_SetCurrentGameManager(nullptr);
    m_poGameManager.reset();
}

void Game_Dadider::ResetGameManager(int32_t _iGameMode)
{
    DestroyGameManager();
    CreateGameManager(_iGameMode);
}

int32_t Game_Dadider::GetIntOption(int32_t _iId) const
{
    return Services().m_fnGetIntOption ? Services().m_fnGetIntOption(_iId) : cOptionsManager::GetInstance()->GetIntValue(_iId);
}

float Game_Dadider::GetFloatOption(int32_t _iId) const
{
    return Services().m_fnGetFloatOption ? Services().m_fnGetFloatOption(_iId)
                                         : cOptionsManager::GetInstance()->GetFloatValue(_iId);
}

// ---- Queries -------------------------------------------------------------------------------------

int32_t Game_Dadider::GetGameMode()
{
    if (m_poGameManager)
        return m_poGameManager->GetGameMode();
    if (HasTables(s_poClientDB))
        return DBS_CAccessor(s_poClientDB, GAM_config_fkIDgamemode).iGet(EROW_Index, 0);
    return 0;
}

int32_t Game_Dadider::GetCurrentStageIDOnClient()
{
    return HasTables(s_poClientDB) ? DBS_CAccessor(s_poClientDB, GAM_config_fkIDstage_current).iGet(EROW_Index, 0) : 0;
}

int32_t Game_Dadider::GetCurrentRaceIDOnClient()
{
    return HasTables(s_poClientDB) ? DBS_CAccessor(s_poClientDB, GAM_config_fkIDstage_current, STA_stage_fkIDrace).iGet(EROW_Index, 0) : 0;
}

void Game_Dadider::SetTrackMode(int32_t _iMode)
{
    m_iTrackMode = _iMode;
    if (HasTables(s_poClientDB))
        DBS_CAccessor(s_poClientDB, GAM_config_fkIDtrack_mode).iSet(EROW_Index, 0, _iMode);
}

bool Game_Dadider::IsProCyclistMode()
{
    const int32_t mode = RegSignal_GetGameMode::Fire();
    if (mode == 2)
        return true;
    if (mode != 6 || !HasTables(s_poClientDB))
        return false;
    int32_t player = HasTables(s_poLocalDB) ? DBS_CAccessor(s_poLocalDB, GAM_local_user_fkIDuser).iGet(EROW_Index, 0) : 0;
    if (player == 0)
    {
        const std::string name = Services().m_fnGetLobbyPlayerName ? Services().m_fnGetLobbyPlayerName() : std::string();
        player = DBS_CAccessor(s_poClientDB, GAM_user_profile_gene_sz_name).szFind(EROW_Key, name.c_str());
    }
    if (player <= 0)
        return false;
    return DBS_CAccessor(s_poClientDB, GAM_user_profile_fkIDcyclist).iGet(EROW_Key, player) > 0;
}

void* Game_Dadider::GetSkillTreeProcess() const
{
    return m_poGameManager ? m_poGameManager->GetSkillTreeProcess() : nullptr;
}

void* Game_Dadider::GetKnowledgeProcess() const
{
    return m_poGameManager ? m_poGameManager->GetKnowledgeProcess() : nullptr;
}

// ---- Texts and colours ---------------------------------------------------------------------------

const char* Game_Dadider::GetLocText(int32_t _iTextId)
{
    std::string& text = m_asLocTexts[m_uiNextLocText];
    m_uiNextLocText = (m_uiNextLocText + 1) % m_asLocTexts.size();
    text.clear();
    DBS_CDatabase* local = RegSignal_GetLocalDatabase::Fire();
    if (!HasTables(local))
        return text.c_str();
    const int32_t language = GetIntOption(OPTION_LANGUAGE);
    for (int32_t key : {language, FALLBACK_LANGUAGE})
    {
        const std::string code = DBS_CAccessor(local, STA_language_gene_sz_localisation).szGet(EROW_Key, key);
        if (code.empty())
            continue;
        DBS_CAccessor column(local, ("LOC." + code).c_str());
        text = column.szGet(EROW_Key, _iTextId);
        if (!text.empty())
            break;
    }
    return text.c_str();
}

uint32_t Game_Dadider::ParseColor(const std::string& _strColor)
{
    const size_t length = _strColor.length();
    TWK_ASSERT_AS(2, length == 6 || length == 8, "_strColor.length() == 6",
                  "Color should have 6 or 8 hexadecimal figures. Returning full black");
    if (length != 6 && length != 8)
        return 0xFF000000u;
    uint32_t value = 0;
    for (char c : _strColor)
    {
        const int digit = (c >= '0' && c <= '9') ? c - '0'
                          : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                          : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                   : -1;
        if (digit < 0)
            break;
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return length == 6 ? value + 0xFF000000u : value;
}

uint32_t Game_Dadider::GetDatabaseColor(int32_t _iKey, bool _bNationalTeam)
{
    DBS_CDatabase* client = RegSignal_GetClientDatabase::Fire();
    std::string text;
    if (HasTables(client))
        text = _bNationalTeam ? DBS_CAccessor(client, DYN_national_team_gene_sz_color).szGet(EROW_Key, _iKey)
                              : DBS_CAccessor(client, DYN_team_fkIDsponsor, DYN_sponsor_gene_sz_color).szGet(EROW_Key, _iKey);
    return ParseColor(text);
}

// ---- Sound device and database check -------------------------------------------------------------

Game_ISoundDevice* Game_Dadider::GetSoundDevice()
{
    return s_poSoundDevice.get();
}

void Game_Dadider::CreateSoundDevice(void* _pvWindow, bool _bMuted)
{
    ForcedLog("Sound Device: Creating...");
    if (s_poSoundDevice)
        ForcedLog(_bMuted ? "Sound Device: Muted." : "Sound Device: Already Created.");
    else if (_bMuted)
        ForcedLog("Sound Device: Muted.");
    else
    {
        std::unique_ptr<Game_ISoundDevice> device =
            Layers().m_fnCreateSoundDevice ? Layers().m_fnCreateSoundDevice(_pvWindow) : nullptr;
        if (device && device->Open(0, 64, 255, 4, 44100, 0))
        {
            s_poSoundDevice = std::move(device);
            ForcedLog("Sound Device: Created.");
        }
        else
            ForcedLog("Sound Device: Creation FAILED!");
    }
    if (!s_poSoundDevice)
    {
        ForcedLog("Fake Sound Device: Creating...");
        s_poSoundDevice = std::make_unique<Game_CSilentSoundDevice>();
        ForcedLog("Fake Sound Device: Created.");
    }
    ForcedLog("Sound Device: Script Binding Starting...");
    if (VM_CParser::m_fn_poGetHost() && VM_CParser::m_fn_poGetHost()->m_fn_poGetMemory())
        ForcedLog("Sound Device: Script Binding Finished.");
}

bool Game_Dadider::CheckDb(bool _bOfficial)
{
    return DatabaseCheck_RunCheckDb(s_poDBManager, _bOfficial, _bOfficial ? nullptr : s_poServerDB, nullptr);
}

// ---- Per-frame work ------------------------------------------------------------------------------

void Game_Dadider::SetProgressLoop(bool _bRunning)
{
    s_iProgressLoop = _bRunning ? 1 : 0;
}

bool Game_Dadider::IsInProgressLoop()
{
    return s_iProgressLoop != 0;
}

void Game_Dadider::SetFrameLimiter(std::unique_ptr<Game_CFrameLimiter> _poLimiter)
{
    m_poFrameLimiter = std::move(_poLimiter);
}

void Game_Dadider::ConnectFrameUpdate()
{
    // Connecting again keeps the one connection where it stands in the signal's order.
    if (!RegSignal_FrameUpdate::Get().IsConnected(m_oFrameUpdateSlot))
        RegSignal_FrameUpdate::Connect(m_oFrameUpdateSlot, this, &Game_Dadider::m_fn_vFrameUpdate);
}

void Game_Dadider::m_fn_vFrameUpdate(float _fDeltaTime)
{
    float dt = _fDeltaTime;
    if (m_poInRaceClient && !m_poInRaceClient->IsShowingPodium())
        dt *= m_poInRaceClient->IsReplaying() ? m_poInRaceClient->GetReplaySpeed() : m_poInRaceClient->GetRaceSpeed();
    if (m_poStageApplication)
    {
        m_poStageApplication->Update(dt);
        for (Game_IStageFrame* frame : m_poStageApplication->GetFrames())
            frame->Update(dt);
    }
    if (m_poInRaceClient)
        m_poInRaceClient->PostSceneUpdate();
    if (m_poFrameLimiter && m_poStageApplication)
    {
        Game_SFrameTiming& timing = m_poStageApplication->GetTiming();
        m_poFrameLimiter->Wait(timing.m_iTargetFrameRate);
        m_poFrameLimiter->UpdateStatistics(timing);
    }
}

void Game_Dadider::m_fn_vFixedTick(float _fStep)
{
    const Game_SServices& services = Services();
    if (services.m_fnRunStorefrontCallbacks)
        services.m_fnRunStorefrontCallbacks();
    else
        SteamWrapper::RunCallbacks();
    // A test bot asked to stop is deleted here, outside any turn.
    GM2_RunTestBotTick();
    if (s_iProgressLoop != 0)
        return;
    if (services.m_fnUpdateLobby)
        services.m_fnUpdateLobby(_fStep);
    if (Net_CManager* network = Net_CManager::GetInstance())
        network->Update();
    if (services.m_fnRunGuiDeferredWork)
        services.m_fnRunGuiDeferredWork();
}

int32_t Game_Dadider::m_fn_vLoopTimer()
{
    Platform_SleepMs(0);
    if (Timer_CLibrary* timers = Layers().m_poTimers)
        timers->Update();
    if (m_poInRaceServer && m_poInRaceServer->GetRunningMode() == InRaceServer_C_eRunningMode_Stopped)
    {
        Log::WriteLine("m_fn_vLoopTimer InRaceServerEnded");
        RegSignal_InRaceServerEnded::Fire();
    }
    return 0;
}

// ---- Stage application and frame -----------------------------------------------------------------

void* Game_Dadider::GetWindowHandle() const
{
    return m_pGameFrame ? m_pGameFrame->GetWindowHandle() : nullptr;
}

void* Game_Dadider::GetRenderWindowHandle() const
{
    if (m_pGameFrame)
        return m_pGameFrame->GetWindowHandle();
    return m_poStageApplication ? m_poStageApplication->GetWindowHandle() : nullptr;
}

int32_t Game_Dadider::GetFrameWidth() const
{
    TWK_ASSERT_AS(2, m_pGameFrame != nullptr, "m_pGameFrame", "NoGameFrame");
    return m_pGameFrame ? m_pGameFrame->GetWidth() : NO_FRAME_SIZE;
}

int32_t Game_Dadider::GetFrameHeight() const
{
    TWK_ASSERT_AS(2, m_pGameFrame != nullptr, "m_pGameFrame", "NoGameFrame");
    return m_pGameFrame ? m_pGameFrame->GetHeight() : NO_FRAME_SIZE;
}
