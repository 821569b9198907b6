// The online side of a login: the ticket and the lobby's login request, "ResponseLogin", the
// multiplayer ban and its notification, and the online queries.
#include "services/usermanager.h"

#include "foundation/timer_ctime.h"
#include "script/vm_cparser.h"
#include "services/steamwrapper.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <ctime>

namespace
{
int64_t SystemNow()
{
    return static_cast<int64_t>(std::time(nullptr));
}
int64_t (*s_pfnNow)() = &SystemNow;

// A message's data text parsed; a text that does not parse is a document in which every path is
// missing (a leading UTF-8 byte-order mark is skipped).
struct JsonMessage
{
    explicit JsonMessage(const std::string& _sText)
    {
        const char* szText = _sText.c_str();
        if (_sText.compare(0, 3, "\xEF\xBB\xBF") == 0)
            szText += 3;
        oDocument.Parse(szText);
        bValid = !oDocument.HasParseError();
    }
    const rapidjson::Value* Find(const char* _szPath) const
    {
        if (!bValid)
            return nullptr;
        const rapidjson::Value* poValue = &oDocument;
        std::string sPath = _szPath;
        size_t uiStart = 0;
        while (uiStart <= sPath.size())
        {
            const size_t uiEnd = std::min(sPath.find('/', uiStart), sPath.size());
            const std::string sStep = sPath.substr(uiStart, uiEnd - uiStart);
            if (!poValue->IsObject())
                return nullptr;
            auto it = poValue->FindMember(sStep.c_str());
            if (it == poValue->MemberEnd())
                return nullptr;
            poValue = &it->value;
            uiStart = uiEnd + 1;
        }
        return poValue;
    }
    // A JSON integer gives its value (saturated), true gives 1, anything else 0.
    int32_t Number(const char* _szPath) const
    {
        const rapidjson::Value* v = Find(_szPath);
        if (v == nullptr)
            return 0;
        if (v->IsTrue())
            return 1;
        if (v->IsInt())
            return v->GetInt();
        if (v->IsInt64())
            return v->GetInt64() > 0 ? INT32_MAX : INT32_MIN;
        if (v->IsUint64())
            return INT32_MAX;
        return 0;
    }
    // A JSON string gives its characters, another value its JSON text, missing or null "".
    std::string Text(const char* _szPath) const
    {
        const rapidjson::Value* v = Find(_szPath);
        if (v == nullptr || v->IsNull())
            return std::string();
        if (v->IsString())
            return std::string(v->GetString(), v->GetStringLength());
        rapidjson::StringBuffer oBuffer;
        rapidjson::Writer<rapidjson::StringBuffer> oWriter(oBuffer);
        v->Accept(oWriter);
        return oBuffer.GetString();
    }

    rapidjson::Document oDocument;
    bool bValid = false;
};
}  // namespace

void UserManager::SetClockForTests(int64_t (*_pfnNow)())
{
    s_pfnNow = _pfnNow != nullptr ? _pfnNow : &SystemNow;
}

void UserManager::MakeResponseHandlerReady()
{
    // Registered once for the whole run, so one response is handled once.
    if (m_bResponseHandlerReady || m_poLobby == nullptr)
        return;
    m_poLobby->AddResponseLoginHandler([](const std::string& _sMessage) {
        if (UserManager* poManager = UserManager::GetInstance())
            poManager->OnResponseLogin(_sMessage);
    });
    m_bResponseHandlerReady = true;
}

void UserManager::StartOnlineLogin(const std::string& _sLogin)
{
    SteamWrapper::RequestAuthSessionTicket([sLogin = _sLogin](const std::string& _sTicket, bool) {
        // Without a ticket the request still goes: the server decides.
        UserManager* poManager = UserManager::GetInstance();
        if (poManager != nullptr && poManager->m_poLobby != nullptr)
            poManager->m_poLobby->SendLoginRequest(sLogin, _sTicket);
    });
}

void UserManager::OnResponseLogin(const std::string& _sMessage)
{
    const JsonMessage oMessage(_sMessage);
    if (oMessage.Number("CallResult/Result") <= 0)
        return;
    UserInfo oUser;
    if (m_poUsers != nullptr)
        GetInfoByLogin(oMessage.Text("DataLogin/User"), oUser);
    m_bOnline = true;
    m_iLoggedID = oUser.iID;
    UpdateBannedMulti(_sMessage, true);
}

void UserManager::UpdateBannedMulti(const std::string& _sMessage, bool _bFromLogin)
{
    const JsonMessage oMessage(_sMessage);
    m_bBannedPermanent = oMessage.Number(_bFromLogin ? "DataLogin/Bannedmulti" : "BannedMulti") > 0;
    const std::string sUntil = oMessage.Text(_bFromLogin ? "DataLogin/Bannedmultiuntil" : "BannedMultiUntil");
    Timer_CTime oEnd(0);
    m_i64BanEnd = oEnd.SetFromString(sUntil) ? oEnd.GetTime() : 0;
    m_sBanReason = oMessage.Text(_bFromLogin ? "DataLogin/Bannedmultireason" : "BannedMultiReason");
    if (!_bFromLogin && IsBannedMulti())
        VM_CParser::m_fn_iCallScriptFunction("OnBannedMulti", 0, nullptr, nullptr);
}

bool UserManager::IsOnlineCurrentUser() const
{
    return m_poLobby != nullptr && m_poLobby->IsConnected() && m_iLoggedID > 0 && m_bOnline;
}

bool UserManager::IsOnlineUser(int32_t _iID) const
{
    if (m_poLobby == nullptr || !m_poLobby->IsConnected() || !m_bOnline)
        return false;
    return _iID > 0 ? _iID == m_iLoggedID : m_iLoggedID > 0;
}

bool UserManager::IsBannedMulti() const
{
    return m_bBannedPermanent || (m_i64BanEnd != 0 && m_i64BanEnd >= s_pfnNow());
}

std::string UserManager::GetBannedMultiUntil() const
{
    const time_t tEnd = static_cast<time_t>(m_i64BanEnd);
    std::tm oTime{};
    gmtime_r(&tEnd, &oTime);
    char szText[64];
    std::strftime(szText, sizeof(szText), "%Y-%m-%d %H:%M:%S", &oTime);
    return szText;
}
