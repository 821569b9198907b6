#pragma once
// Crash reports on POSIX signals.
//
// Platform_InstallCrashHandler installs handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT
// on an alternate stack. A handler does only async-signal-safe work: unless a debugger traces the
// process (TracerPid in /proc/self/status; the signal then goes on to it untouched), it runs the
// program's own async-signal-safe callback, writes a crash record "<id>.dmp" into the dump
// folder (signal, fault address, process id, the extra lines prepared at start-up, a
// backtrace), starts the crash reporter with an argument vector (no shell, no quoting: an
// argument holding a double quote stays one argument) and lets the signal end the process as it
// would have. It saves nothing, takes no lock and shows nothing; everything it needs (folder,
// reporter, identities) is copied into fixed buffers beforehand.
//
// Reporter arguments, in order: the record's path, the product code, the kind ("Crash"), the
// user text ("User"), the storefront id, the e-mail and the user id.
//
// Platform_WriteDumpNow writes the same record and starts the same reporter from an ordinary
// thread (an assertion's dump), with its own kind and user text.
#include <cstdint>
#include <string>
#include <vector>

struct Platform_SCrashConfig
{
    std::string m_sDumpFolder;      // where records go (created if needed)
    std::string m_sReporterPath;    // the reporter program; empty: none is started
    std::string m_sProductCode;     // "qzm20"
    std::string m_sExtraLines;      // text written into every record (may be empty)
    void (*m_pfnOnCrash)() = nullptr; // async-signal-safe; runs first on a crash
};

// Installs (or reconfigures) the handlers. False when the alternate stack or a handler cannot be set.
bool Platform_InstallCrashHandler(const Platform_SCrashConfig& config);
// Restores the previous handlers.
void Platform_RemoveCrashHandler();
bool Platform_IsCrashHandlerInstalled();

// The identities the reporter gets (copied; cut to 255 bytes each).
void Platform_SetCrashIdentity(const std::string& storefrontId, const std::string& email, const std::string& userId);

// Whether a debugger traces the process.
bool Platform_IsTraced();

// Writes a record now (ordinary thread) and starts the reporter; returns the record's path, or
// "" when tracing or no handler is installed. The reporter's argument vector is appended to argv
// when given (tests).
std::string Platform_WriteDumpNow(const char* kind, const char* userText, std::vector<std::string>* argv = nullptr);
