#include "foundation/timer_ctime.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

namespace
{
// Sets TZ for its lifetime and restores the previous value.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone)
    {
        const char* previous = std::getenv("TZ");
        m_bHadPrevious = previous != nullptr;
        if (previous)
            m_sPrevious = previous;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_bHadPrevious)
            setenv("TZ", m_sPrevious.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_bHadPrevious = false;
    std::string m_sPrevious;
};

// Every date case runs under each of these zones: the results must not change.
const char* const kZones[] = {"UTC", "America/Los_Angeles", "Pacific/Kiritimati", "Australia/Lord_Howe",
                              "Europe/Paris"};

class TimerCTimeInZone : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override { twktest::ResetFoundationState(); }
    ScopedTimeZone m_oZone{GetParam()};
};

struct ValueCase
{
    const char* name;
    int64_t actual;
    int64_t expected;
};

TEST_P(TimerCTimeInZone, ConversionsGiveTheUtcValues)
{
    const ValueCase cases[] = {
        {"MakeDate 2014-07-05", Timer_CTime::MakeDate(2014, 7, 5), 1404561600},
        {"29 February 2014 is 1 March", Timer_CTime::MakeDate(2014, 2, 29), 1393675200},
        {"month 13 is January of the next year", Timer_CTime::MakeDate(2014, 13, 1), 1420113600},
        {"day 0 is the last day of the month before", Timer_CTime::MakeDate(2016, 3, 0),
         Timer_CTime::MakeDate(2016, 2, 29)},
        {"month 0 is December of the year before", Timer_CTime::MakeDate(2015, 0, 31),
         Timer_CTime::MakeDate(2014, 12, 31)},
        {"MakeDateTime midnight", Timer_CTime::MakeDateTime(2014, 7, 5, 0, 0, 0), 1404518400},
        {"seconds roll into the next day", Timer_CTime::MakeDateTime(2014, 7, 5, 23, 59, 60), 1404604800},
        {"negative hour borrows from the day", Timer_CTime::MakeDateTime(2014, 7, 5, -1, 0, 0), 1404514800},
        {"epoch", Timer_CTime::MakeDateTime(1970, 1, 1, 0, 0, 0), 0},
        {"before 1970", Timer_CTime::MakeDateTime(1969, 12, 31, 23, 59, 59), -1},
        {"last second of 32-bit time", Timer_CTime::MakeDateTime(2038, 1, 19, 3, 14, 7), 2147483647},
        {"after 2038", Timer_CTime::MakeDate(2040, 2, 29), 2214129600},
        {"from a calendar day", Timer_CTime(CDateYMD(2014, 7, 5)).GetTime(), 1404561600},
        {"a calendar day after 2038", Timer_CTime(CDateYMD(2040, 2, 29)).GetTime(), 2214129600},
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(c.expected, c.actual) << c.name;
}

TEST_P(TimerCTimeInZone, FieldsAreTheUtcBreakdown)
{
    struct Case
    {
        int64_t value;
        int year, month, day, hour, minute, second, dayOfWeek, dayOfYear;
    };
    const Case cases[] = {
        {1404561600, 2014, 7, 5, 12, 0, 0, 6, 186},
        {1393675200, 2014, 3, 1, 12, 0, 0, 6, 60},
        {0, 1970, 1, 1, 0, 0, 0, 4, 1},
        {-1, 1969, 12, 31, 23, 59, 59, 3, 365},
        {2214129600, 2040, 2, 29, 12, 0, 0, 3, 60},
        {Timer_CTime::FromCell(Timer_CTime::ToCell(2214129600)), 2040, 2, 29, 12, 0, 0, 3, 60},
    };
    for (const Case& c : cases)
    {
        const Timer_CTime t(c.value);
        EXPECT_EQ(c.year, t.GetYear()) << c.value;
        EXPECT_EQ(c.month, t.GetMonth()) << c.value;
        EXPECT_EQ(c.day, t.GetDay()) << c.value;
        EXPECT_EQ(c.hour, t.GetHour()) << c.value;
        EXPECT_EQ(c.minute, t.GetMinute()) << c.value;
        EXPECT_EQ(c.second, t.GetSecond()) << c.value;
        EXPECT_EQ(c.dayOfWeek, t.GetDayOfWeek()) << c.value;
        EXPECT_EQ(c.dayOfYear, t.GetDayOfYear()) << c.value;
        EXPECT_EQ(c.dayOfYear - 1, t.GetDayOfYearFromZero()) << c.value;
        EXPECT_FALSE(t.IsDaylightSaving()) << c.value;
        EXPECT_EQ(c.value, t.GetTime());
    }
}

TEST_P(TimerCTimeInZone, WeekNumbersFollowIso8601)
{
    struct Case
    {
        int year, month, day, week;
    };
    const Case cases[] = {
        {2014, 12, 29, 1}, {2015, 12, 31, 53}, {2016, 1, 1, 53}, {2016, 1, 3, 53}, {2016, 1, 4, 1},
        {2012, 1, 1, 52},  {2012, 1, 2, 1},    {2020, 12, 31, 53}, {2021, 1, 3, 53}, {2040, 12, 31, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.week, Timer_CTime(Timer_CTime::MakeDate(c.year, c.month, c.day)).GetWeekOfYear())
            << c.year << "-" << c.month << "-" << c.day;
}

TEST_P(TimerCTimeInZone, AddingMonthsKeepsTheDayAndRollsOn)
{
    struct Case
    {
        int year, month, day, add, expYear, expMonth, expDay;
    };
    const Case cases[] = {
        {2015, 1, 31, 1, 2015, 3, 3}, {2016, 1, 31, 1, 2016, 3, 2}, {2015, 1, 15, -1, 2014, 12, 15},
        {2015, 11, 5, 14, 2017, 1, 5}, {2037, 12, 1, 36, 2040, 12, 1},
    };
    for (const Case& c : cases)
    {
        Timer_CTime t(Timer_CTime::MakeDate(c.year, c.month, c.day));
        t.AddMonths(c.add);
        EXPECT_EQ(c.expYear, t.GetYear());
        EXPECT_EQ(c.expMonth, t.GetMonth());
        EXPECT_EQ(c.expDay, t.GetDay());
        EXPECT_EQ(12, t.GetHour());
        EXPECT_EQ(Timer_CTime::MakeDate(c.expYear, c.expMonth, c.expDay), t.GetTime());
    }
}

TEST_P(TimerCTimeInZone, SettersAndAddersNormaliseTheFields)
{
    Timer_CTime t(Timer_CTime::MakeDateTime(2015, 1, 1, 0, 0, 0));
    t.AddSeconds(-1);
    EXPECT_EQ(Timer_CTime::MakeDateTime(2014, 12, 31, 23, 59, 59), t.GetTime());
    t.AddMinutes(2);
    EXPECT_EQ(Timer_CTime::MakeDateTime(2015, 1, 1, 0, 1, 59), t.GetTime());
    t.AddHours(48);
    EXPECT_EQ(Timer_CTime::MakeDateTime(2015, 1, 3, 0, 1, 59), t.GetTime());
    t.AddDays(-3);
    EXPECT_EQ(Timer_CTime::MakeDateTime(2014, 12, 31, 0, 1, 59), t.GetTime());
    t.AddYears(26); // into 2040, past the 32-bit limit
    EXPECT_EQ(Timer_CTime::MakeDateTime(2040, 12, 31, 0, 1, 59), t.GetTime());
    EXPECT_EQ(365, t.GetDayOfYearFromZero());
    t.SetYear(2016);
    t.SetMonth(2);
    EXPECT_EQ(Timer_CTime::MakeDateTime(2016, 3, 2, 0, 1, 59), t.GetTime()); // 31 February 2016
    t.SetDay(10);
    EXPECT_EQ(Timer_CTime::MakeDateTime(2016, 3, 10, 0, 1, 59), t.GetTime());
    EXPECT_EQ(4, t.GetDayOfWeek());
    EXPECT_EQ(4, t.GetDayOfWeekFromMonday());
    t.AddDays(3);
    EXPECT_EQ(0, t.GetDayOfWeek());
    EXPECT_EQ(7, t.GetDayOfWeekFromMonday());
}

TEST_P(TimerCTimeInZone, ReadsDateAndTimeFromText)
{
    struct Case
    {
        const char* text;
        bool accepted;
        int64_t expected; // the value afterwards (unchanged 0 when refused)
    };
    const Case cases[] = {
        {"2014-07-05 12:30:00", true, Timer_CTime::MakeDateTime(2014, 7, 5, 12, 30, 0)},
        {"2040-02-29 23:59:59", true, Timer_CTime::MakeDateTime(2040, 2, 29, 23, 59, 59)},
        {"  2014-7-5  1:2:3", true, Timer_CTime::MakeDateTime(2014, 7, 5, 1, 2, 3)},
        {"2014-07-05", false, 0},
        {"2014-07-05 12:30", false, 0},
        {"2014/07/05 12:30:00", false, 0},
        {"", false, 0},
        {"99999999999-01-01 00:00:00", false, 0},
    };
    for (const Case& c : cases)
    {
        Timer_CTime t;
        EXPECT_EQ(c.accepted, t.SetFromString(c.text)) << c.text;
        EXPECT_EQ(c.expected, t.GetTime()) << c.text;
    }
    Timer_CTime t;
    ASSERT_TRUE(t.SetFromString("2014-07-05 12:30:00"));
    EXPECT_EQ(2014, t.GetYear());
    EXPECT_EQ(7, t.GetMonth());
    EXPECT_EQ(5, t.GetDay());
    EXPECT_EQ(12, t.GetHour());
    EXPECT_EQ(30, t.GetMinute());
    EXPECT_FALSE(t.SetFromString("2014-07-06"));
    EXPECT_EQ(5, t.GetDay());
}

TEST_P(TimerCTimeInZone, DiffDaysAndComparisons)
{
    const Timer_CTime a(Timer_CTime::MakeDateTime(2014, 7, 5, 10, 0, 0));
    const Timer_CTime b(Timer_CTime::MakeDateTime(2014, 7, 6, 9, 59, 0));
    const Timer_CTime c(Timer_CTime::MakeDateTime(2014, 7, 6, 10, 0, 0));
    const Timer_CTime late(Timer_CTime::MakeDate(2040, 1, 1));
    EXPECT_EQ(0, a.GetDiffDays(b));
    EXPECT_EQ(0, b.GetDiffDays(a));
    EXPECT_EQ(1, a.GetDiffDays(c));
    EXPECT_EQ(1, c.GetDiffDays(a));
    EXPECT_EQ(9311, late.GetDiffDays(a));
    EXPECT_TRUE(a < late);
    EXPECT_TRUE(a <= late);
    EXPECT_FALSE(a >= late);
    EXPECT_TRUE(late >= a);
    EXPECT_FALSE(a == late);
    EXPECT_TRUE(late == Timer_CTime(CDateYMD(2040, 1, 1)));
}

TEST_P(TimerCTimeInZone, LocalTimeGivesBackTheUtcInstant)
{
    const int64_t instants[] = {Timer_CTime::MakeDateTime(2014, 7, 5, 19, 0, 0),
                                Timer_CTime::MakeDateTime(2015, 1, 10, 3, 30, 0),
                                Timer_CTime::MakeDateTime(2037, 6, 1, 8, 0, 0)};
    for (int64_t instant : instants)
    {
        Timer_CTime local;
        local.SetLocal(instant);
        EXPECT_EQ(instant, local.GetTime());
        std::tm expected{};
        const time_t t = static_cast<time_t>(instant);
        localtime_r(&t, &expected);
        EXPECT_EQ(expected.tm_hour, local.GetHour());
        EXPECT_EQ(expected.tm_isdst > 0, local.IsDaylightSaving());
        local.UpdateTime(); // fields now read as UTC: the value is the wall-clock time
        EXPECT_EQ(instant + expected.tm_gmtoff, local.GetTime());
        EXPECT_EQ(instant, local.GetUTCTime());
        EXPECT_EQ(instant + expected.tm_gmtoff, local.ToUTC().GetTime());
    }
}

TEST_P(TimerCTimeInZone, NowIsUtcAndNowLocalKeepsTheSameValue)
{
    const int64_t before = static_cast<int64_t>(std::time(nullptr));
    Timer_CTime utc;
    utc.SetNow();
    Timer_CTime local;
    local.SetNowLocal();
    const int64_t after = static_cast<int64_t>(std::time(nullptr));
    EXPECT_GE(utc.GetTime(), before);
    EXPECT_LE(utc.GetTime(), after);
    EXPECT_GE(local.GetTime(), utc.GetTime());
    EXPECT_LE(local.GetTime(), after);
    EXPECT_EQ(utc.GetTime(), Timer_CTime::MakeDateTime(utc.GetYear(), utc.GetMonth(), utc.GetDay(), utc.GetHour(),
                                                       utc.GetMinute(), utc.GetSecond()));
}

INSTANTIATE_TEST_SUITE_P(Zones, TimerCTimeInZone, ::testing::ValuesIn(kZones),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& ch : name)
                                 if (ch == '/')
                                     ch = '_';
                             return name;
                         });

TEST(TimerCTime, WeekNumbersMatchTheRuntimeLibraryOverSeventyYears)
{
    const int64_t first = Timer_CTime::MakeDate(1975, 1, 1);
    const int64_t last = Timer_CTime::MakeDate(2045, 12, 31);
    for (int64_t value = first; value <= last; value += 86400)
    {
        const time_t t = static_cast<time_t>(value);
        std::tm utc{};
        gmtime_r(&t, &utc);
        char week[8];
        std::strftime(week, sizeof(week), "%V", &utc);
        const Timer_CTime time(value);
        ASSERT_EQ(std::atoi(week), time.GetWeekOfYear()) << Timer_TmToString(utc);
    }
}

TEST(TimerCTime, CalendarDayConversionsRoundTrip)
{
    const Timer_CTime t(CDateYMD(2014, 7, 5));
    EXPECT_EQ(12, t.GetHour());
    EXPECT_TRUE(t.ToDateYMD() == CDateYMD(2014, 7, 5));
    const Timer_CTime late(Timer_CTime::MakeDateTime(2040, 3, 1, 23, 0, 0));
    EXPECT_TRUE(late.ToDateYMD() == CDateYMD(2040, 3, 1));
}

TEST(TimerCTime, TextOfABrokenDownTime)
{
    EXPECT_EQ("2014-07-05 12:00:00", Timer_TmToString(Timer_CTime(1404561600).ToTm()));
    EXPECT_EQ("1970-01-01 00:00:00", Timer_TmToString(Timer_CTime().ToTm()));
    EXPECT_EQ("2040-02-29 12:00:00", Timer_TmToString(Timer_CTime(2214129600).ToTm()));
    EXPECT_EQ("10000-01-01 12:00:00", Timer_TmToString(Timer_CTime(Timer_CTime::MakeDate(10000, 1, 1)).ToTm()));
}

TEST(TimerCTime, UnrepresentableDateIsReportedAndKeepsTheValue)
{
    twktest::ResetFoundationState();
    twktest::CapturedLog log;
    Timer_CTime t(Timer_CTime::MakeDate(2014, 7, 5));
    t.AddYears(INT_MAX); // the year field saturates at its limit
    const int64_t before = t.GetTime();
    EXPECT_FALSE(log.Contains("mktime failed"));
    t.AddMonths(12); // one year more does not fit the fields
    EXPECT_TRUE(log.Contains("ASSERT ! Timer: mktime failed.... (result!=(time_t)-1)"));
    EXPECT_EQ(before, t.GetTime());

    Timer_CTime u(Timer_CTime::MakeDate(2014, 7, 5));
    u.SetTime(INT64_MAX);
    EXPECT_TRUE(log.Contains("ASSERT ! Timer: gmtime failed...."));
    EXPECT_EQ(1404561600, u.GetTime());
    EXPECT_EQ(2014, u.GetYear());
}
}
