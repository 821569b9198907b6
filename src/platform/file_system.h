#pragma once
// File-system services with the rules the game's data relies on:
// - paths written in data, scripts and texts use '\'; it is mapped to '/';
// - a file that is absent under its exact name is found case-insensitively (ASCII folding;
//   the byte-wise smallest entry wins on ties); a write reuses an entry that differs only in case;
// - directory listings are sorted by name (byte order);
// - saving user data goes through a temporary file beside the target, flushed, fsync'ed and
//   renamed over it, so a failed or interrupted save never destroys the previous file.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Returns the path with every '\' turned into '/'.
std::string Platform_MapSeparators(std::string_view path);

// Maps separators, then resolves each component: the exact name when it exists, otherwise the
// case-insensitive match (smallest by bytes). Reads and writes resolve alike: a write reuses an
// entry that differs only in case and otherwise keeps the given spelling. Components that cannot
// be found are kept as given, so the result names what an exact-name call would have named.
std::string Platform_ResolvePath(std::string_view path, bool forWrite = false);

struct Platform_DirEntry
{
    std::string name;     // plain name, no folder
    bool isDirectory = false;
    bool isHidden = false; // name starts with '.'
    uint64_t size = 0;
    int64_t modifiedTime = 0; // seconds since 1970 (UTC)
};

// Entries of a folder (without "." and ".."), sorted by name. False when the folder cannot be read.
bool Platform_ListDirectory(std::string_view folder, std::vector<Platform_DirEntry>& entries);

// Win32-style wildcard match: '*' any run, '?' one character, ASCII case-insensitive;
// "*.*" matches every name.
bool Platform_WildcardMatch(std::string_view pattern, std::string_view name);

// Writes a whole file atomically (temporary file + fsync + rename). Parent folder must exist.
bool Platform_AtomicWriteFile(std::string_view path, const void* data, size_t size);

// An atomic save in steps: Open() creates the temporary file beside the target; the caller writes
// through File(); Commit() flushes, syncs and renames it over the target. Destroying an
// uncommitted save removes the temporary file and leaves the target untouched.
class Platform_CAtomicFile
{
public:
    Platform_CAtomicFile() = default;
    ~Platform_CAtomicFile();
    Platform_CAtomicFile(const Platform_CAtomicFile&) = delete;
    Platform_CAtomicFile& operator=(const Platform_CAtomicFile&) = delete;

    bool Open(std::string_view targetPath);
    std::FILE* File() const { return m_pFile; }
    bool Commit();
    void Abandon();
    const std::string& TargetPath() const { return m_sTarget; }

private:
    std::FILE* m_pFile = nullptr;
    std::string m_sTarget;
    std::string m_sTemp;
};

// Removes what interrupted atomic saves of the target left beside it ("<target>.tmp-XXXXXX").
// A temporary file a save is still writing is locked by it and kept. Every atomic save of a
// target does this first; loaders of saved files call it too.
void Platform_RemoveStaleTemporaryFiles(std::string_view targetPath);

// True when the path names a regular file (a symbolic link counts by its target). Readers that
// size their buffer from the file's end open only such files: a folder or a device reports no
// usable size.
bool Platform_IsRegularFile(std::string_view path);

// Creates a folder and its missing parents (mode 0755). True when it exists afterwards.
bool Platform_CreateDirectories(std::string_view folder);

// The application-data folder of the product: ${XDG_DATA_HOME:-$HOME/.local/share}/<product>/
// (with a trailing '/'). Not created here.
std::string Platform_GetAppDataFolder(std::string_view product);

// The documents folder of the product: the XDG documents folder (or ~/Documents)/<product>/.
std::string Platform_GetDocumentsFolder(std::string_view product);

// Path of the running executable ("" when unknown).
std::string Platform_GetExecutablePath();
