// The script standard library: text, conversion and duration functions.
#include "foundation/cassert.h"
#include "foundation/codepage.h"
#include "foundation/math_tool.h"
#include "foundation/strings.h"
#include "platform/text_codec.h"
#include "script/vm_handleregistry.h"
#include "scriptlib/vm_cstandardlibrary.h"
#include "scriptlib/vm_cstandardlibrary_handlers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace
{
void SetText(Net_CArgument* _poResult, const std::string& _sText)
{
    _poResult->SetString(_sText.c_str());
}

// A byte or UTF-16 position as a script integer (texts never reach 2 GiB, the cap only guards).
int32_t ToScriptInt(size_t _uiValue)
{
    return _uiValue > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(_uiValue);
}

// The part of a text of _uiLength units that substring and wsubstring take: nothing for a
// negative start (reported), _iCount units from the start or all units to the end when fewer
// remain or the count is negative (reported). _bStartTooBig is set when the start lies past the
// end: the caller keeps the whole text then.
struct SRange
{
    size_t m_uiStart = 0;
    size_t m_uiCount = 0;
    bool m_bWhole = false;
};

SRange SubRange(size_t _uiLength, int32_t _iStart, int32_t _iCount, const char* _szCountMessage,
                const char* _szStartMessage)
{
    TWK_ASSERT_AS(2, _iCount >= 0, "iNum >= 0", _szCountMessage);
    SRange oRange;
    if (_iStart < 0)
    {
        TWK_ASSERT_AS(2, false, "iStart >= 0", _szStartMessage);
        return oRange;
    }
    const size_t uiStart = static_cast<size_t>(_iStart);
    if (uiStart > _uiLength)
    {
        oRange.m_bWhole = true;
        return oRange;
    }
    oRange.m_uiStart = uiStart;
    const size_t uiLeft = _uiLength - uiStart;
    oRange.m_uiCount = _iCount < 0 ? uiLeft : std::min(uiLeft, static_cast<size_t>(_iCount));
    return oRange;
}

// Duration text of t seconds (see GetHMS and GetLowerHMS), all arithmetic in float.
std::string DurationText(float _fSeconds, bool _bRound)
{
    int32_t iHours = Math_iTruncateToInt(_fSeconds / 3600.0f);
    const float fRest = std::fmod(_fSeconds, 3600.0f);
    int32_t iMinutes = Math_iTruncateToInt(fRest / 60.0f);
    const float fSeconds = std::fmod(fRest, 60.0f);
    int32_t iSeconds = Math_iTruncateToInt(_bRound ? fSeconds + 0.5f : fSeconds);
    // Hours are shown up to 999; capping before the carry keeps the increment in range.
    if (iHours > 999)
        iHours = 1000;
    if (iSeconds == 60)
    {
        iSeconds = 0;
        ++iMinutes;
    }
    if (iMinutes == 60)
    {
        iMinutes = 0;
        ++iHours;
    }
    if (iHours > 999)
        iHours = 999;
    if (iHours >= 1)
        return String_Printf("%ih%02i'%02i\"", iHours, iMinutes, iSeconds);
    if (iMinutes > 0)
        return String_Printf("%i'%02i''", iMinutes, iSeconds);
    return String_Printf("%i''", iSeconds);
}
}

namespace StdLib
{
// ---- Texts ----

STDLIB_HANDLER(strACPtoUTF8)
{
    SetText(_poResult, CodePage_ToString(CODEPAGE_UTF8, CodePage_ToWString(CODEPAGE_ACP, STDLIB_TEXT(0))));
}

STDLIB_HANDLER(wstrlen)
{
    _poResult->SetInt(ToScriptInt(Platform_Utf8ToUtf16(STDLIB_TEXT(0)).size()));
}

STDLIB_HANDLER(wsubstring)
{
    const char* szText = STDLIB_TEXT(0);
    const int32_t iStart = STDLIB_INT(1);
    const int32_t iCount = STDLIB_INT(2);
    const std::u16string sWide = Platform_Utf8ToUtf16(szText);
    const SRange oRange =
        SubRange(sWide.size(), iStart, iCount, "error in wsubstring", "Negative starting value in wsubstring");
    if (oRange.m_bWhole)
        SetText(_poResult, Platform_Utf16ToUtf8(sWide));
    else
        SetText(_poResult, Platform_Utf16ToUtf8(std::u16string_view(sWide).substr(oRange.m_uiStart, oRange.m_uiCount)));
}

STDLIB_HANDLER(strlen)
{
    _poResult->SetInt(ToScriptInt(std::strlen(STDLIB_TEXT(0))));
}

STDLIB_HANDLER(strcmp)
{
    const int iOrder = std::strcmp(STDLIB_TEXT(0), STDLIB_TEXT(1)); // bytes compared as unsigned
    _poResult->SetInt(iOrder < 0 ? -1 : (iOrder > 0 ? 1 : 0));
}

STDLIB_HANDLER(strfind)
{
    const std::string_view sText = STDLIB_TEXT(0);
    const size_t uiAt = sText.find(STDLIB_TEXT(1));
    _poResult->SetInt(uiAt == std::string_view::npos ? -1 : ToScriptInt(uiAt));
}

STDLIB_HANDLER(strReplaceAll)
{
    std::string sText = STDLIB_TEXT(0);
    const std::string sSearch = STDLIB_TEXT(1);
    const std::string sReplacement = STDLIB_TEXT(2);
    // Inserted text is never searched again; an empty search text leaves the text as it is.
    String_ReplaceAll(sText, sSearch, sReplacement);
    SetText(_poResult, sText);
}

STDLIB_HANDLER(strupr)
{
    SetText(_poResult, Platform_Utf16ToUtf8(Platform_ToUpperUtf16(Platform_Utf8ToUtf16(STDLIB_TEXT(0)))));
}

STDLIB_HANDLER(strlwr)
{
    SetText(_poResult, Platform_Utf16ToUtf8(Platform_ToLowerUtf16(Platform_Utf8ToUtf16(STDLIB_TEXT(0)))));
}

STDLIB_HANDLER(strtrim)
{
    const std::string_view sText = STDLIB_TEXT(0);
    const size_t uiFirst = sText.find_first_not_of(' ');
    if (uiFirst == std::string_view::npos)
        SetText(_poResult, std::string());
    else
        SetText(_poResult, std::string(sText.substr(uiFirst, sText.find_last_not_of(' ') - uiFirst + 1)));
}

STDLIB_HANDLER(substring)
{
    const std::string_view sText = STDLIB_TEXT(0);
    const int32_t iStart = STDLIB_INT(1);
    const int32_t iCount = STDLIB_INT(2);
    const SRange oRange =
        SubRange(sText.size(), iStart, iCount, "error in substring", "Negative starting value in substring");
    if (oRange.m_bWhole)
    {
        TWK_ASSERT_AS(2, false, "0", "Starting value too big in substring");
        SetText(_poResult, std::string(sText));
    }
    else
        SetText(_poResult, std::string(sText.substr(oRange.m_uiStart, oRange.m_uiCount)));
}

STDLIB_HANDLER(strcat)
{
    std::string sText = STDLIB_TEXT(0);
    sText += STDLIB_TEXT(1);
    SetText(_poResult, sText);
}

STDLIB_HANDLER(RemoveWhiteSpace)
{
    std::string sKept;
    for (const char* pc = STDLIB_TEXT(0); *pc && sKept.size() < static_cast<size_t>(VM_CStandardLibrary::REMOVE_WHITE_SPACE_MAX); ++pc)
        if (static_cast<unsigned char>(*pc) > 0x20)
            sKept += *pc;
    SetText(_poResult, sKept);
}

STDLIB_HANDLER(checkfilename)
{
    _poResult->SetInt(std::strpbrk(STDLIB_TEXT(0), "\"*/:<>?\\|") == nullptr ? 1 : 0);
}

// ---- Conversions ----

STDLIB_HANDLER(ctoi)
{
    _poResult->SetInt(STDLIB_INT(0));
}

STDLIB_HANDLER(itoc)
{
    _poResult->SetInt(STDLIB_INT(0));
}

STDLIB_HANDLER(ctoa)
{
    const uintptr_t uiAddress = reinterpret_cast<uintptr_t>(STDLIB_PARAM(0).GetDynamic());
    SetText(_poResult, String_Printf("0x%x", static_cast<uint32_t>(uiAddress & 0xFFFFFFFFu)));
}

STDLIB_HANDLER(itoa)
{
    SetText(_poResult, String_Printf("%d", STDLIB_INT(0)));
}

STDLIB_HANDLER(itohex8)
{
    SetText(_poResult, String_Printf("%02X", static_cast<uint32_t>(STDLIB_INT(0)) & 0xFFu));
}

STDLIB_HANDLER(atoi)
{
    // C atoi, saturated to the int32 range instead of overflowing.
    const long long llValue = std::strtoll(STDLIB_TEXT(0), nullptr, 10);
    _poResult->SetInt(llValue > INT32_MAX ? INT32_MAX : (llValue < INT32_MIN ? INT32_MIN : static_cast<int32_t>(llValue)));
}

STDLIB_HANDLER(atof)
{
    _poResult->SetFloat(static_cast<float>(std::strtod(STDLIB_TEXT(0), nullptr)));
}

STDLIB_HANDLER(ftoa)
{
    SetText(_poResult, String_Printf("%5.5f", static_cast<double>(STDLIB_FLOAT(0))));
}

STDLIB_HANDLER(Formattedftoa)
{
    const float fValue = STDLIB_FLOAT(0);
    int32_t iWidth = STDLIB_INT(1);
    int32_t iPrecision = STDLIB_INT(2);
    constexpr int32_t MAX = VM_CStandardLibrary::FORMAT_MAX_DIGITS;
    TWK_ASSERT_AS(2, iWidth >= 0, "_doParams[1].Get_i32Value()>=0", "Bad parameter.");
    TWK_ASSERT_AS(2, iPrecision >= 0, "_doParams[2].Get_i32Value()>=0", "Bad parameter.");
    TWK_ASSERT_AS(2, iWidth <= MAX, "_doParams[1].Get_i32Value()<=20", "Bad parameter.");
    TWK_ASSERT_AS(2, iPrecision <= MAX, "_doParams[2].Get_i32Value()<=20", "Bad parameter.");
    // Out-of-range width and precision are reported, then brought into 0..20.
    iWidth = std::clamp(iWidth, 0, MAX);
    iPrecision = std::clamp(iPrecision, 0, MAX);
    if (iPrecision == 0)
        SetText(_poResult, String_Printf("%d", Math_iTruncateToInt(fValue)));
    else
        SetText(_poResult, String_Printf("%*.*f", iWidth, iPrecision, static_cast<double>(fValue)));
}

STDLIB_HANDLER(itof)
{
    _poResult->SetFloat(static_cast<float>(STDLIB_INT(0)));
}

STDLIB_HANDLER(ftoi)
{
    _poResult->SetInt(Math_iTruncateToInt(STDLIB_FLOAT(0)));
}

STDLIB_HANDLER(ftoi_round)
{
    const float fValue = STDLIB_FLOAT(0);
    _poResult->SetInt(Math_iTruncateToInt(fValue < 0.0f ? std::ceil(fValue - 0.5f) : std::floor(fValue + 0.5f)));
}

STDLIB_HANDLER(ptoszx)
{
    // Only texts that native code registered as script-visible are read; any other handle would
    // let a script read memory at an address of its choosing.
    const char* szText = VM_HandleRegistry::GetAs<const char>(STDLIB_PARAM(0), VM_EHANDLE_Text);
    TWK_ASSERT_AS(2, szText != nullptr, "VM_HandleRegistry::IsLive(p, VM_EHANDLE_Text)", "ptoszx: not a known text");
    SetText(_poResult, szText ? std::string(szText) : std::string());
}

// ---- Durations ----

STDLIB_HANDLER(GetHMS)
{
    SetText(_poResult, DurationText(STDLIB_FLOAT(0), true));
}

STDLIB_HANDLER(GetLowerHMS)
{
    SetText(_poResult, DurationText(STDLIB_FLOAT(0), false));
}
}
