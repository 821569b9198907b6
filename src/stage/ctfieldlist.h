#pragma once
// One field list per stream record, walked by every reader and writer of the record.
//
// A class describes its record once, in stream order, through a CTFieldArchive: each field has
// a name, a kind and the range of format versions that carry it (first and last, inclusive).
// The same walk then reads the record from a stage stream (checked, at the stream's version),
// writes it (always the full current form), measures the smallest stream size of a record (for
// the count checks before anything is allocated), dumps it as text and builds it from that
// text (the stage tool). A field the version does not carry keeps the value the object already
// has (its construction value, or the record's default).
//
// Text form: one line per field, "<name> <value>", lists as "<name> <count>" followed by their
// records, indented two blanks per level (indentation is not significant when reading);
// strings are quoted with \\, \", \n, \t and \xHH escapes; raw bytes are hex digits; floats use
// the shortest form that reads back to the same bits ("nan" and "inf" included).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CTStream;

class CTFieldArchive
{
public:
    static constexpr uint32_t ALL = 0xFFFFFFFF;

    explicit CTFieldArchive(uint32_t _uVersion) : m_uVersion(_uVersion) {}
    virtual ~CTFieldArchive() = default;

    uint32_t GetVersion() const { return m_uVersion; }
    bool Has(uint32_t _uFirst, uint32_t _uLast) const { return m_uVersion >= _uFirst && m_uVersion <= _uLast; }
    // True while records are being filled from outside (stream or text).
    virtual bool IsReading() const = 0;
    virtual bool Failed() const { return false; }

    virtual void Value(const char* _szName, int32_t& _iValue) = 0;
    virtual void Value(const char* _szName, uint32_t& _uValue) = 0;
    virtual void Value(const char* _szName, uint16_t& _uValue) = 0;
    virtual void Value(const char* _szName, uint8_t& _uValue) = 0;
    virtual void Value(const char* _szName, float& _fValue) = 0;
    virtual void Value(const char* _szName, std::string& _sValue) = 0;
    // A fixed number of raw bytes; a zero-terminated text field is one too, its text form a
    // string (trailing zeros dropped and restored).
    virtual void Bytes(const char* _szName, uint8_t* _pData, uint32_t _uSize, bool _bText) = 0;
    // Writers and dumpers give the count; readers get it (checked against minimum record bytes).
    virtual bool BeginList(const char* _szName, uint32_t& _uCount, uint32_t _uMinimumRecordSize) = 0;
    virtual void EndList() {}

    template <class T>
    void Field(const char* _szName, T& _oValue, uint32_t _uFirst = 0, uint32_t _uLast = ALL)
    {
        if (Has(_uFirst, _uLast))
            Value(_szName, _oValue);
    }
    template <size_t N>
    void Field(const char* _szName, std::array<uint8_t, N>& _aValue, bool _bText, uint32_t _uFirst = 0, uint32_t _uLast = ALL)
    {
        if (Has(_uFirst, _uLast))
            Bytes(_szName, _aValue.data(), static_cast<uint32_t>(N), _bText);
    }

    // A list of records: count, then each record's fields. While reading, a record for which
    // keep returns false is dropped after it was read.
    template <class R, class Walk, class Keep>
    void ListKeeping(const char* _szName, std::vector<R>& _vList, Walk&& _fnWalk, Keep&& _fnKeep, uint32_t _uFirst = 0,
                     uint32_t _uLast = ALL);
    template <class R, class Walk>
    void List(const char* _szName, std::vector<R>& _vList, Walk&& _fnWalk, uint32_t _uFirst = 0, uint32_t _uLast = ALL)
    {
        ListKeeping(_szName, _vList, _fnWalk, [](const R&) { return true; }, _uFirst, _uLast);
    }

protected:
    uint32_t m_uVersion;
};

// Measures the smallest stream size of a record at a version (a string counts its length word).
class CTFieldSizer final : public CTFieldArchive
{
public:
    using CTFieldArchive::CTFieldArchive;
    bool IsReading() const override { return false; }
    void Value(const char*, int32_t&) override { m_uSize += 4; }
    void Value(const char*, uint32_t&) override { m_uSize += 4; }
    void Value(const char*, uint16_t&) override { m_uSize += 2; }
    void Value(const char*, uint8_t&) override { m_uSize += 1; }
    void Value(const char*, float&) override { m_uSize += 4; }
    void Value(const char*, std::string&) override { m_uSize += 4; }
    void Bytes(const char*, uint8_t*, uint32_t _uSize, bool) override { m_uSize += _uSize; }
    bool BeginList(const char*, uint32_t& _uCount, uint32_t) override
    {
        m_uSize += 4;
        _uCount = 0;
        return true;
    }
    uint32_t GetSize() const { return m_uSize; }

private:
    uint32_t m_uSize = 0;
};

template <class R, class Walk, class Keep>
void CTFieldArchive::ListKeeping(const char* _szName, std::vector<R>& _vList, Walk&& _fnWalk, Keep&& _fnKeep,
                                 uint32_t _uFirst, uint32_t _uLast)
{
    if (!Has(_uFirst, _uLast))
        return;
    R probe{};
    CTFieldSizer sizer(m_uVersion);
    _fnWalk(sizer, probe);
    uint32_t count = static_cast<uint32_t>(_vList.size());
    if (!BeginList(_szName, count, sizer.GetSize()))
        return;
    if (IsReading())
    {
        _vList.clear();
        _vList.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
        {
            R record{};
            _fnWalk(*this, record);
            if (Failed())
                return;
            if (_fnKeep(static_cast<const R&>(record)))
                _vList.push_back(std::move(record));
        }
    }
    else
        for (R& record : _vList)
            _fnWalk(*this, record);
    EndList();
}

// Reads a record from a stage stream at a version; stops at the stream's first failure.
class CTFieldStreamReader final : public CTFieldArchive
{
public:
    CTFieldStreamReader(CTStream& _oStream, uint32_t _uVersion) : CTFieldArchive(_uVersion), m_oStream(_oStream) {}
    bool IsReading() const override { return true; }
    bool Failed() const override;
    void Value(const char*, int32_t& _iValue) override;
    void Value(const char*, uint32_t& _uValue) override;
    void Value(const char*, uint16_t& _uValue) override;
    void Value(const char*, uint8_t& _uValue) override;
    void Value(const char*, float& _fValue) override;
    void Value(const char*, std::string& _sValue) override;
    void Bytes(const char*, uint8_t* _pData, uint32_t _uSize, bool) override;
    bool BeginList(const char*, uint32_t& _uCount, uint32_t _uMinimumRecordSize) override;

private:
    CTStream& m_oStream;
};

// Writes a record to a stage stream (every field: the version is the current one).
class CTFieldStreamWriter final : public CTFieldArchive
{
public:
    explicit CTFieldStreamWriter(CTStream& _oStream, uint32_t _uVersion = ALL - 1)
        : CTFieldArchive(_uVersion), m_oStream(_oStream) {}
    bool IsReading() const override { return false; }
    void Value(const char*, int32_t& _iValue) override;
    void Value(const char*, uint32_t& _uValue) override;
    void Value(const char*, uint16_t& _uValue) override;
    void Value(const char*, uint8_t& _uValue) override;
    void Value(const char*, float& _fValue) override;
    void Value(const char*, std::string& _sValue) override;
    void Bytes(const char*, uint8_t* _pData, uint32_t _uSize, bool) override;
    bool BeginList(const char*, uint32_t& _uCount, uint32_t) override;

private:
    CTStream& m_oStream;
};

// Text of a record (see the header comment).
class CTFieldTextWriter final : public CTFieldArchive
{
public:
    explicit CTFieldTextWriter(std::string& _sOut, int _iIndent = 0, uint32_t _uVersion = ALL - 1)
        : CTFieldArchive(_uVersion), m_sOut(_sOut), m_iIndent(_iIndent) {}
    bool IsReading() const override { return false; }
    void Value(const char* _szName, int32_t& _iValue) override;
    void Value(const char* _szName, uint32_t& _uValue) override;
    void Value(const char* _szName, uint16_t& _uValue) override;
    void Value(const char* _szName, uint8_t& _uValue) override;
    void Value(const char* _szName, float& _fValue) override;
    void Value(const char* _szName, std::string& _sValue) override;
    void Bytes(const char* _szName, uint8_t* _pData, uint32_t _uSize, bool _bText) override;
    bool BeginList(const char* _szName, uint32_t& _uCount, uint32_t) override;
    void EndList() override { m_iIndent -= 2; }

    static std::string QuoteString(const std::string& _sText);
    static std::string FormatFloat(float _fValue);

private:
    void Line(const char* _szName, const std::string& _sValue);
    std::string& m_sOut;
    int m_iIndent;
};

// Fills a record from its text form, line by line; the first mismatch stops it with
// "line N: ..." in GetError.
class CTFieldTextReader final : public CTFieldArchive
{
public:
    // Lines of the text from a given line on (0-based); blank lines and lines starting with '#'
    // are skipped.
    CTFieldTextReader(const std::vector<std::string>& _vLines, size_t _uFirstLine, uint32_t _uVersion = ALL - 1);
    bool IsReading() const override { return true; }
    bool Failed() const override { return !m_sError.empty(); }
    void Value(const char* _szName, int32_t& _iValue) override;
    void Value(const char* _szName, uint32_t& _uValue) override;
    void Value(const char* _szName, uint16_t& _uValue) override;
    void Value(const char* _szName, uint8_t& _uValue) override;
    void Value(const char* _szName, float& _fValue) override;
    void Value(const char* _szName, std::string& _sValue) override;
    void Bytes(const char* _szName, uint8_t* _pData, uint32_t _uSize, bool _bText) override;
    bool BeginList(const char* _szName, uint32_t& _uCount, uint32_t) override;

    const std::string& GetError() const { return m_sError; }
    size_t GetNextLine() const { return m_uLine; }
    void SkipTo(size_t _uLine) { m_uLine = _uLine; }
    static bool UnquoteString(const std::string& _sText, std::string& _sOut);
    static bool ParseFloat(const std::string& _sText, float& _fOut);

private:
    // The value text of the next line named so; false (error set) otherwise.
    bool Next(const char* _szName, std::string& _sValue);
    bool ParseInteger(const char* _szName, int64_t _iMin, int64_t _iMax, int64_t& _iOut);
    void Error(const std::string& _sText);

    const std::vector<std::string>& m_vLines;
    size_t m_uLine;
    std::string m_sError;
};

// The lines of a text (line ends "\n" or "\r\n").
std::vector<std::string> CTSplitLines(const std::string& _sText);
