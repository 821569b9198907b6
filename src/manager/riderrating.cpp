#include "manager/riderrating.h"

#include "foundation/math_tool.h"

#include <algorithm>
#include <cmath>

namespace
{
float Carac(const cCaracReader& _oReader, int32_t _eCarac)
{
    return _oReader.m_fn_fGetCarac(_eCarac);
}

float ClimbBlend(const cCaracReader& _oReader, float _fClimbProfile)
{
    return Math_fLerp(_fClimbProfile, Carac(_oReader, ECarac_HI), Carac(_oReader, ECarac_MO));
}

// One row of a time-trial ladder: e for a < 2, < 80, < 95, >= 95.
struct SLadder
{
    float m_afFactor[4];
};

struct STimeTrialKind
{
    float m_fSplit;
    SLadder m_oBelow;
    SLadder m_oAtOrAbove;
};

constexpr STimeTrialKind s_aoTimeTrialKinds[] = {
    {25.0f, {{3.7f, 3.5f, 3.3f, 3.0f}}, {{4.2f, 4.0f, 3.8f, 3.5f}}},
    {25.0f, {{2.7f, 2.5f, 2.4f, 2.2f}}, {{3.2f, 3.0f, 2.9f, 2.7f}}},
    {20.0f, {{3.2f, 3.0f, 2.8f, 2.6f}}, {{3.7f, 3.5f, 3.3f, 3.0f}}},
};

// One weighted sum: up to four (characteristic, weight) pairs; a characteristic of -1 is the
// climb blend.
constexpr int32_t CLIMB_BLEND = -1;
struct SWeight
{
    int32_t m_eCarac;
    float m_fWeight;
};

template <size_t N>
float WeightedSum(const cCaracReader& _oReader, const SWeight (&_aoWeights)[N], float _fClimbProfile = 0.0f)
{
    float sum = 0.0f;
    for (const SWeight& w : _aoWeights)
        sum += w.m_fWeight *
               (w.m_eCarac == CLIMB_BLEND ? ClimbBlend(_oReader, _fClimbProfile) : Carac(_oReader, w.m_eCarac));
    return sum;
}
}

namespace RiderRating
{
float TimeTrialFactor(int32_t _iKind, float _fA, float _fLength)
{
    if (_iKind < 0 || _iKind > 2)
        return 0.0f;
    const STimeTrialKind& kind = s_aoTimeTrialKinds[_iKind];
    const SLadder& ladder = _fLength < kind.m_fSplit ? kind.m_oBelow : kind.m_oAtOrAbove;
    const int index = _fA < 2.0f ? 0 : _fA < 80.0f ? 1 : _fA < 95.0f ? 2 : 3;
    return ladder.m_afFactor[index];
}

float TimeTrialKind0(const cCaracReader& _oReader, float _fA, float _fLength, float _fLuck, float _fTimeTrial)
{
    const float w = _fLength < 25.0f ? 0.5f : _fLength < 45.0f ? 0.75f : 1.0f;
    return w * Carac(_oReader, ECarac_RES) + TimeTrialFactor(0, _fA, _fLength) * _fTimeTrial + 15.0f * _fLuck;
}

float TimeTrialKind1(const cCaracReader& _oReader, float _fA, float _fLength, float _fLuck, float _fTimeTrial)
{
    return Carac(_oReader, ECarac_RES) + 3.0f * Carac(_oReader, ECarac_MO) +
           TimeTrialFactor(1, _fA, _fLength) * _fTimeTrial + 15.0f * _fLuck;
}

float TimeTrialKind2(const cCaracReader& _oReader, float _fA, float _fLength, float _fLuck, float _fTimeTrial)
{
    const float e = TimeTrialFactor(2, _fA, _fLength);
    if (_fLength < 20.0f)
        return 0.5f * Carac(_oReader, ECarac_RES) + e * Carac(_oReader, ECarac_MO) + 5.0f * _fLuck;
    return 0.25f * Carac(_oReader, ECarac_END) + e * Carac(_oReader, ECarac_MO) + 0.25f * _fTimeTrial + 5.0f * _fLuck;
}

float ClimbTimeLoss(const cCaracReader& _oReader, const SStageClimb& _oStage, int32_t _iStagesBefore, float _fReference)
{
    const float recuperation = Carac(_oReader, ECarac_REC);
    const float fatigue = 10.0f * (1.0f - Math_fLinearStep(recuperation, 50.0f, 87.0f)) *
                          Math_fLinearStep(static_cast<float>(_iStagesBefore), 0.0f, 21.0f);
    const float c = Blend4To1(Carac(_oReader, ECarac_MO), Carac(_oReader, ECarac_END) - fatigue);
    const float base = Math_fLinearStep(_oStage.m_fClimbDifficulty, 1000.0f, 5000.0f);
    const bool mountain = _oStage.m_iRelief == 4;
    const float span = mountain ? Math_fLerp(base, 120.0f, 2400.0f) : Math_fLerp(base, 1.0f, 1200.0f);
    float p = Math_fLerp(Math_fLinearStep(_oStage.m_fDecisiveClimbDistance, 5.0f, 30.0f), 0.1f, 0.3f);
    if (!mountain)
        p += 0.1f * (1.0f - Math_fLinearStep(_oStage.m_fClimbDifficulty, 1000.0f, 3000.0f));
    const float o = Math_fLerp(std::pow(base, p), 50.0f, _fReference);
    const float climbLoss = std::max(0.0f, span * (1.0f - Math_fLinearStep(c, 50.0f, 87.0f)) -
                                               span * (1.0f - Math_fLinearStep(o, 50.0f, 87.0f)));
    const float hillPenalty = 10.0f * (1.0f - Math_fLinearStep(c, o, o + 3.0f));
    const float w = Math_fLerp(_oStage.m_fClimbProfile, 90.0f, 20.0f);
    return w * (1.0f - Math_fLinearStep(Carac(_oReader, ECarac_HI) - hillPenalty, 50.0f, 87.0f)) + climbLoss;
}

float TimeLossToRating(float _fSeconds)
{
    return 87.0f * (1.0f - Math_fLinearStep(_fSeconds, 0.0f, 2700.0f));
}

float Blend4To1(float _fX, float _fY)
{
    return (4.0f * _fX + _fY) / 5.0f;
}

float SprinterPuncher(const cCaracReader& _oReader, float _fClimbProfile, float _fFinale)
{
    const float s = Carac(_oReader, ECarac_SP);
    const float v = ClimbBlend(_oReader, _fClimbProfile);
    if (s / ((Carac(_oReader, ECarac_BAR) + 2.0f * v) / 3.0f) < 0.9f)
        return 0.0f;
    const float f = std::clamp(_fFinale / 7.0f, 1.0f, 3.0f);
    return (4.0f - f) / 4.0f * s + f / 4.0f * v;
}

float Climber(const cCaracReader& _oReader, float _fClimbProfile, bool _bNoSprint)
{
    const float t = _fClimbProfile < 0.25f ? 0.0f : _fClimbProfile;
    const float v = ClimbBlend(_oReader, t);
    const float g = _bNoSprint ? 0.0f : 0.3f - 0.25f * Math_fLinearStep(_fClimbProfile, 0.25f, 1.0f);
    return (0.8f - g) * v + g * Carac(_oReader, ECarac_SP) + 0.1f * Carac(_oReader, ECarac_END) +
           0.1f * Carac(_oReader, ECarac_RES);
}

float Sprinter(const cCaracReader& r)
{
    static constexpr SWeight w[] = {{ECarac_SP, 0.6f}, {ECarac_ACC, 0.3f}, {ECarac_END, 0.1f}};
    return WeightedSum(r, w);
}
float SprintClimb(const cCaracReader& r, float _fClimbProfile)
{
    static constexpr SWeight w[] = {{ECarac_SP, 0.5f}, {CLIMB_BLEND, 0.25f}, {ECarac_END, 0.25f}};
    return WeightedSum(r, w, _fClimbProfile);
}
float HillSprint(const cCaracReader& r)
{
    static constexpr SWeight w[] = {{ECarac_SP, 0.55f}, {ECarac_HI, 0.2f}, {ECarac_PL, 0.15f}, {ECarac_END, 0.1f}};
    return WeightedSum(r, w);
}
float CobbleSprint(const cCaracReader& r)
{
    static constexpr SWeight w[] = {{ECarac_SP, 0.75f}, {ECarac_PAV, 0.15f}, {ECarac_END, 0.1f}};
    return WeightedSum(r, w);
}
float Cobble(const cCaracReader& r)
{
    static constexpr SWeight w[] = {{ECarac_PAV, 0.75f}, {ECarac_END, 0.15f}, {ECarac_PL, 0.1f}};
    return WeightedSum(r, w);
}
float CobbleHill(const cCaracReader& r)
{
    static constexpr SWeight w[] = {{ECarac_PAV, 0.45f}, {ECarac_HI, 0.3f}, {ECarac_END, 0.25f}};
    return WeightedSum(r, w);
}
float PlainCobble(const cCaracReader& r)
{
    static constexpr SWeight w[] = {{ECarac_PL, 0.375f}, {ECarac_PAV, 0.375f}, {ECarac_RES, 0.25f}};
    return WeightedSum(r, w);
}
float Hill(const cCaracReader& r)
{
    static constexpr SWeight w[] = {{ECarac_HI, 0.5f}, {ECarac_PL, 0.3f}, {ECarac_END, 0.2f}};
    return WeightedSum(r, w);
}
float HillBreakaway(const cCaracReader& r)
{
    static constexpr SWeight w[] = {{ECarac_HI, 0.4f}, {ECarac_PL, 0.3f}, {ECarac_END, 0.15f}, {ECarac_BAR, 0.15f}};
    return WeightedSum(r, w);
}
float Plain(const cCaracReader& r)
{
    static constexpr SWeight w[] = {{ECarac_PL, 0.75f}, {ECarac_END, 0.25f}};
    return WeightedSum(r, w);
}
float PlainResistance(const cCaracReader& r)
{
    static constexpr SWeight w[] = {{ECarac_PL, 0.9f}, {ECarac_RES, 0.1f}};
    return WeightedSum(r, w);
}
float PlainBreakaway(const cCaracReader& r)
{
    static constexpr SWeight w[] = {{ECarac_PL, 0.55f}, {ECarac_BAR, 0.25f}, {ECarac_END, 0.2f}};
    return WeightedSum(r, w);
}
}
