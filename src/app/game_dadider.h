#pragma once
// Game_Dadider: the one game object of the process, reached everywhere through
// Game_Dadider::s_fn_poGetGame. It owns the game state machine (the table of game_statetable.h
// and DoAction), the game manager of the chosen mode, the race server and client slots, the game
// world, the game frame and the stage application (through the interfaces of game_interfaces.h;
// the headless stand-ins until the 3D layer exists), and answers the registered signals through
// which the rest of the system asks for the databases by role, the localised texts, the game
// mode and the track mode. On the idle signal it runs the script timers and notices the end of
// a race; on the fixed tick it polls the services; on the frame update it scales time by the
// race speed, updates the stage application and holds the frame rate.
//
// State machine (DoAction): a refused action only logs "Try to switch ..."; an accepted change
// of state runs "GameManager_FireStateLeave" (old state), the native work of the action, then
// "GameManager_FireStateEnter" (new, old); every accepted action then runs
// "GameManager_FireDoAction" (action) and writes the state into column 0x3B02 of the server
// database. Actions 14, 15, 16 and 43 rebuild the game manager (modes 3, 1, 2, 7) first.
//
// The start switch "-nologo" (g_bNoLogo) sends the first action straight to the menus.
//
// Lifetime: created by the first s_fn_poGetGame unless the exit flag is set; Shutdown deletes it
// and clears the pointer. Main thread only.
#include "app/game_dadider_progress.h"
#include "app/game_interfaces.h"
#include "app/gfapplication.h"
#include "app/game_statetable.h"
#include "foundation/regsignal.h"
#include "services/debugactiongroup.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class cAchievements;
class Game_CRaceLaunch;
class CTStageDataManager;
class DBS_CDatabase;
class DBS_CManager;
class Game_CFrameLimiter;
class Timer_CLibrary;

TWK_REGSIGNAL(SetProgressType, void, int32_t)  // 0 none, 1 "LoadProgress", 2 "LoadStageProgress"

// Game modes and the manager class of each.
struct Game_SManagerMode
{
    int32_t m_iMode;
    const char* m_szClass;
};
inline constexpr Game_SManagerMode GAME_MANAGER_MODES[] = {
    {1, "GM2_CGameManager_Career"}, {2, "GM2_CGameManager_ProCyclist"}, {3, "GM2_CGameManager_Race"},
    {4, "GM2_CGameManager_Race"},   {6, "GM2_CGameManager_Multi"},      {7, "GM2_CGameManager_Track"},
};
// The manager class of a mode; null for a mode without one (5 and every other value).
const char* Game_GetManagerClass(int32_t _iMode);

// The frame driver's application (GFApplication) is the first base: its driver runs on the idle
// signal before the game object's loop timer.
class Game_Dadider : public GFApplication
{
public:
    static constexpr int32_t FALLBACK_LANGUAGE = 21;
    static constexpr int32_t OPTION_LANGUAGE = 56;
    static constexpr int32_t OPTION_CAREER_RANDOM_INIT = 63;
    static constexpr int32_t OPTION_CAREER_PRIZE_COEFF = 67;
    static constexpr int32_t NO_FRAME_SIZE = 512;
    static constexpr float FIXED_STEP = 0.1f;

    // ---- The one object ----------------------------------------------------------------------
    static Game_Dadider* s_fn_poGetGame();
    static Game_Dadider* s_poGame;
    // While set, s_fn_poGetGame creates nothing (the crash handler and GameManager_ForceExit set it).
    static void SetExitFlag(bool _bSet);
    static bool IsExitFlagSet();

    // Set by the start-up routine; only read here.
    static DBS_CDatabase* s_poLocalDB;
    static DBS_CDatabase* s_poServerDB;
    static DBS_CDatabase* s_poClientDB;
    static DBS_CDatabase* s_poUsersDB;
    static DBS_CManager* s_poDBManager;
    // The layers and services the next constructed object uses (start-up and tests set them
    // before the first s_fn_poGetGame; empty members take the headless stand-ins).
    struct SLayers
    {
        std::function<std::unique_ptr<Game_IStageApplication>()> m_fnStageApplication;
        std::function<std::unique_ptr<Game_IGameWorld>()> m_fnGameWorld;
        std::function<std::unique_ptr<Game_IGameFrame>()> m_fnGameFrame;
        Game_FnBuildGameManager m_fnBuildGameManager;
        Game_FnCreateSoundDevice m_fnCreateSoundDevice;
        Game_SServices m_oServices;
        Timer_CLibrary* m_poTimers = nullptr;
        // The GUI's message receiver and the window pump of the load progress (the progress
        // type is the game object's own).
        Game_SProgressHooks m_oProgressHooks;
        // The race core's server classes (not owned); null: no race server can be created yet.
        Game_IInRaceServerFactory* m_poRaceServerFactory = nullptr;
    };
    static void SetLayers(SLayers _oLayers);
    static SLayers& GetLayers();
    // Deletes the object without the shutdown sequence and clears the exit flag and the layers
    // (test hook).
    static void ResetForTests();

    Game_Dadider();
    ~Game_Dadider() override;
    Game_Dadider(const Game_Dadider&) = delete;
    Game_Dadider& operator=(const Game_Dadider&) = delete;

    // Deletes the sound device, the frame and the stage application, then the object itself.
    bool Shutdown();

    // ---- State machine -----------------------------------------------------------------------
    void SFLB12_Game_Dadider_DoAction(uint32_t _uiAction);
    void FireStateLeave(int32_t _iOldState);
    void FireStateEnter(int32_t _iNewState, int32_t _iOldState);
    int32_t GetCurrentState() const { return m_iCurrentState; }
    const Game_CStateTable& GetStateTable() const { return *m_poStateTable; }
    // Set when state 12 asked to quit and there is no game frame to close.
    bool IsQuitRequested() const { return m_bQuitRequested; }

    // ---- Game managers -----------------------------------------------------------------------
    void CreateGameManager(int32_t _iGameMode);
    void DestroyGameManager();
    void ResetGameManager(int32_t _iGameMode);
    Game_IGameManager* GetGameManager() const { return m_poGameManager.get(); }

    // ---- Queries -----------------------------------------------------------------------------
    int32_t GetGameMode();
    int32_t GetCurrentStageIDOnClient();
    int32_t GetCurrentRaceIDOnClient();
    int32_t GetTrackRaceMode() { return m_iTrackMode; }
    void SetTrackMode(int32_t _iMode);
    bool IsProCyclistMode();
    void* GetSkillTreeProcess() const;
    void* GetKnowledgeProcess() const;
    DBS_CDatabase* GetLocalDatabase() { return s_poLocalDB; }
    DBS_CDatabase* GetClientDatabase() { return s_poClientDB; }
    DBS_CDatabase* GetUsersDatabase() { return s_poUsersDB; }
    int32_t GetProgressType() const { return m_iProgressType; }

    // Option values (the options manager unless start-up wired other answers).
    int32_t GetIntOption(int32_t _iId) const;
    float GetFloatOption(int32_t _iId) const;

    // ---- Texts and colours -------------------------------------------------------------------
    // The text of an id in the current language (option 56), else in language 21, else "". The
    // text stays valid for the next 7 calls.
    const char* GetLocText(int32_t _iTextId);
    static uint32_t ParseColor(const std::string& _strColor);
    uint32_t GetDatabaseColor(int32_t _iKey, bool _bNationalTeam);

    // ---- Sound device and database check -----------------------------------------------------
    void CreateSoundDevice(void* _pvWindow, bool _bMuted);
    static Game_ISoundDevice* GetSoundDevice();
    bool CheckDb(bool _bOfficial);

    // ---- Per-frame work ----------------------------------------------------------------------
    void ConnectFrameUpdate();
    void m_fn_vFrameUpdate(float _fDeltaTime);
    void m_fn_vFixedTick(float _fStep);
    int32_t m_fn_vLoopTimer();
    // While set, the fixed tick runs only the storefront callbacks (a script's ProgressLoop).
    static void SetProgressLoop(bool _bRunning);
    static bool IsInProgressLoop();
    void SetFrameLimiter(std::unique_ptr<Game_CFrameLimiter> _poLimiter);

    // ---- Debug console -----------------------------------------------------------------------
    // The root group: "debug", "uidebug", "qz3d" and "setachievement".
    DebugActionGroup& GetDebugActions() { return m_oDebugActions; }
    cAchievements* GetAchievements() const { return m_poAchievements.get(); }

    // ---- Stage application and frame ---------------------------------------------------------
    void* GetWindowHandle() const;
    // The window the game frame renders into; the stage application's own without a game frame.
    void* GetRenderWindowHandle() const;
    int32_t GetFrameWidth() const;
    int32_t GetFrameHeight() const;
    Game_IStageApplication* GetStageApplication() const { return m_poStageApplication.get(); }
    Game_IGameWorld* GetGameWorld() const { return m_poGameWorld.get(); }
    Game_IGameFrame* GetGameFrame() const { return m_pGameFrame.get(); }
    CTStageDataManager* GetStageDataManager() const { return m_poStageData; }

    // ---- Race server and client (launched and ended by the race actions) ---------------------
    Game_IRaceServer* GetInRaceServer() const { return m_poInRaceServer.get(); }
    void SetInRaceServer(std::unique_ptr<Game_IRaceServer> _poServer) { m_poInRaceServer = std::move(_poServer); }
    void DeleteInRaceServer() { m_poInRaceServer.reset(); }
    Game_IInRaceClient* GetInRaceClient() const { return m_poInRaceClient.get(); }
    void SetInRaceClient(std::unique_ptr<Game_IInRaceClient> _poClient) { m_poInRaceClient = std::move(_poClient); }
    void* m_poSpline = nullptr; // the opened race stage's spline, not owned
    int32_t m_iLaunchTime = 0;  // seconds since 1970 of the last race launch
    // The race launch, simulation and end of race (actions 7, 18, 30, 38, 41, race ended).
    Game_CRaceLaunch& GetRaceLaunch() { return *m_poRaceLaunch; }

private:
    class CRaceHost;
    class CNoRaceServers;
    void SetProgressType(int32_t _iType) { m_iProgressType = _iType; }
    void DoNativeWork(int32_t _iAction);
    void WriteStateToServer(int32_t _iState);
    static void CallScript(const char* _szName, std::initializer_list<int32_t> _aiArguments);
    const Game_SServices& Services() const;

    // Listener slots, in connection order.
    RegSignal_SetProgressType::Connection m_oSetProgressTypeSlot;
    RegSignal_Idle::Connection m_oIdleSlot;
    RegSignal_GetTrackRaceMode::Connection m_oTrackRaceModeSlot;
    RegSignal_GetCurrentStageIDOnClient::Connection m_oStageOnClientSlot;
    RegSignal_GetCurrentRaceIDOnClient::Connection m_oRaceOnClientSlot;
    RegSignal_GetClientDatabase::Connection m_oClientDatabaseSlot;
    RegSignal_GetLocalDatabase::Connection m_oLocalDatabaseSlot;
    RegSignal_GetUsersDatabase::Connection m_oUsersDatabaseSlot;
    RegSignal_GetLocText::Connection m_oLocTextSlot;
    RegSignal_GetGameMode::Connection m_oGameModeSlot;
    RegSignal_FixedTick::Connection m_oFixedTickSlot;
    RegSignal_FrameUpdate::Connection m_oFrameUpdateSlot;

    int32_t m_iProgressType = 1;
    std::unique_ptr<Game_CStateTable> m_poStateTable;
    int32_t m_iCurrentState = GAME_STATE_START;
    std::unique_ptr<Game_IGameManager> m_poGameManager;
    std::unique_ptr<Game_IRaceServer> m_poInRaceServer;
    std::unique_ptr<Game_IInRaceClient> m_poInRaceClient;
    DebugActionGroup m_oDebugActions{1};
    std::unique_ptr<DebugFixedGroups> m_poDebugGroups;
    DebugActionGroup* m_poPreviousDebugRoot = nullptr;
    std::unique_ptr<Game_IGameWorld> m_poGameWorld;
    int32_t m_iTrackMode = 0;
    std::unique_ptr<cAchievements> m_poAchievements;
    std::unique_ptr<Game_IGameFrame> m_pGameFrame;
    std::unique_ptr<Game_IStageApplication> m_poStageApplication;
    CTStageDataManager* m_poStageData = nullptr;
    std::unique_ptr<Game_CFrameLimiter> m_poFrameLimiter;
    bool m_bQuitRequested = false;
    std::unique_ptr<CRaceHost> m_poRaceHost;
    std::unique_ptr<CNoRaceServers> m_poNoRaceServers;
    std::unique_ptr<Game_CRaceLaunch> m_poRaceLaunch;
    std::unique_ptr<Game_CProgressForwarder> m_poProgress;
    std::array<std::string, 8> m_asLocTexts;
    size_t m_uiNextLocText = 0;
};
