#include "platform/screen_capture.h"

#include <atomic>

namespace
{
Platform_IScreenCapture s_oAbsent;
std::atomic<Platform_IScreenCapture*> s_poInstalled{nullptr};
}  // namespace

Platform_IScreenCapture& Platform_GetScreenCapture()
{
    Platform_IScreenCapture* poBackend = s_poInstalled.load();
    return poBackend != nullptr ? *poBackend : s_oAbsent;
}

Platform_IScreenCapture* Platform_SetScreenCapture(Platform_IScreenCapture* _poBackend)
{
    return s_poInstalled.exchange(_poBackend);
}
