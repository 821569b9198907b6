// A season of turns: 365 day turns of a career on the manager tests' fixture world, the stage
// days played through the stage flow, every process slot a stand-in. Measures the turn engine,
// the connection lists and the manager's own work per day.
#include "manager/gm2_cgamemanager_career.h"
#include "manager_test_support.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_SeasonOfDayTurns(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        auto world = twkmanager::MakeFixtureWorld();
        auto manager = std::make_unique<GM2_CGameManager_Career>(world.get());
        state.ResumeTiming();
        int days = 0;
        while (days < 365)
        {
            if (manager->m_fn_bIsStageDateReached())
            {
                manager->m_fn_iEndStageFlow(nullptr);
                continue;
            }
            manager->m_fn_vDayTurn();
            ++days;
        }
        benchmark::DoNotOptimize(manager->GetGameTime().GetTime());
        state.PauseTiming();
        manager.reset();
        world.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 365);
}
BENCHMARK(BM_SeasonOfDayTurns)->Unit(benchmark::kMillisecond);
}
