#include "database/dbs_cschematables.h"

#include "database/dbs_datatype.h"
#include "database/dbs_schema.h"
#include "database/dbs_textformat.h"
#include "foundation/strings.h"

#include <algorithm>
#include <stdexcept>

std::string DBS_QuoteText(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

namespace
{
bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

std::string FloatText(double value)
{
    return String_Printf("%.9g", value);
}
}

DBS_CSchemaTables::DBS_CSchemaTables(EForeignKeys _eForeignKeys) : m_eForeignKeys(_eForeignKeys)
{
    // Aliases name ids that a main entry already holds.
    for (const DBS_SSchemaEntry& entry : g_aDBS_SchemaEntries)
    {
        if (entry.m_bAlias || entry.m_eKind != DBS_ESchemaKind::Table)
            continue;
        const int32_t id = DBS_Schema_TableOf(static_cast<uint16_t>(entry.m_iValue));
        Table& table = m_mapTables[id];
        table.name = entry.m_szName;
        table.id = id;
    }
    for (const DBS_SSchemaEntry& entry : g_aDBS_SchemaEntries)
    {
        if (entry.m_bAlias || entry.m_eKind != DBS_ESchemaKind::Column)
            continue;
        Table& table = m_mapTables[DBS_Schema_TableOf(static_cast<uint16_t>(entry.m_iValue))];
        Column column;
        column.name = std::string(entry.m_szName).substr(table.name.size() + 1);
        column.id = DBS_Schema_ColumnOf(static_cast<uint16_t>(entry.m_iValue));
        column.type = entry.m_eDataType;
        table.columns.push_back(column);
    }
    for (auto& [id, table] : m_mapTables)
    {
        std::sort(table.columns.begin(), table.columns.end(),
                  [](const Column& a, const Column& b) { return a.id < b.id; });
        if (table.columns.empty() || table.columns.front().id != 0)
            table.columns.insert(table.columns.begin(), Column{"ID" + table.name, 0, EDATATYPE_Int32});
    }
}

DBS_CSchemaTables::Table& DBS_CSchemaTables::TableOf(uint16_t id)
{
    auto it = m_mapTables.find(DBS_Schema_TableOf(id));
    if (it == m_mapTables.end())
        throw std::runtime_error(String_Printf("no table for 0x%04X", id));
    return it->second;
}

const DBS_CSchemaTables::Table* DBS_CSchemaTables::FindTable(uint16_t id) const
{
    auto it = m_mapTables.find(DBS_Schema_TableOf(id));
    return it == m_mapTables.end() ? nullptr : &it->second;
}

void DBS_CSchemaTables::SetCell(uint16_t column, int32_t key, std::string cell)
{
    Table& table = TableOf(column);
    const int32_t columnId = DBS_Schema_ColumnOf(column);
    const bool known = std::any_of(table.columns.begin(), table.columns.end(),
                                   [&](const Column& c) { return c.id == columnId; });
    if (!known)
        throw std::runtime_error(String_Printf("no column 0x%04X in %s", column, table.name.c_str()));
    table.rows[key][columnId] = std::move(cell);
}

void DBS_CSchemaTables::Set(uint16_t column, int32_t key, int64_t value)
{
    SetCell(column, key, std::to_string(value));
}

void DBS_CSchemaTables::SetFloat(uint16_t column, int32_t key, double value)
{
    SetCell(column, key, FloatText(value));
}

void DBS_CSchemaTables::SetText(uint16_t column, int32_t key, const std::string& value)
{
    SetCell(column, key, DBS_QuoteText(value));
}

void DBS_CSchemaTables::SetList(uint16_t column, int32_t key, const std::vector<int32_t>& values)
{
    std::string cell = "[";
    for (const int32_t value : values)
        cell += " " + std::to_string(value);
    SetCell(column, key, cell + " ]");
}

void DBS_CSchemaTables::SetFloatList(uint16_t column, int32_t key, const std::vector<double>& values)
{
    std::string cell = "[";
    for (const double value : values)
        cell += " " + FloatText(value);
    SetCell(column, key, cell + " ]");
}

void DBS_CSchemaTables::AddRow(uint16_t table, int32_t key)
{
    TableOf(table).rows[key];
}

void DBS_CSchemaTables::RemoveRow(uint16_t table, int32_t key)
{
    TableOf(table).rows.erase(key);
}

void DBS_CSchemaTables::RemoveTable(uint16_t table)
{
    m_mapTables.erase(DBS_Schema_TableOf(table));
}

void DBS_CSchemaTables::RemoveColumn(uint16_t column)
{
    Table& table = TableOf(column);
    const int32_t columnId = DBS_Schema_ColumnOf(column);
    std::erase_if(table.columns, [&](const Column& c) { return c.id == columnId; });
    for (auto& row : table.rows)
        row.second.erase(columnId);
}

bool DBS_CSchemaTables::HasRow(uint16_t table, int32_t key) const
{
    const Table* found = FindTable(table);
    return found && found->rows.count(key) != 0;
}

std::vector<int32_t> DBS_CSchemaTables::Keys(uint16_t table) const
{
    std::vector<int32_t> keys;
    if (const Table* found = FindTable(table))
        for (const auto& row : found->rows)
            keys.push_back(row.first);
    return keys;
}

int64_t DBS_CSchemaTables::Get(uint16_t column, int32_t key) const
{
    const Table* table = FindTable(column);
    if (!table)
        return 0;
    auto row = table->rows.find(key);
    if (row == table->rows.end())
        return 0;
    auto cell = row->second.find(DBS_Schema_ColumnOf(column));
    if (cell == row->second.end())
        return DBS_Schema_ColumnOf(column) == 0 ? key : 0;
    return std::strtoll(cell->second.c_str(), nullptr, 10);
}

std::set<int32_t> DBS_CSchemaTables::TableIds() const
{
    std::set<int32_t> ids;
    for (const auto& entry : m_mapTables)
        ids.insert(entry.first);
    return ids;
}

std::string DBS_CSchemaTables::DefaultCell(const Column& column, int32_t key) const
{
    if (column.id == 0)
        return std::to_string(key);
    switch (column.type)
    {
    case EDATATYPE_String:
        return "\"\"";
    case EDATATYPE_ListInt:
    case EDATATYPE_ListFloat:
        return "[ ]";
    case EDATATYPE_Float:
    case EDATATYPE_Double:
        return "0";
    default:
        if (StartsWith(column.name, "ID"))
            return std::to_string(key);
        return StartsWith(column.name, "fkID") && m_eForeignKeys == EForeignKeys::KeyOne ? "1" : "0";
    }
}

std::string DBS_CSchemaTables::Text(const std::set<int32_t>& tables) const
{
    int32_t highest = 0;
    for (const auto& [id, table] : m_mapTables)
        if (tables.empty() || tables.count(id))
            highest = std::max(highest, id);
    std::string text = String_Printf("database %d\n", highest);
    for (const auto& [id, table] : m_mapTables)
    {
        if (!tables.empty() && !tables.count(id))
            continue;
        const int32_t numColumnIds = table.columns.empty() ? 1 : table.columns.back().id + 1;
        text += String_Printf("table %s %d %d\n", DBS_QuoteText(table.name).c_str(), table.id, numColumnIds);
        for (const Column& column : table.columns)
            text += String_Printf("column %s %d %s\n", DBS_QuoteText(column.name).c_str(), column.id,
                                  DBS_TypeName(column.type));
        for (const auto& [key, cells] : table.rows)
        {
            text += "row";
            for (const Column& column : table.columns)
            {
                const auto cell = column.id == 0 ? cells.end() : cells.find(column.id);
                text += " " + (cell == cells.end() ? DefaultCell(column, key) : cell->second);
            }
            text += "\n";
        }
    }
    return text;
}
