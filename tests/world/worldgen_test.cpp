// The generated worlds ("season" and "mini"): the database check passes on both, the invariants
// the season processes rely on hold, and generation is deterministic.
#include "world_test_support.h"

#include "database/databasecheck.h"
#include "database/dbs_constants.h"
#include "database/dbs_ctable.h"
#include "database/dbs_schema.h"
#include "foundation/md5context.h"
#include "foundation/strings.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

using worldtest::Shared;

namespace
{
class WorldProfileTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override { twktest::ResetFoundationState(); }
    void TearDown() override { twktest::ResetFoundationState(); }
    const worldtest::World& World() const { return Shared(GetParam()); }
    DBS_CDatabase* Database() const { return World().database.get(); }
};

// Keys of a table in row order.
std::vector<int32_t> KeysOf(DBS_CDatabase* database, uint16_t column)
{
    DatabaseCheck_CColumn reader(database, column);
    std::vector<int32_t> keys;
    for (int32_t row = 0; row < reader.GetNumRows(); ++row)
        keys.push_back(reader.GetKey(row, EROW_Index));
    return keys;
}

TEST_P(WorldProfileTest, DatabaseCheckWritesNoRuleLine)
{
    twktest::CapturedLog log;
    DatabaseCheck check;
    check.SetDatabase(Database());
    EXPECT_TRUE(check.CheckDatabase());
    std::vector<std::string> messages;
    for (const std::string& line : log.Lines())
    {
        const size_t stamp = line.find("12:34:56 | ");
        if (stamp != std::string::npos)
            messages.push_back(line.substr(stamp + 11));
    }
    ASSERT_GE(messages.size(), 2u) << log.Text();
    // Only the frame: no rule wrote a line.
    const auto begin = std::find(messages.begin(), messages.end(), "<CheckDatabase>");
    ASSERT_NE(messages.end(), begin) << log.Text();
    ASSERT_NE(messages.end(), begin + 1);
    EXPECT_EQ("</CheckDatabase>", *(begin + 1)) << log.Text();
    EXPECT_EQ(std::string::npos, log.Text().find("ASSERT")) << log.Text();
}

TEST_P(WorldProfileTest, EveryRegionHasACountryAndEveryCountryANationalTeamAndAClimate)
{
    DBS_CDatabase* db = Database();
    DatabaseCheck_CColumn regionCountry(db, STA_region_fkIDcountry);
    DatabaseCheck_CColumn countryTeam(db, STA_country_fkIDnational_team);
    DatabaseCheck_CColumn countryClimate(db, STA_country_fkIDclimat);
    DatabaseCheck_CColumn nationalTeam(db, DYN_national_team_gene_sz_name);
    DatabaseCheck_CColumn climate(db, STA_climat_gene_sz_name);
    ASSERT_GT(regionCountry.GetNumRows(), 0);
    for (const int32_t region : KeysOf(db, STA_region_fkIDcountry))
    {
        SCOPED_TRACE(region);
        EXPECT_GE(region, WorldGen_CGenerator::FIRST_REGION);
        EXPECT_TRUE(countryTeam.IsKey(regionCountry.iGet(EROW_Key, region)));
    }
    const std::vector<int32_t> countries = KeysOf(db, STA_country_fkIDnational_team);
    EXPECT_EQ(World().sources.m_stProfile.m_vecCountries.size(), countries.size());
    for (const int32_t country : countries)
    {
        SCOPED_TRACE(country);
        EXPECT_LT(country, WorldGen_CGenerator::FIRST_REGION);
        EXPECT_TRUE(nationalTeam.IsKey(countryTeam.iGet(EROW_Key, country)));
        EXPECT_TRUE(climate.IsKey(countryClimate.iGet(EROW_Key, country)));
        EXPECT_NE(-1, regionCountry.iFind(country)) << "country without a region";
    }
}

TEST_P(WorldProfileTest, EveryRiderHasExactlyOneActiveContractWithItsTeam)
{
    DBS_CDatabase* db = Database();
    DatabaseCheck_CColumn riderTeam(db, DYN_cyclist_fkIDteam);
    DatabaseCheck_CColumn riderContract(db, DYN_cyclist_fkIDcontract);
    DatabaseCheck_CColumn contractRider(db, DYN_contract_cyclist_fkIDcyclist);
    DatabaseCheck_CColumn contractTeam(db, DYN_contract_cyclist_fkIDteam);
    DatabaseCheck_CColumn contractActive(db, DYN_contract_cyclist_value_b_active);
    std::map<int32_t, int32_t> activeContracts;
    for (const int32_t contract : KeysOf(db, DYN_contract_cyclist_fkIDcyclist))
    {
        const int32_t rider = contractRider.iGet(EROW_Key, contract);
        if (contractActive.iGet(EROW_Key, contract) == 0)
            continue;
        ++activeContracts[rider];
        EXPECT_EQ(riderTeam.iGet(EROW_Key, rider), contractTeam.iGet(EROW_Key, contract)) << "contract " << contract;
    }
    const std::vector<int32_t> riders = KeysOf(db, DYN_cyclist_fkIDteam);
    ASSERT_FALSE(riders.empty());
    for (const int32_t rider : riders)
    {
        SCOPED_TRACE(rider);
        EXPECT_EQ(1, activeContracts[rider]);
        EXPECT_EQ(rider, contractRider.iGet(EROW_Key, riderContract.iGet(EROW_Key, rider)));
    }
}

TEST_P(WorldProfileTest, StagesRunOneADayInNumberOrder)
{
    DBS_CDatabase* db = Database();
    DatabaseCheck_CColumn stageRace(db, STA_stage_fkIDrace);
    DatabaseCheck_CColumn number(db, STA_stage_gene_i_stage_number);
    DatabaseCheck_CColumn month(db, STA_stage_gene_i_month);
    DatabaseCheck_CColumn day(db, STA_stage_gene_i_day);
    DatabaseCheck_CColumn raceStages(db, STA_race_gene_i_number_stages);
    std::map<int32_t, std::map<int32_t, int32_t>> dayToNumber; // race -> month*100+day -> number
    for (const int32_t stage : KeysOf(db, STA_stage_fkIDrace))
    {
        const int32_t race = stageRace.iGet(EROW_Key, stage);
        const int32_t date = month.iGet(EROW_Key, stage) * 100 + day.iGet(EROW_Key, stage);
        EXPECT_TRUE(dayToNumber[race].emplace(date, number.iGet(EROW_Key, stage)).second)
            << "race " << race << " has two stages on " << date;
        EXPECT_EQ(race + 1000 * number.iGet(EROW_Key, stage), stage);
    }
    for (const auto& [race, stages] : dayToNumber)
    {
        SCOPED_TRACE(race);
        EXPECT_EQ(raceStages.iGet(EROW_Key, race), static_cast<int32_t>(stages.size()));
        int32_t expected = 1;
        for (const auto& [date, n] : stages)
            EXPECT_EQ(expected++, n) << "stage numbers follow date order";
    }
}

TEST_P(WorldProfileTest, EveryStoredTextIdHasAText)
{
    const worldtest::World& world = World();
    DatabaseCheck_CColumn loc(world.local.get(), STA_LOC_gene_sz_text);
    ASSERT_GT(loc.GetNumRows(), 0);
    // The ids of the code list.
    for (const WorldGen_STextId& text : world.sources.m_vecTexts)
        EXPECT_FALSE(loc.szGet(EROW_Key, text.m_iId).empty()) << text.m_iId;
    // Every id a text column of the world holds ("fkIDloc..." and "..._loc_..." columns).
    int32_t columns = 0;
    int32_t ids = 0;
    for (const DBS_SSchemaEntry& entry : g_aDBS_SchemaEntries)
    {
        const std::string name = entry.m_szName;
        if (entry.m_bAlias || entry.m_eKind != DBS_ESchemaKind::Column || name.rfind("STA_LOC_", 0) == 0 ||
            (name.find("fkIDloc") == std::string::npos && name.find("_loc_") == std::string::npos))
            continue;
        const uint16_t id = static_cast<uint16_t>(entry.m_iValue);
        DatabaseCheck_CColumn column(world.database.get(), id);
        if (!column.Exists())
            continue;
        ++columns;
        for (int32_t row = 0; row < column.GetNumRows(); ++row)
        {
            std::vector<int32_t> values;
            if (entry.m_eDataType == EDATATYPE_ListInt)
                for (int32_t e = 0; e < column.GetListSize(EROW_Index, row); ++e)
                    values.push_back(column.iListGet(EROW_Index, row, e));
            else
                values.push_back(column.iGet(EROW_Index, row));
            for (const int32_t value : values)
            {
                if (value == 0)
                    continue;
                ++ids;
                EXPECT_TRUE(loc.IsKey(value)) << name << " row " << row << " holds " << value;
            }
        }
    }
    EXPECT_GT(columns, 5);
    EXPECT_GT(ids, 600);
}

TEST_P(WorldProfileTest, FixedKeysAndCounts)
{
    DBS_CDatabase* db = Database();
    DatabaseCheck_CColumn teamName(db, DYN_team_gene_sz_name);
    EXPECT_EQ("-", teamName.szGet(EROW_Key, WorldGen_CGenerator::FREE_TEAM));
    EXPECT_EQ(7, db->FindTable(STA_type_rider)->GetNumRows());
    EXPECT_EQ(4, db->FindTable(STA_fame)->GetNumRows());
    EXPECT_EQ(7, db->FindTable(INF_contract_preference_preset)->GetNumRows());
    EXPECT_EQ(101, db->FindTable(STA_impact_moral)->GetNumRows());
    EXPECT_EQ(25, db->FindTable(STA_trigger_moral)->GetNumRows());
    DatabaseCheck_CColumn signature(db, STA_UCI_class_gene_sz_signature);
    EXPECT_EQ(32u, signature.szGet(EROW_Key, 24).size());
    // The language and the guest of the local and users databases.
    DatabaseCheck_CColumn language(World().local.get(), STA_language_gene_sz_localisation);
    EXPECT_EQ("gene_sz_english", language.szGet(EROW_Key, WorldGen_CGenerator::LANGUAGE_ENGLISH));
    DatabaseCheck_CColumn login(World().users.get(), GAM_users_gene_sz_login);
    EXPECT_EQ("Guest", login.szGet(EROW_Index, 0));
    // Every race the calendar keeps has stages; every stage a file name.
    DatabaseCheck_CColumn file(db, STA_stage_gene_sz_file);
    for (const int32_t stage : KeysOf(db, STA_stage_gene_sz_file))
        EXPECT_FALSE(file.szGet(EROW_Key, stage).empty()) << stage;
}

TEST_P(WorldProfileTest, SignatureRowSignsTheRidersInRowOrder)
{
    // "%d%s" of the mountain value and the display name of every rider in row order, then the
    // marker word: the MD5 text in row 24 of the class table.
    DBS_CDatabase* db = Database();
    DatabaseCheck_CColumn mountain(db, DYN_cyclist_charac_i_mountain);
    DatabaseCheck_CColumn name(db, DYN_cyclist_gene_sz_firstlastname);
    std::string text;
    for (int32_t row = 0; row < mountain.GetNumRows(); ++row)
        text += String_Printf("%d%s", mountain.iGet(EROW_Index, row), name.szGet(EROW_Index, row).c_str());
    text += WorldGen_CGenerator::SIGNATURE_MARKER;
    Md5Context context;
    context.Update(text.data(), static_cast<int32_t>(text.size()));
    uint8_t digest[Md5Context::DIGEST_SIZE];
    context.Final(digest);
    DatabaseCheck_CColumn signature(db, STA_UCI_class_gene_sz_signature);
    EXPECT_EQ(Md5_DigestToHex(digest), signature.szGet(EROW_Key, 24));
}

TEST_P(WorldProfileTest, TeamsShareTheirSponsorsCountryAndRacesFitTheirFields)
{
    DBS_CDatabase* db = Database();
    DatabaseCheck_CColumn teamCountry(db, DYN_team_fkIDcountry);
    DatabaseCheck_CColumn teamSponsor(db, DYN_team_fkIDsponsor);
    DatabaseCheck_CColumn sponsorRegion(db, DYN_sponsor_fkIDregion);
    for (const int32_t team : KeysOf(db, DYN_team_fkIDcountry))
    {
        if (team == WorldGen_CGenerator::FREE_TEAM)
            continue;
        EXPECT_EQ(teamCountry.iGet(EROW_Key, team), sponsorRegion.iGet(EROW_Key, teamSponsor.iGet(EROW_Key, team)))
            << "team " << team;
    }
    // A race holds at most 25 teams of 9 riders and 200 riders.
    DatabaseCheck_CColumn maxTeams(db, STA_UCI_class_value_i_max_teams);
    DatabaseCheck_CColumn riders(db, STA_UCI_class_value_i_num_riders);
    for (const int32_t uciClass : KeysOf(db, STA_UCI_class_value_i_max_teams))
    {
        EXPECT_LE(maxTeams.iGet(EROW_Key, uciClass), 25) << uciClass;
        EXPECT_LE(riders.iGet(EROW_Key, uciClass), 9) << uciClass;
        EXPECT_LE(maxTeams.iGet(EROW_Key, uciClass) * riders.iGet(EROW_Key, uciClass), 200) << uciClass;
    }
}

// Every team's sponsor can pay what a career start asks of it: twelve months of the riders' and
// staff's monthly wages with 5 % to spare, within the sponsor's bounds and the largest budget.
TEST_P(WorldProfileTest, SponsorBoundsCoverTheWagesOfTheirTeams)
{
    DBS_CDatabase* db = Database();
    std::map<int32_t, int64_t> wages;
    const std::pair<uint16_t, uint16_t> columns[] = {{DYN_contract_cyclist_fkIDteam, DYN_contract_cyclist_value_i_salary},
                                                     {DYN_coach_fkIDteam, DYN_coach_value_i_salary},
                                                     {DYN_physician_fkIDteam, DYN_physician_value_i_salary},
                                                     {DYN_scout_fkIDteam, DYN_scout_value_i_salary}};
    for (const auto& [teamColumn, salaryColumn] : columns)
    {
        DatabaseCheck_CColumn team(db, teamColumn);
        DatabaseCheck_CColumn salary(db, salaryColumn);
        for (const int32_t key : KeysOf(db, teamColumn))
            wages[team.iGet(EROW_Key, key)] += salary.iGet(EROW_Key, key);
    }
    // The staff start free; a team that receives staff at the start (not a U23 team) counts the
    // most they can cost.
    DatabaseCheck_CColumn u23(db, DYN_u23_link_fkIDu23team);
    std::set<int32_t> u23Teams;
    for (const int32_t key : KeysOf(db, DYN_u23_link_fkIDu23team))
        u23Teams.insert(u23.iGet(EROW_Key, key));
    for (const int32_t team : KeysOf(db, DYN_team_fkIDsponsor))
        if (team != WorldGen_CGenerator::FREE_TEAM && u23Teams.count(team) == 0)
            wages[team] += WorldGen_CGenerator::STAFF_WAGES_AT_START;
    DatabaseCheck_CColumn teamSponsor(db, DYN_team_fkIDsponsor);
    DatabaseCheck_CColumn low(db, DYN_sponsor_value_i_budget_min);
    DatabaseCheck_CColumn high(db, DYN_sponsor_value_i_budget_max);
    DatabaseCheck_CColumn budget(db, DYN_sponsor_value_i_budget);
    int32_t checked = 0;
    for (const int32_t team : KeysOf(db, DYN_team_fkIDsponsor))
    {
        const int32_t sponsor = teamSponsor.iGet(EROW_Key, team);
        if (team == WorldGen_CGenerator::FREE_TEAM || sponsor <= 0)
            continue;
        SCOPED_TRACE(team);
        const int64_t need = WorldGen_CGenerator::AnnualBudgetNeed(wages[team]);
        EXPECT_EQ(need, static_cast<int64_t>(static_cast<double>(wages[team]) * 1.05f) / 1000 * 1000 * 12);
        EXPECT_LE(need, high.iGet(EROW_Key, sponsor));
        EXPECT_LE(high.iGet(EROW_Key, sponsor), 14400000);
        EXPECT_GE(low.iGet(EROW_Key, sponsor), 240000);
        EXPECT_LE(low.iGet(EROW_Key, sponsor), high.iGet(EROW_Key, sponsor));
        // The budget was fitted to the riders and the staff drawn for the team; those staff then
        // went to the country's free pool, from which the staff process hires at career start, so
        // the budget covers at least what the team holds now.
        EXPECT_GE(budget.iGet(EROW_Key, sponsor), std::max<int64_t>(low.iGet(EROW_Key, sponsor), need));
        ++checked;
    }
    EXPECT_GE(checked, 4);
}

TEST_P(WorldProfileTest, LastSeasonHasOneWinnerPerRace)
{
    DBS_CDatabase* db = Database();
    DatabaseCheck_CColumn race(db, DYN_palmares_fkIDrace);
    DatabaseCheck_CColumn year(db, DYN_palmares_value_i_year);
    DatabaseCheck_CColumn type(db, DYN_palmares_fkIDpalmares_type);
    DatabaseCheck_CColumn raceClass(db, STA_race_fkIDUCI_class);
    std::set<int32_t> won;
    for (const int32_t entry : KeysOf(db, DYN_palmares_fkIDrace))
    {
        EXPECT_EQ(World().sources.m_stProfile.m_iStartYear - 1, year.iGet(EROW_Key, entry));
        EXPECT_EQ(1, type.iGet(EROW_Key, entry));
        EXPECT_TRUE(won.insert(race.iGet(EROW_Key, entry)).second);
    }
    for (const int32_t r : KeysOf(db, STA_race_fkIDUCI_class))
        EXPECT_EQ(raceClass.iGet(EROW_Key, r) != 30, won.count(r) == 1) << "race " << r;
}

INSTANTIATE_TEST_SUITE_P(Profiles, WorldProfileTest, ::testing::Values("season", "mini"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// ---- The season world's shape --------------------------------------------------------------------

TEST(SeasonWorldTest, HasTheProfilesPeopleAndCalendar)
{
    const worldtest::World& world = Shared("season");
    DBS_CDatabase* db = world.database.get();
    const int32_t riders = db->FindTable(DYN_cyclist)->GetNumRows();
    EXPECT_GE(riders, 450);
    EXPECT_LE(riders, 520);
    DatabaseCheck_CColumn division(db, DYN_team_fkIDdivision);
    std::map<int32_t, int32_t> teamsOfDivision;
    for (const int32_t team : KeysOf(db, DYN_team_fkIDdivision))
        ++teamsOfDivision[division.iGet(EROW_Key, team)];
    EXPECT_EQ(9, teamsOfDivision[10]);
    EXPECT_EQ(6, teamsOfDivision[11]);
    EXPECT_EQ(7, teamsOfDivision[12]);
    EXPECT_EQ(2, teamsOfDivision[20]);
    for (const int32_t country : {2, 3, 4, 5, 8, 19, 29})
        EXPECT_TRUE(DatabaseCheck_CColumn(db, STA_country_fkIDclimat).IsKey(country)) << country;

    // Races: every class of the career, the fixed keys, the championships in late June and a
    // grand tour in May.
    DatabaseCheck_CColumn raceClass(db, STA_race_fkIDUCI_class);
    DatabaseCheck_CColumn stages(db, STA_race_gene_i_number_stages);
    DatabaseCheck_CColumn month(db, STA_stage_gene_i_month);
    DatabaseCheck_CColumn day(db, STA_stage_gene_i_day);
    std::set<int32_t> classes;
    int32_t totalStages = 0;
    for (const int32_t race : KeysOf(db, STA_race_fkIDUCI_class))
    {
        classes.insert(raceClass.iGet(EROW_Key, race));
        totalStages += stages.iGet(EROW_Key, race);
        const int32_t c = raceClass.iGet(EROW_Key, race);
        if (c == 22 || c == 23)
        {
            EXPECT_EQ(6, month.iGet(EROW_Key, race + 1000));
            EXPECT_GE(day.iGet(EROW_Key, race + 1000), 26);
            EXPECT_LE(day.iGet(EROW_Key, race + 1000), 28);
        }
    }
    for (const int32_t c : {1, 2, 3, 4, 6, 7, 8, 10, 11, 12, 13, 16, 17, 18, 19, 20, 21, 22, 23, 30, 31, 32})
        EXPECT_TRUE(classes.count(c)) << "class " << c;
    for (const int32_t race : {4, 11, 18, 25, 77, 87, 135, 172, 175, 248})
        EXPECT_TRUE(raceClass.IsKey(race)) << "race " << race;
    EXPECT_FALSE(raceClass.IsKey(1007));
    EXPECT_EQ(15, stages.iGet(EROW_Key, 135));
    EXPECT_EQ(5, month.iGet(EROW_Key, 135 + 1000));
    EXPECT_GE(db->FindTable(STA_race)->GetNumRows(), 30);
    EXPECT_GE(totalStages, 100);
    EXPECT_LE(totalStages, 130);
    RecordProperty("season_generation_seconds", String_Printf("%.3f", world.seconds));
    EXPECT_LT(world.seconds, 30.0);
}

TEST(MiniWorldTest, IsSmall)
{
    const worldtest::World& world = Shared("mini");
    DBS_CDatabase* db = world.database.get();
    EXPECT_EQ(2, db->FindTable(STA_country)->GetNumRows());
    EXPECT_EQ(5, db->FindTable(DYN_team)->GetNumRows()); // four teams and "-"
    EXPECT_EQ(4, db->FindTable(STA_race)->GetNumRows());
    EXPECT_EQ(8, db->FindTable(STA_stage)->GetNumRows());
}

// ---- Determinism ---------------------------------------------------------------------------------

TEST(WorldDeterminismTest, SameSeedGivesTheSameFilesAnotherSeedAnotherWorld)
{
    twktest::ResetFoundationState();
    const WorldGen_SSources sources = worldtest::LoadSources("mini");
    twktest::TempDir first;
    twktest::TempDir second;
    twktest::TempDir other;
    auto write = [&](const WorldGen_SSources& s, const std::string& folder) {
        WorldGen_CGenerator generator(s);
        generator.Generate();
        std::string error;
        EXPECT_TRUE(WorldGen_WriteWorld(generator, folder, error)) << error;
    };
    write(sources, first.Path());
    write(sources, second.Path());
    WorldGen_SSources reseeded = sources;
    ++reseeded.m_stProfile.m_iSeed;
    write(reseeded, other.Path());

    // Every file of the world, databases, dumps, XML and stage data alike.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(first.Path()))
        if (entry.is_regular_file())
            files.push_back(std::filesystem::relative(entry.path(), first.Path()).string());
    std::sort(files.begin(), files.end());
    EXPECT_GT(files.size(), 50u);
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        const std::string bytes = twktest::ReadFile(first.File(file));
        EXPECT_FALSE(bytes.empty());
        EXPECT_TRUE(bytes == twktest::ReadFile(second.File(file)));
    }
    // The next seed (not only a distant one) gives another world.
    EXPECT_TRUE(twktest::ReadFile(first.File("Database/OfficialRelease.wdb")) !=
                twktest::ReadFile(other.File("Database/OfficialRelease.wdb")));
    // The dump names the seed in its header.
    EXPECT_EQ(0u, twktest::ReadFile(first.File("Database/OfficialRelease.dump.txt"))
                      .find(String_Printf("# Career database of the generated world: profile mini, seed %d",
                                          sources.m_stProfile.m_iSeed)));
}
}
