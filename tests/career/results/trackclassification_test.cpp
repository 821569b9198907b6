// Track classification on the mini world: heats of the three kinds of track race written into
// the heat tables and the riders' totals, and the multiplayer report to a recording lobby.
#include "career/results/gm2_cgameprocess_trackclassification.h"
#include "results_fixture.h"

#include "race/irs2_cabstractrace.h"
#include "race/irs3_ctrackrace.h"

namespace
{
using resultstest::ResultsFixture;


class TrackClassificationTest : public ResultsFixture
{
protected:
    void SetUp() override
    {
        ResultsFixture::SetUp();
        RegSignal_GetTrackRaceMode::Connect(m_oMode, this, &TrackClassificationTest::Mode);
        m_oLobby.m_iGame = 41;
        m_poPrevious = GM2_SetOnlineGame(&m_oLobby);
        DBS_CAccessor riders(&m_oDatabase, DYN_track_cyclist);
        riders.DeleteAllRows();
        for (int32_t key = 501; key <= 506; ++key)
            riders.AddRow(EROW_Key, key);
        DBS_CAccessor(&m_oDatabase, DYN_track_heat).AddRow(EROW_Key, 7);
    }
    void TearDown() override
    {
        m_poTrack.reset();
        m_poMulti.reset();
        GM2_SetOnlineGame(m_poPrevious);
        ResultsFixture::TearDown();
    }
    void Make(int32_t _iMode)
    {
        m_poMulti = std::make_unique<GM2_CAbstractGameManager>(&m_oDatabase, _iMode, nullptr);
        m_poTrack = std::make_unique<GM2_CGameProcess_TrackClassification>(m_poMulti.get());
    }
    int32_t Mode() { return m_iMode; }
    float Total(int32_t _iRider) { return DBS_CAccessor(&m_oDatabase, DYN_track_cyclist_value_f_score).fGet(EROW_Key, _iRider); }
    int32_t Heat(const std::vector<int32_t>& _aiFinish, float _fFactor, IRS3_CTestTrackRace& _oRace)
    {
        IRS2_CSprintManager sprints;
        sprints.m_aSprints.push_back({8, 0.0f, {1, 2}, {}}); // an earlier record: not the finish
        sprints.m_aSprints.push_back({9, 0.0f, _aiFinish, {}});
        return RegSignal_TrackHeatFinished::Fire(&sprints, 11.5f, 7, &_oRace, _fFactor);
    }
    void Player(int32_t _iKey, const char* _szName, int32_t _iTrackRider)
    {
        DBS_CAccessor(&m_oDatabase, GAM_user_profile).AddRow(EROW_Key, _iKey);
        DBS_CAccessor(&m_oDatabase, GAM_user_profile_gene_sz_name).szSet(EROW_Key, _iKey, _szName);
        DBS_CAccessor(&m_oDatabase, GAM_user_profile_fkIDcyclist_controlled).iSet(EROW_Key, _iKey, _iTrackRider);
    }

    int32_t m_iMode = 2;
    RegSignal_GetTrackRaceMode::Connection m_oMode;
    resultstest::COnlineGameRecorder m_oLobby;
    GM2_IOnlineGame* m_poPrevious = nullptr;
    std::unique_ptr<GM2_CAbstractGameManager> m_poMulti;
    std::unique_ptr<GM2_CGameProcess_TrackClassification> m_poTrack;
};

TEST_F(TrackClassificationTest, AHeatWritesItsPlacesPointsAndTotals)
{
    Make(GM2_CAbstractGameManager::GAMEMODE_TRACK);
    IRS3_CTestTrackRace race;
    race.m_mapBonus = {{1, 20}, {2, 10}, {3, 5}};
    const float factors[] = {1.0f, 1.01f};
    for (float factor : factors)
        Heat({503, 501, 502}, factor, race);
    EXPECT_FLOAT_EQ(Total(503), 20.0f + 20.2f);
    EXPECT_FLOAT_EQ(Total(501), 10.0f + 10.1f);
    EXPECT_FLOAT_EQ(Total(502), 5.0f + 5.05f);
    EXPECT_FLOAT_EQ(Total(504), 0.0f);
    // The heat's lists at place - 1, the classification rows and the result rows.
    DBS_CAccessor list(&m_oDatabase, DYN_track_heat_gene_ilist_fkIDcyclist);
    DBS_CAccessor points(&m_oDatabase, DYN_track_heat_gene_ilist_points);
    ASSERT_EQ(list.GetListSize(EROW_Key, 7), 3);
    EXPECT_EQ(list.iListGet(EROW_Key, 7, 0), 503);
    EXPECT_EQ(list.iListGet(EROW_Key, 7, 2), 502);
    EXPECT_EQ(points.iListGet(EROW_Key, 7, 1), 10);
    EXPECT_EQ(DBS_CAccessor(&m_oDatabase, DYN_track_heat_result).GetNumRows(), 2);
    DBS_CAccessor places(&m_oDatabase, DYN_track_heat_classification_value_i_place);
    ASSERT_EQ(places.GetNumRows(), 6);
    EXPECT_EQ(places.iGet(EROW_Index, 4), 2);
    EXPECT_EQ(DBS_CAccessor(&m_oDatabase, DYN_track_heat_classification_fkIDcyclist).iGet(EROW_Index, 4), 501);
    EXPECT_FLOAT_EQ(DBS_CAccessor(&m_oDatabase, DYN_track_heat_result_value_f_time).fGet(EROW_Index, 1), 11.5f);
}

TEST_F(TrackClassificationTest, APointsRaceGivesTheRidersOwnPoints)
{
    Make(GM2_CAbstractGameManager::GAMEMODE_TRACK);
    m_iMode = 1;
    IRS3_CTestTrackRace race;
    race.m_mapBonus = {{1, 20}, {2, 10}};
    race.m_aCyclists = {{501, 0, 0, 7}, {502, 0, 0, 31}};
    Heat({502, 501}, 1.01f, race);
    EXPECT_FLOAT_EQ(Total(502), 31.0f);
    EXPECT_FLOAT_EQ(Total(501), 7.0f);
    EXPECT_EQ(DBS_CAccessor(&m_oDatabase, DYN_track_heat_gene_ilist_points).iListGet(EROW_Key, 7, 0), 31);
}

TEST_F(TrackClassificationTest, ATimeRacePlacesByFinishTime)
{
    Make(GM2_CAbstractGameManager::GAMEMODE_TRACK);
    m_iMode = 3;
    IRS3_CTestTrackRace race;
    race.m_fPathLength = 200.0f;
    race.m_mapBonus = {{1, 20}, {2, 10}, {3, 5}};
    race.m_aCyclists = {{501, 200.0f, 11.2f, 0}, {502, 150.0f, 0.0f, 0}, {503, 200.0f, 10.9f, 0}};
    Heat({501, 502, 503}, 1.0f, race);
    EXPECT_FLOAT_EQ(Total(503), 20.0f + 0.003f);
    EXPECT_FLOAT_EQ(Total(501), 10.0f + 0.002f);
    EXPECT_FLOAT_EQ(Total(502), 5.0f + 0.001f);
    EXPECT_FLOAT_EQ(DBS_CAccessor(&m_oDatabase, DYN_track_cyclist_value_f_last_heat_time).fGet(EROW_Key, 502), 1000.0f);
    EXPECT_EQ(DBS_CAccessor(&m_oDatabase, DYN_track_heat_gene_ilist_fkIDcyclist).iListGet(EROW_Key, 7, 0), 503);
}

TEST_F(TrackClassificationTest, TheMultiplayerReportRanksThePlayersRiders)
{
    Make(GM2_CAbstractGameManager::GAMEMODE_MULTI);
    DBS_CAccessor(&m_oDatabase, GAM_user_profile).DeleteAllRows();
    Player(1, "anna", 504);
    Player(2, "bo\"b", 502);
    Player(3, "carl", 0);      // no track rider
    Player(4, "", 506);        // a free slot
    m_oLobby.m_aParticipants = {{900, "anna"}, {901, "carl"}};
    const float scores[] = {3.0f, 12.5f, 8.0f, 20.0f, 0.0f, 1.0f}; // riders 501..506
    for (int32_t i = 0; i < 6; ++i)
        DBS_CAccessor(&m_oDatabase, DYN_track_cyclist_value_f_score).fSet(EROW_Key, 501 + i, scores[i]);
    for (int32_t stage : {0, 1000})
        m_poTrack->m_fn_vOnEndStage(stage, nullptr);
    EXPECT_TRUE(m_oLobby.m_asSent.empty());
    m_poTrack->m_fn_vOnEndStage(12, nullptr);
    EXPECT_EQ(m_poTrack->GetLastStageID(), 12);
    ASSERT_EQ(m_oLobby.m_asSent.size(), 1u);
    EXPECT_EQ(m_oLobby.m_asSent[0],
              "RequestGameDone {\"id\":41,\"ParticipantResults\":["
              "{\"Userid\":0,\"TeamResult\":{\"Rank\":2,\"HumanRank\":2,\"RaceFinished\":1}},"
              "{\"Userid\":900,\"TeamResult\":{\"Rank\":1,\"HumanRank\":1,\"RaceFinished\":1}}]}");
    // The game id is kept; without a current game nothing is sent.
    EXPECT_EQ(m_oLobby.m_iGame, 41);
    m_oLobby.m_bGame = false;
    m_poTrack->m_fn_vOnEndStage(12, nullptr);
    EXPECT_EQ(m_oLobby.m_asSent.size(), 1u);
}

TEST_F(TrackClassificationTest, OutsideAMultiplayerGameNothingIsReported)
{
    Make(GM2_CAbstractGameManager::GAMEMODE_TRACK);
    m_poTrack->m_fn_vOnEndStage(12, nullptr);
    EXPECT_EQ(m_poTrack->GetLastStageID(), 12);
    EXPECT_TRUE(m_oLobby.m_asSent.empty());
}
}
