#pragma once
// The program log: one text file per run (rotating to "<base>_001.log", ... every 10,001
// writes). Lines are stamped with the time of day and, when the writer set a source location,
// prefixed with that file and line right-aligned in 80 columns. Everything written is also
// sent to the debugger output.
#include "foundation/strings.h"

#include <cstdint>
#include <string>
#include <string_view>

class Log
{
public:
    static constexpr int ROTATION_WRITES = 10000;  // a file receives ROTATION_WRITES + 1 writes
    static constexpr int DELETE_MAX_FILES = 128;
    static constexpr int LOCATION_WIDTH = 80;

    static void Begin(const std::string& baseName, int mode);
    static void End();
    static void Flush();
    static void CloseFile();
    static bool IsOpen();

    // Location and enable settings; each is skipped once (clearing the keep flag) when the
    // keep flag is set. They return the log so a write can be chained.
    static Log& SetLineEnabled(bool enabled);
    static Log& SetSourceLocation(int line, const char* file, bool enabled);
    static void KeepLocation();
    static bool IsLocationKept();

    static void WriteLine(std::string_view text);
    // A finished text, written unchanged (a '%' in it is not read as a format).
    static void WriteFormatted(const char* text);
    static void WriteFormatted(const std::string& text) { WriteLine(text); }
    template <typename TFirst, typename... TRest>
    static void WriteFormatted(const char* format, TFirst first, TRest... rest)
    {
        WriteLine(String_Printf(format, first, rest...));
    }
    static void WriteRaw(std::string_view text);
    static void WritePrefixed(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static std::string FormatLocation();
    static void WriteLocation();
    static void WriteBanner(std::string_view text);
    static void WriteSeparator();
    static std::string GetDateText();
    static std::string GetFileName();
    static std::string MakeFileName(const std::string& base, int index);
    static void DeleteFiles(const std::string& base);
    static void Output(std::string_view text);

    // Time of day used to stamp lines (local time unless a source is installed for tests).
    using TimeOfDaySource = void (*)(int& hours, int& minutes, int& seconds);
    static void SetTimeOfDaySource(TimeOfDaySource source);

    // Closes the log and restores the process-start state (counters, base name "Report", mode 1).
    static void ResetForTests();
};

// A text progress bar of 60 marks drawn into the log.
class Log_CProgressBar
{
public:
    explicit Log_CProgressBar(uint32_t total);
    void Update(uint32_t count);
    uint32_t GetTotal() const { return m_uiTotal; }
    uint32_t GetDrawn() const { return m_uiDrawn; }

private:
    uint32_t m_uiTotal;
    uint32_t m_uiWidth;
    uint32_t m_uiDrawn;
};

// Writes one line with the caller's file and line as location.
#define TWK_LOG(...) Log::SetSourceLocation(__LINE__, __FILE__, true).WriteFormatted(__VA_ARGS__)
