#pragma once
// FS::CFileTools: stateless file-system operations on FS::CPath values. Nothing here throws:
// a file-system error is written to the log as "boost error: File operation" and gives the
// neutral result of the operation. Existing names are found without regard to ASCII case.
#include "foundation/fs_cpath.h"

#include <cstdint>
#include <string>
#include <vector>

namespace FS
{
class CFileTools
{
public:
    static bool Exists(const CPath& path);
    static bool IsDirectory(const CPath& path);
    static bool IsNotDirectory(const CPath& path); // also true for a missing path
    static bool IsEmpty(const CPath& path);         // an empty file or a folder without entries
    static uint64_t GetFileSize(const CPath& path); // 0 when the path does not exist
    static int64_t GetLastWriteTime(const CPath& path); // seconds since 1970, 0 on error
    static std::string GetExtension(const CPath& path); // ".ext" of the last element, or ""
    static bool Remove(const CPath& path);              // a file or an empty folder
    static bool Rename(const CPath& from, const CPath& to);

    // Copies one file. False when the source is missing, when the target exists and
    // failIfExists is set, or when source and target are the same file. An existing target is
    // replaced only once the copy is complete, so a failed copy leaves it as it was.
    static bool Copy(const CPath& source, const CPath& target, bool failIfExists);

    // Copies a folder tree into target (created when missing). An entry whose name is not a
    // portable name (letters, digits, '.', '_', '-'), or whose copy fails (for example because
    // the target file exists), is skipped with a log line; the copy goes on. False when the
    // source is not a folder, when the target cannot be created, when the target lies inside
    // the source, or when a sub-folder copy fails. A linked folder that leads back to a folder
    // being copied is created but not entered again.
    static bool CopyDirectory(const CPath& source, const CPath& target);

    static bool CreateDirectory(const CPath& path);   // true when the folder was created
    static bool CreateDirectories(const CPath& path); // true when a folder was created

    // Appends the folders of folder to folders and the other entries to files, in name order;
    // when recursive, each sub-folder's entries follow it right away (a linked folder that leads
    // back to a folder being listed is listed but not entered). Always true.
    static bool ListFolder(const CPath& folder, std::vector<CPath>& folders, std::vector<CPath>& files,
                           bool recursive);
};
}
