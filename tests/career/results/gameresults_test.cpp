// The results of a multiplayer road stage for the online services, from a stage run through the
// classification on the mini world: one human team (a named player) and one computer team.
#include "career/results/gm2_gameresults.h"
#include "results_fixture.h"

#include "race/irs2_cabstractrace.h"
#include "foundation/strings.h"
#include "services/services_json.h"

namespace
{
using resultstest::ResultsFixture;

// The online game of these tests: game 17, one participant, squad category 6.
struct COnlineGame
{
    COnlineGame()
    {
        m_oGame.m_iGame = 17;
        m_oGame.m_iCategory = 6;
        m_oGame.m_aParticipants = {{900, "an\"na"}};
    }
    resultstest::COnlineGameRecorder m_oGame;
};

class GameResultsTest : public ResultsFixture
{
protected:
    // The fixture's current stage and race answered after the managers made since.
    void AnswerStageAgain()
    {
        RegSignal_GetCurrentStageID::Disconnect(m_oStage);
        RegSignal_GetCurrentRaceID::Disconnect(m_oRace);
        auto* fixture = static_cast<classiftest::ClassifFixture*>(this);
        RegSignal_GetCurrentStageID::Connect(m_oStage, fixture, &GameResultsTest::CurrentStage);
        RegSignal_GetCurrentRaceID::Connect(m_oRace, fixture, &GameResultsTest::CurrentRace);
    }
    // A rider result as the request carries it, from his TIME row of the stage.
    std::string Rider(int32_t _iRider, int32_t _iHumanRank, int32_t _iStage)
    {
        const classiftest::SRow row = StageRow(_iStage, _iRider, 0, classif::TYPE_TIME);
        return String_Printf("{\"Rank\":%d,\"Id\":%d,\"HumanRank\":%d,\"Value\":%d,\"RaceFinished\":%d}", row.m_iRank, _iRider,
                             _iHumanRank, row.m_iValue, row.m_iValue > 0 ? 1 : 0);
    }
};

TEST_F(GameResultsTest, TheHumanTeamsTimesTeamResultAndSprintPlaces)
{
    const std::vector<int32_t> r = EnterRiders(18, 2, 3); // r[0..2] the human team, r[3..5] another
    const int32_t human = Team(r[0]);
    DBS_CAccessor(&m_oDatabase, GAM_user_profile_gene_sz_name).szSet(EROW_Key, 1, "an\"na");
    DBS_CAccessor(&m_oDatabase, GAM_user_profile_fkIDteam).iSet(EROW_Key, 1, human);
    DBS_CAccessor(&m_oDatabase, DYN_team_fkIDcalendar1).iSet(EROW_Key, human, 0x3000);
    const int32_t stage = Stages(18)[0];
    PreStage(stage, true);
    IRS2_CTestRace race;
    race.AddSprint(6, {r[4], r[1], r[1], r[3]}, {1, 2, 3, 4}); // r[1] listed twice keeps place 3
    const std::vector<int32_t> finish{r[3], r[2], r[0], r[4], r[1], r[5]};
    std::vector<int32_t> times;
    for (size_t i = 0; i < finish.size(); ++i)
        times.push_back(14400000 + static_cast<int32_t>(i) * 60000);
    race.AddSprint(9, finish, times);
    EndStage(race);

    COnlineGame online;
    resultstest::COnlineGameRecorder& game = online.m_oGame;
    GM2_SetOnlineGame(&game);
    GM2_SendGameResults(&m_oDatabase, stage, &race.GetSprintManager());
    GM2_SetOnlineGame(nullptr);
    ASSERT_EQ(game.m_asSent.size(), 1u);
    EXPECT_EQ(game.m_iGame, 0); // the game's id is cleared once sent
    const std::string& sent = game.m_asSent[0];
    ASSERT_EQ(sent.rfind("RequestGameDone ", 0), 0u);
    const std::string json = sent.substr(16);
    EXPECT_TRUE(Services_JsonMessage(json).IsValid()) << json;
    EXPECT_EQ(Services_JsonMessage(json).Number("id"), 17);

    const classiftest::SRow team = StageRow(stage, 0, human, classif::TYPE_TEAM);
    const std::string participants =
        "\"ParticipantResults\":[{\"Userid\":900,\"RiderTimeResults\":[" + Rider(r[2], 1, stage) + "," +
        Rider(r[0], 2, stage) + "," + Rider(r[1], 3, stage) + "],\"TeamResult\":" +
        String_Printf("{\"Rank\":%d,\"Id\":%d,\"HumanRank\":1,\"Value\":%d,\"RaceFinished\":1}", team.m_iRank, human, team.m_iValue) +
        ",\"TeamClass\":3}]";
    EXPECT_NE(json.find(participants), std::string::npos) << json << "\n" << participants;
    // The sprint: r[1] at place 3, once per stage row he has, HumanRank the row's place among
    // the human team's rows; the finish record is not a sprint.
    const size_t sprints = json.find("\"SprintResults\":[{\"type\":6,\"ParticipantResults\":[{\"Userid\":900,\"RiderResults\":[");
    ASSERT_NE(sprints, std::string::npos) << json;
    EXPECT_NE(json.find("{\"Id\":" + std::to_string(r[1]) + ",\"Rank\":3,\"HumanRank\":"), std::string::npos);
    EXPECT_EQ(json.find("{\"Id\":" + std::to_string(r[4])), std::string::npos); // not a human team's rider
    EXPECT_NE(json.find("\"RaceFinished\":\"0\",\"Value\":\"0\"}"), std::string::npos);
    EXPECT_EQ(json.find("\"type\":9"), std::string::npos);
}

TEST_F(GameResultsTest, NothingIsSentWithoutACurrentGame)
{
    COnlineGame online;
    resultstest::COnlineGameRecorder& game = online.m_oGame;
    game.m_bGame = false;
    GM2_SetOnlineGame(&game);
    GM2_SendGameResults(&m_oDatabase, Stages(18)[0], nullptr);
    GM2_SetOnlineGame(nullptr);
    EXPECT_TRUE(game.m_asSent.empty());
    EXPECT_EQ(game.m_iGame, 17);
}

TEST_F(GameResultsTest, AStageWithOnlyItsFinishHasNoSprintResults)
{
    COnlineGame online;
    resultstest::COnlineGameRecorder& game = online.m_oGame;
    IRS2_CSprintManager sprints;
    sprints.m_aSprints.push_back({9, 0.0f, {1}, {1}});
    const GM2_CRequestData request = GM2_BuildGameResults(&m_oDatabase, Stages(18)[0], &sprints, game);
    EXPECT_NE(request.ToJson().find("\"SprintResults\":[]"), std::string::npos) << request.ToJson();
}
}

namespace
{
// The classification's end of a stage sends the results in a multiplayer game, and only there.
TEST_F(GameResultsTest, TheClassificationSendsTheResultsInAMultiplayerGameOnly)
{
    const std::vector<int32_t> r = EnterRiders(18, 2, 2);
    const int32_t human = Team(r[0]);
    DBS_CAccessor(&m_oDatabase, GAM_user_profile_gene_sz_name).szSet(EROW_Key, 1, "an\"na");
    DBS_CAccessor(&m_oDatabase, GAM_user_profile_fkIDteam).iSet(EROW_Key, 1, human);
    const std::vector<int32_t> stages = Stages(18);
    COnlineGame online;
    resultstest::COnlineGameRecorder& game = online.m_oGame;
    GM2_SetOnlineGame(&game);
    const auto runStage = [&](int32_t stage, bool first) {
        PreStage(stage, first);
        IRS2_CTestRace race;
        race.AddSprint(9, {r[3], r[0], r[2], r[1]}, {14400000, 14401000, 14402000, 14403000});
        EndStage(race);
    };
    auto multi = std::make_unique<GM2_CAbstractGameManager>(&m_oDatabase, GM2_CAbstractGameManager::GAMEMODE_MULTI, nullptr);
    multi->m_fn_vSelectStartDate(1, 1, m_iYear);
    // The fixture's stage and race answers after the new manager's own.
    AnswerStageAgain();
    auto career = std::move(m_poProcess);
    m_poProcess = std::make_unique<GM2_CGameProcess_Classification>(multi.get());
    runStage(stages[0], true);
    m_poProcess = std::move(career);
    ASSERT_EQ(game.m_asSent.size(), 1u);
    const std::string sent = game.m_asSent[0];
    ASSERT_EQ(sent.rfind("RequestGameDone ", 0), 0u);
    const std::string json = sent.substr(16);
    EXPECT_EQ(Services_JsonMessage(json).Number("id"), 17);
    // The human team's two riders, in stage order.
    EXPECT_NE(json.find("{\"Userid\":900,\"RiderTimeResults\":[" + Rider(r[0], 1, stages[0]) + "," +
                        Rider(r[1], 2, stages[0]) + "]"),
              std::string::npos)
        << json;
    EXPECT_EQ(game.m_iGame, 0);

    // The fixture's career manager: nothing more goes to the lobby.
    game.m_iGame = 17;
    runStage(stages[1], false);
    GM2_SetOnlineGame(nullptr);
    EXPECT_EQ(game.m_asSent.size(), 1u);
}
}
