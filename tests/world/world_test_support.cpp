#include "world_test_support.h"

#include "database/dbs_textformat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

namespace worldtest
{
WorldGen_SSources LoadSources(const std::string& profile)
{
    WorldGen_SSources sources;
    std::vector<std::string> errors;
    EXPECT_TRUE(WorldGen_LoadSources(TWK_WORLD_SOURCES, profile, sources, errors));
    for (const std::string& error : errors)
        ADD_FAILURE() << error;
    return sources;
}

namespace
{
std::unique_ptr<DBS_CDatabaseData> Build(const std::string& text)
{
    auto database = std::make_unique<DBS_CDatabaseData>();
    std::string error;
    EXPECT_TRUE(DBS_BuildFromText(text, *database, error)) << error;
    return database;
}
}

std::unique_ptr<World> Generate(const WorldGen_SSources& sources)
{
    auto world = std::make_unique<World>();
    world->sources = sources;
    const auto start = std::chrono::steady_clock::now();
    world->generator = std::make_unique<WorldGen_CGenerator>(world->sources);
    world->generator->Generate();
    world->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    world->database = Build(world->generator->WorldText());
    world->local = Build(world->generator->LocalText());
    world->users = Build(world->generator->UsersText());
    return world;
}

const World& Shared(const std::string& profile)
{
    static std::map<std::string, std::unique_ptr<World>> s_mapWorlds;
    std::unique_ptr<World>& world = s_mapWorlds[profile];
    if (!world)
        world = Generate(LoadSources(profile));
    return *world;
}
}
