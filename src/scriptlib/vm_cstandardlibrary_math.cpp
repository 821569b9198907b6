// The script standard library: math, random numbers, bits, colours and system functions.
#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/math_tool.h"
#include "foundation/mem_cmanager.h"
#include "foundation/random_cgenerator.h"
#include "platform/clipboard.h"
#include "platform/open_url.h"
#include "scriptlib/vm_cstandardlibrary.h"
#include "scriptlib/vm_cstandardlibrary_handlers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

namespace
{
uint32_t Channel(uint32_t _uiColour, int _iShift)
{
    return (_uiColour >> _iShift) & 0xFFu;
}

// One channel of BlendARGB: the channel bits masked in place, scaled to 0..1 by the mask's value.
uint32_t BlendChannel(uint32_t _uiUnder, uint32_t _uiOver, uint32_t _uiMask, float _fAlphaUnder, float _fAlphaOver,
                      float _fAlphaResult)
{
    const float fMask = static_cast<float>(_uiMask);
    const float fUnder = static_cast<float>(_uiUnder & _uiMask) / fMask;
    const float fOver = static_cast<float>(_uiOver & _uiMask) / fMask;
    const float fValue =
        (fUnder * _fAlphaUnder * (1.0f - _fAlphaOver) / _fAlphaResult + fOver * _fAlphaOver / _fAlphaResult) * 255.0f;
    return static_cast<uint32_t>(Math_iTruncateToInt(fValue)) & 0xFFu;
}
}

namespace StdLib
{
namespace
{
// The argument of acos and asin: a value outside -1..1 is reported and used as it is.
float CheckedCosineValue(float fValue)
{
    TWK_ASSERT_AS(2, fValue >= -1.0f, "fValue>=-1.0f", "Bad parameter.");
    TWK_ASSERT_AS(2, fValue <= 1.0f, "fValue<=1.0f", "Bad parameter.");
    return fValue;
}
}

// ---- System and debug ----

STDLIB_HANDLER(CompileScript)
{
    (void)STDLIB_INT(0); // no script compiler: the result stays empty
}

STDLIB_HANDLER(DebugExit)
{
    // Ends the process at once, without the application's shutdown; the log is flushed first so
    // the lines before the exit are kept.
    Log::Flush();
    CallExit(0);
}

STDLIB_HANDLER(DebugCrashOnPurpose) {}

STDLIB_HANDLER(DebugAssertOnPurpose) {}

STDLIB_HANDLER(OpenWebBrowser)
{
    // Only web addresses are opened, by the platform's opener with an argument vector; any other
    // text (a program, a file, a command) is refused.
    const std::string sUrl = STDLIB_TEXT(0);
    if (!Platform_IsWebUrl(sUrl))
    {
        TWK_ASSERT_AS(2, false, "Platform_IsWebUrl(szUrl)", "OpenWebBrowser: not a web address, ignored.");
        return;
    }
    (void)Platform_OpenUrl(sUrl);
}

STDLIB_HANDLER(LogMemoryBlocks)
{
    Mem_CManager::SaveMemorySumUp();
    _poResult->SetInt(0);
}

STDLIB_HANDLER(ClipboardCopyString)
{
    if (_uiNumParams != 1)
    {
        TWK_ASSERT_AS(2, false, "0", "Bad parameters");
        _poResult->SetFloat(0.0f);
        return;
    }
    _poResult->SetFloat(Platform_SetClipboardText(STDLIB_TEXT(0)) ? 1.0f : 0.0f);
}

STDLIB_HANDLER(ClipboardPasteString)
{
    std::string sText;
    (void)Platform_GetClipboardText(sText);
    _poResult->SetString(sText.c_str());
}

// ---- Random numbers ----

STDLIB_HANDLER(rand)
{
    const int32_t iMax = STDLIB_INT(0);
    TWK_ASSERT_AS(2, iMax > 0, "_doParams[0].Get_i32Value() > 0", "Bad parameter.");
    // 0 draws with the maximum 0xFFFFFFFF, which the generator reports and answers 0; a negative
    // count would give numbers outside 0..n-1 and answers 0 without a draw.
    if (iMax < 0)
    {
        _poResult->SetInt(0);
        return;
    }
    const uint32_t uiDraw = VM_CStandardLibrary::GetRandomGenerator().uiGetInt(static_cast<uint32_t>(iMax) - 1u);
    _poResult->SetInt(static_cast<int32_t>(uiDraw));
}

STDLIB_HANDLER(SetRandomSeed)
{
    const int32_t iSeed = STDLIB_INT(0);
    VM_CStandardLibrary::GetRandomGenerator().vSeed(iSeed);
}

STDLIB_HANDLER(RestoreRandomSeed)
{
    VM_CStandardLibrary::GetRandomGenerator().vRestorePreviousSeed();
}

// ---- Bits and flags ----

STDLIB_HANDLER(GetBit)
{
    const uint32_t uiValue = static_cast<uint32_t>(STDLIB_INT(0));
    const uint32_t uiBit = static_cast<uint32_t>(STDLIB_INT(1));
    _poResult->SetInt(Math_bTestBit(uiValue, uiBit) ? 1 : 0);
}

STDLIB_HANDLER(SetBit)
{
    uint32_t uiValue = static_cast<uint32_t>(STDLIB_INT(0));
    const uint32_t uiBit = static_cast<uint32_t>(STDLIB_INT(1));
    const int32_t iOn = STDLIB_INT(2);
    Math_SetBit(&uiValue, uiBit, iOn != 0);
    _poResult->SetInt(static_cast<int32_t>(uiValue));
}

STDLIB_HANDLER(GetFlagsUp)
{
    _poResult->SetInt(std::popcount(static_cast<uint32_t>(STDLIB_INT(0))));
}

STDLIB_HANDLER(GetFirstFlagUp)
{
    const uint32_t uiValue = static_cast<uint32_t>(STDLIB_INT(0));
    _poResult->SetInt(uiValue == 0 ? -1 : std::countr_zero(uiValue));
}

// ---- Math ----

STDLIB_HANDLER(abs)
{
    const int32_t iValue = STDLIB_INT(0);
    // -2147483648 stays itself (two's complement negation without overflow).
    _poResult->SetInt(iValue < 0 ? static_cast<int32_t>(0u - static_cast<uint32_t>(iValue)) : iValue);
}

STDLIB_HANDLER(fabs)
{
    _poResult->SetFloat(std::fabs(STDLIB_FLOAT(0)));
}

STDLIB_HANDLER(fmod)
{
    const float fValue = STDLIB_FLOAT(0);
    const float fModulo = STDLIB_FLOAT(1);
    TWK_ASSERT_AS(2, fModulo != 0.0f, "fModulo!=0", "Bad parameter.");
    _poResult->SetFloat(std::fmod(fValue, fModulo));
}

STDLIB_HANDLER(cos)
{
    _poResult->SetFloat(std::cos(STDLIB_FLOAT(0)));
}

STDLIB_HANDLER(sin)
{
    _poResult->SetFloat(std::sin(STDLIB_FLOAT(0)));
}

STDLIB_HANDLER(tan)
{
    _poResult->SetFloat(std::tan(STDLIB_FLOAT(0)));
}

STDLIB_HANDLER(acos)
{
    _poResult->SetFloat(std::acos(CheckedCosineValue(STDLIB_FLOAT(0))));
}

STDLIB_HANDLER(asin)
{
    _poResult->SetFloat(std::asin(CheckedCosineValue(STDLIB_FLOAT(0))));
}

STDLIB_HANDLER(atan)
{
    _poResult->SetFloat(std::atan(STDLIB_FLOAT(0)));
}

STDLIB_HANDLER(sqrt)
{
    _poResult->SetFloat(std::sqrt(STDLIB_FLOAT(0)));
}

STDLIB_HANDLER(pow)
{
    const float fBase = STDLIB_FLOAT(0);
    const int32_t iExponent = STDLIB_INT(1);
    _poResult->SetFloat(static_cast<float>(std::pow(static_cast<double>(fBase), iExponent)));
}

STDLIB_HANDLER(exp)
{
    _poResult->SetFloat(std::exp(STDLIB_FLOAT(0)));
}

STDLIB_HANDLER(log)
{
    _poResult->SetFloat(std::log(STDLIB_FLOAT(0)));
}

// Two parameters read in order, then compared.
STDLIB_HANDLER(imin)
{
    const int32_t iA = STDLIB_INT(0);
    _poResult->SetInt(std::min(iA, STDLIB_INT(1)));
}

STDLIB_HANDLER(imax)
{
    const int32_t iA = STDLIB_INT(0);
    _poResult->SetInt(std::max(iA, STDLIB_INT(1)));
}

STDLIB_HANDLER(fmin)
{
    const float fA = STDLIB_FLOAT(0);
    _poResult->SetFloat(std::min(fA, STDLIB_FLOAT(1)));
}

STDLIB_HANDLER(fmax)
{
    const float fA = STDLIB_FLOAT(0);
    _poResult->SetFloat(std::max(fA, STDLIB_FLOAT(1)));
}

// The larger of min and (the smaller of max and value): min wins when it exceeds max.
template <class T>
T ClampMinFirst(T _tValue, T _tMin, T _tMax)
{
    return std::max(_tMin, std::min(_tMax, _tValue));
}

STDLIB_HANDLER(fclamp)
{
    const float fValue = STDLIB_FLOAT(0);
    const float fMin = STDLIB_FLOAT(1);
    _poResult->SetFloat(ClampMinFirst(fValue, fMin, STDLIB_FLOAT(2)));
}

STDLIB_HANDLER(iclamp)
{
    const int32_t iValue = STDLIB_INT(0);
    const int32_t iMin = STDLIB_INT(1);
    _poResult->SetInt(ClampMinFirst(iValue, iMin, STDLIB_INT(2)));
}

STDLIB_HANDLER(ceil)
{
    _poResult->SetInt(Math_iTruncateToInt(std::ceil(STDLIB_FLOAT(0))));
}

STDLIB_HANDLER(floor)
{
    _poResult->SetInt(Math_iTruncateToInt(std::floor(STDLIB_FLOAT(0))));
}

STDLIB_HANDLER(fceil)
{
    _poResult->SetFloat(std::ceil(STDLIB_FLOAT(0)));
}

STDLIB_HANDLER(ffloor)
{
    _poResult->SetFloat(std::floor(STDLIB_FLOAT(0)));
}

STDLIB_HANDLER(getratio)
{
    const float fValue = STDLIB_FLOAT(0);
    const float fMin = STDLIB_FLOAT(1);
    const float fMax = STDLIB_FLOAT(2);
    _poResult->SetFloat(Math_fLinearStep(fValue, fMin, fMax));
}

STDLIB_HANDLER(getbetween)
{
    const float fBetween = STDLIB_FLOAT(0);
    const float fA = STDLIB_FLOAT(1);
    const float fB = STDLIB_FLOAT(2);
    _poResult->SetFloat(Math_fLerp(fBetween, fA, fB));
}

STDLIB_HANDLER(getevolution)
{
    const float fFrom = STDLIB_FLOAT(0);
    const float fTo = STDLIB_FLOAT(1);
    const float fDuration = STDLIB_FLOAT(2);
    const float fTime = STDLIB_FLOAT(3);
    if (fDuration > 0.0f)
    {
        const float fClamped = std::max(0.0f, std::min(fDuration, fTime));
        _poResult->SetFloat(fFrom + (fTo - fFrom) * fClamped / fDuration);
    }
    else
        _poResult->SetFloat(fTo);
}

// ---- Colours ----

STDLIB_HANDLER(MakeARGB)
{
    const uint32_t uiA = static_cast<uint32_t>(STDLIB_INT(0));
    const uint32_t uiR = static_cast<uint32_t>(STDLIB_INT(1));
    const uint32_t uiG = static_cast<uint32_t>(STDLIB_INT(2));
    const uint32_t uiB = static_cast<uint32_t>(STDLIB_INT(3));
    _poResult->SetInt(static_cast<int32_t>(Math_iPackColor(uiA, uiR, uiG, uiB)));
}

STDLIB_HANDLER(MakeHexaARGB)
{
    _poResult->SetInt(static_cast<int32_t>(Math_iHexToColor(STDLIB_TEXT(0))));
}

STDLIB_HANDLER(GetAlpha)
{
    _poResult->SetInt(static_cast<int32_t>(Channel(static_cast<uint32_t>(STDLIB_INT(0)), 24)));
}

STDLIB_HANDLER(GetRed)
{
    _poResult->SetInt(static_cast<int32_t>(Channel(static_cast<uint32_t>(STDLIB_INT(0)), 16)));
}

STDLIB_HANDLER(GetGreen)
{
    _poResult->SetInt(static_cast<int32_t>(Channel(static_cast<uint32_t>(STDLIB_INT(0)), 8)));
}

STDLIB_HANDLER(GetBlue)
{
    _poResult->SetInt(static_cast<int32_t>(Channel(static_cast<uint32_t>(STDLIB_INT(0)), 0)));
}

STDLIB_HANDLER(SetAlpha)
{
    const uint32_t uiColour = static_cast<uint32_t>(STDLIB_INT(0));
    const uint32_t uiAlpha = static_cast<uint32_t>(STDLIB_INT(1));
    _poResult->SetInt(static_cast<int32_t>((uiAlpha << 24) | (uiColour & 0x00FFFFFFu)));
}

STDLIB_HANDLER(BlendARGB)
{
    const uint32_t uiUnder = static_cast<uint32_t>(STDLIB_INT(0));
    const uint32_t uiOver = static_cast<uint32_t>(STDLIB_INT(1));
    constexpr float ALPHA_MASK = 4278190080.0f; // 0xFF000000
    const float fAlphaUnder = static_cast<float>(uiUnder & 0xFF000000u) / ALPHA_MASK;
    const float fAlphaOver = static_cast<float>(uiOver & 0xFF000000u) / ALPHA_MASK;
    const float fAlphaResult = 1.0f - (1.0f - fAlphaUnder) * (1.0f - fAlphaOver);
    if (!(fAlphaResult > 0.0f))
    {
        _poResult->SetInt(0);
        return;
    }
    const uint32_t uiRed = BlendChannel(uiUnder, uiOver, 0x00FF0000u, fAlphaUnder, fAlphaOver, fAlphaResult);
    const uint32_t uiGreen = BlendChannel(uiUnder, uiOver, 0x0000FF00u, fAlphaUnder, fAlphaOver, fAlphaResult);
    const uint32_t uiBlue = BlendChannel(uiUnder, uiOver, 0x000000FFu, fAlphaUnder, fAlphaOver, fAlphaResult);
    const uint32_t uiAlpha = static_cast<uint32_t>(Math_iTruncateToInt(fAlphaResult * 255.0f)) & 0xFFu;
    _poResult->SetInt(static_cast<int32_t>((uiAlpha << 24) | (uiRed << 16) | (uiGreen << 8) | uiBlue));
}
}
