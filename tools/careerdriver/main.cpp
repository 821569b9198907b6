// careerdriver: plays a game headless (gm2_ccareerdriver.h) and saves the server database.
//
//   careerdriver [--world <file.wdb>] (--until YYYY-MM-DD | --days N) [--save <out.wdb>]
//                [--user-root <folder>] [--seed N] [--mode career|procyclist|1|2] [--team ID]
//                [--log <base name>] [--race-results none|test]
//
// --race-results test ends every road stage with the result of the test race maker (a seeded
// order and times from the start list; not a race simulation, and the log says so); the default
// "none" ends stages without a race result.
// Without --world it plays the generated season world of the build, when the build has one.
#include "foundation/log.h"
#include "manager/gm2_ccareerdriver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
#ifdef TWK_WORLD_SEASON_DIR
constexpr const char* DEFAULT_WORLD = TWK_WORLD_SEASON_DIR "/Database/OfficialRelease.wdb";
#else
constexpr const char* DEFAULT_WORLD = "";
#endif

int Usage()
{
    std::fprintf(stderr,
                 "usage: careerdriver [--world <file.wdb>] (--until YYYY-MM-DD | --days N) [--save <out.wdb>]\n"
                 "                    [--user-root <folder>] [--seed N] [--mode career|procyclist] [--team ID]\n"
                 "                    [--log <base name>] [--race-results none|test]\n");
    return 2;
}

bool ParseInt(const char* _szText, int32_t& _iValue)
{
    char* end = nullptr;
    const long value = std::strtol(_szText, &end, 10);
    if (end == _szText || *end != '\0' || value < -2147483647L || value > 2147483647L)
        return false;
    _iValue = static_cast<int32_t>(value);
    return true;
}
}

int main(int argc, char** argv)
{
    GM2_SCareerDriverOptions options;
    options.m_sWorldFile = DEFAULT_WORLD;
    options.m_bProgressBar = true;
    options.m_fnSummary = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    std::string logBase = "careerdriver";
    for (int i = 1; i < argc; ++i)
    {
        // "--name value" or "--name=value".
        std::string arg = argv[i];
        std::string joined;
        const size_t equals = arg.find('=');
        if (equals != std::string::npos)
        {
            joined = arg.substr(equals + 1);
            arg.resize(equals);
        }
        else if (i + 1 >= argc)
            return Usage();
        const char* value = equals != std::string::npos ? joined.c_str() : argv[++i];
        bool ok = true;
        if (arg == "--world")
            options.m_sWorldFile = value;
        else if (arg == "--user-root")
            options.m_sUserRoot = value;
        else if (arg == "--save")
            options.m_sSavePath = value;
        else if (arg == "--log")
            logBase = value;
        else if (arg == "--seed")
            ok = ParseInt(value, options.m_iSeed);
        else if (arg == "--team")
            ok = ParseInt(value, options.m_iTeam);
        else if (arg == "--days")
            ok = ParseInt(value, options.m_iDays) && options.m_iDays > 0;
        else if (arg == "--until")
            ok = GM2_ParseDriverDate(value, options.m_i64Until);
        else if (arg == "--race-results")
        {
            if (std::strcmp(value, "test") == 0)
                options.m_eRaceResults = GM2_SCareerDriverOptions::ERaceResults::Test;
            else if (std::strcmp(value, "none") == 0)
                options.m_eRaceResults = GM2_SCareerDriverOptions::ERaceResults::None;
            else
                ok = false;
        }
        else if (arg == "--mode")
        {
            if (std::strcmp(value, "career") == 0)
                options.m_iMode = 1;
            else if (std::strcmp(value, "procyclist") == 0)
                options.m_iMode = 2;
            else
                ok = ParseInt(value, options.m_iMode);
        }
        else
            ok = false;
        if (!ok)
        {
            std::fprintf(stderr, "careerdriver: bad option %s %s\n", arg.c_str(), value);
            return Usage();
        }
    }
    if (options.m_sWorldFile.empty())
        return Usage();
    Log::Begin(logBase, 0);
    const GM2_SCareerDriverResult result = GM2_RunCareerDriver(options);
    Log::End();
    if (!result.m_bOk)
    {
        std::fprintf(stderr, "careerdriver: %s\n", result.m_sError.c_str());
        return 1;
    }
    return 0;
}
