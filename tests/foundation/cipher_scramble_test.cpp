#include "foundation/base64.h"
#include "foundation/scramble.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace
{
// A fictional key for the tests (17 characters, letters and two digits).
constexpr const char* TEST_KEY = "QuietValley42Pass";

class ScrambleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        ASSERT_TRUE(Crypto_SetScrambleKey(TEST_KEY));
    }
    void TearDown() override
    {
        Crypto_ResetScrambleKey();
        twktest::ResetFoundationState();
    }
};

std::string Scrambled(const std::string& bytes)
{
    std::string out(bytes.size(), '\0');
    Crypto_Scramble(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), reinterpret_cast<uint8_t*>(out.data()));
    return out;
}

// What the lobby's server sends: 3 ignored characters, then Base64 of the scrambled bytes, of
// which the first 7 are dropped.
std::string ServerText(const std::string& header7, const std::string& payload)
{
    return "v1:" + Base64_Encode(Scrambled(header7 + payload));
}
}

TEST_F(ScrambleTest, DefaultKeyIsOneSeventeenCharacterSetting)
{
    Crypto_ResetScrambleKey();
    const std::string_view key = Crypto_GetDefaultScrambleKey();
    EXPECT_EQ(17u, key.size());
    size_t digits = 0;
    for (char c : key)
    {
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << key;
        digits += std::isdigit(static_cast<unsigned char>(c)) ? 1 : 0;
    }
    EXPECT_EQ(2u, digits);
    EXPECT_EQ(std::string(key), Crypto_GetScrambleKey());
    // The default key is what scrambling uses until another is set.
    EXPECT_EQ(std::string(key), Scrambled(std::string(17, '\0')));
}

TEST_F(ScrambleTest, KeyRepeatsEvery17BytesAndScramblingTwiceIsTheIdentity)
{
    EXPECT_EQ(std::string(TEST_KEY) + TEST_KEY + "Qu", Scrambled(std::string(36, '\0')));

    std::string text = "The rider attacks on the last climb, 12 km from the line.";
    text.push_back('\0');
    text += "\xFF\x80 bytes";
    EXPECT_NE(text, Scrambled(text));
    EXPECT_EQ(text, Scrambled(Scrambled(text)));

    // In place works too.
    std::string inPlace = text;
    uint8_t* p = reinterpret_cast<uint8_t*>(inPlace.data());
    Crypto_Scramble(p, inPlace.size(), p);
    EXPECT_EQ(Scrambled(text), inPlace);
}

TEST_F(ScrambleTest, KeyCanBeReplacedButNotEmptied)
{
    ASSERT_TRUE(Crypto_SetScrambleKey("AB"));
    EXPECT_EQ(std::string("\x03\x03\x03", 3), Scrambled("BAB")); // 'A'^'B', 'B'^'A', 'A'^'B'
    EXPECT_FALSE(Crypto_SetScrambleKey(""));
    EXPECT_EQ("AB", Crypto_GetScrambleKey());
}

TEST_F(ScrambleTest, NullPointersAreReportedAndNothingIsWritten)
{
    twktest::CapturedLog log;
    uint8_t out[4] = {1, 2, 3, 4};
    const uint8_t in[4] = {9, 9, 9, 9};
    Crypto_Scramble(nullptr, 4, out);
    Crypto_Scramble(in, 4, nullptr);
    EXPECT_EQ(1, out[0]);
    EXPECT_EQ(4, out[3]);
    EXPECT_TRUE(log.Contains("ASSERT ! NULL pointer (false)"));
}

TEST_F(ScrambleTest, DecodeScrambledTexts)
{
    const std::string header = "HDR0123";
    EXPECT_EQ("Welcome to the lobby", Crypto_DecodeScrambled(ServerText(header, "Welcome to the lobby")));
    EXPECT_EQ("x", Crypto_DecodeScrambled(ServerText(header, "x"))); // 8 decoded bytes: the smallest payload

    const struct { std::string text; const char* why; } empty[] = {
        {"", "empty"},
        {"ab", "shorter than the 3 ignored characters"},
        {"abc", "nothing after the ignored characters"},
        {ServerText(header, ""), "7 decoded bytes leave no payload"},
        {ServerText("ABC", ""), "fewer than 8 decoded bytes"},
        {"v1:T=", "invalid Base64"},
    };
    for (const auto& c : empty)
        EXPECT_EQ("", Crypto_DecodeScrambled(c.text)) << c.why;

    // The key index restarts at 0 with the first decoded byte, whatever the 3 ignored characters.
    std::string other = ServerText(header, "Welcome to the lobby");
    other.replace(0, 3, "zzz");
    EXPECT_EQ("Welcome to the lobby", Crypto_DecodeScrambled(other));

    // Another key gives another payload.
    ASSERT_TRUE(Crypto_SetScrambleKey("DifferentKey99Abc"));
    EXPECT_NE("Welcome to the lobby", Crypto_DecodeScrambled(other));
}
