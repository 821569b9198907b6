#include "career/fitness/ridertypecategories.h"

#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "manager/cyclisttools.h"

#include <algorithm>
#include <climits>

namespace RiderTypeCategories
{
void GetRiderTypesByCategory(const cCaracManager& _oManager, std::map<int32_t, std::vector<int32_t>>& _rmapOut)
{
    _rmapOut.clear();
    std::vector<std::pair<int32_t, int32_t>> byRank; // (rank, type)
    for (const auto& [type, rank] : _oManager.GetRiderTypeRanks())
        if (type > 0)
            byRank.emplace_back(rank, type);
    std::stable_sort(byRank.begin(), byRank.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [rank, type] : byRank)
    {
        const int32_t k = CyclistTools::GetCyclistCategoryFromRank(rank, type);
        std::vector<int32_t>& category = _rmapOut[k];
        if (category.size() >= 3)
            _rmapOut[k + 1].push_back(type);
        else
            category.push_back(type);
    }
}

std::vector<std::pair<int32_t, int32_t>> GetBestRiderTypesWithCategories(bool _bMainTypesOnly, const cCaracManager* _poRanked)
{
    static constexpr int32_t iRiderTypeCountMax = 3;
    std::vector<int32_t> candidates;
    if (_bMainTypesOnly)
        candidates = {1, 3, 4, 5, 6};
    else
        candidates = {1, 2, 3, 4, 5, 6, 7};
    struct SCandidate
    {
        int32_t m_iType;
        int32_t m_iRank;
    };
    std::multimap<int32_t, SCandidate> mmapCategoryToTR;
    for (int32_t type : candidates)
    {
        int32_t rank = INT_MAX;
        if (_poRanked)
        {
            rank = _poRanked->m_fn_iGetRiderTypeRank(type);
        }
        mmapCategoryToTR.emplace(CyclistTools::GetCyclistCategoryFromRank(rank, type), SCandidate{type, rank});
    }
    TWK_ASSERT_AS(2, static_cast<int32_t>(mmapCategoryToTR.size()) >= iRiderTypeCountMax,
                  "(i32x)mmapCategoryToTR.size() >= iRiderTypeCountMax", "Not enough rider types for multi-class");

    std::vector<std::pair<int32_t, int32_t>> vecRiderTypesWithCategories;
    std::vector<int32_t> ranks; // beside the list, for the order within a category
    if (!mmapCategoryToTR.empty())
    {
        const int32_t b = mmapCategoryToTR.begin()->first;
        const int32_t last = b == 1 ? b + 2 : (b <= 6 ? b + 1 : b);
        for (int32_t i = b; i <= last; ++i)
        {
            const auto range = mmapCategoryToTR.equal_range(i);
            const size_t count = static_cast<size_t>(std::distance(range.first, range.second));
            if (count == 0)
                continue;
            if (i != b && vecRiderTypesWithCategories.size() + count > static_cast<size_t>(iRiderTypeCountMax))
                break;
            for (auto it = range.first; it != range.second; ++it)
            {
                vecRiderTypesWithCategories.emplace_back(it->second.m_iType, i);
                ranks.push_back(it->second.m_iRank);
            }
        }
    }
    TWK_ASSERT_AS(2, !vecRiderTypesWithCategories.empty(), "!vecRiderTypesWithCategories.empty()",
                  "cCaracProfile::GetBestRiderTypesWithCategories: vecRiderTypesWithCategories should not be empty!");

    // Position of a rank inside its category's band (0 at the top).
    auto bandPosition = [](int32_t rank, int32_t type, int32_t category) {
        const std::vector<int32_t>& thresholds = CyclistTools::GetRankThresholds(type);
        if (category < 1 || static_cast<size_t>(category) > thresholds.size())
            return 0.0f;
        const int32_t low = category == 1 ? 1 : thresholds[static_cast<size_t>(category - 2)] + 1;
        const int32_t high = thresholds[static_cast<size_t>(category - 1)];
        return low <= high ? Math_fLinearStepInt(rank, low, high) : 0.0f;
    };
    std::vector<size_t> order(vecRiderTypesWithCategories.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const auto& [typeA, catA] = vecRiderTypesWithCategories[a];
        const auto& [typeB, catB] = vecRiderTypesWithCategories[b];
        if (catA != catB)
            return catA < catB;
        const float posA = bandPosition(ranks[a], typeA, catA);
        const float posB = bandPosition(ranks[b], typeB, catB);
        if (posA != posB)
            return posA < posB;
        return CyclistTools::GetRiderTypeIndex(typeA) < CyclistTools::GetRiderTypeIndex(typeB);
    });
    std::vector<std::pair<int32_t, int32_t>> sorted;
    for (size_t i : order)
        sorted.push_back(vecRiderTypesWithCategories[i]);
    return sorted;
}

} // namespace RiderTypeCategories
