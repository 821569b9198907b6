// Rider categories by rider type.
#include "manager/cyclisttools.h"
#include "manager/gm2_cabstractgamemanager.h"
#include "manager_test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

namespace
{
class CategoriesTest : public twkmanager::ManagerTest
{
protected:
    void SetUp() override { CyclistTools::InitRiderCategoryTables(); }
};

TEST_F(CategoriesTest, CategoryFromRank)
{
    const struct
    {
        int32_t rank, type, category;
    } cases[] = {
        {6, 1, 1},   {7, 1, 2},   {1500, 1, 11}, {1501, 1, 12}, {INT_MAX, 1, 12}, {INT_MAX, 7, 12},
        {1, 7, 2},   {0, 7, 1},   {3, 2, 1},     {4, 2, 2},     {1, 0, 1},       {500, 8, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.category, CyclistTools::GetCyclistCategoryFromRank(c.rank, c.type)) << c.rank << " in " << c.type;
    EXPECT_FALSE(m_oLog.Contains("Invalid iCategoryIndex"));
}

TEST_F(CategoriesTest, TablesAndIndexes)
{
    for (int32_t type = 1; type <= 7; ++type)
    {
        ASSERT_EQ(12u, CyclistTools::GetRankThresholds(type).size()) << type;
        EXPECT_EQ(INT_MAX, CyclistTools::GetRankThresholds(type).back());
        EXPECT_EQ(type - 1, CyclistTools::GetRiderTypeIndex(type));
    }
    EXPECT_TRUE(CyclistTools::GetRankThresholds(8).empty());
    const int32_t main[] = {1, 3, 4, 5, 6};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(i, CyclistTools::GetMainRiderTypeIndex(main[i]));
    EXPECT_EQ(-1, CyclistTools::GetMainRiderTypeIndex(2));
}

TEST_F(CategoriesTest, CorrespondingRanks)
{
    const struct
    {
        int32_t rank, from, to, expected;
    } cases[] = {
        {20, 1, 2, 15},    // category 3: 16..30 onto 11..25
        {16, 1, 2, 11},    // lower bound onto lower bound
        {30, 1, 2, 25},    // upper threshold onto upper threshold
        {1, 1, 7, 1},      // category 1 of type 7 runs from 1 to 0: its lower bound
        {2000, 1, 3, 1500}, // category 12: 499 above 1501 becomes 499 above 1001
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected,
                  CyclistTools::ComputeCorrespondingRankBetweenRiderTypesAccordingCategories(c.rank, c.from, c.to))
            << c.rank << " " << c.from << "->" << c.to;
}

// Ranks and best types answered as the fitness process would.
struct FitnessRanks
{
    std::map<std::pair<int32_t, int32_t>, int32_t> ranks;
    std::optional<int32_t> Rank(int32_t rider, int32_t type)
    {
        const auto it = ranks.find({rider, type});
        if (it == ranks.end())
            return std::nullopt;
        return it->second;
    }
    std::vector<int32_t> Best(int32_t rider, bool mainOnly) { return mainOnly ? std::vector<int32_t>{3} : std::vector<int32_t>{2, 3}; }
    RegSignal_GetCyclistRankForRiderType::Connection m_oRank;
    RegSignal_GetCyclistBestRiderTypes::Connection m_oBest;
};

TEST_F(CategoriesTest, RidersWithoutRanksAreInTheLastCategory)
{
    FitnessRanks fitness;
    fitness.ranks[{11, 1}] = 7;
    RegSignal_GetCyclistRankForRiderType::Connect(fitness.m_oRank, &fitness, &FitnessRanks::Rank);
    EXPECT_EQ(2, CyclistTools::GetCyclistCategory(11, 1));
    EXPECT_EQ(INT_MAX, CyclistTools::GetCyclistRankForRiderType(12, 1));
    EXPECT_EQ(12, CyclistTools::GetCyclistCategory(12, 1));
}

TEST_F(CategoriesTest, TheMulticlassLogGoesUnderTheLogFolderWithAPlainName)
{
    twktest::TempDir dir;
    twktest::MapFolders folders;
    folders.folders[FOLDER_LOG] = dir.Path() + "/";
    const FolderProvider* previous = Folder_SetProvider(&folders);
    const struct
    {
        const char* profile;
        const char* file;
    } cases[] = {{"Guest", "Guest_Multiclass.csv"},
                 {"../../etc/x", "______etc_x_Multiclass.csv"},
                 {"a\\b:c", "a_b_c_Multiclass.csv"},
                 {"", "__Multiclass.csv"}};
    for (const auto& c : cases)
        EXPECT_EQ(dir.Path() + "/RiderTypes/" + c.file, CyclistTools::GetMulticlassLogPath(c.profile)) << c.profile;

    auto world = twkmanager::MakeFixtureWorld();
    for (int32_t type = 1; type <= 7; ++type)
        twkmanager::SetText(*world, STA_type_rider_gene_sz_name, type, "T" + std::to_string(type));
    struct Local
    {
        DBS_CDatabase* Get() { return m_poDb; }
        DBS_CDatabase* m_poDb;
        RegSignal_GetLocalDatabase::Connection m_oSlot;
    } local{world.get(), {}};
    RegSignal_GetLocalDatabase::Connect(local.m_oSlot, &local, &Local::Get);
    FitnessRanks fitness;
    fitness.ranks[{44, 2}] = 5;
    RegSignal_GetCyclistRankForRiderType::Connect(fitness.m_oRank, &fitness, &FitnessRanks::Rank);
    RegSignal_GetCyclistBestRiderTypes::Connect(fitness.m_oBest, &fitness, &FitnessRanks::Best);
    twktest::WriteFile(dir.Path() + "/RiderTypes/Guest_Multiclass.csv", "old content\n");
    CyclistTools::LogRiderTypesAndCategories(world.get());
    const std::string text = twktest::ReadFile(dir.Path() + "/RiderTypes/Guest_Multiclass.csv");
    EXPECT_EQ(std::string::npos, text.find("old content"));
    EXPECT_EQ(0u, text.find("CyclistName\tTeamName\tAverage\tRegionName\tBestRiderType\tBestRiderTypes\tBestCategory\t"
                            "BestMainRiderType\tBestMainRiderTypes\tBestMainCategory\t\tT1 rank"));
    EXPECT_EQ(17u, twktest::CountOf(text, "\n")); // header and 16 riders
    // Rider 44 has the highest rating of team 4 (60 + 44 % 17 = 70); rank 5 in type 2: category 2.
    EXPECT_NE(std::string::npos,
              text.find("44 Rider44 First44\t4 Team 4\t70.0\t210 Coastland\t2 T2\t{ 2 3 }\t2\t3 T3\t{ 3 }\t12\t\t"
                        "2147483647\t5\t2147483647"));
    Folder_SetProvider(previous);
}
}
