#include "services/metrics.h"

#include "foundation/cassert.h"
#include "foundation/cfileversion.h"
#include "foundation/datachecksum.h"
#include "foundation/strings.h"
#include "platform/network_info.h"
#include "services/http_post.h"
#include "services/services_json.h"
#include "services/services_jobs.h"
#include "services/steamwrapper.h"

#include <ctime>
#include <map>
#include <mutex>

namespace
{
constexpr const char* METRICS_PATH = "/metrics/get/twk/index.php";

std::atomic<bool> s_bStopped{false};
std::map<std::string, int32_t> s_mapPending;
std::string s_sSessionId;
std::mutex s_oHostLock;
std::string s_sHost;

std::string Host()
{
    std::lock_guard<std::mutex> oGuard(s_oHostLock);
    return s_sHost;
}

void SendStat(const std::string& _sKey, const std::string& _sDate, const std::string& _sRecord)
{
    if (s_bStopped.load())
        return;
    const std::string sHost = Host();
    // No host configured: nothing leaves the machine.
    if (sHost.empty())
        return;
    const std::string sInternal = CFileVersion::GetInternalName();
    const std::string sRevision = sInternal.size() >= 2 ? sInternal.substr(sInternal.size() - 2) : sInternal;
    const std::string sBody = "{\"product\":\"twk\",\"platform\":\"Linux\",\"build\":" + Metrics_JsonString(CFileVersion::GetFileVersion()) +
                              ",\"revision\":" + Metrics_JsonString(sRevision) + ",\"key\":" + Metrics_JsonString(_sKey) +
                              ",\"session\":" + Metrics_JsonString(s_sSessionId) + ",\"date\":" + Metrics_JsonString(_sDate) +
                              ",\"stats\":[" + _sRecord + "]}";
    Services_PostJob([sHost, sBody]() { HTTP_Send(sHost, sBody, METRICS_PATH, &s_bStopped); });
}
}  // namespace

std::string Metrics_JsonString(const std::string& _sText)
{
    return Services_JsonString(_sText);
}

namespace
{
// Tabs and line ends become blanks and every run of blanks one blank.
std::string CollapseBlanks(const std::string& _sText)
{
    std::string sOut;
    for (char c : _sText)
    {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
        if (c != ' ' || sOut.empty() || sOut.back() != ' ')
            sOut += c;
    }
    return sOut;
}

// One text of a record: blanks collapsed as the record's normalisation does, then escaped.
std::string RecordText(const char* _szText)
{
    return Metrics_JsonString(CollapseBlanks(_szText ? _szText : ""));
}
}  // namespace

std::string Metrics_NormaliseText(std::string _sText)
{
    std::string sOut = CollapseBlanks(_sText);
    const size_t uiFirst = sOut.find_first_not_of(' ');
    if (uiFirst == std::string::npos)
        return std::string();
    return sOut.substr(uiFirst, sOut.find_last_not_of(' ') - uiFirst + 1);
}

int32_t Metrics_AddStat(const std::string& _sType, const Metrics_Pairs& _vPairs)
{
    if (_vPairs.empty())
    {
        TWK_ASSERT_AS(2, false, "!_vecKeyValue.empty()", "empty verctor");
        return 0;
    }
    std::string sRecord = "{\"type\":" + RecordText(_sType.c_str()) + ",\"value\":";
    if (_vPairs.front().first != nullptr)
    {
        sRecord += "{";
        for (size_t i = 0; i < _vPairs.size(); ++i)
        {
            if (i > 0)
                sRecord += ",";
            sRecord += RecordText(_vPairs[i].first) + ":" + RecordText(_vPairs[i].second);
        }
        sRecord += "}";
    }
    else
        sRecord += RecordText(_vPairs.front().second);
    sRecord += "}";
    if (s_bStopped.load())
        return 1;
    const std::string sNormalised = Metrics_NormaliseText(sRecord);
    if (!sNormalised.empty())
        ++s_mapPending[sNormalised];
    Metrics_Flush();
    return 1;
}

void Metrics_AddGenericStat(const std::string& _sText)
{
    Metrics_AddStat("generic", {{nullptr, _sText.c_str()}});
}

void Metrics_AddPairedStats(const std::string& _sText)
{
    const size_t uiSpace = _sText.find(' ');
    const std::string sPrefix = _sText.substr(0, uiSpace);
    const std::string sRest = uiSpace == std::string::npos ? std::string() : _sText.substr(uiSpace + 1);
    std::vector<std::string> vChunks;
    size_t uiStart = 0;
    int iSpaces = 0;
    for (size_t i = 0; i < sRest.size(); ++i)
        if (sRest[i] == ' ' && ++iSpaces == 2)
        {
            vChunks.push_back(sRest.substr(uiStart, i - uiStart));
            uiStart = i + 1;
            iSpaces = 0;
        }
    std::string sOut = sPrefix;
    for (const std::string& sChunk : vChunks)
    {
        if (sOut.size() + 1 + sChunk.size() >= 256)
        {
            Metrics_AddGenericStat(sOut);
            sOut = sPrefix;
        }
        sOut += " " + sChunk;
    }
    Metrics_AddGenericStat(sOut);
}

std::string Metrics_UserKey()
{
    std::string sKey = SteamWrapper::IsSteamRunning() ? Crypto_MD5Hex(std::to_string(SteamWrapper::GetSteamID()))
                                                      : Platform_GetComputerName();
    String_ToUpper(sKey);
    return sKey;
}

std::string Metrics_GetSessionId()
{
    return s_sSessionId;
}

void Metrics_Flush()
{
    if (s_bStopped.load())
    {
        s_mapPending.clear();
        return;
    }
    if (s_sSessionId.empty())
        s_sSessionId = Crypto_MD5Hex(std::to_string(SteamWrapper::GetSteamID()) +
                                     std::to_string(static_cast<int32_t>(std::time(nullptr))));
    const std::string sKey = Metrics_UserKey();
    const time_t tNow = std::time(nullptr);
    std::tm oTime{};
    gmtime_r(&tNow, &oTime);
    char szDate[32];
    std::strftime(szDate, sizeof(szDate), "%Y-%m-%d %H:%M:%S", &oTime);
    while (!s_mapPending.empty())
    {
        const std::string sRecord = s_mapPending.begin()->first;
        s_mapPending.erase(s_mapPending.begin());
        SendStat(sKey, szDate, sRecord);
    }
}

void Metrics_SetHost(const std::string& _sHost)
{
    std::lock_guard<std::mutex> oGuard(s_oHostLock);
    s_sHost = _sHost;
}

void Metrics_SetStopped()
{
    s_bStopped = true;
}

std::atomic<bool>& Metrics_StopFlag()
{
    return s_bStopped;
}

void Metrics_ResetForTests()
{
    s_bStopped = false;
    s_mapPending.clear();
    s_sSessionId.clear();
    Metrics_SetHost("");
}
