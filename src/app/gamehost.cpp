#include "app/gamehost.h"

#include "app/ccommandline.h"
#include "app/crashreport.h"
#include "app/game_dadider.h"
#include "app/gfapplication.h"
#include "app/gfwindow.h"
#include "app/shell_utilities.h"
#include "foundation/log.h"

namespace
{
// The game frame as the game object sees it: the framework's window.
class WindowGameFrame final : public Game_IGameFrame
{
public:
    explicit WindowGameFrame(GFWindow& _oWindow) : m_oWindow(_oWindow) {}
    void* GetWindowHandle() const override { return m_oWindow.GetMainWindow(); }
    int32_t GetWidth() const override { return m_oWindow.GetWidth(); }
    int32_t GetHeight() const override { return m_oWindow.GetHeight(); }
    void PostDestroy() override
    {
        if (void* window = m_oWindow.GetMainWindow())
            GFWindow_GetBackend().DestroyWindow(window);
    }

private:
    GFWindow& m_oWindow;
};

// Game_Dadider (itself the framework's application, whose frame driver comes before its loop
// timer on the idle signal) with the framework's window as its game frame; the stage application and the game world are the
// game object's own headless stand-ins until the 3D layer exists.
class DadiderHost final : public App_IGameHost
{
public:
    bool Create() override
    {
        if (g_bCrashed.load() || Game_Dadider::IsExitFlagSet())
            return false;
        m_poWindow = std::make_unique<GFWindow>();
        Game_Dadider::SLayers& layers = Game_Dadider::GetLayers();
        GFWindow* window = m_poWindow.get();
        layers.m_fnGameFrame = [window]() { return std::make_unique<WindowGameFrame>(*window); };
        m_poGame = Game_Dadider::s_fn_poGetGame();
        m_oHardware = CTHardwareInfo::FromPlatform("./3D/GPUDatabase.xml");
        return m_poGame != nullptr;
    }
    GFWindow& GetWindow() override { return *m_poWindow; }
    const CTHardwareInfo& GetHardwareInfo() override { return m_oHardware; }
    bool Initialize() override { return m_poGame != nullptr; }
    void DoAction(int32_t _iAction) override
    {
        if (m_poGame)
            m_poGame->SFLB12_Game_Dadider_DoAction(static_cast<uint32_t>(_iAction));
    }
    void CreateSoundDevice(void* _pvWindow, bool _bMuted) override
    {
        if (m_poGame)
            m_poGame->CreateSoundDevice(_pvWindow, _bMuted);
    }
    void ReleaseStageProfiles() override {}
    void FlushQueuedStats() override {}
    void DestroyGameObjects() override
    {
        if (!m_poGame)
            return;
        m_poGame->DestroyGameManager();
        m_poGame->DeleteInRaceServer();
    }
    void Shutdown() override
    {
        if (m_poGame)
            m_poGame->Shutdown(); // deletes the object and clears its pointer
        m_poGame = nullptr;
        Game_Dadider::GetLayers().m_fnGameFrame = nullptr;
    }
    void Destroy() override
    {
        m_poWindow.reset();
    }
    const char* GetName() const override { return "Game_Dadider"; }

private:
    std::unique_ptr<GFWindow> m_poWindow;
    Game_Dadider* m_poGame = nullptr;
    CTHardwareInfo m_oHardware;
};
}  // namespace

namespace
{
App_FnCreateGameHost s_pfnFactory = nullptr;
}  // namespace

std::unique_ptr<App_IGameHost> App_CreateGameHost()
{
    return s_pfnFactory ? s_pfnFactory() : std::make_unique<DadiderHost>();
}

App_FnCreateGameHost App_SetGameHostFactory(App_FnCreateGameHost _pfnFactory)
{
    const App_FnCreateGameHost previous = s_pfnFactory;
    s_pfnFactory = _pfnFactory;
    return previous;
}

void App_PublishGameDatabases(DBS_CManager* _poManager, DBS_CDatabase* _poLocal, DBS_CDatabase* _poServer,
                              DBS_CDatabase* _poClient, DBS_CDatabase* _poUsers)
{
    Game_Dadider::s_poDBManager = _poManager;
    Game_Dadider::s_poLocalDB = _poLocal;
    Game_Dadider::s_poServerDB = _poServer;
    Game_Dadider::s_poClientDB = _poClient;
    Game_Dadider::s_poUsersDB = _poUsers;
}
