#pragma once
// Video capture of what the game renders, through the capture library of the platform layer
// (platform/screen_capture.h; absent on Linux, so capture stays disabled). Enabled at start-up
// when the library is present, initialised with the renderer's device, it starts and stops
// recording on request and hands the library every rendered frame. Without the library, or while
// not enabled or initialised, every operation does nothing and answers false.
//
// Capture files go to the capture folder (folder 30 of the game's folders); with no path given,
// "Capture <local date and time>.avi" there; without a capture folder nothing is recorded.
// Errors thrown by the library are caught: Record answers false, the others return quietly.
// Log lines begin with "[BandiCapture] " and follow the global log switch. Main thread only.
#include "platform/screen_capture.h"

#include <cstdint>
#include <string>

constexpr int32_t FOLDER_CAPTURE = 30;

class CaptureWrapper
{
public:
    static CaptureWrapper& GetInstance();
    static void ResetForTests();
    CaptureWrapper(const CaptureWrapper&) = delete;
    CaptureWrapper& operator=(const CaptureWrapper&) = delete;

    void SetEnabled(bool _bEnabled);
    bool IsEnabled() const { return m_bEnabled; }
    bool Init(void* _pvDevice);
    // Init with the renderer's device (none until a renderer registers it).
    bool InitFromRenderer();
    static void SetRendererDevice(void* _pvDevice);
    bool Record(bool _bStart, const char* _szPath, int32_t _iWidth, int32_t _iUnused, int32_t _iLast);
    bool Record(bool _bStart, const std::string& _sPath, int32_t _iWidth, int32_t _iUnused, int32_t _iLast)
    {
        return Record(_bStart, _sPath.c_str(), _iWidth, _iUnused, _iLast);
    }
    // The game's recording request: starting records "Capture_<d>_<m>_<y>-<h>h<min>.avi" (UTC) in
    // the capture folder with the width of option 73 and the last value 13.
    bool RecordFromGame(bool _bStart);
    bool IsRecording();
    void OnFrame();
    void LogRunningState();
    void Log(const std::string& _sText);
    void Shutdown();
    bool IsInitialised() const { return m_bInitialised; }

    static Platform_CaptureSettings BuildSettings(int32_t _iWidth, int32_t _iLast);

private:
    CaptureWrapper() = default;

    bool m_bEnabled = false;
    bool m_bLog = true;
    bool m_bInitialised = false;
    void* m_pvDevice = nullptr;
    bool m_bLoaded = false;
};
