#pragma once
// The game's one storefront state: starting and stopping the storefront library, the user's id
// and language, overlay pages, statistics and achievements, the authentication ticket, the relay
// of micro-transaction answers to the lobby, and the pending asynchronous jobs (leaderboard
// scores, workshop submissions, workshop item details) stepped on every fixed tick. The library is
// reached through the platform backend (platform/storefront.h); without one ("library absent")
// every operation gives its neutral answer (false, 0, empty) and the game runs without it.
//
// Answers of the library arrive only inside RunCallbacks (the fixed tick), on the main thread.
// Log lines begin with "[Steam] " and follow the global log switch. A statistic or achievement
// set while the library offers no statistics interface answers false: nothing was stored.
#include "platform/storefront.h"
#include "services/cworkshopitem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class SteamWrapper
{
public:
    // The completion of a ticket request: (upper-case hexadecimal ticket, failed).
    using TicketCompletion = std::function<void(const std::string&, bool)>;
    // How the micro-transaction relay reaches the lobby server: (request name, JSON text).
    using RequestSender = std::function<void(const std::string&, const std::string&)>;

    static SteamWrapper& GetInstance();
    // Back to the state at creation (not enabled, no jobs, no completion); test hook.
    static void ResetForTests();

    // Start-up: enabled when a storefront backend is installed (the "library present" test),
    // then Init, then the micro-transaction callback; logs the running state lines.
    static void StartUp();
    static void SetEnabled(bool _bEnabled);
    static bool IsEnabled();
    static bool Init();
    static void Shutdown();
    static bool IsInitialised();
    static bool IsSteamRunning();
    static uint64_t GetSteamID();
    static std::string GetCurrentGameLanguage();
    static bool IsOverlayEnabled();
    static void RunCallbacks();
    static void UpdateJobs();
    static void LogRunningState();
    static void OpenWorkshopItemPage(uint64_t _uiPublishedId);
    static void OpenWorkshopPage();
    static bool SetStat(const std::string& _sName, int32_t _iValue, bool _bAdd);
    static bool SetAchievement(const std::string& _sName);
    static void ResetStatsAndAchievements();
    static void AddLeaderboardScore(const std::string& _sBoard, int32_t _iScore, bool _bAdd);
    static void RequestAuthSessionTicket(TicketCompletion _pfnCompletion);
    static void ClearAuthTicket();
    static void Log(const std::string& _sText);
    static void RegisterMicroTxnCallback();
    static void SetRequestSender(RequestSender _pfnSender);

    // Workshop jobs.
    static void ListSubscribedWorkshopItems(void* _pvOwner, cWorkshopItemList& _vItems, bool _bRequestDetails);
    static void AddSubmitJob(void* _pvOwner, cWorkshopItemPtr _poItem);
    static void AddLeaderboardJob(const std::string& _sBoard, int32_t _iScore, bool _bAdd);
    static void UpdateSubmitJobs();
    static void UpdateItemDetailsJobs();
    // The workshop list whose indexes "NotifyWorkshopItemUpdated" reports (not owned).
    static void SetWorkshopList(const cWorkshopItemList* _pvList);
    static size_t GetNumLeaderboardJobs();
    static size_t GetNumSubmitJobs();
    static size_t GetNumItemDetailsJobs();

    // "0123456789ABCDEF", high nibble first.
    static std::string BytesToHex(const uint8_t* _pBytes, size_t _uiSize);

    struct State;

private:
    SteamWrapper() = default;
};
