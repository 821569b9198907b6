// Stage file lists and variants.
#include "manager/cstagedatalist.h"
#include "foundation/random_cgenerator.h"
#include "manager_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace
{
using twktest::TempDir;

class StageListTest : public twkmanager::ManagerTest
{
protected:
    StageListTest()
    {
        std::filesystem::create_directory(m_oDir.File("A"));
        std::filesystem::create_directory(m_oDir.File("B"));
        std::filesystem::create_directory(m_oDir.File("Online"));
        m_oFolders.folders[FOLDER_DATA_STAGES] = m_oDir.File("A") + "/";
        m_oFolders.folders[FOLDER_QZ_STAGES] = m_oDir.File("B") + "/";
        m_oFolders.folders[FOLDER_GAME_STAGES] = m_oDir.File("Online") + "/";
        m_poPrevious = Folder_SetProvider(&m_oFolders);
    }
    ~StageListTest() override
    {
        Folder_SetProvider(m_poPrevious);
        CStageDataList::SetInMultiplayerQuery(nullptr);
    }
    void Files(const char* folder, std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            twktest::WriteFile(m_oDir.File(std::string(folder) + "/" + name), "x");
    }
    std::vector<std::string> Variants(const CStageDataList& list)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < list.GetNumVariants(); ++i)
            out.push_back(list.GetVariant(i));
        return out;
    }

    TempDir m_oDir;
    twktest::MapFolders m_oFolders;
    const FolderProvider* m_poPrevious = nullptr;
};

TEST_F(StageListTest, PreferredVariantInTheGameFolder)
{
    Files("B", {"P_2023.cds", "P_2024.cds", "P_2024.cdx", "Q_2020.cds", "P_2019.txt"});
    CStageDataListClassic list("P", "2024");
    EXPECT_EQ((std::vector<std::string>{"2024", "2023"}), Variants(list));
    EXPECT_EQ(1, list.IsPreferredVariantFound());
    EXPECT_EQ("2024", list.ChooseVariant("2024"));
    EXPECT_EQ("P_2023", list.GetStageName(1, "2023"));
    EXPECT_EQ("P_2024", list.GetStageName(5, "1999")); // unknown variant: the first
    EXPECT_TRUE(m_oLog.Contains("CStageDataListClassic::GetStageName _iStageNumber=5 _strVariant=1999 strFilename=P_2024"));
    EXPECT_EQ("", list.GetVariant(2));
}

TEST_F(StageListTest, PreferredVariantFoundOnlyInTheDataFolderStaysPreferred)
{
    // The preferred variant met in the first folder keeps its flag through the second scan, so
    // the season keeps its own route instead of drawing another.
    Files("A", {"P_2023.cds", "P_2024.cds", "P_2024.cdx"});
    Files("B", {"P_2022.cds"});
    CStageDataListClassic list("P", "2024");
    EXPECT_EQ((std::vector<std::string>{"2024", "2023", "2022"}), Variants(list));
    EXPECT_EQ(1, list.IsPreferredVariantFound());
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ("2024", list.ChooseVariant("2024"));
}

TEST_F(StageListTest, WithoutThePreferredVariantTheSeasonDraws)
{
    Files("A", {"P_2023.cds", "P_2024.cds"});
    CStageDataListClassic list("P", "2025");
    EXPECT_EQ(0, list.IsPreferredVariantFound());
    Random_SeedSharedGenerator(3);
    std::map<std::string, int> drawn;
    for (int i = 0; i < 400; ++i)
        ++drawn[list.ChooseVariant("2025")];
    ASSERT_EQ(2u, drawn.size());
    EXPECT_GT(drawn["2023"], 150);
    EXPECT_GT(drawn["2024"], 150);
    // The excluded variant is never drawn.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ("2023", list.ChooseVariant("2024"));
}

TEST_F(StageListTest, OneVariantNeedsNoDraw)
{
    Files("B", {"P_only.cds"});
    CStageDataListClassic list("P", "2025");
    Random_SeedSharedGenerator(4);
    EXPECT_EQ("only", list.ChooseVariant("only"));
    EXPECT_EQ(Random_CMersenneTwister(4).uiGet(), s_fn_poGetRandomGenerator()->uiGet());
}

TEST_F(StageListTest, VariantNames)
{
    Files("B", {"P_my_variant.cds", "P_03_my_variant.cds"});
    CStageDataListClassic classic("P", "");
    EXPECT_EQ((std::vector<std::string>{"03_my_variant", "my_variant"}), Variants(classic));
    CStageDataListStage stage("P", "");
    ASSERT_EQ(1, stage.GetNumVariants());
    EXPECT_EQ("variant", stage.GetVariant(0));
    EXPECT_EQ("P_03_variant", stage.GetStageName(3, "variant"));
}

TEST_F(StageListTest, StageRaceNamesAndFallbacks)
{
    Files("B", {"P_01_A.cds", "P_02_A.cds", "P_01_B.cds", "P_03_B.cds", "P_12_B.cds", "P_00_C.cdx", "P_xy_D.cds"});
    CStageDataListStage list("P", "A");
    // Listing order (sorted by name) with the preferred variant first.
    EXPECT_EQ((std::vector<std::string>{"A", "C", "B", "D"}), Variants(list));
    const struct
    {
        int32_t stage;
        const char* variant;
        const char* name;
    } cases[] = {{1, "A", "P_01_A"}, {1, "B", "P_01_B"}, {2, "B", "P_02_A"}, {3, "A", "P_03_B"},
                 {12, "B", "P_12_B"}, {0, "A", "P_00_C"}, {1, "Z", "P_01_A"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.name, list.GetStageName(c.stage, c.variant)) << c.stage << " " << c.variant;
    EXPECT_FALSE(m_oLog.Contains("No stage found"));
    EXPECT_EQ("Stage0", list.GetStageName(4, "A"));
    EXPECT_TRUE(m_oLog.Contains("CStageDataListStage::GetStageName m_strRacePrefix=P _iStageNumber=4 _strVariant=A\n => "
                                "No stage found! Using default stage (Stage0) instead."));
    // "xy" does not start with a digit: stage 0 of variant D (C holds stage 0 first).
    EXPECT_EQ(1u, list.GetVariants()[3].m_setStages.count(0));
}

TEST_F(StageListTest, EmptyListsAnswerTheDefaultStage)
{
    CStageDataListClassic classic("NONE", "2024");
    EXPECT_TRUE(m_oLog.Contains("CStageDataListClassic: No variant found for NONE"));
    EXPECT_EQ("", classic.ChooseVariant(""));
    EXPECT_EQ("Stage0", classic.GetStageName(1, ""));
    EXPECT_TRUE(m_oLog.Contains("=> No stage found! Using default stage (Stage0) instead."));
    CStageDataListStage stage("NONE", "2024");
    EXPECT_TRUE(m_oLog.Contains("CStageDataListStage: No variant found for NONE"));
    EXPECT_EQ("Stage0", stage.GetStageName(1, ""));
}

TEST_F(StageListTest, MultiplayerScansTheOnlineFolder)
{
    Files("A", {"P_local.cds"});
    Files("Online", {"P_online.cds"});
    CStageDataList::SetInMultiplayerQuery([] { return true; });
    std::unique_ptr<CStageDataList> list = std::make_unique<CStageDataListClassic>("P", "");
    EXPECT_EQ((std::vector<std::string>{"online"}), Variants(*list));
}
}
