#pragma once
// The script function "TryMatchRegex"(text, kind): checks a text against one of the named
// validation patterns and answers RegexTable::Match (1 passes, 0 does not match, -max too long,
// -min too short).
#include "foundation/regextable.h"
#include "scriptlib/scriptlib_binding.h"

#include <span>

// The function's name and handler; the handler takes the pattern table as its user pointer.
std::span<const ScriptLib_SFunction> Regex_GetScriptFunctions();

// Compiles the patterns into the table and binds "TryMatchRegex" on the script memory with the
// table as user pointer. The table must outlive the memory's use of the function. Returns the
// number of functions bound.
int32_t Regex_RegisterScriptFunctions(RegexTable& _oTable, VM_CMemory& _oMemory);
