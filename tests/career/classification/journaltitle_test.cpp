// The journal headline of a stage: its category from the stage's podium, the race and its
// class, the stage's relief; the title drawn from the category's list of the world.
#include "classif_fixture.h"

#include "platform/crt_random.h"
#include "support/test_support.h"

using namespace classiftest;
using namespace classif;

namespace
{
class JournalTitleTest : public ClassifFixture
{
protected:
    // Runs the first stage of a race with finishers in the given order (indexes into the
    // entered riders: teams of four in entry order) and gaps in ms.
    void Run(int32_t race, const std::vector<int>& order, int32_t gap)
    {
        r = EnterRiders(race, 3, 4);
        const int32_t stage = Stages(race).at(0);
        PreStage(stage, true);
        IRS2_CTestRace test;
        std::vector<int32_t> ids;
        std::vector<int32_t> times;
        for (size_t i = 0; i < order.size(); ++i)
        {
            ids.push_back(r[static_cast<size_t>(order[i])]);
            times.push_back(3600000 + static_cast<int32_t>(i) * gap);
        }
        test.AddSprint(8, ids, times);
        EndStage(test);
        // The rows stay; the category is asked again for the stage just run.
        m_poProcess->m_iStageID = stage;
        m_poProcess->m_iRaceID = race;
    }
    int32_t Category() { return m_poProcess->m_fn_iGetStageJournalCategory(r[0], r[0]); }
    std::vector<int32_t> r;
};

TEST_F(JournalTitleTest, Categories)
{
    struct Case
    {
        const char* why;
        int32_t race;
        int32_t uciClass;  // 0: the world's
        int32_t relief;
        std::vector<int> order;
        int32_t gap;
        int32_t category;
    };
    const Case cases[] = {
        {"two finishers", 18, 0, 1, {0, 4}, 1000, 11},
        {"one team's podium", 18, 0, 1, {0, 1, 2, 4, 5}, 1000, 13},
        {"one team first and second", 18, 0, 1, {0, 1, 4, 5, 8}, 1000, 12},
        {"one-two and two more of the team in the top six", 18, 0, 1, {0, 1, 4, 2, 3, 8}, 1000, 14},
        {"race 4", 4, 0, 1, {0, 4, 8}, 1000, 10},
        {"flat stage of a smaller race", 18, 7, 1, {0, 4, 8}, 1000, 5},
        {"hilly stage of a smaller race", 18, 7, 2, {0, 4, 8}, 1000, 11},
        {"bunch sprint", 18, 3, 1, {0, 4, 8, 5, 9}, 100, 1},
        {"spread finish on the flat", 18, 3, 1, {0, 4, 8, 5, 9}, 5000, 11},
        {"mountain stage won by a new leader", 18, 3, 4, {0, 4, 8}, 60000, 8},
        {"class without headlines", 18, 1, 1, {0, 4, 8}, 1000, 11},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        TearDown();
        SetUp();
        if (c.uciClass != 0)
            DBS_CAccessor(&m_oDatabase, STA_race_fkIDUCI_class).iSet(EROW_Key, c.race, c.uciClass);
        m_poProcess->SetStageReliefSource([&](int32_t) { return c.relief; });
        Run(c.race, c.order, c.gap);
        // The leader of the race before this stage was nobody.
        DBS_CAccessor(&m_oDatabase, STA_race_fkIDLastRaceLeader).iSet(EROW_Key, c.race, 0);
        EXPECT_EQ(c.category, Category());
    }
}

TEST_F(JournalTitleTest, TitlesAreDrawnFromTheCategorysList)
{
    DBS_CAccessor titles(&m_oDatabase, STA_journal_title_gene_ilist_fkIDloc_string);
    for (int32_t category = 1; category <= 14; ++category)
    {
        SCOPED_TRACE(category);
        ASSERT_EQ(2, titles.GetListSize(EROW_Key, category));
        Crt_Srand(1);
        const int32_t title = m_poProcess->m_fn_iPickJournalTitle(category);
        EXPECT_GE(titles.iListFind(EROW_Key, category, title), 0);
        EXPECT_EQ(titles.iListGet(EROW_Key, category, 41 % 2), title);  // the runtime generator's first draw
    }
    EXPECT_EQ(-1, m_poProcess->m_fn_iPickJournalTitle(15));
    // The end of a stage keeps the title it drew, and answers it to the scripts.
    Crt_Srand(1);
    Run(18, {0, 1, 2, 4}, 1000);
    EXPECT_EQ(titles.iListGet(EROW_Key, 13, 1), m_poProcess->m_iJournalTitle);
    EXPECT_EQ(m_poProcess->m_iJournalTitle, RegSignal_GetJournalTitle::Fire());
}
}
