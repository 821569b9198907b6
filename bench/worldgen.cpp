// The season world generator: generating each profile's world in memory (places, people, races,
// statics, texts) and turning it into the three database texts, as the build does.
#include "world/worldgen_cgenerator.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
void BM_GenerateWorld(benchmark::State& state, const char* profile)
{
    WorldGen_SSources sources;
    std::vector<std::string> errors;
    if (!WorldGen_LoadSources(TWK_WORLD_SOURCES, profile, sources, errors))
    {
        state.SkipWithError(errors.empty() ? "sources" : errors.front().c_str());
        return;
    }
    size_t bytes = 0;
    for (auto _ : state)
    {
        WorldGen_CGenerator generator(sources);
        generator.Generate();
        const std::string world = generator.WorldText();
        bytes = world.size() + generator.LocalText().size() + generator.UsersText().size();
        benchmark::DoNotOptimize(world.data());
    }
    state.counters["text_bytes"] = static_cast<double>(bytes);
}
BENCHMARK_CAPTURE(BM_GenerateWorld, season, "season")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateWorld, mini, "mini")->Unit(benchmark::kMillisecond);
}
