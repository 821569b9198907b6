#pragma once
// The factors of a rider's day feeling (-5 .. 5 for the day of a stage): moral class, temperature,
// weather, recovery, fatigue, plus a random part drawn from a normal law of deviation 1.8 over the
// day-feelings process's own generator. Each factor is a pure function of the values the process
// reads (liked/disliked lists, stage number, characteristics, fitness profile).
#include <cmath>
#include <cstdint>

class Random_CGenerator;

namespace DayFeeling
{
// Moral class of a team moral feeling m: 3 (m >= 40), 2 (>= 25), 1 (>= 10), 0 (>= -5),
// -1 (>= -20), -2 (>= -35), else -3.
float GetMoralClass(float _fMoral);
// (team motivation + 2 x the rider's revealed moral) / 3.
float TeamMoralFeeling(float _fTeamMotivation, int32_t _iRiderMoral);
// Temperature t: +1 when a liked range holds t; else the base (-1 up to 4, -0.5 up to 10 or from
// 35, -0.25 from 30, else 0), made max(-2, 2 x base - 0.5) when a disliked range holds t.
float TemperatureFeeling(int32_t _iTemperature, bool _bLiked, bool _bDisliked);
// Weather kind k (4 = very bad): +0.25 when liked; else base (-0.25 for 4, else 0), made
// 2 x base - 0.25 when disliked.
float WeatherFeeling(int32_t _iWeatherKind, bool _bLiked, bool _bDisliked);
// Recovery characteristic r on stage number n: -x .. x over r 50 .. 85, x growing with n.
float GetRecoveryFeeling(int32_t _iRecovery, int32_t _iStageNumber);
// Fatigue f: 0 up to 25, then min(0, ((f - 25)^2 - 2 (f - 25)) x -0.0007) with f at most 100.
float GetFatigueFeeling(float _fFatigue);
// The rider's opinion o (0..100) of his season target: -2 up to 33, -1 up to 66, 0 below 90, +1.
float GetSeasonTargetFeeling(int32_t _iOpinion);
// Final value: random + rational rounded half away from zero, clamped to -5 .. 5.
int32_t FinalValue(float _fRational, float _fRandom);

// Normal draws (Box-Muller, two values per pair of uniform draws) of mean 0 and deviation 1.8.
class CNormalDraw
{
public:
    float Draw(Random_CGenerator& _oGenerator);
    void Reset() { m_bCached = false; }

private:
    bool m_bCached = false;
    float m_fU1 = 0.0f;
    float m_fRadius = 0.0f;
};
inline constexpr float DEVIATION = 1.8f;
}
