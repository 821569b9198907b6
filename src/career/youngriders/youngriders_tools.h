#pragma once
// Small helpers the Random Init and Young Riders processes share: draws from the shared generator,
// the country of a region, a process of the running game by its class, a safe interval index.
#include "manager/gm2_cabstractgamemanager.h"
#include "manager/gm2_cgameprocess.h"

#include <cstdint>
#include <utility>
#include <vector>

class DBS_CDatabase;

// A unit draw [0, 1] of the shared generator.
float YoungRiders_Unit();
// An integer draw in [a, b] of the shared generator: a + (24-bit draw modulo (b - a + 1)).
int32_t YoungRiders_Draw(int32_t _iLow, int32_t _iHigh);
// The country of a region (STA_region_fkIDcountry); ids below 200 are countries already.
int32_t YoungRiders_CountryOfRegion(DBS_CDatabase* _poDatabase, int32_t _iRegion);
// An interval index that is inside the list: one that is not is reported ("Out of bounds !
// Defaulting to a value that will not crash") and becomes the last interval. The list is not empty.
int32_t YoungRiders_IntervalIndex(const std::vector<std::pair<int32_t, int32_t>>& _vIntervals, int32_t _iIndex);
// Option_Career_RandomInit (id 63): the options' value, or the catalogue's default before the
// options are started.
int32_t YoungRiders_RandomInitOption();

// The first process of the manager's list of that class; null without one.
template <class T> T* YoungRiders_FindProcess(GM2_CAbstractGameManager* _poManager)
{
    if (_poManager == nullptr)
        return nullptr;
    for (const auto& process : _poManager->GetProcesses())
        if (auto* found = dynamic_cast<T*>(process.get()))
            return found;
    return nullptr;
}
