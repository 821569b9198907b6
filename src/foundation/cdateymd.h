#pragma once
// Calendar date of the game (year, month, day) without a time of day, with its month and
// weekday companions.
//
// A date built by a constructor is either valid (CheckDate accepts it) or the default date,
// 1 January of year 0, which also stands for "no date" (integer form 101). The integer form
// year x 10000 + month x 100 + day is how a date travels through scripts and database cells;
// 99991231 is the latest date. Dates order by year, then month, then day.
//
// Every check reports through the assertion handler and then goes on: a refused value leaves
// the date as it was (arithmetic) or gives the default date (construction). Time values of a
// date (12:00:00 UTC of the day) are Timer_CTime's business (timer_ctime.h).
#include <cstdint>
#include <string>

// A month 1..12. Turning a number outside 1..12 into a month is reported ("CDateYMD: invalid
// Month %d") and stores 0, which every date refuses and whose name is "error".
class CMonth
{
public:
    enum EMonth : int32_t
    {
        EJanuary = 1,
        EFebruary,
        EMarch,
        EApril,
        EMay,
        EJune,
        EJuly,
        EAugust,
        ESeptember,
        EOctober,
        ENovember,
        EDecember,
    };

    CMonth() = default;
    CMonth(int32_t _iMonth); // NOLINT: months convert implicitly from numbers
    uint8_t Get() const { return m_ucMonth; }
    operator int32_t() const { return m_ucMonth; }

    // The month n months later (n > 0) or earlier, wrapped into 1..12; the year is not touched.
    CMonth& Add(int32_t _iCount);
    // Short name ("Jan" ... "Dec", September "Sepr"); "error" outside 1..12.
    std::string GetName() const;
    // Text id 381..392 of a month index 0..11 (month - 1); callers check the range first.
    static int32_t GetLocId(int32_t _iMonthIndex) { return 381 + _iMonthIndex; }

private:
    uint8_t m_ucMonth = 1;
};

// A weekday, Monday 0 to Sunday 6; 255 until one is stored.
class CWeekDay
{
public:
    enum EWeekDay : int32_t
    {
        EMonday = 0,
        ETuesday,
        EWednesday,
        EThursday,
        EFriday,
        ESaturday,
        ESunday,
    };
    static constexpr uint8_t UNSET = 255;

    CWeekDay() = default;
    // A value outside 0..6 is reported ("CWeekDay m_iWeekDay %d") and leaves the weekday unset.
    explicit CWeekDay(int32_t _iWeekDay) { Set(_iWeekDay); }
    void Set(int32_t _iWeekDay);
    uint8_t Get() const { return m_iWeekDay; }

private:
    uint8_t m_iWeekDay = UNSET;
};

class CDateYMD
{
public:
    static constexpr int32_t DEFAULT_INT = 101;     // integer form of the default date
    static constexpr int32_t LATEST_INT = 99991231; // integer form of the latest date

    // 1 January of year 0.
    CDateYMD() = default;
    // Keeps the date only when CheckDate accepts it (checked without a report); otherwise the
    // date is 1 January of year 0.
    CDateYMD(int32_t _iYear, CMonth _oMonth, int32_t _iDay);

    // From the integer form: 0 gives the default date silently; a value that Check refuses is
    // reported and gives the default date.
    static CDateYMD FromInt(int32_t _iValue);
    // Integer form of three parts when CheckDate (reporting) accepts them, else 101.
    static int32_t ToInt(int32_t _iYear, int32_t _iMonth, int32_t _iDay);
    int32_t ToInt() const { return m_sYear * 10000 + m_oMonth.Get() * 100 + m_ucDay; }
    // CheckDate (reporting) of the parts of an integer form.
    static bool Check(int32_t _iValue);

    int32_t GetYear() const { return m_sYear; }
    int32_t GetMonth() const { return m_oMonth.Get(); }
    int32_t GetDay() const { return m_ucDay; }

    bool operator==(const CDateYMD& other) const
    {
        return m_sYear == other.m_sYear && m_oMonth.Get() == other.m_oMonth.Get() && m_ucDay == other.m_ucDay;
    }
    bool operator!=(const CDateYMD& other) const { return !(*this == other); }
    bool operator<(const CDateYMD& other) const { return ToInt() < other.ToInt(); }
    bool operator<=(const CDateYMD& other) const { return ToInt() <= other.ToInt(); }
    bool operator>(const CDateYMD& other) const { return ToInt() > other.ToInt(); }
    bool operator>=(const CDateYMD& other) const { return ToInt() >= other.ToInt(); }

    // Divisible by 4 and not by 100, or divisible by 400 (negative years by the same remainders).
    static bool IsLeapYear(int32_t _iYear);
    // Days of a month (1..12) in a year; 0 for a month outside 1..12.
    static int32_t DaysInMonth(int32_t _iYear, int32_t _iMonth);
    // As DaysInMonth, but a month outside 1..12 is reported and answers 1 (callers' loops end).
    static int32_t GetMaxDayOfMonth(int32_t _iYear, int32_t _iMonth);
    int32_t GetMaxDayOfMonth() const { return GetMaxDayOfMonth(m_sYear, m_oMonth.Get()); }
    // False when the year is outside 0..9999, the month outside 1..12 or the day outside the month.
    // With _bAssert set the first failure is reported.
    static bool CheckDate(int32_t _iYear, int32_t _iMonth, int32_t _iDay, bool _bAssert);

    // Arithmetic in place. AddYear refuses (reports, changes nothing) a year outside 0..9999 and
    // turns 29 February into 28 February in a common year. AddMonth steps the year one AddYear at
    // a time (so 29 February 2020 + 13 months is 28 March 2021) and clamps the day to the new
    // month. AddDay gives the exact calendar date n days away.
    CDateYMD& AddYear(int32_t _iCount);
    CDateYMD& AddMonth(int32_t _iCount);
    CDateYMD& AddDay(int32_t _iCount);

    // Days from a to b (negative when a is after b), or their absolute value.
    static int32_t DiffInDay(CDateYMD _oFrom, CDateYMD _oTo, bool _bAbsolute);
    // Months from a to b: whole months, then the remaining days over the length of the later
    // date's month (15 January to 10 February 2021 is 1 + (10 - 15) / 28).
    static float DiffInMonth(CDateYMD _oFrom, CDateYMD _oTo, bool _bAbsolute);

    CWeekDay GetWeekDay() const;
    // Short name ("Mon", "Tue", "Wen", ...); "error" for an unset or invalid weekday.
    static std::string GetWeekDayName(CWeekDay _oWeekDay);
    // "YYYY/MM/DD", with the weekday flag "YYYY/MM/DD Www".
    std::string ToString(bool _bWeekDay) const;
    // Localised date text of a kind 0..5 (text ids 10503, 9611, 10504, 9747, 10502, 10502),
    // fetched through RegSignal_GetLocText. Kinds 1 and 3 first publish "YEAR" (kind 1 only),
    // "MONTH" (the month's localised name) and "DAY" through RegSignal_SetShellVariable so that
    // the text can use them. Any other kind is reported and gives "error".
    std::string GetFormatedDate(int32_t _iKind) const;

private:
    uint8_t m_ucDay = 1;
    int16_t m_sYear = 0;
    CMonth m_oMonth;
};
