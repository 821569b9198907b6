// The season roster process in a career on the mini world (the career harness): the month turns
// fill the month's rosters within their minimum and maximum, with no rider in two overlapping
// races and no injured rider; the player's team is left to the player.
#include "career/support/career_harness.h"
#include "roster_invariants.h"

#include "career/rosterseason/gm2_cgameprocess_rosterseason.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/timer_ctime.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace
{
class RosterSeasonCareerTest : public ::testing::Test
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
        Random_ResetSharedGenerator();
    }
    // The user team's rosters, as stored.
    static int32_t UserRiders(twkcareer::CareerHarness& _oCareer)
    {
        int32_t riders = 0;
        DBS_CAccessor teams(&_oCareer.Database(), DYN_team_race_fkIDteam);
        DBS_CAccessor list(&_oCareer.Database(), DYN_team_race_ilist_fkIDcyclist);
        for (int32_t row = 0; row < teams.GetNumRows(); ++row)
            if (teams.iGet(EROW_Index, row) == _oCareer.UserTeam())
                riders += list.GetListSize(EROW_Index, row);
        return riders;
    }
    twktest::CapturedLog m_oLog;
};

TEST_F(RosterSeasonCareerTest, EachMonthTurnFillsTheMonthsRostersWithinTheirBoundsWithoutOverlapsOrInjuredRiders)
{
    twkcareer::CareerHarness career(11);
    const int32_t year = DBS_CAccessor(&career.Database(), GAM_config_game_i_starting_year).iGet(EROW_Index, 0);
    career.Manager().m_fn_vSelectStartDate(1, 1, year);
    career.Manager().m_fn_vInitBeforeTeamSelected();
    career.Manager().m_fn_vInit();
    ASSERT_NE(career.Manager().GetModeProcesses().m_poRosterSeason, nullptr);
    int32_t checkedMonths = 0;
    for (int32_t month = 0; month < 6; ++month)
    {
        // Play up to and including the next month turn.
        const int32_t current = career.Manager().GetGameTime().GetMonth();
        while (career.Manager().GetGameTime().GetMonth() == current)
            career.PlayDays(1);
        const Timer_CTime& now = career.Manager().GetGameTime();
        SCOPED_TRACE(now.GetMonth());
        Timer_CTime next(Timer_CTime::MakeDate(now.GetYear(), now.GetMonth() % 12 + 1, 1));
        if (now.GetMonth() == 12)
            next = Timer_CTime(Timer_CTime::MakeDate(now.GetYear() + 1, 1, 1));
        twkrosters::SRosterCheck check;
        check.m_i64From = now.GetTime();
        check.m_i64Until = next.GetTime();
        check.m_bMinimum = true;
        check.m_iUserTeam = career.UserTeam();
        for (const std::string& finding : twkrosters::CheckRosterSizesAndOverlaps(&career.Database(), check))
            ADD_FAILURE() << finding;
        for (const std::string& finding : twkrosters::CheckInjuredRiders(&career.Database(), now.GetTime()))
            ADD_FAILURE() << finding;
        ++checkedMonths;
    }
    EXPECT_EQ(checkedMonths, 6);
    EXPECT_GT(twkrosters::CountFilledRosters(&career.Database()), 0) << "the month turns planned nothing";
    EXPECT_EQ(UserRiders(career), 0) << "the planner assistant is off: the player's rosters are his";
}
}
