// The equipment process: the R&D state word of a model and the launch of a research.
#include "career/equipment/gm2_cgameprocess_equipments.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"

#include <algorithm>
#include <map>

namespace
{
struct SPhaseLength
{
    int32_t m_iResearch;    // phase 1, days
    int32_t m_iDevelopment; // phase 2, days
};
// Lengths by Up 1..3 (an Up of 4 counts as 3); tests last 400 points whatever the Up.
constexpr SPhaseLength s_aPhaseLengths[] = {{20, 10}, {40, 20}, {60, 30}};
constexpr int32_t TEST_POINTS = 400;
constexpr int32_t PHASE_RESEARCH = 1 << 11;
constexpr int32_t PHASE_DEVELOPMENT = 2 << 11;

// The word of a phase: phase bits, the counter and the Up.
int32_t Word(int32_t _iPhase, int32_t _iCounter, int32_t _iUp)
{
    return _iPhase + (_iCounter << 2) + _iUp;
}
}

int32_t GM2_CGameProcess_Equipments::GetNumDaysForResearch(int32_t _iPhase, int32_t _iUp)
{
    if (_iUp < 1 || _iUp > 4)
    {
        TWK_ASSERT_AS(1, false, "false", "Unknown Up, returning 0");
        return 0;
    }
    const SPhaseLength& length = s_aPhaseLengths[std::min(_iUp, 3) - 1];
    if (_iPhase == 2)
        return length.m_iDevelopment;
    if (_iPhase == 3)
        return TEST_POINTS;
    return length.m_iResearch;
}

void GM2_CGameProcess_Equipments::LaunchEquipmentResearchStatus(int32_t _iModel, int32_t _iUp, int32_t _bNewResearch)
{
    int32_t model = _iModel;
    int32_t up = _iUp;
    if (up == 4)
    {
        const int32_t next = GetNextModelToResearch(Get(STA_equipment_model_fkIDequipment_marque, _iModel));
        if (next > 0)
            model = next;
        up = 3;
    }
    int32_t word;
    if (_bNewResearch)
    {
        if (up >= 1 && up <= 3)
            word = Word(PHASE_RESEARCH, s_aPhaseLengths[up - 1].m_iResearch, up);
        else
        {
            TWK_ASSERT_AS(1, false, "false", "Unknown Up, returning 0");
            word = PHASE_RESEARCH + up;
        }
    }
    else
    {
        const int32_t current = Get(STA_equipment_model_value_i_rd_state, model) % 4;
        if (current >= 1 && current <= 3)
            word = Word(PHASE_DEVELOPMENT, s_aPhaseLengths[current - 1].m_iDevelopment, current);
        else
        {
            TWK_ASSERT_AS(1, false, "false", "Unknown Up, returning 0");
            word = PHASE_DEVELOPMENT + current;
        }
    }
    Set(STA_equipment_model_value_i_rd_state, model, word);
}

int32_t GM2_CGameProcess_Equipments::GetNextModelToResearch(int32_t _iBrand) const
{
    DBS_CAccessor models(m_poDatabase, STA_equipment_model);
    int32_t best = 0;
    for (int32_t row = 0; row < models.GetNumRows(); ++row)
    {
        const int32_t model = models.GetRow(row, EROW_Index, EROW_Key);
        if (Get(STA_equipment_model_fkIDequipment_marque, model) == _iBrand &&
            Get(STA_equipment_model_value_i_year, model) == 0 && (best == 0 || model < best))
            best = model;
    }
    TWK_ASSERT_AS(1, best > 0, "oSubset.Join(STA_equipment_model)->GetNumRows()>0",
                  "There is no model available to launch a research??");
    return best;
}

void GM2_CGameProcess_Equipments::LaunchAIBrandResearches()
{
    const int32_t player = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor brands(m_poDatabase, STA_brand);
    for (int32_t row = 0; row < brands.GetNumRows(); ++row)
    {
        const int32_t brand = brands.GetRow(row, EROW_Index, EROW_Key);
        const int32_t research = Get(STA_brand_fkIDresearch_team, brand);
        const int32_t type = Get(STA_brand_fkIDbrand_type, brand);
        if (research == 0 || research == player || (type != 1 && type != 2))
            continue;
        LaunchBrandResearch(brand);
    }
}

void GM2_CGameProcess_Equipments::LaunchBrandResearch(int32_t _iBrand)
{
    std::vector<int32_t> models;
    DBS_CAccessor keys(m_poDatabase, STA_equipment_model);
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        const int32_t model = keys.GetRow(row, EROW_Index, EROW_Key);
        if (Get(STA_equipment_model_fkIDequipment_marque, model) == _iBrand)
            models.push_back(model);
    }
    const int32_t model = ChooseResearchModel(models);
    if (model <= 0)
        return;
    const int32_t dev = Get(STA_brand_fkIDdev_team, _iBrand);
    if (dev > 0 && dev == RegSignal_GetUserTeamID::Fire())
        m_oNews.NotifyLaunchProto(model);
    else if (dev > 0)
        m_oNews.NotifyNewRDLaunch(model, dev);
}

int32_t GM2_CGameProcess_Equipments::ChooseResearchModel(const std::vector<int32_t>& _vecModels)
{
    Random_CGenerator* random = s_fn_poGetRandomGenerator();
    const float newModelDraw = random->fGetUnit();
    const int32_t maxUp = GetMaxUpEquipment(1);
    if (maxUp == 0)
        return 0;
    const bool newModelAllowed = maxUp == 3 && newModelDraw <= 0.33333334f;
    if (_vecModels.empty())
    {
        TWK_ASSERT_AS(1, false, "iNumModels>0", "No model in the subset");
        return 0;
    }
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    std::multimap<float, int32_t> ordered;
    for (const int32_t model : _vecModels)
    {
        const int32_t released = Get(STA_equipment_model_value_i_year, model);
        const int32_t up = Get(STA_equipment_model_value_i_rd_state, model) % 4;
        const float u = random->fGetUnit();
        if (released != 0 && released + up > year)
            continue;
        const float key = released != 0 ? static_cast<float>(released) + u : newModelAllowed ? u : 4000.0f + u;
        ordered.emplace(key, model);
    }
    if (ordered.empty())
    {
        TWK_ASSERT_AS(1, false, "!mmapModels.empty()", "No model in the subset");
        return 0;
    }
    const int32_t model = ordered.begin()->second;
    int32_t up;
    if (Get(STA_equipment_model_value_i_year, model) == 0)
    {
        if (maxUp < 3)
            return 0;
        up = 3;
    }
    else
        up = static_cast<int32_t>(random->uiGetRange(1, static_cast<uint32_t>(maxUp)));
    LaunchEquipmentResearchStatus(model, up, 1);
    return model;
}
