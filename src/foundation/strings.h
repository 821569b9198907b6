#pragma once
// Text helpers of the foundation: printf-style formatting into a ring of buffers or into
// strings. Texts are byte strings holding UTF-8.
#include <cstdarg>
#include <string>

constexpr int STRING_FORMAT_RING_SIZE = 16;
constexpr int STRING_FORMAT_BUFFER_SIZE = 8192;

// Formats into the next buffer of the calling thread's ring of 16 buffers of 8192 bytes. The text
// stays valid until the same thread has made 16 further formats. Longer results are cut to 8191 bytes.
const char* String_VFormat(const char* format, va_list args);
const char* String_Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// String_VFormat copied into out.
void String_FormatToString(std::string& out, const char* format, va_list args);

// Formats into out without any length limit.
void String_FormatStd(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Formats into a std::string without any length limit.
std::string String_Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string String_VPrintf(const char* format, va_list args);
