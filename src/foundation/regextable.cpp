#define PCRE2_CODE_UNIT_WIDTH 8
#include "foundation/regextable.h"

#include "foundation/cassert.h"
#include "foundation/strings.h"
#include "platform/text_codec.h"

#include <pcre2.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <regex>

pcre2_code_8* Regex_Compile(const char* pattern)
{
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* newregex = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED, 0,
                                         &errorCode, &errorOffset, nullptr);
    if (newregex == nullptr)
    {
        PCRE2_UCHAR message[256] = {};
        pcre2_get_error_message(errorCode, message, sizeof(message));
        TWK_ASSERT(2, newregex != 0,
                   String_Printf("error in regex init : errorcode %d : %s in expression %s",
                                 static_cast<int>(errorOffset), reinterpret_cast<const char*>(message), pattern));
    }
    return newregex;
}

RegexPattern::~RegexPattern()
{
    Clear();
}

void RegexPattern::Set(const char* pattern, int32_t minLength, int32_t maxLength)
{
    Clear();
    m_sText = pattern;
    m_poCode = Regex_Compile(pattern);
    m_iMinLength = minLength;
    m_iMaxLength = maxLength > LENGTH_CAP ? LENGTH_CAP : maxLength;
}

void RegexPattern::Clear()
{
    if (m_poCode != nullptr)
        pcre2_code_free(m_poCode);
    m_poCode = nullptr;
    m_sText.clear();
    m_iMinLength = LENGTH_NONE;
    m_iMaxLength = LENGTH_NONE;
}

RegexTable::RegexTable()
{
    m_poMatchContext = pcre2_match_context_create(nullptr);
    if (m_poMatchContext != nullptr)
    {
        pcre2_set_match_limit(m_poMatchContext, MATCH_LIMIT);
        pcre2_set_depth_limit(m_poMatchContext, DEPTH_LIMIT);
    }
}

RegexTable::~RegexTable()
{
    for (RegexPattern& pattern : m_aoPattern)
        pattern.Clear();
    if (m_poMatchContext != nullptr)
        pcre2_match_context_free(m_poMatchContext);
}

void RegexTable::Init()
{
    m_aoPattern[REGEX_NAME].Set("^[A-Za-z][A-Za-z0-9]*$", 3, 25);
    m_aoPattern[REGEX_LOGIN].Set("[A-Za-z0-9\\-_]*", 4, 32);
    m_aoPattern[REGEX_EMAIL].Set("^[A-Za-z0-9&\\'\\.\\-_\\+]+@[A-Za-z0-9\\-]+\\.([A-Za-z0-9\\-]+\\.)*?[A-Za-z]+$", 5,
                                 RegexPattern::LENGTH_NONE);
    m_aoPattern[REGEX_LINE].Set("^.*+$", 1, RegexPattern::LENGTH_NONE);
    m_aoPattern[REGEX_NOT_GUEST].Set("^(?!Guest$).*$", RegexPattern::LENGTH_NONE, RegexPattern::LENGTH_NONE);
}

const RegexPattern* RegexTable::GetPattern(int32_t kind) const
{
    if (kind < 0 || kind >= REGEX_KIND_COUNT || m_aoPattern[kind].GetText().empty())
        return nullptr;
    return &m_aoPattern[kind];
}

RegexPattern* RegexTable::GetPattern(int32_t kind)
{
    return const_cast<RegexPattern*>(static_cast<const RegexTable*>(this)->GetPattern(kind));
}

int32_t RegexTable::Match(const std::string& text, int32_t kind) const
{
    const RegexPattern* pattern = GetPattern(kind);
    if (pattern == nullptr)
    {
        constexpr bool falsex = false;
        TWK_CHECK(falsex, "Unknown regex wanted");
        return 0;
    }

    const int32_t length = Regex_CountUtf16Units(text);
    if (pattern->GetMaxLength() > 0 && length > pattern->GetMaxLength())
        return -pattern->GetMaxLength();
    if (length < pattern->GetMinLength())
        return -pattern->GetMinLength();
    if (pattern->GetCode() == nullptr)
        return 0;

    pcre2_match_data* matchData = pcre2_match_data_create_from_pattern(pattern->GetCode(), nullptr);
    if (matchData == nullptr)
        return 0;
    const int rc = pcre2_match(pattern->GetCode(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                               matchData, m_poMatchContext);
    int32_t result = 0;
    if (rc > 0)
    {
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matchData);
        result = (ovector[0] == 0 && ovector[1] == text.size()) ? 1 : 0;
    }
    else
    {
        TWK_CHECK(rc == PCRE2_ERROR_NOMATCH,
                  String_Printf("regex match stopped with error %d on a text of %zu bytes", rc, text.size()));
    }
    pcre2_match_data_free(matchData);
    return result;
}

int32_t Regex_TryMatchRegex(const RegexTable& table, const std::string& text, int32_t kind)
{
    return table.Match(text, kind);
}

int32_t Regex_CountUtf16Units(const std::string& utf8)
{
    const size_t units = Platform_Utf8ToUtf16(utf8, nullptr, 0);
    return units > INT32_MAX ? INT32_MAX : static_cast<int32_t>(units);
}

namespace
{
const std::regex& IntListPattern()
{
    static const std::regex pattern("\\(\\d+(,\\d+)*\\)", std::regex::ECMAScript);
    return pattern;
}
}

bool Regex_IsIntList(const std::string& text)
{
    // The standard library's matcher recurses once per list element; very long texts are refused
    // before they can exhaust the stack.
    if (text.size() > REGEX_INT_LIST_MAX_LENGTH)
    {
        TWK_CHECK(text.size() <= REGEX_INT_LIST_MAX_LENGTH,
                  String_Printf("integer list of %zu characters is too long", text.size()));
        return false;
    }
    return std::regex_match(text, IntListPattern());
}

bool Regex_ParseIntList(const std::string& text, std::set<int32_t>& values)
{
    if (!Regex_IsIntList(text))
        return false;
    std::set<int32_t> parsed;
    const std::string body = text.substr(1, text.size() - 2);
    size_t start = 0;
    while (start <= body.size())
    {
        size_t end = body.find(',', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string piece = body.substr(start, end - start);
        errno = 0;
        char* stop = nullptr;
        const long value = std::strtol(piece.c_str(), &stop, 10);
        if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX)
        {
            TWK_CHECK(false, String_Printf("integer list value %s out of range in %s", piece.c_str(), text.c_str()));
            return false;
        }
        parsed.insert(static_cast<int32_t>(value));
        start = end + 1;
    }
    values.swap(parsed);
    return true;
}
