// The race roster process of the single-race mode: automatic rosters, withdrawals, and the
// single-race mode with a start-list file (mod content: unknown rider ids are skipped).
#include "career/race/gm2_cgameprocess_rosterrace.h"
#include "race_fixture.h"

#include "foundation/folder_provider.h"

#include <fstream>

namespace
{
using namespace racetest;


class RosterRaceTest : public RaceDayTest
{
protected:
    void StartRace()
    {
        Start(GM2_CAbstractGameManager::GAMEMODE_RACE);
        m_poRoster = Add(std::make_unique<GM2_CGameProcess_RosterRace>(m_poManager.get()));
        // The roster process runs first on prepare-race, before registration and the slots.
        Disconnect(m_poUpdate->m_oOnPrepareRace, m_poManager->m_oSignalPrepareRace);
        Disconnect(m_poEngine->m_oOnPrepareRace, m_poManager->m_oSignalPrepareRace);
        Connect(m_poRoster->m_oOnPrepareRace, m_poManager->m_oSignalPrepareRace);
        Connect(m_poUpdate->m_oOnPrepareRace, m_poManager->m_oSignalPrepareRace);
        Connect(m_poEngine->m_oOnPrepareRace, m_poManager->m_oSignalPrepareRace);
    }
    void SetLeaderType(int32_t _iTeam, int32_t _iType)
    {
        for (int32_t rider : TeamRiders(_iTeam))
            DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDtype_leader).iSet(EROW_Key, rider, _iType);
    }
    GM2_CGameProcess_RosterRace* m_poRoster = nullptr;
};

TEST_F(RosterRaceTest, CandidatesFillTheRosterAndATeamWithoutRidersIsWithdrawn)
{
    StartRace();
    for (int32_t team : {1, 2})
        m_poManager->m_fn_iAddInvitationState(team, 18, 3, 0.0f);
    SetLeaderType(1, 25); // candidates
    SetLeaderType(2, 12); // never rostered
    twktest::CapturedLog log;
    m_poManager->m_oSignalPrepareRace.Emit(18);
    const GM2_CRoster one = GM2_GetRaceRoster(18, 1);
    EXPECT_EQ(8, one.m_fn_iGetNumCyclists());
    for (int32_t rider : one.GetSet())
        EXPECT_EQ(18, RiderRace(rider));
    EXPECT_EQ(0, GM2_GetRaceRoster(18, 2).m_fn_iGetNumCyclists());
    EXPECT_EQ(6, m_poManager->m_fn_iGetInvitationState(2, 18));
    EXPECT_TRUE(log.Contains("Not enough cyclists to complete the team in the roster!"));
}

TEST_F(RosterRaceTest, UsersOwnRiderAndFixedRacesComeFirstAndOverflowIsReported)
{
    StartRace();
    m_poManager->m_fn_iAddInvitationState(1, 18, 3, 0.0f);
    SetLeaderType(1, 25);
    const std::vector<int32_t> riders = TeamRiders(1);
    DBS_CAccessor profile(&m_oDatabase, GAM_user_profile);
    const int32_t key = profile.AddRow(EROW_Key, 0);
    DBS_CAccessor(&m_oDatabase, GAM_user_profile_fkIDcyclist).iSet(EROW_Key, key, riders.back());
    DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDtype_leader).iSet(EROW_Key, riders.back(), 12);
    m_poRoster->m_fn_vMakeRaceRosters(18);
    EXPECT_TRUE(GM2_GetRaceRoster(18, 1).m_fn_bHasCyclist(riders.back()));

    // Every rider listed for the race by a fixed list: the last ones examined go out again.
    DBS_CAccessor fixed(&m_oDatabase, STA_roster_listraces);
    for (int32_t rider : riders)
    {
        const int32_t row = fixed.AddRow(EROW_Key, 0);
        DBS_CAccessor(&m_oDatabase, STA_roster_listraces_fkIDcyclist).iSet(EROW_Key, row, rider);
        DBS_CAccessor list(&m_oDatabase, STA_roster_listraces_gene_ilist_fkIDrace);
        list.SetListSize(EROW_Key, row, 1);
        list.iListSet(EROW_Key, row, 0, 18);
    }
    twktest::CapturedLog log;
    m_poRoster->m_fn_vMakeRaceRosters(18);
    const GM2_CRoster roster = GM2_GetRaceRoster(18, 1);
    // The first eight examined stay; the user's own rider is never removed this way.
    EXPECT_EQ(9, roster.m_fn_iGetNumCyclists());
    EXPECT_TRUE(roster.m_fn_bHasCyclist(riders.back()));
    for (size_t i = 0; i < 8; ++i)
        EXPECT_TRUE(roster.m_fn_bHasCyclist(riders[i]));
    EXPECT_TRUE(log.Contains("is overwhelmed with leaders registrations"));
}

TEST_F(RosterRaceTest, SingleRaceWithAStartListFile)
{
    twktest::TempDir folder;
    CStartListFolders folders(folder.Path());
    const FolderProvider* previous = Folder_SetProvider(&folders);
    StartRace();
    for (int32_t team : {1, 2, 3})
        m_poManager->m_fn_iAddInvitationState(team, 18, 3, 0.0f);
    SetLeaderType(3, 25);
    const std::vector<int32_t> one = TeamRiders(1);
    const std::vector<int32_t> two = TeamRiders(2);
    const std::vector<int32_t> three = TeamRiders(3);
    const std::string file = DBS_CAccessor(&m_oDatabase, STA_race_gene_sz_stage_file).szGet(EROW_Key, 18);
    {
        std::ofstream out(folder.Path() + "/" + file + ".xml");
        out << "<startlist>\n<team id=\"1\">";
        // Ten listed for a maximum of eight, an id 0, an id that is no rider, a rider of team 2.
        out << "<rider id=\"0\"/><rider id=\"987654\"/><rider id=\"" << two[0] << "\"/>";
        for (size_t i = 0; i < 9; ++i)
            out << "<rider id=\"" << one[i] << "\"/>";
        out << "</team>\n<team id=\"2\"><rider id=\"0\"/></team>\n<team id=\"1\"><rider id=\"" << one[9] << "\"/></team>\n";
        out << "</startlist>\n";
    }
    RegSignal_UseFileToCreateRaceRoster::Fire(1);
    EXPECT_EQ(1, m_poRoster->GetUseFileToCreateRaceRoster());
    twktest::CapturedLog log;
    m_poManager->m_oSignalPrepareRace.Emit(18);
    Folder_SetProvider(previous);

    // Team 1: the rider of team 2 first, then the first seven of its own; the unknown id skipped.
    const GM2_CRoster roster = GM2_GetRaceRoster(18, 1);
    GM2_CRoster expected;
    expected.m_fn_vAddCyclist(two[0]);
    for (size_t i = 0; i < 7; ++i)
        expected.m_fn_vAddCyclist(one[i]);
    EXPECT_EQ(expected.m_fn_oGetCyclists(), roster.m_fn_oGetCyclists());
    EXPECT_TRUE(log.Contains("start list: rider 987654 does not exist, skipped"));
    EXPECT_FALSE(DBS_CAccessor(&m_oDatabase, DYN_cyclist).IsKey(987654));
    DBS_CAccessor team(&m_oDatabase, DYN_cyclist_fkIDteam);
    EXPECT_EQ(1, team.iGet(EROW_Key, two[0]));
    EXPECT_EQ(119, team.iGet(EROW_Key, one[8])); // listed past the maximum: left without a team
    EXPECT_EQ(119, team.iGet(EROW_Key, one[9])); // only the first element of team 1 counts
    // Team 2: an empty list empties and withdraws it.
    EXPECT_EQ(6, m_poManager->m_fn_iGetInvitationState(2, 18));
    for (size_t i = 1; i < two.size(); ++i)
        EXPECT_EQ(119, team.iGet(EROW_Key, two[i]));
    // Team 3, absent from the file: an automatic roster, its riders stay.
    EXPECT_EQ(8, GM2_GetRaceRoster(18, 3).m_fn_iGetNumCyclists());
    for (int32_t rider : three)
        EXPECT_EQ(3, team.iGet(EROW_Key, rider));
    // The minimum riders per team of the race becomes 1.
    DBS_CAccessor rules(&m_oDatabase, STA_race_rules_fkIDrace);
    const int32_t row = rules.iFind(EROW_Index, 18);
    ASSERT_GE(row, 0);
    EXPECT_EQ(1, DBS_CAccessor(&m_oDatabase, STA_race_rules_value_i_min_cyclists).iGet(EROW_Index, row));
    EXPECT_EQ(8, DBS_CAccessor(&m_oDatabase, STA_race_rules_value_i_max_cyclists).iGet(EROW_Index, row));
}

TEST_F(RosterRaceTest, AMissingOrBrokenFileFallsBackToAutomaticRosters)
{
    twktest::TempDir folder;
    CStartListFolders folders(folder.Path());
    const FolderProvider* previous = Folder_SetProvider(&folders);
    StartRace();
    m_poManager->m_fn_iAddInvitationState(3, 18, 3, 0.0f);
    SetLeaderType(3, 25);
    m_poRoster->SetUseFileToCreateRaceRoster(1);
    m_poRoster->m_fn_vMakeRaceRosters(18); // no file
    EXPECT_EQ(8, GM2_GetRaceRoster(18, 3).m_fn_iGetNumCyclists());
    const std::string file = DBS_CAccessor(&m_oDatabase, STA_race_gene_sz_stage_file).szGet(EROW_Key, 18);
    std::ofstream(folder.Path() + "/" + file + ".xml") << "<startlist><team id=\"3\"><rider id=";
    m_poRoster->m_fn_vMakeRaceRosters(18); // broken file
    EXPECT_EQ(8, GM2_GetRaceRoster(18, 3).m_fn_iGetNumCyclists());
    twktest::CapturedLog log;
    EXPECT_FALSE(m_poRoster->m_fn_bMakeRosterFromFile(nullptr, 18, 3));
    EXPECT_TRUE(log.Contains("Element XML NULL"));
    Folder_SetProvider(previous);
}

TEST_F(RosterRaceTest, WorldChampionshipResetsStatesAndPreselectsEveryNation)
{
    StartRace();
    DBS_CAccessor(&m_oDatabase, DYN_national_team_value_i_ranking).iSetAllRows(3);
    m_poRoster->m_fn_vMakeRaceRosters(175);
    DBS_CAccessor nations(&m_oDatabase, DYN_national_team);
    for (int32_t row = 0; row < nations.GetNumRows(); ++row)
    {
        const int32_t nation = nations.GetRow(row, EROW_Index, EROW_Key);
        EXPECT_EQ(3, GM2_GetRaceRoster(175, nation).m_fn_iGetNumCyclists()) << nation;
        EXPECT_EQ(3, m_poManager->m_fn_iGetInvitationState(nation, 175));
    }
    EXPECT_EQ(2, DBS_CAccessor(&m_oDatabase, DYN_cyclist_value_i_wc_state_class21).iGet(EROW_Index, 0));
}
}
