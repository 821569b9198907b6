#pragma once
// Reading and checking the database schema manifest (data/schema/schema.txt) and writing the
// constants code generated from it. Used by the schemagen tool at build time and by its tests.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class SchemaGen_EKind
{
    Table,   // value = table id (1..0xFE); the constant is id * 256 + 0xFF
    Column,  // value = table id * 256 + column id (column id 0..0xFE)
    Row,     // value = key of a named row
};

struct SchemaGen_SEntry
{
    std::string m_sName;
    SchemaGen_EKind m_eKind = SchemaGen_EKind::Column;
    int64_t m_iValue = 0;
    std::string m_sType;      // "Table", "Row" or a column storage type name (Int32, Float, ...)
    int32_t m_iDataType = 0;  // EDATATYPE value of a column, else the unknown type
    bool m_bStated = false;   // origin "stated" (else "chosen")
    bool m_bAlias = false;
    int32_t m_iLine = 0;

    // The 16-bit identifier used by game code (tables: id * 256 + 0xFF); rows: the key.
    int64_t Constant() const;
};

// Parses one manifest line. Returns true and fills `entry` for a constant line; returns true and
// sets `isEntry` false for blank and comment lines; returns false with a message in `error`
// ("<file>:<line>: ...") for a malformed line.
bool SchemaGen_ParseLine(std::string_view line, int32_t lineNo, std::string_view fileName,
                         SchemaGen_SEntry& entry, bool& isEntry, std::string& error);

// Parses a whole manifest; every malformed line adds one message to `errors`.
std::vector<SchemaGen_SEntry> SchemaGen_ParseManifest(std::string_view text, std::string_view fileName,
                                                      std::vector<std::string>& errors);

// Consistency rules: names unique; an id (tables, columns) held by one line without the alias
// mark, which comes first; an alias has the type of its primary; every column's table exists;
// the column byte 0xFF is never a column. Adds one message per fault to `errors`.
void SchemaGen_Validate(const std::vector<SchemaGen_SEntry>& entries, std::string_view fileName,
                        std::vector<std::string>& errors);

// The generated header (constants) and source (lookup arrays) for a checked manifest.
std::string SchemaGen_WriteHeader(const std::vector<SchemaGen_SEntry>& entries);
std::string SchemaGen_WriteSource(const std::vector<SchemaGen_SEntry>& entries);

// Column storage type name -> EDATATYPE value; -1 for an unknown name.
int32_t SchemaGen_DataTypeFromName(std::string_view name);
