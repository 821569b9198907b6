#pragma once
// Text encodings of the platform layer: an in-house UTF-8 <-> UTF-16 codec, conversion between
// UTF-16 and the other code pages (through iconv), the process's "ANSI code page" setting and
// locale-independent case mapping. Nothing here calls setlocale or depends on the global locale.
#include <locale.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr uint32_t PLATFORM_CP_ACP = 0;      // the process's ANSI code page
constexpr uint32_t PLATFORM_CP_UTF8 = 65001; // UTF-8
constexpr char16_t PLATFORM_REPLACEMENT_CHAR = 0xFFFD;

// ---- UTF-8 <-> UTF-16 ----------------------------------------------------------------------
// Malformed UTF-8 becomes one U+FFFD per maximal invalid subsequence; an unpaired surrogate
// becomes U+FFFD when encoding. Embedded zeros are ordinary characters.
std::u16string Platform_Utf8ToUtf16(std::string_view text);
std::string Platform_Utf16ToUtf8(std::u16string_view text);

// Buffer forms: write at most capacity units (never half a character) and return the length the
// whole text needs, so a capacity of 0 only measures.
size_t Platform_Utf8ToUtf16(std::string_view text, char16_t* buffer, size_t capacity);
size_t Platform_Utf16ToUtf8(std::u16string_view text, char* buffer, size_t capacity);

// Decodes the code point at text[pos] and advances pos past it (past the maximal invalid
// subsequence, giving U+FFFD, for malformed input). pos must be below text.size().
char32_t Platform_Utf8DecodeNext(std::string_view text, size_t& pos);

// Length of a zero-terminated UTF-16 text.
size_t Platform_Utf16Length(const char16_t* text);

// ---- Code pages ---------------------------------------------------------------------------
// Errors of the code-page conversions (our own numbering; the names are the system error names
// the conversion reports print).
enum Platform_ETextError : int32_t
{
    PLATFORM_eTextError_None = 0,
    PLATFORM_eTextError_InvalidParameter,    // null text or buffer, bad length, unknown code page
    PLATFORM_eTextError_InsufficientBuffer,  // the result does not fit the buffer
    PLATFORM_eTextError_InvalidFlags,        // kept for the report texts; no flags exist here
    PLATFORM_eTextError_NoUnicodeTranslation // kept for the report texts; malformed input is replaced
};

// "ERROR_INVALID_PARAMETER" and so on; "" for PLATFORM_eTextError_None.
const char* Platform_TextErrorName(Platform_ETextError error);

// The ANSI code page (code page 0) of the process: 65001 by default; tests may change it.
// Setting a page that cannot be converted is refused (false) and keeps the current one; 0 means 65001.
uint32_t Platform_GetAnsiCodePage();
bool Platform_SetAnsiCodePage(uint32_t codePage);
void Platform_ResetAnsiCodePage();

// Code page 0 resolved to the ANSI code page; any other number unchanged.
uint32_t Platform_ResolveCodePage(uint32_t codePage);

// Whether the code page can be converted (65001 always; other pages when iconv knows them).
bool Platform_IsValidCodePage(uint32_t codePage);

// Narrow text of a code page to UTF-16. length -1 converts up to and including the terminating
// zero (which is then counted); otherwise exactly length bytes (0 is an invalid parameter).
// capacity 0 returns the number of units needed. Otherwise returns the number of units written,
// or 0 on failure with *error set (a too-small buffer holds as much as fitted). Bytes the page
// cannot decode become U+FFFD.
int Platform_MultiByteToWide(uint32_t codePage, const char* text, int length, char16_t* buffer, int capacity,
                             Platform_ETextError* error);

// UTF-16 text to a code page, same conventions (lengths in UTF-16 units, capacity in bytes).
// A character the page cannot hold becomes '?'.
int Platform_WideToMultiByte(uint32_t codePage, const char16_t* text, int length, char* buffer, int capacity,
                             Platform_ETextError* error);

// ---- Case mapping -------------------------------------------------------------------------
// The C locale's tolower/toupper: only 'A'..'Z' / 'a'..'z' change; any other value is returned as is.
inline int Platform_AsciiToLower(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }
inline int Platform_AsciiToUpper(int c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

// A private C.UTF-8 character-type locale object, made once and never freed (falls back to the
// C locale when C.UTF-8 is missing). For towlower_l and friends.
locale_t Platform_GetUtf8CaseLocale();

// Unicode lower / upper case of one code point, and of a UTF-16 text (surrogate pairs handled).
char32_t Platform_ToLowerWide(char32_t c);
std::u16string Platform_ToLowerUtf16(std::u16string_view text);
char32_t Platform_ToUpperWide(char32_t c);
std::u16string Platform_ToUpperUtf16(std::u16string_view text);
