#include "platform/hardware_info.h"

#include "platform/window.h"

#include <SDL.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
std::atomic<Platform_HardwareFactsSource> s_pfnSource{nullptr};

std::string ReadWholeFile(const char* _szPath)
{
    std::ifstream oFile(_szPath);
    std::ostringstream oText;
    oText << oFile.rdbuf();
    return oText.str();
}

std::string Trim(std::string _sText)
{
    const size_t uiFirst = _sText.find_first_not_of(" \t\r\n");
    if (uiFirst == std::string::npos)
        return std::string();
    const size_t uiLast = _sText.find_last_not_of(" \t\r\n");
    return _sText.substr(uiFirst, uiLast - uiFirst + 1);
}

Platform_HardwareFacts ReadSystemFacts()
{
    Platform_HardwareFacts oFacts;
    utsname oName{};
    if (uname(&oName) == 0)
    {
        oFacts.sSystemVersion = oName.release;
        oFacts.sSystemName = oName.sysname;
        oFacts.sSystemFullName = std::string(oName.sysname) + " " + oName.release + " " + oName.version + " " + oName.machine;
    }
    const std::string sCpuInfo = ReadWholeFile("/proc/cpuinfo");
    oFacts.sProcessor = Platform_ParseCpuModel(sCpuInfo);
    oFacts.uiProcessorMHz = Platform_ParseCpuMHz(sCpuInfo);
    const long lProcessors = sysconf(_SC_NPROCESSORS_ONLN);
    if (lProcessors > 0)
        oFacts.uiProcessorCount = static_cast<uint32_t>(lProcessors);
    oFacts.uiMemoryMB = Platform_ParseMemTotalMB(ReadWholeFile("/proc/meminfo"));
    Platform_GetDesktopSize(oFacts.uiDisplayWidth, oFacts.uiDisplayHeight);
    return oFacts;
}
}  // namespace

std::string Platform_ParseCpuModel(const std::string& _sCpuInfo)
{
    std::istringstream oLines(_sCpuInfo);
    std::string sLine;
    while (std::getline(oLines, sLine))
    {
        const size_t uiColon = sLine.find(':');
        if (uiColon != std::string::npos && Trim(sLine.substr(0, uiColon)) == "model name")
            return Trim(sLine.substr(uiColon + 1));
    }
    return std::string();
}

uint32_t Platform_ParseMemTotalMB(const std::string& _sMemInfo)
{
    std::istringstream oLines(_sMemInfo);
    std::string sLine;
    while (std::getline(oLines, sLine))
        if (sLine.compare(0, 9, "MemTotal:") == 0)
        {
            const unsigned long long ullKiB = std::strtoull(sLine.c_str() + 9, nullptr, 10);
            return static_cast<uint32_t>(ullKiB / 1024ull);
        }
    return 0;
}

uint32_t Platform_ParseCpuMHz(const std::string& _sCpuInfo)
{
    std::istringstream oLines(_sCpuInfo);
    std::string sLine;
    while (std::getline(oLines, sLine))
    {
        const size_t uiColon = sLine.find(':');
        if (uiColon != std::string::npos && Trim(sLine.substr(0, uiColon)) == "cpu MHz")
        {
            const double dMHz = std::strtod(sLine.c_str() + uiColon + 1, nullptr);
            return dMHz > 0.0 && dMHz < 4.0e9 ? static_cast<uint32_t>(dMHz + 0.5) : 0;
        }
    }
    return 0;
}

bool Platform_GetDesktopSize(uint32_t& _uiWidth, uint32_t& _uiHeight)
{
    if (!Platform_HasDisplay())
        return false;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    SDL_DisplayMode oMode;
    const bool bRead = SDL_GetDesktopDisplayMode(0, &oMode) == 0 && oMode.w > 0 && oMode.h > 0;
    if (bRead)
    {
        _uiWidth = static_cast<uint32_t>(oMode.w);
        _uiHeight = static_cast<uint32_t>(oMode.h);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return bRead;
}

Platform_HardwareFacts Platform_GetHardwareFacts()
{
    const Platform_HardwareFactsSource pfnSource = s_pfnSource.load();
    return pfnSource != nullptr ? pfnSource() : ReadSystemFacts();
}

Platform_HardwareFactsSource Platform_SetHardwareFactsSource(Platform_HardwareFactsSource _pfnSource)
{
    return s_pfnSource.exchange(_pfnSource);
}
