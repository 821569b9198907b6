#include "foundation/math_tool.h"

#include "foundation/cassert.h"
#include "foundation/strings.h"

#include <cmath>
#include <string>

namespace
{
float LinearStep(float value, float min, float max)
{
    if (value <= min)
        return 0.0f;
    if (value >= max)
        return 1.0f;
    return (value - min) * (1.0f / (max - min));
}

float Lerp(float t, float a, float b) { return (b - a) * t + a; }

bool IsUnit(float t) { return t >= 0.0f && t <= 1.0f; }

template <typename T>
void Clamp(T& value, T min, T max)
{
    if (value <= min)
        value = min;
    else if (value >= max)
        value = max;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

uint32_t ModulateChannel(uint32_t x, uint32_t y, int shift)
{
    const uint32_t a = (x >> shift) & 0xFFu;
    const uint32_t b = (y >> shift) & 0xFFu;
    return (a * b / 255u) << shift;
}
}

float Math_fLinearStep(float value, float min, float max)
{
    TWK_ASSERT_AS(2, min <= max, "_fmin<=_fmax", "Bad parameters.");
    return LinearStep(value, min, max);
}

float Math_fLinearStepF(float value, double min, double max)
{
    const float fMin = static_cast<float>(min);
    const float fMax = static_cast<float>(max);
    TWK_ASSERT_AS(2, fMin <= fMax, "_fmin<=_fmax", "Bad parameters.");
    return LinearStep(value, fMin, fMax);
}

float Math_fLinearStepIntF(int32_t value, float min, float max)
{
    TWK_ASSERT_AS(2, min <= max, "_fmin<=_fmax", "Bad parameters.");
    return LinearStep(static_cast<float>(value), min, max);
}

float Math_fLinearStepFI(float value, int32_t min, int32_t max)
{
    TWK_ASSERT_AS(2, min <= max, "_fmin<=_fmax", "Bad parameters.");
    return LinearStep(value, static_cast<float>(min), static_cast<float>(max));
}

float Math_fLinearStepInt(int32_t value, int32_t min, int32_t max)
{
    TWK_ASSERT_AS(2, min <= max, "_fmin<=_fmax", "Bad parameters.");
    if (value <= min)
        return 0.0f;
    if (value >= max)
        return 1.0f;
    // Differences in 64 bits: the full int range never overflows.
    const float span = static_cast<float>(static_cast<int64_t>(max) - min);
    return static_cast<float>(static_cast<int64_t>(value) - min) * (1.0f / span);
}

float Math_fLerp(float t, float a, float b)
{
    TWK_ASSERT_AS(2, IsUnit(t), "_fBetween >= 0.0f && _fBetween <= 1.0f", "Bad parameter.");
    return Lerp(t, a, b);
}

float Math_fLerpInt(float t, int32_t a, int32_t b)
{
    TWK_ASSERT_AS(2, IsUnit(t), "(f32x)_fBetween >= 0.0f && (f32x)_fBetween <= 1.0f", "Bad parameter.");
    return static_cast<float>(static_cast<int64_t>(b) - a) * t + static_cast<float>(a);
}

float Math_fLerpFF(float t, float a, float b)
{
    TWK_ASSERT_AS(2, IsUnit(t), "(f32x)_fBetween >= 0.0f && (f32x)_fBetween <= 1.0f", "Bad parameter.");
    return Lerp(t, a, b);
}

float Math_fLerpF(double t, float a, float b)
{
    const float fT = static_cast<float>(t);
    TWK_ASSERT_AS(2, IsUnit(fT), "(f32x)_fBetween >= 0.0f && (f32x)_fBetween <= 1.0f", "Bad parameter.");
    return Lerp(fT, a, b);
}

float Math_fScale01(float t, float b)
{
    TWK_ASSERT_AS(2, IsUnit(t), "(f32x)_fBetween >= 0.0f && (f32x)_fBetween <= 1.0f", "Bad parameter.");
    return b * t;
}

void Math_fClamp(float& value, float min, float max)
{
    TWK_ASSERT_AS(2, max >= min, "_fMin<=_fMax", "Bad parameter.");
    Clamp(value, min, max);
}

void Math_vClampInt(int32_t& value, int32_t min, int32_t max)
{
    TWK_ASSERT_AS(2, min <= max, "_iMin<=_iMax", "Bad parameter.");
    Clamp(value, min, max);
}

float Math_fRoundDown(float x, float step)
{
    TWK_ASSERT_AS(2, step > 0.0f, "_fNth > 0.0f", "Bad parameter: round value should be > 0.0f.");
    if (step > 0.0f)
        return std::floor(x / step) * step;
    return x;
}

int32_t Math_iTruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

uint32_t Math_iPackColor(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    TWK_ASSERT_AS(2, a < 256, "a>=0&&a<256", "Bad parameter.");
    TWK_ASSERT_AS(2, r < 256, "r>=0&&r<256", "Bad parameter.");
    TWK_ASSERT_AS(2, g < 256, "g>=0&&g<256", "Bad parameter.");
    TWK_ASSERT_AS(2, b < 256, "b>=0&&b<256", "Bad parameter.");
    return (a << 24) | (r << 16) | (g << 8) | b;
}

uint32_t Math_iHexToColor(std::string_view text)
{
    constexpr uint32_t OPAQUE_BLACK = 0xFF000000u;
    if (text.size() != 6 && text.size() != 8)
        return OPAQUE_BLACK;
    // Upper-cased on a copy: the caller's text may be constant.
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    uint32_t color = 0;
    for (char c : upper)
    {
        const int digit = HexDigit(c);
        if (digit < 0)
        {
            TWK_ASSERT_AS(2, false, "falsex", String_Printf("Wrong Hexadecimal value %s", upper.c_str()));
            return OPAQUE_BLACK;
        }
        color = (color << 4) | static_cast<uint32_t>(digit);
    }
    if (upper.size() == 6)
        color |= OPAQUE_BLACK;
    return color;
}

uint32_t Math_iModulateColor(uint32_t x, uint32_t y)
{
    return ModulateChannel(x, y, 24) | ModulateChannel(x, y, 16) | ModulateChannel(x, y, 8) |
           ModulateChannel(x, y, 0);
}

void Math_SetBit(uint32_t* word, uint32_t n, bool on)
{
    const uint32_t mask = 1u << (n & 31u);
    if (on)
        *word |= mask;
    else
        *word &= ~mask;
}

bool Math_bTestBit(uint32_t value, uint32_t n) { return (value & (1u << (n & 31u))) != 0; }
