#pragma once
// The Blowfish block cipher (64-bit blocks, 16 rounds, keys of 1 to 56 bytes) and the
// decipherer of enciphered buffers.
//
// Enciphered buffer, integers little-endian:
//   offset 0: magic, 32-bit, 133742
//   offset 4: plaintext length L in bytes, 32-bit
//   offset 8: ciphertext, L rounded up to a multiple of 8 bytes, in independent 8-byte blocks
//             (ECB); within a block the left half is bytes 0..3 and the right half bytes 4..7,
//             each a big-endian 32-bit word.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int BLOWFISH_ROUNDS = 16;
constexpr int BLOWFISH_P_COUNT = BLOWFISH_ROUNDS + 2;
constexpr size_t BLOWFISH_MAX_KEY_BYTES = 56;
constexpr uint32_t BLOWFISH_BUFFER_MAGIC = 133742;
constexpr size_t BLOWFISH_BUFFER_HEADER = 8;

struct BlowfishContext
{
    uint32_t P[BLOWFISH_P_COUNT];
    uint32_t S[4][256];
};

// The initial tables (the fractional hexadecimal digits of pi).
extern const uint32_t g_auiBlowfishInitialP[BLOWFISH_P_COUNT];
extern const uint32_t g_auiBlowfishInitialS[4][256];

// Replaces *context by the standard key schedule of the key; a key longer than 56 bytes counts as
// its first 56. A null context, a null key or an empty key gives false and leaves *context as it was.
bool Blowfish_Init(BlowfishContext* context, const uint8_t* key, size_t keyLength);

// One block operation in place: block[0] is the left half, block[1] the right half.
void Blowfish_EncryptBlock(const BlowfishContext* context, uint32_t block[2]);
void Blowfish_DecryptBlock(const BlowfishContext* context, uint32_t block[2]);

// Deciphers an enciphered buffer into *plaintext (L rounded up to 8 bytes; the bytes after L in
// the last block are left as deciphered) and sets *plaintextLength to L. False, with the outputs
// untouched, for a missing argument, a buffer shorter than its header and ciphertext, or a wrong
// magic.
bool Blowfish_DecryptBuffer(const BlowfishContext* context, const uint8_t* buffer, size_t size,
                            std::vector<uint8_t>* plaintext, uint32_t* plaintextLength);
