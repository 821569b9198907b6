#pragma once
// Facts about the machine the program runs on, as the hardware report and the graphics presets
// read them: the operating system (uname), the processor (/proc/cpuinfo, the online processor
// count), the memory (sysinfo) and the desktop's display size (SDL, when a display exists). What
// cannot be read keeps its default; there is no graphics adapter information yet (the renderer
// comes later), so the adapter fields stay empty or 0.
#include <cstdint>
#include <string>

struct Platform_SHardwareFacts
{
    std::string m_sOSName;        // "Linux"
    std::string m_sOSFullName;    // "Linux 6.1.0-18-amd64 #1 SMP ... x86_64"
    std::string m_sOSVersion;     // "6.1.0-18-amd64"
    std::string m_sProcessorName; // "model name" of /proc/cpuinfo
    uint32_t m_uiProcessorCount = 1;
    uint32_t m_uiProcessorMHz = 0;
    uint32_t m_uiMemoryMB = 0;
    bool m_bHasDisplaySize = false;
    uint32_t m_uiDisplayWidth = 0;
    uint32_t m_uiDisplayHeight = 0;
};

Platform_SHardwareFacts Platform_ReadHardwareFacts();

// Reads "model name" and "cpu MHz" from a /proc/cpuinfo text (tests give their own).
void Platform_ParseCpuInfo(const std::string& text, std::string& name, uint32_t& mhz);
// The desktop's display size through SDL; false without a display.
bool Platform_GetDesktopSize(uint32_t& width, uint32_t& height);
