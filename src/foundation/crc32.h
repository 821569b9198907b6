#pragma once
// 32-bit checksum of texts, used as the identifier of race-object classes. It runs the reflected
// CRC-32 table (polynomial 0xEDB88320) but starts its register at 0 instead of 0xFFFFFFFF, so it
// is not the standard CRC-32: "" gives 0xFFFFFFFF and "abc" gives 0x359A672F.
#include <cstddef>
#include <cstdint>

// Checksum of a zero-terminated text; every byte is taken as an unsigned value. Null counts as "".
uint32_t Crc32_String(const char* text);
// The same over a byte range.
uint32_t Crc32_Bytes(const void* data, size_t length);
