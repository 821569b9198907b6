#pragma once
// The calendar of one racing team of divisions 10, 11, 12 and 20 while the season is built: its
// wishes per evaluation period (priority 3 automatic entrant, then 2, 1; interest; race key), the
// race days already booked on each front (a group of riders: one front above 7 riders, two above
// 14, three above 22) and a race-day budget per period. Lives only during the build.
//
// Bounds: the capacity factor is defined for every period 1..9 (December, period 9, reads 0.0
// like November); any other period reads 0.0. Missing periods are reported and the operation
// does what its report says.
#include "career/calendar/gm2_ccalendarrace.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

struct SCalendarWish
{
    GM2_CCalendarRace* poRace = nullptr;
    float fInterest = 0.0f;
    int32_t iPriority = 0;
    mutable int32_t bBooked = 0;
    bool operator<(const SCalendarWish& _oOther) const;
};

struct SPeriodOccupation
{
    float fCapacity = 0.0f;
    int32_t iUsed = 0;
};

// The capacity factor of a period (1..9), before the division adjustment.
float GM2_GetPeriodCapacityFactor(int32_t _iPeriod);

class GM2_CCalendarTeam
{
public:
    GM2_CCalendarTeam(DBS_CDatabase* _poDatabase, int32_t _iTeamId, int32_t _iDivision, int32_t _iDivisionRank);

    float m_fn_fGetRaceInterest(int32_t _iRaceId, int32_t _iAffinity) const;
    void m_fn_vAddRaceWish(GM2_CCalendarRace* _poRace);
    bool m_fn_bBookRace(const SCalendarWish& _oWish);
    void m_fn_vReleaseRace(GM2_CCalendarRace* _poRace, bool _bGranted);
    void m_fn_vCheckRaceDays(int32_t _iPeriod) const;
    // The capacity factor of a period for this team (division 20 halves it, others add 0.05 per front).
    float m_fn_fGetCapacityFactor(int32_t _iPeriod) const;

    int32_t m_iTeamId;
    int32_t m_iDivision;
    float m_fRating;
    int32_t m_iDivisionRank;
    int32_t m_iNumCyclists;
    int32_t m_iYoungStatus = 0;
    int32_t m_iMainTeamId = -1;
    int32_t m_iYoungTeamId = -1;
    DBS_CDatabase* m_poDatabase;
    int32_t m_iNumFronts = 0;
    std::vector<std::map<int32_t, int32_t>> m_vFronts;
    std::map<int32_t, std::set<SCalendarWish>> m_mapEvals;
    std::map<int32_t, SPeriodOccupation> m_mapOccupations;
};

// The order of the season build: division rank up, rating down, team key down.
struct SCalendarTeamOrder
{
    bool operator()(const GM2_CCalendarTeam* _poA, const GM2_CCalendarTeam* _poB) const;
};
