#include "schemagen_manifest.h"

#include <cctype>
#include <map>
#include <set>
#include <sstream>

namespace
{
struct STypeName
{
    const char* m_szName;
    int32_t m_iValue;
};

// Column storage types by the names the manifest uses (values of EDATATYPE).
constexpr STypeName kTypes[] = {
    {"Int32", 0}, {"Float", 1}, {"String", 2}, {"Bool", 3}, {"Int8", 4},
    {"Int16", 5}, {"Double", 6}, {"ListFloat", 10}, {"ListInt", 11},
};
constexpr int32_t kUnknownType = 666;

std::string Where(std::string_view fileName, int32_t lineNo)
{
    return std::string(fileName) + ":" + std::to_string(lineNo) + ": ";
}

bool IsIdentifier(std::string_view s)
{
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_'))
        return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_'))
            return false;
    return true;
}

bool HasKnownPrefix(std::string_view s)
{
    for (std::string_view p : {"DYN_", "STA_", "GAM_", "INF_"})
        if (s.size() > p.size() && s.substr(0, p.size()) == p)
            return true;
    return false;
}

// "0x" followed by exactly `digits` hex digits.
bool ParseHex(std::string_view s, size_t digits, int64_t& value)
{
    if (s.size() != digits + 2 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X'))
        return false;
    value = 0;
    for (char c : s.substr(2))
    {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        value = value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10));
    }
    return true;
}

bool ParseDecimal(std::string_view s, int64_t& value)
{
    if (s.empty() || s.size() > 10)
        return false;
    value = 0;
    for (char c : s)
    {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        value = value * 10 + (c - '0');
    }
    return value <= INT32_MAX;
}

std::string Hex(int64_t v, int digits)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string s(static_cast<size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, v >>= 4)
        s[static_cast<size_t>(i)] = kDigits[v & 0xF];
    return "0x" + s;
}

std::string DescribeId(const SchemaGen_SEntry& e)
{
    return e.m_eKind == SchemaGen_EKind::Table ? "table " + Hex(e.m_iValue, 2) : "column " + Hex(e.m_iValue, 4);
}

const char* DataTypeEnumerator(int32_t type)
{
    switch (type)
    {
    case 0: return "EDATATYPE_Int32";
    case 1: return "EDATATYPE_Float";
    case 2: return "EDATATYPE_String";
    case 3: return "EDATATYPE_Bool";
    case 4: return "EDATATYPE_Int8";
    case 5: return "EDATATYPE_Int16";
    case 6: return "EDATATYPE_Double";
    case 10: return "EDATATYPE_ListFloat";
    case 11: return "EDATATYPE_ListInt";
    default: return "EDATATYPE_Unknown";
    }
}
} // namespace

int64_t SchemaGen_SEntry::Constant() const
{
    return m_eKind == SchemaGen_EKind::Table ? m_iValue * 256 + 0xFF : m_iValue;
}

int32_t SchemaGen_DataTypeFromName(std::string_view name)
{
    for (const STypeName& t : kTypes)
        if (name == t.m_szName)
            return t.m_iValue;
    return -1;
}

bool SchemaGen_ParseLine(std::string_view line, int32_t lineNo, std::string_view fileName,
                         SchemaGen_SEntry& entry, bool& isEntry, std::string& error)
{
    isEntry = false;
    std::vector<std::string_view> fields;
    size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i >= line.size() || line[i] == '#')
            break;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        fields.push_back(line.substr(start, i - start));
    }
    if (fields.empty())
        return true;
    const std::string where = Where(fileName, lineNo);
    if (fields.size() < 4 || fields.size() > 5)
    {
        error = where + "expected '<name> <id> <type> <origin> [alias]', got " + std::to_string(fields.size()) +
                (fields.size() == 1 ? " field" : " fields");
        return false;
    }
    SchemaGen_SEntry e;
    e.m_iLine = lineNo;
    e.m_sName = std::string(fields[0]);
    if (!IsIdentifier(fields[0]) || !HasKnownPrefix(fields[0]))
    {
        error = where + "invalid constant name '" + e.m_sName + "' (DYN_, STA_, GAM_ or INF_ and letters, digits, '_')";
        return false;
    }
    e.m_sType = std::string(fields[2]);
    int64_t value = 0;
    if (fields[2] == "Table")
    {
        e.m_eKind = SchemaGen_EKind::Table;
        e.m_iDataType = kUnknownType;
        if (!ParseHex(fields[1], 2, value) || value == 0 || value == 0xFF)
        {
            error = where + "table id '" + std::string(fields[1]) + "' of " + e.m_sName + " must be 0x01..0xFE";
            return false;
        }
    }
    else if (fields[2] == "Row")
    {
        e.m_eKind = SchemaGen_EKind::Row;
        e.m_iDataType = kUnknownType;
        if (!ParseDecimal(fields[1], value))
        {
            error = where + "row key '" + std::string(fields[1]) + "' of " + e.m_sName + " must be a decimal number";
            return false;
        }
    }
    else
    {
        e.m_eKind = SchemaGen_EKind::Column;
        e.m_iDataType = SchemaGen_DataTypeFromName(fields[2]);
        if (e.m_iDataType < 0)
        {
            error = where + "unknown type '" + e.m_sType + "' of " + e.m_sName +
                    " (Table, Row, Int32, Float, String, Bool, Int8, Int16, Double, ListFloat, ListInt)";
            return false;
        }
        if (!ParseHex(fields[1], 4, value))
        {
            error = where + "column id '" + std::string(fields[1]) + "' of " + e.m_sName + " must be 0xTTCC";
            return false;
        }
        if ((value & 0xFF) == 0xFF)
        {
            error = where + "column id " + std::string(fields[1]) + " of " + e.m_sName + " uses 0xFF, which names a table";
            return false;
        }
        if ((value >> 8) == 0)
        {
            error = where + "column id " + std::string(fields[1]) + " of " + e.m_sName + " has table id 0";
            return false;
        }
    }
    e.m_iValue = value;
    if (fields[3] == "stated")
        e.m_bStated = true;
    else if (fields[3] != "chosen")
    {
        error = where + "origin '" + std::string(fields[3]) + "' of " + e.m_sName + " must be 'stated' or 'chosen'";
        return false;
    }
    if (fields.size() == 5)
    {
        if (fields[4] != "alias")
        {
            error = where + "unexpected fifth field '" + std::string(fields[4]) + "' (only 'alias')";
            return false;
        }
        if (e.m_eKind == SchemaGen_EKind::Row)
        {
            error = where + "a row constant cannot be an alias";
            return false;
        }
        e.m_bAlias = true;
    }
    entry = std::move(e);
    isEntry = true;
    return true;
}

std::vector<SchemaGen_SEntry> SchemaGen_ParseManifest(std::string_view text, std::string_view fileName,
                                                      std::vector<std::string>& errors)
{
    std::vector<SchemaGen_SEntry> entries;
    int32_t lineNo = 0;
    size_t pos = 0;
    while (pos <= text.size())
    {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        ++lineNo;
        SchemaGen_SEntry e;
        bool isEntry = false;
        std::string error;
        if (!SchemaGen_ParseLine(text.substr(pos, end - pos), lineNo, fileName, e, isEntry, error))
            errors.push_back(error);
        else if (isEntry)
            entries.push_back(std::move(e));
        pos = end + 1;
    }
    return entries;
}

void SchemaGen_Validate(const std::vector<SchemaGen_SEntry>& entries, std::string_view fileName,
                        std::vector<std::string>& errors)
{
    std::map<std::string, const SchemaGen_SEntry*> byName;
    std::map<std::pair<int, int64_t>, const SchemaGen_SEntry*> primary;  // (kind, id) -> line
    std::set<int64_t> tableIds;
    for (const SchemaGen_SEntry& e : entries)
    {
        const std::string where = Where(fileName, e.m_iLine);
        auto [it, inserted] = byName.emplace(e.m_sName, &e);
        if (!inserted)
            errors.push_back(where + e.m_sName + " is already defined on line " + std::to_string(it->second->m_iLine));
        if (e.m_eKind == SchemaGen_EKind::Row)
            continue;
        const auto key = std::make_pair(static_cast<int>(e.m_eKind), e.m_iValue);
        auto found = primary.find(key);
        if (!e.m_bAlias)
        {
            if (found != primary.end())
                errors.push_back(where + DescribeId(e) + " of " + e.m_sName + " is already used by " +
                                 found->second->m_sName + " (line " + std::to_string(found->second->m_iLine) + ")");
            else
                primary.emplace(key, &e);
            if (e.m_eKind == SchemaGen_EKind::Table)
                tableIds.insert(e.m_iValue);
        }
        else if (found == primary.end())
            errors.push_back(where + "alias " + e.m_sName + " names " + DescribeId(e) + ", which no earlier line holds");
        else if (found->second->m_iDataType != e.m_iDataType)
            errors.push_back(where + "alias " + e.m_sName + " has type " + e.m_sType + ", but " +
                             found->second->m_sName + " has type " + found->second->m_sType);
    }
    for (const SchemaGen_SEntry& e : entries)
        if (e.m_eKind == SchemaGen_EKind::Column && tableIds.count(e.m_iValue >> 8) == 0)
            errors.push_back(Where(fileName, e.m_iLine) + "table " + Hex(e.m_iValue >> 8, 2) + " of column " +
                             e.m_sName + " is not defined");
}

std::string SchemaGen_WriteHeader(const std::vector<SchemaGen_SEntry>& entries)
{
    std::ostringstream out;
    out << "#pragma once\n"
           "// Generated by schemagen from data/schema/schema.txt; edit the manifest, not this file.\n"
           "// Tables: id * 256 + 0xFF; columns: table id * 256 + column id; rows: the row key.\n"
           "#include <cstdint>\n\n";
    for (const SchemaGen_SEntry& e : entries)
    {
        if (e.m_eKind == SchemaGen_EKind::Row)
            out << "inline constexpr int32_t " << e.m_sName << " = " << e.m_iValue << ";\n";
        else
            out << "inline constexpr uint16_t " << e.m_sName << " = " << Hex(e.Constant(), 4) << ";\n";
    }
    out << "\ninline constexpr int32_t DBS_SCHEMA_NUM_ENTRIES = " << entries.size() << ";\n";
    return out.str();
}

std::string SchemaGen_WriteSource(const std::vector<SchemaGen_SEntry>& entries)
{
    std::ostringstream out;
    out << "// Generated by schemagen from data/schema/schema.txt; edit the manifest, not this file.\n"
           "#include \"database/dbs_schema.h\"\n\n"
           "const DBS_SSchemaEntry g_aDBS_SchemaEntries[DBS_SCHEMA_NUM_ENTRIES] = {\n";
    for (const SchemaGen_SEntry& e : entries)
    {
        const char* kind = e.m_eKind == SchemaGen_EKind::Table    ? "DBS_ESchemaKind::Table"
                           : e.m_eKind == SchemaGen_EKind::Column ? "DBS_ESchemaKind::Column"
                                                                  : "DBS_ESchemaKind::Row";
        out << "    {\"" << e.m_sName << "\", " << (e.m_eKind == SchemaGen_EKind::Row ? std::to_string(e.m_iValue)
                                                                                 : Hex(e.Constant(), 4))
            << ", " << kind << ", " << DataTypeEnumerator(e.m_iDataType) << ", " << (e.m_bStated ? "true" : "false")
            << ", " << (e.m_bAlias ? "true" : "false") << "},\n";
    }
    out << "};\n";
    return out.str();
}
