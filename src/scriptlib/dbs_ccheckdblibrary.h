#pragma once
// The script functions of the database and mod check:
//   CheckDb (official)        runs the check (DatabaseCheck_RunCheckDb) on the official release
//                             database file when the argument is non-zero, else on the server
//                             database of the manager ("DATABASE_SERVER"); 1 when it passed, else 0
//   MustCheckDb_CreateGame    1: the check runs when a new game is created
//   MustCheckDb_SubmitMod     1: the check runs when a mod is submitted
#include "scriptlib/scriptlib_binding.h"

#include <cstdint>
#include <span>

class DBS_CDatabase;
class DBS_CManager;
class FolderProvider;
class VM_CMemory;

class DBS_CCheckDbLibrary
{
public:
    static constexpr int32_t NUM_FUNCTIONS = 3;

    // Keeps the manager and binds the functions on the memory, this object as user pointer.
    // Returns the number bound.
    int32_t Register(VM_CMemory& _oMemory, DBS_CManager& _oManager);
    static std::span<const ScriptLib_SFunction> GetScriptFunctions();

    DBS_CManager* GetManager() const { return m_poManager; }
    // Where the check finds its folders; null (the default): the installed folder provider.
    void SetFolderProvider(const FolderProvider* _poFolders) { m_poFolders = _poFolders; }
    const FolderProvider* GetFolderProvider() const { return m_poFolders; }

    // The check itself, as the script function runs it.
    bool CheckDb(bool _bOfficial);
    // The manager's server database: the standing database of its index, when it bears the
    // server database's name; null otherwise.
    DBS_CDatabase* GetServerDatabase() const;

private:
    DBS_CManager* m_poManager = nullptr;
    const FolderProvider* m_poFolders = nullptr;
};
