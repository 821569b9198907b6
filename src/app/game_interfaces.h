#pragma once
// What the game object reaches of layers that are built later (the 3D stage application and its
// frames, the game world, the race server and client, the game managers, the sound device) and of
// services that start-up wires in. Each is the least interface the game object needs; the
// headless implementations (game_headless.h) stand in until the real layers exist, and the
// layers replace them without touching the game object's logic.
#include "app/game_dadider_race.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GM2_CAbstractGameManager;
// Frame timing of the stage application: the frame limiter holds the frame rate at the target;
// the smoothed frame duration and the stamp are in the time unit (ticks per second).
struct Game_SFrameTiming
{
    int32_t m_iTargetFrameRate = 100;
    int32_t m_iTimeUnit = 1000;
    uint32_t m_uiLastStamp = 0;
    float m_fSmoothedDuration = 0.0f;
};

// One frame of the stage application (a 3D view, the game frame).
class Game_IStageFrame
{
public:
    virtual ~Game_IStageFrame() = default;
    virtual void Update(float _fDeltaTime) = 0;
    virtual void Render() = 0;
};

// The stage application: the 3D layer's application object, its frames and the current stage.
class Game_IStageApplication
{
public:
    virtual ~Game_IStageApplication() = default;
    virtual void Update(float _fDeltaTime) = 0;
    // The frames, in list order (not owned by the caller).
    virtual std::vector<Game_IStageFrame*> GetFrames() = 0;
    virtual Game_SFrameTiming& GetTiming() = 0;
    // Closes the stage and releases the renderer (shutdown).
    virtual void Shutdown() = 0;
    // The application's own window handle (null without a window).
    virtual void* GetWindowHandle() const = 0;
};

// The game frame: the window the game renders into.
class Game_IGameFrame
{
public:
    virtual ~Game_IGameFrame() = default;
    virtual void* GetWindowHandle() const = 0;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    // Asks the window to close (the main loop ends).
    virtual void PostDestroy() = 0;
};

// The game world: the 3D world of a race, its cameras, screenshots and photos.
class Game_IGameWorld
{
public:
    virtual ~Game_IGameWorld() = default;
    virtual void ResetPhotoCounter() = 0;
    // Releases the scene objects (shutdown).
    virtual void Release() = 0;
};

// Running modes of the race server (the server itself: Game_IRaceServer, game_dadider_race.h).
enum Game_ERaceServerMode : int32_t
{
    InRaceServer_C_eRunningMode_Running = 0,
    InRaceServer_C_eRunningMode_Stopping = 1,
    InRaceServer_C_eRunningMode_Stopped = 2,
    InRaceServer_C_eRunningMode_Waiting = 3,
    InRaceServer_C_eRunningMode_WaitingToStop = 4,
    InRaceServer_C_eRunningMode_StopSimu = 5,
};

class Game_IInRaceClient
{
public:
    virtual ~Game_IInRaceClient() = default;
    virtual bool IsShowingPodium() const = 0;
    virtual bool IsReplaying() const = 0;
    virtual float GetReplaySpeed() const = 0;
    virtual float GetRaceSpeed() const = 0;
    virtual void PostSceneUpdate() = 0;
};

// The game manager of a mode, as the game object drives it.
class Game_IGameManager
{
public:
    virtual ~Game_IGameManager() = default;
    virtual int32_t GetGameMode() const = 0;
    virtual bool AreTutorialsAllowed() const = 0;
    virtual void InitBeforeTeamSelected() = 0;
    virtual void Init() = 0;
    virtual void SelectStartDate(int32_t _iDay, int32_t _iMonth, int32_t _iYear) = 0;
    virtual void* GetSkillTreeProcess() const = 0;
    virtual void* GetKnowledgeProcess() const = 0;
    // The game manager layer's manager behind this one (null for a stand-in).
    virtual GM2_CAbstractGameManager* GetManager() const { return nullptr; }
};

// Builds the manager of a mode given its class name; null when none can be built. Without one
// installed the game object builds the game manager layer's managers (game_modemanager.h).
using Game_FnBuildGameManager = std::function<std::unique_ptr<Game_IGameManager>(int32_t _iMode, const char* _szClass)>;

// The sound device of the sound layer, as the game object creates and updates it.
class Game_ISoundDevice
{
public:
    virtual ~Game_ISoundDevice() = default;
    // Opens the device: driver, software channels, mixing buffer (ms), an unread value, mix rate
    // (Hz), an unread value. True when it can play.
    virtual bool Open(int32_t _iDriver, int32_t _iChannels, int32_t _iBufferMs, int32_t _iUnused, int32_t _iMixRate,
                      int32_t _iUnused2) = 0;
    virtual void Update(uint32_t _uiTimeMs) = 0;
    virtual bool IsSilent() const = 0;
};

// Creates a real sound device on a window (null when the platform has none).
using Game_FnCreateSoundDevice = std::function<std::unique_ptr<Game_ISoundDevice>(void* _pvWindow)>;

// Services of other subsystems that start-up wires into the game object. An empty member does
// nothing, except where said.
struct Game_SServices
{
    // Option values by id; empty: the options manager answers.
    std::function<int32_t(int32_t)> m_fnGetIntOption;
    std::function<float(int32_t)> m_fnGetFloatOption;
    // The tutorial manager's suppression flag.
    std::function<void(bool)> m_fnSetTutorialsSuppressed;
    // A usage statistic of a type ("generic") and its text.
    std::function<void(const std::string&, const std::string&)> m_fnSendStat;
    // Clears the race-strategy memory of the race director.
    std::function<void()> m_fnClearRaceStrategy;
    // The online lobby client's player name.
    std::function<std::string()> m_fnGetLobbyPlayerName;
    // The storefront library's callbacks (empty: the storefront wrapper runs them), the lobby
    // update, the GUI manager's deferred work.
    std::function<void()> m_fnRunStorefrontCallbacks;
    std::function<void(float)> m_fnUpdateLobby;
    std::function<void()> m_fnRunGuiDeferredWork;
    // The native work of action 33 (open the race stage on the client) and the world set-up of
    // a race launch (the 3D stage layer).
    std::function<void(int32_t)> m_fnRaceAction;
    std::function<void()> m_fnInitWorld;
    // The online lobby's current game: one exists, and it is a ladder game.
    std::function<bool()> m_fnHasOnlineGame;
    std::function<bool()> m_fnIsLadderGame;
    // The graphics options sent as usage statistics at a race launch.
    std::function<void()> m_fnSendGraphicsOptionStats;
};
