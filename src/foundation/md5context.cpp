#include "foundation/md5context.h"

#include <cstring>

namespace
{
constexpr uint32_t RotateLeft(uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

uint32_t ReadLittle32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

void WriteLittle32(uint8_t* bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value);
    bytes[1] = static_cast<uint8_t>(value >> 8);
    bytes[2] = static_cast<uint8_t>(value >> 16);
    bytes[3] = static_cast<uint8_t>(value >> 24);
}

// Per-step shift amounts and additive constants (floor(abs(sin(i + 1)) * 2^32)).
constexpr int s_aiShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                               5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                               4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                               6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t s_auiSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
} // namespace

void Md5Context::Init()
{
    m_auiBits[0] = 0;
    m_auiBits[1] = 0;
    m_auiState[0] = 0x67452301;
    m_auiState[1] = 0xefcdab89;
    m_auiState[2] = 0x98badcfe;
    m_auiState[3] = 0x10325476;
    std::memset(m_aucBuffer, 0, sizeof(m_aucBuffer));
}

void Md5Context::Update(const void* bytes, int32_t length)
{
    if (length <= 0 || bytes == nullptr)
        return;
    const uint8_t* pucInput = static_cast<const uint8_t*>(bytes);
    uint32_t uiLength = static_cast<uint32_t>(length);

    // Bytes already waiting in the block buffer.
    const uint32_t uiUsed = (m_auiBits[0] >> 3) & 0x3F;
    const uint32_t uiLowBits = m_auiBits[0] + (uiLength << 3);
    if (uiLowBits < m_auiBits[0])
        ++m_auiBits[1];
    m_auiBits[0] = uiLowBits;
    m_auiBits[1] += uiLength >> 29;

    if (uiUsed != 0)
    {
        const uint32_t uiRoom = BLOCK_SIZE - uiUsed;
        if (uiLength < uiRoom)
        {
            std::memcpy(m_aucBuffer + uiUsed, pucInput, uiLength);
            return;
        }
        std::memcpy(m_aucBuffer + uiUsed, pucInput, uiRoom);
        Transform(m_aucBuffer);
        pucInput += uiRoom;
        uiLength -= uiRoom;
    }
    while (uiLength >= static_cast<uint32_t>(BLOCK_SIZE))
    {
        Transform(pucInput);
        pucInput += BLOCK_SIZE;
        uiLength -= BLOCK_SIZE;
    }
    if (uiLength != 0)
        std::memcpy(m_aucBuffer, pucInput, uiLength);
}

void Md5Context::Final(uint8_t digest[DIGEST_SIZE])
{
    uint8_t aucCount[8];
    WriteLittle32(aucCount, m_auiBits[0]);
    WriteLittle32(aucCount + 4, m_auiBits[1]);

    // 0x80, then zeros until the length is 56 mod 64, then the bit count.
    static const uint8_t s_aucPadding[BLOCK_SIZE] = {0x80};
    const uint32_t uiUsed = (m_auiBits[0] >> 3) & 0x3F;
    const uint32_t uiPad = (uiUsed < 56) ? (56 - uiUsed) : (120 - uiUsed);
    Update(s_aucPadding, static_cast<int32_t>(uiPad));
    Update(aucCount, 8);

    for (int i = 0; i < 4; ++i)
        WriteLittle32(digest + 4 * i, m_auiState[i]);
    // Nothing of the message stays behind in the context.
    std::memset(m_aucBuffer, 0, sizeof(m_aucBuffer));
    m_auiBits[0] = m_auiBits[1] = 0;
}

void Md5Context::Transform(const uint8_t block[BLOCK_SIZE])
{
    uint32_t auiWords[16];
    for (int i = 0; i < 16; ++i)
        auiWords[i] = ReadLittle32(block + 4 * i);

    uint32_t a = m_auiState[0];
    uint32_t b = m_auiState[1];
    uint32_t c = m_auiState[2];
    uint32_t d = m_auiState[3];
    for (int i = 0; i < 64; ++i)
    {
        uint32_t f;
        int g;
        if (i < 16)
        {
            f = (b & c) | (~b & d);
            g = i;
        }
        else if (i < 32)
        {
            f = (b & d) | (c & ~d);
            g = (5 * i + 1) & 15;
        }
        else if (i < 48)
        {
            f = b ^ c ^ d;
            g = (3 * i + 5) & 15;
        }
        else
        {
            f = c ^ (b | ~d);
            g = (7 * i) & 15;
        }
        const uint32_t uiNext = b + RotateLeft(a + f + s_auiSine[i] + auiWords[g], s_aiShift[i]);
        a = d;
        d = c;
        c = b;
        b = uiNext;
    }
    m_auiState[0] += a;
    m_auiState[1] += b;
    m_auiState[2] += c;
    m_auiState[3] += d;
}

void Md5_DigestToHex(const uint8_t digest[Md5Context::DIGEST_SIZE], char text[Md5Context::HEX_SIZE + 1])
{
    static const char s_acDigits[] = "0123456789abcdef";
    for (int i = 0; i < Md5Context::DIGEST_SIZE; ++i)
    {
        text[2 * i] = s_acDigits[digest[i] >> 4];
        text[2 * i + 1] = s_acDigits[digest[i] & 0x0F];
    }
    text[Md5Context::HEX_SIZE] = '\0';
}

std::string Md5_DigestToHex(const uint8_t digest[Md5Context::DIGEST_SIZE])
{
    char acText[Md5Context::HEX_SIZE + 1];
    Md5_DigestToHex(digest, acText);
    return std::string(acText, Md5Context::HEX_SIZE);
}
