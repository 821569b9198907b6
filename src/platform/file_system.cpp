#include "platform/file_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool PathExists(const std::string& path)
{
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

// Smallest (byte order) entry of folder whose name equals name without regard to ASCII case.
bool FindNoCase(const std::string& folder, std::string_view name, std::string& found)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    bool any = false;
    while (const dirent* entry = ::readdir(dir))
    {
        std::string_view entryName(entry->d_name);
        if (entryName == "." || entryName == "..")
            continue;
        if (EqualsNoCase(entryName, name) && (!any || entryName < found))
        {
            found.assign(entryName);
            any = true;
        }
    }
    ::closedir(dir);
    return any;
}

// The temporary file of an atomic save is "<target>.tmp-" and six characters from mkstemp.
constexpr std::string_view TEMPORARY_INFIX = ".tmp-";
constexpr size_t TEMPORARY_SUFFIX_LENGTH = 6;

// True when the open file fd is still the one named path (same device and inode).
bool StillNamed(int fd, const std::string& path)
{
    struct stat opened{}, named{};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

void SyncFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}
}

std::string Platform_MapSeparators(std::string_view path)
{
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string Platform_ResolvePath(std::string_view rawPath, bool /*forWrite*/)
{
    std::string path = Platform_MapSeparators(rawPath);
    if (path.empty() || PathExists(path))
        return path;

    std::string result;
    size_t pos = 0;
    if (path[0] == '/')
    {
        result = "/";
        pos = 1;
    }
    bool resolving = true; // stop looking up once a component is missing
    while (pos <= path.size())
    {
        size_t next = path.find('/', pos);
        if (next == std::string::npos)
            next = path.size();
        const std::string_view component(path.data() + pos, next - pos);
        const bool last = next == path.size();
        std::string chosen(component);
        if (resolving && !component.empty() && component != "." && component != "..")
        {
            const std::string candidate = result + std::string(component);
            if (!PathExists(candidate))
            {
                std::string found;
                const std::string folder = result.empty() ? "." : result;
                if (FindNoCase(folder, component, found))
                    chosen = found;
                else
                    resolving = false;
            }
        }
        result += chosen;
        if (!last)
            result += '/';
        pos = next + 1;
    }
    return result;
}

bool Platform_ListDirectory(std::string_view folderIn, std::vector<Platform_DirEntry>& entries)
{
    entries.clear();
    std::string folder = Platform_ResolvePath(folderIn);
    if (folder.empty())
        folder = ".";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return false;
    if (folder.back() != '/')
        folder += '/';
    while (const dirent* entry = ::readdir(dir))
    {
        std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        Platform_DirEntry out;
        out.name.assign(name);
        out.isHidden = name.front() == '.';
        struct stat st{};
        if (::stat((folder + out.name).c_str(), &st) == 0)
        {
            out.isDirectory = S_ISDIR(st.st_mode);
            out.size = out.isDirectory ? 0 : static_cast<uint64_t>(st.st_size);
            out.modifiedTime = static_cast<int64_t>(st.st_mtime);
        }
        entries.push_back(std::move(out));
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const Platform_DirEntry& a, const Platform_DirEntry& b) { return a.name < b.name; });
    return true;
}

bool Platform_WildcardMatch(std::string_view pattern, std::string_view name)
{
    if (pattern == "*.*" || pattern == "*")
        return true;
    size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size())
    {
        if (p < pattern.size() && (pattern[p] == '?' || FoldAscii(pattern[p]) == FoldAscii(name[n])))
        {
            ++p;
            ++n;
        }
        else if (p < pattern.size() && pattern[p] == '*')
        {
            starP = p++;
            starN = n;
        }
        else if (starP != std::string_view::npos)
        {
            p = starP + 1;
            n = ++starN;
        }
        else
            return false;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

Platform_CAtomicFile::~Platform_CAtomicFile()
{
    Abandon();
}

bool Platform_CAtomicFile::Open(std::string_view targetPath)
{
    Abandon();
    m_sTarget = Platform_ResolvePath(targetPath, true);
    Platform_RemoveStaleTemporaryFiles(m_sTarget);
    // The temporary file stays locked while it is written: the lock tells a later cleaner that
    // it is not stale, and goes with the process when a save is killed. A cleaner that removed
    // the name before the lock was taken makes the save start again with a new name.
    std::string pattern;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt)
    {
        pattern = m_sTarget + std::string(TEMPORARY_INFIX) + "XXXXXX";
        fd = ::mkstemp(pattern.data());
        if (fd < 0)
            return false;
        if (::flock(fd, LOCK_EX) != 0 || !StillNamed(fd, pattern))
        {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0)
        return false;
    // A replaced file keeps its permissions (a private save stays private); a new one gets 0644.
    struct stat st{};
    ::fchmod(fd, ::stat(m_sTarget.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
    m_pFile = ::fdopen(fd, "wb");
    if (!m_pFile)
    {
        ::close(fd);
        ::unlink(pattern.c_str());
        return false;
    }
    m_sTemp = pattern;
    return true;
}

bool Platform_CAtomicFile::Commit()
{
    if (!m_pFile)
        return false;
    bool ok = std::fflush(m_pFile) == 0 && ::fsync(::fileno(m_pFile)) == 0;
    // Renamed while still open and locked, so no cleaner takes it for a stale file meanwhile.
    if (ok)
        ok = ::rename(m_sTemp.c_str(), m_sTarget.c_str()) == 0;
    if (!ok)
        ::unlink(m_sTemp.c_str());
    ok = (std::fclose(m_pFile) == 0) && ok;
    m_pFile = nullptr;
    if (ok)
        SyncFolderOf(m_sTarget);
    m_sTemp.clear();
    return ok;
}

void Platform_CAtomicFile::Abandon()
{
    if (m_pFile)
    {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    if (!m_sTemp.empty())
    {
        ::unlink(m_sTemp.c_str());
        m_sTemp.clear();
    }
}

bool Platform_AtomicWriteFile(std::string_view path, const void* data, size_t size)
{
    Platform_CAtomicFile file;
    if (!file.Open(path))
        return false;
    if (size != 0 && std::fwrite(data, 1, size, file.File()) != size)
        return false;
    return file.Commit();
}

void Platform_RemoveStaleTemporaryFiles(std::string_view targetPath)
{
    const std::string target = Platform_ResolvePath(targetPath, true);
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string prefix = target.substr(slash == std::string::npos ? 0 : slash + 1) + std::string(TEMPORARY_INFIX);
    std::vector<Platform_DirEntry> entries;
    if (prefix.size() == TEMPORARY_INFIX.size() || !Platform_ListDirectory(folder, entries))
        return;
    for (const Platform_DirEntry& entry : entries)
    {
        if (entry.isDirectory || entry.name.size() != prefix.size() + TEMPORARY_SUFFIX_LENGTH ||
            entry.name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string path = folder + "/" + entry.name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        // Locked: a save still writes it. Unlocked and still under that name: left by a save
        // that never finished.
        struct stat st{};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, path))
            ::unlink(path.c_str());
        ::close(fd);
    }
}

bool Platform_IsRegularFile(std::string_view path)
{
    struct stat st{};
    return ::stat(std::string(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Platform_CreateDirectories(std::string_view folderIn)
{
    const std::string folder = Platform_ResolvePath(folderIn, true);
    if (folder.empty())
        return false;
    std::string partial;
    size_t pos = 0;
    while (pos <= folder.size())
    {
        size_t next = folder.find('/', pos);
        if (next == std::string::npos)
            next = folder.size();
        partial = folder.substr(0, next);
        if (!partial.empty() && !PathExists(partial))
        {
            if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
        pos = next + 1;
    }
    struct stat st{};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

namespace
{
std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    return (home && home[0]) ? std::string(home) : std::string("/tmp");
}

std::string WithSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}
}

std::string Platform_GetAppDataFolder(std::string_view product)
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : HomeFolder() + "/.local/share";
    return WithSlash(WithSlash(base) + std::string(product));
}

std::string Platform_GetDocumentsFolder(std::string_view product)
{
    const char* xdg = std::getenv("XDG_DOCUMENTS_DIR");
    std::string base = (xdg && xdg[0] == '/') ? std::string(xdg) : HomeFolder() + "/Documents";
    return WithSlash(WithSlash(base) + std::string(product));
}

std::string Platform_GetExecutablePath()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n <= 0)
        return {};
    return std::string(buffer, static_cast<size_t>(n));
}
