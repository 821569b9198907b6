// The end-of-stage classification of a 200-rider stage of a stage race on the generated season
// world: stage times and groups, sprint and finish bonuses, the five classifications ranked
// and written with the season results. The pre-stage (rows and lines) is set up untimed.
#include "career/classification/gm2_cgameprocess_classification.h"
#include "database/dbs_caccessor.h"
#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "database/dbs_textformat.h"
#include "foundation/regsignal.h"
#include "race/irs2_cabstractrace.h"
#include "world/worldgen_cgenerator.h"

#include <benchmark/benchmark.h>

#include <map>

namespace
{
struct StageAnswer
{
    int32_t stage = 0;
    int32_t Get() { return stage; }
};

void BM_ClassifyStage200(benchmark::State& state)
{
    WorldGen_SSources sources;
    std::vector<std::string> errors;
    if (!WorldGen_LoadSources(TWK_WORLD_SOURCES, "season", sources, errors))
    {
        state.SkipWithError("world sources");
        return;
    }
    WorldGen_CGenerator generator(sources);
    generator.Generate();
    DBS_CDatabaseData database;
    std::string error;
    if (!DBS_BuildFromText(generator.WorldText(), database, error))
    {
        state.SkipWithError(error.c_str());
        return;
    }
    GM2_CAbstractGameManager manager(&database, GM2_CAbstractGameManager::GAMEMODE_CAREER, nullptr);
    StageAnswer answer;
    RegSignal_GetCurrentStageID::Connection connection(&answer, &StageAnswer::Get);
    RegSignal_GetCurrentStageID::Connect(connection);

    // The stage race with the most stages, its first stage; 200 riders of the first teams.
    DBS_CAccessor numbers(&database, STA_race_gene_i_number_stages);
    int32_t raceId = 0;
    for (int32_t row = 0, best = 0; row < numbers.GetNumRows(); ++row)
        if (numbers.iGet(EROW_Index, row) > best)
        {
            best = numbers.iGet(EROW_Index, row);
            raceId = numbers.GetRow(row, EROW_Index, EROW_Key);
        }
    answer.stage = DBS_CAccessor(&database, STA_race_fkIDfirst_stage).iGet(EROW_Key, raceId);
    DBS_CAccessor races(&database, DYN_cyclist_fkIDrace);
    DBS_CAccessor teams(&database, DYN_cyclist_fkIDteam);
    std::vector<int32_t> riders;
    for (int32_t row = 0; row < races.GetNumRows(); ++row)
    {
        const bool enter = riders.size() < 200 && teams.iGet(EROW_Index, row) > 0;
        races.iSet(EROW_Index, row, enter ? raceId : 0);
        if (enter)
            riders.push_back(races.GetRow(row, EROW_Index, EROW_Key));
    }
    if (riders.size() < 200)
    {
        state.SkipWithError("fewer than 200 riders");
        return;
    }
    IRS2_CTestRace race;
    race.m_iStageId = answer.stage;
    race.m_iRaceId = raceId;
    std::vector<int32_t> times;
    for (size_t i = 0; i < riders.size(); ++i)
        times.push_back(14400000 + static_cast<int32_t>(i / 20) * 15000 + static_cast<int32_t>(i % 20) * 400);
    race.AddSprint(6, {riders[5], riders[9], riders[1]}, {3600000, 3600100, 3600200});
    race.AddSprint(2, {riders[30], riders[31], riders[32], riders[33]}, {7200000, 7200100, 7200200, 7200300});
    race.AddSprint(9, riders, times);

    GM2_CGameProcess_Classification process(&manager);
    for (auto _ : state)
    {
        state.PauseTiming();
        process.m_fn_vOnYearTurn(nullptr);
        process.m_fn_vCreateRaceClassificationRows(raceId);
        process.m_fn_vCreateStageClassificationRows(answer.stage);
        process.m_fn_vLoadClassifications(0);
        state.ResumeTiming();
        process.m_fn_vClassificationEndStage(answer.stage, &race);
    }
    RegSignal_ResetAll();
}
}

BENCHMARK(BM_ClassifyStage200)->Unit(benchmark::kMillisecond);
