// The trainer process on the generated mini world: coach assignment, relation days, the
// training modifier, relations and style wear-off.
#include "career/support/career_harness.h"
#include "career/training/gm2_cgameprocess_trainer.h"
#include "database/ccaracmanager.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "manager/gm2_signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace
{
class TrainerTest : public ::testing::Test
{
protected:
    TrainerTest()
    {
        m_oCareer.NewCareer();
        RegSignal_GetCurrentDate::Connect(m_oDate, this, &TrainerTest::Now);
        RegSignal_GetCyclistAge::Connect(m_oAge, this, &TrainerTest::Age);
    }
    ~TrainerTest() override { cCaracManager::ResetRiderTypeWeightsForTests(); }

    GM2_CGameProcess_Trainer& Trainer() { return *m_oCareer.Manager().GetModeProcesses().m_poTrainer; }
    DBS_CDatabase* Db() { return &m_oCareer.Database(); }
    int32_t Get(int32_t column, int32_t key) { return DBS_CAccessor(Db(), column).iGet(EROW_Key, key); }
    float GetF(int32_t column, int32_t key) { return DBS_CAccessor(Db(), column).fGet(EROW_Key, key); }
    void Set(int32_t column, int32_t key, int32_t value) { DBS_CAccessor(Db(), column).iSet(EROW_Key, key, value); }
    void SetF(int32_t column, int32_t key, float value) { DBS_CAccessor(Db(), column).fSet(EROW_Key, key, value); }
    RegSignalTime Now() { return m_i64Now; }
    int32_t Age(int32_t, int32_t) { return m_iAge; }
    std::vector<int32_t> Keys(int32_t table)
    {
        DBS_CAccessor rows(Db(), table);
        std::vector<int32_t> keys;
        for (int32_t row = 0; row < rows.GetNumRows(); ++row)
            keys.push_back(rows.GetRow(row, EROW_Index, EROW_Key));
        return keys;
    }
    // Puts the first n riders of the world into the user's team (the others out) and keeps the
    // given number of the world's coaches in it.
    void Squad(size_t riders, size_t coaches)
    {
        const int32_t team = m_oCareer.UserTeam();
        const std::vector<int32_t> all = Keys(DYN_cyclist);
        for (size_t i = 0; i < all.size(); ++i)
            Set(DYN_cyclist_fkIDteam, all[i], i < riders ? team : 119);
        const std::vector<int32_t> staff = Keys(DYN_coach);
        for (size_t i = 0; i < staff.size(); ++i)
            Set(DYN_coach_fkIDteam, staff[i], i < coaches ? team : 3);
        Trainer().OnInit();
    }
    int32_t CoachedBy(int32_t coach)
    {
        int32_t n = 0;
        for (int32_t rider : Keys(DYN_cyclist))
            n += Get(DYN_cyclist_fkIDstaff_trainer, rider) == coach ? 1 : 0;
        return n;
    }

    twkcareer::CareerHarness m_oCareer{17};
    int64_t m_i64Now = Timer_CTime::MakeDate(2027, 3, 1);
    int32_t m_iAge = 25;
    RegSignal_GetCurrentDate::Connection m_oDate;
    RegSignal_GetCyclistAge::Connection m_oAge;
};
} // namespace

TEST_F(TrainerTest, EachCoachTakesAtMostEightRidersOfTheUserTeam)
{
    ASSERT_GE(Keys(DYN_cyclist).size(), 17u);
    ASSERT_GE(Keys(DYN_coach).size(), 2u);
    struct Case { size_t riders, coaches; int32_t first, second, without; };
    for (const Case& c : {Case{17, 2, 8, 8, 1}, Case{17, 1, 8, 0, 9}, Case{5, 2, 5, 0, 0}})
    {
        SCOPED_TRACE(c.riders * 10 + c.coaches);
        Squad(c.riders, c.coaches);
        const std::vector<int32_t> staff = Keys(DYN_coach);
        EXPECT_EQ(CoachedBy(staff[0]), c.first);
        EXPECT_EQ(Get(DYN_coach_value_i_num_cyclists, staff[0]), c.first);
        EXPECT_EQ(CoachedBy(staff[1]), c.second);
        int32_t without = 0;
        for (int32_t rider : Keys(DYN_cyclist))
            if (Get(DYN_cyclist_fkIDteam, rider) == m_oCareer.UserTeam() && Get(DYN_cyclist_fkIDstaff_trainer, rider) == 0)
                ++without;
        EXPECT_EQ(without, c.without);
    }
}

TEST_F(TrainerTest, ARelationCountsWholeDaysAndIsKeptForAReassignment)
{
    Squad(1, 1);
    const int32_t rider = Keys(DYN_cyclist)[0];
    const int32_t coach = Keys(DYN_coach)[0];
    ASSERT_EQ(Get(DYN_cyclist_fkIDstaff_trainer, rider), coach);
    const int32_t relation = Trainer().m_fn_iFindRelation(rider, coach);
    ASSERT_NE(relation, 0);
    SetF(DYN_coach_relation_value_f_relation, relation, 73.0f);
    m_i64Now = static_cast<uint32_t>(Get(DYN_coach_relation_value_i_date_start, relation)) + 10 * 86400 + 23 * 3600;
    Trainer().m_fn_vSetCyclistCoach(0, rider, false);
    EXPECT_EQ(Get(DYN_cyclist_fkIDstaff_trainer, rider), 0);
    EXPECT_EQ(Get(DYN_coach_relation_value_i_days, relation), 10);
    EXPECT_EQ(Get(DYN_coach_value_i_num_cyclists, coach), 0);
    const size_t rows = Keys(DYN_coach_relation).size();
    Trainer().m_fn_vSetCyclistCoach(coach, rider, true);
    EXPECT_EQ(Keys(DYN_coach_relation).size(), rows);
    EXPECT_EQ(GetF(DYN_coach_relation_value_f_relation, relation), 73.0f);
    EXPECT_EQ(Get(DYN_coach_value_i_num_cyclists, coach), 1);
}

TEST_F(TrainerTest, TheCoachModifiesTheWeeklySlope)
{
    Squad(1, 1);
    const int32_t rider = Keys(DYN_cyclist)[0];
    const int32_t coach = Keys(DYN_coach)[0];
    const int32_t relation = Trainer().m_fn_iFindRelation(rider, coach);
    Set(DYN_cyclist_value_i_progression_ages, rider, 25454); // age 25: zone 0
    Set(DYN_coach_value_i_level, coach, 3);
    Set(DYN_coach_value_i_style, coach, 0);
    struct Case { float relation; int32_t age, level, style; float modifier; };
    for (const Case& c : {Case{80, 25, 3, 0, 0.2f}, Case{100, 25, 3, 0, 0.2f}, Case{40, 25, 3, 0, 0.0f}, Case{0, 25, 3, 0, -0.2f},
                          Case{80, 27, 1, 0, 0.05f}, Case{80, 37, 2, 1, -0.05f}, Case{80, 25, 1, 2, -0.2f}})
    {
        SCOPED_TRACE(c.relation * 1000 + c.age * 10 + c.level);
        SetF(DYN_coach_relation_value_f_relation, relation, c.relation);
        Set(DYN_coach_value_i_level, coach, c.level);
        Set(DYN_coach_value_i_style, coach, c.style);
        m_iAge = c.age;
        EXPECT_NEAR(Trainer().GetCoachTrainingModifier(0.5f, rider, coach), 0.5f + c.modifier, 1e-5f);
    }
    EXPECT_NEAR(Trainer().GetCoachTrainingModifier(0.5f, rider, 0), -0.1f, 1e-6f);
    EXPECT_NEAR(Trainer().GetCoachTrainingModifier(0.5f, rider, Keys(DYN_coach).back()), -0.1f, 1e-6f); // no relation
}

TEST_F(TrainerTest, ASameStyleRelationMovesWithTheRiderAndTheCoachLoad)
{
    Squad(1, 1);
    const int32_t rider = Keys(DYN_cyclist)[0];
    const int32_t coach = Keys(DYN_coach)[0];
    const int32_t relation = Trainer().m_fn_iFindRelation(rider, coach);
    Set(DYN_coach_value_i_style, coach, 1);
    struct Case { float before; int32_t load; float after; };
    for (const Case& c : {Case{70, 8, 69.6f}, Case{70, 13, 70.0f}, Case{60.2f, 8, 59.8f}, Case{100, 1, 99.6f}})
    {
        SCOPED_TRACE(c.before * 100 + c.load);
        Set(DYN_cyclist_value_i_maturity, rider, 1030); // style 1, personal number 30
        Set(DYN_coach_value_i_num_cyclists, coach, c.load);
        SetF(DYN_coach_relation_value_f_relation, relation, c.before);
        Trainer().m_fn_vUpdateRelations();
        EXPECT_NEAR(GetF(DYN_coach_relation_value_f_relation, relation), c.after, 1e-4f);
        // Falling below 60 posts a news and sets the style-change flag.
        EXPECT_EQ(Get(DYN_cyclist_value_i_maturity, rider), c.before >= 60 && c.after < 60 ? 1130 : 1030);
    }
}

// A coach level above 4 would divide the style-change chance by zero or a negative number.
TEST_F(TrainerTest, AStyleChangeIsBoundedWhateverTheCoachLevel)
{
    Squad(1, 1);
    const int32_t rider = Keys(DYN_cyclist)[0];
    const int32_t coach = Keys(DYN_coach)[0];
    const int32_t relation = Trainer().m_fn_iFindRelation(rider, coach);
    Set(DYN_coach_value_i_style, coach, 0);
    m_iAge = 24;
    struct Case { int32_t level, maturity, age; bool changes; };
    for (const Case& c : {Case{5, 2099, 24, true}, Case{9, 2099, 24, true}, Case{4, 2050, 24, false},
                          Case{4, 2099, 31, false}, Case{1, 99, 24, false}})
    {
        SCOPED_TRACE(c.level * 10000 + c.maturity);
        Set(DYN_coach_value_i_level, coach, c.level);
        Set(DYN_cyclist_value_i_maturity, rider, c.maturity);
        SetF(DYN_coach_relation_value_f_relation, relation, 90.0f);
        m_iAge = c.age;
        Trainer().m_fn_vUpdateRelations();
        const int32_t style = Get(DYN_cyclist_value_i_maturity, rider) / 1000;
        // The chance is drawn: a possible change lowers the style by one at most.
        if (c.changes)
            EXPECT_TRUE(style == c.maturity / 1000 || style == c.maturity / 1000 - 1) << style;
        else
            EXPECT_EQ(style, c.maturity / 1000);
        EXPECT_TRUE(std::isfinite(GetF(DYN_coach_relation_value_f_relation, relation)));
        EXPECT_GE(GetF(DYN_coach_relation_value_f_relation, relation), 0.0f);
        EXPECT_LE(GetF(DYN_coach_relation_value_f_relation, relation), 100.0f);
    }
}

TEST_F(TrainerTest, TheInterSeasonTakesCoachesFromRidersWhoLeftTheTeam)
{
    Squad(3, 1);
    const int32_t rider = Keys(DYN_cyclist)[0];
    const int32_t coach = Keys(DYN_coach)[0];
    ASSERT_EQ(Get(DYN_coach_value_i_num_cyclists, coach), 3);
    Set(DYN_cyclist_fkIDteam, rider, 119);
    Trainer().OnInterSeason();
    EXPECT_EQ(Get(DYN_cyclist_fkIDstaff_trainer, rider), 0);
    EXPECT_EQ(Get(DYN_coach_value_i_num_cyclists, coach), 2);
}
