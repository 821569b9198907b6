// The staff process on the generated mini world: salaries and drawn values at the career's start,
// the staff every team receives, the fame band of the user's team and its fallbacks, and the
// contracts that end or are prolonged at the year turn.
#include "career/staff/gm2_cgameprocess_scout.h"
#include "career/staff/gm2_cgameprocess_staff.h"
#include "staff_fixture.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/strings.h"
#include "manager/gm2_signals.h"
#include "manager_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
using Staff = GM2_CGameProcess_Staff;

TEST(StaffSalaryTest, FormulasGiveTheTableValues)
{
    struct SCase
    {
        int32_t m_iKind, m_iA, m_iB, m_iC, m_iSalary;
    };
    const SCase cases[] = {
        {1, 1, 0, 0, 3000},  {1, 1, 1, 0, 2500},  {1, 1, 2, 0, 2000}, // coach: fame, style
        {1, 4, 0, 0, 30000}, {1, 4, 1, 0, 25000}, {1, 4, 2, 0, 20000},
        {3, 1, 1, 0, 2000},  {3, 4, 4, 9, 20900},                      // scout: fame, level, D
        {2, 10, 1000, 0, 8000}, {2, 1, 300, 0, 1000}, {2, 3, 999, 0, 3000}, // physician: talent, h
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.m_iKind << " " << c.m_iA << " " << c.m_iB << " " << c.m_iC);
        const int32_t salary = c.m_iKind == 1   ? Staff::s_fn_iCoachSalary(c.m_iA, c.m_iB)
                               : c.m_iKind == 3 ? Staff::s_fn_iScoutSalary(c.m_iA, c.m_iB, c.m_iC)
                                                : Staff::s_fn_iPhysicianSalary(c.m_iA, c.m_iB);
        EXPECT_EQ(salary, c.m_iSalary);
    }
    EXPECT_EQ(Staff::s_fn_iFameBandOfDivision(10), 3);
    EXPECT_EQ(Staff::s_fn_iFameBandOfDivision(11), 2);
    EXPECT_EQ(Staff::s_fn_iFameBandOfDivision(12), 1);
}

class StaffTest : public stafftest::StaffFixture
{
protected:
    StaffTest() : StaffFixture(11) {}

    std::vector<int32_t> MembersOf(int32_t teamColumn, int32_t table, int32_t team) { return Where(table, teamColumn, team); }
    bool IsU23(int32_t team) { return !Where(DYN_u23_link, DYN_u23_link_fkIDu23team, team).empty(); }
    Staff& Process() { return *m_oCareer.Manager().GetModeProcesses().m_poStaff; }
    // Every member of a kind back into the pool of free staff.
    void FreeAll(int32_t table, int32_t teamColumn)
    {
        for (const int32_t key : Keys(table))
            Set(teamColumn, key, Staff::FREE_STAFF_TEAM);
    }
};

TEST_F(StaffTest, EveryTeamButU23AndFreeGetsTwoCoachesAPhysicianAndAScoutOfItsCountry)
{
    m_oCareer.NewCareer();
    const int32_t user = m_oCareer.UserTeam();
    for (const int32_t team : Keys(DYN_team))
    {
        SCOPED_TRACE(team);
        const bool none = team == Staff::FREE_STAFF_TEAM || IsU23(team);
        const std::vector<int32_t> coaches = MembersOf(DYN_coach_fkIDteam, DYN_coach, team);
        const std::vector<int32_t> physicians = MembersOf(DYN_physician_fkIDteam, DYN_physician, team);
        const std::vector<int32_t> scouts = MembersOf(DYN_scout_fkIDteam, DYN_scout, team);
        if (team == Staff::FREE_STAFF_TEAM)
            continue;
        EXPECT_EQ(coaches.size(), none ? 0u : 2u);
        EXPECT_EQ(physicians.size(), none ? 0u : 1u);
        EXPECT_EQ(scouts.size(), none ? 0u : 1u);
        const int32_t country = Get(DYN_team_fkIDcountry, team);
        const int32_t band = Staff::s_fn_iFameBandOfDivision(Get(DYN_team_fkIDdivision, team));
        const auto check = [&](const std::vector<int32_t>& members, int32_t regionColumn, int32_t fameColumn,
                               int32_t yearColumn) {
            for (const int32_t member : members)
            {
                EXPECT_EQ(RegSignal_GetCountryOfRegion::Fire(Get(regionColumn, member)), country);
                EXPECT_EQ(Get(yearColumn, member), 2027);
                if (team == user)
                {
                    EXPECT_GE(Get(fameColumn, member), band);
                    EXPECT_LE(Get(fameColumn, member), band + 1);
                }
            }
        };
        check(coaches, DYN_coach_fkIDregion, DYN_coach_fkIDfame, DYN_coach_iYearEnd);
        check(physicians, DYN_physician_fkIDregion, DYN_physician_fkIDfame, DYN_physician_iYearEnd);
        check(scouts, DYN_scout_fkIDregion, DYN_scout_fkIDfame, DYN_scout_iYearEnd);
    }
    EXPECT_FALSE(m_oLog.Contains("there are no trainers")) << m_oLog.Text();
    EXPECT_FALSE(m_oLog.Contains("not enough coach")) << m_oLog.Text();
}

TEST_F(StaffTest, DrawnValuesStayInTheirRangesAndMakeTheSalaries)
{
    m_oCareer.NewCareer();
    for (const int32_t coach : Keys(DYN_coach))
    {
        const int32_t style = Get(DYN_coach_value_i_style, coach);
        EXPECT_GE(style, 0);
        EXPECT_LE(style, 2);
        EXPECT_EQ(Get(DYN_coach_iSalary, coach), Staff::s_fn_iCoachSalary(Get(DYN_coach_fkIDfame, coach), style));
    }
    for (const int32_t scout : Keys(DYN_scout))
    {
        const int32_t level = Get(DYN_scout_value_i_level, scout);
        EXPECT_GE(level, 1);
        EXPECT_LE(level, 4);
        EXPECT_TRUE(DBS_CAccessor(Db(), STA_type_rider).IsKey(Get(DYN_scout_fkIDtype_rider, scout)));
        const int32_t d = Get(DYN_scout_iSalary, scout) - Staff::s_fn_iScoutSalary(Get(DYN_scout_fkIDfame, scout), level, 0);
        EXPECT_TRUE(d >= 0 && d <= 900 && d % 100 == 0) << d;
    }
    const std::map<int32_t, std::pair<int32_t, int32_t>> talents = {{4, {7, 10}}, {3, {5, 7}}, {2, {3, 5}}, {1, {1, 3}}};
    for (const int32_t physician : Keys(DYN_physician))
    {
        const auto [low, high] = talents.at(Get(DYN_physician_fkIDfame, physician));
        const int32_t talent = Get(DYN_physician_value_i_talent, physician);
        EXPECT_GE(talent, low);
        EXPECT_LE(talent, high);
        EXPECT_EQ(Get(DYN_physician_iSalary, physician) % 100, 0);
    }
}

// The user's team (division 10) with only free coaches of fame 1 and 2 in the world: the
// warning names its country and any free coach is taken.
TEST_F(StaffTest, UserTeamWithoutCoachOfItsBandTakesAnyFreeCoachAfterAWarning)
{
    const int32_t user = m_oCareer.UserTeam();
    ASSERT_EQ(Get(DYN_team_fkIDdivision, user), 10);
    for (const int32_t coach : Keys(DYN_coach))
        Set(DYN_coach_fkIDfame, coach, 1 + coach % 2);
    Process().m_fn_vAssignStaff(Staff::ESTAFF_Coach, 1);
    EXPECT_TRUE(m_oLog.Contains(String_Printf("there are no trainers from the country %i", Get(DYN_team_fkIDcountry, user))));
    EXPECT_EQ(MembersOf(DYN_coach_fkIDteam, DYN_coach, user).size(), 1u);
}

// In division 12 the band is fame 1 or 2: of free coaches of fame 1, 3 and 4 of the team's country,
// the fame-1 coach is the only one that can be chosen.
TEST_F(StaffTest, UserTeamInDivision12TakesTheFameOneCoach)
{
    const int32_t user = m_oCareer.UserTeam();
    Set(DYN_team_fkIDdivision, user, 12);
    const int32_t country = Get(DYN_team_fkIDcountry, user);
    std::vector<int32_t> own;
    for (const int32_t coach : Keys(DYN_coach))
        if (RegSignal_GetCountryOfRegion::Fire(Get(DYN_coach_fkIDregion, coach)) == country)
            own.push_back(coach);
    ASSERT_GE(own.size(), 3u);
    for (size_t i = 0; i < own.size(); ++i)
        Set(DYN_coach_fkIDfame, own[i], i == 0 ? 1 : 3 + static_cast<int32_t>(i % 2));
    for (int round = 0; round < 5; ++round)
    {
        FreeAll(DYN_coach, DYN_coach_fkIDteam);
        Process().m_fn_vAssignStaff(Staff::ESTAFF_Coach, 1);
        EXPECT_EQ(MembersOf(DYN_coach_fkIDteam, DYN_coach, user), std::vector<int32_t>{own[0]});
    }
    EXPECT_FALSE(m_oLog.Contains("there are no trainers"));
}

// No free physician at all: the assertion is reported and the teams go without.
TEST_F(StaffTest, NoFreeStaffAtAllLeavesTheTeamsWithout)
{
    for (const int32_t physician : Keys(DYN_physician))
        Set(DYN_physician_fkIDteam, physician, 1);
    const std::vector<int32_t> before = MembersOf(DYN_physician_fkIDteam, DYN_physician, 1);
    Process().m_fn_vAssignStaff(Staff::ESTAFF_Physician, 1);
    EXPECT_TRUE(m_oLog.Contains("not enough coach in DB!"));
    EXPECT_EQ(MembersOf(DYN_physician_fkIDteam, DYN_physician, 1), before);
}

// The year turn: the user's staff whose last year has come leave (his coach's riders lose their
// coach, his scout is fired with the scout process told), everybody else's contract runs a year
// longer, free staff included; a contract ending later is left alone.
TEST_F(StaffTest, YearTurnEndsTheUsersContractsAndProlongsTheOthers)
{
    m_oCareer.NewCareer();
    const int32_t user = m_oCareer.UserTeam();
    const std::vector<int32_t> coaches = MembersOf(DYN_coach_fkIDteam, DYN_coach, user);
    const std::vector<int32_t> scouts = MembersOf(DYN_scout_fkIDteam, DYN_scout, user);
    const std::vector<int32_t> physicians = MembersOf(DYN_physician_fkIDteam, DYN_physician, user);
    ASSERT_EQ(coaches.size(), 2u);
    ASSERT_EQ(scouts.size(), 1u);
    // The second coach has a contract to 2028.
    Set(DYN_coach_iYearEnd, coaches[1], 2028);
    std::vector<int32_t> coached;
    for (const int32_t rider : Keys(DYN_cyclist))
        if (Get(DYN_cyclist_fkIDstaff_trainer, rider) == coaches[0])
            coached.push_back(rider);
    ASSERT_FALSE(coached.empty());
    int32_t other = 0;
    for (const int32_t coach : Keys(DYN_coach))
        if (other == 0 && Get(DYN_coach_fkIDteam, coach) != user && Get(DYN_coach_fkIDteam, coach) != Staff::FREE_STAFF_TEAM)
            other = coach;
    ASSERT_NE(other, 0);
    const int32_t free = MembersOf(DYN_coach_fkIDteam, DYN_coach, Staff::FREE_STAFF_TEAM).front();
    const int32_t freeYear = Get(DYN_coach_iYearEnd, free);
    ASSERT_EQ(m_oCareer.Manager().GetModeProcesses().m_poScout->GetUserScouts().size(), 1u);

    Process().ManageContractEnding(2027);

    EXPECT_EQ(Get(DYN_coach_fkIDteam, coaches[0]), Staff::FREE_STAFF_TEAM);
    EXPECT_EQ(Get(DYN_coach_iYearEnd, coaches[0]), 0);
    EXPECT_EQ(Get(DYN_coach_value_i_num_cyclists, coaches[0]), 0);
    for (const int32_t rider : coached)
        EXPECT_EQ(Get(DYN_cyclist_fkIDstaff_trainer, rider), 0);
    EXPECT_EQ(Get(DYN_coach_fkIDteam, coaches[1]), user);
    EXPECT_EQ(Get(DYN_coach_iYearEnd, coaches[1]), 2028);
    EXPECT_EQ(Get(DYN_scout_fkIDteam, scouts[0]), Staff::FREE_STAFF_TEAM);
    EXPECT_EQ(Get(DYN_physician_fkIDteam, physicians[0]), Staff::FREE_STAFF_TEAM);
    EXPECT_TRUE(m_oCareer.Manager().GetModeProcesses().m_poScout->GetUserScouts().empty());
    EXPECT_NE(Get(DYN_coach_fkIDteam, other), Staff::FREE_STAFF_TEAM);
    EXPECT_EQ(Get(DYN_coach_iYearEnd, other), 2028);
    EXPECT_EQ(Get(DYN_coach_iYearEnd, free), freeYear + 1);
}

// The career manager builds both processes under their names.
TEST_F(StaffTest, TheCareerBuildsTheStaffAndScoutProcesses)
{
    const GM2_CModeProcesses& career = m_oCareer.Manager().GetModeProcesses();
    ASSERT_NE(career.m_poStaff, nullptr);
    EXPECT_EQ(career.m_poStaff->GetName(), "Staff");
    EXPECT_TRUE(career.m_poStaff->m_oOnYearTurn.IsLinkedTo(&m_oCareer.Manager().m_oSignalYearTurn));
    ASSERT_NE(career.m_poScout, nullptr);
    EXPECT_EQ(career.m_poScout->GetName(), "Scout");
}
} // namespace
