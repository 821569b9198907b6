// The stage data files of the generated worlds: the database and stage checks find a usable file
// for every stage, and each file reads back as the stage its plan describes.
#include "world_test_support.h"

#include "world/worldgen_stages.h"

#include "database/databasecheck.h"
#include "database/dbs_constants.h"
#include "database/dbs_ctable.h"
#include "database/dbs_cdatabasedata.h"
#include "database/stagecheck.h"
#include "foundation/folder_provider.h"
#include "stage/ctstagedata.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{
class WorldStagesTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        std::string error;
        ASSERT_TRUE(WorldGen_WriteWorld(*World().generator, m_oDir.Path(), error)) << error;
        m_oFolders.folders[FOLDER_DATA_STAGES] = m_oDir.Path() + "/Data/Stages/";
        m_oFolders.folders[FOLDER_QZ_STAGES] = m_oDir.Path() + "/QZ_Stages/";
    }
    void TearDown() override { twktest::ResetFoundationState(); }
    const worldtest::World& World() const { return worldtest::Shared(GetParam()); }

    twktest::TempDir m_oDir;
    twktest::MapFolders m_oFolders;
};

TEST_P(WorldStagesTest, TheModCheckPassesWithEveryStageFound)
{
    twktest::CapturedLog log;
    DatabaseCheck check;
    check.SetFolderProvider(&m_oFolders);
    EXPECT_TRUE(check.CheckMod(World().database.get())) << log.Text();
    EXPECT_FALSE(log.Contains("FAILED")) << log.Text();
    EXPECT_FALSE(log.Contains("not found in files")) << log.Text();
}

TEST_P(WorldStagesTest, EveryStageHasAUsableFileThatReadsBackAsItsPlan)
{
    StageCheck check(World().database.get());
    check.AddStageFolder(m_oFolders.folders[FOLDER_QZ_STAGES]);
    ASSERT_TRUE(check.CheckStageFolder(m_oFolders.folders[FOLDER_QZ_STAGES]));
    DatabaseCheck_CColumn sprintName(World().database.get(), STA_type_sprint_gene_sz_name);
    std::set<std::string> sprintNames;
    for (int32_t row = 0; row < sprintName.GetNumRows(); ++row)
        sprintNames.insert(sprintName.szGet(EROW_Index, row));
    const std::vector<WorldGen_SStage>& stages = World().generator->GetStages();
    ASSERT_FALSE(stages.empty());
    for (const WorldGen_SStage& stage : stages)
    {
        SCOPED_TRACE(stage.m_sFile);
        const size_t split = stage.m_sFile.rfind('_');
        const auto found = check.GetStageFiles().find(stage.m_sFile.substr(0, split));
        ASSERT_NE(check.GetStageFiles().end(), found);
        const auto variant = found->second.find(stage.m_sFile.substr(split + 1));
        ASSERT_NE(found->second.end(), variant);
        EXPECT_FALSE(variant->second.IsEmpty()) << "no usable file";

        CTSmartPointer<CTStageData> data;
        std::string error;
        ASSERT_TRUE(StageDataFile_Load(m_oFolders.folders[FOLDER_QZ_STAGES] + stage.m_sFile + ".cds", data, error))
            << error;
        EXPECT_TRUE(data->HasFinish());
        EXPECT_EQ(stage.m_iType, data->GetStageType());
        EXPECT_FLOAT_EQ(static_cast<float>(stage.m_iLength), data->fLength);
        EXPECT_EQ(stage.m_iRegion, data->iCountryId); // a region key: its climate and country are read through it
        EXPECT_EQ(stage.m_vecCobbles.size(), data->vCobblestones.size());
        // The finish is the last sprint; sprints follow the route.
        ASSERT_FALSE(data->vSprints.empty());
        EXPECT_TRUE(std::is_sorted(data->vSprints.begin(), data->vSprints.end(),
                                   [](const CTStageDataSprint& a, const CTStageDataSprint& b) {
                                       return a.fPosition < b.fPosition;
                                   }));
        // Every sprint but the start has a classification name the sprint type table holds
        // (else the race takes kind 8).
        for (uint32_t s = 1; s < data->vSprints.size(); ++s)
        {
            std::string name;
            data->GetSprintClassificationName(name, s);
            EXPECT_TRUE(sprintNames.count(name)) << "sprint " << s << " classified as '" << name << "'";
        }
    }
    // The default stage is there too.
    EXPECT_TRUE(twktest::ReadFile(m_oFolders.folders[FOLDER_QZ_STAGES] + "Stage0.cds").size() > 0);
    EXPECT_TRUE(twktest::ReadFile(m_oFolders.folders[FOLDER_QZ_STAGES] + "Stage0.zces").size() > 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, WorldStagesTest, ::testing::Values("season", "mini"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
}

namespace
{
// The worlds the build generated (tools/worldgen) load and pass the whole check.
class BuiltWorldTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override { twktest::ResetFoundationState(); }
    void TearDown() override { twktest::ResetFoundationState(); }
};

TEST_P(BuiltWorldTest, LoadsAndPassesTheModCheck)
{
    const std::string folder = GetParam();
    DBS_CDatabaseData database;
    ASSERT_TRUE(database.Load((folder + "/Database/OfficialRelease.wdb").c_str()));
    DBS_CDatabaseData local;
    ASSERT_TRUE(local.Load((folder + "/Database/Local.wdb").c_str()));
    DBS_CDatabaseData users;
    ASSERT_TRUE(users.Load((folder + "/Database/Users.wdb").c_str()));
    twktest::MapFolders folders;
    folders.folders[FOLDER_QZ_STAGES] = folder + "/QZ_Stages/";
    twktest::CapturedLog log;
    DatabaseCheck check;
    check.SetFolderProvider(&folders);
    EXPECT_TRUE(check.CheckMod(&database)) << log.Text();
    EXPECT_FALSE(log.Contains("FAILED")) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Profiles, BuiltWorldTest, ::testing::Values(TWK_WORLD_SEASON_DIR, TWK_WORLD_MINI_DIR),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "season" : "mini");
                         });
}
