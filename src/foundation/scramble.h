#pragma once
// The repeating-key XOR scrambler of the lobby texts, and the decoding of scrambled texts.
//
// This is obfuscation only, not encryption: anyone holding one scrambled text and its payload
// recovers the key. Never rely on it to protect a secret.
//
// The key is a setting: a text of letters and digits that every side scrambling or
// unscrambling the same texts must share. Its default comes from the build (define
// TWK_SCRAMBLE_KEY to override it) and can be replaced at start-up with Crypto_SetScrambleKey.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The key used when none was set: 17 characters, letters and two digits.
std::string_view Crypto_GetDefaultScrambleKey();

// Replaces the key; an empty key is refused (false, key unchanged).
bool Crypto_SetScrambleKey(std::string_view key);
std::string Crypto_GetScrambleKey();
// Back to the default key (start-up state; for tests).
void Crypto_ResetScrambleKey();

// output[i] = key[i mod key length] XOR input[i] for i = 0..length-1; the same call unscrambles.
// input and output may be the same buffer. A null pointer is reported and nothing is done.
void Crypto_Scramble(const uint8_t* input, size_t length, uint8_t* output);

// A text as the lobby's server sends it: 3 ignored characters, then Base64 text whose decoded,
// unscrambled bytes start with 7 dropped bytes; the rest is the payload. Anything shorter or
// invalid gives the empty payload.
std::string Crypto_DecodeScrambled(std::string_view text);
