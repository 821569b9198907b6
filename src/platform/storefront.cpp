#include "platform/storefront.h"

#include "platform/backend_slot.h"

namespace
{
Platform_BackendSlot<Platform_IStorefront> s_oSlot;
}

Platform_IStorefront& Platform_GetStorefront()
{
    return s_oSlot.Get();
}

Platform_IStorefront* Platform_SetStorefront(Platform_IStorefront* _poBackend)
{
    return s_oSlot.Install(_poBackend);
}
