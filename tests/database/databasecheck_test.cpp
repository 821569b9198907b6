// The database and mod check over a world generated from the schema manifest: the world passes
// every rule; one change per rule kind and per cross-table rule fails it with its own line.
#include "dbcheck_fixture.h"

#include "database/databasecheck.h"
#include "database/dbs_cmanager.h"
#include "database/dbs_constants.h"
#include "database/dbs_ctable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

using namespace dbcheck;

namespace
{
class DatabaseCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        m_oLog.emplace();
    }
    void TearDown() override
    {
        m_oLog.reset();
        twktest::ResetFoundationState();
    }

    // Runs the whole check on a database built from the world.
    bool CheckMod(const World& world)
    {
        m_poDatabase = world.Build();
        DatabaseCheck check;
        return check.CheckMod(m_poDatabase.get());
    }
    std::vector<std::string> Messages() const { return dbcheck::Messages(*m_oLog); }
    std::string AllMessages() const
    {
        std::string all;
        for (const std::string& message : Messages())
            all += message + "\n";
        return all;
    }

    StageWorld m_oStages;
    World m_oWorld;
    std::optional<twktest::CapturedLog> m_oLog;
    std::unique_ptr<DBS_CDatabaseData> m_poDatabase;
};

TEST_F(DatabaseCheckTest, GeneratedWorldPassesEveryRule)
{
    EXPECT_TRUE(CheckMod(m_oWorld)) << AllMessages();
    const std::vector<std::string> messages = Messages();
    EXPECT_EQ(0, CountMessage(messages, "Mod FAILED to validate!"));
    EXPECT_EQ(1, CountMessage(messages, "<CheckDatabase>"));
    EXPECT_EQ(1, CountMessage(messages, "</CheckDatabase>"));
    EXPECT_EQ(1, CountMessage(messages, "=> Check stage files from database OK"));
    // Nothing but the frame of the table part: no rule wrote a line, nothing was reported.
    const auto begin = std::find(messages.begin(), messages.end(), "<CheckDatabase>");
    ASSERT_NE(messages.end(), begin);
    EXPECT_EQ("</CheckDatabase>", *(begin + 1)) << AllMessages();
    EXPECT_EQ(std::string::npos, m_oLog->Text().find("ASSERT")) << m_oLog->Text();
    // The check sorted STA_stage by race, then month, then day.
    DBS_CTable* stages = m_poDatabase->FindTable(STA_stage);
    ASSERT_NE(nullptr, stages);
    std::vector<int32_t> order;
    for (int32_t position = 0; position < stages->GetNumRows(); ++position)
        order.push_back(stages->ConvertRow(position, EROW_SortedIndex, EROW_Key));
    EXPECT_EQ((std::vector<int32_t>{1001, 2001, 3001, 1002}), order);
}

struct Mutation
{
    const char* name;
    std::function<void(World&)> change;
    std::vector<std::string> lines; // each written exactly once
};

class DatabaseCheckMutationTest : public DatabaseCheckTest, public ::testing::WithParamInterface<Mutation>
{
};

TEST_P(DatabaseCheckMutationTest, FailsWithItsLine)
{
    GetParam().change(m_oWorld);
    EXPECT_FALSE(CheckMod(m_oWorld));
    const std::vector<std::string> messages = Messages();
    for (const std::string& line : GetParam().lines)
        EXPECT_EQ(1, CountMessage(messages, line)) << line << "\n---\n" << AllMessages();
    EXPECT_EQ(1, CountMessage(messages, "Database FAILED to validate!")) << AllMessages();
    EXPECT_EQ(1, CountMessage(messages, "Mod FAILED to validate!"));
    EXPECT_EQ(0, CountMessage(messages, "Stage folder FAILED to validate!"));
}

const Mutation s_aMutations[] = {
    {"MissingTable", [](World& w) { w.RemoveTable(STA_fame); },
     {"Table STA_fame is missing!", "Table  must have exactly 4 rows."}},
    {"OldDatabaseVersion", [](World& w) { w.RemoveTable(DYN_result_season); },
     {"Wrong database version!", "Table DYN_result_season is missing!",
      "Table : Column DYN_result_season_IDresult_season is missing!"}},
    {"MissingColumn", [](World& w) { w.RemoveColumn(DYN_career_precontract_news_value_i_date_send); },
     {"Table DYN_career_precontract_news: Column DYN_career_precontract_news_value_i_date_send is missing!"}},
    {"ReadOnlyRowCount", [](World& w) { w.AddRow(INF_contract_preference_preset, 8); },
     {"Table INF_contract_preference_preset is read only and must have exactly 7 rows. No modification will be "
      "taken into account!"}},
    {"RowCount", [](World& w) { w.AddRow(STA_fame, 5); }, {"Table STA_fame must have exactly 4 rows."}},
    {"IntegerRange", [](World& w) { w.Set(DYN_sponsor_regions_value_i_importance, 1, 4); },
     {"Table DYN_sponsor_regions [Row ID = 1 / Column = DYN_sponsor_regions_value_i_importance]: Wrong integer "
      "value (1 <= 4 <= 3)"}},
    {"IntegerRangeSpecialValue", [](World& w) { w.Set(DYN_cyclist_iContract_fidelity, 1, -1); },
     {"Table DYN_cyclist [Row ID = 1 / Column = DYN_cyclist_iContract_fidelity]: Wrong integer value (1 <= -1 <= "
      "5)"}},
    {"ForeignKey", [](World& w) { w.Set(DYN_physician_fkIDfame, 1, 9); },
     {"Table DYN_physician [Row ID = 1 / Column = DYN_physician_fkIDfame]: Wrong foreign key (9) to table "
      "STA_fame"}},
    {"ForeignKeyZeroNotAllowed", [](World& w) { w.Set(DYN_scout_fkIDteam, 1, 0); },
     {"Table DYN_scout [Row ID = 1 / Column = DYN_scout_fkIDteam]: Wrong foreign key (0) to table DYN_team"}},
    {"ForeignKeyDuplicated",
     [](World& w) {
         w.Set(DYN_contract_cyclist_fkIDcyclist, 2, 1);
         w.Set(DYN_contract_cyclist_iYearEnd, 2, 2025);
     },
     {"Table DYN_contract_cyclist [Row ID = 2 / Column = DYN_contract_cyclist_fkIDcyclist]: Duplicated foreign key "
      "(1) to table DYN_cyclist (no duplicates allowed)"}},
    {"ForeignKeyListDuplicated", [](World& w) { w.SetList(STA_race_gene_ilist_fkIDteam, 2, {119, 0, 119}); },
     {"Table STA_race [Row ID = 2 / Column = STA_race_gene_ilist_fkIDteam]: Duplicated foreign key (119) to table "
      "DYN_team (no duplicates allowed)"}},
    {"ForeignKeyListWrong", [](World& w) { w.SetList(STA_impact_moral_value_ilist_conflict, 2, {1, 7}); },
     {"Table STA_impact_moral [Row ID = 2 / Column = STA_impact_moral_value_ilist_conflict]: Wrong foreign key (7) "
      "to table STA_impact_moral_IDimpact_moral"}},
    {"SingleRowForeignKey", [](World& w) { w.Set(GAM_config_fkIDstage_current, 1, 5); },
     {"Table GAM_config [Row ID = 1 / Column = GAM_config_fkIDstage_current]: Wrong foreign key (5) to table "
      "STA_stage"}},
    {"CompulsoryRow", [](World& w) { w.RemoveRow(GAM_career_data, GAM_career_data_STAFFWAGE); },
     {"Table GAM_career_data [Key ID = 5]: Missing compulsory row with CONSTANT = STAFFWAGE"}},
    {"CompulsoryRowWithoutConstantText",
     [](World& w) { w.Set(STA_trigger_impact_moral_fkIDtrigger_moral, 1, 2); w.AddRow(STA_trigger_moral, 2);
                    w.Set(STA_trigger_impact_moral_fkIDtrigger_moral, 2, 2); },
     {"Table STA_trigger_impact_moral [Key ID = 1]: Missing compulsory row with CONSTANT = "}},
    {"ReservedRowValue", [](World& w) { w.SetText(DYN_team_gene_sz_shortname, DYN_team_LOOSER_TEAM, "LOS"); },
     {"Table DYN_team [Key ID = 119]: Reserved row with CONSTANT = LOOSER_TEAM ; DYN_team_gene_sz_shortname = -"}},
    {"CoachWithoutTeamMustBeNamedDash", [](World& w) { w.Set(DYN_coach_fkIDteam, 1, 0); },
     {"Table DYN_coach [Row ID = 1 / Column = DYN_coach_fkIDteam]: Wrong foreign key (0) to table DYN_team"}},
    {"ContractTeamDiffersFromRiderTeam", [](World& w) { w.Set(DYN_contract_cyclist_fkIDteam, 1, 119); },
     {"Table DYN_contract_cyclist [Row ID = 1 / Column = DYN_contract_cyclist_fkIDteam] and Table DYN_cyclist "
      "[Row ID = 1 / Column = DYN_cyclist_fkIDteam] should match! (team id inconsistencies)"}},
    {"RetiringRiderContractEndsAfterThisYear", [](World& w) { w.Set(DYN_cyclist_value_b_retiring, 1, 1); },
     {"Table DYN_contract_cyclist [Row ID = 1 / Column = DYN_contract_cyclist_iYearEnd] Wrong year: the cyclist "
      "will retire at the end of the year, the contract cannot stop after that date."}},
    {"BirthYear", [](World& w) { w.Set(DYN_cyclist_gene_i_birthdate, 1, 19011215); },
     {"Table DYN_cyclist [Row ID = 1 / Column = DYN_cyclist_gene_i_birthdate]: Wrong year in date (1902 <= 1901 <= "
      "2037)"}},
    {"BirthMonthAndDay", [](World& w) { w.Set(DYN_cyclist_gene_i_birthdate, 1, 19991300); },
     {"Table DYN_cyclist [Row ID = 1 / Column = DYN_cyclist_gene_i_birthdate]: Wrong month in date (1 <= 13 <= 12)",
      "Table DYN_cyclist [Row ID = 1 / Column = DYN_cyclist_gene_i_birthdate]: Wrong day in date (1 <= 0 <= 31)"}},
    {"SponsorRegionAboveThresholdIsARegion", [](World& w) { w.Set(DYN_sponsor_fkIDregion, 1, 201); },
     {"Table DYN_sponsor [Row ID = 1 / Column = DYN_sponsor_fkIDregion]: Wrong foreign key (201) to table "
      "(ifkID <= iThresholdCountryToRegion) ? STA_country : STA_region"}},
    {"SponsorRegionUpToThresholdIsACountry",
     [](World& w) {
         w.AddRow(STA_region, 200);
         w.Set(DYN_sponsor_regions_fkIDregion, 1, 200);
     },
     {"Table DYN_sponsor_regions [Row ID = 1 / Column = DYN_sponsor_regions_fkIDregion]: Wrong foreign key (200) "
      "to table (ifkID <= iThresholdCountryToRegion) ? STA_country : STA_region"}},
    {"ReservedTeamMissing", [](World& w) { w.RemoveRow(DYN_team, DYN_team_LOOSER_TEAM); },
     {"Table DYN_team [Key ID = 119]: Missing compulsory row with CONSTANT = LOOSER_TEAM"}},
    {"TeamWithoutSponsor", [](World& w) { w.Set(DYN_team_fkIDsponsor, 1, 0); },
     {"Table DYN_team [Row ID = 1 / Column = DYN_team_fkIDsponsor]: Wrong foreign key (0) to table DYN_sponsor"}},
    {"RaceLastStage", [](World& w) { w.Set(STA_race_fkIDlast_stage, 1, 2001); },
     {"Table STA_race [Row ID = 1 / Column = STA_race_fkIDlast_stage]: fkIDlast_stage is incorrect and should be "
      "3001 instead of 2001"}},
    {"RaceFirstStage", [](World& w) { w.Set(STA_race_fkIDfirst_stage, 2, 1001); },
     {"Table STA_stage [Row ID = 2 / Column = STA_race_fkIDfirst_stage]: first stage id of the race should be are "
      "1002",
      "Table STA_race [Row ID = 2 / Column = STA_race_fkIDlast_stage]: fkIDlast_stage is incorrect and should be "
      "1001 instead of 1002"}},
    {"RaceTypeOfOneDayRace", [](World& w) { w.Set(STA_race_fkIDtype_tour, 1, 9); },
     {"Table STA_race [Row ID = 1 / Column = STA_race_fkIDtype_tour]: Wrong type (9) for a tour race ~ strictly "
      "more than one stage (STA_race_gene_i_number_stages = 3)"}},
    {"RaceTypeOfTour", [](World& w) { w.Set(STA_race_fkIDtype_tour, 2, 1); },
     {"Table STA_race [Row ID = 2 / Column = STA_race_fkIDtype_tour]: Wrong type (1) for a classic race ~ one "
      "single stage (STA_race_gene_i_number_stages = 1)"}},
    {"StageCountOfARace",
     [](World& w) {
         w.Set(STA_race_gene_i_number_stages, 1, 2);
         w.Set(STA_race_fkIDlast_stage, 1, 2001);
     },
     {"Table STA_race [Row ID = 1 / Column = STA_race_gene_i_number_stages]: Mismatch for stages count in STA_race "
      "2 != 3 rows in STA_stage (check that STA_race_gene_i_number_stages matches the number of rows in STA_stage "
      "where STA_stage_fkIDrace == 1)"}},
    {"StageCountOfTheLastRace", [](World& w) { w.Set(STA_stage_fkIDrace, 3001, 2); },
     {"Table STA_race [Row ID = 2 / Column = STA_race_gene_i_number_stages]: Mismatch for stages count in STA_race "
      "1 != 2 rows in STA_stage (check that STA_race_gene_i_number_stages matches the number of rows in STA_stage "
      "where STA_stage_fkIDrace == 2)"}},
    {"StageKeyBelow1000",
     [](World& w) {
         w.RemoveRow(STA_stage, 1002);
         w.Set(STA_stage_fkIDrace, 7, 2);
         w.Set(STA_stage_gene_i_stage_number, 7, 1);
         w.Set(STA_stage_gene_i_month, 7, 4);
         w.Set(STA_stage_gene_i_day, 7, 14);
         w.Set(STA_race_fkIDfirst_stage, 2, 7);
         w.Set(STA_race_fkIDlast_stage, 2, 7);
         w.Set(GAM_config_fkIDstage_last, 1, 0);
         w.Set(DYN_cyclist_racestats_fkIDlaststage, 1, 0);
     },
     {"Table STA_stage [Row ID = 7 / Column = STA_stage_IDstage]: id of a stage can't be less than 1000 (should be "
      "\"IDrace\" + (\"StageNumber\" * 1000))",
      "Table STA_stage [Row ID = 2 / Column = STA_race_fkIDfirst_stage]: first stage id of the race should be are "
      "1002"}},
    {"StageOnFebruary29OfACommonYear",
     [](World& w) {
         w.Set(GAM_config_game_i_starting_year, 1, 2023);
         w.Set(STA_stage_gene_i_month, 1002, 2);
         w.Set(STA_stage_gene_i_day, 1002, 29);
     },
     {"Table STA_race [Row ID = 1002]: 2023 is not a leap year so you cannot have a stage on February 29",
      "Table STA_race [Row ID = 1002]: invalid stage date, the 2023/02/29 do not exist"}},
    {"StageDateThatDoesNotExist", [](World& w) { w.Set(STA_stage_gene_i_month, 1002, 4); w.Set(STA_stage_gene_i_day, 1002, 31); },
     {"Table STA_race [Row ID = 1002]: invalid stage date, the 2024/04/31 do not exist"}},
    {"MoralTriggerPercentages", [](World& w) { w.Set(STA_trigger_impact_moral_value_i_percent, 2, 30); },
     {"Table STA_trigger_impact_moral [Trigger = 1 / Column = value_i_percent]: total of all percent is 90 but it "
      "should be 100%)"}},
};

INSTANTIATE_TEST_SUITE_P(Rules, DatabaseCheckMutationTest, ::testing::ValuesIn(s_aMutations),
                         [](const ::testing::TestParamInfo<Mutation>& info) { return std::string(info.param.name); });
}

namespace
{
// Changes the check accepts; some of them write a warning line that does not fail the check.
struct Accepted
{
    const char* name;
    std::function<void(World&)> change;
    std::vector<std::string> warnings; // each written exactly once
};

class DatabaseCheckAcceptedTest : public DatabaseCheckTest, public ::testing::WithParamInterface<Accepted>
{
};

TEST_P(DatabaseCheckAcceptedTest, PassesWithItsWarnings)
{
    GetParam().change(m_oWorld);
    EXPECT_TRUE(CheckMod(m_oWorld)) << AllMessages();
    const std::vector<std::string> messages = Messages();
    for (const std::string& line : GetParam().warnings)
        EXPECT_EQ(1, CountMessage(messages, line)) << line << "\n---\n" << AllMessages();
    const auto begin = std::find(messages.begin(), messages.end(), "<CheckDatabase>");
    const auto end = std::find(messages.begin(), messages.end(), "</CheckDatabase>");
    EXPECT_EQ(GetParam().warnings.size(), static_cast<size_t>(end - begin - 1)) << AllMessages();
}

const Accepted s_aAccepted[] = {
    {"CoachNamedDashWithoutTeam",
     [](World& w) {
         w.SetText(DYN_coach_gene_sz_lastname, 1, "-");
         w.Set(DYN_coach_fkIDteam, 1, 0);
     },
     {}},
    {"SponsorRegionAboveThresholdThatIsARegion",
     [](World& w) {
         w.AddRow(STA_region, 201);
         w.Set(DYN_sponsor_fkIDregion, 1, 201);
     },
     {}},
    {"BirthDayOnlyTestedAgainst31", [](World& w) { w.Set(DYN_cyclist_gene_i_birthdate, 1, 19990230); }, {}},
    {"BirthDatesAtBothEnds",
     [](World& w) {
         w.Set(DYN_cyclist_gene_i_birthdate, 1, 19020101);
         w.Set(DYN_cyclist_gene_i_birthdate, 2, 20371231);
         w.Set(DYN_cyclist_fkIDcontract, 2, 0);
     },
     {}},
    {"SpecialValuesOfRanges",
     [](World& w) {
         w.Set(DYN_sponsor_value_i_budget_min, 1, -5);
         w.Set(DYN_cyclist_iContract_fidelity, 1, 0);
     },
     {}},
    {"TriggerWithoutPositivePercentIsNotSummed",
     [](World& w) {
         w.AddRow(STA_trigger_moral, 2);
         w.AddRow(STA_impact_moral, 3);
         w.Set(STA_impact_moral_value_i_revelation_percent, 3, 1);
         w.Set(STA_trigger_impact_moral_fkIDtrigger_moral, 3, 2);
         w.Set(STA_trigger_impact_moral_fkIDimpact_moral, 3, 3);
         w.Set(STA_trigger_impact_moral_value_i_percent, 3, -1);
     },
     {}},
    {"StageOnFebruary29OfALeapYear",
     [](World& w) {
         w.Set(STA_stage_gene_i_month, 1002, 2);
         w.Set(STA_stage_gene_i_day, 1002, 29);
     },
     {}},
    {"SameTeamInTwoRacesAndZeroInAList", [](World& w) { w.SetList(STA_race_gene_ilist_fkIDteam, 2, {0, 1, 0}); }, {}},
    {"RaceOfUciClass30IsNotLookedAt",
     [](World& w) {
         w.AddRow(STA_UCI_class, 30);
         w.Set(STA_race_fkIDUCI_class, 2, 30);
         w.Set(STA_race_fkIDtype_tour, 2, 1);
         w.SetText(STA_race_gene_sz_stage_file, 2, "Track");
         w.RemoveRow(STA_stage, 1002);
         w.Set(STA_stage_fkIDrace, 5, 2);
         w.Set(STA_stage_gene_i_stage_number, 5, 1);
         w.Set(STA_stage_gene_i_month, 5, 4);
         w.Set(STA_stage_gene_i_day, 5, 14);
         w.Set(STA_race_fkIDfirst_stage, 2, 5);
         w.Set(STA_race_fkIDlast_stage, 2, 5);
         w.Set(GAM_config_fkIDstage_last, 1, 5);
         w.Set(DYN_cyclist_racestats_fkIDlaststage, 1, 5);
     },
     {}},
    {"UnknownRaceType",
     [](World& w) {
         w.AddRow(STA_type_tour, 20);
         w.Set(STA_race_fkIDtype_tour, 2, 20);
     },
     {"Table STA_race [Row ID = 2 / Column = STA_race_fkIDtype_tour]: Unknown type (20) for race "
      "(STA_race_gene_i_number_stages = 1)"}},
    {"StageNumbersOutOfDateOrder",
     [](World& w) {
         w.Set(STA_stage_gene_i_stage_number, 1001, 2);
         w.Set(STA_stage_gene_i_stage_number, 2001, 1);
     },
     {"Table STA_stage [Row ID = 1001 / Column = STA_stage_gene_i_stage_number]: Mismatch for stage number 2 != 1 "
      "expected from date columns (check that the order given by STA_stage_gene_i_stage_number matches the order "
      "given by STA_stage_gene_i_month & STA_stage_gene_i_day)",
      "Table STA_stage [Row ID = 2001 / Column = STA_stage_gene_i_stage_number]: Mismatch for stage number 1 != 2 "
      "expected from date columns (check that the order given by STA_stage_gene_i_stage_number matches the order "
      "given by STA_stage_gene_i_month & STA_stage_gene_i_day)"}},
    {"RetiringRiderContractEndsThisYear",
     [](World& w) {
         w.Set(DYN_cyclist_value_b_retiring, 1, 1);
         w.Set(DYN_contract_cyclist_iYearEnd, 1, 2024);
     },
     {}},
    {"RetiringRiderWithoutGameDate",
     [](World& w) {
         w.Set(DYN_cyclist_value_b_retiring, 1, 1);
         w.Set(GAM_config_gene_i_date, 1, 0);
     },
     {}},
};

INSTANTIATE_TEST_SUITE_P(Rules, DatabaseCheckAcceptedTest, ::testing::ValuesIn(s_aAccepted),
                         [](const ::testing::TestParamInfo<Accepted>& info) { return std::string(info.param.name); });
}

namespace
{
TEST_F(DatabaseCheckTest, DatabaseWithoutTablesFailsWithoutALine)
{
    DBS_CDatabaseData empty;
    DatabaseCheck check;
    EXPECT_FALSE(check.CheckMod(&empty));
    EXPECT_FALSE(check.CheckMod(nullptr));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DatabaseCheckTest, BothPartsRunAndTheModFailsOnce)
{
    m_oWorld.Set(DYN_physician_fkIDfame, 1, 9);
    std::filesystem::remove(m_oStages.GameStages() + "Classic_2024.zces");
    EXPECT_FALSE(CheckMod(m_oWorld));
    const std::vector<std::string> messages = Messages();
    EXPECT_EQ(1, CountMessage(messages, "Database FAILED to validate!"));
    EXPECT_EQ(1, CountMessage(messages, "Stage folder FAILED to validate!"));
    EXPECT_EQ(1, CountMessage(messages, "  -> Database stage Classic not found in files (No valid stage variants were "
                                        "found at all!!!)"));
    EXPECT_EQ(1, CountMessage(messages, "Mod FAILED to validate!"));
    EXPECT_EQ("Mod FAILED to validate!", messages.back());
}

TEST_F(DatabaseCheckTest, ForeignKeysThatAreNoKeysAreNeverDuplicates)
{
    m_oWorld.Set(DYN_contract_cyclist_fkIDcyclist, 1, 9);
    m_oWorld.Set(DYN_contract_cyclist_fkIDcyclist, 2, 9);
    m_oWorld.Set(DYN_contract_cyclist_fkIDcyclist, 3, 1);
    m_oWorld.Set(DYN_contract_cyclist_fkIDcyclist, 4, 1);
    m_poDatabase = m_oWorld.Build();
    DatabaseCheck check;
    check.SetDatabase(m_poDatabase.get());
    ASSERT_TRUE(check.SetTable(DYN_contract_cyclist, "DYN_contract_cyclist"));
    EXPECT_FALSE(check.CheckForeignKeyColumn(false, false, DYN_contract_cyclist_fkIDcyclist,
                                             "DYN_contract_cyclist_fkIDcyclist", DYN_cyclist, "DYN_cyclist"));
    const std::vector<std::string> expected = {
        "Table DYN_contract_cyclist [Row ID = 1 / Column = DYN_contract_cyclist_fkIDcyclist]: Wrong foreign key (9) "
        "to table DYN_cyclist",
        "Table DYN_contract_cyclist [Row ID = 2 / Column = DYN_contract_cyclist_fkIDcyclist]: Wrong foreign key (9) "
        "to table DYN_cyclist",
        "Table DYN_contract_cyclist [Row ID = 4 / Column = DYN_contract_cyclist_fkIDcyclist]: Duplicated foreign key "
        "(1) to table DYN_cyclist (no duplicates allowed)",
    };
    EXPECT_EQ(expected, Messages());
    EXPECT_EQ(-1, check.GetNumRows(0x00FF));
    EXPECT_EQ(-1, check.GetNumRows(0xFFFF));
    EXPECT_EQ(4, check.GetNumRows(DYN_contract_cyclist));
}

TEST_F(DatabaseCheckTest, MissingTableClearsTheCurrentTable)
{
    m_oWorld.RemoveTable(STA_fame);
    m_poDatabase = m_oWorld.Build();
    DatabaseCheck check;
    check.SetDatabase(m_poDatabase.get());
    ASSERT_TRUE(check.SetTable(DYN_team, "DYN_team"));
    EXPECT_FALSE(check.SetTable(STA_fame, "STA_fame"));
    EXPECT_EQ(0, check.GetCurrentTable());
    EXPECT_EQ("", check.GetCurrentTableName());
    EXPECT_FALSE(check.CheckIntColumn(false, 0x6200, "STA_fame_IDfame", 0, 1, 0));
    EXPECT_FALSE(check.CheckReservedRowValue(DYN_team_gene_sz_name, "n", "-")); // no reserved row yet
    EXPECT_EQ((std::vector<std::string>{"Table STA_fame is missing!", "Table : Column STA_fame_IDfame is missing!"}),
              Messages());
}
}

namespace
{
TEST_F(DatabaseCheckTest, CheckDbOfTheOfficialReleaseUsesATemporaryDatabase)
{
    auto official = m_oWorld.Build();
    ASSERT_TRUE(official->Save((m_oStages.DataFolder() + "OfficialRelease.wdb").c_str(), false));
    DBS_CManager manager;
    EXPECT_TRUE(DatabaseCheck_RunCheckDb(&manager, true, nullptr)) << AllMessages();
    EXPECT_EQ(0, manager.GetNumActiveDatabases());
    EXPECT_EQ(0, CountMessage(Messages(), "Mod FAILED to validate!"));

    // A broken official release fails; the server database is not looked at.
    m_oWorld.Set(STA_trigger_impact_moral_value_i_percent, 1, 10);
    ASSERT_TRUE(m_oWorld.Build()->Save((m_oStages.DataFolder() + "OfficialRelease.wdb").c_str(), false));
    auto server = World().Build();
    EXPECT_FALSE(DatabaseCheck_RunCheckDb(&manager, true, server.get()));
    EXPECT_EQ(1, CountMessage(Messages(), "Mod FAILED to validate!"));
    EXPECT_EQ(0, manager.GetNumActiveDatabases());
}

TEST_F(DatabaseCheckTest, CheckDbOfTheServerDatabase)
{
    DBS_CManager manager;
    auto server = m_oWorld.Build();
    EXPECT_TRUE(DatabaseCheck_RunCheckDb(&manager, false, server.get(), &m_oStages)) << AllMessages();
    server->FindTable(DYN_team)->DeleteRow(server->FindTable(DYN_team)->IndexFromKey(DYN_team_LOOSER_TEAM), EROW_Index);
    server->FindTable(DYN_team)->DeleteNow();
    EXPECT_FALSE(DatabaseCheck_RunCheckDb(&manager, false, server.get(), &m_oStages));
    EXPECT_EQ(1, CountMessage(Messages(), "Table DYN_team [Key ID = 119]: Missing compulsory row with CONSTANT = "
                                          "LOOSER_TEAM"));
    EXPECT_EQ(1, CountMessage(Messages(), "Mod FAILED to validate!"));
}

TEST_F(DatabaseCheckTest, CheckDbWithoutDatabase)
{
    DBS_CManager manager;
    EXPECT_FALSE(DatabaseCheck_RunCheckDb(&manager, true, nullptr));
    EXPECT_EQ(0, manager.GetNumActiveDatabases());
    EXPECT_TRUE(m_oLog->Contains("CheckDb: Server database could not be loaded and thus was not checked! [" +
                                 m_oStages.DataFolder() + "OfficialRelease.wdb]"))
        << m_oLog->Text();
    DBS_CDatabaseData empty;
    EXPECT_FALSE(DatabaseCheck_RunCheckDb(&manager, false, &empty));
    EXPECT_TRUE(m_oLog->Contains("CheckDb: Server database could not be loaded and thus was not checked! ("));
    EXPECT_FALSE(DatabaseCheck_RunCheckDb(nullptr, false, &empty));
    EXPECT_TRUE(m_oLog->Contains("ASSERT ! Game_Dadider::CheckDb: Invalid Game_Dadider::s_poDBManager! "
                                 "(Game_Dadider::s_poDBManager != nullptr)"))
        << m_oLog->Text();
    EXPECT_EQ(0, CountMessage(Messages(), "Mod FAILED to validate!"));
}
}
