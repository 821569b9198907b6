#include "career/training/procyclisttools.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/regsignal.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <vector>

namespace ProCyclistTools
{
namespace
{
DBS_CDatabase* Db()
{
    return RegSignal_GetGameDatabase::Fire();
}

// One band of pro-cyclist levels: its last level and the rank for skill levels 0..3.
struct SRankBand
{
    int32_t m_iLastLevel;
    int32_t m_aiRanks[4];
};

constexpr SRankBand s_aBestRanks[] = {{4, {39, 36, 33, 30}},  {8, {31, 28, 25, 22}},  {10, {21, 19, 17, 14}},
                                      {13, {18, 16, 14, 10}}, {16, {11, 9, 7, 5}},    {19, {9, 7, 5, 3}},
                                      {23, {7, 5, 3, 1}},     {INT_MAX, {1, 1, 1, 1}}};
constexpr SRankBand s_aWorstRanks[] = {{4, {56, 56, 56, 56}},  {8, {46, 46, 46, 46}},  {10, {35, 35, 35, 35}},
                                       {13, {31, 31, 31, 31}}, {16, {27, 25, 23, 21}}, {19, {22, 20, 20, 18}},
                                       {23, {20, 18, 18, 14}}, {27, {18, 16, 14, 12}}, {31, {16, 14, 12, 10}},
                                       {INT_MAX, {14, 12, 10, 8}}};

template <size_t N>
int32_t RankOf(const SRankBand (&_aBands)[N], int32_t _iLevel, int32_t _iSkillLevel, int32_t _iOutOfBound, bool _bTopIgnoresSkill)
{
    const SRankBand* band = &_aBands[N - 1];
    for (const SRankBand& candidate : _aBands)
        if (_iLevel <= candidate.m_iLastLevel)
        {
            band = &candidate;
            break;
        }
    // The top band of the best ranks answers 1 whatever the skill level.
    if (_bTopIgnoresSkill && band->m_iLastLevel == INT_MAX)
        return band->m_aiRanks[0];
    if (_iSkillLevel < 0 || _iSkillLevel > 3)
    {
        TWK_ASSERT_AS(2, false, "(0)", "skill level out of bound");
        return _iOutOfBound;
    }
    return band->m_aiRanks[_iSkillLevel];
}
} // namespace

int32_t GetSkillUseValue(int32_t _iSkill)
{
    return DBS_CAccessor(Db(), DYN_procyclist_skilltree_value_i_used).iGet(EROW_Key, _iSkill);
}

void SetSkillUseValue(int32_t _iSkill, int32_t _iValue)
{
    DBS_CAccessor(Db(), DYN_procyclist_skilltree_value_i_used).iSet(EROW_Key, _iSkill, _iValue);
}

int32_t GetProCyclistContractTokenCount()
{
    const int32_t level = GetSkillLevel(s_iContractSkill);
    if (level < 0 || level > 3)
    {
        TWK_ASSERT_AS(2, false, "(0)", "skill level out of bound");
        return 0;
    }
    return level + 1;
}

int32_t GetProCyclistContractBestRank(int32_t _iLevel, int32_t _iSkillLevel)
{
    return RankOf(s_aBestRanks, _iLevel, _iSkillLevel, 0, true);
}

int32_t GetProCyclistContractWorstRank(int32_t _iLevel, int32_t _iSkillLevel)
{
    return RankOf(s_aWorstRanks, _iLevel, _iSkillLevel, INT_MAX, false);
}

float GetProCyclistContractTeamScore(int32_t _iTeamId)
{
    DBS_CAccessor teams(Db(), DYN_cyclist_fkIDteam);
    DBS_CAccessor ratings(Db(), DYN_cyclist_value_f_rating);
    std::vector<float> best;
    for (int32_t row = 0; row < teams.GetNumRows(); ++row)
        if (teams.iGet(EROW_Index, row) == _iTeamId)
            best.push_back(ratings.fGet(EROW_Index, row));
    std::sort(best.begin(), best.end(), std::greater<float>());
    float score = 0.0f;
    for (size_t i = 0; i < best.size() && i < 5; ++i)
        score += static_cast<float>(5 - i) * best[i];
    return score;
}
} // namespace ProCyclistTools
