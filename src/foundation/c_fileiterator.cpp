#include "foundation/c_fileiterator.h"

#include "foundation/c_file.h"
#include "foundation/cassert.h"
#include "foundation/file_folders.h"
#include "foundation/strings.h"
#include "platform/file_system.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace
{
bool IsFolderKind(int32_t kind)
{
    return kind == C_FileIterator::eKind_FOLDERS || kind == C_FileIterator::eKind_FOLDERS_NOT_SYSTEM ||
           kind == C_FileIterator::eKind_FOLDERS_VISIBLE;
}

bool Accepts(int32_t kind, const Platform_DirEntry& entry)
{
    if (kind < C_FileIterator::eKind_FILES || kind > C_FileIterator::eKind_FOLDERS_VISIBLE)
        return false;
    if ((kind == C_FileIterator::eKind_FILES_VISIBLE || kind == C_FileIterator::eKind_FOLDERS_VISIBLE) &&
        entry.isHidden)
        return false;
    return entry.isDirectory == IsFolderKind(kind);
}

// Order of the lower-cased names; names equal apart from case fall back to byte order so
// the list does not depend on the system's order.
bool LessNoCase(const std::string& a, const std::string& b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
    {
        const int ca = Platform_AsciiToLower(static_cast<unsigned char>(a[i]));
        const int cb = Platform_AsciiToLower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

using FolderIds = std::set<std::pair<dev_t, ino_t>>;

// Adds to names the entries of folder that match wildcards and the kind; for the recursive kind,
// goes on into every sub-folder (each folder once, so linked folders cannot loop).
void Search(const std::string& folder, const std::string& wildcards, int32_t kind, std::vector<std::string>& names,
            FolderIds& visited)
{
    if (kind == C_FileIterator::eKind_FILES_RECURSIVE)
    {
        struct stat st{};
        const std::string resolved = Platform_ResolvePath(folder);
        if (::stat(resolved.empty() ? "." : resolved.c_str(), &st) == 0 && !visited.emplace(st.st_dev, st.st_ino).second)
            return;
    }
    // The wildcards may hold separators themselves: only the last element is a pattern.
    const std::string full = Platform_MapSeparators(folder + "/" + wildcards);
    const size_t slash = full.rfind('/');
    const std::string searchFolder = slash == 0 ? std::string("/") : full.substr(0, slash);
    const std::string pattern = full.substr(slash + 1);

    std::vector<Platform_DirEntry> entries;
    const bool listed = Platform_ListDirectory(searchFolder, entries);
    if (listed)
    {
        for (const Platform_DirEntry& entry : entries)
        {
            if (Accepts(kind, entry) && Platform_WildcardMatch(pattern, entry.name))
                names.push_back(entry.name);
        }
    }
    if (kind != C_FileIterator::eKind_FILES_RECURSIVE)
        return;

    // The sub-folders are in the listing just made, unless the wildcards named another folder.
    if (searchFolder == Platform_MapSeparators(folder) ? !listed : !Platform_ListDirectory(folder, entries))
        return;
    for (const Platform_DirEntry& entry : entries)
    {
        if (entry.isDirectory)
            Search(folder + "/" + entry.name, wildcards, kind, names, visited);
    }
}
}

C_FileIterator::C_FileIterator(const char* pattern, int32_t kind) : m_sPattern(pattern ? pattern : "")
{
    size_t split = m_sPattern.rfind('\\');
    if (split == std::string::npos)
        split = m_sPattern.rfind('/');
    std::string folder = m_sPattern, wildcards = m_sPattern;
    if (split != std::string::npos)
    {
        folder = m_sPattern.substr(0, split);
        wildcards = m_sPattern.substr(split + 1);
    }
    FolderIds visited;
    Search(folder, wildcards, kind, m_vecFilenames, visited);
    std::sort(m_vecFilenames.begin(), m_vecFilenames.end(), LessNoCase);
}

C_FileIterator::~C_FileIterator() = default;

const char* C_FileIterator::GetFilename(int32_t index) const
{
    const int32_t count = GetCount();
    TWK_CHECK(index < count, String_Format("File index %d<%d", index, count));
    TWK_CHECK(index >= 0, String_Format("Wrong File index %d", index));
    if (index < 0 || index >= count)
        return "";
    return m_vecFilenames[static_cast<size_t>(index)].c_str();
}

int32_t C_FileIterator::FindByMD5(const char* md5Text, uint32_t fileKind) const
{
    // Only files on disk have a content to compare.
    const bool diskKind = fileKind == C_File_eKind_PATH || fileKind == C_File_eKind_BASEDIR;
    TWK_CHECK(diskKind, String_Format("Wrong file kind %u", fileKind));
    if (!diskKind || md5Text == nullptr)
        return -1;
    const std::string folder = File_szGetDirectory(m_sPattern.c_str());
    for (size_t i = 0; i < m_vecFilenames.size(); ++i)
    {
        C_File file;
        if (file.Open((folder + m_vecFilenames[i]).c_str(), C_File_eMode_READ_BINARY, static_cast<int32_t>(fileKind)) !=
            C_File_eError_OK)
            continue;
        const std::string md5 = file.GetMD5();
        file.Close();
        if (md5 == md5Text)
            return static_cast<int32_t>(i);
    }
    return -1;
}
