#pragma once
// The storefront client library (user identity, language, overlay pages, statistics and
// achievements, authentication tickets, leaderboards, workshop items) behind a small backend
// interface. The library does not exist on Linux: the default backend is the "library absent"
// one, whose every answer is neutral (Init false, id 0, no ticket, no interface), so the game
// runs without a storefront. Every operation of the base class is that neutral answer; a backend
// overrides what it offers. Asynchronous answers (call results, callbacks) are delivered only
// inside RunCallbacks, on the calling thread, to the listener it is given.
//
// A scripted fake for tests lives in storefront_fake.h.
#include <cstdint>
#include <string>
#include <vector>

// Handle of an asynchronous call; 0 means no call was made.
using Platform_CallHandle = uint64_t;

struct Platform_LeaderboardEntry
{
    uint64_t uiUser = 0;
    int32_t iScore = 0;
    int32_t iDetailCount = 0;
};

struct Platform_ItemDetails
{
    int32_t iResult = 0; // 1 = OK
    std::string sTitle;
    std::string sDescription;
    int32_t iVisibility = 0;
    uint32_t uiTimeCreated = 0;
    uint32_t uiTimeUpdated = 0;
};

// Item state flags.
constexpr uint32_t STOREFRONT_ITEM_INSTALLED = 4;
constexpr uint32_t STOREFRONT_ITEM_NEEDS_UPDATE = 8;
constexpr uint32_t STOREFRONT_ITEM_DOWNLOADING = 16;

// Receives what RunCallbacks delivers. Each call result carries the handle its call returned and
// whether the transport failed.
class Platform_IStorefrontListener
{
public:
    virtual ~Platform_IStorefrontListener() = default;
    virtual void OnAuthTicket(uint32_t /*ticket*/, int32_t /*result*/) {}
    virtual void OnMicroTxn(uint32_t /*appId*/, uint64_t /*orderId*/, bool /*authorized*/) {}
    virtual void OnLeaderboardFound(Platform_CallHandle, bool /*ioFailure*/, uint64_t /*board*/) {}
    virtual void OnScoresDownloaded(Platform_CallHandle, bool, uint64_t /*board*/, uint64_t /*entries*/, int32_t /*count*/) {}
    virtual void OnScoreUploaded(Platform_CallHandle, bool, bool /*success*/, uint64_t /*board*/) {}
    virtual void OnItemCreated(Platform_CallHandle, bool, int32_t /*result*/, uint64_t /*publishedId*/, bool /*legal*/) {}
    virtual void OnItemSubmitted(Platform_CallHandle, bool, int32_t /*result*/, bool /*legal*/) {}
    virtual void OnItemDetails(Platform_CallHandle, bool, const Platform_ItemDetails&) {}
};

class Platform_IStorefront
{
public:
    virtual ~Platform_IStorefront() = default;
    virtual const char* GetName() const { return "absent"; }

    // Starting and pumping.
    virtual bool Init() { return false; }
    virtual void Shutdown() {}
    virtual bool IsRunning() { return false; }
    virtual void RunCallbacks(Platform_IStorefrontListener&) {}

    // Which interfaces exist (a call through a missing one is skipped by the caller).
    virtual bool HasUser() { return false; }
    virtual bool HasStats() { return false; }
    virtual bool HasFriends() { return false; }
    virtual bool HasUtils() { return false; }
    virtual bool HasApps() { return false; }
    virtual bool HasRemoteStorage() { return false; }
    virtual bool HasClient() { return false; }
    virtual bool HasUGC() { return false; }

    virtual uint64_t GetUserId() { return 0; }
    // False when the library gives no text.
    virtual bool GetCurrentGameLanguage(std::string&) { return false; }
    virtual bool IsOverlayEnabled() { return false; }
    virtual uint32_t GetAppId() { return 0; }
    virtual void ActivateOverlayToWebPage(const std::string&) {}
    virtual void SetWarningHook(void (*)(int32_t, const char*)) {}
    virtual void SetCloudEnabledForApp(bool) {}

    virtual bool RequestCurrentStats() { return false; }
    virtual bool GetStat(const std::string&, int32_t&) { return false; }
    virtual bool SetStat(const std::string&, int32_t) { return false; }
    virtual bool StoreStats() { return false; }
    virtual bool SetAchievement(const std::string&) { return false; }
    virtual bool ResetAllStats(bool /*achievementsToo*/) { return false; }

    // The ticket handle (0: none) and its bytes; the answer comes as OnAuthTicket.
    virtual uint32_t GetAuthSessionTicket(uint8_t*, uint32_t /*capacity*/, uint32_t& _uiLength)
    {
        _uiLength = 0;
        return 0;
    }

    virtual Platform_CallHandle FindOrCreateLeaderboard(const std::string&, int32_t /*sort*/, int32_t /*display*/) { return 0; }
    virtual Platform_CallHandle DownloadLeaderboardEntriesForUsers(uint64_t /*board*/, uint64_t /*user*/) { return 0; }
    virtual bool GetDownloadedLeaderboardEntry(uint64_t /*entries*/, int32_t /*index*/, Platform_LeaderboardEntry&) { return false; }
    virtual Platform_CallHandle UploadLeaderboardScore(uint64_t /*board*/, int32_t /*method*/, int32_t /*score*/, int32_t /*detail*/) { return 0; }

    virtual uint32_t GetSubscribedItems(uint64_t*, uint32_t /*max*/) { return 0; }
    virtual uint32_t GetItemState(uint64_t) { return 0; }
    virtual bool GetItemInstallInfo(uint64_t, std::string&) { return false; }
    virtual Platform_CallHandle CreateItem(uint32_t /*appId*/, int32_t /*fileType*/) { return 0; }
    virtual uint64_t StartItemUpdate(uint32_t /*appId*/, uint64_t /*publishedId*/) { return 0; }
    virtual void SetItemTitle(uint64_t, const std::string&) {}
    virtual void SetItemDescription(uint64_t, const std::string&) {}
    virtual void SetItemVisibility(uint64_t, int32_t) {}
    virtual void SetItemContent(uint64_t, const std::string&) {}
    virtual void SetItemPreview(uint64_t, const std::string&) {}
    virtual void SetItemTags(uint64_t, const std::vector<std::string>&) {}
    virtual Platform_CallHandle SubmitItemUpdate(uint64_t) { return 0; }
    // Status of the item update; bytes processed and total.
    virtual int32_t GetItemUpdateProgress(uint64_t, uint64_t& _uiProcessed, uint64_t& _uiTotal)
    {
        _uiProcessed = _uiTotal = 0;
        return 0;
    }
    virtual Platform_CallHandle RequestUGCDetails(uint64_t, uint32_t /*maxAgeSeconds*/) { return 0; }
};

// The backend in use: the installed one, else the "library absent" backend.
Platform_IStorefront& Platform_GetStorefront();
// Installs a backend (not owned; null restores the absent one); returns the previous one.
Platform_IStorefront* Platform_SetStorefront(Platform_IStorefront* _poBackend);
