// Rank lists, multi-criteria ranks, and the ranks export of the fitness process.
#include "career/fitness/ccyclistranks.h"
#include "career/fitness/gm2_cgameprocess_fitness.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/folder_provider.h"
#include "manager_test_support.h"

#include <gtest/gtest.h>

namespace
{
std::vector<std::pair<int32_t, float>> Entries(const CCyclistRankList& list)
{
    std::vector<std::pair<int32_t, float>> out;
    for (int32_t i = 0; i < list.m_fn_iGetCount(); ++i)
        out.emplace_back(list.m_fn_iGetCyclist(i), list.m_fn_fGetValue(i));
    return out;
}
using E = std::vector<std::pair<int32_t, float>>;
} // namespace

TEST(CyclistRankListTest, InsertTable)
{
    struct Case { std::vector<std::pair<int32_t, float>> inserts; bool ascending; int32_t capacity; E expected; };
    const Case cases[] = {
        {{{1, 9}, {2, 7}, {3, 5}, {4, 7}}, false, 3, {{1, 9}, {4, 7}, {2, 7}}},
        {{{1, 9}, {2, 7}, {3, 5}, {4, 4}}, false, 3, {{1, 9}, {2, 7}, {3, 5}}},
        {{{1, 9}, {2, 7}, {3, 5}, {4, 10}}, false, 3, {{4, 10}, {1, 9}, {2, 7}}},
        {{{1, 5}, {2, 3}}, true, 2, {{2, 3}, {1, 5}}},
        {{{1, 5}}, true, 0, {}},
    };
    for (const Case& c : cases)
    {
        CCyclistRankList list(c.capacity, c.ascending);
        for (const auto& [id, value] : c.inserts)
            list.m_fn_vInsert(id, value);
        EXPECT_EQ(c.expected, Entries(list));
    }
}

class CyclistRanksTest : public twkmanager::WorldTest
{
};

TEST_F(CyclistRanksTest, BuildRanksEveryCriterionAndCapsAtTen)
{
    CCyclistRanks ranks;
    const int32_t riders = ranks.m_fn_iBuild(m_poWorld.get(), [](int32_t id, int32_t c) { return static_cast<float>(c == 0 ? id : -id); }, 12);
    EXPECT_TRUE(m_oLog.Contains("Too many criteriums"));
    ASSERT_GT(riders, 0);
    const std::vector<int32_t>& ids = ranks.GetIds();
    const int32_t best = *std::max_element(ids.begin(), ids.end());
    EXPECT_EQ(best, ranks.m_fn_iGetCyclistAtRank(0));
    EXPECT_EQ(-1, ranks.m_fn_iGetCyclistAtRank(riders));
    const auto bestIndex = static_cast<int32_t>(std::find(ids.begin(), ids.end(), best) - ids.begin());
    EXPECT_EQ(riders - 1, ranks.m_fn_iGetRank(bestIndex, 1));
    std::multimap<int32_t, int32_t> byRank;
    ranks.m_fn_vGetCriteriaByRank(bestIndex, byRank);
    EXPECT_EQ(10u, byRank.size());
}

TEST_F(CyclistRanksTest, RanksExportWritesBlocksOf32)
{
    twktest::TempDir dir;
    twktest::MapFolders folders;
    folders.folders[FOLDER_LOG] = dir.Path() + "/";
    Folder_SetProvider(&folders);
    DebugActionGroup root; // outlives the process, which removes its action
    GM2_CGameProcess_Fitness process(m_poManager.get());
    process.m_fn_vInit();
    process.m_fn_vRegisterDebugActions(&root);
    EXPECT_EQ("Exported to logs => Ranks", root.Dispatch("ranks"));
    const std::string text = twktest::ReadFile(dir.File("Ranks.ods"));
    const size_t riders = process.GetCaracManagers().size();
    // Header, one line per rider, and the line feed of the last block.
    EXPECT_EQ(riders + 2, static_cast<size_t>(std::count(text.begin(), text.end(), '\n')));
    EXPECT_EQ(0u, text.find("Name\tTeam\tTRp"));
    Folder_SetProvider(nullptr);
}
