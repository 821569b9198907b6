#include "stage/ctstagedata.h"

#include "stage/ctsprinttype.h"

#include <algorithm>
#include <cmath>

CT_DEFINE_CLASS_RECORD(CTStageData)
CT_DEFINE_INSTANCE_COUNTER(CTStageData)

namespace
{
// Map marker kinds filtered like the sprint types.
int32_t MarkerSprintType(uint8_t _uKind)
{
    switch (_uKind)
    {
    case 10: return CTSprintType_SprintLadder;
    case 2:
    case 3:
    case 11: return CTSprintType_SprintFlat;
    default: return CTSprintType_None;
    }
}

struct ClassificationRow
{
    int32_t iType;
    int32_t iCategory; // -1: any
    const char* szName;
};

// The game's classification keys by sprint type and category.
constexpr ClassificationRow CLASSIFICATION_ROWS[] = {
    {CTSprintType_FinishFlat, CTSprintCategory_Classic, "finish_classic"},
    {CTSprintType_FinishFlat, CTSprintCategory_Hill, "finish_hillstage"},
    {CTSprintType_FinishFlat, CTSprintCategory_Flat, "finish_flatstage"},
    {CTSprintType_FinishFlat, CTSprintCategory_Mountain, "finish_mountainstage"},
    {CTSprintType_FinishFlat, CTSprintCategory_Race, "finish_race"},
    {CTSprintType_FinishFlat, CTSprintCategory_TeamTimeTrial, "finish_ttt"},
    {CTSprintType_FinishFlat, CTSprintCategory_MountainTimeTrial, "finish_itt_mountain"},
    {CTSprintType_FinishFlat, CTSprintCategory_TimeTrial, "finish_itt"},
    {CTSprintType_FinishMountain, CTSprintCategory_MountainHC, "finish_mountain_hc"},
    {CTSprintType_FinishMountain, CTSprintCategory_Mountain1, "finish_mountain_1"},
    {CTSprintType_FinishMountain, CTSprintCategory_Mountain2, "finish_mountain_2"},
    {CTSprintType_FinishMountain, CTSprintCategory_Mountain3, "finish_mountain_3"},
    {CTSprintType_FinishMountain, CTSprintCategory_Mountain4, "finish_mountain_4"},
    {CTSprintType_SprintFlat, CTSprintCategory_Normal, "sprint_bonif"},
    {CTSprintType_SprintFlat, CTSprintCategory_TimeTrial, "timetrial_split"},
    {CTSprintType_SprintMountain, CTSprintCategory_MountainHC, "mountain_hc"},
    {CTSprintType_SprintMountain, CTSprintCategory_Mountain1, "mountain_1"},
    {CTSprintType_SprintMountain, CTSprintCategory_Mountain2, "mountain_2"},
    {CTSprintType_SprintMountain, CTSprintCategory_Mountain3, "mountain_3"},
    {CTSprintType_SprintMountain, CTSprintCategory_Mountain4, "mountain_4"},
    {CTSprintType_SprintLadder, -1, "ladder_bonus"},
    {CTSprintType_Monument, -1, "Monument"},
    {CTSprintType_Downhill, -1, "Downhill"},
    {CTSprintType_Wind, -1, "Wind"},
};

// Index pair (i, j) around a distance over n samples of 20 route units starting at 10.
void SampleIndices(float _fDistance, size_t _uCount, size_t& _uI, size_t& _uJ)
{
    const float q = (_fDistance - 10.0f) / 20.0f;
    const size_t last = _uCount - 1;
    if (!(q >= 1.0f)) // below 1 (truncating to 0), negative or not a number
        _uI = 0;
    else if (q >= static_cast<float>(last))
        _uI = last;
    else
        _uI = static_cast<size_t>(q);
    _uJ = std::min(_uI + 1, last);
}

void WalkProfileSample(CTFieldArchive& _a, CTStageDataProfileSample& _r)
{
    _a.Field("fFirst", _r.fFirst);
    _a.Field("fAltitude", _r.fAltitude);
}

void WalkSprint(CTFieldArchive& _a, CTStageDataSprint& _r)
{
    _a.Field("fPosition", _r.fPosition);
    _a.Field("iType", _r.iType);
    _a.Field("iCategory", _r.iCategory);
    _a.Field("strName", _r.strName);
}

void WalkCobblestone(CTFieldArchive& _a, CTStageDataCobblestone& _r)
{
    _a.Field("strName", _r.strName, 102);
    _a.Field("iDifficulty", _r.iDifficulty, 102);
    _a.Field("fStart", _r.fStart);
    _a.Field("fEnd", _r.fEnd);
}

void WalkRecord16(CTFieldArchive& _a, CTStageDataRecord16& _r)
{
    static const char* const NAMES[] = {"u0", "u1", "u2", "u3"};
    for (size_t i = 0; i < _r.auValues.size(); ++i)
        _a.Field(NAMES[i], _r.auValues[i]);
}

void WalkRecord20(CTFieldArchive& _a, CTStageDataRecord20& _r)
{
    static const char* const NAMES[] = {"u0", "u1", "u2", "u3", "u4"};
    for (size_t i = 0; i < _r.auValues.size(); ++i)
        _a.Field(NAMES[i], _r.auValues[i]);
}

void WalkSplineDescription(CTFieldArchive& _a, CTStageDataSplineDescription& _r)
{
    _a.Field("iType", _r.iType, 101);
    _a.Field("strName", _r.strName);
    _a.Field("fStart", _r.fStart);
    _a.Field("fEnd", _r.fEnd);
    _a.Field("fAverageSlope", _r.fAverageSlope);
    _a.Field("fValue", _r.fValue);
    _a.Field("fMaxSlope", _r.fMaxSlope);
}

void WalkProfileValue(CTFieldArchive& _a, CTStageDataProfileValue& _r)
{
    _a.Field("uFirst", _r.uFirst);
    _a.Field("fValue", _r.fValue);
}

void WalkMapPoint(CTFieldArchive& _a, CTStageDataMapPoint& _r)
{
    static const char* const NAMES[] = {"u0", "u1", "u2", "u3", "u4", "u5", "u6", "u7"};
    for (size_t i = 0; i < _r.auValues.size(); ++i)
        _a.Field(NAMES[i], _r.auValues[i]);
    _a.Field("b0", _r.auBytes[0]);
    _a.Field("b1", _r.auBytes[1]);
}

void WalkMapMarker(CTFieldArchive& _a, CTStageDataMapMarker& _r)
{
    _a.Field("uX", _r.uX);
    _a.Field("uY", _r.uY);
    _a.Field("uKind", _r.uKind);
    _a.Field("strName", _r.aName, true);
}

void WalkNamedValue(CTFieldArchive& _a, CTStageDataNamedValue& _r)
{
    _a.Field("strName", _r.strName);
    _a.Field("uValue", _r.uValue);
}
}

bool CTStageData::WalkFields(CTFieldArchive& _a)
{
    _a.Field("iReliefType", iReliefType);
    _a.Field("iValueA", iValueA);
    _a.Field("fLength", fLength);
    _a.Field("fValueB", fValueB);
    _a.Field("iValueC", iValueC);
    _a.Field("fValueD", fValueD);
    _a.Field("fStat1", fStat1);
    _a.Field("uValueE", uValueE);
    _a.Field("strName", strName, 73);
    _a.Field("iCountryId", iCountryId, 73);
    _a.Field("iValueF", iValueF, 73);
    _a.Field("iValueG", iValueG, 73);
    _a.Field("fStat3", fStat3);
    _a.Field("fStat4", fStat4);
    _a.Field("fStat2", fStat2);
    _a.Field("fStat6", fStat6);
    _a.Field("fStat5", fStat5);
    _a.List("vProfile", vProfile, WalkProfileSample);
    _a.ListKeeping("vSprints", vSprints, WalkSprint, [](const CTStageDataSprint& _r) { return CTIsSprintTypeShown(_r.iType); });
    _a.List("vCobblestones", vCobblestones, WalkCobblestone);
    _a.List("vRecords16", vRecords16, WalkRecord16);
    _a.List("vSplineDescriptions", vSplineDescriptions, WalkSplineDescription);
    _a.List("vProfileValues", vProfileValues, WalkProfileValue, 62);
    _a.Field("fValueI", fValueI, 65);
    _a.Field("fValueJ", fValueJ, 65);
    _a.Field("fValueK", fValueK, 65);
    _a.Field("fValueL", fValueL, 65);
    _a.Field("fValueP", fValueP, 65);
    _a.Field("fValueO", fValueO, 65);
    _a.Field("fValueN", fValueN, 65);
    _a.Field("fValueM", fValueM, 65);
    _a.Field("fValueQ", fValueQ, 81);
    _a.Field("fValueR", fValueR, 81);
    _a.Field("fValueS", fValueS, 81);
    _a.Field("fValueT", fValueT, 81);
    _a.Field("fHeightDifference", fHeightDifference, 81);
    _a.Field("uValueH", uValueH, 81);
    _a.Field("fRouteMapOffset", fRouteMapOffset, 81);
    _a.List("vMapPoints", vMapPoints, WalkMapPoint, 84);
    _a.ListKeeping("vMapMarkers", vMapMarkers, WalkMapMarker,
            [](const CTStageDataMapMarker& _r) { return CTIsSprintTypeShown(MarkerSprintType(_r.uKind)); }, 84);
    _a.Field("fMapExtent", fMapExtent, 84);
    _a.List("vNamedValues", vNamedValues, WalkNamedValue, 100);
    _a.List("vRecords20", vRecords20, WalkRecord20, 103);
    if (_a.IsReading())
        SplitSplineDescriptions();
    return true;
}

void CTStageData::Save(CTStream& _oStream)
{
    CTStreamable::Save(_oStream);
    CTFieldStreamWriter writer(_oStream, CTStream::CURRENT_VERSION);
    WalkFields(writer);
}

uint16_t CTStageData::Load(CTStream& _oStream)
{
    const uint16_t version = CTStreamable::Load(_oStream);
    iLoadedVersion = static_cast<int32_t>(_oStream.GetVersion());
    CTFieldStreamReader reader(_oStream, _oStream.GetVersion());
    WalkFields(reader);
    return version;
}

void CTStageData::SplitSplineDescriptions()
{
    for (auto& list : vSplineDescriptionsByType)
        list.clear();
    for (const CTStageDataSplineDescription& summary : vSplineDescriptions)
    {
        CTStageDataSplineDescription copy = summary;
        if (copy.iType < 0 || copy.iType >= static_cast<int32_t>(SPLINE_TYPE_COUNT))
            copy.iType = 0;
        vSplineDescriptionsByType[static_cast<size_t>(copy.iType)].push_back(std::move(copy));
    }
}

bool CTStageData::HasFinish() const
{
    return std::any_of(vSprints.begin(), vSprints.end(),
                       [](const CTStageDataSprint& _r) { return CTIsFinishSprintType(_r.iType); });
}

int CTStageData::GetStageType() const
{
    for (auto it = vSprints.rbegin(); it != vSprints.rend(); ++it)
    {
        if (!CTIsFinishSprintType(it->iType))
            continue;
        if (it->iCategory == CTSprintCategory_TeamTimeTrial)
            return 3;
        if (it->iCategory == CTSprintCategory_MountainTimeTrial || it->iCategory == CTSprintCategory_TimeTrial)
            return 2;
        return 1;
    }
    return 1; // no finish record: a road stage
}

const char* CTStageData::GetClassificationName(int32_t _iType, int32_t _iCategory)
{
    for (const ClassificationRow& row : CLASSIFICATION_ROWS)
        if (row.iType == _iType && (row.iCategory == -1 || row.iCategory == _iCategory))
            return row.szName;
    return "";
}

std::string& CTStageData::GetSprintClassificationName(std::string& _sOut, uint32_t _uIndex) const
{
    _sOut.clear();
    if (_uIndex < vSprints.size())
        _sOut = GetClassificationName(vSprints[_uIndex].iType, vSprints[_uIndex].iCategory);
    return _sOut;
}

float CTStageData::GetAltitudeAtDistance(float _fDistance) const
{
    if (vProfile.empty())
        return 0.0f;
    size_t i = 0, j = 0;
    SampleIndices(_fDistance, vProfile.size(), i, j);
    const float low = vProfile[i].fAltitude;
    const float high = vProfile[j].fAltitude;
    return (_fDistance - (static_cast<float>(i) + 0.5f) * 20.0f) / 20.0f * (high - low) + low;
}

float CTStageData::GetProfileValueAtDistance(float _fDistance) const
{
    if (vProfileValues.empty())
        return 0.0f;
    size_t i = 0, j = 0;
    SampleIndices(_fDistance, vProfileValues.size(), i, j);
    return std::max(vProfileValues[i].fValue, vProfileValues[j].fValue);
}

float CTStageData::GetStat(int32_t _iNumber) const
{
    const float stats[] = {fStat1, fStat2, fStat3, fStat4, fStat5, fStat6};
    return _iNumber >= 1 && _iNumber <= 6 ? stats[_iNumber - 1] : 0.0f;
}

int CTStageData::GetCobblestoneLevel(float _fScore)
{
    if (_fScore == 0.0f)
        return EStageCobblestoneDifficulty_None;
    if (_fScore < 0.04f)
        return EStageCobblestoneDifficulty_1;
    if (_fScore < 0.12f)
        return EStageCobblestoneDifficulty_2;
    if (_fScore < 0.4f)
        return EStageCobblestoneDifficulty_3;
    return EStageCobblestoneDifficulty_4;
}

void CTStageData::ComputeCobblestoneDifficulty(float& _fScore, int& _iLevel) const
{
    const auto& summaries = vSplineDescriptionsByType[SPLINE_TYPE_COBBLESTONE];
    const size_t pairs = std::min(vCobblestones.size(), summaries.size());
    const float routeLength = fLength / 10.0f;
    float sum = 0.0f;
    for (size_t i = 0; i < pairs; ++i)
    {
        const float k = static_cast<float>(vCobblestones[i].iDifficulty);
        const CTStageDataSplineDescription& summary = summaries[i];
        const float slopeFactor = std::min(4.0f, (3.0f * std::max(0.0f, summary.fAverageSlope) + 10.0f) / 10.0f);
        const float lengthTerm = (summary.fEnd - summary.fStart) * 10.0f / 1000.0f;
        const float h = routeLength > 0.0f ? summary.fEnd / routeLength : 0.0f;
        const float placeFactor = routeLength > 0.0f ? (h - 0.5f) * 0.5f + 0.25f + std::min(0.5f, h) : 0.0f;
        sum += lengthTerm * k * (k / 10.0f) * slopeFactor * placeFactor;
    }
    _fScore = sum / 100.0f;
    _iLevel = GetCobblestoneLevel(_fScore);
}
