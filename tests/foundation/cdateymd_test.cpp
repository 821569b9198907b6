#include "foundation/cdateymd.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

namespace
{
TEST(CDateYMD, LeapYears)
{
    const struct
    {
        int year;
        bool leap;
    } cases[] = {{2000, true}, {1900, false}, {2016, true}, {2015, false}, {2040, true},
                 {0, true},    {-4, true},    {-100, false}, {-400, true}, {-1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.leap, CDateYMD::IsLeapYear(c.year)) << c.year;
}

TEST(CDateYMD, CheckDateRefusesWhatIsNotADayAndReportsOnRequest)
{
    const struct
    {
        int year, month, day;
        bool valid;
        const char* report; // with assert set
    } cases[] = {
        {2016, 2, 29, true, nullptr},
        {2015, 2, 29, false, "CDateYMD: invalid Day 29"},
        {2015, 4, 31, false, "CDateYMD: invalid Day 31"},
        {2015, 1, 0, false, "CDateYMD: invalid Day 0"},
        {2015, 13, 1, false, "CDateYMD: invalid Month 13"},
        {2015, 0, 1, false, "CDateYMD: invalid Month 0"},
        {10000, 1, 1, false, "CDateYMD: invalid Year 10000"},
        {-1, 1, 1, false, "CDateYMD: invalid Year -1"},
        {0, 1, 1, true, nullptr},
        {9999, 12, 31, true, nullptr},
    };
    for (const auto& c : cases)
    {
        twktest::ResetFoundationState();
        twktest::CapturedLog log;
        EXPECT_EQ(c.valid, CDateYMD::CheckDate(c.year, c.month, c.day, false));
        EXPECT_FALSE(log.Contains("ASSERT"));
        EXPECT_EQ(c.valid, CDateYMD::CheckDate(c.year, c.month, c.day, true));
        if (c.report)
            EXPECT_TRUE(log.Contains(std::string("ASSERT ! ") + c.report + " ((!_bAssert))")) << log.Text();
        else
            EXPECT_FALSE(log.Contains("ASSERT"));
    }
}

TEST(CDateYMD, ConstructorKeepsOnlyValidDates)
{
    twktest::ResetFoundationState();
    twktest::CapturedLog log;
    const CDateYMD valid(2040, 2, 29);
    EXPECT_EQ(2040, valid.GetYear());
    EXPECT_EQ(2, valid.GetMonth());
    EXPECT_EQ(29, valid.GetDay());
    const CDateYMD badDay(2015, 2, 29);
    EXPECT_TRUE(badDay == CDateYMD());
    EXPECT_EQ(0, badDay.GetYear());
    EXPECT_EQ(1, badDay.GetMonth());
    EXPECT_EQ(1, badDay.GetDay());
    EXPECT_FALSE(log.Contains("ASSERT"));
    const CDateYMD badMonth(2015, 13, 1);
    EXPECT_TRUE(badMonth == CDateYMD());
    EXPECT_TRUE(log.Contains("ASSERT ! CDateYMD: invalid Month 13"));
}
}
