#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "database/dbs_schema.h"
#include "schemagen_manifest.h"

namespace
{
struct SStated
{
    const char* m_szName;
    int32_t m_iConstant;  // generated value
    int32_t m_iExpected;  // value the game data fixes
    EDATATYPE m_eType;
};

// Identifiers and types fixed by the game data, as the generated constants must carry them.
const SStated kStated[] = {
    {"STA_race_fkIDfirst_stage", STA_race_fkIDfirst_stage, 0x7A08, EDATATYPE_Int32},
    {"STA_race_fkIDlast_stage", STA_race_fkIDlast_stage, 0x7A09, EDATATYPE_Int32},
    {"STA_race_gene_ilist_fkIDteam", STA_race_gene_ilist_fkIDteam, 0x7A0E, EDATATYPE_ListInt},
    {"DYN_cyclist_fkIDteam", DYN_cyclist_fkIDteam, 0x0B04, EDATATYPE_Int32},
    {"DYN_cyclist_gene_sz_lastname", DYN_cyclist_gene_sz_lastname, 0x0B01, EDATATYPE_String},
    {"DYN_cyclist_objective_value_i_target1", DYN_cyclist_objective_value_i_target1, 0xA606, EDATATYPE_Int32},
    {"DYN_race_classification_fkIDrace", DYN_race_classification_fkIDrace, 0x0501, EDATATYPE_Int32},
    {"GAM_config_gene_i_date", GAM_config_gene_i_date, 0x3B0B, EDATATYPE_Int32},
    {"GAM_career_data_value_f_value", GAM_career_data_value_f_value, 0xAA09, EDATATYPE_Float},
    {"DYN_procyclist_skilltree_value_i_level", DYN_procyclist_skilltree_value_i_level, 0xD704, EDATATYPE_Int8},
    {"DYN_procyclist_skilltree_value_i_used", DYN_procyclist_skilltree_value_i_used, 0xD706, EDATATYPE_Int16},
    {"DYN_coach", DYN_coach, 0x08FF, EDATATYPE_Unknown},
    {"STA_simulate_order", STA_simulate_order, 0x86FF, EDATATYPE_Unknown},
    {"DYN_result_season", DYN_result_season, 0xF0FF, EDATATYPE_Unknown},
};

TEST(SchemaConstants, StatedIdsAndTypes)
{
    for (const SStated& s : kStated)
    {
        SCOPED_TRACE(s.m_szName);
        EXPECT_EQ(s.m_iConstant, s.m_iExpected);
        const DBS_SSchemaEntry* e = DBS_Schema_FindEntry(s.m_szName);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_iValue, s.m_iExpected);
        EXPECT_TRUE(e->m_bStated);
        EXPECT_EQ(DBS_Schema_GetDataType(static_cast<uint16_t>(s.m_iExpected)), s.m_eType);
    }
}

TEST(SchemaConstants, AliasesAndRows)
{
    // Two names of one column: both constants hold the id, the lookup answers the main name.
    EXPECT_EQ(DYN_cyclist_value_f_level, 0x0B08);
    EXPECT_EQ(DYN_cyclist_value_f_popularity, 0x0B08);
    EXPECT_EQ(DYN_race_classification, DYN_classification_race);
    uint16_t id = 0;
    ASSERT_TRUE(DBS_Schema_FindId("DYN_cyclist_value_f_popularity", id));
    EXPECT_EQ(id, 0x0B08);
    const char* main = DBS_Schema_GetName(0x0B08);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(std::string(main) == "DYN_cyclist_value_f_level" || std::string(main) == "DYN_cyclist_value_f_popularity");
    EXPECT_FALSE(DBS_Schema_FindEntry(main)->m_bAlias);

    // Named rows are keys, not identifiers.
    EXPECT_EQ(GAM_career_data_SOLDE, 1);
    EXPECT_EQ(DYN_team_LOOSER_TEAM, 119);
    EXPECT_FALSE(DBS_Schema_FindId("GAM_career_data_SOLDE", id));
    ASSERT_NE(DBS_Schema_FindEntry("GAM_career_data_SOLDE"), nullptr);
    EXPECT_EQ(DBS_Schema_FindEntry("GAM_career_data_SOLDE")->m_eKind, DBS_ESchemaKind::Row);
}

TEST(SchemaConstants, LookupsBothWaysForEveryEntry)
{
    for (const DBS_SSchemaEntry& e : g_aDBS_SchemaEntries)
    {
        if (e.m_eKind == DBS_ESchemaKind::Row)
            continue;
        SCOPED_TRACE(e.m_szName);
        uint16_t id = 0;
        ASSERT_TRUE(DBS_Schema_FindId(e.m_szName, id));
        EXPECT_EQ(id, e.m_iValue);
        const DBS_SSchemaEntry* byId = DBS_Schema_GetEntry(id);
        ASSERT_NE(byId, nullptr);
        EXPECT_EQ(byId->m_iValue, e.m_iValue);
        EXPECT_EQ(byId->m_eDataType, e.m_eDataType);
        if (!e.m_bAlias)
        {
            EXPECT_STREQ(DBS_Schema_GetName(id), e.m_szName);
        }
    }
}

TEST(SchemaConstants, UnknownNamesAndIds)
{
    uint16_t id = 0x1234;
    EXPECT_FALSE(DBS_Schema_FindId("DYN_no_such_table", id));
    EXPECT_FALSE(DBS_Schema_FindId("", id));
    EXPECT_EQ(id, 0x1234);
    EXPECT_EQ(DBS_Schema_GetName(0x0BFE), nullptr);
    EXPECT_STREQ(DBS_Schema_Describe(0x0BFE), "0x0BFE");
    EXPECT_STREQ(DBS_Schema_Describe(0x0B04), "DYN_cyclist_fkIDteam");
    EXPECT_EQ(DBS_Schema_GetDataType(DYN_cyclist), EDATATYPE_Unknown);
    EXPECT_EQ(DBS_Schema_GetDataType(0x0BFE), EDATATYPE_Unknown);
}

TEST(SchemaConstants, IdsUniqueAndEveryColumnHasItsTable)
{
    std::set<int32_t> ids;
    std::set<uint8_t> tables;
    for (const DBS_SSchemaEntry& e : g_aDBS_SchemaEntries)
        if (e.m_eKind == DBS_ESchemaKind::Table && !e.m_bAlias)
            tables.insert(DBS_Schema_TableOf(static_cast<uint16_t>(e.m_iValue)));
    std::set<std::string> names;
    for (const DBS_SSchemaEntry& e : g_aDBS_SchemaEntries)
    {
        SCOPED_TRACE(e.m_szName);
        EXPECT_TRUE(names.insert(e.m_szName).second);
        if (e.m_eKind == DBS_ESchemaKind::Row)
            continue;
        const uint16_t id = static_cast<uint16_t>(e.m_iValue);
        if (!e.m_bAlias)
        {
            EXPECT_TRUE(ids.insert(e.m_iValue).second);
        }
        if (e.m_eKind == DBS_ESchemaKind::Table)
        {
            EXPECT_TRUE(DBS_Schema_IsTableId(id));
            EXPECT_EQ(e.m_eDataType, EDATATYPE_Unknown);
        }
        else
        {
            EXPECT_FALSE(DBS_Schema_IsTableId(id));
            EXPECT_EQ(tables.count(DBS_Schema_TableOf(id)), 1u);
            EXPECT_NE(e.m_eDataType, EDATATYPE_Unknown);
        }
    }
}

TEST(SchemaManifest, CheckedInManifestIsSoundAndMatchesTheGeneratedTable)
{
    std::ifstream in(TWK_SCHEMA_MANIFEST, std::ios::binary);
    ASSERT_TRUE(in);
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    auto entries = SchemaGen_ParseManifest(text.str(), "schema.txt", errors);
    SchemaGen_Validate(entries, "schema.txt", errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(entries.size(), static_cast<size_t>(DBS_SCHEMA_NUM_ENTRIES));
    for (size_t i = 0; i < entries.size(); ++i)
    {
        EXPECT_EQ(entries[i].m_sName, g_aDBS_SchemaEntries[i].m_szName);
        EXPECT_EQ(entries[i].Constant(), g_aDBS_SchemaEntries[i].m_iValue);
    }
}

TEST(SchemaManifest, ParsesWellFormedLines)
{
    struct SCase
    {
        const char* m_szLine;
        SchemaGen_EKind m_eKind;
        int64_t m_iConstant;
        int32_t m_iType;
        bool m_bStated;
        bool m_bAlias;
    } cases[] = {
        {"DYN_coach 0x08 Table stated", SchemaGen_EKind::Table, 0x08FF, 666, true, false},
        {"  DYN_coach_fkIDteam\t0x0803 Int32 stated   # team", SchemaGen_EKind::Column, 0x0803, 0, true, false},
        {"STA_x_gene_flist_p 0x7001 ListFloat chosen", SchemaGen_EKind::Column, 0x7001, 10, false, false},
        {"DYN_y_value_f_level 0x0b08 Float stated alias", SchemaGen_EKind::Column, 0x0B08, 1, true, true},
        {"GAM_career_data_SOLDE 1 Row stated\r", SchemaGen_EKind::Row, 1, 666, true, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.m_szLine);
        SchemaGen_SEntry e;
        bool isEntry = false;
        std::string error;
        ASSERT_TRUE(SchemaGen_ParseLine(c.m_szLine, 3, "m.txt", e, isEntry, error)) << error;
        ASSERT_TRUE(isEntry);
        EXPECT_EQ(e.m_eKind, c.m_eKind);
        EXPECT_EQ(e.Constant(), c.m_iConstant);
        EXPECT_EQ(e.m_iDataType, c.m_iType);
        EXPECT_EQ(e.m_bStated, c.m_bStated);
        EXPECT_EQ(e.m_bAlias, c.m_bAlias);
        EXPECT_EQ(e.m_iLine, 3);
    }
    for (const char* blank : {"", "   ", "# comment", "\t# x y z"})
    {
        SchemaGen_SEntry e;
        bool isEntry = true;
        std::string error;
        EXPECT_TRUE(SchemaGen_ParseLine(blank, 1, "m.txt", e, isEntry, error));
        EXPECT_FALSE(isEntry);
    }
}

TEST(SchemaManifest, RejectsMalformedLinesWithAClearMessage)
{
    const std::pair<const char*, const char*> cases[] = {
        {"DYN_coach 0x08 Table", "m.txt:7: expected '<name> <id> <type> <origin> [alias]', got 3 fields"},
        {"DYN_coach", "got 1 field"},
        {"DYN_a 0x0801 Int32 stated alias extra", "got 6 fields"},
        {"XYZ_coach 0x08 Table stated", "invalid constant name 'XYZ_coach'"},
        {"DYN_co-ach 0x08 Table stated", "invalid constant name"},
        {"DYN_coach 0x108 Table stated", "table id '0x108' of DYN_coach must be 0x01..0xFE"},
        {"DYN_coach 0x00 Table stated", "must be 0x01..0xFE"},
        {"DYN_coach 0xFF Table stated", "must be 0x01..0xFE"},
        {"DYN_coach_x 0x08FF Int32 stated", "uses 0xFF, which names a table"},
        {"DYN_coach_x 0x0012 Int32 stated", "has table id 0"},
        {"DYN_coach_x 0x08G1 Int32 stated", "column id '0x08G1' of DYN_coach_x must be 0xTTCC"},
        {"DYN_coach_x 2049 Int32 stated", "must be 0xTTCC"},
        {"DYN_coach_x 0x0801 Integer stated", "unknown type 'Integer' of DYN_coach_x"},
        {"DYN_coach_x 0x0801 Int32 guessed", "origin 'guessed' of DYN_coach_x must be 'stated' or 'chosen'"},
        {"DYN_coach_x 0x0801 Int32 stated twin", "unexpected fifth field 'twin'"},
        {"DYN_team_LOOSER 0x77 Row stated", "row key '0x77' of DYN_team_LOOSER must be a decimal number"},
        {"DYN_team_LOOSER 99999999999 Row stated", "must be a decimal number"},
        {"DYN_team_LOOSER 119 Row stated alias", "a row constant cannot be an alias"},
    };
    for (const auto& [line, message] : cases)
    {
        SCOPED_TRACE(line);
        SchemaGen_SEntry e;
        bool isEntry = true;
        std::string error;
        EXPECT_FALSE(SchemaGen_ParseLine(line, 7, "m.txt", e, isEntry, error));
        EXPECT_FALSE(isEntry);
        EXPECT_NE(error.find(message), std::string::npos) << error;
        EXPECT_EQ(error.rfind("m.txt:7: ", 0), 0u) << error;
    }
}

TEST(SchemaManifest, ValidationReportsEveryInconsistency)
{
    const char* text =
        "DYN_a 0x08 Table stated\n"
        "DYN_a_x 0x0801 Int32 stated\n"
        "DYN_a_y 0x0801 Int32 chosen\n"          // line 3: id used twice
        "DYN_a_x 0x0802 Int32 chosen\n"          // line 4: name used twice
        "DYN_b_z 0x0901 Int32 chosen\n"          // line 5: table 0x09 missing
        "DYN_a_w 0x0803 Int32 stated alias\n"    // line 6: alias of nothing
        "DYN_a_v 0x0801 Float stated alias\n"    // line 7: alias with another type
        "DYN_a_u 0x0801 Int32 stated alias\n"    // fine
        "DYN_b 0x08 Table chosen alias\n"        // fine: second name of table 0x08
        "bad line\n";                            // line 10: malformed
    std::vector<std::string> errors;
    auto entries = SchemaGen_ParseManifest(text, "m.txt", errors);
    EXPECT_EQ(entries.size(), 9u);
    SchemaGen_Validate(entries, "m.txt", errors);
    const char* expected[] = {
        "m.txt:10: expected",
        "m.txt:3: column 0x0801 of DYN_a_y is already used by DYN_a_x (line 2)",
        "m.txt:4: DYN_a_x is already defined on line 2",
        "m.txt:6: alias DYN_a_w names column 0x0803, which no earlier line holds",
        "m.txt:7: alias DYN_a_v has type Float, but DYN_a_x has type Int32",
        "m.txt:5: table 0x09 of column DYN_b_z is not defined",
    };
    ASSERT_EQ(errors.size(), std::size(expected));
    for (size_t i = 0; i < errors.size(); ++i)
        EXPECT_EQ(errors[i].rfind(expected[i], 0), 0u) << errors[i];
}

TEST(SchemaManifest, GeneratedCodeCarriesEveryConstant)
{
    std::vector<std::string> errors;
    auto entries = SchemaGen_ParseManifest("DYN_a 0x08 Table stated\nDYN_a_x 0x0801 ListInt chosen\n"
                                           "DYN_a_ROW 12 Row stated\n",
                                           "m.txt", errors);
    ASSERT_TRUE(errors.empty());
    const std::string header = SchemaGen_WriteHeader(entries);
    EXPECT_NE(header.find("inline constexpr uint16_t DYN_a = 0x08FF;"), std::string::npos);
    EXPECT_NE(header.find("inline constexpr uint16_t DYN_a_x = 0x0801;"), std::string::npos);
    EXPECT_NE(header.find("inline constexpr int32_t DYN_a_ROW = 12;"), std::string::npos);
    EXPECT_NE(header.find("DBS_SCHEMA_NUM_ENTRIES = 3;"), std::string::npos);
    const std::string source = SchemaGen_WriteSource(entries);
    EXPECT_NE(source.find("{\"DYN_a_x\", 0x0801, DBS_ESchemaKind::Column, EDATATYPE_ListInt, false, false}"),
              std::string::npos);
    EXPECT_NE(source.find("{\"DYN_a\", 0x08FF, DBS_ESchemaKind::Table, EDATATYPE_Unknown, true, false}"),
              std::string::npos);
}
} // namespace
