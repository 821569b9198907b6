#include "career/transfer/availablecyclists.h"

#include "career/contract/gameprocess_contract.h"
#include "career/transfer/transfertools.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "manager/cyclisttools.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace
{
struct SRamp
{
    int32_t iCategory, iFrom, iTo;
};
// Interest ramps (percent at rank 1, percent at rank H) by category; other categories give 100.
constexpr SRamp s_aDivision10[] = {{1, 50, 0}, {2, 65, 10}, {3, 80, 30}, {4, 100, 50}, {5, 100, 70}, {6, 100, 90}};
constexpr SRamp s_aDivision11[] = {{1, 0, 0},   {2, 15, 0},  {3, 30, 0},   {4, 45, 5},   {5, 60, 20},
                                   {6, 75, 35}, {7, 90, 50}, {8, 100, 70}, {9, 100, 90}};
constexpr SRamp s_aDivisionOther[] = {{6, 15, 0}, {7, 30, 0}, {8, 45, 5}, {9, 60, 20}, {10, 80, 50}, {11, 100, 70}};

// DApts by rank band (last rank of the band) and category 1..9, then the other categories.
struct SDAptsBand
{
    int32_t iDivision; // 0 = any other division
    int32_t iLastRank;
    int32_t aiValues[10];
};
constexpr SDAptsBand s_aDAptsBands[] = {
    {10, 6, {10, 7, 5, 3, 2, 1, 0, 0, 0, 0}},          {10, 12, {12, 9, 7, 5, 3, 2, 1, 0, 0, 0}},
    {10, INT_MAX, {15, 12, 9, 7, 5, 3, 2, 1, 0, 0}},   {11, 4, {22, 18, 15, 12, 10, 8, 6, 4, 2, 1}},
    {11, 8, {30, 20, 17, 14, 11, 9, 7, 5, 3, 2}},      {11, 15, {40, 30, 20, 17, 13, 10, 7, 5, 3, 2}},
    {11, INT_MAX, {50, 40, 30, 20, 16, 12, 9, 6, 3, 2}}, {0, 8, {80, 70, 60, 40, 20, 12, 9, 6, 3, 2}},
    {0, 16, {90, 80, 70, 60, 30, 15, 10, 7, 5, 3}},    {0, 30, {90, 80, 70, 60, 40, 20, 12, 9, 6, 3}},
    {0, INT_MAX, {90, 80, 70, 60, 40, 30, 15, 10, 6, 3}},
};
} // namespace

float TransferAvailableCyclists::GetInterestFromDivisionRankAndCategory(int32_t _iDivision, int32_t _iRank, int32_t _iCategory)
{
    int32_t ramp = 20;
    const SRamp* begin = s_aDivisionOther;
    const SRamp* end = std::end(s_aDivisionOther);
    if (_iDivision == 10)
    {
        ramp = 18;
        begin = s_aDivision10;
        end = std::end(s_aDivision10);
    }
    else if (_iDivision == 11)
    {
        ramp = 15;
        begin = s_aDivision11;
        end = std::end(s_aDivision11);
    }
    else if (_iCategory <= 5)
        return 0.0f;
    const SRamp* it = std::find_if(begin, end, [&](const SRamp& r) { return r.iCategory == _iCategory; });
    if (it == end)
        return 100.0f;
    const float t = Math_fLinearStepInt(_iRank, 1, ramp);
    return Math_fLerpInt(t, it->iFrom, it->iTo);
}

float TransferAvailableCyclists::RegionBonus(int32_t _iPreference, bool _bSameCountry, int32_t _iImportance)
{
    switch (_iPreference)
    {
    case 3:
        if (_bSameCountry)
            return 2.0f;
        if (_iImportance == 0)
            return -1.0f;
        if (_iImportance == 1 || _iImportance == 2)
            return 0.5f;
        return _iImportance == 3 ? 1.0f : 0.0f;
    case 2: return _bSameCountry ? 1.0f : (_iImportance == 3 ? 0.5f : 0.0f);
    case 1: return _bSameCountry ? 0.5f : 0.0f;
    default: return 0.0f;
    }
}

int32_t TransferAvailableCyclists::DAptsTableValue(int32_t _iDivision, int32_t _iRank, int32_t _iCategory)
{
    const int32_t division = _iDivision == 10 || _iDivision == 11 ? _iDivision : 0;
    const int32_t column = _iCategory >= 1 && _iCategory <= 9 ? _iCategory - 1 : 9;
    for (const SDAptsBand& band : s_aDAptsBands)
        if (band.iDivision == division && _iRank <= band.iLastRank)
            return band.aiValues[column];
    return 0;
}

int32_t TransferAvailableCyclists::GetUserTeamDivisionRank(int32_t _iTeamId, int32_t _iDivision)
{
    DBS_CAccessor keys(m_poDatabase, DYN_team_IDteam);
    DBS_CAccessor divisions(m_poDatabase, DYN_team_fkIDdivision);
    DBS_CAccessor strength(m_poDatabase, DYN_team_value_f_strength);
    const float own = strength.fGet(EROW_Key, _iTeamId);
    int32_t rank = 1;
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        const int32_t team = keys.iGet(EROW_Index, row);
        if (team == _iTeamId || (_iDivision != -1 && divisions.iGet(EROW_Index, row) != _iDivision))
            continue;
        const float other = strength.fGet(EROW_Index, row);
        // Equal strengths rank the lower team id first.
        if (other > own || (other == own && team < _iTeamId))
            ++rank;
    }
    return rank;
}

float TransferAvailableCyclists::GetCyclistRegionBonus(int32_t _iCyclistId, int32_t _iTeamId)
{
    const int32_t preset = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDcontract_preference_preset).iGet(EROW_Key, _iCyclistId);
    const int32_t preference = GameProcess_Contract::GetPresetLevel(preset, 1);
    const int32_t region = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDregion).iGet(EROW_Key, _iCyclistId);
    const int32_t country = TransferTools::s_fn_iGetCountryOfRegion(m_poDatabase, region);
    const int32_t sponsor = DBS_CAccessor(m_poDatabase, DYN_team_fkIDsponsor).iGet(EROW_Key, _iTeamId);
    const int32_t teamCountry = DBS_CAccessor(m_poDatabase, DYN_team_fkIDcountry).iGet(EROW_Key, _iTeamId);
    int32_t regionImportance = 0;
    int32_t countryImportance = 0;
    DBS_CAccessor sponsors(m_poDatabase, DYN_sponsor_regions_fkIDsponsor);
    DBS_CAccessor ids(m_poDatabase, DYN_sponsor_regions_fkIDregion);
    DBS_CAccessor importances(m_poDatabase, DYN_sponsor_regions_value_i_importance);
    for (int32_t row = 0; row < sponsors.GetNumRows() && sponsor > 0; ++row)
    {
        const int32_t importance = importances.iGet(EROW_Index, row);
        if (sponsors.iGet(EROW_Index, row) != sponsor || importance <= 0)
            continue;
        if (ids.iGet(EROW_Index, row) == region && regionImportance == 0)
            regionImportance = importance;
        if (ids.iGet(EROW_Index, row) == country && countryImportance == 0)
            countryImportance = importance;
    }
    const int32_t importance = regionImportance > 0 ? regionImportance : countryImportance;
    return RegionBonus(preference, country > 0 && country == teamCountry, importance);
}

std::optional<int32_t> TransferAvailableCyclists::BestCategory(int32_t _iCyclistId)
{
    const std::vector<int32_t> types = RegSignal_GetCyclistBestRiderTypes::Fire(_iCyclistId, true);
    if (types.empty())
        return std::nullopt;
    return CyclistTools::GetCyclistCategory(_iCyclistId, types.front());
}

float TransferAvailableCyclists::GetCyclistInterestBase(int32_t _iCyclistId)
{
    std::optional<int32_t> best = BestCategory(_iCyclistId);
    if (!best)
        TWK_ASSERT_AS(2, false, "bestCategory", "GetCyclistInterestBase: cyclist don't have a best category");
    const int32_t category = best.value_or(-1);
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    const int32_t division = DBS_CAccessor(m_poDatabase, DYN_team_fkIDdivision).iGet(EROW_Key, team);
    const int32_t rank = GetUserTeamDivisionRank(team, division);
    const float bonus = GetCyclistRegionBonus(_iCyclistId, team);
    const int32_t whole = static_cast<int32_t>(bonus);
    const int32_t shifted = category + whole;
    float result = GetInterestFromDivisionRankAndCategory(division, rank, shifted);
    if (bonus != static_cast<float>(whole))
        result = (result + GetInterestFromDivisionRankAndCategory(division, rank, shifted + static_cast<int32_t>((bonus - whole) * 2.0f))) / 2.0f;
    return result;
}

int32_t TransferAvailableCyclists::GetCyclistDAptsBase(int32_t _iCyclistId)
{
    const int32_t category = BestCategory(_iCyclistId).value_or(-1);
    const int32_t team = RegSignal_GetUserTeamID::Fire();
    const int32_t division = DBS_CAccessor(m_poDatabase, DYN_team_fkIDdivision).iGet(EROW_Key, team);
    int32_t value = DAptsTableValue(division, GetUserTeamDivisionRank(team, division), category);
    if (team > 0 && DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDteam).iGet(EROW_Key, _iCyclistId) == team && m_fnSatisfaction)
    {
        const std::optional<float> satisfaction = m_fnSatisfaction(_iCyclistId);
        if (satisfaction && *satisfaction > 50.0f)
        {
            const float fidelity = static_cast<float>(DBS_CAccessor(m_poDatabase, DYN_cyclist_iContract_fidelity).iGet(EROW_Key, _iCyclistId));
            value = static_cast<int32_t>((1.0f - (*satisfaction - 50.0f) * 0.2f * fidelity / 100.0f) * static_cast<float>(value) + 0.5f);
        }
    }
    return value;
}

void TransferAvailableCyclists::FillAvailableCyclists(bool _bCareer)
{
    DBS_CAccessor table(m_poDatabase, DYN_transfer_available_cyclist);
    table.DeleteAllRows();
    const int32_t year = RegSignal_GetCurrentYear::Fire();
    const int32_t userCyclist = RegSignal_GetUserCyclistID::Fire();
    DBS_CAccessor keys(m_poDatabase, DYN_cyclist_IDcyclist);
    std::vector<int32_t> selected;
    for (int32_t row = 0; row < keys.GetNumRows(); ++row)
    {
        const int32_t cyclist = keys.iGet(EROW_Index, row);
        const int32_t contract = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDcontract).iGet(EROW_Index, row);
        const bool free = contract <= 0 || DBS_CAccessor(m_poDatabase, DYN_contract_cyclist_iYearEnd).iGet(EROW_Key, contract) == year;
        const bool retiring = DBS_CAccessor(m_poDatabase, DYN_cyclist_value_b_retiring).iGet(EROW_Index, row) != 0;
        if (free && !retiring && (userCyclist == 0 || cyclist != userCyclist))
            selected.push_back(cyclist);
    }
    for (int32_t cyclist : selected)
    {
        int32_t type = 0, category = 0, draft = 0;
        if (!TransferTools::s_fn_bGetCyclistMainRiderType(cyclist, type, category, draft))
            continue;
        table.AddRow(EROW_Key, cyclist);
        const int32_t rank = RegSignal_GetCyclistRankForRiderType::Fire(cyclist, type).value_or(INT_MAX);
        DBS_CAccessor(m_poDatabase, DYN_transfer_available_cyclist_fkIDtype_rider).iSet(EROW_Key, cyclist, type);
        DBS_CAccessor(m_poDatabase, DYN_transfer_available_cyclist_gene_i_draft_category).iSet(EROW_Key, cyclist, draft);
        DBS_CAccessor(m_poDatabase, DYN_transfer_available_cyclist_gene_b_wished_renewal).iSet(EROW_Key, cyclist, 0);
        DBS_CAccessor(m_poDatabase, DYN_transfer_available_cyclist_gene_i_type_rider_rank).iSet(EROW_Key, cyclist, rank);
        DBS_CAccessor(m_poDatabase, DYN_transfer_available_cyclist_gene_b_wants_human_team).iSet(EROW_Key, cyclist, 0);
        if (_bCareer)
        {
            const int32_t dapts = GetCyclistDAptsBase(cyclist);
            DBS_CAccessor(m_poDatabase, DYN_transfer_available_cyclist_gene_i_DApts).iSet(EROW_Key, cyclist, dapts);
            DBS_CAccessor(m_poDatabase, DYN_transfer_available_cyclist_gene_f_interest)
                .fSet(EROW_Key, cyclist, dapts <= 0 ? 100.0f : GetCyclistInterestBase(cyclist));
        }
    }
}
