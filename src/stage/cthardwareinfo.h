#pragma once
// The description of the machine the game application builds once at start-up and keeps for the
// run: the hardware report logs and reports its fields, the options manager keys the graphics
// presets on them, the crash report reads the graphics driver's date. On this platform the facts
// come from the platform layer (platform/hardware_info.h); the graphics adapter fields stay at
// their defaults until a renderer exists, and without a display the screen keeps 1280 x 720.
#include "platform/hardware_info.h"

#include <cstdint>
#include <string>

class CTHardwareInfo
{
public:
    CTHardwareInfo() = default;
    // Reads the machine's facts; databasePath names the GPU database file (kept; not read here).
    static CTHardwareInfo FromPlatform(const std::string& databasePath)
    {
        CTHardwareInfo info;
        info.m_kDatabasePath = databasePath;
        const Platform_HardwareFacts facts = Platform_GetHardwareFacts();
        info.m_kOSName = facts.sSystemName;
        info.m_kOSFullName = facts.sSystemFullName;
        info.m_kProcessorName = facts.sProcessor;
        info.m_uiProcessorCount = facts.uiProcessorCount;
        info.m_uiProcessorMHz = facts.uiProcessorMHz;
        info.m_uiMemoryMB = facts.uiMemoryMB;
        if (facts.uiDisplayWidth > 0 && facts.uiDisplayHeight > 0)
        {
            info.m_uiScreenWidth = facts.uiDisplayWidth;
            info.m_uiScreenHeight = facts.uiDisplayHeight;
        }
        info.m_kGpuName = facts.sGpuName;
        info.m_uiGpuDedicatedMemoryMB = facts.uiVideoMemoryMB;
        info.m_fGpuScore = facts.fGpuScore;
        info.m_oFacts = facts;
        return info;
    }

    std::string m_kDirectXVersion;
    std::string m_kOSName;
    std::string m_kOSFullName; // the OS version the start-up logs as "OS = %s"
    std::string m_kProcessorName;
    uint32_t m_uiProcessorCount = 1;
    uint32_t m_uiProcessorMHz = 100;
    uint32_t m_uiScreenWidth = 1280;
    uint32_t m_uiScreenHeight = 720;
    uint32_t m_uiMemoryMB = 0;
    std::string m_kGpuName;
    std::string m_kGpuManufacturer;
    std::string m_kGpuDriverDate;
    uint32_t m_uiVendorId = 0;
    uint32_t m_uiDeviceId = 0;
    uint32_t m_uiGpuTotalMemoryMB = 0;
    uint32_t m_uiGpuDedicatedMemoryMB = 0;
    float m_fGpuScore = 0.0f;
    bool m_bGpuFoundInDatabase = false;
    int32_t m_iDxDiagMemoryMB = 0;
    std::string m_kDatabasePath;
    // The platform's facts the record was made from (the graphics presets key on them).
    Platform_HardwareFacts m_oFacts;
};
