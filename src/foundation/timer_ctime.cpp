#include "foundation/timer_ctime.h"

#include "foundation/cassert.h"

#include <cstdio>
#include <limits>

namespace
{
constexpr int64_t SECONDS_PER_DAY = 86400;

int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int64_t FloorMod(int64_t a, int64_t b)
{
    return a - FloorDiv(a, b) * b;
}

// Days from 1970-01-01 to the given proleptic Gregorian date (month 1..12, day 1..31).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d)
{
    y -= m <= 2 ? 1 : 0;
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d)
{
    z += 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

int64_t WeekdayOfDays(int64_t days) // 0 = Sunday; 1970-01-01 was a Thursday
{
    return FloorMod(days + 4, 7);
}

bool IsLeap(int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The broken-down UTC date of a count of seconds. False when the year does not fit the fields.
struct Broken
{
    int32_t sec, min, hour, mday, mon, year, wday, yday;
};

bool BreakDown(int64_t seconds, Broken& out)
{
    const int64_t days = FloorDiv(seconds, SECONDS_PER_DAY);
    const int64_t rest = seconds - days * SECONDS_PER_DAY;
    int64_t y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    if (y - 1900 < std::numeric_limits<int32_t>::min() || y - 1900 > std::numeric_limits<int32_t>::max())
        return false;
    out.sec = static_cast<int32_t>(rest % 60);
    out.min = static_cast<int32_t>((rest / 60) % 60);
    out.hour = static_cast<int32_t>(rest / 3600);
    out.mday = static_cast<int32_t>(d);
    out.mon = static_cast<int32_t>(m - 1);
    out.year = static_cast<int32_t>(y - 1900);
    out.wday = static_cast<int32_t>(WeekdayOfDays(days));
    out.yday = static_cast<int32_t>(days - DaysFromCivil(y, 1, 1));
    return true;
}

// Seconds since 1970 of broken-down fields read as UTC, with every field allowed out of range.
// Within the int32 fields no intermediate overflows 64 bits.
int64_t FieldsToSeconds(int64_t yearSince1900, int64_t mon, int64_t mday, int64_t hour, int64_t min, int64_t sec)
{
    const int64_t y = 1900 + yearSince1900 + FloorDiv(mon, 12);
    const int64_t m = FloorMod(mon, 12);
    const int64_t days = DaysFromCivil(y, m + 1, 1) + (mday - 1);
    return days * SECONDS_PER_DAY + hour * 3600 + min * 60 + sec;
}

// Reads an optionally signed decimal int32 after optional white space (as scanf's %d does).
bool ScanInt(std::string_view text, size_t& pos, int32_t& value)
{
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    const size_t start = pos;
    int64_t magnitude = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9')
    {
        magnitude = magnitude * 10 + (text[pos++] - '0');
        if (magnitude > int64_t{1} << 31)
            return false;
    }
    if (pos == start)
        return false;
    const int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(signedValue);
    return true;
}

bool ScanLiteral(std::string_view text, size_t& pos, char c)
{
    if (c == ' ')
    {
        while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
            ++pos;
        return true;
    }
    if (pos < text.size() && text[pos] == c)
    {
        ++pos;
        return true;
    }
    return false;
}

// Machine's offset east of UTC (seconds) at a UTC instant.
int64_t LocalOffsetEast(int64_t utcSeconds)
{
    const time_t t = static_cast<time_t>(utcSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return 0;
    return local.tm_gmtoff;
}
}

Timer_CTime::Timer_CTime() = default;

Timer_CTime::Timer_CTime(int64_t _i64Seconds)
{
    SetTime(_i64Seconds);
}

Timer_CTime::Timer_CTime(const CDateYMD& _oDate)
{
    m_iYear = _oDate.GetYear() - 1900;
    m_iMonth = _oDate.GetMonth() - 1;
    m_iDay = _oDate.GetDay();
    m_iHour = 12;
    m_iMinute = 0;
    m_iSecond = 0;
    UpdateTime();
}

bool Timer_CTime::AssignUtc(int64_t _i64Seconds)
{
    Broken b{};
    if (!BreakDown(_i64Seconds, b))
        return false;
    m_iSecond = b.sec;
    m_iMinute = b.min;
    m_iHour = b.hour;
    m_iDay = b.mday;
    m_iMonth = b.mon;
    m_iYear = b.year;
    m_iDayOfWeek = b.wday;
    m_iDayOfYear = b.yday;
    m_iIsDaylightSaving = 0;
    m_i64Time = _i64Seconds;
    return true;
}

void Timer_CTime::SetTime(int64_t _i64Seconds)
{
    const bool ok = AssignUtc(_i64Seconds);
    const time_t result = ok ? 0 : static_cast<time_t>(-1);
    // A value whose year does not fit the fields leaves the object as it was.
    TWK_CHECK(result!=(time_t)-1, "Timer: gmtime failed....");
}

void Timer_CTime::SetNow()
{
    SetTime(static_cast<int64_t>(std::time(nullptr)));
}

void Timer_CTime::SetNowLocal()
{
    SetLocal(static_cast<int64_t>(std::time(nullptr)));
}

void Timer_CTime::SetLocal(int64_t _i64Seconds)
{
    const time_t t = static_cast<time_t>(_i64Seconds);
    std::tm local{};
    if (!localtime_r(&t, &local))
    {
        SetTime(_i64Seconds);
        return;
    }
    m_iSecond = local.tm_sec;
    m_iMinute = local.tm_min;
    m_iHour = local.tm_hour;
    m_iDay = local.tm_mday;
    m_iMonth = local.tm_mon;
    m_iYear = local.tm_year;
    m_iDayOfWeek = local.tm_wday;
    m_iDayOfYear = local.tm_yday;
    m_iIsDaylightSaving = local.tm_isdst;
    m_i64Time = _i64Seconds;
}

bool Timer_CTime::SetFromString(std::string_view _sText)
{
    int32_t parts[6] = {};
    static constexpr char s_acSeparators[6] = {'-', '-', ' ', ':', ':', '\0'};
    size_t pos = 0;
    for (int i = 0; i < 6; ++i)
    {
        if (!ScanInt(_sText, pos, parts[i]))
            return false;
        if (s_acSeparators[i] != '\0' && !ScanLiteral(_sText, pos, s_acSeparators[i]))
            return false;
    }
    SetTime(MakeDateTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]));
    return true;
}

void Timer_CTime::UpdateTime()
{
    const bool ok = AssignUtc(FieldsToSeconds(m_iYear, m_iMonth, m_iDay, m_iHour, m_iMinute, m_iSecond));
    const time_t result = ok ? 0 : static_cast<time_t>(-1);
    // On failure the fields stay as given and the value keeps its previous value.
    TWK_CHECK(result!=(time_t)-1, "Timer: mktime failed....");
}

void Timer_CTime::SetYear(int32_t _iYear)
{
    m_iYear = static_cast<int32_t>(static_cast<int64_t>(_iYear) - 1900);
    UpdateTime();
}

void Timer_CTime::SetMonth(int32_t _iMonth)
{
    m_iMonth = static_cast<int32_t>(static_cast<int64_t>(_iMonth) - 1);
    UpdateTime();
}

void Timer_CTime::SetDay(int32_t _iDay)
{
    m_iDay = _iDay;
    UpdateTime();
}

// An amount that would take the field out of the int32 range saturates it (the conversion then
// reports the date as unrepresentable).
void Timer_CTime::AddToField(int32_t& _iField, int32_t _iAmount)
{
    const int64_t sum = static_cast<int64_t>(_iField) + _iAmount;
    _iField = sum > std::numeric_limits<int32_t>::max()   ? std::numeric_limits<int32_t>::max()
              : sum < std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::min()
                                                          : static_cast<int32_t>(sum);
    UpdateTime();
}

void Timer_CTime::AddSeconds(int32_t _iAmount)
{
    AddToField(m_iSecond, _iAmount);
}

void Timer_CTime::AddMinutes(int32_t _iAmount)
{
    AddToField(m_iMinute, _iAmount);
}

void Timer_CTime::AddHours(int32_t _iAmount)
{
    AddToField(m_iHour, _iAmount);
}

void Timer_CTime::AddDays(int32_t _iAmount)
{
    AddToField(m_iDay, _iAmount);
}

void Timer_CTime::AddMonths(int32_t _iAmount)
{
    AddToField(m_iMonth, _iAmount);
}

void Timer_CTime::AddYears(int32_t _iAmount)
{
    AddToField(m_iYear, _iAmount);
}

int32_t Timer_CTime::GetWeekOfYear() const
{
    // The date of the fields, normalised as a UTC calendar day.
    const int64_t days = FloorDiv(FieldsToSeconds(m_iYear, m_iMonth, m_iDay, 12, 0, 0), SECONDS_PER_DAY);
    int64_t y = 0, m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    const int64_t dayOfYear = days - DaysFromCivil(y, 1, 1) + 1; // 1-based
    const int64_t weekday = WeekdayOfDays(days);
    const int64_t isoWeekday = weekday == 0 ? 7 : weekday; // Monday 1 .. Sunday 7

    // A year has 53 weeks when it starts on a Thursday, or on a Wednesday in a leap year.
    auto weeksIn = [](int64_t year) {
        const int64_t first = WeekdayOfDays(DaysFromCivil(year, 1, 1));
        return (first == 4 || (first == 3 && IsLeap(year))) ? 53 : 52;
    };
    const int64_t week = (dayOfYear - isoWeekday + 10) / 7;
    if (week < 1)
        return weeksIn(y - 1);
    if (week > weeksIn(y))
        return 1;
    return static_cast<int32_t>(week);
}

int64_t Timer_CTime::GetUTCTime() const
{
    // The instant u whose local wall-clock time is the value: u + offset(u) = value.
    const int64_t first = m_i64Time - LocalOffsetEast(m_i64Time);
    return m_i64Time - LocalOffsetEast(first);
}

Timer_CTime Timer_CTime::ToUTC() const
{
    return Timer_CTime(m_i64Time);
}

CDateYMD Timer_CTime::ToDateYMD() const
{
    return CDateYMD(GetYear(), CMonth(GetMonth()), GetDay());
}

int32_t Timer_CTime::GetDiffDays(const Timer_CTime& _oOther) const
{
    const int64_t diff = _oOther.m_i64Time - m_i64Time;
    const int64_t days = (diff < 0 ? -diff : diff) / SECONDS_PER_DAY;
    return days > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : static_cast<int32_t>(days);
}

std::tm Timer_CTime::ToTm() const
{
    std::tm out{};
    out.tm_sec = m_iSecond;
    out.tm_min = m_iMinute;
    out.tm_hour = m_iHour;
    out.tm_mday = m_iDay;
    out.tm_mon = m_iMonth;
    out.tm_year = m_iYear;
    out.tm_wday = m_iDayOfWeek;
    out.tm_yday = m_iDayOfYear;
    out.tm_isdst = m_iIsDaylightSaving;
    return out;
}

int64_t Timer_CTime::MakeDateTime(int32_t _iYear, int32_t _iMonth, int32_t _iDay, int32_t _iHour, int32_t _iMinute,
                                  int32_t _iSecond)
{
    return FieldsToSeconds(static_cast<int64_t>(_iYear) - 1900, static_cast<int64_t>(_iMonth) - 1, _iDay, _iHour,
                           _iMinute, _iSecond);
}

int64_t Timer_CTime::MakeDate(int32_t _iYear, int32_t _iMonth, int32_t _iDay)
{
    return MakeDateTime(_iYear, _iMonth, _iDay, 12, 0, 0);
}

std::string Timer_TmToString(const std::tm& _oTime)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%04lld-%02lld-%02d %02d:%02d:%02d",
                  static_cast<long long>(_oTime.tm_year) + 1900, static_cast<long long>(_oTime.tm_mon) + 1,
                  _oTime.tm_mday, _oTime.tm_hour, _oTime.tm_min, _oTime.tm_sec);
    return text;
}
