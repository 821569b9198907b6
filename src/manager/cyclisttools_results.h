#pragma once
// Race result checks over the game manager's database (DYN_result_season, STA_stage, STA_race
// and the stage classification table DYN_stage_classification): was a rider's stage result good
// for a rider of his category, his final rank in a race, his rank in a stage, and whether he
// finished a stage unranked. They read only. Rank 252 means no rank; in the stage classification
// a rank of 250 or more marks a rider out of the race.
//
// The moral-impact end tests (moralimpactkinds.h) and the rider-condition process use them.
#include <cstdint>

inline constexpr int32_t RESULT_NO_RANK = 252;

// False without a game database or without the rider's result row of the stage; with several
// rows reports and uses the first.
bool bStageRankGoodResult(int32_t _iCyclistId, int32_t _iStageId);
// The same for a result row already found (row index of DYN_result_season of that rider and stage).
bool bStageRankGoodResultOfRow(int32_t _iCyclistId, int32_t _iStageId, int32_t _iRow);

namespace CyclistTools
{
// The criterion of the UCI class and category; any of its conditions makes the result good.
bool IsGoodResultForCategory(int32_t _iUCIClass, int32_t _iCategory, int32_t _iStageRank, int32_t _iRaceRank,
                             int32_t _iMountainRank, int32_t _iPointsRank);
int32_t GetCyclistFinalRaceRank(int32_t _iCyclistId, int32_t _iRaceId);
int32_t GetCyclistStageRank(int32_t _iCyclistId, int32_t _iStageId);
bool IsCyclistUnrankedInStage(int32_t _iCyclistId, int32_t _iStageId);
}
