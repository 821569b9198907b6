#include "database/ccaracmanager.h"

#include "database/ccaracinittables.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

const sRiderTypeInfo s_aRiderTypeInfo[ERiderType_Count] = {
    {ERiderType_Average, "Moy", false},         {ERiderType_Tour, "ORI TOUR", true},
    {ERiderType_Mountain, "MOUNTAIN", false},   {ERiderType_TimeTrial, "CLM", true},
    {ERiderType_Sprint, "SPRINT", true},        {ERiderType_Ardennes, "ARDENNAISES", true},
    {ERiderType_Flanders, "FLANDRIENNES", true}, {ERiderType_Flat, "FLAT", false},
};

namespace
{
// characteristic -> (rider type -> weight above 0)
std::map<int32_t, std::map<int32_t, float>> s_mapRiderTypeWeights;

// Creation order of the records: the order of the columns in DYN_cyclist.
constexpr int32_t s_aiRecordOrder[ECarac_Count] = {ECarac_PL,  ECarac_MO,  ECarac_DES, ECarac_PAV, ECarac_CLM,
                                                   ECarac_PRL, ECarac_SP,  ECarac_ACC, ECarac_END, ECarac_RES,
                                                   ECarac_REC, ECarac_HI,  ECarac_BAR};
// Load order of the weight columns.
constexpr int32_t s_aiWeightOrder[12] = {ECarac_SP,  ECarac_REC, ECarac_MO, ECarac_RES, ECarac_CLM, ECarac_END,
                                         ECarac_PL,  ECarac_HI,  ECarac_PAV, ECarac_ACC, ECarac_BAR, ECarac_PRL};

float TypeScore(const std::map<int32_t, float>& _rmapScores, int32_t _eType)
{
    const auto found = _rmapScores.find(_eType);
    return found == _rmapScores.end() ? 0.0f : found->second;
}
} // namespace

cCaracManager::cCaracManager(DBS_CDatabase* _poDatabase, int32_t _iCyclistId)
    : cCaracProfile(_iCyclistId), m_poDatabase(_poDatabase), m_iAverageColumn(DYN_cyclist_value_f_carac_average)
{
    for (int32_t carac : s_aiRecordOrder)
    {
        auto record = std::make_shared<sCaracValue>();
        record->m_iValueColumn = s_aCaracInfo[carac].m_iValueColumn;
        record->m_iPotentialColumn = s_aCaracInfo[carac].m_iPotentialColumn;
        m_mapCaracs.emplace(carac, std::move(record));
    }
}

void cCaracManager::m_fn_vLoadRiderTypeWeights(DBS_CDatabase* _poDatabase)
{
    s_mapRiderTypeWeights.clear();
    if (!_poDatabase)
        return;
    DBS_CAccessor table(_poDatabase, STA_type_rider);
    const int32_t rows = table.GetNumRows();
    for (int32_t row = 0; row < rows; ++row)
    {
        const int32_t type = table.GetRow(row, EROW_Index, EROW_Key);
        for (int32_t carac : s_aiWeightOrder)
        {
            const float weight = DBS_CAccessor(_poDatabase, s_aCaracInfo[carac].m_iWeightColumn).fGet(EROW_Key, type);
            if (weight > 0.0f)
                m_fn_vSetRiderTypeWeight(carac, type, weight);
        }
    }
}

void cCaracManager::m_fn_vSetRiderTypeWeight(int32_t _eCarac, int32_t _eType, float _fWeight)
{
    s_mapRiderTypeWeights[_eCarac][_eType] = _fWeight;
}

float cCaracManager::m_fn_fGetRiderTypeWeight(int32_t _eCarac, int32_t _eType)
{
    const auto carac = s_mapRiderTypeWeights.find(_eCarac);
    if (carac == s_mapRiderTypeWeights.end())
        return 0.0f;
    return TypeScore(carac->second, _eType);
}

void cCaracManager::ResetRiderTypeWeightsForTests()
{
    s_mapRiderTypeWeights.clear();
}

void cCaracManager::m_fn_vLoadFromDatabase()
{
    for (int32_t carac = 0; carac < ECarac_Count; ++carac)
    {
        const sCaracInfo& info = s_aCaracInfo[carac];
        m_fn_vSetCaracValue(carac, DBS_CAccessor(m_poDatabase, info.m_iValueColumn).iGet(EROW_Key, m_iCyclistId));
        const int32_t potential = DBS_CAccessor(m_poDatabase, info.m_iPotentialColumn).iGet(EROW_Key, m_iCyclistId);
        m_mapCaracs[carac]->m_fn_vSetPotential(potential);
    }
    m_iMainRiderType = DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDtype_rider).iGet(EROW_Key, m_iCyclistId);
    const int32_t best = m_fn_iComputeRiderTypeScores(); // the average is written inside
    if (m_iMainRiderType == 0)
    {
        m_iMainRiderType = best;
        DBS_CAccessor(m_poDatabase, DYN_cyclist_fkIDtype_rider).iSet(EROW_Key, m_iCyclistId, best);
    }
    m_fn_vComputeSecondaryRiderType();
}

void cCaracManager::m_fn_vSetCaracValue(int32_t _eCarac, int32_t _iValue)
{
    const auto found = m_mapCaracs.find(_eCarac);
    if (found == m_mapCaracs.end())
        return;
    found->second->m_fn_vSetValue(_iValue);
    if (m_iCyclistId != 0 && m_poDatabase)
        DBS_CAccessor(m_poDatabase, found->second->m_iValueColumn).iSet(EROW_Key, m_iCyclistId, found->second->m_iValue);
}

void cCaracManager::m_fn_vSetCaracPotential(int32_t _eCarac, int32_t _iPotential)
{
    const auto found = m_mapCaracs.find(_eCarac);
    if (found == m_mapCaracs.end())
        return;
    found->second->m_fn_vSetPotential(_iPotential);
    if (m_iCyclistId != 0 && m_poDatabase)
        DBS_CAccessor(m_poDatabase, found->second->m_iPotentialColumn)
            .iSet(EROW_Key, m_iCyclistId, found->second->m_iPotential);
}

void cCaracManager::m_fn_vBuildCaracsFromTR_AGE(int32_t _iRiderType, int32_t _iModifierSet, int32_t _iAge, int32_t _iDrawKind)
{
    using namespace CaracInitTables;
    m_iAverageColumn = 0;
    for (int32_t carac = 0; carac < ECarac_Count; ++carac)
    {
        const int32_t a = GetValue(ETable_BaseValues, _iRiderType, carac);
        const int32_t p = GetValue(ETable_ValueModifiers, _iModifierSet, carac);
        const float b = Math_fLinearStepInt(a, 50, 68);
        const int32_t q = static_cast<int32_t>(std::floor((12.0f - 11.0f * b) * (static_cast<float>(p) * 0.5f) + 0.5f));
        m_fn_vSetCaracValue(carac, a + q);

        const int32_t c = GetValue(ETable_BasePotentials, _iRiderType, carac);
        const int32_t r = GetValue(ETable_PotentialModifiers, _iModifierSet, carac);
        const float e = Math_fLinearStepInt(c, 65, 83);
        const int32_t s = static_cast<int32_t>(std::floor((10.0f - 9.0f * e) * (static_cast<float>(r) * 0.5f) + 0.5f));
        const int32_t m = m_fn_iDrawPotentialNoise(_iDrawKind);
        m_mapCaracs[carac]->m_fn_vSetPotential(c + s + m); // not written: the caller stores the new rider
    }
    if (_iAge > 19)
        m_fn_vAddAgeBonus(_iRiderType, _iAge - 19);
    m_fn_iComputeRiderTypeScores();
    m_iModifierSet = _iModifierSet;
}

int32_t cCaracManager::m_fn_iPotentialNoiseForDraw(int32_t _iDrawKind, float _fDraw)
{
    float k = 0.4f, j = 0.4f, l = 1.0f, i = 1.0f;
    if (_iDrawKind == 7)
    {
        k = 0.5f;
        j = 0.35f;
    }
    else if (_iDrawKind == 8)
    {
        k = 0.6f;
        j = 0.3f;
        l = 0.75f;
        i = 0.95f;
    }
    const float h = _fDraw;
    if (h < k)
        return 0;
    if (h < k + l * j)
        return -1;
    if (h < k + j)
        return 1;
    if (h < (k + j) + (1.0f - (k + j)) * i)
        return -2;
    return 2;
}

int32_t cCaracManager::m_fn_iDrawPotentialNoise(int32_t _iDrawKind)
{
    return m_fn_iPotentialNoiseForDraw(_iDrawKind, s_fn_poGetRandomGenerator()->fGetUnit());
}

void cCaracManager::m_fn_vAddAgeBonus(int32_t _iRiderType, int32_t _iYears)
{
    DBS_CAccessor importance(m_poDatabase, STA_type_rider_gene_ilist_carac_importance);
    for (int32_t carac = 0; carac < ECarac_Count; ++carac)
    {
        const int32_t k = m_poDatabase ? importance.iListGet(EROW_Key, _iRiderType, carac) : 0;
        int32_t bonus = _iYears;
        if (k >= 1)
            ++bonus;
        if (k >= 5 && _iYears >= 2)
            ++bonus;
        m_fn_vSetCaracValue(carac, m_fn_iGetCaracValue(carac) + bonus);
    }
}

float cCaracManager::m_fn_fGetProgressionScore(std::vector<std::pair<int32_t, float>>& _rvScores) const
{
    _rvScores.clear();
    for (const auto& [carac, record] : m_mapCaracs)
    {
        if (carac == ECarac_PRL || carac == ECarac_DES || carac == ECarac_BAR)
            continue;
        const int32_t d = record->m_iPotential - record->m_iValue;
        float score;
        if (d < 1)
            score = s_fn_poGetRandomGenerator()->fGetUnit();
        else
        {
            const float room = static_cast<float>(std::max(record->m_iPotential - 65, 0));
            score = room * room + 10.0f * static_cast<float>(d);
        }
        _rvScores.emplace_back(carac, score);
    }
    std::stable_sort(_rvScores.begin(), _rvScores.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    float sum = 0.0f;
    for (size_t i = 0; i < _rvScores.size() && i < 4; ++i)
    {
        _rvScores[i].second *= static_cast<float>(4 - i);
        sum += _rvScores[i].second;
    }
    return sum;
}

int32_t cCaracManager::m_fn_iComputeRiderTypeScores()
{
    m_fn_vScoreTypes(false, m_mapRiderTypeScores);
    int32_t best = 0;
    float bestScore = 0.0f;
    for (const auto& [type, score] : m_mapRiderTypeScores)
    {
        if (type == 0)
            continue;
        if (score > bestScore || (score == bestScore && s_fn_poGetRandomGenerator()->fGetUnit() > 0.5f))
        {
            best = type;
            bestScore = score;
        }
    }
    m_fn_vComputeAverage();
    m_fn_vComputeSecondaryRiderType();
    return best;
}

void cCaracManager::m_fn_vComputeAverage()
{
    std::multiset<int32_t, std::greater<int32_t>> values;
    int32_t side = 0;
    for (const auto& [carac, record] : m_mapCaracs)
    {
        if (carac == ECarac_PRL || carac == ECarac_DES || carac == ECarac_BAR)
            side = std::max(side, record->m_iValue);
        else
            values.insert(record->m_iValue);
    }
    float sum = 0.0f;
    int32_t n = 0;
    int32_t i = 0;
    for (auto it = values.begin(); it != values.end() && i < 5; ++it, ++i)
    {
        if (i == 4 && side > *it)
            sum += static_cast<float>(side);
        else
            sum += static_cast<float>((5 - i) * *it);
        n += i + 1;
    }
    m_mapRiderTypeScores[0] = n > 0 ? sum / static_cast<float>(n) : 0.0f;
    if (m_iAverageColumn != 0 && m_iCyclistId != 0 && m_poDatabase)
        DBS_CAccessor(m_poDatabase, m_iAverageColumn).fSet(EROW_Key, m_iCyclistId, m_mapRiderTypeScores[0]);
}

void cCaracManager::m_fn_vScoreTypes(bool _bPotentials, std::map<int32_t, float>& _rmapOut) const
{
    _rmapOut.clear();
    for (const auto& [carac, record] : m_mapCaracs)
    {
        const auto weights = s_mapRiderTypeWeights.find(carac);
        if (weights == s_mapRiderTypeWeights.end())
            continue;
        const float value = static_cast<float>(_bPotentials ? record->m_iPotential : record->m_iValue);
        for (const auto& [type, weight] : weights->second)
            _rmapOut[type] += value * weight;
    }
}

void cCaracManager::m_fn_vComputePotentialTypeScores(std::map<int32_t, float>& _rmapOut) const
{
    m_fn_vScoreTypes(true, _rmapOut);
}

float cCaracManager::m_fn_fGetRiderTypeScore(int32_t _eType) const
{
    return TypeScore(m_mapRiderTypeScores, _eType);
}

float cCaracManager::m_fn_fGetRiderTypeScoreRatio(int32_t _eType) const
{
    const float main = TypeScore(m_mapRiderTypeScores, m_iMainRiderType);
    return main != 0.0f ? TypeScore(m_mapRiderTypeScores, _eType) / main : 0.0f;
}

int32_t cCaracManager::m_fn_iGetRiderTypeRank(int32_t _eType) const
{
    const auto found = m_mapRiderTypeRanks.find(_eType);
    return found == m_mapRiderTypeRanks.end() ? 0 : found->second;
}

int32_t cCaracManager::m_fn_iGetBestRiderType() const
{
    auto s = [this](int32_t type) { return TypeScore(m_mapRiderTypeScores, type); };
    int32_t x = s(ERiderType_Ardennes) >= s(ERiderType_Flanders) ? ERiderType_Ardennes : ERiderType_Flanders;
    if (s(ERiderType_TimeTrial) > s(x))
        x = ERiderType_TimeTrial;
    const int32_t y = s(ERiderType_Tour) >= s(ERiderType_Sprint) ? ERiderType_Tour : ERiderType_Sprint;
    return s(x) >= s(y) ? x : y;
}

void cCaracManager::m_fn_vComputeSecondaryRiderType()
{
    int32_t secondary = 0;
    float best = 0.0f;
    for (const auto& [type, score] : m_mapRiderTypeScores)
    {
        if (type == m_iMainRiderType || type == 0 || type == ERiderType_Mountain || type == ERiderType_Flat)
            continue;
        if (score > best)
        {
            best = score;
            secondary = type;
        }
    }
    const float main = TypeScore(m_mapRiderTypeScores, m_iMainRiderType);
    const float ratio = main != 0.0f ? TypeScore(m_mapRiderTypeScores, secondary) / main : 0.0f;
    m_iSecondaryRiderType = secondary;
    m_fSecondaryStrength = std::max(0.0f, (ratio - 0.8f) * 5.0f);
}

int32_t cCaracManager::m_fn_iGetBestRank(bool _bMainRange)
{
    if (_bMainRange)
    {
        int32_t best = INT_MAX;
        for (int32_t type : {ERiderType_Tour, ERiderType_Sprint, ERiderType_Ardennes, ERiderType_Flanders})
            best = std::min(best, m_mapRiderTypeRanks[type]);
        return best;
    }
    int32_t best = 0;
    for (const auto& [type, rank] : m_mapRiderTypeRanks)
        if (rank > 0 && (best <= 0 || rank < best))
            best = rank;
    return best;
}

bool cCaracManager::m_fn_bIsTopTourOrSprintRider()
{
    return !(m_mapRiderTypeRanks[ERiderType_Tour] > 50 && m_mapRiderTypeRanks[ERiderType_Sprint] > 30);
}
