// The world generator: names, places, teams, staff, riders and the race calendar.
#include "world/worldgen_cgenerator.h"
#include "world/worldgen_characteristics.h"

#include "database/dbs_constants.h"
#include "foundation/cdateymd.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

namespace
{
std::string Capitalised(std::string text)
{
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    for (size_t i = 1; i < text.size(); ++i)
        text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    return text;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The twister seeds with seed | 1, so neighbouring seeds would give one stream: spread them.
int32_t TwisterSeed(int32_t seed)
{
    return static_cast<int32_t>((static_cast<uint32_t>(seed) << 1) | 1u);
}

// Quality of a division's riders (0..1): the centre of their characteristics.
double DivisionQuality(int32_t division)
{
    switch (division)
    {
    case 10:
        return 0.72;
    case 11:
        return 0.6;
    case 12:
        return 0.48;
    case WorldGen_CGenerator::DEVELOPMENT_DIVISION:
        return 0.4;
    default:
        return 0.42;
    }
}
}

WorldGen_CGenerator::WorldGen_CGenerator(const WorldGen_SSources& sources)
    : m_rSources(sources), m_rProfile(sources.m_stProfile),
      m_poRandom(std::make_unique<Random_CMersenneTwister>(TwisterSeed(sources.m_stProfile.m_iSeed)))
{
}

WorldGen_CGenerator::~WorldGen_CGenerator() = default;

const std::vector<std::string>& WorldGen_CGenerator::RiderTypeNames()
{
    static const std::vector<std::string> s_vecNames = {"Stage",   "Climber", "TimeTrial", "Sprinter",
                                                        "Puncher", "Cobbles", "Rouleur"};
    return s_vecNames;
}

// ---- Draws and names -------------------------------------------------------------------------

int32_t WorldGen_CGenerator::Draw(int32_t low, int32_t high)
{
    if (high <= low)
        return low;
    return low + static_cast<int32_t>(m_poRandom->uiGetInt(static_cast<uint32_t>(high - low)));
}

double WorldGen_CGenerator::DrawFloat(double low, double high)
{
    // 24-bit draws: exact in a double, the same on every platform.
    return low + (high - low) * (static_cast<double>(m_poRandom->uiGet()) / static_cast<double>(0xFFFFFF));
}

bool WorldGen_CGenerator::Chance(int32_t percent)
{
    return Draw(0, 99) < percent;
}

const WorldGen_SCulture& WorldGen_CGenerator::CultureOfCountry(int32_t country) const
{
    const std::vector<WorldGen_SCulture>& cultures = m_rSources.m_stNames.m_vecCultures;
    auto it = m_mapCountryIndex.find(country);
    const size_t index = it == m_mapCountryIndex.end() ? 0 : static_cast<size_t>(it->second);
    return cultures[index % cultures.size()];
}

std::string WorldGen_CGenerator::PlaceName(const WorldGen_SCulture& culture)
{
    for (int32_t attempt = 0; attempt < 1000; ++attempt)
    {
        std::string name = Capitalised(Pick(culture.m_vecPlaceStart) + Pick(culture.m_vecPlaceEnd));
        if (attempt >= 200)
            name += " " + Capitalised(Pick(culture.m_vecPlaceStart));
        if (m_setUsedNames.insert(name).second)
            return name;
    }
    throw std::runtime_error("worldgen: the place syllables give too few names");
}

std::pair<std::string, std::string> WorldGen_CGenerator::PersonName(const WorldGen_SCulture& culture)
{
    // Display names ("First Last") are unique over the whole world.
    for (int32_t attempt = 0; attempt < 1000; ++attempt)
    {
        std::string first = Capitalised(Pick(culture.m_vecFirstStart) + Pick(culture.m_vecFirstEnd));
        std::string last = Capitalised(Pick(culture.m_vecLastStart) + Pick(culture.m_vecLastEnd));
        if (attempt >= 200)
            last += "-" + Capitalised(Pick(culture.m_vecLastStart) + Pick(culture.m_vecLastEnd));
        if (m_setUsedNames.insert(first + " " + last).second)
            return {first, last};
    }
    throw std::runtime_error("worldgen: the name syllables give too few names");
}

std::string WorldGen_CGenerator::CompanyName()
{
    const WorldGen_SNames& names = m_rSources.m_stNames;
    for (int32_t attempt = 0; attempt < 1000; ++attempt)
    {
        std::string name = Capitalised(Pick(names.m_vecSponsorStart) + Pick(names.m_vecSponsorEnd));
        if (attempt >= 200)
            name += Pick(names.m_vecSponsorEnd);
        if (m_setUsedNames.insert(name).second)
            return name;
    }
    throw std::runtime_error("worldgen: the sponsor syllables give too few names");
}

std::string WorldGen_CGenerator::ShortCode(const std::string& name, std::set<std::string>& used)
{
    std::string letters;
    for (const char c : name)
        if (std::isalpha(static_cast<unsigned char>(c)))
            letters += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    while (letters.size() < 3)
        letters += 'X';
    // The first letter, then two later letters in order: the first free combination.
    for (size_t i = 1; i < letters.size(); ++i)
        for (size_t j = i + 1; j < letters.size(); ++j)
        {
            const std::string code = std::string(1, letters[0]) + letters[i] + letters[j];
            if (used.insert(code).second)
                return code;
        }
    for (char c = 'A'; c <= 'Z'; ++c)
    {
        const std::string code = letters.substr(0, 2) + c;
        if (used.insert(code).second)
            return code;
    }
    throw std::runtime_error("worldgen: no free short code for " + name);
}

int32_t WorldGen_CGenerator::AddText(const std::string& constant, const std::string& text)
{
    while (m_mapTexts.count(m_iNextText))
        ++m_iNextText;
    const int32_t id = m_iNextText++;
    m_mapTexts[id] = {constant, text};
    return id;
}

int32_t WorldGen_CGenerator::RegionOf(int32_t country)
{
    return Pick(m_mapRegions.at(country));
}

// ---- The whole world ----------------------------------------------------------------------------

void WorldGen_CGenerator::Generate()
{
    if (m_bGenerated)
        return;
    m_bGenerated = true;
    if (m_rProfile.m_vecCountries.empty() || m_rSources.m_stNames.m_vecCultures.empty() ||
        m_rSources.m_stNames.m_vecSponsorStart.empty())
        throw std::runtime_error("worldgen: the sources name no countries or no syllables");
    for (const WorldGen_STextId& text : m_rSources.m_vecTexts)
        m_mapTexts[text.m_iId] = {text.m_sConstant, text.m_sText};

    GeneratePlaces();
    GenerateStatics();
    GenerateTeams();
    GenerateStaff();
    GenerateRaces();
    GenerateRiders();
    CoverTeamWages();
    GenerateMorale();
    GenerateInjuriesAndTraining();
    GenerateEquipment();
    GenerateCareerRows();
    SignRiders();
    GenerateUsers();
    GenerateResultRows();
    // Last: the localised texts hold every text the steps above stored.
    GenerateLocal();
    // After everything else, so that the draws of the steps above stay as they were.
    GenerateReserveSponsors();
    GenerateStaffPool();
    GenerateYoungRiderNames();
}

// The staff of a new career are free (team 119, no contract year): the staff process gives every
// team its coaches, physician and scout from the free staff of the team's country when the career
// starts, the user's team from the fame band of its division (fame 3-4, 2-3 or 1-2). Every team
// that takes staff (all but the linked development teams) adds to its country's pool two coaches of fame 2, two of fame 3, and one
// physician and one scout of each: so that whichever team the player takes, its country still
// holds free staff of its band after every other team of that country has taken its share.
void WorldGen_CGenerator::GenerateStaffPool()
{
    for (const int32_t team : m_vecTeams)
    {
        if (!TakesStaff(team))
            continue;
        const int32_t country = m_mapTeamCountry[team];
        for (const int32_t fame : {2, 2, 3, 3})
        {
            const auto name = PersonName(CultureOfCountry(country));
            m_oTables.SetText(DYN_coach_gene_sz_firstname, m_iNextCoach, name.first);
            m_oTables.SetText(DYN_coach_gene_sz_lastname, m_iNextCoach, name.second);
            m_oTables.Set(DYN_coach_fkIDteam, m_iNextCoach, FREE_TEAM);
            m_oTables.Set(DYN_coach_fkIDregion, m_iNextCoach, RegionOf(country));
            m_oTables.Set(DYN_coach_fkIDfame, m_iNextCoach, fame);
            m_oTables.Set(DYN_coach_value_i_salary, m_iNextCoach, Draw(40, 150) * 100);
            m_oTables.Set(DYN_coach_iYearEnd, m_iNextCoach, 0);
            m_oTables.Set(DYN_coach_value_i_style, m_iNextCoach, Draw(0, 2));
            m_oTables.Set(DYN_coach_value_i_level, m_iNextCoach, Draw(1, 5));
            ++m_iNextCoach;
        }
        for (const int32_t fame : {2, 3})
        {
            m_oTables.Set(DYN_physician_fkIDteam, m_iNextPhysician, FREE_TEAM);
            m_oTables.Set(DYN_physician_fkIDfame, m_iNextPhysician, fame);
            m_oTables.Set(DYN_physician_fkIDregion, m_iNextPhysician, RegionOf(country));
            m_oTables.Set(DYN_physician_value_i_salary, m_iNextPhysician, Draw(30, 120) * 100);
            m_oTables.Set(DYN_physician_iYearEnd, m_iNextPhysician, 0);
            m_oTables.Set(DYN_physician_value_i_talent, m_iNextPhysician, Draw(1, 5));
            ++m_iNextPhysician;

            m_oTables.SetText(DYN_scout_gene_sz_lastname, m_iNextScout, PersonName(CultureOfCountry(country)).second);
            m_oTables.Set(DYN_scout_fkIDteam, m_iNextScout, FREE_TEAM);
            m_oTables.Set(DYN_scout_fkIDfame, m_iNextScout, fame);
            m_oTables.Set(DYN_scout_fkIDregion, m_iNextScout, RegionOf(country));
            m_oTables.Set(DYN_scout_value_i_salary, m_iNextScout, Draw(25, 90) * 100);
            m_oTables.Set(DYN_scout_iYearEnd, m_iNextScout, 0);
            m_oTables.Set(DYN_scout_value_i_level, m_iNextScout, Draw(1, 4));
            m_oTables.Set(DYN_scout_fkIDtype_rider, m_iNextScout, Draw(1, 7));
            ++m_iNextScout;
        }
    }
}

void WorldGen_CGenerator::GenerateYoungRiderNames()
{
    // The young riders of a season (500 spread by the regions' weights, each region's share
    // rounded down and at least one) take distinct names of their region: top each region's
    // list up to its share. Last, so every draw of the steps before stays as it was.
    constexpr int32_t YOUNG_RIDERS_PER_SEASON = 500;
    const std::vector<int32_t> regions = m_oTables.Keys(STA_region);
    int64_t total = 0;
    for (const int32_t region : regions)
        total += std::max<int64_t>(0, m_oTables.Get(STA_region_value_i_young_riders_weight, region));
    if (total <= 0)
        return;
    std::map<int32_t, int32_t> names; // region -> first names it has
    for (const int32_t key : m_oTables.Keys(STA_firstname))
        ++names[static_cast<int32_t>(m_oTables.Get(STA_firstname_fkIDregion, key))];
    const std::vector<int32_t> firstKeys = m_oTables.Keys(STA_firstname);
    const std::vector<int32_t> lastKeys = m_oTables.Keys(STA_lastname);
    int32_t first = firstKeys.empty() ? 1 : firstKeys.back() + 1;
    int32_t last = lastKeys.empty() ? 1 : lastKeys.back() + 1;
    for (const int32_t region : regions)
    {
        const int64_t weight = m_oTables.Get(STA_region_value_i_young_riders_weight, region);
        if (weight <= 0)
            continue;
        const float share = static_cast<float>(weight) / static_cast<float>(total) * YOUNG_RIDERS_PER_SEASON;
        const int32_t wanted = std::max(1, static_cast<int32_t>(share));
        const int32_t country = static_cast<int32_t>(m_oTables.Get(STA_region_fkIDcountry, region));
        for (int32_t n = names[region]; n < wanted; ++n)
        {
            const auto name = PersonName(CultureOfCountry(country));
            m_oTables.SetText(STA_firstname_gene_sz_name, first, name.first);
            m_oTables.Set(STA_firstname_fkIDregion, first++, region);
            m_oTables.SetText(STA_lastname_gene_sz_name, last, name.second);
            m_oTables.Set(STA_lastname_fkIDregion, last++, region);
        }
    }
}

// Free sponsors of every fame category (in the budget ranges of the divisions' sponsors), from
// which the sponsors process draws the teams' next sponsors and the player's offers.
void WorldGen_CGenerator::GenerateReserveSponsors()
{
    static constexpr int32_t s_aiBudgetMin[] = {240000, 800000, 3000000, 8000000};
    static constexpr int32_t s_aiBudgetMax[] = {600000, 2000000, 6000000, 14000000};
    const std::vector<int32_t>& countries = m_rProfile.m_vecCountries;
    const std::vector<int32_t> sponsors = m_oTables.Keys(DYN_sponsor);
    int32_t key = sponsors.empty() ? 1 : sponsors.back() + 1;
    const std::vector<int32_t> regions = m_oTables.Keys(DYN_sponsor_regions);
    int32_t row = regions.empty() ? 1 : regions.back() + 1;
    for (int32_t n = 0; n < m_rProfile.m_iReserveSponsors; ++n)
        for (int32_t fame = 1; fame <= 4; ++fame, ++key, ++row)
        {
            const std::string company = CompanyName();
            const std::string shortName = ShortCode(company, m_setUsedCodes);
            const int32_t country = countries[static_cast<size_t>(key) % countries.size()];
            AddSponsor(key, company, shortName, country, fame, 0, 0, s_aiBudgetMin[fame - 1], s_aiBudgetMax[fame - 1]);
            m_oTables.Set(DYN_sponsor_regions_fkIDsponsor, row, key);
            m_oTables.Set(DYN_sponsor_regions_fkIDregion, row, country);
            m_oTables.Set(DYN_sponsor_regions_value_i_importance, row, 3);
            m_oTables.Set(DYN_sponsor_regions_value_i_squad_percent, row, 100);
        }
}

// ---- Places -------------------------------------------------------------------------------------

void WorldGen_CGenerator::GeneratePlaces()
{
    static const char* s_aszClimates[] = {"Temperate", "Mediterranean", "Continental", "Oceanic"};
    for (int32_t climate = 1; climate <= 4; ++climate)
        m_oTables.SetText(STA_climat_gene_sz_name, climate, s_aszClimates[climate - 1]);
    // Calendar zones; the third one is restricted.
    for (int32_t zone = 1; zone <= 3; ++zone)
        m_oTables.Set(STA_calendar_value_b_restricted, zone, zone == 3 ? 1 : 0);

    std::set<std::string> codes;
    int32_t region = FIRST_REGION;
    const std::vector<int32_t>& countries = m_rProfile.m_vecCountries;
    for (size_t i = 0; i < countries.size(); ++i)
        m_mapCountryIndex[countries[i]] = static_cast<int32_t>(i);
    for (size_t i = 0; i < countries.size(); ++i)
    {
        const int32_t country = countries[i];
        const int32_t nationalTeam = static_cast<int32_t>(i) + 1;
        const int32_t climate = static_cast<int32_t>(i % 4) + 1;
        const WorldGen_SCulture& culture = CultureOfCountry(country);
        const std::string name = PlaceName(culture);
        const std::string code = ShortCode(name, codes);
        m_mapCountryName[country] = name;
        m_oTables.SetText(STA_country_gene_sz_name, country, name);
        m_oTables.SetText(STA_country_gene_sz_code, country, code);
        m_oTables.Set(STA_country_fkIDnational_team, country, nationalTeam);
        m_oTables.Set(STA_country_fkIDcalendar, country, static_cast<int32_t>(i % 3) + 1);
        m_oTables.Set(STA_country_fkIDclimat, country, climate);

        m_oTables.SetText(DYN_national_team_gene_sz_name, nationalTeam, name);
        m_oTables.SetText(DYN_national_team_gene_sz_code, nationalTeam, code);
        m_oTables.Set(DYN_national_team_value_i_ranking, nationalTeam, nationalTeam);
        m_oTables.Set(DYN_national_team_value_i_ranking_class21, nationalTeam, 3);

        for (int32_t r = 0; r < m_rProfile.m_iRegionsPerCountry; ++r, ++region)
        {
            m_mapRegions[country].push_back(region);
            m_oTables.SetText(STA_region_gene_sz_name, region, PlaceName(culture));
            m_oTables.Set(STA_region_fkIDcountry, region, country);
            m_oTables.Set(STA_region_fkIDclimat, region, r == 0 ? climate : (climate % 4) + 1);
            m_oTables.Set(STA_region_value_i_young_riders_weight, region, Draw(1, 10));
            // Young riders of the region: a rider-type mix (percent, summing to 100) and the
            // chances of the temperature classes 6 (hottest) to 1, warmer with the climate.
            static const uint16_t s_auTypePercent[7] = {
                STA_region_value_f_type_rider_1_percent, STA_region_value_f_type_rider_2_percent,
                STA_region_value_f_type_rider_3_percent, STA_region_value_f_type_rider_4_percent,
                STA_region_value_f_type_rider_5_percent, STA_region_value_f_type_rider_6_percent,
                STA_region_value_f_type_rider_7_percent};
            static const double s_adTypePercent[7] = {12.0, 14.0, 12.0, 16.0, 14.0, 12.0, 20.0};
            for (size_t t = 0; t < 7; ++t)
                m_oTables.SetFloat(s_auTypePercent[t], region, s_adTypePercent[t]);
            static const uint16_t s_auTemperature[6] = {
                STA_region_value_f_temperature_6_proba, STA_region_value_f_temperature_5_proba,
                STA_region_value_f_temperature_4_proba, STA_region_value_f_temperature_3_proba,
                STA_region_value_f_temperature_2_proba, STA_region_value_f_temperature_1_proba};
            const int32_t warmth = r == 0 ? climate : (climate % 4) + 1; // 1..4
            for (int32_t k = 0; k < 6; ++k)
                m_oTables.SetFloat(s_auTemperature[k], region, std::abs(k - (4 - warmth)) <= 1 ? 0.3 : 0.02);
        }
        // One journalist per country.
        m_oTables.Set(STA_journalist_fkIDcountry, nationalTeam, country);
    }
}

// ---- Teams, sponsors, staff ----------------------------------------------------------------------

void WorldGen_CGenerator::GenerateTeams()
{
    const int32_t year = m_rProfile.m_iStartYear;
    const std::vector<int32_t>& countries = m_rProfile.m_vecCountries;
    std::vector<std::pair<int32_t, int32_t>> plan; // division, riders
    for (const WorldGen_SDivision& division : m_rProfile.m_vecDivisions)
        for (int32_t t = 0; t < division.m_iTeams; ++t)
            plan.push_back({division.m_iDivision, division.m_iRiders});
    for (int32_t t = 0; t < m_rProfile.m_iDevelopmentTeams; ++t)
        plan.push_back({DEVELOPMENT_DIVISION, m_rProfile.m_iDevelopmentRiders});

    int32_t key = 1;
    for (size_t i = 0; i < plan.size(); ++i, ++key)
    {
        if (key == FREE_TEAM)
            ++key;
        const int32_t division = plan[i].first;
        const int32_t country = countries[i % countries.size()];
        const std::string company = CompanyName();
        const std::string shortName = ShortCode(company, m_setUsedCodes);
        const auto manager = PersonName(CultureOfCountry(country));
        m_vecTeams.push_back(key);
        m_mapTeamCountry[key] = country;
        m_mapTeamDivision[key] = division;
        m_oTables.SetText(DYN_team_gene_sz_name, key,
                          company + " " + Pick(m_rSources.m_stNames.m_vecTeamSuffix) +
                              (division == DEVELOPMENT_DIVISION ? " Development" : ""));
        m_oTables.SetText(DYN_team_gene_sz_shortname, key, shortName);
        m_oTables.Set(DYN_team_fkIDcountry, key, country);
        m_oTables.SetText(DYN_team_gene_sz_maildomain, key, Lower(company) + ".example");
        m_oTables.SetText(DYN_team_gene_sz_managername, key, manager.first + " " + manager.second);
        m_oTables.Set(DYN_team_fkIDdivision, key, division);
        m_oTables.Set(DYN_team_fkIDdivision_next, key, division);
        m_oTables.Set(DYN_team_fkIDdivision_last, key, division);
        m_oTables.Set(DYN_team_fkIDcalendar1, key, m_oTables.Get(STA_country_fkIDcalendar, country));
        m_oTables.Set(DYN_team_fkIDsponsor, key, key);
        m_oTables.Set(DYN_team_fkIDdistrib_pattern, key, Draw(1, 3));
        m_oTables.Set(DYN_team_value_i_distrib_pattern_end_year, key, year + 1);
        m_oTables.Set(DYN_team_value_i_budget_evolution_end_year, key, year + 1);

        // The team's sponsor has the team's key.
        int32_t budgetMin = 240000;
        int32_t budgetMax = 600000;
        int32_t fame = 1;
        if (division == 10)
            budgetMin = 8000000, budgetMax = 14000000, fame = 4;
        else if (division == 11)
            budgetMin = 3000000, budgetMax = 6000000, fame = 3;
        else if (division == 12)
            budgetMin = 800000, budgetMax = 2000000, fame = 2;
        AddSponsor(key, company, shortName, country, fame, year + Draw(0, 2),
                   Draw(budgetMin / 1000, budgetMax / 1000) * 1000, budgetMin, budgetMax);
    }

    // The team "-" of the free riders and staff: no sponsor, its own division.
    m_oTables.SetText(DYN_team_gene_sz_name, FREE_TEAM, "-");
    m_oTables.SetText(DYN_team_gene_sz_shortname, FREE_TEAM, "-");
    m_oTables.Set(DYN_team_fkIDcountry, FREE_TEAM, countries.front());
    m_oTables.Set(DYN_team_fkIDdivision, FREE_TEAM, FREE_DIVISION);
    m_mapTeamCountry[FREE_TEAM] = countries.front();
    m_mapTeamDivision[FREE_TEAM] = FREE_DIVISION;

    // Free sponsors after the teams' sponsors.
    int32_t sponsor = m_vecTeams.empty() ? 1 : m_vecTeams.back() + 1;
    for (int32_t s = 0; s < m_rProfile.m_iFreeSponsors; ++s, ++sponsor)
    {
        const std::string company = CompanyName();
        const std::string shortName = ShortCode(company, m_setUsedCodes);
        // Free sponsors have no budget yet; their range is drawn.
        const int32_t budgetMin = 240000 + 1000 * Draw(0, 760);
        AddSponsor(sponsor, company, shortName, Pick(countries), Draw(1, 4), year, 0, budgetMin,
                   2000000 + 1000 * Draw(0, 6000));
    }

    // Regions of every sponsor: its home country, often one of its regions, sometimes another
    // country (importance 3, 2, 1).
    int32_t row = 1;
    for (const int32_t s : m_oTables.Keys(DYN_sponsor))
    {
        const int32_t home = static_cast<int32_t>(m_oTables.Get(DYN_sponsor_fkIDregion, s));
        std::vector<std::pair<int32_t, int32_t>> regions = {{home, 3}};
        if (Chance(70))
            regions.push_back({RegionOf(home), 2});
        const int32_t other = Pick(countries);
        if (other != home && Chance(40))
            regions.push_back({other, 1});
        const int32_t share = 100 / static_cast<int32_t>(regions.size());
        for (size_t r = 0; r < regions.size(); ++r, ++row)
        {
            m_oTables.Set(DYN_sponsor_regions_fkIDsponsor, row, s);
            m_oTables.Set(DYN_sponsor_regions_fkIDregion, row, regions[r].first);
            m_oTables.Set(DYN_sponsor_regions_value_i_importance, row, regions[r].second);
            m_oTables.Set(DYN_sponsor_regions_value_i_squad_percent, row,
                          r == 0 ? 100 - share * static_cast<int32_t>(regions.size() - 1) : share);
        }
    }

    // Each development team is linked to a first-division team.
    int32_t link = 1;
    std::vector<int32_t> firstDivision;
    for (const int32_t team : m_vecTeams)
        if (m_mapTeamDivision[team] == 10)
            firstDivision.push_back(team);
    for (const int32_t team : m_vecTeams)
    {
        if (m_mapTeamDivision[team] != DEVELOPMENT_DIVISION || firstDivision.empty())
            continue;
        m_oTables.Set(DYN_u23_link_fkIDmain_team, link, firstDivision[(link - 1) % firstDivision.size()]);
        m_oTables.Set(DYN_u23_link_fkIDu23team, link, team);
        m_oTables.Set(DYN_u23_link_value_b_auto_recruit, link, 1);
        // Refilled every season with young free riders up to a racing squad (the race minimum
        // of its races is 8).
        m_oTables.Set(DYN_u23_link_value_i_num_riders, link, 10);
        m_oTables.Set(DYN_u23_link_value_i_recruit_scope, link, 1);
        ++link;
    }
}

void WorldGen_CGenerator::AddSponsor(int32_t key, const std::string& company, const std::string& shortName,
                                     int32_t country, int32_t fame, int32_t yearEnd, int32_t budget, int32_t budgetMin,
                                     int32_t budgetMax)
{
    m_oTables.SetText(DYN_sponsor_gene_sz_name, key, company);
    m_oTables.SetText(DYN_sponsor_gene_sz_shortname, key, shortName);
    m_oTables.SetText(DYN_sponsor_gene_sz_jersey, key, Lower(shortName));
    m_oTables.Set(DYN_sponsor_fkIDregion, key, country);
    m_oTables.Set(DYN_sponsor_fkIDfame, key, fame);
    m_oTables.Set(DYN_sponsor_value_i_year_end, key, yearEnd);
    m_oTables.Set(DYN_sponsor_value_i_year_max, key, m_rProfile.m_iStartYear + 4);
    m_oTables.Set(DYN_sponsor_value_i_budget, key, budget);
    m_oTables.Set(DYN_sponsor_value_i_budget_min, key, budgetMin);
    m_oTables.Set(DYN_sponsor_value_i_budget_max, key, budgetMax);
    m_oTables.SetText(DYN_sponsor_gene_sz_color, key, String_Printf("%06X", Draw(0, 0xFFFFFF)));
    m_oTables.SetFloat(DYN_sponsor_value_f_weight, key, 1.0);
    m_oTables.SetFloat(DYN_sponsor_value_f_pattern_stability, key, 0.5);
}

void WorldGen_CGenerator::GenerateStaff()
{
    const int32_t year = m_rProfile.m_iStartYear;
    auto staffOf = [&](int32_t team, int32_t coaches, int32_t physicians, int32_t scouts) {
        const int32_t country = m_mapTeamCountry[team];
        for (int32_t c = 0; c < coaches; ++c, ++m_iNextCoach)
        {
            const int32_t home = Chance(80) ? country : Pick(m_rProfile.m_vecCountries);
            const auto name = PersonName(CultureOfCountry(home));
            m_oTables.SetText(DYN_coach_gene_sz_firstname, m_iNextCoach, name.first);
            m_oTables.SetText(DYN_coach_gene_sz_lastname, m_iNextCoach, name.second);
            m_oTables.Set(DYN_coach_fkIDteam, m_iNextCoach, team);
            m_oTables.Set(DYN_coach_fkIDregion, m_iNextCoach, RegionOf(home));
            m_oTables.Set(DYN_coach_fkIDfame, m_iNextCoach, Draw(1, 4));
            m_oTables.Set(DYN_coach_value_i_salary, m_iNextCoach, Draw(40, 150) * 100);
            m_oTables.Set(DYN_coach_iYearEnd, m_iNextCoach, year + Draw(0, 2));
            m_oTables.Set(DYN_coach_value_i_style, m_iNextCoach, Draw(1, 3));
            m_oTables.Set(DYN_coach_value_i_level, m_iNextCoach, Draw(1, 5));
        }
        for (int32_t p = 0; p < physicians; ++p, ++m_iNextPhysician)
        {
            const int32_t home = Chance(80) ? country : Pick(m_rProfile.m_vecCountries);
            m_oTables.Set(DYN_physician_fkIDteam, m_iNextPhysician, team);
            m_oTables.Set(DYN_physician_fkIDfame, m_iNextPhysician, Draw(1, 4));
            m_oTables.Set(DYN_physician_fkIDregion, m_iNextPhysician, RegionOf(home));
            m_oTables.Set(DYN_physician_value_i_salary, m_iNextPhysician, Draw(30, 120) * 100);
            m_oTables.Set(DYN_physician_iYearEnd, m_iNextPhysician, year + Draw(0, 2));
            m_oTables.Set(DYN_physician_value_i_talent, m_iNextPhysician, Draw(1, 5));
        }
        for (int32_t s = 0; s < scouts; ++s, ++m_iNextScout)
        {
            const int32_t home = Chance(80) ? country : Pick(m_rProfile.m_vecCountries);
            m_oTables.SetText(DYN_scout_gene_sz_lastname, m_iNextScout, PersonName(CultureOfCountry(home)).second);
            m_oTables.Set(DYN_scout_fkIDteam, m_iNextScout, team);
            m_oTables.Set(DYN_scout_fkIDfame, m_iNextScout, Draw(1, 4));
            m_oTables.Set(DYN_scout_fkIDregion, m_iNextScout, RegionOf(home));
            m_oTables.Set(DYN_scout_value_i_salary, m_iNextScout, Draw(25, 90) * 100);
            m_oTables.Set(DYN_scout_iYearEnd, m_iNextScout, year + Draw(0, 2));
            m_oTables.Set(DYN_scout_value_i_level, m_iNextScout, Draw(1, 4));
            m_oTables.Set(DYN_scout_fkIDtype_rider, m_iNextScout, Draw(1, 7));
        }
    };
    for (const int32_t team : m_vecTeams)
        staffOf(team, 2, 1, 1);
    staffOf(FREE_TEAM, m_rProfile.m_iFreeCoaches, m_rProfile.m_iFreePhysicians, m_rProfile.m_iFreeScouts);
    // A career starts with every staff member free: the staff process hands them out (the draws
    // above stay as they were, so the rest of the world does too).
    const uint16_t staffTables[] = {DYN_coach, DYN_physician, DYN_scout};
    const uint16_t staffTeams[] = {DYN_coach_fkIDteam, DYN_physician_fkIDteam, DYN_scout_fkIDteam};
    const uint16_t staffYears[] = {DYN_coach_iYearEnd, DYN_physician_iYearEnd, DYN_scout_iYearEnd};
    for (size_t kind = 0; kind < std::size(staffTables); ++kind)
        for (const int32_t key : m_oTables.Keys(staffTables[kind]))
        {
            m_oTables.Set(staffTeams[kind], key, FREE_TEAM);
            m_oTables.Set(staffYears[kind], key, 0);
        }
}

bool WorldGen_CGenerator::TakesStaff(int32_t team)
{
    if (team == FREE_TEAM)
        return false;
    if (m_mapTeamDivision[team] != DEVELOPMENT_DIVISION)
        return true;
    // A development team linked to a first-division team (every one, when there is such a team).
    for (const int32_t other : m_vecTeams)
        if (m_mapTeamDivision[other] == 10)
            return false;
    return true;
}

// ---- Riders --------------------------------------------------------------------------------------

int32_t WorldGen_CGenerator::AddRider(int32_t team, int32_t division, int32_t index, int32_t minAge, int32_t maxAge)
{
    const int32_t key = m_iNextRider++;
    const int32_t year = m_rProfile.m_iStartYear;
    const int32_t type = index % 7 + 1;
    const int32_t teamCountry = m_mapTeamCountry[team];
    const int32_t country = Chance(80) ? teamCountry : Pick(m_rProfile.m_vecCountries);
    const auto name = PersonName(CultureOfCountry(country));
    const int32_t age = Draw(minAge, maxAge);

    m_oTables.SetText(DYN_cyclist_gene_sz_lastname, key, name.second);
    m_oTables.SetText(DYN_cyclist_gene_sz_firstname, key, name.first);
    m_oTables.SetText(DYN_cyclist_gene_sz_firstlastname, key, name.first + " " + name.second);
    m_oTables.SetText(DYN_cyclist_gene_sz_displayname, key, name.first + " " + name.second);
    m_mapRiderNames[key] = name.first + " " + name.second;
    m_oTables.Set(DYN_cyclist_fkIDteam, key, team);
    m_oTables.Set(DYN_cyclist_fkIDcontract, key, key);
    m_oTables.Set(DYN_cyclist_gene_i_birthdate, key, (year - age) * 10000 + Draw(1, 12) * 100 + Draw(1, 28));
    m_oTables.Set(DYN_cyclist_fkIDregion, key, RegionOf(country));
    m_oTables.Set(DYN_cyclist_fkIDcyclist_state, key, 3);
    m_oTables.Set(DYN_cyclist_fkIDtype_rider, key, type);
    m_oTables.Set(DYN_cyclist_iContract_fidelity, key, Draw(1, 5));
    m_oTables.Set(DYN_cyclist_fkIDcontract_preference_preset, key, Draw(1, 7));

    // Characteristics around the division's quality, shaped by the rider type; young riders
    // have more room to grow.
    const double quality = DivisionQuality(division) + DrawFloat(-0.08, 0.08);
    double weighted = 0.0;
    double weights = 0.0;
    for (const WorldGen_SCharacteristic& c : g_aWorldGen_Characteristics)
    {
        const double strength = c.m_adStrength[type - 1];
        const double unit = std::clamp(quality * (0.45 + 0.55 * strength) + DrawFloat(-0.05, 0.05), 0.0, 1.0);
        const int32_t value = std::clamp(50 + static_cast<int32_t>(std::lround(35.0 * unit)), 50, 85);
        const int32_t maximum = std::min(85, value + Draw(0, age <= 23 ? 10 : 3));
        m_oTables.Set(c.m_uValue, key, value);
        m_oTables.Set(c.m_uMaximum, key, maximum);
        m_oTables.Set(c.m_uCarac, key, value);
        m_oTables.Set(c.m_uPotential, key, maximum);
        weighted += strength * value;
        weights += strength;
    }
    const double rating = weighted / weights;
    const int32_t level = std::clamp(1 + static_cast<int32_t>((rating - 50.0) / 4.0), 1, 8);
    const double popularity = std::clamp((rating - 50.0) * 2.5 + DrawFloat(-5.0, 5.0), 0.0, 100.0);
    m_oTables.SetFloat(DYN_cyclist_value_f_rating, key, std::round(rating * 100.0) / 100.0);
    m_oTables.Set(DYN_cyclist_value_i_level, key, level);
    m_oTables.SetFloat(DYN_cyclist_value_f_popularity, key, std::round(popularity * 10.0) / 10.0);
    m_oTables.SetFloat(DYN_cyclist_value_f_popularity_max, key, std::min(100.0, std::round(popularity * 10.0) / 10.0 + 10.0));
    m_oTables.SetFloat(DYN_cyclist_value_f_carac_average, key, std::round(rating * 100.0) / 100.0);

    // Up to three favourite races.
    std::vector<int32_t> favourites;
    const int32_t numFavourites = m_vecRaceKeys.empty() ? 0 : Draw(0, 3);
    for (int32_t f = 0; f < numFavourites; ++f)
    {
        const int32_t race = Pick(m_vecRaceKeys);
        if (std::find(favourites.begin(), favourites.end(), race) == favourites.end())
            favourites.push_back(race);
    }
    m_oTables.SetList(DYN_cyclist_gene_ilist_fkIDrace, key, favourites);

    // One active contract, keyed like the rider; about 30 % end this year. Salaries are monthly
    // and whole thousands, so a squad's sum stays exact in the float balance far beyond 2^24. The
    // oldest riders retire at the end of the year, so their contracts end with it.
    const bool retiring = age >= 37;
    int32_t yearEnd = Chance(30) ? year : year + Draw(1, 3);
    if (retiring || team == FREE_TEAM)
        yearEnd = year;
    m_oTables.Set(DYN_cyclist_value_b_retiring, key, retiring ? 1 : 0);
    m_oTables.Set(DYN_contract_cyclist_fkIDcyclist, key, key);
    m_oTables.Set(DYN_contract_cyclist_fkIDteam, key, team);
    m_oTables.Set(DYN_contract_cyclist_value_i_salary, key,
                  team == FREE_TEAM ? 0 : MonthlySalary(rating));
    m_oTables.Set(DYN_contract_cyclist_value_b_active, key, 1);
    m_oTables.Set(DYN_contract_cyclist_iYearBegin, key, year - Draw(0, 2));
    m_oTables.Set(DYN_contract_cyclist_iYearEnd, key, yearEnd);
    m_oTables.Set(DYN_contract_cyclist_fkIDteam_previous, key, team);
    return key;
}

// A rider's monthly salary from his rating: 2 000 to 55 000, in whole thousands.
int32_t WorldGen_CGenerator::MonthlySalary(double _dRating)
{
    const double annualThousands = 20.0 + (_dRating - 45.0) * (_dRating - 45.0) * 0.4;
    return std::max<int32_t>(2, static_cast<int32_t>(std::lround(annualThousands / 12.0))) * 1000;
}

// A team's yearly budget need as the sponsors count it when a career starts: the monthly wages
// with 5 % to spare, in whole thousands, for twelve months.
int64_t WorldGen_CGenerator::AnnualBudgetNeed(int64_t _iMonthlyWages)
{
    return static_cast<int64_t>(static_cast<double>(_iMonthlyWages) * 1.05f) / 1000 * 1000 * 12;
}

// Every team's sponsor pays its wages: the riders' and the staff's (any team may be the
// player's, whose staff the need counts too; the staff start free, so a team that takes staff
// counts the most the staff process's salaries can come to). A squad whose need passes the largest budget a
// sponsor may pay has its salaries lowered until it fits; the sponsor's upper bound is raised to
// the need where it is below, and its budget is the need within its bounds.
void WorldGen_CGenerator::CoverTeamWages()
{
    std::map<int32_t, int64_t> staff;
    struct SStaffTable
    {
        uint16_t m_uTable, m_uTeam, m_uSalary;
    };
    static constexpr SStaffTable s_aStaff[] = {{DYN_coach, DYN_coach_fkIDteam, DYN_coach_value_i_salary},
                                               {DYN_physician, DYN_physician_fkIDteam, DYN_physician_value_i_salary},
                                               {DYN_scout, DYN_scout_fkIDteam, DYN_scout_value_i_salary}};
    for (const SStaffTable& table : s_aStaff)
        for (const int32_t key : m_oTables.Keys(table.m_uTable))
            staff[m_oTables.Get(table.m_uTeam, key)] += m_oTables.Get(table.m_uSalary, key);
    // The staff a team receives when the career starts, at the most it can cost.
    for (const int32_t team : m_vecTeams)
        if (TakesStaff(team))
            staff[team] += STAFF_WAGES_AT_START;
    std::map<int32_t, std::vector<int32_t>> contracts;
    for (const int32_t contract : m_oTables.Keys(DYN_contract_cyclist))
        contracts[m_oTables.Get(DYN_contract_cyclist_fkIDteam, contract)].push_back(contract);
    const auto wagesOf = [&](int32_t team) {
        int64_t wages = staff[team];
        for (const int32_t contract : contracts[team])
            wages += m_oTables.Get(DYN_contract_cyclist_value_i_salary, contract);
        return wages;
    };
    for (const int32_t team : m_vecTeams)
    {
        const int32_t sponsor = m_oTables.Get(DYN_team_fkIDsponsor, team);
        if (sponsor <= 0)
            continue;
        int64_t need = AnnualBudgetNeed(wagesOf(team));
        while (need > SPONSOR_BUDGET_MAX)
        {
            const double factor = static_cast<double>(SPONSOR_BUDGET_MAX) / static_cast<double>(need);
            for (const int32_t contract : contracts[team])
            {
                const int32_t salary = m_oTables.Get(DYN_contract_cyclist_value_i_salary, contract);
                m_oTables.Set(DYN_contract_cyclist_value_i_salary, contract,
                              std::max(1000, static_cast<int32_t>(salary * factor) / 1000 * 1000));
            }
            const int64_t lowered = AnnualBudgetNeed(wagesOf(team));
            if (lowered >= need)
                break;
            need = lowered;
        }
        const int64_t low = m_oTables.Get(DYN_sponsor_value_i_budget_min, sponsor);
        int64_t high = m_oTables.Get(DYN_sponsor_value_i_budget_max, sponsor);
        if (need > high)
            m_oTables.Set(DYN_sponsor_value_i_budget_max, sponsor, static_cast<int32_t>(high = std::min(need, SPONSOR_BUDGET_MAX)));
        m_oTables.Set(DYN_sponsor_value_i_budget, sponsor, static_cast<int32_t>(std::max(low, std::min(high, need))));
    }
}

void WorldGen_CGenerator::GenerateRiders()
{
    for (const int32_t team : m_vecTeams)
    {
        const int32_t division = m_mapTeamDivision[team];
        int32_t riders = 0;
        for (const WorldGen_SDivision& d : m_rProfile.m_vecDivisions)
            if (d.m_iDivision == division)
                riders = d.m_iRiders;
        if (division == DEVELOPMENT_DIVISION)
            riders = m_rProfile.m_iDevelopmentRiders;
        double sum = 0.0;
        for (int32_t r = 0; r < riders; ++r)
        {
            const int32_t rider = division == DEVELOPMENT_DIVISION ? AddRider(team, division, r, 19, 22)
                                                                    : AddRider(team, division, r, 20, 37);
            sum += m_oTables.Get(DYN_cyclist_value_i_level, rider);
        }
        m_oTables.SetFloat(DYN_team_value_f_squad_value, team, riders ? std::round(sum * 100.0 / riders) / 100.0 : 0.0);
        m_oTables.SetFloat(DYN_team_value_f_level, team, riders ? std::round(sum * 100.0 / riders) / 100.0 : 0.0);
    }
    for (int32_t r = 0; r < m_rProfile.m_iFreeRiders; ++r)
        AddRider(FREE_TEAM, FREE_DIVISION, r, 20, 34);
}

// ---- Races and stages ----------------------------------------------------------------------------

void WorldGen_CGenerator::AddRace(const WorldGen_SRace& race, const std::string& name)
{
    const int32_t year = m_rProfile.m_iStartYear;
    const int32_t country = race.m_iCountry ? race.m_iCountry : Pick(m_rProfile.m_vecCountries);
    std::string prefix;
    for (const char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            prefix += c;
    const std::string variant = std::to_string(year);

    double prestige = 40.0;
    switch (race.m_iClass)
    {
    case 1:
        prestige = 90.0;
        break;
    case 2:
    case 3:
        prestige = 75.0;
        break;
    case 20:
    case 21:
        prestige = 85.0;
        break;
    default:
        prestige = race.m_iClass <= 8 ? 60.0 : 45.0;
    }
    const int32_t k = race.m_iKey;
    m_oTables.SetText(STA_race_gene_sz_race_name, k, name);
    // The organisers' address, the sender of the race's news (rider invitations, fees).
    m_oTables.SetText(STA_race_gene_sz_sender, k, "organisers@race" + std::to_string(k) + ".example");
    m_oTables.SetText(STA_race_gene_sz_stage_file, k, prefix);
    m_oTables.Set(STA_race_fkIDcountry, k, country);
    m_oTables.Set(STA_race_fkIDUCI_class, k, race.m_iClass);
    m_oTables.Set(STA_race_fkIDfirst_stage, k, k + 1000);
    m_oTables.Set(STA_race_fkIDlast_stage, k, k + 1000 * race.m_iStages);
    m_oTables.SetFloat(STA_race_value_f_prestige, k, prestige);
    m_oTables.Set(STA_race_gene_i_number_stages, k, race.m_iStages);
    m_oTables.SetFloat(STA_race_gene_f_invitation_probability, k, 0.5);
    m_oTables.Set(STA_race_fkIDtype_tour, k, race.m_iTourType);
    m_oTables.SetText(STA_race_gene_sz_variant, k, variant);
    m_oTables.Set(STA_race_gene_b_active, k, 1);
    m_oTables.Set(STA_race_value_i_offsetLeapYear, k, race.m_iLeapOffset);
    m_oTables.Set(STA_race_gene_b_national_tour, k, race.m_iStages > 1 && race.m_iClass >= 10 ? 1 : 0);
    m_oTables.SetText(STA_race_gene_sz_classification_xml, k, "defaut.xml");
    m_oTables.Set(STA_race_value_i_level, k, static_cast<int32_t>(prestige / 20.0));
    if (race.m_iClass != 30)
        m_vecRaceKeys.push_back(k);

    // One stage a day from the first date; time trials open and close a long stage race, a team
    // time trial comes early in the grand tours.
    const int64_t first = Timer_CTime::MakeDate(year, race.m_iMonth, race.m_iDay);
    for (int32_t n = 1; n <= race.m_iStages; ++n)
    {
        const Timer_CTime date(first + static_cast<int64_t>(n - 1) * 86400);
        if (date.GetYear() != year)
            throw std::runtime_error(String_Printf("worldgen: race %d runs past the end of the year", k));
        WorldGen_SStage stage;
        stage.m_iKey = k + 1000 * n;
        stage.m_iRace = k;
        stage.m_iNumber = n;
        stage.m_iMonth = date.GetMonth();
        stage.m_iDay = date.GetDay();
        stage.m_sFile = race.m_iStages > 1 ? String_Printf("%s_%02d_%s", prefix.c_str(), n, variant.c_str())
                                           : prefix + "_" + variant;
        stage.m_iStages = race.m_iStages;
        stage.m_sName = race.m_iStages > 1 ? String_Printf("%s - Stage %d", name.c_str(), n) : name;
        stage.m_iCountry = country;
        stage.m_iRegion = RegionOf(country);
        const std::string& terrain = race.m_sTerrain;
        if (terrain == "flat")
            stage.m_iProfile = 0;
        else if (terrain == "hill")
            stage.m_iProfile = 1;
        else if (terrain == "mountain")
            stage.m_iProfile = Chance(70) ? 2 : 1;
        else if (terrain == "cobble")
            stage.m_iProfile = Chance(50) ? 3 : 4;
        else
            stage.m_iProfile = Draw(0, 2);
        if (race.m_iStages >= 6 && (n == 1 || n == race.m_iStages - 1))
            stage.m_iType = 2;
        else if (race.m_iStages >= 15 && n == 3)
            stage.m_iType = 3;
        else if (race.m_iClass == m_rProfile.m_stNationals.m_iTimeTrialClass && race.m_iStages == 1 &&
                 m_rProfile.m_stNationals.m_iFirstKey)
            stage.m_iType = 2;
        stage.m_iLength = stage.m_iType == 1 ? Draw(140, 230) * 1000 : Draw(8, 45) * 1000;
        if (race.m_iStages >= 6 && n == 1)
            stage.m_iLength = Draw(5, 9) * 1000; // prologue
        PlanRoute(stage);

        m_oTables.Set(STA_stage_fkIDrace, stage.m_iKey, k);
        m_oTables.Set(STA_stage_gene_i_day, stage.m_iKey, stage.m_iDay);
        m_oTables.Set(STA_stage_gene_i_month, stage.m_iKey, stage.m_iMonth);
        m_oTables.Set(STA_stage_value_i_date, stage.m_iKey, Timer_CTime::ToCell(date.GetTime()));
        m_oTables.Set(STA_stage_gene_i_stage_number, stage.m_iKey, n);
        m_oTables.Set(STA_stage_gene_b_selected, stage.m_iKey, race.m_iClass == 30 ? 0 : 1);
        m_oTables.SetText(STA_stage_gene_sz_file, stage.m_iKey, stage.m_sFile);
        m_oTables.SetText(STA_stage_gene_sz_filename, stage.m_iKey, stage.m_sFile);
        m_oTables.Set(STA_stage_gene_b_active, stage.m_iKey, 1);
        // Track meetings get stage data too: every race of the static data is scored (season
        // programmes), although a track stage is never selected for a road race.
        m_vecStages.push_back(stage);
    }
}

void WorldGen_CGenerator::PlanRoute(WorldGen_SStage& stage)
{
    const int32_t length = stage.m_iLength;
    stage.m_iBaseAltitude = Draw(2, 40) * 10;
    if (stage.m_iType != 1)
    {
        // Time trials: one time check halfway; a hilly one climbs a little.
        stage.m_iSprint = length / 2;
        if (stage.m_iProfile == 1 || stage.m_iProfile == 2)
            stage.m_vecClimbs.push_back({length * 3 / 4, length / 5, Draw(80, 250), 5});
        return;
    }
    stage.m_iSprint = length * Draw(35, 55) / 100;
    // Climbs by profile: hills have a few short ones, mountains long ones and often a summit
    // finish; flat and cobbled stages a small one at most.
    int32_t climbs = 0;
    int32_t category = 5;
    switch (stage.m_iProfile)
    {
    case 1:
    case 4:
        climbs = Draw(2, 4);
        category = 4;
        break;
    case 2:
        climbs = Draw(2, 4);
        category = 1;
        stage.m_bMountainFinish = Chance(50);
        break;
    default:
        climbs = Draw(0, 1);
        break;
    }
    for (int32_t c = 0; c < climbs; ++c)
    {
        const bool last = c == climbs - 1;
        WorldGen_SClimb climb;
        climb.m_iCategory = std::clamp(category + Draw(0, 2), 1, 5);
        climb.m_iLength = (climb.m_iCategory <= 2 ? Draw(8, 16) : Draw(2, 6)) * 1000;
        climb.m_iHeight = climb.m_iLength * (climb.m_iCategory <= 2 ? Draw(6, 9) : Draw(4, 7)) / 100;
        climb.m_iTop = last && stage.m_bMountainFinish ? length
                                                       : length * (20 + 60 * (c + 1) / (climbs + 1)) / 100;
        stage.m_vecClimbs.push_back(climb);
    }
    if (stage.m_iProfile == 3 || stage.m_iProfile == 4)
    {
        const int32_t sectors = Draw(3, 6);
        for (int32_t c = 0; c < sectors; ++c)
        {
            const int32_t start = length * (50 + 45 * c / sectors) / 100;
            stage.m_vecCobbles.push_back({start, start + Draw(10, 30) * 100, Draw(1, 4)});
        }
    }
}

void WorldGen_CGenerator::GenerateRaces()
{
    for (const WorldGen_SRace& race : m_rProfile.m_vecRaces)
    {
        const WorldGen_SCulture& culture = m_rSources.m_stNames.m_vecCultures[static_cast<size_t>(Draw(
            0, static_cast<int32_t>(m_rSources.m_stNames.m_vecCultures.size()) - 1))];
        const std::string place = PlaceName(culture);
        std::string name;
        if (race.m_iClass == 20)
            name = "World Road Championship";
        else if (race.m_iClass == 21)
            name = "World Time Trial Championship";
        else if (race.m_iClass == 30)
            name = place + " Track Meeting";
        else if (race.m_iStages >= 15)
            name = "Grand Tour of " + place;
        else if (race.m_iStages > 1)
            name = race.m_iClass == 13 ? place + " Tour of Hope" : "Tour of " + place;
        else if (race.m_sTerrain == "cobble")
            name = place + " Cobbles";
        else
            name = Chance(50) ? place + " Classic" : "Grand Prix of " + place;
        AddRace(race, name);
    }
    // National championships: a time trial and a road race per country.
    const WorldGen_SNationals& nationals = m_rProfile.m_stNationals;
    if (nationals.m_iFirstKey)
    {
        int32_t key = nationals.m_iFirstKey;
        for (const int32_t country : m_rProfile.m_vecCountries)
        {
            const std::string& name = m_mapCountryName[country];
            WorldGen_SRace race;
            race.m_iTourType = 15;
            race.m_iStages = 1;
            race.m_iMonth = nationals.m_iMonth;
            race.m_iCountry = country;
            race.m_sTerrain = "flat";
            race.m_iKey = key++;
            race.m_iClass = nationals.m_iTimeTrialClass;
            race.m_iDay = nationals.m_iTimeTrialDay;
            AddRace(race, name + " Time Trial Championship");
            race.m_iKey = key++;
            race.m_iClass = nationals.m_iRoadClass;
            race.m_iDay = nationals.m_iRoadDay;
            race.m_sTerrain = "hill";
            AddRace(race, name + " Road Championship");
        }
    }
    std::sort(m_vecRaceKeys.begin(), m_vecRaceKeys.end());
    std::sort(m_vecStages.begin(), m_vecStages.end(),
              [](const WorldGen_SStage& a, const WorldGen_SStage& b) { return a.m_iKey < b.m_iKey; });
}
