// The season programmes inside the real career on the mini world: built when the career starts
// and again at the year turn, together with the season's calendar.
#include "career/leaders/process_programmaker.h"

#include "career/support/career_harness.h"
#include "database/databaseutility.h"
#include "manager/leaderobjectivemaker.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/regsignal.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
struct SObjectives
{
    std::map<int32_t, std::set<int32_t>> mapLeadersByTeam; // rows of kind 0 with a status
    int32_t iMates = 0;                                     // rows of kind 1
    int32_t iFaults = 0;                                    // rows breaking the table's rules
};

// Reads DYN_cyclist_objective and checks every row against the rules of the table: a leader
// row has a status for each target, within the statuses, on a race of the right period; a
// team-mate names a leader of his own team.
SObjectives ReadObjectives(DBS_CDatabase* _poDatabase)
{
    SObjectives result;
    DBS_CAccessor keys(_poDatabase, DYN_cyclist_objective);
    DBS_CAccessor kinds(_poDatabase, DYN_cyclist_objective_value_i_mate);
    DBS_CAccessor team(_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor races(_poDatabase, STA_race);
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        const int32_t rider = keys.GetRow(row, EROW_Index, EROW_Key);
        bool leader = false;
        for (int32_t period = 0; period < 3; ++period)
        {
            const int32_t target = DatabaseUtility::GetObjectivePeriodFirst(_poDatabase, rider, period);
            const int32_t status = DatabaseUtility::GetObjectivePeriodSecond(_poDatabase, rider, period);
            if (status > 0)
            {
                leader = true;
                if (status > 4 || !races.IsKey(target) || CyclistTools::GetRacePeriod(_poDatabase, target) != period)
                    ++result.iFaults;
            }
            else if (target != 0 && team.iGet(EROW_Key, target) != team.iGet(EROW_Key, rider))
                ++result.iFaults;
        }
        if (kinds.iGet(EROW_Index, row) == 0)
        {
            if (!leader)
                ++result.iFaults;
            result.mapLeadersByTeam[team.iGet(EROW_Key, rider)].insert(rider);
        }
        else
            ++result.iMates;
    }
    return result;
}

int32_t CountTeamRaceRows(DBS_CDatabase* _poDatabase)
{
    return DBS_CAccessor(_poDatabase, DYN_team_race).GetNumRows();
}

TEST(SeasonProgrammesTest, TheCareerPlansLeadersAndTeamMatesAndPlansThemAgainAtTheYearTurn)
{
    twktest::ResetFoundationState();
    {
        twkcareer::CareerHarness career(17);
        DBS_CDatabase* db = &career.Database();
        ASSERT_NE(nullptr, career.Manager().GetModeProcesses().m_poProgramMaker);
        EXPECT_EQ("Program Maker", career.Manager().GetModeProcesses().m_poProgramMaker->GetName());
        career.NewCareer();

        const SObjectives first = ReadObjectives(db);
        EXPECT_EQ(0, first.iFaults);
        // The four professional teams of the mini world (divisions 10 and 11) have leaders:
        // at least the squad table's minimum of 2 for ten riders.
        EXPECT_EQ(4u, first.mapLeadersByTeam.size());
        for (const auto& [team, leaders] : first.mapLeadersByTeam)
        {
            EXPECT_GE(leaders.size(), 2u) << team;
            EXPECT_LE(leaders.size(), 3u) << team;
        }
        EXPECT_GT(first.iMates, 0);

        // A row the year turn must not keep.
        const int32_t stale = DBS_CAccessor(db, DYN_cyclist_objective).GetRow(0, EROW_Index, EROW_Key);
        DBS_CAccessor(db, DYN_cyclist_objective_value_i_mate).iSet(EROW_Key, stale, 7);

        // On 1 May the leaders with programmes have the month's races (race 18 in the mini world).
        career.PlayDays(120);
        DBS_CAccessor programmeRiders(db, DYN_leader_program_fkIDcyclist);
        ASSERT_GT(programmeRiders.GetNumRows(), 0);
        for (int32_t row = 0; row < programmeRiders.GetNumRows(); ++row)
        {
            const int32_t type = DBS_CAccessor(db, DYN_cyclist_fkIDtype_leader).iGet(EROW_Key, programmeRiders.iGet(EROW_Index, row));
            EXPECT_TRUE((type >= 14 && type <= 17) || (type >= 21 && type <= 23)) << type;
            EXPECT_EQ(18, DBS_CAccessor(db, DYN_leader_program_fkIDrace).iGet(EROW_Index, row));
        }
        career.PlayDays(245); // to 1 January of the second season
        EXPECT_EQ(2028, RegSignal_GetCurrentYear::Fire());
        const SObjectives second = ReadObjectives(db);
        EXPECT_EQ(0, second.iFaults);
        EXPECT_EQ(4u, second.mapLeadersByTeam.size());
        EXPECT_GT(second.iMates, 0);
        DBS_CAccessor kinds(db, DYN_cyclist_objective_value_i_mate);
        for (int32_t row = 0; row < kinds.GetNumRows(); ++row)
            EXPECT_NE(7, kinds.iGet(EROW_Index, row));
        // The second season's calendar was built too.
        EXPECT_GT(CountTeamRaceRows(db), 0);
    }
    RegSignal_ResetAll();
    twktest::ResetFoundationState();
}
} // namespace
