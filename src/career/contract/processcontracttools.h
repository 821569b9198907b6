#pragma once
// The negotiation helpers every contract talk asks: a rider's wage demand and the number of
// seasons he wants to sign for, and the retirement probability of a declining rider.
//
// Wage demand: a base wage from the rider's overall rank (rider type 0; 1 = best: 120000 for the
// best rider down to 2500 from rank 750 on), raised by his popularity (x 1 + q^2, q = (p - 45) / 55
// kept in 0..1), by 5 % for a Tour rider, and lowered to at most 80 % for a rider whose overall
// rank is better than his rank in his best type, then rounded down by GameTools::RoundWage. The
// products are single-precision floats. A rank of 0 or less is reported ("No rank, what ??") and
// counts as the worst rank. A rider the fitness process does not hold demands 0.
//
// Contract length: a draw value x in 0..1 walks the row of the rider's age group (21, 25, 30, 34,
// 37, older) in one of two tables derived from a constant weight table on first use: the
// new-contract table (chances of 1, 2, 3 seasons) or the years-left table (for contracts already
// running when a career starts). A retiring rider signs for 1 season; in a division-20 team a
// rider older than 21 signs for 1, a younger one for 1 or 2 (one shared-generator draw).
//
// Reads DYN_cyclist (value_f_evaluation, value_b_retiring), DYN_team_fkIDdivision of the user's
// team; the popularity through RegSignal_GetPopularity (rider, 0), the age through
// RegSignal_GetCyclistAge.
#include <array>
#include <cstdint>

class DBS_CDatabase;
class cCaracManager;
class GM2_CGameProcess_Fitness;

namespace ProcessContractTools
{
inline constexpr int32_t s_iAgeGroupCount = 6;
inline constexpr int32_t s_iLengthCount = 3;
using LengthTable = std::array<std::array<float, s_iLengthCount>, s_iAgeGroupCount>;

// The characteristic manager the fitness process holds for a rider, without a report; null
// without fitness process or manager.
const cCaracManager* FindCaracManager(const GM2_CGameProcess_Fitness* _poFitness, int32_t _iCyclistId);

float GetBaseWageFromRank(int32_t _iRank);
// The demand from its parts (ranks of the characteristic manager: type 0 and the best type).
int32_t ComputeWageDemand(int32_t _iRankOverall, int32_t _iRankBestType, int32_t _iBestType, float _fPopularity);
// The demand of the rider of a characteristic manager (his popularity asked by signal).
int32_t GetWageDemand(const cCaracManager& _oManager);
// The demand of a rider held by the fitness process; 0 without fitness process or manager.
int32_t GetCyclistWageDemand(GM2_CGameProcess_Fitness* _poFitness, int32_t _iCyclistId);

// The age group 0..5 of an age (limits 21, 25, 30, 34, 37).
int32_t GetAgeGroup(int32_t _iAge);
const LengthTable& GetNewContractTable();
const LengthTable& GetYearsLeftTable();
// Test hook: the derived tables are built again on the next draw.
void ResetContractLengthTables();
int32_t DrawContractLength(float _fDraw, int32_t _iAge, int32_t _iDivision, bool _bRetiring, bool _bYearsLeft);
// The length a rider wishes when the player negotiates with him (a draw value taken from his
// rating, so it stays while his rating does).
int32_t GetCyclistContractLengthWish(DBS_CDatabase* _poDatabase, int32_t _iCyclistId);

// Lerp(Step(age, 30, 38), 0.1, 0.9) for a declining rider (status 2), 0 otherwise.
float GetRetirementProbability(int32_t _iAge, int32_t _iStatus);
} // namespace ProcessContractTools
