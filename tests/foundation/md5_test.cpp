#include "foundation/md5context.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
std::string DigestOf(const std::string& text, size_t step = 0)
{
    Md5Context oContext;
    if (step == 0)
        oContext.Update(text.data(), static_cast<int32_t>(text.size()));
    else
        for (size_t i = 0; i < text.size(); i += step)
            oContext.Update(text.data() + i, static_cast<int32_t>(std::min(step, text.size() - i)));
    uint8_t aucDigest[Md5Context::DIGEST_SIZE];
    oContext.Final(aucDigest);
    return Md5_DigestToHex(aucDigest);
}

struct Vector
{
    std::string text;
    const char* digest;
};

// The test suite of RFC 1321, appendix A.5, plus lengths around the padding boundaries.
const std::vector<Vector>& Vectors()
{
    static const std::vector<Vector> s_oVectors = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
    };
    return s_oVectors;
}
} // namespace

TEST(Md5Context, DigestsOfTheReferenceSuite)
{
    for (const Vector& oCase : Vectors())
        EXPECT_EQ(DigestOf(oCase.text), oCase.digest) << "length " << oCase.text.size();
}

TEST(Md5Context, SteppedUpdatesGiveTheSameDigest)
{
    for (const Vector& oCase : Vectors())
        for (size_t step : {1u, 3u, 7u, 63u, 65u})
            EXPECT_EQ(DigestOf(oCase.text, step), oCase.digest) << "step " << step << " length " << oCase.text.size();
}

TEST(Md5Context, MillionLettersAcrossManyBlocks)
{
    EXPECT_EQ(DigestOf(std::string(1000000, 'a'), 1000), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(Md5Context, NonPositiveLengthsAddNothing)
{
    Md5Context oContext;
    oContext.Update("abc", 0);
    oContext.Update("abc", -3);
    oContext.Update(nullptr, 5);
    oContext.Update("abc", 3);
    uint8_t aucDigest[16];
    oContext.Final(aucDigest);
    EXPECT_EQ(Md5_DigestToHex(aucDigest), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5Context, InitRestartsAndBytesAboveSevenBitsAreUnsigned)
{
    Md5Context oContext;
    oContext.Update("garbage", 7);
    oContext.Init();
    const unsigned char aucHigh[] = {0xFF, 0x80, 0xE9};
    oContext.Update(aucHigh, 3);
    uint8_t aucDigest[16];
    oContext.Final(aucDigest);
    EXPECT_EQ(Md5_DigestToHex(aucDigest), "9caa249c3d721e7b3d6f0d60c524f9a9");
}

TEST(Md5Context, TransformAcceptsAnUnalignedBlock)
{
    std::vector<uint8_t> oBytes(Md5Context::BLOCK_SIZE + 1);
    for (size_t i = 0; i < oBytes.size(); ++i)
        oBytes[i] = static_cast<uint8_t>(i * 7 + 1);
    Md5Context oAligned;
    Md5Context oUnaligned;
    uint8_t aucAligned[Md5Context::BLOCK_SIZE];
    std::memcpy(aucAligned, oBytes.data() + 1, sizeof(aucAligned));
    oAligned.Transform(aucAligned);
    oUnaligned.Transform(oBytes.data() + 1);
    EXPECT_EQ(0, std::memcmp(oAligned.m_auiState, oUnaligned.m_auiState, sizeof(oAligned.m_auiState)));
    EXPECT_NE(oAligned.m_auiState[0], 0x67452301u);
}

TEST(Md5Context, HexTextIsLowercaseAndZeroFilled)
{
    uint8_t aucDigest[16];
    for (int i = 0; i < 16; ++i)
        aucDigest[i] = static_cast<uint8_t>(i == 0 ? 10 : 0xA0 + i);
    char acText[33];
    acText[32] = 'x';
    Md5_DigestToHex(aucDigest, acText);
    EXPECT_EQ(acText[32], '\0');
    EXPECT_EQ(std::string(acText), "0aa1a2a3a4a5a6a7a8a9aaabacadaeaf");
    EXPECT_EQ(Md5_DigestToHex(aucDigest), acText);
}
