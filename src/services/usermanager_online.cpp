// The online side of a login: the ticket and the lobby's login request, "ResponseLogin", the
// multiplayer ban and its notification, and the online queries.
#include "services/usermanager.h"

#include "foundation/timer_ctime.h"
#include "script/vm_cparser.h"
#include "services/services_json.h"
#include "services/steamwrapper.h"


#include <ctime>

namespace
{
int64_t SystemNow()
{
    return static_cast<int64_t>(std::time(nullptr));
}
int64_t (*s_pfnNow)() = &SystemNow;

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
    const Services_JsonMessage oMessage(_sMessage);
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
    const Services_JsonMessage oMessage(_sMessage);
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
