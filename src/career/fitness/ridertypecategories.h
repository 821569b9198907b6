#pragma once
// Rider categories from the rider-type ranks: every type of a rider grouped by category, and his
// best types with their categories for multi-class rosters. The categories of a rank come from
// CyclistTools' thresholds; the ranks from the fitness process's rank rebuild.
#include "database/ccaracmanager.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace RiderTypeCategories
{
// Types 1..7 by category, in rank order; a category already holding three types passes the next
// one on to the category after it.
void GetRiderTypesByCategory(const cCaracManager& _oManager, std::map<int32_t, std::vector<int32_t>>& _rmapOut);
// The rider's best (type, category) pairs, at most three categories wide; the ranks are those of
// the manager the fitness process holds for the rider (null: every rank 2147483647, the worst
// category). Reports "Not enough rider types for multi-class" with fewer than three candidates.
std::vector<std::pair<int32_t, int32_t>> GetBestRiderTypesWithCategories(bool _bMainTypesOnly, const cCaracManager* _poRanked);
} // namespace RiderTypeCategories
