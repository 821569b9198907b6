#include "career/dayfeelings/dayfeelingfactors.h"

#include "foundation/math_tool.h"
#include "foundation/random_cgenerator.h"

#include <algorithm>
#include <numbers>

namespace DayFeeling
{
float GetMoralClass(float _fMoral)
{
    static constexpr float s_afFrom[] = {40.0f, 25.0f, 10.0f, -5.0f, -20.0f, -35.0f};
    for (int32_t i = 0; i < 6; ++i)
        if (_fMoral >= s_afFrom[i])
            return static_cast<float>(3 - i);
    return -3.0f;
}

float TeamMoralFeeling(float _fTeamMotivation, int32_t _iRiderMoral)
{
    return (_fTeamMotivation + 2.0f * static_cast<float>(_iRiderMoral)) / 3.0f;
}

float TemperatureFeeling(int32_t _iTemperature, bool _bLiked, bool _bDisliked)
{
    if (_bLiked)
        return 1.0f;
    const float base = _iTemperature <= 4                          ? -1.0f
                       : (_iTemperature <= 10 || _iTemperature >= 35) ? -0.5f
                       : _iTemperature >= 30                       ? -0.25f
                                                                   : 0.0f;
    return _bDisliked ? std::max(-2.0f, 2.0f * base - 0.5f) : base;
}

float WeatherFeeling(int32_t _iWeatherKind, bool _bLiked, bool _bDisliked)
{
    if (_bLiked)
        return 0.25f;
    const float base = _iWeatherKind == 4 ? -0.25f : 0.0f;
    return _bDisliked ? 2.0f * base - 0.25f : base;
}

float GetRecoveryFeeling(int32_t _iRecovery, int32_t _iStageNumber)
{
    const int32_t n = _iStageNumber;
    const float x = n <= 6   ? Math_fLerp(Math_fLinearStepInt(n, 1, 6), 0.0f, 0.2f)
                    : n > 12 ? Math_fLerp(Math_fLinearStepInt(n, 12, 21), 0.5f, 1.5f)
                             : Math_fLerp(Math_fLinearStepInt(n, 6, 12), 0.2f, 0.5f);
    return Math_fLerp(Math_fLinearStepInt(_iRecovery, 50, 85), -x, x);
}

float GetFatigueFeeling(float _fFatigue)
{
    if (_fFatigue <= 0.0f)
        return 0.0f;
    const float f = std::min(_fFatigue, 100.0f);
    if (f <= 25.0f)
        return 0.0f;
    const float over = f - 25.0f;
    return std::min(0.0f, (over * over - 2.0f * over) * -0.0007f);
}

float GetSeasonTargetFeeling(int32_t _iOpinion)
{
    return _iOpinion <= 33 ? -2.0f : _iOpinion <= 66 ? -1.0f : _iOpinion < 90 ? 0.0f : 1.0f;
}

int32_t FinalValue(float _fRational, float _fRandom)
{
    const float rounded = std::round(_fRandom + _fRational); // half away from zero
    return static_cast<int32_t>(std::clamp(rounded, -5.0f, 5.0f));
}

float CNormalDraw::Draw(Random_CGenerator& _oGenerator)
{
    // Uniform draws in [0, 1): the raw value over the generator's range.
    auto unit = [&] { return static_cast<float>(static_cast<double>(_oGenerator.uiGet()) / (static_cast<double>(_oGenerator.uiGetMax()) + 1.0)); };
    float z;
    if (!m_bCached)
    {
        m_fU1 = unit();
        const float u2 = unit();
        m_fRadius = std::sqrt(-2.0f * std::log(1.0f - u2));
        z = std::cos(2.0f * std::numbers::pi_v<float> * m_fU1) * m_fRadius;
        m_bCached = true;
    }
    else
    {
        z = std::sin(2.0f * std::numbers::pi_v<float> * m_fU1) * m_fRadius;
        m_bCached = false;
    }
    return z * DEVIATION;
}
}
