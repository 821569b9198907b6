#include "script/vm_cassembler.h"

#include "foundation/strings.h"

#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <cstring>

VM_SOperandRoles VM_GetOperandRoles(uint32_t opcode)
{
    switch (opcode)
    {
    case VM_EOPCODE_jump:
    case VM_EOPCODE_jumpIfZero:
    case VM_EOPCODE_jumpIfNotZero:
        return {VM_EROLE_Code, VM_EROLE_None};
    case VM_EOPCODE_pushString:
    case VM_EOPCODE_setClass:
    case VM_EOPCODE_debugEnter:
    case VM_EOPCODE_debugArgument:
    case VM_EOPCODE_debugLocal:
    case VM_EOPCODE_debugType:
        return {VM_EROLE_String, VM_EROLE_None};
    case VM_EOPCODE_call:
    case VM_EOPCODE_pushCode:
        return {VM_EROLE_Code, VM_EROLE_Number};
    case VM_EOPCODE_callExternal:
        return {VM_EROLE_Extern, VM_EROLE_Number};
    case VM_EOPCODE_assert:
    case VM_EOPCODE_debugLocation:
        return {VM_EROLE_Number, VM_EROLE_String};
    default:
        break;
    }
    const VM_SOpcodeInfo* info = VM_FindOpcode(opcode);
    if (info == nullptr)
        return {VM_EROLE_None, VM_EROLE_None};
    switch (info->m_eFormat)
    {
    case VM_EOPERANDS_A:
        return {VM_EROLE_Immediate, VM_EROLE_None};
    case VM_EOPERANDS_B6:
        return {VM_EROLE_Number, VM_EROLE_Number};
    case VM_EOPERANDS_B4:
        return {VM_EROLE_Number, VM_EROLE_None};
    default:
        return {VM_EROLE_None, VM_EROLE_None};
    }
}

bool VM_IsPlainName(const std::string& name)
{
    if (name.empty() || !(std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_'))
        return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$'))
            return false;
    return true;
}

uint32_t VM_ReadCodeWord(const std::vector<uint8_t>& code, size_t at)
{
    return uint32_t(code[at]) | uint32_t(code[at + 1]) << 8 | uint32_t(code[at + 2]) << 16 | uint32_t(code[at + 3]) << 24;
}

std::string VM_QuoteText(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text)
    {
        switch (c)
        {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20 || c == 0x7F)
                out += String_Printf("\\x%02X", c);
            else
                out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

namespace
{
bool IsQuoted(const std::string& token)
{
    return token.size() >= 2 && token.front() == '"' && token.back() == '"';
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a quoted literal with its escapes; false on a malformed one or an embedded NUL.
bool Unquote(const std::string& token, std::string& out)
{
    out.clear();
    if (!IsQuoted(token))
        return false;
    for (size_t i = 1; i + 1 < token.size(); ++i)
    {
        char c = token[i];
        if (c != '\\')
        {
            if (c == '"')
                return false;
            out += c;
            continue;
        }
        if (i + 2 >= token.size())
            return false;
        c = token[++i];
        switch (c)
        {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'x':
        {
            if (i + 3 >= token.size())
                return false;
            const int high = HexDigit(token[i + 1]), low = HexDigit(token[i + 2]);
            if (high < 0 || low < 0 || (high == 0 && low == 0))
                return false;
            out += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

// Decimal or 0x-hexadecimal, with an optional minus sign, the whole token.
bool ParseNumber(const std::string& token, int64_t& value)
{
    if (token.empty())
        return false;
    size_t i = 0;
    bool negative = false;
    if (token[0] == '-')
    {
        negative = true;
        i = 1;
    }
    int base = 10;
    if (token.size() > i + 2 && token[i] == '0' && (token[i + 1] == 'x' || token[i + 1] == 'X'))
    {
        base = 16;
        i += 2;
    }
    if (i >= token.size() || token.size() - i > 16)
        return false;
    uint64_t result = 0;
    for (; i < token.size(); ++i)
    {
        const int digit = HexDigit(token[i]);
        if (digit < 0 || digit >= base)
            return false;
        result = result * base + digit;
        if (result > 0xFFFFFFFFull + 1)
            return false;
    }
    value = negative ? -static_cast<int64_t>(result) : static_cast<int64_t>(result);
    return true;
}

bool IsName(const std::string& token)
{
    return VM_IsPlainName(token);
}

std::vector<std::string> Tokenize(const std::string& line)
{
    std::vector<std::string> tokens;
    std::string current;
    bool quoted = false;
    auto flush = [&]() {
        if (!current.empty())
            tokens.push_back(current);
        current.clear();
    };
    for (size_t i = 0; i < line.size(); ++i)
    {
        const char c = line[i];
        if (quoted)
        {
            current += c;
            if (c == '\\' && i + 1 < line.size())
                current += line[++i];
            else if (c == '"')
                quoted = false;
            continue;
        }
        if (c == ';')
            break;
        if (c == '"')
        {
            quoted = true;
            current += c;
        }
        else if (c == ' ' || c == '\t' || c == '\r')
            flush();
        else if (c == ',' && current.find('=') == std::string::npos)
            flush(); // operands are separated by commas; "types=1,2" keeps its list
        else
            current += c;
    }
    flush();
    return tokens;
}

// Splits "key=value"; false when the token has no '='.
bool KeyValue(const std::string& token, std::string& key, std::string& value)
{
    const size_t equal = token.find('=');
    if (equal == std::string::npos || IsQuoted(token))
        return false;
    key = token.substr(0, equal);
    value = token.substr(equal + 1);
    return true;
}

std::vector<std::string> SplitOn(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// The whole text as a float; false when it is not one.
bool ParseFloat(const std::string& text, float& value)
{
    char* end = nullptr;
    value = text.empty() ? 0.0f : std::strtof(text.c_str(), &end);
    return !text.empty() && end != nullptr && *end == 0;
}

uint32_t LoadU32(const std::vector<uint8_t>& code, size_t at)
{
    return VM_ReadCodeWord(code, at);
}
}

// ---------------------------------------------------------------------------------------------

void VM_CAssembler::vError(int line, const std::string& text)
{
    m_asErrors.push_back(String_Printf("%s:%d: error: %s", m_sSourceName.c_str(), line, text.c_str()));
}

void VM_CAssembler::vWarning(int line, const std::string& text)
{
    m_asWarnings.push_back(String_Printf("%s:%d: warning: %s", m_sSourceName.c_str(), line, text.c_str()));
}

void VM_CAssembler::vEmit16(uint16_t value)
{
    vEmit8(static_cast<uint8_t>(value));
    vEmit8(static_cast<uint8_t>(value >> 8));
}

void VM_CAssembler::vEmit32(uint32_t value)
{
    vEmit16(static_cast<uint16_t>(value));
    vEmit16(static_cast<uint16_t>(value >> 16));
}

void VM_CAssembler::vPut32(size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_oProgram.m_aucCode[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void VM_CAssembler::vEmitCodeStart()
{
    if (m_bCodeStarted)
        return;
    m_bCodeStarted = true;
    if (m_bReserve)
    {
        m_abInstructionStart.push_back(true);
        vEmit8(VM_EOPCODE_nop);
    }
}

int32_t VM_CAssembler::iString(const std::string& text)
{
    auto found = m_oInterned.find(text);
    if (found != m_oInterned.end())
        return found->second;
    if (!m_oProgram.m_poStringTable)
        m_oProgram.m_poStringTable = std::make_unique<VM_CStringTable>();
    const int32_t index = m_oProgram.m_poStringTable->m_fn_iAppendString(text);
    m_oInterned.emplace(text, index);
    return index;
}

bool VM_CAssembler::m_fn_bAssemble(const std::string& source, const std::string& sourceName)
{
    *this = VM_CAssembler();
    m_sSourceName = sourceName;
    m_oProgram.m_poStringTable = std::make_unique<VM_CStringTable>();
    m_oProgram.m_bHasHeap = true;
    m_oProgram.m_bHasExternalFunctions = true;
    size_t start = 0;
    int number = 0;
    while (start <= source.size())
    {
        size_t end = source.find('\n', start);
        if (end == std::string::npos)
            end = source.size();
        SLine line{++number, Tokenize(source.substr(start, end - start))};
        vStatement(line);
        start = end + 1;
    }
    vResolve();
    return m_asErrors.empty();
}

void VM_CAssembler::vStatement(SLine& line)
{
    std::vector<std::string>& tokens = line.m_asTokens;
    if (tokens.empty())
        return;
    const std::string& first = tokens[0];
    if (first.size() > 1 && first.back() == ':' && IsName(first.substr(0, first.size() - 1)))
    {
        vEmitCodeStart();
        const std::string name = first.substr(0, first.size() - 1);
        if (!m_oLabels.emplace(name, static_cast<uint32_t>(m_oProgram.m_aucCode.size())).second)
            vError(line.m_iNumber, "label '" + name + "' is defined twice");
        tokens.erase(tokens.begin());
        if (tokens.empty())
            return;
    }
    if (tokens[0][0] == '.')
    {
        vDirective(line, tokens[0]);
        return;
    }
    const VM_SOpcodeInfo* info = VM_FindOpcode(std::string_view(tokens[0]));
    if (info == nullptr)
    {
        vError(line.m_iNumber, "unknown instruction '" + tokens[0] + "'");
        return;
    }
    vInstruction(line, *info);
}

void VM_CAssembler::vInstruction(SLine& line, const VM_SOpcodeInfo& info)
{
    vEmitCodeStart();
    const std::vector<std::string>& tokens = line.m_asTokens;
    const size_t operands = tokens.size() - 1;
    const size_t at = m_oProgram.m_aucCode.size();
    m_abInstructionStart.resize(at + 1 + info.m_uiOperandSize, false);
    m_abInstructionStart[at] = true;
    vEmit8(info.m_uiNumber);
    const VM_SOperandRoles roles = VM_GetOperandRoles(info.m_uiNumber);
    const bool isReturn = info.m_uiNumber == VM_EOPCODE_return || info.m_uiNumber == VM_EOPCODE_returnValue;
    switch (info.m_eFormat)
    {
    case VM_EOPERANDS_None:
        if (operands != 0)
            vError(line.m_iNumber, String_Printf("'%s' takes no operand", info.m_szName));
        break;
    case VM_EOPERANDS_B4:
        vEmit32(0);
        if (operands == 0 && isReturn && m_bInFunction)
        {
            vPut32(at + 1, m_uiFrameSize);
            break;
        }
        if (operands != 1)
        {
            vError(line.m_iNumber, String_Printf("'%s' takes one operand", info.m_szName));
            break;
        }
        if (bOperand(line, tokens[1], roles.m_eFirst, false, at + 1) && isReturn && m_bInFunction &&
            LoadU32(m_oProgram.m_aucCode, at + 1) != m_uiFrameSize)
            vError(line.m_iNumber, String_Printf("'%s' pops %u slots but the function has %u arguments and locals",
                                                 info.m_szName, LoadU32(m_oProgram.m_aucCode, at + 1), m_uiFrameSize));
        break;
    case VM_EOPERANDS_B6:
        vEmit32(0);
        vEmit16(0);
        if (operands < 1 || operands > 2)
        {
            vError(line.m_iNumber, String_Printf("'%s' takes one or two operands", info.m_szName));
            break;
        }
        bOperand(line, tokens[1], roles.m_eFirst, false, at + 1);
        if (operands == 2)
            bOperand(line, tokens[2], roles.m_eSecond, true, at + 5);
        break;
    case VM_EOPERANDS_A:
        vEmit32(0);
        vEmit32(0);
        if (operands != 1)
        {
            vError(line.m_iNumber, String_Printf("'%s' takes one immediate operand", info.m_szName));
            break;
        }
        bImmediate(line, tokens[1], at + 1);
        break;
    }
}

bool VM_CAssembler::bOperand(SLine& line, const std::string& token, VM_EOperandRole role, bool wide, size_t at)
{
    // "wide" here means the short (u16) field of format B6.
    const bool isShort = wide;
    const int number = line.m_iNumber;
    auto put = [&](uint32_t value) {
        if (isShort)
        {
            m_oProgram.m_aucCode[at] = static_cast<uint8_t>(value);
            m_oProgram.m_aucCode[at + 1] = static_cast<uint8_t>(value >> 8);
        }
        else
            vPut32(at, value);
    };
    auto fits = [&](int64_t value) {
        const bool ok = isShort ? (value >= 0 && value <= 0xFFFF) : (value >= INT32_MIN && value <= 0xFFFFFFFFll);
        if (!ok)
            vError(number, String_Printf("operand '%s' does not fit %s", token.c_str(), isShort ? "16 bits" : "32 bits"));
        return ok;
    };
    int64_t value = 0;
    if (ParseNumber(token, value))
    {
        if (!fits(value))
            return false;
        put(static_cast<uint32_t>(value));
        // Numeric addresses and indexes are checked once the whole source is read.
        if (role == VM_EROLE_Code || role == VM_EROLE_Extern || role == VM_EROLE_String)
            m_aoFixups.push_back({role, std::string(), at, isShort, number});
        return true;
    }
    switch (role)
    {
    case VM_EROLE_Code:
    case VM_EROLE_Extern:
        if (IsName(token) || (role == VM_EROLE_Extern && IsQuoted(token)))
        {
            std::string name = token;
            if (IsQuoted(token) && !Unquote(token, name))
            {
                vError(number, "malformed text " + token);
                return false;
            }
            m_aoFixups.push_back({role, name, at, isShort, number});
            return true;
        }
        vError(number, "expected a " + std::string(role == VM_EROLE_Code ? "label" : "function name") + ", found '" +
                           token + "'");
        return false;
    case VM_EROLE_String:
    {
        std::string text;
        if (!Unquote(token, text))
        {
            vError(number, "expected a text literal or a string index, found '" + token + "'");
            return false;
        }
        const int32_t index = iString(text);
        if (!fits(index))
            return false;
        put(static_cast<uint32_t>(index));
        return true;
    }
    default:
        vError(number, "expected a number, found '" + token + "'");
        return false;
    }
}

bool VM_CAssembler::bImmediate(SLine& line, const std::string& token, size_t at)
{
    const int number = line.m_iNumber;
    uint32_t value = 0;
    uint8_t tag = 0, kind = 0;
    uint16_t count = 0;
    const size_t colon = token.find(':');
    const std::string prefix = token.substr(0, colon);
    const std::string rest = colon == std::string::npos ? std::string() : token.substr(colon + 1);
    int64_t n = 0;
    auto bad = [&]() {
        vError(number, "malformed immediate '" + token + "'");
        return false;
    };
    auto number32 = [&](const std::string& text, int64_t low, int64_t high) {
        if (!ParseNumber(text, n))
            return false;
        if (n < low || n > high)
        {
            vError(number, "value '" + text + "' of immediate '" + token + "' is out of range");
            return false;
        }
        return true;
    };
    if (token == "none")
    {
    }
    else if (prefix == "i" && colon != std::string::npos)
    {
        if (!number32(rest, INT32_MIN, 0xFFFFFFFFll))
            return bad();
        tag = i32t;
        value = static_cast<uint32_t>(n);
    }
    else if (prefix == "f" && colon != std::string::npos)
    {
        float f = 0;
        if (!ParseFloat(rest, f))
            return bad();
        if (!bFinite(number, token, f))
            return false;
        tag = f32t;
        std::memcpy(&value, &f, 4);
    }
    else if ((prefix == "heap" || prefix == "local" || prefix == "top" || prefix == "code" || prefix == "stack") &&
             colon != std::string::npos)
    {
        tag = pointert;
        kind = prefix == "heap" ? VM_KIND_Heap
             : prefix == "local" ? VM_KIND_Local
             : prefix == "top" ? VM_KIND_Top
             : prefix == "code" ? VM_KIND_Code
                                : VM_KIND_Stack;
        if (ParseNumber(rest, n))
        {
            if (!number32(rest, INT32_MIN, 0xFFFFFFFFll))
                return bad();
            value = static_cast<uint32_t>(n);
            if (kind == VM_KIND_Code)
                m_aoFixups.push_back({VM_EROLE_Code, std::string(), at, false, number});
        }
        else if ((kind == VM_KIND_Heap || kind == VM_KIND_Code) && IsName(rest))
            m_aoFixups.push_back({kind == VM_KIND_Heap ? VM_EROLE_Immediate : VM_EROLE_Code, rest, at, false, number});
        else
            return bad();
    }
    else if (prefix == "arg" && colon != std::string::npos)
    {
        const std::vector<std::string> parts = SplitOn(rest, ':');
        if (parts.size() != 4)
            return bad();
        if (!number32(parts[0], 0, 255))
            return bad();
        tag = static_cast<uint8_t>(n);
        if (!number32(parts[1], 0, 255))
            return bad();
        kind = static_cast<uint8_t>(n);
        if (!number32(parts[2], 0, 0xFFFF))
            return bad();
        count = static_cast<uint16_t>(n);
        if (!number32(parts[3], INT32_MIN, 0xFFFFFFFFll))
            return bad();
        value = static_cast<uint32_t>(n);
    }
    else
        return bad();
    vPut32(at, value);
    m_oProgram.m_aucCode[at + 4] = tag;
    m_oProgram.m_aucCode[at + 5] = kind;
    m_oProgram.m_aucCode[at + 6] = static_cast<uint8_t>(count);
    m_oProgram.m_aucCode[at + 7] = static_cast<uint8_t>(count >> 8);
    return true;
}

bool VM_CAssembler::bHeapValue(SLine& line, const std::string& token, Net_CArgument& slot)
{
    const int number = line.m_iNumber;
    const size_t colon = token.find(':');
    const std::string prefix = token.substr(0, colon);
    const std::string rest = colon == std::string::npos ? std::string() : token.substr(colon + 1);
    int64_t n = 0;
    if (token == "none")
        return true;
    if (prefix == "s" && colon != std::string::npos)
    {
        std::string text;
        if (!Unquote(rest, text))
        {
            vError(number, "malformed text " + rest);
            return false;
        }
        slot.SetString(text.c_str());
        return true;
    }
    if (prefix == "f" && colon != std::string::npos)
    {
        float f = 0;
        if (ParseFloat(rest, f))
        {
            if (!bFinite(number, token, f))
                return false;
            slot.SetFloat(f);
            return true;
        }
    }
    else if ((prefix == "i" || prefix == "ptr") && colon != std::string::npos && ParseNumber(rest, n) &&
             n >= INT32_MIN && n <= 0xFFFFFFFFll)
    {
        slot.arg.m_u32Value = static_cast<uint32_t>(n);
        slot.arg.m_eType = prefix == "i" ? i32t : pointert;
        return true;
    }
    else if (prefix == "tag" && colon != std::string::npos)
    {
        const size_t second = rest.find(':');
        int64_t tag = 0;
        if (second != std::string::npos && ParseNumber(rest.substr(0, second), tag) &&
            ParseNumber(rest.substr(second + 1), n) && tag >= 0 && tag <= 255 && n >= INT32_MIN && n <= 0xFFFFFFFFll)
        {
            if (tag == szt || tag == dynamict || tag == blobt)
            {
                vError(number, String_Printf("a heap constant cannot be written with tag %d", static_cast<int>(tag)));
                return false;
            }
            slot.arg.m_u32Value = static_cast<uint32_t>(n);
            slot.arg.m_eType = static_cast<uint32_t>(tag);
            return true;
        }
    }
    vError(number, "malformed heap value '" + token + "'");
    return false;
}

bool VM_CAssembler::bFinite(int line, const std::string& token, float value)
{
    // A value beyond the float range reads as infinity; nan and inf are no constant either.
    if (!std::isfinite(value))
        vError(line, "float '" + token + "' is not a finite value within the float range");
    return std::isfinite(value);
}

void VM_CAssembler::vCloseFunction()
{
    m_bInFunction = false;
    m_uiFrameSize = 0;
    m_sFunction.clear();
}

void VM_CAssembler::vMessage(SLine& line, bool exported)
{
    const std::vector<std::string>& tokens = line.m_asTokens;
    const int number = line.m_iNumber;
    if (tokens.size() < 2)
    {
        vError(number, tokens[0] + " needs a name");
        return;
    }
    std::string name = tokens[1];
    if (IsQuoted(name) && !Unquote(tokens[1], name))
    {
        vError(number, "malformed name " + tokens[1]);
        return;
    }
    if (exported && m_oProgram.m_apoInterfaces.empty())
        m_oProgram.m_apoInterfaces.push_back(std::make_unique<VM_CInterface>(nullptr, std::string()));
    if (m_oProgram.m_apoInterfaces.empty())
    {
        vError(number, ".message outside an interface");
        return;
    }
    VM_CInterface& interface = exported ? *m_oProgram.m_apoInterfaces.front() : *m_oProgram.m_apoInterfaces.back();
    if (interface.m_fn_poFindMessage(name.c_str()))
        vWarning(number, "message '" + name + "' is declared twice in interface '" + interface.m_fn_sGetName() +
                             "'; calls reach the first");
    VM_CMessage& message = interface.m_fn_roAddMessage(name);
    std::string entry = exported ? name : std::string();
    int64_t params = -1;
    bool hasTypes = false;
    std::vector<uint32_t> types;
    for (size_t i = 2; i < tokens.size(); ++i)
    {
        std::string key, value;
        int64_t n = 0;
        if (!KeyValue(tokens[i], key, value))
            vError(number, "expected key=value, found '" + tokens[i] + "'");
        else if (key == "params" && ParseNumber(value, n) && n >= 0 && n <= 0xFFFF)
            params = n;
        else if (key == "entry" && !value.empty())
            entry = value;
        else if (key == "types")
        {
            hasTypes = true;
            for (const std::string& part : SplitOn(value, ','))
            {
                if (!ParseNumber(part, n) || n < 0 || n > 0xFFFFFFFFll)
                {
                    vError(number, "malformed parameter type '" + part + "'");
                    break;
                }
                types.push_back(static_cast<uint32_t>(n));
            }
        }
        else
            vError(number, "malformed or unknown setting '" + tokens[i] + "'");
    }
    if (entry.empty())
        vError(number, "message '" + name + "' has no entry");
    if (hasTypes && params >= 0 && static_cast<size_t>(params) != types.size())
        vError(number, String_Printf("message '%s' declares %d parameters but %d types", name.c_str(),
                                     static_cast<int>(params), static_cast<int>(types.size())));
    if (hasTypes)
        message.m_fn_vSetParameterTypes(types);
    else if (params >= 0)
        message.m_fn_vSetParameterTypes(std::vector<uint32_t>(static_cast<size_t>(params), 0));
    m_aoPendingMessages.push_back({&message, entry, number, !hasTypes && params < 0});
}

void VM_CAssembler::vDirective(SLine& line, const std::string& directive)
{
    const std::vector<std::string>& tokens = line.m_asTokens;
    const int number = line.m_iNumber;
    auto nameAt = [&](size_t index, std::string& name) {
        if (index >= tokens.size())
        {
            vError(number, directive + " needs a name");
            return false;
        }
        name = tokens[index];
        if (IsQuoted(name))
            return Unquote(tokens[index], name) || (vError(number, "malformed name " + tokens[index]), false);
        if (!IsName(name))
        {
            vError(number, "malformed name '" + name + "'");
            return false;
        }
        return true;
    };
    std::string name;
    if (directive == ".extern")
    {
        if (!nameAt(1, name))
            return;
        auto function = std::make_unique<VM_CExternalFunction>(nullptr, name);
        for (size_t i = 2; i < tokens.size(); ++i)
        {
            std::string key, value;
            int64_t n = 0;
            if (KeyValue(tokens[i], key, value) && key == "data" && ParseNumber(value, n) && n >= 0 && n <= 0xFFFFFFFFll)
                function->m_fn_vSetData(static_cast<uint32_t>(n));
            else
                vError(number, "malformed setting '" + tokens[i] + "'");
        }
        for (const auto& other : m_oProgram.m_apoExternalFunctions)
            if (other->m_fn_sGetName() == name)
            {
                vWarning(number, "external function '" + name + "' is declared twice; binding reaches the first");
                break;
            }
        m_oProgram.m_apoExternalFunctions.push_back(std::move(function));
    }
    else if (directive == ".string")
    {
        std::string text;
        if (tokens.size() != 2 || !Unquote(tokens[1], text))
        {
            vError(number, ".string needs one text literal");
            return;
        }
        const int32_t index = m_oProgram.m_poStringTable->m_fn_iAppendString(text);
        m_oInterned.emplace(text, index);
    }
    else if (directive == ".global" || directive == ".heap")
    {
        const bool named = directive == ".global";
        if (named && !nameAt(1, name))
            return;
        const size_t valueAt = named ? 2 : 1;
        if (tokens.size() != valueAt + 1)
        {
            vError(number, directive + " needs one value");
            return;
        }
        Net_CArgument slot;
        if (!bHeapValue(line, tokens[valueAt], slot))
            return;
        if (named && !m_oGlobals.emplace(name, static_cast<uint32_t>(m_oProgram.m_aoHeap.size())).second)
            vError(number, "global '" + name + "' is defined twice");
        m_oProgram.m_aoHeap.push_back(std::move(slot));
    }
    else if (directive == ".interface")
    {
        if (!nameAt(1, name))
            return;
        if (tokens.size() > 2)
            vError(number, ".interface takes only a name");
        for (const auto& other : m_oProgram.m_apoInterfaces)
            if (other->m_fn_sGetName() == name)
            {
                vError(number, "interface '" + name + "' is declared twice");
                break;
            }
        m_oProgram.m_apoInterfaces.push_back(std::make_unique<VM_CInterface>(nullptr, name));
    }
    else if (directive == ".message" || directive == ".export")
        vMessage(line, directive == ".export");
    else if (directive == ".func")
    {
        if (m_bInFunction)
            m_aoShortFormErrors.emplace_back(number, String_Printf(".func inside function '%s' (line %d) before its .endfunc",
                                                                   m_sFunction.c_str(), m_iFunctionLine));
        vCloseFunction();
        if (!nameAt(1, name))
            return;
        int64_t args = 0, locals = 0;
        for (size_t i = 2; i < tokens.size(); ++i)
        {
            std::string key, value;
            int64_t n = 0;
            if (KeyValue(tokens[i], key, value) && (key == "args" || key == "locals") && ParseNumber(value, n) && n >= 0 &&
                n <= 0xFFFF)
                (key == "args" ? args : locals) = n;
            else
                vError(number, "malformed setting '" + tokens[i] + "'");
        }
        vEmitCodeStart();
        if (!m_oLabels.emplace(name, static_cast<uint32_t>(m_oProgram.m_aucCode.size())).second)
            vError(number, "label '" + name + "' is defined twice");
        m_oFunctionArgs[name] = static_cast<uint32_t>(args);
        SLine enter{number, {"enter", std::to_string(locals)}};
        vInstruction(enter, *VM_FindOpcode(VM_EOPCODE_enter));
        m_bInFunction = true;
        m_uiFrameSize = static_cast<uint32_t>(args + locals);
        m_sFunction = name;
        m_iFunctionLine = number;
    }
    else if (directive == ".endfunc")
    {
        m_bUsesEndfunc = true;
        if (!m_bInFunction)
            vError(number, ".endfunc without a function");
        if (tokens.size() > 1)
            vError(number, ".endfunc takes nothing");
        vCloseFunction();
    }
    else if (directive == ".byte")
    {
        vEmitCodeStart();
        for (size_t i = 1; i < tokens.size(); ++i)
        {
            int64_t n = 0;
            if (!ParseNumber(tokens[i], n) || n < 0 || n > 255)
            {
                vError(number, "malformed byte '" + tokens[i] + "'");
                continue;
            }
            m_abInstructionStart.push_back(true);
            vEmit8(static_cast<uint8_t>(n));
        }
    }
    else if (directive == ".noreserve")
    {
        if (m_bCodeStarted)
            vError(number, ".noreserve must come before any code");
        m_bReserve = false;
    }
    else
        vError(number, "unknown directive '" + directive + "'");
}

void VM_CAssembler::vResolve()
{
    if (m_bInFunction)
        m_aoShortFormErrors.emplace_back(m_iFunctionLine, "function '" + m_sFunction + "' is never closed by .endfunc");
    // Without any .endfunc the source uses the short form, where these are no faults.
    if (m_bUsesEndfunc)
        for (const auto& [line, text] : m_aoShortFormErrors)
            vError(line, text);
    vCloseFunction();
    vEmitCodeStart();
    std::vector<uint8_t>& code = m_oProgram.m_aucCode;
    m_abInstructionStart.resize(code.size(), false);
    auto isStart = [&](uint32_t address) { return address < code.size() && m_abInstructionStart[address]; };
    const uint32_t numStrings = static_cast<uint32_t>(m_oProgram.m_poStringTable->m_fn_iGetNumString());
    const uint32_t numExterns = static_cast<uint32_t>(m_oProgram.m_apoExternalFunctions.size());
    for (const SFixup& fixup : m_aoFixups)
    {
        uint32_t value = fixup.m_bShort ? uint32_t(code[fixup.m_uiAt]) | uint32_t(code[fixup.m_uiAt + 1]) << 8
                                        : LoadU32(code, fixup.m_uiAt);
        if (!fixup.m_sName.empty())
        {
            bool found = false;
            if (fixup.m_eRole == VM_EROLE_Code)
            {
                auto label = m_oLabels.find(fixup.m_sName);
                found = label != m_oLabels.end();
                value = found ? label->second : 0;
            }
            else if (fixup.m_eRole == VM_EROLE_Immediate)
            {
                auto global = m_oGlobals.find(fixup.m_sName);
                found = global != m_oGlobals.end();
                value = found ? global->second : 0;
            }
            else if (fixup.m_eRole == VM_EROLE_Extern)
            {
                for (uint32_t i = 0; i < numExterns && !found; ++i)
                    if (m_oProgram.m_apoExternalFunctions[i]->m_fn_sGetName() == fixup.m_sName)
                    {
                        found = true;
                        value = i;
                    }
            }
            if (!found)
            {
                const char* what = fixup.m_eRole == VM_EROLE_Code       ? "label"
                                 : fixup.m_eRole == VM_EROLE_Immediate ? "global"
                                                                        : "external function";
                vError(fixup.m_iLine, String_Printf("unknown %s '%s'", what, fixup.m_sName.c_str()));
                continue;
            }
            if (fixup.m_bShort && value > 0xFFFF)
            {
                vError(fixup.m_iLine, String_Printf("'%s' (%u) does not fit 16 bits", fixup.m_sName.c_str(), value));
                continue;
            }
            if (fixup.m_bShort)
            {
                code[fixup.m_uiAt] = static_cast<uint8_t>(value);
                code[fixup.m_uiAt + 1] = static_cast<uint8_t>(value >> 8);
            }
            else
                vPut32(fixup.m_uiAt, value);
        }
        if (fixup.m_eRole == VM_EROLE_Code && !isStart(value))
            vError(fixup.m_iLine, String_Printf("code address %u is not the start of an instruction", value));
        else if (fixup.m_eRole == VM_EROLE_String && value >= numStrings)
            vError(fixup.m_iLine, String_Printf("string %u does not exist (%u strings)", value, numStrings));
        else if (fixup.m_eRole == VM_EROLE_Extern && value >= numExterns)
            vError(fixup.m_iLine, String_Printf("external function %u does not exist (%u declared)", value, numExterns));
    }
    for (const SPendingMessage& pending : m_aoPendingMessages)
    {
        int64_t address = 0;
        uint32_t entry = 0;
        if (ParseNumber(pending.m_sEntry, address) && address >= 0 && address <= 0xFFFFFFFFll)
            entry = static_cast<uint32_t>(address);
        else
        {
            auto label = m_oLabels.find(pending.m_sEntry);
            if (label == m_oLabels.end())
            {
                vError(pending.m_iLine, "unknown entry label '" + pending.m_sEntry + "'");
                continue;
            }
            entry = label->second;
            auto function = m_oFunctionArgs.find(pending.m_sEntry);
            if (pending.m_bDefaultParams && function != m_oFunctionArgs.end())
                pending.m_poMessage->m_fn_vSetParameterTypes(std::vector<uint32_t>(function->second, 0));
        }
        if (!isStart(entry))
            vError(pending.m_iLine, String_Printf("entry %u of '%s' is not the start of an instruction", entry,
                                                 pending.m_poMessage->m_fn_sGetName().c_str()));
        else if (entry == 0 && m_bReserve)
            vError(pending.m_iLine, "entry at the reserved code address 0");
        pending.m_poMessage->m_fn_vSetEntry(entry);
    }
    if (m_oProgram.m_apoInterfaces.empty())
        vError(1, "the program declares no interface (interface 0 holds the exported functions)");
    m_oProgram.m_bHasCode = true;
}
