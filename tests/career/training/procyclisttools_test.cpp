// Skill and progression helpers of the pro cyclist on the fixture world.
#include "career/fitness/cfitnessprofilecareer.h"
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
    float Propoints() { return DBS_CAccessor(m_poWorld.get(), GAM_career_data_value_f_value).fGet(EROW_Key, 8); }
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

TEST_F(ProCyclistToolsTest, WeeklyFatigueBonusBySkillLevel)
{
    struct Case { int32_t level; float preparation, bonus; };
    for (const Case& c : std::initializer_list<Case>{{0, 100, 9}, {0, 96, 5}, {0, 94, 3.5f}, {0, 86, 0.5f}, {0, 83, 0},
                                                     {1, 100, 7}, {1, 92, 2}, {1, 90, 1.5f}, {2, 98, 4.5f}, {2, 90, 1},
                                                     {2, 86, 0}, {3, 100, 5}, {3, 88, 1}, {4, 100, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.preparation);
        EXPECT_FLOAT_EQ(c.bonus, ProCyclistTools::GetWeeklyFatigueBonus(c.level, c.preparation));
    }
}

TEST_F(ProCyclistToolsTest, TheProCyclistRestsBetterAtTheTopSkillLevel)
{
    struct Shell
    {
        int32_t Mode() { return 2; }
        int32_t User() { return 21; }
        RegSignal_GetGameMode::Connection m_oMode;
        RegSignal_GetUserCyclistID::Connection m_oUser;
    } shell;
    RegSignal_GetGameMode::Connect(shell.m_oMode, &shell, &Shell::Mode);
    RegSignal_GetUserCyclistID::Connect(shell.m_oUser, &shell, &Shell::User);
    DBS_CAccessor(m_poWorld.get(), DYN_procyclist_skilltree).AddRow(EROW_Key, 3);
    struct Case { int32_t rider, skill; float fatigue; };
    for (const Case& c : std::initializer_list<Case>{{21, 3, 15}, {21, 2, 25}, {22, 3, 25}})
    {
        SCOPED_TRACE(testing::Message() << c.rider << " " << c.skill);
        DBS_CAccessor(m_poWorld.get(), DYN_procyclist_skilltree_value_i_level).iSet(EROW_Key, 3, c.skill);
        cFitnessProfileCareer profile(m_poWorld.get(), c.rider, false, nullptr);
        sFitnessWeekState state;
        state.m_fPreparation = 60;
        state.m_fPreparationAtWeekStart = 60;
        state.m_fFatigue = 50;
        state.m_iWeekCharge = 56;
        state.m_aiLastWeeks = {60, 60, 60, 60};
        profile.m_fn_vUpdateWeekState(state);
        EXPECT_FLOAT_EQ(c.fatigue, state.m_fFatigue); // 50 minus the rest of a week at charge 8
    }
}
