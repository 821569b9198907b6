#include "career/transfer/transferprojectteam.h"

#include "career/transfer/transfertools.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "manager/cyclisttools.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
// Squad size change (inclusive), rank factor and minimum rank increase per budget evolution kind.
struct SBudgetKind
{
    int32_t iSquadMin;
    int32_t iSquadMax;
    float fRankFactor;
    int32_t iMinRankIncrease;
};
constexpr SBudgetKind s_aBudgetKinds[7] = {
    {5, 7, 1.0f / 3.0f, 0}, {2, 4, 0.5f, 0}, {0, 2, 2.0f / 3.0f, 0}, {-1, 1, 1.0f, 0},
    {-2, 0, 1.5f, 3},       {-4, -2, 2.0f, 6}, {-7, -5, 3.0f, 10}};

constexpr int32_t s_aiMainRiderTypes[TransferProjectTeam::s_iTypeCount] = {1, 3, 4, 5, 6};

const SBudgetKind& BudgetKind(int32_t _iKind)
{
    return s_aBudgetKinds[std::clamp(_iKind, 0, 6)];
}

// A uniform integer in [low, high] from the shared generator.
int32_t RandomInt(int32_t _iLow, int32_t _iHigh)
{
    if (_iHigh <= _iLow)
        return _iLow;
    return _iLow + static_cast<int32_t>(s_fn_poGetRandomGenerator()->uiGetInt(static_cast<uint32_t>(_iHigh - _iLow)));
}

float RenewalRatio(int32_t _iDivision)
{
    switch (_iDivision)
    {
    case 10: return 0.5f;
    case 11: return 0.35f;
    case 12: return 0.25f;
    default:
        TWK_ASSERT_AS(2, false, "iDivision", String_Printf("Transfers : unsupported team division for renewal wishes : %d", _iDivision));
        return 0.0f;
    }
}

int32_t RoundHalfAway(float _fValue)
{
    return static_cast<int32_t>(std::lround(_fValue));
}
} // namespace

// ---- Tools -----------------------------------------------------------------------------------------

namespace TransferTools
{
void s_fn_vLoadDistribPatterns(DBS_CDatabase* _poDatabase, TransferDistribPatterns& _mapPatterns)
{
    _mapPatterns.clear();
    DBS_CAccessor patterns(_poDatabase, STA_rider_type_distrib_pattern_value_fkIDpattern);
    DBS_CAccessor types(_poDatabase, STA_rider_type_distrib_pattern_value_fkIDtype_rider);
    DBS_CAccessor percents(_poDatabase, STA_rider_type_distrib_pattern_value_value_i_percent);
    DBS_CAccessor groups(_poDatabase, STA_rider_type_distrib_pattern_fkIDgroup);
    for (int32_t row = 0; row < patterns.GetNumRows(); ++row)
    {
        const int32_t pattern = patterns.iGet(EROW_Index, row);
        auto it = _mapPatterns.find(pattern);
        if (it == _mapPatterns.end())
            it = _mapPatterns.emplace(pattern, TransferDistribPattern{groups.iGet(EROW_Key, pattern), {}}).first;
        const int32_t index = CyclistTools::GetMainRiderTypeIndex(types.iGet(EROW_Index, row));
        if (index >= 0)
            it->second.m_afValues[index] = static_cast<float>(percents.iGet(EROW_Index, row)) * 0.01f;
    }
}

void s_fn_vLoadDistribPatternGroupWeights(DBS_CDatabase* _poDatabase, TransferDistribGroupWeights& _mapWeights)
{
    _mapWeights.clear();
    DBS_CAccessor weights(_poDatabase, STA_rider_type_distrib_pattern_group_value_f_weight);
    for (int32_t row = 0; row < weights.GetNumRows(); ++row)
        _mapWeights[weights.GetRow(row, EROW_Index, EROW_Key)] = weights.fGet(EROW_Index, row);
}

int32_t s_fn_iLastRankOfCategory(int32_t _iCategory, int32_t _iRiderType)
{
    const std::vector<int32_t>& thresholds = CyclistTools::GetRankThresholds(_iRiderType);
    if (thresholds.empty())
        return INT_MAX;
    return thresholds[std::clamp(_iCategory, 1, static_cast<int32_t>(thresholds.size())) - 1];
}

int32_t s_fn_iFirstRankOfCategory(int32_t _iCategory, int32_t _iRiderType)
{
    return _iCategory <= 1 ? 1 : s_fn_iLastRankOfCategory(_iCategory - 1, _iRiderType) + 1;
}

float s_fn_fPositionInCategory(int32_t _iRank, int32_t _iCategory, int32_t _iRiderType)
{
    const int32_t first = _iCategory <= 1 ? 1 : s_fn_iLastRankOfCategory(_iCategory - 1, _iRiderType);
    const int32_t last = s_fn_iLastRankOfCategory(_iCategory, _iRiderType);
    TWK_ASSERT_AS(2, last >= first, "_fmin<=_fmax", "Bad parameters.");
    if (first >= _iRank)
        return 0.0f;
    if (_iRank < last)
        return static_cast<float>(static_cast<double>(_iRank - first) / static_cast<double>(last - first));
    return 1.0f;
}
} // namespace TransferTools

// ---- Project cyclists ----------------------------------------------------------------------------

bool TransferProjectCyclist::s_fn_bRenewalOrder(const std::shared_ptr<TransferProjectCyclist>& _spA,
                                                const std::shared_ptr<TransferProjectCyclist>& _spB)
{
    if (_spA->m_bContractEnds != _spB->m_bContractEnds)
        return _spA->m_bContractEnds > _spB->m_bContractEnds;
    if (_spA->m_fRiderTypeEvolution != _spB->m_fRiderTypeEvolution)
        return _spA->m_fRiderTypeEvolution > _spB->m_fRiderTypeEvolution;
    return _spA->m_iContractFidelity > _spB->m_iContractFidelity;
}

bool TransferProjectCyclist::s_fn_bLessByRank(const std::shared_ptr<TransferProjectCyclist>& _spA,
                                              const std::shared_ptr<TransferProjectCyclist>& _spB)
{
    return _spA->m_iRiderTypeRank < _spB->m_iRiderTypeRank;
}

// ---- Project team --------------------------------------------------------------------------------

TransferProjectTeam::TransferProjectTeam(int32_t _iTeamId, DBS_CDatabase* _poDatabase, int32_t _iYear)
    : m_iTeamId(_iTeamId), m_poDatabase(_poDatabase)
{
    m_iDivision = DBS_CAccessor(m_poDatabase, DYN_team_fkIDdivision).iGet(EROW_Key, m_iTeamId);
    m_iDistribPatternEndYear = DBS_CAccessor(m_poDatabase, DYN_team_value_i_distrib_pattern_end_year).iGet(EROW_Key, m_iTeamId);
    if (_iYear >= m_iDistribPatternEndYear)
    {
        const int32_t sponsor = DBS_CAccessor(m_poDatabase, DYN_team_fkIDsponsor).iGet(EROW_Key, m_iTeamId);
        m_fDistribPatternChangeChance = 1.0f - DBS_CAccessor(m_poDatabase, DYN_sponsor_value_f_pattern_stability).fGet(EROW_Key, sponsor);
        m_fDistribPatternChangeDraw = s_fn_fGetRandom01();
    }
    m_iBudgetEvolutionEndYear = DBS_CAccessor(m_poDatabase, DYN_team_value_i_budget_evolution_end_year).iGet(EROW_Key, m_iTeamId);
    if (_iYear >= m_iBudgetEvolutionEndYear)
        m_fBudgetEvolutionDraw = s_fn_fGetRandom01();
}

void TransferProjectTeam::m_fn_vSetBudgetEvolution(int32_t _iKind, int32_t _iYear)
{
    m_iBudgetEvolution = _iKind;
    int32_t endYear = 0;
    if (_iKind == 0 || _iKind == 6)
        endYear = _iYear + 3;
    else if (_iKind == 1 || _iKind == 5)
        endYear = _iYear + 2;
    if (endYear != 0)
        DBS_CAccessor(m_poDatabase, DYN_team_value_i_budget_evolution_end_year).iSet(EROW_Key, m_iTeamId, endYear);
}

TransferProjectTeam::TypeDistribution TransferProjectTeam::BuildTypeDistribution(bool _bReplacement) const
{
    TypeDistribution list;
    float total = 0.0f;
    for (int32_t i = 0; i < s_iTypeCount; ++i)
    {
        const float e = m_afRiderTypeEvolution[i];
        if (_bReplacement ? e > 0.0f : e >= 0.0f)
        {
            total += _bReplacement ? e : e + 1.0f;
            list.emplace_back(s_aiMainRiderTypes[i], total);
        }
    }
    if (total > 0.0f)
        for (auto& entry : list)
            entry.second /= total;
    return list;
}

void TransferProjectTeam::s_fn_vDrawRiderType(const TypeDistribution& _oTypes, int32_t& _iRiderType)
{
    const float x = s_fn_fGetRandom01();
    for (const auto& entry : _oTypes)
        if (entry.second >= x)
        {
            _iRiderType = entry.first;
            return;
        }
}

void TransferProjectTeam::m_fn_vComputeRenewalsAndWishes(std::vector<int32_t>& _aiRenewed,
                                                         std::vector<std::shared_ptr<TransferTeamWish>>& _aspWishes)
{
    const int32_t count = static_cast<int32_t>(m_vecProjectCyclists.size());
    const SBudgetKind& kind = BudgetKind(m_iBudgetEvolution);
    const int32_t target = std::clamp(count + RandomInt(kind.iSquadMin, kind.iSquadMax), 8, 30);
    std::sort(m_vecProjectCyclists.begin(), m_vecProjectCyclists.end(), TransferProjectCyclist::s_fn_bRenewalOrder);
    const int32_t ending = static_cast<int32_t>(
        std::count_if(m_vecProjectCyclists.begin(), m_vecProjectCyclists.end(), [](const auto& c) { return c->m_bContractEnds != 0; }));
    const int32_t places = target - (count - ending);
    const int32_t renewals = static_cast<int32_t>(std::floor(static_cast<float>(ending) * RenewalRatio(m_iDivision) + 0.5f));
    const TypeDistribution replacement = BuildTypeDistribution(true);
    const TypeDistribution additional = BuildTypeDistribution(false);

    int32_t i = 0;
    int32_t renewed = 0;
    for (; i < count && m_vecProjectCyclists[i]->m_bContractEnds; ++i)
    {
        if (i >= places)
            continue;
        const TransferProjectCyclist& cyclist = *m_vecProjectCyclists[i];
        if (renewed >= renewals || cyclist.m_bRetiring)
            AddReplacementTransferWish(cyclist, replacement, _aspWishes);
        else
        {
            _aiRenewed.push_back(cyclist.m_iCyclistId);
            ++renewed;
        }
    }
    if (i < places)
    {
        int32_t lowest = 13, highest = 0;
        for (const auto& cyclist : m_vecProjectCyclists)
        {
            lowest = std::min(lowest, cyclist->m_iCategory);
            highest = std::max(highest, cyclist->m_iCategory);
        }
        for (int32_t j = 0; j < places - i; ++j)
            AddAdditionalTransferWish(additional, j, lowest, highest, _aspWishes);
    }
}

void TransferProjectTeam::AddAdditionalTransferWish(const TypeDistribution& _oTypes, int32_t _iWishIndex, int32_t _iLowestCategory,
                                                    int32_t _iHighestCategory, std::vector<std::shared_ptr<TransferTeamWish>>& _aspWishes)
{
    int32_t type = 1;
    if (_oTypes.empty())
        TWK_ASSERT_AS(2, false, "!RiderTypeDistribution.empty()", "AddAdditionalTransferWish : can't find positive or null Rider Type Evolution");
    else
        s_fn_vDrawRiderType(_oTypes, type);
    const int32_t k = m_iBudgetEvolution;
    int32_t c = _iLowestCategory + _iWishIndex + k - 2;
    if (_iWishIndex + k > 2)
        c = c < _iHighestCategory ? RandomInt(c, _iHighestCategory) : _iHighestCategory;
    const int32_t f = std::clamp(c, 1, CyclistTools::s_iRiderCategoryCount);
    const int32_t lowRank = TransferTools::s_fn_iFirstRankOfCategory(f, type);
    const int32_t highRank = f == CyclistTools::s_iRiderCategoryCount ? 2 * TransferTools::s_fn_iLastRankOfCategory(11, type)
                                                                      : TransferTools::s_fn_iLastRankOfCategory(f, type);
    const int32_t rank = RandomInt(lowRank, highRank);
    int32_t draft = 0;
    if (!TransferTools::s_fn_bGetDraftCategory(CyclistTools::GetCyclistCategoryFromRank(rank, type), draft))
        draft = 0;
    _aspWishes.push_back(std::make_shared<TransferTeamWish>(TransferTeamWish{0, m_iTeamId, type, rank, draft}));
}

void TransferProjectTeam::AddReplacementTransferWish(const TransferProjectCyclist& _oCyclist, const TypeDistribution& _oTypes,
                                                     std::vector<std::shared_ptr<TransferTeamWish>>& _aspWishes)
{
    int32_t type = _oCyclist.m_iMainRiderType;
    int32_t draft = _oCyclist.m_iDraftCategory;
    int32_t rank = _oCyclist.m_iRiderTypeRank;
    const int32_t index = CyclistTools::GetMainRiderTypeIndex(type);
    const float e = index >= 0 ? m_afRiderTypeEvolution[index] : 0.0f;
    if (e < 0.0f)
    {
        const float x = s_fn_fGetRandom01();
        const float p = 1.0f - 0.5f * Math_fLinearStep(e, -2.5f, 0.0f);
        if (x < p)
        {
            if (_oTypes.empty())
                TWK_ASSERT_AS(2, false, "!RiderTypeDistribution.empty()",
                              "AddReplacementTransferWish : can't find positive Rider Type Evolution whereas we found a negative one");
            else
            {
                const int32_t from = type;
                s_fn_vDrawRiderType(_oTypes, type);
                rank = CyclistTools::ComputeCorrespondingRankBetweenRiderTypesAccordingCategories(rank, from, type);
            }
        }
    }
    if (m_iBudgetEvolution != 3)
    {
        const SBudgetKind& kind = BudgetKind(m_iBudgetEvolution);
        const int32_t scaled = RoundHalfAway(static_cast<float>(rank) * kind.fRankFactor);
        rank = m_iBudgetEvolution <= 2 ? scaled : std::max(scaled, rank + kind.iMinRankIncrease);
        int32_t category = CyclistTools::GetCyclistCategoryFromRank(rank, type);
        int32_t newDraft = draft;
        if (TransferTools::s_fn_bGetDraftCategory(category, newDraft))
            draft = newDraft;
    }
    _aspWishes.push_back(std::make_shared<TransferTeamWish>(TransferTeamWish{0, m_iTeamId, type, rank, draft}));
}

// ---- Rider-type distribution ------------------------------------------------------------------

void TransferProjectTeam::m_fn_vComputeCurrentDistribution()
{
    if (m_vecProjectCyclists.empty())
        return;
    std::vector<std::shared_ptr<TransferProjectCyclist>> sorted = m_vecProjectCyclists;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        if (a->m_iCategory != b->m_iCategory)
            return a->m_iCategory < b->m_iCategory;
        return a->m_fPositionInCategory < b->m_fPositionInCategory;
    });
    const int32_t count = static_cast<int32_t>(sorted.size());
    const int32_t taken = std::min(count, static_cast<int32_t>(std::floor(static_cast<float>(count) / 3.0f + 0.5f)));
    m_afCurrentDistribution.fill(0.0f);
    for (int32_t i = 0; i < taken; ++i)
    {
        const int32_t cyclist = sorted[i]->m_iCyclistId;
        for (int32_t type : RegSignal_GetCyclistBestRiderTypes::Fire(cyclist, true))
        {
            const int32_t index = CyclistTools::GetMainRiderTypeIndex(type);
            if (index < 0)
                continue;
            const int32_t category = CyclistTools::GetCyclistCategory(cyclist, type);
            const int32_t rank = CyclistTools::GetCyclistRankForRiderType(cyclist, type);
            const float position = TransferTools::s_fn_fPositionInCategory(rank, category, type);
            const float power = std::max(0.0f, 12.0f - (static_cast<float>(category - 1) + position));
            m_afCurrentDistribution[index] += std::pow(2.0f, power);
        }
    }
    float sum = 0.0f;
    for (float value : m_afCurrentDistribution)
        sum += value;
    if (sum > 0.0f)
        for (float& value : m_afCurrentDistribution)
            value /= sum;
}

void TransferProjectTeam::m_fn_vSetClosestDistribPattern(const TransferDistribPatterns& _mapPatterns)
{
    if (_mapPatterns.empty())
        return;
    float best = std::numeric_limits<float>::max();
    int32_t bestId = 0;
    for (const auto& [id, pattern] : _mapPatterns)
    {
        float distance = 0.0f;
        for (int32_t i = 0; i < s_iTypeCount; ++i)
            distance += std::fabs(m_afCurrentDistribution[i] - pattern.m_afValues[i]);
        if (distance < best)
        {
            best = distance;
            bestId = id;
        }
    }
    DBS_CAccessor(m_poDatabase, DYN_team_fkIDdistrib_pattern).iSet(EROW_Key, m_iTeamId, bestId);
}

void TransferProjectTeam::m_fn_vLoadTargetDistribution(const TransferDistribPatterns& _mapPatterns)
{
    const int32_t pattern = DBS_CAccessor(m_poDatabase, DYN_team_fkIDdistrib_pattern).iGet(EROW_Key, m_iTeamId);
    const auto it = _mapPatterns.find(pattern);
    if (it == _mapPatterns.end())
    {
        TWK_ASSERT_AS(2, false, "itPattern != end",
                      String_Printf("Transfers : can't find RT distribution pattern %d for team %d", pattern, m_iTeamId));
        return;
    }
    m_afTargetDistribution = it->second.m_afValues;
}

void TransferProjectTeam::m_fn_vEvolveDistribPattern(const TransferDistribPatterns& _mapPatterns, TransferDistribGroupWeights _mapWeights,
                                                     int32_t _iYear)
{
    const int32_t pattern = DBS_CAccessor(m_poDatabase, DYN_team_fkIDdistrib_pattern).iGet(EROW_Key, m_iTeamId);
    const int32_t group = DBS_CAccessor(m_poDatabase, STA_rider_type_distrib_pattern_fkIDgroup).iGet(EROW_Key, pattern);
    _mapWeights.erase(group);
    float sum = 0.0f;
    for (const auto& entry : _mapWeights)
        sum += entry.second;
    float x = s_fn_fGetRandom01() * sum;
    int32_t chosen = 0;
    for (const auto& [id, weight] : _mapWeights)
    {
        if (weight >= x)
        {
            chosen = id;
            break;
        }
        x -= weight;
    }
    std::vector<int32_t> candidates;
    for (const auto& [id, entry] : _mapPatterns)
        if (entry.m_iGroup == chosen)
            candidates.push_back(id);
    if (candidates.empty())
        return;
    const int32_t pick = candidates[RandomInt(0, static_cast<int32_t>(candidates.size()) - 1)];
    DBS_CAccessor(m_poDatabase, DYN_team_fkIDdistrib_pattern).iSet(EROW_Key, m_iTeamId, pick);
    DBS_CAccessor(m_poDatabase, DYN_team_value_i_distrib_pattern_end_year).iSet(EROW_Key, m_iTeamId, _iYear + 3);
    m_bDistribPatternChanged = 1;
}

float TransferProjectTeam::m_fn_fComputeDistributionError()
{
    m_fDistributionError = 0.0f;
    for (int32_t i = 0; i < s_iTypeCount; ++i)
        m_fDistributionError += std::fabs(m_afCurrentDistribution[i] - m_afTargetDistribution[i]);
    return m_fDistributionError;
}

void TransferProjectTeam::m_fn_vComputeRiderTypeEvolution()
{
    bool below = false, above = false;
    for (int32_t i = 0; i < s_iTypeCount; ++i)
    {
        const float d = m_afTargetDistribution[i] - m_afCurrentDistribution[i];
        const float e = d < 0.0f ? std::min(0.0f, d + 0.1f) : std::max(0.0f, d - 0.1f);
        m_afRiderTypeEvolution[i] = 10.0f * e;
        below = below || m_afRiderTypeEvolution[i] < 0.0f;
        above = above || m_afRiderTypeEvolution[i] > 0.0f;
    }
    if (!(below && above))
    {
        m_afRiderTypeEvolution.fill(0.0f);
        return;
    }
    for (const auto& cyclist : m_vecProjectCyclists)
    {
        const int32_t index = CyclistTools::GetMainRiderTypeIndex(cyclist->m_iMainRiderType);
        cyclist->m_fRiderTypeEvolution = index >= 0 ? m_afRiderTypeEvolution[index] : 0.0f;
    }
}
