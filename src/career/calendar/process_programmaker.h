#pragma once
// The season programme maker's checks and race table.
//
// CheckObjectives repairs DYN_cyclist_objective in place when a career is initialised: a row whose
// key is no rider, a team-mate row naming a leader of another team or an unknown rider, a leader
// row whose target has no status, a target race that is unknown or of another period, a status
// above the largest STA_objective_status id. Each repair is written to the log; periods are
// cleared (target and status 0) and rows left without a period are removed at the end.
//
// BuildRaceTable sorts every STA_race row by season period (month of its first stage: up to 4,
// 5..7, 8 and later), race kind (2 grand-tour type, 3 one day, 1 not of class 1 or 2, 0 the
// rest) and class group of its UCI class.
#include <cstdint>
#include <map>
#include <set>

class DBS_CDatabase;

// Race kind 0..3 from the race's facts; class group 0..5 of a UCI class.
int32_t GetSeasonRaceKind(float _fGrandTourValue, int32_t _iNumStages, int32_t _iUCIClass);
int32_t GetSeasonClassGroup(int32_t _iUCIClass);

// Period -> kind -> class group -> race ids.
using SeasonRaceIdTable = std::map<int32_t, std::map<int32_t, std::map<int32_t, std::set<int32_t>>>>;

class Process_ProgramMaker
{
public:
    explicit Process_ProgramMaker(DBS_CDatabase* _poDatabase) : m_poDatabase(_poDatabase) {}

    void CheckObjectives();
    void BuildRaceTable();
    void ClearRaceTable() { m_oRaceTable.clear(); }
    const SeasonRaceIdTable& GetRaceTable() const { return m_oRaceTable; }

private:
    DBS_CDatabase* m_poDatabase;
    SeasonRaceIdTable m_oRaceTable;
};
