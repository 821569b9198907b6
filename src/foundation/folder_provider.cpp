#include "foundation/folder_provider.h"

#include "foundation/cassert.h"
#include "platform/critical_section.h"

#include <atomic>

namespace
{
std::atomic<const FolderProvider*> g_poProvider{nullptr};
CriticalSectionLock g_oScratchLock;
std::string g_sScratchFolder;
}

const FolderProvider* Folder_GetProvider()
{
    return g_poProvider.load(std::memory_order_acquire);
}

const FolderProvider* Folder_SetProvider(const FolderProvider* provider)
{
    return g_poProvider.exchange(provider, std::memory_order_acq_rel);
}

std::string Folder_GetPath(int32_t index)
{
    const FolderProvider* provider = Folder_GetProvider();
    std::string path = provider ? provider->GetFolderPath(index) : std::string();
    TWK_CHECK(!path.empty(), "This folderpath does not exist");
    return path;
}

std::string Folder_GetScratchFolder()
{
    CriticalSectionGuard guard(g_oScratchLock);
    return g_sScratchFolder;
}

void Folder_SetScratchFolder(const std::string& folder)
{
    CriticalSectionGuard guard(g_oScratchLock);
    g_sScratchFolder = folder;
}
