// Turns of the classification: the week turn drops the stage rows of races finished more than
// four weeks ago (never those of nations-class races), the year turn empties the three tables;
// a team time trial gives the team's times to its riders.
#include "classif_fixture.h"

#include "foundation/timer_ctime.h"

using namespace classiftest;
using namespace classif;

namespace
{
class ClassificationTurnsTest : public ClassifFixture
{
protected:
    // Runs race 4 (one stage) with its riders finishing a second apart; returns the stage.
    int32_t RunOneDayRace()
    {
        riders = EnterRiders(4, 3, 4);
        const int32_t stage = Stages(4).at(0);
        PreStage(stage, true);
        IRS2_CTestRace race;
        std::vector<int32_t> times;
        for (size_t i = 0; i < riders.size(); ++i)
            times.push_back(5000000 + static_cast<int32_t>(i) * 1000);
        race.AddSprint(8, riders, times);
        EndStage(race);
        return stage;
    }
    std::vector<int32_t> riders;
};

TEST_F(ClassificationTurnsTest, WeekTurnDropsStageRowsOfRacesOverFourWeeksOld)
{
    const int32_t stage = RunOneDayRace();
    const int64_t date = static_cast<uint32_t>(DBS_CAccessor(&m_oDatabase, STA_stage_value_i_date).iGet(EROW_Key, stage));
    ASSERT_GT(date, 0);
    const int32_t rows = CountRows(DYN_stage_classification_fkIDstage, stage);
    ASSERT_EQ(15, rows);
    struct Case
    {
        int64_t days;
        int32_t uciClass;
        int32_t left;
    };
    for (const Case& c : {Case{27, 1, rows}, Case{29, 32, rows}, Case{29, 1, 0}})
    {
        SCOPED_TRACE(c.days);
        DBS_CAccessor(&m_oDatabase, STA_race_fkIDUCI_class).iSet(EROW_Key, 4, c.uciClass);
        Timer_CTime now(date + c.days * 86400);
        m_poProcess->m_fn_vOnWeekTurn(&now);
        EXPECT_EQ(c.left, CountRows(DYN_stage_classification_fkIDstage, stage));
    }
    // The race rows and season results stay until the year turn.
    EXPECT_EQ(12, CountRows(DYN_result_season_fkIDstage, stage));
    Timer_CTime newYear(date);
    m_poProcess->m_fn_vOnYearTurn(&newYear);
    EXPECT_EQ(0, DBS_CAccessor(&m_oDatabase, DYN_result_season).GetNumRows());
    EXPECT_EQ(0, DBS_CAccessor(&m_oDatabase, DYN_classification_race).GetNumRows());
    EXPECT_EQ(0, DBS_CAccessor(&m_oDatabase, DYN_classification_stage).GetNumRows());
}

TEST_F(ClassificationTurnsTest, OneDayRaceRanksEveryFinisher)
{
    const int32_t stage = RunOneDayRace();
    // Every rider a second behind the one before: each in his own group, no bonus on a classic
    // finish.
    for (size_t i = 0; i < riders.size(); ++i)
    {
        SCOPED_TRACE(i);
        const int32_t place = static_cast<int32_t>(i) + 1;
        EXPECT_EQ(place, StageRow(stage, riders[i], 0, TYPE_TIME).m_iRank);
        EXPECT_EQ(5000000 + static_cast<int32_t>(i) * 1000, RaceRow(4, riders[i], 0, TYPE_TIME).m_iValue);
        const auto season = Season(stage, riders[i]);
        EXPECT_EQ(place, season[1]);
        EXPECT_EQ(place, season[2]);
        EXPECT_EQ(RANK_UNRANKED, season[3]);
    }
    // Teams of four finishing in blocks: the three best of each.
    EXPECT_EQ(1, RaceRow(4, 0, Team(riders[0]), TYPE_TEAM).m_iRank);
    EXPECT_EQ(15003000, RaceRow(4, 0, Team(riders[0]), TYPE_TEAM).m_iValue);
    EXPECT_EQ(3, RaceRow(4, 0, Team(riders[8]), TYPE_TEAM).m_iRank);
}

TEST_F(ClassificationTurnsTest, TeamTimeTrialGivesTheFifthRidersTimeToTheFirstFive)
{
    const std::vector<int32_t> riders = EnterRiders(18, 2, 6);
    const std::vector<int32_t> stages = Stages(18);
    m_poProcess->SetStageTypeSource([&](int32_t stage) { return stage == stages[0] ? 3 : 1; });
    PreStage(stages[0], true);
    // Season rows of a team time trial carry the trade team.
    EXPECT_EQ(Team(riders[0]),
              DBS_CAccessor(&m_oDatabase, DYN_result_season_fkIDteam).iGet(EROW_Key, Season(stages[0], riders[0])[0]));
    IRS2_CTestRace race;
    race.m_iStageType = 3;
    // Team A: riders 0..5 at 600.000 s + 1 s each, the sixth 40 s later; team B 30 s slower.
    std::vector<int32_t> ids;
    std::vector<int32_t> times;
    for (int32_t i = 0; i < 6; ++i)
    {
        ids.push_back(riders[static_cast<size_t>(i)]);
        times.push_back(i < 5 ? 600000 + i * 1000 : 644500);
    }
    for (int32_t i = 6; i < 12; ++i)
    {
        ids.push_back(riders[static_cast<size_t>(i)]);
        times.push_back(630000 + (i - 6) * 1000);
    }
    race.AddSprint(19, ids, times);
    EndStage(race);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(604000, StageRow(stages[0], riders[static_cast<size_t>(i)], 0, TYPE_TIME).m_iValue) << i;
    EXPECT_EQ(644500, StageRow(stages[0], riders[5], 0, TYPE_TIME).m_iValue);
    EXPECT_EQ(644000, RaceRow(18, riders[5], 0, TYPE_TIME).m_iValue);
    EXPECT_EQ(634000, StageRow(stages[0], riders[6], 0, TYPE_TIME).m_iValue);
    EXPECT_EQ(1, StageRow(stages[0], 0, Team(riders[0]), TYPE_TEAM).m_iRank);
    EXPECT_EQ(604000, StageRow(stages[0], 0, Team(riders[0]), TYPE_TEAM).m_iValue);
    EXPECT_EQ(2, StageRow(stages[0], 0, Team(riders[6]), TYPE_TEAM).m_iRank);
    // The riders' season stage ranks come from their team's rank.
    EXPECT_EQ(1, Season(stages[0], riders[3])[1]);
    EXPECT_EQ(2, Season(stages[0], riders[8])[1]);
}
}
