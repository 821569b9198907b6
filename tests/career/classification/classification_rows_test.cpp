// Rows of a race at its pre-stages: race rows at the first stage, stage and season-result rows
// at every stage, the in-memory lines, young riders, withdrawn riders, national teams.
#include "classif_fixture.h"

#include "support/test_support.h"

using namespace classiftest;
using namespace classif;

namespace
{
class ClassificationRowsTest : public ClassifFixture
{
};

TEST_F(ClassificationRowsTest, AOneDayRaceHasTimeAndTeamRowsOnly)
{
    const std::vector<int32_t> stages = Stages(4);
    ASSERT_EQ(1u, stages.size());
    const std::vector<int32_t> riders = EnterRiders(4, 3, 4);
    PreStage(stages[0], true);

    for (int32_t rider : riders)
    {
        SCOPED_TRACE(rider);
        EXPECT_EQ(STATE_IN, RaceRow(4, rider, 0, TYPE_TIME).m_iState);
        EXPECT_EQ(0, RaceRow(4, rider, 0, TYPE_TIME).m_iRank);
        for (int32_t type : {TYPE_MOUNTAIN, TYPE_POINTS, TYPE_YOUNG})
            EXPECT_EQ(0, RaceRow(4, rider, 0, type).m_iKey) << type;
        EXPECT_EQ(RANK_UNRANKED, StageRow(stages[0], rider, 0, TYPE_TIME).m_iRank);
        const auto season = Season(stages[0], rider);
        EXPECT_GT(season[0], 0);
        EXPECT_EQ(1, DBS_CAccessor(&m_oDatabase, DYN_result_season_gene_b_isFinalStage).iGet(EROW_Key, season[0]));
        for (size_t i = 1; i < season.size(); ++i)
            EXPECT_EQ(RANK_UNRANKED, season[i]);
    }
    EXPECT_EQ(3, CountRows(DYN_race_classification_fkIDclassification_type, TYPE_TEAM));
    EXPECT_EQ(3, CountRows(DYN_stage_classification_fkIDclassification_type, TYPE_TEAM));
    EXPECT_EQ(0, RaceRow(4, 0, Team(riders[0]), TYPE_TEAM).m_iRank);
    EXPECT_EQ(0, StageRow(stages[0], 0, Team(riders[0]), TYPE_TEAM).m_iRank);
    EXPECT_EQ(12, m_poProcess->m_iNumCyclists);
    EXPECT_EQ(12u, m_poProcess->m_vTimeRanking.size());
    EXPECT_TRUE(m_poProcess->m_vPointsRanking.empty());
    EXPECT_TRUE(m_poProcess->m_vMountainRanking.empty());
    EXPECT_EQ(3u, m_poProcess->m_vTeamRanking.size());
    EXPECT_FALSE(m_poProcess->m_bStageRace);
    EXPECT_TRUE(m_poProcess->m_bFinalStage);
}

TEST_F(ClassificationRowsTest, YoungRowsGoToRidersUnder26ThisYear)
{
    const std::vector<int32_t> riders = EnterRiders(18, 2, 3);
    DBS_CAccessor births(&m_oDatabase, DYN_cyclist_gene_i_birthdate);
    // Current year minus birth year: 25 is young, 26 is not.
    for (size_t i = 0; i < riders.size(); ++i)
        births.iSet(EROW_Key, riders[i], (m_iYear - (i % 2 == 0 ? 25 : 26)) * 10000 + 1231);
    const std::vector<int32_t> stages = Stages(18);
    ASSERT_GE(stages.size(), 2u);
    PreStage(stages[0], true);
    for (size_t i = 0; i < riders.size(); ++i)
    {
        SCOPED_TRACE(riders[i]);
        const bool young = i % 2 == 0;
        EXPECT_EQ(young, RaceRow(18, riders[i], 0, TYPE_YOUNG).m_iKey > 0);
        EXPECT_EQ(young, StageRow(stages[0], riders[i], 0, TYPE_YOUNG).m_iKey > 0);
        for (int32_t type : {TYPE_TIME, TYPE_MOUNTAIN, TYPE_POINTS})
            EXPECT_GT(StageRow(stages[0], riders[i], 0, type).m_iKey, 0) << type;
        EXPECT_EQ(0, DBS_CAccessor(&m_oDatabase, DYN_result_season_gene_b_isFinalStage).iGet(EROW_Key, Season(stages[0], riders[i])[0]));
    }
    EXPECT_EQ(3, m_poProcess->m_iNumYoungCyclists);
    EXPECT_EQ(6u, m_poProcess->m_vPointsRanking.size());
    EXPECT_EQ(6u, m_poProcess->m_vMountainRanking.size());
}

TEST_F(ClassificationRowsTest, ARiderAddedAfterTheFirstStageGetsHisMissingRaceRows)
{
    const std::vector<int32_t> riders = EnterRiders(18, 2, 3);
    const std::vector<int32_t> stages = Stages(18);
    PreStage(stages[0], true);
    // A rider of a team already in the race joins at the second stage.
    DBS_CAccessor races(&m_oDatabase, DYN_cyclist_fkIDrace);
    DBS_CAccessor teams(&m_oDatabase, DYN_cyclist_fkIDteam);
    int32_t late = 0;
    for (int32_t row = 0; row < races.GetNumRows() && late == 0; ++row)
        if (races.iGet(EROW_Index, row) == 0 && teams.iGet(EROW_Index, row) == Team(riders[0]))
            late = races.GetRow(row, EROW_Index, EROW_Key);
    ASSERT_GT(late, 0);
    races.iSet(EROW_Key, late, 18);
    twktest::CapturedLog log;
    PreStage(stages[1], false);
    EXPECT_TRUE(log.Contains("Can't find race classification row for cyclist ID " + std::to_string(late)));
    EXPECT_GT(RaceRow(18, late, 0, TYPE_TIME).m_iKey, 0);
    EXPECT_EQ(RaceRow(18, late, 0, TYPE_TIME).m_iKey,
              DBS_CAccessor(&m_oDatabase, DYN_stage_classification_fkIDclassification_race)
                  .iGet(EROW_Key, StageRow(stages[1], late, 0, TYPE_TIME).m_iKey));
}

TEST_F(ClassificationRowsTest, AWithdrawnRowBecomesOutAndGetsNoStageRow)
{
    const std::vector<int32_t> riders = EnterRiders(18, 2, 3);
    const std::vector<int32_t> stages = Stages(18);
    PreStage(stages[0], true);
    // State 2 on the race's POINTS row only, the rider still selected.
    DBS_CAccessor(&m_oDatabase, DYN_race_classification_fkIDclassification_state)
        .iSet(EROW_Key, RaceRow(18, riders[1], 0, TYPE_POINTS).m_iKey, STATE_WITHDRAWN);
    PreStage(stages[1], false);
    EXPECT_EQ(STATE_OUT, RaceRow(18, riders[1], 0, TYPE_POINTS).m_iState);
    EXPECT_EQ(0, StageRow(stages[1], riders[1], 0, TYPE_POINTS).m_iKey);
    EXPECT_GT(StageRow(stages[1], riders[1], 0, TYPE_TIME).m_iKey, 0);
    EXPECT_GT(Season(stages[1], riders[1])[0], 0);
}

TEST_F(ClassificationRowsTest, NationalTeamsRaceGroupsRidersByCountry)
{
    const std::vector<int32_t> riders = EnterRiders(175, 2, 3);
    const std::vector<int32_t> stages = Stages(175);
    ASSERT_FALSE(stages.empty());
    PreStage(stages[0], true);
    for (int32_t rider : riders)
    {
        const int32_t national = m_poProcess->m_fn_iGetClassificationTeam(rider, true);
        SCOPED_TRACE(rider);
        EXPECT_GT(RaceRow(175, 0, national, TYPE_TEAM).m_iKey, 0);
        EXPECT_EQ(0, Season(stages[0], rider)[0] > 0 ? DBS_CAccessor(&m_oDatabase, DYN_result_season_fkIDteam).iGet(EROW_Key, Season(stages[0], rider)[0]) : -1);
    }
    for (const ClassifCyclistLine& line : m_poProcess->m_aCyclistLines)
        EXPECT_EQ(m_poProcess->m_fn_iGetClassificationTeam(line.m_iCyclistID, true), line.m_iTeamID);
}
}
