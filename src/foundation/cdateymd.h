#pragma once
// Calendar date of the game (year, month, day) without a time of day.
#include <cstdint>

// A month 1..12. Turning a number outside 1..12 into a month is reported
// ("CDateYMD: invalid Month %d"); the number is kept all the same, and the date that
// receives it refuses it.
class CMonth
{
public:
    CMonth() = default;
    CMonth(int32_t _iMonth); // NOLINT: months convert implicitly from numbers
    uint8_t Get() const { return m_ucMonth; }
    operator int32_t() const { return m_ucMonth; }

private:
    uint8_t m_ucMonth = 1;
};

class CDateYMD
{
public:
    // 1 January of year 0.
    CDateYMD() = default;
    // Keeps the date only when CheckDate accepts it (checked without a report); otherwise the
    // date is 1 January of year 0.
    CDateYMD(int32_t _iYear, CMonth _oMonth, int32_t _iDay);

    int32_t GetYear() const { return m_sYear; }
    int32_t GetMonth() const { return m_oMonth.Get(); }
    int32_t GetDay() const { return m_ucDay; }

    bool operator==(const CDateYMD& other) const
    {
        return m_sYear == other.m_sYear && m_oMonth.Get() == other.m_oMonth.Get() && m_ucDay == other.m_ucDay;
    }

    // Divisible by 4 and not by 100, or divisible by 400 (negative years by the same remainders).
    static bool IsLeapYear(int32_t _iYear);
    // Days of a month (1..12) in a year; 0 for a month outside 1..12.
    static int32_t DaysInMonth(int32_t _iYear, int32_t _iMonth);
    // False when the year is outside 0..9999, the month outside 1..12 or the day outside the month.
    // With _bAssert set each failure is reported.
    static bool CheckDate(int32_t _iYear, int32_t _iMonth, int32_t _iDay, bool _bAssert);

private:
    uint8_t m_ucDay = 1;
    int16_t m_sYear = 0;
    CMonth m_oMonth;
};
