#pragma once
// Skill and progression helpers of the pro cyclist (the user's own rider in the pro-cyclist
// mode): his experience points and their split into levels 1..37, the level costs, the levels
// that bring a characteristic gain, passes, PROPOINTS allotments and competence points.
//
// Tables (the game database from RegSignal_GetGameDatabase): DYN_procyclist row index 0
// (value_i_xp, value_i_competence -128..127), GAM_career_data key 8 (PROPOINTS),
// DYN_procyclist_skilltree (skill levels), DYN_cyclist (xp rate, growth grade). A missing row
// reads 0 and a write to it does nothing.
#include <cstdint>

namespace ProCyclistTools
{
inline constexpr int32_t s_iTopLevel = 37;
inline constexpr int32_t s_iPropointsKey = 8; // GAM_career_data_PROPOINTS

int32_t GetProCyclistXp();
void AddProCyclistXp(int32_t _iAmount);
// XP gathered inside the current level with _iExtra more XP.
int32_t GetProCyclistLevelXp(int32_t _iExtra);
// The level 1..37 that the XP plus _iExtra reaches.
int32_t GetProCyclistLevel(int32_t _iExtra);
int32_t GetProCyclistLevelCost(int32_t _iLevel);
bool IsCaracGainLevel(int32_t _iLevel);
int32_t GetExpectedPassFromLevel(int32_t _iLevel);
int32_t GetExpectedLevelFromPass(int32_t _iPasses);
int32_t GetProCyclistPropoints(int32_t _iLevel);
void UpdateProCyclistPropoints(bool _bRaise);
void InitProCyclistXpRate();
int32_t GetProCyclistCompetence();
void AddProCyclistCompetence(int32_t _iAmount);
float GetRatingFactor(int32_t _iValue);
// Level 0..3 of a pro-cyclist skill (its DYN_procyclist_skilltree row).
int32_t GetSkillLevel(int32_t _iSkill);
// True for the user's own rider in the pro-cyclist mode.
bool IsProCyclist(int32_t _iCyclistId);
// The pro cyclist's weekly fatigue bonus for a new preparation, by the level of skill 3
// (fatigue and rest); 0 below the lowest band and from level 4 on.
float GetWeeklyFatigueBonus(int32_t _iSkillLevel, float _fPreparation);
} // namespace ProCyclistTools

// The pro cyclist's contract period (procyclistcontracttools.cpp): the tokens of skill 6, the
// window of teams that consider him and a team's strength as the offers see it.
namespace ProCyclistTools
{
inline constexpr int32_t s_iContractSkill = 6;
// The use value of a skill (its DYN_procyclist_skilltree row; skill 6: the pre-contract tokens).
int32_t GetSkillUseValue(int32_t _iSkill);
void SetSkillUseValue(int32_t _iSkill, int32_t _iValue);
// Tokens given per month by the level of skill 6: 1..4; another level reports and gives 0.
int32_t GetProCyclistContractTokenCount();
// First (best) and last team rank of the offer window by level L and skill level S; an S outside
// 0..3 reports "skill level out of bound" and gives 0 (best) or the largest int (worst).
int32_t GetProCyclistContractBestRank(int32_t _iLevel, int32_t _iSkillLevel);
int32_t GetProCyclistContractWorstRank(int32_t _iLevel, int32_t _iSkillLevel);
// 5 r1 + 4 r2 + 3 r3 + 2 r4 + r5 over the five best ratings of the team's riders.
float GetProCyclistContractTeamScore(int32_t _iTeamId);
} // namespace ProCyclistTools
