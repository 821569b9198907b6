#include "services/usermanager.h"

#include "database/dbs_caccessor.h"
#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "platform/file_system.h"

#include <filesystem>

namespace
{
UserManager* s_poInstance = nullptr;

bool HasUsersTable(DBS_CDatabase* _poDatabase)
{
    return _poDatabase != nullptr && _poDatabase->FindTable(USERS_TABLE) != nullptr;
}

void AlwaysLog(const std::string& _sText)
{
    Log::SetLineEnabled(true);
    Log::WriteLine(_sText);
}
}  // namespace

bool UserManager_IsPlainLogin(const std::string& _sLogin)
{
    if (_sLogin.empty() || _sLogin == "." || _sLogin == "..")
        return false;
    for (unsigned char c : _sLogin)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

// ---- Folder host over files --------------------------------------------------------------------

UserFolderFiles::UserFolderFiles(std::string _sRoot, std::string _sDatabaseFile, DBS_CDatabase* _poDatabase)
    : m_sRoot(std::move(_sRoot)), m_sDatabaseFile(std::move(_sDatabaseFile)), m_poDatabase(_poDatabase)
{
}

void UserFolderFiles::SaveUsersDatabase()
{
    if (m_poDatabase != nullptr && !m_sDatabaseFile.empty())
        m_poDatabase->Save(m_sDatabaseFile.c_str(), false);
}

void UserFolderFiles::SetUserFolders(const UserInfo& _oUser)
{
    if (!UserManager_IsPlainLogin(_oUser.strLogin))
    {
        TWK_ASSERT_AS(2, false, "IsPlainLogin", "user folders: the login is not a plain folder name");
        m_sCurrent.clear();
        return;
    }
    m_sCurrent = FolderOf(_oUser.strLogin);
    Platform_CreateDirectories(m_sCurrent);
}

void UserFolderFiles::SetDefaultUserFolders()
{
    m_sCurrent.clear();
}

void UserFolderFiles::CopyUserFolders(const std::string& _sFrom, const std::string& _sTo)
{
    if (!UserManager_IsPlainLogin(_sFrom) || !UserManager_IsPlainLogin(_sTo))
    {
        TWK_ASSERT_AS(2, false, "IsPlainLogin", "user folders: a login is not a plain folder name");
        return;
    }
    std::error_code oError;
    if (std::filesystem::is_directory(FolderOf(_sFrom), oError) && !std::filesystem::exists(FolderOf(_sTo), oError))
        std::filesystem::copy(FolderOf(_sFrom), FolderOf(_sTo), std::filesystem::copy_options::recursive, oError);
    TWK_ASSERT_AS(2, !oError, "CopyUserFolders", String_Printf("user folders could not be copied: %s", oError.message().c_str()));
}

void UserFolderFiles::RenameUserFolders(const UserInfo& _oBefore, const UserInfo& _oAfter, bool _bLogged)
{
    if (_oBefore.strLogin == _oAfter.strLogin)
        return;
    if (!UserManager_IsPlainLogin(_oBefore.strLogin) || !UserManager_IsPlainLogin(_oAfter.strLogin))
    {
        TWK_ASSERT_AS(2, false, "IsPlainLogin", "user folders: a login is not a plain folder name");
        return;
    }
    std::error_code oError;
    // An existing folder of the new name is never overwritten.
    if (std::filesystem::is_directory(FolderOf(_oBefore.strLogin), oError) &&
        !std::filesystem::exists(FolderOf(_oAfter.strLogin), oError))
        std::filesystem::rename(FolderOf(_oBefore.strLogin), FolderOf(_oAfter.strLogin), oError);
    TWK_ASSERT_AS(2, !oError, "RenameUserFolders", String_Printf("user folders could not be renamed: %s", oError.message().c_str()));
    if (_bLogged)
        m_sCurrent = FolderOf(_oAfter.strLogin);
}

// ---- The manager -----------------------------------------------------------------------------------

UserManager::UserManager()
{
    s_poInstance = this;
}

UserManager::~UserManager()
{
    m_iLoggedID = 0;
    m_sBanReason.clear();
    if (s_poInstance == this)
        s_poInstance = nullptr;
}

UserManager* UserManager::GetInstance()
{
    return s_poInstance;
}

UserManager::UserSignal& UserManager::SignalUserLoggedIn()
{
    static UserSignal s_oSignal;
    return s_oSignal;
}

UserManager::UserSignal& UserManager::SignalUserLoggedOut()
{
    static UserSignal s_oSignal;
    return s_oSignal;
}

UserManager::EditSignal& UserManager::SignalUserEdited()
{
    static EditSignal s_oSignal;
    return s_oSignal;
}

void UserManager::Reset()
{
    m_bFirstLoginAttempt = true;
    m_poUsers = nullptr;
    m_poLocal = nullptr;
    m_iLoggedID = 0;
    m_bBannedPermanent = false;
    m_i64BanEnd = 0;
    m_sBanReason.clear();
}

bool UserManager::Init()
{
    Reset();
    DBS_CDatabase* poUsers = RegSignal_GetUsersDatabase::Fire();
    DBS_CDatabase* poLocal = RegSignal_GetLocalDatabase::Fire();
    // A users database without its table is no users database: nothing could be stored.
    if (!HasUsersTable(poUsers) || poLocal == nullptr)
        return false;
    m_poUsers = poUsers;
    m_poLocal = poLocal;
    CreateGuestIfMissing();
    return true;
}

bool UserManager::FindRow(int32_t _iColumn, int32_t _iValue, const std::string* _psValue, UserInfo* _poUser,
                          int32_t* _piRow) const
{
    if (!HasUsersTable(m_poUsers))
        return false;
    DBS_CAccessor oColumn(m_poUsers, _iColumn);
    int32_t iRow = -1;
    if (_psValue != nullptr)
        iRow = oColumn.szFind(EROW_Index, _psValue->c_str());
    else if (_iColumn == USERS_FLAGS)
    {
        for (int32_t r = 0, n = oColumn.GetNumRows(); r < n && iRow < 0; ++r)
            if ((oColumn.iGet(EROW_Index, r) & _iValue) == _iValue)
                iRow = r;
    }
    else
        iRow = oColumn.iFind(EROW_Index, _iValue);
    if (iRow < 0)
        return false;
    if (_piRow)
        *_piRow = iRow;
    if (_poUser)
    {
        _poUser->iID = DBS_CAccessor(m_poUsers, USERS_ID).iGet(EROW_Index, iRow);
        _poUser->strLogin = DBS_CAccessor(m_poUsers, USERS_LOGIN).szGet(EROW_Index, iRow);
        _poUser->strMail = DBS_CAccessor(m_poUsers, USERS_MAIL).szGet(EROW_Index, iRow);
        _poUser->strKey = DBS_CAccessor(m_poUsers, USERS_KEY).szGet(EROW_Index, iRow);
        _poUser->iFlags = DBS_CAccessor(m_poUsers, USERS_FLAGS).iGet(EROW_Index, iRow);
        _poUser->strExtra = DBS_CAccessor(m_poUsers, USERS_EXTRA).szGet(EROW_Index, iRow);
        _poUser->bGuest = _poUser->strLogin == USER_GUEST_LOGIN;
    }
    return true;
}

void UserManager::WriteRow(int32_t _iRow, const UserInfo& _oUser, bool _bExtra)
{
    DBS_CAccessor(m_poUsers, USERS_LOGIN).szSet(EROW_Index, _iRow, _oUser.strLogin.c_str());
    DBS_CAccessor(m_poUsers, USERS_MAIL).szSet(EROW_Index, _iRow, _oUser.strMail.c_str());
    DBS_CAccessor(m_poUsers, USERS_KEY).szSet(EROW_Index, _iRow, _oUser.strKey.c_str());
    DBS_CAccessor(m_poUsers, USERS_FLAGS).iSet(EROW_Index, _iRow, _oUser.iFlags);
    if (_bExtra)
        DBS_CAccessor(m_poUsers, USERS_EXTRA).szSet(EROW_Index, _iRow, _oUser.strExtra.c_str());
}

bool UserManager::ExistsID(int32_t _iID) const
{
    return IsStarted() && _iID != 0 && FindRow(USERS_ID, _iID, nullptr, nullptr, nullptr);
}

bool UserManager::ExistsLogin(const std::string& _sLogin) const
{
    return m_poUsers != nullptr && !_sLogin.empty() && FindRow(USERS_LOGIN, 0, &_sLogin, nullptr, nullptr);
}

int32_t UserManager::GetIDByLogin(const std::string& _sLogin) const
{
    UserInfo oUser;
    return (IsStarted() && !_sLogin.empty() && FindRow(USERS_LOGIN, 0, &_sLogin, &oUser, nullptr)) ? oUser.iID : 0;
}

bool UserManager::GetInfoByID(int32_t _iID, UserInfo& _oUser) const
{
    return ExistsID(_iID) && FindRow(USERS_ID, _iID, nullptr, &_oUser, nullptr);
}

bool UserManager::GetInfoByLogin(const std::string& _sLogin, UserInfo& _oUser) const
{
    return IsStarted() && ExistsLogin(_sLogin) && FindRow(USERS_LOGIN, 0, &_sLogin, &_oUser, nullptr);
}

bool UserManager::GetDefaultUser(UserInfo& _oUser) const
{
    return IsStarted() && FindRow(USERS_FLAGS, USERINFO_FLAG_DEFAULT, nullptr, &_oUser, nullptr);
}

void UserManager::ClearDefaultUser()
{
    UserInfo oUser;
    if (m_poUsers != nullptr && FindRow(USERS_FLAGS, USERINFO_FLAG_DEFAULT, nullptr, &oUser, nullptr))
    {
        oUser.iFlags &= ~USERINFO_FLAG_DEFAULT;
        Edit(oUser, false);
    }
}

bool UserManager::GetLogged(UserInfo& _oUser) const
{
    return IsStarted() && GetInfoByID(m_iLoggedID, _oUser);
}

std::string UserManager::GetLoggedUserMail() const
{
    UserInfo oUser;
    return GetLogged(oUser) ? oUser.strMail : std::string();
}

std::string UserManager::GetLoggedUserKey() const
{
    UserInfo oUser;
    return GetLogged(oUser) ? oUser.strKey : std::string();
}

int32_t UserManager::GetNbUsers() const
{
    if (!HasUsersTable(m_poUsers))
        return 0;
    return std::max(0, DBS_CAccessor(m_poUsers, USERS_TABLE).GetNumRows() - 1);
}

int32_t UserManager::Create(const UserInfo& _oUser)
{
    if (!HasUsersTable(m_poUsers) || _oUser.strLogin.empty() || ExistsLogin(_oUser.strLogin))
        return 0;
    // The login names the user's folders: only a plain name is accepted.
    if (!UserManager_IsPlainLogin(_oUser.strLogin))
    {
        TWK_ASSERT_AS(2, false, "UserManager_IsPlainLogin(user.strLogin)", "the login is not a plain folder name");
        return 0;
    }
    if (_oUser.iFlags & USERINFO_FLAG_DEFAULT)
        ClearDefaultUser();
    DBS_CAccessor oTable(m_poUsers, USERS_TABLE);
    const int32_t iRow = oTable.AddRow(EROW_Index, 0);
    if (iRow < 0)
        return 0;
    TWK_ASSERT_AS(2, _oUser.strLogin.back() != ' ', "user.strLogin[user.strLogin.size() - 1] != ' '",
                  "last character of login is a space character");
    WriteRow(iRow, _oUser, false);
    if (m_poHost)
    {
        m_poHost->SaveUsersDatabase();
        m_poHost->CopyUserFolders(USER_GUEST_LOGIN, _oUser.strLogin);
    }
    return oTable.GetRow(iRow, EROW_Index, EROW_Key);
}

bool UserManager::Edit(const UserInfo& _oUser, bool _bNotify)
{
    if (m_poUsers == nullptr || _oUser.iID == 0 || !ExistsID(_oUser.iID))
        return false;
    UserInfo oBefore;
    GetInfoByID(_oUser.iID, oBefore);
    if (_oUser.strLogin != oBefore.strLogin && !UserManager_IsPlainLogin(_oUser.strLogin))
    {
        TWK_ASSERT_AS(2, false, "UserManager_IsPlainLogin(user.strLogin)", "the login is not a plain folder name");
        return false;
    }
    if (_oUser.iFlags & USERINFO_FLAG_DEFAULT)
        ClearDefaultUser();
    int32_t iRow = -1;
    if (!FindRow(USERS_ID, _oUser.iID, nullptr, nullptr, &iRow))
        return false;
    WriteRow(iRow, _oUser, true);
    if (m_poHost)
        m_poHost->SaveUsersDatabase();
    if (_bNotify)
    {
        const bool bLogged = _oUser.iID == m_iLoggedID;
        if (m_poHost)
            m_poHost->RenameUserFolders(oBefore, _oUser, bLogged);
        SignalUserEdited().Emit(oBefore, _oUser, bLogged);
    }
    return true;
}

bool UserManager::Delete(int32_t _iID)
{
    if (m_poUsers == nullptr || _iID == 0 || !ExistsID(_iID))
        return false;
    UserInfo oLogged;
    if (_iID == m_iLoggedID && GetLogged(oLogged))
    {
        TWK_ASSERT_AS(2, false, "false", "Need to logout before deleting this user");
        return false;
    }
    // The guest account always exists.
    UserInfo oUser;
    if (GetInfoByID(_iID, oUser) && oUser.bGuest)
    {
        TWK_ASSERT_AS(2, false, "!user.bGuest", "The guest account cannot be deleted");
        return false;
    }
    DBS_CAccessor oTable(m_poUsers, USERS_TABLE);
    oTable.DeleteRow(_iID, EROW_Key);
    oTable.DeleteNow();
    if (m_poHost)
        m_poHost->SaveUsersDatabase();
    return true;
}

bool UserManager::SetFlag(UserInfo& _oUser, int32_t _iBits)
{
    if (!ExistsID(_oUser.iID))
        return false;
    _oUser.iFlags |= _iBits;
    return Edit(_oUser, false);
}

void UserManager::CreateGuestIfMissing()
{
    if (ExistsLogin(USER_GUEST_LOGIN))
        return;
    UserInfo oGuest;
    oGuest.strLogin = USER_GUEST_LOGIN;
    Create(oGuest);
}

void UserManager::SynchronizeUsers(const std::map<std::string, UserInfo>* _pmapAccounts)
{
    // A reply without an account list is no reason to delete the local users.
    if (_pmapAccounts == nullptr || !HasUsersTable(m_poUsers))
        return;
    std::vector<int32_t> aiObsolete;
    DBS_CAccessor oIds(m_poUsers, USERS_ID);
    DBS_CAccessor oLogins(m_poUsers, USERS_LOGIN);
    for (int32_t r = 0, n = oIds.GetNumRows(); r < n; ++r)
    {
        const std::string sLogin = oLogins.szGet(EROW_Index, r);
        if (_pmapAccounts->count(sLogin) == 0 && sLogin != USER_GUEST_LOGIN)
            aiObsolete.push_back(oIds.iGet(EROW_Index, r));
    }
    for (int32_t iID : aiObsolete)
        Delete(iID);
    for (const auto& [sLogin, oAccount] : *_pmapAccounts)
        if (GetIDByLogin(sLogin) == 0)
            Create(oAccount);
    CreateGuestIfMissing();
}

void UserManager::PointFoldersAt(const UserInfo& _oUser)
{
    m_bFirstLoginAttempt = false;
    MakeResponseHandlerReady();
    if (m_poHost)
    {
        m_poHost->SetUserFolders(_oUser);
        m_poHost->SetUserDataFolder(_oUser.strLogin);
    }
    SignalUserLoggedIn().Emit(_oUser);
}

void UserManager::ClearLoginState(bool _bGuest, int32_t _iID)
{
    m_bOnline = false;
    m_bGuestLogin = _bGuest;
    m_iLoggedID = _iID;
    m_bBannedPermanent = false;
    m_i64BanEnd = 0;
    m_sBanReason.clear();
}

bool UserManager::Login(int32_t _iID)
{
    UserInfo oUser;
    if (!IsStarted() || !GetInfoByID(_iID, oUser))
        return false;
    if ((oUser.iFlags & USERINFO_FLAG_DEFAULT) == 0 && ExistsID(_iID))
    {
        oUser.iFlags |= USERINFO_FLAG_DEFAULT;
        Edit(oUser, false);
    }
    PointFoldersAt(oUser);
    ClearLoginState(false, _iID);
    if (m_poLobby != nullptr && m_poLobby->IsConnected())
        StartOnlineLogin(oUser.strLogin);
    AlwaysLog(String_Printf("Login with user %s(%d)", oUser.strLogin.c_str(), _iID));
    return true;
}

bool UserManager::LoginOffline()
{
    UserInfo oGuest;
    if (!IsStarted() || !GetInfoByLogin(USER_GUEST_LOGIN, oGuest))
        return false;
    PointFoldersAt(oGuest);
    ClearLoginState(true, oGuest.iID);
    if (m_poLobby)
        m_poLobby->NotifyResponse("ResponseLogin", 1, "");
    AlwaysLog(String_Printf("LoginOffline with user %s(%d)", oGuest.strLogin.c_str(), oGuest.iID));
    // The account's mail is personal data: the line says only whether there is one.
    AlwaysLog(oGuest.strMail.empty() ? "Mail (none)" : "Mail (set)");
    return true;
}

bool UserManager::Logout()
{
    if (m_poLocal == nullptr)
        return false;
    UserInfo oUser;
    if (m_iLoggedID != 0 && GetInfoByID(m_iLoggedID, oUser))
    {
        if (m_poHost)
            m_poHost->SetDefaultUserFolders();
        SignalUserLoggedOut().Emit(oUser);
        if (m_poLobby)
        {
            m_poLobby->DeleteCurrentTournament();
            m_poLobby->SendLogoutRequest();
        }
    }
    ClearLoginState(false, 0);
    return true;
}

// ---- Start-up repair --------------------------------------------------------------------------------

void HotFixLeadingTrailingWhitespaces(DBS_CDatabase* _poUsers)
{
    if (_poUsers == nullptr || _poUsers->GetNumTables() == 0 || !HasUsersTable(_poUsers))
    {
        AlwaysLog("HotFixLeadingTrailingWhitespaces: pUserDb not loaded or invalid!");
        return;
    }
    DBS_CAccessor oLogins(_poUsers, USERS_LOGIN);
    for (int32_t r = 0, n = oLogins.GetNumRows(); r < n; ++r)
    {
        const std::string sOld = oLogins.szGet(EROW_Index, r);
        const size_t uiFirst = sOld.find_first_not_of(' ');
        const std::string sNew = uiFirst == std::string::npos ? std::string() : sOld.substr(uiFirst, sOld.find_last_not_of(' ') - uiFirst + 1);
        if (sNew != sOld)
        {
            AlwaysLog(String_Printf("HotFixLeadingTrailingWhitespaces: %s -> %s", sOld.c_str(), sNew.c_str()));
            oLogins.szSet(EROW_Index, r, sNew.c_str());
        }
    }
}
