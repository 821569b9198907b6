#pragma once
// The local user accounts: one row per user in the users table (0xA1) of the users database
// "DATABASE_USERS", the built-in account "Guest", and the login state (who is logged in, guest
// login, online login, multiplayer ban). Users are created, edited, deleted and looked up through
// the database accessors; the user who logged in last carries the default-user flag (bit 2).
// The guest can be neither created twice nor deleted. Every user has per-user folders named
// after the login, kept by the host (the resource manager): a login that becomes a folder name
// must be a plain name (no separator, no "." or "..", no control character), so Create and Edit
// refuse any other.
//
// The online side (usermanager_online.cpp): Login asks the storefront for a ticket and the lobby
// sends the login request; "ResponseLogin" makes the login online and carries the multiplayer
// ban; "NotificationBannedMulti" updates the ban. An account list from the lobby mirrors the
// online accounts into local users (never when the list is absent).
//
// Personal data (mail, key) is never written to the log. Main thread only.
#include "database/dbs_cdatabase.h"
#include "foundation/signal.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

// The record of one user.
struct UserInfo
{
    int32_t iID = 0;
    std::string strLogin;
    std::string strMail;
    std::string strKey;
    int32_t iFlags = 0;
    std::string strExtra;
    bool bGuest = false;
};

constexpr int32_t USERS_TABLE = 0xA1FF;
constexpr int32_t USERS_ID = 0xA100;
constexpr int32_t USERS_LOGIN = 0xA101;
constexpr int32_t USERS_MAIL = 0xA103;
constexpr int32_t USERS_KEY = 0xA104;
constexpr int32_t USERS_FLAGS = 0xA106;
constexpr int32_t USERS_EXTRA = 0xA107;
constexpr int32_t USERINFO_FLAG_DEFAULT = 2;
inline constexpr const char* USER_GUEST_LOGIN = "Guest";

// True for a login usable as a folder name: not empty, no '/', '\\' or control character, and
// neither "." nor "..".
bool UserManager_IsPlainLogin(const std::string& _sLogin);

// What the user manager asks of the resource manager: saving the users database and pointing
// the per-user folders. The base does nothing.
class UserManagerHost
{
public:
    virtual ~UserManagerHost() = default;
    virtual void SaveUsersDatabase() {}
    virtual void SetUserFolders(const UserInfo&) {}
    virtual void SetUserDataFolder(const std::string&) {}
    virtual void SetDefaultUserFolders() {}
    virtual void CopyUserFolders(const std::string& /*from*/, const std::string& /*to*/) {}
    virtual void RenameUserFolders(const UserInfo& /*before*/, const UserInfo& /*after*/, bool /*logged*/) {}
};

// A host over a folder of per-user folders and a users database file: saves the database
// atomically to its file, copies and renames "<root>/<login>/" folders. Names that are not plain
// are refused (reported), so nothing is written outside the root.
class UserFolderFiles : public UserManagerHost
{
public:
    UserFolderFiles(std::string _sRoot, std::string _sDatabaseFile, DBS_CDatabase* _poDatabase);
    void SaveUsersDatabase() override;
    void SetUserFolders(const UserInfo& _oUser) override;
    void SetDefaultUserFolders() override;
    void CopyUserFolders(const std::string& _sFrom, const std::string& _sTo) override;
    void RenameUserFolders(const UserInfo& _oBefore, const UserInfo& _oAfter, bool _bLogged) override;
    // The folder the per-user files of the logged user go to ("" for the default folders).
    const std::string& GetCurrentFolder() const { return m_sCurrent; }
    std::string FolderOf(const std::string& _sLogin) const { return m_sRoot + "/" + _sLogin; }

private:
    std::string m_sRoot;
    std::string m_sDatabaseFile;
    DBS_CDatabase* m_poDatabase;
    std::string m_sCurrent;
};

// What the user manager asks of the online lobby client.
class UserManagerLobby
{
public:
    virtual ~UserManagerLobby() = default;
    virtual bool IsConnected() = 0;
    // Registers the handler of "ResponseLogin" messages (their JSON text).
    virtual void AddResponseLoginHandler(std::function<void(const std::string&)> _pfnHandler) = 0;
    virtual void SendLoginRequest(const std::string& _sLogin, const std::string& _sTicket) = 0;
    virtual void SendLogoutRequest() = 0;
    virtual void DeleteCurrentTournament() = 0;
    virtual void NotifyResponse(const std::string& _sResponse, int32_t _iResult, const std::string& _sError) = 0;
};

class UserManager
{
public:
    using UserSignal = Signal<void, const UserInfo&>;
    using EditSignal = Signal<void, const UserInfo&, const UserInfo&, bool>;

    UserManager();
    virtual ~UserManager();
    UserManager(const UserManager&) = delete;
    UserManager& operator=(const UserManager&) = delete;
    // The live instance; null when none exists.
    static UserManager* GetInstance();

    // Seams of the shell (not owned; null: none).
    void SetHost(UserManagerHost* _poHost) { m_poHost = _poHost; }
    void SetLobby(UserManagerLobby* _poLobby) { m_poLobby = _poLobby; }
    static UserSignal& SignalUserLoggedIn();
    static UserSignal& SignalUserLoggedOut();
    static EditSignal& SignalUserEdited();

    bool Init();
    void Reset();
    bool IsStarted() const { return m_poUsers != nullptr && m_poLocal != nullptr; }

    bool ExistsID(int32_t _iID) const;
    bool ExistsLogin(const std::string& _sLogin) const;
    int32_t GetIDByLogin(const std::string& _sLogin) const;
    bool GetInfoByID(int32_t _iID, UserInfo& _oUser) const;
    bool GetInfoByLogin(const std::string& _sLogin, UserInfo& _oUser) const;
    bool GetDefaultUser(UserInfo& _oUser) const;
    void ClearDefaultUser();
    bool GetLogged(UserInfo& _oUser) const;
    std::string GetLoggedUserMail() const;
    std::string GetLoggedUserKey() const;
    int32_t GetNbUsers() const;
    int32_t Create(const UserInfo& _oUser);
    bool Edit(const UserInfo& _oUser, bool _bNotify);
    bool Delete(int32_t _iID);
    bool SetFlag(UserInfo& _oUser, int32_t _iBits);
    static bool HasFlag(const UserInfo& _oUser, int32_t _iBits) { return (_oUser.iFlags & _iBits) == _iBits; }
    void CreateGuestIfMissing();
    // Mirrors the online accounts (login -> record) into local users. A null list (the reply
    // carried none) changes nothing.
    void SynchronizeUsers(const std::map<std::string, UserInfo>* _pmapAccounts);
    bool Login(int32_t _iID);
    bool LoginOffline();
    bool Logout();
    int32_t GetLoggedID() const { return m_iLoggedID; }
    bool IsFirstLoginAttempt() const { return m_bFirstLoginAttempt; }
    bool IsLoggedWithGuest() const { return m_iLoggedID > 0 && m_bGuestLogin; }

    // ---- Online (usermanager_online.cpp) ----
    void OnResponseLogin(const std::string& _sMessage);
    void UpdateBannedMulti(const std::string& _sMessage, bool _bFromLogin);
    void OnConnectionLost() { m_bOnline = false; }
    bool IsOnlineCurrentUser() const;
    bool IsOnlineUser(int32_t _iID) const;
    bool IsBannedMulti() const;
    bool IsBannedMultiPermanent() const { return m_bBannedPermanent; }
    std::string GetBannedMultiUntil() const;
    const std::string& GetBannedMultiReason() const { return m_sBanReason; }
    bool IsOnline() const { return m_bOnline; }
    // Current UTC seconds for the ban test (test seam; null restores the clock).
    static void SetClockForTests(int64_t (*_pfnNow)());

private:
    bool FindRow(int32_t _iColumn, int32_t _iValue, const std::string* _psValue, UserInfo* _poUser, int32_t* _piRow) const;
    void WriteRow(int32_t _iRow, const UserInfo& _oUser, bool _bExtra);
    void ClearLoginState(bool _bGuest, int32_t _iID);
    void PointFoldersAt(const UserInfo& _oUser);
    void StartOnlineLogin(const std::string& _sLogin);
    void MakeResponseHandlerReady();

    DBS_CDatabase* m_poUsers = nullptr;
    DBS_CDatabase* m_poLocal = nullptr;
    int32_t m_iLoggedID = 0;
    bool m_bFirstLoginAttempt = true;
    bool m_bOnline = false;
    bool m_bGuestLogin = false;
    bool m_bBannedPermanent = false;
    int64_t m_i64BanEnd = 0;
    std::string m_sBanReason;
    bool m_bResponseHandlerReady = false;
    UserManagerHost* m_poHost = nullptr;
    UserManagerLobby* m_poLobby = nullptr;
};

// Strips leading and trailing blanks (0x20) from the logins of the users table; logs each
// repair ("HotFixLeadingTrailingWhitespaces: %s -> %s"). Does not save.
void HotFixLeadingTrailingWhitespaces(DBS_CDatabase* _poUsers);
