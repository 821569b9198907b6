// Team evaluation categories, a rider's team points and interest, and his patience count.
#include "career/contract/gameprocess_contract.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace
{
constexpr int32_t s_iOpen = 32767;
// Cumulative team counts of the evaluation categories 1..11.
constexpr int32_t s_aiTeamEvalThresholds[GameProcess_Contract::s_iTeamEvalCategoryCount] = {4, 8, 12, 16, 20, 25, 30, 40, 50, 70, s_iOpen};
// Steps of the team points categories; a rider category k starts at step min(k - 1, 6).
constexpr int32_t s_aiTeamPointsSteps[11] = {2, 3, 5, 7, 10, 15, 20, s_iOpen, s_iOpen, s_iOpen, s_iOpen};
// Score points by offset 0..6 (team evaluation category minus rider category; <= 0 as 0).
constexpr int32_t s_aiScorePoints[7] = {10, 7, 5, 3, 2, 1, 0};
// Fidelity points by fidelity 1..5.
constexpr int32_t s_aiFidelityPoints[5] = {0, 0, 1, 2, 3};
// Nationality points by bond level 1..3 (rows) and criterion-1 level 1..3 (columns).
constexpr float s_aafNationalityPoints[3][3] = {{0.0f, 0.5f, 1.5f}, {0.5f, 1.5f, 3.0f}, {1.0f, 3.0f, 6.0f}};
// Interest multipliers by moral threshold 0..6.
constexpr double s_adMoralMultipliers[7] = {0.1, 0.4, 0.8, 1.0, 1.1, 1.2, 1.3};

} // namespace

int32_t GameProcess_Contract::s_fn_iGetCountryOfRegion(DBS_CDatabase* _poDatabase, int32_t _iId)
{
    if (_iId < 200)
        return _iId;
    return DBS_CAccessor(_poDatabase, STA_region_fkIDcountry).iGet(EROW_Key, _iId);
}

int32_t GameProcess_Contract::GetTeamEvalCategory(int32_t _iRank)
{
    int32_t index = 0;
    while (index < s_iTeamEvalCategoryCount && s_aiTeamEvalThresholds[index] < _iRank)
        ++index;
    if (index >= s_iTeamEvalCategoryCount)
    {
        TWK_ASSERT_AS(2, false, "iTeamEvalCategoryIndex >= 0 && iTeamEvalCategoryIndex < s_iTeamEvalCategoryCount",
                      String_Printf("GetTeamEvalCategory: Invalid iTeamEvalCategoryIndex 0 <= %d < %d", index, s_iTeamEvalCategoryCount));
        index = s_iTeamEvalCategoryCount - 1;
    }
    return index + 1;
}

int32_t GameProcess_Contract::GetTeamPointsCategory(int32_t _iRank, int32_t _iCyclistCategory)
{
    const int32_t start = std::clamp(_iCyclistCategory - 1, 0, 6);
    int32_t thresholds[s_iTeamCategoryCount];
    int32_t sum = 0;
    for (int32_t i = 0; i < s_iTeamCategoryCount - 1; ++i)
    {
        sum = std::min(sum + s_aiTeamPointsSteps[start + i], s_iOpen);
        thresholds[i] = sum;
    }
    thresholds[s_iTeamCategoryCount - 1] = s_iOpen;
    int32_t index = 0;
    while (index < s_iTeamCategoryCount && thresholds[index] < _iRank)
        ++index;
    if (index >= s_iTeamCategoryCount)
    {
        TWK_ASSERT_AS(2, false, "iTeamPointsCategoryIndex >= 0 && iTeamPointsCategoryIndex < s_iTeamCategoryCount",
                      String_Printf("GameProcess_Contract::GetTeamPointsCategory: Invalid iTeamPointsCategoryIndex 0 <= %d < %d",
                                    index, s_iTeamCategoryCount));
        index = s_iTeamCategoryCount - 1;
    }
    return index + 1;
}

int32_t GameProcess_Contract::GetScorePoints(int32_t _iOffset)
{
    return s_aiScorePoints[std::clamp(_iOffset, 0, 6)];
}

int32_t GameProcess_Contract::GetFidelityPoints(int32_t _iFidelity)
{
    if (_iFidelity < 1 || _iFidelity > s_iFidelityMax)
    {
        TWK_ASSERT_AS(2, false, "iContractFidelity > 0 && iContractFidelity <= GameProcess_Contract::s_iFidelityMax",
                      String_Printf("GetContractFidelity: Invalid iContractFidelity=%d", _iFidelity));
        return 0;
    }
    return s_aiFidelityPoints[_iFidelity - 1];
}

float GameProcess_Contract::GetNationalityPoints(int32_t _iBond, int32_t _iPreference)
{
    if (_iBond < 1)
        return 0.0f;
    // An importance above 3 is worth the strongest bond.
    return s_aafNationalityPoints[std::min(_iBond, 3) - 1][std::clamp(_iPreference, 1, 3) - 1];
}

GameProcess_Contract::SInterest GameProcess_Contract::InterestFromBase(double _dBase, std::optional<int32_t> _iMoralThreshold)
{
    double m = _dBase;
    int32_t reason = 0;
    if (_iMoralThreshold)
    {
        const int32_t b = *_iMoralThreshold;
        if (b < 0 || b > 6)
            TWK_ASSERT_AS(2, false, "eMoralThreshold", "eGetCurrentCyclistMoralThreshold value are incorect");
        else
            m *= s_adMoralMultipliers[b];
        if (m > 75 && b >= 5)
            reason = 18235;
        else if (m > 50 && b <= 2)
            reason = 18234;
        else if (m <= 20 && b == 2)
            reason = 18233;
        else if (m <= 20 && b <= 1)
            reason = 18232;
    }
    if (reason == 0)
        reason = m > 100 ? 16791 : m > 75 ? 16792 : m > 50 ? 16793 : m > 20 ? 16794 : 16795;
    return {static_cast<float>(m / 100.0), reason};
}

void GameProcess_Contract::BuildTeamEvaluation()
{
    m_mapTeamEvalCategory.clear();
    m_mapTeamEvalRank.clear();
    DBS_CAccessor keys(m_poDatabase, DYN_team_IDteam);
    DBS_CAccessor strength(m_poDatabase, DYN_team_value_f_strength);
    std::vector<std::pair<float, int32_t>> teams;
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
        teams.emplace_back(strength.fGet(EROW_Index, row), keys.iGet(EROW_Index, row));
    // Equal strengths keep the lower team id first, so the ranks do not depend on the sort.
    std::stable_sort(teams.begin(), teams.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t k = 0; k < teams.size(); ++k)
    {
        const int32_t rank = static_cast<int32_t>(k) + 1;
        m_mapTeamEvalRank[teams[k].second] = rank;
        m_mapTeamEvalCategory[teams[k].second] = GetTeamEvalCategory(rank);
    }
}

int32_t GameProcess_Contract::GetTeamEvalCategoryOfTeam(int32_t _iTeamId) const
{
    const auto it = m_mapTeamEvalCategory.find(_iTeamId);
    return it == m_mapTeamEvalCategory.end() ? 0 : it->second;
}

int32_t GameProcess_Contract::GetTeamEvalRank(int32_t _iTeamId) const
{
    const auto it = m_mapTeamEvalRank.find(_iTeamId);
    return it == m_mapTeamEvalRank.end() ? 0 : it->second;
}

void GameProcess_Contract::ComputeCompatriotCounts(int32_t _iCyclistId)
{
    m_mapCompatriotCount.clear();
    m_iEvaluatedCyclist = _iCyclistId;
    const int32_t country = s_fn_iGetCountryOfRegion(m_poDatabase, DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDregion).iGet(EROW_Key, _iCyclistId));
    const int32_t userTeam = RegSignal_GetUserTeamID::Fire();
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    DBS_CAccessor keys(m_poDatabase, DYN_cyclist_IDcyclist);
    DBS_CAccessor teams(m_poDatabase, DYN_cyclist_fkIDteam);
    DBS_CAccessor regions(m_poDatabase, DYN_cyclist_fkIDregion);
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        const int32_t team = teams.iGet(EROW_Index, row);
        if (team == userTeam && userTeam > 0)
        {
            if (m_mapCompatriotCount.count(team) != 0)
                continue;
            // The user's riders under contract beyond this season from the rider's country.
            int32_t count = 0;
            for (int32_t other = 0; other < keys.GetNumRows(); ++other)
            {
                if (teams.iGet(EROW_Index, other) != team || country <= 0 ||
                    s_fn_iGetCountryOfRegion(m_poDatabase, regions.iGet(EROW_Index, other)) != country)
                    continue;
                const int32_t contract = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDcontract).iGet(EROW_Index, other);
                if (contract > 0 && DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_iYearEnd).iGet(EROW_Key, contract) > year)
                    ++count;
            }
            m_mapCompatriotCount[team] = count;
        }
        else if (country > 0 && s_fn_iGetCountryOfRegion(m_poDatabase, regions.iGet(EROW_Index, row)) == country)
        {
            ++m_mapCompatriotCount[team];
        }
    }
}

float GameProcess_Contract::GetTeamPointsForCyclist(int32_t _iTeamId)
{
    const int32_t cyclist = m_iEvaluatedCyclist;
    const int32_t score = GetScorePoints(GetTeamEvalCategoryOfTeam(_iTeamId) - Hooks().GetCyclistCategory(cyclist));

    int32_t fidelity = 0;
    if (IsCyclistInUserTeam(cyclist))
    {
        const std::optional<float> satisfaction = Hooks().GetSatisfaction(cyclist);
        if (!satisfaction || *satisfaction > 0.7f)
            fidelity = GetFidelityPoints(DBS_CAccessor(m_poDatabase, DYN_cyclist_iContract_fidelity).iGet(EROW_Key, cyclist));
    }

    const int32_t region = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDregion).iGet(EROW_Key, cyclist);
    const int32_t sponsor = DBS_CAccessor(m_poDatabase, DYN_team_fkIDsponsor).iGet(EROW_Key, _iTeamId);
    const int32_t sponsorRegion = sponsor > 0 ? DBS_CAccessor(m_poDatabase, DYN_sponsor_fkIDregion).iGet(EROW_Key, sponsor) : 0;
    int32_t x = 0;
    if (region > 0 && sponsorRegion > 0 &&
        (region == sponsorRegion || s_fn_iGetCountryOfRegion(m_poDatabase, region) == s_fn_iGetCountryOfRegion(m_poDatabase, sponsorRegion)))
        x = 3;
    else if (sponsor > 0)
    {
        DBS_CAccessor links(m_poDatabase, DYN_sponsor_regions_fkIDsponsor);
        DBS_CAccessor linkRegions(m_poDatabase, DYN_sponsor_regions_fkIDregion);
        for (int32_t row = 0; row < links.GetNumRows(); ++row)
            if (links.iGet(EROW_Index, row) == sponsor && linkRegions.iGet(EROW_Index, row) == region)
            {
                x = DBS_CAccessor(m_poDatabase, DYN_sponsor_regions_value_i_importance).iGet(EROW_Index, row);
                break;
            }
    }
    const auto it = m_mapCompatriotCount.find(_iTeamId);
    const int32_t compatriots = it == m_mapCompatriotCount.end() ? 0 : it->second;
    const int32_t y = compatriots < 2 ? 0 : compatriots <= 4 ? 1 : 2;
    const int32_t bond = std::max(x, y);
    const float nationality = bond < 1 ? 0.0f : GetNationalityPoints(bond, GetContractPreference(cyclist, 1));
    return static_cast<float>(score + fidelity) + nationality;
}

bool GameProcess_Contract::CompareTeamsByPoints(int32_t _iTeamA, int32_t _iTeamB)
{
    const float a = GetTeamPointsForCyclist(_iTeamA);
    const float b = GetTeamPointsForCyclist(_iTeamB);
    if (a != b)
        return a > b;
    DBS_CAccessor strength(m_poDatabase, DYN_team_value_f_strength);
    const float sa = strength.fGet(EROW_Key, _iTeamA);
    const float sb = strength.fGet(EROW_Key, _iTeamB);
    if (sa != sb)
        return sa > sb;
    return _iTeamA < _iTeamB;
}

GameProcess_Contract::SInterest GameProcess_Contract::GetCyclistContractEvaluationInterest(int32_t _iCyclistId)
{
    ComputeCompatriotCounts(_iCyclistId);
    DBS_CAccessor teamKeys(m_poDatabase, DYN_team_IDteam);
    teamKeys.Sort(1, [this, &teamKeys](int32_t a, int32_t b) {
        return CompareTeamsByPoints(teamKeys.iGet(EROW_GlobalIndex, a), teamKeys.iGet(EROW_GlobalIndex, b));
    });

    int32_t base = 0;
    if (DBS_CAccessor(m_poDatabase, DYN_career_precontract_cyclist).IsKey(_iCyclistId))
        base = DBS_CAccessor(m_poDatabase, DYN_career_precontract_cyclist_value_i_interest_current).iGet(EROW_Key, _iCyclistId);
    else if (DBS_CAccessor(m_poDatabase, DYN_transfer_available_cyclist).IsKey(_iCyclistId))
        base = static_cast<int32_t>(DBS_CAccessor(m_poDatabase, DYN_transfer_available_cyclist_gene_f_interest).fGet(EROW_Key, _iCyclistId));
    else
        base = Hooks().GetCyclistInterestBase(_iCyclistId);

    std::optional<int32_t> threshold;
    const int32_t team = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclistId);
    if (team > 0 && team == RegSignal_GetUserTeamID::Fire())
        threshold = Hooks().GetMoralThreshold(_iCyclistId);
    return InterestFromBase(base, threshold);
}

// ---- Patience -----------------------------------------------------------------------------------

bool GameProcess_Contract::IsCyclistInUserTeam(int32_t _iCyclistId)
{
    const int32_t team = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclistId);
    return team != 0 && RegSignal_IsUserTeam::Fire(team);
}

int32_t GameProcess_Contract::PatienceCount(int32_t _iRank, bool _bFree, std::optional<float> _fUserTeamSatisfaction, bool _bWantsHumanTeam)
{
    int32_t count = _iRank <= 5 ? 2 : _iRank <= 50 ? 3 : 4;
    if (_bFree)
        ++count;
    if (_fUserTeamSatisfaction)
    {
        // The thresholds stand on the satisfaction's 0..100 scale as 0.33 and 0.66.
        if (*_fUserTeamSatisfaction < 0.33f)
            count -= 2;
        else if (*_fUserTeamSatisfaction < 0.66f)
            count -= 1;
    }
    if (_bWantsHumanTeam)
        ++count;
    return std::clamp(count, 1, 5);
}

int32_t GameProcess_Contract::GetCyclistContractPatienceCount(int32_t _iCyclistId)
{
    const std::vector<int32_t> types = RegSignal_GetCyclistBestRiderTypes::Fire(_iCyclistId, false);
    if (types.empty())
        TWK_ASSERT_AS(2, false, "iter != m_mapCaracManager.end()", "Cyclist not loaded, error");
    const int32_t type = types.empty() ? 0 : types.front();
    const std::optional<int32_t> rank = RegSignal_GetCyclistRankForRiderType::Fire(_iCyclistId, type);
    const bool free = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclistId) == DYN_team_LOOSER_TEAM;
    std::optional<float> satisfaction;
    if (IsCyclistInUserTeam(_iCyclistId))
        satisfaction = Hooks().GetSatisfaction(_iCyclistId).value_or(1.0f);
    const bool wantsHuman = DBS_CAccessor(m_poDatabase, DYN_transfer_available_cyclist).IsKey(_iCyclistId) &&
                            DBS_CAccessor(m_poDatabase, DYN_transfer_available_cyclist_gene_b_wants_human_team).iGet(EROW_Key, _iCyclistId) != 0;
    return PatienceCount(rank.value_or(std::numeric_limits<int32_t>::max()), free, satisfaction, wantsHuman);
}
