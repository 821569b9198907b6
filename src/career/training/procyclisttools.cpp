#include "career/training/procyclisttools.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/math_tool.h"
#include "foundation/regsignal.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ProCyclistTools
{
namespace
{
DBS_CDatabase* Db()
{
    return RegSignal_GetGameDatabase::Fire();
}

float PropointsSkillFactor()
{
    switch (GetSkillLevel(4))
    {
    case 0: return 1.0f;
    case 1: return 1.5f;
    case 2: return 2.0f;
    case 3: return 2.5f;
    default:
        TWK_ASSERT_AS(2, false, "(0)", "skill level out of bound");
        return 1.0f;
    }
}

// The career data rows hold one float value each (the balance, DApts, PROPOINTS, ...);
// PROPOINTS are whole numbers.
float ReadPropoints()
{
    return DBS_CAccessor(Db(), GAM_career_data_value_f_value).fGet(EROW_Key, s_iPropointsKey);
}

void WritePropoints(float _fValue)
{
    DBS_CAccessor(Db(), GAM_career_data_value_f_value).fSet(EROW_Key, s_iPropointsKey, static_cast<float>(Math_iTruncateToInt(_fValue)));
}
} // namespace

int32_t GetProCyclistXp()
{
    return DBS_CAccessor(Db(), DYN_procyclist_value_i_xp).iGet(EROW_Index, 0);
}

void AddProCyclistXp(int32_t _iAmount)
{
    DBS_CAccessor(Db(), DYN_procyclist_value_i_xp).iSet(EROW_Index, 0, GetProCyclistXp() + _iAmount);
}

int32_t GetProCyclistLevelCost(int32_t _iLevel)
{
    if (_iLevel >= s_iTopLevel)
        return 0;
    return _iLevel <= 6 ? 50 * _iLevel : 300;
}

int32_t GetProCyclistLevelXp(int32_t _iExtra)
{
    int32_t rest = GetProCyclistXp() + _iExtra;
    for (int32_t level = 1; level < s_iTopLevel && rest >= GetProCyclistLevelCost(level); ++level)
        rest -= GetProCyclistLevelCost(level);
    return rest;
}

int32_t GetProCyclistLevel(int32_t _iExtra)
{
    int32_t rest = GetProCyclistXp() + _iExtra;
    int32_t level = 1;
    while (level < s_iTopLevel && rest >= GetProCyclistLevelCost(level))
        rest -= GetProCyclistLevelCost(level++);
    return level;
}

bool IsCaracGainLevel(int32_t _iLevel)
{
    if (_iLevel <= 6)
        return true;
    if (_iLevel <= 15)
        return _iLevel % 2 == 0;
    if (_iLevel <= s_iTopLevel)
        return _iLevel % 3 == 1;
    return false;
}

int32_t GetExpectedPassFromLevel(int32_t _iLevel)
{
    return _iLevel > 16 ? 4 : _iLevel >= 13 ? 3 : _iLevel >= 9 ? 2 : _iLevel >= 6 ? 1 : 0;
}

int32_t GetExpectedLevelFromPass(int32_t _iPasses)
{
    for (int32_t level = 0; level < s_iTopLevel; ++level)
        if (GetExpectedPassFromLevel(level) >= _iPasses)
            return level;
    return s_iTopLevel;
}

int32_t GetProCyclistPropoints(int32_t _iLevel)
{
    if (_iLevel < 9)
        return 5 * _iLevel + 10;
    if (_iLevel < 20)
        return 10 * _iLevel - 30;
    if (_iLevel <= 36)
        return 20 * _iLevel - 220;
    return 500;
}

void UpdateProCyclistPropoints(bool _bRaise)
{
    const int32_t level = GetProCyclistLevel(0);
    if (!_bRaise)
    {
        WritePropoints(std::trunc(static_cast<float>(GetProCyclistPropoints(level)) * PropointsSkillFactor()));
        return;
    }
    WritePropoints(ReadPropoints() + std::trunc(static_cast<float>(GetProCyclistPropoints(level)) * PropointsSkillFactor()));
    WritePropoints(ReadPropoints() - std::trunc(static_cast<float>(GetProCyclistPropoints(level - 1)) * PropointsSkillFactor()));
}

void InitProCyclistXpRate()
{
    const int32_t rider = RegSignal_GetUserCyclistID::Fire();
    const int32_t grade = DBS_CAccessor(Db(), DYN_cyclist_value_i_growth_grade).iGet(EROW_Key, rider);
    const float rate = grade == 6 ? 40.0f : grade == 7 ? 45.0f : grade == 8 ? 50.0f : 35.0f;
    DBS_CAccessor(Db(), DYN_cyclist_value_f_xp_rate).fSet(EROW_Key, rider, rate);
}

int32_t GetProCyclistCompetence()
{
    return DBS_CAccessor(Db(), DYN_procyclist_value_i_competence).iGet(EROW_Index, 0);
}

void AddProCyclistCompetence(int32_t _iAmount)
{
    const int64_t value = static_cast<int64_t>(GetProCyclistCompetence()) + _iAmount;
    DBS_CAccessor(Db(), DYN_procyclist_value_i_competence)
        .iSet(EROW_Index, 0, static_cast<int32_t>(std::clamp<int64_t>(value, -128, 127)));
}

float GetRatingFactor(int32_t _iValue)
{
    return Math_fLerp(Math_fLinearStepInt(_iValue, 50, 150), 0.8f, 1.0f);
}

bool IsProCyclist(int32_t _iCyclistId)
{
    return RegSignal_GetGameMode::Fire() == 2 && _iCyclistId != 0 && _iCyclistId == RegSignal_GetUserCyclistID::Fire();
}

float GetWeeklyFatigueBonus(int32_t _iSkillLevel, float _fPreparation)
{
    // Per skill level: (band start, lerp from, lerp to) from the top band down; a band of equal
    // ends is a constant.
    struct SBand
    {
        float m_fFrom, m_fLow, m_fHigh;
    };
    static const std::vector<SBand> s_aLevels[4] = {
        {{96, 5, 9}, {92, 2, 5}, {88, 1, 2}, {84, 0, 1}},
        {{96, 4, 7}, {92, 2, 4}, {88, 1, 2}, {84, 0, 1}},
        {{96, 3, 6}, {92, 1, 3}, {88, 1, 1}},
        {{96, 3, 5}, {92, 1, 3}, {88, 1, 1}},
    };
    if (_iSkillLevel < 0 || _iSkillLevel > 3)
        return 0.0f;
    for (const SBand& band : s_aLevels[_iSkillLevel])
        if (_fPreparation >= band.m_fFrom)
            return Math_fLerp(Math_fLinearStep(_fPreparation, band.m_fFrom, band.m_fFrom + 4.0f), band.m_fLow, band.m_fHigh);
    return 0.0f;
}

int32_t GetSkillLevel(int32_t _iSkill)
{
    return DBS_CAccessor(Db(), DYN_procyclist_skilltree_value_i_level).iGet(EROW_Key, _iSkill);
}
} // namespace ProCyclistTools
