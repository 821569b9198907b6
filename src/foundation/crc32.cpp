#include "foundation/crc32.h"

#include <zlib.h>

#include <cstring>

uint32_t Crc32_Bytes(const void* data, size_t length)
{
    static const unsigned char s_empty = 0;
    const auto* bytes = length != 0 ? static_cast<const unsigned char*>(data) : &s_empty;
    // zlib inverts the register on entry and on exit: handing it 0xFFFFFFFF starts the register at 0
    // and leaves only the final inversion.
    return static_cast<uint32_t>(crc32_z(0xFFFFFFFFul, bytes, length));
}

uint32_t Crc32_String(const char* text)
{
    return text != nullptr ? Crc32_Bytes(text, std::strlen(text)) : Crc32_Bytes(nullptr, 0);
}
