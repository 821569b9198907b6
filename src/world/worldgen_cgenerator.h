#pragma once
// The season world generator. From the sources of data/world/ (a profile, the syllable tables, the
// text-id list, the default options) it builds a complete fictional career world:
//
//   Database/OfficialRelease.wdb   the career database: places, teams, riders, contracts, staff,
//                                  sponsors, equipment, races and stages, and every static table
//                                  the season processes and the database check read
//   Database/Local.wdb             language, localised texts (LOC), the "Guest" profile, the
//                                  difficulty rows, race orders and the young riders' name lists
//   Database/Users.wdb             the "Guest" user
//   Xml/...                        the default options, the language edition file, the seven
//                                  rider-type characteristic files, the sprint bonus rules, the
//                                  parameter libraries of the quick simulation
//   QZ_Stages/...                  the stage data file of every stage (worldgen_stages.h)
//
// Every draw comes from the generator's own seeded twister (never the game's shared generator,
// never the clock), and every table and row is written in key order, so one profile and seed give
// byte-identical files and another seed another world.
//
// Keys the game relies on: countries as the profile lists them (below 200), regions from 200,
// team 119 "-" holding the free riders and staff, divisions 10/11/12 and 20 (development), race
// keys below 1000 with stage keys race + 1000 x stage number, one day per stage.
#include "database/dbs_cschematables.h"
#include "world/worldgen_sources.h"

#include "foundation/random_cgenerator.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// One stage as the generator laid it out; the stage data files are built from these plans
// without further draws.
struct WorldGen_SClimb
{
    int32_t m_iTop = 0;        // metres from the start
    int32_t m_iLength = 0;     // metres
    int32_t m_iHeight = 0;     // metres climbed
    int32_t m_iCategory = 5;   // 1 hors catégorie, 2..5 categories 1..4
};

struct WorldGen_SCobbles
{
    int32_t m_iStart = 0;      // metres from the start
    int32_t m_iEnd = 0;
    int32_t m_iDifficulty = 3; // 1..4
};

struct WorldGen_SStage
{
    int32_t m_iKey = 0;
    int32_t m_iRace = 0;
    int32_t m_iNumber = 0;
    int32_t m_iStages = 1;     // stages of the race
    int32_t m_iMonth = 0;
    int32_t m_iDay = 0;
    std::string m_sFile;       // stage file name without extension: <prefix>[_NN]_<variant>
    std::string m_sName;       // shown by the game
    int32_t m_iType = 1;       // 1 road, 2 individual time trial, 3 team time trial
    int32_t m_iProfile = 0;    // 0 flat, 1 hill, 2 mountain, 3 cobble flat, 4 cobble hill
    int32_t m_iLength = 0;     // metres
    int32_t m_iCountry = 0;
    int32_t m_iRegion = 0;
    int32_t m_iBaseAltitude = 0;     // metres at the start
    int32_t m_iSprint = 0;           // intermediate sprint (or time check), metres; 0: none
    bool m_bMountainFinish = false;  // the last climb ends at the finish
    std::vector<WorldGen_SClimb> m_vecClimbs;   // in route order
    std::vector<WorldGen_SCobbles> m_vecCobbles;
};

class WorldGen_CGenerator
{
public:
    static constexpr int32_t FREE_TEAM = 119;           // the team "-"
    // The largest yearly budget a sponsor may pay.
    static constexpr int64_t SPONSOR_BUDGET_MAX = 14400000;
    // A rider's monthly salary from his rating; a team's yearly budget need as the sponsors
    // count it when a career starts (monthly wages + 5 %, whole thousands, twelve months).
    static int32_t MonthlySalary(double _dRating);
    static int64_t AnnualBudgetNeed(int64_t _iMonthlyWages);
    // The most the staff a team receives at a career's start can earn a month (two coaches of
    // 30 000, a physician of 8 000 and a scout of 20 900 by the staff process's salary rules).
    static constexpr int64_t STAFF_WAGES_AT_START = 2 * 30000 + 8000 + 20900;
    static constexpr int32_t FREE_DIVISION = 99;        // division of the team "-" (ours)
    static constexpr int32_t DEVELOPMENT_DIVISION = 20;
    static constexpr int32_t FIRST_REGION = 201;         // sponsor regions up to 200 are countries
    static constexpr int32_t FIRST_GENERATED_TEXT = 40000;
    static constexpr int32_t LANGUAGE_ENGLISH = 21;
    // Appended to the signed rider text of the signature row 24 of STA_UCI_class.
    static constexpr const char* SIGNATURE_MARKER = "OFFICIAL";

    explicit WorldGen_CGenerator(const WorldGen_SSources& sources);
    ~WorldGen_CGenerator();
    WorldGen_CGenerator(const WorldGen_CGenerator&) = delete;
    WorldGen_CGenerator& operator=(const WorldGen_CGenerator&) = delete;

    // Builds the whole world (once).
    void Generate();

    const DBS_CSchemaTables& GetTables() const { return m_oTables; }
    const std::vector<WorldGen_SStage>& GetStages() const { return m_vecStages; }
    const std::map<int32_t, std::pair<std::string, std::string>>& GetTexts() const { return m_mapTexts; }

    // The three databases in the database text form (the header comment names profile and seed).
    std::string WorldText() const;
    std::string LocalText() const;
    std::string UsersText() const;
    // Table ids of each database.
    static const std::set<int32_t>& LocalTables();
    static const std::set<int32_t>& UsersTables();
    std::set<int32_t> WorldTables() const;

    // The other files, by path relative to the world folder ('/' separators): XML files.
    std::map<std::string, std::string> XmlFiles() const;

    // Names of the seven rider types (keys 1..7), which name their characteristic files.
    static const std::vector<std::string>& RiderTypeNames();

private:
    // Draws (all from m_oRandom).
    int32_t Draw(int32_t low, int32_t high);
    double DrawFloat(double low, double high);
    bool Chance(int32_t percent);
    template <class T> const T& Pick(const std::vector<T>& list) { return list[Draw(0, static_cast<int32_t>(list.size()) - 1)]; }

    // Names.
    const WorldGen_SCulture& CultureOfCountry(int32_t country) const;
    std::string PlaceName(const WorldGen_SCulture& culture);
    std::pair<std::string, std::string> PersonName(const WorldGen_SCulture& culture);
    std::string CompanyName();
    std::string ShortCode(const std::string& name, std::set<std::string>& used);

    // Texts.
    int32_t AddText(const std::string& constant, const std::string& text);

    // Steps, in generation order.
    void GeneratePlaces();
    void GenerateTeams();
    void GenerateStaff();
    void GenerateRiders();
    // Every team's sponsor budget covers its riders' wages with a tenth to spare.
    void CoverTeamWages();
    void GenerateRaces();
    void GenerateStatics();
    void GenerateMorale();
    void GenerateInjuriesAndTraining();
    void GenerateEquipment();
    void GenerateCareerRows();
    void GenerateResultRows();
    void GenerateLocal();
    void GenerateReserveSponsors();
    void GenerateStaffPool();
    // Whether the staff process gives the team staff (not the free team, not a linked U23 team).
    bool TakesStaff(int32_t team);
    void GenerateYoungRiderNames();
    void GenerateUsers();
    void SignRiders();

    // Pieces.
    int32_t AddRider(int32_t team, int32_t division, int32_t index, int32_t minAge, int32_t maxAge);
    void AddRace(const WorldGen_SRace& race, const std::string& name);
    void PlanRoute(WorldGen_SStage& stage);
    int32_t RegionOf(int32_t country);
    void AddSponsor(int32_t key, const std::string& company, const std::string& shortName, int32_t country,
                    int32_t fame, int32_t yearEnd, int32_t budget, int32_t budgetMin, int32_t budgetMax);

    const WorldGen_SSources& m_rSources;
    const WorldGen_SProfile& m_rProfile;
    std::unique_ptr<Random_CMersenneTwister> m_poRandom;
    DBS_CSchemaTables m_oTables;
    bool m_bGenerated = false;

    std::map<int32_t, int32_t> m_mapCountryIndex;              // country key -> index in the profile
    std::map<int32_t, std::vector<int32_t>> m_mapRegions;      // country key -> its regions
    std::map<int32_t, std::string> m_mapCountryName;
    std::vector<int32_t> m_vecTeams;                            // every team but 119, key order
    std::map<int32_t, int32_t> m_mapTeamCountry;
    std::map<int32_t, int32_t> m_mapTeamDivision;
    std::vector<WorldGen_SStage> m_vecStages;
    std::vector<int32_t> m_vecRaceKeys;                         // races with stages, key order
    std::map<int32_t, std::pair<std::string, std::string>> m_mapTexts; // id -> constant, text
    int32_t m_iNextText = FIRST_GENERATED_TEXT;
    std::set<std::string> m_setUsedNames;                       // places, companies, riders
    std::set<std::string> m_setUsedCodes;
    int32_t m_iNextCoach = 1;
    int32_t m_iNextPhysician = 1;
    int32_t m_iNextScout = 1;
    int32_t m_iNextRider = 1;
    std::map<int32_t, std::string> m_mapRiderNames;              // rider -> display name
};

// The 37 parameter libraries of the quick simulation, by path ("Xml/Simu/<kind>_<library>.xml").
std::map<std::string, std::string> WorldGen_SimuFiles();

// Writes the world into a folder: the three databases through the database writer, each with its
// text dump ("<name>.dump.txt", read back from the written file), the XML files and the stage
// data files (worldgen_stages.h). False with a
// message in error when a file cannot be built or written.
bool WorldGen_WriteWorld(const WorldGen_CGenerator& generator, const std::string& folder, std::string& error);
