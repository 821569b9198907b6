#pragma once
// The database schema: the generated DYN_/STA_/GAM_/INF_ constants and lookups between
// 16-bit identifiers, constant names and column storage types.
//
// Identifier: table id * 256 + column id; a column byte of 0xFF names the table itself.
// Named rows (for example GAM_career_data_SOLDE) are row keys, not identifiers.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "database/dbs_constants.h"
#include "database/dbs_datatype.h"

enum class DBS_ESchemaKind : uint8_t
{
    Table,
    Column,
    Row,
};

struct DBS_SSchemaEntry
{
    const char* m_szName;
    int32_t m_iValue;         // identifier (tables, columns) or row key (rows)
    DBS_ESchemaKind m_eKind;
    EDATATYPE m_eDataType;    // storage type of a column; EDATATYPE_Unknown otherwise
    bool m_bStated;           // the id is fixed by the game data (else chosen by this project)
    bool m_bAlias;            // another name for an identifier an earlier entry holds
};

// Every schema entry in manifest order (generated).
extern const DBS_SSchemaEntry g_aDBS_SchemaEntries[DBS_SCHEMA_NUM_ENTRIES];

constexpr uint8_t DBS_Schema_TableOf(uint16_t id) { return static_cast<uint8_t>(id >> 8); }
constexpr uint8_t DBS_Schema_ColumnOf(uint16_t id) { return static_cast<uint8_t>(id & 0xFF); }
constexpr bool DBS_Schema_IsTableId(uint16_t id) { return (id & 0xFF) == 0xFF; }
constexpr uint16_t DBS_Schema_TableConstant(uint8_t tableId) { return static_cast<uint16_t>(tableId * 256 + 0xFF); }

// Name of a table or column identifier (the main name when several names share it), or null.
const char* DBS_Schema_GetName(uint16_t id);
// Like DBS_Schema_GetName, but never null: unknown identifiers give "0xTTCC" (thread-local
// buffer, valid until the next call on the thread). Meant for reports.
const char* DBS_Schema_Describe(uint16_t id);
// Identifier of a table or column constant name (aliases included); false when unknown or
// when the name is a named row.
bool DBS_Schema_FindId(std::string_view name, uint16_t& id);
// The entry of a constant name (tables, columns, rows), or null.
const DBS_SSchemaEntry* DBS_Schema_FindEntry(std::string_view name);
// The main entry of a table or column identifier, or null.
const DBS_SSchemaEntry* DBS_Schema_GetEntry(uint16_t id);
// Storage type of a column identifier; EDATATYPE_Unknown for tables and unknown ids.
EDATATYPE DBS_Schema_GetDataType(uint16_t id);
