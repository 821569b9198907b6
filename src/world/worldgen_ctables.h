#pragma once
// The tables of one generated database, laid out from the schema manifest: every column the
// manifest gives a table, in column order, with the key column first. The generator fills rows
// cell by cell; a cell it never sets takes the column's neutral value (0, 0.0, the empty text or
// the empty list; an "ID..." column repeats the row key). Foreign keys are never invented: a
// "fkID..." cell left unset reads 0, so a missing link shows in the database check.
//
// Text() writes the chosen tables in the database text form of dbs_textformat.h (tables and rows
// in key order), which the database's own reader turns into a database; equal worlds give equal
// texts.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class WorldGen_CTables
{
public:
    WorldGen_CTables();

    // Cells; a missing row is created. A column the manifest does not know throws
    // std::runtime_error (a generator fault, not a data fault).
    void Set(uint16_t column, int32_t key, int64_t value);
    void SetFloat(uint16_t column, int32_t key, double value);
    void SetText(uint16_t column, int32_t key, const std::string& value);
    void SetList(uint16_t column, int32_t key, const std::vector<int32_t>& values);
    void SetFloatList(uint16_t column, int32_t key, const std::vector<double>& values);
    void AddRow(uint16_t table, int32_t key);

    bool HasRow(uint16_t table, int32_t key) const;
    std::vector<int32_t> Keys(uint16_t table) const;
    // The integer cell of a row (0 when the row or the cell is unset).
    int64_t Get(uint16_t column, int32_t key) const;

    // The given tables (table ids) in the database text form; an empty set writes every table.
    std::string Text(const std::set<int32_t>& tables) const;
    // Every table id of the manifest.
    std::set<int32_t> TableIds() const;

private:
    struct Column
    {
        std::string name;
        int32_t id = 0;
        int32_t type = 0;
    };
    struct Table
    {
        std::string name;
        int32_t id = 0;
        std::vector<Column> columns;                            // key column (id 0) first
        std::map<int32_t, std::map<int32_t, std::string>> rows; // key -> column id -> cell text
    };
    Table& TableOf(uint16_t id);
    const Table* FindTable(uint16_t id) const;
    void SetCell(uint16_t column, int32_t key, std::string cell);
    static std::string DefaultCell(const Column& column, int32_t key);

    std::map<int32_t, Table> m_mapTables; // by table id
};

// A text cell: quoted, with the escapes of the text form.
std::string WorldGen_Quote(const std::string& text);
