// The stage-data writer: a description becomes a file the reader gives back unchanged, and a
// description the game could not use is refused with its reason.
#include "stage/ctstagedata.h"
#include "stage/stagedatafile.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
StageDataFile_Description SmallStage()
{
    StageDataFile_Description desc;
    desc.strName = "Stage 3";
    desc.iCountryId = 12;
    desc.iReliefType = EStageReliefType_HILL;
    desc.fLength = 60000.0f;
    desc.vProfile = {10.0f, 12.0f, 14.5f, 13.0f};
    desc.vSprints.push_back({0.0f, CTSprintType_Start, CTSprintCategory_None, "Start"});
    desc.vSprints.push_back({3000.0f, CTSprintType_SprintMountain, CTSprintCategory_Mountain2, "Col"});
    desc.oFinish = StageDataFile_Sprint{6000.0f, CTSprintType_FinishFlat, CTSprintCategory_Hill, "Finish"};
    desc.vCobblestones.push_back({"Sector A", 4, 100.0f, 200.0f});
    desc.vSplineDescriptions.push_back({3, "Sector A", 100.0f, 200.0f, 1.5f, 0.0f, 3.0f});
    desc.vMapMarkers.push_back({10, 20, 2, "Col"});
    desc.aStats = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    return desc;
}
}

TEST(StageDataFile, WrittenFileReadsBack)
{
    twktest::TempDir dir;
    for (const char* name : {"stage.cds", "stage.zces"})
    {
        SCOPED_TRACE(name);
        const std::string path = dir.File(name);
        std::string error;
        ASSERT_TRUE(StageDataFile_Write(path, SmallStage(), error)) << error;
        CTSmartPointer<CTStageData> data;
        ASSERT_TRUE(StageDataFile_Load(path, data, error)) << error;
        EXPECT_EQ(data->strName, "Stage 3");
        EXPECT_EQ(data->iCountryId, 12);
        EXPECT_EQ(data->iReliefType, EStageReliefType_HILL);
        ASSERT_EQ(data->vProfile.size(), 4u);
        EXPECT_EQ(data->vProfile[2].fAltitude, 14.5f);
        ASSERT_EQ(data->vSprints.size(), 3u);
        EXPECT_EQ(data->vSprints[2].iType, CTSprintType_FinishFlat);
        EXPECT_EQ(data->GetStageType(), 1);
        std::string key;
        EXPECT_EQ(data->GetSprintClassificationName(key, 1), "mountain_2");
        EXPECT_EQ(data->vSplineDescriptionsByType[3].size(), 1u);
        ASSERT_EQ(data->vMapMarkers.size(), 1u);
        EXPECT_STREQ(reinterpret_cast<const char*>(data->vMapMarkers[0].aName.data()), "Col");
        EXPECT_EQ(data->fStat6, 6.0f);
    }
}

TEST(StageDataFile, RefusesDescriptionsTheGameCannotUse)
{
    struct Case
    {
        const char* szName;
        std::function<void(StageDataFile_Description&)> fnBreak;
        const char* szError;
    };
    const Case cases[] = {
        {"empty profile", [](auto& d) { d.vProfile.clear(); }, "the profile is empty"},
        {"no finish", [](auto& d) { d.oFinish.reset(); }, "the stage has no finish"},
        {"finish of sprint type", [](auto& d) { d.oFinish->iType = CTSprintType_SprintFlat; }, "the finish has type 5, not 3 or 4"},
        {"finish among sprints", [](auto& d) { d.vSprints[1].iType = CTSprintType_FinishMountain; },
         "sprint 1: a finish goes in the finish, not among the sprints"},
        {"type 13", [](auto& d) { d.vSprints[0].iType = 13; }, "sprint 0: sprint type 13 is not 1..12"},
        {"category 15", [](auto& d) { d.vSprints[0].iCategory = 15; }, "sprint 0: sprint category 15 has no name"},
        {"relief 3", [](auto& d) { d.iReliefType = 3; }, "relief type 3 is not 1, 2 or 4"},
        {"zero length", [](auto& d) { d.fLength = 0.0f; }, "the stage length must be a number above 0"},
        {"marker name", [](auto& d) { d.vMapMarkers[0].strName.assign(101, 'x'); },
         "map marker 0: the name must be at most 100 bytes without a zero byte"},
        {"cobblestone 5", [](auto& d) { d.vCobblestones[0].iDifficulty = 5; },
         "cobblestone sector 0: difficulty must be 1..4 and its ends finite numbers"},
    };
    twktest::TempDir dir;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.szName);
        StageDataFile_Description desc = SmallStage();
        c.fnBreak(desc);
        std::string error;
        EXPECT_FALSE(StageDataFile_Write(dir.File("refused.cds"), desc, error));
        EXPECT_EQ(error, c.szError);
    }
    std::string error;
    CTSmartPointer<CTStageData> data;
    EXPECT_FALSE(StageDataFile_Load(dir.File("refused.cds"), data, error)); // nothing was written
}
