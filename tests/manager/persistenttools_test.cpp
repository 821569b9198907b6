// Progression slope zones and rider levels.
#include "manager/persistenttools.h"
#include "manager_test_support.h"
#include "support/signal_answer.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
using namespace twkmanager;
using twktest::SignalAnswer;

class ProgressionTest : public WorldTest
{
};

TEST_F(ProgressionTest, BoundsAndZones)
{
    EXPECT_EQ((std::vector<int32_t>{24, 27, 32, 35, INT_MAX}), BuildProgressionZoneBounds(24353));
    EXPECT_EQ((std::vector<int32_t>{0, 0, 0, 0, INT_MAX}), BuildProgressionZoneBounds(0));
    const struct
    {
        int32_t code, age;
        uint32_t zone;
        int32_t locId;
    } cases[] = {
        {24353, 20, 0, 16739}, {24353, 24, 0, 16739}, {24353, 25, 1, 16739}, {24353, 27, 1, 16739},
        {24353, 28, 2, 16740}, {24353, 32, 2, 16740}, {24353, 33, 3, 16741}, {24353, 35, 3, 16741},
        {24353, 36, 4, 16741}, {0, 0, 0, 16739},      {0, 1, 4, 16741},      {0, 40, 4, 16741},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.zone, GetProgressionSlopeZone(c.code, c.age)) << c.code << " age " << c.age;
        EXPECT_EQ(c.locId, GetProgressionZoneLocId(c.code, c.age)) << c.code << " age " << c.age;
    }
    EXPECT_FALSE(m_oLog.Contains("Invalid"));
}

TEST_F(ProgressionTest, SlopesByZoneModeAndInjury)
{
    Set(*m_poWorld, DYN_injury_value_b_recovery, 5, -1); // an injury that counts
    Set(*m_poWorld, DYN_injury_value_b_recovery, 6, 0);  // one that does not
    const struct
    {
        int32_t code, age, injury, mode;
        float slope;
    } cases[] = {
        {24353, 24, 0, 0, 1.0f},    {24353, 25, 0, 0, 0.5f},   {24353, 26, 0, 0, 0.25f},  {24353, 27, 0, 0, 0.0f},
        {24353, 28, 0, 0, 0.0f},    {24353, 32, 0, 0, 0.0f},   {24353, 33, 0, 0, -0.5f},  {24353, 34, 0, 0, -0.75f},
        {24353, 35, 0, 0, -1.0f},   {24353, 36, 0, 0, -1.0f},  {24353, 60, 0, 0, -1.0f},  {0, 1, 0, 0, -1.0f},
        {24353, 25, 0, 1, 0.0f},    {24353, 33, 0, 1, -1.0f},  {24353, 33, 5, 1, -1.0f},  // mode 1 ignores the injury
        {24353, 20, 0, 2, 0.5f},    {24353, 34, 0, 2, -1.125f},
        {24353, 34, 5, 0, -1.125f}, {24353, 20, 5, 0, 0.5f},   {24353, 34, 6, 0, -0.75f}, {24353, 34, 77, 0, -0.75f},
        {24353, 34, 0, 3, -0.75f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.slope, FindProgressionSlope(m_poWorld.get(), c.code, c.age, c.injury, c.mode))
            << c.code << " age " << c.age << " injury " << c.injury << " mode " << c.mode;
}

TEST_F(ProgressionTest, ZoneTextOfARider)
{
    Set(*m_poWorld, DYN_cyclist_value_i_progression_curve, 11, 24353);
    SignalAnswer<RegSignal_GetCyclistAge> age([](int32_t, int32_t) { return 30; });
    SignalAnswer<RegSignal_GetLocText> text([](int32_t id) { return id == 16740 ? "plateau" : "?"; });
    EXPECT_EQ("plateau", GetProgressionZoneLoc(11));
}

TEST_F(ProgressionTest, LevelsFromThresholdsOrTheProCyclistLevel)
{
    SCyclistLevelSources sources{{10, 20, 30}, [](int32_t extra) { return 7 + extra; }};
    const struct
    {
        float value;
        int32_t level;
    } cases[] = {{0, 0}, {9.9f, 0}, {10, 1}, {19, 1}, {20, 2}, {30, 3}, {1000, 3}};
    for (const auto& c : cases)
    {
        SetFloat(*m_poWorld, DYN_cyclist_value_f_training_level, 12, c.value);
        EXPECT_EQ(c.level, GetCyclistLevel(m_poWorld.get(), 12, sources)) << c.value;
    }
    SignalAnswer<RegSignal_GetUserCyclistID> user([] { return 12; });
    EXPECT_EQ(7, GetCyclistLevel(m_poWorld.get(), 12, sources));
}
}
