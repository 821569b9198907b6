#include "career/equipment/cequipmentbrand.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/regsignal.h"

#include <algorithm>
#include <array>

namespace
{
// Tier limits of the value of a brand's contracts (tested from the top), by brand type 1..3.
constexpr std::array<std::array<float, 4>, 3> s_aTierLimits{{{30, 10, 5, 1}, {10, 5, 2, 1}, {15, 10, 5, 2}}};
}

cEquipmentBrand::cEquipmentBrand(int32_t _iBrandId, int32_t _iType, DBS_CDatabase* _poDatabase)
    : m_iBrandId(_iBrandId), m_iType(_iType), m_poDatabase(_poDatabase)
{
}

void cEquipmentBrand::AddContract(int32_t _iContract)
{
    const auto get = [&](int32_t column, int32_t key) { return DBS_CAccessor(m_poDatabase, column).iGet(EROW_Key, key); };
    const int32_t team = get(DYN_brand_contract_fkIDteam, _iContract);
    const int32_t mainSponsor = get(DYN_brand_contract_value_b_main_sponsor, _iContract);
    const int32_t division = get(DYN_team_fkIDdivision, team);
    const int32_t amount = get(DYN_brand_contract_value_i_amount, _iContract);
    const int32_t yearsLeft = get(DYN_brand_contract_value_i_years_left, _iContract);
    const int32_t sponsorEnd = get(DYN_sponsor_value_i_year_end, get(DYN_team_fkIDsponsor, team));
    if (division == 10)
    {
        if (mainSponsor != 0 && sponsorEnd > RegSignal_GetCurrentYear::Fire())
        {
            TWK_ASSERT_AS(1, m_iLockedDivision <= 0, "m_iLockedDivision <= 0", "Sponsor is locked twice, fuck");
            m_iLockedDivision = 10;
        }
        --m_iFreeSlotsDiv1;
    }
    else if (division == 11)
        --m_iFreeSlotsDiv2;
    else
        --m_iFreeSlotsDiv3;
    m_vecContracts.push_back({_iContract, static_cast<float>(amount) / VALUE_UNIT, yearsLeft, 0.0f});
    if (yearsLeft > 1)
        m_iRunningMoney += amount;
    else
        m_iEndingMoney += amount;
}

int32_t cEquipmentBrand::GetTier() const
{
    if (m_iType < 1 || m_iType > 3)
        return 0;
    const float x = static_cast<float>(m_iEndingMoney + m_iRunningMoney) / VALUE_UNIT;
    const std::array<float, 4>& limits = s_aTierLimits[static_cast<size_t>(m_iType - 1)];
    for (size_t t = 0; t < limits.size(); ++t)
        if (x >= limits[t])
            return static_cast<int32_t>(t) + 1;
    return 5;
}

bool cEquipmentBrand::CanSignDivision(int32_t _iDivision) const
{
    if (m_iType != 1)
        return true;
    if (_iDivision == 10)
        return m_iLockedDivision != 10 && m_iFreeSlotsDiv1 > 0;
    if (_iDivision == 11)
        return m_iFreeSlotsDiv2 > 0;
    return m_iFreeSlotsDiv3 > 0;
}

int32_t cEquipmentBrand::ChooseResearchTeams(int32_t _iPlayerPosition)
{
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const int32_t player = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor amounts(m_poDatabase, DYN_brand_contract_value_i_amount);
    int32_t maxAmount = 0;
    for (int32_t row = 0; row < amounts.GetNumRows(); ++row)
        maxAmount = std::max(maxAmount, amounts.iGet(EROW_Index, row));
    const auto get = [&](int32_t column, int32_t key) { return DBS_CAccessor(m_poDatabase, column).iGet(EROW_Key, key); };
    bool hasPlayer = false;
    for (sBrandContractEntry& entry : m_vecContracts)
    {
        const int32_t team = get(DYN_brand_contract_fkIDteam, entry.iContract);
        const int32_t division = get(DYN_team_fkIDdivision, team);
        float score = get(DYN_brand_contract_value_b_main_sponsor, entry.iContract) > 0 ? 1000.0f : 0.0f;
        score += division == 10 ? 2000.0f : division == 11 ? 1000.0f : 0.0f;
        // With no amount anywhere the money term is 0.
        float money = maxAmount > 0 ? static_cast<float>(get(DYN_brand_contract_value_i_amount, entry.iContract)) * 150.0f /
                                          static_cast<float>(maxAmount)
                                    : 0.0f;
        if (m_iType == 2)
            money *= 5.0f;
        score += money;
        const int32_t n = year - get(DYN_brand_contract_value_i_year_start, entry.iContract);
        score += static_cast<float>(std::min(10 * n + ((1 - n) * n) / 2, 45));
        entry.fScore = score;
        hasPlayer = hasPlayer || team == player;
    }
    // Equal scores keep their contract order.
    std::stable_sort(m_vecContracts.begin(), m_vecContracts.end(),
                     [](const sBrandContractEntry& a, const sBrandContractEntry& b) { return a.fScore > b.fScore; });
    if (_iPlayerPosition > 0)
        MovePlayerContract(m_vecContracts, _iPlayerPosition);
    const int32_t research = m_vecContracts.empty() ? 0 : get(DYN_brand_contract_fkIDteam, m_vecContracts[0].iContract);
    const int32_t dev = m_vecContracts.size() < 2 ? 0 : get(DYN_brand_contract_fkIDteam, m_vecContracts[1].iContract);
    DBS_CAccessor(m_poDatabase, STA_brand_fkIDresearch_team).iSet(EROW_Key, m_iBrandId, research);
    DBS_CAccessor(m_poDatabase, STA_brand_fkIDdev_team).iSet(EROW_Key, m_iBrandId, dev);
    if (!hasPlayer)
        return 0;
    return research == player ? 1 : dev == player ? 2 : 3;
}

void cEquipmentBrand::MovePlayerContract(std::vector<sBrandContractEntry>& _vecContracts, int32_t _iPosition) const
{
    const int32_t player = RegSignal_GetUserTeamID::Fire();
    DBS_CAccessor teams(m_poDatabase, DYN_brand_contract_fkIDteam);
    const auto it = std::find_if(_vecContracts.begin(), _vecContracts.end(), [&](const sBrandContractEntry& e) {
        return teams.iGet(EROW_Key, e.iContract) == player;
    });
    if (it == _vecContracts.end())
    {
        TWK_ASSERT_AS(1, false, "iter != vecContracts->end()", "Human team not found, how come ?");
        return;
    }
    const int32_t index = static_cast<int32_t>(it - _vecContracts.begin()) + 1;
    if (index <= _iPosition)
        return;
    std::rotate(_vecContracts.begin() + (_iPosition - 1), it, it + 1);
}
