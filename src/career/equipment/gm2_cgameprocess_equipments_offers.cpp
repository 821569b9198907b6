// The equipment process: the brand offers of 1 September and the offer turns of the period.
#include "career/equipment/gm2_cgameprocess_equipments.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/regsignal.h"
#include "manager/gm2_tablerows.h"

#include <algorithm>

void GM2_CGameProcess_Equipments::ComputeBudgetScores(TeamEvals& _mapEvals, int32_t _iMaxBudget) const
{
    std::map<int32_t, float> visibility;
    ComputeTeamVisibility(visibility, false);
    for (auto& [team, eval] : _mapEvals)
    {
        const auto it = visibility.find(team);
        eval->SetBudgetScore(_iMaxBudget, it == visibility.end() ? 0.0f : it->second);
    }
}

void GM2_CGameProcess_Equipments::ComputeRidersScores(TeamEvals& _mapEvals) const
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    std::map<int32_t, std::vector<float>> values;
    DBS_CAccessor teams(m_poDatabase, DYN_contract_cyclist_fkIDteam);
    DBS_CAccessor ends(m_poDatabase, DYN_contract_cyclist_iYearEnd);
    DBS_CAccessor riders(m_poDatabase, DYN_contract_cyclist_fkIDcyclist);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        if (ends.iGet(EROW_Index, row) <= year)
            continue;
        const int32_t rider = riders.iGet(EROW_Index, row);
        values[teams.iGet(EROW_Index, row)].push_back(
            (2.0f * GetF(DYN_cyclist_value_f_popularity, rider) + GetF(DYN_cyclist_value_f_rating, rider)) / 3.0f);
    }
    for (auto& [team, list] : values)
    {
        const auto it = _mapEvals.find(team);
        if (it == _mapEvals.end())
            continue;
        std::sort(list.begin(), list.end(), [](float a, float b) { return a > b; });
        float sum = 0.0f;
        for (size_t i = 0; i < list.size() && i < 3; ++i)
            sum += list[i];
        it->second->m_fRidersScore = std::clamp((sum / 3.0f - 20.0f) / 65.0f, 0.0f, 1.0f);
    }
}

void GM2_CGameProcess_Equipments::ComputeRankingScores(TeamEvals& _mapEvals) const
{
    DBS_CAccessor kinds(m_poDatabase, DYN_ranking_value_i_kind);
    DBS_CAccessor rankings(m_poDatabase, DYN_ranking_fkIDranking);
    DBS_CAccessor entities(m_poDatabase, DYN_ranking_value_i_entity);
    DBS_CAccessor ranks(m_poDatabase, DYN_ranking_value_i_rank);
    for (int32_t row = 0; row < kinds.GetNumRows(); ++row)
    {
        if (kinds.iGet(EROW_Index, row) != 3 || rankings.iGet(EROW_Index, row) != 4)
            continue;
        const auto it = _mapEvals.find(entities.iGet(EROW_Index, row));
        if (it != _mapEvals.end())
            it->second->m_fRankingScore = 1.0f - static_cast<float>(ranks.iGet(EROW_Index, row) - 1) * 0.015f;
    }
}

void GM2_CGameProcess_Equipments::BuildBrandOffers()
{
    DBS_CAccessor(m_poDatabase, DYN_brand_offer).DeleteAllRows();
    TeamEvals evals;
    int32_t maxBudget = 0;
    DBS_CAccessor teams(m_poDatabase, DYN_team);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        const int32_t team = teams.GetRow(row, EROW_Index, EROW_Key);
        if (team == DYN_team_LOOSER_TEAM || IsU23Team(team))
            continue;
        const int32_t budget = 12 * RegSignal_GetCyclistsSalariesMonthly::Fire(team, 1);
        evals[team] = std::make_unique<cBrandTeamEval>(team, budget, m_poDatabase);
        maxBudget = std::max(maxBudget, budget);
    }
    ComputeBudgetScores(evals, maxBudget);
    ComputeRidersScores(evals);
    ComputeRankingScores(evals);
    std::map<int32_t, std::map<int32_t, float>> candidates;
    for (const auto& [key, brand] : m_mapBrands)
        brand->CollectEndingContracts(candidates[brand->m_iType]);
    for (const auto& [key, brand] : m_mapBrands)
        brand->RankTeams(evals, candidates[brand->m_iType]);
}

void GM2_CGameProcess_Equipments::SelectCurrentOffers()
{
    DBS_CAccessor offers(m_poDatabase, DYN_brand_offer);
    DBS_CAccessor brands(m_poDatabase, DYN_brand_offer_fkIDbrand);
    DBS_CAccessor ranks(m_poDatabase, DYN_brand_offer_value_i_rank);
    std::vector<int32_t> rows = GM2_RowsOrderedBy(
        ranks, [&](int32_t r) { return ranks.iGet(EROW_Index, r); }, [](int32_t a, int32_t b) { return a < b; });
    std::stable_sort(rows.begin(), rows.end(),
                     [&](int32_t a, int32_t b) { return brands.iGet(EROW_Index, a) < brands.iGet(EROW_Index, b); });
    for (auto& [key, brand] : m_mapBrands)
        brand->m_iOffer = 0;
    for (const int32_t row : rows)
    {
        if (ranks.iGet(EROW_Index, row) <= 0)
            continue;
        const auto it = m_mapBrands.find(brands.iGet(EROW_Index, row));
        if (it != m_mapBrands.end() && it->second->m_iOffer == 0)
            it->second->m_iOffer = offers.GetRow(row, EROW_Index, EROW_Key);
    }
}

void GM2_CGameProcess_Equipments::RunOfferTurn()
{
    BrandTurnOffers offers;
    std::vector<int32_t> deleted;
    for (auto& [key, brand] : m_mapBrands)
        if (brand->m_iOffer != 0)
            brand->DecideOffer(offers, deleted);
    DBS_CAccessor table(m_poDatabase, DYN_brand_offer);
    for (const int32_t key : deleted)
        table.DeleteRow(key, EROW_Key);
    if (!deleted.empty())
        table.DeleteNow();
    const int32_t player = RegSignal_GetUserTeamID::Fire();
    for (const auto& [teamType, group] : offers)
    {
        if (teamType.first == player)
            NotifyPlayerOffers(group);
        else
            SignBestOffer(group);
    }
}

void GM2_CGameProcess_Equipments::SignBestOffer(const std::multimap<float, int32_t>& _mapPropositions)
{
    if (_mapPropositions.empty())
    {
        TWK_ASSERT_AS(1, false, "!_pPropositions->empty()", "No proposition ?");
        return;
    }
    const auto best = _mapPropositions.rbegin();
    const int32_t row = best->second;
    const int32_t team = Get(DYN_brand_offer_fkIDteam, row);
    const int32_t brand = Get(DYN_brand_offer_fkIDbrand, row);
    const int32_t type = Get(STA_brand_fkIDbrand_type, brand);
    DBS_CAccessor offers(m_poDatabase, DYN_brand_offer);
    DBS_CAccessor teams(m_poDatabase, DYN_brand_offer_fkIDteam);
    DBS_CAccessor brands(m_poDatabase, DYN_brand_offer_fkIDbrand);
    GM2_DeleteRowsWhere(offers, [&](int32_t r) {
        const int32_t other = brands.iGet(EROW_Index, r);
        return teams.iGet(EROW_Index, r) == team && other != brand && Get(STA_brand_fkIDbrand_type, other) == type;
    });
    if (const auto it = m_mapBrands.find(brand); it != m_mapBrands.end())
        it->second->m_iSignedMoney += Math_iTruncateToInt(best->first * cEquipmentBrand::VALUE_UNIT);
    SetF(DYN_brand_offer_value_f_offer, row, best->first);
    Set(DYN_brand_offer_value_i_rank, row, 0);
}

void GM2_CGameProcess_Equipments::NotifyPlayerOffers(const std::multimap<float, int32_t>& _mapPropositions)
{
    const std::map<int32_t, int32_t> contracts = GetPlayerContractsByType();
    for (const auto& [offer, row] : _mapPropositions)
    {
        const int32_t rank = Get(DYN_brand_offer_value_i_rank, row);
        if (rank <= 0)
            continue;
        const int32_t brand = Get(DYN_brand_offer_fkIDbrand, row);
        const int32_t type = Get(STA_brand_fkIDbrand_type, brand);
        Set(DYN_brand_offer_value_i_rd_state, row, std::min(rank, 3));
        Set(DYN_brand_offer_value_i_rank, row, 1);
        SetF(DYN_brand_offer_value_f_offer, row, offer);
        const int32_t amount = Math_iTruncateToInt(offer * cEquipmentBrand::VALUE_UNIT);
        const auto it = contracts.find(type);
        const bool renew = it != contracts.end() && Get(DYN_brand_contract_fkIDbrand, it->second) == brand;
        const int32_t seniority = renew ? Get(DYN_brand_contract_value_i_year_start, it->second) : 0;
        m_oNews.NotifyContractProposition(row, amount, seniority, renew);
    }
}
