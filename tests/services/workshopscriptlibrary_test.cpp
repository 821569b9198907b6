// The "Steam_..." workshop script functions, called from the assembled program.
#include "services/workshopscriptlibrary.h"
#include "services/cworkshophandle.h"
#include "services/steamwrapper.h"

#include "foundation/regsignal.h"
#include "platform/storefront_fake.h"
#include "services_test_host.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using twktest::Int;
using twktest::Str;

struct LocTexts
{
    LocTexts() { RegSignal_GetLocText::Connect(slot, this, &LocTexts::Get); }
    ~LocTexts() { RegSignal_GetLocText::Disconnect(slot); }
    const char* Get(int32_t id) { return id == 11908 ? "The game's own content" : "?"; }
    RegSignal_GetLocText::Connection slot;
};

class WorkshopScripts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        SteamWrapper::ResetForTests();
        std::filesystem::create_directories(dir.File("Mods/Default"));
        std::filesystem::create_directories(dir.File("Mods/Big/Races"));
        twktest::WriteFile(dir.File("Mods/Big/Races/r.xml"), "r");
        twktest::WriteFile(dir.File("Mods/Big/mod.xml"),
                           "<Mod><Id>5000000000</Id><Title>Big Pack</Title><Description>Many races</Description>"
                           "<Visibility>FriendsOnly</Visibility><TimeUpdated>2030-01-02 03:04:05</TimeUpdated></Mod>");
        std::filesystem::create_directories(dir.File("Mods/Plain"));
        Platform_CFakeStorefront::SItem item;
        item.uiId = 77;
        item.uiState = STOREFRONT_ITEM_DOWNLOADING;
        store.m_vItems.push_back(item);
        Platform_SetStorefront(&store);
        SteamWrapper::StartUp();
        EXPECT_EQ(27, library.RegisterScriptFunctions(host.Memory()));
        host.Call("Steam_UpdateWorkshopItems", {twktest::Obj(nullptr), Int(0)});
        // Default, Big Pack, Plain (local, by kind then title), then the subscribed item.
        ASSERT_EQ(4u, handle.Items().size());
    }
    void TearDown() override
    {
        Platform_SetStorefront(nullptr);
        SteamWrapper::ResetForTests();
    }
    int32_t I(const char* name, std::vector<Net_CArgument> params = {})
    {
        const Net_CArgument r = host.Call(name, std::move(params));
        EXPECT_EQ(i32t, r.GetType()) << name;
        return r.Get_i32Value();
    }
    std::string S(const char* name, std::vector<Net_CArgument> params = {})
    {
        const Net_CArgument r = host.Call(name, std::move(params));
        EXPECT_EQ(szt, r.GetType()) << name;
        return r.GetString();
    }

    twktest::TempDir dir;
    Platform_CFakeStorefront store;
    LocTexts texts;
    twktest::ServicesScriptHost host;
    cWorkshopHandle handle{nullptr, dir.File("Mods") + "/"};
    WorkshopScriptLibrary library{handle};
};

TEST_F(WorkshopScripts, ItemsReadByIndexWithDefaultsOutOfRange)
{
    EXPECT_EQ(4, I("Steam_GetNumWorkshopItem"));
    EXPECT_EQ(3, I("Steam_GetNumWorkshopLocalItem"));
    EXPECT_EQ(6, I("Steam_GetNumItemContentType"));
    EXPECT_EQ("Default", S("Steam_GetWorkshopItemNameByIndex", {Int(0)}));
    EXPECT_EQ("Default", S("Steam_GetWorkshopItemDirectoryByIndex", {Int(0)}));
    EXPECT_EQ("The game's own content", S("Steam_GetWorkshopItemDescriptionByIndex", {Int(0)}));
    EXPECT_EQ("Big Pack", S("Steam_GetWorkshopItemNameByIndex", {Int(1)}));
    EXPECT_EQ("Many races", S("Steam_GetWorkshopItemDescriptionByIndex", {Int(1)}));
    EXPECT_EQ(705032704, I("Steam_GetWorkshopItemIdByIndex", {Int(1)})); // low 32 bits of 5000000000
    EXPECT_EQ(1, I("Steam_GetWorkshopItemVisibilityByIndex", {Int(1)}));
    EXPECT_EQ(1, I("Steam_GetWorkshopItemHasTimeUpdatedByIndex", {Int(1)}));
    EXPECT_EQ(1893553445, I("Steam_GetWorkshopItemTimeUpdatedByIndex", {Int(1)}));
    EXPECT_EQ(0, I("Steam_GetWorkshopItemHasTimeCreatedByIndex", {Int(1)}));
    EXPECT_EQ(1, I("Steam_IsItemUploaded", {Int(1)}));
    EXPECT_EQ(0, I("Steam_IsItemUploaded", {Int(0)}));
    EXPECT_EQ(1, I("Steam_IsItemDefault", {Int(0)}));
    EXPECT_EQ(1, I("Steam_IsSteamWorkshopItemByIndex", {Int(3)}));
    EXPECT_EQ(0, I("Steam_IsLocalWorkshopItemByIndex", {Int(3)}));
    EXPECT_EQ(1, I("Steam_IsItemModifyingContent", {Int(1), Int(4)}));
    EXPECT_EQ(0, I("Steam_IsItemModifyingContent", {Int(1), Int(1)}));
    EXPECT_EQ(0, I("Steam_IsItemModifyingContent", {Int(1), Int(9)}));
    for (int32_t out : {4, -1, 1000})
    {
        SCOPED_TRACE(out);
        EXPECT_EQ(0, I("Steam_GetWorkshopItemIdByIndex", {Int(out)}));
        EXPECT_EQ("", S("Steam_GetWorkshopItemNameByIndex", {Int(out)}));
        EXPECT_EQ("", S("Steam_GetWorkshopItemDescriptionByIndex", {Int(out)}));
        EXPECT_EQ(1, I("Steam_IsLocalWorkshopItemByIndex", {Int(out)}));
        EXPECT_EQ(0, I("Steam_IsSteamWorkshopItemByIndex", {Int(out)}));
        EXPECT_EQ(0, I("Steam_IsItemDefault", {Int(out)}));
        EXPECT_EQ(0, I("Steam_IsItemModifyingContent", {Int(out), Int(0)}));
    }
}

TEST_F(WorkshopScripts, PacksSelectionAndOverlay)
{
    const struct
    {
        const char* id;
        int32_t ready;
    } packs[] = {{"77", 0}, {"5000000000", 1}, {"  5000000000", 1}, {"abc", 1}, {"12345", -1}};
    for (const auto& c : packs)
        EXPECT_EQ(c.ready, I("Steam_PlayerIsReadytoPlayWithPack", {Str(c.id)})) << c.id;
    host.Call("Steam_SelectWorkshopItemNameId", {Str("nothing"), Str("5000000000")});
    EXPECT_EQ("Big Pack", S("Steam_GetSelectedWorkshopItemName"));
    EXPECT_EQ("5000000000", S("Steam_GetSelectedWorkshopItemId"));
    host.Call("Steam_SelectWorkshopItemNameId", {Str("Plain"), Str("0")});
    EXPECT_EQ("Plain", S("Steam_GetSelectedWorkshopItemName"));
    host.Call("Steam_SelectWorkshopItemNameId", {Str("nothing"), Str("0")});
    EXPECT_EQ("", S("Steam_GetSelectedWorkshopItemName"));
    EXPECT_EQ("0", S("Steam_GetSelectedWorkshopItemId"));
    host.Call("Steam_SelectWorkshopItem", {Int(2)});
    EXPECT_EQ("Plain", S("Steam_GetSelectedWorkshopItemName"));
    host.Call("Steam_SelectWorkshopItem", {Int(9)}); // nothing out of range
    EXPECT_EQ("Plain", S("Steam_GetSelectedWorkshopItemName"));
    host.Call("Steam_OpenWorkshopItemById", {Str(" 1234")});
    host.Call("Steam_OpenWorkshopItemById", {Str("x")});
    host.Call("Steam_OpenWorkshopItem", {Int(1)});
    host.Call("Steam_OpenWorkshopItem", {Int(9)});
    host.Call("Steam_OpenWorkshop");
    EXPECT_EQ((std::vector<std::string>{"steam://url/CommunityFilePage/1234", "steam://url/CommunityFilePage/5000000000",
                                        "steam://url/SteamWorkshopPage/4242"}),
              store.m_vOverlayUrls);
}

TEST_F(WorkshopScripts, SubmittingAndRebuilding)
{
    int owner = 0;
    EXPECT_EQ(0, I("Steam_WorkshopSubmit", {twktest::Obj(&owner), Int(3), Str("t"), Str("d"), Str("ignored"), Str("ignored"), Int(0)}));
    EXPECT_EQ(0, I("Steam_WorkshopSubmit", {twktest::Obj(&owner), Int(-1), Str("t"), Str("d"), Str(""), Str(""), Int(0)}));
    EXPECT_EQ(1, I("Steam_WorkshopSubmit", {twktest::Obj(&owner), Int(2), Str("New title"), Str("d"), Str(""), Str(""), Int(2)}));
    EXPECT_EQ(1u, SteamWrapper::GetNumSubmitJobs());
    EXPECT_TRUE(host.Calls("NotifyWorkshopItemsUpdated").empty());
    host.Call("Steam_UpdateWorkshopItems", {twktest::Obj(&owner), Int(1)});
    ASSERT_EQ(1u, host.Calls("NotifyWorkshopItemsUpdated").size());
    EXPECT_EQ(&owner, host.Calls("NotifyWorkshopItemsUpdated")[0].at(0).object);
    EXPECT_EQ(1u, SteamWrapper::GetNumItemDetailsJobs());
    // Without the storefront nothing is submitted.
    SteamWrapper::Shutdown();
    EXPECT_EQ(0, I("Steam_WorkshopSubmit", {twktest::Obj(&owner), Int(2), Str("t"), Str("d"), Str(""), Str(""), Int(0)}));
}
}  // namespace
