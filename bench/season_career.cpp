// Whole career seasons: the career driver plays the generated season world with every built
// process live (load, play, no save). BM_SeasonCareer: one season (365 day turns), stages ending
// without a race result. BM_TwoSeasonsWithTestResults: two seasons (731 day turns, the year turn
// into the third played), every road stage ending with the test race maker's result, so the
// classifications, palmares, results and prize money run on every stage.
#include "manager/gm2_ccareerdriver.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
void BM_SeasonCareer(benchmark::State& state)
{
#ifndef TWK_WORLD_SEASON_DIR
    state.SkipWithError("the world generator is not part of this build");
    return;
#else
    GM2_SCareerDriverOptions options;
    options.m_sWorldFile = std::string(TWK_WORLD_SEASON_DIR) + "/Database/OfficialRelease.wdb";
    options.m_iDays = 365;
    for (auto _ : state)
    {
        const GM2_SCareerDriverResult result = GM2_RunCareerDriver(options);
        if (!result.m_bOk || result.m_iDaysPlayed != 365)
        {
            state.SkipWithError(("the season did not play: " + result.m_sError).c_str());
            return;
        }
        benchmark::DoNotOptimize(result.m_i64FinalDate);
    }
#endif
}
BENCHMARK(BM_SeasonCareer)->Unit(benchmark::kMillisecond);

void BM_TwoSeasonsWithTestResults(benchmark::State& state)
{
#ifndef TWK_WORLD_SEASON_DIR
    state.SkipWithError("the world generator is not part of this build");
    return;
#else
    GM2_SCareerDriverOptions options;
    options.m_sWorldFile = std::string(TWK_WORLD_SEASON_DIR) + "/Database/OfficialRelease.wdb";
    options.m_iDays = 731;
    options.m_iSeed = 2027;
    options.m_eRaceResults = GM2_SCareerDriverOptions::ERaceResults::Test;
    for (auto _ : state)
    {
        const GM2_SCareerDriverResult result = GM2_RunCareerDriver(options);
        if (!result.m_bOk || result.m_iDaysPlayed != 731)
        {
            state.SkipWithError(("the seasons did not play: " + result.m_sError).c_str());
            return;
        }
        state.counters["stages"] = result.m_iStagesWithResults;
        benchmark::DoNotOptimize(result.m_i64FinalDate);
    }
#endif
}
BENCHMARK(BM_TwoSeasonsWithTestResults)->Unit(benchmark::kMillisecond)->Iterations(1);
}
