#pragma once
// The codecs of compressed stage files: 0 zlib, 1 LZMA (LZMA1, 5 property bytes), 2 LZO
// (LZO1X-1). Writers use zlib; readers accept all three. Each codec calls its Debian library.
//
// LZMA block layout: the 5 property bytes at offset 0, the u32 property size at offset 8, the
// data from offset 12, no end mark. Decompression needs the exact destination size.
#include <cstdint>

class CTCodec
{
public:
    virtual ~CTCodec() = default;
    // In: capacity of the destination; out: bytes written. False on any failure.
    virtual bool Compress(uint8_t* _pDestination, uint32_t& _uDestinationSize, const uint8_t* _pSource,
                          uint32_t _uSourceSize, int _iLevel) const = 0;
    // In: capacity (the expected size); out: bytes produced. False on a damaged block or when the
    // output would not fit.
    virtual bool Decompress(uint8_t* _pDestination, uint32_t& _uDestinationSize, const uint8_t* _pSource,
                            uint32_t _uSourceSize) const = 0;
    virtual uint32_t GetMaxCompressedSize(uint32_t _uSourceSize) const = 0;
};

class CTCodecSet
{
public:
    static constexpr uint32_t CODEC_ZLIB = 0;
    static constexpr uint32_t CODEC_LZMA = 1;
    static constexpr uint32_t CODEC_LZO = 2;
    static constexpr uint32_t CODEC_COUNT = 3;

    // Null past the last codec.
    static const CTCodec* GetCodec(uint32_t _uIndex);
};
