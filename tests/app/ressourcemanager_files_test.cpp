#include "app/ressourcemanager.h"

#include "app_test_support.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_textformat.h"
#include "foundation/md5context.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using apptest::ShellRoot;

// A one-table database whose single row holds the given text.
std::string DatabaseText(const std::string& label)
{
    return "database 1\ntable \"users\" 1 2\ncolumn \"ID\" 0 Int32\ncolumn \"name\" 1 String\nrow 1 \"" + label + "\"\n";
}

void WriteDatabase(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    DBS_CDatabaseData database;
    std::string error;
    ASSERT_TRUE(DBS_BuildFromText(text, database, error)) << error;
    ASSERT_TRUE(database.Save(path.c_str(), false));
}

std::string LabelOf(DBS_CDatabaseData& database)
{
    DBS_CAccessor name(&database, 0x0101);
    return name.szGet(EROW_Key, 1);
}

class RessourceFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RessourceManager::Create(ShellRoot::PRODUCT);
        manager = RessourceManager::GetInstance();
        ASSERT_TRUE(manager->Init());
        boxes.calls.clear();
    }
    void TearDown() override
    {
        RessourceManager::ResetSignatureMarkers();
        twktest::ResetFoundationState();
    }
    std::string Mod() const { return root.Documents() + "Mod/Default/"; }

    ShellRoot root;
    twktest::RecordingNotifier boxes;
    RessourceManager* manager = nullptr;
};

TEST_F(RessourceFiles, DatabasePaths)
{
    ShellRoot::Write(Mod() + "Career.wdb", "x");
    struct Case
    {
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"Local.wdb", "Database/Local.wdb"},
        {"LOCAL.WDB", "Database/LOCAL.WDB"},
        {"Users.wdb", root.AppData() + "Users.wdb"},
        {"users.WDB", root.AppData() + "users.WDB"},
        {"Career.wdb", Mod() + "Career.wdb"},
        {"Missing.wdb", "Database/OfficialRelease.wdb"},
        {"", "Database/OfficialRelease.wdb"},
        {"<COLLECTION_DATABASE>", "Database/OfficialRelease.wdb"},
        {"../Default/Career.wdb", "Database/OfficialRelease.wdb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, manager->GetDatabasePath(c.name)) << c.name;
}

TEST_F(RessourceFiles, ConfigurationFiles)
{
    twktest::CapturedLog log;
    EXPECT_EQ(root.AppData() + "Config/Options.xml", manager->GetConfigFilePath(ECONFIGFILE_Options));
    EXPECT_EQ("Xml/DefaultOptions.xml", manager->GetConfigFilePath(ECONFIGFILE_DefaultOptions));
    EXPECT_EQ(root.AppData() + "Users/Tutorials.xml", manager->GetConfigFilePath(ECONFIGFILE_Tutorials));
    EXPECT_EQ("3D/HardwarePresets.xml", manager->GetConfigFilePath(ECONFIGFILE_HardwarePresets));
    EXPECT_EQ("Xml/SafeModeOptions.xml", manager->GetConfigFilePath(ECONFIGFILE_SafeModeOptions));
    EXPECT_EQ("", manager->GetConfigFilePath(5));
    EXPECT_EQ("", manager->GetConfigFilePath(-1));
    EXPECT_EQ(2u, twktest::CountOf(log.Text(), "Invalid type"));
}

TEST_F(RessourceFiles, DamagedUsersDatabaseIsRecoveredAndKept)
{
    twktest::CapturedLog log;
    WriteDatabase("Database/Users.wdb", DatabaseText("default"));
    ShellRoot::Write(root.AppData() + "Users.wdb", "damaged user data");
    DBS_CDatabaseData users;
    ASSERT_TRUE(manager->LoadDatabase(users, "Users.wdb"));
    EXPECT_EQ("default", LabelOf(users));
    // The user's damaged file is kept beside, not overwritten.
    EXPECT_EQ("damaged user data", twktest::ReadFile(root.AppData() + "Users.wdb.corrupt"));
    EXPECT_TRUE(log.Contains("Users.wdb Loading..."));
    EXPECT_TRUE(log.Contains("Loading failed! Trying to recover by getting a copy from the default file... [./Database/Users.wdb]"));
    EXPECT_TRUE(log.Contains("Users.wdb [" + root.AppData() + "Users.wdb] Loaded."));
    EXPECT_TRUE(boxes.calls.empty());
}

TEST_F(RessourceFiles, OnlyTheExactUsersNameIsRecovered)
{
    WriteDatabase("Database/users.wdb", DatabaseText("default"));
    ShellRoot::Write(root.AppData() + "users.wdb", "damaged");
    DBS_CDatabaseData users;
    EXPECT_FALSE(manager->LoadDatabase(users, "users.wdb"));
    EXPECT_EQ("damaged", twktest::ReadFile(root.AppData() + "users.wdb"));
    ASSERT_EQ(1u, boxes.calls.size());
}

TEST_F(RessourceFiles, MissingDefaultCopyGivesTheFatalBox)
{
    twktest::CapturedLog log;
    std::filesystem::remove("Database/Users.wdb");
    ShellRoot::Write(root.AppData() + "Users.wdb", "damaged");
    DBS_CDatabaseData users;
    EXPECT_FALSE(manager->LoadDatabase(users, "Users.wdb"));
    EXPECT_TRUE(log.Contains("Users.wdb [" + root.AppData() + "Users.wdb] Loading FAILED!"));
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ("TWK Fatal Error", boxes.calls[0].first);
    EXPECT_EQ(0u, boxes.calls[0].second.find("Users.wdb is missing or corrupted.\n\nPlease repair your game"));
    EXPECT_NE(std::string::npos, boxes.calls[0].second.find("'" + std::string(ShellRoot::PRODUCT) + "'"));
    // The damaged file was not lost.
    EXPECT_EQ("damaged", twktest::ReadFile(root.AppData() + "Users.wdb"));
}

TEST_F(RessourceFiles, LocalDatabaseLoadsFromTheDataFolder)
{
    WriteDatabase("Database/Local.wdb", DatabaseText("local"));
    DBS_CDatabaseData local;
    ASSERT_TRUE(manager->LoadDatabase(local, "Local.wdb"));
    EXPECT_EQ("local", LabelOf(local));
}

TEST_F(RessourceFiles, TwoSavesLeaveTheFirstAsBackup)
{
    for (const char* label : {"first", "second"})
    {
        DBS_CDatabaseData users;
        std::string error;
        ASSERT_TRUE(DBS_BuildFromText(DatabaseText(label), users, error)) << error;
        manager->SaveUsersDatabase(users);
    }
    DBS_CDatabaseData file;
    DBS_CDatabaseData backup;
    ASSERT_TRUE(file.Load((root.AppData() + "Users.wdb").c_str()));
    ASSERT_TRUE(backup.Load((root.AppData() + "Users.bkp").c_str()));
    EXPECT_EQ("second", LabelOf(file));
    EXPECT_EQ("first", LabelOf(backup));

    // An empty database saves nothing.
    DBS_CDatabaseData empty;
    manager->SaveUsersDatabase(empty);
    DBS_CDatabaseData again;
    ASSERT_TRUE(again.Load((root.AppData() + "Users.wdb").c_str()));
    EXPECT_EQ("second", LabelOf(again));
}

TEST_F(RessourceFiles, InstallFileFollowsFileTimes)
{
    using namespace std::chrono_literals;
    const auto now = std::filesystem::file_time_type::clock::now();
    struct Case
    {
        const char* name;
        bool targetExists;
        std::chrono::seconds sourceAge; // source time = target time - age
        bool onlyWhenNewer;
        const char* expected;
    };
    const Case cases[] = {
        {"missing target is copied", false, 0s, false, "source"},
        {"existing target is kept", true, -100s, false, "target"},
        {"newer source replaces", true, -100s, true, "source"},
        {"equal time keeps", true, 0s, true, "target"},
        {"older source keeps", true, 100s, true, "target"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string source = root.Data() + "/src.bin";
        const std::string target = root.Data() + "/dst.bin";
        std::filesystem::remove(target);
        ShellRoot::Write(source, "source");
        if (c.targetExists)
        {
            ShellRoot::Write(target, "target");
            std::filesystem::last_write_time(target, now - 1000s);
        }
        std::filesystem::last_write_time(source, now - 1000s - c.sourceAge);
        EXPECT_TRUE(RessourceManager::InstallFile(source, target, c.onlyWhenNewer));
        EXPECT_EQ(c.expected, twktest::ReadFile(target));
    }
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_FALSE(RessourceManager::InstallFile(root.Data() + "/none.bin", root.Data() + "/out.bin", false));
    ASSERT_EQ(1u, boxes.calls.size());
    EXPECT_EQ("File Error", boxes.calls[0].first);
    EXPECT_EQ("Failed to copy file\nfrom: " + root.Data() + "/none.bin\nto: " + root.Data() + "/out.bin",
              boxes.calls[0].second);
}

TEST_F(RessourceFiles, MediaPathsTryTheModThenTheDataFolder)
{
    ShellRoot::Write(Mod() + "ProCyclistPhoto/ana.tga", "x");
    ShellRoot::Write(Mod() + "MiniJersey/Team/red_minimaillot.dds", "x");
    ShellRoot::Write("Gui/MiniJersey/Race/Tour_minimaillot_2.dds", "x");
    ShellRoot::Write("Gui/cyclist_photo/bea.tga", "x");
    ShellRoot::Write(Mod() + "MiniJersey/Race/minimaillot_world_time.dds", "x");
    struct Case
    {
        std::string got;
        std::string expected;
    };
    const Case cases[] = {
        {manager->GetCyclistPhotoPath("ana"), Mod() + "ProCyclistPhoto/ana.tga"},
        {manager->GetCyclistPhotoPath("bea"), "./Gui/cyclist_photo/bea.tga"},
        {manager->GetCyclistPhotoPath("cid"), "./Gui/cyclist_photo/default.tga"},
        {manager->GetCyclistPhotoPath(""), "./Gui/cyclist_photo/default.tga"},
        {manager->GetCyclistPhotoPath("../ana"), "./Gui/cyclist_photo/default.tga"},
        {manager->GetTeamMiniShirtPath("red"), Mod() + "MiniJersey/Team/red_minimaillot.dds"},
        {manager->GetTeamMiniShirtPath("blue"), "./Gui/MiniJersey/Team/blue_minimaillot.dds"},
        {manager->GetTeamMiniShirtPath("../../x"), ""},
        {manager->GetCountryMiniShirtPath("FRA"), "./Gui/MiniJersey/Country/FRA_maillot_champion.dds"},
        {manager->GetRaceMiniShirtPath("Tour", "2"), "./Gui/MiniJersey/Race/Tour_minimaillot_2.dds"},
        {manager->GetRaceMiniShirtPath("Giro", "2"), "./Gui/MiniJersey/Race/Default_minimaillot_2.dds"},
        {manager->GetRaceMiniShirtPath("a/b", "2"), "./Gui/MiniJersey/Race/Default_minimaillot_2.dds"},
        {manager->GetWorldMiniShirtPath(false), Mod() + "MiniJersey/Race/minimaillot_world_time.dds"},
        {manager->GetWorldMiniShirtPath(true), "./Gui/MiniJersey/Country/minimaillot_world_itt_time.dds"},
        {manager->GetRaceLogoPath("Tour"), "./Gui/race_logo/Tour.tga"},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].expected, cases[i].got) << "case " << i;
}

std::string Md5Hex(const std::string& text)
{
    Md5Context context;
    context.Update(text.data(), static_cast<int32_t>(text.size()));
    uint8_t digest[Md5Context::DIGEST_SIZE];
    context.Final(digest);
    return Md5_DigestToHex(digest);
}

// Riders (table 0x0B: column 0x03 name, 0x25 number) and the signature table 0x4D.
std::string SignedText(const std::string& riders, const std::string& digest)
{
    std::string text = "database 77\ntable \"DYN_cyclist\" 11 38\ncolumn \"ID\" 0 Int32\ncolumn \"name\" 3 String\n"
                       "column \"mountain\" 37 Int32\n" +
                       riders;
    if (!digest.empty())
        text += "table \"STA_UCI_class\" 77 9\ncolumn \"ID\" 0 Int32\ncolumn \"sig\" 8 String\nrow 24 \"" + digest + "\"\n";
    return text;
}

TEST_F(RessourceFiles, DatabaseSignature)
{
    RessourceManager::SetSignatureMarkers("TESTONE", "TESTTWO", "TESTTRI");
    struct Case
    {
        const char* name;
        std::string riders;
        std::string digest;
        bool valid;
    };
    const std::string riders = "row 1 \"Ana\" 5\nrow 2 \"Bea\" -3\n";
    const Case cases[] = {
        {"official marker", riders, Md5Hex("5Ana-3BeaTESTONE"), true},
        {"validated marker", riders, Md5Hex("5Ana-3BeaTESTTWO"), true},
        {"editor marker", riders, Md5Hex("5Ana-3BeaTESTTRI"), true},
        {"unknown marker", riders, Md5Hex("5Ana-3BeaOTHER"), false},
        {"changed data", "row 1 \"Ana\" 6\nrow 2 \"Bea\" -3\n", Md5Hex("5Ana-3BeaTESTONE"), false},
        {"empty rider table", "", Md5Hex("TESTONE"), true},
        {"no signature row", riders, "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteDatabase(Mod() + "Signed.wdb", SignedText(c.riders, c.digest));
        EXPECT_EQ(c.valid, CheckDatabaseSignature("Signed.wdb"));
    }
    std::filesystem::remove(Mod() + "Signed.wdb");
    EXPECT_FALSE(CheckDatabaseSignature("Signed.wdb")); // the official release is not there either
    EXPECT_TRUE(MatchesSignedDigest("", "", "d41d8cd98f00b204e9800998ecf8427e"));
}
}  // namespace
