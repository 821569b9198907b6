#pragma once
// Calendar date and time of the game: a broken-down date and time and the matching count of
// seconds since 1970-01-01 00:00:00 UTC. Fields and value are always UTC (no time zone or
// daylight-saving rule of the machine changes them), except right after SetNowLocal. Dates built
// from a calendar day stand at 12:00:00 UTC of that day.
//
// Time values are 64-bit in memory. A 32-bit cell (file field, script argument) holds the low
// 32 bits, read back as unsigned: FromCell/ToCell convert, which keeps 1970..2106 exact.
#include "foundation/cdateymd.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

class Timer_CTime
{
public:
    // 1970-01-01 00:00:00 UTC.
    Timer_CTime();
    // The given value, with its UTC breakdown.
    explicit Timer_CTime(int64_t _i64Seconds);
    // 12:00:00 UTC of the given day.
    explicit Timer_CTime(const CDateYMD& _oDate);

    void SetTime(int64_t _i64Seconds);
    // Current UTC time, UTC fields.
    void SetNow();
    // Current UTC time value, fields in the machine's local time (with its daylight-saving flag).
    void SetNowLocal();
    // As SetNowLocal for a given instant.
    void SetLocal(int64_t _i64Seconds);
    // Reads "year-month-day hour:minute:second" (six decimal integers). Malformed text leaves the
    // object unchanged and gives false.
    bool SetFromString(std::string_view _sText);

    // Normalises the fields as a UTC calendar date (overflow carries, negatives borrow),
    // recomputes day of week and day of year and sets the value from them.
    void UpdateTime();

    void SetYear(int32_t _iYear);   // full year
    void SetMonth(int32_t _iMonth); // 1..12
    void SetDay(int32_t _iDay);
    void AddSeconds(int32_t _iAmount);
    void AddMinutes(int32_t _iAmount);
    void AddHours(int32_t _iAmount);
    void AddDays(int32_t _iAmount);
    void AddMonths(int32_t _iAmount); // the day stays: 31 January + 1 month is 3 March (2 in leap years)
    void AddYears(int32_t _iAmount);

    int32_t GetYear() const { return m_iYear + 1900; }
    int32_t GetMonth() const { return m_iMonth + 1; }
    int32_t GetDay() const { return m_iDay; }
    int32_t GetHour() const { return m_iHour; }
    int32_t GetMinute() const { return m_iMinute; }
    int32_t GetSecond() const { return m_iSecond; }
    int32_t GetDayOfWeek() const { return m_iDayOfWeek; }                              // 0..6, Sunday 0
    int32_t GetDayOfWeekFromMonday() const { return m_iDayOfWeek == 0 ? 7 : m_iDayOfWeek; } // 1..7
    int32_t GetDayOfYear() const { return m_iDayOfYear + 1; }                          // 1..366
    int32_t GetDayOfYearFromZero() const { return m_iDayOfYear; }                      // 0..365
    bool IsDaylightSaving() const { return m_iIsDaylightSaving > 0; }
    int64_t GetTime() const { return m_i64Time; }
    // ISO 8601 week number (1..53) of the date held in the fields.
    int32_t GetWeekOfYear() const;

    // Value + the machine's offset west of UTC at that wall-clock time: for fields holding local
    // wall-clock time (SetNowLocal then UpdateTime) this is the true UTC instant.
    int64_t GetUTCTime() const;
    Timer_CTime ToUTC() const;
    CDateYMD ToDateYMD() const;
    // Whole days between the two values, whatever their order.
    int32_t GetDiffDays(const Timer_CTime& _oOther) const;

    bool operator<(const Timer_CTime& o) const { return m_i64Time < o.m_i64Time; }
    bool operator<=(const Timer_CTime& o) const { return m_i64Time <= o.m_i64Time; }
    bool operator>(const Timer_CTime& o) const { return m_i64Time > o.m_i64Time; }
    bool operator>=(const Timer_CTime& o) const { return m_i64Time >= o.m_i64Time; }
    bool operator==(const Timer_CTime& o) const { return m_i64Time == o.m_i64Time; }
    bool operator!=(const Timer_CTime& o) const { return m_i64Time != o.m_i64Time; }

    // The first nine fields as the runtime library's broken-down time.
    std::tm ToTm() const;

    // Value of a date and time taken as UTC (month 1..12); out-of-range parts roll over as in
    // UpdateTime (month 13 is January of the next year, day 0 the last day of the month before).
    static int64_t MakeDateTime(int32_t _iYear, int32_t _iMonth, int32_t _iDay, int32_t _iHour, int32_t _iMinute,
                                int32_t _iSecond);
    // 12:00:00 UTC of the day.
    static int64_t MakeDate(int32_t _iYear, int32_t _iMonth, int32_t _iDay);

    // A 32-bit cell read as unsigned (valid 1970..2106), and the cell of a value.
    static int64_t FromCell(int32_t _iCell) { return static_cast<int64_t>(static_cast<uint32_t>(_iCell)); }
    static int32_t ToCell(int64_t _i64Time) { return static_cast<int32_t>(static_cast<uint32_t>(_i64Time)); }

private:
    // Value and its UTC fields; false (nothing changed) when the year does not fit the fields.
    bool AssignUtc(int64_t _i64Seconds);
    // Adds to one field, then UpdateTime.
    void AddToField(int32_t& _iField, int32_t _iAmount);

    int32_t m_iSecond = 0;
    int32_t m_iMinute = 0;
    int32_t m_iHour = 0;
    int32_t m_iDay = 1;
    int32_t m_iMonth = 0;
    int32_t m_iYear = 70;
    int32_t m_iDayOfWeek = 4;
    int32_t m_iDayOfYear = 0;
    int32_t m_iIsDaylightSaving = 0;
    int64_t m_i64Time = 0;
};

// "%Y-%m-%d %H:%M:%S" (19 characters for years 0..9999; longer years are written in full).
std::string Timer_TmToString(const std::tm& _oTime);
