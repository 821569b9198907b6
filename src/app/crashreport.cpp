#include "app/crashreport.h"

#include "app/game_dadider.h"
#include "app/locale_log.h"
#include "foundation/log.h"
#include "foundation/strings.h"
#include "foundation/timer_ctime.h"
#include "platform/crash_handler.h"
#include "script/vm_cmemory.h"

#include <cstdio>
#include <ctime>
#include <vector>

std::atomic<int32_t> g_bCrashed{0};

namespace
{
std::atomic<App_FnCrashDatabaseSaver> s_pfnSaver{nullptr};
std::string s_sDumpFolder;

void OnCrash()
{
    g_bCrashed.store(1);
    // The game application is no longer created on demand (a plain store).
    Game_Dadider::SetExitFlag(true);
}

void LogLine(const std::string& _sText)
{
    Log::SetLineEnabled(true);
    Log::WriteLine(_sText);
}
}  // namespace

bool App_IsDriverTooOld(const std::string& _sDriverDate, int64_t _iNow, std::string* _psLimitText)
{
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(_sDriverDate.c_str(), "%d/%d/%d %d:%d:%d", &day, &month, &year, &hour, &minute, &second) != 6)
        return false;
    const int64_t driverTime = Timer_CTime::MakeDate(year, month, day);
    const time_t now = static_cast<time_t>(_iNow);
    struct tm parts;
    gmtime_r(&now, &parts);
    parts.tm_year -= 2;
    const int64_t limit = static_cast<int64_t>(timegm(&parts));
    if (_psLimitText)
    {
        const time_t limitTime = static_cast<time_t>(limit);
        struct tm limitParts;
        gmtime_r(&limitTime, &limitParts);
        char text[64];
        std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S", &limitParts);
        *_psLimitText = text;
    }
    return driverTime < limit;
}

bool App_InstallCrashReporting(const std::string& _sDumpFolder, const std::string& _sReporterPath,
                               const std::string& _sDriverDate, int64_t _iNow)
{
    Platform_SCrashConfig config;
    config.m_sDumpFolder = _sDumpFolder;
    config.m_sReporterPath = _sReporterPath;
    config.m_sProductCode = CRASH_PRODUCT_CODE;
    config.m_pfnOnCrash = &OnCrash;
    std::string limit;
    if (App_IsDriverTooOld(_sDriverDate, _iNow, &limit))
        config.m_sExtraLines = "Warning Driver too old (Min Driver date " + limit + ")\n";
    s_sDumpFolder = _sDumpFolder;
    Platform_SetCrashIdentity("0", CRASH_PLACEHOLDER_EMAIL, "Undefined");
    return Platform_InstallCrashHandler(config);
}

void App_RemoveCrashReporting()
{
    Platform_RemoveCrashHandler();
    s_pfnSaver.store(nullptr);
}

bool App_IsCrashReportingInstalled()
{
    return Platform_IsCrashHandlerInstalled();
}

void App_SetCrashIdentity(uint64_t _uiStorefrontId, const std::string& _sEmail, const std::string& _sUserId)
{
    Platform_SetCrashIdentity(std::to_string(_uiStorefrontId), _sEmail.empty() ? CRASH_PLACEHOLDER_EMAIL : _sEmail,
                              _sUserId.empty() ? "Undefined" : _sUserId);
}

void App_SetCrashDatabaseSaver(App_FnCrashDatabaseSaver _pfnSaver)
{
    s_pfnSaver.store(_pfnSaver);
}

bool DumpFilter()
{
    return !Platform_IsTraced();
}

void WriteOnDemandDump()
{
    if (App_IsCrashReportingInstalled() && DumpFilter())
        SendDumpResult("Assert", "User");
}

bool SendDumpResult(const char* _szKind, const char* _szUserText)
{
    LogLine("Entering SendDumpResult...");
    std::vector<std::string> argv;
    const std::string record = Platform_WriteDumpNow(_szKind, _szUserText, &argv);
    // The command line up to the user text (the identities, the e-mail among them, stay out of the log).
    std::string commandLine = argv.empty() ? std::string() : argv[0];
    for (size_t i = 1; i < argv.size() && i <= 4; ++i)
        commandLine += " \"" + argv[i] + "\"";
    LogLine(String_Printf("SendDumpResult: %s\n", commandLine.c_str()));
    if (App_FnCrashDatabaseSaver saver = s_pfnSaver.load())
        saver(s_sDumpFolder);
    else
        LogLine("Impossible to save databases: Game is invalid!");
    App_LogLocales();
    App_LogCodePages();
    LogLine(String_Printf("%s %s", _szKind, VM_CMemory::m_fn_szDumpCallStack().c_str()));
    Log::Flush();
    return true;
}
