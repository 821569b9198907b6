#include "platform/text_codec.h"

#include <iconv.h>
#include <wctype.h>

#include <atomic>
#include <bit>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Units the code point takes in UTF-16 (an invalid one is written as U+FFFD, one unit).
size_t Utf16Units(char32_t c) { return (c >= 0x10000 && c <= 0x10FFFF) ? 2 : 1; }

// Writes the UTF-16 form of c at out (room for Utf16Units(c) units).
void PutUtf16(char32_t c, char16_t* out)
{
    if (c > 0x10FFFF || IsSurrogate(c))
        c = kReplacement;
    if (c >= 0x10000)
    {
        c -= 0x10000;
        out[0] = static_cast<char16_t>(0xD800 + (c >> 10));
        out[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
    else
        out[0] = static_cast<char16_t>(c);
}

// Decodes the code point at text[pos] of a UTF-16 text; an unpaired surrogate gives U+FFFD.
char32_t Utf16DecodeNext(std::u16string_view text, size_t& pos)
{
    const char32_t unit = text[pos++];
    if (unit >= 0xD800 && unit <= 0xDBFF && pos < text.size() && text[pos] >= 0xDC00 && text[pos] <= 0xDFFF)
        return 0x10000 + ((unit - 0xD800) << 10) + (text[pos++] - 0xDC00);
    return IsSurrogate(unit) ? kReplacement : unit;
}

size_t Utf8Units(char32_t c)
{
    if (c > 0x10FFFF || IsSurrogate(c))
        c = kReplacement;
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

void PutUtf8(char32_t c, char* out)
{
    if (c > 0x10FFFF || IsSurrogate(c))
        c = kReplacement;
    if (c < 0x80)
        out[0] = static_cast<char>(c);
    else if (c < 0x800)
    {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out[0] = static_cast<char>(0xF0 | (c >> 18));
        out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[3] = static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Appends whole code points to a buffer: stops writing at the first one that does not fit,
// but keeps counting the length the whole text needs.
template <typename Unit>
struct BufferWriter
{
    Unit* pBuffer;
    size_t uiCapacity;
    size_t uiNeeded = 0;
    bool bFull = false;

    void Put(char32_t c)
    {
        const size_t units = sizeof(Unit) == 1 ? Utf8Units(c) : Utf16Units(c);
        if (!bFull && uiNeeded + units <= uiCapacity)
        {
            if constexpr (sizeof(Unit) == 1)
                PutUtf8(c, pBuffer + uiNeeded);
            else
                PutUtf16(c, pBuffer + uiNeeded);
        }
        else
            bFull = true;
        uiNeeded += units;
    }
};

std::atomic<uint32_t> g_uiAnsiCodePage{PLATFORM_CP_UTF8};

// The iconv name of a Windows code page number.
std::string IconvName(uint32_t codePage)
{
    switch (codePage)
    {
    case 20127: return "ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 10000: return "MACINTOSH";
    case 51932: return "EUC-JP";
    case 51949: return "EUC-KR";
    case 54936: return "GB18030";
    case 65000: return "UTF-7";
    default: break;
    }
    if (codePage >= 28591 && codePage <= 28606 && codePage != 28600 && codePage != 28602 && codePage != 28604)
        return "ISO-8859-" + std::to_string(codePage - 28590);
    return "CP" + std::to_string(codePage);
}

const char* Utf32Name() { return std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE"; }

// An iconv descriptor closed on scope exit.
class IconvHandle
{
public:
    IconvHandle(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~IconvHandle()
    {
        if (Ok())
            iconv_close(m_cd);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;
    bool Ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t Get() const { return m_cd; }

private:
    iconv_t m_cd;
};

// Decodes narrow text of an iconv code page into code points. A byte sequence the page cannot
// decode gives U+FFFD and the conversion goes on behind its first byte; an incomplete sequence at
// the end gives one U+FFFD. False when iconv does not know the page.
bool IconvDecode(uint32_t codePage, std::string_view text, std::u32string& out)
{
    const std::string name = IconvName(codePage);
    IconvHandle cd(Utf32Name(), name.c_str());
    if (!cd.Ok())
        return false;
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char32_t chunk[256];
    while (inLeft > 0)
    {
        char* outPtr = reinterpret_cast<char*>(chunk);
        size_t outLeft = sizeof(chunk);
        const size_t result = iconv(cd.Get(), &in, &inLeft, &outPtr, &outLeft);
        const int err = errno;
        out.append(chunk, (sizeof(chunk) - outLeft) / sizeof(char32_t));
        if (result != static_cast<size_t>(-1))
            continue;
        if (err == E2BIG)
            continue;
        out.push_back(kReplacement);
        if (err != EILSEQ)
            break; // EINVAL: incomplete sequence at the end
        ++in;
        --inLeft;
    }
    return true;
}

// Encodes code points into an iconv code page, character by character so that each character's
// end is known: ends[i] is the byte count behind character i. A character the page cannot hold
// becomes '?'. False when iconv does not know the page.
bool IconvEncode(uint32_t codePage, std::u16string_view text, std::string& out, std::vector<size_t>& ends)
{
    const std::string name = IconvName(codePage);
    IconvHandle cd(name.c_str(), Utf32Name());
    if (!cd.Ok())
        return false;
    auto convertOne = [&](char32_t c) {
        char bytes[32];
        char* in = reinterpret_cast<char*>(&c);
        size_t inLeft = sizeof(c);
        char* outPtr = bytes;
        size_t outLeft = sizeof(bytes);
        const size_t result = iconv(cd.Get(), &in, &inLeft, &outPtr, &outLeft);
        if (result == static_cast<size_t>(-1))
            return false;
        out.append(bytes, sizeof(bytes) - outLeft);
        return true;
    };
    size_t pos = 0;
    while (pos < text.size())
    {
        const char32_t c = Utf16DecodeNext(text, pos);
        if (!convertOne(c))
            convertOne(U'?');
        ends.push_back(out.size());
    }
    // Back to the initial shift state (stateful pages); belongs to the last character.
    char bytes[32];
    char* outPtr = bytes;
    size_t outLeft = sizeof(bytes);
    iconv(cd.Get(), nullptr, nullptr, &outPtr, &outLeft);
    if (outLeft != sizeof(bytes))
    {
        out.append(bytes, sizeof(bytes) - outLeft);
        if (!ends.empty())
            ends.back() = out.size();
    }
    return true;
}

void SetError(Platform_ETextError* error, Platform_ETextError value)
{
    if (error)
        *error = value;
}

// Shared tail of both conversions: result for a measured length.
int Finish(size_t needed, int capacity, Platform_ETextError* error)
{
    if (needed > static_cast<size_t>(INT_MAX))
    {
        SetError(error, PLATFORM_eTextError_InvalidParameter);
        return 0;
    }
    if (capacity == 0)
        return static_cast<int>(needed);
    if (needed > static_cast<size_t>(capacity))
    {
        SetError(error, PLATFORM_eTextError_InsufficientBuffer);
        return 0;
    }
    return static_cast<int>(needed);
}

// Clears the error; false, with ERROR_INVALID_PARAMETER, for a null text or buffer or a bad length.
bool ArgumentsOk(const void* text, int length, const void* buffer, int capacity, Platform_ETextError* error)
{
    SetError(error, PLATFORM_eTextError_None);
    if (!text || length < -1 || length == 0 || capacity < 0 || (capacity > 0 && !buffer))
    {
        SetError(error, PLATFORM_eTextError_InvalidParameter);
        return false;
    }
    return true;
}

int UnknownCodePage(Platform_ETextError* error)
{
    SetError(error, PLATFORM_eTextError_InvalidParameter);
    return 0;
}

// The text to convert: length -1 takes it up to and including its terminating zero.
template <typename Unit>
std::basic_string_view<Unit> Input(const Unit* text, int length)
{
    return {text, length < 0 ? std::char_traits<Unit>::length(text) + 1 : static_cast<size_t>(length)};
}
}

// ---- UTF-8 <-> UTF-16 ----------------------------------------------------------------------

char32_t Platform_Utf8DecodeNext(std::string_view text, size_t& pos)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char lead = s[pos++];
    if (lead < 0x80)
        return lead;
    int trail = 0;
    char32_t c = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        trail = 1;
        c = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        trail = 2;
        c = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        trail = 3;
        c = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    }
    else
        return kReplacement;
    for (int i = 0; i < trail; ++i)
    {
        if (pos >= text.size() || s[pos] < low || s[pos] > high)
            return kReplacement; // the maximal invalid subsequence ends before this byte
        c = (c << 6) | (s[pos++] & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return c;
}

size_t Platform_Utf8ToUtf16(std::string_view text, char16_t* buffer, size_t capacity)
{
    BufferWriter<char16_t> writer{buffer, buffer ? capacity : 0};
    size_t pos = 0;
    while (pos < text.size())
        writer.Put(Platform_Utf8DecodeNext(text, pos));
    return writer.uiNeeded;
}

size_t Platform_Utf16ToUtf8(std::u16string_view text, char* buffer, size_t capacity)
{
    BufferWriter<char> writer{buffer, buffer ? capacity : 0};
    size_t pos = 0;
    while (pos < text.size())
        writer.Put(Utf16DecodeNext(text, pos));
    return writer.uiNeeded;
}

std::u16string Platform_Utf8ToUtf16(std::string_view text)
{
    std::u16string out(Platform_Utf8ToUtf16(text, nullptr, 0), u'\0');
    Platform_Utf8ToUtf16(text, out.data(), out.size());
    return out;
}

std::string Platform_Utf16ToUtf8(std::u16string_view text)
{
    std::string out(Platform_Utf16ToUtf8(text, nullptr, 0), '\0');
    Platform_Utf16ToUtf8(text, out.data(), out.size());
    return out;
}

size_t Platform_Utf16Length(const char16_t* text)
{
    size_t length = 0;
    if (text)
        while (text[length])
            ++length;
    return length;
}

// ---- Code pages ---------------------------------------------------------------------------

const char* Platform_TextErrorName(Platform_ETextError error)
{
    switch (error)
    {
    case PLATFORM_eTextError_InvalidParameter: return "ERROR_INVALID_PARAMETER";
    case PLATFORM_eTextError_InsufficientBuffer: return "ERROR_INSUFFICIENT_BUFFER";
    case PLATFORM_eTextError_InvalidFlags: return "ERROR_INVALID_FLAGS";
    case PLATFORM_eTextError_NoUnicodeTranslation: return "ERROR_NO_UNICODE_TRANSLATION";
    default: return "";
    }
}

uint32_t Platform_GetAnsiCodePage() { return g_uiAnsiCodePage.load(std::memory_order_relaxed); }

bool Platform_SetAnsiCodePage(uint32_t codePage)
{
    if (codePage == PLATFORM_CP_ACP)
        codePage = PLATFORM_CP_UTF8;
    if (!Platform_IsValidCodePage(codePage))
        return false;
    g_uiAnsiCodePage.store(codePage, std::memory_order_relaxed);
    return true;
}

void Platform_ResetAnsiCodePage() { g_uiAnsiCodePage.store(PLATFORM_CP_UTF8, std::memory_order_relaxed); }

uint32_t Platform_ResolveCodePage(uint32_t codePage)
{
    return codePage == PLATFORM_CP_ACP ? Platform_GetAnsiCodePage() : codePage;
}

bool Platform_IsValidCodePage(uint32_t codePage)
{
    codePage = Platform_ResolveCodePage(codePage);
    if (codePage == PLATFORM_CP_UTF8)
        return true;
    const std::string name = IconvName(codePage);
    IconvHandle cd(Utf32Name(), name.c_str());
    return cd.Ok();
}

int Platform_MultiByteToWide(uint32_t codePage, const char* text, int length, char16_t* buffer, int capacity,
                             Platform_ETextError* error)
{
    if (!ArgumentsOk(text, length, buffer, capacity, error))
        return 0;
    codePage = Platform_ResolveCodePage(codePage);
    const auto in = Input(text, length);
    const size_t room = static_cast<size_t>(capacity);
    if (codePage == PLATFORM_CP_UTF8)
        return Finish(Platform_Utf8ToUtf16(in, buffer, room), capacity, error);
    std::u32string points;
    if (!IconvDecode(codePage, in, points))
        return UnknownCodePage(error);
    BufferWriter<char16_t> writer{buffer, room};
    for (char32_t c : points)
        writer.Put(c);
    return Finish(writer.uiNeeded, capacity, error);
}

int Platform_WideToMultiByte(uint32_t codePage, const char16_t* text, int length, char* buffer, int capacity,
                             Platform_ETextError* error)
{
    if (!ArgumentsOk(text, length, buffer, capacity, error))
        return 0;
    codePage = Platform_ResolveCodePage(codePage);
    const auto in = Input(text, length);
    const size_t room = static_cast<size_t>(capacity);
    if (codePage == PLATFORM_CP_UTF8)
        return Finish(Platform_Utf16ToUtf8(in, buffer, room), capacity, error);
    std::string bytes;
    std::vector<size_t> ends;
    if (!IconvEncode(codePage, in, bytes, ends))
        return UnknownCodePage(error);
    // Copy the whole characters that fit.
    size_t copied = 0;
    for (size_t end : ends)
    {
        if (end > room)
            break;
        copied = end;
    }
    if (copied > 0)
        std::memcpy(buffer, bytes.data(), copied);
    return Finish(bytes.size(), capacity, error);
}

// ---- Case mapping -------------------------------------------------------------------------

locale_t Platform_GetUtf8CaseLocale()
{
    static const locale_t s_locale = [] {
        locale_t made = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!made)
            made = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
        return made;
    }();
    return s_locale;
}

namespace
{
// Maps every code point of a UTF-16 text; an unpaired surrogate stays as it is.
template <class FnMap>
std::u16string MapUtf16(std::u16string_view text, FnMap map)
{
    std::u16string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size())
    {
        const size_t start = pos;
        const char32_t c = Utf16DecodeNext(text, pos);
        if (c == kReplacement && text[start] != kReplacement)
        {
            out.push_back(text[start]);
            continue;
        }
        char16_t units[2];
        const char32_t mapped = map(c);
        PutUtf16(mapped, units);
        out.append(units, Utf16Units(mapped));
    }
    return out;
}
}

char32_t Platform_ToLowerWide(char32_t c)
{
    const locale_t locale = Platform_GetUtf8CaseLocale();
    if (!locale)
        return static_cast<char32_t>(Platform_AsciiToLower(static_cast<int>(c)));
    return static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), locale));
}

char32_t Platform_ToUpperWide(char32_t c)
{
    const locale_t locale = Platform_GetUtf8CaseLocale();
    if (!locale)
        return static_cast<char32_t>(Platform_AsciiToUpper(static_cast<int>(c)));
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale));
}

std::u16string Platform_ToLowerUtf16(std::u16string_view text) { return MapUtf16(text, Platform_ToLowerWide); }

std::u16string Platform_ToUpperUtf16(std::u16string_view text) { return MapUtf16(text, Platform_ToUpperWide); }
