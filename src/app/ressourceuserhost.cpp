#include "app/ressourceuserhost.h"

#include "app/ressourcemanager.h"

void RessourceUserHost::SaveUsersDatabase()
{
    if (RessourceManager* manager = RessourceManager::GetInstance(); manager && m_poUsersDatabase)
        manager->SaveUsersDatabase(*m_poUsersDatabase);
}

void RessourceUserHost::SetUserFolders(const UserInfo& _oUser)
{
    if (RessourceManager* manager = RessourceManager::GetInstance())
        manager->SelectUser(_oUser.strLogin);
}

void RessourceUserHost::SetDefaultUserFolders()
{
    if (RessourceManager* manager = RessourceManager::GetInstance())
        manager->SelectDefaultUser();
}

void RessourceUserHost::CopyUserFolders(const std::string& _sFrom, const std::string& _sTo)
{
    if (RessourceManager* manager = RessourceManager::GetInstance())
        manager->CopyUserFolders(_sFrom, _sTo);
}

void RessourceUserHost::RenameUserFolders(const UserInfo& _oBefore, const UserInfo& _oAfter, bool _bLogged)
{
    if (_oBefore.strLogin == _oAfter.strLogin)
        return;
    if (RessourceManager* manager = RessourceManager::GetInstance())
        manager->RenameUser(_oBefore.strLogin, _oAfter.strLogin, _bLogged);
}
