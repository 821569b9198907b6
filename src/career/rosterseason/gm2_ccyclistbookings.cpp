#include "career/rosterseason/gm2_ccyclistbookings.h"

bool ArePeriodsOverlapping(int64_t _i64BeginA, int64_t _i64EndA, int64_t _i64BeginB, int64_t _i64EndB)
{
    return _i64EndA >= _i64BeginB && _i64EndB >= _i64BeginA;
}

void BookCyclist(int32_t _iCyclistId, int64_t _i64Begin, int64_t _i64End, GM2_CCyclistBookings& _oBook)
{
    _oBook[_iCyclistId].push_back({_i64Begin, _i64End});
}

bool IsCyclistFree(int32_t _iCyclistId, int64_t _i64Begin, int64_t _i64End, const GM2_CCyclistBookings& _oBook)
{
    const auto entry = _oBook.find(_iCyclistId);
    if (entry == _oBook.end())
        return true;
    for (const GM2_SBookedPeriod& period : entry->second)
        if (ArePeriodsOverlapping(period.m_i64Begin, period.m_i64End, _i64Begin, _i64End))
            return false;
    return true;
}
