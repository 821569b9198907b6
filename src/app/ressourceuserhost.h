#pragma once
// The user manager's host over the resource manager: saving the users database and pointing the
// per-user folders go through RessourceManager (the users database with its backup, the user's
// folders below the Users and Cloud folders). Without a resource manager nothing happens.
#include "services/usermanager.h"

class DBS_CDatabase;

class RessourceUserHost final : public UserManagerHost
{
public:
    // The users database (not owned) saved by SaveUsersDatabase.
    explicit RessourceUserHost(DBS_CDatabase* _poUsersDatabase) : m_poUsersDatabase(_poUsersDatabase) {}

    void SaveUsersDatabase() override;
    void SetUserFolders(const UserInfo& _oUser) override;
    void SetDefaultUserFolders() override;
    void CopyUserFolders(const std::string& _sFrom, const std::string& _sTo) override;
    void RenameUserFolders(const UserInfo& _oBefore, const UserInfo& _oAfter, bool _bLogged) override;

private:
    DBS_CDatabase* m_poUsersDatabase;
};
