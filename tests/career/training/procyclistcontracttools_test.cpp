// The pro cyclist's contract helpers: the offer window by level and contract skill, the tokens of
// a month, a team's strength as the offers see it, and skill use values.
#include "career/training/procyclisttools.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "manager_test_support.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
TEST(ProCyclistContractRanksTest, BestAndWorstRankByLevelAndSkill)
{
    struct SCase
    {
        int32_t iLevel, iSkill, iBest, iWorst;
    };
    const SCase cases[] = {{1, 0, 39, 56},  {4, 3, 30, 56},  {5, 0, 31, 46},  {8, 3, 22, 46},  {9, 1, 19, 35},
                           {13, 3, 10, 31}, {14, 0, 11, 27}, {16, 3, 5, 21},  {17, 1, 7, 20},  {19, 3, 3, 18},
                           {20, 2, 3, 18},  {23, 3, 1, 14},  {24, 0, 1, 18},  {27, 3, 1, 12},  {28, 1, 1, 14},
                           {31, 2, 1, 12},  {32, 0, 1, 14},  {37, 3, 1, 8}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.iLevel << " skill " << c.iSkill);
        EXPECT_EQ(ProCyclistTools::GetProCyclistContractBestRank(c.iLevel, c.iSkill), c.iBest);
        EXPECT_EQ(ProCyclistTools::GetProCyclistContractWorstRank(c.iLevel, c.iSkill), c.iWorst);
    }
    // From level 24 the window starts with the best team whatever the skill level.
    EXPECT_EQ(ProCyclistTools::GetProCyclistContractBestRank(30, 9), 1);
    twktest::CapturedLog log;
    EXPECT_EQ(ProCyclistTools::GetProCyclistContractBestRank(10, 4), 0);
    EXPECT_EQ(ProCyclistTools::GetProCyclistContractWorstRank(10, -1), INT_MAX);
    EXPECT_TRUE(log.Contains("skill level out of bound"));
}

class ProCyclistContractToolsTest : public twkmanager::WorldTest
{
protected:
    ProCyclistContractToolsTest()
    {
        DBS_CAccessor(m_poWorld.get(), DYN_procyclist_skilltree).AddRow(EROW_Key, ProCyclistTools::s_iContractSkill);
    }
    void SetSkill(int32_t _iLevel)
    {
        DBS_CAccessor(m_poWorld.get(), DYN_procyclist_skilltree_value_i_level).iSet(EROW_Key, ProCyclistTools::s_iContractSkill, _iLevel);
    }
};

TEST_F(ProCyclistContractToolsTest, TokensOfAMonthByTheContractSkill)
{
    for (int32_t level = 0; level <= 3; ++level)
    {
        SetSkill(level);
        EXPECT_EQ(ProCyclistTools::GetProCyclistContractTokenCount(), level + 1) << level;
    }
    SetSkill(5);
    twktest::CapturedLog log;
    EXPECT_EQ(ProCyclistTools::GetProCyclistContractTokenCount(), 0);
    EXPECT_TRUE(log.Contains("skill level out of bound"));
    ProCyclistTools::SetSkillUseValue(ProCyclistTools::s_iContractSkill, 3);
    EXPECT_EQ(ProCyclistTools::GetSkillUseValue(ProCyclistTools::s_iContractSkill), 3);
}

// 5 r1 + 4 r2 + 3 r3 + 2 r4 + r5 over the team's five best ratings; fewer riders count what
// they have.
TEST_F(ProCyclistContractToolsTest, ATeamsScoreWeighsItsFiveBestRatings)
{
    DBS_CAccessor keys(m_poWorld.get(), DYN_cyclist_IDcyclist);
    ASSERT_GE(keys.GetNumRows(), 7);
    DBS_CAccessor teams(m_poWorld.get(), DYN_cyclist_fkIDteam);
    DBS_CAccessor ratings(m_poWorld.get(), DYN_cyclist_value_f_rating);
    constexpr int32_t s_iTeam = 4242;
    EXPECT_FLOAT_EQ(ProCyclistTools::GetProCyclistContractTeamScore(s_iTeam), 0.0f);
    const float values[] = {50.0f, 80.0f, 70.0f};
    for (int32_t row = 0; row < 3; ++row)
    {
        teams.iSet(EROW_Index, row, s_iTeam);
        ratings.fSet(EROW_Index, row, values[row]);
    }
    EXPECT_FLOAT_EQ(ProCyclistTools::GetProCyclistContractTeamScore(s_iTeam), 5 * 80.0f + 4 * 70.0f + 3 * 50.0f);
    const float more[] = {90.0f, 10.0f, 60.0f, 75.0f};
    for (int32_t row = 3; row < 7; ++row)
    {
        teams.iSet(EROW_Index, row, s_iTeam);
        ratings.fSet(EROW_Index, row, more[row - 3]);
    }
    EXPECT_FLOAT_EQ(ProCyclistTools::GetProCyclistContractTeamScore(s_iTeam), 5 * 90.0f + 4 * 80.0f + 3 * 75.0f + 2 * 70.0f + 60.0f);
}
} // namespace
