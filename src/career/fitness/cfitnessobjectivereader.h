#pragma once
// The objective and race-date lookups of the fitness profiles, with one accessor per column made
// on first use and kept for the reader's life. The fitness day turn opens a walk (Walk) over its
// database: every profile lookup made during the walk shares the walk's reader instead of making
// its accessors again for each rider and day. Outside a walk a profile uses a reader of its own
// for the one lookup. Reads are the same as DatabaseUtility's objective reads and the plain
// accessor reads they replace (same values, same reports).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "database/dbs_caccessor.h"

class DBS_CDatabase;

class cFitnessObjectiveReader
{
public:
    explicit cFitnessObjectiveReader(DBS_CDatabase* _poDatabase) : m_poDatabase(_poDatabase) {}

    // Whether the rider has a DYN_cyclist_objective row.
    bool m_fn_bHasObjectives(int32_t _iRider);
    // The race of the rider's period 0..2: his own target, or his leader's (as
    // DatabaseUtility::GetObjectivePeriodValue); 0 without one.
    int32_t m_fn_iGetPeriodRace(int32_t _iRider, int32_t _iPeriod);
    // UTC seconds of the race's first (STA_race_fkIDfirst_stage) or last stage (STA_race_fkIDlast_stage).
    int64_t m_fn_iGetStageDateOfRace(int32_t _iRace, int32_t _iStageColumn);
    // DYN_cyclist_fkIDrace of the rider.
    int32_t m_fn_iGetCurrentRace(int32_t _iRider);
    // Key of the first DYN_cyclist_fitness_week row (in table order) of the rider and week; -1
    // without one. The rows are indexed on the first call; a row the index does not hold (or no
    // longer holds) is looked for in the table.
    int32_t m_fn_iGetWeekRowKey(int32_t _iRider, int32_t _iWeek);

    // The reader of the walk open over the database, or null.
    static cFitnessObjectiveReader* m_fn_poGetWalkReader(DBS_CDatabase* _poDatabase);
    // Calls _fnRead with the walk's reader, or with a reader of its own outside a walk.
    template <class F>
    static auto m_fn_Read(DBS_CDatabase* _poDatabase, F&& _fnRead)
    {
        if (cFitnessObjectiveReader* reader = m_fn_poGetWalkReader(_poDatabase))
            return _fnRead(*reader);
        cFitnessObjectiveReader own(_poDatabase);
        return _fnRead(own);
    }

    // Opens a walk over a database for its scope (walks do not nest: an inner one is ignored).
    class Walk
    {
    public:
        explicit Walk(DBS_CDatabase* _poDatabase);
        ~Walk();
        Walk(const Walk&) = delete;
        Walk& operator=(const Walk&) = delete;

    private:
        std::unique_ptr<cFitnessObjectiveReader> m_poReader;
    };

private:
    DBS_CAccessor& Column(std::optional<DBS_CAccessor>& _roSlot, int32_t _iColumn);

    DBS_CDatabase* m_poDatabase;
    std::optional<DBS_CAccessor> m_oObjectives;
    std::optional<DBS_CAccessor> m_aoTargets[3];
    std::optional<DBS_CAccessor> m_aoStatuses[3];
    std::optional<DBS_CAccessor> m_oFirstStage;
    std::optional<DBS_CAccessor> m_oLastStage;
    std::optional<DBS_CAccessor> m_oStageDate;
    std::optional<DBS_CAccessor> m_oCurrentRace;
    std::optional<DBS_CAccessor> m_oWeekRiders;
    std::optional<DBS_CAccessor> m_oWeekNumbers;
    std::optional<std::map<std::pair<int32_t, int32_t>, int32_t>> m_oWeekKeys; // (rider, week) -> key
};
