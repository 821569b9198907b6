#include "stage/ctregisterstreamables.h"

#include "stage/ctlog.h"
#include "stage/ctstagedata.h"
#include "stage/ctstageinfo.h"

namespace
{
template <class T>
CTStreamable* Create()
{
    return new T();
}
}

// Registration order of the stage classes; a null creator marks a class not built yet.
const CTStreamableRow g_aCTStreamableRows[87] = {
    {"CTRoadSpline", nullptr},
    {"RoadBestTraj", nullptr},
    {"CTAudience", nullptr},
    {"CTRoadBorderData", nullptr},
    {"CTRoadBorderManager", nullptr},
    {"CTStageData", &Create<CTStageData>},
    {"CTCircuitManager", nullptr},
    {"CTCircuit", nullptr},
    {"CTTreesRowPoint", nullptr},
    {"CTTreesRowManager", nullptr},
    {"CTTreesRow", nullptr},
    {"CTForestAreaPoint", nullptr},
    {"CTForestAreaManager", nullptr},
    {"CTForestArea", nullptr},
    {"CTVegetationObjectManager", nullptr},
    {"CTFieldAreaPoint", nullptr},
    {"CTFieldArea", nullptr},
    {"CTFieldAreaManager", nullptr},
    {"CTVegetation", nullptr},
    {"CTLandscape", nullptr},
    {"CTLandscapeTree", nullptr},
    {"CTRoute", nullptr},
    {"CTRouteDescriptor", nullptr},
    {"CTRiverNetwork", nullptr},
    {"CTRiver", nullptr},
    {"CTRiverPoint", nullptr},
    {"CTRiverCurve", nullptr},
    {"CTWaterNetwork", nullptr},
    {"CTWater", nullptr},
    {"CTWaterPoint", nullptr},
    {"CTWaterCurve", nullptr},
    {"CTRoadNetwork", nullptr},
    {"CTRoad", nullptr},
    {"CTBridgesAndTunnelsManager", nullptr},
    {"CTSectionManager", nullptr},
    {"CTPodium", nullptr},
    {"CTRoadPoint", nullptr},
    {"CTRoadCurve", nullptr},
    {"CTRoadTangentControlPoint", nullptr},
    {"CTRoadIntersection", nullptr},
    {"CTCubicBezierSpline", nullptr},
    {"CTCubicBezierCurve", nullptr},
    {"CTCityAreaPoint", nullptr},
    {"CTCities", nullptr},
    {"CTCity", nullptr},
    {"CTPart", nullptr},
    {"CTZone", nullptr},
    {"CTBloc", nullptr},
    {"CTCityView", nullptr},
    {"CTCityTerraformer", nullptr},
    {"CTCubicBezierCurveLooseGrid", nullptr},
    {"CTCubicBezierMainControlPoint", nullptr},
    {"CTCubicBezierTangentControlPoint", nullptr},
    {"CTWaterTangentControlPoint", nullptr},
    {"CTSpawnableObjectManager", nullptr},
    {"CTSpawnedObject", nullptr},
    {"CTStage", nullptr},
    {"CTStageInfo", &Create<CTStageInfo>},
    {"CTSprintManager", nullptr},
    {"CTSprint", nullptr},
    {"CTMonumentManager", nullptr},
    {"CTMonument", nullptr},
    {"CTMonumentRoadPoint", nullptr},
    {"CTAudioCommentary", nullptr},
    {"CTAudioCommentaryManager", nullptr},
    {"CTSplineDescription", nullptr},
    {"CTSplineDescriptionManager", nullptr},
    {"CTProfileCamera", nullptr},
    {"CTProfileCameraManager", nullptr},
    {"CTTrackStage", nullptr},
    {"CTCitySplineHeightMap", nullptr},
    {"CTElectricNetwork", nullptr},
    {"CTElectricSpline", nullptr},
    {"CTElectricPoint", nullptr},
    {"CTElectricCurve", nullptr},
    {"CTFenceNetwork", nullptr},
    {"CTFenceSpline", nullptr},
    {"CTFencePoint", nullptr},
    {"CTFenceCurve", nullptr},
    {"CTWallHouseNetwork", nullptr},
    {"CTWallHouseSpline", nullptr},
    {"CTWallHousePoint", nullptr},
    {"CTWallHouseCurve", nullptr},
    {"CTSplineSpawnableNetwork", nullptr},
    {"CTSplineSpawnable", nullptr},
    {"CTSplineSpawnablePoint", nullptr},
    {"CTSplineSpawnableCurve", nullptr},
};

void CTStreamableFactory::RegisterClass(const std::string& _sName, CTStreamableCreator _pfCreator)
{
    m_oMap[_sName] = _pfCreator;
}

bool CTStreamableFactory::IsRegistered(std::string_view _sName) const
{
    return m_oMap.find(_sName) != m_oMap.end();
}

CTStreamable* CTStreamableFactory::Create(std::string_view _sName) const
{
    auto it = m_oMap.find(_sName);
    if (it == m_oMap.end() || it->second == nullptr)
        return nullptr;
    return it->second();
}

CTStreamableFactory& CTStreamableFactory::GetGlobal()
{
    static CTStreamableFactory s_oFactory;
    return s_oFactory;
}

namespace CTRegisterStreamables
{
void SFLB_CTRegisterStreamables_Register()
{
    CTStreamableFactory& factory = CTStreamableFactory::GetGlobal();
    for (const CTStreamableRow& row : g_aCTStreamableRows)
        factory.RegisterClass(row.szName, row.pfCreator);
}

CTStreamable* CreateByName(std::string_view _sName)
{
    return CTStreamableFactory::GetGlobal().Create(_sName);
}
}
