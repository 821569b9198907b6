#pragma once
// The scripts' workshop functions "Steam_...": they rebuild the workshop list, read each item by
// index, select an item as the current mod, submit a local item, open the overlay on the
// workshop and ask whether a subscribed pack is ready. An index outside the list never fails: the
// function answers its default (0, "" or, for Steam_IsLocalWorkshopItemByIndex, 1).
#include "scriptlib/scriptlib_binding.h"

#include <span>

class VM_CMemory;
class cWorkshopHandle;

class WorkshopScriptLibrary
{
public:
    // The library works on this workshop list (not owned).
    explicit WorkshopScriptLibrary(cWorkshopHandle& _oHandle) : m_oHandle(_oHandle) {}
    static std::span<const ScriptLib_SFunction> GetScriptFunctions();
    int32_t RegisterScriptFunctions(VM_CMemory& _oMemory);
    cWorkshopHandle& Handle() { return m_oHandle; }

private:
    cWorkshopHandle& m_oHandle;
};
