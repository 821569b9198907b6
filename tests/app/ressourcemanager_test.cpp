#include "app/ressourcemanager.h"
#include "app/ressourceuserhost.h"

#include "app_test_support.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_textformat.h"
#include "foundation/fs_cfiletools.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using apptest::ShellRoot;

struct FolderRow
{
    int32_t folder;
    const char* root; // "A" application data, "D" documents, "" relative
    const char* sub;
    bool created;
};

// The whole table after Init, with the default mod and no user selected.
const FolderRow kFolders[] = {
    {EFOLDER_AppData, "A", "", true},
    {EFOLDER_Cache, "A", "Cache/", true},
    {EFOLDER_Temp, "A", "Temp/", true},
    {EFOLDER_History, "A", "History/", true},
    {EFOLDER_Config, "A", "Config/", true},
    {EFOLDER_Fxo, "A", "Fxo/", true},
    {EFOLDER_Users, "A", "Users/", true},
    {EFOLDER_CurrentUser, "A", "Users/", true},
    {EFOLDER_Documents, "D", "", true},
    {EFOLDER_Mod, "D", "Mod/", true},
    {EFOLDER_ModDefault, "D", "Mod/Default/", true},
    {EFOLDER_CurrentMod, "D", "Mod/Default/", true},
    {EFOLDER_ModStages, "D", "Mod/Default/Stages/", true},
    {EFOLDER_ModOnline, "D", "Mod/Default/Online/", true},
    {EFOLDER_ModProCyclistPhoto, "D", "Mod/Default/ProCyclistPhoto/", true},
    {EFOLDER_ModMiniJersey, "D", "Mod/Default/MiniJersey/", true},
    {EFOLDER_ModMiniJerseyCountry, "D", "Mod/Default/MiniJersey/Country/", true},
    {EFOLDER_ModMiniJerseyRace, "D", "Mod/Default/MiniJersey/Race/", true},
    {EFOLDER_ModMiniJerseyTeam, "D", "Mod/Default/MiniJersey/Team/", true},
    {EFOLDER_ModJersey, "D", "Mod/Default/Jersey/", true},
    {EFOLDER_ModJerseyCountry, "D", "Mod/Default/Jersey/Country/", true},
    {EFOLDER_ModJerseyRace, "D", "Mod/Default/Jersey/Race/", true},
    {EFOLDER_ModJerseyTeam, "D", "Mod/Default/Jersey/Team/", true},
    {EFOLDER_Online, "D", "Mod/Online/", true},
    {EFOLDER_Clans, "D", "Clans/", true},
    {EFOLDER_WeeklySaves, "D", "WeeklySaves/", true},
    {EFOLDER_CrashReport, "D", "CrashReport/", true},
    {EFOLDER_Exports, "D", "Exports/", true},
    {EFOLDER_CaptureVideo, "D", "Exports/CaptureVideo/", true},
    {EFOLDER_ExportedResults, "D", "Exports/Exported_results/", true},
    {EFOLDER_Replay, "D", "Exports/Replay/", true},
    {EFOLDER_Screenshots, "D", "Exports/Screenshots/", true},
    {EFOLDER_Cloud, "D", "Cloud/", true},
    {EFOLDER_CurrentUserCloud, "D", "", true},
    {EFOLDER_Filters, "D", "Cloud/Filters/", true},
    {EFOLDER_Startlists, "D", "Cloud/Startlists/", true},
    {EFOLDER_CountryFlags, "", "Gui/country_flags/", false},
    {EFOLDER_Stages, "", "QZ_Stages/", false},
    {EFOLDER_ModRaceLogo, "D", "Mod/Default/RaceLogo/", true},
};

std::string Expected(const ShellRoot& root, const FolderRow& row)
{
    const std::string base = row.root[0] == 'A' ? root.AppData() : row.root[0] == 'D' ? root.Documents() : "";
    return base + row.sub;
}

class RessourceFolders : public ::testing::Test
{
protected:
    void TearDown() override { twktest::ResetFoundationState(); }
    ShellRoot root;
    twktest::RecordingNotifier boxes;
};

TEST_F(RessourceFolders, InitBuildsAndCreatesTheWholeTable)
{
    ShellRoot::Write("Database/Users.wdb", "users");
    ShellRoot::Write("Database/OfficialRelease.wdb", "official");
    ShellRoot::Write("Gui/Single/preview.png", "png");
    RessourceManager::Create(ShellRoot::PRODUCT);
    RessourceManager* manager = RessourceManager::GetInstance();
    ASSERT_NE(nullptr, manager);
    ASSERT_TRUE(manager->Init());
    for (const FolderRow& row : kFolders)
    {
        SCOPED_TRACE(row.folder);
        EXPECT_EQ(Expected(root, row), manager->GetFolderPath(row.folder));
        EXPECT_EQ(row.created, std::filesystem::is_directory(Expected(root, row)));
    }
    EXPECT_EQ("Default", manager->GetCurrentModName());
    EXPECT_EQ(0u, manager->GetCurrentModId());
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ("users", twktest::ReadFile(root.AppData() + "Users.wdb"));
    EXPECT_EQ("official", twktest::ReadFile(root.Documents() + "Mod/Default/OfficialRelease.wdb"));
    EXPECT_EQ("png", twktest::ReadFile(root.Documents() + "Mod/Default/preview.png"));
    // The foundation asks the same table.
    EXPECT_EQ(root.AppData() + "Temp/", Folder_GetPath(FOLDER_TEMP));
    EXPECT_EQ(root.AppData() + "Temp/", Folder_GetScratchFolder());
}

TEST_F(RessourceFolders, BeforeInitOnlyTheRootsAndUserEntriesExist)
{
    RessourceManager::Create(ShellRoot::PRODUCT);
    RessourceManager* manager = RessourceManager::GetInstance();
    for (int32_t folder = 0; folder <= 42; ++folder)
    {
        const bool expected = folder == 1 || folder == 7 || folder == 8 || folder == 9 || folder == 35;
        EXPECT_EQ(expected, manager->HasFolderEntry(folder)) << folder;
    }
}

TEST_F(RessourceFolders, EntriesNeverSetAnswerEmptyWithAReport)
{
    twktest::CapturedLog log;
    RessourceManager::Create(ShellRoot::PRODUCT);
    RessourceManager* manager = RessourceManager::GetInstance();
    ASSERT_TRUE(manager->Init());
    for (int32_t folder : {0, 27, 36, 37, 43, -1})
    {
        EXPECT_EQ("", manager->GetFolderPath(folder)) << folder;
    }
    EXPECT_EQ(6u, twktest::CountOf(log.Text(), "This folderpath does not exist"));
}

TEST_F(RessourceFolders, CreateTwiceKeepsTheFirstAndDestroyTwiceIsReported)
{
    twktest::CapturedLog log;
    RessourceManager::Create(ShellRoot::PRODUCT);
    RessourceManager* first = RessourceManager::GetInstance();
    RessourceManager::Create("Other");
    EXPECT_EQ(first, RessourceManager::GetInstance());
    EXPECT_TRUE(log.Contains("singleton already allocated"));
    RessourceManager::Destroy();
    EXPECT_EQ(nullptr, RessourceManager::GetInstance());
    EXPECT_EQ(nullptr, Folder_GetProvider());
    RessourceManager::Destroy();
    EXPECT_TRUE(log.Contains("singleton not allocated"));
}

TEST_F(RessourceFolders, FailedDocumentsQueryFallsBackBelowApplicationData)
{
    RessourceManager::SSystemQueries queries;
    queries.m_fnDocumentsRoot = [](std::string&) { return false; };
    RessourceManager::SetSystemQueries(queries);
    RessourceManager::Create(ShellRoot::PRODUCT);
    RessourceManager* manager = RessourceManager::GetInstance();
    EXPECT_TRUE(manager->IsValid());
    ASSERT_TRUE(manager->Init());
    EXPECT_EQ(root.AppData() + "Documents/", manager->GetFolderPath(EFOLDER_Documents));
    EXPECT_EQ(root.AppData() + "Documents/Mod/Default/", manager->GetFolderPath(EFOLDER_CurrentMod));
    EXPECT_TRUE(std::filesystem::is_directory(root.AppData() + "Documents/Exports/Replay"));
    ASSERT_LE(1u, boxes.calls.size());
    EXPECT_EQ("Failed to retrieve 'My Documents' folder path!\n\nHRESULT = -1", boxes.calls[0].second);
}

TEST_F(RessourceFolders, FailedApplicationDataQueryFailsInitEvenWithDocuments)
{
    RessourceManager::SSystemQueries queries;
    queries.m_fnAppDataRoot = [](std::string&) { return false; };
    RessourceManager::SetSystemQueries(queries);
    RessourceManager::Create(ShellRoot::PRODUCT);
    RessourceManager* manager = RessourceManager::GetInstance();
    EXPECT_FALSE(manager->Init());
    EXPECT_EQ(root.Documents(), manager->GetFolderPath(EFOLDER_Documents));
    EXPECT_FALSE(manager->HasFolderEntry(EFOLDER_AppData));
    EXPECT_FALSE(manager->HasFolderEntry(EFOLDER_Cache));
}

TEST_F(RessourceFolders, DocumentsFolderThatCannotBeCreatedGivesTheFallback)
{
    // A file where the documents root should be.
    ShellRoot::Write(root.Home() + "/Documents", "not a folder");
    RessourceManager::Create(ShellRoot::PRODUCT);
    RessourceManager* manager = RessourceManager::GetInstance();
    EXPECT_TRUE(manager->IsValid());
    EXPECT_EQ(root.AppData() + "Documents/", manager->GetFolderPath(EFOLDER_Documents));
    EXPECT_EQ(root.AppData() + "Documents/", manager->GetFolderPath(EFOLDER_CurrentUserCloud));
    EXPECT_TRUE(std::filesystem::is_directory(root.AppData() + "Documents"));
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ(0u, boxes.calls[0].second.find("Failed to create game folder in 'My Documents'\n" + root.Documents() +
                                             "\nError code = "));
}

TEST_F(RessourceFolders, ApplicationDataFolderThatCannotBeCreatedLeavesRelativeEntries)
{
    ShellRoot::Write(root.Home() + "/.local/share", "not a folder");
    RessourceManager::Create(ShellRoot::PRODUCT);
    RessourceManager* manager = RessourceManager::GetInstance();
    EXPECT_TRUE(manager->IsValid());
    EXPECT_EQ("", manager->GetFolderPath(EFOLDER_AppData));
    EXPECT_EQ(root.AppData() + "Users/", manager->GetFolderPath(EFOLDER_Users));
    ASSERT_TRUE(manager->Init());
    EXPECT_EQ("Cache/", manager->GetFolderPath(EFOLDER_Cache));
    EXPECT_EQ("Fxo/", manager->GetFolderPath(EFOLDER_Fxo));
    ASSERT_FALSE(boxes.calls.empty());
    EXPECT_EQ(0u, boxes.calls[0].second.find("Failed to create game folder in 'AppData'"));
}

TEST_F(RessourceFolders, FreeSpaceWarningBelowSixteenMebibytesOnEveryRoot)
{
    struct Case
    {
        uint64_t bytes;
        size_t boxes;
    };
    for (const Case& c : {Case{RESSOURCE_MIN_FREE_SPACE, 0}, Case{RESSOURCE_MIN_FREE_SPACE - 1, 2}, Case{0, 2}})
    {
        SCOPED_TRACE(c.bytes);
        boxes.calls.clear();
        RessourceManager::SSystemQueries queries;
        std::vector<std::string> asked;
        queries.m_fnFreeSpace = [&](const std::string& path, uint64_t& bytes) {
            asked.push_back(path);
            bytes = c.bytes;
            return true;
        };
        RessourceManager::SetSystemQueries(queries);
        RessourceManager::Create(ShellRoot::PRODUCT);
        EXPECT_EQ(2u, asked.size());
        ASSERT_EQ(c.boxes, boxes.calls.size());
        if (c.boxes)
        {
            EXPECT_NE(std::string::npos, boxes.calls[0].second.find("You may experience corrupted saves"));
        }
        RessourceManager::Destroy();
    }
}

TEST_F(RessourceFolders, ModEntriesFollowTheRootAsGiven)
{
    RessourceManager::Create(ShellRoot::PRODUCT);
    RessourceManager* manager = RessourceManager::GetInstance();
    ASSERT_TRUE(manager->Init());
    ASSERT_TRUE(manager->SetMod("Spring", 77, "/mods/spring/"));
    EXPECT_EQ("Spring", manager->GetCurrentModName());
    EXPECT_EQ(77u, manager->GetCurrentModId());
    EXPECT_EQ("/mods/spring/", manager->GetFolderPath(EFOLDER_CurrentMod));
    EXPECT_EQ("/mods/spring/Jersey/Team/", manager->GetFolderPath(EFOLDER_ModJerseyTeam));
    EXPECT_EQ("/mods/spring/RaceLogo/", manager->GetFolderPath(EFOLDER_ModRaceLogo));
    EXPECT_FALSE(std::filesystem::exists("/mods/spring"));
    // Without a trailing separator the entries run together, as the caller asked.
    ASSERT_TRUE(manager->SetMod("Raw", 1, "/mods/raw"));
    EXPECT_EQ("/mods/rawStages/", manager->GetFolderPath(EFOLDER_ModStages));
    // A root with a parent step is refused and changes nothing.
    EXPECT_FALSE(manager->SetMod("Bad", 2, "/mods/../../etc/"));
    EXPECT_EQ("Raw", manager->GetCurrentModName());
    manager->SetDefaultMod();
    EXPECT_EQ(root.Documents() + "Mod/Default/", manager->GetFolderPath(EFOLDER_CurrentMod));

    struct Case
    {
        int32_t folder;
        const char* expected;
    };
    for (const Case& c : {Case{12, "R/"}, Case{13, "R/Stages/"}, Case{17, "R/MiniJersey/Country/"},
                          Case{23, "R/Jersey/Team/"}, Case{42, "R/RaceLogo/"}, Case{11, ""}, Case{24, ""}, Case{0, ""}})
        EXPECT_EQ(c.expected, RessourceManager::GetModFolderPath("R/", c.folder)) << c.folder;
}

TEST_F(RessourceFolders, UserSelectionBuildsAndCreatesTheUserFolders)
{
    RessourceManager::Create(ShellRoot::PRODUCT);
    RessourceManager* manager = RessourceManager::GetInstance();
    ASSERT_TRUE(manager->Init());
    int selected = 0;
    manager->SetUserSelectedHook([&] { ++selected; });
    ASSERT_TRUE(manager->SelectUser("Ana"));
    EXPECT_EQ(1, selected);
    EXPECT_EQ(root.Documents() + "Cloud/Ana/", manager->GetFolderPath(EFOLDER_CurrentUserCloud));
    EXPECT_EQ(root.AppData() + "Users/Ana/", manager->GetFolderPath(EFOLDER_CurrentUser));
    EXPECT_EQ(root.Documents() + "Cloud/Ana/Multi/", manager->GetFolderPath(EFOLDER_CurrentUserMulti));
    EXPECT_EQ(root.Documents() + "Cloud/Ana/SavedRaces/", manager->GetFolderPath(EFOLDER_CurrentUserSavedRaces));
    EXPECT_TRUE(std::filesystem::is_directory(root.Documents() + "Cloud/Ana/Multi"));
    EXPECT_TRUE(std::filesystem::is_directory(root.AppData() + "Users/Ana"));
    EXPECT_FALSE(std::filesystem::exists(root.Documents() + "Cloud/Ana/SavedRaces"));
    EXPECT_EQ(root.AppData() + "Users/Ana/Tutorials.xml", manager->GetConfigFilePath(ECONFIGFILE_Tutorials));

    manager->SelectDefaultUser();
    EXPECT_EQ(root.Documents() + "Cloud/DefaultUser/", manager->GetFolderPath(EFOLDER_CurrentUserCloud));
    EXPECT_EQ(root.AppData() + "Users/DefaultUser/", manager->GetFolderPath(EFOLDER_CurrentUser));
    EXPECT_FALSE(std::filesystem::exists(root.Documents() + "Cloud/DefaultUser"));
}

TEST_F(RessourceFolders, NamesSplicedIntoPathsMustBePlain)
{
    RessourceManager::Create(ShellRoot::PRODUCT);
    RessourceManager* manager = RessourceManager::GetInstance();
    ASSERT_TRUE(manager->Init());
    ASSERT_TRUE(manager->SelectUser("Ana"));
    for (const char* bad : {"..", "../evil", "a/b", "a\\b", "c:", "x\ny", ""})
    {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(manager->SelectUser(bad));
        EXPECT_FALSE(manager->RenameUser("Ana", bad, true));
        EXPECT_FALSE(manager->CopyUserFolders(bad, "Ana"));
        EXPECT_FALSE(manager->SetWeeklySavesName(bad));
    }
    EXPECT_EQ(root.AppData() + "Users/Ana/", manager->GetFolderPath(EFOLDER_CurrentUser));
    ASSERT_TRUE(manager->SetWeeklySavesName("Career1"));
    EXPECT_EQ(root.Documents() + "WeeklySaves/Career1/", manager->GetFolderPath(EFOLDER_CurrentWeeklySaves));
}

TEST_F(RessourceFolders, RenameUserMovesFoldersButNeverOverwrites)
{
    RessourceManager::Create(ShellRoot::PRODUCT);
    RessourceManager* manager = RessourceManager::GetInstance();
    ASSERT_TRUE(manager->Init());
    ASSERT_TRUE(manager->SelectUser("Ana"));
    ShellRoot::Write(root.Documents() + "Cloud/Ana/save.txt", "ana");
    ASSERT_TRUE(manager->RenameUser("Ana", "Bea", true));
    EXPECT_EQ("ana", twktest::ReadFile(root.Documents() + "Cloud/Bea/save.txt"));
    EXPECT_FALSE(std::filesystem::exists(root.Documents() + "Cloud/Ana"));
    EXPECT_EQ(root.Documents() + "Cloud/Bea/", manager->GetFolderPath(EFOLDER_CurrentUserCloud));
    EXPECT_EQ(root.AppData() + "Users/Bea/", manager->GetFolderPath(EFOLDER_CurrentUser));

    ASSERT_TRUE(manager->SelectUser("Cid"));
    ShellRoot::Write(root.Documents() + "Cloud/Cid/save.txt", "cid");
    ASSERT_TRUE(manager->RenameUser("Cid", "Bea", false));
    EXPECT_EQ("ana", twktest::ReadFile(root.Documents() + "Cloud/Bea/save.txt"));
    EXPECT_EQ("cid", twktest::ReadFile(root.Documents() + "Cloud/Cid/save.txt"));
    EXPECT_EQ(root.Documents() + "Cloud/Cid/", manager->GetFolderPath(EFOLDER_CurrentUserCloud));
}
}  // namespace

namespace
{
TEST_F(RessourceFolders, CopyUserFoldersCopiesBothTreesBesideTheSource)
{
    RessourceManager::Create(ShellRoot::PRODUCT);
    RessourceManager* manager = RessourceManager::GetInstance();
    ASSERT_TRUE(manager->Init());
    ASSERT_TRUE(manager->SelectUser("Ana"));
    ShellRoot::Write(root.Documents() + "Cloud/Ana/save.txt", "cloud");
    ShellRoot::Write(root.AppData() + "Users/Ana/Tutorials.xml", "tutorials");
    ASSERT_TRUE(manager->CopyUserFolders("Ana", "Bea"));
    EXPECT_EQ("cloud", twktest::ReadFile(root.Documents() + "Cloud/Bea/save.txt"));
    EXPECT_EQ("tutorials", twktest::ReadFile(root.AppData() + "Users/Bea/Tutorials.xml"));
    EXPECT_FALSE(std::filesystem::exists(root.AppData() + "Users/Ana/Bea"));
}
}  // namespace


namespace
{
TEST_F(RessourceFolders, UserManagerHostPointsTheUserFolders)
{
    RessourceManager::Create(ShellRoot::PRODUCT);
    RessourceManager* manager = RessourceManager::GetInstance();
    ASSERT_TRUE(manager->Init());
    DBS_CDatabaseData users;
    std::string error;
    ASSERT_TRUE(DBS_BuildFromText("database 1\ntable \"u\" 1 1\ncolumn \"ID\" 0 Int32\nrow 1\n", users, error)) << error;
    RessourceUserHost host(&users);
    UserInfo ana;
    ana.strLogin = "Ana";
    host.SetUserFolders(ana);
    EXPECT_EQ(root.AppData() + "Users/Ana/", manager->GetFolderPath(EFOLDER_CurrentUser));
    UserInfo bea;
    bea.strLogin = "Bea";
    host.RenameUserFolders(ana, bea, true);
    EXPECT_EQ(root.Documents() + "Cloud/Bea/", manager->GetFolderPath(EFOLDER_CurrentUserCloud));
    EXPECT_TRUE(std::filesystem::is_directory(root.AppData() + "Users/Bea"));
    host.SetDefaultUserFolders();
    EXPECT_EQ(root.AppData() + "Users/DefaultUser/", manager->GetFolderPath(EFOLDER_CurrentUser));
    host.SaveUsersDatabase();
    EXPECT_TRUE(std::filesystem::exists(root.AppData() + "Users.wdb"));
}
}  // namespace
