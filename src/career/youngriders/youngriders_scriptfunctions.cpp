#include "career/youngriders/youngriders_scriptfunctions.h"
#include "career/youngriders/gm2_cgameprocess_youngriders.h"
#include "career/youngriders/youngriders_tools.h"

#include "career/teammanager/gm2_cgameprocess_teammanager.h"
#include "manager/gm2_signals.h"

namespace
{
GM2_CGameProcess_TeamManager* TeamManager()
{
    return dynamic_cast<GM2_CGameProcess_TeamManager*>(RegSignal_GetTeamManagerProcess::Fire());
}
} // namespace

int32_t GameManager_CreateDevTeam(const char* _szName, int32_t _iRegion)
{
    GM2_CGameProcess_TeamManager* teamManager = TeamManager();
    return teamManager != nullptr ? teamManager->m_fn_iCreateDevTeam(_szName != nullptr ? _szName : "", _iRegion) : -1;
}

void GameManager_DevTeamSetConfig(int32_t _iRecruitNow, int32_t _iRiders, int32_t _iScope, int32_t _iRiderType,
                                  int32_t _iAutoRecruit)
{
    if (GM2_CGameProcess_TeamManager* teamManager = TeamManager())
        teamManager->m_fn_vSetDevTeamConfig(_iRecruitNow > 0, _iRiders, _iScope, _iRiderType, _iAutoRecruit);
}

void GameManager_CloseReserveTeam()
{
    GM2_CGameProcess_TeamManager* teamManager = TeamManager();
    if (teamManager == nullptr)
        return;
    if (auto* youngRiders = YoungRiders_FindProcess<GM2_CGameProcess_YoungRiders>(teamManager->GetManager()))
        youngRiders->m_fn_vCloseUserReserveTeam();
}
