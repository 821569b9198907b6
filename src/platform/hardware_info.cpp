#include "platform/hardware_info.h"

#include <sys/utsname.h>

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
        oFacts.sSystemVersion = oName.release;
    oFacts.sProcessor = Platform_ParseCpuModel(ReadWholeFile("/proc/cpuinfo"));
    oFacts.uiMemoryMB = Platform_ParseMemTotalMB(ReadWholeFile("/proc/meminfo"));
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

Platform_HardwareFacts Platform_GetHardwareFacts()
{
    const Platform_HardwareFactsSource pfnSource = s_pfnSource.load();
    return pfnSource != nullptr ? pfnSource() : ReadSystemFacts();
}

Platform_HardwareFactsSource Platform_SetHardwareFactsSource(Platform_HardwareFactsSource _pfnSource)
{
    return s_pfnSource.exchange(_pfnSource);
}
