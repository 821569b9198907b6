// A whole career season: the career driver plays 365 day turns on the generated season world
// with every built process live (load, play, no save). One iteration is one season.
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
}
