#pragma once
// The booking map of one roster planning (one team, one planning run): for every rider, the
// periods in which he is already taken, in booking order. Periods are {begin, end} time values
// in seconds (UTC), both ends inclusive; they are neither merged nor sorted, and the same period
// may be booked twice. A book is created empty, filled, consulted and discarded: never stored.
//
// Two periods conflict when each begins at or before the other ends, so a race that starts on
// the very second a booked period ends conflicts with it.
#include <cstdint>
#include <map>
#include <vector>

struct GM2_SBookedPeriod
{
    int64_t m_i64Begin = 0;
    int64_t m_i64End = 0;
};

using GM2_CCyclistBookings = std::map<int32_t, std::vector<GM2_SBookedPeriod>>;

// Appends {begin, end} to the rider's list (his entry is created when absent).
void BookCyclist(int32_t _iCyclistId, int64_t _i64Begin, int64_t _i64End, GM2_CCyclistBookings& _oBook);
// True when the rider has no entry, or none of his periods overlaps [begin, end].
bool IsCyclistFree(int32_t _iCyclistId, int64_t _i64Begin, int64_t _i64End, const GM2_CCyclistBookings& _oBook);
// The overlap test of the planning (inclusive ends).
bool ArePeriodsOverlapping(int64_t _i64BeginA, int64_t _i64EndA, int64_t _i64BeginB, int64_t _i64EndB);
