#pragma once
// The pro-cyclist career (game mode 2): the career of one rider, day after day. Its processes
// and run order are in gm2_cgamemanager_procyclist.cpp. The pro-cyclist trigger flags belong to
// the pro-cyclist subsystem and are not built yet: m_fn_poGetProCyclistTriggers answers null
// (manager/procyclisttriggers.h).
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cmodeprocesses.h"

class GM2_CGameManager_ProCyclist : public GM2_CAbstractGameManager
{
public:
    explicit GM2_CGameManager_ProCyclist(DBS_CDatabase* _poDatabase);

    const GM2_CModeProcesses& GetModeProcesses() const;
    void m_fn_vUpdateCyclistStates() override;
    void* m_fn_poGetModeObject() override;
    GM2_IJournal* m_fn_poGetJournal() override;
};

void SFLB_GM2_CGameManager_ProCyclist_ConnectProcesses(GM2_CAbstractGameManager& m, const GM2_CModeProcesses& p);
