#include "foundation/blowfish.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> Hex(const std::string& text)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

uint32_t Word(const std::vector<uint8_t>& b, size_t at)
{
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | uint32_t(b[at + 3]);
}

void PutLittle(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::unique_ptr<BlowfishContext> Context(const std::vector<uint8_t>& key)
{
    auto context = std::make_unique<BlowfishContext>();
    EXPECT_TRUE(Blowfish_Init(context.get(), key.data(), key.size()));
    return context;
}

// An enciphered buffer of the plaintext, built with the block cipher (ECB, big-endian halves).
std::vector<uint8_t> Encipher(const BlowfishContext& context, const std::string& plain, uint32_t magic = BLOWFISH_BUFFER_MAGIC)
{
    std::vector<uint8_t> out;
    PutLittle(out, magic);
    PutLittle(out, static_cast<uint32_t>(plain.size()));
    std::vector<uint8_t> padded(plain.begin(), plain.end());
    padded.resize((plain.size() + 7) / 8 * 8, 0xAB);
    for (size_t i = 0; i < padded.size(); i += 8)
    {
        uint32_t block[2] = {Word(padded, i), Word(padded, i + 4)};
        Blowfish_EncryptBlock(&context, block);
        for (uint32_t w : block)
            for (int s = 24; s >= 0; s -= 8)
                out.push_back(static_cast<uint8_t>(w >> s));
    }
    return out;
}
}

TEST(Blowfish, PublishedEcbVectors)
{
    const struct { const char* key; const char* plain; const char* cipher; } cases[] = {
        {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
        {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
        {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
        {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
        {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
        {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
        {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
        {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
    };
    for (const auto& c : cases)
    {
        auto context = Context(Hex(c.key));
        const std::vector<uint8_t> plain = Hex(c.plain), cipher = Hex(c.cipher);
        uint32_t block[2] = {Word(plain, 0), Word(plain, 4)};
        Blowfish_EncryptBlock(context.get(), block);
        EXPECT_EQ(Word(cipher, 0), block[0]) << c.key;
        EXPECT_EQ(Word(cipher, 4), block[1]) << c.key;
        Blowfish_DecryptBlock(context.get(), block);
        EXPECT_EQ(Word(plain, 0), block[0]) << c.key;
        EXPECT_EQ(Word(plain, 4), block[1]) << c.key;
    }
}

TEST(Blowfish, PublishedVariableKeyLengthVectors)
{
    // Prefixes of one key enciphering FEDCBA9876543210.
    const std::vector<uint8_t> key = Hex("F0E1D2C3B4A5968778695A4B3C2D1E0F0011223344556677");
    const struct { size_t length; const char* cipher; } cases[] = {
        {1, "F9AD597C49DB005E"}, {8, "E87A244E2CC85E82"}, {16, "93142887EE3BE15C"}, {24, "05044B62FA52D080"}};
    for (const auto& c : cases)
    {
        BlowfishContext context;
        ASSERT_TRUE(Blowfish_Init(&context, key.data(), c.length));
        uint32_t block[2] = {0xFEDCBA98u, 0x76543210u};
        Blowfish_EncryptBlock(&context, block);
        const std::vector<uint8_t> cipher = Hex(c.cipher);
        EXPECT_EQ(Word(cipher, 0), block[0]) << c.length;
        EXPECT_EQ(Word(cipher, 4), block[1]) << c.length;
    }
}

TEST(Blowfish, KeysLongerThan56BytesCountAsTheirFirst56)
{
    std::vector<uint8_t> key(60);
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<uint8_t>(i * 37 + 11);
    BlowfishContext longKey, cut, shorter;
    ASSERT_TRUE(Blowfish_Init(&longKey, key.data(), 60));
    ASSERT_TRUE(Blowfish_Init(&cut, key.data(), 56));
    ASSERT_TRUE(Blowfish_Init(&shorter, key.data(), 55));
    EXPECT_EQ(0, std::memcmp(&longKey, &cut, sizeof(BlowfishContext)));
    EXPECT_NE(0, std::memcmp(&shorter, &cut, sizeof(BlowfishContext)));
}

TEST(Blowfish, InitRefusesAMissingOrEmptyKeyAndLeavesTheContext)
{
    const uint8_t key[] = {1, 2, 3};
    BlowfishContext context;
    ASSERT_TRUE(Blowfish_Init(&context, key, sizeof(key)));
    BlowfishContext before = context;
    EXPECT_FALSE(Blowfish_Init(&context, key, 0));
    EXPECT_FALSE(Blowfish_Init(&context, nullptr, 3));
    EXPECT_FALSE(Blowfish_Init(nullptr, key, 3));
    EXPECT_EQ(0, std::memcmp(&before, &context, sizeof(BlowfishContext)));
}

TEST(Blowfish, DecryptBufferRoundTrips)
{
    const std::vector<uint8_t> key = Hex("0123456789ABCDEF00112233");
    auto context = Context(key);
    const struct { std::string plain; size_t cipherBytes; } cases[] = {
        {"", 0}, {"A", 8}, {"12345678", 8}, {"Thirteen byte", 16}, {std::string(1000, 'z') + "end", 1008}};
    for (const auto& c : cases)
    {
        const std::vector<uint8_t> buffer = Encipher(*context, c.plain);
        ASSERT_EQ(8 + c.cipherBytes, buffer.size());
        std::vector<uint8_t> plain;
        uint32_t length = 99;
        ASSERT_TRUE(Blowfish_DecryptBuffer(context.get(), buffer.data(), buffer.size(), &plain, &length)) << c.plain;
        EXPECT_EQ(c.plain.size(), length);
        ASSERT_EQ(c.cipherBytes, plain.size());
        EXPECT_EQ(c.plain, std::string(plain.begin(), plain.begin() + length));
        for (size_t i = length; i < plain.size(); ++i)
            EXPECT_EQ(0xAB, plain[i]); // the bytes after L in the last block, as deciphered
    }
}

TEST(Blowfish, DecryptBufferRefusesBadInput)
{
    auto context = Context(Hex("0011223344556677"));
    const std::vector<uint8_t> good = Encipher(*context, "Thirteen byte");
    std::vector<uint8_t> wrongMagic = Encipher(*context, "Thirteen byte", 133743);
    std::vector<uint8_t> hugeLength = good;
    for (int i = 4; i < 8; ++i)
        hugeLength[static_cast<size_t>(i)] = 0xFF; // L = 2^32 - 1: rounded up it must not wrap to 0
    std::vector<uint8_t> longer = good;
    longer[4] = 17; // claims 24 bytes of ciphertext, holds 16

    const struct { const std::vector<uint8_t>* buffer; size_t size; const char* why; } cases[] = {
        {&good, 23, "one byte short"},
        {&good, 7, "shorter than the header"},
        {&good, 0, "no size"},
        {&wrongMagic, wrongMagic.size(), "wrong magic"},
        {&hugeLength, hugeLength.size(), "length near 2^32"},
        {&longer, longer.size(), "length beyond the ciphertext"},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> plain = {1, 2, 3};
        uint32_t length = 77;
        EXPECT_FALSE(Blowfish_DecryptBuffer(context.get(), c.buffer->data(), c.size, &plain, &length)) << c.why;
        EXPECT_EQ(3u, plain.size()) << c.why;
        EXPECT_EQ(77u, length) << c.why;
    }
    std::vector<uint8_t> plain;
    uint32_t length = 0;
    EXPECT_FALSE(Blowfish_DecryptBuffer(nullptr, good.data(), good.size(), &plain, &length));
    EXPECT_FALSE(Blowfish_DecryptBuffer(context.get(), nullptr, good.size(), &plain, &length));
    EXPECT_FALSE(Blowfish_DecryptBuffer(context.get(), good.data(), good.size(), nullptr, &length));
    EXPECT_FALSE(Blowfish_DecryptBuffer(context.get(), good.data(), good.size(), &plain, nullptr));
    // Extra bytes after the ciphertext are allowed.
    std::vector<uint8_t> padded = good;
    padded.resize(good.size() + 5, 0);
    EXPECT_TRUE(Blowfish_DecryptBuffer(context.get(), padded.data(), padded.size(), &plain, &length));
    EXPECT_EQ(13u, length);
    EXPECT_EQ(16u, plain.size());
}

TEST(Blowfish, InitialTablesAreTheDigitsOfPi)
{
    EXPECT_EQ(0x243F6A88u, g_auiBlowfishInitialP[0]);
    EXPECT_EQ(0x8979FB1Bu, g_auiBlowfishInitialP[17]);
    EXPECT_EQ(0xD1310BA6u, g_auiBlowfishInitialS[0][0]);
    EXPECT_EQ(0x3AC372E6u, g_auiBlowfishInitialS[3][255]);
}
