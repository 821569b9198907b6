#pragma once
// Small money rules of the game shared by the season processes (header only, so the processes
// below the application shell can use them without linking it).
//
// RoundWage: a wage rounded down to a multiple of 500 below 50000 and of 1000 from 50000 on
// (49999.9 gives 49500, 50000.5 gives 50000).
#include "foundation/math_tool.h"

namespace GameTools
{
inline constexpr float s_fWageStepLimit = 50000.0f;

inline float RoundWage(float _fWage)
{
    return Math_fRoundDown(_fWage, _fWage < s_fWageStepLimit ? 500.0f : 1000.0f);
}
} // namespace GameTools
