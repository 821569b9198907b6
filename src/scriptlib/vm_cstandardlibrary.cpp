#include "scriptlib/vm_cstandardlibrary.h"

#include "foundation/random_cgenerator.h"
#include "script/vm_cmemory.h"
#include "script/vm_cparser.h"
#include "scriptlib/vm_cstandardlibrary_handlers.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>

namespace
{
constexpr ScriptLib_SFunction s_aoFunctions[] = {
    {"CompileScript", StdLib::Script_CompileScript},
    {"DebugExit", StdLib::Script_DebugExit},
    {"DebugCrashOnPurpose", StdLib::Script_DebugCrashOnPurpose},
    {"DebugAssertOnPurpose", StdLib::Script_DebugAssertOnPurpose},
    {"OpenWebBrowser", StdLib::Script_OpenWebBrowser},
    {"strACPtoUTF8", StdLib::Script_strACPtoUTF8},
    {"wstrlen", StdLib::Script_wstrlen},
    {"wsubstring", StdLib::Script_wsubstring},
    {"strlen", StdLib::Script_strlen},
    {"strcmp", StdLib::Script_strcmp},
    {"strfind", StdLib::Script_strfind},
    {"strReplaceAll", StdLib::Script_strReplaceAll},
    {"strupr", StdLib::Script_strupr},
    {"strlwr", StdLib::Script_strlwr},
    {"strtrim", StdLib::Script_strtrim},
    {"substring", StdLib::Script_substring},
    {"strcat", StdLib::Script_strcat},
    {"ctoi", StdLib::Script_ctoi},
    {"ctoa", StdLib::Script_ctoa},
    {"itoc", StdLib::Script_itoc},
    {"itoa", StdLib::Script_itoa},
    {"itohex8", StdLib::Script_itohex8},
    {"atoi", StdLib::Script_atoi},
    {"ftoa", StdLib::Script_ftoa},
    {"Formattedftoa", StdLib::Script_Formattedftoa},
    {"itof", StdLib::Script_itof},
    {"ftoi", StdLib::Script_ftoi},
    {"ftoi_round", StdLib::Script_ftoi_round},
    {"ptoszx", StdLib::Script_ptoszx},
    {"GetHMS", StdLib::Script_GetHMS},
    {"GetLowerHMS", StdLib::Script_GetLowerHMS},
    {"RemoveWhiteSpace", StdLib::Script_RemoveWhiteSpace},
    {"atof", StdLib::Script_atof},
    {"rand", StdLib::Script_rand},
    {"SetRandomSeed", StdLib::Script_SetRandomSeed},
    {"RestoreRandomSeed", StdLib::Script_RestoreRandomSeed},
    {"checkfilename", StdLib::Script_checkfilename},
    {"GetBit", StdLib::Script_GetBit},
    {"SetBit", StdLib::Script_SetBit},
    {"GetFlagsUp", StdLib::Script_GetFlagsUp},
    {"GetFirstFlagUp", StdLib::Script_GetFirstFlagUp},
    {"abs", StdLib::Script_abs},
    {"fabs", StdLib::Script_fabs},
    {"fmod", StdLib::Script_fmod},
    {"cos", StdLib::Script_cos},
    {"sin", StdLib::Script_sin},
    {"tan", StdLib::Script_tan},
    {"acos", StdLib::Script_acos},
    {"asin", StdLib::Script_asin},
    {"atan", StdLib::Script_atan},
    {"sqrt", StdLib::Script_sqrt},
    {"pow", StdLib::Script_pow},
    {"exp", StdLib::Script_exp},
    {"log", StdLib::Script_log},
    {"imin", StdLib::Script_imin},
    {"imax", StdLib::Script_imax},
    {"fmin", StdLib::Script_fmin},
    {"fmax", StdLib::Script_fmax},
    {"fclamp", StdLib::Script_fclamp},
    {"iclamp", StdLib::Script_iclamp},
    {"ceil", StdLib::Script_ceil},
    {"floor", StdLib::Script_floor},
    {"fceil", StdLib::Script_fceil},
    {"ffloor", StdLib::Script_ffloor},
    {"getratio", StdLib::Script_getratio},
    {"getbetween", StdLib::Script_getbetween},
    {"getevolution", StdLib::Script_getevolution},
    {"MakeARGB", StdLib::Script_MakeARGB},
    {"MakeHexaARGB", StdLib::Script_MakeHexaARGB},
    {"GetAlpha", StdLib::Script_GetAlpha},
    {"GetRed", StdLib::Script_GetRed},
    {"GetGreen", StdLib::Script_GetGreen},
    {"GetBlue", StdLib::Script_GetBlue},
    {"SetAlpha", StdLib::Script_SetAlpha},
    {"BlendARGB", StdLib::Script_BlendARGB},
    {"LogMemoryBlocks", StdLib::Script_LogMemoryBlocks},
    {"ClipboardCopyString", StdLib::Script_ClipboardCopyString},
    {"ClipboardPasteString", StdLib::Script_ClipboardPasteString},
};
static_assert(std::size(s_aoFunctions) == VM_CStandardLibrary::NUM_FUNCTIONS);

std::mutex s_oRandomLock;
std::unique_ptr<Random_CMersenneTwister> s_poRandom;

std::atomic<VM_CStandardLibrary::FnExit> s_pfnExit{nullptr};
}

int32_t VM_CStandardLibrary::RegisterScriptFunctions(VM_CParser* _poHost)
{
    m_poHost = _poHost;
    VM_CMemory* poMemory = _poHost ? _poHost->m_fn_poGetMemory() : nullptr;
    return poMemory ? RegisterScriptFunctions(*poMemory) : 0;
}

int32_t VM_CStandardLibrary::RegisterScriptFunctions(VM_CMemory& _oMemory)
{
    return ScriptLib_LinkFunctions(_oMemory, this, GetScriptFunctions());
}

std::span<const ScriptLib_SFunction> VM_CStandardLibrary::GetScriptFunctions()
{
    return s_aoFunctions;
}

Random_CMersenneTwister& VM_CStandardLibrary::GetRandomGenerator()
{
    std::lock_guard<std::mutex> guard(s_oRandomLock);
    if (!s_poRandom)
    {
        s_poRandom = std::make_unique<Random_CMersenneTwister>(
            static_cast<int32_t>(static_cast<uint32_t>(std::time(nullptr))));
        s_poRandom->vSetPreviousSeed(0);
    }
    return *s_poRandom;
}

void VM_CStandardLibrary::ResetRandomGeneratorForTests()
{
    std::lock_guard<std::mutex> guard(s_oRandomLock);
    s_poRandom.reset();
}

VM_CStandardLibrary::FnExit VM_CStandardLibrary::SetExitFunction(FnExit _pfnExit)
{
    return s_pfnExit.exchange(_pfnExit);
}

namespace StdLib
{
void CallExit(int _iCode)
{
    const VM_CStandardLibrary::FnExit pfnExit = s_pfnExit.load();
    if (pfnExit)
        pfnExit(_iCode);
    else
        std::exit(_iCode);
}
}
