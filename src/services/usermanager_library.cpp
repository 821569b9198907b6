#include "services/usermanager_library.h"

#include "foundation/cassert.h"
#include "script/vm_cmemory.h"
#include "services/usermanager.h"

#include <array>

namespace
{
constexpr uint32_t RECORD_MEMBERS = 7;

UserManager* M()
{
    return UserManager::GetInstance();
}

const Net_CArgument& P(uint32_t n, Net_CArgument* p, uint32_t i)
{
    return ScriptLib_GetParam(n, p, i);
}

// The record's cells when the argument designates a live block of the memory with room for the
// members, else null.
Net_CArgument* Record(VM_CMemory* _poMemory, const Net_CArgument& _oArgument, uint32_t _uiMembers)
{
    if (_poMemory == nullptr || _oArgument.GetType() != dynamict)
        return nullptr;
    Net_CArgument* poCells = static_cast<Net_CArgument*>(_oArgument.GetDynamic());
    return (poCells != nullptr && _poMemory->m_fn_uiCellsFrom(poCells) >= _uiMembers) ? poCells : nullptr;
}

UserInfo ReadRecord(const Net_CArgument* _poCells)
{
    UserInfo oUser;
    oUser.iID = _poCells[0].Get_i32Value();
    oUser.strLogin = _poCells[1].GetString();
    oUser.strMail = _poCells[2].GetString();
    oUser.strKey = _poCells[3].GetString();
    oUser.iFlags = _poCells[4].Get_i32Value();
    oUser.strExtra = _poCells[5].GetString();
    return oUser;
}

void FillRecord(Net_CArgument* _poCells, const UserInfo& _oUser)
{
    _poCells[0].SetInt(_oUser.iID);
    _poCells[1].SetString(_oUser.strLogin.c_str());
    _poCells[2].SetString(_oUser.strMail.c_str());
    _poCells[3].SetString(_oUser.strKey.c_str());
    _poCells[4].SetInt(_oUser.iFlags);
    _poCells[5].SetString(_oUser.strExtra.c_str());
    _poCells[6].SetInt(_oUser.bGuest ? 1 : 0);
}

#define UM_HANDLER(name) void name(void*, VM_CMemory* mem, uint32_t n, Net_CArgument* p, Net_CArgument* r)

UM_HANDLER(Create)
{
    Net_CArgument* c = Record(mem, P(n, p, 0), 5);
    UserInfo oUser;
    if (c != nullptr)
    {
        oUser.strLogin = c[1].GetString();
        oUser.strMail = c[2].GetString();
        oUser.strKey = c[3].GetString();
        oUser.iFlags = c[4].Get_i32Value();
    }
    r->SetInt((M() && c) ? M()->Create(oUser) : 0);
}
UM_HANDLER(Delete) { r->SetInt(M() && M()->Delete(P(n, p, 0).Get_i32Value()) ? 1 : 0); }
UM_HANDLER(Edit)
{
    Net_CArgument* c = Record(mem, P(n, p, 0), 6);
    r->SetInt(M() && c && M()->Edit(ReadRecord(c), true) ? 1 : 0);
}
UM_HANDLER(ExistsLogin) { r->SetInt(M() && M()->ExistsLogin(P(n, p, 0).GetString()) ? 1 : 0); }
UM_HANDLER(ExistsID) { r->SetInt(M() && M()->ExistsID(P(n, p, 0).Get_i32Value()) ? 1 : 0); }
UM_HANDLER(Login) { r->SetInt(M() && M()->Login(P(n, p, 0).Get_i32Value()) ? 1 : 0); }
UM_HANDLER(LoginOffline) { r->SetInt(M() && M()->LoginOffline() ? 1 : 0); }
UM_HANDLER(Logout) { r->SetInt(M() && M()->Logout() ? 1 : 0); }
UM_HANDLER(OnConnectionLost)
{
    if (M())
        M()->OnConnectionLost();
}
template <typename Lookup>
void LookupInto(Net_CArgument* c, Net_CArgument* r, Lookup lookup)
{
    UserInfo oUser;
    const bool bFound = M() && lookup(oUser);
    if (bFound && c)
        FillRecord(c, oUser);
    r->SetInt(bFound ? 1 : 0);
}
UM_HANDLER(GetInfoByLogin)
{
    const std::string sLogin = P(n, p, 0).GetString();
    LookupInto(Record(mem, P(n, p, 1), RECORD_MEMBERS), r, [&](UserInfo& u) { return M()->GetInfoByLogin(sLogin, u); });
}
UM_HANDLER(GetInfoByID)
{
    const int32_t iID = P(n, p, 0).Get_i32Value();
    LookupInto(Record(mem, P(n, p, 1), RECORD_MEMBERS), r, [&](UserInfo& u) { return M()->GetInfoByID(iID, u); });
}
UM_HANDLER(GetLogged)
{
    LookupInto(Record(mem, P(n, p, 0), RECORD_MEMBERS), r, [&](UserInfo& u) { return M()->GetLogged(u); });
}
UM_HANDLER(GetDefaultUser)
{
    LookupInto(Record(mem, P(n, p, 0), RECORD_MEMBERS), r, [&](UserInfo& u) { return M()->GetDefaultUser(u); });
}
UM_HANDLER(GetLoggedUserKey) { r->SetString(M() ? M()->GetLoggedUserKey().c_str() : ""); }
UM_HANDLER(GetLoggedID) { r->SetInt(M() ? M()->GetLoggedID() : 0); }
UM_HANDLER(IsLoggedWithGuest) { r->SetInt(M() && M()->IsLoggedWithGuest() ? 1 : 0); }
UM_HANDLER(IsFirstLoginAttempt) { r->SetInt(M() && M()->IsFirstLoginAttempt() ? 1 : 0); }
UM_HANDLER(AddFlag)
{
    const int32_t iFlags = P(n, p, 0).Get_i32Value();
    const int32_t iFlag = P(n, p, 1).Get_i32Value();
    const int32_t iOn = P(n, p, 2).Get_i32Value();
    if (iFlag == 1 || iFlag == 2 || iFlag == 4)
        r->SetInt(iOn == 1 ? (iFlags | iFlag) : (iFlags & ~iFlag));
    else
    {
        TWK_ASSERT_AS(2, iFlag == 0, "falsex", "Unknown UserInfo flag!");
        r->SetInt(iFlags);
    }
}
UM_HANDLER(HasFlag)
{
    Net_CArgument* c = Record(mem, P(n, p, 0), 6);
    const int32_t iBits = P(n, p, 1).Get_i32Value();
    r->SetInt(c && UserManager::HasFlag(ReadRecord(c), iBits) ? 1 : 0);
}
UM_HANDLER(HasFlagByID)
{
    UserInfo oUser;
    const int32_t iBits = P(n, p, 1).Get_i32Value();
    // No user of that id: no flags to test.
    r->SetInt(M() && M()->GetInfoByID(P(n, p, 0).Get_i32Value(), oUser) && UserManager::HasFlag(oUser, iBits) ? 1 : 0);
}
UM_HANDLER(SetFlag)
{
    Net_CArgument* c = Record(mem, P(n, p, 0), 6);
    const int32_t iBits = P(n, p, 1).Get_i32Value();
    if (!M() || !c)
    {
        r->SetInt(0);
        return;
    }
    UserInfo oUser = ReadRecord(c);
    const bool bWritten = M()->SetFlag(oUser, iBits);
    if (bWritten)
        c[4].SetInt(oUser.iFlags);
    r->SetInt(bWritten ? 1 : 0);
}
UM_HANDLER(SetFlagByID)
{
    UserInfo oUser;
    if (!M() || !M()->GetInfoByID(P(n, p, 0).Get_i32Value(), oUser))
    {
        r->SetInt(0);
        return;
    }
    oUser.iFlags |= P(n, p, 1).Get_i32Value();
    r->SetInt(M()->Edit(oUser, false) ? 1 : 0);
}
UM_HANDLER(IsOnlineUser) { r->SetInt(M() && M()->IsOnlineUser(P(n, p, 0).Get_i32Value()) ? 1 : 0); }
UM_HANDLER(IsOnlineCurrentUser) { r->SetInt(M() && M()->IsOnlineCurrentUser() ? 1 : 0); }
UM_HANDLER(GetNbUsers) { r->SetInt(M() ? M()->GetNbUsers() : 0); }
UM_HANDLER(IsBannedMulti) { r->SetInt(M() && M()->IsBannedMulti() ? 1 : 0); }
UM_HANDLER(IsBannedMultiPermanent) { r->SetInt(M() && M()->IsBannedMultiPermanent() ? 1 : 0); }
UM_HANDLER(GetBannedMultiUntil) { r->SetString(M() ? M()->GetBannedMultiUntil().c_str() : "1970-01-01 00:00:00"); }
UM_HANDLER(GetBannedMultiReason) { r->SetString(M() ? M()->GetBannedMultiReason().c_str() : ""); }

#undef UM_HANDLER

constexpr std::array<ScriptLib_SFunction, 29> FUNCTIONS = {{
    {"UserManager_Create", &Create},
    {"UserManager_Delete", &Delete},
    {"UserManager_Edit", &Edit},
    {"UserManager_ExistsLogin", &ExistsLogin},
    {"UserManager_ExistsID", &ExistsID},
    {"UserManager_Login", &Login},
    {"UserManager_LoginOffline", &LoginOffline},
    {"UserManager_Logout", &Logout},
    {"UserManager_OnConnectionLost", &OnConnectionLost},
    {"UserManager_GetInfoByLogin", &GetInfoByLogin},
    {"UserManager_GetInfoByID", &GetInfoByID},
    {"UserManager_GetLogged", &GetLogged},
    {"UserManager_GetLoggedUserKey", &GetLoggedUserKey},
    {"UserManager_GetDefaultUser", &GetDefaultUser},
    {"UserManager_GetLoggedID", &GetLoggedID},
    {"UserManager_IsLoggedWithGuest", &IsLoggedWithGuest},
    {"UserManager_IsFirstLoginAttempt", &IsFirstLoginAttempt},
    {"UserManager_AddFlag", &AddFlag},
    {"UserManager_HasFlag", &HasFlag},
    {"UserManager_HasFlagByID", &HasFlagByID},
    {"UserManager_SetFlag", &SetFlag},
    {"UserManager_SetFlagByID", &SetFlagByID},
    {"UserManager_IsOnlineUser", &IsOnlineUser},
    {"UserManager_IsOnlineCurrentUser", &IsOnlineCurrentUser},
    {"UserManager_GetNbUsers", &GetNbUsers},
    {"UserManager_IsBannedMulti", &IsBannedMulti},
    {"UserManager_IsBannedMultiPermanent", &IsBannedMultiPermanent},
    {"UserManager_GetBannedMultiUntil", &GetBannedMultiUntil},
    {"UserManager_GetBannedMultiReason", &GetBannedMultiReason},
}};
}  // namespace

std::span<const ScriptLib_SFunction> UserManagerLibrary::GetScriptFunctions()
{
    return FUNCTIONS;
}

int32_t UserManagerLibrary::RegisterScriptFunctions(VM_CMemory& _oMemory)
{
    return ScriptLib_LinkFunctions(_oMemory, nullptr, FUNCTIONS);
}
