// The generated worlds under the game manager: a new career starts on 1 January of the start year
// and its first stage is the season's first stage.
#include "world_test_support.h"

#include "database/dbs_constants.h"
#include "database/dbs_textformat.h"
#include "foundation/regsignal.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <tuple>

namespace
{
class WorldManagerTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        RegSignal_ResetAll();
    }
    void TearDown() override
    {
        RegSignal_ResetAll();
        twktest::ResetFoundationState();
    }
};

TEST_P(WorldManagerTest, ANewCareerStartsWithTheSeasonsFirstStage)
{
    const worldtest::World& world = worldtest::Shared(GetParam());
    // The manager writes into the database: a copy of its own.
    DBS_CDatabaseData database;
    std::string error;
    ASSERT_TRUE(DBS_BuildFromText(world.generator->WorldText(), database, error)) << error;
    const int32_t year = world.sources.m_stProfile.m_iStartYear;

    // The season's first stage: the earliest date, then the smallest key.
    std::tuple<int32_t, int32_t, int32_t> first{13, 32, 0};
    for (const WorldGen_SStage& stage : world.generator->GetStages())
        first = std::min(first, std::make_tuple(stage.m_iMonth, stage.m_iDay, stage.m_iKey));
    ASSERT_NE(0, std::get<2>(first));

    twktest::CapturedLog log;
    GM2_CAbstractGameManager manager(&database, GM2_CAbstractGameManager::GAMEMODE_CAREER, nullptr);
    EXPECT_EQ(year, manager.m_fn_iGetCurrentYear());
    EXPECT_EQ(1, manager.m_fn_iGetCurrentMonth());
    EXPECT_EQ(0, manager.m_fn_iGetCurrentDay());
    manager.m_fn_vSelectStartDate(1, 1, year);
    EXPECT_EQ(std::get<2>(first), manager.m_fn_iGetCurrentStageId());
    EXPECT_EQ(std::get<2>(first) % 1000, manager.m_fn_iGetCurrentRaceId());
    EXPECT_FALSE(log.Contains("there is no race scheduled")) << log.Text();
    EXPECT_FALSE(log.Contains("ASSERT")) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Profiles, WorldManagerTest, ::testing::Values("season", "mini"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
}
