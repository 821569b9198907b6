// Rider ratings from characteristics.
#include "manager/riderrating.h"
#include "caracreader_fake.h"
#include "manager_test_support.h"

#include <gtest/gtest.h>

namespace
{
using twkmanager::FakeCaracReader;

class RiderRatingTest : public twkmanager::ManagerTest
{
};

TEST_F(RiderRatingTest, TimeTrialLadders)
{
    const struct
    {
        int32_t kind;
        float a, length, factor;
    } cases[] = {
        {0, 50, 24.9f, 3.5f}, {0, 50, 25, 4.0f},  {0, 1.9f, 10, 3.7f}, {0, 2, 10, 3.5f},  {0, 80, 10, 3.3f},
        {0, 95, 10, 3.0f},    {0, 95, 45, 3.5f},  {1, 50, 24, 2.5f},   {1, 80, 25, 2.9f}, {1, 96, 30, 2.7f},
        {2, 50, 19.9f, 3.0f}, {2, 50, 20, 3.5f},  {2, 1, 20, 3.7f},    {2, 94.9f, 5, 2.8f}, {3, 50, 20, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(c.factor, RiderRating::TimeTrialFactor(c.kind, c.a, c.length))
            << "kind " << c.kind << " a " << c.a << " L " << c.length;
}

TEST_F(RiderRatingTest, TimeTrialRatings)
{
    FakeCaracReader rider{{ECarac_RES, 60}, {ECarac_MO, 70}, {ECarac_END, 80}};
    const struct
    {
        int32_t kind;
        float length, luck, tt, expected;
    } cases[] = {
        {0, 24, 0, 70, 0.5f * 60 + 3.5f * 70},          // short: w 0.5
        {0, 25, 0, 70, 0.75f * 60 + 4.0f * 70},         // from 25 km: upper ladder, w 0.75
        {0, 45, 1, 70, 60 + 4.0f * 70 + 15},            // from 45 km: w 1, full luck
        {1, 10, 0.5f, 70, 60 + 3 * 70 + 2.5f * 70 + 7.5f},
        {2, 19, 0, 99, 0.5f * 60 + 3.0f * 70},          // below 20 km tt does not count
        {2, 20, 1, 40, 0.25f * 80 + 3.5f * 70 + 0.25f * 40 + 5},
    };
    for (const auto& c : cases)
    {
        float (*fn)(const cCaracReader&, float, float, float, float) =
            c.kind == 0 ? RiderRating::TimeTrialKind0 : c.kind == 1 ? RiderRating::TimeTrialKind1 : RiderRating::TimeTrialKind2;
        EXPECT_NEAR(c.expected, fn(rider, 50, c.length, c.luck, c.tt), 1e-3) << "kind " << c.kind << " L " << c.length;
    }
}

TEST_F(RiderRatingTest, TimeLossToRating)
{
    const struct
    {
        float seconds, rating;
    } cases[] = {{0, 87}, {-5, 87}, {1350, 43.5f}, {2700, 0}, {4000, 0}, {270, 78.3f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.rating, RiderRating::TimeLossToRating(c.seconds), 1e-4) << c.seconds;
}

TEST_F(RiderRatingTest, ClimbTimeLoss)
{
    RiderRating::SStageClimb mountain{4, 1.0f, 3000, 10};
    // Strong climber, first stage, low reference: nothing lost whatever the recuperation.
    FakeCaracReader strong = FakeCaracReader::All(90).Set(ECarac_REC, 0);
    EXPECT_FLOAT_EQ(0.0f, RiderRating::ClimbTimeLoss(strong, mountain, 0, 50));
    EXPECT_FLOAT_EQ(0.0f, RiderRating::ClimbTimeLoss(strong, {2, 0.0f, 4000, 25}, 0, 40));

    // D <= 1000: base 0, span 1 (relief 2) or 120 (relief 4), o = 50.
    FakeCaracReader weak = FakeCaracReader::All(50);
    // c = 50 meets o = 50: no climbing loss; the hill penalty 10 leaves hill 40, below the ramp: w.
    EXPECT_NEAR(90.0f, RiderRating::ClimbTimeLoss(weak, {2, 0.0f, 900, 10}, 0, 80), 1e-3);
    EXPECT_NEAR(20.0f, RiderRating::ClimbTimeLoss(weak, {4, 1.0f, 1000, 10}, 0, 80), 1e-3);

    // Fatigue after 21 stages with no recuperation lowers c by 2 (10 / 5).
    FakeCaracReader mid{{ECarac_MO, 70}, {ECarac_END, 70}, {ECarac_HI, 87}, {ECarac_REC, 0}};
    const RiderRating::SStageClimb hard{4, 1.0f, 5000, 30};
    const float fresh = RiderRating::ClimbTimeLoss(mid, hard, 0, 87);
    const float tired = RiderRating::ClimbTimeLoss(mid, hard, 21, 87);
    // Span 2400, o = 87 (full demand); c = 70 fresh, 68 tired; the hill term: hill 87 - 10 = 77
    // with w = 20.
    const float hill = 20.0f * (10.0f / 37.0f);
    EXPECT_NEAR(2400.0f * (17.0f / 37.0f) + hill, fresh, 0.05f);
    EXPECT_NEAR(2400.0f * (19.0f / 37.0f) + hill, tired, 0.05f);
    // Against a reference of 50 he loses nothing: c is 3 above o, so no hill penalty either.
    EXPECT_FLOAT_EQ(0.0f, RiderRating::ClimbTimeLoss(mid, hard, 0, 50));
}

TEST_F(RiderRatingTest, SprinterPuncherAndClimber)
{
    // v = hill at t = 0.
    FakeCaracReader sprinter{{ECarac_SP, 80}, {ECarac_HI, 60}, {ECarac_BAR, 60}};
    EXPECT_FLOAT_EQ(0.75f * 80 + 0.25f * 60, RiderRating::SprinterPuncher(sprinter, 0, 7));
    EXPECT_FLOAT_EQ(0.75f * 80 + 0.25f * 60, RiderRating::SprinterPuncher(sprinter, 0, 0));
    EXPECT_FLOAT_EQ(0.25f * 80 + 0.75f * 60, RiderRating::SprinterPuncher(sprinter, 0, 21));
    EXPECT_FLOAT_EQ(0.25f * 80 + 0.75f * 60, RiderRating::SprinterPuncher(sprinter, 0, 40));
    // sprint exactly 0.9 x (baroudeur + 2v) / 3 is kept; just below it is cut to 0.
    FakeCaracReader edge{{ECarac_SP, 45}, {ECarac_HI, 50}, {ECarac_BAR, 50}};
    EXPECT_GT(RiderRating::SprinterPuncher(edge, 0, 7), 0.0f);
    edge.Set(ECarac_SP, 44.9f);
    EXPECT_FLOAT_EQ(0.0f, RiderRating::SprinterPuncher(edge, 0, 7));

    FakeCaracReader climber{{ECarac_HI, 60}, {ECarac_MO, 90}, {ECarac_SP, 50}, {ECarac_END, 70}, {ECarac_RES, 40}};
    // t = 0.2: hill only, g = 0.3.
    EXPECT_NEAR(0.5f * 60 + 0.3f * 50 + 7 + 4, RiderRating::Climber(climber, 0.2f, false), 1e-4);
    // t = 1: mountain, g = 0.05.
    EXPECT_NEAR(0.75f * 90 + 0.05f * 50 + 7 + 4, RiderRating::Climber(climber, 1.0f, false), 1e-4);
    // no sprint: g = 0.
    EXPECT_NEAR(0.8f * 90 + 7 + 4, RiderRating::Climber(climber, 1.0f, true), 1e-4);
}

TEST_F(RiderRatingTest, WeightedSumsSumToOne)
{
    // Every weight row sums to 1: an even rider rates his value everywhere.
    const FakeCaracReader even = FakeCaracReader::All(64);
    float (*sums[])(const cCaracReader&) = {RiderRating::Sprinter,   RiderRating::HillSprint,  RiderRating::CobbleSprint,
                                            RiderRating::Cobble,     RiderRating::CobbleHill,  RiderRating::PlainCobble,
                                            RiderRating::Hill,       RiderRating::HillBreakaway, RiderRating::Plain,
                                            RiderRating::PlainResistance, RiderRating::PlainBreakaway};
    for (auto* fn : sums)
        EXPECT_NEAR(64.0f, fn(even), 1e-4);
    EXPECT_NEAR(64.0f, RiderRating::SprintClimb(even, 0.5f), 1e-4);

    const FakeCaracReader one{{ECarac_SP, 100}, {ECarac_ACC, 10}, {ECarac_END, 1}, {ECarac_HI, 20}, {ECarac_MO, 40}};
    EXPECT_NEAR(60 + 3 + 0.1f, RiderRating::Sprinter(one), 1e-4);
    EXPECT_NEAR(50 + 0.25f * 30 + 0.25f, RiderRating::SprintClimb(one, 0.5f), 1e-4);
    EXPECT_FLOAT_EQ(87.0f, RiderRating::Blend4To1(90, 75));
}
}
