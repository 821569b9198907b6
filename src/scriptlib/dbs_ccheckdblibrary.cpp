#include "scriptlib/dbs_ccheckdblibrary.h"

#include "database/databasecheck.h"
#include "database/dbs_cdatabase.h"
#include "database/dbs_cmanager.h"
#include "script/vm_cmemory.h"

#include <cstring>

namespace
{
// Index of the server database among the standing databases.
constexpr int32_t SERVER_DATABASE_INDEX = 3;

DBS_CCheckDbLibrary& Self(void* _pvUser)
{
    return *static_cast<DBS_CCheckDbLibrary*>(_pvUser);
}

void Fn_CheckDb(void* _pvUser, VM_CMemory*, uint32_t _uiNumParams, Net_CArgument* _poParams, Net_CArgument* _poResult)
{
    const bool official = ScriptLib_GetParam(_uiNumParams, _poParams, 0).Get_i32Value() != 0;
    _poResult->SetInt(Self(_pvUser).CheckDb(official) ? 1 : 0);
}

void Fn_MustCheckDb(void*, VM_CMemory*, uint32_t, Net_CArgument*, Net_CArgument* _poResult)
{
    _poResult->SetInt(1);
}

constexpr ScriptLib_SFunction s_aoFunctions[] = {
    {"CheckDb", Fn_CheckDb},
    {"MustCheckDb_CreateGame", Fn_MustCheckDb},
    {"MustCheckDb_SubmitMod", Fn_MustCheckDb},
};
}  // namespace

int32_t DBS_CCheckDbLibrary::Register(VM_CMemory& _oMemory, DBS_CManager& _oManager)
{
    m_poManager = &_oManager;
    return ScriptLib_LinkFunctions(_oMemory, this, GetScriptFunctions());
}

std::span<const ScriptLib_SFunction> DBS_CCheckDbLibrary::GetScriptFunctions()
{
    return s_aoFunctions;
}

DBS_CDatabase* DBS_CCheckDbLibrary::GetServerDatabase() const
{
    // The slot is looked at only when it exists; an empty one is reported by the manager.
    if (!m_poManager || m_poManager->GetNumAllocatedDatabases() < SERVER_DATABASE_INDEX)
        return nullptr;
    DBS_CDatabase* database = m_poManager->GetDatabase(SERVER_DATABASE_INDEX);
    return database && std::strcmp(database->GetName(), DBS_DATABASE_SERVER) == 0 ? database : nullptr;
}

bool DBS_CCheckDbLibrary::CheckDb(bool _bOfficial)
{
    // The official check loads its own database; the server database is not looked at.
    return DatabaseCheck_RunCheckDb(m_poManager, _bOfficial, _bOfficial ? nullptr : GetServerDatabase(), m_poFolders);
}
