#pragma once
// MD5 message digest (RFC 1321), written here without any outside library.
//
//   Md5Context oContext;            // ready to use (Init ran)
//   oContext.Update(data, length);  // as often as needed
//   uint8_t aucDigest[Md5Context::DIGEST_SIZE];
//   oContext.Final(aucDigest);      // the 16 digest bytes
//   std::string sText = Md5_DigestToHex(aucDigest);  // 32 lowercase hex digits
//
// After Final the context holds no message data; call Init before digesting a new message.
#include <cstddef>
#include <cstdint>
#include <string>

class Md5Context
{
public:
    static constexpr int DIGEST_SIZE = 16;
    static constexpr int BLOCK_SIZE = 64;
    static constexpr int HEX_SIZE = 32; // characters of the digest text, without terminator

    Md5Context() { Init(); }

    // Bit count 0 and the four chaining words at their RFC 1321 initial values.
    void Init();
    // Adds bytes to the message; a length <= 0 adds nothing.
    void Update(const void* bytes, int32_t length);
    // Pads the message (0x80, zeros up to 56 mod 64, the 64-bit bit count little-endian),
    // processes the last block and writes the 16 digest bytes (A, B, C, D little-endian).
    void Final(uint8_t digest[DIGEST_SIZE]);
    // The compression function on one 64-byte block; the block needs no alignment.
    void Transform(const uint8_t block[BLOCK_SIZE]);

    // Fields in their documented order.
    uint32_t m_auiBits[2];              // message length in bits, low word first
    uint32_t m_auiState[4];             // chaining words A, B, C, D
    uint8_t m_aucBuffer[BLOCK_SIZE];    // bytes of the block being filled
};

// The digest as 32 lowercase hexadecimal digits, two per byte, zero-filled.
std::string Md5_DigestToHex(const uint8_t digest[Md5Context::DIGEST_SIZE]);
// The same into a 33-byte buffer (32 digits and a terminating zero).
void Md5_DigestToHex(const uint8_t digest[Md5Context::DIGEST_SIZE], char text[Md5Context::HEX_SIZE + 1]);
