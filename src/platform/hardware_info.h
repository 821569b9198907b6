#pragma once
// What the machine is, as the graphics presets and the hardware report read it: the system's
// version, the processor, the display, the memory and the GPU. On Linux the system version is
// the kernel release (uname), the processor the first "model name" of /proc/cpuinfo and the
// memory MemTotal of /proc/meminfo in MiB; the display and the GPU are unknown (0, "") until a
// display layer reports them. Tests install their own facts.
#include <cstdint>
#include <string>

struct Platform_HardwareFacts
{
    std::string sSystemVersion;
    std::string sProcessor;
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
