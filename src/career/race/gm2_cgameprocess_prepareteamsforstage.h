#pragma once
// "Prepare Teams For Stage": on prepare-stage, the teams racing the stage's race get it as their
// current race (DYN_team_fkIDrace; for a nations race, UCI class 31/32 or race 175/248,
// DYN_national_team_fkIDrace) when their participation is committed
// (STA_invitation_state_value_i_participation 1); every other team of that table gets 0.
// On RegSignal_SetFavorisForStage (scripts), the favourite value of every rider of the stage's
// race (DYN_cyclist_value_f_stage_favorite = rider x 0.001 + score x 1000; in a team time trial
// only each team's first rider holds the team's value, the others 0).
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

class DBS_CDatabase;
struct GM2_SStageFacts;

void SFLB_GM2_CGameProcess_PrepareTeamsForStage_PrepareTeamForStage(DBS_CDatabase* _poDatabase, int32_t _iStageId);

class GM2_CGameProcess_PrepareTeamsForStage : public GM2_CGameProcess
{
public:
    explicit GM2_CGameProcess_PrepareTeamsForStage(GM2_CAbstractGameManager* _poManager);
    ~GM2_CGameProcess_PrepareTeamsForStage() override;

    void m_fn_vOnPrepareStage(int32_t _iStageId);
    int32_t m_fn_vOnSetFavorisForStage(int32_t _iStageId);
    // The favourite score of a rider for a stage, before the random factor (0 without data).
    static float m_fn_fGetCyclistStageScore(const GM2_SStageFacts& _oStage, int32_t _iStages, int32_t _iRider);

    GM2_CAbstractGameManager::IdConnection m_oOnPrepareStage;

private:
    RegSignal_SetFavorisForStage::Connection m_oOnSetFavorisForStage;
};
