#pragma once
// A scripted capture library for tests: present, loading and starting as the fields say, and
// recording every call in m_vCalls. m_bThrow makes Work, Start and Stop throw.
#include "platform/screen_capture.h"

#include <stdexcept>
#include <string>
#include <vector>

class Platform_CFakeScreenCapture final : public Platform_IScreenCapture
{
public:
    const char* GetName() const override { return "fake"; }
    bool IsPresent() override { return m_bPresent; }
    bool Load() override
    {
        m_vCalls.push_back("Load");
        m_bLoaded = m_bLoadOk;
        return m_bLoadOk;
    }
    void Unload() override
    {
        m_vCalls.push_back("Unload");
        m_bLoaded = false;
        m_bCapturing = false;
    }
    bool IsCapturing() override
    {
        m_vCalls.push_back("IsCapturing");
        return m_bCapturing;
    }
    void Stop() override
    {
        m_vCalls.push_back("Stop");
        Throw();
        m_bCapturing = false;
    }
    void Work(void*) override
    {
        m_vCalls.push_back("Work");
        Throw();
    }
    void CheckSettings(Platform_CaptureSettings& _oSettings) override
    {
        m_vCalls.push_back("CheckSettings");
        m_oSettings = _oSettings;
    }
    void ApplySettings(const Platform_CaptureSettings&) override { m_vCalls.push_back("ApplySettings"); }
    void SetFrameRateBounds(int32_t _iLow, int32_t _iHigh) override
    {
        m_vCalls.push_back("SetFrameRateBounds " + std::to_string(_iLow) + " " + std::to_string(_iHigh));
    }
    int32_t Start(const std::u16string& _sPath, int32_t _iMode, void* _pvDevice) override
    {
        m_vCalls.push_back("Start " + std::to_string(_iMode));
        Throw();
        m_sPath = _sPath;
        m_pvDevice = _pvDevice;
        if (m_iStartResult >= 0)
            m_bCapturing = true;
        return m_iStartResult;
    }

    bool m_bPresent = true;
    bool m_bLoadOk = true;
    int32_t m_iStartResult = 0;
    bool m_bThrow = false;
    bool m_bLoaded = false;
    bool m_bCapturing = false;
    std::u16string m_sPath;
    void* m_pvDevice = nullptr;
    Platform_CaptureSettings m_oSettings{};
    std::vector<std::string> m_vCalls;

private:
    void Throw()
    {
        if (m_bThrow)
            throw std::runtime_error("capture library fault");
    }
};
