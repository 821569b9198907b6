#include "stage/ctsprinttype.h"

#include "stage/ctstageconfiguration.h"

#include <cmath>

const CTSprintNameRow g_aCTSprintTypeNames[12] = {
    {"Start", CTSprintType_Start},
    {"Start_TimeTrial", CTSprintType_StartTimeTrial},
    {"Finish_Flat", CTSprintType_FinishFlat},
    {"Finish_Mountain", CTSprintType_FinishMountain},
    {"Sprint_Flat", CTSprintType_SprintFlat},
    {"Sprint_Mountain", CTSprintType_SprintMountain},
    {"Flag", CTSprintType_Flag},
    {"Sprint_Ladder", CTSprintType_SprintLadder},
    {"Monument", CTSprintType_Monument},
    {"Downhill", CTSprintType_Downhill},
    {"Wind", CTSprintType_Wind},
    {"Sprint_MountainBonus", CTSprintType_SprintMountainBonus},
};

const CTSprintNameRow g_aCTSprintCategoryNames[16] = {
    {"None", CTSprintCategory_None},
    {"MountainHC", CTSprintCategory_MountainHC},
    {"Mountain1", CTSprintCategory_Mountain1},
    {"Mountain2", CTSprintCategory_Mountain2},
    {"Mountain3", CTSprintCategory_Mountain3},
    {"Mountain4", CTSprintCategory_Mountain4},
    {"Unknown", CTSprintCategory_Unknown},
    {"Classic", CTSprintCategory_Classic},
    {"Hill", CTSprintCategory_Hill},
    {"Flat", CTSprintCategory_Flat},
    {"Mountain", CTSprintCategory_Mountain},
    {"Race", CTSprintCategory_Race},
    {"TeamTimeTrial", CTSprintCategory_TeamTimeTrial},
    {"Mountain_TimeTrial", CTSprintCategory_MountainTimeTrial},
    {"Normal", CTSprintCategory_Normal},
    {"TimeTrial", CTSprintCategory_TimeTrial}, // 15 has no name
};

namespace
{
template <size_t N>
const CTSprintNameRow* FindName(const CTSprintNameRow (&_aRows)[N], std::string_view _sName)
{
    for (const CTSprintNameRow& row : _aRows)
        if (_sName == row.szName)
            return &row;
    return nullptr;
}

template <size_t N>
const CTSprintNameRow* FindNumber(const CTSprintNameRow (&_aRows)[N], int32_t _iNumber)
{
    for (const CTSprintNameRow& row : _aRows)
        if (row.iNumber == _iNumber)
            return &row;
    return nullptr;
}

constexpr std::string_view MARKER_NAMES[] = {"MonumentBegin", "MonumentEnd", "DownhillBegin", "DownhillEnd",
                                             "WindBegin", "WindEnd", "BeginClimb"};
}

CTSprintType CTGetSprintType(std::string_view _sName)
{
    const CTSprintNameRow* row = FindName(g_aCTSprintTypeNames, _sName);
    return row ? static_cast<CTSprintType>(row->iNumber) : CTSprintType_None;
}

CTSprintCategory CTGetSprintCategory(std::string_view _sName)
{
    const CTSprintNameRow* row = FindName(g_aCTSprintCategoryNames, _sName);
    return row ? static_cast<CTSprintCategory>(row->iNumber) : CTSprintCategory_Unknown;
}

const char* CTGetSprintTypeName(int32_t _iType)
{
    const CTSprintNameRow* row = FindNumber(g_aCTSprintTypeNames, _iType);
    return row ? row->szName : "";
}

const char* CTGetSprintCategoryName(int32_t _iCategory)
{
    const CTSprintNameRow* row = FindNumber(g_aCTSprintCategoryNames, _iCategory);
    return row ? row->szName : "";
}

bool CTIsValidSprintType(int32_t _iType)
{
    return *CTGetSprintTypeName(_iType) != '\0';
}

bool CTIsValidSprintCategory(int32_t _iCategory)
{
    return *CTGetSprintCategoryName(_iCategory) != '\0';
}

bool CTIsSprintMarkerName(std::string_view _sName)
{
    for (std::string_view marker : MARKER_NAMES)
        if (_sName == marker)
            return true;
    return false;
}

bool CTIsStartSprintType(int32_t _iType)
{
    return _iType == CTSprintType_Start || _iType == CTSprintType_StartTimeTrial;
}

bool CTIsFinishSprintType(int32_t _iType)
{
    return _iType == CTSprintType_FinishFlat || _iType == CTSprintType_FinishMountain;
}

bool CTIsIntermediateSprintType(int32_t _iType)
{
    return _iType == CTSprintType_SprintFlat || _iType == CTSprintType_SprintMountain ||
           _iType == CTSprintType_SprintMountainBonus;
}

bool CTIsLadderSprintType(int32_t _iType)
{
    return _iType == CTSprintType_SprintLadder;
}

bool CTIsSprintTypeShown(int32_t _iType)
{
    const CTStageConfiguration* config = CTStageConfiguration::GetCurrent();
    if (config == nullptr)
        return true;
    if (CTIsIntermediateSprintType(_iType) && !config->m_oItems.IntermediateSprints)
        return false;
    if (CTIsLadderSprintType(_iType) && !config->m_oItems.LadderSprints)
        return false;
    return true;
}

uint32_t CTGetSprintLaneCount(float _fRoadWidth)
{
    float laneWidth = 3.5f;
    for (float candidate : {2.5f, 3.0f, 3.5f})
        if (std::fmod(_fRoadWidth, candidate) == 0.0f)
        {
            laneWidth = candidate;
            break;
        }
    const float x = _fRoadWidth - 0.01f;
    if (x <= 0.0f)
        return 0;
    for (uint32_t n = 1; n <= 4; ++n)
        if (static_cast<float>(n) * laneWidth >= x)
            return n;
    return 4;
}
