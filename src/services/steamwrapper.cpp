#include "services/steamwrapper.h"

#include "foundation/strings.h"
#include "net/net_cargument.h"
#include "script/vm_cparser.h"
#include "services/services_json.h"
#include "services/services_log.h"

#include "platform/file_system.h"

#include <algorithm>
#include <filesystem>
#include <ctime>

namespace
{
Platform_IStorefront& Store()
{
    return Platform_GetStorefront();
}

uint32_t NowSeconds()
{
    return static_cast<uint32_t>(std::time(nullptr));
}

void CallScript(const char* _szName, std::vector<Net_CArgument> _vArgs)
{
    VM_CParser::m_fn_iCallScriptFunction(_szName, static_cast<uint32_t>(_vArgs.size()), _vArgs.data(), nullptr);
}

Net_CArgument Owner(void* _pvOwner)
{
    Net_CArgument o;
    o.SetDynamic(_pvOwner);
    return o;
}

Net_CArgument IntArg(int32_t _iValue)
{
    Net_CArgument a;
    a.SetInt(_iValue);
    return a;
}

struct LeaderboardJob
{
    std::string sName;
    int32_t iScore = 0;
    bool bAdd = false;
    uint8_t uiState = 0; // 0 idle, 1 under way, 2 done
    Platform_CallHandle uiAwaited = 0;
    int32_t iAwaitedKind = 0; // 1 find, 2 download, 3 upload
};

struct SubmitJob
{
    void* pvOwner = nullptr;
    cWorkshopItemPtr poItem;
    int32_t iState = 0;
    bool bIoFailure = false;
    std::vector<std::string> vTags;
    uint64_t uiPublishedId = 0;
    int32_t iCreateResult = 0;
    uint64_t uiCreatedId = 0;
    uint64_t uiUpdateHandle = 0;
    int32_t iProgressStatus = 0;
    uint64_t uiProcessed = 0, uiTotal = 0;
    int32_t iSubmitResult = 0;
    Platform_CallHandle uiCreateCall = 0;
    Platform_CallHandle uiSubmitCall = 0;
};

struct ItemDetailsJob
{
    void* pvOwner = nullptr;
    cWorkshopItemPtr poItem;
    int32_t iState = 0;
    bool bIoFailure = false;
    Platform_ItemDetails oDetails;
    Platform_CallHandle uiCall = 0;
};
}  // namespace

struct SteamWrapper::State final : Platform_IStorefrontListener
{
    bool bEnabled = false;
    bool bLogging = true;
    bool bInitialised = false;
    TicketCompletion pfnCompletion;
    uint32_t uiTicket = 0;
    uint8_t aTicket[1024] = {};
    uint32_t uiTicketLength = 0;
    bool bMicroTxnRegistered = false;
    RequestSender pfnSender;
    const cWorkshopItemList* pvWorkshopList = nullptr;
    std::vector<std::unique_ptr<LeaderboardJob>> vLeaderboards;
    std::vector<std::unique_ptr<SubmitJob>> vSubmits;
    std::vector<std::unique_ptr<ItemDetailsJob>> vDetails;

    // ---- Callbacks --------------------------------------------------------------------------
    void OnAuthTicket(uint32_t _uiTicket, int32_t _iResult) override
    {
        if (_uiTicket != uiTicket || uiTicket == 0)
            return;
        TicketCompletion pfnDone = std::move(pfnCompletion);
        pfnCompletion = nullptr;
        if (_iResult != 1)
        {
            SteamWrapper::Log("Failed to get auth session ticket");
            if (pfnDone)
                pfnDone(std::string(), true);
            return;
        }
        SteamWrapper::Log("Got auth session ticket");
        if (pfnDone)
            pfnDone(SteamWrapper::BytesToHex(aTicket, uiTicketLength), false);
    }

    void OnMicroTxn(uint32_t _uiAppId, uint64_t _uiOrderId, bool _bAuthorized) override
    {
        if (!bMicroTxnRegistered || !pfnSender)
            return;
        using K = Services_JsonMember::Kind;
        pfnSender("RequestSteamOnMicroTxnAuthorizationResponse",
                  Services_JsonObject({{K::Text, "OrderId", std::to_string(_uiOrderId)},
                                       {K::Unsigned, "AppID", "", _uiAppId},
                                       {K::Signed, "Authorized", "", 0, _bAuthorized ? 1 : 0}}));
    }

    LeaderboardJob* Awaiting(Platform_CallHandle _uiCall, int32_t _iKind)
    {
        for (auto& poJob : vLeaderboards)
            if (poJob->uiState == 1 && poJob->uiAwaited == _uiCall && poJob->iAwaitedKind == _iKind)
                return poJob.get();
        return nullptr;
    }

    void OnLeaderboardFound(Platform_CallHandle _uiCall, bool _bIo, uint64_t _uiBoard) override
    {
        LeaderboardJob* poJob = Awaiting(_uiCall, 1);
        if (poJob == nullptr)
            return;
        poJob->uiAwaited = 0;
        if (_bIo || _uiBoard == 0 || !Store().HasUser() || !Store().HasStats())
        {
            poJob->uiState = 0;
            return;
        }
        const Platform_CallHandle uiNext = Store().DownloadLeaderboardEntriesForUsers(_uiBoard, Store().GetUserId());
        if (uiNext == 0)
        {
            poJob->uiState = 0;
            return;
        }
        SteamWrapper::Log("Leaderboard score found or created : " + poJob->sName);
        poJob->uiAwaited = uiNext;
        poJob->iAwaitedKind = 2;
    }

    void OnScoresDownloaded(Platform_CallHandle _uiCall, bool _bIo, uint64_t _uiBoard, uint64_t _uiEntries, int32_t _iCount) override
    {
        LeaderboardJob* poJob = Awaiting(_uiCall, 2);
        if (poJob == nullptr)
            return;
        poJob->uiAwaited = 0;
        if (_bIo || _uiBoard == 0 || !Store().HasStats())
        {
            poJob->uiState = 0;
            return;
        }
        int32_t iCurrent = 0;
        if (poJob->bAdd)
        {
            const uint64_t uiUser = Store().HasUser() ? Store().GetUserId() : 0;
            for (int32_t i = 0; i < _iCount; ++i)
            {
                Platform_LeaderboardEntry oEntry;
                if (Store().GetDownloadedLeaderboardEntry(_uiEntries, i, oEntry) && oEntry.uiUser == uiUser &&
                    oEntry.iDetailCount == 1)
                    iCurrent = oEntry.iScore;
            }
        }
        // Wrapping addition, as the 32-bit score arithmetic of the board.
        const int32_t iScore = static_cast<int32_t>(static_cast<uint32_t>(iCurrent) + static_cast<uint32_t>(poJob->iScore));
        const Platform_CallHandle uiNext = Store().UploadLeaderboardScore(_uiBoard, 1, iScore, 0);
        if (uiNext == 0)
        {
            poJob->uiState = 0;
            return;
        }
        SteamWrapper::Log("Leaderboard score downloaded : " + poJob->sName);
        poJob->uiAwaited = uiNext;
        poJob->iAwaitedKind = 3;
    }

    void OnScoreUploaded(Platform_CallHandle _uiCall, bool _bIo, bool _bSuccess, uint64_t _uiBoard) override
    {
        LeaderboardJob* poJob = Awaiting(_uiCall, 3);
        if (poJob == nullptr)
            return;
        poJob->uiAwaited = 0;
        if (_bIo || _uiBoard == 0 || !_bSuccess)
        {
            poJob->uiState = 0;
            return;
        }
        poJob->uiState = 2;
        SteamWrapper::Log("Leaderboard score uploaded : " + poJob->sName);
    }

    void OnItemCreated(Platform_CallHandle _uiCall, bool _bIo, int32_t _iResult, uint64_t _uiId, bool) override
    {
        for (auto& poJob : vSubmits)
            if (poJob->iState == 1 && poJob->uiCreateCall == _uiCall)
            {
                poJob->bIoFailure = _bIo;
                if (!_bIo)
                {
                    poJob->iCreateResult = _iResult;
                    poJob->uiCreatedId = _uiId;
                }
                poJob->iState = 2;
            }
    }

    void OnItemSubmitted(Platform_CallHandle _uiCall, bool _bIo, int32_t _iResult, bool) override
    {
        for (auto& poJob : vSubmits)
            if (poJob->iState == 3 && poJob->uiSubmitCall == _uiCall)
            {
                poJob->bIoFailure = _bIo;
                if (!_bIo)
                    poJob->iSubmitResult = _iResult;
                poJob->iState = 4;
            }
    }

    void OnItemDetails(Platform_CallHandle _uiCall, bool _bIo, const Platform_ItemDetails& _oDetails) override
    {
        for (auto& poJob : vDetails)
            if (poJob->iState == 1 && poJob->uiCall == _uiCall)
            {
                poJob->bIoFailure = _bIo;
                if (!_bIo)
                    poJob->oDetails = _oDetails;
                poJob->iState = 2;
            }
    }

    // ---- Submit job steps ------------------------------------------------------------------
    void FailSubmit(SubmitJob& _oJob)
    {
        _oJob.vTags.clear();
        _oJob.iState = 6;
        CallScript("NotifyWorkshopSubmitted", {Owner(_oJob.pvOwner), IntArg(0)});
    }

    void StartUpdate(SubmitJob& _oJob)
    {
        cWorkshopItem& oItem = *_oJob.poItem;
        oItem.uiTimeUpdated = NowSeconds();
        oItem.bHasTimeUpdated = true;
        Workshop_SaveItemXml(oItem);
        _oJob.uiUpdateHandle = Store().StartItemUpdate(Store().GetAppId(), _oJob.uiPublishedId);
        if (_oJob.uiUpdateHandle == 0)
        {
            FailSubmit(_oJob);
            return;
        }
        Store().SetItemTitle(_oJob.uiUpdateHandle, oItem.sTitle);
        Store().SetItemDescription(_oJob.uiUpdateHandle, oItem.sDescription);
        Store().SetItemVisibility(_oJob.uiUpdateHandle, (oItem.iVisibility == 1 || oItem.iVisibility == 2) ? oItem.iVisibility : 0);
        Store().SetItemContent(_oJob.uiUpdateHandle, oItem.sFolder);
        Store().SetItemPreview(_oJob.uiUpdateHandle, oItem.sPreview);
        _oJob.vTags = std::move(oItem.vTags);
        oItem.vTags.clear();
        Store().SetItemTags(_oJob.uiUpdateHandle, _oJob.vTags);
        _oJob.uiSubmitCall = Store().SubmitItemUpdate(_oJob.uiUpdateHandle);
        _oJob.iState = 3;
    }

    void StepSubmit(SubmitJob& _oJob)
    {
        switch (_oJob.iState)
        {
        case 0:
            if (_oJob.poItem->uiPublishedId != 0)
            {
                _oJob.uiPublishedId = _oJob.poItem->uiPublishedId;
                StartUpdate(_oJob);
                return;
            }
            _oJob.uiCreateCall = Store().CreateItem(Store().GetAppId(), 0);
            if (_oJob.uiCreateCall == 0)
                FailSubmit(_oJob);
            else
                _oJob.iState = 1;
            return;
        case 2:
            if (_oJob.bIoFailure || _oJob.iCreateResult != 1)
            {
                FailSubmit(_oJob);
                return;
            }
            _oJob.uiPublishedId = _oJob.uiCreatedId;
            _oJob.poItem->uiPublishedId = _oJob.uiCreatedId;
            _oJob.poItem->uiTimeCreated = NowSeconds();
            _oJob.poItem->bHasTimeCreated = true;
            Workshop_SaveItemXml(*_oJob.poItem);
            StartUpdate(_oJob);
            return;
        case 3:
            _oJob.iProgressStatus = Store().GetItemUpdateProgress(_oJob.uiUpdateHandle, _oJob.uiProcessed, _oJob.uiTotal);
            if (_oJob.iProgressStatus == 3)
                CallScript("NotifyWorkshopSubmitProgress",
                           {Owner(_oJob.pvOwner), IntArg(static_cast<int32_t>(static_cast<uint32_t>(_oJob.uiProcessed))),
                            IntArg(static_cast<int32_t>(static_cast<uint32_t>(_oJob.uiTotal)))});
            return;
        case 4:
            if (_oJob.bIoFailure || _oJob.iSubmitResult != 1)
            {
                FailSubmit(_oJob);
                return;
            }
            _oJob.vTags.clear();
            _oJob.iState = 5;
            CallScript("NotifyWorkshopSubmitted", {Owner(_oJob.pvOwner), IntArg(1)});
            return;
        default:
            return;
        }
    }

    void StepDetails(ItemDetailsJob& _oJob)
    {
        switch (_oJob.iState)
        {
        case 0:
            _oJob.iState = 1;
            _oJob.uiCall = Store().RequestUGCDetails(_oJob.poItem->uiPublishedId, 0);
            return;
        case 2:
        {
            if (_oJob.bIoFailure || _oJob.oDetails.iResult != 1)
            {
                _oJob.iState = 4;
                return;
            }
            cWorkshopItem& oItem = *_oJob.poItem;
            oItem.sTitle = _oJob.oDetails.sTitle;
            oItem.sDescription = _oJob.oDetails.sDescription;
            oItem.iVisibility = (_oJob.oDetails.iVisibility == 1 || _oJob.oDetails.iVisibility == 2) ? _oJob.oDetails.iVisibility : 0;
            oItem.uiTimeCreated = _oJob.oDetails.uiTimeCreated;
            oItem.bHasTimeCreated = true;
            oItem.uiTimeUpdated = _oJob.oDetails.uiTimeUpdated;
            oItem.bHasTimeUpdated = true;
            if (!Workshop_SaveItemXml(oItem))
            {
                _oJob.iState = 4;
                return;
            }
            _oJob.iState = 3;
            if (pvWorkshopList != nullptr)
            {
                auto it = std::find(pvWorkshopList->begin(), pvWorkshopList->end(), _oJob.poItem);
                if (it != pvWorkshopList->end())
                    CallScript("NotifyWorkshopItemUpdated",
                               {Owner(_oJob.pvOwner), IntArg(static_cast<int32_t>(it - pvWorkshopList->begin()))});
            }
            return;
        }
        default:
            return;
        }
    }
};

namespace
{
std::unique_ptr<SteamWrapper::State> s_poState;

SteamWrapper::State& S()
{
    if (!s_poState)
        s_poState = std::make_unique<SteamWrapper::State>();
    return *s_poState;
}
}  // namespace

SteamWrapper& SteamWrapper::GetInstance()
{
    static SteamWrapper s_oInstance;
    S();
    return s_oInstance;
}

void SteamWrapper::ResetForTests()
{
    s_poState = std::make_unique<State>();
}

void SteamWrapper::StartUp()
{
    // The library is present when a storefront backend is installed.
    const bool bPresent = std::string(Store().GetName()) != "absent";
    if (!bPresent && S().bInitialised)
        Shutdown();
    S().bEnabled = bPresent;
    if (Init())
        RegisterMicroTxnCallback();
    if (IsSteamRunning())
    {
        // The user's id is personal: the line tells only whether one is known.
        Services_Log(GetSteamID() != 0 ? "Steam ID: (known)" : "Steam ID: 0", false);
        Services_Log("Steam Language: " + GetCurrentGameLanguage(), false);
    }
}

void SteamWrapper::SetEnabled(bool _bEnabled)
{
    if (!_bEnabled && S().bInitialised)
        Shutdown();
    S().bEnabled = _bEnabled;
}

bool SteamWrapper::IsEnabled()
{
    return S().bEnabled;
}

bool SteamWrapper::IsInitialised()
{
    return S().bInitialised;
}

bool SteamWrapper::Init()
{
    State& s = S();
    if (!s.bEnabled)
        return false;
    if (s.bInitialised)
        return true;
    if (!Store().Init())
    {
        Log("Could not initialize Steam");
        return false;
    }
    if (Store().HasClient())
        Store().SetWarningHook([](int32_t, const char* _szText) { SteamWrapper::Log(_szText ? _szText : ""); });
    if (Store().HasRemoteStorage())
        Store().SetCloudEnabledForApp(true);
    if (Store().HasStats())
        Store().RequestCurrentStats();
    s.bInitialised = true;
    Log("Steam initialized!");
    return true;
}

void SteamWrapper::Shutdown()
{
    State& s = S();
    if (!s.bInitialised)
        return;
    s.uiTicket = 0;
    Store().Shutdown();
    s.bInitialised = false;
}

bool SteamWrapper::IsSteamRunning()
{
    return S().bInitialised && Store().IsRunning();
}

uint64_t SteamWrapper::GetSteamID()
{
    return (IsSteamRunning() && Store().HasUser()) ? Store().GetUserId() : 0;
}

std::string SteamWrapper::GetCurrentGameLanguage()
{
    std::string sLanguage;
    if (!S().bInitialised || !Store().HasApps() || !Store().GetCurrentGameLanguage(sLanguage))
        return std::string();
    return sLanguage;
}

bool SteamWrapper::IsOverlayEnabled()
{
    return S().bInitialised && Store().HasUtils() && Store().IsOverlayEnabled();
}

void SteamWrapper::RunCallbacks()
{
    if (!S().bInitialised)
        return;
    UpdateJobs();
    Store().RunCallbacks(S());
}

void SteamWrapper::UpdateJobs()
{
    State& s = S();
    if (!s.bInitialised)
        return;
    for (auto& poJob : s.vLeaderboards)
    {
        if (poJob->uiState != 0)
            continue;
        poJob->uiState = 1;
        const Platform_CallHandle uiCall = Store().HasStats() ? Store().FindOrCreateLeaderboard(poJob->sName, 2, 1) : 0;
        if (uiCall == 0)
            poJob->uiState = 0;
        else
        {
            poJob->uiAwaited = uiCall;
            poJob->iAwaitedKind = 1;
        }
    }
    std::erase_if(s.vLeaderboards, [](const auto& j) { return j->uiState == 2; });
    UpdateSubmitJobs();
    UpdateItemDetailsJobs();
}

void SteamWrapper::UpdateSubmitJobs()
{
    State& s = S();
    for (size_t i = 0; i < s.vSubmits.size(); ++i)
        s.StepSubmit(*s.vSubmits[i]);
    std::erase_if(s.vSubmits, [](const auto& j) { return j->iState == 5 || j->iState == 6; });
}

void SteamWrapper::UpdateItemDetailsJobs()
{
    State& s = S();
    for (size_t i = 0; i < s.vDetails.size(); ++i)
        s.StepDetails(*s.vDetails[i]);
    std::erase_if(s.vDetails, [](const auto& j) { return j->iState == 3; });
}

void SteamWrapper::LogRunningState()
{
    if (!S().bInitialised)
        return;
    Log(IsSteamRunning() ? "Steam is running" : "Steam is not running");
    if (Store().HasStats())
        Store().RequestCurrentStats();
}

void SteamWrapper::OpenWorkshopItemPage(uint64_t _uiPublishedId)
{
    if (S().bInitialised && _uiPublishedId != 0 && Store().HasFriends())
        Store().ActivateOverlayToWebPage("steam://url/CommunityFilePage/" + std::to_string(_uiPublishedId));
}

void SteamWrapper::OpenWorkshopPage()
{
    if (S().bInitialised && Store().HasFriends())
        Store().ActivateOverlayToWebPage("steam://url/SteamWorkshopPage/" +
                                         std::to_string(Store().HasUtils() ? Store().GetAppId() : 0));
}

bool SteamWrapper::SetStat(const std::string& _sName, int32_t _iValue, bool _bAdd)
{
    // Without a statistics interface nothing can be stored: that is no success.
    if (!S().bInitialised || !Store().HasStats())
        return false;
    int32_t iPrevious = 0;
    if (_bAdd)
    {
        if (!Store().GetStat(_sName, iPrevious))
            return false;
        _iValue = static_cast<int32_t>(static_cast<uint32_t>(_iValue) + static_cast<uint32_t>(iPrevious));
    }
    if (!Store().SetStat(_sName, _iValue))
        return false;
    Log(_bAdd ? String_Printf("SetStat %s: %d (<- %d)", _sName.c_str(), _iValue, iPrevious)
              : String_Printf("SetStat %s: %d", _sName.c_str(), _iValue));
    if (!Store().StoreStats())
        return false;
    Log("Stat uploaded");
    return true;
}

bool SteamWrapper::SetAchievement(const std::string& _sName)
{
    if (!S().bInitialised || !Store().HasStats())
        return false;
    if (!Store().SetAchievement(_sName) || !Store().StoreStats())
        return false;
    Log("Achievement uploaded");
    return true;
}

void SteamWrapper::ResetStatsAndAchievements()
{
    if (S().bInitialised && Store().HasStats() && Store().ResetAllStats(true))
        Log("Stats and Achievements reset");
}

void SteamWrapper::AddLeaderboardScore(const std::string& _sBoard, int32_t _iScore, bool _bAdd)
{
    AddLeaderboardJob(_sBoard, _iScore, _bAdd);
}

void SteamWrapper::AddLeaderboardJob(const std::string& _sBoard, int32_t _iScore, bool _bAdd)
{
    auto poJob = std::make_unique<LeaderboardJob>();
    poJob->sName = _sBoard;
    poJob->iScore = _iScore;
    poJob->bAdd = _bAdd;
    S().vLeaderboards.push_back(std::move(poJob));
}

void SteamWrapper::RequestAuthSessionTicket(TicketCompletion _pfnCompletion)
{
    State& s = S();
    s.pfnCompletion = std::move(_pfnCompletion);
    s.uiTicket = 0;
    if (s.bInitialised && Store().HasUser())
    {
        const uint32_t uiHandle = Store().GetAuthSessionTicket(s.aTicket, sizeof(s.aTicket), s.uiTicketLength);
        if (uiHandle != 0 && s.uiTicketLength != 0)
        {
            s.uiTicket = uiHandle;
            return;
        }
    }
    Log("Failed to get auth session ticket");
    TicketCompletion pfnDone = std::move(s.pfnCompletion);
    s.pfnCompletion = nullptr;
    if (pfnDone)
        pfnDone(std::string(), true);
}

void SteamWrapper::ClearAuthTicket()
{
    S().uiTicket = 0;
}

void SteamWrapper::Log(const std::string& _sText)
{
    if (S().bLogging)
        Services_Log("[Steam] " + _sText, true);
}

void SteamWrapper::RegisterMicroTxnCallback()
{
    S().bMicroTxnRegistered = true;
}

void SteamWrapper::SetRequestSender(RequestSender _pfnSender)
{
    S().pfnSender = std::move(_pfnSender);
}

void SteamWrapper::SetWorkshopList(const cWorkshopItemList* _pvList)
{
    S().pvWorkshopList = _pvList;
}

size_t SteamWrapper::GetNumLeaderboardJobs()
{
    return S().vLeaderboards.size();
}

size_t SteamWrapper::GetNumSubmitJobs()
{
    return S().vSubmits.size();
}

size_t SteamWrapper::GetNumItemDetailsJobs()
{
    return S().vDetails.size();
}

void SteamWrapper::ListSubscribedWorkshopItems(void* _pvOwner, cWorkshopItemList& _vItems, bool _bRequestDetails)
{
    State& s = S();
    s.vDetails.clear();
    _vItems.clear();
    if (!Store().HasUGC())
        return;
    uint64_t auiIds[16] = {};
    const uint32_t uiCount = std::min<uint32_t>(Store().GetSubscribedItems(auiIds, 16), 16);
    for (uint32_t i = 0; i < uiCount; ++i)
    {
        const uint32_t uiState = Store().GetItemState(auiIds[i]);
        auto poItem = std::make_shared<cWorkshopItem>();
        poItem->iKind = cWorkshopItem::KIND_SUBSCRIBED;
        poItem->uiPublishedId = auiIds[i];
        if (uiState & (STOREFRONT_ITEM_NEEDS_UPDATE | STOREFRONT_ITEM_DOWNLOADING))
        {
            poItem->bDownloading = true;
            poItem->sFolder = "\\";
        }
        else if (uiState & STOREFRONT_ITEM_INSTALLED)
        {
            std::string sFolder;
            if (!Store().GetItemInstallInfo(auiIds[i], sFolder))
                continue;
            if (sFolder.size() > 1023)
                sFolder.resize(1023);
            std::error_code oError;
            if (sFolder.empty() || !std::filesystem::is_directory(Platform_ResolvePath(sFolder), oError))
                continue;
            poItem->sFolder = sFolder + "\\";
        }
        else
            continue;
        _vItems.push_back(poItem);
        if (_bRequestDetails)
        {
            auto poJob = std::make_unique<ItemDetailsJob>();
            poJob->pvOwner = _pvOwner;
            poJob->poItem = poItem;
            s.vDetails.push_back(std::move(poJob));
        }
    }
}

void SteamWrapper::AddSubmitJob(void* _pvOwner, cWorkshopItemPtr _poItem)
{
    auto poJob = std::make_unique<SubmitJob>();
    poJob->pvOwner = _pvOwner;
    poJob->poItem = std::move(_poItem);
    S().vSubmits.push_back(std::move(poJob));
}

std::string SteamWrapper::BytesToHex(const uint8_t* _pBytes, size_t _uiSize)
{
    static const char HEX[] = "0123456789ABCDEF";
    std::string sText;
    sText.reserve(_uiSize * 2);
    for (size_t i = 0; i < _uiSize; ++i)
    {
        sText += HEX[_pBytes[i] >> 4];
        sText += HEX[_pBytes[i] & 0x0F];
    }
    return sText;
}
