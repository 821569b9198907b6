#pragma once
// Rider categories by rider type. A rider's rank among all riders in one of the seven rider
// types (1 = best) becomes one of twelve categories (1 = the elite of the type, 12 = the
// rest) through one table of rank thresholds per type; a rank of one type maps onto the
// matching rank of another type through the categories; and a tab-separated log lists every
// rider's types, ranks and categories.
//
// Ranks come from the fitness process (RegSignal_GetCyclistRankForRiderType): a rider it does
// not hold has the rank INT_MAX, hence category 12. The tables are rebuilt, identical, by each
// game manager's common services; InitRiderCategoryTables is also the reset hook of tests.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class DBS_CDatabase;

namespace CyclistTools
{
inline constexpr int32_t s_iRiderCategoryCount = 12;

void InitRiderCategoryTables();
// The thresholds of a rider type (empty for a type other than 1..7).
const std::vector<int32_t>& GetRankThresholds(int32_t _iRiderType);
// Index of a main rider type (1, 3, 4, 5, 6 give 0..4), -1 otherwise.
int32_t GetMainRiderTypeIndex(int32_t _iRiderType);
// Index of a rider type 1..7 (type - 1), -1 otherwise.
int32_t GetRiderTypeIndex(int32_t _iRiderType);

// Category 1..12 of a rank: the first threshold at or above it; category 1 for an unknown type.
int32_t GetCyclistCategoryFromRank(int32_t _iRank, int32_t _iRiderType);
int32_t GetCyclistRankForRiderType(int32_t _iCyclistId, int32_t _iRiderType);
int32_t GetCyclistCategory(int32_t _iCyclistId, int32_t _iRiderType);
int32_t ComputeCorrespondingRankBetweenRiderTypesAccordingCategories(int32_t _iRank, int32_t _iFromType,
                                                                     int32_t _iToType);
// Path of the multiclass log: "<log folder>RiderTypes/<profile>_Multiclass.csv", the profile
// name made a plain file name ("" when there is no log folder).
std::string GetMulticlassLogPath(const std::string& _sProfileName);
// Writes the multiclass log of every rider of the database (highest rating first), under the
// profile name of the local database. Nothing without a database.
void LogRiderTypesAndCategories(DBS_CDatabase* _poDatabase);
}
