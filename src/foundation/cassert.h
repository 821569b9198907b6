#pragma once
// Assertion checks of the whole program. A failed check is graded by a level (0 fatal,
// 1 report with dump, 2 and 3 ordinary checks, 4 warning); each level's mode decides whether
// the failure is ignored (0), written to the log (1) or written to the log and shown in an
// error box (2). The program goes on behind a failed check, except for the fatal check, which
// throws CAssert::CFatalErrorException.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

class CAssert
{
public:
    static constexpr int LEVEL_COUNT = 5;
    static constexpr int MAX_BOX_LOCATIONS = 256;
    static constexpr int BOX_FILE_SIZE = 255;
    static constexpr int FORMAT_SIZE = 2048;

    class CFatalErrorException
    {
    };

    struct SBoxLocation
    {
        int32_t m_iLine = 0;
        uint8_t m_ucIgnore = 0;
        char m_szFile[BOX_FILE_SIZE] = {};
    };

    // Mode per level 0..4. Read by every check without a lock.
    static std::atomic<int32_t> s_aiMode[LEVEL_COUNT];
    static std::atomic<int32_t> s_iMaxReports;
    static void (*s_pfn_vReportCallback)();

    static bool Handle(int level, int line, const char* file, const char* expression, std::string_view message);
    static void Report(int line, const char* file, const char* expression, std::string_view message, int level);
    static bool FatalError(int line, const char* file, const char* expression, std::string_view message, int level);
    static void AddBoxLocation(int line, const char* file);
    static int FindBoxLocation(int line, const char* file);
    static void CallReportCallback();

    static void SetDefaultMaxReports();
    static void EnableFatalBox();
    static void SetAssertMode(int mode);
    static void EnableAssertReport();
    static void EnableLevel3Report();
    static void EnableWarningReport();

    static const char* LevelLabel(int level);
    static int ModeOf(int level)
    {
        return (level >= 0 && level < LEVEL_COUNT) ? s_aiMode[level].load(std::memory_order_relaxed) : 1;
    }

    // Inspection for tests and diagnostics.
    static int GetBoxLocationCount();
    static int GetBoxDepth();
    static int GetHitCount(int line, const char* file);

    // Restores the process-start state (modes 2,1,1,1,1, no limit, empty tables, no callback).
    static void ResetForTests();

    static std::string_view Text(const char* text) { return text ? std::string_view(text) : std::string_view(); }
    static std::string_view Text(const std::string& text) { return text; }
    static std::string_view Text(std::string_view text) { return text; }
};

// The start-up settings of the application: at most 50 reports per location, modes 2,1,1,1,1,
// then the command-line switch "Assert" sets level 2 to mode 2 and "NoAssert" back to 1;
// reportCallback (the crash-dump writer, may be null) runs on the first report of a level-1 location.
void CAssert_ApplyStartupSettings(bool assertSwitch, bool noAssertSwitch, void (*reportCallback)());

// The check: evaluates cond only when the level's mode is non-zero.
#define TWK_ASSERT(level, cond, message)                                                                \
    do                                                                                                  \
    {                                                                                                   \
        if (CAssert::ModeOf(level) != 0 && !(cond))                                                     \
            (void)CAssert::Handle((level), __LINE__, __FILE__, #cond, CAssert::Text(message));          \
    } while (0)

// The same check reporting the given expression text instead of the condition's source text
// (for checks whose report names the parameter as the caller knows it).
#define TWK_ASSERT_AS(level, cond, expression, message)                                                 \
    do                                                                                                  \
    {                                                                                                   \
        if (CAssert::ModeOf(level) != 0 && !(cond))                                                     \
            (void)CAssert::Handle((level), __LINE__, __FILE__, (expression), CAssert::Text(message));   \
    } while (0)

// The fatal check: on failure reports at level 0 and throws CAssert::CFatalErrorException,
// unless level 0 is switched off.
#define TWK_FATAL(cond, message)                                                                        \
    do                                                                                                  \
    {                                                                                                   \
        if (CAssert::ModeOf(0) != 0 && !(cond))                                                         \
        {                                                                                               \
            (void)CAssert::Handle(0, __LINE__, __FILE__, #cond, CAssert::Text(message));                \
            throw CAssert::CFatalErrorException();                                                      \
        }                                                                                               \
    } while (0)

// The ordinary check (level 2) and the warning (level 4).
#define TWK_CHECK(cond, message) TWK_ASSERT(2, cond, message)
#define TWK_WARN(cond, message) TWK_ASSERT(4, cond, message)
