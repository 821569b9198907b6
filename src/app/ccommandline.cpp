#include "app/ccommandline.h"

#include "foundation/string_tool.h"

#include <array>

uint8_t g_bSafeMode = 0;
uint8_t g_bNoLogo = 0;
uint8_t g_bOffline = 0;
uint8_t g_bLogFormAndCarac = 0;

namespace
{
// One switch: the whole argument, the keys it records (in order) and the flag it sets.
struct SwitchRow
{
    const char* m_szArgument;
    const char* m_szFirstKey;  // null: none
    const char* m_szSecondKey; // null: none
    uint8_t* m_pbFlag;         // null: none
};

const std::array<SwitchRow, 6> s_aoSwitches = {{
    {"-safemode", "SafeMode", "NoChoosePack", &g_bSafeMode},
    {"-mute", "mute", nullptr, nullptr},
    {"-nologo", nullptr, nullptr, &g_bNoLogo},
    {"-windowed", "OverrideFullScreen", nullptr, nullptr},
    {"-offline", nullptr, nullptr, &g_bOffline},
    {"-logformandcarac", nullptr, nullptr, &g_bLogFormAndCarac},
}};
}  // namespace

void CCommandLine::ParseArgument(std::string _sArgument)
{
    for (const SwitchRow& row : s_aoSwitches)
    {
        if (_sArgument != row.m_szArgument)
            continue;
        if (row.m_szFirstKey)
            AddKey(row.m_szFirstKey);
        if (row.m_pbFlag)
            *row.m_pbFlag = 1;
        if (row.m_szSecondKey)
            AddKey(row.m_szSecondKey);
        return;
    }
}

void CCommandLine::ParseCommandLine(const char* _szCommandLine)
{
    // The split keeps at most 32 arguments of 255 characters and reports what it drops.
    StringTool_CArgList args;
    args.Parse(_szCommandLine ? _szCommandLine : "");
    for (int i = 0; i < args.GetArgc(); ++i)
        ParseArgument(args.GetArg(i));
}

void CCommandLine_ResetFlagsForTests()
{
    for (const SwitchRow& row : s_aoSwitches)
        if (row.m_pbFlag)
            *row.m_pbFlag = 0;
}
