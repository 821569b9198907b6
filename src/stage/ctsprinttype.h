#pragma once
// The sprint vocabulary every stage shares: sprint type numbers, sprint category numbers,
// marker names, the type groups, and the lane count of a road width.
//
// Names map to numbers exactly (case-sensitive): a type name the table does not hold gives 0,
// a category name it does not hold gives 6 (Unknown). The two tables below are the only
// description of the names; the stage data's classification names and the sprint filters of
// the stage configuration are derived from the numbers.
#include <cstdint>
#include <string>
#include <string_view>

enum CTSprintType : int32_t
{
    CTSprintType_None = 0,
    CTSprintType_Start = 1,
    CTSprintType_StartTimeTrial = 2,
    CTSprintType_FinishFlat = 3,
    CTSprintType_FinishMountain = 4,
    CTSprintType_SprintFlat = 5,
    CTSprintType_SprintMountain = 6,
    CTSprintType_Flag = 7,
    CTSprintType_SprintLadder = 8,
    CTSprintType_Monument = 9,
    CTSprintType_Downhill = 10,
    CTSprintType_Wind = 11,
    CTSprintType_SprintMountainBonus = 12,
};

enum CTSprintCategory : int32_t
{
    CTSprintCategory_None = 0,
    CTSprintCategory_MountainHC = 1,
    CTSprintCategory_Mountain1 = 2,
    CTSprintCategory_Mountain2 = 3,
    CTSprintCategory_Mountain3 = 4,
    CTSprintCategory_Mountain4 = 5,
    CTSprintCategory_Unknown = 6,
    CTSprintCategory_Classic = 7,
    CTSprintCategory_Hill = 8,
    CTSprintCategory_Flat = 9,
    CTSprintCategory_Mountain = 10,
    CTSprintCategory_Race = 11,
    CTSprintCategory_TeamTimeTrial = 12,
    CTSprintCategory_MountainTimeTrial = 13,
    CTSprintCategory_Normal = 14,
    CTSprintCategory_TimeTrial = 16,
};

struct CTSprintNameRow
{
    const char* szName;
    int32_t iNumber;
};

// The declared tables (type names 1..12; category names, 15 has none).
extern const CTSprintNameRow g_aCTSprintTypeNames[12];
extern const CTSprintNameRow g_aCTSprintCategoryNames[16];

CTSprintType CTGetSprintType(std::string_view _sName);
CTSprintCategory CTGetSprintCategory(std::string_view _sName);
// The table's name of a number, or "" when the number has none.
const char* CTGetSprintTypeName(int32_t _iType);
const char* CTGetSprintCategoryName(int32_t _iCategory);
bool CTIsValidSprintType(int32_t _iType);         // 1..12
bool CTIsValidSprintCategory(int32_t _iCategory); // a number the category table names

// "MonumentBegin", "MonumentEnd", "DownhillBegin", "DownhillEnd", "WindBegin", "WindEnd",
// "BeginClimb": markers never get geometry.
bool CTIsSprintMarkerName(std::string_view _sName);

bool CTIsStartSprintType(int32_t _iType);        // 1, 2
bool CTIsFinishSprintType(int32_t _iType);       // 3, 4
bool CTIsIntermediateSprintType(int32_t _iType); // 5, 6, 12
bool CTIsLadderSprintType(int32_t _iType);       // 8
// False for the intermediate types when a current stage configuration has IntermediateSprints
// off, and for the ladder type when it has LadderSprints off; true otherwise.
bool CTIsSprintTypeShown(int32_t _iType);

// Lanes of a road width in metres (0 to 4): the lane width is the first of 2.5, 3.0, 3.5 that
// divides the width exactly (3.5 when none does); then the smallest n in 1..4 whose n lanes
// cover the width less 0.01, 4 beyond, 0 for a width of 0.01 or less.
uint32_t CTGetSprintLaneCount(float _fRoadWidth);
