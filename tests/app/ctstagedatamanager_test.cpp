#include "app/ctstagedatamanager.h"

#include "database/dbs_cdatabasedata.h"
#include "database/dbs_textformat.h"
#include "foundation/regsignal.h"
#include "stage/ctstageconfiguration.h"
#include "stage/stagedatafile.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace
{
// The records a stage file holds in these tests.
struct FakeStage
{
    std::vector<CTStageDataSprint> sprints;
    std::vector<CTStageDataSplineDescription> splines;
};

// Serves the stage files present in a table, a fresh object per load named after its file, and
// counts the loads.
struct FakeLoader final : App_IStageDataLoader
{
    CTSmartPointer<CTStageData> Load(const std::string& path) override
    {
        ++loads[path];
        const auto it = stages.find(path);
        if (it == stages.end())
            return {};
        CTSmartPointer<CTStageData> stage(new CTStageData());
        stage->strName = path;
        stage->vSprints = it->second.sprints;
        stage->vSplineDescriptions = it->second.splines;
        return stage;
    }
    std::map<std::string, FakeStage> stages;
    std::map<std::string, int> loads;
};

// Localised texts "T<id>".
struct Texts
{
    Texts() { RegSignal_GetLocText::Connect(slot, this, &Texts::Get); }
    const char* Get(int32_t id)
    {
        text = "T" + std::to_string(id);
        return text.c_str();
    }
    std::string text;
    RegSignal_GetLocText::Connection slot;
};

// Answers the client-database signal while it lives.
struct ClientDatabase
{
    explicit ClientDatabase(DBS_CDatabase* db) : database(db)
    {
        RegSignal_GetClientDatabase::Connect(slot, this, &ClientDatabase::Get);
    }
    DBS_CDatabase* Get() { return database; }
    DBS_CDatabase* database;
    RegSignal_GetClientDatabase::Connection slot;
};

class StageDataManager : public ::testing::Test
{
protected:
    StageDataManager()
    {
        for (const char* folder : {"/mod/Stages/", "/mod/Online/", "/QZ_Stages/"})
            std::filesystem::create_directories(dir.Path() + folder);
        folders.folders[FOLDER_DATA_STAGES] = Mod();
        folders.folders[FOLDER_GAME_STAGES] = dir.Path() + "/mod/Online/";
        folders.folders[FOLDER_QZ_STAGES] = Data();
        previous = Folder_SetProvider(&folders);
        CTStageDataManager::SetLoader(&loader);
        CTStageDataManager::SetSession({});
        manager = CTStageDataManager::GetInstance();
    }
    ~StageDataManager() override
    {
        CTStageDataManager::DestroyInstance();
        CTStageDataManager::SetLoader(nullptr);
        CTStageDataManager::SetSession({});
        Folder_SetProvider(previous);
        twktest::ResetFoundationState();
    }
    std::string Mod() const { return dir.Path() + "/mod/Stages/"; }
    std::string Data() const { return dir.Path() + "/QZ_Stages/"; }
    // A stage with its data file (and exported file unless told otherwise) in a folder.
    void AddStage(const std::string& folder, const std::string& name, bool exported = true, FakeStage stage = {})
    {
        loader.stages[folder + name + ".cds"] = stage;
        if (exported)
            twktest::WriteFile(folder + name + ".zces", "x");
    }
    void AddInfo(const std::string& name, const std::string& body)
    {
        twktest::WriteFile(Data() + name + ".cdx", "<stage>" + body + "</stage>");
    }
    const CTStageData* Load(const std::string& name) { return manager->LoadStageData(name, 1).Get(); }

    twktest::TempDir dir;
    twktest::MapFolders folders;
    const FolderProvider* previous = nullptr;
    FakeLoader loader;
    Texts texts;
    CTStageDataManager* manager = nullptr;
};

TEST_F(StageDataManager, CacheHitAndReloadWhenTheModeChanges)
{
    AddStage(Mod(), "Alpe");
    const CTStageData* first = Load("Alpe");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, Load("Alpe"));
    EXPECT_EQ(1, loader.loads[Mod() + "Alpe.cds"]);
    EXPECT_TRUE(manager->IsFromModFolder());
    EXPECT_EQ("", manager->GetFallbackStageName());
    EXPECT_FALSE(manager->IsStageMapFallback());

    // A tournament of stage mode 2 (hosted here) asks for the same stage again.
    App_SStageSession session;
    session.m_fnHasTournament = [] { return true; };
    session.m_fnTournamentStageMode = [] { return 2; };
    session.m_fnIsTournamentHost = [] { return true; };
    CTStageDataManager::SetSession(session);
    ASSERT_NE(nullptr, Load("Alpe"));
    EXPECT_EQ(2, loader.loads[Mod() + "Alpe.cds"]);
    EXPECT_EQ(2, manager->GetCachedMode());
    // Uncached loads hand the caller its own object and leave the cache alone.
    auto own = manager->LoadStageData("Alpe", 0);
    EXPECT_TRUE(own);
    EXPECT_EQ(3, loader.loads[Mod() + "Alpe.cds"]);
}

TEST_F(StageDataManager, DataFolderStageAndItsExportPath)
{
    AddStage(Data(), "Flat");
    auto client = std::make_unique<DBS_CDatabaseData>();
    std::string error;
    ASSERT_TRUE(DBS_BuildFromText("database 137\ntable \"STA_stage\" 137 15\ncolumn \"ID\" 0 Int32\n"
                                  "column \"file\" 14 String\nrow 8 \"Flat\"\nrow 9 \"../../etc/passwd\"\n",
                                  *client, error))
        << error;
    EXPECT_EQ("Flat", manager->GetStageFileName(8, client.get()));
    ClientDatabase answer(client.get());
    std::string path;
    EXPECT_EQ(Data() + "Flat.zces", manager->GetStageExportFilename(path, 8));
    EXPECT_EQ(Data() + "Flat.zces", path);
    EXPECT_FALSE(manager->IsFromModFolder());

    // A name from the database that is not a plain name is refused and the default stage is used.
    twktest::CapturedLog log;
    AddStage(Data(), "Stage0");
    const CTStageData* data = manager->GetStageData(9);
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(Data() + "Stage0.cds", data->strName);
    EXPECT_TRUE(log.Contains("refused stage name '../../etc/passwd'"));
    for (const auto& [loaded, count] : loader.loads)
        EXPECT_EQ(std::string::npos, loaded.find("passwd")) << loaded;
}

TEST_F(StageDataManager, FallbacksEndAtTheDefaultStage)
{
    AddStage(Mod(), "Stage0");
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> infos;
    };
    const Case cases[] = {
        {"no stage and no info", {}},
        {"names itself", {{"Self", "<fallback>Self</fallback>"}}},
        {"two stages naming each other", {{"Ping", "<fallback>Pong</fallback>"}, {"Pong", "<fallback>Ping</fallback>"}}},
        {"a fallback that is not a plain name", {{"Evil", "<fallback>../Stage0</fallback>"}}},
        {"a damaged info file", {{"Broken", "<fallback>"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        twktest::CapturedLog log;
        for (const auto& [name, body] : c.infos)
            AddInfo(name, body);
        const std::string asked = c.infos.empty() ? "Nowhere" : c.infos[0].first;
        const CTStageData* stage = Load(asked);
        ASSERT_NE(nullptr, stage);
        EXPECT_EQ(Mod() + "Stage0.cds", stage->strName);
        EXPECT_EQ("Stage0", manager->GetFallbackStageName());
        EXPECT_EQ(asked, manager->GetStageFileNameCached());
        EXPECT_TRUE(manager->IsStageMapFallback());
        EXPECT_TRUE(log.Contains("No cds or cdx found! Using default stage (Stage0) instead."));
    }
}

TEST_F(StageDataManager, WithoutADefaultStageTheAnswerIsNull)
{
    twktest::CapturedLog log;
    AddStage(Data(), "Stage0", false); // present but without its exported file
    const CTStageData* stage = Load("Nowhere");
    ASSERT_NE(nullptr, stage); // taken as loaded
    EXPECT_EQ(Data() + "Stage0.cds", stage->strName);
    loader.stages.clear();
    CTStageDataManager::DestroyInstance();
    manager = CTStageDataManager::GetInstance();
    EXPECT_FALSE(manager->LoadStageData("Nowhere", 1));
    EXPECT_EQ(nullptr, manager->GetStageData(3));
    EXPECT_TRUE(log.Contains("Invalid poStageData! (_poDatabase->GetNumTables()=-1)"));
}

TEST_F(StageDataManager, FallbackStageGivesTheExportNameAndNewNames)
{
    FakeStage replacement;
    for (const auto& [type, category] : std::vector<std::pair<int32_t, int32_t>>{
             {5, 0}, {7, 3}, {5, 0}, {1, 0}, {3, 0}, {6, 0}, {6, 0}, {0, 16}, {-2, 0}, {2, 0}, {4, 0}})
        replacement.sprints.push_back({0.0f, type, category, ""});
    for (int32_t type : {0, 1, 0, 2, 3, 9})
        replacement.splines.push_back({type, "", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
    AddStage(Data(), "Col", true, replacement);
    AddInfo("Missing", "<fallback>Col</fallback><stagename>Mont Gris</stagename><regionid>12</regionid>");
    twktest::WriteFile(Data() + "Col.ces", "x");

    twktest::CapturedLog log;
    const CTStageData* stage = Load("Missing");
    ASSERT_NE(nullptr, stage);
    EXPECT_EQ(1, loader.loads[Data() + "Col.cds"]);
    EXPECT_EQ("Col", manager->GetFallbackStageName());
    EXPECT_EQ("Mont Gris", stage->strName);
    EXPECT_EQ(12, stage->iCountryId);
    std::vector<std::string> sprints;
    for (const auto& sprint : stage->vSprints)
        sprints.push_back(sprint.strName);
    EXPECT_EQ((std::vector<std::string>{"T533 1", "T533 2", "T533 3", "T4730", "T4734", "T4732 1", "T4732 2", "T4733 4",
                                        "T533 5", "T4730", "T4734"}),
              sprints);
    std::vector<std::string> splines;
    for (const auto& spline : stage->vSplineDescriptions)
        splines.push_back(spline.strName);
    EXPECT_EQ((std::vector<std::string>{"T11467 1", "T11519 1", "T11467 2", "T11518 1", "T11520 1", "T11466 3"}), splines);
    EXPECT_EQ(1u, twktest::CountOf(log.Text(), "Invalid SplineDescription type"));
}

TEST_F(StageDataManager, ExportPathOfAFallbackAndOfAMissingExport)
{
    AddStage(Mod(), "Col");
    AddInfo("Missing", "<fallback>Col</fallback>");
    auto client = std::make_unique<DBS_CDatabaseData>();
    std::string error;
    ASSERT_TRUE(DBS_BuildFromText("database 137\ntable \"STA_stage\" 137 15\ncolumn \"ID\" 0 Int32\n"
                                  "column \"file\" 14 String\nrow 4 \"Missing\"\n",
                                  *client, error));
    ClientDatabase answer(client.get());
    std::string path;
    EXPECT_EQ(Mod() + "Col.zces", manager->GetStageExportFilename(path, 4));

    // A tournament hosted by another player needs no exported file; its export path is then empty.
    twktest::CapturedLog log;
    App_SStageSession session;
    session.m_fnHasTournament = [] { return true; };
    session.m_fnIsTournamentHost = [] { return false; };
    CTStageDataManager::SetSession(session);
    AddStage(Mod(), "Bare", false);
    ASSERT_TRUE(DBS_BuildFromText("database 137\ntable \"STA_stage\" 137 15\ncolumn \"ID\" 0 Int32\n"
                                  "column \"file\" 14 String\nrow 4 \"Bare\"\n",
                                  *client, error));
    EXPECT_EQ("", manager->GetStageExportFilename(path, 4));
    EXPECT_EQ("Bare", manager->GetStageFileNameCached());
    EXPECT_EQ("", manager->GetFallbackStageName());
    EXPECT_TRUE(log.Contains("GetStageExportFilename: No file stage to load. _iStageId=4 strStageName=" + Mod() + "Bare"));
}

TEST_F(StageDataManager, ExportedFileMemoKeepsItsFirstAnswer)
{
    EXPECT_FALSE(manager->HasStageFiles(Mod() + "Late"));
    twktest::WriteFile(Mod() + "Late.ces", "x");
    EXPECT_FALSE(manager->HasStageFiles(Mod() + "Late"));
    twktest::WriteFile(Mod() + "Early.ces", "x");
    EXPECT_TRUE(manager->HasStageFiles(Mod() + "Early"));
}
}  // namespace

namespace
{
// The manager over the stage layer's own stage-data files.
class StageDataFiles : public StageDataManager
{
protected:
    StageDataFiles() { CTStageDataManager::SetLoader(nullptr); }
    static void WriteStage(const std::string& path, const std::string& name)
    {
        StageDataFile_Description description;
        description.strName = name;
        description.fLength = 2000.0f;
        description.vProfile = {10.0f, 12.0f, 11.0f};
        description.vSprints.push_back({0.0f, 1, 0, "Start"});
        description.vSprints.push_back({90.0f, 5, 0, "Sprint"});
        description.vSprints.push_back({120.0f, 8, 0, "Ladder"});
        description.oFinish = StageDataFile_Sprint{200.0f, 3, 0, "Finish"};
        std::string error;
        ASSERT_TRUE(StageDataFile_Write(path, description, error)) << error;
    }
};

TEST_F(StageDataFiles, ReadsStageDataFilesWithTheSprintSwitchesOfTheMode)
{
    WriteStage(Mod() + "Real.cds", "Real stage");
    twktest::WriteFile(Mod() + "Real.zces", "x");
    CTStageConfiguration configuration;
    CTStageConfiguration::SetCurrent(&configuration);
    struct Case
    {
        int32_t forcedMode;
        bool intermediate, ladder;
        size_t sprints;
    };
    for (const Case& c : {Case{0, true, false, 3u}, Case{1, false, true, 3u}})
    {
        SCOPED_TRACE(c.forcedMode);
        manager->SetForcedMode(c.forcedMode);
        // A forced mode reads the name alone (no folder): only the switches matter there.
        CTSmartPointer<CTStageData> data = manager->LoadStageData("Real", 0);
        EXPECT_EQ(c.intermediate, configuration.m_oItems.IntermediateSprints);
        EXPECT_EQ(c.ladder, configuration.m_oItems.LadderSprints);
        if (c.forcedMode == 0)
        {
            ASSERT_TRUE(data);
            EXPECT_EQ("Real stage", data->strName);
            // Start, intermediate sprint and finish; the ladder sprint is left out in mode 0.
            EXPECT_EQ(c.sprints, data->vSprints.size());
        }
    }
    CTStageConfiguration::SetCurrent(nullptr);
}

TEST_F(StageDataFiles, AnUnreadableStageFileIsReportedAndReplaced)
{
    WriteStage(Data() + "Stage0.cds", "Default stage");
    twktest::WriteFile(Data() + "Stage0.ces", "x");
    twktest::WriteFile(Mod() + "Broken.cds", "not a stage file");
    twktest::CapturedLog log;
    CTSmartPointer<CTStageData> data = manager->LoadStageData("Broken", 1);
    ASSERT_TRUE(data);
    EXPECT_EQ("Default stage", data->strName);
    EXPECT_EQ("Stage0", manager->GetFallbackStageName());
    EXPECT_TRUE(log.Contains("Broken.cds cannot be read"));
}
}  // namespace
