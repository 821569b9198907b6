#pragma once
// The game application as the program entry drives it: created after the script libraries are
// bound (its constructor builds the frame driver and the game frame with its window, and the
// machine's hardware record), initialised once the window exists, given the first action of the
// state machine, shut down and deleted at the end. The entry reaches it only through this
// interface, so it starts the same way whatever game application is plugged in.
#include "stage/cthardwareinfo.h"

#include <cstdint>
#include <memory>

class DBS_CDatabase;
class DBS_CManager;
class GFWindow;

class App_IGameHost
{
public:
    virtual ~App_IGameHost() = default;
    // Builds the game application; false when it cannot exist (a crash was recorded).
    virtual bool Create() = 0;
    // The game frame's window (valid after Create).
    virtual GFWindow& GetWindow() = 0;
    // The hardware record the game application holds (valid after Create).
    virtual const CTHardwareInfo& GetHardwareInfo() = 0;
    // The 3D side: renderer, stage application, game frame, game world. False on failure.
    virtual bool Initialize() = 0;
    // One step of the game state machine.
    virtual void DoAction(int32_t _iAction) = 0;
    // Creates the sound device on the window, muted on request.
    virtual void CreateSoundDevice(void* _pvWindow, bool _bMuted) = 0;
    // The shutdown steps of the game application (stage profiles, queued statistics).
    virtual void ReleaseStageProfiles() = 0;
    virtual void FlushQueuedStats() = 0;
    // Destroys the game manager and the race server (before the databases they read go).
    virtual void DestroyGameObjects() = 0;
    virtual void Shutdown() = 0;
    // Deletes the game application.
    virtual void Destroy() = 0;
    // The name the log gives the game application ("headless frame driver", ...).
    virtual const char* GetName() const = 0;
};

// The game application of this build, or the one a test installed.
std::unique_ptr<App_IGameHost> App_CreateGameHost();
using App_FnCreateGameHost = std::unique_ptr<App_IGameHost> (*)();
// Test seam: the factory App_CreateGameHost uses (null restores this build's). Returns the previous.
App_FnCreateGameHost App_SetGameHostFactory(App_FnCreateGameHost _pfnFactory);
// Publishes the database manager and the databases by role to the game application's
// program-wide pointers; all null clears them.
void App_PublishGameDatabases(DBS_CManager* _poManager, DBS_CDatabase* _poLocal, DBS_CDatabase* _poServer,
                              DBS_CDatabase* _poClient, DBS_CDatabase* _poUsers);
