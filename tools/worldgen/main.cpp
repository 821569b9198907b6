// The season world generator.
//
//   worldgen <data/world folder> <profile> <output folder> [--seed <n>]
//
// Reads the generator sources, builds the world of the profile (season, mini) and writes its
// databases (with their text dumps) and XML files into the output folder. --seed replaces the
// profile's seed. Exit code 0 on success, 1 on a fault (reported on stderr), 2 on a usage error.
#include "world/worldgen_cgenerator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 4 && !(argc == 6 && std::strcmp(argv[4], "--seed") == 0))
    {
        std::fprintf(stderr, "usage: worldgen <data/world folder> <profile> <output folder> [--seed <n>]\n");
        return 2;
    }
    const std::string profile = argv[2];
    if (profile.empty() || profile.find_first_of("/\\.") != std::string::npos)
    {
        std::fprintf(stderr, "worldgen: a profile is a plain name (season, mini)\n");
        return 2;
    }
    WorldGen_SSources sources;
    std::vector<std::string> errors;
    if (!WorldGen_LoadSources(argv[1], profile, sources, errors))
    {
        for (const std::string& message : errors)
            std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    if (argc == 6)
    {
        char* end = nullptr;
        const long seed = std::strtol(argv[5], &end, 10);
        if (*end != '\0' || seed < INT32_MIN || seed > INT32_MAX)
        {
            std::fprintf(stderr, "worldgen: not a seed: %s\n", argv[5]);
            return 2;
        }
        sources.m_stProfile.m_iSeed = static_cast<int32_t>(seed);
    }
    try
    {
        WorldGen_CGenerator generator(sources);
        generator.Generate();
        std::string error;
        if (!WorldGen_WriteWorld(generator, argv[3], error))
        {
            std::fprintf(stderr, "worldgen: %s\n", error.c_str());
            return 1;
        }
    }
    catch (const std::exception& fault)
    {
        std::fprintf(stderr, "%s\n", fault.what());
        return 1;
    }
    return 0;
}
