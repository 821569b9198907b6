#pragma once
// The multiplayer game (game mode 6): no day, week, month or year turns; the game moves from
// stage to stage (m_fn_vSetNextStageIndex) and its processes only prepare stages and compute
// stage results. Processes and run order in gm2_cgamemanager_multi.cpp.
//
// Console group "multi" (registered in the debug root of gm2_gamelinks.h while the manager
// exists): "savedb" saves the current tournament's database through the online game server and
// answers "Game has been saved", or "Game has not been saved: no tournament" when nothing was
// saved; any other text answers "MultiAction <text>".
#include "manager/gm2_gamelinks.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cmodeprocesses.h"
#include "services/debugactiongroup.h"

class GM2_CGameManager_Multi : public GM2_CAbstractGameManager, public DebugActionGroup
{
public:
    explicit GM2_CGameManager_Multi(DBS_CDatabase* _poDatabase);
    ~GM2_CGameManager_Multi() override;

    const GM2_CModeProcesses& GetModeProcesses() const;

    // The stage at sorted position _iSortedIndex modulo the subset's size becomes current.
    void m_fn_vSetNextStageIndex(int32_t _iSortedIndex) override;
    void m_fn_vEndStage() override {}
    bool m_fn_bIsStageDateReached() override { return true; }
    void m_fn_vOnNotifyLoadGame() override { SortStageSubset(); }

    std::string Execute(const std::string& _sCommand) override;

private:
    GM2_CDebugRegistration m_oDebugRegistration;
};

void SFLB_GM2_CGameManager_Multi_ConnectProcesses(GM2_CAbstractGameManager& m, const GM2_CModeProcesses& p);
