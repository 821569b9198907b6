#pragma once
// Databases described table by table from the schema manifest, for generators and test worlds:
// every table and column of the manifest (aliases name the same ids), columns in id order with the
// key column first (named "ID<table>" when the manifest names none). Rows are filled cell by cell;
// a cell never set takes the column's neutral value (0, 0.0, the empty text or the empty list; an
// "ID..." column repeats the row key). An unset "fkID..." cell reads 0 (no link, so a missing link
// shows in the database check) or, with EForeignKeys::KeyOne, 1 (for worlds whose every table
// holds a row 1).
//
// Text() writes tables in the database text form of dbs_textformat.h (tables and rows in key
// order), which the database's own reader turns into a database; equal contents give equal texts.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class DBS_CSchemaTables
{
public:
    enum class EForeignKeys
    {
        Zero,   // an unset "fkID..." cell reads 0
        KeyOne, // an unset "fkID..." cell reads 1
    };

    explicit DBS_CSchemaTables(EForeignKeys _eForeignKeys = EForeignKeys::Zero);

    // Cells; a missing row is created. A table or column the tables do not hold throws
    // std::runtime_error (a fault of the caller, not of data).
    void Set(uint16_t column, int32_t key, int64_t value);
    void SetFloat(uint16_t column, int32_t key, double value);
    void SetText(uint16_t column, int32_t key, const std::string& value);
    void SetList(uint16_t column, int32_t key, const std::vector<int32_t>& values);
    void SetFloatList(uint16_t column, int32_t key, const std::vector<double>& values);
    void AddRow(uint16_t table, int32_t key);
    // Edits for test worlds: a row, a whole table or one column (its cells go with it).
    void RemoveRow(uint16_t table, int32_t key);
    void RemoveTable(uint16_t table);
    void RemoveColumn(uint16_t column);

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
    std::string DefaultCell(const Column& column, int32_t key) const;

    std::map<int32_t, Table> m_mapTables; // by table id
    EForeignKeys m_eForeignKeys;
};

// A text cell: quoted, with the escapes of the text form.
std::string DBS_QuoteText(const std::string& text);
