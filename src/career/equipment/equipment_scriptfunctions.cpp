#include "career/equipment/equipment_scriptfunctions.h"

#include "career/equipment/gm2_cgameprocess_equipments.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"

namespace
{
GM2_CGameProcess_Equipments* Equipments(const char* _szFunction)
{
    GM2_CGameProcess_Equipments* equipments = RegSignal_GetEquipmentProcess::Fire();
    TWK_ASSERT_AS(2, equipments != nullptr, "poEquipments", String_Format("%s: no equipment process", _szFunction));
    return equipments;
}
} // namespace

float GameManager_GetEquipmentRatioScore(int32_t _iItem, int32_t _iType, int32_t _iColumn)
{
    GM2_CGameProcess_Equipments* equipments = Equipments("GameManager_GetEquipmentRatioScore");
    return equipments ? equipments->GetEquipmentRatioScore(_iItem, _iType, _iColumn) : 0.0f;
}

int32_t GetMaxUpEquipment(int32_t _bResearch)
{
    GM2_CGameProcess_Equipments* equipments = Equipments("GetMaxUpEquipment");
    return equipments ? equipments->GetMaxUpEquipment(_bResearch) : 0;
}

void EquipmentsPreraceInit(int32_t _iStage)
{
    if (GM2_CGameProcess_Equipments* equipments = Equipments("EquipmentsPreraceInit"))
        equipments->EquipmentsPreraceInit(_iStage);
}

void GameManager_LaunchEquipmentResearchStatus(int32_t _iModel, int32_t _iUp, int32_t _bNewResearch)
{
    if (GM2_CGameProcess_Equipments* equipments = Equipments("GameManager_LaunchEquipmentResearchStatus"))
        equipments->LaunchEquipmentResearchStatus(_iModel, _iUp, _bNewResearch);
}

int32_t GameManager_GetNumDaysForResearch(int32_t _iPhase, int32_t _iUp)
{
    return GM2_CGameProcess_Equipments::GetNumDaysForResearch(_iPhase, _iUp);
}

void GameManager_ValidateEquipment(int32_t _iModel)
{
    if (GM2_CGameProcess_Equipments* equipments = Equipments("GameManager_ValidateEquipment"))
        equipments->ValidateEquipment(_iModel);
}

void NotifyHumanSelection(int32_t _iStage)
{
    if (GM2_CGameProcess_Equipments* equipments = Equipments("NotifyHumanSelection"))
        equipments->AddHumanRaceTestPoints(_iStage);
}
