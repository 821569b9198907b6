#include "app/game_vocabulary.h"
#include "app/startup_globals.h"

#include "foundation/file_folders.h"
#include "foundation/log.h"
#include "foundation/mem_cmanager.h"
#include "foundation/scramble.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>

using namespace GameVocabulary;

namespace
{
TEST(GameVocabulary, StageFileExtensionsByKind)
{
    EXPECT_EQ("cts", g_aszStageFileExtensions[eStageFile_CTS]);
    EXPECT_EQ("zces", g_aszStageFileExtensions[eStageFile_ZCES]);
    EXPECT_EQ("", g_aszStageFileExtensions[5]) << "kind 5 has no extension";
    EXPECT_EQ("cdx", g_aszStageFileExtensions[eStageFile_CDX]);
    EXPECT_EQ("", At(g_aszStageFileExtensions, 7));
    EXPECT_EQ("", At(g_aszStageFileExtensions, -1));
}

TEST(GameVocabulary, JerseyTexturesKeepTheirGapsAndTwins)
{
    ASSERT_EQ(13u, g_aszJerseyTextures.size());
    EXPECT_EQ("", g_aszJerseyTextures[0]);
    EXPECT_EQ("", g_aszJerseyTextures[12]);
    EXPECT_EQ("maillot", g_aszJerseyTextures[9]);
    EXPECT_EQ("maillot", g_aszJerseyTextures[10]);
    EXPECT_EQ("world", g_aszJerseyTextures[11]);
    EXPECT_EQ("maillot_time", g_aszJerseyTextures[1]);
}

TEST(GameVocabulary, TableSizesAndEnds)
{
    struct Row
    {
        const char* table;
        size_t size;
        std::string_view first;
        std::string_view last;
    };
    const Row rows[] = {
        {"object parameters", g_aszObjectParameterNames.size(), g_aszObjectParameterNames.front(), g_aszObjectParameterNames.back()},
        {"object types", g_aszObjectParameterTypes.size(), g_aszObjectParameterTypes.front(), g_aszObjectParameterTypes.back()},
        {"regions", g_aszRegions.size(), g_aszRegions.front(), g_aszRegions.back()},
        {"effects", g_aszEffectConstants.size(), g_aszEffectConstants.front(), g_aszEffectConstants.back()},
        {"players", g_aszMultiplayerPlayerStates.size(), g_aszMultiplayerPlayerStates.front(), g_aszMultiplayerPlayerStates.back()},
        {"contracts", g_aszContractDecisions.size(), g_aszContractDecisions.front(), g_aszContractDecisions.back()},
        {"bloc borders", g_aszCityBlocBorderFiles.size(), g_aszCityBlocBorderFiles.front(), g_aszCityBlocBorderFiles.back()},
    };
    const Row expected[] = {
        {"object parameters", 13, "NULL", "instance"},
        {"object types", 13, "none", "string"},
        {"regions", 7, "Alps", "North"},
        {"effects", 23, "River_Fresnel_KReflect", "Cyclist_SubSurfaceScaterring"},
        {"players", 8, "Disconnected", "InRace"},
        {"contracts", 6, "None", "NeoPro"},
        {"bloc borders", 8, "bloc_borders_field.xml", "bloc_borders_wallhouseNB.xml"},
    };
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        EXPECT_EQ(expected[i].size, rows[i].size) << rows[i].table;
        EXPECT_EQ(expected[i].first, rows[i].first) << rows[i].table;
        EXPECT_EQ(expected[i].last, rows[i].last) << rows[i].table;
    }
    EXPECT_EQ("slope_max", g_aszObjectParameterNames[eObjectParameter_SlopeMax]);
    EXPECT_EQ("integer", g_aszObjectParameterTypes[eObjectParameter_SlopeMax]);
    EXPECT_EQ("Stage0", g_szDefaultStage);
}

TEST(GameVocabulary, StatisticsColumnCountsComeFromTheirLastEntry)
{
    EXPECT_EQ(80, RaceStat_Count);
    EXPECT_EQ(80, ColumnCount(g_aszRaceStatColumns));
    EXPECT_EQ(4, RaceTickStat_Count);
    EXPECT_EQ(4, ColumnCount(g_aszRaceTickStatColumns));
    EXPECT_EQ(7, ColumnCount(g_aszRegions)) << "a table without a count entry counts all its entries";
    EXPECT_EQ("HGChangsetShort", g_aszRaceStatColumns[79]);

    const std::string header = RaceStatHeaderLine();
    EXPECT_EQ(80, std::count(header.begin(), header.end(), '\t'));
    EXPECT_EQ(0u, header.find("RaceID\tRaceName\tStageID\t"));
    EXPECT_TRUE(header.ends_with("\tHGChangsetShort\t"));
    EXPECT_EQ(std::string::npos, header.find("RaceStat_Count"));
}

TEST(StartupGlobals, FixedTexts)
{
    EXPECT_EQ(20u, StartupGlobals::WINDOW_TITLE.size());
    EXPECT_EQ(u"/Tarnwick 2017", StartupGlobals::APPLICATION_FOLDER);
    EXPECT_EQ("Tarnwick 2017", StartupGlobals::PRODUCT_NAME);
    EXPECT_STREQ("Velmark", Mem_CManager::GetApplicationName());
    const std::string_view key = Crypto_GetDefaultScrambleKey();
    EXPECT_EQ(17u, key.size());
    EXPECT_EQ(2, std::count_if(key.begin(), key.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }));
    EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }));
}

TEST(StartupGlobals, LongWorkingDirectoryIsKeptWhole)
{
    twktest::TempDir dir;
    char previous[4096];
    ASSERT_NE(nullptr, getcwd(previous, sizeof(previous)));
    // Nested folders deeper than 1,023 bytes in all.
    std::string deep = dir.Path();
    ASSERT_EQ(0, chdir(deep.c_str()));
    const std::string part(100, 'd');
    while (deep.size() <= 1100)
    {
        ASSERT_EQ(0, mkdir(part.c_str(), 0755));
        ASSERT_EQ(0, chdir(part.c_str()));
        deep += "/" + part;
    }
    char* actual = getcwd(nullptr, 0);
    ASSERT_NE(nullptr, actual);
    const std::string expected = actual;
    free(actual);
    const std::string captured = StartupGlobals::CaptureWorkingDirectory();
    ASSERT_EQ(0, chdir(previous));
    EXPECT_GT(captured.size(), 1023u);
    EXPECT_EQ(expected, captured);
    EXPECT_EQ(expected, StartupGlobals::GetWorkingDirectory());
    EXPECT_EQ(expected, File_szGetCurrentDirectory());
    File_ResetForTests();
    EXPECT_EQ(std::string(previous), StartupGlobals::GetWorkingDirectory());
}
}  // namespace
