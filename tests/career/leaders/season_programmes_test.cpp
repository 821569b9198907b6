// The season programmes inside the real career on the mini world: built when the career starts
// and again at the year turn, together with the season's calendar; the pro-cyclist's own rider.
#include "career/leaders/process_programmaker.h"

#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "career/support/career_harness.h"
#include "database/databaseutility.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "database/dbs_textformat.h"
#include "foundation/regsignal.h"
#include "manager/gm2_cgamemanager_procyclist.h"
#include "manager/leaderobjectivemaker.h"
#include "support/test_support.h"
#include "world_test_support.h"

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
        twktest::CapturedLog log;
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
        // On 2 January every rider with a first objective has a race there; riders without a
        // team have none and no head start. Riders without race days read 0 race days.
        career.PlayDays(1);
        EXPECT_FALSE(log.Contains("First objective is not a race"));
        EXPECT_FALSE(log.Contains("does not exist in table DYN_cyclist_satisfaction"));
    }
    RegSignal_ResetAll();
    twktest::ResetFoundationState();
}
} // namespace

namespace
{
// In a pro-cyclist career the player's own rider plans his own season: he is neither a leader
// nor a team-mate of his team's programme, but he has his own objectives.
TEST(SeasonProgrammesTest, ThePlayersOwnRiderGetsHisOwnProgrammeOnly)
{
    twktest::ResetFoundationState();
    {
        DBS_CDatabaseData database;
        std::string error;
        ASSERT_TRUE(DBS_BuildFromText(worldtest::Shared("mini").generator->WorldText(), database, error)) << error;
        DBS_CDatabase* db = &database;
        // The best-rated rider of the first division-10 team is the player's.
        int32_t team = 0;
        DBS_CAccessor divisions(db, DYN_team_fkIDdivision);
        for (int32_t row = 0; row < divisions.GetNumRows() && team == 0; ++row)
            if (divisions.iGet(EROW_Index, row) == 10)
                team = divisions.GetRow(row, EROW_Index, EROW_Key);
        int32_t player = 0;
        float best = -1.0f;
        DBS_CAccessor teams(db, DYN_cyclist_fkIDteam);
        for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        {
            const int32_t rider = teams.GetRow(row, EROW_Index, EROW_Key);
            const float rating = DBS_CAccessor(db, DYN_cyclist_value_f_rating).fGet(EROW_Key, rider);
            if (teams.iGet(EROW_Index, row) == team && rating > best)
            {
                best = rating;
                player = rider;
            }
        }
        const int32_t profile = DBS_CAccessor(db, GAM_user_profile).AddRow(EROW_Key, 1);
        DBS_CAccessor(db, GAM_user_profile_fkIDteam).iSet(EROW_Key, profile, team);
        DBS_CAccessor(db, GAM_user_profile_fkIDcyclist).iSet(EROW_Key, profile, player);
        GM2_CGameManager_ProCyclist manager(db);
        manager.m_oSignalInitBeforeTeamSelected.Emit();
        manager.m_oSignalInit.Emit();

        // The fitness process builds the player's own rider apart (he has no profile when the
        // programmes are first made); once he has one, the next build gives him his own.
        EXPECT_FALSE(DBS_CAccessor(db, DYN_cyclist_objective).IsKey(player));
        manager.GetModeProcesses().m_poFitness->m_fn_vAddCyclist(player);
        manager.GetModeProcesses().m_poProgramMaker->MakeSeasonPrograms(false);
        ASSERT_TRUE(DBS_CAccessor(db, DYN_cyclist_objective).IsKey(player));
        int32_t own = 0;
        for (int32_t period = 0; period < 3; ++period)
            own += DatabaseUtility::GetObjectivePeriodSecond(db, player, period) > 0 ? 1 : 0;
        EXPECT_GT(own, 0);
        const SObjectives objectives = ReadObjectives(db);
        EXPECT_EQ(0, objectives.iFaults);
        EXPECT_FALSE(objectives.mapLeadersByTeam.at(team).empty());
        DBS_CAccessor keys(db, DYN_cyclist_objective);
        for (int32_t row = 0; row < keys.GetNumRows(); ++row)
        {
            const int32_t rider = keys.GetRow(row, EROW_Index, EROW_Key);
            for (int32_t period = 0; period < 3; ++period)
                if (DatabaseUtility::GetObjectivePeriodSecond(db, rider, period) == 0)
                    EXPECT_NE(player, DatabaseUtility::GetObjectivePeriodFirst(db, rider, period)) << rider;
        }
        EXPECT_EQ(0, DBS_CAccessor(db, DYN_cyclist_objective_value_i_mate).iGet(EROW_Key, player));
    }
    RegSignal_ResetAll();
    twktest::ResetFoundationState();
}
} // namespace
