#include "foundation/pathstring.h"

namespace
{
bool IsSlash(char c) { return c == '/' || c == '\\'; }

// "." or ".." at pos ends at the end of the text or at '/' or '\' (either, under both checks).
bool EndsElement(std::string_view text, size_t pos) { return pos == text.size() || IsSlash(text[pos]); }

bool IsShareName(const std::string& path)
{
    return path.size() > 2 && path.compare(0, 2, "//") == 0 && path.find('/', 2) == std::string::npos;
}
}

bool PathString::NativeCheck(const std::string& name) { return IsWindowsName(name); }

bool PathString::NoCheck(const std::string&) { return true; }

PathString::PathString(const char* text) { Append(text ? std::string_view(text) : std::string_view(), GetDefaultCheck()); }

PathString::PathString(const std::string& text) { Append(text, GetDefaultCheck()); }

PathString::PathString(const std::string& text, NameCheck check) { Append(text, check); }

bool PathString::IsWindowsName(std::string_view name)
{
    if (name.empty())
        return false;
    for (char c : name)
    {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32)
            return false;
        switch (c)
        {
        case '<': case '>': case ':': case '"': case '/': case '\\': case '|': return false;
        default: break;
        }
    }
    if (name.back() == ' ')
        return false;
    return name.back() != '.' || name == "." || name == "..";
}

void PathString::Append(std::string_view text, NameCheck check)
{
    if (text.empty())
        return;
    const bool native = check == &NativeCheck;
    auto isSeparator = [native](char c) { return c == '/' || (native && c == '\\'); };
    const size_t n = text.size();
    size_t pos = 0;

    // Root name: a drive or device up to the first ':', or a share "//server".
    if (n >= 2)
    {
        if (text[1] == ':' || text[n - 1] == ':')
        {
            const size_t colon = text.find(':');
            m_sPath.append(text.substr(0, colon));
            m_sPath += ':';
            pos = colon + 1;
        }
        else if (isSeparator(text[0]) && isSeparator(text[1]))
        {
            size_t end = text.find_first_of("/\\", 2);
            if (end == std::string_view::npos)
                end = n;
            m_sPath += "//";
            m_sPath.append(text.substr(2, end - 2));
            pos = end;
        }
    }

    // Root separator.
    if (pos < n && isSeparator(text[pos]))
    {
        ++pos;
        if (m_sPath.empty() || m_sPath.back() == ':' || IsShareName(m_sPath))
            m_sPath += '/';
    }

    // Elements.
    while (pos < n)
    {
        if (m_sPath == ".")
            m_sPath.clear();
        if (text[pos] == '.' && EndsElement(text, pos + 1))
        {
            if (m_sPath.empty())
                m_sPath += '.';
            ++pos;
        }
        else
        {
            if (!m_sPath.empty() && m_sPath.back() != ':' && m_sPath.back() != '/')
                m_sPath += '/';
            if (text.compare(pos, 2, "..") == 0 && EndsElement(text, pos + 2))
            {
                m_sPath += "..";
                pos += 2;
            }
            else
            {
                size_t end = pos + 1;
                while (end < n && !isSeparator(text[end]))
                    ++end;
                const std::string name(text.substr(pos, end - pos));
                if (!check(name))
                    return; // building ends here; the path keeps what it has
                m_sPath += name;
                pos = end;
            }
        }
        if (pos < n && isSeparator(text[pos]))
            ++pos;
    }
    DropLeadingParents();
}

void PathString::DropLeadingParents()
{
    // Parent elements right after the root of a rooted path lead nowhere: "/../x" is "/x".
    const size_t k = (m_sPath.size() >= 3 && m_sPath[0] != '/' && m_sPath[1] == ':') ? 2 : 0;
    while (m_sPath.size() >= k + 3 && m_sPath.compare(k, 3, "/..") == 0 &&
           (m_sPath.size() == k + 3 || m_sPath[k + 3] == '/'))
        m_sPath.erase(k + 1, 3);
}

size_t PathString::LeafPosition(std::string_view text)
{
    const size_t n = text.size();
    if (n > 0 && text[n - 1] == '/')
        return n - 1;
    size_t found = text.rfind('/');
    if (found == std::string_view::npos && n >= 2)
        found = text.rfind(':', n - 2);
    if (found == std::string_view::npos)
        return 0;
    if (found == 1 && text[0] == '/')
        return 0;
    return found + 1;
}

bool PathString::IsRootSeparator(std::string_view text, size_t n)
{
    if (n == 0 || n > text.size() || text[n - 1] != '/')
        return false;
    if (n == 1 || text[n - 2] == ':')
        return true;
    return text.size() >= 2 && text.compare(0, 2, "//") == 0 && text.find('/', 2) == n - 1;
}

PathString PathString::GetParent() const
{
    size_t p = LeafPosition(m_sPath);
    if (p > 0 && m_sPath[p - 1] == '/' && !IsRootSeparator(m_sPath, p))
        --p;
    return PathString(m_sPath.substr(0, p), &NoCheck);
}

bool PathString_IsPlainFileName(std::string_view name)
{
    return PathString::IsWindowsName(name) && name != "." && name != "..";
}

PathList::PathList(const std::string& text) { m_aoPaths.emplace_back(text); }
