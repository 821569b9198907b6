#pragma once
// Progression slope zones: how fast a rider's characteristics still grow, or already decline,
// by his age and his progression code (DYN_cyclist 0x0B81). The code read as decimal digits:
// code / 1000 is the last age of zone 0 and the next three digits are the widths of zones 1, 2
// and 3 (code 24353 gives the bounds 24, 27, 32, 35, INT_MAX). Zone 0 grows fully (1), zone 1
// tapers to 0, zone 2 holds (0), zone 3 declines towards -1, zone 4 declines fully (-1).
//
// The slope's mode: 1 (no growth; a decline doubled, the injury ignored); 2, or any mode with a
// counting injury (table DYN_injury column 0x1103 negative): growth halved, decline x 1.5.
//
// Also the level of a rider: the user's own rider gets his pro-cyclist level; any other the
// number of training level thresholds his DYN_cyclist 0x0B80 value reaches.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class DBS_CDatabase;

inline constexpr int32_t PROGRESSION_ZONE_COUNT = 5;

std::vector<int32_t> BuildProgressionZoneBounds(int32_t _iCode);
// The index of the first bound at or above the value (0..4).
uint32_t GetProgressionSlopeZone(int32_t _iCode, int32_t _iValue);
float FindProgressionSlope(DBS_CDatabase* _poDatabase, int32_t _iCode, int32_t _iValue, int32_t _iInjuryKey,
                           int32_t _iMode);
// Text id of the zone: 16739 zones 0 and 1, 16740 zone 2, 16741 zones 3 and 4.
int32_t GetProgressionZoneLocId(int32_t _iCode, int32_t _iValue);
// The localised zone text of a rider in the game database (his code and age); "" without a
// database.
std::string GetProgressionZoneLoc(int32_t _iCyclistId);

// What the level of a rider needs of the training and pro-cyclist code: the training process's
// ascending level thresholds and the pro-cyclist level of the user's rider from his experience.
struct SCyclistLevelSources
{
    std::vector<int32_t> m_aiTrainingLevelThresholds;
    std::function<int32_t(int32_t _iExtraPoints)> m_fnGetProCyclistLevel;
};
int32_t GetCyclistLevel(DBS_CDatabase* _poDatabase, int32_t _iCyclistKey, const SCyclistLevelSources& _oSources);
