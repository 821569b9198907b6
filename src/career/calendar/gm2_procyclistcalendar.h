#pragma once
// The pro-cyclist rider's own calendar, the last step of the season build in a pro-cyclist
// career: subscription states (DYN_team_race_fkIDsubscription_state) of the races his team
// entered: his own national championships 1, other countries' 7, then the other races ranked by
// how well they suit him and taken while they do not clash (10 on taken days, 6 when a taken
// race starts within ten days after the race ends, 3 free). Races of UCI class 26 then get the
// teams of their list and their riders.
//
// The day map holds the days 0..365 of the year; a window that reaches past the last day is
// clipped to it. How well a race suits the rider comes from the rider-scoring seam below (the
// characteristic layer); without one every candidate scores 0, which is reported once per build,
// and the races are then taken in date order.
#include <bitset>
#include <cstdint>
#include <functional>

class DBS_CDatabase;

using GM2_DayMap = std::bitset<366>;

// 3, 6 or 10 for the race days [first, last] and the ten days after them (see above); 3 when the
// race ends before it starts by more than ten days (a race across the new year).
int32_t GetDayOccupancyState(int32_t _iFirstDay, int32_t _iLastDay, const GM2_DayMap& _oDays);

// Score (higher is better) of a race for a rider; installed by the characteristic layer or a test.
using GM2_ProCyclistRaceScorer = std::function<float(int32_t _iRider, int32_t _iRaceId)>;
GM2_ProCyclistRaceScorer GM2_SetProCyclistRaceScorer(GM2_ProCyclistRaceScorer _fnScorer);

// The rider's career level (trigger 9); absent: 0.
void GM2_BuildProCyclistCalendar(DBS_CDatabase* _poDatabase, int32_t _iCareerLevel);
void GM2_SubscribeClass26Races(DBS_CDatabase* _poDatabase);
void GM2_PickRaceRiders(DBS_CDatabase* _poDatabase, int32_t _iRider, int32_t _iTeamRaceKey);
