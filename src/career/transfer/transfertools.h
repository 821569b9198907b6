#pragma once
// Small shared operations of the transfer market: the draft category of a rider category, a
// rider's main rider type with its category, the name of his rider type, whether he is on the
// market, wants a human team, is in an open negotiation or is his team's best rider by main
// rider type, and a random day between two dates. Stateless; the rider types and ranks come from
// the fitness process's registered signals.
#include <cstdint>
#include <string>

class DBS_CDatabase;
class Timer_CTime;

namespace TransferTools
{
inline constexpr int32_t s_iDraftCategoryCount = 9;

// The country of a country-or-region id: ids below 200 are countries and come back unchanged.
int32_t s_fn_iGetCountryOfRegion(DBS_CDatabase* _poDatabase, int32_t _iId);
// The draft category 0..8 of a rider category 1..12; false (output unchanged) otherwise.
bool s_fn_bGetDraftCategory(int32_t _iCyclistCategory, int32_t& _iDraftCategory);
// The rider's best main rider type, its category and draft category; false when he has none.
bool s_fn_bGetCyclistMainRiderType(int32_t _iCyclistId, int32_t& _iRiderType, int32_t& _iCategory, int32_t& _iDraftCategory);
// The localised name of the rider's best rider type; empty when he has none.
void s_fn_vGetMainRiderTypeName(DBS_CDatabase* _poDatabase, int32_t _iCyclistId, std::string& _sText);
bool s_fn_bIsAvailableCyclist(DBS_CDatabase* _poDatabase, int32_t _iCyclistId);
bool s_fn_bWantsHumanTeam(DBS_CDatabase* _poDatabase, int32_t _iCyclistId);
// The rider's first contract offer exists and its state is neither 4 (accepted) nor 8.
bool s_fn_bIsInOpenNegotiation(DBS_CDatabase* _poDatabase, int32_t _iCyclistId);
// Category plus position within the category, lower is better (nothing: no main rider type).
float s_fn_fMainRiderTypeScore(int32_t _iCategory, int32_t _iRank, int32_t _iRiderType);
bool s_fn_bIsBestOfTeamByMainRiderType(DBS_CDatabase* _poDatabase, int32_t _iCyclistId);
// A day drawn uniformly between two dates, both included; the time of day of _oFrom is kept.
void s_fn_vGetRandomDayBetween(Timer_CTime& _oResult, const Timer_CTime& _oFrom, const Timer_CTime& _oTo);
} // namespace TransferTools
