#include "manager/persistenttools.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_constants.h"
#include "foundation/cassert.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "manager/gm2_signals.h"

#include <algorithm>
#include <climits>

std::vector<int32_t> BuildProgressionZoneBounds(int32_t _iCode)
{
    std::vector<int32_t> bounds(PROGRESSION_ZONE_COUNT);
    bounds[0] = _iCode / 1000;
    bounds[1] = bounds[0] + (_iCode % 1000) / 100;
    bounds[2] = bounds[1] + (_iCode % 100) / 10;
    bounds[3] = bounds[2] + _iCode % 10;
    bounds[4] = INT_MAX;
    return bounds;
}

uint32_t GetProgressionSlopeZone(int32_t _iCode, int32_t _iValue)
{
    const std::vector<int32_t> bounds = BuildProgressionZoneBounds(_iCode);
    const uint32_t zone = static_cast<uint32_t>(std::lower_bound(bounds.begin(), bounds.end(), _iValue) - bounds.begin());
    TWK_ASSERT_AS(2, zone < PROGRESSION_ZONE_COUNT, "uiZoneIndex >= 0 && uiZoneIndex < 5",
                  String_Printf("GetProgressionSlopeZone: Invalid uiZoneIndex 0 <= %u < %d", zone, PROGRESSION_ZONE_COUNT));
    return zone;
}

float FindProgressionSlope(DBS_CDatabase* _poDatabase, int32_t _iCode, int32_t _iValue, int32_t _iInjuryKey,
                           int32_t _iMode)
{
    const std::vector<int32_t> b = BuildProgressionZoneBounds(_iCode);
    const uint32_t zone = GetProgressionSlopeZone(_iCode, _iValue);
    float slope = 0.0f;
    switch (zone)
    {
    case 0: slope = 1.0f; break;
    case 1: slope = static_cast<float>(b[1] - _iValue) / static_cast<float>(b[1] - b[0] + 1); break;
    case 2: slope = 0.0f; break;
    case 3: slope = static_cast<float>(b[2] - _iValue - 1) / static_cast<float>(b[3] - b[2] + 1); break;
    case 4: slope = -1.0f; break;
    default: TWK_CHECK(false, String_Printf("FindProgressionSlope: Invalid zone %u.", zone)); return 0.0f;
    }
    const bool injured =
        _iInjuryKey > 0 && DBS_CAccessor(_poDatabase, DYN_injury_value_b_recovery).iGet(EROW_Key, _iInjuryKey) < 0;
    if (_iMode == 1)
        return slope >= 0.0f ? 0.0f : slope * 2.0f;
    if (_iMode == 2 || injured)
        return slope >= 0.0f ? slope * 0.5f : slope * 1.5f;
    return slope;
}

int32_t GetProgressionZoneLocId(int32_t _iCode, int32_t _iValue)
{
    switch (GetProgressionSlopeZone(_iCode, _iValue))
    {
    case 0:
    case 1: return 16739;
    case 2: return 16740;
    case 3:
    case 4: return 16741;
    default: TWK_CHECK(false, String_Printf("Invalid iIdLocZone=%d", 0)); return 0;
    }
}

std::string GetProgressionZoneLoc(int32_t _iCyclistId)
{
    DBS_CDatabase* database = RegSignal_GetGameDatabase::Fire();
    if (database == nullptr)
        return "";
    const int32_t code = DBS_CAccessor(database, DYN_cyclist_value_i_progression_curve).iGet(EROW_Key, _iCyclistId);
    const int32_t age = RegSignal_GetCyclistAge::Fire(0, _iCyclistId);
    const char* text = RegSignal_GetLocText::Fire(GetProgressionZoneLocId(code, age));
    return text ? text : "";
}

int32_t GetCyclistLevel(DBS_CDatabase* _poDatabase, int32_t _iCyclistKey, const SCyclistLevelSources& _oSources)
{
    if (_iCyclistKey == RegSignal_GetUserCyclistID::Fire())
        return _oSources.m_fnGetProCyclistLevel ? _oSources.m_fnGetProCyclistLevel(0) : 0;
    const float value = DBS_CAccessor(_poDatabase, DYN_cyclist_value_f_training_level).fGet(EROW_Key, _iCyclistKey);
    int32_t level = 0;
    for (int32_t threshold : _oSources.m_aiTrainingLevelThresholds)
    {
        if (static_cast<float>(threshold) > value)
            break;
        ++level;
    }
    return level;
}
