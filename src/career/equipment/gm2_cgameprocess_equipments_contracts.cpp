// The equipment process: brand states and research teams, brand contracts through the seasons,
// re-equipping a team on a change of brand, and the team evaluation the brands use.
#include "career/equipment/gm2_cgameprocess_equipments.h"

#include "career/results/gm2_cgameprocess_racepalmares.h"
#include "career/results/results_tools.h"
#include "career/sponsor/gm2_cgameprocess_sponsors.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"
#include "foundation/strings.h"
#include "manager/gm2_tablerows.h"

#include <algorithm>
#include <set>

// ---- Brand states and research teams ------------------------------------------------------------

void GM2_CGameProcess_Equipments::RebuildBrands()
{
    m_mapBrands.clear();
    DBS_CAccessor brands(m_poDatabase, STA_brand);
    for (int32_t row = 0; row < brands.GetNumRows(); ++row)
    {
        const int32_t brand = brands.GetRow(row, EROW_Index, EROW_Key);
        m_mapBrands[brand] = std::make_unique<cEquipmentBrand>(brand, Get(STA_brand_fkIDbrand_type, brand), m_poDatabase);
    }
    DBS_CAccessor contracts(m_poDatabase, DYN_brand_contract);
    DBS_CAccessor contractBrand(m_poDatabase, DYN_brand_contract_fkIDbrand);
    for (int32_t row = 0; row < contracts.GetNumRows(); ++row)
    {
        const int32_t contract = contracts.GetRow(row, EROW_Index, EROW_Key);
        const int32_t brand = contractBrand.iGet(EROW_Index, row);
        const auto it = m_mapBrands.find(brand);
        if (it == m_mapBrands.end())
        {
            TWK_ASSERT_AS(1, false, "false",
                          String_Printf("Invalid foreign key DYN_brand_contract_fkIDbrand %d for IDbrand_contract=%d",
                                        brand, contract));
            continue;
        }
        it->second->AddContract(contract);
    }
    DBS_CAccessor offerBrand(m_poDatabase, DYN_brand_offer_fkIDbrand);
    DBS_CAccessor offerRank(m_poDatabase, DYN_brand_offer_value_i_rank);
    DBS_CAccessor offerValue(m_poDatabase, DYN_brand_offer_value_f_offer);
    for (int32_t row = 0; row < offerBrand.GetNumRows(); ++row)
    {
        if (offerRank.iGet(EROW_Index, row) != 0)
            continue;
        const auto it = m_mapBrands.find(offerBrand.iGet(EROW_Index, row));
        if (it != m_mapBrands.end())
            it->second->m_iSignedMoney += Math_iTruncateToInt(offerValue.fGet(EROW_Index, row) * cEquipmentBrand::VALUE_UNIT);
    }
}

void GM2_CGameProcess_Equipments::AssignResearchTeams(const std::map<int32_t, int32_t>* _pmapPlayerPositions)
{
    DBS_CAccessor(m_poDatabase, STA_brand_fkIDresearch_team).iSetAllRows(0);
    DBS_CAccessor(m_poDatabase, STA_brand_fkIDdev_team).iSetAllRows(0);
    std::map<int32_t, std::pair<int32_t, int32_t>> records{{1, {0, 0}}, {2, {0, 0}}};
    for (const auto& [key, brand] : m_mapBrands)
    {
        if (brand->m_iType != 1 && brand->m_iType != 2)
            continue;
        int32_t position = 0;
        if (_pmapPlayerPositions)
            if (const auto it = _pmapPlayerPositions->find(key); it != _pmapPlayerPositions->end())
                position = it->second;
        const int32_t role = brand->ChooseResearchTeams(position);
        if (role <= 0)
            m_oNews.NotifyNewRDTeam(key);
        else
            records[brand->m_iType] = {key, role};
    }
    m_oNews.NotifyHumanRD(records[1].first, records[1].second);
    m_oNews.NotifyHumanRD(records[2].first, records[2].second);
}

// ---- Brand contracts -----------------------------------------------------------------------------

std::map<int32_t, std::vector<int32_t>> GM2_CGameProcess_Equipments::GetBrandsByType() const
{
    std::map<int32_t, std::vector<int32_t>> brands;
    DBS_CAccessor keys(m_poDatabase, STA_brand);
    DBS_CAccessor types(m_poDatabase, STA_brand_fkIDbrand_type);
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
        brands[types.iGet(EROW_Index, row)].push_back(keys.GetRow(row, EROW_Index, EROW_Key));
    return brands;
}

int32_t GM2_CGameProcess_Equipments::U23TeamOf(int32_t _iTeam) const
{
    DBS_CAccessor main(m_poDatabase, DYN_u23_link_fkIDmain_team);
    const int32_t row = _iTeam > 0 ? main.iFind(EROW_Index, _iTeam) : -1;
    return row < 0 ? 0 : DBS_CAccessor(m_poDatabase, DYN_u23_link_fkIDu23team).iGet(EROW_Index, row);
}

bool GM2_CGameProcess_Equipments::IsU23Team(int32_t _iTeam) const
{
    return _iTeam > 0 && DBS_CAccessor(m_poDatabase, DYN_u23_link_fkIDu23team).iFind(EROW_Index, _iTeam) >= 0;
}

void GM2_CGameProcess_Equipments::FillBrandNeeds()
{
    const std::map<int32_t, std::vector<int32_t>> brands = GetBrandsByType();
    const int32_t mode = m_poManager ? m_poManager->GetGameMode() : 0;
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    std::map<int32_t, std::set<int32_t>> needs;
    DBS_CAccessor types(m_poDatabase, STA_brand_type);
    DBS_CAccessor teams(m_poDatabase, DYN_team);
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
    {
        const int32_t team = teams.GetRow(row, EROW_Index, EROW_Key);
        if (team == DYN_team_LOOSER_TEAM && (mode == 1 || mode == 2))
            continue;
        for (int32_t t = 0; t < types.GetNumRows(); ++t)
            needs[types.GetRow(t, EROW_Index, EROW_Key)].insert(team);
    }
    DBS_CAccessor contracts(m_poDatabase, DYN_brand_contract);
    for (int32_t row = 0; row < contracts.GetNumRows(); ++row)
    {
        const int32_t contract = contracts.GetRow(row, EROW_Index, EROW_Key);
        const int32_t team = Get(DYN_brand_contract_fkIDteam, contract);
        std::set<int32_t>& set = needs[Get(STA_brand_fkIDbrand_type, Get(DYN_brand_contract_fkIDbrand, contract))];
        if (set.erase(team) == 0)
            TWK_ASSERT_AS(1, false, "false", String_Printf("team %d not found in sponsor needs", team));
        const int32_t start = Get(DYN_brand_contract_value_i_year_start, contract);
        if (start == 0 || start > year)
            Set(DYN_brand_contract_value_i_year_start, contract, year);
    }
    for (const auto& [type, set] : needs)
        for (const int32_t team : set)
        {
            const auto it = brands.find(type);
            CreateBrandContract(team, year, it == brands.end() ? std::vector<int32_t>() : it->second);
        }
}

void GM2_CGameProcess_Equipments::CreateBrandContract(int32_t _iTeam, int32_t _iYear, const std::vector<int32_t>& _vecBrands)
{
    if (_vecBrands.empty())
    {
        TWK_ASSERT_AS(1, false, "!_vecBrands->empty()", "Empty vector !");
        return;
    }
    const uint32_t index = s_fn_poGetRandomGenerator()->uiGetRange(0, static_cast<uint32_t>(_vecBrands.size() - 1));
    const int32_t key = DBS_CAccessor(m_poDatabase, DYN_brand_contract).AddRow(EROW_Key);
    if (key <= 0)
        return;
    Set(DYN_brand_contract_fkIDteam, key, _iTeam);
    Set(DYN_brand_contract_fkIDbrand, key, _vecBrands[index]);
    Set(DYN_brand_contract_value_i_year_start, key, _iYear);
}

int32_t GM2_CGameProcess_Equipments::AddTeamItem(int32_t _iTeam, int32_t _iModel, float _fLevel, float _fQuality1,
                                                 float _fQuality2)
{
    const int32_t key = DBS_CAccessor(m_poDatabase, DYN_team_equipment).AddRow(EROW_Key);
    if (key <= 0)
        return 0;
    Set(DYN_team_equipment_fkIDteam, key, _iTeam);
    Set(DYN_team_equipment_fkIDequipment_model, key, _iModel);
    SetF(DYN_team_equipment_value_f_level, key, _fLevel);
    SetF(DYN_team_equipment_value_f_quality_1, key, _fQuality1);
    SetF(DYN_team_equipment_value_f_quality_2, key, _fQuality2);
    return key;
}

void GM2_CGameProcess_Equipments::BuildTeamEquipment(bool _bMarketedOnly)
{
    std::map<int32_t, std::vector<int32_t>> modelsOfBrand;
    DBS_CAccessor models(m_poDatabase, STA_equipment_model);
    DBS_CAccessor modelBrand(m_poDatabase, STA_equipment_model_fkIDequipment_marque);
    for (int32_t row = 0; row < models.GetNumRows(); ++row)
        modelsOfBrand[modelBrand.iGet(EROW_Index, row)].push_back(models.GetRow(row, EROW_Index, EROW_Key));
    DBS_CAccessor contracts(m_poDatabase, DYN_brand_contract);
    DBS_CAccessor contractTeam(m_poDatabase, DYN_brand_contract_fkIDteam);
    DBS_CAccessor contractBrand(m_poDatabase, DYN_brand_contract_fkIDbrand);
    for (int32_t row = 0; row < contracts.GetNumRows(); ++row)
    {
        const int32_t team = contractTeam.iGet(EROW_Index, row);
        if (IsU23Team(team))
            continue;
        const int32_t u23 = U23TeamOf(team);
        for (const int32_t model : modelsOfBrand[contractBrand.iGet(EROW_Index, row)])
        {
            float level = 100.0f;
            if (_bMarketedOnly)
            {
                level = static_cast<float>(Get(STA_equipment_model_value_i_level, model));
                if (!(level > 0.0f))
                    continue;
            }
            AddTeamItem(team, model, level);
            if (u23 > 0)
                AddTeamItem(u23, model, level);
        }
    }
    // One pair of qualities per model, drawn on its first item in model order, for every item.
    DBS_CAccessor itemModel(m_poDatabase, DYN_team_equipment_fkIDequipment_model);
    DBS_CAccessor quality1(m_poDatabase, DYN_team_equipment_value_f_quality_1);
    DBS_CAccessor quality2(m_poDatabase, DYN_team_equipment_value_f_quality_2);
    std::map<int32_t, std::pair<float, float>> qualities;
    Random_CGenerator* random = s_fn_poGetRandomGenerator();
    for (const int32_t row : GM2_RowsOrderedBy(
             itemModel, [&](int32_t r) { return itemModel.iGet(EROW_Index, r); }, [](int32_t a, int32_t b) { return a < b; }))
    {
        const int32_t model = itemModel.iGet(EROW_Index, row);
        auto it = qualities.find(model);
        if (it == qualities.end())
        {
            const float q1 = random->fGetFloat(0.0f, 100.0f);
            const float q2 = random->fGetFloat(0.0f, 100.0f);
            it = qualities.emplace(model, std::make_pair(q1, q2)).first;
        }
        quality1.fSet(EROW_Index, row, it->second.first);
        quality2.fSet(EROW_Index, row, it->second.second);
    }
}

void GM2_CGameProcess_Equipments::AssignContractLengths()
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const int32_t player = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor contracts(m_poDatabase, DYN_brand_contract);
    std::vector<int32_t> keys;
    for (int32_t row = 0; row < contracts.GetNumRows(); ++row)
        keys.push_back(contracts.GetRow(row, EROW_Index, EROW_Key));
    const auto type = [&](int32_t c) { return Get(STA_brand_fkIDbrand_type, Get(DYN_brand_contract_fkIDbrand, c)); };
    std::stable_sort(keys.begin(), keys.end(), [&](int32_t a, int32_t b) { return type(a) < type(b); });
    std::stable_sort(keys.begin(), keys.end(), [&](int32_t a, int32_t b) {
        return Get(DYN_brand_contract_fkIDteam, a) < Get(DYN_brand_contract_fkIDteam, b);
    });
    int32_t previousTeam = -1;
    std::map<int32_t, int32_t> linked;
    for (const int32_t contract : keys)
    {
        const int32_t t = type(contract);
        if (t < 1 || t > 3)
            continue;
        const int32_t team = Get(DYN_brand_contract_fkIDteam, contract);
        const int32_t j = Get(DYN_sponsor_value_i_year_end, Get(DYN_team_fkIDsponsor, team)) - year + 1;
        if (team != previousTeam)
            linked.clear();
        previousTeam = team;
        const int32_t brand = Get(DYN_brand_contract_fkIDbrand, contract);
        const int32_t link = Get(STA_brand_fkIDbrand_link, brand);
        const int32_t prefilled = Get(DYN_brand_contract_value_i_years_left, contract);
        int32_t length;
        if (Get(DYN_brand_contract_value_b_main_sponsor, contract) != 0)
            length = j;
        else if (team == player)
            length = 1;
        else if (const auto it = linked.find(brand); it != linked.end())
            length = it->second;
        else if (prefilled > 0)
            length = std::min(j, prefilled);
        else
            length = std::min(j, GetRandomContractLength());
        Set(DYN_brand_contract_value_i_years_left, contract, length);
        if (link != 0)
            linked.emplace(link, length);
    }
}

void GM2_CGameProcess_Equipments::AssignContractAmounts()
{
    DBS_CAccessor budgets(m_poDatabase, DYN_sponsor_value_i_budget);
    int32_t maxBudget = 0;
    for (int32_t row = 0; row < budgets.GetNumRows(); ++row)
        maxBudget = std::max(maxBudget, budgets.iGet(EROW_Index, row));
    std::map<int32_t, float> bonus;
    ComputeTeamVisibility(bonus, true);
    DBS_CAccessor contracts(m_poDatabase, DYN_brand_contract);
    for (int32_t row = 0; row < contracts.GetNumRows(); ++row)
    {
        const int32_t contract = contracts.GetRow(row, EROW_Index, EROW_Key);
        int32_t step = 0;
        float share = 0.0f;
        switch (Get(STA_brand_fkIDbrand_type, Get(DYN_brand_contract_fkIDbrand, contract)))
        {
        case 1: step = 10000, share = 0.25f; break;
        case 2: step = 2500, share = 0.05f; break;
        case 3: step = 5000, share = 0.0833f; break;
        default: break;
        }
        int32_t amount = 0;
        // With no budget anywhere every amount is 0.
        if (step > 0 && maxBudget > 0)
        {
            const int32_t team = Get(DYN_brand_contract_fkIDteam, contract);
            const float n = static_cast<float>(Get(DYN_sponsor_value_i_budget, Get(DYN_team_fkIDsponsor, team)));
            const float x = (n / static_cast<float>(maxBudget)) * (n / static_cast<float>(maxBudget));
            const auto it = bonus.find(team);
            const float r = it == bonus.end() ? 0.0f : it->second;
            amount = Math_iTruncateToInt((x + r) * n * share);
            amount -= amount % step;
        }
        Set(DYN_brand_contract_value_i_amount, contract, amount);
    }
    RegSignal_UpdateMonthlySponsorIncome::Fire();
}

int32_t GM2_CGameProcess_Equipments::ApplyBrandOffers(int32_t _iYear, int32_t _iType,
                                                      std::map<int32_t, int32_t>& _mapPlayerPositions)
{
    const auto typeOf = [&](int32_t brand) { return Get(STA_brand_fkIDbrand_type, brand); };
    std::vector<int32_t> contracts;
    DBS_CAccessor contractKeys(m_poDatabase, DYN_brand_contract);
    for (int32_t row = 0; row < contractKeys.GetNumRows(); ++row)
    {
        const int32_t key = contractKeys.GetRow(row, EROW_Index, EROW_Key);
        if (typeOf(Get(DYN_brand_contract_fkIDbrand, key)) == _iType)
            contracts.push_back(key);
    }
    DBS_CAccessor offerKeys(m_poDatabase, DYN_brand_offer);
    for (int32_t row = 0; row < offerKeys.GetNumRows(); ++row)
    {
        const int32_t offer = offerKeys.GetRow(row, EROW_Index, EROW_Key);
        const int32_t brand = Get(DYN_brand_offer_fkIDbrand, offer);
        if (typeOf(brand) != _iType || Get(DYN_brand_offer_value_i_rank, offer) != 0)
            continue;
        const int32_t team = Get(DYN_brand_offer_fkIDteam, offer);
        const auto it = std::find_if(contracts.begin(), contracts.end(),
                                     [&](int32_t c) { return Get(DYN_brand_contract_fkIDteam, c) == team; });
        if (it == contracts.end())
        {
            TWK_ASSERT_AS(1, false, "iContractLine > 0", "Unable to find previous ");
            continue;
        }
        const int32_t contract = *it;
        const int32_t oldBrand = Get(DYN_brand_contract_fkIDbrand, contract);
        if (oldBrand != brand)
        {
            ChangeTeamEquipmentBrand(team, oldBrand, brand);
            Set(DYN_brand_contract_fkIDbrand, contract, brand);
            Set(DYN_brand_contract_value_i_year_start, contract, _iYear);
        }
        Set(DYN_brand_contract_value_i_amount, contract,
            Math_iTruncateToInt(GetF(DYN_brand_offer_value_f_offer, offer) * cEquipmentBrand::VALUE_UNIT));
        Set(DYN_brand_contract_value_i_years_left, contract, Get(DYN_brand_offer_value_i_years, offer) + 1);
        const int32_t state = Get(DYN_brand_offer_value_i_rd_state, offer);
        if (state == 1 || state == 2)
            _mapPlayerPositions.emplace(brand, state);
    }
    int32_t largest = 0;
    for (const int32_t contract : contracts)
    {
        const int32_t left = Get(DYN_brand_contract_value_i_years_left, contract);
        if (left >= 2)
            Set(DYN_brand_contract_value_i_years_left, contract, left - 1);
        else
        {
            Set(DYN_brand_contract_value_i_year_start, contract, _iYear);
            Set(DYN_brand_contract_value_i_amount, contract, 0);
            Set(DYN_brand_contract_value_i_years_left, contract, 1);
        }
        largest = std::max(largest, Get(DYN_brand_contract_value_i_years_left, contract));
    }
    TWK_ASSERT_AS(1, contracts.empty() || largest >= 0,
                  "oSubsetContracts.Join(DYN_brand_contract_value_i_years_left)->iGet(EROW_Max, 0) >= 0",
                  "Some contracts are still there with -1 length ?");
    const int32_t player = RegSignal_GetUserTeamID::Fire();
    for (const int32_t contract : contracts)
        if (Get(DYN_brand_contract_fkIDteam, contract) == player)
            return Get(DYN_brand_contract_fkIDbrand, contract);
    return -1;
}

std::map<int32_t, int32_t> GM2_CGameProcess_Equipments::GetPlayerContractsByType() const
{
    std::map<int32_t, int32_t> contracts;
    const int32_t player = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor keys(m_poDatabase, DYN_brand_contract);
    DBS_CAccessor teams(m_poDatabase, DYN_brand_contract_fkIDteam);
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        if (player <= 0 || teams.iGet(EROW_Index, row) != player)
            continue;
        const int32_t contract = keys.GetRow(row, EROW_Index, EROW_Key);
        contracts.emplace(Get(STA_brand_fkIDbrand_type, Get(DYN_brand_contract_fkIDbrand, contract)), contract);
    }
    return contracts;
}

void GM2_CGameProcess_Equipments::ChangeTeamEquipmentBrand(int32_t _iTeam, int32_t _iOldBrand, int32_t _iNewBrand)
{
    const int32_t u23 = U23TeamOf(_iTeam);
    DBS_CAccessor items(m_poDatabase, DYN_team_equipment);
    DBS_CAccessor itemTeam(m_poDatabase, DYN_team_equipment_fkIDteam);
    DBS_CAccessor itemModel(m_poDatabase, DYN_team_equipment_fkIDequipment_model);
    GM2_DeleteRowsWhere(items, [&](int32_t row) {
        const int32_t team = itemTeam.iGet(EROW_Index, row);
        return (team == _iTeam || (u23 > 0 && team == u23)) &&
               Get(STA_equipment_model_fkIDequipment_marque, itemModel.iGet(EROW_Index, row)) == _iOldBrand;
    });
    DBS_CAccessor models(m_poDatabase, STA_equipment_model);
    Random_CGenerator* random = s_fn_poGetRandomGenerator();
    for (int32_t row = 0; row < models.GetNumRows(); ++row)
    {
        const int32_t model = models.GetRow(row, EROW_Index, EROW_Key);
        const int32_t level = Get(STA_equipment_model_value_i_level, model);
        if (Get(STA_equipment_model_fkIDequipment_marque, model) != _iNewBrand || level <= 0)
            continue;
        const int32_t sample = itemModel.iFind(EROW_Key, model);
        float q1, q2;
        if (sample > 0)
            q1 = GetF(DYN_team_equipment_value_f_quality_1, sample), q2 = GetF(DYN_team_equipment_value_f_quality_2, sample);
        else
        {
            TWK_ASSERT_AS(1, false, "false", "Unable to find a sample to create new techno");
            q1 = random->fGetFloat(0.0f, 100.0f);
            q2 = random->fGetFloat(0.0f, 100.0f);
        }
        for (const int32_t team : {_iTeam, u23})
        {
            if (team > 0)
                AddTeamItem(team, model, static_cast<float>(level), q1, q2);
        }
    }
}

// ---- Team evaluation for the brands -----------------------------------------------------------

namespace
{
// The races whose winners the brands see, with the visibility they give; some count only when
// last season is looked at.
struct SVisibilityRace
{
    int32_t m_iRace;
    float m_fWeight;
    bool m_bLastSeasonOnly;
};
constexpr SVisibilityRace s_aVisibilityRaces[] = {
    {4, 0.15f, false},  {11, 0.15f, false}, {18, 0.15f, true},   {25, 0.25f, false},  {77, 0.15f, false},
    {87, 0.15f, false}, {135, 0.2f, false}, {172, 0.15f, true}, {175, 0.25f, true}, {248, 0.15f, true},
};
}

int32_t GM2_CGameProcess_Equipments::GetRandomContractLength()
{
    const float u = s_fn_poGetRandomGenerator()->fGetUnit();
    return u <= 0.6f ? 1 : u <= 0.95f ? 2 : 3;
}

void GM2_CGameProcess_Equipments::ComputeTeamVisibility(std::map<int32_t, float>& _mapVisibility, bool _bLastSeason) const
{
    const int32_t year = RegSignal_GetCurrentYear::Fire() - (_bLastSeason ? 1 : 0);
    // Next season's teams: the team of a rider's first contract running past the year.
    const auto teamOf = [&](int32_t rider) -> int32_t {
        if (_bLastSeason)
            return Get(DYN_cyclist_fkIDteam, rider);
        DBS_CAccessor riders(m_poDatabase, DYN_contract_cyclist_fkIDcyclist);
        DBS_CAccessor ends(m_poDatabase, DYN_contract_cyclist_iYearEnd);
        for (int32_t row = 0; row < riders.GetNumRows(); ++row)
            if (riders.iGet(EROW_Index, row) == rider && ends.iGet(EROW_Index, row) > year)
                return DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_fkIDteam).iGet(EROW_Index, row);
        return 0;
    };
    std::map<int32_t, std::vector<std::pair<float, int32_t>>> entries;
    DBS_CAccessor keys(m_poDatabase, DYN_cyclist);
    const auto addRider = [&](int32_t rider, float weight) {
        if (rider <= 0 || !keys.IsKey(rider))
            return;
        if (const int32_t team = teamOf(rider); team > 0)
            entries[team].push_back({weight, rider});
    };
    // The winners of the races that show their riders, of the season ranking and, for last
    // season, the team that won the team ranking.
    for (const SVisibilityRace& race : s_aVisibilityRaces)
    {
        if (race.m_bLastSeasonOnly && !_bLastSeason)
            continue;
        const int32_t winner = GM2_CGameProcess_RacePalmares::s_fn_iGetRaceWinner(m_poDatabase, race.m_iRace, year, 1);
        if (winner > 0)
            addRider(results::CyclistOfPalmares(m_poDatabase, winner), race.m_fWeight);
    }
    const int32_t seasonWinner = GM2_CGameProcess_RacePalmares::s_fn_iGetYearWinner(m_poDatabase, false, year);
    if (seasonWinner > 0)
        addRider(results::CyclistOfPalmares(m_poDatabase, seasonWinner), 0.15f);
    if (_bLastSeason)
    {
        const int32_t teamWinner = GM2_CGameProcess_RacePalmares::s_fn_iGetYearWinner(m_poDatabase, true, year);
        const int32_t team = teamWinner > 0 ? Get(DYN_palmares_team_fkIDteam, teamWinner) : 0;
        if (team > 0)
            entries[team].push_back({0.1f, 0});
    }
    DBS_CAccessor popularity(m_poDatabase, DYN_cyclist_value_f_popularity);
    for (const int32_t row : GM2_RowsOrderedBy(
             keys, [&](int32_t r) { return popularity.fGet(EROW_Index, r); }, [](float a, float b) { return a > b; }))
    {
        const float p = popularity.fGet(EROW_Index, row);
        if (p < 75.0f)
            break;
        addRider(keys.GetRow(row, EROW_Index, EROW_Key), p >= 85.0f ? 0.25f : p >= 80.0f ? 0.15f : 0.1f);
    }
    for (auto& [team, list] : entries)
    {
        // Largest first; of equal weights the later-added first.
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        float sum = 0.0f;
        int32_t taken = 0, lastRider = -1;
        for (auto it = list.rbegin(); it != list.rend() && taken < 2; ++it)
            if (it->second != lastRider)
            {
                sum += it->first;
                lastRider = it->second;
                ++taken;
            }
        if (sum > 0.0f)
            _mapVisibility[team] += sum;
    }
}
