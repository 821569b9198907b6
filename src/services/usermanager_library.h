#pragma once
// The scripts' user functions "UserManager_...": each forwards to the user manager's instance
// (none: the failure answer, 0 or ""). A user travels as a script record of seven members
// (id, login, mail, key, flags, extra, guest) passed as a dynamic value; the record must be a
// live block of the script memory with room for its members, any other value counts as a null
// record (reads give 0, fills fill nothing).
#include "scriptlib/scriptlib_binding.h"

#include <span>

class VM_CMemory;

namespace UserManagerLibrary
{
std::span<const ScriptLib_SFunction> GetScriptFunctions();
// Binds every function (the names the program declares); returns the number bound.
int32_t RegisterScriptFunctions(VM_CMemory& _oMemory);
}  // namespace UserManagerLibrary
