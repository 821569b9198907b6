#pragma once
// The game managers of the modes, as the game object holds them: Game_CModeManager drives one
// manager of the game manager layer (GM2_CGameManager_Career and the others) through the game
// object's manager interface, and Game_BuildModeManager is the game object's default factory,
// building the manager of a mode over the server database.
#include "app/game_interfaces.h"

#include <memory>

class DBS_CDatabase;
class GM2_CAbstractGameManager;

class Game_CModeManager final : public Game_IGameManager
{
public:
    explicit Game_CModeManager(std::unique_ptr<GM2_CAbstractGameManager> _poManager);
    ~Game_CModeManager() override;

    int32_t GetGameMode() const override;
    // Every mode allows tutorials but the multiplayer game.
    bool AreTutorialsAllowed() const override;
    void InitBeforeTeamSelected() override;
    void Init() override;
    void SelectStartDate(int32_t _iDay, int32_t _iMonth, int32_t _iYear) override;
    // No mode has a skill-tree or knowledge process yet.
    void* GetSkillTreeProcess() const override { return nullptr; }
    void* GetKnowledgeProcess() const override { return nullptr; }
    GM2_CAbstractGameManager* GetManager() const override { return m_poManager.get(); }

private:
    std::unique_ptr<GM2_CAbstractGameManager> m_poManager;
};

// The manager of a mode over the database (1 career, 2 pro cyclist, 3 and 4 single race,
// 6 multiplayer, 7 track); null for any other mode.
std::unique_ptr<Game_IGameManager> Game_BuildModeManager(int32_t _iMode, DBS_CDatabase* _poDatabase);
