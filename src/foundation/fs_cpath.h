#pragma once
// FS::CPath: a path value over the Boost.Filesystem path class (UTF-8 text, '/' between
// elements), with joining, ordering and decomposition. Nothing here throws: a Boost error is
// written to the log as "boost error: <operation>" and gives an empty path. A path that holds
// no path object (only a moved-from one) is invalid; using it is reported as "Invalid path".
//
// Text given to a constructor may use '\' between elements (as in data files); it is read as '/'.
// Every element of it must be a valid Windows name, so data that works on one system works on all.
#include <memory>
#include <string>

namespace boost
{
namespace filesystem
{
class path;
}
}

namespace FS
{
class CPath
{
public:
    CPath();
    CPath(const char* text);        // NOLINT: implicit on purpose, so "a" / "b" reads naturally
    CPath(const std::string& text); // NOLINT
    CPath(const CPath& other);
    CPath(CPath&& other) noexcept; // leaves the source invalid
    ~CPath();

    // A path from a name the system gave (a directory entry): taken as it is, without name
    // check or separator mapping.
    static CPath FromNative(const std::string& text);

    CPath& operator=(const CPath& other);
    CPath& operator/=(const CPath& other);
    friend CPath operator/(const CPath& left, const CPath& right);
    friend bool operator<(const CPath& left, const CPath& right);
    friend bool operator==(const CPath& left, const CPath& right);
    friend bool operator!=(const CPath& left, const CPath& right) { return !(left == right); }

    CPath GetParent() const;
    std::string GetFilename() const;
    std::string GetString() const;
    bool IsEmpty() const;
    bool IsValid() const { return m_pBoostPath != nullptr; }

    // Name checks on the whole text.
    bool IsWindowsName() const;
    bool IsNativeName() const; // same as IsWindowsName: the names the game's data must keep to
    bool IsPortableName() const;
    bool IsPortableFileName() const;
    bool IsPortableDirectoryName() const;
    bool IsPortablePosixName() const;
    bool IsNoCheckName() const; // always passes

    // The path object (nullptr for an invalid path), for the file tools.
    const boost::filesystem::path* GetBoostPath() const { return m_pBoostPath.get(); }

private:
    bool CheckValid() const;
    bool CheckName(bool (*check)(const std::string&)) const;

    std::unique_ptr<boost::filesystem::path> m_pBoostPath;
};
}
