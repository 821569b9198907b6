#include "foundation/crc32.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The checksum written out as its definition: register from 0, reflected table, final inversion.
uint32_t Reference(const std::string& text)
{
    uint32_t table[256];
    for (uint32_t n = 0; n < 256; ++n)
    {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    uint32_t r = 0;
    for (unsigned char c : text)
        r = (r >> 8) ^ table[(r ^ c) & 0xFF];
    return ~r;
}

TEST(Crc32, NonStandardStartValue)
{
    const std::pair<const char*, uint32_t> cases[] = {
        {"", 0xFFFFFFFFu},
        {"abc", 0x359A672Fu}, // the standard CRC-32 of "abc" would be 0x352441C2
    };
    for (const auto& [text, expected] : cases)
    {
        EXPECT_EQ(expected, Crc32_String(text)) << text;
        EXPECT_EQ(expected, Reference(text)) << text;
    }
    EXPECT_EQ(0xFFFFFFFFu, Crc32_String(nullptr));
}

TEST(Crc32, MatchesTheDefinitionIncludingHighBytes)
{
    const std::string cases[] = {
        "a", "CRaceObject", "Rider_Sprinter", "\x80", "\xFF", "\xC3\xA9t\xC3\xA9", std::string("\x7F\x80\x81\xFE", 4),
    };
    for (const std::string& text : cases)
        EXPECT_EQ(Reference(text), Crc32_String(text.c_str())) << testing::PrintToString(text);
    // A byte of 0x80 and above taken as signed would index before the table.
    EXPECT_NE(Crc32_String("\x80"), Crc32_String("\x7F"));
    EXPECT_EQ(Crc32_String("abc"), Crc32_Bytes("abc", 3));
}
}
