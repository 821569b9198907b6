#include "services/webstats.h"

#include "foundation/strings.h"
#include "platform/crt_random.h"
#include "platform/network_info.h"
#include "services/http_post.h"
#include "services/services_jobs.h"

#include <sstream>
#include <vector>

namespace
{
bool s_bEnabled = false;
std::atomic<bool> s_bStopped{true};
std::string s_sKey;
std::string s_sHost;
bool s_bDeviceBuilt = false;
std::string s_sDeviceId;
std::string s_sSessionId;
bool s_bHooked = false;
}  // namespace

void WebStats_SetEnabled(bool _bEnabled)
{
    s_bEnabled = _bEnabled;
}

std::atomic<bool>& WebStats_StoppedFlag()
{
    return s_bStopped;
}

void WebStats_Setup(const std::string& _sKey, const std::string& _sHost)
{
    if (!s_bEnabled)
        return;
    s_bStopped = false;
    s_sKey = _sKey;
    s_sHost = _sHost;
    s_bHooked = true;
}

std::string WebStats_DeviceId()
{
    if (!s_bDeviceBuilt)
    {
        s_bDeviceBuilt = true;
        if (const auto oAddress = Platform_GetFirstEthernetAddress())
        {
            const auto& a = *oAddress;
            s_sDeviceId = String_Printf("%.2x-%.2x-%.2x-%.2x-%.2x-%.2x", a[0], a[1], a[2], a[3], a[4], a[5]);
        }
    }
    return s_sDeviceId;
}

std::string WebStats_SessionId()
{
    if (s_sSessionId.empty())
    {
        static const char ALPHABET[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        for (int i = 0; i < 16; ++i)
            s_sSessionId += ALPHABET[Crt_Rand() % 62];
    }
    return s_sSessionId;
}

bool WebStats_PostEvent(const std::string& _sEvent, const std::string& _sParameters)
{
    if (!s_bEnabled)
        return false;
    if (s_bStopped.load() || !s_bHooked)
        return true;
    std::string sPath = "/" + s_sKey + "/" + _sEvent + "?s=" + WebStats_DeviceId() + "&sid=" + WebStats_SessionId();
    if (!_sParameters.empty())
        sPath += "&" + _sParameters;
    // No host configured: nothing leaves the machine.
    if (!s_bStopped.load() && !s_sHost.empty())
        Services_PostJob([sHost = s_sHost, sPath]() { HTTP_POST(sHost, sPath, std::string()); });
    return true;
}

void WebStats_Stop()
{
    if (!s_bEnabled)
        return;
    s_bStopped = true;
    if (s_bHooked)
        Services_WaitForJobs();
}

void WebStats_ConsoleCommand(const std::string& _sLine)
{
    std::istringstream oWords(_sLine);
    std::vector<std::string> vWords;
    for (std::string sWord; oWords >> sWord;)
        vWords.push_back(sWord);
    if (vWords.size() > 2)
        WebStats_PostEvent(vWords[1], vWords[2]);
}

void WebStats_ResetForTests()
{
    s_bEnabled = false;
    s_bStopped = true;
    s_sKey.clear();
    s_sHost.clear();
    s_bDeviceBuilt = false;
    s_sDeviceId.clear();
    s_sSessionId.clear();
    s_bHooked = false;
}
