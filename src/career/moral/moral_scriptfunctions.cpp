#include "career/moral/moral_scriptfunctions.h"

#include "career/moral/gm2_cgameprocess_moral.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"

namespace
{
GM2_CGameProcess_Moral* CareerMoral(const char* _szFunction)
{
    GM2_CGameProcess_Moral* moral = RegSignal_GetMoralProcess::Fire();
    if (moral == nullptr || moral->GetManager() == nullptr ||
        moral->GetManager()->GetGameMode() != GM2_CAbstractGameManager::GAMEMODE_CAREER)
    {
        TWK_ASSERT_AS(2, false, "false", String_Format("%s: only use in career mode", _szFunction));
        return nullptr;
    }
    return moral;
}
} // namespace

int32_t GameManager_Moral_iGetCyclistMoral(int32_t _iCyclist)
{
    GM2_CGameProcess_Moral* moral = CareerMoral("GameManager_Moral_iGetCyclistMoral");
    return moral ? moral->iGetCyclistMoral(_iCyclist) : 0;
}

int32_t GameManager_Moral_iGetCurrentCyclistMoralThreshold(int32_t _iCyclist)
{
    GM2_CGameProcess_Moral* moral = CareerMoral("GameManager_Moral_iGetCurrentCyclistMoralThreshold");
    return moral ? moral->eGetCurrentCyclistMoralThreshold(_iCyclist) : 0;
}

int32_t GameManager_Moral_iGetImpactMoralRemainingTimeThreshold(int32_t _iImpact)
{
    GM2_CGameProcess_Moral* moral = CareerMoral("GameManager_Moral_iGetImpactMoralRemainingTimeThreshold");
    return moral ? moral->iGetImpactMoralRemainingTimeThreshold(_iImpact) : -1;
}

int32_t GameManager_Moral_eGetTeamMotivationThreshold(int32_t _iTeam, int32_t _iRace)
{
    GM2_CGameProcess_Moral* moral = CareerMoral("GameManager_Moral_eGetTeamMotivationThreshold");
    return moral ? GM2_CGameProcess_Moral::s_fn_eGetTeamMotivationThreshold(moral->fGetTeamMotivationValue(_iTeam, _iRace)) : 0;
}
