#include "foundation/log.h"

#include "foundation/strings.h"
#include "platform/critical_section.h"
#include "platform/debug_output.h"
#include "platform/file_system.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace
{
struct LogState
{
    CriticalSectionLock oLock;
    int32_t iKeep = 0;
    int32_t iLine = 0;
    std::string sFile;
    std::string sBaseName = "Report";
    int32_t iWritesInFile = 0;
    int32_t iFileIndex = 0;
    int32_t iOpen = 0;
    std::FILE* pKeptFile = nullptr;
    int32_t iMode = 1;
    bool bLineEnabled = true;
    Log::TimeOfDaySource pfnTime = nullptr;
};

LogState& State()
{
    static LogState state;
    return state;
}

Log g_oLog;

// Nested writes (from code running inside an output on the same thread) are dropped.
thread_local bool t_bInOutput = false;

void LocalTimeOfDay(int& hours, int& minutes, int& seconds)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    hours = local.tm_hour;
    minutes = local.tm_min;
    seconds = local.tm_sec;
}

std::string FormatLocationLocked(const LogState& state)
{
    std::string text = String_Printf("%s(%04d):", state.sFile.c_str(), state.iLine);
    if (text.size() > static_cast<size_t>(Log::LOCATION_WIDTH))
        text.erase(0, text.size() - Log::LOCATION_WIDTH);
    std::string out(static_cast<size_t>(Log::LOCATION_WIDTH) - text.size(), ' ');
    out += text;
    out += "  ";
    return out;
}

void CloseKeptFileLocked(LogState& state)
{
    if (state.pKeptFile)
    {
        std::fflush(state.pKeptFile);
        std::fclose(state.pKeptFile);
        state.pKeptFile = nullptr;
    }
}
}

void Log::Begin(const std::string& baseName, int mode)
{
    {
        LogState& state = State();
        CriticalSectionGuard guard(state.oLock);
        state.sBaseName = baseName;
        state.iMode = mode;
        state.iLine = 0;
        state.sFile.clear();
        state.iOpen = 1;
        // A file still held from an earlier start is flushed and closed, not dropped with its
        // buffered text; the next write opens the file of the new name.
        CloseKeptFileLocked(state);
    }
    DeleteFiles(baseName);
    WriteBanner("log begins");
}

void Log::End()
{
    WriteBanner("log ends");
    LogState& state = State();
    CriticalSectionGuard guard(state.oLock);
    CloseKeptFileLocked(state);
    state.iOpen = 0;
}

void Log::Flush()
{
    LogState& state = State();
    CriticalSectionGuard guard(state.oLock);
    if (state.pKeptFile)
        std::fflush(state.pKeptFile);
}

void Log::CloseFile()
{
    LogState& state = State();
    CriticalSectionGuard guard(state.oLock);
    CloseKeptFileLocked(state);
}

bool Log::IsOpen()
{
    LogState& state = State();
    CriticalSectionGuard guard(state.oLock);
    return state.iOpen != 0;
}

Log& Log::SetLineEnabled(bool enabled)
{
    // No location: line 0 and an empty file name.
    return SetSourceLocation(0, nullptr, enabled);
}

Log& Log::SetSourceLocation(int line, const char* file, bool enabled)
{
    LogState& state = State();
    CriticalSectionGuard guard(state.oLock);
    if (state.iKeep)
    {
        state.iKeep = 0;
        return g_oLog;
    }
    state.bLineEnabled = enabled;
    state.iLine = line;
    state.sFile = file ? file : "";
    return g_oLog;
}

void Log::KeepLocation()
{
    LogState& state = State();
    CriticalSectionGuard guard(state.oLock);
    state.iKeep = 1;
}

bool Log::IsLocationKept()
{
    LogState& state = State();
    CriticalSectionGuard guard(state.oLock);
    return state.iKeep != 0;
}

void Log::WriteLine(std::string_view text)
{
    LogState& state = State();
    CriticalSectionGuard guard(state.oLock);
    if (!state.bLineEnabled)
        return;
    std::string line;
    if (!state.sFile.empty())
        line = FormatLocationLocked(state);
    int hours = 0, minutes = 0, seconds = 0;
    (state.pfnTime ? state.pfnTime : LocalTimeOfDay)(hours, minutes, seconds);
    char stamp[32];
    std::snprintf(stamp, sizeof(stamp), "%02d:%02d:%02d | ", hours, minutes, seconds);
    line += stamp;
    line += text;
    line += '\n';
    Output(line);
}

void Log::WriteFormatted(const char* text)
{
    WriteLine(text ? std::string_view(text) : std::string_view());
}

void Log::WriteRaw(std::string_view text)
{
    Output(text);
}

void Log::WritePrefixed(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = String_VPrintf(format, args);
    va_end(args);
    Output(FormatLocation() + text);
}

std::string Log::FormatLocation()
{
    LogState& state = State();
    CriticalSectionGuard guard(state.oLock);
    return FormatLocationLocked(state);
}

void Log::WriteLocation()
{
    Output(FormatLocation());
}

void Log::WriteBanner(std::string_view text)
{
    WriteSeparator();
    std::string line(text);
    line += " - ";
    line += GetDateText();
    line += "\n";
    Output(line);
    WriteSeparator();
}

void Log::WriteSeparator()
{
    WriteRaw(std::string(159, '_') + "\n\n");
}

std::string Log::GetDateText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[64] = {};
    asctime_r(&local, buffer);
    std::string text(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::string Log::GetFileName()
{
    LogState& state = State();
    CriticalSectionGuard guard(state.oLock);
    return MakeFileName(state.sBaseName, state.iFileIndex);
}

std::string Log::MakeFileName(const std::string& base, int index)
{
    if (index == 0)
        return String_Printf("%s.log", base.c_str());
    return String_Printf("%s_%03d.log", base.c_str(), index);
}

void Log::DeleteFiles(const std::string& base)
{
    for (int index = 0; index < DELETE_MAX_FILES; ++index)
    {
        const std::string name = Platform_ResolvePath(MakeFileName(base, index));
        if (::unlink(name.c_str()) != 0)
            break;
    }
}

void Log::Output(std::string_view text)
{
    LogState& state = State();
    CriticalSectionGuard guard(state.oLock);
    if (!state.iOpen || t_bInOutput)
        return;
    t_bInOutput = true;

    std::FILE* file = nullptr;
    if (state.iMode == 1)
        file = std::fopen(Platform_ResolvePath(MakeFileName(state.sBaseName, state.iFileIndex), true).c_str(), "ab");
    else
    {
        if (!state.pKeptFile)
            state.pKeptFile =
                std::fopen(Platform_ResolvePath(MakeFileName(state.sBaseName, state.iFileIndex), true).c_str(), "ab");
        file = state.pKeptFile;
    }
    if (file)
    {
        std::fwrite(text.data(), 1, text.size(), file);
        if (state.iMode == 1)
            std::fflush(file);
    }
    Platform_DebugOutput(text);

    if (++state.iWritesInFile > ROTATION_WRITES)
    {
        state.iWritesInFile = 0;
        ++state.iFileIndex;
    }
    if (state.iMode == 1 && file)
        std::fclose(file);
    t_bInOutput = false;
}

void Log::SetTimeOfDaySource(TimeOfDaySource source)
{
    LogState& state = State();
    CriticalSectionGuard guard(state.oLock);
    state.pfnTime = source;
}

void Log::ResetForTests()
{
    LogState& state = State();
    CriticalSectionGuard guard(state.oLock);
    if (state.pKeptFile)
        std::fclose(state.pKeptFile);
    state.pKeptFile = nullptr;
    state.iKeep = 0;
    state.iLine = 0;
    state.sFile.clear();
    state.sBaseName = "Report";
    state.iWritesInFile = 0;
    state.iFileIndex = 0;
    state.iOpen = 0;
    state.iMode = 1;
    state.bLineEnabled = true;
    state.pfnTime = nullptr;
}

Log_CProgressBar::Log_CProgressBar(uint32_t total) : m_uiTotal(total), m_uiWidth(60), m_uiDrawn(0)
{
    std::string scale = "0";
    for (int step = 10; step <= 100; step += 10)
        scale += String_Printf("    %d", step);
    std::string ruler = "|";
    for (int i = 0; i < 10; ++i)
        ruler += "-----|";
    Log::SetSourceLocation(__LINE__, __FILE__, true).WriteLine(scale);
    Log::SetSourceLocation(__LINE__, __FILE__, true).WriteLine(ruler);
    Log::WriteLocation();
}

void Log_CProgressBar::Update(uint32_t count)
{
    if (m_uiTotal == 0)
        return; // finished (or started empty): nothing to draw, and no division by zero
    const uint32_t target = static_cast<uint32_t>(static_cast<uint64_t>(count) * m_uiWidth / m_uiTotal);
    while (m_uiDrawn < target && m_uiDrawn < m_uiWidth)
    {
        Log::WriteRaw("|");
        ++m_uiDrawn;
    }
    if (count >= m_uiTotal - 1)
    {
        while (m_uiDrawn < m_uiWidth)
        {
            Log::WriteRaw("|");
            ++m_uiDrawn;
        }
        Log::WriteRaw("\n");
        m_uiTotal = 0;
    }
}
