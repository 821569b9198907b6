#pragma once
// What the script libraries share to bind their native handlers into the script machine: the
// handler signature, a table of (name, handler) pairs and the loop that links a table by name.
#include "net/net_cargument.h"
#include "script/vm_cexternalfunction.h"

#include <cstdint>
#include <span>

// A native handler of an external script function. It reads its parameters in declaration order
// and sets at most one result.
using ScriptLib_FnHandler = VM_FnExternalCallback;

struct ScriptLib_SFunction
{
    const char* m_szName;
    ScriptLib_FnHandler m_pfnHandler;
};

// Binds every function of the table on the script memory, the same user pointer for all. A name
// the program does not declare is reported by the memory and skipped. Returns the number bound.
int32_t ScriptLib_LinkFunctions(VM_CMemory& _oMemory, void* _pvUser, std::span<const ScriptLib_SFunction> _aoFunctions);

// Parameter i of a call. A script that passes fewer parameters than the function declares gets
// the missing ones as untyped values (0, 0.0, the empty text), with a report, never a read past
// the parameters it passed.
const Net_CArgument& ScriptLib_GetParam(uint32_t _uiNumParams, const Net_CArgument* _poParams, uint32_t _uiIndex);
