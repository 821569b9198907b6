#pragma once
// The outside screen-capture library behind a small backend interface. No such library exists
// on Linux: the default backend is the "library absent" one (not present, nothing loads, every
// start fails), so recording is never available. A scripted fake for tests lives in
// screen_capture_fake.h. The capture state machine itself is the services' CaptureWrapper.
#include <array>
#include <cstdint>
#include <string>

// The settings record handed to the library when recording starts (632 bytes; the byte offsets
// are the library's).
using Platform_CaptureSettings = std::array<uint8_t, 632>;

class Platform_IScreenCapture
{
public:
    virtual ~Platform_IScreenCapture() = default;
    virtual const char* GetName() const { return "absent"; }
    // The companion file that enables capture is present.
    virtual bool IsPresent() { return false; }
    // Loads the library and creates its capture object; false (nothing kept loaded) on failure.
    virtual bool Load() { return false; }
    // Releases the capture object and unloads the library.
    virtual void Unload() {}
    virtual bool IsCapturing() { return false; }
    virtual void Stop() {}
    virtual void Work(void* /*device*/) {}
    virtual void CheckSettings(Platform_CaptureSettings&) {}
    virtual void ApplySettings(const Platform_CaptureSettings&) {}
    virtual void SetFrameRateBounds(int32_t /*lowest*/, int32_t /*highest*/) {}
    // A negative result is a failure.
    virtual int32_t Start(const std::u16string& /*path*/, int32_t /*mode*/, void* /*device*/) { return -1; }
};

Platform_IScreenCapture& Platform_GetScreenCapture();
// Installs a backend (not owned; null restores the absent one); returns the previous one.
Platform_IScreenCapture* Platform_SetScreenCapture(Platform_IScreenCapture* _poBackend);
