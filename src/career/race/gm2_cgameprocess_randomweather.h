#pragma once
// "Random Weather": on prepare-stage, the stage's weather is drawn by the weather engine manager
// (GM2_IWeatherEngineManager) from the climate of the stage's region (STA_region_fkIDclimat, region
// 1 when the stage data has none) and the stage's month. Track stages (ids 1..999) draw nothing.
// A stage without stage data ("bad stage data") or a region whose climate has no row ("Unexpected
// Climat. Stage is %s, on region %d linked to climat %d") takes the first climate of STA_climat.
// Without a weather engine manager (headless) the draw is logged as skipped. Writes nothing to the
// database; always sends the synchronisation.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

class GM2_CGameProcess_RandomWeather : public GM2_CGameProcess
{
public:
    explicit GM2_CGameProcess_RandomWeather(GM2_CAbstractGameManager* _poManager);

    void OnPrepareStage(int32_t _iStageId);
    void m_fn_vDrawStageWeather(int32_t _iStageId);
    // The weather of the current stage (GAM_config_fkIDstage_current); m_bInit is not set.
    void NotifyLoadGame() override;

    GM2_CAbstractGameManager::IdConnection m_oOnPrepareStage;
};
