// The results workbook: a golden file of one stage (compared ignoring line ends), free file
// names, plain name parts, split CDATA sections, the time texts.
#include "classif_fixture.h"

#include "career/classification/gm2_cclassificationexport.h"
#include "foundation/folder_provider.h"
#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>

using namespace classiftest;

namespace
{
std::string WithoutCarriageReturns(std::string _sText)
{
    _sText.erase(std::remove(_sText.begin(), _sText.end(), '\r'), _sText.end());
    return _sText;
}

TEST(ClassificationExportTimeTest, TimeTexts)
{
    const std::pair<float, const char*> cases[] = {
        {45.2f, "45"},          {59.6f, "1'00"},       {65.0f, "1'05"},   {754.4f, "12'34"}, {3599.7f, "1h00'00"},
        {3725.0f, "1h02'05"},   {0.0f, "0"},           {59.5f, "1'00"},   {3599.5f, "1h00'00"},
        {4000000.0f, "999h06'40"}, {-30.0f, "-29"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(text, GM2_CClassificationExport::s_fn_szFormatTime(seconds)) << seconds;
}

TEST(ClassificationExportTimeTest, NamesAndTexts)
{
    const std::pair<const char*, const char*> names[] = {
        {"Tour/de\\Nord", "Tour-de-Nord"}, {"..", "-.."}, {"", "-"}, {"Grand Prix", "Grand Prix"}, {"a/../b", "a-..-b"}};
    for (const auto& [name, plain] : names)
        EXPECT_EQ(plain, GM2_CClassificationExport::s_fn_sPlainNamePart(name)) << name;
    const std::pair<const char*, const char*> texts[] = {
        {"plain", "plain"}, {"a]]>b", "a]]]]><![CDATA[>b"}, {"]]>]]>", "]]]]><![CDATA[>]]]]><![CDATA[>"}, {"]]", "]]"}};
    for (const auto& [text, cdata] : texts)
        EXPECT_EQ(cdata, GM2_CClassificationExport::s_fn_sCData(text)) << text;
}

class ClassificationExportTest : public ClassifFixture
{
protected:
    void SetUp() override
    {
        ClassifFixture::SetUp();
        m_oFolders.folders[31] = m_oDir.Path() + "/";
        m_poPreviousFolders = Folder_SetProvider(&m_oFolders);
        r = EnterRiders(18, 2, 3);
        const char* firstNames[] = {"Ann", "Ben", "Cid", "Dan", "Eli", "Fay"};
        for (size_t i = 0; i < r.size(); ++i)
        {
            DBS_CAccessor(&m_oDatabase, DYN_cyclist_gene_sz_firstname).szSet(EROW_Key, r[i], firstNames[i]);
            DBS_CAccessor(&m_oDatabase, DYN_cyclist_gene_sz_lastname).szSet(EROW_Key, r[i], ("Rider" + std::to_string(i)).c_str());
            DBS_CAccessor(&m_oDatabase, DYN_cyclist_gene_i_birthdate)
                .iSet(EROW_Key, r[i], (m_iYear - (i == 1 || i == 4 ? 22 : 30)) * 10000 + 101);
        }
        DBS_CAccessor(&m_oDatabase, DYN_team_gene_sz_name).szSet(EROW_Key, Team(r[0]), "Blue ]]> Team");
        DBS_CAccessor(&m_oDatabase, DYN_team_gene_sz_name).szSet(EROW_Key, Team(r[3]), "Red/Team");
        DBS_CAccessor(&m_oDatabase, STA_race_gene_sz_race_name).szSet(EROW_Key, 18, "Tour/of ../Hills");
        DBS_CAccessor players(&m_oDatabase, GAM_player);
        for (int32_t row = 0; row < players.GetNumRows(); ++row)
            DBS_CAccessor(&m_oDatabase, GAM_player_fkIDteam).iSet(EROW_Index, row, 0);
        const int32_t player = players.AddRow(EROW_Key, 0);
        DBS_CAccessor(&m_oDatabase, GAM_player_fkIDteam).iSet(EROW_Key, player, Team(r[0]));
        DBS_CAccessor(&m_oDatabase, GAM_user_profile_gene_sz_name).szSet(EROW_Key, player, "Ola");
        m_poProcess->SetStageNameSource([](int32_t stage, std::string& name) {
            name = "Stage " + std::to_string(stage / 1000);
            return true;
        });
        stages = Stages(18);
        PreStage(stages[0], true);
        IRS2_CTestRace race;
        race.AddSprint(4, {r[2]}, {100000});  // mountain_3: 2 points
        race.AddSprint(8, {r[0], r[1], r[3], r[2], r[4], r[5]}, {3600000, 3600500, 3601200, 3725000, 3725400, 3800000});
        EndStage(race);
    }
    void TearDown() override
    {
        Folder_SetProvider(m_poPreviousFolders);
        ClassifFixture::TearDown();
    }
    twktest::TempDir m_oDir;
    twktest::MapFolders m_oFolders;
    const FolderProvider* m_poPreviousFolders = nullptr;
    std::vector<int32_t> r;
    std::vector<int32_t> stages;
};

TEST_F(ClassificationExportTest, WorkbookOfAStageMatchesTheGoldenFile)
{
    twktest::CapturedLog log;
    const std::string path = RegSignal_ExportLastResults::Fire(stages[0]) == 0 ? m_oDir.Path() + "/Tour-of ..-Hills_Stage 1.xls" : "";
    ASSERT_TRUE(std::filesystem::exists(path)) << log.Text();
    const std::string goldenPath = std::string(TWK_TEST_DATA_DIR) + "/career/stage_results.xls";
    if (std::getenv("TWK_WRITE_GOLDEN") != nullptr)
        twktest::WriteFile(goldenPath, twktest::ReadFile(path));
    const std::string golden = twktest::ReadFile(goldenPath);
    EXPECT_EQ(WithoutCarriageReturns(golden), WithoutCarriageReturns(twktest::ReadFile(path)));
    // Nothing outside the export folder.
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_oDir.Path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(1u, files);
}

TEST_F(ClassificationExportTest, FreeNamesPileUpAndNothingIsWrittenOver)
{
    const std::string base = m_oDir.Path() + "/results";
    twktest::WriteFile(base + ".xls", "keep");
    EXPECT_EQ(base + " (1).xls", GM2_CClassificationExport::s_fn_vExportResults(&m_oDatabase, base, stages[0]));
    EXPECT_EQ(base + " (1) (2).xls", GM2_CClassificationExport::s_fn_vExportResults(&m_oDatabase, base, stages[0]));
    EXPECT_EQ("keep", twktest::ReadFile(base + ".xls"));
}

TEST_F(ClassificationExportTest, WithoutStageDataOrFolderNoFileIsMade)
{
    twktest::CapturedLog log;
    m_poProcess->SetStageNameSource(nullptr);
    EXPECT_EQ("", m_poProcess->m_fn_vExportLastResults(stages[0]));
    EXPECT_TRUE(log.Contains("no results exported"));
    EXPECT_EQ("", GM2_CClassificationExport::s_fn_vExportResults(&m_oDatabase, m_oDir.Path() + "/missing/x", stages[0]));
    EXPECT_TRUE(log.Contains("Result log file not opened"));
    EXPECT_TRUE(std::filesystem::is_empty(m_oDir.Path()));
}
}
