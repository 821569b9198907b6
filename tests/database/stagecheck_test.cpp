// The stage file check: classification of stage files, fallback chains and cycles, the stages of
// the database and the files nothing uses, reported line by line.
#include "dbcheck_fixture.h"

#include "database/dbs_textformat.h"
#include "database/stagecheck.h"
#include "foundation/strings.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace dbcheck;

namespace
{
class RecordingSink final : public StageCheck_IReportSink
{
public:
    void ReportLine(const std::string& line) override { lines.push_back(line); }
    int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
    std::string All() const
    {
        std::string all;
        for (const std::string& line : lines)
            all += line + "\n";
        return all;
    }
    std::vector<std::string> lines;
};

// Races: key, stage file prefix, UCI class, number of stages; each race's stages are numbered 1..n.
struct RaceRow
{
    int32_t key;
    const char* prefix;
    int32_t uciClass;
    int32_t stages;
};

std::unique_ptr<DBS_CDatabaseData> StageDatabase(const std::vector<RaceRow>& races)
{
    std::string text = "database 137\n";
    text += "table \"STA_race\" 122 12\ncolumn \"IDrace\" 0 Int32\ncolumn \"gene_sz_stage_file\" 4 String\n"
            "column \"fkIDUCI_class\" 6 Int32\ncolumn \"gene_i_number_stages\" 11 Int32\n";
    for (const RaceRow& race : races)
        text += String_Printf("row %d \"%s\" %d %d\n", race.key, race.prefix, race.uciClass, race.stages);
    text += "table \"STA_stage\" 137 7\ncolumn \"IDstage\" 0 Int32\ncolumn \"fkIDrace\" 1 Int32\n"
            "column \"gene_i_stage_number\" 6 Int32\n";
    for (const RaceRow& race : races)
        for (int32_t n = 1; n <= race.stages; ++n)
            text += String_Printf("row %d %d %d\n", race.key + 1000 * n, race.key, n);
    auto database = std::make_unique<DBS_CDatabaseData>();
    std::string error;
    EXPECT_TRUE(DBS_BuildFromText(text, *database, error)) << error;
    return database;
}

class StageCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        std::filesystem::create_directories(First());
        std::filesystem::create_directories(Second());
    }
    void TearDown() override { twktest::ResetFoundationState(); }

    std::string First() const { return m_oRoot.Path() + "/first/"; }
    std::string Second() const { return m_oRoot.Path() + "/second/"; }

    // Runs the check over both folders on a database of the given races.
    bool Run(const std::vector<RaceRow>& races)
    {
        m_poDatabase = StageDatabase(races);
        m_poCheck = std::make_unique<StageCheck>(m_poDatabase.get(), &m_oSink);
        m_poCheck->AddStageFolder(First());
        m_poCheck->AddStageFolder(Second());
        return m_poCheck->Run();
    }

    twktest::TempDir m_oRoot;
    RecordingSink m_oSink;
    std::unique_ptr<DBS_CDatabaseData> m_poDatabase;
    std::unique_ptr<StageCheck> m_poCheck;
};

TEST_F(StageCheckTest, FullReport)
{
    WriteCds(First() + "P_01_2024");
    WriteCds(First() + "P_02_2024");
    WriteCdx(First() + "P_03_2024.cdx", "P_02_2024");
    WriteCdx(First() + "P_03_2025.cdx", "P_03_2024"); // cascade
    WriteCds(First() + "Old_2020");                     // nothing uses it
    WriteCds(First() + "Stage0");                       // the default stage is never listed
    WriteCds(Second() + "Q_2024");
    WriteCds(Second() + "Q_spare");                     // not in the home folder: not listed
    twktest::WriteFile(First() + "readme.txt", "x");
    EXPECT_TRUE(Run({{1, "P", 1, 3}, {2, "Q", 1, 1}, {3, "Track", 30, 2}}));

    const std::vector<std::string> expected = {
        "1. Check stage files in Stage folder: " + First(),
        "  P_03_2025.cdx has a cascade fallback = P_03_2024.cdx",
        " Stats for Stage folder: " + First(),
        "  Num Files                                    :   6",
        "  Direct Stage Loading (CDS)                   :   4 (66.7 %)",
        "  Fallbacks (CDX -> CDS)                       :   1 (16.7 %)",
        "  Cascade Fallbacks (CDX -> ... -> CDX -> CDS) :   1 (16.7 %)",
        "  CDX Errors (Cascade Cycle)                   :   0 ( 0.0 %)",
        "  CDX Errors (Invalid File Format)             :   0 ( 0.0 %)",
        "  CDX Errors (Target File Not Found)           :   0 ( 0.0 %)",
        "=> Check stage files in Stage folder OK\n",
        "1. Check stage files in Stage folder: " + Second(),
        " Stats for Stage folder: " + Second(),
        "  Num Files                                    :   2",
        "  Direct Stage Loading (CDS)                   :   2 (100.0 %)",
        "  Fallbacks (CDX -> CDS)                       :   0 ( 0.0 %)",
        "  Cascade Fallbacks (CDX -> ... -> CDX -> CDS) :   0 ( 0.0 %)",
        "  CDX Errors (Cascade Cycle)                   :   0 ( 0.0 %)",
        "  CDX Errors (Invalid File Format)             :   0 ( 0.0 %)",
        "  CDX Errors (Target File Not Found)           :   0 ( 0.0 %)",
        "=> Check stage files in Stage folder OK\n",
        "2. List of invalid stage files referenced by the database (which will result in loading the default stage "
        "\"Stage0\"):",
        " Stats for database",
        "  Num wrong files :   0/  4 (0.0 %)",
        "=> Check stage files from database OK\n",
        "3. List of unused stage files not referenced by the database and not used by fallback files (those files "
        "can be deleted to save some disk space):",
        "  File not used : Old_2020",
        "Num unused files : 1\n",
    };
    EXPECT_EQ(expected, m_oSink.lines) << m_oSink.All();
    EXPECT_EQ(FS::CPath::FromNative(m_oRoot.Path() + "/first"), m_poCheck->GetHomeStageFolder());
}

TEST_F(StageCheckTest, FolderWithoutStageFilesHasNoStatisticsInTheLog)
{
    twktest::WriteFile(First() + "notes.txt", "x");
    auto database = StageDatabase({});
    twktest::CapturedLog log;
    StageCheck check(database.get());
    check.AddStageFolder(First());
    EXPECT_TRUE(check.Run());
    const std::vector<std::string> messages = Messages(log);
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ("1. Check stage files in Stage folder: " + First(), messages[0]);
    EXPECT_EQ("=> Check stage files in Stage folder OK", messages[1]);
    // Report lines carry the check's source location.
    EXPECT_TRUE(log.Contains("stagecheck.cpp(0538):  12:34:56 | 1. Check stage files in Stage folder: ")) << log.Text();
    EXPECT_TRUE(log.Contains("  Num wrong files :   0/  0 (0.0 %)")) << log.Text();
}

TEST_F(StageCheckTest, DirectStageWithoutCompanionIsNotUsable)
{
    WriteCds(First() + "A_2024", false);
    EXPECT_FALSE(Run({{1, "A", 1, 1}}));
    EXPECT_EQ(1, m_oSink.Count("  Direct Stage Loading (CDS)                   :   1 (100.0 %)")) << m_oSink.All();
    EXPECT_EQ(2, m_oSink.Count("=> Check stage files in Stage folder OK\n"));
    EXPECT_TRUE(m_poCheck->GetStageFiles().at("A").at("2024").IsEmpty());
    EXPECT_EQ(1, m_oSink.Count("  Stage variant A_2024 not found in files"));
    EXPECT_EQ(1, m_oSink.Count("  -> Database stage A not found in files (No valid stage variants were found at "
                               "all!!!)"));
    EXPECT_EQ(1, m_oSink.Count("  Num wrong files :   1/  1 (100.0 %)"));
    EXPECT_EQ(1, m_oSink.Count("=> Check stage files from database FAILED!\n"));
}

TEST_F(StageCheckTest, SomeVariantsInvalid)
{
    WriteCds(First() + "A_2024");
    WriteCds(First() + "A_2025", false);
    EXPECT_FALSE(Run({{1, "A", 1, 1}}));
    EXPECT_EQ(1, m_oSink.Count("  Stage variant A_2025 not found in files")) << m_oSink.All();
    EXPECT_EQ(1, m_oSink.Count("  -> Database stage A has some invalid variants that were not found in files (1/2)"));
}

TEST_F(StageCheckTest, FallbackFindsTheFirstFolderHoldingTheTarget)
{
    WriteCdx(First() + "A_2024.cdx", "B_2024");
    WriteCds(Second() + "B_2024");
    EXPECT_TRUE(Run({{1, "A", 1, 1}}));
    EXPECT_EQ(1, m_oSink.Count("  Fallbacks (CDX -> CDS)                       :   1 (100.0 %)")) << m_oSink.All();
    EXPECT_EQ("B_2024", m_poCheck->GetCdxFallbacks().at("A_2024"));
    // B_2024 is used through the fallback, so it is not listed as unused.
    EXPECT_EQ(1, m_oSink.Count("Num unused files : 0\n"));
}

TEST_F(StageCheckTest, FallbacksNamingEachOtherAreACycleThatDoesNotFailTheFolder)
{
    WriteCdx(First() + "A_2024.cdx", "B_2024");
    WriteCdx(First() + "B_2024.cdx", "A_2024");
    Run({{1, "A", 1, 1}});
    EXPECT_EQ(1, m_oSink.Count("  A_2024.cdx has a cascade fallback = B_2024.cdx")) << m_oSink.All();
    EXPECT_EQ(1, m_oSink.Count("  B_2024.cdx has a cascade fallback = A_2024.cdx that leads to a cycle! No cycle is "
                               "allowed!!!"));
    EXPECT_EQ(1, m_oSink.Count("  CDX Errors (Cascade Cycle)                   :   1 (50.0 %)"));
    EXPECT_EQ(2, m_oSink.Count("=> Check stage files in Stage folder OK\n"));
    EXPECT_EQ("", m_poCheck->GetCdxFallbacks().at("A_2024"));
}

TEST_F(StageCheckTest, CycleThroughADirectStageEnds)
{
    // A_2024 is a direct stage and a fallback to B_2024, which falls back to A_2024: the map of
    // fallbacks closes a loop that following the chain must survive.
    WriteCds(First() + "A_2024");
    WriteCdx(First() + "A_2024.cdx", "B_2024");
    WriteCdx(First() + "B_2024.cdx", "A_2024");
    EXPECT_TRUE(Run({{1, "A", 1, 1}, {2, "B", 1, 1}}));
    EXPECT_EQ(1, m_oSink.Count("=> Check stage files from database OK\n")) << m_oSink.All();
}

TEST_F(StageCheckTest, BrokenFallbackFilesFailTheFolder)
{
    WriteCdx(First() + "A_2024.cdx", "");
    twktest::WriteFile(First() + "B_2024.cdx", "<stage><fallback>oops</stage>");
    WriteCdx(First() + "C_2024.cdx", "Nowhere_2024");
    twktest::WriteFile(First() + "D_2024.cdx", "");
    EXPECT_FALSE(Run({}));
    EXPECT_EQ(1, m_oSink.Count("  A_2024.cdx could not be parsed ; cannot find stage_name between tags "
                               "<fallback>stage_name</fallback>"))
        << m_oSink.All();
    EXPECT_EQ(1, m_oSink.Count("  B_2024.cdx could not be parsed"));
    EXPECT_EQ(1, m_oSink.Count("  C_2024.cdx has a wrong fallback = Nowhere_2024"));
    EXPECT_EQ(1, m_oSink.Count("  D_2024.cdx could not be parsed"));
    EXPECT_EQ(1, m_oSink.Count("  CDX Errors (Invalid File Format)             :   3 (75.0 %)"));
    EXPECT_EQ(1, m_oSink.Count("  CDX Errors (Target File Not Found)           :   1 (25.0 %)"));
    EXPECT_EQ(1, m_oSink.Count("=> Check stage files in Stage folder FAILED!\n"));
    // The second folder holds nothing; with a sink its statistics are shown without dividing by 0.
    EXPECT_EQ(1, m_oSink.Count("  Num Files                                    :   0"));
    EXPECT_EQ(std::string::npos, m_oSink.All().find("nan")) << m_oSink.All();
}

TEST_F(StageCheckTest, FallbackNamesAreOnlyFileNamesInsideTheStageFolders)
{
    std::filesystem::create_directories(m_oRoot.Path() + "/outside");
    WriteCds(m_oRoot.Path() + "/outside/X_2024");
    const char* names[] = {"../outside/X_2024", "/etc/passwd", "sub/X_2024", "..", "a\\b"};
    for (const char* name : names)
    {
        m_oSink.lines.clear();
        std::filesystem::remove_all(First());
        std::filesystem::create_directories(First());
        WriteCdx(First() + "A_2024.cdx", name);
        EXPECT_FALSE(Run({{1, "A", 1, 1}})) << name;
        EXPECT_EQ(1, m_oSink.Count(std::string("  A_2024.cdx has a wrong fallback = ") + name)) << m_oSink.All();
    }
}

TEST_F(StageCheckTest, StageNamesOfRaces)
{
    for (const char* name : {"P_01_x", "P_02_x", "P_10_x", "Q_x"})
        WriteCds(First() + name);
    EXPECT_FALSE(Run({{1, "P", 1, 11}, {2, "Q", 1, 1}, {3, "R", 30, 1}}));
    for (const char* stage : {"P_03", "P_09", "P_11"})
        EXPECT_EQ(1, m_oSink.Count(std::string("  -> Database stage ") + stage +
                                   " not found in files (No valid stage variants were found at all!!!)"))
            << stage << "\n" << m_oSink.All();
    EXPECT_EQ(1, m_oSink.Count("  Num wrong files :   8/ 12 (66.7 %)")) << m_oSink.All();
    EXPECT_EQ(0, m_oSink.Count("  -> Database stage R not found in files (No valid stage variants were found at "
                               "all!!!)"));
}

TEST_F(StageCheckTest, NamesOfStageFiles)
{
    EXPECT_EQ("P_01", StageCheck::GetStageName(FS::CPath("dir/P_01_2024.cds")));
    EXPECT_EQ("2024", StageCheck::GetStageVariant(FS::CPath("dir/P_01_2024.cds")));
    EXPECT_EQ("Plain", StageCheck::GetStageName(FS::CPath("Plain.cdx")));
    EXPECT_EQ("Plain", StageCheck::GetStageVariant(FS::CPath("Plain.cdx")));
    EXPECT_EQ("a.b", StageCheck::GetFileStem(FS::CPath("a.b.c")));
    EXPECT_TRUE(StageCheck::IsDefaultStageName("Stage0"));
    EXPECT_FALSE(StageCheck::IsDefaultStageName("stage0"));
}

TEST_F(StageCheckTest, WithoutDatabaseOrTablesRunFailsSilently)
{
    StageCheck none(nullptr, &m_oSink);
    EXPECT_FALSE(none.Run());
    DBS_CDatabaseData empty;
    StageCheck noTables(&empty, &m_oSink);
    EXPECT_FALSE(noTables.Run());
    EXPECT_TRUE(m_oSink.lines.empty());
}
}

namespace
{
// Runs the body with the working folder moved to _sFolder, restored afterwards.
template <typename Body> void InFolder(const std::string& _sFolder, Body _oBody)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(_sFolder);
    _oBody();
    std::filesystem::current_path(previous);
}
}

TEST_F(StageCheckTest, LoadDatabaseAnswersWhetherTheDefaultFileLoaded)
{
    // The default file is named relative to the working folder, two levels up.
    const std::string work = m_oRoot.Path() + "/bin/x64";
    std::filesystem::create_directories(work);
    StageCheck missing(nullptr, &m_oSink);
    InFolder(work, [&] { EXPECT_FALSE(missing.LoadDatabase()) << "no file there"; });
    EXPECT_FALSE(missing.Run());

    std::filesystem::create_directories(m_oRoot.Path() + "/Version/Database");
    ASSERT_TRUE(StageDatabase({{1, "P", 1, 1}})->Save(
        (m_oRoot.Path() + "/Version/Database/OfficialRelease.wdb").c_str(), false));
    StageCheck present(nullptr, &m_oSink);
    InFolder(work, [&] { EXPECT_TRUE(present.LoadDatabase()); });
    present.AddStageFolder(First());
    WriteCds(First() + "P_2024");
    EXPECT_TRUE(present.Run()) << m_oSink.All();
}
