#include "database/dbs_textformat.h"

#include "database/dbs_cdatabasedata.h"
#include "database/dbs_ctabledata.h"
#include "foundation/strings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
struct TypeEntry
{
    int32_t type;
    const char* name;
};
constexpr TypeEntry TYPES[] = {
    {EDATATYPE_Int32, "Int32"},       {EDATATYPE_Float, "Float"}, {EDATATYPE_String, "String"},
    {EDATATYPE_Bool, "Bool"},         {EDATATYPE_Int8, "Int8"},   {EDATATYPE_Int16, "Int16"},
    {EDATATYPE_Double, "Double"},     {EDATATYPE_ListFloat, "ListFloat"},
    {EDATATYPE_ListInt, "ListInt"},
};

std::string Quote(const char* text)
{
    std::string out = "\"";
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
    {
        switch (*p)
        {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (*p < 0x20 || *p == 0x7F)
                out += String_Printf("\\x%02X", *p);
            else
                out += static_cast<char>(*p);
        }
    }
    return out + "\"";
}

std::string FloatText(double value)
{
    return String_Printf("%.9g", value);
}

// One token of a line: a word, a quoted text (unescaped) or a bracket.
struct Token
{
    std::string text;
    bool quoted = false;
};

bool Tokenize(const std::string& line, std::vector<Token>& tokens, std::string& error)
{
    tokens.clear();
    // Names and texts are stored up to their first zero byte, and numbers are read up to it: a
    // zero byte would make a database whose dump differs from its source (two tables "A").
    if (line.find('\0') != std::string::npos)
    {
        error = "zero byte in the line";
        return false;
    }
    size_t i = 0;
    while (i < line.size())
    {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r')
        {
            ++i;
            continue;
        }
        if (c == '#')
            break;
        Token token;
        if (c == '[' || c == ']')
        {
            token.text = c;
            ++i;
        }
        else if (c == '"')
        {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size())
            {
                const char d = line[i++];
                if (d == '"')
                {
                    closed = true;
                    break;
                }
                if (d != '\\')
                {
                    token.text += d;
                    continue;
                }
                if (i >= line.size())
                    break;
                const char e = line[i++];
                if (e == 'n')
                    token.text += '\n';
                else if (e == 't')
                    token.text += '\t';
                else if (e == 'x' && i + 2 <= line.size())
                {
                    const std::string hex = line.substr(i, 2);
                    char* end = nullptr;
                    const long value = std::strtol(hex.c_str(), &end, 16);
                    if (end != hex.c_str() + 2 || value == 0)
                    {
                        error = "bad escape \\x" + hex;
                        return false;
                    }
                    token.text += static_cast<char>(value);
                    i += 2;
                }
                else
                    token.text += e;
            }
            if (!closed)
            {
                error = "text without closing quote";
                return false;
            }
        }
        else
        {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '[' &&
                   line[i] != ']' && line[i] != '"' && line[i] != '#')
                token.text += line[i++];
        }
        tokens.push_back(std::move(token));
    }
    return true;
}

bool ParseInt(const Token& token, int32_t& value)
{
    if (token.quoted || token.text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(token.text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

bool ParseFloat(const Token& token, double& value)
{
    if (token.quoted || token.text.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtod(token.text.c_str(), &end);
    return errno == 0 && *end == '\0';
}

// A cell as parsed, before it is stored.
struct Cell
{
    int32_t i = 0;
    double f = 0.0;
    std::string text;
    std::vector<double> list;
};

struct ColumnSource
{
    std::string name;
    int32_t id = 0;
    int32_t type = EDATATYPE_Unknown;
};

struct TableSource
{
    std::string name;
    int32_t id = 0;
    int32_t numOriginalColumns = 0;
    std::vector<ColumnSource> columns;
    std::vector<std::vector<Cell>> rows;
    std::set<int32_t> keys;
};

bool ParseCell(const std::vector<Token>& tokens, size_t& at, int32_t type, Cell& cell, std::string& error)
{
    if (at >= tokens.size())
    {
        error = "missing cell";
        return false;
    }
    const Token& token = tokens[at];
    switch (type)
    {
    case EDATATYPE_String:
        if (!token.quoted)
        {
            error = "text expected, found " + token.text;
            return false;
        }
        cell.text = token.text;
        ++at;
        return true;
    case EDATATYPE_Float:
    case EDATATYPE_Double:
        if (!ParseFloat(token, cell.f))
        {
            error = "number expected, found " + token.text;
            return false;
        }
        ++at;
        return true;
    case EDATATYPE_ListInt:
    case EDATATYPE_ListFloat:
        if (token.quoted || token.text != "[")
        {
            error = "list expected, found " + token.text;
            return false;
        }
        for (++at; at < tokens.size() && !(tokens[at].text == "]" && !tokens[at].quoted); ++at)
        {
            double value = 0.0;
            int32_t integer = 0;
            const bool ok = type == EDATATYPE_ListInt ? ParseInt(tokens[at], integer) : ParseFloat(tokens[at], value);
            if (!ok)
            {
                error = "list element expected, found " + tokens[at].text;
                return false;
            }
            cell.list.push_back(type == EDATATYPE_ListInt ? integer : value);
        }
        if (at >= tokens.size())
        {
            error = "list without ]";
            return false;
        }
        ++at;
        return true;
    default:
        if (!ParseInt(token, cell.i))
        {
            error = "integer expected, found " + token.text;
            return false;
        }
        if (type == EDATATYPE_Bool && cell.i != 0 && cell.i != 1)
        {
            error = "0 or 1 expected for a Bool";
            return false;
        }
        ++at;
        return true;
    }
}

bool Parse(const std::string& text, int32_t& numOriginalTables, std::vector<TableSource>& tables, std::string& error)
{
    numOriginalTables = -1;
    std::vector<Token> tokens;
    std::set<int32_t> tableIds;
    std::set<std::string> tableNames;
    size_t start = 0;
    for (int lineNumber = 1; start <= text.size(); ++lineNumber)
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        auto fail = [&](const std::string& message) {
            error = String_Printf("line %d: %s", lineNumber, message.c_str());
            return false;
        };
        std::string tokenError;
        if (!Tokenize(line, tokens, tokenError))
            return fail(tokenError);
        if (tokens.empty())
            continue;
        const std::string& keyword = tokens[0].text;
        if (keyword == "database")
        {
            if (numOriginalTables >= 0 || tokens.size() != 2 || !ParseInt(tokens[1], numOriginalTables) ||
                numOriginalTables < 0 || numOriginalTables > 255)
                return fail("expected once: database <highest table id 0..255>");
        }
        else if (keyword == "table")
        {
            TableSource table;
            if (numOriginalTables < 0)
                return fail("table before database");
            if (tokens.size() != 4 || !tokens[1].quoted || !ParseInt(tokens[2], table.id) ||
                !ParseInt(tokens[3], table.numOriginalColumns))
                return fail("expected: table \"<name>\" <id> <number of column ids>");
            table.name = tokens[1].text;
            if (table.id < 1 || table.id > numOriginalTables || !tableIds.insert(table.id).second)
                return fail(String_Printf("table id %d is outside 1..%d or used twice", table.id, numOriginalTables));
            if (table.name.empty() || !tableNames.insert(table.name).second)
                return fail("table name empty or used twice");
            if (table.numOriginalColumns < 1 || table.numOriginalColumns > 255)
                return fail("number of column ids outside 1..255");
            tables.push_back(std::move(table));
        }
        else if (keyword == "column")
        {
            ColumnSource column;
            if (tables.empty() || !tables.back().rows.empty())
                return fail("column outside a table or after its rows");
            TableSource& table = tables.back();
            if (tokens.size() != 4 || !tokens[1].quoted || !ParseInt(tokens[2], column.id))
                return fail("expected: column \"<name>\" <id> <type>");
            column.name = tokens[1].text;
            column.type = DBS_TypeFromName(tokens[3].text);
            if (column.type < 0)
                return fail("unknown type " + tokens[3].text);
            if (column.id < 0 || column.id >= table.numOriginalColumns)
                return fail(String_Printf("column id %d outside 0..%d", column.id, table.numOriginalColumns - 1));
            for (const ColumnSource& other : table.columns)
                if (other.id == column.id || other.name == column.name)
                    return fail("column id or name used twice");
            if (table.columns.empty() && column.type != EDATATYPE_Int32)
                return fail("the first column is the key and is Int32");
            table.columns.push_back(std::move(column));
        }
        else if (keyword == "row")
        {
            if (tables.empty() || tables.back().columns.empty())
                return fail("row outside a table with columns");
            TableSource& table = tables.back();
            std::vector<Cell> cells(table.columns.size());
            size_t at = 1;
            for (size_t c = 0; c < cells.size(); ++c)
                if (!ParseCell(tokens, at, table.columns[c].type, cells[c], tokenError))
                    return fail(String_Printf("column %s: %s", table.columns[c].name.c_str(), tokenError.c_str()));
            if (at != tokens.size())
                return fail("more cells than columns");
            if (cells[0].i <= 0 || cells[0].i > DBS_MMAX_KEY)
                return fail(String_Printf("key %d outside 1..%d", cells[0].i, DBS_MMAX_KEY));
            if (!table.keys.insert(cells[0].i).second)
                return fail(String_Printf("key %d used twice", cells[0].i));
            table.rows.push_back(std::move(cells));
        }
        else
            return fail("unknown statement " + keyword);
    }
    if (numOriginalTables < 0)
    {
        error = "no database statement";
        return false;
    }
    return true;
}
}

const char* DBS_TypeName(int32_t _eType)
{
    for (const TypeEntry& entry : TYPES)
        if (entry.type == _eType)
            return entry.name;
    return "Unknown";
}

int32_t DBS_TypeFromName(const std::string& _sName)
{
    for (const TypeEntry& entry : TYPES)
        if (_sName == entry.name)
            return entry.type;
    return -1;
}

std::string DBS_DumpText(const DBS_CDatabase& _oDatabase)
{
    std::string out = String_Printf("database %d\n", _oDatabase.GetNumOriginalTables());
    const int32_t numTables = _oDatabase.GetNumTables();
    DBS_CCell cell;
    for (int32_t position = 0; position < numTables; ++position)
    {
        const DBS_CTable* table = _oDatabase.GetTableAt(position);
        if (table == nullptr)
            continue;
        out += String_Printf("\ntable %s %d %d\n", Quote(table->GetName()).c_str(), table->GetTableId(),
                             table->GetNumOriginalColumns());
        const int32_t numColumns = table->GetNumColumns();
        for (int32_t column = 0; column < numColumns; ++column)
            out += String_Printf("column %s %d %s\n", Quote(table->GetColumnName(column)).c_str(),
                                 table->GetColumnId(column), DBS_TypeName(table->GetStorageType(column)));
        const int32_t numRows = table->GetNumRows();
        for (int32_t row = 0; row < numRows; ++row)
        {
            out += "row";
            for (int32_t column = 0; column < numColumns; ++column)
            {
                table->GetCell(column, row, cell);
                out += ' ';
                switch (table->GetStorageType(column))
                {
                case EDATATYPE_Float: out += FloatText(cell.fGet()); break;
                case EDATATYPE_Double: out += String_Printf("%.17g", cell.dGet()); break;
                case EDATATYPE_String: out += Quote(cell.szGet()); break;
                case EDATATYPE_ListInt:
                case EDATATYPE_ListFloat:
                {
                    out += '[';
                    const int32_t count = cell.GetListSize();
                    for (int32_t element = 0; element < count; ++element)
                        out += ' ' + (table->GetStorageType(column) == EDATATYPE_ListInt
                                          ? String_Printf("%d", cell.iListGet(element))
                                          : FloatText(cell.fListGet(element)));
                    out += " ]";
                    break;
                }
                default: out += String_Printf("%d", cell.iGet()); break;
                }
            }
            out += '\n';
        }
    }
    return out;
}

bool DBS_BuildFromText(const std::string& _sText, DBS_CDatabaseData& _oDatabase, std::string& _sError)
{
    int32_t numOriginalTables = 0;
    std::vector<TableSource> sources;
    if (!Parse(_sText, numOriginalTables, sources, _sError))
        return false;
    _oDatabase.Clear();
    _oDatabase.SetNumOriginalTables(numOriginalTables);
    _oDatabase.AllocateTables(static_cast<int32_t>(sources.size()));
    for (size_t position = 0; position < sources.size(); ++position)
    {
        const TableSource& source = sources[position];
        DBS_CTableData* table = _oDatabase.GetTableDataAt(static_cast<int32_t>(position));
        table->SetName(source.name.c_str());
        _oDatabase.SetTableId(table, source.id);
        table->SetNumOriginalColumns(source.numOriginalColumns);
        table->AllocateColumns(static_cast<int32_t>(source.columns.size()));
        for (size_t c = 0; c < source.columns.size(); ++c)
        {
            const int32_t column = static_cast<int32_t>(c);
            table->SetColumnName(column, source.columns[c].name.c_str());
            table->SetColumnType(column, source.columns[c].type);
            table->SetColumnId(column, source.columns[c].id);
        }
        for (const std::vector<Cell>& cells : source.rows)
        {
            const int32_t row = table->AddRow(EROW_Index, cells[0].i);
            for (size_t c = 1; c < cells.size(); ++c)
            {
                DBS_CColumn* column = table->GetColumn(static_cast<int32_t>(c));
                const Cell& cell = cells[c];
                switch (source.columns[c].type)
                {
                case EDATATYPE_Float:
                case EDATATYPE_Double: column->fSet(row, static_cast<float>(cell.f), true); break;
                case EDATATYPE_String: column->szSet(row, cell.text.c_str(), true); break;
                case EDATATYPE_ListInt:
                case EDATATYPE_ListFloat:
                    column->SetListSize(row, static_cast<int32_t>(cell.list.size()), true);
                    for (size_t e = 0; e < cell.list.size(); ++e)
                    {
                        if (source.columns[c].type == EDATATYPE_ListInt)
                            column->iListSet(row, static_cast<int32_t>(e), static_cast<int32_t>(cell.list[e]), true);
                        else
                            column->fListSet(row, static_cast<int32_t>(e), static_cast<float>(cell.list[e]), true);
                    }
                    break;
                default: column->iSet(row, cell.i, true); break;
                }
            }
        }
    }
    return true;
}
