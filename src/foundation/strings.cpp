#include "foundation/strings.h"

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
    if (!format)
    {
        buffer[0] = '\0';
        return buffer;
    }
    std::vsnprintf(buffer, STRING_FORMAT_BUFFER_SIZE, format, args);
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
