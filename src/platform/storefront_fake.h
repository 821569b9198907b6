#pragma once
// A scripted storefront for tests (never installed by the program itself): every interface is
// present unless switched off, the answers are the fields below, and every asynchronous call
// returns a fresh handle whose result is delivered on the next RunCallbacks (not inside the call).
// Calls are recorded in m_vCalls, one text per call ("SetStat PCY_LVL 3", ...).
#include "platform/storefront.h"

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

class Platform_CFakeStorefront final : public Platform_IStorefront
{
public:
    struct SItem
    {
        uint64_t uiId = 0;
        uint32_t uiState = STOREFRONT_ITEM_INSTALLED;
        std::string sFolder;
        bool bInstallInfo = true;
        Platform_ItemDetails oDetails;
    };

    const char* GetName() const override { return "fake"; }
    bool Init() override;
    void Shutdown() override { m_bStarted = false; }
    bool IsRunning() override { return m_bStarted && m_bRunning; }
    void RunCallbacks(Platform_IStorefrontListener& _oListener) override;

    bool HasUser() override { return m_bUser; }
    bool HasStats() override { return m_bStats; }
    bool HasFriends() override { return m_bFriends; }
    bool HasUtils() override { return m_bUtils; }
    bool HasApps() override { return m_bApps; }
    bool HasRemoteStorage() override { return true; }
    bool HasClient() override { return true; }
    bool HasUGC() override { return m_bUGC; }

    uint64_t GetUserId() override { return m_uiUserId; }
    bool GetCurrentGameLanguage(std::string& _sLanguage) override;
    bool IsOverlayEnabled() override { return m_bOverlay; }
    uint32_t GetAppId() override { return m_uiAppId; }
    void ActivateOverlayToWebPage(const std::string& _sUrl) override { m_vOverlayUrls.push_back(_sUrl); }
    void SetWarningHook(void (*_pfnHook)(int32_t, const char*)) override { m_pfnWarning = _pfnHook; }
    void SetCloudEnabledForApp(bool _bOn) override { m_bCloud = _bOn; }

    bool RequestCurrentStats() override;
    bool GetStat(const std::string& _sName, int32_t& _iValue) override;
    bool SetStat(const std::string& _sName, int32_t _iValue) override;
    bool StoreStats() override;
    bool SetAchievement(const std::string& _sName) override;
    bool ResetAllStats(bool _bAchievements) override;

    uint32_t GetAuthSessionTicket(uint8_t* _pBuffer, uint32_t _uiCapacity, uint32_t& _uiLength) override;

    Platform_CallHandle FindOrCreateLeaderboard(const std::string& _sName, int32_t _iSort, int32_t _iDisplay) override;
    Platform_CallHandle DownloadLeaderboardEntriesForUsers(uint64_t _uiBoard, uint64_t _uiUser) override;
    bool GetDownloadedLeaderboardEntry(uint64_t _uiEntries, int32_t _iIndex, Platform_LeaderboardEntry& _oEntry) override;
    Platform_CallHandle UploadLeaderboardScore(uint64_t _uiBoard, int32_t _iMethod, int32_t _iScore, int32_t _iDetail) override;

    uint32_t GetSubscribedItems(uint64_t* _puiIds, uint32_t _uiMax) override;
    uint32_t GetItemState(uint64_t _uiId) override;
    bool GetItemInstallInfo(uint64_t _uiId, std::string& _sFolder) override;
    Platform_CallHandle CreateItem(uint32_t _uiAppId, int32_t _iType) override;
    uint64_t StartItemUpdate(uint32_t _uiAppId, uint64_t _uiId) override;
    void SetItemTitle(uint64_t, const std::string& _s) override { m_vCalls.push_back("SetItemTitle " + _s); }
    void SetItemDescription(uint64_t, const std::string& _s) override { m_vCalls.push_back("SetItemDescription " + _s); }
    void SetItemVisibility(uint64_t, int32_t _i) override { m_vCalls.push_back("SetItemVisibility " + std::to_string(_i)); }
    void SetItemContent(uint64_t, const std::string& _s) override { m_vCalls.push_back("SetItemContent " + _s); }
    void SetItemPreview(uint64_t, const std::string& _s) override { m_vCalls.push_back("SetItemPreview " + _s); }
    void SetItemTags(uint64_t, const std::vector<std::string>& _v) override;
    Platform_CallHandle SubmitItemUpdate(uint64_t _uiHandle) override;
    int32_t GetItemUpdateProgress(uint64_t, uint64_t& _uiProcessed, uint64_t& _uiTotal) override;
    Platform_CallHandle RequestUGCDetails(uint64_t _uiId, uint32_t _uiMaxAge) override;

    // Test controls.
    void QueueMicroTxn(uint32_t _uiAppId, uint64_t _uiOrderId, bool _bAuthorized);
    // Delivers a warning through the installed hook.
    void Warn(const char* _szText) { if (m_pfnWarning) m_pfnWarning(1, _szText); }

    bool m_bInitOk = true;
    bool m_bRunning = true;
    bool m_bUser = true, m_bStats = true, m_bFriends = true, m_bUtils = true, m_bApps = true, m_bUGC = true;
    uint64_t m_uiUserId = 76561190000000001ull;
    bool m_bHasLanguage = true;
    std::string m_sLanguage = "english";
    bool m_bOverlay = true;
    uint32_t m_uiAppId = 4242;
    bool m_bCloud = false;
    std::vector<std::string> m_vOverlayUrls;
    std::vector<std::string> m_vCalls;

    std::map<std::string, int32_t> m_mapStats;
    std::set<std::string> m_setAchievements;
    std::set<std::string> m_setRefused; // names whose Get/Set/SetAchievement fail
    bool m_bStoreOk = true;
    int32_t m_iStores = 0;

    std::vector<uint8_t> m_vTicket = {0x01, 0xAB};
    int32_t m_iTicketResult = 1;
    uint32_t m_uiNextTicket = 100;

    // Leaderboards by name: the player's entries (user, score, details).
    std::map<std::string, std::vector<Platform_LeaderboardEntry>> m_mapBoards;
    std::map<std::string, int32_t> m_mapStoredScores; // kept best per board
    int32_t m_iFailUploads = 0;                       // the next n uploads answer success 0
    int32_t m_iFailFinds = 0;                         // the next n finds return no handle

    std::vector<SItem> m_vItems;
    uint64_t m_uiNextPublishedId = 9000;
    int32_t m_iCreateResult = 1;
    int32_t m_iSubmitResult = 1;
    bool m_bStartUpdateOk = true;
    // Progress answers of successive polls (status, processed, total); the last one repeats.
    std::vector<std::tuple<int32_t, uint64_t, uint64_t>> m_vProgress = {{3, 10, 100}};
    size_t m_uiProgressPoll = 0;
    int32_t m_iSubmitRuns = 1; // runs of RunCallbacks that pass before a submission's result arrives
    bool m_bIoFailure = false;

private:
    Platform_CallHandle Queue(std::function<void(Platform_IStorefrontListener&, Platform_CallHandle)> _pfnDeliver);
    uint64_t BoardHandle(const std::string& _sName);
    void DeliverSubmitAfter(Platform_CallHandle _uiCall, int32_t _iRuns, int32_t _iResult, bool _bIo);

    bool m_bStarted = false;
    void (*m_pfnWarning)(int32_t, const char*) = nullptr;
    Platform_CallHandle m_uiNextCall = 1;
    std::deque<std::function<void(Platform_IStorefrontListener&)>> m_dqPending;
    std::map<uint64_t, std::string> m_mapBoardNames;
};
