#include "foundation/fs_cfiletools.h"

#include "foundation/fs_cdirectoryiterator.h"
#include "foundation/log.h"
#include "platform/file_system.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstdlib>

namespace FS
{
namespace
{
namespace bfs = boost::filesystem;

void LogFileError()
{
    TWK_LOG("boost error: %s", "File operation");
}

// The path to hand to the system: separators mapped and, when the exact name is absent, the
// entry that differs only in case.
bfs::path Resolve(const CPath& path, bool forWrite = false)
{
    return bfs::path(Platform_ResolvePath(path.GetString(), forWrite));
}

// Runs op; a file-system error is logged and gives onError.
template <class Result, class Op>
Result Guarded(Result onError, Op&& op)
{
    try
    {
        return op();
    }
    catch (const std::exception&)
    {
        LogFileError();
        return onError;
    }
}

// A name beside target for a copy in progress, unused at the time of the call.
bfs::path TemporaryBeside(const bfs::path& target)
{
    return target.parent_path() / bfs::unique_path(target.filename().string() + ".copy-%%%%-%%%%-%%%%");
}

// True when inner is outer or lies below it (both existing or creatable paths).
bool IsSameOrInside(const bfs::path& inner, const bfs::path& outer)
{
    const bfs::path in = bfs::weakly_canonical(inner);
    const bfs::path out = bfs::weakly_canonical(outer);
    auto i = in.begin();
    for (auto o = out.begin(); o != out.end(); ++o, ++i)
    {
        if (i == in.end() || *i != *o)
            return false;
    }
    return true;
}

// The folders being walked, from the first one down (their real paths), so that a linked folder
// that leads back to one of them is not entered again.
using FolderChain = std::vector<bfs::path>;

// Adds folder to chain; false (with a log line) when it is already there. Every true is
// followed by LeaveFolder.
bool EnterFolder(const bfs::path& folder, FolderChain& chain)
{
    boost::system::error_code error;
    bfs::path real = bfs::canonical(folder, error);
    if (error)
        real = folder; // the walk itself reports what is wrong with the folder
    if (std::find(chain.begin(), chain.end(), real) != chain.end())
    {
        TWK_LOG("Folder %s leads back to %s: not entered", folder.string().c_str(), real.string().c_str());
        return false;
    }
    chain.push_back(real);
    return true;
}

void LeaveFolder(FolderChain& chain)
{
    chain.pop_back();
}

bool CopyTree(const CPath& source, const CPath& target, FolderChain& chain)
{
    bfs::path from, to;
    const bool ready = Guarded(false, [&] {
        from = Resolve(source);
        to = Resolve(target, true);
        if (!bfs::exists(from) || !bfs::is_directory(from))
            return false;
        if (IsSameOrInside(to, from))
        {
            // The copy would go on copying its own output.
            LogFileError();
            TWK_LOG("Cannot copy folder %s into itself (%s)", from.string().c_str(), to.string().c_str());
            return false;
        }
        if (!bfs::exists(to) && !bfs::create_directory(to))
            return false;
        return true;
    });
    if (!ready)
        return false;

    std::vector<bfs::path> entries;
    const bool listed = Guarded(false, [&] {
        for (bfs::directory_iterator it(from), end; it != end; ++it)
            entries.push_back(it->path());
        return true;
    });
    if (!listed)
        return false;
    std::sort(entries.begin(), entries.end());

    if (!EnterFolder(from, chain))
        return true;
    bool result = true;
    for (const bfs::path& entry : entries)
    {
        const std::string name = entry.filename().string();
        std::string reason;
        try
        {
            if (!bfs::portable_name(name))
                reason = "not a portable name";
            else if (bfs::is_directory(entry))
            {
                if (!CopyTree(CPath::FromNative(entry.string()), CPath::FromNative((to / name).string()), chain))
                {
                    result = false;
                    break;
                }
                continue;
            }
            else
            {
                bfs::copy_file(entry, to / name);
                continue;
            }
        }
        catch (const std::exception& error)
        {
            reason = error.what();
        }
        LogFileError();
        TWK_LOG("Copy to %s skipped %s: %s", to.string().c_str(), entry.string().c_str(), reason.c_str());
    }
    LeaveFolder(chain);
    return result;
}

void ListTree(const CPath& folder, std::vector<CPath>& folders, std::vector<CPath>& files, bool recursive,
                          FolderChain& chain)
{
    const bfs::path real = Resolve(folder);
    if (recursive && !EnterFolder(real, chain))
        return;
    for (CDirectoryIterator it(folder); !it.IsAtEnd(); it.Next())
    {
        const CPath& entry = *it;
        if (CFileTools::IsDirectory(entry))
        {
            folders.push_back(entry);
            if (recursive)
                ListTree(entry, folders, files, true, chain);
        }
        else
            files.push_back(entry);
    }
    if (recursive)
        LeaveFolder(chain);
}

}

bool CFileTools::Exists(const CPath& path)
{
    return Guarded(false, [&] { return bfs::exists(Resolve(path)); });
}

bool CFileTools::IsDirectory(const CPath& path)
{
    return Guarded(false, [&] { return bfs::is_directory(Resolve(path)); });
}

bool CFileTools::IsNotDirectory(const CPath& path)
{
    return Guarded(true, [&] { return !bfs::is_directory(Resolve(path)); });
}

bool CFileTools::IsEmpty(const CPath& path)
{
    return Guarded(false, [&] { return bfs::is_empty(Resolve(path)); });
}

uint64_t CFileTools::GetFileSize(const CPath& path)
{
    return Guarded<uint64_t>(0, [&]() -> uint64_t {
        const bfs::path resolved = Resolve(path);
        if (!bfs::exists(resolved))
            return 0;
        return bfs::file_size(resolved);
    });
}

int64_t CFileTools::GetLastWriteTime(const CPath& path)
{
    return Guarded<int64_t>(0, [&] { return static_cast<int64_t>(bfs::last_write_time(Resolve(path))); });
}

std::string CFileTools::GetExtension(const CPath& path)
{
    return Guarded(std::string(), [&] {
        const bfs::path* p = path.GetBoostPath();
        return p ? p->extension().string() : std::string();
    });
}

bool CFileTools::Remove(const CPath& path)
{
    return Guarded(false, [&] { return bfs::remove(Resolve(path)); });
}

bool CFileTools::Rename(const CPath& from, const CPath& to)
{
    return Guarded(false, [&] {
        bfs::rename(Resolve(from), Resolve(to, true));
        return true;
    });
}

bool CFileTools::Copy(const CPath& source, const CPath& target, bool failIfExists)
{
    return Guarded(false, [&] {
        const bfs::path from = Resolve(source);
        const bfs::path to = Resolve(target, true);
        if (!bfs::exists(from))
            return false;
        if (!bfs::exists(to))
        {
            bfs::copy_file(from, to);
            return true;
        }
        if (failIfExists)
            return false;
        if (bfs::equivalent(from, to))
        {
            // Removing the target first would destroy the source.
            LogFileError();
            return false;
        }
        // The copy goes to a temporary file that replaces the target once complete.
        const bfs::path temporary = TemporaryBeside(to);
        try
        {
            bfs::copy_file(from, temporary);
            bfs::rename(temporary, to);
        }
        catch (...)
        {
            boost::system::error_code ignored;
            bfs::remove(temporary, ignored);
            throw;
        }
        return true;
    });
}

bool CFileTools::CopyDirectory(const CPath& source, const CPath& target)
{
    FolderChain chain;
    return CopyTree(source, target, chain);
}

bool CFileTools::CreateDirectory(const CPath& path)
{
    return Guarded(false, [&] { return bfs::create_directory(Resolve(path, true)); });
}

bool CFileTools::CreateDirectories(const CPath& path)
{
    return Guarded(false, [&] { return bfs::create_directories(Resolve(path, true)); });
}

bool CFileTools::ListFolder(const CPath& folder, std::vector<CPath>& folders, std::vector<CPath>& files,
                            bool recursive)
{
    FolderChain chain;
    ListTree(folder, folders, files, recursive, chain);
    return true;
}
}
