// Skill and progression helpers of the pro cyclist on the fixture world.
#include "career/training/procyclisttools.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "manager_test_support.h"

#include <gtest/gtest.h>

namespace
{
class ProCyclistToolsTest : public twkmanager::WorldTest
{
protected:
    ProCyclistToolsTest()
    {
        DBS_CAccessor(m_poWorld.get(), DYN_procyclist).AddRow(EROW_Key, 1);
        DBS_CAccessor(m_poWorld.get(), GAM_career_data).AddRow(EROW_Key, ProCyclistTools::s_iPropointsKey);
        DBS_CAccessor(m_poWorld.get(), DYN_procyclist_skilltree).AddRow(EROW_Key, 4);
    }
    void SetXp(int32_t xp) { DBS_CAccessor(m_poWorld.get(), DYN_procyclist_value_i_xp).iSet(EROW_Index, 0, xp); }
    void SetSkill(int32_t level) { DBS_CAccessor(m_poWorld.get(), DYN_procyclist_skilltree_value_i_level).iSet(EROW_Key, 4, level); }
    float Propoints() { return static_cast<float>(DBS_CAccessor(m_poWorld.get(), GAM_career_data_value).iGet(EROW_Key, 8)); }
};
} // namespace

TEST_F(ProCyclistToolsTest, LevelsFromXp)
{
    struct Case { int32_t xp, level, inside; };
    for (const Case& c : std::initializer_list<Case>{{0, 1, 0}, {49, 1, 49}, {50, 2, 0}, {1049, 6, 299}, {1050, 7, 0},
                                                     {10049, 36, 299}, {10050, 37, 0}, {12000, 37, 1950}})
    {
        SCOPED_TRACE(c.xp);
        SetXp(c.xp);
        EXPECT_EQ(c.level, ProCyclistTools::GetProCyclistLevel(0));
        EXPECT_EQ(c.inside, ProCyclistTools::GetProCyclistLevelXp(0));
    }
    EXPECT_EQ(0, ProCyclistTools::GetProCyclistLevelCost(37));
    EXPECT_EQ(300, ProCyclistTools::GetProCyclistLevelCost(7));
    EXPECT_EQ(250, ProCyclistTools::GetProCyclistLevelCost(5));
}

TEST_F(ProCyclistToolsTest, CharacteristicGainLevels)
{
    for (int32_t level : {1, 2, 3, 4, 5, 6, 8, 10, 12, 14, 16, 19, 22, 25, 28, 31, 34, 37})
        EXPECT_TRUE(ProCyclistTools::IsCaracGainLevel(level)) << level;
    for (int32_t level : {7, 9, 11, 13, 15, 17, 18, 38})
        EXPECT_FALSE(ProCyclistTools::IsCaracGainLevel(level)) << level;
}

TEST_F(ProCyclistToolsTest, PassesAndLevels)
{
    struct Case { int32_t passes, level; };
    for (const Case& c : std::initializer_list<Case>{{0, 0}, {1, 6}, {2, 9}, {3, 13}, {4, 17}, {5, 37}})
        EXPECT_EQ(c.level, ProCyclistTools::GetExpectedLevelFromPass(c.passes)) << c.passes;
}

TEST_F(ProCyclistToolsTest, CompetenceIsClamped)
{
    ProCyclistTools::AddProCyclistCompetence(10);
    ProCyclistTools::AddProCyclistCompetence(200);
    EXPECT_EQ(127, ProCyclistTools::GetProCyclistCompetence());
    ProCyclistTools::AddProCyclistCompetence(-300);
    EXPECT_EQ(-128, ProCyclistTools::GetProCyclistCompetence());
}

TEST_F(ProCyclistToolsTest, PropointsBySkillLevel)
{
    EXPECT_EQ(50, ProCyclistTools::GetProCyclistPropoints(8));
    EXPECT_EQ(60, ProCyclistTools::GetProCyclistPropoints(9));
    EXPECT_EQ(500, ProCyclistTools::GetProCyclistPropoints(40));
    // Level 20: 10050 - ... XP for level 20 = 1050 + 13 * 300.
    SetXp(1050 + 13 * 300);
    SetSkill(2);
    ProCyclistTools::UpdateProCyclistPropoints(false);
    EXPECT_FLOAT_EQ(360.0f, Propoints());
    ProCyclistTools::UpdateProCyclistPropoints(true); // + 360 - 320
    EXPECT_FLOAT_EQ(400.0f, Propoints());
    SetSkill(5);
    ProCyclistTools::UpdateProCyclistPropoints(false);
    EXPECT_FLOAT_EQ(180.0f, Propoints());
    EXPECT_TRUE(m_oLog.Contains("skill level out of bound"));
}

TEST_F(ProCyclistToolsTest, RatingFactor)
{
    EXPECT_FLOAT_EQ(0.8f, ProCyclistTools::GetRatingFactor(40));
    EXPECT_FLOAT_EQ(0.9f, ProCyclistTools::GetRatingFactor(100));
    EXPECT_FLOAT_EQ(1.0f, ProCyclistTools::GetRatingFactor(200));
}
