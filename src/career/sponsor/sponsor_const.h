#pragma once
// The fixed numbers of the sponsor model and the small stateless functions built on them: the
// objective families, the random lengths of contracts, rests and activity, the dates of sponsor
// news, the curves that turn budgets, ranks, ratios and levels into scores, the budget bounds and
// the fame categories. The sponsors process (gm2_cgameprocess_sponsors.h) calls them.
//
// Draws come from the shared generator (s_fn_poGetRandomGenerator): integer draws include both
// bounds. Ramps and interpolations are those of foundation/math_tool.h.
//
// Failures report and go on: an objective type of no family counts as family 0 ("Objective type
// %s should not be tested"); a period other than 0..2 gives the next day ("Wrong sponsor period,
// return current date"); a listed locality with an importance outside 1..3 gives 0.1 ("Unknown
// Importance value for sponsor, how come?").
#include <array>
#include <cstdint>

class DBS_CDatabase;

namespace Sponsor_Const
{
inline constexpr int32_t s_iFameCount = 4;
// Monthly budget limits of the fame categories 1..4 (a budget equal to a limit is in the lower one).
inline constexpr std::array<int32_t, 4> s_aiFameThresholds{150000, 400000, 650000, 2147483647};
inline constexpr int32_t s_iBudgetMonthlyMin = 20000;
inline constexpr int32_t s_iBudgetMonthlyMax = 1200000;
inline constexpr int32_t s_iBudgetAnnualMin = 240000;
inline constexpr int32_t s_iBudgetAnnualMax = 14400000;

// The family of an objective type (1..6), 0 for a type of no family.
int32_t GetObjectiveFamily(int32_t _iType);
// Same family; a type of no family is reported (with its name from _poDatabase when given).
bool IsSameObjectiveFamily(int32_t _iTypeA, int32_t _iTypeB, DBS_CDatabase* _poDatabase = nullptr);

int32_t GetRandomContractLength();                       // 1..4 (1/6, 2/6, 2/6, 1/6)
int64_t GetRandomDateInPeriod(int32_t _iPeriod);          // time value, 12:00 UTC of the day
bool DrawSponsorStays(int32_t _iYears);
float GetImportanceWeight(int32_t _iKind, int32_t _iImportance, int32_t _iK);
float GetRandomBudgetFactor();                            // 0.9..1.1
float GetBudgetLevel(int32_t _iBudget);                   // 0..100
float GetLocalityImportanceFactor(int32_t _iKind, int32_t _iImportance);
float GetRacePrestigeFactor(DBS_CDatabase* _poDatabase, int32_t _iRace);
float GetRankFactor(int32_t _iRank);                      // points of an objective of priority _iRank
float GetLevelScore(float _fExpected, float _fValue);     // 0..100
float GetExpectedBestLevel(int32_t _iBudget);             // 20..85
float GetExpectedAverageLevel(int32_t _iBudget);          // 15..80
float GetWeightedScore(float _fA, float _fB, float _fC);
float GetLocalityShareScore(float _fRatio);               // 0..100
float GetParticipationFactor(float _fX);
int32_t GetRandomRestLength();                            // 5..10
int32_t GetRandomActiveLength();                          // 6..15
int32_t GetBudgetMonthlyMin(int32_t _iBudget);
int32_t GetBudgetMonthlyMax(int32_t _iBudget);
int32_t GetBudgetAnnualMin(int32_t _iBudget);
int32_t GetBudgetAnnualMax(int32_t _iBudget);
} // namespace Sponsor_Const

// The fame category 1..4 of a monthly budget.
int32_t GetFameCategory(int32_t _iMonthlyBudget);
