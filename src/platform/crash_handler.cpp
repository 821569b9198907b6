#include "platform/crash_handler.h"

#include "platform/open_url.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

extern char** environ;

namespace
{
constexpr size_t PATH_BYTES = 4096;
constexpr size_t FIELD_BYTES = 256;
constexpr size_t EXTRA_BYTES = 2048;
constexpr int SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t SIGNAL_COUNT = sizeof(SIGNALS) / sizeof(SIGNALS[0]);

// Everything a handler reads, in fixed buffers.
struct CrashState
{
    char szFolder[PATH_BYTES] = {};
    char szReporter[PATH_BYTES] = {};
    char szProduct[FIELD_BYTES] = {};
    char szExtra[EXTRA_BYTES] = {};
    // The identities, double-buffered: the handler reads the slot the index names.
    char aszStorefront[2][FIELD_BYTES] = {};
    char aszEmail[2][FIELD_BYTES] = {};
    char aszUserId[2][FIELD_BYTES] = {};
    std::atomic<int> iIdentity{0};
    void (*pfnOnCrash)() = nullptr;
    std::atomic<bool> bInstalled{false};
    std::atomic<int> iHandling{0};
    struct sigaction aoPrevious[SIGNAL_COUNT];
    stack_t oStack{};
    bool bStackOwned = false;
};

CrashState g_oCrash;

// ---- async-signal-safe text building ---------------------------------------------------------
struct Buffer
{
    char* p;
    size_t size;
    size_t used = 0;
    void Add(const char* text)
    {
        for (; text && *text && used + 1 < size; ++text)
            p[used++] = *text;
        p[used] = '\0';
    }
    void AddUnsigned(uint64_t value, unsigned base = 10)
    {
        char digits[24];
        int n = 0;
        do
        {
            const unsigned d = static_cast<unsigned>(value % base);
            digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
            value /= base;
        } while (value && n < 24);
        char text[25];
        for (int i = 0; i < n; ++i)
            text[i] = digits[n - 1 - i];
        text[n] = '\0';
        Add(text);
    }
};

void CopyField(char* out, size_t size, const std::string& text)
{
    const size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

void WriteAll(int fd, const char* text, size_t length)
{
    while (length > 0)
    {
        const ssize_t n = write(fd, text, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

void WriteText(int fd, const char* text)
{
    WriteAll(fd, text, std::strlen(text));
}

const char* SignalName(int signal)
{
    switch (signal)
    {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

bool TracedSafe()
{
    const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[4096];
    size_t used = 0;
    for (;;)
    {
        const ssize_t n = read(fd, text + used, sizeof(text) - 1 - used);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        used += static_cast<size_t>(n);
        if (used >= sizeof(text) - 1)
            break;
    }
    close(fd);
    text[used] = '\0';
    const char* line = std::strstr(text, "TracerPid:");
    if (!line)
        return false;
    line += 10;
    while (*line == ' ' || *line == '\t')
        ++line;
    return *line != '0' && *line >= '1' && *line <= '9';
}

// The record's identifier: seconds since 1970 and the process id.
void MakeIdentifier(Buffer& out)
{
    out.AddUnsigned(static_cast<uint64_t>(time(nullptr)));
    out.Add("-");
    out.AddUnsigned(static_cast<uint64_t>(getpid()));
}

// Writes the record; path receives its name. False when it cannot be created.
bool WriteRecord(char* path, size_t pathSize, const char* kind, int signal, const void* address, bool withBacktrace)
{
    Buffer name{path, pathSize};
    name.Add(g_oCrash.szFolder);
    if (name.used == 0 || path[name.used - 1] != '/')
        name.Add("/");
    MakeIdentifier(name);
    name.Add(".dmp");
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    char line[512];
    Buffer text{line, sizeof(line)};
    text.Add("kind: ");
    text.Add(kind);
    text.Add("\nproduct: ");
    text.Add(g_oCrash.szProduct);
    text.Add("\nprocess: ");
    text.AddUnsigned(static_cast<uint64_t>(getpid()));
    if (signal != 0)
    {
        text.Add("\nsignal: ");
        text.AddUnsigned(static_cast<uint64_t>(signal));
        text.Add(" ");
        text.Add(SignalName(signal));
        text.Add("\naddress: 0x");
        text.AddUnsigned(reinterpret_cast<uintptr_t>(address), 16);
    }
    text.Add("\n");
    WriteText(fd, line);
    WriteText(fd, g_oCrash.szExtra);
    if (withBacktrace)
    {
        WriteText(fd, "backtrace:\n");
        void* frames[64];
        const int count = backtrace(frames, 64);
        backtrace_symbols_fd(frames, count, fd);
    }
    close(fd);
    return true;
}

// The reporter's argument vector over fixed buffers.
int BuildArguments(const char* path, const char* kind, const char* userText, const char** argv)
{
    const int slot = g_oCrash.iIdentity.load(std::memory_order_acquire);
    int n = 0;
    argv[n++] = g_oCrash.szReporter;
    argv[n++] = path;
    argv[n++] = g_oCrash.szProduct;
    argv[n++] = kind;
    argv[n++] = userText;
    argv[n++] = g_oCrash.aszStorefront[slot];
    argv[n++] = g_oCrash.aszEmail[slot];
    argv[n++] = g_oCrash.aszUserId[slot];
    argv[n] = nullptr;
    return n;
}

// A raw fork (no fork handlers run in the crashed process), then exec; no wait.
void SpawnFromHandler(const char** argv)
{
    if (g_oCrash.szReporter[0] == '\0')
        return;
#ifdef SYS_fork
    const long pid = syscall(SYS_fork);
#else
    const long pid = syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
#endif
    if (pid == 0)
    {
        execve(argv[0], const_cast<char* const*>(argv), environ);
        _exit(127);
    }
}

void OnSignal(int signal, siginfo_t* info, void*)
{
    // A second fault while handling one: no second record.
    if (g_oCrash.iHandling.fetch_add(1) == 0 && !TracedSafe())
    {
        if (g_oCrash.pfnOnCrash)
            g_oCrash.pfnOnCrash();
        char path[PATH_BYTES];
        if (WriteRecord(path, sizeof(path), "Crash", signal, info ? info->si_addr : nullptr, true))
        {
            const char* argv[9];
            BuildArguments(path, "Crash", "User", argv);
            SpawnFromHandler(argv);
        }
    }
    // Let the signal end the process as it would have.
    struct sigaction standard;
    std::memset(&standard, 0, sizeof(standard));
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    raise(signal);
}
}  // namespace

bool Platform_InstallCrashHandler(const Platform_SCrashConfig& config)
{
    CopyField(g_oCrash.szFolder, sizeof(g_oCrash.szFolder), config.m_sDumpFolder);
    CopyField(g_oCrash.szReporter, sizeof(g_oCrash.szReporter), config.m_sReporterPath);
    CopyField(g_oCrash.szProduct, sizeof(g_oCrash.szProduct), config.m_sProductCode);
    CopyField(g_oCrash.szExtra, sizeof(g_oCrash.szExtra), config.m_sExtraLines);
    g_oCrash.pfnOnCrash = config.m_pfnOnCrash;
    mkdir(g_oCrash.szFolder, 0700);
    if (g_oCrash.bInstalled.load())
        return true;

    // The backtrace library is loaded now, not in the handler.
    void* frames[2];
    backtrace(frames, 2);

    if (!g_oCrash.bStackOwned)
    {
        const size_t size = 64 * 1024;
        g_oCrash.oStack.ss_sp = new char[size];
        g_oCrash.oStack.ss_size = size;
        g_oCrash.oStack.ss_flags = 0;
        g_oCrash.bStackOwned = true;
    }
    if (sigaltstack(&g_oCrash.oStack, nullptr) != 0)
        return false;
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_sigaction = &OnSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < SIGNAL_COUNT; ++i)
        if (sigaction(SIGNALS[i], &action, &g_oCrash.aoPrevious[i]) != 0)
            return false;
    g_oCrash.iHandling.store(0);
    g_oCrash.bInstalled.store(true);
    return true;
}

void Platform_RemoveCrashHandler()
{
    if (!g_oCrash.bInstalled.exchange(false))
        return;
    for (size_t i = 0; i < SIGNAL_COUNT; ++i)
        sigaction(SIGNALS[i], &g_oCrash.aoPrevious[i], nullptr);
}

bool Platform_IsCrashHandlerInstalled()
{
    return g_oCrash.bInstalled.load();
}

void Platform_SetCrashIdentity(const std::string& storefrontId, const std::string& email, const std::string& userId)
{
    const int next = 1 - g_oCrash.iIdentity.load(std::memory_order_relaxed);
    CopyField(g_oCrash.aszStorefront[next], FIELD_BYTES, storefrontId);
    CopyField(g_oCrash.aszEmail[next], FIELD_BYTES, email);
    CopyField(g_oCrash.aszUserId[next], FIELD_BYTES, userId);
    g_oCrash.iIdentity.store(next, std::memory_order_release);
}

bool Platform_IsTraced()
{
    return TracedSafe();
}

std::string Platform_WriteDumpNow(const char* kind, const char* userText, std::vector<std::string>* argvOut)
{
    if (!g_oCrash.bInstalled.load() || TracedSafe())
        return std::string();
    char path[PATH_BYTES];
    if (!WriteRecord(path, sizeof(path), kind, 0, nullptr, true))
        return std::string();
    const char* argv[9];
    const int count = BuildArguments(path, kind, userText, argv);
    std::vector<std::string> arguments(argv, argv + count);
    if (argvOut)
        *argvOut = arguments;
    if (g_oCrash.szReporter[0] != '\0')
        Platform_SpawnDetached(arguments);
    return path;
}
