#pragma once
// What the moral process and its impact records need of a moral trigger: its id, its race flag
// (a race trigger's impacts record their stage, are revealed at once and end at stage ends), its
// (impact id, percent) pairs and its condition. The trigger kinds implement m_fn_bEvaluate:
// with rider 0 they give impacts to the riders they concern, with a rider id they answer whether
// their condition still holds for him at the given YYYYMMDD date.
#include <cstdint>
#include <utility>
#include <vector>

struct CMoralTriggerEntry
{
    virtual ~CMoralTriggerEntry() = default;
    virtual bool m_fn_bEvaluate(int32_t _iValue, int32_t _iCyclist) = 0;

    uint8_t m_iID = 0;
    bool m_bRace = false;
    std::vector<std::pair<uint8_t, uint8_t>> m_vecImpactPercent; // (impact id, percent)
};
using CMoralTrigger = CMoralTriggerEntry;
