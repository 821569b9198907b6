#include "career/calendar/riderseasonopinion.h"

#include "foundation/math_tool.h"

namespace
{
struct SDivisionBounds
{
    float fLow, fHigh;
};
SDivisionBounds Bounds(int32_t _iDivision)
{
    return _iDivision == 10 ? SDivisionBounds{75.0f, 81.0f} : _iDivision == 11 ? SDivisionBounds{72.0f, 78.0f} : SDivisionBounds{69.0f, 74.0f};
}
int32_t Six(float _fValue)
{
    return static_cast<int32_t>(63.0f * _fValue);
}
}

float GetCompetitionPoints(int32_t _iStatus, int32_t _iRivalStatus, float _fScoreDifference)
{
    const float a = _fScoreDifference;
    const auto bySign = [a](float _fAbove, float _fBelow, float _fEqual) { return a > 0 ? _fAbove : a < 0 ? _fBelow : _fEqual; };
    switch (_iStatus * 10 + _iRivalStatus)
    {
    case 33: return bySign(10.0f, 5.0f, 8.0f);
    case 32: return 3.0f;
    case 34: return 8.0f;
    case 43: return 8.0f;
    case 42: return 2.0f;
    case 44: return bySign(12.0f, 6.0f, 10.0f);
    case 22: case 23: return 2.0f;
    case 24: return 1.0f;
    default: return 0.0f;
    }
}

int32_t ComputeRiderOpinion(bool _bFinal, const SRiderOpinionInputs& _oInputs)
{
    const SDivisionBounds bounds = Bounds(_oInputs.iDivision);
    const float low = Math_fLerp(Math_fLinearStep(_oInputs.fScore0, bounds.fLow, bounds.fHigh), 5.0f, 0.0f);
    const float high = Math_fLerp(Math_fLinearStep(_oInputs.fScore0, 75.0f, 81.0f), 20.0f, 10.0f);
    const float need = Math_fLerp(Math_fLinearStep(_oInputs.fStanding, bounds.fLow, bounds.fHigh), 4.0f, 12.0f);
    const float mates = Math_fLinearStep(_oInputs.fMates, 0.0f, need);
    const float competition = 1.0f - Math_fLinearStep(_oInputs.fCompetition, low, high);
    const float overall = (_oInputs.iStatus == 1 || _oInputs.iStatus == 2)
                              ? 0.3f * _oInputs.fInterest + 0.2f * competition + 0.5f * _oInputs.fFit
                              : 0.1f * (competition + mates) + 0.3f * _oInputs.fInterest + 0.5f * _oInputs.fFit;
    if (_bFinal)
        return static_cast<int32_t>(100.0f * overall);
    return (Six(mates) << 24) + (Six(competition) << 18) + (Six(_oInputs.fInterest) << 12) + (Six(_oInputs.fFit) << 6) + Six(overall);
}

float GetObjectiveSatisfactionFactor(float _fSatisfaction)
{
    if (_fSatisfaction < 0.9f)
        return Math_fLerp(Math_fLinearStep(_fSatisfaction, 0.0f, 0.9f), 2.0f, 1.0f);
    return Math_fLerp(Math_fLinearStep(_fSatisfaction, 0.9f, 1.0f), 1.0f, 0.9f);
}
