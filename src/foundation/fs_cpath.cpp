#include "foundation/fs_cpath.h"

#include "foundation/cassert.h"
#include "foundation/log.h"
#include "platform/file_system.h"

#include <boost/filesystem/path.hpp>

namespace FS
{
namespace
{
namespace bfs = boost::filesystem;

// Every element other than the root must be a valid Windows name. Boost does not check names
// when a path is built, so the elements are checked one by one here.
bool HasOnlyWindowsNames(const bfs::path& path)
{
    for (const bfs::path& element : path)
    {
        const std::string& name = element.native();
        if (name == "/")
            continue;
        if (!bfs::windows_name(name))
            return false;
    }
    return true;
}

std::unique_ptr<bfs::path> MakeCheckedPath(const std::string& text)
{
    try
    {
        auto path = std::make_unique<bfs::path>(Platform_MapSeparators(text));
        if (HasOnlyWindowsNames(*path))
            return path;
    }
    catch (const std::exception&)
    {
    }
    TWK_LOG("boost error: %s", "Path construction");
    return std::make_unique<bfs::path>();
}
}

CPath::CPath() : m_pBoostPath(std::make_unique<bfs::path>()) {}

CPath::CPath(const char* text) : m_pBoostPath(MakeCheckedPath(text ? text : "")) {}

CPath::CPath(const std::string& text) : m_pBoostPath(MakeCheckedPath(text)) {}

CPath::CPath(const CPath& other)
{
    if (!other.CheckValid())
        return;
    try
    {
        m_pBoostPath = std::make_unique<bfs::path>(*other.m_pBoostPath);
    }
    catch (const std::exception&)
    {
        TWK_LOG("boost error: %s", "Path construction");
        m_pBoostPath = std::make_unique<bfs::path>();
    }
}

CPath::CPath(CPath&& other) noexcept = default;

CPath CPath::FromNative(const std::string& text)
{
    CPath path;
    *path.m_pBoostPath = text;
    return path;
}

CPath::~CPath() = default;

bool CPath::CheckValid() const
{
    TWK_CHECK(IsValid(), "Invalid path");
    return IsValid();
}

CPath& CPath::operator=(const CPath& other)
{
    const bool valid = CheckValid();
    if (!other.CheckValid() || !valid || this == &other)
        return *this;
    try
    {
        *m_pBoostPath = *other.m_pBoostPath;
    }
    catch (const std::exception&)
    {
        TWK_LOG("boost error: %s", "Path affectation");
    }
    return *this;
}

CPath& CPath::operator/=(const CPath& other)
{
    const bool valid = CheckValid();
    if (!other.CheckValid() || !valid)
        return *this;
    try
    {
        const bfs::path right = *other.m_pBoostPath; // a copy: other may be this path
        *m_pBoostPath /= right;
    }
    catch (const std::exception&)
    {
        TWK_LOG("boost error: %s", "Path appending");
    }
    return *this;
}

CPath operator/(const CPath& left, const CPath& right)
{
    CPath result(left);
    result /= right;
    return result;
}

bool operator<(const CPath& left, const CPath& right)
{
    const bool leftValid = left.CheckValid();
    if (!right.CheckValid() || !leftValid)
        return !leftValid && right.IsValid(); // an invalid path orders first
    return *left.m_pBoostPath < *right.m_pBoostPath;
}

bool operator==(const CPath& left, const CPath& right)
{
    return !(left < right) && !(right < left);
}

CPath CPath::GetParent() const
{
    CPath parent;
    if (CheckValid())
        *parent.m_pBoostPath = m_pBoostPath->parent_path();
    return parent;
}

std::string CPath::GetFilename() const
{
    return CheckValid() ? m_pBoostPath->filename().string() : std::string();
}

std::string CPath::GetString() const
{
    return CheckValid() ? m_pBoostPath->string() : std::string();
}

bool CPath::IsEmpty() const
{
    return CheckValid() ? m_pBoostPath->empty() : true;
}

bool CPath::CheckName(bool (*check)(const std::string&)) const
{
    return CheckValid() && check(m_pBoostPath->string());
}

bool CPath::IsWindowsName() const { return CheckName(&bfs::windows_name); }
bool CPath::IsNativeName() const { return CheckName(&bfs::windows_name); }
bool CPath::IsPortableName() const { return CheckName(&bfs::portable_name); }
bool CPath::IsPortableFileName() const { return CheckName(&bfs::portable_file_name); }
bool CPath::IsPortableDirectoryName() const { return CheckName(&bfs::portable_directory_name); }
bool CPath::IsPortablePosixName() const { return CheckName(&bfs::portable_posix_name); }
bool CPath::IsNoCheckName() const { return CheckValid(); }
}
