#include "foundation/datachecksum.h"

#include "foundation/file_folders.h"
#include "foundation/folder_provider.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
constexpr int32_t FOLDER_MODS = 20;

struct StageFile
{
    int32_t folderKind;
    const char* extension;
    std::string content;
};

class DataChecksumTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        for (const char* sub : {"game", "data/Stages", "base/QZ_Stages", "mods", "Database"})
            std::filesystem::create_directories(dir.File(sub));
        folders.folders = {
            {FOLDER_GAME_STAGES, dir.File("game/")},
            {FOLDER_DATA_STAGES, dir.File("data/Stages/")},
            {FOLDER_QZ_STAGES, "QZ_Stages\\"}, // under the base folder
            {FOLDER_MODS, dir.File("mods/")},
        };
        folders.databasePath = dir.File("Database/OfficialRelease.wdb");
        previous = Folder_SetProvider(&folders);
        File_SetBaseDirectory(dir.File("base").c_str());
    }
    void TearDown() override
    {
        Folder_SetProvider(previous);
        File_ResetForTests();
        twktest::ResetFoundationState();
    }
    // Path of a file in a folder kind (the user stage folder lies under the base folder).
    std::string PathIn(int32_t folderKind, const std::string& name) const
    {
        if (folderKind == FOLDER_QZ_STAGES)
            return dir.File("base/QZ_Stages/" + name);
        return folders.GetFolderPath(folderKind) + name;
    }
    void EmptyStageFolders()
    {
        for (const char* sub : {"game", "data/Stages", "base/QZ_Stages"})
        {
            std::filesystem::remove_all(dir.File(sub));
            std::filesystem::create_directories(dir.File(sub));
        }
    }
    // Empty stage folders holding only the given files of one stage.
    void LayOutStage(const std::string& stage, const std::vector<StageFile>& files)
    {
        EmptyStageFolders();
        for (const StageFile& f : files)
            Put(f.folderKind, stage + f.extension, f.content);
    }
    void Put(int32_t folderKind, const std::string& name, const std::string& content)
    {
        twktest::WriteFile(PathIn(folderKind, name), content);
    }

    twktest::TempDir dir;
    twktest::MapFolders folders;
    const FolderProvider* previous = nullptr;
};

const std::string STAGE = "stage bytes";
const std::string DESC = "description bytes";
const std::string EXPECTED = Crypto_MD5Hex(STAGE) + Crypto_MD5Hex(DESC);

TEST(Crypto, Md5OfTexts)
{
    EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", Crypto_MD5Hex(""));
    EXPECT_EQ("900150983cd24fb0d6963f7d28e17f72", Crypto_MD5Hex("abc"));
    EXPECT_EQ("f96b697d7cb7938d525a2f31aaf161d0", Crypto_MD5Hex("message digest"));
    const std::vector<uint8_t> bytes = Crypto_MD5Bytes("abc");
    ASSERT_EQ(16u, bytes.size());
    EXPECT_EQ(0x90, bytes[0]);
    EXPECT_EQ(0x72, bytes[15]);
}

struct VerifyCase
{
    const char* what;
    std::vector<StageFile> files;
    std::string itemDigest;
    int32_t state;
    int32_t folderKind; // expected after the check (the item starts with folder kind 13)
    int32_t fileKind;
    std::string digestAfter;
};

TEST_F(DataChecksumTest, VerifyStageFileSearchesTheStageFoldersInOrder)
{
    const std::string otherCds = Crypto_MD5Hex("old stage") + Crypto_MD5Hex(DESC);
    const VerifyCase cases[] = {
        {"equal in 14", {{14, ".zces", STAGE}, {14, ".cds", DESC}}, EXPECTED, 3, 14, 0, EXPECTED},
        {"equal in 13", {{13, ".zces", STAGE}, {13, ".cds", DESC}}, EXPECTED, 3, 13, 0, EXPECTED},
        {"equal in 41", {{41, ".zces", STAGE}, {41, ".cds", DESC}}, EXPECTED, 3, 41, 1, EXPECTED},
        {"14 comes before 13", {{14, ".zces", STAGE}, {14, ".cds", DESC}, {13, ".zces", STAGE}, {13, ".cds", DESC}},
         EXPECTED, 3, 14, 0, EXPECTED},
        {"different in 14, equal in 13",
         {{14, ".zces", "x"}, {14, ".cds", "y"}, {13, ".zces", STAGE}, {13, ".cds", DESC}}, EXPECTED, 3, 13, 0, EXPECTED},
        {"only .cdx in 41", {{41, ".cdx", "fallback"}}, EXPECTED, 3, 41, 1, "CDXFALLBACK"},
        {"description equal in 14", {{14, ".zces", "old stage"}, {14, ".cds", DESC}}, EXPECTED, 1, 14, 0, EXPECTED},
        {"description equal in 14, stage missing", {{14, ".cds", DESC}}, otherCds, 1, 14, 0, otherCds},
        {"description equal in 13", {{13, ".zces", "old stage"}, {13, ".cds", DESC}}, EXPECTED, 0, 13, 0, EXPECTED},
        {"description equal in 41", {{41, ".zces", "old stage"}, {41, ".cds", DESC}}, EXPECTED, 0, 13, 0, EXPECTED},
        {"description equal in 41 with .cdx",
         {{41, ".zces", "old stage"}, {41, ".cds", DESC}, {41, ".cdx", "c"}}, EXPECTED, 3, 41, 1, "CDXFALLBACK"},
        {"a missing half cannot match", {{13, ".cds", DESC}}, Crypto_MD5Hex(DESC), 0, 13, 0, Crypto_MD5Hex(DESC)},
        {"missing everywhere", {}, EXPECTED, 0, 13, 0, EXPECTED},
        {"digest differs in case", {{14, ".zces", STAGE}, {14, ".cds", DESC}},
         "900150983CD24FB0D6963F7D28E17F72900150983CD24FB0D6963F7D28E17F72", 0, 13, 0,
         "900150983CD24FB0D6963F7D28E17F72900150983CD24FB0D6963F7D28E17F72"},
    };
    for (const VerifyCase& c : cases)
    {
        LayOutStage("Stage1", c.files);

        DataChecksum item;
        item.m_sName = "Stage1";
        item.m_sMD5 = c.itemDigest;
        item.m_iFolderKind = FOLDER_DATA_STAGES;
        item.m_iState = 2;
        item.Verify();
        EXPECT_EQ(c.state, item.m_iState) << c.what;
        EXPECT_EQ(c.folderKind, item.m_iFolderKind) << c.what;
        EXPECT_EQ(c.fileKind, item.m_iFileKind) << c.what;
        EXPECT_EQ(c.digestAfter, item.m_sMD5) << c.what;
    }
}

TEST_F(DataChecksumTest, TrackItemIsAlwaysEqual)
{
    DataChecksum item;
    item.m_sName = "##TRACK##";
    item.m_sMD5 = "anything";
    item.m_iFolderKind = FOLDER_GAME_STAGES;
    item.Verify();
    EXPECT_EQ(DATACHECKSUM_STATE_EQUAL, item.m_iState);
}

TEST_F(DataChecksumTest, VerifyComparesFilesOfOtherFolders)
{
    Put(FOLDER_MODS, "Mod.wdb", "mod content");
    struct Case
    {
        int32_t folderKind;
        std::string name;
        std::string digest;
        int32_t state;
    };
    const Case cases[] = {
        {FOLDER_MODS, "Mod.wdb", Crypto_MD5Hex("mod content"), 3},
        {FOLDER_MODS, "mod.WDB", Crypto_MD5Hex("mod content"), 3}, // names are found whatever their case
        {FOLDER_MODS, "Mod.wdb", Crypto_MD5Hex("other content"), 0},
        {FOLDER_MODS, "Mod.wdb", Crypto_MD5Hex("mod content").substr(0, 31), 0},
        {FOLDER_MODS, "Missing.wdb", Crypto_MD5Hex(""), 0},
        {77, "Mod.wdb", Crypto_MD5Hex("mod content"), 0}, // a folder kind without folder
    };
    for (const Case& c : cases)
    {
        DataChecksum item;
        item.m_sName = c.name;
        item.m_sMD5 = c.digest;
        item.m_iFolderKind = c.folderKind;
        item.m_iFileKind = 5;
        item.m_iState = 2;
        item.Verify();
        EXPECT_EQ(c.state, item.m_iState) << c.name << " " << c.digest;
        EXPECT_EQ(c.state == 3 ? 0 : 5, item.m_iFileKind) << c.name;
    }
}

TEST_F(DataChecksumTest, NamesFromPeersMustBePlainFileNames)
{
    // Files outside the owned folders that a crafted name would reach.
    twktest::WriteFile(dir.File("secret.bin"), "secret");
    twktest::WriteFile(dir.File("Stage9.zces"), STAGE);
    twktest::WriteFile(dir.File("Stage9.cds"), DESC);
    twktest::WriteFile(dir.File("data/Stage9.zces"), STAGE);
    twktest::WriteFile(dir.File("data/Stage9.cds"), DESC);
    std::filesystem::create_directories(dir.File("base/QZ_Stages/sub"));
    twktest::WriteFile(dir.File("base/QZ_Stages/sub/Stage9.cdx"), "c");
    twktest::WriteFile(dir.File("base/QZ_Stages/sub/Stage9.zces"), STAGE);
    twktest::WriteFile(dir.File("base/QZ_Stages/sub/Stage9.cds"), DESC);

    const std::pair<int32_t, std::string> cases[] = {
        {FOLDER_MODS, "../secret.bin"},
        {FOLDER_MODS, "..\\secret.bin"},
        {FOLDER_MODS, dir.File("secret.bin")},
        {FOLDER_GAME_STAGES, "../Stage9"},
        {FOLDER_DATA_STAGES, "..\\Stage9"},
        {FOLDER_QZ_STAGES, "sub/Stage9"},
        {FOLDER_QZ_STAGES, "sub\\Stage9"},
    };
    for (const auto& [folderKind, name] : cases)
    {
        DataChecksum item;
        item.m_sName = name;
        item.m_sMD5 = folderKind == FOLDER_MODS ? Crypto_MD5Hex("secret") : EXPECTED;
        item.m_iFolderKind = folderKind;
        item.m_iState = 3;
        item.Verify();
        EXPECT_EQ(DATACHECKSUM_STATE_DIFFERENT, item.m_iState) << name;
        EXPECT_EQ(folderKind, item.m_iFolderKind) << name;
    }
}

TEST(DataChecksumName, PlainNameRule)
{
    const std::pair<const char*, bool> cases[] = {
        {"Stage1", true}, {"Mod.wdb", true}, {"a b.cds", true}, {"..x", true}, {"x..", true},
        {"", false}, {".", false}, {"..", false}, {"a/b", false}, {"a\\b", false}, {"/abs", false},
        {"\\\\server", false}, {"C:x", false}, {"C:", false}, {"a\nb", false}, {"a\tb", false},
    };
    for (const auto& [name, plain] : cases)
        EXPECT_EQ(plain, DataChecksum::IsPlainName(name)) << testing::PrintToString(std::string(name));
}

struct BuildCase
{
    const char* what;
    std::vector<StageFile> files;
    bool searchGameFolders;
    std::string digest;
    int32_t folderKind;
    int32_t fileKind;
};

TEST_F(DataChecksumTest, BuildStageMD5TakesTheFirstFolderWithBothFiles)
{
    const std::string other = Crypto_MD5Hex("other") + Crypto_MD5Hex(DESC);
    const BuildCase cases[] = {
        {"both in 14", {{14, ".zces", STAGE}, {14, ".cds", DESC}, {13, ".zces", "other"}, {13, ".cds", DESC}}, true,
         EXPECTED, 14, 0},
        {"14 incomplete, 13 complete", {{14, ".cds", DESC}, {13, ".zces", "other"}, {13, ".cds", DESC}}, true, other, 13, 0},
        {"41 complete", {{41, ".zces", STAGE}, {41, ".cds", DESC}, {41, ".cdx", "c"}}, true, EXPECTED, 41, 1},
        {"only .cdx in 41", {{41, ".cdx", "c"}, {41, ".cds", DESC}}, true, "CDXFALLBACK", 41, 1},
        {"game folders not searched", {{14, ".zces", STAGE}, {14, ".cds", DESC}}, false, "<Error building the MD5>", -1, -1},
        {"user folder only", {{14, ".zces", "other"}, {14, ".cds", DESC}, {41, ".zces", STAGE}, {41, ".cds", DESC}}, false,
         EXPECTED, 41, 1},
        {"nothing found", {}, true, "<Error building the MD5>", -1, -1},
        {".cdx only in a game folder", {{14, ".cdx", "c"}}, true, "<Error building the MD5>", -1, -1},
    };
    for (const BuildCase& c : cases)
    {
        LayOutStage("Stage2", c.files);
        DataChecksum item;
        item.m_sName = "Stage2";
        item.m_iFolderKind = -1;
        item.m_iFileKind = -1;
        item.BuildStageMD5(c.searchGameFolders);
        EXPECT_EQ(c.digest, item.m_sMD5) << c.what;
        EXPECT_EQ(c.folderKind, item.m_iFolderKind) << c.what;
        EXPECT_EQ(c.fileKind, item.m_iFileKind) << c.what;
    }
}

TEST_F(DataChecksumTest, BuiltDigestVerifiesAndFilesAreClosed)
{
    twktest::CapturedLog log;
    Put(FOLDER_DATA_STAGES, "Stage3.zces", STAGE);
    Put(FOLDER_DATA_STAGES, "Stage3.cds", DESC);
    DataChecksum built;
    built.m_sName = "Stage3";
    built.BuildStageMD5(true);
    DataChecksum received;
    received.m_sName = built.m_sName;
    received.m_sMD5 = built.m_sMD5;
    received.m_iFolderKind = FOLDER_QZ_STAGES;
    received.Verify();
    EXPECT_EQ(DATACHECKSUM_STATE_EQUAL, received.m_iState);
    EXPECT_EQ(FOLDER_DATA_STAGES, received.m_iFolderKind);
    EXPECT_FALSE(log.Contains("File has not been closed."));
}

TEST_F(DataChecksumTest, DefaultDatabaseDigest)
{
    EXPECT_EQ("", DataChecksum::GetLocalDefaultDatabaseMD5());
    twktest::WriteFile(folders.databasePath, "database bytes");
    EXPECT_EQ(Crypto_MD5Hex("database bytes"), DataChecksum::GetLocalDefaultDatabaseMD5());
    twktest::WriteFile(folders.databasePath, "");
    EXPECT_EQ("d41d8cd98f00b204e9800998ecf8427e", DataChecksum::GetLocalDefaultDatabaseMD5());
    Folder_SetProvider(nullptr);
    EXPECT_EQ("", DataChecksum::GetLocalDefaultDatabaseMD5());
}

int64_t g_iNow = 0;
int64_t FakeNow()
{
    return g_iNow;
}
uint64_t FakeSteamId()
{
    return 76561197960287930ull;
}

TEST(RunToken, DigestOfSteamIdAndTime)
{
    Crypto_ResetForTests();
    Crypto_SetTimeSource(&FakeNow);
    struct Case
    {
        Crypto_SteamIdSource steam;
        int64_t now;
        std::string text;
    };
    const Case cases[] = {
        {nullptr, 1404561600, "01404561600"},
        {&FakeSteamId, 1404561600, "765611979602879301404561600"},
        {nullptr, 0x80000000LL, "02147483648"}, // after January 2038
    };
    for (const Case& c : cases)
    {
        Crypto_SetSteamIdSource(c.steam);
        g_iNow = c.now;
        EXPECT_EQ(Crypto_MD5Hex(c.text), Crypto_MakeRunToken()) << c.text;
    }
    Crypto_ResetForTests();
    EXPECT_EQ(0u, Crypto_GetSteamId());
}

TEST(RunToken, ComputedOncePerRun)
{
    Crypto_ResetForTests();
    Crypto_SetTimeSource(&FakeNow);
    g_iNow = 1000;
    const std::string token = Crypto_GetRunToken();
    EXPECT_EQ(Crypto_MD5Hex("01000"), token);
    g_iNow = 2000;
    EXPECT_EQ(token, Crypto_GetRunToken());
    Crypto_ResetForTests();
    Crypto_SetTimeSource(&FakeNow);
    EXPECT_EQ(Crypto_MD5Hex("02000"), Crypto_GetRunToken());
    Crypto_ResetForTests();
}
}
