#include "app/locale_log.h"

#include "foundation/log.h"
#include "foundation/strings.h"
#include "platform/text_codec.h"

#include <clocale>
#include <locale>
#include <stdexcept>
#include <string>

namespace
{
// The code pages the game's texts use (1253 is not among them), in the order they are logged.
constexpr uint32_t s_auiCodePages[] = {932, 936, 949, 950, 1250, 1251, 1252, 1254, 1255, 1256, 1257, 1258, 65001};

std::string UserLocaleName()
{
    try
    {
        return std::locale("").name();
    }
    catch (const std::runtime_error&)
    {
        // The environment names a locale the system does not have.
        return std::locale::classic().name();
    }
}

void LogCategory(const char* _szName, int _iCategory)
{
    // A query only: passing no locale name leaves the setting as it is.
    const char* szSetting = std::setlocale(_iCategory, nullptr);
    Log::WriteLine(std::string("Current locale: ") + _szName + " = " + (szSetting ? szSetting : ""));
}
}  // namespace

void App_LogLocales()
{
    Log::WriteLine("Game_Dadider::LogLocales BEGIN");
    Log::WriteLine("User locale: " + UserLocaleName());
    LogCategory("LC_ALL", LC_ALL);
    LogCategory("LC_COLLATE", LC_COLLATE);
    LogCategory("LC_CTYPE", LC_CTYPE);
    LogCategory("LC_MONETARY", LC_MONETARY);
    LogCategory("LC_NUMERIC", LC_NUMERIC);
    LogCategory("LC_TIME", LC_TIME);
    Log::WriteLine("Game_Dadider::LogLocales END");
}

void App_LogCodePage(uint32_t _uiCodePage)
{
    const int iAvailable = Platform_IsValidCodePage(_uiCodePage) ? 1 : 0;
    Log::WriteLine(String_Printf("Code Page %5d: A=%d V=%d", static_cast<int>(_uiCodePage), iAvailable, iAvailable));
}

void App_LogCodePages()
{
    Log::WriteLine("Game_Dadider::LogCodePages BEGIN");
    Log::WriteLine(String_Printf("CP_ACP = %d", static_cast<int>(Platform_GetAnsiCodePage())));
    for (uint32_t uiCodePage : s_auiCodePages)
        App_LogCodePage(uiCodePage);
    Log::WriteLine("Game_Dadider::LogCodePages END");
}
