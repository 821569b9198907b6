#include "app/game_modemanager.h"

#include "manager/gm2_cgamemanager_career.h"
#include "manager/gm2_cgamemanager_multi.h"
#include "manager/gm2_cgamemanager_procyclist.h"
#include "manager/gm2_cgamemanager_race.h"

Game_CModeManager::Game_CModeManager(std::unique_ptr<GM2_CAbstractGameManager> _poManager)
    : m_poManager(std::move(_poManager))
{
}

Game_CModeManager::~Game_CModeManager() = default;

int32_t Game_CModeManager::GetGameMode() const
{
    return m_poManager->GetGameMode();
}

bool Game_CModeManager::AreTutorialsAllowed() const
{
    return dynamic_cast<const GM2_CGameManager_Multi*>(m_poManager.get()) == nullptr;
}

void Game_CModeManager::InitBeforeTeamSelected()
{
    m_poManager->m_fn_vInitBeforeTeamSelected();
}

void Game_CModeManager::Init()
{
    m_poManager->m_fn_vInit();
}

void Game_CModeManager::SelectStartDate(int32_t _iDay, int32_t _iMonth, int32_t _iYear)
{
    m_poManager->m_fn_vSelectStartDate(_iDay, _iMonth, _iYear);
}

std::unique_ptr<Game_IGameManager> Game_BuildModeManager(int32_t _iMode, DBS_CDatabase* _poDatabase)
{
    std::unique_ptr<GM2_CAbstractGameManager> manager;
    switch (_iMode)
    {
    case 1: manager = std::make_unique<GM2_CGameManager_Career>(_poDatabase); break;
    case 2: manager = std::make_unique<GM2_CGameManager_ProCyclist>(_poDatabase); break;
    case 3:
    case 4: manager = std::make_unique<GM2_CGameManager_Race>(_poDatabase); break;
    case 6: manager = std::make_unique<GM2_CGameManager_Multi>(_poDatabase); break;
    case 7: manager = std::make_unique<GM2_CGameManager_Track>(_poDatabase); break;
    default: return nullptr;
    }
    return std::make_unique<Game_CModeManager>(std::move(manager));
}
