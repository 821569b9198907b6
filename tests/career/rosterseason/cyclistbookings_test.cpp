// The availability book and the small rules of the roster planning that need no database.
#include "career/rosterseason/gm2_ccyclistbookings.h"
#include "career/rosterseason/gm2_cgameprocess_rosterseason.h"

#include "foundation/regsignal.h"
#include "support/signal_answer.h"

#include <gtest/gtest.h>

namespace
{
constexpr int64_t DAY = 86400;

TEST(CyclistBookingsTest, AnEmptyBookLeavesEveryRiderFree)
{
    GM2_CCyclistBookings book;
    EXPECT_TRUE(IsCyclistFree(7, 0, 10 * DAY, book));
    BookCyclist(8, 0, DAY, book);
    EXPECT_TRUE(IsCyclistFree(7, 0, 10 * DAY, book)) << "another rider's booking";
}

TEST(CyclistBookingsTest, BothEndsAreInclusive)
{
    GM2_CCyclistBookings book;
    BookCyclist(7, 10 * DAY, 12 * DAY, book);
    const struct
    {
        int64_t begin, end;
        bool free;
    } cases[] = {
        {12 * DAY, 14 * DAY, false}, // starts the second the booking ends
        {5 * DAY, 10 * DAY, false},  // ends the second the booking starts
        {13 * DAY, 20 * DAY, true},
        {1 * DAY, 9 * DAY, true},
        {11 * DAY, 11 * DAY, false},
        {0, 30 * DAY, false}, // around it
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.begin / DAY);
        EXPECT_EQ(IsCyclistFree(7, c.begin, c.end, book), c.free);
    }
}

TEST(CyclistBookingsTest, PeriodsAreKeptInBookingOrderAndTwiceWhenBookedTwice)
{
    GM2_CCyclistBookings book;
    BookCyclist(7, 20 * DAY, 21 * DAY, book);
    BookCyclist(7, 1 * DAY, 2 * DAY, book);
    BookCyclist(7, 1 * DAY, 2 * DAY, book);
    ASSERT_EQ(book[7].size(), 3u);
    EXPECT_EQ(book[7][0].m_i64Begin, 20 * DAY);
    EXPECT_FALSE(IsCyclistFree(7, 2 * DAY, 3 * DAY, book));
    EXPECT_TRUE(IsCyclistFree(7, 3 * DAY, 19 * DAY, book));
}

TEST(RosterRulesTest, YoungRidersAreAtMostTwentyTwoInTheSeason)
{
    int32_t year = 2020;
    twktest::SignalAnswer<RegSignal_GetCurrentYear> current{[&]() { return year; }};
    EXPECT_TRUE(IsYoungCyclist(19980101));
    EXPECT_TRUE(IsYoungCyclist(19981231));
    EXPECT_FALSE(IsYoungCyclist(19971231));
    year = 2021;
    EXPECT_FALSE(IsYoungCyclist(19980101));
}

TEST(RosterRulesTest, TheFormFactorRunsFromSevenTenthsToOne)
{
    const struct
    {
        float form, factor;
    } cases[] = {{-20.0f, 0.7f}, {0.0f, 0.7f}, {50.0f, 0.85f}, {100.0f, 1.0f}, {150.0f, 1.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(GM2_GetFormFactor(c.form), c.factor, 1e-6f) << c.form;
    // The worked example: a base of 40 with the race as objective at form 50.
    EXPECT_NEAR((40.0f + 500.0f) * GM2_GetFormFactor(50.0f), 459.0f, 1e-3f);
}
}
