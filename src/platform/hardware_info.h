#pragma once
// What the machine is, as the graphics presets and the hardware report read it: the system's
// name and version, the processor, the display, the memory and the GPU. On Linux the system is
// uname's name ("Linux") and release (its full text: name, release, version and machine), the
// processor the first "model name" and "cpu MHz" of /proc/cpuinfo and the online processor
// count, the memory MemTotal of /proc/meminfo in MiB, the display the desktop's size when a
// display exists (SDL); the GPU is unknown (0, "") until a renderer reports it. Tests install
// their own facts.
#include <cstdint>
#include <string>

struct Platform_HardwareFacts
{
    std::string sSystemVersion;
    std::string sSystemName;     // "Linux"
    std::string sSystemFullName; // "Linux 6.1.0-18-amd64 #1 SMP ... x86_64"
    std::string sProcessor;
    uint32_t uiProcessorCount = 1;
    uint32_t uiProcessorMHz = 0;
    uint32_t uiDisplayWidth = 0;
    uint32_t uiDisplayHeight = 0;
    uint32_t uiMemoryMB = 0;
    std::string sGpuName;
    uint32_t uiVideoMemoryMB = 0;
    float fGpuScore = 0.0f; // from the GPU database; 0 when the GPU is unknown
};

// The machine's facts: the installed source's answer, else read from the system.
Platform_HardwareFacts Platform_GetHardwareFacts();
// Installs a source (null restores the system reading); returns the previous one.
using Platform_HardwareFactsSource = Platform_HardwareFacts (*)();
Platform_HardwareFactsSource Platform_SetHardwareFactsSource(Platform_HardwareFactsSource _pfnSource);

// The readers behind the system facts, for tests: the first "model name" value of a cpuinfo
// text, the MemTotal of a meminfo text in MiB (0 when absent).
std::string Platform_ParseCpuModel(const std::string& _sCpuInfo);
uint32_t Platform_ParseMemTotalMB(const std::string& _sMemInfo);
// The first "cpu MHz" value of a cpuinfo text, rounded (0 when absent or not a speed).
uint32_t Platform_ParseCpuMHz(const std::string& _sCpuInfo);
// The desktop's display size through SDL; false without a display.
bool Platform_GetDesktopSize(uint32_t& _uiWidth, uint32_t& _uiHeight);
