#pragma once
// Named validation patterns for user input (names, e-mail addresses, one-line texts), each with
// length limits counted in UTF-16 code units, and the reader of parenthesised integer lists
// such as "(12,0,3)" used by the lobby configuration.
#include <cstdint>
#include <set>
#include <string>

typedef struct pcre2_real_code_8 pcre2_code_8;
typedef struct pcre2_real_match_context_8 pcre2_match_context_8;

// Compiles a pattern without options. A pattern that does not compile is reported and gives null
// (a null pattern matches nothing).
pcre2_code_8* Regex_Compile(const char* pattern);

class RegexPattern
{
public:
    static constexpr int32_t LENGTH_NONE = -1;
    static constexpr int32_t LENGTH_CAP = 31; // larger maximums are stored as 31

    RegexPattern() = default;
    ~RegexPattern();
    RegexPattern(const RegexPattern&) = delete;
    RegexPattern& operator=(const RegexPattern&) = delete;

    // Compiles the pattern and stores the limits (LENGTH_NONE for no limit).
    void Set(const char* pattern, int32_t minLength, int32_t maxLength);
    void Clear();

    const std::string& GetText() const { return m_sText; }
    pcre2_code_8* GetCode() const { return m_poCode; }
    int32_t GetMinLength() const { return m_iMinLength; }
    int32_t GetMaxLength() const { return m_iMaxLength; }

private:
    pcre2_code_8* m_poCode = nullptr;
    std::string m_sText;
    int32_t m_iMinLength = LENGTH_NONE;
    int32_t m_iMaxLength = LENGTH_NONE;
};

enum ERegexKind : int32_t
{
    REGEX_NAME = 0,          // a letter followed by letters and digits, 3..25
    REGEX_LOGIN = 1,         // letters, digits, '-' and '_', 4..31
    REGEX_EMAIL = 2,         // an e-mail address, at least 5
    REGEX_LINE = 3,          // any one-line text, at least 1
    REGEX_NOT_GUEST = 5,     // any one-line text except exactly "Guest"
    REGEX_KIND_COUNT = 6,    // kind 4 has no pattern
};

class RegexTable
{
public:
    // Backtracking budget of one match; a match that exceeds it does not pass.
    static constexpr uint32_t MATCH_LIMIT = 100000;
    static constexpr uint32_t DEPTH_LIMIT = 10000;

    RegexTable();
    ~RegexTable();
    RegexTable(const RegexTable&) = delete;
    RegexTable& operator=(const RegexTable&) = delete;

    // Compiles the five patterns with their limits.
    void Init();

    // 1 when the UTF-8 text passes, 0 when it does not match (or the kind has no pattern),
    // -max when it is longer than the maximum, -min when it is shorter than the minimum.
    int32_t Match(const std::string& text, int32_t kind) const;

    // The kind's pattern; null for a kind without pattern.
    const RegexPattern* GetPattern(int32_t kind) const;
    RegexPattern* GetPattern(int32_t kind);

private:
    RegexPattern m_aoPattern[REGEX_KIND_COUNT];
    pcre2_match_context_8* m_poMatchContext = nullptr;
};

// What the script function "TryMatchRegex"(text, kind) answers: RegexTable::Match of its arguments.
// The binding itself is made by the script host with the table as user pointer.
int32_t Regex_TryMatchRegex(const RegexTable& table, const std::string& text, int32_t kind);

// Number of UTF-16 code units of a UTF-8 text (a malformed sequence counts as the one
// replacement character it converts to).
int32_t Regex_CountUtf16Units(const std::string& utf8);

// Longest text read as an integer list; longer texts are refused with a report.
constexpr size_t REGEX_INT_LIST_MAX_LENGTH = 4096;

// True when the whole text is "(", digits, any number of ",digits", ")".
bool Regex_IsIntList(const std::string& text);

// When the text is an integer list whose values all fit a 32-bit signed integer, replaces the
// set's content by its values and returns true; otherwise leaves the set unchanged and returns false.
bool Regex_ParseIntList(const std::string& text, std::set<int32_t>& values);
