// World-championship preselection and the yearly cycle of the process "Choose WorldChampionship".
#include "career/race/gm2_cgameprocess_chooseworldchampionship.h"
#include "race_fixture.h"

namespace
{
using namespace racetest;
using WC = GM2_CGameProcess_ChooseWorldChampionship;

class WorldChampionshipTest : public RaceDayTest
{
protected:
    void StartWC(int32_t _iMode = GM2_CAbstractGameManager::GAMEMODE_CAREER)
    {
        Start(_iMode);
        m_poWC = Add(std::make_unique<WC>(m_poManager.get()));
    }
    // The riders of a nation, best hill criterion first (race 175 is hilly in the fixture).
    std::vector<int32_t> Ranked(int32_t _iNation)
    {
        std::vector<std::pair<float, int32_t>> ranking;
        DBS_CAccessor ids(&m_oDatabase, DYN_cyclist_IDcyclist);
        for (int32_t row = 0; row < ids.GetNumRows(); ++row)
        {
            const int32_t rider = ids.GetRow(row, EROW_Index, EROW_Key);
            if (GM2_GetCyclistNation(&m_oDatabase, rider) == _iNation)
                ranking.emplace_back(*WC::s_fn_fGetCriterion(20, 2, rider), rider);
        }
        std::stable_sort(ranking.begin(), ranking.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<int32_t> riders;
        for (const auto& entry : ranking)
            riders.push_back(entry.second);
        return riders;
    }
    int32_t State(int32_t _iRider) { return DBS_CAccessor(&m_oDatabase, DYN_cyclist_value_i_wc_state_class20).iGet(EROW_Key, _iRider); }
    WC* m_poWC = nullptr;
};

TEST_F(WorldChampionshipTest, NumberOfPreselectedRiders)
{
    StartWC();
    DBS_CAccessor places(&m_oDatabase, DYN_national_team_value_i_ranking);
    for (const auto& [value, final, expected] : {std::tuple{6, 0, 9}, {5, 0, 8}, {6, 1, 6}, {5, 1, 5}})
    {
        places.iSet(EROW_Key, 1, value);
        EXPECT_EQ(expected, WC::s_fn_iGetNumPreselection(&m_oDatabase, 1, 175, final)) << value << " " << final;
    }
}

TEST_F(WorldChampionshipTest, RefusalsWidenTheWindowAndStatesCountWithoutAsking)
{
    StartWC();
    DBS_CAccessor(&m_oDatabase, DYN_national_team_value_i_ranking).iSet(EROW_Key, 1, 2); // target 3
    const std::vector<int32_t> ranked = Ranked(1);
    ASSERT_GE(ranked.size(), 6u);
    DBS_CAccessor state(&m_oDatabase, DYN_cyclist_value_i_wc_state_class20);
    state.iSetAllRows(0);
    state.iSet(EROW_Key, ranked[1], 5); // passed over, not counted
    state.iSet(EROW_Key, ranked[2], 3); // counts without being asked
    std::vector<int32_t> asked;
    twktest::SignalAnswer<RegSignal_WCCyclistAcceptPreselect> answer([&](int32_t rider, int32_t) {
        asked.push_back(rider);
        return rider == ranked[0] ? 1 : 4; // the best refuses
    });
    WC::s_fn_vPreselectNation(&m_oDatabase, 1, 175, 0);
    EXPECT_EQ((std::vector<int32_t>{ranked[0], ranked[3], ranked[4]}), asked);
    EXPECT_EQ(1, State(ranked[0]));
    EXPECT_EQ(4, State(ranked[3]));
    GM2_CRoster expected;
    for (size_t i : {2u, 3u, 4u})
        expected.m_fn_vAddCyclist(ranked[i]);
    EXPECT_EQ(expected.m_fn_oGetCyclists(), GM2_GetRaceRoster(175, 1).m_fn_oGetCyclists());
    EXPECT_EQ(3, m_poManager->m_fn_iGetInvitationState(1, 175));

    // A later preselection asks the riders who accepted again, never the one who refused.
    asked.clear();
    WC::s_fn_vPreselectNation(&m_oDatabase, 1, 175, 0);
    EXPECT_EQ(std::find(asked.begin(), asked.end(), ranked[0]), asked.end());
    EXPECT_NE(std::find(asked.begin(), asked.end(), ranked[3]), asked.end());
}

TEST_F(WorldChampionshipTest, ThePlayersRiderIsAlwaysTakenAndAnUnknownReliefRanksNobody)
{
    StartWC();
    DBS_CAccessor(&m_oDatabase, DYN_national_team_value_i_ranking).iSet(EROW_Key, 1, 2);
    const std::vector<int32_t> ranked = Ranked(1);
    DBS_CAccessor(&m_oDatabase, DYN_cyclist_value_i_wc_state_class20).iSet(EROW_Key, ranked[1], 1);
    twktest::SignalAnswer<RegSignal_GetUserCyclistID> me([&] { return ranked[1]; });
    twktest::SignalAnswer<RegSignal_WCCyclistAcceptPreselect> answer([](int32_t, int32_t) { return 4; });
    WC::s_fn_vPreselectNation(&m_oDatabase, 1, 175, 0);
    EXPECT_TRUE(GM2_GetRaceRoster(175, 1).m_fn_bHasCyclist(ranked[1]));
    const int32_t key = m_poManager->m_fn_iGetTeamRaceParticipationKey(1, 175);
    EXPECT_EQ(1, DBS_CAccessor(&m_oDatabase, DYN_team_race_fkIDsubscription_state).iGet(EROW_Key, key));

    m_oStages.m_mapFacts[1175].iRelief = 3;
    WC::s_fn_vPreselectNation(&m_oDatabase, 2, 175, 0);
    EXPECT_EQ(3, m_poManager->m_fn_iGetInvitationState(2, 175)); // entered, with an empty roster
    EXPECT_EQ(0, GM2_GetRaceRoster(175, 2).m_fn_iGetNumCyclists());
}

TEST_F(WorldChampionshipTest, AcceptanceFromSeasonGoalsAndAnswerTexts)
{
    StartWC();
    const int32_t rider = TeamRiders(1).front();
    EXPECT_EQ(4, RegSignal_WCCyclistAcceptPreselect::Fire(rider, 175)); // no season row
    DBS_CAccessor seasons(&m_oDatabase, DYN_cyclist_season);
    const int32_t season = seasons.AddRow(EROW_Key, 0);
    DBS_CAccessor(&m_oDatabase, DYN_cyclist_fkIDcyclist_season).iSet(EROW_Key, rider, season);
    DBS_CAccessor(&m_oDatabase, DYN_cyclist_season_gene_b_goal5).iSet(EROW_Key, season, 1);
    EXPECT_EQ(4, RegSignal_WCCyclistAcceptPreselect::Fire(rider, 175));
    EXPECT_EQ(1, RegSignal_WCCyclistAcceptPreselect::Fire(rider, 248)); // goal 6 not set
    twktest::CapturedLog log;
    EXPECT_EQ(1, RegSignal_WCCyclistAcceptPreselect::Fire(rider, 18));
    EXPECT_TRUE(log.Contains("not a world championship race : 18"));
    for (int32_t i = 0; i < 30; ++i)
    {
        const int32_t yes = RegSignal_WCCyclistAnswer::Fire(4);
        const int32_t no = RegSignal_WCCyclistAnswer::Fire(1);
        EXPECT_TRUE(yes >= 10513 && yes <= 10515) << yes;
        EXPECT_TRUE(no >= 10516 && no <= 10518) << no;
    }
}

TEST_F(WorldChampionshipTest, ThirtiethOfJanuaryResetsStatesAndGivesTheCareerPlayerANation)
{
    StartWC();
    SetHumanTeam(1);
    int32_t national = 0;
    twktest::SignalAnswer<RegSignal_GetUserTeamID> team([] { return 1; });
    twktest::SignalAnswer<RegSignal_GetUserNationalTeamID> get([&] { return national; });
    twktest::SignalAnswer<RegSignal_SetUserNationalTeamID> set([&](int32_t n) { national = n; });
    // Every rider of team 1 of the team's own nation: that nation is given and entered.
    const int32_t a = DBS_CAccessor(&m_oDatabase, DYN_team_fkIDcountry, STA_country_fkIDnational_team).iGet(EROW_Key, 1);
    ASSERT_NE(0, a);
    DBS_CAccessor region(&m_oDatabase, DYN_cyclist_fkIDregion);
    int32_t home = 0;
    for (int32_t row = 0; row < region.GetNumRows(); ++row)
        if (GM2_GetCyclistNation(&m_oDatabase, region.GetRow(row, EROW_Index, EROW_Key)) == a)
            home = region.iGet(EROW_Index, row);
    for (int32_t rider : TeamRiders(1))
        region.iSet(EROW_Key, rider, home);
    DBS_CAccessor(&m_oDatabase, DYN_cyclist_value_i_wc_state_class20).iSetAllRows(3);
    Timer_CTime date(D(1, 30));
    m_poWC->m_fn_vOnDayTurn(&date);
    EXPECT_EQ(0, DBS_CAccessor(&m_oDatabase, DYN_cyclist_value_i_wc_state_class20).iGet(EROW_Index, 0));
    EXPECT_EQ(a, national);
    EXPECT_EQ(3, m_poManager->m_fn_iGetInvitationState(a, 175));
    EXPECT_EQ(-1, m_poManager->m_fn_iGetInvitationState(a, 248)); // the mini world has no race 248
}

TEST_F(WorldChampionshipTest, ProCyclistThirtiethOfJanuaryOnlyResets)
{
    StartWC(GM2_CAbstractGameManager::GAMEMODE_PROCYCLIST);
    int32_t national = 0;
    twktest::SignalAnswer<RegSignal_SetUserNationalTeamID> set([&](int32_t n) { national = n; });
    DBS_CAccessor(&m_oDatabase, DYN_cyclist_value_i_wc_state_class21).iSetAllRows(4);
    Timer_CTime date(D(1, 30));
    m_poWC->m_fn_vOnDayTurn(&date);
    EXPECT_EQ(0, DBS_CAccessor(&m_oDatabase, DYN_cyclist_value_i_wc_state_class21).iGet(EROW_Index, 0));
    EXPECT_EQ(0, national);
}

TEST_F(WorldChampionshipTest, ThirtyFirstOfAugustPreselectsEveryNationButTheCareerPlayers)
{
    StartWC();
    twktest::SignalAnswer<RegSignal_GetUserNationalTeamID> get([] { return 1; });
    twktest::SignalAnswer<RegSignal_WCCyclistAcceptPreselect> answer([](int32_t, int32_t) { return 4; });
    DBS_CAccessor(&m_oDatabase, DYN_national_team_value_i_ranking).iSetAllRows(2);
    Timer_CTime date(D(8, 31));
    m_poWC->m_fn_vOnDayTurn(&date);
    EXPECT_EQ(-1, m_poManager->m_fn_iGetInvitationState(1, 175));
    EXPECT_EQ(3, m_poManager->m_fn_iGetInvitationState(2, 175));
    EXPECT_EQ(3, GM2_GetRaceRoster(175, 2).m_fn_iGetNumCyclists());
    // The mini world has no race 248: no participation row points at it.
    EXPECT_EQ(-1, m_poManager->m_fn_iGetInvitationState(2, 248));
}

TEST_F(WorldChampionshipTest, PhasesOfTheCycleAndItsDates)
{
    StartWC();
    // Race 18's last stage moved to 20 September for the cycle, race 175's is on 27 September.
    DBS_CAccessor(&m_oDatabase, STA_stage_gene_i_day).iSet(EROW_Key, 3018, 20);
    DBS_CAccessor(&m_oDatabase, STA_stage_gene_i_month).iSet(EROW_Key, 3018, 9);
    const std::pair<CDateYMD, int32_t> cases[] = {{D(1, 29), 0}, {D(1, 30), 1}, {D(6, 30), 1}, {D(7, 1), 2},
                                                  {D(8, 31), 2}, {D(9, 1), 3},  {D(9, 21), 3}, {D(9, 22), 4},
                                                  {D(9, 27), 4}, {D(9, 28), 0}};
    for (const auto& [date, phase] : cases)
        EXPECT_EQ(phase, m_poWC->m_fn_iGetNationalTeamStateAt(Timer_CTime(date).GetTime())) << date.ToString(false);
    twktest::SignalAnswer<RegSignal_GetCurrentYear> year([] { return Y; });
    EXPECT_EQ(Timer_CTime(D(8, 31)).GetTime(), RegSignal_GetNationalTeamDate::Fire(2));
    EXPECT_EQ(Timer_CTime(D(9, 20)).GetTime(), RegSignal_GetNationalTeamDate::Fire(3));
    EXPECT_EQ(Timer_CTime(D(1, 1)).GetTime(), RegSignal_GetNationalTeamDate::Fire(7));
}
}
