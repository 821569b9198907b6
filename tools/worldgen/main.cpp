// The season world generator.
//
//   worldgen <data/world folder> <profile> <output folder> [--seed <n>]
//   worldgen --text-ids <data/world folder> <header>
//
// Reads the generator sources, builds the world of the profile (season, mini) and writes its
// databases (with their text dumps) and XML files into the output folder. --seed replaces the
// profile's seed. --text-ids writes the constants header of the text-id list. Exit code 0 on success, 1 on a fault (reported on stderr), 2 on a usage error.
#include "world/worldgen_cgenerator.h"

#include "database/dbs_cdatabasedata.h"
#include "platform/file_system.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

namespace
{
int WriteTextIds(const std::string& folder, const std::string& header)
{
    std::string text;
    if (!DBS_ReadFile(folder + "/texts.txt", text))
    {
        std::fprintf(stderr, "worldgen: cannot read %s/texts.txt\n", folder.c_str());
        return 1;
    }
    std::vector<WorldGen_STextId> texts;
    std::vector<std::string> errors;
    if (!WorldGen_ParseTexts(text, folder + "/texts.txt", texts, errors))
    {
        for (const std::string& message : errors)
            std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    const std::string content = WorldGen_TextIdsHeader(texts);
    if (!Platform_AtomicWriteFile(header, content.data(), content.size()))
    {
        std::fprintf(stderr, "worldgen: cannot write %s\n", header.c_str());
        return 1;
    }
    return 0;
}
}

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--text-ids") == 0)
        return WriteTextIds(argv[2], argv[3]);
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
