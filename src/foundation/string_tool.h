#pragma once
// The command-line argument list and file-name extension replacement.
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int STRING_TOOL_ARG_NUM_MAX = 32;
constexpr int STRING_TOOL_ARG_LENGTH_MAX = 256; // bytes per argument, terminating zero included

// Arguments of a command line: blanks (' ' only) separate them, an argument that starts with '"'
// runs to the next '"' (blanks included, quotes not stored), text right behind a closing quote
// continues the same argument, a '"' inside an unquoted argument is an ordinary character.
// At most 32 arguments of at most 255 characters are kept; what lies beyond is reported and dropped.
class StringTool_CArgList
{
public:
    StringTool_CArgList();
    ~StringTool_CArgList();
    StringTool_CArgList(const StringTool_CArgList&) = delete;
    StringTool_CArgList& operator=(const StringTool_CArgList&) = delete;

    // Appends the arguments of text to those already held (null is the empty text).
    void Parse(const char* text);
    int GetArgc() const { return m_iArgc; }
    // The argument; "" (after a report) for an index outside 0..GetArgc()-1.
    const char* GetArg(int iIndex) const;

private:
    int32_t m_iArgc = 0;
    char (*m_aacArgs)[STRING_TOOL_ARG_LENGTH_MAX] = nullptr;
};

// Writes into destination (capacity bytes) the file name with its extension replaced: the part
// behind the last '.' of the last path element (or, without one, the end of the name; the name
// ends at its zero or at a line feed) gives way to '.' and at most 3 characters of extension.
// Returns the address of the result's terminating zero, or null, leaving destination untouched,
// when the result does not fit. destination may be name itself.
char* StringTool_ChangeExtension(char* destination, size_t capacity, const char* name, const char* extension);
std::string StringTool_ChangeExtension(const std::string& name, const char* extension);

// Upper-cases ASCII letters in place (null is ignored).
void StringTool_ToUpper(char* text);
