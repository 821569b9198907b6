#pragma once
// The handlers of the script standard library, one per script function, named after it. Shared
// by the two halves of the library and its registration table.
#include "scriptlib/scriptlib_binding.h"

#define STDLIB_HANDLER(name) void Script_##name(void* _pvUser, VM_CMemory* _poMemory, uint32_t _uiNumParams, \
                                                Net_CArgument* _doParams, Net_CArgument* _poResult)

// Parameter i of the call being handled, read as i32, f32, text or handle.
#define STDLIB_INT(i) ScriptLib_GetParam(_uiNumParams, _doParams, (i)).Get_i32Value()
#define STDLIB_FLOAT(i) ScriptLib_GetParam(_uiNumParams, _doParams, (i)).GetFloat()
#define STDLIB_TEXT(i) ScriptLib_GetParam(_uiNumParams, _doParams, (i)).GetString()
#define STDLIB_PARAM(i) ScriptLib_GetParam(_uiNumParams, _doParams, (i))

namespace StdLib
{
// Ends the process through the exit function of VM_CStandardLibrary::SetExitFunction.
void CallExit(int _iCode);

STDLIB_HANDLER(CompileScript);
STDLIB_HANDLER(DebugExit);
STDLIB_HANDLER(DebugCrashOnPurpose);
STDLIB_HANDLER(DebugAssertOnPurpose);
STDLIB_HANDLER(OpenWebBrowser);
STDLIB_HANDLER(strACPtoUTF8);
STDLIB_HANDLER(wstrlen);
STDLIB_HANDLER(wsubstring);
STDLIB_HANDLER(strlen);
STDLIB_HANDLER(strcmp);
STDLIB_HANDLER(strfind);
STDLIB_HANDLER(strReplaceAll);
STDLIB_HANDLER(strupr);
STDLIB_HANDLER(strlwr);
STDLIB_HANDLER(strtrim);
STDLIB_HANDLER(substring);
STDLIB_HANDLER(strcat);
STDLIB_HANDLER(ctoi);
STDLIB_HANDLER(ctoa);
STDLIB_HANDLER(itoc);
STDLIB_HANDLER(itoa);
STDLIB_HANDLER(itohex8);
STDLIB_HANDLER(atoi);
STDLIB_HANDLER(ftoa);
STDLIB_HANDLER(Formattedftoa);
STDLIB_HANDLER(itof);
STDLIB_HANDLER(ftoi);
STDLIB_HANDLER(ftoi_round);
STDLIB_HANDLER(ptoszx);
STDLIB_HANDLER(GetHMS);
STDLIB_HANDLER(GetLowerHMS);
STDLIB_HANDLER(RemoveWhiteSpace);
STDLIB_HANDLER(atof);
STDLIB_HANDLER(rand);
STDLIB_HANDLER(SetRandomSeed);
STDLIB_HANDLER(RestoreRandomSeed);
STDLIB_HANDLER(checkfilename);
STDLIB_HANDLER(GetBit);
STDLIB_HANDLER(SetBit);
STDLIB_HANDLER(GetFlagsUp);
STDLIB_HANDLER(GetFirstFlagUp);
STDLIB_HANDLER(abs);
STDLIB_HANDLER(fabs);
STDLIB_HANDLER(fmod);
STDLIB_HANDLER(cos);
STDLIB_HANDLER(sin);
STDLIB_HANDLER(tan);
STDLIB_HANDLER(acos);
STDLIB_HANDLER(asin);
STDLIB_HANDLER(atan);
STDLIB_HANDLER(sqrt);
STDLIB_HANDLER(pow);
STDLIB_HANDLER(exp);
STDLIB_HANDLER(log);
STDLIB_HANDLER(imin);
STDLIB_HANDLER(imax);
STDLIB_HANDLER(fmin);
STDLIB_HANDLER(fmax);
STDLIB_HANDLER(fclamp);
STDLIB_HANDLER(iclamp);
STDLIB_HANDLER(ceil);
STDLIB_HANDLER(floor);
STDLIB_HANDLER(fceil);
STDLIB_HANDLER(ffloor);
STDLIB_HANDLER(getratio);
STDLIB_HANDLER(getbetween);
STDLIB_HANDLER(getevolution);
STDLIB_HANDLER(MakeARGB);
STDLIB_HANDLER(MakeHexaARGB);
STDLIB_HANDLER(GetAlpha);
STDLIB_HANDLER(GetRed);
STDLIB_HANDLER(GetGreen);
STDLIB_HANDLER(GetBlue);
STDLIB_HANDLER(SetAlpha);
STDLIB_HANDLER(BlendARGB);
STDLIB_HANDLER(LogMemoryBlocks);
STDLIB_HANDLER(ClipboardCopyString);
STDLIB_HANDLER(ClipboardPasteString);
}
