#include "career/race/gm2_cgameprocess_randomweather.h"

#include "career/race/gm2_raceseams.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/strings.h"

GM2_CGameProcess_RandomWeather::GM2_CGameProcess_RandomWeather(GM2_CAbstractGameManager* _poManager)
    : GM2_CGameProcess(_poManager), m_oOnPrepareStage(this, &GM2_CGameProcess_RandomWeather::OnPrepareStage)
{
    m_sName = "Random Weather";
}

void GM2_CGameProcess_RandomWeather::OnPrepareStage(int32_t _iStageId)
{
    GM2_RecordRun("RandomWeather", "PrepareStage " + std::to_string(_iStageId));
    m_fn_vDrawStageWeather(_iStageId);
}

void GM2_CGameProcess_RandomWeather::NotifyLoadGame()
{
    m_fn_vDrawStageWeather(DBS_CAccessor(m_poDatabase, GAM_config_fkIDstage_current).iGet(EROW_Index, 0));
}

void GM2_CGameProcess_RandomWeather::m_fn_vDrawStageWeather(int32_t _iStageId)
{
    if (_iStageId < 1 || _iStageId > 999)
    {
        DBS_CAccessor climates(m_poDatabase, STA_climat);
        DBS_CAccessor climateName(m_poDatabase, STA_climat_gene_sz_name);
        const std::optional<GM2_SStageFacts> stage = GM2_GetStageFacts(_iStageId);
        TWK_ASSERT_AS(2, stage.has_value(), "poStageData", "bad stage data");
        std::string climate;
        if (stage)
        {
            const int32_t region = stage->iRegion != 0 ? stage->iRegion : 1;
            int32_t climat = DBS_CAccessor(m_poDatabase, STA_region_fkIDclimat).iGet(EROW_Key, region);
            if (!climates.IsKey(climat))
            {
                TWK_ASSERT_AS(2, false, "falsex",
                              String_Printf("Unexpected Climat. Stage is %s, on region %d linked to climat %d",
                                            stage->sName.c_str(), region, climat));
                climat = climates.GetRow(0, EROW_Index, EROW_Key);
            }
            climate = climateName.szGet(EROW_Key, climat);
        }
        else
            climate = climateName.szGet(EROW_Index, 0);
        const int32_t month = DBS_CAccessor(m_poDatabase, STA_stage_gene_i_month).iGet(EROW_Key, _iStageId);
        if (GM2_IWeatherEngineManager* weather = GM2_GetWeatherEngineManager())
        {
            weather->GenerateWeather(climate, month - 1);
            if (!weather->HasWeatherEngine())
                weather->ResetWeatherEngine();
            weather->LogWeathers();
            weather->SendWeatherEngineManager();
            weather->SetForcedWeather(0);
        }
        else
            Log::WriteLine(String_Printf("no weather engine: the weather of stage %d (%s, month %d) is not drawn",
                                         _iStageId, climate.c_str(), month));
    }
    GM2_SendSynchronization(m_poDatabase);
}
