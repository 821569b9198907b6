#include "foundation/cassert.h"

#include "foundation/log.h"
#include "platform/critical_section.h"
#include "platform/notifier.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

std::atomic<int32_t> CAssert::s_aiMode[CAssert::LEVEL_COUNT] = {2, 1, 1, 1, 1};
std::atomic<int32_t> CAssert::s_iMaxReports{2147483647};
void (*CAssert::s_pfn_vReportCallback)() = nullptr;

namespace
{
// Counters and the box table are shared by every thread raising checks: one lock guards them.
struct AssertState
{
    CriticalSectionLock oLock;
    std::map<std::string, int32_t> oHits;
    std::map<std::string, int32_t> oFirstReports;
    std::vector<CAssert::SBoxLocation> oBoxLocations;
    int32_t iBoxDepth = 0;
};

AssertState& State()
{
    static AssertState state;
    return state;
}

std::string LocationKey(const char* file, int line)
{
    char number[16];
    std::snprintf(number, sizeof(number), "%d", line);
    return std::string(file ? file : "") + number;
}

int FindBoxLocationLocked(AssertState& state, int line, const char* file)
{
    // Entries hold at most 254 bytes of the file text; compare what an entry can hold.
    const char* text = file ? file : "";
    const size_t length = std::min(std::strlen(text), static_cast<size_t>(CAssert::BOX_FILE_SIZE - 1));
    for (size_t i = 0; i < state.oBoxLocations.size(); ++i)
    {
        const CAssert::SBoxLocation& entry = state.oBoxLocations[i];
        if (entry.m_iLine == line && std::strlen(entry.m_szFile) == length &&
            std::memcmp(entry.m_szFile, text, length) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int AddBoxLocationLocked(AssertState& state, int line, const char* file)
{
    if (state.oBoxLocations.size() >= CAssert::MAX_BOX_LOCATIONS)
        return -1;
    CAssert::SBoxLocation entry;
    entry.m_iLine = line;
    // Longer file texts keep their first 254 bytes.
    std::snprintf(entry.m_szFile, sizeof(entry.m_szFile), "%s", file ? file : "");
    state.oBoxLocations.push_back(entry);
    return static_cast<int>(state.oBoxLocations.size()) - 1;
}
}

const char* CAssert::LevelLabel(int level)
{
    switch (level)
    {
    case 0: return "FATAL";
    case 1: return "ASSERT_REPORT";
    case 2:
    case 3: return "ASSERT";
    case 4: return "WARNING";
    default: return "ERROR";
    }
}

bool CAssert::Handle(int level, int line, const char* file, const char* expression, std::string_view message)
{
    const int mode = ModeOf(level);
    if (mode == 1)
    {
        Report(line, file, expression, message, level);
        return false;
    }
    if (mode == 2)
        return FatalError(line, file, expression, message, level);
    return false;
}

bool CAssert::FatalError(int line, const char* file, const char* expression, std::string_view message, int level)
{
    AssertState& state = State();
    bool showBox = false;
    bool report = false;
    {
        CriticalSectionGuard guard(state.oLock);
        if (state.iBoxDepth != 0)
            return false; // raised while a box is open: dropped
        int index = FindBoxLocationLocked(state, line, file);
        if (index < 0)
            index = AddBoxLocationLocked(state, line, file);
        ++state.iBoxDepth;
        if (state.oBoxLocations.size() >= MAX_BOX_LOCATIONS)
            report = true; // table full: report only, no box
        else if (index >= 0 && state.oBoxLocations[static_cast<size_t>(index)].m_ucIgnore == 0)
            report = showBox = true;
    }
    if (report)
        Report(line, file, expression, message, level);
    if (showBox)
    {
        // The box text is the message and " \n\n", bounded by the 2048-byte format buffer.
        char text[FORMAT_SIZE];
        std::snprintf(text, sizeof(text), "%.*s \n\n", static_cast<int>(message.size()), message.data());
        Platform_ShowError("TWK Fatal Error", text);
    }
    {
        CriticalSectionGuard guard(state.oLock);
        --state.iBoxDepth;
    }
    return false;
}

void CAssert::Report(int line, const char* file, const char* expression, std::string_view message, int level)
{
    AssertState& state = State();
    const std::string key = LocationKey(file, line);
    bool callCallback = false;
    {
        CriticalSectionGuard guard(state.oLock);
        const int32_t hits = ++state.oHits[key];
        if (hits > s_iMaxReports.load(std::memory_order_relaxed))
            return;
        if (level == 1)
            callCallback = ++state.oFirstReports[key] == 1;

        if (!Log::IsLocationKept())
        {
            Log::SetSourceLocation(line, file ? file : "", true);
            Log::KeepLocation();
        }
        // The report's own location setting is skipped by the keep flag (and clears it), so the
        // line carries the failing check's file and line.
        Log::SetSourceLocation(__LINE__, __FILE__, true);
        std::string text;
        text.reserve(message.size() + 32);
        text += LevelLabel(level);
        text += " ! ";
        text += message;
        text += " (";
        text += expression ? expression : "";
        text += ")";
        Log::WriteLine(text);
    }
    if (callCallback)
        CallReportCallback();
}

void CAssert::AddBoxLocation(int line, const char* file)
{
    AssertState& state = State();
    CriticalSectionGuard guard(state.oLock);
    AddBoxLocationLocked(state, line, file);
}

int CAssert::FindBoxLocation(int line, const char* file)
{
    AssertState& state = State();
    CriticalSectionGuard guard(state.oLock);
    return FindBoxLocationLocked(state, line, file);
}

void CAssert::CallReportCallback()
{
    if (s_pfn_vReportCallback)
        s_pfn_vReportCallback();
}

void CAssert::SetDefaultMaxReports() { s_iMaxReports = 50; }
void CAssert::EnableFatalBox() { s_aiMode[0] = 2; }
void CAssert::SetAssertMode(int mode) { s_aiMode[2] = mode; }
void CAssert::EnableAssertReport() { s_aiMode[1] = 1; }
void CAssert::EnableLevel3Report() { s_aiMode[3] = 1; }
void CAssert::EnableWarningReport() { s_aiMode[4] = 1; }

int CAssert::GetBoxLocationCount()
{
    AssertState& state = State();
    CriticalSectionGuard guard(state.oLock);
    return static_cast<int>(state.oBoxLocations.size());
}

int CAssert::GetBoxDepth()
{
    AssertState& state = State();
    CriticalSectionGuard guard(state.oLock);
    return state.iBoxDepth;
}

int CAssert::GetHitCount(int line, const char* file)
{
    AssertState& state = State();
    CriticalSectionGuard guard(state.oLock);
    const auto it = state.oHits.find(LocationKey(file, line));
    return it == state.oHits.end() ? 0 : it->second;
}

void CAssert::ResetForTests()
{
    AssertState& state = State();
    CriticalSectionGuard guard(state.oLock);
    const int32_t modes[LEVEL_COUNT] = {2, 1, 1, 1, 1};
    for (int i = 0; i < LEVEL_COUNT; ++i)
        s_aiMode[i] = modes[i];
    s_iMaxReports = 2147483647;
    s_pfn_vReportCallback = nullptr;
    state.oHits.clear();
    state.oFirstReports.clear();
    state.oBoxLocations.clear();
    state.iBoxDepth = 0;
}

void CAssert_ApplyStartupSettings(bool assertSwitch, bool noAssertSwitch, void (*reportCallback)())
{
    CAssert::SetDefaultMaxReports();
    CAssert::EnableFatalBox();
    CAssert::SetAssertMode(1);
    CAssert::EnableAssertReport();
    CAssert::EnableLevel3Report();
    CAssert::EnableWarningReport();
    if (assertSwitch)
        CAssert::SetAssertMode(2);
    if (noAssertSwitch)
        CAssert::SetAssertMode(1);
    CAssert::s_pfn_vReportCallback = reportCallback;
}
