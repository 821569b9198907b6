#pragma once
// Rider ratings from characteristics: one number per kind of effort, shared by the season side
// (the teams prepared for a stage) and the race side (the time-trial race, the quick
// simulation, the road rider and its strategy). Pure functions over a cCaracReader (values on
// the 0..100 characteristic scale); no state, no allocation, safe on any thread. Results are
// unbounded scores on the characteristic scale unless said otherwise.
//
//   ramp(x, lo, hi) = Math_fLinearStep, lerp(t, a, b) = Math_fLerp; the climb blend of a stage
//   with climb profile t (0 hill-type climbs .. 1 mountain-type climbs) is lerp(t, hill, mountain).
//
// Time trials: a factor e comes from a (a < 2 / < 80 / < 95 / >= 95) on the ladder below or at
// and above the kind's length split (25 km for kinds 0 and 1, 20 km for kind 2).
#include "database/ccaracmanager.h"

#include <cstdint>

namespace RiderRating
{
// What a climbing-loss estimate needs of a road stage: relief (1 flat, 2 hill, 4 mountain),
// climb profile t, climbing difficulty D (weighted sum of climb heights) and the distance in km
// from the decisive climb to the finish K.
struct SStageClimb
{
    int32_t m_iRelief = 1;
    float m_fClimbProfile = 0.0f;
    float m_fClimbDifficulty = 0.0f;
    float m_fDecisiveClimbDistance = 0.0f;
};

// a: rating base (50 in the race), L: stage length in km, u: luck in [0, 1], tt: the rider's
// time-trial characteristic for this stage.
float TimeTrialKind0(const cCaracReader& _oReader, float _fA, float _fLength, float _fLuck, float _fTimeTrial);
float TimeTrialKind1(const cCaracReader& _oReader, float _fA, float _fLength, float _fLuck, float _fTimeTrial);
float TimeTrialKind2(const cCaracReader& _oReader, float _fA, float _fLength, float _fLuck, float _fTimeTrial);
// The ladder factor e of a time-trial kind (0..2) for a and L; 0 for another kind.
float TimeTrialFactor(int32_t _iKind, float _fA, float _fLength);

// Expected seconds lost on a hilly or mountain stage; n stages of the race raced before it, ref
// the race's reference climbing level.
float ClimbTimeLoss(const cCaracReader& _oReader, const SStageClimb& _oStage, int32_t _iStagesBefore, float _fReference);
// 87 for no loss down to 0 from 45 minutes on.
float TimeLossToRating(float _fSeconds);
// (4x + y) / 5.
float Blend4To1(float _fX, float _fY);
// 0 for a rider who is no sprinter (sprint below 0.9 x (baroudeur + 2v) / 3); q the finale index.
float SprinterPuncher(const cCaracReader& _oReader, float _fClimbProfile, float _fFinale);
float Climber(const cCaracReader& _oReader, float _fClimbProfile, bool _bNoSprint);

// The twelve weighted sums (each row of weights sums to 1).
float Sprinter(const cCaracReader& _oReader);
float SprintClimb(const cCaracReader& _oReader, float _fClimbProfile);
float HillSprint(const cCaracReader& _oReader);
float CobbleSprint(const cCaracReader& _oReader);
float Cobble(const cCaracReader& _oReader);
float CobbleHill(const cCaracReader& _oReader);
float PlainCobble(const cCaracReader& _oReader);
float Hill(const cCaracReader& _oReader);
float HillBreakaway(const cCaracReader& _oReader);
float Plain(const cCaracReader& _oReader);
float PlainResistance(const cCaracReader& _oReader);
float PlainBreakaway(const cCaracReader& _oReader);
}
