#pragma once
// The generator's sources under data/world/: the profiles (season.txt, mini.txt), the syllable
// tables (names.txt), the list of text ids the game uses (texts.txt) and the default options
// (options.txt). Each file documents its own format. Parsing keeps going after a fault and
// reports every fault as "<file>:<line>: <message>".
#include <cstdint>
#include <string>
#include <vector>

struct WorldGen_SDivision
{
    int32_t m_iDivision = 0;
    int32_t m_iTeams = 0;
    int32_t m_iRiders = 0;
};

struct WorldGen_SRace
{
    int32_t m_iKey = 0;
    int32_t m_iClass = 0;
    int32_t m_iTourType = 0;
    int32_t m_iStages = 0;
    int32_t m_iMonth = 0;
    int32_t m_iDay = 0;
    std::string m_sTerrain;       // flat, hill, mountain, cobble, mixed
    int32_t m_iLeapOffset = 0;
    int32_t m_iCountry = 0;       // 0: drawn; a national championship names its country
};

struct WorldGen_SNationals
{
    int32_t m_iFirstKey = 0;      // 0: no national championships
    int32_t m_iRoadClass = 0;
    int32_t m_iTimeTrialClass = 0;
    int32_t m_iMonth = 0;
    int32_t m_iTimeTrialDay = 0;
    int32_t m_iRoadDay = 0;
};

struct WorldGen_SProfile
{
    std::string m_sName;
    int32_t m_iSeed = 0;
    int32_t m_iStartYear = 0;
    std::vector<int32_t> m_vecCountries;
    int32_t m_iRegionsPerCountry = 1;
    std::vector<WorldGen_SDivision> m_vecDivisions;
    int32_t m_iDevelopmentTeams = 0;
    int32_t m_iDevelopmentRiders = 0;
    int32_t m_iFreeRiders = 0;
    int32_t m_iFreeCoaches = 0;
    int32_t m_iFreePhysicians = 0;
    int32_t m_iFreeScouts = 0;
    int32_t m_iFreeSponsors = 0;
    int32_t m_iReserveSponsors = 0; // free sponsors per fame category, made last
    std::vector<WorldGen_SRace> m_vecRaces;
    WorldGen_SNationals m_stNationals;
};

struct WorldGen_SCulture
{
    std::vector<std::string> m_vecFirstStart, m_vecFirstEnd;
    std::vector<std::string> m_vecLastStart, m_vecLastEnd;
    std::vector<std::string> m_vecPlaceStart, m_vecPlaceEnd;
};

struct WorldGen_SNames
{
    std::vector<WorldGen_SCulture> m_vecCultures;
    std::vector<std::string> m_vecSponsorStart, m_vecSponsorEnd, m_vecTeamSuffix, m_vecBrandEnd;
};

struct WorldGen_STextId
{
    int32_t m_iId = 0;
    std::string m_sConstant;
    std::string m_sText;
};

struct WorldGen_SOption
{
    std::string m_sName;
    std::string m_sValue;
};

bool WorldGen_ParseProfile(const std::string& text, const std::string& fileName, WorldGen_SProfile& profile,
                           std::vector<std::string>& errors);
bool WorldGen_ParseNames(const std::string& text, const std::string& fileName, WorldGen_SNames& names,
                         std::vector<std::string>& errors);
// Ids in file order; a block expands to one entry per id. A repeated id is a fault.
bool WorldGen_ParseTexts(const std::string& text, const std::string& fileName, std::vector<WorldGen_STextId>& texts,
                         std::vector<std::string>& errors);
bool WorldGen_ParseOptions(const std::string& text, const std::string& fileName,
                           std::vector<WorldGen_SOption>& options, std::vector<std::string>& errors);

// The C++ header of the text-id list: one constant TXT_<CONSTANT> per id, so the code names the
// texts it uses from the same list the generator writes them from.
std::string WorldGen_TextIdsHeader(const std::vector<WorldGen_STextId>& texts);

// "DAY_TURN" -> "Day turn".
std::string WorldGen_ReadableConstant(const std::string& constant);

// Everything the generator reads, from a data/world folder.
struct WorldGen_SSources
{
    WorldGen_SProfile m_stProfile;
    WorldGen_SNames m_stNames;
    std::vector<WorldGen_STextId> m_vecTexts;
    std::vector<WorldGen_SOption> m_vecOptions;
};
// Reads "<folder>/profiles/<profile>.txt", names.txt, texts.txt and options.txt.
bool WorldGen_LoadSources(const std::string& folder, const std::string& profile, WorldGen_SSources& sources,
                          std::vector<std::string>& errors);
