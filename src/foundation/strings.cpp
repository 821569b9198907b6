#include "foundation/strings.h"

#include "platform/text_codec.h"

#include <algorithm>
#include <cstdio>

namespace
{
// One ring per thread: a text formatted on one thread is never overwritten by another.
struct FormatRing
{
    char aacBuffers[STRING_FORMAT_RING_SIZE][STRING_FORMAT_BUFFER_SIZE];
    int iIndex = 0;
};

FormatRing& ThreadRing()
{
    thread_local FormatRing ring;
    return ring;
}
}

const char* String_VFormat(const char* format, va_list args)
{
    FormatRing& ring = ThreadRing();
    char* buffer = ring.aacBuffers[ring.iIndex];
    ring.iIndex = (ring.iIndex + 1) % STRING_FORMAT_RING_SIZE;
    buffer[0] = '\0';
    if (!format)
        return buffer;
    // The format text goes to the ANSI code page; while that is UTF-8 there is nothing to convert.
    std::string converted;
    if (Platform_GetAnsiCodePage() != PLATFORM_CP_UTF8)
    {
        converted = CodePage_Utf8ToAnsi(format);
        format = converted.c_str();
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::vsnprintf(buffer, STRING_FORMAT_BUFFER_SIZE, format, args);
#pragma GCC diagnostic pop
    return buffer;
}

const char* String_Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const char* text = String_VFormat(format, args);
    va_end(args);
    return text;
}

void String_FormatToString(std::string& out, const char* format, va_list args)
{
    out = String_VFormat(format, args);
}

std::string String_VPrintf(const char* format, va_list args)
{
    if (!format)
        return {};
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed <= 0)
        return {};
    std::string out(static_cast<size_t>(needed), '\0');
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

std::string String_Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = String_VPrintf(format, args);
    va_end(args);
    return out;
}

void String_FormatStd(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    out = String_VPrintf(format, args);
    va_end(args);
}

// ---- Byte-string helpers ------------------------------------------------------------------

void String_TrimLeft(std::string& text)
{
    const size_t first = text.find_first_not_of(' ');
    text.erase(0, first == std::string::npos ? text.size() : first);
}

void String_TrimRight(std::string& text)
{
    const size_t last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
}

void String_Trim(std::string& text)
{
    String_TrimLeft(text);
    String_TrimRight(text);
}

void String_ToLower(std::string& text)
{
    for (char& c : text)
        c = static_cast<char>(Platform_AsciiToLower(static_cast<unsigned char>(c)));
}

std::string String_ToLowerCopy(const std::string& text)
{
    std::string copy = text;
    String_ToLower(copy);
    return copy;
}

void String_ToUpper(std::string& text)
{
    for (char& c : text)
        c = static_cast<char>(Platform_AsciiToUpper(static_cast<unsigned char>(c)));
}

size_t String_Find(const std::string& text, const std::string& what) { return text.find(what); }

size_t String_FindNoCase(const std::string& text, const std::string& what)
{
    return String_ToLowerCopy(text).find(String_ToLowerCopy(what));
}

bool String_StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    return String_CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

int String_CompareNoCase(const char* a, const char* b)
{
    const auto* pa = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* pb = reinterpret_cast<const unsigned char*>(b ? b : "");
    for (;; ++pa, ++pb)
    {
        const int ca = Platform_AsciiToLower(*pa);
        const int cb = Platform_AsciiToLower(*pb);
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

std::string String_Left(const std::string& text, size_t n) { return text.substr(0, std::min(n, text.size())); }

std::string String_Right(const std::string& text, size_t n)
{
    return n >= text.size() ? text : text.substr(text.size() - n);
}

int String_ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement)
{
    if (pattern.empty())
        return 0;
    int count = 0;
    std::string result;
    size_t from = 0;
    for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, from))
    {
        result.append(text, from, at - from);
        result += replacement;
        from = at + pattern.size();
        ++count;
    }
    if (count == 0)
        return 0;
    result.append(text, from, std::string::npos);
    text = std::move(result);
    return count;
}

int String_ReplaceChar(std::string& text, char from, char to)
{
    int count = 0;
    for (char& c : text)
        if (c == from)
        {
            c = to;
            ++count;
        }
    return count;
}

int String_RemoveBlanks(std::string& text) { return String_ReplaceAll(text, " ", ""); }

std::string String_ToBackslashes(const std::string& text)
{
    std::string copy = text;
    String_ReplaceChar(copy, '/', '\\');
    return copy;
}

std::string String_ZeroPadded(uint32_t value, int width)
{
    std::string digits = std::to_string(value);
    if (width > 0 && digits.size() < static_cast<size_t>(width))
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return digits;
}

void SplitFirstWord(std::string& text, std::string& rest)
{
    const size_t blank = text.find(' ');
    if (blank == std::string::npos)
    {
        rest.clear();
        return;
    }
    rest = text.substr(blank + 1);
    text.erase(blank);
}

std::string String_ShortenForConsole(const std::string& text)
{
    if (text.size() < STRING_CONSOLE_WIDTH)
        return text;
    return text.substr(0, STRING_CONSOLE_HEAD) + '~' + text.back();
}

std::string String_ConsoleHead(const std::string& text) { return String_Left(text, STRING_CONSOLE_HEAD); }
