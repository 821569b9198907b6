// Race result checks.
#include "manager/cyclisttools.h"
#include "manager/cyclisttools_results.h"
#include "manager_test_support.h"
#include "support/signal_answer.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
using namespace twkmanager;
using twktest::SignalAnswer;

TEST(GoodResultTable, CriteriaByClassAndCategory)
{
    const struct
    {
        int32_t uciClass, category, stage, race, mountain, points;
        bool good;
    } cases[] = {
        {1, 1, 2, 252, 252, 252, false},  // criterion A needs a stage win
        {1, 1, 1, 252, 252, 252, true},
        {1, 1, 4, 5, 252, 252, true},     // last stage, overall 5
        {1, 1, 4, 6, 2, 2, false},
        {1, 1, 252, 252, 1, 252, true},
        {6, 3, 3, 252, 252, 252, true},   // B: stage <= 3
        {20, 6, 10, 252, 252, 252, true}, // E
        {20, 6, 11, 26, 6, 6, false},
        {11, 12, 252, 25, 252, 252, true},
        {11, 12, 252, 26, 252, 252, false},
        {10, 3, 252, 1, 252, 252, true},  // L: race won
        {10, 3, 252, 2, 252, 252, false},
        {10, 2, 1, 1, 1, 1, false},       // nothing counts for a top rider in class 10
        {7, 1, 1, 252, 252, 252, true},   // F
        {7, 1, 252, 252, 1, 252, false},  // F ignores mountain
        {4, 1, 1, 252, 252, 252, true},   // I
        {4, 1, 2, 2, 252, 252, false},
        {22, 8, 252, 25, 252, 252, true}, // K
        {22, 8, 252, 252, 4, 252, false},
        {17, 9, 5, 252, 252, 252, true},  // M
        {12, 6, 1, 252, 252, 252, true},  // I
        {13, 5, 1, 1, 1, 1, false},
        {19, 12, 10, 252, 252, 252, true},
        {3, 12, 1, 1, 1, 1, false},       // class without a row
        {1, 13, 1, 1, 1, 1, false},       // category above 12
        {1, 0, 1, 252, 252, 252, true},   // categories <= 2
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.good, CyclistTools::IsGoodResultForCategory(c.uciClass, c.category, c.stage, c.race, c.mountain, c.points))
            << "class " << c.uciClass << " category " << c.category << " s" << c.stage << " g" << c.race << " m"
            << c.mountain << " p" << c.points;
}

class ResultChecksTest : public WorldTest
{
protected:
    void SetUp() override
    {
        CyclistTools::InitRiderCategoryTables();
        // Race 10: three stages, the last 3010; race 20: one stage 1020; both class 1.
        Set(*m_poWorld, STA_race_fkIDlast_stage, 10, 3010);
        Set(*m_poWorld, STA_race_gene_i_number_stages, 10, 3);
        Set(*m_poWorld, STA_race_fkIDlast_stage, 20, 1020);
        Set(*m_poWorld, STA_race_gene_i_number_stages, 20, 1);
        Set(*m_poWorld, STA_race_fkIDUCI_class, 10, 1);
        Set(*m_poWorld, STA_race_fkIDUCI_class, 20, 11);
    }
    int32_t Result(int32_t stage, int32_t rider, int32_t stageRank, int32_t raceRank, bool final = false,
                   int32_t mountain = 252, int32_t points = 252, int32_t team = 0)
    {
        const int32_t key = m_iNextKey++;
        Set(*m_poWorld, DYN_result_season_fkIDstage, key, stage);
        Set(*m_poWorld, DYN_result_season_fkIDcyclist, key, rider);
        Set(*m_poWorld, DYN_result_season_fkIDteam, key, team);
        Set(*m_poWorld, DYN_result_season_gene_b_isFinalStage, key, final ? 1 : 0);
        Set(*m_poWorld, DYN_result_season_gene_i_rank_stage_time, key, stageRank);
        Set(*m_poWorld, DYN_result_season_gene_i_rank_race_time, key, raceRank);
        Set(*m_poWorld, DYN_result_season_gene_i_rank_race_mountain, key, mountain);
        Set(*m_poWorld, DYN_result_season_gene_i_rank_race_points, key, points);
        return key;
    }
    int32_t m_iNextKey = 1;
    // Rider 11: best type 1 at rank 3 (category 1); rider 12: type 1 rank 5000 (category 12).
    SignalAnswer<RegSignal_GetCyclistBestRiderTypes> m_oBest{[](int32_t rider, bool) {
        return rider == 11 || rider == 12 ? std::vector<int32_t>{1} : std::vector<int32_t>{};
    }};
    SignalAnswer<RegSignal_GetCyclistRankForRiderType> m_oRank{[](int32_t rider, int32_t) -> std::optional<int32_t> {
        if (rider == 11)
            return 3;
        if (rider == 12)
            return 5000;
        return std::nullopt;
    }};
};

TEST_F(ResultChecksTest, GoodStageResults)
{
    Result(1010, 11, 2, 2);
    EXPECT_FALSE(bStageRankGoodResult(11, 1010)); // intermediate stage: only the stage rank counts
    Result(2010, 11, 1, 9);
    EXPECT_TRUE(bStageRankGoodResult(11, 2010));
    Result(3010, 11, 4, 5, true);
    EXPECT_TRUE(bStageRankGoodResult(11, 3010)); // last stage: overall 5
    Result(3010, 21, 4, 6, true, 2, 2);
    EXPECT_FALSE(bStageRankGoodResult(21, 3010)); // no best type: report, type 0 -> category 1
    EXPECT_TRUE(m_oLog.Contains("Cyclist not loaded, error"));
    // One-day race of class 11: a category-12 rider counts up to rank 25.
    Result(1020, 12, 1, 25);
    EXPECT_TRUE(bStageRankGoodResult(12, 1020));
    Result(1020, 11, 1, 1);
    EXPECT_FALSE(bStageRankGoodResult(11, 1020)); // category 1 never counts in class 11
    EXPECT_FALSE(bStageRankGoodResult(12, 2010)); // no row
}

TEST_F(ResultChecksTest, DuplicateRowsReportAndTheFirstDecides)
{
    Result(2010, 11, 1, 9);
    Result(2010, 11, 5, 9);
    EXPECT_TRUE(bStageRankGoodResult(11, 2010));
    EXPECT_TRUE(m_oLog.Contains("bStageRankGoodResult: the cyclist 11 to participate in the stage 2010 several times ?!"));
    EXPECT_EQ(RESULT_NO_RANK, CyclistTools::GetCyclistStageRank(11, 2010));
}

TEST_F(ResultChecksTest, Ranks)
{
    Result(1010, 11, 7, 7);
    Result(1010, 0, 1, 1, false, 252, 252, 1); // the team's row
    Result(3010, 11, 3, 2, true);
    EXPECT_EQ(7, CyclistTools::GetCyclistStageRank(11, 1010));
    EXPECT_EQ(RESULT_NO_RANK, CyclistTools::GetCyclistStageRank(11, 2010));
    EXPECT_EQ(2, CyclistTools::GetCyclistFinalRaceRank(11, 10));
    EXPECT_EQ(RESULT_NO_RANK, CyclistTools::GetCyclistFinalRaceRank(11, 20));
    EXPECT_EQ(RESULT_NO_RANK, CyclistTools::GetCyclistFinalRaceRank(12, 10));
}

TEST_F(ResultChecksTest, UnrankedInStage)
{
    const auto classify = [&](int32_t key, int32_t rider, int32_t stage, int32_t kind, int32_t rank) {
        Set(*m_poWorld, DYN_stage_classification_fkIDcyclist, key, rider);
        Set(*m_poWorld, DYN_stage_classification_fkIDstage, key, stage);
        Set(*m_poWorld, DYN_stage_classification_fkIDclassification_type, key, kind);
        Set(*m_poWorld, DYN_stage_classification_gene_i_rank, key, rank);
    };
    classify(1, 11, 1010, 2, 255); // another classification first: not the one that decides
    classify(2, 11, 1010, 1, 250);
    classify(3, 11, 1010, 1, 3);
    classify(4, 12, 1010, 1, 249);
    EXPECT_TRUE(CyclistTools::IsCyclistUnrankedInStage(11, 1010));
    EXPECT_FALSE(CyclistTools::IsCyclistUnrankedInStage(12, 1010));
    EXPECT_FALSE(CyclistTools::IsCyclistUnrankedInStage(13, 1010));
}

TEST(ResultChecksWithoutManager, AnswerNothing)
{
    StateReset reset;
    EXPECT_FALSE(bStageRankGoodResult(1, 1));
    EXPECT_EQ(RESULT_NO_RANK, CyclistTools::GetCyclistFinalRaceRank(1, 1));
    EXPECT_EQ(RESULT_NO_RANK, CyclistTools::GetCyclistStageRank(1, 1));
    EXPECT_FALSE(CyclistTools::IsCyclistUnrankedInStage(1, 1));
}
}
