// The user manager: users in the users table, the guest, the default user, logins and folders,
// the online login and multiplayer bans, and the "UserManager_..." script functions.
#include "services/usermanager.h"
#include "services/usermanager_library.h"
#include "services/steamwrapper.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_textformat.h"
#include "database/local_database_provider.h"
#include "platform/storefront_fake.h"
#include "services_test_host.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

namespace
{
using twktest::Int;
using twktest::Str;

const char* const USERS_DB_TEXT = R"(database 161
table "GAM_users" 161 8
column "IDuser" 0 Int32
column "c1" 1 String
column "c2" 2 Int32
column "c3" 3 String
column "c4" 4 String
column "c5" 5 Int32
column "c6" 6 Int32
column "c7" 7 String
)";

using UsersProvider = dbtest::DatabaseProvider<RegSignal_GetUsersDatabase>;

struct RecordingHost final : UserManagerHost
{
    void SaveUsersDatabase() override { calls.push_back("save"); }
    void SetUserFolders(const UserInfo& u) override { calls.push_back("folders " + u.strLogin); }
    void SetUserDataFolder(const std::string& s) override { calls.push_back("data " + s); }
    void SetDefaultUserFolders() override { calls.push_back("default folders"); }
    void CopyUserFolders(const std::string& a, const std::string& b) override { calls.push_back("copy " + a + " " + b); }
    void RenameUserFolders(const UserInfo& a, const UserInfo& b, bool l) override
    {
        calls.push_back("rename " + a.strLogin + " " + b.strLogin + (l ? " logged" : ""));
    }
    std::vector<std::string> calls;
};

struct FakeLobby final : UserManagerLobby
{
    bool IsConnected() override { return connected; }
    void AddResponseLoginHandler(std::function<void(const std::string&)> h) override { handlers.push_back(std::move(h)); }
    void SendLoginRequest(const std::string& login, const std::string& ticket) override
    {
        requests.push_back("login " + login + " " + ticket);
    }
    void SendLogoutRequest() override { requests.push_back("logout"); }
    void DeleteCurrentTournament() override { requests.push_back("leave tournament"); }
    void NotifyResponse(const std::string& n, int32_t r, const std::string& e) override
    {
        requests.push_back("notify " + n + " " + std::to_string(r) + " " + e);
    }
    void Deliver(const std::string& message)
    {
        for (auto& h : handlers)
            h(message);
    }
    bool connected = false;
    std::vector<std::function<void(const std::string&)>> handlers;
    std::vector<std::string> requests;
};

class Users : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        SteamWrapper::ResetForTests();
        std::string error;
        ASSERT_TRUE(DBS_BuildFromText(USERS_DB_TEXT, users, error)) << error;
        ASSERT_TRUE(DBS_BuildFromText("database 1\ntable \"t\" 1 1\ncolumn \"ID\" 0 Int32\n", local, error)) << error;
        manager.SetHost(&host);
        manager.SetLobby(&lobby);
        ASSERT_TRUE(manager.Init());
    }
    void TearDown() override
    {
        Platform_SetStorefront(nullptr);
        SteamWrapper::ResetForTests();
        UserManager::SetClockForTests(nullptr);
    }
    int32_t Add(const std::string& login, int32_t flags = 0, const std::string& mail = "")
    {
        UserInfo u;
        u.strLogin = login;
        u.iFlags = flags;
        u.strMail = mail;
        u.strKey = "key-" + login;
        return manager.Create(u);
    }
    std::vector<std::string> Logins()
    {
        std::vector<std::string> v;
        DBS_CAccessor a(&users, USERS_LOGIN);
        for (int32_t r = 0; r < a.GetNumRows(); ++r)
            v.push_back(a.szGet(EROW_Index, r));
        return v;
    }

    DBS_CDatabaseData users;
    DBS_CDatabaseData local;
    UsersProvider usersProvider{&users};
    dbtest::LocalDatabaseProvider localProvider{&local};
    RecordingHost host;
    FakeLobby lobby;
    UserManager manager;
};

TEST_F(Users, TheGuestExistsOnceAndIsNotCounted)
{
    EXPECT_EQ((std::vector<std::string>{"Guest"}), Logins());
    EXPECT_EQ(0, manager.GetNbUsers());
    EXPECT_TRUE(manager.Init());
    EXPECT_EQ(1u, Logins().size());
    twktest::CapturedLog log;
    EXPECT_FALSE(manager.Delete(manager.GetIDByLogin("Guest")));
    EXPECT_TRUE(log.Contains("The guest account cannot be deleted"));
    Add("Anna");
    EXPECT_EQ(1, manager.GetNbUsers());
    UserInfo guest;
    ASSERT_TRUE(manager.GetInfoByLogin("Guest", guest));
    EXPECT_TRUE(guest.bGuest);
    EXPECT_EQ(&manager, UserManager::GetInstance());
}

TEST_F(Users, WithoutTheDatabasesEveryOperationRefuses)
{
    UsersProvider none(nullptr); // answers last
    UserManager other;
    EXPECT_FALSE(other.Init());
    UserInfo u;
    u.strLogin = "Anna";
    EXPECT_EQ(0, other.Create(u));
    EXPECT_FALSE(other.Login(1));
    EXPECT_FALSE(other.LoginOffline());
    EXPECT_FALSE(other.Logout());
    EXPECT_FALSE(other.ExistsLogin("Guest"));
    EXPECT_EQ(0, other.GetNbUsers());
    EXPECT_EQ("", other.GetLoggedUserKey());
    other.SynchronizeUsers(nullptr);
}

TEST_F(Users, CreateAcceptsOnlyNewPlainLogins)
{
    twktest::CapturedLog log;
    const int32_t anna = Add("Anna");
    EXPECT_GT(anna, 0);
    const struct
    {
        const char* login;
        bool created;
    } cases[] = {{"", false}, {"Anna", false}, {"../evil", false}, {"a/b", false}, {"a\\b", false}, {"..", false},
                 {".", false}, {"tab\there", false}, {"Bob ", true}, {"Chloé", true}, {"anna", true}};
    for (const auto& c : cases)
        EXPECT_EQ(c.created, Add(c.login) > 0) << c.login;
    EXPECT_TRUE(log.Contains("last character of login is a space character"));
    UserInfo u;
    u.iID = 99;
    u.strLogin = "Dan";
    u.strExtra = "ignored";
    const int32_t dan = manager.Create(u);
    EXPECT_NE(99, dan);
    ASSERT_TRUE(manager.GetInfoByID(dan, u));
    EXPECT_EQ("", u.strExtra);
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "copy Guest Dan"), host.calls.end());
}

TEST_F(Users, TheDefaultFlagMovesToTheLastOne)
{
    const int32_t b = Add("B", USERINFO_FLAG_DEFAULT);
    const int32_t a = Add("A", USERINFO_FLAG_DEFAULT | 1);
    UserInfo u;
    ASSERT_TRUE(manager.GetDefaultUser(u));
    EXPECT_EQ(a, u.iID);
    ASSERT_TRUE(manager.GetInfoByID(b, u));
    EXPECT_EQ(0, u.iFlags);
    const int32_t c = Add("C");
    EXPECT_TRUE(manager.Login(c));
    ASSERT_TRUE(manager.GetDefaultUser(u));
    EXPECT_EQ(c, u.iID);
    ASSERT_TRUE(manager.GetInfoByID(a, u));
    EXPECT_EQ(1, u.iFlags);
    EXPECT_FALSE(manager.Login(4242));
    EXPECT_EQ(c, manager.GetLoggedID());
}

TEST_F(Users, LoginPointsTheFoldersAndLogoutReturns)
{
    const int32_t anna = Add("Anna", 0, "anna@example.invalid");
    std::vector<std::string> signals;
    struct Listener
    {
        std::vector<std::string>* out;
        void In(const UserInfo& u) { out->push_back("in " + u.strLogin); }
        void Out(const UserInfo& u) { out->push_back("out " + u.strLogin); }
    } listener{&signals};
    UserManager::UserSignal::Connection in(&listener, &Listener::In), out(&listener, &Listener::Out);
    Connect(in, UserManager::SignalUserLoggedIn());
    Connect(out, UserManager::SignalUserLoggedOut());
    EXPECT_TRUE(manager.Logout()); // nobody: no signal
    EXPECT_TRUE(manager.IsFirstLoginAttempt());
    host.calls.clear();
    twktest::CapturedLog log;
    ASSERT_TRUE(manager.Login(anna));
    EXPECT_FALSE(manager.IsFirstLoginAttempt());
    EXPECT_EQ("key-Anna", manager.GetLoggedUserKey());
    EXPECT_FALSE(manager.Delete(anna));
    EXPECT_TRUE(log.Contains("Need to logout before deleting this user"));
    EXPECT_TRUE(log.Contains("Login with user Anna("));
    EXPECT_TRUE(manager.Logout());
    EXPECT_TRUE(manager.Delete(anna));
    EXPECT_EQ((std::vector<std::string>{"in Anna", "out Anna"}), signals);
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "folders Anna"), host.calls.end());
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "default folders"), host.calls.end());
    EXPECT_EQ((std::vector<std::string>{"leave tournament", "logout"}), lobby.requests);
    EXPECT_FALSE(log.Contains("anna@example.invalid"));
}

TEST_F(Users, TheGuestLoginNeverLogsTheMail)
{
    UserInfo guest;
    ASSERT_TRUE(manager.GetInfoByLogin("Guest", guest));
    guest.strMail = "guest@example.invalid";
    ASSERT_TRUE(manager.Edit(guest, false));
    twktest::CapturedLog log;
    ASSERT_TRUE(manager.LoginOffline());
    EXPECT_TRUE(manager.IsLoggedWithGuest());
    EXPECT_TRUE(log.Contains("LoginOffline with user Guest("));
    EXPECT_TRUE(log.Contains("Mail (set)"));
    EXPECT_FALSE(log.Contains("guest@example.invalid"));
    EXPECT_EQ("notify ResponseLogin 1 ", lobby.requests.back());
    // Without the guest row the guest login is refused and nothing changes.
    manager.Logout();
    DBS_CAccessor(&users, USERS_TABLE).DeleteRow(guest.iID, EROW_Key);
    DBS_CAccessor(&users, USERS_TABLE).DeleteNow();
    EXPECT_FALSE(manager.LoginOffline());
    EXPECT_EQ(0, manager.GetLoggedID());
}

TEST_F(Users, EditKeepsTheIdAndMovesTheFolders)
{
    const int32_t anna = Add("Anna");
    ASSERT_TRUE(manager.Login(anna));
    UserInfo u;
    ASSERT_TRUE(manager.GetInfoByID(anna, u));
    u.iFlags |= 1;
    ASSERT_TRUE(manager.Edit(u, false));
    u.strLogin = "Annie";
    host.calls.clear();
    ASSERT_TRUE(manager.Edit(u, true));
    EXPECT_EQ(anna, manager.GetIDByLogin("Annie"));
    // Writing the default flag first clears it on its holder (the same user), then writes it again.
    EXPECT_EQ((std::vector<std::string>{"save", "save", "rename Anna Annie logged"}), host.calls);
    twktest::CapturedLog log;
    u.strLogin = "../Annie";
    EXPECT_FALSE(manager.Edit(u, true));
    EXPECT_EQ(anna, manager.GetIDByLogin("Annie"));
    u.iID = 0;
    EXPECT_FALSE(manager.Edit(u, false));
}

TEST(UserFlags, HasFlagNeedsEveryBit)
{
    const struct
    {
        int32_t flags, bits;
        bool has;
    } cases[] = {{0, 0, true}, {7, 3, true}, {1, 3, false}, {2, 3, false}, {6, 2, true}, {4, 1, false}};
    for (const auto& c : cases)
    {
        UserInfo u;
        u.iFlags = c.flags;
        EXPECT_EQ(c.has, UserManager::HasFlag(u, c.bits)) << c.flags << " " << c.bits;
    }
}

TEST_F(Users, SynchronisingMirrorsTheAccountsAndIgnoresAnAbsentList)
{
    const int32_t a = Add("A");
    Add("C");
    Add("Guest2");
    std::map<std::string, UserInfo> accounts;
    for (const char* login : {"A", "B", "../x"})
    {
        UserInfo u;
        u.iID = 500;
        u.strLogin = login;
        accounts[login] = u;
    }
    manager.SynchronizeUsers(nullptr);
    EXPECT_EQ(4u, Logins().size());
    twktest::CapturedLog log;
    manager.SynchronizeUsers(&accounts);
    EXPECT_EQ((std::vector<std::string>{"Guest", "A", "B"}), Logins());
    EXPECT_EQ(a, manager.GetIDByLogin("A"));
    EXPECT_NE(500, manager.GetIDByLogin("B"));
    EXPECT_GT(manager.GetIDByLogin("Guest"), 0);
}

TEST_F(Users, TheStartUpRepairStripsBlanks)
{
    Add("Bob ");
    DBS_CAccessor(&users, USERS_LOGIN).szSet(EROW_Index, 1, "  Bob  ");
    twktest::CapturedLog log;
    HotFixLeadingTrailingWhitespaces(&users);
    EXPECT_EQ((std::vector<std::string>{"Guest", "Bob"}), Logins());
    EXPECT_TRUE(log.Contains("HotFixLeadingTrailingWhitespaces:   Bob   -> Bob"));
    HotFixLeadingTrailingWhitespaces(nullptr);
    EXPECT_TRUE(log.Contains("pUserDb not loaded or invalid!"));
}

TEST_F(Users, TheUsersFileSurvivesAnInterruptedSave)
{
    twktest::TempDir dir;
    UserFolderFiles files(dir.Path(), dir.File("Users.wdb"), &users);
    manager.SetHost(&files);
    Add("Anna");
    const std::string before = twktest::ReadFile(dir.File("Users.wdb"));
    ASSERT_FALSE(before.empty());
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 8;
    setrlimit(RLIMIT_FSIZE, &small);
    twktest::CapturedLog log;
    Add("Bert");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(before, twktest::ReadFile(dir.File("Users.wdb")));
    EXPECT_GT(manager.GetIDByLogin("Bert"), 0); // memory keeps the user; the next save writes it
    manager.SetHost(&host);
}

TEST_F(Users, UserFoldersStayInsideTheirRoot)
{
    twktest::TempDir dir;
    UserFolderFiles files(dir.Path(), "", &users);
    std::filesystem::create_directories(dir.File("Guest/Saves"));
    twktest::WriteFile(dir.File("Guest/Saves/a.txt"), "x");
    files.CopyUserFolders("Guest", "Anna");
    EXPECT_EQ("x", twktest::ReadFile(dir.File("Anna/Saves/a.txt")));
    UserInfo before, after;
    before.strLogin = "Anna";
    after.strLogin = "Annie";
    files.RenameUserFolders(before, after, true);
    EXPECT_TRUE(std::filesystem::exists(dir.File("Annie/Saves/a.txt")));
    EXPECT_EQ(dir.File("Annie"), files.GetCurrentFolder());
    twktest::CapturedLog log;
    after.strLogin = "..";
    before.strLogin = "Annie";
    files.RenameUserFolders(before, after, false);
    files.CopyUserFolders("Guest", "../outside");
    EXPECT_TRUE(std::filesystem::exists(dir.File("Annie")));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/../outside"));
}

// ---- Online -----------------------------------------------------------------------------------------

TEST_F(Users, AnOnlineLoginSendsTheTicketOnce)
{
    Platform_CFakeStorefront store;
    Platform_SetStorefront(&store);
    SteamWrapper::StartUp();
    lobby.connected = true;
    const int32_t anna = Add("Anna");
    const int32_t bert = Add("Bert");
    ASSERT_TRUE(manager.Login(anna));
    ASSERT_TRUE(manager.Login(bert)); // replaces the pending ticket request
    EXPECT_TRUE(lobby.requests.empty());
    SteamWrapper::RunCallbacks();
    EXPECT_EQ((std::vector<std::string>{"login Bert 01AB"}), lobby.requests);
    EXPECT_EQ(1u, lobby.handlers.size());
    lobby.Deliver(R"({"CallResult":{"Result":1},"DataLogin":{"User":"Bert"}})");
    EXPECT_TRUE(manager.IsOnline());
    EXPECT_TRUE(manager.IsOnlineCurrentUser());
}

TEST_F(Users, WithoutAStorefrontTheLoginGoesWithAnEmptyTicket)
{
    lobby.connected = true;
    ASSERT_TRUE(manager.Login(Add("Anna")));
    EXPECT_EQ((std::vector<std::string>{"login Anna "}), lobby.requests);
    lobby.connected = false;
    ASSERT_TRUE(manager.Login(Add("Bert")));
    EXPECT_EQ(1u, lobby.requests.size());
}

int64_t FixedNow()
{
    return 2000000000; // 2033-05-18 03:33:20 UTC
}

TEST_F(Users, TheLoginResponseSetsOnlineAndTheBan)
{
    UserManager::SetClockForTests(&FixedNow);
    const int32_t anna = Add("Anna");
    lobby.connected = true;
    ASSERT_TRUE(manager.Login(anna));
    const struct
    {
        const char* json;
        bool online;
        bool banned;
        bool permanent;
        const char* until;
    } cases[] = {
        {R"({"CallResult":{"Result":1},"DataLogin":{"User":"Anna"}})", true, false, false, "1970-01-01 00:00:00"},
        {R"({"CallResult":{"Result":true},"DataLogin":{"User":"Anna"}})", true, false, false, "1970-01-01 00:00:00"},
        {R"({"CallResult":{"Result":"1"},"DataLogin":{"User":"Anna"}})", false, false, false, "1970-01-01 00:00:00"},
        {R"({"CallResult":{"Result":1},"DataLogin":{"User":"Anna","Bannedmultiuntil":"2033-5-18 4:33:20"}})", true, true, false, "2033-05-18 04:33:20"},
        {R"({"CallResult":{"Result":1},"DataLogin":{"User":"Anna","Bannedmultiuntil":"2033-05-18 03:33:19"}})", true, false, false, "2033-05-18 03:33:19"},
        {R"({"CallResult":{"Result":1},"DataLogin":{"User":"Anna","Bannedmultiuntil":"2033-05-18 03:33:20"}})", true, true, false, "2033-05-18 03:33:20"},
        {R"({"CallResult":{"Result":1},"DataLogin":{"User":"Anna","Bannedmulti":1,"Bannedmultiuntil":"","Bannedmultireason":"spam"}})", true, true, true, "1970-01-01 00:00:00"},
        {R"(not json)", false, false, false, "1970-01-01 00:00:00"},
        {R"({"DataLogin":{"User":"Anna"}})", false, false, false, "1970-01-01 00:00:00"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.json);
        ASSERT_TRUE(manager.Login(anna)); // clears online and the ban
        lobby.Deliver(c.json);
        EXPECT_EQ(c.online, manager.IsOnline());
        EXPECT_EQ(c.banned, manager.IsBannedMulti());
        EXPECT_EQ(c.permanent, manager.IsBannedMultiPermanent());
        EXPECT_EQ(c.until, manager.GetBannedMultiUntil());
        EXPECT_EQ(anna, manager.GetLoggedID());
        EXPECT_EQ(c.permanent ? "spam" : "", manager.GetBannedMultiReason());
    }
}

TEST_F(Users, ABanNotificationTellsTheScriptsOnce)
{
    twktest::ServicesScriptHost host;
    UserManager::SetClockForTests(&FixedNow);
    ASSERT_TRUE(manager.Login(Add("Anna")));
    manager.UpdateBannedMulti(R"({"BannedMulti":0,"BannedMultiUntil":"2033-05-18 05:00:00","BannedMultiReason":"r"})", false);
    EXPECT_TRUE(manager.IsBannedMulti());
    EXPECT_EQ(1u, host.Calls("OnBannedMulti").size());
    manager.UpdateBannedMulti(R"({"BannedMulti":0,"BannedMultiUntil":"2001-01-01 00:00:00"})", false);
    EXPECT_FALSE(manager.IsBannedMulti());
    EXPECT_EQ("", manager.GetBannedMultiReason());
    EXPECT_EQ(1u, host.Calls("OnBannedMulti").size());
    // A login response never calls the scripts.
    manager.UpdateBannedMulti(R"({"DataLogin":{"Bannedmulti":1}})", true);
    EXPECT_TRUE(manager.IsBannedMultiPermanent());
    EXPECT_EQ(1u, host.Calls("OnBannedMulti").size());
}

TEST_F(Users, OnlineQueriesNeedTheConnection)
{
    const int32_t anna = Add("Anna");
    const int32_t bert = Add("Bert");
    lobby.connected = true;
    ASSERT_TRUE(manager.Login(anna));
    lobby.Deliver(R"({"CallResult":{"Result":1},"DataLogin":{"User":"Anna"}})");
    EXPECT_TRUE(manager.IsOnlineUser(0));
    EXPECT_TRUE(manager.IsOnlineUser(anna));
    EXPECT_FALSE(manager.IsOnlineUser(bert));
    lobby.connected = false;
    EXPECT_FALSE(manager.IsOnlineUser(anna));
    lobby.connected = true;
    manager.OnConnectionLost();
    EXPECT_FALSE(manager.IsOnlineUser(0));
    // A late success after the logout sets the id again, without folders or signals.
    manager.Logout();
    host.calls.clear();
    lobby.Deliver(R"({"CallResult":{"Result":1},"DataLogin":{"User":"Anna"}})");
    EXPECT_EQ(anna, manager.GetLoggedID());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(1u, lobby.handlers.size());
}

// ---- Script functions ------------------------------------------------------------------------------

class UserScripts : public Users
{
protected:
    void SetUp() override
    {
        Users::SetUp();
        EXPECT_EQ(29, UserManagerLibrary::RegisterScriptFunctions(script.Memory()));
    }
    int32_t CallInt(const std::string& name, std::vector<Net_CArgument> params = {})
    {
        const Net_CArgument r = script.Call(name, std::move(params));
        EXPECT_EQ(i32t, r.GetType()) << name;
        return r.Get_i32Value();
    }
    twktest::ServicesScriptHost script;
};

TEST_F(UserScripts, AddFlagComputesFlags)
{
    twktest::CapturedLog log;
    const struct
    {
        int32_t flags, flag, on, result;
    } cases[] = {{5, 4, 0, 1}, {0, 2, 1, 2}, {2, 2, 2, 0}, {7, 3, 1, 7}, {7, 0, 1, 7}, {0, 1, 1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.result, CallInt("UserManager_AddFlag", {Int(c.flags), Int(c.flag), Int(c.on)}));
    EXPECT_EQ(1u, twktest::CountOf(log.Text(), "Unknown UserInfo flag!"));
}

TEST_F(UserScripts, RecordsCarryUsersBothWays)
{
    Net_CArgument* cells = nullptr;
    Net_CArgument record = script.NewRecord(7, &cells);
    cells[0].SetInt(99);
    cells[1].SetString("Anna");
    cells[2].SetString("a@example.invalid");
    cells[3].SetString("k");
    cells[4].SetInt(1);
    cells[5].SetString("extra");
    const int32_t anna = CallInt("UserManager_Create", {record});
    EXPECT_GT(anna, 0);
    EXPECT_NE(99, anna);
    EXPECT_EQ(0, CallInt("UserManager_GetNbUsers") - 1);
    EXPECT_EQ(1, CallInt("UserManager_ExistsLogin", {Str("Anna")}));
    Net_CArgument* got = nullptr;
    Net_CArgument out = script.NewRecord(7, &got);
    EXPECT_EQ(1, CallInt("UserManager_GetInfoByLogin", {Str("Anna"), out}));
    EXPECT_EQ(anna, got[0].Get_i32Value());
    EXPECT_STREQ("", got[5].GetString()); // member 6 is not stored by Create
    EXPECT_EQ(0, got[6].Get_i32Value());
    EXPECT_EQ(0, CallInt("UserManager_GetInfoByID", {Int(4242), out}));
    EXPECT_EQ(anna, got[0].Get_i32Value()); // untouched
    EXPECT_EQ(1, CallInt("UserManager_HasFlag", {out, Int(1)}));
    EXPECT_EQ(1, CallInt("UserManager_SetFlag", {out, Int(4)}));
    EXPECT_EQ(5, got[4].Get_i32Value());
    EXPECT_EQ(1, CallInt("UserManager_HasFlagByID", {Int(anna), Int(5)}));
    EXPECT_EQ(0, CallInt("UserManager_HasFlagByID", {Int(4242), Int(0)}));
    EXPECT_EQ(1, CallInt("UserManager_SetFlagByID", {Int(anna), Int(2)}));
    EXPECT_EQ(0, CallInt("UserManager_SetFlagByID", {Int(4242), Int(2)}));
    EXPECT_EQ(1, CallInt("UserManager_Delete", {Int(anna)}));
    EXPECT_EQ(0, CallInt("UserManager_SetFlag", {out, Int(1)}));
    EXPECT_EQ(5, got[4].Get_i32Value());
    // A value that is no record of the script memory counts as none: a lookup answers, fills nothing.
    int native[8] = {};
    EXPECT_EQ(1, CallInt("UserManager_GetInfoByLogin", {Str("Guest"), twktest::Obj(native)}));
    EXPECT_EQ(0, native[0]);
    EXPECT_EQ(0, CallInt("UserManager_Create", {twktest::Obj(native)}));
    EXPECT_EQ(0, CallInt("UserManager_Edit", {Int(3)}));
}

TEST_F(UserScripts, LoginStateReadsThroughTheScripts)
{
    EXPECT_EQ(0, CallInt("UserManager_GetLoggedID"));
    EXPECT_STREQ("", script.Call("UserManager_GetLoggedUserKey").GetString());
    EXPECT_EQ(1, CallInt("UserManager_IsFirstLoginAttempt"));
    EXPECT_EQ(1, CallInt("UserManager_LoginOffline"));
    EXPECT_EQ(1, CallInt("UserManager_IsLoggedWithGuest"));
    EXPECT_EQ(0, CallInt("UserManager_IsFirstLoginAttempt"));
    Net_CArgument* got = nullptr;
    Net_CArgument out = script.NewRecord(7, &got);
    EXPECT_EQ(1, CallInt("UserManager_GetLogged", {out}));
    EXPECT_EQ(1, got[6].Get_i32Value());
    EXPECT_EQ(0, CallInt("UserManager_IsOnlineCurrentUser"));
    EXPECT_EQ(0, CallInt("UserManager_IsBannedMulti"));
    EXPECT_EQ(0, CallInt("UserManager_IsBannedMultiPermanent"));
    EXPECT_STREQ("1970-01-01 00:00:00", script.Call("UserManager_GetBannedMultiUntil").GetString());
    EXPECT_STREQ("", script.Call("UserManager_GetBannedMultiReason").GetString());
    EXPECT_EQ(eNoType, script.Call("UserManager_OnConnectionLost").GetType());
    EXPECT_EQ(1, CallInt("UserManager_Logout"));
    EXPECT_EQ(1, CallInt("UserManager_Login", {Int(manager.GetIDByLogin("Guest"))}));
    EXPECT_EQ(0, CallInt("UserManager_IsLoggedWithGuest")); // a local login of the guest account
    EXPECT_EQ(1, CallInt("UserManager_ExistsID", {Int(manager.GetIDByLogin("Guest"))}));
    EXPECT_EQ(0, CallInt("UserManager_IsOnlineUser", {Int(0)}));
}
}  // namespace
