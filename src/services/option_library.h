#pragma once
// The scripts' option functions "OptionLibrary_..." and the hardware queries of the options
// screen, each forwarding to the options manager's instance. An id the catalogue does not know
// reads as 0 (after a report) and sets nothing; the resolutions come back as a new block of the
// script memory (the count, then width and height of each mode) handed over as a dynamic value.
#include "scriptlib/scriptlib_binding.h"

#include <span>

class VM_CMemory;

namespace OptionLibrary
{
std::span<const ScriptLib_SFunction> GetScriptFunctions();
int32_t RegisterScriptFunctions(VM_CMemory& _oMemory);
}  // namespace OptionLibrary
