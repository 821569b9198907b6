// The stage facts read from the mini world's stage-data files.
#include "race_fixture.h"

#include "stage/ctstagedata.h"
#include "stage/stagedatafile.h"

namespace
{
using namespace racetest;

TEST(StageFactsTest, FactsOfGeneratedStageFilesAndTheProvider)
{
    const std::string folder = std::string(TWK_WORLD_MINI_DIR) + "/QZ_Stages/";
    std::map<int32_t, CTSmartPointer<CTStageData>> loaded;
    for (const auto& [stage, file] : {std::pair{1004, "BelelloCobbles_2027"}, {1041, "TourofMontezza_01_2027"}})
    {
        std::string error;
        ASSERT_TRUE(StageDataFile_Load(folder + file + ".cds", loaded[stage], error)) << error;
    }
    GM2_CStageDataProvider provider([&](int32_t stage) -> const CTStageData* {
        auto it = loaded.find(stage);
        return it == loaded.end() ? nullptr : it->second.Get();
    });
    const std::optional<GM2_SStageFacts> cobbles = provider.GetStageFacts(1004);
    ASSERT_TRUE(cobbles.has_value());
    const CTStageData& data = *loaded[1004].Get();
    EXPECT_EQ(data.strName, cobbles->sName);
    EXPECT_EQ(data.iReliefType, cobbles->iRelief);
    EXPECT_EQ(data.GetStageType(), cobbles->iStageType);
    EXPECT_FLOAT_EQ(data.fLength, cobbles->fLength);
    EXPECT_GT(cobbles->fLength, 0.0f);
    EXPECT_GE(cobbles->iCobbleLevel, 1); // the mini world's cobbled classic
    EXPECT_GT(cobbles->iCobbleSectors, 0);
    EXPECT_EQ(data.GetStat(1), cobbles->fStat1);
    const std::optional<GM2_SStageFacts> mountain = provider.GetStageFacts(1041);
    ASSERT_TRUE(mountain.has_value());
    EXPECT_EQ(0, mountain->iCobbleSectors);
    EXPECT_FALSE(provider.GetStageFacts(9999).has_value());
}
}
