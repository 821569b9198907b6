#pragma once
// Chunk files: a tree of tagged, size-prefixed chunks whose payloads hold raw values, arrays
// and further chunks, optionally zlib-compressed as a whole. Every number of the format is an
// unsigned 32-bit little-endian word; alignment is relative to each chunk's own start.
//
// Chunk:   Chk_Begin, size, data id, version (0), has description (0/1),
//          [description length + 1, text, 0], zero padding to 4, Chk_Separator,
//          payload, zero padding to 4, Chk_End.
// Array:   Chk_Array_Begin, element count, elements, Chk_Array_End (no padding).
// Compressed file: Chk_Compressed, uncompressed size, compressed size, zlib stream.
#include <cstdint>

constexpr uint32_t Chk_Begin = 0xAAAAAAAAu;
constexpr uint32_t Chk_Separator = 0xBBBBBBBBu;
constexpr uint32_t Chk_End = 0xCCCCCCCCu;
constexpr uint32_t Chk_Array_Begin = 0xDDDDDDDDu;
constexpr uint32_t Chk_Array_End = 0xEEEEEEEEu;
constexpr uint32_t Chk_Compressed = 0xFFFFFFFFu;

// Size of the blocks compression and decompression work in.
constexpr uint32_t CHK_BLOCK_SIZE = 1u << 20;
// Bytes of a compressed file's header (marker, uncompressed size, compressed size).
constexpr uint32_t CHK_COMPRESSED_HEADER_SIZE = 12;
// Smallest chunk: a header without description (24 bytes) and the end marker.
constexpr uint32_t CHK_MIN_CHUNK_SIZE = 28;

// Zero bytes needed after `count` bytes to reach the next multiple of 4.
constexpr uint32_t Chk_PaddingFor(uint32_t count)
{
    return (4u - (count & 3u)) & 3u;
}

// Words are stored little-endian whatever the host.
inline void Chk_StoreWord(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    bytes[2] = static_cast<uint8_t>(value >> 16);
    bytes[3] = static_cast<uint8_t>(value >> 24);
}

inline uint32_t Chk_LoadWord(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}
