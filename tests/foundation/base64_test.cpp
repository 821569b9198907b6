#include "foundation/base64.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

TEST(Base64, DecodesTextsAndStopsAtTheirEnd)
{
    using namespace std::string_literals;
    const struct { std::string text; std::optional<std::string> expected; } cases[] = {
        // RFC 4648 vectors
        {"", ""s},
        {"Zg==", "f"s},
        {"Zm8=", "fo"s},
        {"Zm9v", "foo"s},
        {"Zm9vYg==", "foob"s},
        {"Zm9vYmE=", "fooba"s},
        {"Zm9vYmFy", "foobar"s},
        // padding rules
        {"TWFu", "Man"s},
        {"TWE=", "Ma"s},
        {"TQ==", "M"s},
        {"T=", std::nullopt},         // 1 character before '=': invalid
        {"TWFuT===", std::nullopt},   // 5 characters before '='
        {"=", ""s},                   // 0 characters before '=': nothing decoded, valid
        {"TW", "M"s},                 // a text that simply ends is never invalid
        {"T", ""s},
        {"TQ==TWFu", "M"s},           // reading stops at '='
        // characters outside the alphabet are skipped; a space reads as '+'
        {"Zm9\nv", "foo"s},
        {"Z m9v", std::string("\x67\xE9\xBD", 3)}, // read as "Z+m9v"
        {"+/+/", std::string("\xFB\xFF\xBF", 3)},
        {" / /", std::string("\xFB\xFF\xBF", 3)},
        {"Zm9v\xC3\xA9YmFy", "foobar"s},
        {"AAAA", std::string(3, '\0')},
    };
    for (const auto& c : cases)
    {
        const std::optional<std::string> decoded = Base64_DecodeBuffer(c.text);
        ASSERT_EQ(c.expected.has_value(), decoded.has_value()) << c.text;
        if (decoded)
        {
            EXPECT_EQ(*c.expected, *decoded) << c.text;
            EXPECT_EQ('\0', decoded->c_str()[decoded->size()]);
        }
    }
}

TEST(Base64, HonoursTheGivenLengthAndAZeroByte)
{
    EXPECT_EQ("foo", Base64_DecodeBuffer("Zm9vYmFy", 4).value());
    EXPECT_EQ("M", Base64_DecodeBuffer("TWFu", 2).value());
    const char withZero[] = "Zm9v\0Zm9v";
    EXPECT_EQ("foo", Base64_DecodeBuffer(withZero, sizeof(withZero) - 1).value());
    EXPECT_EQ("", Base64_DecodeBuffer(nullptr, 5).value());
}

TEST(Base64, EncodesWithPadding)
{
    const struct { const char* bytes; const char* text; } cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.text, Base64_Encode(c.bytes)) << c.bytes;
    EXPECT_EQ("+/+/", Base64_Encode(std::string("\xFB\xFF\xBF", 3)));
}

TEST(Base64, EveryByteValueRoundTrips)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<char>(i));
    for (size_t cut = 254; cut <= 256; ++cut)
        EXPECT_EQ(bytes.substr(0, cut), Base64_DecodeBuffer(Base64_Encode(bytes.substr(0, cut))).value()) << cut;
}
