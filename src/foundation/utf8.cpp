#include "foundation/utf8.h"

namespace
{
struct FoldRange
{
    unsigned char ucFirst;
    unsigned char ucLast;
    char cFolded;
};

// Second bytes of the two-byte characters U+00C0..U+017F by their lead byte.
constexpr FoldRange kLeadC3[] = {
    {0x80, 0x86, 'a'}, {0xA0, 0xA6, 'a'}, {0x87, 0x87, 'c'}, {0xA7, 0xA7, 'c'}, {0x88, 0x8B, 'e'},
    {0xA8, 0xAB, 'e'}, {0x8C, 0x8F, 'i'}, {0xAC, 0xAF, 'i'}, {0x91, 0x91, 'n'}, {0xB1, 0xB1, 'n'},
    {0x92, 0x96, 'o'}, {0x98, 0x98, 'o'}, {0xB2, 0xB6, 'o'}, {0xB8, 0xB8, 'o'}, {0x99, 0x9C, 'u'},
    {0xB9, 0xBC, 'u'}, {0x9D, 0x9D, 'y'}, {0xBD, 0xBD, 'y'}, {0xBF, 0xBF, 'y'},
};
constexpr FoldRange kLeadC4[] = {
    {0x80, 0x85, 'a'}, {0x86, 0x8D, 'c'}, {0x8E, 0x91, 'd'}, {0x92, 0x9B, 'e'}, {0x9C, 0xA3, 'g'},
    {0xA4, 0xA7, 'h'}, {0xA8, 0xB3, 'i'}, {0xB4, 0xB5, 'j'}, {0xB6, 0xB8, 'k'},
};
constexpr FoldRange kLeadC5[] = {
    {0x80, 0x82, 'l'}, {0x83, 0x8B, 'n'}, {0x8C, 0x93, 'o'}, {0x94, 0x99, 'r'}, {0x9A, 0xA1, 's'},
    {0xA2, 0xA7, 't'}, {0xA8, 0xB3, 'u'}, {0xB4, 0xB5, 'w'}, {0xB6, 0xB8, 'y'}, {0xB9, 0xBE, 'z'},
};

template <int N>
int Fold(const FoldRange (&table)[N], unsigned char second)
{
    for (const FoldRange& range : table)
        if (second >= range.ucFirst && second <= range.ucLast)
            return range.cFolded;
    return '.';
}
}

int UTF8_iDecodeCharLower(const char* p, int& length)
{
    const auto* s = reinterpret_cast<const unsigned char*>(p);
    const unsigned char lead = s[0];
    if (lead < 0x80)
    {
        length = 1;
        return (lead >= 'A' && lead <= 'Z') ? lead + ('a' - 'A') : lead;
    }
    if (lead < 0xC0 || lead > 0xF7)
    {
        length = -1;
        return '.';
    }
    length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A character cut by the terminating zero cannot be decoded (and is not read past its end).
    for (int i = 1; i < length; ++i)
        if (s[i] == 0)
        {
            length = -1;
            return '.';
        }
    switch (lead)
    {
    case 0xC3: return Fold(kLeadC3, s[1]);
    case 0xC4: return Fold(kLeadC4, s[1]);
    case 0xC5: return Fold(kLeadC5, s[1]);
    default: return '.';
    }
}

int UTF8_iCompareNoCase(const char* a, const char* b)
{
    if (!b)
        return -1;
    if (!a)
        return 1;
    for (;;)
    {
        if (*a == 0 && *b == 0)
            return 0;
        int la = 0;
        int lb = 0;
        const signed char ca = static_cast<signed char>(UTF8_iDecodeCharLower(a, la));
        const signed char cb = static_cast<signed char>(UTF8_iDecodeCharLower(b, lb));
        if (la < 0)
            return 1;
        if (lb < 0)
            return -1;
        if (ca != cb)
            return ca < cb ? -1 : 1;
        a += la;
        b += lb;
    }
}
