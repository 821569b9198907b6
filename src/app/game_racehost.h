#pragma once
// The game object as the race launch's host (Game_IRaceHost, game_dadider_race.h): its race
// server slot, track mode, opened spline, launch time, game world, stage data, options, the game
// manager's stage steps and the services start-up wired in. Included by game_dadider.cpp only.
#include "app/ctstagedatamanager.h"
#include "app/game_dadider.h"
#include "app/game_dadider_race.h"
#include "app/ressourcemanager.h"
#include "database/dbs_cdatabase.h"
#include "foundation/cassert.h"
#include "foundation/fs_cfiletools.h"
#include "foundation/strings.h"
#include "manager/gm2_cabstractgamemanager.h"

#include <ctime>

class Game_Dadider::CRaceHost final : public Game_IRaceHost
{
public:
    explicit CRaceHost(Game_Dadider& _oGame) : m_oGame(_oGame) {}

    Game_IRaceServer* GetRaceServer() const override { return m_oGame.m_poInRaceServer.get(); }
    void SetRaceServer(std::unique_ptr<Game_IRaceServer> _poServer) override
    {
        m_oGame.m_poInRaceServer = std::move(_poServer);
    }
    void DeleteRaceServer() override { m_oGame.m_poInRaceServer.reset(); }
    int32_t GetTrackMode() const override { return m_oGame.m_iTrackMode; }
    void* GetOpenedSpline() const override { return m_oGame.m_poSpline; }
    // The sprint bonus rules come with the race core.
    void* GetBonusSprints() const override { return nullptr; }
    void RecordLaunchTime() override { m_oGame.m_iLaunchTime = static_cast<int32_t>(std::time(nullptr)); }
    void ResetPhotoCounter() override
    {
        if (m_oGame.m_poGameWorld)
            m_oGame.m_poGameWorld->ResetPhotoCounter();
    }
    void InitWorld() override
    {
        if (m_oGame.Services().m_fnInitWorld)
            m_oGame.Services().m_fnInitWorld();
    }
    const CTStageData* GetStageData(int32_t _iStageId) override
    {
        return m_oGame.m_poStageData ? m_oGame.m_poStageData->GetStageData(_iStageId) : nullptr;
    }
    int32_t GetIntOption(int32_t _iOption) override { return m_oGame.GetIntOption(_iOption); }
    float GetFloatOption(int32_t _iOption) override { return m_oGame.GetFloatOption(_iOption); }
    void SendStat(const std::string& _sText) override
    {
        if (m_oGame.Services().m_fnSendStat)
            m_oGame.Services().m_fnSendStat("generic", _sText);
    }
    void SendGraphicsOptionStats() override
    {
        if (m_oGame.Services().m_fnSendGraphicsOptionStats)
            m_oGame.Services().m_fnSendGraphicsOptionStats();
    }
    bool HasOnlineGame() override { return m_oGame.Services().m_fnHasOnlineGame && m_oGame.Services().m_fnHasOnlineGame(); }
    bool IsLadderGame() override { return m_oGame.Services().m_fnIsLadderGame && m_oGame.Services().m_fnIsLadderGame(); }
    bool SaveReplayDatabase() override
    {
        DBS_CDatabase* server = Game_Dadider::s_poServerDB;
        RessourceManager* resources = RessourceManager::GetInstance();
        if (server == nullptr || resources == nullptr)
            return false;
        const std::string folder = resources->GetFolderPath(EFOLDER_Replay);
        FS::CFileTools::CreateDirectories(folder);
        return server->Save((folder + "Temp.wdb").c_str(), true);
    }
    void SaveServerDatabase(const std::string& _sPath) override
    {
        if (Game_Dadider::s_poServerDB)
            Game_Dadider::s_poServerDB->Save(_sPath.c_str(), false);
    }
    void CallScript(const char* _szFunction) override { Game_Dadider::CallScript(_szFunction, {}); }
    bool HasGameManager() override { return Manager() != nullptr; }
    void PreStage() override
    {
        if (GM2_CAbstractGameManager* manager = Manager())
            manager->m_fn_vPreStage();
    }
    void FireStageEndRace(int32_t _iStageId, Game_IRaceServer* _poServer) override
    {
        if (GM2_CAbstractGameManager* manager = Manager())
            manager->m_oSignalStageEndRace.Emit(_iStageId, _poServer);
    }
    void FireStageEnd(int32_t _iStageId) override
    {
        if (GM2_CAbstractGameManager* manager = Manager())
            manager->m_oSignalStageEnd.Emit(_iStageId);
    }
    void EndStage() override
    {
        if (GM2_CAbstractGameManager* manager = Manager())
            manager->m_fn_vEndStage();
    }
    bool IsStageDateReached() override
    {
        GM2_CAbstractGameManager* manager = Manager();
        return manager != nullptr && manager->m_fn_bIsStageDateReached();
    }
    void DayTurn() override
    {
        if (GM2_CAbstractGameManager* manager = Manager())
            manager->m_fn_vDayTurn();
    }

private:
    GM2_CAbstractGameManager* Manager() const
    {
        return m_oGame.m_poGameManager ? m_oGame.m_poGameManager->GetManager() : nullptr;
    }

    Game_Dadider& m_oGame;
};

// Until the race core exists no race server class can be created: every request is reported
// and creates nothing.
class Game_Dadider::CNoRaceServers final : public Game_IInRaceServerFactory
{
public:
    std::unique_ptr<Game_IRaceServer> Create(Game_ERaceServerClass _eClass, const Game_SRaceServerArgs&) override
    {
        TWK_CHECK(false, String_Printf("no race server of class %d: the race core is not built", static_cast<int32_t>(_eClass)));
        return nullptr;
    }
    void InitTournament(Game_IRaceServer&) override {}
};
