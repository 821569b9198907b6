#pragma once
// The career (game mode 1): the player directs a whole team, day after day. Its forty-one
// processes and their run order on every signal are written in gm2_cgamemanager_career.cpp,
// creation order first, then the connection routine, top to bottom in calling order.
//
// Rider states (DYN_cyclist_fkIDcyclist_state), after the turns: injured and recovering 1 in a
// race / 4 outside, injured otherwise 9 (origin 1) or 2; not injured: 7 when unavailable (0x5A),
// else 1 in a race / 3 outside.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cmodeprocesses.h"

class GM2_CGameManager_Career : public GM2_CAbstractGameManager
{
public:
    explicit GM2_CGameManager_Career(DBS_CDatabase* _poDatabase);

    const GM2_CModeProcesses& GetModeProcesses() const;
    GM2_CGameProcess_Bot* GetBotProcess() const { return GetModeProcesses().m_poBot; }

    void m_fn_vUpdateCyclistStates() override;
    // The random-initialisation process.
    void* m_fn_poGetModeObject() override;
    GM2_IJournal* m_fn_poGetJournal() override;
};

// The career's run order. Clears thirteen member signals (m_oSignalStageEnd keeps its links and
// refuses duplicates), then links every process; calling it again gives the same links.
void SFLB_GM2_CGameManager_Career_ConnectProcesses(GM2_CAbstractGameManager& m, const GM2_CModeProcesses& p);

// The journal of a mode's journal slot; null while that slot holds a stand-in.
GM2_IJournal* GM2_JournalOf(const GM2_CModeProcesses& _oProcesses);
