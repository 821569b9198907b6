#include "platform/text_codec.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace
{
std::u16string U16(const std::string& utf8)
{
    return Platform_Utf8ToUtf16(utf8);
}

TEST(TextCodecCase, UpperCaseMapsUnicodeWithoutTheProcessLocale)
{
    const struct
    {
        const char* lower;
        const char* upper;
    } cases[] = {
        {"abc xyz 123", "ABC XYZ 123"},
        {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},     // é
        {"\xCE\xB1\xCF\x89", "\xCE\x91\xCE\xA9"},       // Greek alpha, omega
        {"\xD0\xB4", "\xD0\x94"},                       // Cyrillic de
        {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80"},       // Deseret (outside the basic plane)
        {"i", "I"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(U16(c.upper), Platform_ToUpperUtf16(U16(c.lower))) << c.lower;
        EXPECT_EQ(U16(c.lower), Platform_ToLowerUtf16(U16(c.upper))) << c.upper;
    }
    EXPECT_EQ(U'\u00C9', Platform_ToUpperWide(U'\u00E9'));
    // An unpaired surrogate stays as it is.
    const std::u16string lone = {u'a', static_cast<char16_t>(0xD800), u'b'};
    EXPECT_EQ((std::u16string{u'A', static_cast<char16_t>(0xD800), u'B'}), Platform_ToUpperUtf16(lone));
    // The process locale was never touched.
    EXPECT_STREQ("C", std::setlocale(LC_CTYPE, nullptr));
}
}
