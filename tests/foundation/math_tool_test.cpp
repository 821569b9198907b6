#include "foundation/bitset.h"
#include "foundation/math_tool.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace
{
class MathToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        m_poLog = std::make_unique<twktest::CapturedLog>();
    }
    void TearDown() override
    {
        m_poLog.reset();
        twktest::ResetFoundationState();
    }

    size_t Reports() const
    {
        const std::string text = m_poLog->Text();
        size_t count = 0;
        for (size_t pos = text.find("ASSERT ! "); pos != std::string::npos; pos = text.find("ASSERT ! ", pos + 1))
            ++count;
        return count;
    }
    bool Reported(const std::string& line) const { return m_poLog->Contains("ASSERT ! " + line); }

    std::unique_ptr<twktest::CapturedLog> m_poLog;
};

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
}

TEST_F(MathToolTest, LinearStepFollowsTheOrderedRule)
{
    const struct { float value, min, max, expected; bool report; } cases[] = {
        {2.0f, 2.0f, 6.0f, 0.0f, false},  // value = min
        {6.0f, 2.0f, 6.0f, 1.0f, false},  // value = max
        {3.0f, 2.0f, 6.0f, 0.25f, false},
        {1.0f, 2.0f, 6.0f, 0.0f, false},
        {9.0f, 2.0f, 6.0f, 1.0f, false},
        {4.0f, 4.0f, 4.0f, 0.0f, false},  // min = max: the min test comes first
        {5.0f, 7.0f, 3.0f, 0.0f, true},   // min > max: at or below min still gives 0
        {8.0f, 7.0f, 3.0f, 1.0f, true},
    };
    for (const auto& c : cases)
    {
        const size_t before = Reports();
        EXPECT_FLOAT_EQ(c.expected, Math_fLinearStep(c.value, c.min, c.max)) << c.value << " " << c.min << " " << c.max;
        EXPECT_EQ(c.report ? 1u : 0u, Reports() - before) << c.value << " " << c.min << " " << c.max;
    }
    EXPECT_TRUE(Reported("Bad parameters. (_fmin<=_fmax)"));
}

TEST_F(MathToolTest, LinearStepVariantsAgree)
{
    EXPECT_FLOAT_EQ(0.25f, Math_fLinearStepF(3.0f, 2.0, 6.0));
    EXPECT_FLOAT_EQ(0.25f, Math_fLinearStepIntF(3, 2.0f, 6.0f));
    EXPECT_FLOAT_EQ(0.25f, Math_fLinearStepFI(3.0f, 2, 6));
    EXPECT_FLOAT_EQ(0.25f, Math_fLinearStepInt(3, 2, 6));
    EXPECT_FLOAT_EQ(1.0f, Math_fLinearStepInt(6, 2, 6));
    EXPECT_FLOAT_EQ(0.0f, Math_fLinearStepInt(2, 2, 6));
    // The whole int range does not overflow.
    EXPECT_FLOAT_EQ(0.5f, Math_fLinearStepInt(0, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    EXPECT_EQ(0u, Reports());
    // Bounds compared as float: 1e-46 and 0 are both 0 as float, so no report.
    EXPECT_FLOAT_EQ(0.0f, Math_fLinearStepF(0.0f, 1e-46, 0.0));
    EXPECT_EQ(0u, Reports());
    Math_fLinearStepInt(0, 5, 1);
    Math_fLinearStepFI(0.0f, 5, 1);
    Math_fLinearStepIntF(0, 5.0f, 1.0f);
    EXPECT_EQ(3u, Reports());
}

TEST_F(MathToolTest, LerpReportsOutOfRangeAndExtrapolates)
{
    EXPECT_FLOAT_EQ(15.0f, Math_fLerp(1.5f, 0.0f, 10.0f));
    EXPECT_TRUE(Reported("Bad parameter. (_fBetween >= 0.0f && _fBetween <= 1.0f)"));
    EXPECT_EQ(1u, Reports());

    const struct { float t; float expected; bool report; } cases[] = {
        {0.0f, 2.0f, false}, {1.0f, 6.0f, false}, {0.5f, 4.0f, false}, {-0.5f, 0.0f, true}, {2.0f, 10.0f, true}};
    for (const auto& c : cases)
    {
        const size_t before = Reports();
        EXPECT_FLOAT_EQ(c.expected, Math_fLerpFF(c.t, 2.0f, 6.0f)) << c.t;
        EXPECT_FLOAT_EQ(c.expected, Math_fLerpF(c.t, 2.0f, 6.0f)) << c.t;
        EXPECT_FLOAT_EQ(c.expected, Math_fLerpInt(c.t, 2, 6)) << c.t;
        EXPECT_FLOAT_EQ(c.expected - 2.0f, Math_fScale01(c.t, 4.0f)) << c.t;
        EXPECT_EQ(c.report ? 4u : 0u, Reports() - before) << c.t;
    }
    EXPECT_TRUE(Reported("Bad parameter. ((f32x)_fBetween >= 0.0f && (f32x)_fBetween <= 1.0f)"));

    const size_t before = Reports();
    EXPECT_TRUE(std::isnan(Math_fLerp(NaN, 0.0f, 1.0f)));
    EXPECT_EQ(1u, Reports() - before);
    // The whole int range does not overflow.
    EXPECT_FLOAT_EQ(static_cast<float>(std::numeric_limits<int32_t>::max()),
                    Math_fLerpInt(1.0f, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

TEST_F(MathToolTest, ClampInPlace)
{
    const struct { float value, min, max, expected; bool report; } cases[] = {
        {5.0f, 1.0f, 3.0f, 3.0f, false}, {0.0f, 1.0f, 3.0f, 1.0f, false}, {2.0f, 1.0f, 3.0f, 2.0f, false},
        {5.0f, 7.0f, 3.0f, 7.0f, true},  // min > max: the min test wins
        {8.0f, 7.0f, 3.0f, 3.0f, true},
        {2.0f, 1.0f, NaN, 2.0f, true},   // reported unless max >= min
    };
    for (const auto& c : cases)
    {
        const size_t before = Reports();
        float value = c.value;
        Math_fClamp(value, c.min, c.max);
        EXPECT_FLOAT_EQ(c.expected, value) << c.value << " " << c.min << " " << c.max;
        EXPECT_EQ(c.report ? 1u : 0u, Reports() - before);

        int32_t number = static_cast<int32_t>(c.value);
        if (!std::isnan(c.max))
        {
            Math_vClampInt(number, static_cast<int32_t>(c.min), static_cast<int32_t>(c.max));
            EXPECT_EQ(static_cast<int32_t>(c.expected), number) << c.value << " " << c.min << " " << c.max;
            EXPECT_EQ(c.report ? 2u : 0u, Reports() - before);
        }
    }
    EXPECT_TRUE(Reported("Bad parameter. (_fMin<=_fMax)"));
    EXPECT_TRUE(Reported("Bad parameter. (_iMin<=_iMax)"));
}

TEST_F(MathToolTest, RoundDown)
{
    EXPECT_FLOAT_EQ(12000.0f, Math_fRoundDown(12345.0f, 500.0f));
    EXPECT_FLOAT_EQ(-1000.0f, Math_fRoundDown(-501.0f, 500.0f));
    EXPECT_FLOAT_EQ(1.5f, Math_fRoundDown(1.7f, 0.5f));
    EXPECT_EQ(0u, Reports());
    EXPECT_FLOAT_EQ(12345.0f, Math_fRoundDown(12345.0f, 0.0f));
    EXPECT_FLOAT_EQ(12345.0f, Math_fRoundDown(12345.0f, -5.0f));
    EXPECT_EQ(2u, Reports());
    EXPECT_TRUE(Reported("Bad parameter: round value should be > 0.0f. (_fNth > 0.0f)"));
}

TEST_F(MathToolTest, TruncateToIntSaturatesAndMapsNaNToZero)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const struct { double value; int32_t expected; } cases[] = {
        {0.0, 0},
        {-0.0, 0},
        {2.9, 2},                          // toward zero
        {-2.9, -2},
        {0.999999, 0},
        {-0.999999, 0},
        {2147483647.0, INT32_MAX},
        {2147483647.75, INT32_MAX},        // inside the last step below 2^31
        {2147483648.0, INT32_MAX},         // 2^31 saturates
        {1e20, INT32_MAX},
        {inf, INT32_MAX},
        {-2147483648.0, INT32_MIN},
        {-2147483648.75, INT32_MIN},
        {-2147483649.0, INT32_MIN},
        {-1e20, INT32_MIN},
        {-inf, INT32_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {-std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Math_iTruncateToInt(c.value)) << c.value;

    // Float callers: 2^31 as a float, the largest float below it, and NaN.
    EXPECT_EQ(INT32_MAX, Math_iTruncateToInt(2147483648.0f));
    EXPECT_EQ(2147483520, Math_iTruncateToInt(2147483520.0f));
    EXPECT_EQ(INT32_MIN, Math_iTruncateToInt(-2147483648.0f));
    EXPECT_EQ(0, Math_iTruncateToInt(NaN));
    EXPECT_EQ(0u, Reports());
}

TEST_F(MathToolTest, PackColor)
{
    EXPECT_EQ(0xFF010203u, Math_iPackColor(255, 1, 2, 3));
    EXPECT_EQ(0u, Reports());
    // A channel of 256 is reported and, unmasked, is or-ed into the next channel.
    EXPECT_EQ(0x00000300u, Math_iPackColor(0, 0, 2, 256));
    EXPECT_TRUE(Reported("Bad parameter. (b>=0&&b<256)"));
    Math_iPackColor(300, 300, 300, 0);
    EXPECT_TRUE(Reported("Bad parameter. (a>=0&&a<256)"));
    EXPECT_TRUE(Reported("Bad parameter. (r>=0&&r<256)"));
    EXPECT_TRUE(Reported("Bad parameter. (g>=0&&g<256)"));
    EXPECT_EQ(4u, Reports());
}

TEST_F(MathToolTest, HexToColor)
{
    const struct { const char* text; uint32_t expected; bool report; } cases[] = {
        {"00FF00", 0xFF00FF00u, false},
        {"80FF0000", 0x80FF0000u, false},
        {"a0b1c2", 0xFFA0B1C2u, false},   // lower case is accepted
        {"12345", 0xFF000000u, false},    // other lengths: black without a report
        {"", 0xFF000000u, false},
        {"123456789", 0xFF000000u, false},
        {"GG0000", 0xFF000000u, true},
        {"0000000x", 0xFF000000u, true},
    };
    for (const auto& c : cases)
    {
        const size_t before = Reports();
        EXPECT_EQ(c.expected, Math_iHexToColor(c.text)) << c.text;
        EXPECT_EQ(c.report ? 1u : 0u, Reports() - before) << c.text;
    }
    EXPECT_TRUE(Reported("Wrong Hexadecimal value GG0000 (falsex)"));

    // The caller's text is left as it was.
    std::string text = "ab12cd";
    EXPECT_EQ(0xFFAB12CDu, Math_iHexToColor(text));
    EXPECT_EQ("ab12cd", text);
}

TEST_F(MathToolTest, ModulateColor)
{
    for (uint32_t c : {0x12345678u, 0u, 0xFFFFFFFFu, 0x80FF00C3u})
    {
        EXPECT_EQ(c, Math_iModulateColor(0xFFFFFFFFu, c));
        EXPECT_EQ(c, Math_iModulateColor(c, 0xFFFFFFFFu));
        EXPECT_EQ(0u, Math_iModulateColor(0u, c));
    }
    EXPECT_EQ(0x40404040u, Math_iModulateColor(0x80808080u, 0x80808080u));
    EXPECT_EQ(0x01000000u, Math_iModulateColor(0x02000000u, 0x80000000u)); // 2*128/255 rounds down to 1
}

TEST_F(MathToolTest, Bits)
{
    uint32_t word = 0;
    Math_SetBit(&word, 3, true);
    Math_SetBit(&word, 33, true); // bit 33 mod 32 = 1
    EXPECT_EQ(0x0Au, word);
    EXPECT_TRUE(Math_bTestBit(word, 1));
    EXPECT_TRUE(Math_bTestBit(word, 35));
    EXPECT_FALSE(Math_bTestBit(word, 0));
    Math_SetBit(&word, 3, false);
    EXPECT_EQ(0x02u, word);
    Math_SetBit(&word, 31, true);
    EXPECT_TRUE(Math_bTestBit(word, 31));
    EXPECT_EQ(0x80000002u, word);
}

TEST_F(MathToolTest, BitSetGrowsOnlyPastItsWords)
{
    int owner = 0;
    BitSet set(&owner, 10);
    EXPECT_EQ(0u, Reports());
    ASSERT_EQ(1u, set.WordCount());
    EXPECT_EQ(0u, set.Words()[0]);

    set.Set(31, true);
    set.Grow(31); // one word already holds ids 0..31
    EXPECT_EQ(1u, set.WordCount());
    EXPECT_EQ(10, set.GetHighestId());
    EXPECT_TRUE(set.Test(31));

    set.Grow(32);
    ASSERT_EQ(2u, set.WordCount());
    EXPECT_EQ(0u, set.Words()[1]);
    EXPECT_EQ(32, set.GetHighestId());
    set.Set(32, true);
    EXPECT_EQ(1u, set.Words()[1]);
    EXPECT_TRUE(set.Test(31));

    set.Grow(5); // never lowers the highest id
    EXPECT_EQ(32, set.GetHighestId());
    EXPECT_EQ(2u, set.WordCount());
    EXPECT_FALSE(set.Test(100)); // beyond the words: clear
    set.Set(100, true);          // beyond the words: ignored
    EXPECT_EQ(2u, set.WordCount());
    EXPECT_EQ(0u, Reports());
}

TEST_F(MathToolTest, BitSetReportsBadParameters)
{
    BitSet nullOwner(nullptr, 40);
    EXPECT_TRUE(Reported("Bad parameters (_poMemblock)"));
    EXPECT_EQ(2u, nullOwner.WordCount());

    int owner = 0;
    BitSet empty(&owner, 0);
    EXPECT_TRUE(Reported("Bad parameters (_iNumIndex>0)"));
    EXPECT_EQ(1u, empty.WordCount());
    BitSet negative(&owner, -100);
    EXPECT_EQ(1u, negative.WordCount());
    EXPECT_EQ(3u, Reports());

    negative.Grow(0x80000000u); // the highest id would not fit its signed field
    EXPECT_EQ(4u, Reports());
    EXPECT_EQ(1u, negative.WordCount());
}
