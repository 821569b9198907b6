#include "manager_test_support.h"

#include "database/dbs_caccessor.h"
#include "database/dbs_schema.h"
#include "database/dbs_textformat.h"
#include "foundation/regsignal.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace twkmanager
{
StateReset::StateReset()
{
    twktest::ResetFoundationState();
    RegSignal_ResetAll();
}

std::unique_ptr<DBS_CDatabaseData> MakeEmptyWorld()
{
    struct Table
    {
        std::string name;
        std::map<int32_t, std::pair<std::string, int32_t>> columns; // id -> name, type
    };
    std::map<int32_t, Table> tables;
    int32_t highest = 0;
    for (const DBS_SSchemaEntry& entry : g_aDBS_SchemaEntries)
    {
        if (entry.m_bAlias || entry.m_eKind != DBS_ESchemaKind::Table)
            continue;
        const int32_t id = DBS_Schema_TableOf(static_cast<uint16_t>(entry.m_iValue));
        tables[id].name = entry.m_szName;
        highest = std::max(highest, id);
    }
    for (const DBS_SSchemaEntry& entry : g_aDBS_SchemaEntries)
    {
        if (entry.m_bAlias || entry.m_eKind != DBS_ESchemaKind::Column)
            continue;
        Table& table = tables[DBS_Schema_TableOf(static_cast<uint16_t>(entry.m_iValue))];
        table.columns[DBS_Schema_ColumnOf(static_cast<uint16_t>(entry.m_iValue))] = {
            std::string(entry.m_szName).substr(table.name.size() + 1), entry.m_eDataType};
    }
    std::string text = String_Printf("database %d\n", highest);
    for (auto& [id, table] : tables)
    {
        if (table.columns.find(0) == table.columns.end())
            table.columns[0] = {"ID" + table.name, EDATATYPE_Int32};
        text += String_Printf("table \"%s\" %d %d\n", table.name.c_str(), id, table.columns.rbegin()->first + 1);
        for (const auto& [columnId, column] : table.columns)
            text += String_Printf("column \"%s\" %d %s\n", column.first.c_str(), columnId, DBS_TypeName(column.second));
    }
    auto database = std::make_unique<DBS_CDatabaseData>();
    std::string error;
    EXPECT_TRUE(DBS_BuildFromText(text, *database, error)) << error;
    return database;
}

LocTextListener::LocTextListener(std::function<std::string(int32_t)> _fnText) : m_fnText(std::move(_fnText))
{
    RegSignal_GetLocText::Connect(m_oSlot, this, &LocTextListener::Text);
}

LocTextListener::LocTextListener(DBS_CDatabase& _oDatabase)
    : LocTextListener([&_oDatabase](int32_t id) { return GetText(_oDatabase, STA_LOC_gene_sz_text, id); })
{
}

const char* LocTextListener::Text(int32_t _iId)
{
    m_sLast = m_fnText(_iId);
    return m_sLast.c_str();
}

void AddRow(DBS_CDatabase& db, uint16_t table, int32_t key)
{
    DBS_CAccessor rows(&db, table);
    if (!rows.IsKey(key))
        rows.AddRow(EROW_Key, key);
}

void DeleteRow(DBS_CDatabase& db, uint16_t table, int32_t key)
{
    DBS_CAccessor rows(&db, table);
    rows.DeleteRow(key, EROW_Key);
    rows.DeleteNow();
}

int32_t RowCount(DBS_CDatabase& db, uint16_t table)
{
    return DBS_CAccessor(&db, table).GetNumRows();
}

void Set(DBS_CDatabase& db, uint16_t column, int32_t key, int32_t value)
{
    AddRow(db, DBS_Schema_TableConstant(DBS_Schema_TableOf(column)), key);
    DBS_CAccessor(&db, column).iSet(EROW_Key, key, value);
}

void SetFloat(DBS_CDatabase& db, uint16_t column, int32_t key, float value)
{
    AddRow(db, DBS_Schema_TableConstant(DBS_Schema_TableOf(column)), key);
    DBS_CAccessor(&db, column).fSet(EROW_Key, key, value);
}

void SetText(DBS_CDatabase& db, uint16_t column, int32_t key, const std::string& value)
{
    AddRow(db, DBS_Schema_TableConstant(DBS_Schema_TableOf(column)), key);
    DBS_CAccessor(&db, column).szSet(EROW_Key, key, value.c_str());
}

void SetList(DBS_CDatabase& db, uint16_t column, int32_t key, const std::vector<int32_t>& values)
{
    AddRow(db, DBS_Schema_TableConstant(DBS_Schema_TableOf(column)), key);
    DBS_CAccessor list(&db, column);
    list.SetListSize(EROW_Key, key, static_cast<int32_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        list.iListSet(EROW_Key, key, static_cast<int32_t>(i), values[i]);
}

int32_t Get(DBS_CDatabase& db, uint16_t column, int32_t key)
{
    return DBS_CAccessor(&db, column).iGet(EROW_Key, key);
}

std::string GetText(DBS_CDatabase& db, uint16_t column, int32_t key)
{
    return DBS_CAccessor(&db, column).szGet(EROW_Key, key);
}

std::vector<int32_t> GetList(DBS_CDatabase& db, uint16_t column, int32_t key)
{
    DBS_CAccessor list(&db, column);
    std::vector<int32_t> values;
    const int32_t size = list.GetListSize(EROW_Key, key);
    for (int32_t i = 0; i < size; ++i)
        values.push_back(list.iListGet(EROW_Key, key, i));
    return values;
}

void SetConfig(DBS_CDatabase& db, uint16_t column, int32_t value)
{
    Set(db, column, 1, value);
}

int32_t GetConfig(DBS_CDatabase& db, uint16_t column)
{
    return Get(db, column, 1);
}

void AddStage(DBS_CDatabase& db, int32_t stage, int32_t race, int32_t day, int32_t month, int32_t number)
{
    Set(db, STA_stage_fkIDrace, stage, race);
    Set(db, STA_stage_gene_i_day, stage, day);
    Set(db, STA_stage_gene_i_month, stage, month);
    Set(db, STA_stage_gene_i_stage_number, stage, number);
    Set(db, STA_stage_gene_b_selected, stage, 1);
    Set(db, STA_stage_gene_b_active, stage, 1);
}

namespace
{
constexpr int32_t FIXTURE_TOUR_TYPE = 50;
}

std::unique_ptr<DBS_CDatabaseData> MakeFixtureWorld()
{
    auto world = MakeEmptyWorld();
    DBS_CDatabase& db = *world;

    SetConfig(db, GAM_config_game_i_starting_year, FIXTURE_YEAR);
    SetConfig(db, GAM_config_gene_b_firstlaunch, 1);
    SetConfig(db, GAM_config_gene_i_date, Timer_CTime::ToCell(Timer_CTime::MakeDate(FIXTURE_YEAR, 1, 1)));
    SetConfig(db, GAM_config_fkIDstage_current, 0);

    for (int32_t country : {2, 3})
        AddRow(db, STA_country, country);
    const struct
    {
        int32_t id, country;
        const char* name;
    } regions[] = {{200, 2, "North Vale"}, {201, 2, "South Vale"}, {210, 3, "Coastland"}};
    for (const auto& r : regions)
    {
        Set(db, STA_region_fkIDcountry, r.id, r.country);
        SetText(db, STA_region_gene_sz_name, r.id, r.name);
    }

    const struct
    {
        int32_t id, teams, riders;
    } classes[] = {{1, 22, 9}, {22, 25, 8}, {30, 10, 6}};
    for (const auto& c : classes)
    {
        Set(db, STA_UCI_class_value_i_max_teams, c.id, c.teams);
        Set(db, STA_UCI_class_value_i_max_riders, c.id, c.riders);
    }

    SetText(db, DYN_team_gene_sz_name, 119, "-");
    SetText(db, DYN_team_gene_sz_shortname, 119, "-");
    for (int32_t team = 1; team <= 4; ++team)
    {
        SetText(db, DYN_team_gene_sz_name, team, String_Printf("Team %d", team));
        SetText(db, DYN_team_gene_sz_maildomain, team, String_Printf("team%d.example", team));
        SetText(db, DYN_team_gene_sz_managername, team, String_Printf("manager%d", team));
        Set(db, DYN_team_fkIDdivision, team, 10);
        Set(db, DYN_team_fkIDcountry, team, team <= 2 ? 2 : 3);
        for (int32_t n = 1; n <= 4; ++n)
        {
            const int32_t rider = team * 10 + n;
            SetText(db, DYN_cyclist_gene_sz_lastname, rider, String_Printf("Rider%d", rider));
            SetText(db, DYN_cyclist_gene_sz_firstname, rider, String_Printf("First%d", rider));
            SetText(db, DYN_cyclist_gene_sz_firstlastname, rider, String_Printf("Rider%d F.", rider));
            Set(db, DYN_cyclist_fkIDteam, rider, team);
            Set(db, DYN_cyclist_fkIDregion, rider, team <= 2 ? 200 : 210);
            Set(db, DYN_cyclist_gene_i_birthdate, rider, (1995 + n) * 10000 + 101 * n);
            SetFloat(db, DYN_cyclist_value_f_rating, rider, 60.0f + static_cast<float>(rider % 17));
            Set(db, DYN_cyclist_fkIDcyclist_state, rider, 3);
        }
    }

    const struct
    {
        int32_t race, uciClass, offset;
        const char* name;
    } races[] = {{10, 1, 0, "Tour of the Vales"}, {20, 1, 1, "February Classic"}, {30, 1, -1, "March Classic"},
                 {40, 30, 0, "Exhibition"}};
    for (const auto& r : races)
    {
        SetText(db, STA_race_gene_sz_race_name, r.race, r.name);
        SetText(db, STA_race_gene_sz_stage_file, r.race, String_Printf("Race%d", r.race));
        SetText(db, STA_race_gene_sz_sender, r.race, String_Printf("race%d@races.example", r.race));
        Set(db, STA_race_fkIDUCI_class, r.race, r.uciClass);
        Set(db, STA_race_fkIDcountry, r.race, 2);
        Set(db, STA_race_value_i_offsetLeapYear, r.race, r.offset);
        // Active, of a known tour type no rule treats apart: the static data a game keeps when
        // it starts.
        Set(db, STA_race_gene_b_active, r.race, 1);
        Set(db, STA_race_fkIDtype_tour, r.race, FIXTURE_TOUR_TYPE);
    }
    AddRow(db, STA_type_tour, FIXTURE_TOUR_TYPE);
    AddStage(db, 1010, 10, 3, 5, 1);
    AddStage(db, 2010, 10, 4, 5, 2);
    AddStage(db, 3010, 10, 5, 5, 3);
    AddStage(db, 1020, 20, 10, 2, 1);
    AddStage(db, 1030, 30, 10, 3, 1);
    AddStage(db, 1040, 40, 1, 6, 1);

    Set(db, DYN_team_fkIDsponsor, 1, 1);
    Set(db, DYN_sponsor_regions_fkIDsponsor, 1, 1);
    Set(db, DYN_sponsor_regions_fkIDregion, 1, 200);
    Set(db, DYN_sponsor_regions_value_i_importance, 1, 3);
    Set(db, DYN_sponsor_regions_fkIDsponsor, 2, 1);
    Set(db, DYN_sponsor_regions_fkIDregion, 2, 3);
    Set(db, DYN_sponsor_regions_value_i_importance, 2, 2);

    Set(db, GAM_user_profile_fkIDteam, 1, 2);
    SetText(db, GAM_user_profile_gene_sz_name, 1, "Guest");

    Set(db, GAM_local_user_fkIDprofile, 1, 1);
    SetText(db, GAM_profile_gene_sz_name, 1, "Guest");
    for (int32_t month = 1; month <= 12; ++month)
    {
        SetText(db, STA_LOC_gene_sz_constant, 380 + month, String_Printf("MONTH_%d", month));
        SetText(db, STA_LOC_gene_sz_text, 380 + month, String_Printf("Month%d", month));
    }
    return world;
}
}
