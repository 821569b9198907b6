#include "platform/hardware_facts.h"

#include "platform/window.h"

#include <SDL.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}
}  // namespace

void Platform_ParseCpuInfo(const std::string& text, std::string& name, uint32_t& mhz)
{
    std::istringstream in(text);
    std::string line;
    bool haveName = false, haveMHz = false;
    while (std::getline(in, line) && !(haveName && haveMHz))
    {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string key = Trim(line.substr(0, colon));
        const std::string value = Trim(line.substr(colon + 1));
        if (!haveName && key == "model name")
        {
            name = value;
            haveName = true;
        }
        else if (!haveMHz && key == "cpu MHz")
        {
            const double v = std::strtod(value.c_str(), nullptr);
            mhz = v > 0.0 && v < 4.0e9 ? static_cast<uint32_t>(v + 0.5) : 0;
            haveMHz = true;
        }
    }
}

bool Platform_GetDesktopSize(uint32_t& width, uint32_t& height)
{
    if (!Platform_HasDisplay())
        return false;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_DisplayMode mode;
    const bool ok = SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0;
    if (ok)
    {
        width = static_cast<uint32_t>(mode.w);
        height = static_cast<uint32_t>(mode.h);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

Platform_SHardwareFacts Platform_ReadHardwareFacts()
{
    Platform_SHardwareFacts facts;
    struct utsname name;
    if (uname(&name) == 0)
    {
        facts.m_sOSName = name.sysname;
        facts.m_sOSVersion = name.release;
        facts.m_sOSFullName = std::string(name.sysname) + " " + name.release + " " + name.version + " " + name.machine;
    }
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    if (processors > 0)
        facts.m_uiProcessorCount = static_cast<uint32_t>(processors);
    std::ifstream cpuinfo("/proc/cpuinfo");
    if (cpuinfo)
    {
        std::ostringstream text;
        text << cpuinfo.rdbuf();
        Platform_ParseCpuInfo(text.str(), facts.m_sProcessorName, facts.m_uiProcessorMHz);
    }
    struct sysinfo info;
    if (sysinfo(&info) == 0)
        facts.m_uiMemoryMB = static_cast<uint32_t>((static_cast<uint64_t>(info.totalram) * info.mem_unit) >> 20);
    facts.m_bHasDisplaySize = Platform_GetDesktopSize(facts.m_uiDisplayWidth, facts.m_uiDisplayHeight);
    return facts;
}
