#pragma once
// Base64 decoding with the standard alphabet (A-Z, a-z, 0-9, '+', '/').
//
// Characters are read until a zero byte, the end of the given length, or '='. A space reads as
// '+' (the form a '+' takes after passing through a URL); any other character outside the
// alphabet is skipped. Only completed bytes are returned. Stopping at '=' after a number of
// accepted characters that leaves 1 modulo 4 makes the text invalid; a text that simply ends is
// never invalid.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The decoded bytes (their size is the decoded length; c_str() adds the terminating zero byte),
// or nothing for a text invalid at its end.
std::optional<std::string> Base64_DecodeBuffer(const char* text, size_t length);
std::optional<std::string> Base64_DecodeBuffer(std::string_view text);

// The padded Base64 text of the bytes (the inverse of the decoding, for writers and tests).
std::string Base64_Encode(std::string_view bytes);
