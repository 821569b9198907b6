#include "career/sponsor/sponsor_const.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"

#include <algorithm>

namespace
{
struct SFamily
{
    int32_t m_iType;
    int32_t m_iFamily;
};
// The objective types that have a family; every other type is family 0.
constexpr SFamily s_aFamilies[] = {
    {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {8, 2}, {9, 3}, {17, 3}, {18, 3}, {19, 3},
    {6, 4}, {15, 4}, {7, 5}, {14, 5}, {20, 6}, {21, 6},
};

// Days added to today by the sponsor periods 0..2.
constexpr std::array<std::array<int32_t, 2>, 3> s_aPeriods{{{9, 55}, {59, 114}, {120, 179}}};

int32_t DrawInt(int32_t _iMin, int32_t _iMax)
{
    return static_cast<int32_t>(s_fn_poGetRandomGenerator()->uiGetRange(static_cast<uint32_t>(_iMin),
                                                                           static_cast<uint32_t>(_iMax)));
}

// lerp(a, b, ramp(k, lo, hi)) over the thousands of a budget, in three pieces.
float ThreePieces(int32_t _iBudget, float _fA, float _fB, float _fC, float _fD, int32_t _iFirst)
{
    const int32_t k = _iBudget / 1000;
    if (k <= _iFirst)
        return Math_fLerp(Math_fLinearStepInt(k, 500, _iFirst), _fA, _fB);
    if (k <= 3000)
        return Math_fLerp(Math_fLinearStepInt(k, _iFirst, 3000), _fB, _fC);
    return Math_fLerp(Math_fLinearStepInt(k, 3000, 6000), _fC, _fD);
}
}

namespace Sponsor_Const
{
int32_t GetObjectiveFamily(int32_t _iType)
{
    for (const SFamily& f : s_aFamilies)
        if (f.m_iType == _iType)
            return f.m_iFamily;
    return 0;
}

bool IsSameObjectiveFamily(int32_t _iTypeA, int32_t _iTypeB, DBS_CDatabase* _poDatabase)
{
    const auto family = [&](int32_t type) {
        const int32_t f = GetObjectiveFamily(type);
        if (f == 0)
        {
            const std::string name = _poDatabase ? DBS_CAccessor(_poDatabase, STA_objective_type_gene_sz_name)
                                                       .szGet(EROW_Key, type)
                                                 : std::to_string(type);
            TWK_ASSERT_AS(1, false, "false", String_Printf("Objective type %s should not be tested", name.c_str()));
        }
        return f;
    };
    const int32_t a = family(_iTypeA);
    return a == family(_iTypeB);
}

int32_t GetRandomContractLength()
{
    return DrawInt(1, 6) / 2 + 1;
}

int64_t GetRandomDateInPeriod(int32_t _iPeriod)
{
    const int64_t now = RegSignal_GetCurrentDate::Fire();
    int32_t days = 1;
    if (_iPeriod >= 0 && _iPeriod < static_cast<int32_t>(s_aPeriods.size()))
        days = DrawInt(s_aPeriods[static_cast<size_t>(_iPeriod)][0], s_aPeriods[static_cast<size_t>(_iPeriod)][1]);
    else
        TWK_ASSERT_AS(1, false, "false", "Wrong sponsor period, return current date");
    // Game dates are 12:00 UTC: whole days keep the time of day.
    return now + static_cast<int64_t>(days) * 86400;
}

bool DrawSponsorStays(int32_t _iYears)
{
    if (_iYears < 1)
        return false;
    const float p = Math_fLerp(Math_fLinearStepInt(_iYears, 1, 10), 0.5f, 1.0f);
    return p > s_fn_poGetRandomGenerator()->fGetUnit();
}

float GetImportanceWeight(int32_t, int32_t _iImportance, int32_t _iK)
{
    return _iK == 2 ? static_cast<float>(_iImportance) : 1.0f;
}

float GetRandomBudgetFactor()
{
    return s_fn_poGetRandomGenerator()->fGetFloat(0.9f, 1.1f);
}

float GetBudgetLevel(int32_t _iBudget)
{
    const int32_t k = _iBudget / 1000;
    if (k <= 3000)
        return Math_fLerp(Math_fLinearStepInt(k, 500, 3000), 0.0f, 50.0f);
    return Math_fLerp(Math_fLinearStepInt(k, 3000, 6000), 50.0f, 100.0f);
}

float GetLocalityImportanceFactor(int32_t _iKind, int32_t _iImportance)
{
    static constexpr float s_afRegion[] = {0.125f, 0.15f, 0.175f};
    static constexpr float s_afCountry[] = {0.105f, 0.11f, 0.125f};
    if (_iKind != 2 && _iKind != 3)
        return 0.1f;
    if (_iImportance < 1 || _iImportance > 3)
    {
        TWK_ASSERT_AS(1, false, "false", "Unknown Importance value for sponsor, how come?");
        return 0.1f;
    }
    return (_iKind == 3 ? s_afRegion : s_afCountry)[_iImportance - 1];
}

float GetRacePrestigeFactor(DBS_CDatabase* _poDatabase, int32_t _iRace)
{
    if (DBS_CAccessor(_poDatabase, STA_race_fkIDtype_tour).iGet(EROW_Key, _iRace) == 1)
        return 1.75f;
    if (DBS_CAccessor(_poDatabase, STA_race_gene_i_number_stages).iGet(EROW_Key, _iRace) >= 2)
        return 1.25f;
    return 1.0f;
}

float GetRankFactor(int32_t _iRank)
{
    return 6.8f - static_cast<float>(_iRank - 1) * 0.4f;
}

float GetLevelScore(float _fExpected, float _fValue)
{
    return Math_fLerp(Math_fLinearStep(_fValue, _fExpected - 20.0f, _fExpected), 0.0f, 100.0f);
}

float GetExpectedBestLevel(int32_t _iBudget)
{
    return ThreePieces(_iBudget, 20.0f, 55.0f, 65.0f, 85.0f, 2000);
}

float GetExpectedAverageLevel(int32_t _iBudget)
{
    return ThreePieces(_iBudget, 15.0f, 50.0f, 60.0f, 80.0f, 2000);
}

float GetWeightedScore(float _fA, float _fB, float _fC)
{
    return (6.0f * _fA + 3.0f * _fB + _fC) / 10.0f;
}

float GetLocalityShareScore(float _fRatio)
{
    if (_fRatio >= 1.0f)
        return Math_fLerp(Math_fLinearStep(_fRatio, 1.0f, 1.2f), 80.0f, 100.0f);
    return Math_fLerp(Math_fLinearStep(_fRatio, 0.35f, 1.0f), 0.0f, 80.0f);
}

float GetParticipationFactor(float _fX)
{
    return std::min(5.0f, _fX * 0.25f) + 1.66f;
}

int32_t GetRandomRestLength()
{
    return DrawInt(5, 10);
}

int32_t GetRandomActiveLength()
{
    return DrawInt(6, 15);
}

int32_t GetBudgetMonthlyMin(int32_t _iBudget)
{
    return Math_iTruncateToInt(std::max(static_cast<double>(s_iBudgetMonthlyMin), _iBudget * 0.5));
}

int32_t GetBudgetMonthlyMax(int32_t _iBudget)
{
    return Math_iTruncateToInt(std::min(static_cast<double>(s_iBudgetMonthlyMax), _iBudget * 2.0));
}

int32_t GetBudgetAnnualMin(int32_t _iBudget)
{
    return Math_iTruncateToInt(std::max(static_cast<double>(s_iBudgetAnnualMin), _iBudget * 0.5));
}

int32_t GetBudgetAnnualMax(int32_t _iBudget)
{
    return Math_iTruncateToInt(std::min(static_cast<double>(s_iBudgetAnnualMax), _iBudget * 2.0));
}
} // namespace Sponsor_Const

int32_t GetFameCategory(int32_t _iMonthlyBudget)
{
    int32_t index = 0;
    for (const int32_t threshold : Sponsor_Const::s_aiFameThresholds)
        if (threshold < _iMonthlyBudget)
            ++index;
    TWK_ASSERT_AS(1, index >= 0 && index < Sponsor_Const::s_iFameCount,
                  "iFameCategoryIndex >= 0 && iFameCategoryIndex < Sponsor_Const::s_iFameCount",
                  String_Printf("GetFameCategory: Invalid iFameCategoryIndex 0 <= %d < %d", index,
                                Sponsor_Const::s_iFameCount));
    return std::min(index, Sponsor_Const::s_iFameCount - 1) + 1;
}
