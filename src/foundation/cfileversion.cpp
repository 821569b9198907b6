#include "foundation/cfileversion.h"

#include "build_info.h"
#include "foundation/cassert.h"
#include "foundation/strings.h"

#include <atomic>
#include <mutex>

namespace
{
std::mutex g_oMutex;
std::atomic<CFileVersion::Lookup> g_pfnLookup{&CFileVersion::BuildInfoLookup};
std::string g_sInternalName;
std::string g_sFileVersion;
std::string g_sProductName;

// Reads a cached value, filling it while it is empty.
std::string Cached(std::string& cache, const char* key, bool clean)
{
    std::lock_guard<std::mutex> lock(g_oMutex);
    if (cache.empty())
    {
        cache = CFileVersion::GetVersionInfo(key);
        if (clean)
            cache = CFileVersion::CleanVersionText(cache);
    }
    return cache;
}
}

bool CFileVersion::BuildInfoLookup(const std::string& key, std::string& value)
{
    static const std::pair<const char*, const char*> s_aoValues[] = {
        {"InternalName", TWK_BUILD_INTERNAL_NAME},
        {"FileVersion", TWK_BUILD_FILE_VERSION},
        {"ProductVersion", TWK_BUILD_FILE_VERSION},
        {"ProductName", TWK_BUILD_PRODUCT_NAME},
    };
    for (const auto& [name, text] : s_aoValues)
    {
        if (key == name)
        {
            value = text;
            break;
        }
    }
    return true;
}

std::string CFileVersion::GetVersionInfo(const std::string& key)
{
    std::string result = READ_FAILED;
    const Lookup lookup = g_pfnLookup.load();
    // Size of the version information: none at all when the lookup has nothing for the program.
    const int dwSize = lookup(key, result) ? 1 : 0;
    TWK_CHECK(dwSize > 0, "CFileVersion::GetVersionInfo failed, returning: error");
    if (dwSize == 0)
        return READ_FAILED;
    return result;
}

std::string CFileVersion::GetInternalName()
{
    return Cached(g_sInternalName, "InternalName", true);
}

std::string CFileVersion::GetFileVersion()
{
    return Cached(g_sFileVersion, "FileVersion", true);
}

std::string CFileVersion::GetProductName()
{
    std::string name = Cached(g_sProductName, "ProductName", false);
    if (name == READ_FAILED)
        name = FAMILY_PREFIX + name;
    return name;
}

std::string CFileVersion::GetInternalNameSuffix()
{
    const std::string name = GetInternalName();
    return name.size() <= 2 ? name : name.substr(name.size() - 2);
}

std::string CFileVersion::CleanVersionText(std::string text)
{
    String_RemoveBlanks(text);
    String_ReplaceChar(text, ',', '.');
    return text;
}

CFileVersion::Lookup CFileVersion::SetLookup(Lookup lookup)
{
    std::lock_guard<std::mutex> lock(g_oMutex);
    return g_pfnLookup.exchange(lookup != nullptr ? lookup : &CFileVersion::BuildInfoLookup);
}

void CFileVersion::ResetForTests()
{
    std::lock_guard<std::mutex> lock(g_oMutex);
    g_pfnLookup = &CFileVersion::BuildInfoLookup;
    g_sInternalName.clear();
    g_sFileVersion.clear();
    g_sProductName.clear();
}
