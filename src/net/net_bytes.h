#pragma once
// Little-endian fields of the wire forms, and the grow-by-doubling rule of the layer's buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

inline uint16_t Net_GetU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t Net_GetU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

inline void Net_PutU16(uint8_t* p, uint16_t value)
{
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

inline void Net_PutU32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Doubles the buffer's size (initialSize when empty) until it holds needed bytes; never shrinks.
inline void Net_GrowByDoubling(std::vector<uint8_t>& buffer, size_t needed, size_t initialSize)
{
    size_t size = buffer.empty() ? initialSize : buffer.size();
    while (size < needed)
        size *= 2;
    if (size != buffer.size())
        buffer.resize(size);
}
