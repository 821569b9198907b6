#include "services/capturewrapper.h"

#include "foundation/folder_provider.h"
#include "foundation/strings.h"
#include "platform/text_codec.h"
#include "services/coptionsmanager.h"
#include "services/services_log.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>

namespace
{
std::unique_ptr<CaptureWrapper> s_poInstance;
void* s_pvRendererDevice = nullptr;

Platform_IScreenCapture& Library()
{
    return Platform_GetScreenCapture();
}

void Put32(Platform_CaptureSettings& _oRecord, size_t _uiOffset, uint32_t _uiValue)
{
    std::memcpy(_oRecord.data() + _uiOffset, &_uiValue, 4);
}

// The capture folder; "" when the game has none.
std::string CaptureFolder()
{
    const FolderProvider* poProvider = Folder_GetProvider();
    return poProvider != nullptr ? poProvider->GetFolderPath(FOLDER_CAPTURE) : std::string();
}
}  // namespace

CaptureWrapper& CaptureWrapper::GetInstance()
{
    if (!s_poInstance)
        s_poInstance.reset(new CaptureWrapper());
    return *s_poInstance;
}

void CaptureWrapper::ResetForTests()
{
    s_poInstance.reset();
    s_pvRendererDevice = nullptr;
}

void CaptureWrapper::SetRendererDevice(void* _pvDevice)
{
    s_pvRendererDevice = _pvDevice;
}

void CaptureWrapper::Log(const std::string& _sText)
{
    if (m_bLog)
        Services_Log("[BandiCapture] " + _sText, true);
}

void CaptureWrapper::SetEnabled(bool _bEnabled)
{
    if (!_bEnabled && m_bInitialised)
        Shutdown();
    m_bEnabled = _bEnabled;
}

bool CaptureWrapper::Init(void* _pvDevice)
{
    if (_pvDevice == nullptr || !m_bEnabled)
        return false;
    if (m_bInitialised)
        return true;
    m_pvDevice = _pvDevice;
    m_bInitialised = true;
    Log("BandiCapture initialized!\n");
    return true;
}

bool CaptureWrapper::InitFromRenderer()
{
    return Init(s_pvRendererDevice);
}

Platform_CaptureSettings CaptureWrapper::BuildSettings(int32_t _iWidth, int32_t _iLast)
{
    Platform_CaptureSettings oRecord{};
    Put32(oRecord, 4, static_cast<uint32_t>(_iWidth));
    const float fRate = 30.0f;
    std::memcpy(oRecord.data() + 12, &fRate, 4);
    std::memcpy(oRecord.data() + 16, "MP4V", 4);
    Put32(oRecord, 20, 1);
    Put32(oRecord, 24, 1024);
    Put32(oRecord, 28, static_cast<uint32_t>(_iLast));
    Put32(oRecord, 32, 150);
    Put32(oRecord, 36, 2);
    Put32(oRecord, 40, 24000);
    Put32(oRecord, 44, 1);
    Put32(oRecord, 52, 192);
    Put32(oRecord, 56, 30);
    Put32(oRecord, 584, 50);
    Put32(oRecord, 588, 100);
    Put32(oRecord, 592, 100);
    Put32(oRecord, 596, 100);
    Put32(oRecord, 628, 1);
    return oRecord;
}

bool CaptureWrapper::Record(bool _bStart, const char* _szPath, int32_t _iWidth, int32_t, int32_t _iLast)
{
    if (!m_bInitialised)
        return false;
    try
    {
        const bool bCapturing = m_bLoaded && Library().IsCapturing();
        if (!_bStart)
        {
            if (bCapturing)
                Library().Stop();
            return true;
        }
        if (bCapturing)
            return true;
        if (!m_bLoaded)
        {
            if (!Library().Load())
                return false;
            m_bLoaded = true;
        }
        Platform_CaptureSettings oSettings = BuildSettings(_iWidth, _iLast);
        Library().CheckSettings(oSettings);
        Library().ApplySettings(oSettings);
        Library().SetFrameRateBounds(30, 60);
        std::string sPath = _szPath != nullptr ? _szPath : "";
        if (sPath.empty())
        {
            // The default file goes to the capture folder, never to a drive's root.
            const std::string sFolder = CaptureFolder();
            if (sFolder.empty())
                return false;
            const auto oNow = std::chrono::system_clock::now();
            const time_t tNow = std::chrono::system_clock::to_time_t(oNow);
            const int32_t iMillis = static_cast<int32_t>(
                std::chrono::duration_cast<std::chrono::milliseconds>(oNow.time_since_epoch()).count() % 1000);
            std::tm oTime{};
            localtime_r(&tNow, &oTime);
            sPath = String_Printf("%s%s %d-%02d-%02d %02d-%02d-%02d-%03d.%s", sFolder.c_str(), "Capture", oTime.tm_year + 1900,
                                  oTime.tm_mon + 1, oTime.tm_mday, oTime.tm_hour, oTime.tm_min, oTime.tm_sec, iMillis, "avi");
        }
        if (sPath.size() > 260)
            return false;
        return Library().Start(Platform_Utf8ToUtf16(sPath), 2, m_pvDevice) >= 0;
    }
    catch (...)
    {
        return false;
    }
}

bool CaptureWrapper::RecordFromGame(bool _bStart)
{
    if (!_bStart)
        return Record(false, "", 800, 0, 60);
    const std::string sFolder = CaptureFolder();
    if (sFolder.empty())
        return false;
    const time_t tNow = std::time(nullptr);
    std::tm oTime{};
    gmtime_r(&tNow, &oTime);
    const std::string sPath = sFolder + String_Printf("Capture_%d_%d_%d-%dh%d.avi", oTime.tm_mday, oTime.tm_mon + 1,
                                                      oTime.tm_year + 1900, oTime.tm_hour, oTime.tm_min);
    return Record(true, sPath, cOptionsManager::GetInstance()->GetNumOptions() != 0
                                   ? cOptionsManager::GetInstance()->GetIntValue(OPTION_HW_ResolutionWidth)
                                   : 0,
                  0, 13);
}

bool CaptureWrapper::IsRecording()
{
    try
    {
        return m_bInitialised && m_bLoaded && Library().IsCapturing();
    }
    catch (...)
    {
        return false;
    }
}

void CaptureWrapper::OnFrame()
{
    try
    {
        if (m_bInitialised && m_bLoaded && Library().IsCapturing())
            Library().Work(m_pvDevice);
    }
    catch (...)
    {
    }
}

void CaptureWrapper::LogRunningState()
{
    if (m_bInitialised)
        Log(IsRecording() ? "BandiCapture is running\n" : "BandiCapture is not running\n");
}

void CaptureWrapper::Shutdown()
{
    if (!m_bInitialised)
        return;
    try
    {
        if (m_bLoaded)
        {
            if (Library().IsCapturing())
                Library().Stop();
            Library().Unload();
        }
    }
    catch (...)
    {
        Library().Unload();
    }
    m_bLoaded = false;
    m_bInitialised = false;
}
