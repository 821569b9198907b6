#pragma once
// The program's side of crash reports.
//
// At start-up the crash handler and the dump-only handler are set up on the dump folder
// (App_InstallCrashReporting). From then on:
// - a crash (a fatal signal) sets g_bCrashed, writes a crash record into the dump folder and
//   starts the crash reporter with the record, the product code "qzm20", the kind "Crash", the
//   user text "User", the storefront id, the e-mail and the user id. All of it is async-signal-
//   safe work on fixed buffers (platform/crash_handler.h): on the crash path nothing is saved, no
//   lock is taken, no box is shown. A graphics driver older than two years is found at start-up
//   and only noted in the record ("Warning Driver too old (Min Driver date %s)").
// - the first report of an assertion location asks for a dump on demand (WriteOnDemandDump):
//   SendDumpResult on the reporting thread writes a record of kind "Assert", logs, saves a copy
//   of the running game database through the installed saver, and starts the reporter.
// With a debugger attached neither writes anything and the reporter is not started.
// The identities the reporter gets are handed over whenever they change
// (App_SetCrashIdentity); the e-mail never reaches the log.
#include <atomic>
#include <cstdint>
#include <string>

constexpr const char* CRASH_PRODUCT_CODE = "qzm20";
// The e-mail the reporter gets while no user is known.
constexpr const char* CRASH_PLACEHOLDER_EMAIL = "nobody@localhost";

// Set by a crash; while set, the game application is no longer created on demand.
extern std::atomic<int32_t> g_bCrashed;

// Saves the copy of the running game database into the dump folder (assertion dumps only).
using App_FnCrashDatabaseSaver = void (*)(const std::string& _sDumpFolder);

// Installs both handlers on the dump folder. reporterPath: the reporter program ("" for none).
// driverDate: the graphics driver's date text of the hardware record ("d/m/y h:m:s"), now the
// current time (seconds since 1970 UTC).
bool App_InstallCrashReporting(const std::string& _sDumpFolder, const std::string& _sReporterPath,
                               const std::string& _sDriverDate, int64_t _iNow);
// Deletes both handlers (shutdown, before the objects the dumps read go away).
void App_RemoveCrashReporting();
bool App_IsCrashReportingInstalled();

void App_SetCrashIdentity(uint64_t _uiStorefrontId, const std::string& _sEmail, const std::string& _sUserId);
void App_SetCrashDatabaseSaver(App_FnCrashDatabaseSaver _pfnSaver);

// True when no debugger is attached (a dump may be written).
bool DumpFilter();
// The assertion dump hook: a dump of kind "Assert" now, when the dump-only handler exists.
void WriteOnDemandDump();
// The dump of an assertion: record, log lines, database copy, reporter. Returns true.
bool SendDumpResult(const char* _szKind, const char* _szUserText);

// Whether the driver of the given date text is older than two years before now: the driver's
// day at 12:00 UTC against now with its year reduced by two. False (no check) when the text
// does not hold six numbers "%d/%d/%d %d:%d:%d" (day, month, year, hour, minute, second).
// limitText receives the limit as "%Y-%m-%d %H:%M:%S" (UTC).
bool App_IsDriverTooOld(const std::string& _sDriverDate, int64_t _iNow, std::string* _psLimitText = nullptr);
