#pragma once
// A light path value held as one text in generic form ('/' between elements). It is built by
// splitting a text into elements and checking every name with a name check. It never throws
// and never reports: a name the check refuses ends the building, and the path keeps what was
// built before it.
//
// Generic form: an optional root name (a drive or device, the characters up to and including a
// ':', or a share, "//" and a server name), an optional root separator '/', and elements
// separated by one '/' each; an element is a name, "." (only as the whole path) or "..".
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class PathString
{
public:
    // A name check. The building rules depend on which check is given, not only on its answers:
    // under NativeCheck '\' separates elements like '/'; under NoCheck it is an ordinary character.
    using NameCheck = bool (*)(const std::string& name);

    static bool NativeCheck(const std::string& name); // names that pass IsWindowsName
    static bool NoCheck(const std::string& name);     // every name
    static NameCheck GetDefaultCheck() { return &NativeCheck; }

    PathString() = default;
    PathString(const char* text);        // appended under the default check
    PathString(const std::string& text); // appended under the default check
    PathString(const std::string& text, NameCheck check);

    // Appends the text to the path; never fails (a refused name only ends the building).
    void Append(std::string_view text, NameCheck check);

    // The path without its last element, built under NoCheck.
    PathString GetParent() const;

    const std::string& String() const { return m_sPath; }
    const char* c_str() const { return m_sPath.c_str(); }
    bool Empty() const { return m_sPath.empty(); }
    bool operator==(const PathString& other) const { return m_sPath == other.m_sPath; }

    // The Windows name rule: not empty; no character 0..31 and none of < > : " / \ |; the last
    // character not a space; the last character '.' only for "." and "..".
    static bool IsWindowsName(std::string_view name);
    // Where the last element of a path text begins.
    static size_t LeafPosition(std::string_view text);
    // Whether the '/' ending the first n characters of text is a root separator.
    static bool IsRootSeparator(std::string_view text, size_t n);

private:
    void DropLeadingParents();

    std::string m_sPath;
};

// Whether a name received from outside (a peer, a server, a file) may be used as one file name
// inside a folder the program owns: a single name passing the Windows name rule (so no '/', '\'
// or ':', hence no root or drive), and neither "." nor "..".
bool PathString_IsPlainFileName(std::string_view name);

// An ordered list of paths (for example the folders searched for a kind of file).
class PathList
{
public:
    PathList() = default;
    explicit PathList(const std::string& text); // one path, under the default check

    void Add(const PathString& path) { m_aoPaths.push_back(path); }
    size_t Size() const { return m_aoPaths.size(); }
    const PathString& operator[](size_t index) const { return m_aoPaths[index]; }
    std::vector<PathString>::const_iterator begin() const { return m_aoPaths.begin(); }
    std::vector<PathString>::const_iterator end() const { return m_aoPaths.end(); }

private:
    std::vector<PathString> m_aoPaths;
};
