#include "stage/ctclassdescriptor.h"

#include "stage/ctobject.h"

#include <array>
#include <map>
#include <memory>

namespace
{
struct ClassRow
{
    const char* szKey;    // unique key: the class name, "#2" added for a second record of a name
    const char* szName;   // class name the record carries
    const char* szParent; // key of the parent row, null for a root
};

// The class tree of the layer, parents before children: the roots, then each parent's direct
// children.
constexpr ClassRow CLASS_ROWS[] = {
    {"CTAbstractLandscapeTreeMap", "CTAbstractLandscapeTreeMap", nullptr},
    {"CTAbstractLandscapeTreeMap#2", "CTAbstractLandscapeTreeMap", nullptr},
    {"CTAction", "CTAction", nullptr},
    {"CTActor", "CTActor", nullptr},
    {"CTApplication", "CTApplication", nullptr},
    {"CTApplicationMode", "CTApplicationMode", nullptr},
    {"CTBaseTree", "CTBaseTree", nullptr},
    {"CTBuildingRendering", "CTBuildingRendering", nullptr},
    {"CTCyclistRendering", "CTCyclistRendering", nullptr},
    {"CTDataTreeObject", "CTDataTreeObject", nullptr},
    {"CTDataTreeObjectManager", "CTDataTreeObjectManager", nullptr},
    {"CTFrame", "CTFrame", nullptr},
    {"CTGraphExtraction", "CTGraphExtraction", nullptr},
    {"CTGrassManagerAbstract", "CTGrassManagerAbstract", nullptr},
    {"CTInstancedObjectAbstract", "CTInstancedObjectAbstract", nullptr},
    {"CTInstancing", "CTInstancing", nullptr},
    {"CTLandscapeGeometry", "CTLandscapeGeometry", nullptr},
    {"CTObserverArgs", "CTObserverArgs", nullptr},
    {"CTQuadTreeCell", "CTQuadTreeCell", nullptr},
    {"CTRenderPass", "CTRenderPass", nullptr},
    {"CTRenderView", "CTRenderView", nullptr},
    {"CTSelectableHwInstancedGeometry", "CTSelectableHwInstancedGeometry", nullptr},
    {"CTSelectableHwInstancedGeometryManager", "CTSelectableHwInstancedGeometryManager", nullptr},
    {"CTShadowMapManager", "CTShadowMapManager", nullptr},
    {"CTStageVisitor", "CTStageVisitor", nullptr},
    {"CTStreamable", "CTStreamable", nullptr},
    {"CTWeather", "CTWeather", nullptr},
    {"CTWeatherEngineManager", "CTWeatherEngineManager", nullptr},
    {"CTAbstractStage", "CTAbstractStage", "CTStreamable"},
    {"CTAudience", "CTAudience", "CTStreamable"},
    {"CTAudioCommentary", "CTAudioCommentary", "CTStreamable"},
    {"CTAudioCommentaryManager", "CTAudioCommentaryManager", "CTStreamable"},
    {"CTBaseObject", "CTBaseObject", "CTStreamable"},
    {"CTBloc", "CTBloc", "CTStreamable"},
    {"CTBridgesAndTunnelsManager", "CTBridgesAndTunnelsManager", "CTStreamable"},
    {"CTCircuit", "CTCircuit", "CTStreamable"},
    {"CTCircuitManager", "CTCircuitManager", "CTStreamable"},
    {"CTCitySplineHeightMap", "CTCitySplineHeightMap", "CTStreamable"},
    {"CTCityView", "CTCityView", "CTStreamable"},
    {"CTCubicBezierCurveLooseGrid", "CTCubicBezierCurveLooseGrid", "CTStreamable"},
    {"CTCubicBezierSplineNetwork", "CTCubicBezierSplineNetwork", "CTStreamable"},
    {"CTLandscape", "CTLandscape", "CTStreamable"},
    {"CTLandscapeTree", "CTLandscapeTree", "CTStreamable"},
    {"CTMonumentManager", "CTMonumentManager", "CTStreamable"},
    {"CTPart", "CTPart", "CTStreamable"},
    {"CTPathSpline", "CTPathSpline", "CTStreamable"},
    {"CTProfileCamera", "CTProfileCamera", "CTStreamable"},
    {"CTProfileCameraManager", "CTProfileCameraManager", "CTStreamable"},
    {"CTRoadBorderData", "CTRoadBorderData", "CTStreamable"},
    {"CTRoadBorderManager", "CTRoadBorderManager", "CTStreamable"},
    {"CTRoute", "CTRoute", "CTStreamable"},
    {"CTRouteDescriptor", "CTRouteDescriptor", "CTStreamable"},
    {"CTSectionManager", "CTSectionManager", "CTStreamable"},
    {"CTSpawnableObjectManager", "CTSpawnableObjectManager", "CTStreamable"},
    {"CTSplineDescription", "CTSplineDescription", "CTStreamable"},
    {"CTSplineDescriptionManager", "CTSplineDescriptionManager", "CTStreamable"},
    {"CTSprint", "CTSprint", "CTStreamable"},
    {"CTSprintManager", "CTSprintManager", "CTStreamable"},
    {"CTStageData", "CTStageData", "CTStreamable"},
    {"CTStageInfo", "CTStageInfo", "CTStreamable"},
    {"CTTerraformer", "CTTerraformer", "CTStreamable"},
    {"CTVegetation", "CTVegetation", "CTStreamable"},
    {"CTVegetationObjectManager", "CTVegetationObjectManager", "CTStreamable"},
    {"CTWallHouseBloc", "CTWallHouseBloc", "CTStreamable"},
    {"CTWallHousePart", "CTWallHousePart", "CTStreamable"},
    {"CTWallHouseZone", "CTWallHouseZone", "CTStreamable"},
    {"CTZone", "CTZone", "CTStreamable"},
    {"RoadBestTraj", "RoadBestTraj", "CTStreamable"},
    {"CTStage", "CTStage", "CTAbstractStage"},
    {"CTTrackStage", "CTTrackStage", "CTAbstractStage"},
    {"CTSelectableBaseObject", "CTSelectableBaseObject", "CTBaseObject"},
    {"CTBridgeTunnelPoint", "CTBridgeTunnelPoint", "CTSelectableBaseObject"},
    {"CTCubicBezierMainControlPoint", "CTCubicBezierMainControlPoint", "CTSelectableBaseObject"},
    {"CTCubicBezierTangentControlPoint", "CTCubicBezierTangentControlPoint", "CTSelectableBaseObject"},
    {"CTMonumentPoint", "CTMonumentPoint", "CTSelectableBaseObject"},
    {"CTSpawnedObject", "CTSpawnedObject", "CTSelectableBaseObject"},
    {"CTSprintPoint", "CTSprintPoint", "CTSelectableBaseObject"},
    {"CTCityAreaPoint", "CTCityAreaPoint", "CTCubicBezierMainControlPoint"},
    {"CTElectricPoint", "CTElectricPoint", "CTCubicBezierMainControlPoint"},
    {"CTFencePoint", "CTFencePoint", "CTCubicBezierMainControlPoint"},
    {"CTFieldAreaPoint", "CTFieldAreaPoint", "CTCubicBezierMainControlPoint"},
    {"CTForestAreaPoint", "CTForestAreaPoint", "CTCubicBezierMainControlPoint"},
    {"CTRiverPoint", "CTRiverPoint", "CTCubicBezierMainControlPoint"},
    {"CTRoadPoint", "CTRoadPoint", "CTCubicBezierMainControlPoint"},
    {"CTSplineSpawnablePoint", "CTSplineSpawnablePoint", "CTCubicBezierMainControlPoint"},
    {"CTTreesRowPoint", "CTTreesRowPoint", "CTCubicBezierMainControlPoint"},
    {"CTWallHousePoint", "CTWallHousePoint", "CTCubicBezierMainControlPoint"},
    {"CTWaterPoint", "CTWaterPoint", "CTCubicBezierMainControlPoint"},
    {"CTMonumentRoadPoint", "CTMonumentRoadPoint", "CTRoadPoint"},
    {"CTRoadTangentControlPoint", "CTRoadTangentControlPoint", "CTCubicBezierTangentControlPoint"},
    {"CTWaterTangentControlPoint", "CTWaterTangentControlPoint", "CTCubicBezierTangentControlPoint"},
    {"CTCityTerraformer", "CTCityTerraformer", "CTTerraformer"},
    {"CTCubicBezierCurve", "CTCubicBezierCurve", "CTTerraformer"},
    {"CTCubicBezierSpline", "CTCubicBezierSpline", "CTTerraformer"},
    {"CTCubicBezierSplineIntersection", "CTCubicBezierSplineIntersection", "CTTerraformer"},
    {"CTMonument", "CTMonument", "CTTerraformer"},
    {"CTPodium", "CTPodium", "CTTerraformer"},
    {"CTElectricCurve", "CTElectricCurve", "CTCubicBezierCurve"},
    {"CTFenceCurve", "CTFenceCurve", "CTCubicBezierCurve"},
    {"CTRiverCurve", "CTRiverCurve", "CTCubicBezierCurve"},
    {"CTRoadCurve", "CTRoadCurve", "CTCubicBezierCurve"},
    {"CTSplineSpawnableCurve", "CTSplineSpawnableCurve", "CTCubicBezierCurve"},
    {"CTWallHouseCurve", "CTWallHouseCurve", "CTCubicBezierCurve"},
    {"CTWaterCurve", "CTWaterCurve", "CTCubicBezierCurve"},
    {"CTCity", "CTCity", "CTCubicBezierSpline"},
    {"CTElectricSpline", "CTElectricSpline", "CTCubicBezierSpline"},
    {"CTFenceSpline", "CTFenceSpline", "CTCubicBezierSpline"},
    {"CTFieldArea", "CTFieldArea", "CTCubicBezierSpline"},
    {"CTForestArea", "CTForestArea", "CTCubicBezierSpline"},
    {"CTRiver", "CTRiver", "CTCubicBezierSpline"},
    {"CTRoad", "CTRoad", "CTCubicBezierSpline"},
    {"CTSplineSpawnable", "CTSplineSpawnable", "CTCubicBezierSpline"},
    {"CTTreesRow", "CTTreesRow", "CTCubicBezierSpline"},
    {"CTWallHouseSpline", "CTWallHouseSpline", "CTCubicBezierSpline"},
    {"CTWater", "CTWater", "CTCubicBezierSpline"},
    {"CTRoadIntersection", "CTRoadIntersection", "CTCubicBezierSplineIntersection"},
    {"CTCities", "CTCities", "CTCubicBezierSplineNetwork"},
    {"CTElectricNetwork", "CTElectricNetwork", "CTCubicBezierSplineNetwork"},
    {"CTFenceNetwork", "CTFenceNetwork", "CTCubicBezierSplineNetwork"},
    {"CTFieldAreaManager", "CTFieldAreaManager", "CTCubicBezierSplineNetwork"},
    {"CTForestAreaManager", "CTForestAreaManager", "CTCubicBezierSplineNetwork"},
    {"CTRiverNetwork", "CTRiverNetwork", "CTCubicBezierSplineNetwork"},
    {"CTRoadNetwork", "CTRoadNetwork", "CTCubicBezierSplineNetwork"},
    {"CTSplineSpawnableNetwork", "CTSplineSpawnableNetwork", "CTCubicBezierSplineNetwork"},
    {"CTTreesRowManager", "CTTreesRowManager", "CTCubicBezierSplineNetwork"},
    {"CTWallHouseNetwork", "CTWallHouseNetwork", "CTCubicBezierSplineNetwork"},
    {"CTWaterNetwork", "CTWaterNetwork", "CTCubicBezierSplineNetwork"},
    {"CTRoadSpline", "CTRoadSpline", "CTPathSpline"},
    {"CTTrackSpline", "CTTrackSpline", "CTPathSpline"},
    {"CTRenderPassCloud", "CTRenderPassCloud", "CTRenderPass"},
    {"CTRenderPassGui", "CTRenderPassGui", "CTRenderPass"},
    {"CTRenderPassMain", "CTRenderPassMain", "CTRenderPass"},
    {"CTRenderPassPostProcess", "CTRenderPassPostProcess", "CTRenderPass"},
    {"CTRenderPassShadow", "CTRenderPassShadow", "CTRenderPass"},
    {"CTRenderPassString2D", "CTRenderPassString2D", "CTRenderPass"},
    {"CTRenderPassPostProcessStage", "CTRenderPassPostProcessStage", "CTRenderPassPostProcess"},
    {"CTRenderPassShadowStage", "CTRenderPassShadowStage", "CTRenderPassShadow"},
    {"CTModeCameraMarkArgs", "CTModeCameraMarkArgs", "CTObserverArgs"},
    {"CTSprintManagerObservableArgs", "CTSprintManagerObservableArgs", "CTObserverArgs"},
    {"CTStageWeather", "CTStageWeather", "CTWeather"},
    {"CTAudienceActor", "CTAudienceActor", "CTActor"},
    {"CTStageApplication", "CTStageApplication", "CTApplication"},
    {"Game_Dadider", "Game_Dadider", "CTStageApplication"},
    {"CTModeAction", "CTModeAction", "CTApplicationMode"},
    {"CTModeCamera3D", "CTModeCamera3D", "CTApplicationMode"},
    {"CTModeCameraPodium", "CTModeCameraPodium", "CTApplicationMode"},
    {"CTModeCameraProfileView", "CTModeCameraProfileView", "CTApplicationMode"},
    {"CTModeCamera3DStage", "CTModeCamera3DStage", "CTModeCamera3D"},
    {"CTModeCameraMain", "CTModeCameraMain", "CTModeCamera3DStage"},
    {"CTGameFrame", "CTGameFrame", "CTFrame"},
    {"CT3DRenderView", "CT3DRenderView", "CTRenderView"},
    {"CT3DRenderViewMain", "CT3DRenderViewMain", "CT3DRenderView"},
    {"CT3DRenderViewProfile", "CT3DRenderViewProfile", "CT3DRenderView"},
    {"CT3DRenderViewTop", "CT3DRenderViewTop", "CT3DRenderView"},
    {"CT3DRenderViewGame", "CT3DRenderViewGame", "CT3DRenderViewMain"},
    {"CTBonesConfig", "CTBonesConfig", "CTDataTreeObject"},
    {"CTDataTreeGeometryObject", "CTDataTreeGeometryObject", "CTDataTreeObject"},
    {"CTFieldAreaPreset", "CTFieldAreaPreset", "CTDataTreeObject"},
    {"CTFieldType", "CTFieldType", "CTDataTreeObject"},
    {"CTForestAreaPreset", "CTForestAreaPreset", "CTDataTreeObject"},
    {"CTGrassType", "CTGrassType", "CTDataTreeObject"},
    {"CTMorphConfig", "CTMorphConfig", "CTDataTreeObject"},
    {"CTRegion", "CTRegion", "CTDataTreeObject"},
    {"CTFrameMorphConfig", "CTFrameMorphConfig", "CTMorphConfig"},
    {"CTAudienceType", "CTAudienceType", "CTDataTreeGeometryObject"},
    {"CTVegetationObjectType", "CTVegetationObjectType", "CTDataTreeGeometryObject"},
    {"CTTreeType", "CTTreeType", "CTVegetationObjectType"},
    {"CTDataTreeGeometryObjectManager", "CTDataTreeGeometryObjectManager", "CTDataTreeObjectManager"},
    {"CTAudienceTypeManager", "CTAudienceTypeManager", "CTDataTreeGeometryObjectManager"},
    {"CTVegetationObjectTypeManager", "CTVegetationObjectTypeManager", "CTDataTreeGeometryObjectManager"},
    {"CTTreeTypeManager", "CTTreeTypeManager", "CTVegetationObjectTypeManager"},
    {"CTAudienceInstancing", "CTAudienceInstancing", "CTInstancing"},
    {"CTGrassInstancing", "CTGrassInstancing", "CTInstancing"},
    {"CTVegetationObjectsInstancing", "CTVegetationObjectsInstancing", "CTInstancing"},
    {"CTTreesInstancing", "CTTreesInstancing", "CTVegetationObjectsInstancing"},
    {"CTHwInstancedObject", "CTHwInstancedObject", "CTInstancedObjectAbstract"},
    {"CTInstancedObject", "CTInstancedObject", "CTInstancedObjectAbstract"},
    {"CTLandscapeGrassManager", "CTLandscapeGrassManager", "CTGrassManagerAbstract"},
    {"CTFieldAreaGraphExtraction", "CTFieldAreaGraphExtraction", "CTGraphExtraction"},
    {"CTShadowMapManagerStage", "CTShadowMapManagerStage", "CTShadowMapManager"},
    {"CTStageSplineOnlyVisitorBuild", "CTStageSplineOnlyVisitorBuild", "CTStageVisitor"},
    {"CTStageVisitorBuild", "CTStageVisitorBuild", "CTStageVisitor"},
    {"CTStageVisitorExclusionTree", "CTStageVisitorExclusionTree", "CTStageVisitor"},
    {"CTTree", "CTTree", "CTBaseTree"},
    {"CTQuadTree", "CTQuadTree", "CTTree"},
    {"CTHeightMap", "CTHeightMap", "CTAbstractLandscapeTreeMap"},
    {"CTTerraformMap", "CTTerraformMap", "CTAbstractLandscapeTreeMap#2"},
};
static_assert(std::size(CLASS_ROWS) == CTClassTree::RECORD_COUNT, "one row per record");

struct Tree
{
    std::array<CTClassDescriptor, CTClassTree::RECORD_COUNT> aRecords;
    std::map<std::string_view, const CTClassDescriptor*> oByKey;
};
}

namespace
{
const Tree& GetTree()
{
    static const Tree* s_poTree = [] {
        static Tree tree;
        for (uint32_t i = 0; i < CTClassTree::RECORD_COUNT; ++i)
            tree.oByKey.emplace(CLASS_ROWS[i].szKey, &tree.aRecords[i]);
        for (uint32_t i = 0; i < CTClassTree::RECORD_COUNT; ++i)
            CTClassTree::Fill(tree.aRecords[i], CLASS_ROWS[i].szName,
                              CLASS_ROWS[i].szParent ? tree.oByKey.at(CLASS_ROWS[i].szParent) : nullptr);
        return &tree;
    }();
    return *s_poTree;
}
}

void CTClassTree::Fill(CTClassDescriptor& _oRecord, const char* _szName, const CTClassDescriptor* _poParent)
{
    _oRecord.m_sName = _szName;
    _oRecord.m_poParent = _poParent;
}

bool CTClassDescriptor::IsKindOf(const CTClassDescriptor* _poTarget) const
{
    for (const CTClassDescriptor* record = this; record != nullptr; record = record->m_poParent)
        if (record == _poTarget)
            return true;
    return false;
}

const CTClassDescriptor* CTClassTree::Find(std::string_view _sKey)
{
    const Tree& tree = GetTree();
    auto it = tree.oByKey.find(_sKey);
    return it == tree.oByKey.end() ? nullptr : it->second;
}

const CTClassDescriptor* CTClassTree::GetRecord(uint32_t _uIndex)
{
    return _uIndex < RECORD_COUNT ? &GetTree().aRecords[_uIndex] : nullptr;
}

bool CTIsKindOf(const CTClassDescriptor* _poTarget, const CTObject* _poObject)
{
    return _poObject != nullptr && _poObject->GetType() != nullptr && _poObject->GetType()->IsKindOf(_poTarget);
}

CTObject* CTCastIfKindOf(const CTClassDescriptor* _poTarget, CTObject* _poObject)
{
    return CTIsKindOf(_poTarget, _poObject) ? _poObject : nullptr;
}
