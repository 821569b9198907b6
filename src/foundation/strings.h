#pragma once
// Text helpers of the foundation: printf-style formatting into a ring of buffers or into
// strings, and small helpers on byte strings. Texts are byte strings holding UTF-8; the case
// helpers change ASCII letters only (the C locale's rules), whatever the process locale.
// Code-page conversions are in codepage.h, the folding comparison of UTF-8 texts in utf8.h.
#include "foundation/codepage.h"
#include "foundation/utf8.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int STRING_FORMAT_RING_SIZE = 16;
constexpr int STRING_FORMAT_BUFFER_SIZE = 8192;

// Formats into the next buffer of the calling thread's ring of 16 buffers of 8192 bytes. The text
// stays valid until the same thread has made 16 further formats. Longer results are cut to 8191 bytes.
// The format's own characters are converted from UTF-8 to the ANSI code page (nothing to do while
// that is UTF-8, the default); the arguments are used as they come.
const char* String_VFormat(const char* format, va_list args);
const char* String_Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// String_VFormat copied into out.
void String_FormatToString(std::string& out, const char* format, va_list args);

// Formats into out without any length limit and without code-page conversion.
void String_FormatStd(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Formats into a std::string without any length limit.
std::string String_Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string String_VPrintf(const char* format, va_list args);

// ---- Byte-string helpers ("blank" is the character ' ' only) ------------------------------

void String_TrimLeft(std::string& text);
void String_TrimRight(std::string& text);
void String_Trim(std::string& text);

void String_ToLower(std::string& text);
std::string String_ToLowerCopy(const std::string& text);
void String_ToUpper(std::string& text);

// Position of the first occurrence of what, or std::string::npos.
size_t String_Find(const std::string& text, const std::string& what);
size_t String_FindNoCase(const std::string& text, const std::string& what);
// False when text is shorter than prefix; otherwise whether it starts with prefix, ignoring case.
bool String_StartsWithNoCase(const std::string& text, const std::string& prefix);
// Case-insensitive comparison (negative, 0, positive); null sorts as the empty text.
int String_CompareNoCase(const char* a, const char* b);
inline int String_CompareNoCase(const std::string& a, const std::string& b)
{
    return String_CompareNoCase(a.c_str(), b.c_str());
}

// The first / last n characters (the whole text when shorter).
std::string String_Left(const std::string& text, size_t n);
std::string String_Right(const std::string& text, size_t n);

// Replaces every occurrence of pattern, in place; inserted text is never searched again.
// Returns the count. An empty pattern replaces nothing and returns 0.
int String_ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement);
int String_ReplaceChar(std::string& text, char from, char to);
// Removes every blank; returns the count.
int String_RemoveBlanks(std::string& text);
// Copy with every '/' turned into '\'.
std::string String_ToBackslashes(const std::string& text);

// n bytes plus a terminating zero, rounded up to a multiple of 4: (n + 4) with the low two bits cleared.
constexpr uint32_t String_PaddedSize(uint32_t n) { return (n + 4u) & ~3u; }
// Decimal text of value, padded on the left with '0' to width characters when width > 0.
std::string String_ZeroPadded(uint32_t value, int width);

// Splits text at its first blank: text keeps what is before it and rest gets what is behind it.
// Without a blank, text is unchanged and rest is empty.
void SplitFirstWord(std::string& text, std::string& rest);

// Console copies of log lines: a text of 80 characters or more becomes its first 77 characters,
// '~' and its last character (79 in all); shorter texts are unchanged.
constexpr size_t STRING_CONSOLE_WIDTH = 80;
constexpr size_t STRING_CONSOLE_HEAD = 77;
std::string String_ShortenForConsole(const std::string& text);
// The first 77 characters.
std::string String_ConsoleHead(const std::string& text);
