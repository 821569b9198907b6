#pragma once
// Conversions between narrow texts of a code page (UTF-8 by default) and UTF-16 wide texts.
// Code page 0 is the process's ANSI code page (UTF-8 unless changed, see platform/text_codec.h).
#include "platform/text_codec.h"

#include <cstdint>
#include <string>

constexpr uint32_t CODEPAGE_ACP = PLATFORM_CP_ACP;
constexpr uint32_t CODEPAGE_UTF8 = PLATFORM_CP_UTF8;

// A converter is a code page number; a plain number converts implicitly.
struct CodePage_CConverter
{
    uint32_t m_uiCodePage = CODEPAGE_UTF8;

    CodePage_CConverter() = default;
    CodePage_CConverter(uint32_t codePage) : m_uiCodePage(codePage) {}
};

// Narrow text (up to its first zero; null is empty) to wide. Malformed input is converted with
// replacement characters; an unknown code page gives an empty text (after the report below).
void CodePage_ToWString(CodePage_CConverter converter, const char* text, std::u16string& out);
void CodePage_ToWString(CodePage_CConverter converter, const std::string& text, std::u16string& out);
std::u16string CodePage_ToWString(CodePage_CConverter converter, const std::string& text);

// Wide text (up to its first zero) to narrow. Characters the page cannot hold become '?'.
// A failed conversion gives an empty text.
void CodePage_ToString(CodePage_CConverter converter, const char16_t* text, std::string& out);
void CodePage_ToString(CodePage_CConverter converter, const std::u16string& text, std::string& out);
std::string CodePage_ToString(CodePage_CConverter converter, const std::u16string& text);

// Converts into the caller's buffer of capacity wide characters (terminating zero included).
// A capacity of 0 does nothing. On failure prints "Translation incorrect : ERROR_...\n" to the
// standard output. In every case the buffer's last character is then set to zero, so a text that
// does not fit comes out cut. Returns the characters written (zero included), 0 on failure.
int CodePage_MultiByteToWide(uint32_t codePage, const char* text, char16_t* buffer, int capacity);
int CodePage_MultiByteToWide(uint32_t codePage, const std::string& text, char16_t* buffer, int capacity);

// Converts into the caller's buffer of capacity bytes and always sets its last byte to zero.
// Returns the bytes written (zero included), 0 on failure (a text that does not fit comes out cut).
int CodePage_WideToMultiByte(uint32_t codePage, const char16_t* text, char* buffer, int capacity);
int CodePage_WideToMultiByte(uint32_t codePage, const std::u16string& text, char* buffer, int capacity);

// Whether the platform knows the code page, and whether it has information about it.
bool CodePage_IsValid(CodePage_CConverter converter);
bool CodePage_HasInfo(CodePage_CConverter converter);

// Text of the format's own characters converted from UTF-8 to the ANSI code page (through UTF-16).
std::string CodePage_Utf8ToAnsi(const char* text);
