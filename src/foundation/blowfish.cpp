#include "foundation/blowfish.h"

#include <algorithm>
#include <cstring>

namespace
{
inline uint32_t Round(const BlowfishContext& c, uint32_t x)
{
    return ((c.S[0][x >> 24] + c.S[1][(x >> 16) & 0xFF]) ^ c.S[2][(x >> 8) & 0xFF]) + c.S[3][x & 0xFF];
}

inline uint32_t ReadBigEndian(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

inline void WriteBigEndian(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

inline uint32_t ReadLittleEndian(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
}

void Blowfish_EncryptBlock(const BlowfishContext* context, uint32_t block[2])
{
    const BlowfishContext& c = *context;
    uint32_t left = block[0];
    uint32_t right = block[1];
    for (int i = 0; i < BLOWFISH_ROUNDS; i += 2)
    {
        left ^= c.P[i];
        right ^= Round(c, left);
        right ^= c.P[i + 1];
        left ^= Round(c, right);
    }
    block[0] = right ^ c.P[BLOWFISH_ROUNDS + 1];
    block[1] = left ^ c.P[BLOWFISH_ROUNDS];
}

void Blowfish_DecryptBlock(const BlowfishContext* context, uint32_t block[2])
{
    const BlowfishContext& c = *context;
    uint32_t left = block[0];
    uint32_t right = block[1];
    for (int i = BLOWFISH_ROUNDS + 1; i > 1; i -= 2)
    {
        left ^= c.P[i];
        right ^= Round(c, left);
        right ^= c.P[i - 1];
        left ^= Round(c, right);
    }
    block[0] = right ^ c.P[0];
    block[1] = left ^ c.P[1];
}

bool Blowfish_Init(BlowfishContext* context, const uint8_t* key, size_t keyLength)
{
    if (!context || !key || keyLength == 0)
        return false;
    keyLength = std::min(keyLength, BLOWFISH_MAX_KEY_BYTES);

    BlowfishContext fresh;
    std::memcpy(fresh.P, g_auiBlowfishInitialP, sizeof(fresh.P));
    std::memcpy(fresh.S, g_auiBlowfishInitialS, sizeof(fresh.S));

    size_t k = 0;
    for (uint32_t& p : fresh.P)
    {
        uint32_t word = 0;
        for (int b = 0; b < 4; ++b)
        {
            word = (word << 8) | key[k];
            k = (k + 1) % keyLength;
        }
        p ^= word;
    }

    uint32_t block[2] = {0, 0};
    for (int i = 0; i < BLOWFISH_P_COUNT; i += 2)
    {
        Blowfish_EncryptBlock(&fresh, block);
        fresh.P[i] = block[0];
        fresh.P[i + 1] = block[1];
    }
    for (auto& box : fresh.S)
        for (int i = 0; i < 256; i += 2)
        {
            Blowfish_EncryptBlock(&fresh, block);
            box[i] = block[0];
            box[i + 1] = block[1];
        }
    *context = fresh;
    return true;
}

bool Blowfish_DecryptBuffer(const BlowfishContext* context, const uint8_t* buffer, size_t size,
                            std::vector<uint8_t>* plaintext, uint32_t* plaintextLength)
{
    if (!context || !buffer || size == 0 || !plaintext || !plaintextLength)
        return false;
    if (size < BLOWFISH_BUFFER_HEADER)
        return false;
    if (ReadLittleEndian(buffer) != BLOWFISH_BUFFER_MAGIC)
        return false;
    const uint32_t length = ReadLittleEndian(buffer + 4);
    // In 64 bits: a length near 2^32 must not wrap around to a small ciphertext size.
    const uint64_t cipherBytes = (static_cast<uint64_t>(length) + 7u) / 8u * 8u;
    if (static_cast<uint64_t>(size) - BLOWFISH_BUFFER_HEADER < cipherBytes)
        return false;

    std::vector<uint8_t> out(buffer + BLOWFISH_BUFFER_HEADER, buffer + BLOWFISH_BUFFER_HEADER + cipherBytes);
    for (size_t offset = 0; offset < out.size(); offset += 8)
    {
        uint8_t* p = out.data() + offset;
        uint32_t block[2] = {ReadBigEndian(p), ReadBigEndian(p + 4)};
        Blowfish_DecryptBlock(context, block);
        WriteBigEndian(p, block[0]);
        WriteBigEndian(p + 4, block[1]);
    }
    *plaintext = std::move(out);
    *plaintextLength = length;
    return true;
}
