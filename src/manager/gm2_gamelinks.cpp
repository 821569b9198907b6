#include "manager/gm2_gamelinks.h"

#include "services/debugactiongroup.h"

#include <utility>

namespace
{
struct SLinks
{
    GM2_CAbstractGameManager* m_poManager = nullptr;
    std::unique_ptr<GM2_ITestBot> m_poBot;
    bool m_bBotStopping = false;
    DebugActionGroup* m_poDebugRoot = nullptr;
    GM2_ITournamentSaver* m_poSaver = nullptr;
};

SLinks& Links()
{
    static SLinks s_oLinks;
    return s_oLinks;
}
}

GM2_CAbstractGameManager* GM2_GetCurrentGameManager()
{
    return Links().m_poManager;
}

GM2_CAbstractGameManager* GM2_SetCurrentGameManager(GM2_CAbstractGameManager* _poManager)
{
    return std::exchange(Links().m_poManager, _poManager);
}

GM2_ITestBot* GM2_GetTestBot()
{
    return Links().m_bBotStopping ? nullptr : Links().m_poBot.get();
}

void GM2_AttachTestBot(std::unique_ptr<GM2_ITestBot> _poBot)
{
    Links().m_poBot = std::move(_poBot);
    Links().m_bBotStopping = false;
}

void GM2_RequestTestBotStop()
{
    if (Links().m_poBot)
        Links().m_bBotStopping = true;
}

bool GM2_RunTestBotTick()
{
    if (!Links().m_bBotStopping)
        return false;
    Links().m_poBot.reset();
    Links().m_bBotStopping = false;
    return true;
}

DebugActionGroup* GM2_GetDebugRoot()
{
    return Links().m_poDebugRoot;
}

DebugActionGroup* GM2_SetDebugRoot(DebugActionGroup* _poRoot)
{
    return std::exchange(Links().m_poDebugRoot, _poRoot);
}

void GM2_CDebugRegistration::Register(DebugActionGroup* _poRoot, const char* _szName, DebugActionGroup* _poGroup)
{
    Reset();
    if (_poRoot == nullptr || _poGroup == nullptr)
        return;
    _poRoot->AddAction(_szName, _poGroup);
    m_poRoot = _poRoot;
    m_poGroup = _poGroup;
    m_sName = _szName;
}

void GM2_CDebugRegistration::Reset()
{
    if (m_poRoot != nullptr)
    {
        const auto& actions = m_poRoot->GetActions();
        const auto it = actions.find(m_sName);
        if (it != actions.end() && it->second == m_poGroup)
            m_poRoot->RemoveAction(m_sName);
    }
    m_poRoot = nullptr;
    m_poGroup = nullptr;
}

GM2_ITournamentSaver* GM2_GetTournamentSaver()
{
    return Links().m_poSaver;
}

GM2_ITournamentSaver* GM2_SetTournamentSaver(GM2_ITournamentSaver* _poSaver)
{
    return std::exchange(Links().m_poSaver, _poSaver);
}

void GM2_ResetGameLinks()
{
    Links() = SLinks{};
}
