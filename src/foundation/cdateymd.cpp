#include "foundation/cdateymd.h"

#include "foundation/cassert.h"
#include "foundation/strings.h"

CMonth::CMonth(int32_t _iMonth) : m_ucMonth(static_cast<uint8_t>(_iMonth))
{
    TWK_CHECK(_iMonth>=1&&_iMonth<=12, String_Format("CDateYMD: invalid Month %d", _iMonth));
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
