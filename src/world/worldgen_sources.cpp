#include "world/worldgen_sources.h"

#include "database/dbs_cdatabasedata.h"
#include "foundation/strings.h"

#include <cctype>
#include <map>
#include <set>
#include <sstream>

namespace
{
// Lines of a source text, without comments ('#' to the end of the line), split at blanks. Calls
// fn(lineNo, words, rest) for each line with at least one word; rest is the line after the first
// word, trimmed.
template <class Fn> void ForEachLine(const std::string& text, Fn fn)
{
    std::istringstream in(text);
    std::string line;
    int32_t lineNo = 0;
    while (std::getline(in, line))
    {
        ++lineNo;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> list;
        for (std::string word; words >> word;)
            list.push_back(word);
        if (list.empty())
            continue;
        std::string rest = line.substr(line.find(list[0]) + list[0].size());
        const size_t begin = rest.find_first_not_of(" \t\r");
        const size_t end = rest.find_last_not_of(" \t\r");
        rest = begin == std::string::npos ? std::string() : rest.substr(begin, end - begin + 1);
        fn(lineNo, list, rest);
    }
}

bool ToInt(const std::string& word, int32_t& value)
{
    if (word.empty())
        return false;
    char* end = nullptr;
    const long long parsed = std::strtoll(word.c_str(), &end, 10);
    if (*end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

class Reporter
{
public:
    Reporter(const std::string& fileName, std::vector<std::string>& errors) : m_sFile(fileName), m_rErrors(errors) {}
    void operator()(int32_t line, const std::string& message)
    {
        m_rErrors.push_back(String_Printf("%s:%d: %s", m_sFile.c_str(), line, message.c_str()));
        m_bFailed = true;
    }
    bool Failed() const { return m_bFailed; }

private:
    std::string m_sFile;
    std::vector<std::string>& m_rErrors;
    bool m_bFailed = false;
};

// Reads words[1..] as integers into the targets; false (and a report) on a wrong count or value.
bool ReadInts(const std::vector<std::string>& words, size_t first, std::vector<int32_t*> targets, Reporter& report,
              int32_t line)
{
    if (words.size() < first + targets.size())
    {
        report(line, String_Printf("'%s' needs %d numbers", words[0].c_str(), static_cast<int>(targets.size())));
        return false;
    }
    for (size_t i = 0; i < targets.size(); ++i)
        if (!ToInt(words[first + i], *targets[i]))
        {
            report(line, "not a number: " + words[first + i]);
            return false;
        }
    return true;
}

const std::set<std::string> s_setTerrains = {"flat", "hill", "mountain", "cobble", "mixed"};
}

bool WorldGen_ParseProfile(const std::string& text, const std::string& fileName, WorldGen_SProfile& profile,
                           std::vector<std::string>& errors)
{
    Reporter report(fileName, errors);
    std::set<int32_t> raceKeys;
    ForEachLine(text, [&](int32_t line, const std::vector<std::string>& w, const std::string& rest) {
        const std::string& key = w[0];
        if (key == "profile")
            profile.m_sName = rest;
        else if (key == "seed")
            ReadInts(w, 1, {&profile.m_iSeed}, report, line);
        else if (key == "start_year")
            ReadInts(w, 1, {&profile.m_iStartYear}, report, line);
        else if (key == "regions_per_country")
            ReadInts(w, 1, {&profile.m_iRegionsPerCountry}, report, line);
        else if (key == "countries")
        {
            for (size_t i = 1; i < w.size(); ++i)
            {
                int32_t country = 0;
                if (!ToInt(w[i], country) || country <= 0 || country >= 200)
                    report(line, "a country key lies in 1..199: " + w[i]);
                else
                    profile.m_vecCountries.push_back(country);
            }
        }
        else if (key == "division")
        {
            WorldGen_SDivision division;
            if (ReadInts(w, 1, {&division.m_iDivision, &division.m_iTeams, &division.m_iRiders}, report, line))
                profile.m_vecDivisions.push_back(division);
        }
        else if (key == "development")
            ReadInts(w, 1, {&profile.m_iDevelopmentTeams, &profile.m_iDevelopmentRiders}, report, line);
        else if (key == "free")
            ReadInts(w, 1,
                     {&profile.m_iFreeRiders, &profile.m_iFreeCoaches, &profile.m_iFreePhysicians,
                      &profile.m_iFreeScouts},
                     report, line);
        else if (key == "free_sponsors")
            ReadInts(w, 1, {&profile.m_iFreeSponsors}, report, line);
        else if (key == "reserve_sponsors")
            ReadInts(w, 1, {&profile.m_iReserveSponsors}, report, line);
        else if (key == "nationals")
        {
            WorldGen_SNationals& n = profile.m_stNationals;
            ReadInts(w, 1,
                     {&n.m_iFirstKey, &n.m_iRoadClass, &n.m_iTimeTrialClass, &n.m_iMonth, &n.m_iTimeTrialDay,
                      &n.m_iRoadDay},
                     report, line);
        }
        else if (key == "race")
        {
            WorldGen_SRace race;
            if (!ReadInts(w, 1,
                          {&race.m_iKey, &race.m_iClass, &race.m_iTourType, &race.m_iStages, &race.m_iMonth,
                           &race.m_iDay},
                          report, line))
                return;
            if (w.size() < 8 || !s_setTerrains.count(w[7]))
            {
                report(line, "a race needs a terrain: flat, hill, mountain, cobble or mixed");
                return;
            }
            race.m_sTerrain = w[7];
            if (w.size() == 10 && w[8] == "leap")
                ReadInts(w, 9, {&race.m_iLeapOffset}, report, line);
            else if (w.size() != 8)
                report(line, "unexpected words after the terrain");
            if (race.m_iKey <= 0 || race.m_iKey >= 1000)
                report(line, "a race key lies in 1..999");
            if (race.m_iStages < 1 || race.m_iStages > 127)
                report(line, "a race has 1..127 stages");
            if (race.m_iMonth < 1 || race.m_iMonth > 12 || race.m_iDay < 1 || race.m_iDay > 31)
                report(line, "not a date");
            if (!raceKeys.insert(race.m_iKey).second)
                report(line, "race key used twice");
            profile.m_vecRaces.push_back(race);
        }
        else
            report(line, "unknown setting '" + key + "'");
    });
    if (profile.m_sName.empty())
        report(0, "no profile name");
    if (profile.m_iStartYear < 1971 || profile.m_iStartYear > 2100)
        report(0, "the start year lies in 1971..2100");
    if (profile.m_vecCountries.empty())
        report(0, "no countries");
    return !report.Failed();
}

bool WorldGen_ParseNames(const std::string& text, const std::string& fileName, WorldGen_SNames& names,
                         std::vector<std::string>& errors)
{
    Reporter report(fileName, errors);
    enum class Section
    {
        None,
        Culture,
        Sponsor
    } section = Section::None;
    ForEachLine(text, [&](int32_t line, const std::vector<std::string>& w, const std::string&) {
        if (w[0] == "[culture]")
        {
            names.m_vecCultures.emplace_back();
            section = Section::Culture;
            return;
        }
        if (w[0] == "[sponsor]")
        {
            section = Section::Sponsor;
            return;
        }
        std::vector<std::string> values(w.begin() + 1, w.end());
        std::vector<std::string>* target = nullptr;
        if (section == Section::Culture)
        {
            WorldGen_SCulture& c = names.m_vecCultures.back();
            static const std::map<std::string, std::vector<std::string> WorldGen_SCulture::*> s_mapKeys = {
                {"first_start", &WorldGen_SCulture::m_vecFirstStart}, {"first_end", &WorldGen_SCulture::m_vecFirstEnd},
                {"last_start", &WorldGen_SCulture::m_vecLastStart},   {"last_end", &WorldGen_SCulture::m_vecLastEnd},
                {"place_start", &WorldGen_SCulture::m_vecPlaceStart}, {"place_end", &WorldGen_SCulture::m_vecPlaceEnd},
            };
            auto it = s_mapKeys.find(w[0]);
            if (it != s_mapKeys.end())
                target = &(c.*(it->second));
        }
        else if (section == Section::Sponsor)
        {
            static const std::map<std::string, std::vector<std::string> WorldGen_SNames::*> s_mapKeys = {
                {"start", &WorldGen_SNames::m_vecSponsorStart},
                {"end", &WorldGen_SNames::m_vecSponsorEnd},
                {"suffix", &WorldGen_SNames::m_vecTeamSuffix},
                {"brand_end", &WorldGen_SNames::m_vecBrandEnd},
            };
            auto it = s_mapKeys.find(w[0]);
            if (it != s_mapKeys.end())
                target = &(names.*(it->second));
        }
        if (!target)
        {
            report(line, "unknown list '" + w[0] + "'");
            return;
        }
        if (values.empty())
            report(line, "empty list '" + w[0] + "'");
        *target = values;
    });
    if (names.m_vecCultures.empty())
        report(0, "no [culture] section");
    for (const WorldGen_SCulture& c : names.m_vecCultures)
        if (c.m_vecFirstStart.empty() || c.m_vecFirstEnd.empty() || c.m_vecLastStart.empty() ||
            c.m_vecLastEnd.empty() || c.m_vecPlaceStart.empty() || c.m_vecPlaceEnd.empty())
            report(0, "a [culture] section lacks a list");
    if (names.m_vecSponsorStart.empty() || names.m_vecSponsorEnd.empty() || names.m_vecTeamSuffix.empty() ||
        names.m_vecBrandEnd.empty())
        report(0, "the [sponsor] section lacks a list");
    return !report.Failed();
}

bool WorldGen_ParseTexts(const std::string& text, const std::string& fileName, std::vector<WorldGen_STextId>& texts,
                         std::vector<std::string>& errors)
{
    Reporter report(fileName, errors);
    std::set<int32_t> seen;
    ForEachLine(text, [&](int32_t line, const std::vector<std::string>& w, const std::string& rest) {
        if (w.size() < 2)
        {
            report(line, "an id needs a constant name");
            return;
        }
        int32_t first = 0;
        int32_t last = 0;
        const size_t dash = w[0].find('-');
        const bool block = dash != std::string::npos && dash > 0;
        if (block ? !(ToInt(w[0].substr(0, dash), first) && ToInt(w[0].substr(dash + 1), last))
                  : !ToInt(w[0], first))
        {
            report(line, "not an id: " + w[0]);
            return;
        }
        if (!block)
            last = first;
        if (first <= 0 || last < first || last - first > 1000)
        {
            report(line, "not an id range: " + w[0]);
            return;
        }
        const std::string textPart = rest.substr(std::min(rest.size(), w[1].size()));
        const size_t begin = textPart.find_first_not_of(" \t");
        const std::string english = begin == std::string::npos ? std::string() : textPart.substr(begin);
        for (int32_t id = first; id <= last; ++id)
        {
            if (!seen.insert(id).second)
            {
                report(line, String_Printf("id %d listed twice", id));
                continue;
            }
            WorldGen_STextId entry;
            entry.m_iId = id;
            entry.m_sConstant = block ? String_Printf("%s_%d", w[1].c_str(), id) : w[1];
            entry.m_sText = english.empty() ? WorldGen_ReadableConstant(entry.m_sConstant) : english;
            texts.push_back(entry);
        }
    });
    return !report.Failed();
}

bool WorldGen_ParseOptions(const std::string& text, const std::string& fileName,
                           std::vector<WorldGen_SOption>& options, std::vector<std::string>& errors)
{
    Reporter report(fileName, errors);
    std::set<std::string> seen;
    ForEachLine(text, [&](int32_t line, const std::vector<std::string>& w, const std::string& rest) {
        if (!seen.insert(w[0]).second)
            report(line, "option listed twice: " + w[0]);
        if (w[0].rfind("Option_", 0) != 0)
            report(line, "not an option name: " + w[0]);
        options.push_back({w[0], rest});
    });
    return !report.Failed();
}

std::string WorldGen_TextIdsHeader(const std::vector<WorldGen_STextId>& texts)
{
    std::string header = "#pragma once\n"
                         "// Generated from data/world/texts.txt by worldgen: the ids of the localised texts the game\n"
                         "// uses (the generated worlds hold an English text for each). Do not edit.\n"
                         "#include <cstdint>\n\n";
    for (const WorldGen_STextId& text : texts)
        header += String_Printf("inline constexpr int32_t TXT_%s = %d;\n", text.m_sConstant.c_str(), text.m_iId);
    return header;
}

std::string WorldGen_ReadableConstant(const std::string& constant)
{
    std::string text;
    for (size_t i = 0; i < constant.size(); ++i)
    {
        const unsigned char c = static_cast<unsigned char>(constant[i]);
        if (c == '_')
            text += ' ';
        else
            text += static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
    }
    return text;
}

bool WorldGen_LoadSources(const std::string& folder, const std::string& profile, WorldGen_SSources& sources,
                          std::vector<std::string>& errors)
{
    bool ok = true;
    auto load = [&](const std::string& name, auto parse, auto& target) {
        const std::string path = folder + "/" + name;
        std::string text;
        if (!DBS_ReadFile(path, text))
        {
            errors.push_back(path + ": cannot read the file");
            ok = false;
            return;
        }
        ok = parse(text, path, target, errors) && ok;
    };
    load("profiles/" + profile + ".txt", WorldGen_ParseProfile, sources.m_stProfile);
    load("names.txt", WorldGen_ParseNames, sources.m_stNames);
    load("texts.txt", WorldGen_ParseTexts, sources.m_vecTexts);
    load("options.txt", WorldGen_ParseOptions, sources.m_vecOptions);
    return ok;
}
