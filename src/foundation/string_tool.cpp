#include "foundation/string_tool.h"

#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "platform/text_codec.h"

#include <cstring>

// An ordinary check (level 2) reported with the given expression text.
#define STRING_TOOL_CHECK(cond, expression, message) TWK_ASSERT_AS(2, cond, expression, message)

StringTool_CArgList::StringTool_CArgList()
    : m_aacArgs(new char[STRING_TOOL_ARG_NUM_MAX][STRING_TOOL_ARG_LENGTH_MAX]())
{
}

StringTool_CArgList::~StringTool_CArgList() { delete[] m_aacArgs; }

void StringTool_CArgList::Parse(const char* text)
{
    if (!text)
        text = "";
    char previous = ' ';
    bool quoted = false;
    char* current = nullptr; // buffer of the argument being read; null while one is being dropped
    int j = 0;               // characters in it
    bool tooLong = false;    // reported for the current argument
    bool tooMany = false;    // reported for this text

    auto append = [&](char c) {
        if (!current)
            return;
        if (j + 1 >= STRING_TOOL_ARG_LENGTH_MAX)
        {
            // This character would be the 256th: it is dropped, like the rest of the argument.
            STRING_TOOL_CHECK(tooLong, "j<STRING_TOOL_ARG_LENGTH_MAX", String_Format("string too long (%s)", text));
            tooLong = true;
            return;
        }
        current[j++] = c;
        current[j] = '\0';
    };
    auto start = [&]() {
        tooLong = false;
        j = 0;
        if (m_iArgc >= STRING_TOOL_ARG_NUM_MAX)
        {
            current = nullptr;
            if (!tooMany)
                TWK_CHECK(m_iArgc<STRING_TOOL_ARG_NUM_MAX, String_Format("too many args (%s)", text));
            tooMany = true;
            return;
        }
        current = m_aacArgs[m_iArgc++];
        current[0] = '\0';
        if (m_iArgc >= STRING_TOOL_ARG_NUM_MAX && !tooMany)
        {
            // The list is full from now on.
            TWK_CHECK(m_iArgc<STRING_TOOL_ARG_NUM_MAX, String_Format("too many args (%s)", text));
            tooMany = true;
        }
    };

    for (const char* p = text; *p; ++p)
    {
        const char c = *p;
        if (quoted)
        {
            if (c == '"')
                quoted = false;
            else
                append(c);
        }
        else if (previous == ' ')
        {
            if (c != ' ')
            {
                start();
                if (c == '"')
                    quoted = true;
                else
                    append(c);
            }
        }
        else if (c != ' ')
            append(c);
        previous = c;
    }
}

const char* StringTool_CArgList::GetArg(int iIndex) const
{
    if (iIndex < 0 || iIndex >= m_iArgc)
    {
        TWK_CHECK(iIndex<m_iArgc, String_Format("no such arg %d>%d", iIndex, m_iArgc));
        TWK_CHECK(iIndex>=0, String_Format("no such arg %d>%d", iIndex, m_iArgc));
        return "";
    }
    return m_aacArgs[iIndex];
}

char* StringTool_ChangeExtension(char* destination, size_t capacity, const char* name, const char* extension)
{
    if (!extension)
        extension = "";
    if (!name)
        name = "";
    STRING_TOOL_CHECK(std::strlen(extension) <= 3, "strlen(_new_ext)<=3", "An extension cannot exceed 3 letters.");

    size_t end = 0;
    size_t lastPoint = 0;
    bool pointInElement = false;
    for (; name[end] && name[end] != '\n'; ++end)
    {
        const char c = name[end];
        if (c == '.')
        {
            lastPoint = end;
            pointInElement = true;
        }
        else if (c == '/' || c == '\\')
            pointInElement = false;
    }
    const size_t cut = pointInElement ? lastPoint : end;
    STRING_TOOL_CHECK(pointInElement || destination != name, "find_point || _szDest!=_filename",
                      "attention je vais ecraser la memoire...");

    const size_t extensionLength = strnlen(extension, 3);
    const size_t needed = cut + 1 + extensionLength + 1;
    if (!destination || needed > capacity)
    {
        TWK_CHECK(destination && needed <= capacity,
                  String_Format("destination too small for %s (%zu bytes, %zu needed)", name, capacity, needed));
        return nullptr;
    }
    // The rest of the name behind the cut is overwritten anyway, so only the part before it is copied.
    if (destination != name)
        std::memmove(destination, name, cut);
    char* p = destination + cut;
    *p++ = '.';
    std::memcpy(p, extension, extensionLength);
    p += extensionLength;
    *p = '\0';
    return p;
}

std::string StringTool_ChangeExtension(const std::string& name, const char* extension)
{
    std::string out(name.size() + 5, '\0');
    char* end = StringTool_ChangeExtension(out.data(), out.size(), name.c_str(), extension);
    out.resize(end ? static_cast<size_t>(end - out.data()) : 0);
    return out;
}

void StringTool_ToUpper(char* text)
{
    if (!text)
        return;
    for (; *text; ++text)
        *text = static_cast<char>(Platform_AsciiToUpper(static_cast<unsigned char>(*text)));
}
