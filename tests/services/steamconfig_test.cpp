// The storefront language decides the game language at start-up.
#include "services/steamconfig.h"
#include "services/steamwrapper.h"

#include "platform/storefront_fake.h"
#include "services_fixtures.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace
{
class StorefrontLanguage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        SteamWrapper::ResetForTests();
        SteamConfig::SetOverrideFile(world.dir.File("steam_lng"));
        SteamConfig::SetLanguageChangeFlag(1);
        world.Started();
    }
    void TearDown() override
    {
        Platform_SetStorefront(nullptr);
        SteamWrapper::ResetForTests();
        SteamConfig::SetOverrideFile("steam_lng");
        SteamConfig::SetLanguageChangeFlag(1);
    }
    void Start(const char* language)
    {
        store.m_bHasLanguage = language != nullptr;
        store.m_sLanguage = language ? language : "";
        Platform_SetStorefront(&store);
        SteamWrapper::StartUp();
    }
    cOptionsManager& Options() { return *cOptionsManager::GetInstance(); }
    twktest::OptionsWorld world;
    Platform_CFakeStorefront store;
};

TEST_F(StorefrontLanguage, TheStorefrontNameForcesItsLanguage)
{
    const struct
    {
        const char* name;
        int32_t key;
        bool reported;
    } cases[] = {{"french", 22, false}, {"norwegian", 12, false}, {"English", 21, true}, {"klingon", 21, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        twktest::CapturedLog log;
        Start(c.name);
        SteamConfig::ApplyLanguageAtStartUp();
        EXPECT_EQ(0, SteamConfig::GetLanguageChangeFlag());
        EXPECT_EQ(c.key, Options().GetIntValue(56));
        EXPECT_EQ(83 + (1 << (c.key % 32)), Options().GetIntValue(83));
        EXPECT_EQ(c.reported, log.Contains("not found!"));
    }
}

TEST_F(StorefrontLanguage, NoNameLeavesTheChoiceFree)
{
    Options().SetIntValue(56, 3);
    for (const char* language : {static_cast<const char*>(nullptr), ""})
    {
        Start(language);
        SteamConfig::ApplyLanguageAtStartUp();
        EXPECT_EQ(1, SteamConfig::GetLanguageChangeFlag());
        EXPECT_EQ(3, Options().GetIntValue(56));
    }
}

TEST_F(StorefrontLanguage, TheOverrideFileWins)
{
    const struct
    {
        const char* file;
        int32_t key;
    } cases[] = {{"<C><WindowsId>12</WindowsId><Language>fr</Language></C>", 22},
                 {"<C><WindowsId>20x</WindowsId></C>", 12},
                 {"<C><Language>none</Language></C>", 21},
                 {"<C><WindowsId>999</WindowsId></C>", 21}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        twktest::WriteFile(world.dir.File("steam_lng"), c.file);
        Start("german");
        EXPECT_FALSE(SteamConfig::ApplyLanguage());
        EXPECT_EQ(c.key, Options().GetIntValue(56));
    }
}

TEST_F(StorefrontLanguage, WithoutTheStorefrontTheStoredLanguageIsValidated)
{
    Options().SetIntValue(56, 5); // not offered by the edition file (english, french, german)
    SteamConfig::ApplyLanguageAtStartUp();
    EXPECT_EQ(1, SteamConfig::GetLanguageChangeFlag());
    EXPECT_EQ(22, Options().GetIntValue(56)); // the first enabled row of the table
}
}  // namespace
