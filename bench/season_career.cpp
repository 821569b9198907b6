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
// Plays the options' days once per iteration; a run that stops early ends the benchmark with its
// error. The stages that ended with a race result are counted when there are any.
void PlaySeasons(benchmark::State& state, GM2_SCareerDriverOptions options)
{
#ifndef TWK_WORLD_SEASON_DIR
    state.SkipWithError("the world generator is not part of this build");
#else
    options.m_sWorldFile = std::string(TWK_WORLD_SEASON_DIR) + "/Database/OfficialRelease.wdb";
    for (auto _ : state)
    {
        const GM2_SCareerDriverResult result = GM2_RunCareerDriver(options);
        if (!result.m_bOk || result.m_iDaysPlayed != options.m_iDays)
        {
            state.SkipWithError(("the seasons did not play: " + result.m_sError).c_str());
            return;
        }
        if (result.m_iStagesWithResults > 0)
            state.counters["stages"] = result.m_iStagesWithResults;
        benchmark::DoNotOptimize(result.m_i64FinalDate);
    }
#endif
}

void BM_SeasonCareer(benchmark::State& state)
{
    GM2_SCareerDriverOptions options;
    options.m_iDays = 365;
    PlaySeasons(state, options);
}
BENCHMARK(BM_SeasonCareer)->Unit(benchmark::kMillisecond);

void BM_TwoSeasonsWithTestResults(benchmark::State& state)
{
    GM2_SCareerDriverOptions options;
    options.m_iDays = 731;
    options.m_iSeed = 2027;
    options.m_eRaceResults = GM2_SCareerDriverOptions::ERaceResults::Test;
    PlaySeasons(state, options);
}
BENCHMARK(BM_TwoSeasonsWithTestResults)->Unit(benchmark::kMillisecond)->Iterations(1);
} // namespace
