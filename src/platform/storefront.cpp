#include "platform/storefront.h"

#include <atomic>

namespace
{
Platform_IStorefront s_oAbsent;
std::atomic<Platform_IStorefront*> s_poInstalled{nullptr};
}  // namespace

Platform_IStorefront& Platform_GetStorefront()
{
    Platform_IStorefront* poBackend = s_poInstalled.load();
    return poBackend != nullptr ? *poBackend : s_oAbsent;
}

Platform_IStorefront* Platform_SetStorefront(Platform_IStorefront* _poBackend)
{
    return s_poInstalled.exchange(_poBackend);
}
