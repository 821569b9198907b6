#include "world/worldgen_stages.h"

#include "foundation/strings.h"
#include "platform/file_system.h"

#include <algorithm>

namespace
{
// Altitude in metres at a distance (metres) along the planned route: the base altitude and each
// climb, which rises evenly to its top and goes down again over a little less than its length
// (a summit finish stays up).
float AltitudeAt(const WorldGen_SStage& stage, float metres)
{
    float altitude = static_cast<float>(stage.m_iBaseAltitude);
    for (const WorldGen_SClimb& climb : stage.m_vecClimbs)
    {
        const float top = static_cast<float>(climb.m_iTop);
        const float length = static_cast<float>(std::max(1, climb.m_iLength));
        const float height = static_cast<float>(climb.m_iHeight);
        const float start = top - length;
        if (metres <= start)
            continue;
        if (metres <= top)
            altitude += height * (metres - start) / length;
        else
            altitude += height * std::max(0.0f, 1.0f - (metres - top) / (0.8f * length));
    }
    return altitude;
}

int32_t FinishCategory(const WorldGen_SStage& stage)
{
    if (stage.m_iType == 3)
        return CTSprintCategory_TeamTimeTrial;
    if (stage.m_iType == 2)
        return stage.m_iProfile == 2 ? CTSprintCategory_MountainTimeTrial : CTSprintCategory_TimeTrial;
    if (stage.m_bMountainFinish && !stage.m_vecClimbs.empty())
        return stage.m_vecClimbs.back().m_iCategory; // HC and categories 1..4 keep their numbers
    if (stage.m_iStages == 1)
        return CTSprintCategory_Classic;
    switch (stage.m_iProfile)
    {
    case 1:
    case 4:
        return CTSprintCategory_Hill;
    case 2:
        return CTSprintCategory_Mountain;
    default:
        return CTSprintCategory_Flat;
    }
}

bool WriteStage(const WorldGen_SStage& stage, const std::string& folder, std::string& error)
{
    const StageDataFile_Description description = WorldGen_StageDescription(stage);
    for (const char* extension : {".cds", ".zces"})
        if (!StageDataFile_Write(folder + stage.m_sFile + extension, description, error))
        {
            error = stage.m_sFile + extension + ": " + error;
            return false;
        }
    return true;
}
}

StageDataFile_Description WorldGen_StageDescription(const WorldGen_SStage& stage)
{
    StageDataFile_Description d;
    d.strName = stage.m_sName;
    d.iCountryId = stage.m_iRegion; // the stage record names its region (its climate, its country)
    d.iReliefType = stage.m_iProfile == 2 ? 4 : (stage.m_iProfile == 1 || stage.m_iProfile == 4) ? 2 : 1;
    d.fLength = static_cast<float>(stage.m_iLength);
    const float route = d.fLength / 10.0f; // route units

    // One altitude per 20 route units, sample k at route position 10 + 20 k (profile units:
    // metres / 7.5).
    const int32_t samples = static_cast<int32_t>(route / 20.0f) + 2;
    for (int32_t k = 0; k < samples; ++k)
        d.vProfile.push_back(AltitudeAt(stage, (10.0f + 20.0f * static_cast<float>(k)) * 10.0f) / 7.5f);

    // Sprints in route order: the start, the intermediate sprint or time check, the climbs (a
    // summit finish is the finish itself).
    const bool timeTrial = stage.m_iType != 1;
    d.vSprints.push_back({0.0f, timeTrial ? CTSprintType_StartTimeTrial : CTSprintType_Start, CTSprintCategory_None,
                          "Start"});
    std::vector<StageDataFile_Sprint> along;
    if (stage.m_iSprint > 0)
        along.push_back({static_cast<float>(stage.m_iSprint) / 10.0f, CTSprintType_SprintFlat,
                         timeTrial ? CTSprintCategory_TimeTrial : CTSprintCategory_Normal,
                         timeTrial ? "Time check" : "Sprint"});
    float heights = 0.0f;
    for (size_t c = 0; c < stage.m_vecClimbs.size(); ++c)
    {
        const WorldGen_SClimb& climb = stage.m_vecClimbs[c];
        heights += static_cast<float>(climb.m_iHeight);
        const std::string name = String_Printf("Climb %d", static_cast<int>(c + 1));
        const float start = static_cast<float>(std::max(0, climb.m_iTop - climb.m_iLength)) / 10.0f;
        const float top = static_cast<float>(climb.m_iTop) / 10.0f;
        const float slope = 100.0f * static_cast<float>(climb.m_iHeight) / static_cast<float>(std::max(1, climb.m_iLength));
        d.vSplineDescriptions.push_back({0, name, start, top, slope, static_cast<float>(climb.m_iHeight), slope * 1.4f});
        const bool atFinish = stage.m_bMountainFinish && c + 1 == stage.m_vecClimbs.size();
        if (!atFinish && !timeTrial)
            along.push_back({top, CTSprintType_SprintMountain, climb.m_iCategory, name});
    }
    std::stable_sort(along.begin(), along.end(), [](const StageDataFile_Sprint& a, const StageDataFile_Sprint& b) {
        return a.fPosition < b.fPosition;
    });
    d.vSprints.insert(d.vSprints.end(), along.begin(), along.end());
    d.oFinish = StageDataFile_Sprint{route, stage.m_bMountainFinish && !timeTrial ? CTSprintType_FinishMountain
                                                                                  : CTSprintType_FinishFlat,
                                     FinishCategory(stage), "Finish"};
    d.fHeightDifference = heights;

    for (size_t c = 0; c < stage.m_vecCobbles.size(); ++c)
    {
        const WorldGen_SCobbles& sector = stage.m_vecCobbles[c];
        const float start = static_cast<float>(sector.m_iStart) / 10.0f;
        const float end = static_cast<float>(sector.m_iEnd) / 10.0f;
        const std::string name = String_Printf("Sector %d", static_cast<int>(c + 1));
        d.vCobblestones.push_back({name, sector.m_iDifficulty, start, end});
        d.vSplineDescriptions.push_back({3, name, start, end, 0.0f, static_cast<float>(sector.m_iDifficulty), 0.0f});
    }
    return d;
}

WorldGen_SStage WorldGen_DefaultStage()
{
    WorldGen_SStage stage;
    stage.m_sFile = "Stage0";
    stage.m_sName = "Stage0";
    stage.m_iStages = 2; // a stage of a tour: a flat stage finish
    stage.m_iLength = 150000;
    stage.m_iBaseAltitude = 100;
    stage.m_iSprint = 75000;
    return stage;
}

bool WorldGen_WriteStages(const WorldGen_CGenerator& generator, const std::string& folder, std::string& error)
{
    const std::string stages = folder + "/" + WORLDGEN_STAGE_FOLDER + "/";
    if (!Platform_CreateDirectories(stages))
    {
        error = "cannot create " + stages;
        return false;
    }
    if (!WriteStage(WorldGen_DefaultStage(), stages, error))
        return false;
    for (const WorldGen_SStage& stage : generator.GetStages())
        if (!WriteStage(stage, stages, error))
            return false;
    return true;
}
