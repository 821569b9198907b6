#include "foundation/base64.h"

#include <array>
#include <cstdint>

namespace
{
constexpr const char* ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Sextet of every byte, -1 outside the alphabet.
constexpr std::array<int8_t, 256> MakeTable()
{
    std::array<int8_t, 256> table{};
    for (auto& entry : table)
        entry = -1;
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(ALPHABET[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr std::array<int8_t, 256> s_aiSextet = MakeTable();
}

std::optional<std::string> Base64_DecodeBuffer(const char* text, size_t length)
{
    std::string out;
    if (!text)
        return out;
    out.reserve(length / 4 * 3 + 3);
    uint32_t group = 0; // sextets of the current group of four
    size_t accepted = 0;
    for (size_t i = 0; i < length; ++i)
    {
        char c = text[i];
        if (c == '\0')
            break;
        if (c == '=')
        {
            if (accepted % 4 == 1)
                return std::nullopt;
            break;
        }
        if (c == ' ')
            c = '+';
        const int sextet = s_aiSextet[static_cast<unsigned char>(c)];
        if (sextet < 0)
            continue;
        group = (group << 6) | static_cast<uint32_t>(sextet);
        switch (accepted++ % 4)
        {
        case 1: out.push_back(static_cast<char>(group >> 4)); break;           // 8 of 12 bits
        case 2: out.push_back(static_cast<char>((group >> 2) & 0xFF)); break;  // 8 of the next 10
        case 3: out.push_back(static_cast<char>(group & 0xFF)); group = 0; break;
        default: break;
        }
    }
    return out;
}

std::optional<std::string> Base64_DecodeBuffer(std::string_view text) { return Base64_DecodeBuffer(text.data(), text.size()); }

std::string Base64_Encode(std::string_view bytes)
{
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        const size_t left = bytes.size() - i;
        uint32_t group = static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 16;
        if (left > 1)
            group |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 1])) << 8;
        if (left > 2)
            group |= static_cast<uint8_t>(bytes[i + 2]);
        text += ALPHABET[(group >> 18) & 63];
        text += ALPHABET[(group >> 12) & 63];
        text += left > 1 ? ALPHABET[(group >> 6) & 63] : '=';
        text += left > 2 ? ALPHABET[group & 63] : '=';
    }
    return text;
}
