#pragma once
// C_FileIterator: the sorted list of the names that match a wildcard pattern in a folder
// ("folder/*.xml"), for the script functions FileIterator_*. Names are kept without their
// folder and sorted without regard to ASCII case.
#include <cstdint>
#include <string>
#include <vector>

class C_FileIterator
{
public:
    // What a listing holds. "System" entries do not exist here; hidden names start with '.'.
    enum EKind : int32_t
    {
        eKind_FILES = 0,
        eKind_FOLDERS = 1,
        eKind_FILES_RECURSIVE = 2, // files of the folder and of every sub-folder, by bare name
        eKind_FILES_NOT_SYSTEM = 3,
        eKind_FOLDERS_NOT_SYSTEM = 4,
        eKind_FILES_VISIBLE = 5,   // neither system nor hidden
        eKind_FOLDERS_VISIBLE = 6, // neither system nor hidden
    };

    // pattern: a folder, a separator ('\' or '/') and wildcards ('*', '?'). Other kinds list nothing.
    C_FileIterator(const char* pattern, int32_t kind);
    ~C_FileIterator();
    C_FileIterator(const C_FileIterator&) = delete;
    C_FileIterator& operator=(const C_FileIterator&) = delete;

    int32_t GetCount() const { return static_cast<int32_t>(m_vecFilenames.size()); }

    // The name at index. An index outside 0..count-1 is reported and gives "".
    const char* GetFilename(int32_t index) const;

    // Index of the first listed file whose MD5 (32 lowercase hexadecimal digits) is md5Text,
    // each file opened from the pattern's folder with C_File of the given kind (0: the path as
    // given, 1: under the base folder). Files that cannot be opened are passed over. -1 when
    // none matches.
    int32_t FindByMD5(const char* md5Text, uint32_t fileKind) const;

    const std::string& GetPattern() const { return m_sPattern; }

private:
    std::vector<std::string> m_vecFilenames;
    std::string m_sPattern;
};
