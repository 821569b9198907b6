// Databases described from the schema manifest: the layout, the neutral cells, the foreign-key
// default, the edits, and the refusal of ids the manifest does not hold.
#include "database/dbs_cschematables.h"

#include "database/dbs_cdatabasedata.h"
#include "database/dbs_constants.h"
#include "database/dbs_schema.h"
#include "database/dbs_textformat.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
// The text of one table, from its "table" line to the next table.
std::string TableText(const std::string& text, const std::string& name)
{
    const size_t begin = text.find("table \"" + name + "\"");
    if (begin == std::string::npos)
        return std::string();
    const size_t end = text.find("\ntable ", begin);
    return text.substr(begin, end == std::string::npos ? std::string::npos : end - begin + 1);
}

TEST(SchemaTablesTest, UnsetCellsAreNeutralAndForeignKeysFollowThePolicy)
{
    struct Case
    {
        DBS_CSchemaTables::EForeignKeys policy;
        const char* leaderRow; // key, fkIDcyclist, fkIDrace
        const char* tagRow;    // key, fkIDnews, tag, value
    } cases[] = {
        {DBS_CSchemaTables::EForeignKeys::Zero, "row 5 0 0\n", "row 5 0 \"\" \"\""},
        {DBS_CSchemaTables::EForeignKeys::KeyOne, "row 5 1 1\n", "row 5 1 \"\" \"\""},
    };
    for (const Case& c : cases)
    {
        DBS_CSchemaTables tables(c.policy);
        tables.AddRow(DYN_leader_program, 5);
        tables.AddRow(DYN_news_tag, 5);
        const std::string text = tables.Text({});
        EXPECT_NE(std::string::npos, TableText(text, "DYN_leader_program").find(c.leaderRow)) << text;
        EXPECT_NE(std::string::npos, TableText(text, "DYN_news_tag").find(c.tagRow));
    }
}

TEST(SchemaTablesTest, TextBuildsTheDatabaseItDescribes)
{
    DBS_CSchemaTables tables;
    tables.SetText(STA_climat_gene_sz_name, 3, "Oceanic \"wet\"");
    tables.SetFloat(DYN_sponsor_value_f_weight, 2, 0.25);
    tables.SetList(STA_program_gene_ilist_fkIDprogram_races, 7, {4, 5});
    tables.Set(STA_region_fkIDcountry, 201, 3);
    EXPECT_EQ(3, tables.Get(STA_region_fkIDcountry, 201));
    EXPECT_EQ(0, tables.Get(STA_region_fkIDclimat, 201)); // never set
    EXPECT_TRUE(tables.HasRow(STA_climat, 3));
    EXPECT_EQ((std::vector<int32_t>{201}), tables.Keys(STA_region));

    DBS_CDatabaseData database;
    std::string error;
    ASSERT_TRUE(DBS_BuildFromText(tables.Text({DBS_Schema_TableOf(STA_climat), DBS_Schema_TableOf(STA_region)}),
                                  database, error))
        << error;
    EXPECT_NE(nullptr, database.FindTable(STA_climat));
    EXPECT_NE(nullptr, database.FindTable(STA_region));
    EXPECT_EQ(nullptr, database.FindTable(DYN_sponsor)); // not chosen
}

TEST(SchemaTablesTest, EditsRemoveRowsTablesAndColumns)
{
    DBS_CSchemaTables tables;
    tables.Set(STA_region_fkIDcountry, 201, 3);
    tables.Set(STA_region_fkIDclimat, 201, 2);
    tables.RemoveColumn(STA_region_fkIDclimat);
    EXPECT_EQ(std::string::npos, TableText(tables.Text({}), "STA_region").find("fkIDclimat"));
    tables.RemoveRow(STA_region, 201);
    EXPECT_FALSE(tables.HasRow(STA_region, 201));
    tables.RemoveTable(STA_region);
    EXPECT_EQ("", TableText(tables.Text({}), "STA_region"));
    EXPECT_THROW(tables.Set(STA_region_fkIDcountry, 201, 3), std::runtime_error);
}

TEST(SchemaTablesTest, AColumnTheManifestDoesNotHoldIsRefused)
{
    DBS_CSchemaTables tables;
    EXPECT_THROW(tables.Set(static_cast<uint16_t>((DBS_Schema_TableConstant(0x57) & 0xFF00) | 0xFE), 1, 0),
                 std::runtime_error);
    EXPECT_FALSE(tables.HasRow(STA_country, 1));
}
}
