// The factors of a rider's day feeling.
#include "career/dayfeelings/dayfeelingfactors.h"
#include "foundation/random_cgenerator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace DayFeeling;

TEST(DayFeelingFactors, TemperatureByRangeAndDislike)
{
    const struct
    {
        int32_t t;
        float plain, disliked;
    } cases[] = {{4, -1.0f, -2.0f}, {5, -0.5f, -1.5f}, {10, -0.5f, -1.5f}, {11, 0.0f, -0.5f},
                 {29, 0.0f, -0.5f}, {30, -0.25f, -1.0f}, {34, -0.25f, -1.0f}, {35, -0.5f, -1.5f}};
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ(c.plain, TemperatureFeeling(c.t, false, false)) << c.t;
        EXPECT_FLOAT_EQ(c.disliked, TemperatureFeeling(c.t, false, true)) << c.t;
        EXPECT_FLOAT_EQ(1.0f, TemperatureFeeling(c.t, true, true)) << c.t;
    }
}

TEST(DayFeelingFactors, Weather)
{
    EXPECT_FLOAT_EQ(-0.25f, WeatherFeeling(4, false, false));
    EXPECT_FLOAT_EQ(-0.75f, WeatherFeeling(4, false, true));
    EXPECT_FLOAT_EQ(-0.25f, WeatherFeeling(2, false, true));
    EXPECT_FLOAT_EQ(0.0f, WeatherFeeling(1, false, false));
    for (int32_t k = 0; k <= 4; ++k)
        EXPECT_FLOAT_EQ(0.25f, WeatherFeeling(k, true, false)) << k;
}

TEST(DayFeelingFactors, RecoveryAndFatigue)
{
    const struct
    {
        int32_t recovery, stage;
        float feeling;
    } cases[] = {{85, 1, 0.0f}, {50, 1, 0.0f}, {85, 21, 1.5f}, {50, 21, -1.5f}, {85, 12, 0.5f}, {50, 12, -0.5f}, {85, 6, 0.2f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.feeling, GetRecoveryFeeling(c.recovery, c.stage), 1e-5f) << c.recovery << "/" << c.stage;
    EXPECT_FLOAT_EQ(0.0f, GetFatigueFeeling(27.0f));
    EXPECT_FLOAT_EQ(0.0f, GetFatigueFeeling(-3.0f));
    EXPECT_NEAR(-3.8325f, GetFatigueFeeling(100.0f), 1e-4f);
    EXPECT_NEAR(-3.8325f, GetFatigueFeeling(140.0f), 1e-4f);
}

TEST(DayFeelingFactors, MoralClassAndFinalValue)
{
    const struct
    {
        float m, cls;
    } classes[] = {{40, 3}, {39.9f, 2}, {25, 2}, {10, 1}, {-5, 0}, {-5.1f, -1}, {-20, -1}, {-35, -2}, {-35.1f, -3}};
    for (const auto& c : classes)
        EXPECT_FLOAT_EQ(c.cls, GetMoralClass(c.m)) << c.m;
    EXPECT_FLOAT_EQ(10.0f, TeamMoralFeeling(0.0f, 15));
    const struct
    {
        float rational, random;
        int32_t value;
    } values[] = {{0, 2.5f, 3}, {0, -2.5f, -3}, {2, 0.4f, 2}, {4, 3, 5}, {-4, -3, -5}};
    for (const auto& v : values)
        EXPECT_EQ(v.value, FinalValue(v.rational, v.random)) << v.rational << "+" << v.random;
}

TEST(DayFeelingFactors, NormalDrawsComeInPairsWithDeviation)
{
    Random_CMersenneTwister generator(12345);
    CNormalDraw draw;
    double sum = 0.0, squares = 0.0;
    const int32_t n = 20000;
    for (int32_t i = 0; i < n; ++i)
    {
        const float z = draw.Draw(generator);
        ASSERT_TRUE(std::isfinite(z));
        sum += z;
        squares += static_cast<double>(z) * z;
    }
    const double mean = sum / n;
    EXPECT_NEAR(0.0, mean, 0.06);
    EXPECT_NEAR(1.8, std::sqrt(squares / n - mean * mean), 0.06);
    // The second value of a pair uses no new draw.
    Random_CMersenneTwister a(7), b(7);
    CNormalDraw da;
    da.Draw(a);
    const uint32_t next = [&] { Random_CMersenneTwister c(7); c.uiGet(); c.uiGet(); return c.uiGet(); }();
    da.Draw(a);
    EXPECT_EQ(next, a.uiGet());
}
} // namespace
