#pragma once
// The pro-cyclist triggers as the game manager's processes see them: the values the pro-cyclist
// career keeps for its scripts (loaded from GAM_procyclist_data when a career loads). The
// pro-cyclist manager hands out its triggers object through m_fn_poGetProCyclistTriggers; the
// other modes, and the pro-cyclist manager until the pro-cyclist career lands, answer null.
#include <cstdint>

class ProCyclistTriggers
{
public:
    // Trigger ids read here: every achievement flag raised so far, the best result level.
    static constexpr int32_t VALUE_FLAGS = 1;
    static constexpr int32_t VALUE_BEST_LEVEL = 9;

    virtual ~ProCyclistTriggers() = default;
    // The value kept for a trigger id; -1 for an id without a value.
    virtual int32_t GetValue(int32_t _iTrigger) const = 0;
    // All flags, the flags new since the last call, and the race that raised them.
    virtual void SetRaceFlags(uint32_t _uAllFlags, uint32_t _uNewFlags, int32_t _iRaceId) = 0;
    virtual void SetBestLevel(int32_t _iLevel) = 0;
};
