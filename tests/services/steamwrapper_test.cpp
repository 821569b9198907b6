// The storefront state over the absent backend and the scripted fake: start-up, statistics and
// achievements, overlay pages, tickets, leaderboard jobs, the micro-transaction relay and the
// workshop jobs.
#include "services/steamwrapper.h"
#include "services/cworkshophandle.h"

#include "platform/storefront_fake.h"
#include "services_test_host.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class Storefront : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        SteamWrapper::ResetForTests();
    }
    void TearDown() override
    {
        Platform_SetStorefront(nullptr);
        SteamWrapper::ResetForTests();
    }
    void StartFake()
    {
        Platform_SetStorefront(&store);
        SteamWrapper::StartUp();
        ASSERT_TRUE(SteamWrapper::IsSteamRunning());
    }
    bool Called(const std::string& call) const
    {
        return std::find(store.m_vCalls.begin(), store.m_vCalls.end(), call) != store.m_vCalls.end();
    }
    Platform_CFakeStorefront store;
};

TEST_F(Storefront, WithoutTheLibraryEverythingIsNeutral)
{
    twktest::CapturedLog log;
    SteamWrapper::StartUp();
    EXPECT_FALSE(SteamWrapper::IsEnabled());
    EXPECT_FALSE(SteamWrapper::IsSteamRunning());
    EXPECT_EQ(0u, SteamWrapper::GetSteamID());
    EXPECT_EQ("", SteamWrapper::GetCurrentGameLanguage());
    EXPECT_FALSE(SteamWrapper::IsOverlayEnabled());
    EXPECT_FALSE(SteamWrapper::SetAchievement("GAM_BAPT"));
    EXPECT_FALSE(SteamWrapper::SetStat("PCY_LVL", 3, false));
    SteamWrapper::AddLeaderboardScore("Board", 5, false);
    SteamWrapper::RunCallbacks();
    EXPECT_EQ(1u, SteamWrapper::GetNumLeaderboardJobs());
    std::vector<std::string> answers;
    SteamWrapper::RequestAuthSessionTicket([&](const std::string& t, bool failed) { answers.push_back(t + (failed ? "!" : "")); });
    EXPECT_EQ((std::vector<std::string>{"!"}), answers);
    EXPECT_TRUE(log.Contains("[Steam] Failed to get auth session ticket"));
    EXPECT_FALSE(log.Contains("Could not initialize Steam")); // not enabled: Init logs nothing
}

TEST_F(Storefront, StartingEnablingAndStopping)
{
    twktest::CapturedLog log;
    store.m_bInitOk = false;
    Platform_SetStorefront(&store);
    SteamWrapper::StartUp();
    EXPECT_TRUE(SteamWrapper::IsEnabled());
    EXPECT_FALSE(SteamWrapper::IsSteamRunning());
    EXPECT_TRUE(log.Contains("[Steam] Could not initialize Steam"));
    store.m_bInitOk = true;
    ASSERT_TRUE(SteamWrapper::Init());
    EXPECT_TRUE(log.Contains("[Steam] Steam initialized!"));
    EXPECT_TRUE(store.m_bCloud);
    EXPECT_TRUE(Called("RequestCurrentStats"));
    store.Warn("low disk");
    EXPECT_TRUE(log.Contains("[Steam] low disk"));
    SteamWrapper::SetEnabled(false);
    EXPECT_FALSE(SteamWrapper::IsInitialised());
    SteamWrapper::SetEnabled(true);
    EXPECT_FALSE(SteamWrapper::IsInitialised());
    EXPECT_TRUE(SteamWrapper::Init());
    SteamWrapper::LogRunningState();
    EXPECT_TRUE(log.Contains("[Steam] Steam is running"));
    SteamWrapper::Shutdown();
    EXPECT_FALSE(SteamWrapper::IsSteamRunning());
}

TEST_F(Storefront, StartUpNeverLogsTheUsersId)
{
    twktest::CapturedLog log;
    StartFake();
    EXPECT_TRUE(log.Contains("Steam ID: (known)"));
    EXPECT_TRUE(log.Contains("Steam Language: english"));
    EXPECT_FALSE(log.Contains(std::to_string(store.m_uiUserId)));
    EXPECT_EQ(store.m_uiUserId, SteamWrapper::GetSteamID());
}

TEST_F(Storefront, StatisticsAreStoredAtOnceAndAMissingInterfaceIsNoSuccess)
{
    StartFake();
    twktest::CapturedLog log;
    store.m_mapStats["PCY_INRACEOBSERVATION"] = 5;
    EXPECT_TRUE(SteamWrapper::SetStat("PCY_INRACEOBSERVATION", 2, true));
    EXPECT_EQ(7, store.m_mapStats["PCY_INRACEOBSERVATION"]);
    EXPECT_TRUE(log.Contains("[Steam] SetStat PCY_INRACEOBSERVATION: 7 (<- 5)"));
    EXPECT_TRUE(log.Contains("[Steam] Stat uploaded"));
    EXPECT_TRUE(SteamWrapper::SetStat("PCY_LVL", 3, false));
    EXPECT_TRUE(log.Contains("[Steam] SetStat PCY_LVL: 3"));
    store.m_setRefused.insert("Refused");
    EXPECT_FALSE(SteamWrapper::SetStat("Refused", 1, true));
    EXPECT_FALSE(SteamWrapper::SetAchievement("Refused"));
    EXPECT_TRUE(SteamWrapper::SetAchievement("GAM_BAPT"));
    EXPECT_TRUE(log.Contains("[Steam] Achievement uploaded"));
    store.m_bStoreOk = false;
    EXPECT_FALSE(SteamWrapper::SetAchievement("GAM_BRK1"));
    store.m_bStoreOk = true;
    store.m_bStats = false;
    const int32_t stores = store.m_iStores;
    EXPECT_FALSE(SteamWrapper::SetAchievement("GAM_BRK2"));
    EXPECT_FALSE(SteamWrapper::SetStat("PCY_LVL", 4, false));
    EXPECT_EQ(stores, store.m_iStores);
    store.m_bStats = true;
    SteamWrapper::ResetStatsAndAchievements();
    EXPECT_TRUE(log.Contains("[Steam] Stats and Achievements reset"));
    EXPECT_TRUE(store.m_setAchievements.empty());
}

TEST_F(Storefront, OverlayPages)
{
    SteamWrapper::OpenWorkshopItemPage(1234); // not initialised
    StartFake();
    SteamWrapper::OpenWorkshopItemPage(0);
    SteamWrapper::OpenWorkshopItemPage(1234);
    SteamWrapper::OpenWorkshopPage();
    EXPECT_EQ((std::vector<std::string>{"steam://url/CommunityFilePage/1234", "steam://url/SteamWorkshopPage/4242"}),
              store.m_vOverlayUrls);
}

TEST_F(Storefront, TicketsArriveOnTheTickAndOnlyForTheLastRequest)
{
    EXPECT_EQ("01AB", SteamWrapper::BytesToHex(std::vector<uint8_t>{0x01, 0xAB}.data(), 2));
    EXPECT_EQ("", SteamWrapper::BytesToHex(nullptr, 0));
    EXPECT_EQ("00FF10", SteamWrapper::BytesToHex(std::vector<uint8_t>{0x00, 0xFF, 0x10}.data(), 3));
    StartFake();
    std::vector<std::string> answers;
    auto record = [&](const char* who) {
        return [&answers, who](const std::string& t, bool failed) { answers.push_back(std::string(who) + ":" + t + (failed ? "!" : "")); };
    };
    SteamWrapper::RequestAuthSessionTicket(record("first"));
    SteamWrapper::RequestAuthSessionTicket(record("second"));
    EXPECT_TRUE(answers.empty());
    SteamWrapper::RunCallbacks();
    EXPECT_EQ((std::vector<std::string>{"second:01AB"}), answers);
    SteamWrapper::RequestAuthSessionTicket(record("cleared"));
    SteamWrapper::ClearAuthTicket();
    SteamWrapper::RunCallbacks();
    EXPECT_EQ(1u, answers.size());
    store.m_iTicketResult = 2;
    SteamWrapper::RequestAuthSessionTicket(record("refused"));
    SteamWrapper::RunCallbacks();
    EXPECT_EQ("refused:!", answers.back());
}

TEST_F(Storefront, LeaderboardScoresAreAddedAndRetried)
{
    StartFake();
    twktest::CapturedLog log;
    store.m_mapBoards["Points"] = {{store.m_uiUserId, 12, 1}, {99, 500, 1}, {store.m_uiUserId, 30, 0}};
    SteamWrapper::AddLeaderboardScore("Points", 5, true);
    SteamWrapper::AddLeaderboardScore("Fresh", 5, false);
    for (int tick = 0; tick < 4; ++tick)
        SteamWrapper::RunCallbacks();
    EXPECT_TRUE(Called("FindOrCreateLeaderboard Fresh 2 1"));
    EXPECT_TRUE(Called("UploadLeaderboardScore Points 1 17 0"));
    EXPECT_TRUE(Called("UploadLeaderboardScore Fresh 1 5 0"));
    EXPECT_EQ(0u, SteamWrapper::GetNumLeaderboardJobs());
    EXPECT_TRUE(log.Contains("[Steam] Leaderboard score uploaded : Points"));
    // A failed upload starts again from the find step on the next tick.
    store.m_vCalls.clear();
    store.m_iFailUploads = 1;
    store.m_iFailFinds = 1;
    SteamWrapper::AddLeaderboardScore("Retry", 1, false);
    for (int tick = 0; tick < 10 && SteamWrapper::GetNumLeaderboardJobs() > 0; ++tick)
        SteamWrapper::RunCallbacks();
    EXPECT_EQ(0u, SteamWrapper::GetNumLeaderboardJobs());
    EXPECT_EQ(3, std::count(store.m_vCalls.begin(), store.m_vCalls.end(), "FindOrCreateLeaderboard Retry 2 1"));
    EXPECT_EQ(2, std::count(store.m_vCalls.begin(), store.m_vCalls.end(), "UploadLeaderboardScore Retry 1 1 0"));
}

TEST_F(Storefront, MicroTransactionAnswersAreRelayed)
{
    std::vector<std::string> sent;
    SteamWrapper::SetRequestSender([&](const std::string& n, const std::string& j) { sent.push_back(n + " " + j); });
    StartFake();
    store.QueueMicroTxn(4242, 18446744073709551615ull, true);
    store.QueueMicroTxn(4242, 7, false);
    SteamWrapper::RunCallbacks();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(R"(RequestSteamOnMicroTxnAuthorizationResponse {"OrderId":"18446744073709551615","AppID":4242,"Authorized":1})", sent[0]);
    EXPECT_EQ(R"(RequestSteamOnMicroTxnAuthorizationResponse {"OrderId":"7","AppID":4242,"Authorized":0})", sent[1]);
}

// ---- Workshop -------------------------------------------------------------------------------------

class Workshop : public Storefront
{
protected:
    void SetUp() override
    {
        Storefront::SetUp();
        std::filesystem::create_directories(dir.File("Mods/Default"));
        std::filesystem::create_directories(dir.File("Mods/MyPack/Jerseys"));
        twktest::WriteFile(dir.File("Mods/MyPack/Jerseys/j.dds"), "x");
        twktest::WriteFile(dir.File("Mods/MyPack/preview.png"), "png");
        std::filesystem::create_directories(dir.File("Mods/Online"));
        std::filesystem::create_directories(dir.File("Installed/1"));
    }
    Platform_CFakeStorefront::SItem Subscribed(uint64_t id, uint32_t state, std::string folder = "")
    {
        Platform_CFakeStorefront::SItem item;
        item.uiId = id;
        item.uiState = state;
        item.sFolder = folder;
        return item;
    }
    twktest::TempDir dir;
};

TEST_F(Workshop, SubscribedItemsAreListedByState)
{
    StartFake();
    store.m_vItems.push_back(Subscribed(1, STOREFRONT_ITEM_INSTALLED, dir.File("Installed/1")));
    store.m_vItems.push_back(Subscribed(2, STOREFRONT_ITEM_DOWNLOADING | STOREFRONT_ITEM_INSTALLED));
    store.m_vItems.push_back(Subscribed(3, 0));
    store.m_vItems.push_back(Subscribed(4, STOREFRONT_ITEM_INSTALLED, dir.File("Missing")));
    auto noInfo = Subscribed(5, STOREFRONT_ITEM_INSTALLED, dir.File("Installed/1"));
    noInfo.bInstallInfo = false;
    store.m_vItems.push_back(noInfo);
    for (uint64_t id = 10; id < 30; ++id)
        store.m_vItems.push_back(Subscribed(id, STOREFRONT_ITEM_NEEDS_UPDATE));
    cWorkshopItemList items;
    SteamWrapper::ListSubscribedWorkshopItems(nullptr, items, true);
    ASSERT_EQ(2u + 11u, items.size()); // 16 ids looked at: 1, 2 and 10..20
    EXPECT_EQ(dir.File("Installed/1") + "\\", items[0]->sFolder);
    EXPECT_EQ(cWorkshopItem::KIND_SUBSCRIBED, items[0]->iKind);
    EXPECT_TRUE(items[1]->bDownloading);
    EXPECT_EQ("\\", items[1]->sFolder);
    EXPECT_FALSE(Called("GetItemInstallInfo 2"));
    EXPECT_EQ(13u, SteamWrapper::GetNumItemDetailsJobs());
}

TEST_F(Workshop, ANewItemIsCreatedThenSubmittedWithProgress)
{
    twktest::ServicesScriptHost host;
    StartFake();
    cWorkshopHandle handle(nullptr, dir.File("Mods") + "/");
    handle.UpdateItems(nullptr, false);
    ASSERT_EQ(2u, handle.Items().size()); // Default and MyPack; "Online" is no item
    EXPECT_EQ(cWorkshopItem::KIND_DEFAULT, handle.Items()[0]->iKind);
    cWorkshopItem tmpl;
    tmpl.sTitle = "My Pack";
    tmpl.sDescription = "Jerseys";
    tmpl.iVisibility = 5;
    int owner = 0;
    ASSERT_TRUE(handle.SubmitItem(&owner, 1, tmpl));
    EXPECT_FALSE(handle.SubmitItem(&owner, 7, tmpl));
    EXPECT_FALSE(handle.SubmitItem(&owner, -1, tmpl));
    store.m_vProgress = {{2, 0, 100}, {3, 40, 100}, {3, (1ull << 32) + 5, (1ull << 32) + 9}};
    store.m_iSubmitRuns = 3;
    for (int tick = 0; tick < 8 && SteamWrapper::GetNumSubmitJobs() > 0; ++tick)
        SteamWrapper::RunCallbacks();
    EXPECT_EQ(0u, SteamWrapper::GetNumSubmitJobs());
    EXPECT_TRUE(Called("CreateItem 4242 0"));
    EXPECT_TRUE(Called("StartItemUpdate 4242 9000"));
    EXPECT_TRUE(Called("SetItemVisibility 0"));
    EXPECT_TRUE(Called("SetItemTags 1 Jerseys"));
    EXPECT_TRUE(Called("SetItemPreview " + dir.File("Mods") + "/MyPack\\preview.png"));
    ASSERT_EQ(1u, host.Calls("NotifyWorkshopSubmitted").size());
    EXPECT_EQ(1, host.Calls("NotifyWorkshopSubmitted")[0].at(1).i);
    EXPECT_EQ(&owner, host.Calls("NotifyWorkshopSubmitted")[0].at(0).object);
    const auto& progress = host.Calls("NotifyWorkshopSubmitProgress");
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(40, progress[0].at(1).i);
    EXPECT_EQ(5, progress[1].at(1).i); // low 32 bits
    const std::string xml = twktest::ReadFile(dir.File("Mods/MyPack/mod.xml"));
    EXPECT_NE(std::string::npos, xml.find("<Id>9000</Id>"));
    EXPECT_NE(std::string::npos, xml.find("<TimeCreated>"));
    EXPECT_NE(std::string::npos, xml.find("<TimeUpdated>"));
    EXPECT_NE(std::string::npos, xml.find("<Visibility>Public</Visibility>"));
    EXPECT_TRUE(handle.Items()[1]->vTags.empty());
    // Submitting again: the id is known, no creation; an item without tags sends none.
    store.m_vCalls.clear();
    std::filesystem::remove_all(dir.File("Mods/MyPack/Jerseys"));
    ASSERT_TRUE(handle.SubmitItem(&owner, 1, tmpl));
    for (int tick = 0; tick < 8 && SteamWrapper::GetNumSubmitJobs() > 0; ++tick)
        SteamWrapper::RunCallbacks();
    EXPECT_FALSE(Called("CreateItem 4242 0"));
    EXPECT_TRUE(Called("SetItemTags 0"));
    EXPECT_EQ(2u, host.Calls("NotifyWorkshopSubmitted").size());
}

TEST_F(Workshop, FailedSubmissionsAreReported)
{
    twktest::ServicesScriptHost host;
    StartFake();
    cWorkshopHandle handle(nullptr, dir.File("Mods") + "/");
    handle.UpdateItems(nullptr, false);
    const struct
    {
        int32_t create, submit;
        bool startOk;
    } cases[] = {{2, 1, true}, {1, 2, true}, {1, 1, false}};
    for (const auto& c : cases)
    {
        store.m_iCreateResult = c.create;
        store.m_iSubmitResult = c.submit;
        store.m_bStartUpdateOk = c.startOk;
        handle.Items()[1]->uiPublishedId = 0;
        ASSERT_TRUE(handle.SubmitItem(nullptr, 1, cWorkshopItem()));
        for (int tick = 0; tick < 8 && SteamWrapper::GetNumSubmitJobs() > 0; ++tick)
            SteamWrapper::RunCallbacks();
        EXPECT_EQ(0, host.Calls("NotifyWorkshopSubmitted").back().at(1).i);
    }
}

TEST_F(Workshop, DetailsRefreshAnItemAndNotifyItsIndex)
{
    twktest::ServicesScriptHost host;
    StartFake();
    auto item = Subscribed(1, STOREFRONT_ITEM_INSTALLED, dir.File("Installed/1"));
    item.oDetails = {1, "Title from store", "Desc", 7, 1000, 2000};
    store.m_vItems.push_back(item);
    cWorkshopHandle handle(nullptr, dir.File("Mods") + "/");
    int owner = 0;
    handle.UpdateItems(&owner, true);
    EXPECT_EQ(1u, host.Calls("NotifyWorkshopItemsUpdated").size());
    for (int tick = 0; tick < 4; ++tick)
        SteamWrapper::RunCallbacks();
    const cWorkshopItem* refreshed = nullptr;
    size_t index = 0;
    for (size_t i = 0; i < handle.Items().size(); ++i)
        if (handle.Items()[i]->uiPublishedId == 1)
        {
            refreshed = handle.Items()[i].get();
            index = i;
        }
    ASSERT_NE(nullptr, refreshed);
    EXPECT_EQ("Title from store", refreshed->sTitle);
    EXPECT_EQ(0, refreshed->iVisibility);
    EXPECT_EQ(1000u, refreshed->uiTimeCreated);
    ASSERT_EQ(1u, host.Calls("NotifyWorkshopItemUpdated").size());
    EXPECT_EQ(static_cast<int32_t>(index), host.Calls("NotifyWorkshopItemUpdated")[0].at(1).i);
    EXPECT_NE(std::string::npos, twktest::ReadFile(dir.File("Installed/1/mod.xml")).find("Title from store"));
    EXPECT_EQ(0u, SteamWrapper::GetNumItemDetailsJobs());
}
}  // namespace
