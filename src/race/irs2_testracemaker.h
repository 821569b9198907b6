#pragma once
// TEST implementation of the race result for whole seasons: turns a stage's start list into a
// finished IRS2_CTestRace, with a seeded, plausible order and times, so that the end-of-stage
// processes (classifications, palmares, results, prize money, objectives) can run on every stage
// before the race core exists. It simulates nothing: the race core replaces it. Tests, benchmarks
// and the career driver (only when asked, "--race-results=test") use it; a result made here is
// never passed off as a raced one.
//
// The start list: the riders whose DYN_cyclist_fkIDrace is the stage's race and who have not
// withdrawn, in row order (the riders the race registration put in the race).
// The strength of a rider on the stage: a weighted mean of his characteristics (read through the
// characteristic manager's column table, clamped as it clamps them) chosen by the stage kind:
// time trial, team time trial, mountain, hill, cobbles or flat. The performance is the strength
// plus a noise of a few points, so stronger riders are more likely ahead, not always.
// The stage data (may be null): its length, relief, sprint records (mountains, intermediate
// sprints, time-trial splits and ladder bonuses become sprint records of the matching kind, the
// finish record last) and its type (from the last finish record; a road stage without data).
// Times: the winner's time from the length and a speed by stage kind; behind him the riders lose
// time by their performance gap (whole bunches keep the winner's time on flat stages; the same-
// time gap is 1 s on road stages, 0 in time trials). A team time trial finishes team by team,
// each team's first five on the team's time.
//
// Random draws: a generator of its own (the foundation's twister) seeded from the seed, the stage
// id and the year, so the result of a stage does not depend on what the game drew before it, and
// one seed always gives the same race. Nothing in the database is written.
//
// Track stages (ids 1..999) and races of the track class (UCI class 30) have heats, not a road
// finish: the maker refuses them (false, with the reason), and the caller ends them without result.
#include "race/irs2_cabstractrace.h"

#include <cstdint>
#include <string>
#include <vector>

class DBS_CDatabase;
class CTStageData;

// The sprint kind of a stage-data sprint record (its sprint type and category), 0 for a record
// that is not classified (start, flags, monuments, wind, downhill).
int32_t IRS2_TestRaceSprintKind(int32_t _iSprintType, int32_t _iCategory);

// The riders of the stage's race, as described above.
std::vector<int32_t> IRS2_TestRaceStartList(DBS_CDatabase* _poDatabase, int32_t _iStageId);

// Fills _oRace (replacing what it held) with the finished stage; false with _sWhy for a stage
// the maker does not make (a track stage, a stage outside STA_stage).
bool IRS2_MakeTestRace(DBS_CDatabase* _poDatabase, int32_t _iStageId, const CTStageData* _poStageData, int32_t _iSeed,
                       int32_t _iYear, IRS2_CTestRace& _oRace, std::string& _sWhy);
