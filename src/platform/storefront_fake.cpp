#include "platform/storefront_fake.h"

#include <algorithm>
#include <cstring>
#include <tuple>

bool Platform_CFakeStorefront::Init()
{
    m_vCalls.push_back("Init");
    m_bStarted = m_bInitOk;
    return m_bInitOk;
}

void Platform_CFakeStorefront::RunCallbacks(Platform_IStorefrontListener& _oListener)
{
    // What is queued while delivering waits for the next run.
    std::deque<std::function<void(Platform_IStorefrontListener&)>> dqNow;
    dqNow.swap(m_dqPending);
    for (auto& pfnDeliver : dqNow)
        pfnDeliver(_oListener);
}

bool Platform_CFakeStorefront::GetCurrentGameLanguage(std::string& _sLanguage)
{
    if (!m_bHasLanguage)
        return false;
    _sLanguage = m_sLanguage;
    return true;
}

bool Platform_CFakeStorefront::RequestCurrentStats()
{
    m_vCalls.push_back("RequestCurrentStats");
    return true;
}

bool Platform_CFakeStorefront::GetStat(const std::string& _sName, int32_t& _iValue)
{
    if (m_setRefused.count(_sName))
        return false;
    _iValue = m_mapStats[_sName];
    return true;
}

bool Platform_CFakeStorefront::SetStat(const std::string& _sName, int32_t _iValue)
{
    m_vCalls.push_back("SetStat " + _sName + " " + std::to_string(_iValue));
    if (m_setRefused.count(_sName))
        return false;
    m_mapStats[_sName] = _iValue;
    return true;
}

bool Platform_CFakeStorefront::StoreStats()
{
    m_vCalls.push_back("StoreStats");
    ++m_iStores;
    return m_bStoreOk;
}

bool Platform_CFakeStorefront::SetAchievement(const std::string& _sName)
{
    m_vCalls.push_back("SetAchievement " + _sName);
    if (m_setRefused.count(_sName))
        return false;
    m_setAchievements.insert(_sName);
    return true;
}

bool Platform_CFakeStorefront::ResetAllStats(bool _bAchievements)
{
    m_vCalls.push_back(std::string("ResetAllStats ") + (_bAchievements ? "1" : "0"));
    m_mapStats.clear();
    if (_bAchievements)
        m_setAchievements.clear();
    return true;
}

uint32_t Platform_CFakeStorefront::GetAuthSessionTicket(uint8_t* _pBuffer, uint32_t _uiCapacity, uint32_t& _uiLength)
{
    _uiLength = static_cast<uint32_t>(std::min<size_t>(m_vTicket.size(), _uiCapacity));
    if (_uiLength == 0)
        return 0;
    std::memcpy(_pBuffer, m_vTicket.data(), _uiLength);
    const uint32_t uiTicket = m_uiNextTicket++;
    const int32_t iResult = m_iTicketResult;
    m_vCalls.push_back("GetAuthSessionTicket " + std::to_string(uiTicket));
    m_dqPending.push_back([uiTicket, iResult](Platform_IStorefrontListener& l) { l.OnAuthTicket(uiTicket, iResult); });
    return uiTicket;
}

Platform_CallHandle Platform_CFakeStorefront::Queue(std::function<void(Platform_IStorefrontListener&, Platform_CallHandle)> _pfnDeliver)
{
    const Platform_CallHandle uiCall = m_uiNextCall++;
    m_dqPending.push_back([uiCall, pfnDeliver = std::move(_pfnDeliver)](Platform_IStorefrontListener& l) { pfnDeliver(l, uiCall); });
    return uiCall;
}

uint64_t Platform_CFakeStorefront::BoardHandle(const std::string& _sName)
{
    for (const auto& [uiHandle, sName] : m_mapBoardNames)
        if (sName == _sName)
            return uiHandle;
    const uint64_t uiHandle = 500 + m_mapBoardNames.size();
    m_mapBoardNames[uiHandle] = _sName;
    return uiHandle;
}

Platform_CallHandle Platform_CFakeStorefront::FindOrCreateLeaderboard(const std::string& _sName, int32_t _iSort, int32_t _iDisplay)
{
    m_vCalls.push_back("FindOrCreateLeaderboard " + _sName + " " + std::to_string(_iSort) + " " + std::to_string(_iDisplay));
    if (m_iFailFinds > 0)
    {
        --m_iFailFinds;
        return 0;
    }
    const uint64_t uiBoard = BoardHandle(_sName);
    m_mapBoards[_sName];
    const bool bIo = m_bIoFailure;
    return Queue([uiBoard, bIo](Platform_IStorefrontListener& l, Platform_CallHandle h) { l.OnLeaderboardFound(h, bIo, uiBoard); });
}

Platform_CallHandle Platform_CFakeStorefront::DownloadLeaderboardEntriesForUsers(uint64_t _uiBoard, uint64_t _uiUser)
{
    m_vCalls.push_back("DownloadLeaderboardEntriesForUsers " + std::to_string(_uiUser));
    const int32_t iCount = static_cast<int32_t>(m_mapBoards[m_mapBoardNames[_uiBoard]].size());
    return Queue([_uiBoard, iCount](Platform_IStorefrontListener& l, Platform_CallHandle h) {
        l.OnScoresDownloaded(h, false, _uiBoard, _uiBoard, iCount);
    });
}

bool Platform_CFakeStorefront::GetDownloadedLeaderboardEntry(uint64_t _uiEntries, int32_t _iIndex, Platform_LeaderboardEntry& _oEntry)
{
    const auto& vEntries = m_mapBoards[m_mapBoardNames[_uiEntries]];
    if (_iIndex < 0 || static_cast<size_t>(_iIndex) >= vEntries.size())
        return false;
    _oEntry = vEntries[static_cast<size_t>(_iIndex)];
    return true;
}

Platform_CallHandle Platform_CFakeStorefront::UploadLeaderboardScore(uint64_t _uiBoard, int32_t _iMethod, int32_t _iScore, int32_t _iDetail)
{
    m_vCalls.push_back("UploadLeaderboardScore " + m_mapBoardNames[_uiBoard] + " " + std::to_string(_iMethod) + " " +
                       std::to_string(_iScore) + " " + std::to_string(_iDetail));
    const bool bSuccess = m_iFailUploads <= 0;
    if (!bSuccess)
        --m_iFailUploads;
    else
    {
        int32_t& iStored = m_mapStoredScores.try_emplace(m_mapBoardNames[_uiBoard], _iScore).first->second;
        iStored = std::max(iStored, _iScore);
    }
    return Queue([_uiBoard, bSuccess](Platform_IStorefrontListener& l, Platform_CallHandle h) {
        l.OnScoreUploaded(h, false, bSuccess, _uiBoard);
    });
}

uint32_t Platform_CFakeStorefront::GetSubscribedItems(uint64_t* _puiIds, uint32_t _uiMax)
{
    const uint32_t uiCount = static_cast<uint32_t>(m_vItems.size());
    for (uint32_t i = 0; i < std::min(uiCount, _uiMax); ++i)
        _puiIds[i] = m_vItems[i].uiId;
    return uiCount; // the whole count, as the library answers it
}

uint32_t Platform_CFakeStorefront::GetItemState(uint64_t _uiId)
{
    for (const SItem& oItem : m_vItems)
        if (oItem.uiId == _uiId)
            return oItem.uiState;
    return 0;
}

bool Platform_CFakeStorefront::GetItemInstallInfo(uint64_t _uiId, std::string& _sFolder)
{
    m_vCalls.push_back("GetItemInstallInfo " + std::to_string(_uiId));
    for (const SItem& oItem : m_vItems)
        if (oItem.uiId == _uiId && oItem.bInstallInfo)
        {
            _sFolder = oItem.sFolder;
            return true;
        }
    return false;
}

Platform_CallHandle Platform_CFakeStorefront::CreateItem(uint32_t _uiAppId, int32_t _iType)
{
    m_vCalls.push_back("CreateItem " + std::to_string(_uiAppId) + " " + std::to_string(_iType));
    const int32_t iResult = m_iCreateResult;
    const uint64_t uiId = m_uiNextPublishedId++;
    const bool bIo = m_bIoFailure;
    return Queue([iResult, uiId, bIo](Platform_IStorefrontListener& l, Platform_CallHandle h) {
        l.OnItemCreated(h, bIo, iResult, uiId, false);
    });
}

uint64_t Platform_CFakeStorefront::StartItemUpdate(uint32_t _uiAppId, uint64_t _uiId)
{
    m_vCalls.push_back("StartItemUpdate " + std::to_string(_uiAppId) + " " + std::to_string(_uiId));
    return m_bStartUpdateOk ? 700 + _uiId : 0;
}

void Platform_CFakeStorefront::SetItemTags(uint64_t, const std::vector<std::string>& _vTags)
{
    std::string sCall = "SetItemTags " + std::to_string(_vTags.size());
    for (const std::string& sTag : _vTags)
        sCall += " " + sTag;
    m_vCalls.push_back(sCall);
}

Platform_CallHandle Platform_CFakeStorefront::SubmitItemUpdate(uint64_t _uiHandle)
{
    m_vCalls.push_back("SubmitItemUpdate " + std::to_string(_uiHandle));
    const Platform_CallHandle uiCall = m_uiNextCall++;
    DeliverSubmitAfter(uiCall, m_iSubmitRuns, m_iSubmitResult, m_bIoFailure);
    return uiCall;
}

void Platform_CFakeStorefront::DeliverSubmitAfter(Platform_CallHandle _uiCall, int32_t _iRuns, int32_t _iResult, bool _bIo)
{
    if (_iRuns <= 0)
        m_dqPending.push_back([=](Platform_IStorefrontListener& l) { l.OnItemSubmitted(_uiCall, _bIo, _iResult, false); });
    else
        m_dqPending.push_back([=, this](Platform_IStorefrontListener&) { DeliverSubmitAfter(_uiCall, _iRuns - 1, _iResult, _bIo); });
}

int32_t Platform_CFakeStorefront::GetItemUpdateProgress(uint64_t, uint64_t& _uiProcessed, uint64_t& _uiTotal)
{
    if (m_vProgress.empty())
        return Platform_IStorefront::GetItemUpdateProgress(0, _uiProcessed, _uiTotal);
    const auto& oStep = m_vProgress[std::min(m_uiProgressPoll++, m_vProgress.size() - 1)];
    _uiProcessed = std::get<1>(oStep);
    _uiTotal = std::get<2>(oStep);
    return std::get<0>(oStep);
}

Platform_CallHandle Platform_CFakeStorefront::RequestUGCDetails(uint64_t _uiId, uint32_t _uiMaxAge)
{
    m_vCalls.push_back("RequestUGCDetails " + std::to_string(_uiId) + " " + std::to_string(_uiMaxAge));
    Platform_ItemDetails oDetails;
    for (const SItem& oItem : m_vItems)
        if (oItem.uiId == _uiId)
            oDetails = oItem.oDetails;
    const bool bIo = m_bIoFailure;
    return Queue([oDetails, bIo](Platform_IStorefrontListener& l, Platform_CallHandle h) { l.OnItemDetails(h, bIo, oDetails); });
}

void Platform_CFakeStorefront::QueueMicroTxn(uint32_t _uiAppId, uint64_t _uiOrderId, bool _bAuthorized)
{
    m_dqPending.push_back([=](Platform_IStorefrontListener& l) { l.OnMicroTxn(_uiAppId, _uiOrderId, _bAuthorized); });
}
