#include "dbcheck_fixture.h"

#include "database/dbs_constants.h"
#include "database/dbs_schema.h"
#include "database/dbs_textformat.h"
#include "foundation/strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace dbcheck
{
World::World()
{
    // Every table and column of the manifest, each table with a row of key 1 to which every
    // unset foreign key points.
    for (const int32_t table : m_oTables.TableIds())
        m_oTables.AddRow(DBS_Schema_TableConstant(static_cast<uint8_t>(table)), 1);

    // Row counts and compulsory rows.
    for (int32_t key = 2; key <= 7; ++key)
        AddRow(INF_contract_preference_preset, key);
    for (int32_t key = 2; key <= 4; ++key)
        AddRow(STA_fame, key);
    for (int32_t key = 2; key <= 7; ++key)
        AddRow(STA_type_rider, key);
    for (int32_t key = 2; key <= 19; ++key)
        AddRow(GAM_career_data, key);
    for (int32_t key = 2; key <= 23; ++key)
        AddRow(GAM_procyclist_data, key);

    // Teams: an ordinary team and the reserved one.
    SetText(DYN_team_gene_sz_name, 1, "Halvmoon Cycling");
    SetText(DYN_team_gene_sz_shortname, 1, "HAL");
    SetText(DYN_team_gene_sz_name, DYN_team_LOOSER_TEAM, "-");
    SetText(DYN_team_gene_sz_shortname, DYN_team_LOOSER_TEAM, "-");
    SetText(DYN_coach_gene_sz_lastname, 1, "Mistrano");

    // Riders, contracts and sponsors.
    Set(DYN_cyclist_gene_i_birthdate, 1, 19960417);
    Set(DYN_contract_cyclist_iYearBegin, 1, 2023);
    Set(DYN_contract_cyclist_iYearEnd, 1, 2025);
    Set(DYN_sponsor_value_i_budget_min, 1, 240000);
    Set(DYN_sponsor_value_i_budget_max, 1, 1200000);
    Set(DYN_sponsor_regions_value_i_importance, 1, 2);

    // Game configuration.
    Set(GAM_config_game_i_starting_year, 1, 2024);
    Set(GAM_config_gene_i_date, 1, GAME_DATE);
    Set(GAM_config_fkIDstage_current, 1, 1001);
    Set(GAM_config_fkIDstage_last, 1, 1002);

    // Races: a tour of three stages (type 1) and a one-day race (type 9). Stage keys are the race
    // key plus 1000 times the stage number.
    AddRow(STA_type_tour, 9);
    SetText(STA_race_gene_sz_stage_file, 1, "Tour");
    Set(STA_race_gene_i_number_stages, 1, 3);
    Set(STA_race_fkIDfirst_stage, 1, 1001);
    Set(STA_race_fkIDlast_stage, 1, 3001);
    SetList(STA_race_gene_ilist_fkIDteam, 1, {1, 0});
    SetText(STA_race_gene_sz_stage_file, 2, "Classic");
    Set(STA_race_gene_i_number_stages, 2, 1);
    Set(STA_race_fkIDtype_tour, 2, 9);
    Set(STA_race_fkIDfirst_stage, 2, 1002);
    Set(STA_race_fkIDlast_stage, 2, 1002);
    SetList(STA_racefavorite_list_gene_ilist_fkIDrace, 1, {1, 2});
    RemoveRow(STA_stage, 1);
    const int32_t stages[4][5] = {
        // key, race, number, month, day
        {1001, 1, 1, 5, 4},
        {2001, 1, 2, 5, 5},
        {3001, 1, 3, 5, 6},
        {1002, 2, 1, 4, 14},
    };
    for (const auto& stage : stages)
    {
        Set(STA_stage_fkIDrace, stage[0], stage[1]);
        Set(STA_stage_gene_i_stage_number, stage[0], stage[2]);
        Set(STA_stage_gene_i_month, stage[0], stage[3]);
        Set(STA_stage_gene_i_day, stage[0], stage[4]);
    }
    Set(DYN_result_season_fkIDstage, 1, 3001);
    Set(DYN_cyclist_racestats_fkIDlaststage, 1, 1002);

    // Moral: two impacts, one trigger whose impacts share 100 percent.
    AddRow(STA_impact_moral, 2);
    for (int32_t key = 1; key <= 2; ++key)
    {
        Set(STA_impact_moral_value_i_moral_min, key, -10);
        Set(STA_impact_moral_value_i_moral_max, key, 20);
        Set(STA_impact_moral_value_i_revelation_percent, key, 50);
    }
    SetList(STA_impact_moral_value_ilist_conflict, 1, {2});
    Set(STA_trigger_impact_moral_fkIDimpact_moral, 2, 2);
    Set(STA_trigger_impact_moral_value_i_percent, 1, 60);
    Set(STA_trigger_impact_moral_value_i_percent, 2, 40);
}

void World::Set(uint16_t column, int32_t key, int64_t value)
{
    m_oTables.Set(column, key, value);
}

void World::SetText(uint16_t column, int32_t key, const std::string& value)
{
    m_oTables.SetText(column, key, value);
}

void World::SetList(uint16_t column, int32_t key, const std::vector<int32_t>& values)
{
    m_oTables.SetList(column, key, values);
}

void World::AddRow(uint16_t table, int32_t key)
{
    m_oTables.AddRow(table, key);
}

void World::RemoveRow(uint16_t table, int32_t key)
{
    m_oTables.RemoveRow(table, key);
}

void World::RemoveTable(uint16_t table)
{
    m_oTables.RemoveTable(table);
}

void World::RemoveColumn(uint16_t column)
{
    m_oTables.RemoveColumn(column);
}

std::string World::Text() const
{
    return m_oTables.Text({});
}

std::unique_ptr<DBS_CDatabaseData> World::Build() const
{
    auto database = std::make_unique<DBS_CDatabaseData>();
    std::string error;
    EXPECT_TRUE(DBS_BuildFromText(Text(), *database, error)) << error;
    return database;
}

// ---- Stage folders --------------------------------------------------------------------------------

void WriteCdx(const std::string& path, const std::string& fallback)
{
    twktest::WriteFile(path, "<stage>\n  <fallback>" + fallback + "</fallback>\n</stage>\n");
}

void WriteCds(const std::string& base, bool withZces)
{
    twktest::WriteFile(base + ".cds", "cds");
    if (withZces)
        twktest::WriteFile(base + ".zces", "zces");
}

StageWorld::StageWorld()
{
    std::filesystem::create_directories(DataStages());
    std::filesystem::create_directories(GameStages());
    WriteCds(DataStages() + "Tour_01_2024");
    WriteCds(DataStages() + "Tour_02_2024");
    WriteCdx(DataStages() + "Tour_03_2024.cdx", "Tour_02_2024");
    WriteCds(GameStages() + "Classic_2024");
    m_poPrevious = Folder_SetProvider(this);
}

StageWorld::~StageWorld()
{
    Folder_SetProvider(m_poPrevious);
}

std::string StageWorld::GetFolderPath(int32_t index) const
{
    switch (index)
    {
    case FOLDER_DATA:
        return DataFolder();
    case FOLDER_DATA_STAGES:
        return DataStages();
    case FOLDER_QZ_STAGES:
        return GameStages();
    default:
        return std::string();
    }
}

std::string StageWorld::GetDatabasePath(const std::string& fileName) const
{
    return DataFolder() + (fileName.empty() ? "OfficialRelease.wdb" : fileName);
}

std::vector<std::string> Messages(const twktest::CapturedLog& log)
{
    std::vector<std::string> messages;
    for (const std::string& line : log.Lines())
    {
        const size_t stamp = line.find("12:34:56 | ");
        if (stamp != std::string::npos)
            messages.push_back(line.substr(stamp + 11));
    }
    return messages;
}

int CountMessage(const std::vector<std::string>& messages, const std::string& message)
{
    return static_cast<int>(std::count(messages.begin(), messages.end(), message));
}
}
