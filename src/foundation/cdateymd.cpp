#include "foundation/cdateymd.h"

#include "foundation/cassert.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// A report through the assertion handler with the given expression text.
void ReportDate(const char* _szExpression, const std::string& _sMessage)
{
    TWK_ASSERT_AS(2, false, _szExpression, _sMessage);
}

constexpr const char* s_aszMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sepr", "Oct", "Nov", "Dec"};
constexpr const char* s_aszWeekDayNames[7] = {"Mon", "Tue", "Wen", "Thu", "Fri", "Sat", "Sun"};
}

CMonth::CMonth(int32_t _iMonth) : m_ucMonth(0)
{
    if (_iMonth >= EJanuary && _iMonth <= EDecember)
        m_ucMonth = static_cast<uint8_t>(_iMonth);
    else
        ReportDate("(_i >= CMonth::EJanuary && _i <= CMonth::EDecember)",
                   String_Printf("CDateYMD: invalid Month %d", _iMonth));
}

CMonth& CMonth::Add(int32_t _iCount)
{
    const int64_t month = m_ucMonth;
    int64_t result;
    if (_iCount > 0)
        result = ((month - 1 + _iCount) % 12) + 1;
    else
    {
        result = month - ((-static_cast<int64_t>(_iCount)) % 12);
        if (result <= 0)
            result += 12;
    }
    m_ucMonth = static_cast<uint8_t>(result);
    return *this;
}

std::string CMonth::GetName() const
{
    if (m_ucMonth < EJanuary || m_ucMonth > EDecember)
        return "error";
    return s_aszMonthNames[m_ucMonth - 1];
}

void CWeekDay::Set(int32_t _iWeekDay)
{
    if (_iWeekDay >= EMonday && _iWeekDay <= ESunday)
        m_iWeekDay = static_cast<uint8_t>(_iWeekDay);
    else
        ReportDate("(_i >= EMonday && _i <= ESunday)", String_Printf("CWeekDay m_iWeekDay %d", _iWeekDay));
}

CDateYMD::CDateYMD(int32_t _iYear, CMonth _oMonth, int32_t _iDay)
{
    if (CheckDate(_iYear, _oMonth.Get(), _iDay, false))
    {
        m_ucDay = static_cast<uint8_t>(_iDay);
        m_sYear = static_cast<int16_t>(_iYear);
        m_oMonth = _oMonth;
    }
}

CDateYMD CDateYMD::FromInt(int32_t _iValue)
{
    CDateYMD date;
    if (_iValue == 0 || !Check(_iValue))
        return date;
    date.m_sYear = static_cast<int16_t>(_iValue / 10000);
    date.m_oMonth = CMonth((_iValue % 10000) / 100);
    date.m_ucDay = static_cast<uint8_t>(_iValue % 100);
    return date;
}

int32_t CDateYMD::ToInt(int32_t _iYear, int32_t _iMonth, int32_t _iDay)
{
    if (!CheckDate(_iYear, _iMonth, _iDay, true))
        return DEFAULT_INT;
    return _iYear * 10000 + _iMonth * 100 + _iDay;
}

bool CDateYMD::Check(int32_t _iValue)
{
    return CheckDate(_iValue / 10000, (_iValue % 10000) / 100, _iValue % 100, true);
}

bool CDateYMD::IsLeapYear(int32_t _iYear)
{
    return (_iYear % 4 == 0 && _iYear % 100 != 0) || _iYear % 400 == 0;
}

int32_t CDateYMD::DaysInMonth(int32_t _iYear, int32_t _iMonth)
{
    static constexpr int32_t s_aiDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (_iMonth < 1 || _iMonth > 12)
        return 0;
    return (_iMonth == 2 && IsLeapYear(_iYear)) ? 29 : s_aiDays[_iMonth - 1];
}

int32_t CDateYMD::GetMaxDayOfMonth(int32_t _iYear, int32_t _iMonth)
{
    if (_iMonth < 1 || _iMonth > 12)
    {
        ReportDate("(false)", String_Printf("CDateYMD: invalid Month %d", _iMonth));
        return 1;
    }
    return DaysInMonth(_iYear, _iMonth);
}

bool CDateYMD::CheckDate(int32_t _iYear, int32_t _iMonth, int32_t _iDay, bool _bAssert)
{
    if (static_cast<uint32_t>(_iYear) > 9999u)
    {
        if (_bAssert)
            TWK_CHECK((!_bAssert), String_Format("CDateYMD: invalid Year %d", _iYear));
        return false;
    }
    if (_iMonth < 1 || _iMonth > 12)
    {
        if (_bAssert)
            TWK_CHECK((!_bAssert), String_Format("CDateYMD: invalid Month %d", _iMonth));
        return false;
    }
    if (_iDay < 1 || _iDay > DaysInMonth(_iYear, _iMonth))
    {
        if (_bAssert)
            TWK_CHECK((!_bAssert), String_Format("CDateYMD: invalid Day %d", _iDay));
        return false;
    }
    return true;
}

CDateYMD& CDateYMD::AddYear(int32_t _iCount)
{
    if (_iCount == 0)
        return *this;
    const int64_t year = static_cast<int64_t>(m_sYear) + _iCount;
    if (year < 0 || year > 9999)
    {
        ReportDate("(false)", String_Printf("CDateYMD: invalid Year %lld", static_cast<long long>(year)));
        return *this;
    }
    m_sYear = static_cast<int16_t>(year);
    if (m_oMonth.Get() == CMonth::EFebruary && m_ucDay > DaysInMonth(m_sYear, CMonth::EFebruary))
        --m_ucDay;
    return *this;
}

CDateYMD& CDateYMD::AddMonth(int32_t _iCount)
{
    int64_t month = static_cast<int64_t>(m_oMonth.Get()) + _iCount;
    if (month > 12)
    {
        // Past 10,000 steps every further step is refused: they change nothing.
        const int64_t steps = std::min<int64_t>((month - 13) / 12 + 1, 10001);
        for (int64_t i = 0; i < steps; ++i)
            AddYear(1);
        month = ((month - 13) % 12) + 1;
    }
    else if (month < 1)
    {
        const int64_t steps = std::min<int64_t>((-month) / 12 + 1, 10001);
        for (int64_t i = 0; i < steps; ++i)
            AddYear(-1);
        month = 12 - ((-month) % 12);
    }
    m_oMonth = CMonth(static_cast<int32_t>(month));
    const int32_t length = DaysInMonth(m_sYear, m_oMonth.Get());
    if (m_ucDay > length)
        m_ucDay = static_cast<uint8_t>(length);
    return *this;
}

CDateYMD& CDateYMD::AddDay(int32_t _iCount)
{
    if (_iCount == 0)
        return *this;
    // The exact calendar date through the day count of the time values; a result outside years
    // 0..9999 is refused as AddYear refuses it.
    constexpr int32_t MAX_DAYS = 3700000; // more than 10,000 years
    if (_iCount > MAX_DAYS || _iCount < -MAX_DAYS)
    {
        ReportDate("(false)", String_Printf("CDateYMD: invalid Year %d", _iCount > 0 ? 10000 : -1));
        return *this;
    }
    const Timer_CTime target(Timer_CTime::MakeDate(GetYear(), GetMonth(), GetDay()) + int64_t{_iCount} * 86400);
    if (!CheckDate(target.GetYear(), target.GetMonth(), target.GetDay(), false))
    {
        ReportDate("(false)", String_Printf("CDateYMD: invalid Year %d", target.GetYear()));
        return *this;
    }
    m_sYear = static_cast<int16_t>(target.GetYear());
    m_oMonth = CMonth(target.GetMonth());
    m_ucDay = static_cast<uint8_t>(target.GetDay());
    return *this;
}

int32_t CDateYMD::DiffInDay(CDateYMD _oFrom, CDateYMD _oTo, bool _bAbsolute)
{
    // Both dates at the same time of day, so the difference is a whole number of days.
    const int64_t from = Timer_CTime::MakeDate(_oFrom.GetYear(), _oFrom.GetMonth(), _oFrom.GetDay());
    const int64_t to = Timer_CTime::MakeDate(_oTo.GetYear(), _oTo.GetMonth(), _oTo.GetDay());
    const int32_t days = static_cast<int32_t>((to - from) / 86400);
    return _bAbsolute ? std::abs(days) : days;
}

float CDateYMD::DiffInMonth(CDateYMD _oFrom, CDateYMD _oTo, bool _bAbsolute)
{
    const bool reversed = _oTo < _oFrom;
    CDateYMD earlier = reversed ? _oTo : _oFrom;
    const CDateYMD later = reversed ? _oFrom : _oTo;
    if (!(earlier < later))
        earlier = _oTo; // equal dates: the earlier one is b
    float months = 0.0f;
    while (earlier.GetMonth() != later.GetMonth())
    {
        months += 1.0f;
        earlier.AddMonth(1);
    }
    while (earlier.GetYear() != later.GetYear())
    {
        months += 12.0f;
        earlier.AddYear(1);
    }
    months += static_cast<float>(later.GetDay() - earlier.GetDay()) /
              static_cast<float>(GetMaxDayOfMonth(earlier.GetYear(), earlier.GetMonth()));
    return (reversed && !_bAbsolute) ? -months : months;
}

CWeekDay CDateYMD::GetWeekDay() const
{
    const int32_t d = m_ucDay;
    const int32_t m = m_oMonth.Get();
    const int32_t a = (14 - m) / 12;
    const int32_t y = m_sYear - a;
    const int32_t mm = m + 12 * a - 2;
    const int32_t w = (d + 6 + y + y / 4 - y / 100 + y / 400 + (31 * mm) / 12) % 7;
    return CWeekDay(w < 0 ? w + 7 : w);
}

std::string CDateYMD::GetWeekDayName(CWeekDay _oWeekDay)
{
    const uint8_t day = _oWeekDay.Get();
    return day <= CWeekDay::ESunday ? s_aszWeekDayNames[day] : "error";
}

std::string CDateYMD::ToString(bool _bWeekDay) const
{
    std::string text = String_Printf("%04d/%02d/%02d", GetYear(), GetMonth(), GetDay());
    if (_bWeekDay)
        text += " " + GetWeekDayName(GetWeekDay());
    return text;
}

std::string CDateYMD::GetFormatedDate(int32_t _iKind) const
{
    struct SKind
    {
        int32_t m_iTextId;
        bool m_bYear;
        bool m_bMonthAndDay;
    };
    static constexpr SKind s_aKinds[6] = {
        {10503, false, false}, {9611, true, true}, {10504, false, false},
        {9747, false, true},   {10502, false, false}, {10502, false, false},
    };
    if (_iKind < 0 || _iKind > 5)
    {
        ReportDate("false", "GetFormatedDate: invalide date format");
        return "error";
    }
    const SKind& kind = s_aKinds[_iKind];
    if (kind.m_bYear)
        RegSignal_SetShellVariable::Fire("YEAR", String_Printf("%04d", GetYear()).c_str());
    if (kind.m_bMonthAndDay)
    {
        const char* month = RegSignal_GetLocText::Fire(CMonth::GetLocId(GetMonth() - 1));
        RegSignal_SetShellVariable::Fire("MONTH", month ? month : "");
        RegSignal_SetShellVariable::Fire("DAY", String_Printf("%d", GetDay()).c_str());
    }
    const char* text = RegSignal_GetLocText::Fire(kind.m_iTextId);
    return text ? text : "";
}
