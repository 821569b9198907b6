#pragma once
// The generated worlds of the tests: each profile generated once per test program (generation is
// deterministic, so sharing it changes nothing), and the database built from its text.
#include "world/worldgen_cgenerator.h"

#include "database/dbs_cdatabasedata.h"

#include <memory>
#include <string>

namespace worldtest
{
struct World
{
    WorldGen_SSources sources;
    std::unique_ptr<WorldGen_CGenerator> generator;
    std::unique_ptr<DBS_CDatabaseData> database; // OfficialRelease
    std::unique_ptr<DBS_CDatabaseData> local;
    std::unique_ptr<DBS_CDatabaseData> users;
    double seconds = 0.0;                        // generation time
};

// The sources of a profile from data/world/ (the test fails on a source fault).
WorldGen_SSources LoadSources(const std::string& profile);
// A world generated from the sources, with its databases built.
std::unique_ptr<World> Generate(const WorldGen_SSources& sources);
// The shared world of a profile.
const World& Shared(const std::string& profile);
}
