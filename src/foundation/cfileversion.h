#pragma once
// Version values of the program itself (internal name, file version, product name). They come
// from the build information; the lookup can be replaced for tests.
#include <string>

class CFileVersion
{
public:
    // Text given back when a value cannot be read.
    static constexpr const char* READ_FAILED = "ERROR";
    // Put in front of the product name when it cannot be read.
    static constexpr const char* FAMILY_PREFIX = "Tarnwick ";

    // The value of a version key ("InternalName", "FileVersion", "ProductName", ...), or "ERROR".
    static std::string GetVersionInfo(const std::string& key);

    // Cached values (read again while still empty). Internal name and file version are cleaned
    // by CleanVersionText.
    static std::string GetInternalName();
    static std::string GetFileVersion();
    static std::string GetProductName();
    // The last two characters of the internal name.
    static std::string GetInternalNameSuffix();

    // Removes every blank and turns every ',' into '.': "1, 5, 0, 0" gives "1.5.0.0".
    static std::string CleanVersionText(std::string text);

    // Where the values are read. The lookup returns false when the program has no version
    // information at all; an unknown key leaves value untouched and returns true.
    using Lookup = bool (*)(const std::string& key, std::string& value);
    static Lookup SetLookup(Lookup lookup); // nullptr restores the build information; returns the previous
    static bool BuildInfoLookup(const std::string& key, std::string& value);

    // Clears the cached values and restores the build-information lookup.
    static void ResetForTests();
};
