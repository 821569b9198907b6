// Race participations, invitations, tournaments and custom start lists.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager_test_support.h"

#include "database/dbs_caccessor.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using twkmanager::Get;
using twkmanager::GetList;
using twkmanager::RowCount;
using twkmanager::Set;
using twkmanager::SetList;

class ParticipationTest : public twkmanager::WorldTest
{
protected:
    ParticipationTest()
    {
        RegSignal_GetRaceCyclistByTeam::Connect(m_oRidersSlot, this, &ParticipationTest::RidersPerTeam);
    }
    int32_t RidersPerTeam(int32_t, int32_t) { return 3; }
    // Teams 5..n of division 10 (the fixture has 1..4 and 119).
    void AddTeams(int32_t last, int32_t division = 10)
    {
        for (int32_t team = 5; team <= last; ++team)
            Set(*m_poWorld, DYN_team_fkIDdivision, team, division);
    }
    // Team ids invited (state 3) to a race, in participation row order.
    std::vector<int32_t> Invited(int32_t race)
    {
        std::vector<int32_t> teams;
        DBS_CAccessor races(m_poWorld.get(), DYN_team_race_fkIDrace);
        for (int32_t row = 0; row < races.GetNumRows(); ++row)
        {
            const int32_t key = races.GetRow(row, EROW_Index, EROW_Key);
            if (races.iGet(EROW_Index, row) == race && Get(*m_poWorld, DYN_team_race_fkIDinvitation_state, key) == 3)
                teams.push_back(Get(*m_poWorld, DYN_team_race_fkIDteam, key));
        }
        return teams;
    }

    RegSignal_GetRaceCyclistByTeam::Connection m_oRidersSlot;
};

TEST_F(ParticipationTest, InvitationStates)
{
    EXPECT_EQ(-1, RegSignal_GetTeamRaceParticipationKey::Fire(1, 10));
    EXPECT_EQ(-1, RegSignal_GetInvitationState::Fire(1, 10));
    RegSignal_ChangeInvitationState::Fire(1, 10, 2);
    const int32_t key = RegSignal_GetTeamRaceParticipationKey::Fire(1, 10);
    ASSERT_GT(key, 0);
    EXPECT_EQ(2, RegSignal_GetInvitationState::Fire(1, 10));
    EXPECT_FLOAT_EQ(0.0f, DBS_CAccessor(m_poWorld.get(), DYN_team_race_value_f_interest).fGet(EROW_Key, key));
    RegSignal_ChangeInvitationState::Fire(1, 10, 5);
    EXPECT_EQ(key, RegSignal_GetTeamRaceParticipationKey::Fire(1, 10));
    EXPECT_EQ(5, RegSignal_GetInvitationState::Fire(1, 10));
    EXPECT_EQ(1, RowCount(*m_poWorld, DYN_team_race));
    const int32_t added = RegSignal_AddInvitationState::Fire(2, 10, 1, 0.75f);
    EXPECT_NE(key, added);
    EXPECT_FLOAT_EQ(0.75f, DBS_CAccessor(m_poWorld.get(), DYN_team_race_value_f_interest).fGet(EROW_Key, added));
}

TEST_F(ParticipationTest, RostersByValue)
{
    const GM2_CyclistIdList roster{11, 12};
    RegSignal_SetTeamRoster::Fire(10, 1, &roster); // no participation row: nothing
    EXPECT_TRUE(RegSignal_GetTeamRoster::Fire(10, 1).empty());
    RegSignal_ChangeInvitationState::Fire(1, 10, 3);
    RegSignal_SetTeamRoster::Fire(10, 1, &roster);
    EXPECT_TRUE(m_oLog.Contains("not enough cyclists in roster for race Tour of the Vales..."));
    const GM2_CyclistIdList first = RegSignal_GetTeamRoster::Fire(10, 1);
    EXPECT_EQ(roster, first);
    const int32_t key = RegSignal_GetTeamRaceParticipationKey::Fire(1, 10);
    const GM2_CyclistIdList longer{13, 0, 14, 12};
    RegSignal_SetParticipationRoster::Fire(key, &longer);
    EXPECT_EQ(longer, GetList(*m_poWorld, DYN_team_race_ilist_fkIDcyclist, key));
    EXPECT_EQ((GM2_CyclistIdList{13, 14, 12}), RegSignal_GetParticipationRoster::Fire(key));
    EXPECT_TRUE(m_oLog.Contains("not a valid cyclist"));
    EXPECT_EQ(roster, first) << "an earlier answer is the caller's own copy";
    EXPECT_TRUE(RegSignal_GetParticipationRoster::Fire(0).empty());
    m_poManager->m_fn_vClearParticipationRoster(key);
    EXPECT_TRUE(RegSignal_GetParticipationRoster::Fire(key).empty());
}

TEST_F(ParticipationTest, ClearingRemovesParticipationsAndLeaderProgrammes)
{
    RegSignal_ChangeInvitationState::Fire(1, 10, 3);
    Set(*m_poWorld, DYN_leader_program_fkIDcyclist, 1, 11);
    m_poManager->m_fn_vClearParticipations();
    EXPECT_EQ(0, RowCount(*m_poWorld, DYN_team_race));
    EXPECT_EQ(0, RowCount(*m_poWorld, DYN_leader_program));
}

TEST_F(ParticipationTest, ModeZeroInvitesTheListedTeamsUpToTheMaximum)
{
    AddTeams(28);
    std::vector<int32_t> listed;
    for (int32_t team = 28; team >= 4; --team)
        listed.push_back(team);
    SetList(*m_poWorld, STA_race_gene_ilist_fkIDteam, 10, listed); // 25 teams, maximum 22
    RegSignal_InviteTeams::Fire(10, 0, 0);
    EXPECT_EQ(std::vector<int32_t>(listed.begin(), listed.begin() + 22), Invited(10));
    EXPECT_FALSE(m_oLog.Contains("Bad num of selected teams"));
    EXPECT_EQ(10, Get(*m_poWorld, DYN_team_fkIDdivision, 28)) << "value 0 changes no division";
}

TEST_F(ParticipationTest, ModeOneInvitesTheTeamsOfLowestIdSkippingTheFreeTeam)
{
    AddTeams(125);
    Set(*m_poWorld, STA_UCI_class_value_i_max_teams, 1, 18);
    RegSignal_ChangeInvitationState::Fire(7, 20, 3); // another race: cleared first
    RegSignal_InviteTeams::Fire(10, 1, 0);
    std::vector<int32_t> expected;
    for (int32_t team = 1; team <= 18; ++team)
        expected.push_back(team);
    EXPECT_EQ(expected, Invited(10));
    EXPECT_TRUE(Invited(20).empty());
}

TEST_F(ParticipationTest, AValueSetsTheDivisionOfInvitedTeamsAndResetsTheOthers)
{
    AddTeams(30);
    const int32_t divisions[] = {5, 7, 8, 11, 12, 20, 3};
    for (int32_t i = 0; i < 7; ++i)
        Set(*m_poWorld, DYN_team_fkIDdivision, 24 + i, divisions[i]);
    SetList(*m_poWorld, STA_race_gene_ilist_fkIDteam, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    RegSignal_InviteTeams::Fire(10, 0, 9);
    for (int32_t team = 1; team <= 11; ++team)
        EXPECT_EQ(9, Get(*m_poWorld, DYN_team_fkIDdivision, team)) << team;
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(0, Get(*m_poWorld, DYN_team_fkIDdivision, 24 + i)) << 24 + i;
    EXPECT_EQ(3, Get(*m_poWorld, DYN_team_fkIDdivision, 30));
    EXPECT_EQ(0, Get(*m_poWorld, DYN_team_fkIDdivision, 12));
}

TEST_F(ParticipationTest, ModeTwoInvitesBySelection)
{
    AddTeams(12);
    Set(*m_poWorld, DYN_team_value_i_selection, 5, 3);
    Set(*m_poWorld, DYN_team_value_i_selection, 2, 9);
    Set(*m_poWorld, DYN_team_value_i_selection, 119, 99);
    RegSignal_InviteTeams::Fire(10, 2, 0);
    EXPECT_EQ((std::vector<int32_t>{2, 5}), Invited(10));
    EXPECT_EQ(0, Get(*m_poWorld, DYN_team_value_i_selection, 2));
}

TEST_F(ParticipationTest, ANationalRaceInvitesTheTeamsOfTheBestHomeRiders)
{
    AddTeams(12);
    Set(*m_poWorld, STA_race_fkIDUCI_class, 10, 22); // country 2: riders of teams 1 and 2 are home riders
    twkmanager::SetFloat(*m_poWorld, DYN_cyclist_value_f_rating, 21, 99.0f);
    Set(*m_poWorld, DYN_u23_link_fkIDu23team, 1, 1); // team 1 is an under-23 team
    RegSignal_InviteTeams::Fire(10, 0, 0);
    EXPECT_EQ((std::vector<int32_t>{2}), Invited(10));
    EXPECT_EQ(119, Get(*m_poWorld, DYN_cyclist_fkIDteam, 31)); // foreign rider
    EXPECT_EQ(119, Get(*m_poWorld, DYN_cyclist_fkIDteam, 44));
    EXPECT_EQ(1, Get(*m_poWorld, DYN_cyclist_fkIDteam, 11));
    EXPECT_TRUE(m_oLog.Contains("Bad num of selected teams ! 10 <= 1 <= 25"));
}

TEST_F(ParticipationTest, TournamentAndLadderPreparation)
{
    RegSignal_ChangeInvitationState::Fire(4, 30, 2);
    Set(*m_poWorld, DYN_team_value_i_selection, 2, 1);
    Set(*m_poWorld, DYN_team_value_i_selection, 3, 1);
    m_poManager->m_fn_vPrepareTournamentParticipation();
    EXPECT_EQ((std::vector<int32_t>{2, 3}), Invited(10));
    EXPECT_EQ((std::vector<int32_t>{2, 3}), Invited(40));
    EXPECT_EQ(-1, RegSignal_GetInvitationState::Fire(4, 30)) << "earlier participations are removed";
    EXPECT_EQ(7, Get(*m_poWorld, DYN_team_fkIDdivision, 2));
    EXPECT_EQ(0, Get(*m_poWorld, DYN_team_value_i_selection, 3));
    EXPECT_EQ(2, RegSignal_GetNumTeamInDivision::Fire(7));

    Set(*m_poWorld, DYN_team_fkIDdivision, 4, 10);
    Set(*m_poWorld, DYN_team_fkIDdivision, 1, 11);
    m_poManager->m_fn_vPrepareLadderParticipation();
    EXPECT_EQ((std::vector<int32_t>{2, 3, 4}), Invited(10)) << "the ladder keeps earlier participations";
    EXPECT_EQ(7, Get(*m_poWorld, DYN_team_fkIDdivision, 4));
    EXPECT_EQ(0, Get(*m_poWorld, DYN_team_fkIDdivision, 2)) << "not division 10 before the ladder";
    EXPECT_EQ(0, Get(*m_poWorld, DYN_team_fkIDdivision, 1));

    m_poManager->m_fn_vRemoveNonPlayingTeams();
    EXPECT_EQ(1, RowCount(*m_poWorld, DYN_team));
    EXPECT_EQ(4, RowCount(*m_poWorld, DYN_cyclist));
    EXPECT_EQ(4, Get(*m_poWorld, DYN_cyclist_fkIDteam, 41));
}

class StartListTest : public ParticipationTest
{
protected:
    StartListTest()
    {
        m_oFolders.folders[39] = m_oDir.Path() + "/Startlists/";
        std::filesystem::create_directories(m_oDir.Path() + "/Startlists");
        m_poPrevious = Folder_SetProvider(&m_oFolders);
    }
    ~StartListTest() override { Folder_SetProvider(m_poPrevious); }
    void Write(const std::string& xml) { twktest::WriteFile(m_oDir.Path() + "/Startlists/Race10.xml", xml); }

    twktest::TempDir m_oDir;
    twktest::MapFolders m_oFolders;
    const FolderProvider* m_poPrevious = nullptr;
};

TEST_F(StartListTest, CheckCodes)
{
    const struct
    {
        const char* name;
        const char* xml; // null: no file
        int32_t code;
    } cases[] = {
        {"no file", nullptr, 0},
        {"not XML", "<list><team id=", 5254},
        {"a UTF-8 lead byte at the end", "<stist>\xbe\xc3l\xc3l`i\xdd\xdd\xdd\xdd", 5254},
        {"empty root", "<list/>", 5253},
        {"valid", "<list><t id=\"1\"><r id=\"11\"/><r id=\"12\"/></t><t id=\"2\"><r id=\"21\"/></t></list>", 5253},
        {"team without id", "<list><t><r id=\"11\"/></t></list>", 5255},
        {"rider without id", "<list><t id=\"1\"><r/></t></list>", 5255},
        {"unknown team", "<list><t id=\"1\"/><t id=\"77\"/></list>", 5256},
        {"unknown rider in the third team",
         "<list><t id=\"1\"><r id=\"11\"/></t><t id=\"2\"/><t id=\"3\"><r id=\"999\"/></t></list>", 5257},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_oDir.Path() + "/Startlists/Race10.xml");
        if (c.xml)
            Write(c.xml);
        EXPECT_EQ(c.code, m_poManager->m_fn_bCheckXmlCustomStartList(10, nullptr));
    }
}

TEST_F(StartListTest, LoadingWritesTheTeamsAndSizesTheListToThem)
{
    SetList(*m_poWorld, STA_race_gene_ilist_fkIDteam, 10, {9, 9, 9, 9, 9, 9});
    Write("<list><!-- start order --><t id=\"3\"><r id=\"999\"/></t><t id=\"1\"/><t id=\"2\"/></list>");
    EXPECT_EQ(5257, m_poManager->m_fn_bCheckXmlCustomStartList(10, m_poWorld.get()));
    m_poManager->m_fn_vLoadXmlCustomStartList(10);
    EXPECT_EQ((std::vector<int32_t>{3, 1, 2}), GetList(*m_poWorld, STA_race_gene_ilist_fkIDteam, 10));

    Write("<list><t id=\"4\"/><t id=\"77\"/><t id=\"1\"/></list>"); // stops at the unknown team
    m_poManager->m_fn_vLoadXmlCustomStartList(10);
    EXPECT_EQ((std::vector<int32_t>{4}), GetList(*m_poWorld, STA_race_gene_ilist_fkIDteam, 10));

    Write("<list><t><r id=\"11\"/></t><t id=\"2\"/></list>");
    EXPECT_EQ(5255, m_poManager->m_fn_bCheckXmlCustomStartList(10, nullptr));
    m_poManager->m_fn_vLoadXmlCustomStartList(10);
    EXPECT_EQ((std::vector<int32_t>{4}), GetList(*m_poWorld, STA_race_gene_ilist_fkIDteam, 10)) << "nothing written";
    EXPECT_TRUE(m_oLog.Contains("Mauvais Id de team"));
}

TEST_F(StartListTest, ARaceFileNameIsUsedOnlyAsAPlainNameInTheStartListFolder)
{
    // A file the name would reach outside the folder.
    twktest::WriteFile(m_oDir.Path() + "/evil.xml", "<list><t id=\"1\"/></list>");
    const char* names[] = {"../evil", "sub/../../evil", "..\\evil", "/etc/passwd", ""};
    for (const char* name : names)
    {
        SCOPED_TRACE(name);
        twkmanager::SetText(*m_poWorld, STA_race_gene_sz_stage_file, 10, name);
        EXPECT_EQ("", m_poManager->m_fn_sGetCustomStartListPath(10, nullptr));
        EXPECT_EQ(0, m_poManager->m_fn_bCheckXmlCustomStartList(10, nullptr));
        m_poManager->m_fn_vLoadXmlCustomStartList(10);
        EXPECT_TRUE(GetList(*m_poWorld, STA_race_gene_ilist_fkIDteam, 10).empty());
    }
    EXPECT_TRUE(m_oLog.Contains("is not a plain file name"));
}

TEST_F(StartListTest, WithoutADatabaseTheCheckAnswersZero)
{
    RegSignal_SetGameDatabase::Fire(nullptr);
    EXPECT_EQ(0, m_poManager->m_fn_bCheckXmlCustomStartList(10, nullptr));
    EXPECT_TRUE(m_oLog.Contains("Null database"));
    RegSignal_SetGameDatabase::Fire(m_poWorld.get());
}
}
