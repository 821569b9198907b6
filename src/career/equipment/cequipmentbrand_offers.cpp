// Brand offers: the team evaluations, the ranking of the candidates and the brands' decisions.
#include "career/equipment/cequipmentbrand.h"

#include "career/equipment/gm2_cgameprocess_equipments.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <array>

namespace
{
// Ranking weights by brand tier 1..5: budget, riders, nationality, rider type, ranking, chance.
struct SRankWeights
{
    float m_fBudget, m_fRiders, m_fNationality, m_fRiderType, m_fRanking, m_fChance;
    float Total() const { return m_fBudget + m_fRiders + m_fNationality + m_fRiderType + m_fRanking + m_fChance; }
};
constexpr std::array<SRankWeights, 5> s_aRankWeights{{
    {5, 4, 1, 1, 3, 1}, {1, 5, 4, 2, 1, 2}, {2, 1, 3, 3, 3, 1}, {1, 2, 1, 1, 2, 3}, {3, 1, 1, 1, 0, 2},
}};
}

float GetCategoryWeight(int32_t _iRank)
{
    if (_iRank == 1)
        return 0.1f;
    if (_iRank <= 3)
        return 0.075f;
    if (_iRank <= 5)
        return 0.05f;
    return 0.025f;
}

float GetOfferAcceptance(float _fRatio)
{
    if (_fRatio <= 2.0f)
        return 1.0f - 0.5f * Math_fLinearStep(_fRatio, 1.0f, 2.0f);
    return 0.5f * (1.0f - Math_fLinearStep(_fRatio, 2.0f, 10.0f));
}

cBrandTeamEval::cBrandTeamEval(int32_t _iTeamId, int32_t _iBudget, DBS_CDatabase* _poDatabase)
    : m_iTeamId(_iTeamId), m_iBudget(_iBudget), m_poDatabase(_poDatabase)
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    DBS_CAccessor teams(m_poDatabase, DYN_contract_cyclist_fkIDteam);
    DBS_CAccessor ends(m_poDatabase, DYN_contract_cyclist_iYearEnd);
    DBS_CAccessor riders(m_poDatabase, DYN_contract_cyclist_fkIDcyclist);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        if (ends.iGet(EROW_Index, row) > year && teams.iGet(EROW_Index, row) == _iTeamId)
            m_vecRiders.push_back(riders.iGet(EROW_Index, row));
    DBS_CAccessor types(m_poDatabase, STA_type_rider);
    for (const int32_t rider : m_vecRiders)
    {
        // A rider the fitness process does not hold (it keeps a rider's characteristic profile
        // with his fitness profile) adds nothing; outside a race no race profile is computed.
        if (!RegSignal_GetCyclistFitnessProfile::Fire(rider))
            continue;
        std::map<int32_t, int32_t> ranks;
        for (int32_t row = 0; row < types.GetNumRows(); ++row)
        {
            const int32_t type = types.GetRow(row, EROW_Index, EROW_Key);
            if (const std::optional<int32_t> rank = RegSignal_GetCyclistRankForRiderType::Fire(rider, type))
                ranks[type] = *rank;
        }
        int32_t best = -1;
        for (const auto& [type, rank] : ranks)
            if (rank < best || best <= 0)
                best = rank;
        if (best > 10)
            continue;
        for (int32_t row = 0; row < types.GetNumRows(); ++row)
        {
            const int32_t type = types.GetRow(row, EROW_Index, EROW_Key);
            const auto it = ranks.find(type);
            const int32_t c = it == ranks.end() ? 0 : it->second;
            if (c <= 10)
                m_mapRiderTypeNeeds[type] += GetCategoryWeight(c);
        }
    }
}

void cBrandTeamEval::SetBudgetScore(int32_t _iMaxBudget, float _fBonus)
{
    // With no budget anywhere the budget part is 0.
    const float share = _iMaxBudget > 0 ? static_cast<float>(m_iBudget) / static_cast<float>(_iMaxBudget) : 0.0f;
    m_fBudgetScore = share * share + _fBonus;
}

float cBrandTeamEval::GetNationalAffinity(int32_t _iCountryMain, int32_t _iCountrySecondary) const
{
    int32_t nMain = 0, nSecondary = 0;
    float best = 0.0f;
    for (const int32_t rider : m_vecRiders)
    {
        const int32_t country =
            RegSignal_GetCountryOfRegion::Fire(DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDregion).iGet(EROW_Key, rider));
        if (country == _iCountryMain)
        {
            ++nMain;
            const float p = DBS_CAccessor(m_poDatabase, DYN_cyclist_value_f_popularity).fGet(EROW_Key, rider);
            const float r = DBS_CAccessor(m_poDatabase, DYN_cyclist_value_f_rating).fGet(EROW_Key, rider);
            best = std::max(best, (2.0f * p + r) / 3.0f);
        }
        else if (country == _iCountrySecondary)
            ++nSecondary;
    }
    return 0.3f * std::clamp((best - 20.0f) / 65.0f, 0.0f, 1.0f) + std::min(0.0625f * static_cast<float>(nMain), 0.5f) +
           std::min(0.04f * static_cast<float>(nSecondary), 0.2f);
}

bool cEquipmentBrand::CollectEndingContracts(std::map<int32_t, float>& _mapCandidates) const
{
    bool added = false;
    DBS_CAccessor teams(m_poDatabase, DYN_brand_contract_fkIDteam);
    for (const sBrandContractEntry& entry : m_vecContracts)
        if (entry.iYearsLeft == 1)
            added = _mapCandidates.emplace(teams.iGet(EROW_Key, entry.iContract), entry.fValue).second || added;
    return added;
}

void cEquipmentBrand::RankTeams(const std::map<int32_t, std::unique_ptr<cBrandTeamEval>>& _mapEvals,
                                const std::map<int32_t, float>& _mapCandidates) const
{
    const int32_t tier = GetTier();
    if (tier < 1 || tier > 5)
        return; // a type without tiers has no ranking weights
    const SRankWeights& w = s_aRankWeights[static_cast<size_t>(tier - 1)];
    const auto get = [&](int32_t column) { return DBS_CAccessor(m_poDatabase, column).iGet(EROW_Key, m_iBrandId); };
    const int32_t riderType = get(STA_brand_fkIDtype_rider);
    const int32_t countryMain = get(STA_brand_fkIDcountry_main);
    const int32_t countrySecondary = get(STA_brand_fkIDcountry_secondary);
    Random_CGenerator* random = s_fn_poGetRandomGenerator();
    std::multimap<float, cBrandTeamEval*> ranked;
    for (const auto& [team, eval] : _mapEvals)
    {
        const auto candidate = _mapCandidates.find(team);
        if (candidate == _mapCandidates.end())
            continue;
        eval->m_fPreviousOffer = candidate->second;
        const float s = eval->m_fBudgetScore * w.m_fBudget * 2.0f / 3.0f + eval->m_fRidersScore * w.m_fRiders +
                        eval->GetNationalAffinity(countryMain, countrySecondary) * w.m_fNationality +
                        eval->m_fRankingScore * w.m_fRanking + random->fGetUnit() * w.m_fChance;
        float score;
        if (riderType > 0)
        {
            const auto need = eval->m_mapRiderTypeNeeds.find(riderType);
            score = ((need == eval->m_mapRiderTypeNeeds.end() ? 0.0f : need->second) * w.m_fRiderType + s) / w.Total();
        }
        else
            score = s / (w.Total() - w.m_fRiderType);
        ranked.emplace(score, eval.get());
    }
    DBS_CAccessor offers(m_poDatabase, DYN_brand_offer);
    int32_t rank = 1;
    for (auto it = ranked.rbegin(); it != ranked.rend(); ++it, ++rank)
    {
        const int32_t key = offers.AddRow(EROW_Key);
        if (key <= 0)
            continue;
        const auto set = [&](int32_t column, int32_t value) { DBS_CAccessor(m_poDatabase, column).iSet(EROW_Key, key, value); };
        set(DYN_brand_offer_fkIDbrand, m_iBrandId);
        set(DYN_brand_offer_fkIDteam, it->second->m_iTeamId);
        DBS_CAccessor(m_poDatabase, DYN_brand_offer_value_f_offer).fSet(EROW_Key, key, it->second->m_fPreviousOffer);
        set(DYN_brand_offer_value_i_rank, rank);
        set(DYN_brand_offer_value_i_years, GM2_CGameProcess_Equipments::GetRandomContractLength());
        set(DYN_brand_offer_value_i_rd_state, 0);
    }
}

void cEquipmentBrand::DecideOffer(BrandTurnOffers& _mapOffers, std::vector<int32_t>& _vecDeleted)
{
    const int32_t row = m_iOffer;
    m_iOffer = 0;
    const int32_t team = DBS_CAccessor(m_poDatabase, DYN_brand_offer_fkIDteam).iGet(EROW_Key, row);
    const int32_t division = DBS_CAccessor(m_poDatabase, DYN_team_fkIDdivision).iGet(EROW_Key, team);
    if (m_iType == 1 && !CanSignDivision(division))
    {
        _vecDeleted.push_back(row);
        return;
    }
    Random_CGenerator* random = s_fn_poGetRandomGenerator();
    const float value = DBS_CAccessor(m_poDatabase, DYN_brand_offer_value_f_offer).fGet(EROW_Key, row);
    float offer;
    if (value > 0.0f)
    {
        const float t = Math_fLinearStep(value, 5.0f, 50.0f);
        offer = random->fGetFloat(0.5f + 0.3f * t, 1.2f + 0.3f * t) * value;
    }
    else
        offer = random->fGetUnit() > 0.5f ? 0.5f : 0.0f;
    bool accept = offer <= static_cast<float>(m_iEndingMoney - m_iSignedMoney) / VALUE_UNIT;
    if (!accept)
    {
        const float base = static_cast<float>(m_iEndingMoney + m_iRunningMoney) / VALUE_UNIT;
        if (base > 0.0f)
        {
            const float ratio = (static_cast<float>(m_iRunningMoney + m_iSignedMoney) / VALUE_UNIT + offer) / base;
            accept = GetOfferAcceptance(ratio) > random->fGetUnit();
        }
        else
            accept = random->fGetUnit() > 0.5f && offer < 1.0f;
    }
    if (!accept)
    {
        _vecDeleted.push_back(row);
        return;
    }
    _mapOffers[{team, m_iType}].emplace(offer, row);
}
