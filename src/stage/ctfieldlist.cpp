#include "stage/ctfieldlist.h"

#include "foundation/strings.h"
#include "stage/ctstream.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

// --- stream reader / writer --------------------------------------------------------------------

bool CTFieldStreamReader::Failed() const
{
    return m_oStream.HasFailed();
}

void CTFieldStreamReader::Value(const char*, int32_t& _iValue)
{
    m_oStream.ReadI32(_iValue);
}

void CTFieldStreamReader::Value(const char*, uint32_t& _uValue)
{
    m_oStream.ReadU32(_uValue);
}

void CTFieldStreamReader::Value(const char*, uint16_t& _uValue)
{
    m_oStream.ReadU16(_uValue);
}

void CTFieldStreamReader::Value(const char*, uint8_t& _uValue)
{
    m_oStream.ReadU8(_uValue);
}

void CTFieldStreamReader::Value(const char*, float& _fValue)
{
    m_oStream.ReadF32(_fValue);
}

void CTFieldStreamReader::Value(const char*, std::string& _sValue)
{
    m_oStream.ReadString(_sValue);
}

void CTFieldStreamReader::Bytes(const char*, uint8_t* _pData, uint32_t _uSize, bool)
{
    m_oStream.ReadBytes(_pData, _uSize);
}

bool CTFieldStreamReader::BeginList(const char*, uint32_t& _uCount, uint32_t _uMinimumRecordSize)
{
    return m_oStream.ReadCount(_uCount, _uMinimumRecordSize);
}

void CTFieldStreamWriter::Value(const char*, int32_t& _iValue)
{
    m_oStream.WriteI32(_iValue);
}

void CTFieldStreamWriter::Value(const char*, uint32_t& _uValue)
{
    m_oStream.WriteU32(_uValue);
}

void CTFieldStreamWriter::Value(const char*, uint16_t& _uValue)
{
    m_oStream.WriteU16(_uValue);
}

void CTFieldStreamWriter::Value(const char*, uint8_t& _uValue)
{
    m_oStream.WriteU8(_uValue);
}

void CTFieldStreamWriter::Value(const char*, float& _fValue)
{
    m_oStream.WriteF32(_fValue);
}

void CTFieldStreamWriter::Value(const char*, std::string& _sValue)
{
    m_oStream.WriteString(_sValue);
}

void CTFieldStreamWriter::Bytes(const char*, uint8_t* _pData, uint32_t _uSize, bool)
{
    m_oStream.Write(_pData, _uSize);
}

bool CTFieldStreamWriter::BeginList(const char*, uint32_t& _uCount, uint32_t)
{
    m_oStream.WriteU32(_uCount);
    return true;
}

// --- text --------------------------------------------------------------------------------------

std::string CTFieldTextWriter::QuoteString(const std::string& _sText)
{
    std::string out = "\"";
    for (unsigned char c : _sText)
    {
        switch (c)
        {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F)
                out += String_Printf("\\x%02X", c);
            else
                out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string CTFieldTextWriter::FormatFloat(float _fValue)
{
    if (std::isnan(_fValue))
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &_fValue, 4);
        return String_Printf("nan:%08X", bits);
    }
    if (std::isinf(_fValue))
        return _fValue > 0 ? "inf" : "-inf";
    for (int precision = 6; precision <= 9; ++precision)
    {
        std::string text = String_Printf("%.*g", precision, static_cast<double>(_fValue));
        if (std::strtof(text.c_str(), nullptr) == _fValue && std::signbit(std::strtof(text.c_str(), nullptr)) == std::signbit(_fValue))
            return text;
    }
    return String_Printf("%.9g", static_cast<double>(_fValue));
}

void CTFieldTextWriter::Line(const char* _szName, const std::string& _sValue)
{
    m_sOut.append(static_cast<size_t>(m_iIndent), ' ');
    m_sOut += _szName;
    m_sOut += ' ';
    m_sOut += _sValue;
    m_sOut += '\n';
}

void CTFieldTextWriter::Value(const char* _szName, int32_t& _iValue)
{
    Line(_szName, std::to_string(_iValue));
}

void CTFieldTextWriter::Value(const char* _szName, uint32_t& _uValue)
{
    Line(_szName, std::to_string(_uValue));
}

void CTFieldTextWriter::Value(const char* _szName, uint16_t& _uValue)
{
    Line(_szName, std::to_string(_uValue));
}

void CTFieldTextWriter::Value(const char* _szName, uint8_t& _uValue)
{
    Line(_szName, std::to_string(_uValue));
}

void CTFieldTextWriter::Value(const char* _szName, float& _fValue)
{
    Line(_szName, FormatFloat(_fValue));
}

void CTFieldTextWriter::Value(const char* _szName, std::string& _sValue)
{
    Line(_szName, QuoteString(_sValue));
}

void CTFieldTextWriter::Bytes(const char* _szName, uint8_t* _pData, uint32_t _uSize, bool _bText)
{
    if (_bText)
    {
        uint32_t used = _uSize;
        while (used > 0 && _pData[used - 1] == 0)
            --used;
        Line(_szName, QuoteString(std::string(reinterpret_cast<const char*>(_pData), used)));
        return;
    }
    std::string hex;
    for (uint32_t i = 0; i < _uSize; ++i)
        hex += String_Printf("%02X", _pData[i]);
    Line(_szName, hex);
}

bool CTFieldTextWriter::BeginList(const char* _szName, uint32_t& _uCount, uint32_t)
{
    Line(_szName, std::to_string(_uCount));
    m_iIndent += 2;
    return true;
}

std::vector<std::string> CTSplitLines(const std::string& _sText)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < _sText.size())
    {
        size_t end = _sText.find('\n', start);
        if (end == std::string::npos)
            end = _sText.size();
        std::string line = _sText.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

CTFieldTextReader::CTFieldTextReader(const std::vector<std::string>& _vLines, size_t _uFirstLine, uint32_t _uVersion)
    : CTFieldArchive(_uVersion), m_vLines(_vLines), m_uLine(_uFirstLine)
{
}

void CTFieldTextReader::Error(const std::string& _sText)
{
    if (m_sError.empty())
        m_sError = String_Printf("line %u: ", static_cast<uint32_t>(m_uLine + 1)) + _sText;
}

bool CTFieldTextReader::Next(const char* _szName, std::string& _sValue)
{
    if (Failed())
        return false;
    while (m_uLine < m_vLines.size())
    {
        const std::string& line = m_vLines[m_uLine];
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
        {
            ++m_uLine;
            continue;
        }
        const size_t nameEnd = line.find_first_of(" \t", first);
        const std::string name = line.substr(first, nameEnd == std::string::npos ? std::string::npos : nameEnd - first);
        if (name != _szName)
        {
            Error(String_Printf("expected \"%s\", found \"%s\"", _szName, name.c_str()));
            return false;
        }
        const size_t valueStart = nameEnd == std::string::npos ? line.size() : line.find_first_not_of(" \t", nameEnd);
        _sValue = valueStart == std::string::npos ? std::string() : line.substr(valueStart);
        while (!_sValue.empty() && (_sValue.back() == ' ' || _sValue.back() == '\t'))
            _sValue.pop_back();
        ++m_uLine;
        return true;
    }
    Error(String_Printf("expected \"%s\", found the end of the text", _szName));
    return false;
}

bool CTFieldTextReader::ParseInteger(const char* _szName, int64_t _iMin, int64_t _iMax, int64_t& _iOut)
{
    std::string text;
    if (!Next(_szName, text))
        return false;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || value < _iMin || value > _iMax)
    {
        --m_uLine;
        Error(String_Printf("\"%s\" is not a number from %lld to %lld", text.c_str(), static_cast<long long>(_iMin),
                            static_cast<long long>(_iMax)));
        return false;
    }
    _iOut = value;
    return true;
}

void CTFieldTextReader::Value(const char* _szName, int32_t& _iValue)
{
    int64_t value = 0;
    if (ParseInteger(_szName, INT32_MIN, INT32_MAX, value))
        _iValue = static_cast<int32_t>(value);
}

void CTFieldTextReader::Value(const char* _szName, uint32_t& _uValue)
{
    int64_t value = 0;
    if (ParseInteger(_szName, 0, UINT32_MAX, value))
        _uValue = static_cast<uint32_t>(value);
}

void CTFieldTextReader::Value(const char* _szName, uint16_t& _uValue)
{
    int64_t value = 0;
    if (ParseInteger(_szName, 0, UINT16_MAX, value))
        _uValue = static_cast<uint16_t>(value);
}

void CTFieldTextReader::Value(const char* _szName, uint8_t& _uValue)
{
    int64_t value = 0;
    if (ParseInteger(_szName, 0, UINT8_MAX, value))
        _uValue = static_cast<uint8_t>(value);
}

bool CTFieldTextReader::ParseFloat(const std::string& _sText, float& _fOut)
{
    if (_sText.rfind("nan:", 0) == 0 && _sText.size() == 12)
    {
        char* end = nullptr;
        const unsigned long bits = std::strtoul(_sText.c_str() + 4, &end, 16);
        if (*end != '\0')
            return false;
        const uint32_t value = static_cast<uint32_t>(bits);
        std::memcpy(&_fOut, &value, 4);
        return std::isnan(_fOut);
    }
    if (_sText.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(_sText.c_str(), &end);
    // Denormal values read as themselves; only an overflow is refused.
    if (*end != '\0' || (errno == ERANGE && std::isinf(value)))
        return false;
    _fOut = value;
    return true;
}

void CTFieldTextReader::Value(const char* _szName, float& _fValue)
{
    std::string text;
    if (!Next(_szName, text))
        return;
    float value = 0.0f;
    if (text == "inf" || text == "-inf")
        value = text[0] == '-' ? -INFINITY : INFINITY;
    else if (!ParseFloat(text, value))
    {
        --m_uLine;
        Error(String_Printf("\"%s\" is not a number", text.c_str()));
        return;
    }
    _fValue = value;
}

bool CTFieldTextReader::UnquoteString(const std::string& _sText, std::string& _sOut)
{
    _sOut.clear();
    if (_sText.size() < 2 || _sText.front() != '"' || _sText.back() != '"')
        return false;
    const std::string body = _sText.substr(1, _sText.size() - 2);
    for (size_t i = 0; i < body.size(); ++i)
    {
        const char c = body[i];
        if (c == '"')
            return false;
        if (c != '\\')
        {
            _sOut += c;
            continue;
        }
        if (++i >= body.size())
            return false;
        switch (body[i])
        {
        case '\\': _sOut += '\\'; break;
        case '"': _sOut += '"'; break;
        case 'n': _sOut += '\n'; break;
        case 't': _sOut += '\t'; break;
        case 'x':
            if (i + 2 >= body.size())
                return false;
            if (!std::isxdigit(static_cast<unsigned char>(body[i + 1])) || !std::isxdigit(static_cast<unsigned char>(body[i + 2])))
                return false;
            _sOut += static_cast<char>(std::strtoul(body.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
            break;
        default: return false;
        }
    }
    return true;
}

void CTFieldTextReader::Value(const char* _szName, std::string& _sValue)
{
    std::string text;
    if (!Next(_szName, text))
        return;
    std::string value;
    if (!UnquoteString(text, value))
    {
        --m_uLine;
        Error(String_Printf("%s is not a quoted string", text.c_str()));
        return;
    }
    _sValue = std::move(value);
}

void CTFieldTextReader::Bytes(const char* _szName, uint8_t* _pData, uint32_t _uSize, bool _bText)
{
    std::string text;
    if (!Next(_szName, text))
        return;
    if (_bText)
    {
        std::string value;
        if (!UnquoteString(text, value) || value.size() > _uSize)
        {
            --m_uLine;
            Error(String_Printf("%s is not a quoted string of at most %u bytes", text.c_str(), _uSize));
            return;
        }
        std::memset(_pData, 0, _uSize);
        std::memcpy(_pData, value.data(), value.size());
        return;
    }
    if (text.size() != 2 * static_cast<size_t>(_uSize) ||
        text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    {
        --m_uLine;
        Error(String_Printf("expected %u bytes as hex digits", _uSize));
        return;
    }
    for (uint32_t i = 0; i < _uSize; ++i)
        _pData[i] = static_cast<uint8_t>(std::strtoul(text.substr(2 * i, 2).c_str(), nullptr, 16));
}

bool CTFieldTextReader::BeginList(const char* _szName, uint32_t& _uCount, uint32_t)
{
    int64_t value = 0;
    // Each record takes at least one line, so the count cannot pass the lines left.
    if (!ParseInteger(_szName, 0, static_cast<int64_t>(m_vLines.size() - std::min(m_uLine, m_vLines.size())), value))
        return false;
    _uCount = static_cast<uint32_t>(value);
    return true;
}
