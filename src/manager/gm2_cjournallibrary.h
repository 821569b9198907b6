#pragma once
// The journal's script functions ("Journal_BuildJournal", "Journal_Get..."): the GUI scripts of
// the journal page read the current game manager's journal through them. With no current
// manager (gm2_gamelinks.h) or a manager without a journal (multiplayer, track, or a journal
// process not built yet) a getter answers the empty text or 0 and the build does nothing.
//
// Bound once per program run: the first journal process built calls BindOnce with the script
// memory; later calls bind nothing. GM2_CJournalLibrary::Register binds the same ten names in
// the same order against a given library object whenever it is called.
#include "scriptlib/scriptlib_binding.h"

#include <cstdint>
#include <span>

class VM_CMemory;
class GM2_IJournal;

class GM2_CJournalLibrary
{
public:
    // The journal the functions work on: the current manager's, or null.
    GM2_IJournal* GetJournal() const;

    // The ten functions in binding order.
    static std::span<const ScriptLib_SFunction> GetFunctions();
    // Binds the ten functions against _poLibrary; returns the number bound.
    static int32_t Register(VM_CMemory& _oMemory, GM2_CJournalLibrary* _poLibrary);
    // The first call of a run binds against the run's one library object; later calls bind
    // nothing and answer 0.
    static int32_t BindOnce(VM_CMemory& _oMemory);
    static bool IsBound();
    // Test hook: the next BindOnce binds again.
    static void ResetForTests();
};
