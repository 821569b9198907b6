#include "platform/screen_capture.h"

#include "platform/backend_slot.h"

namespace
{
Platform_BackendSlot<Platform_IScreenCapture> s_oSlot;
}

Platform_IScreenCapture& Platform_GetScreenCapture()
{
    return s_oSlot.Get();
}

Platform_IScreenCapture* Platform_SetScreenCapture(Platform_IScreenCapture* _poBackend)
{
    return s_oSlot.Install(_poBackend);
}
