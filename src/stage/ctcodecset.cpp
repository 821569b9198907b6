#include "stage/ctcodecset.h"

#include <lzma.h>
#include <lzo/lzo1x.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
class ZlibCodec final : public CTCodec
{
public:
    bool Compress(uint8_t* _pDestination, uint32_t& _uDestinationSize, const uint8_t* _pSource, uint32_t _uSourceSize,
                  int _iLevel) const override
    {
        uLongf size = _uDestinationSize;
        const int result = compress2(_pDestination, &size, _pSource, _uSourceSize, _iLevel);
        _uDestinationSize = static_cast<uint32_t>(size);
        return result == Z_OK;
    }
    bool Decompress(uint8_t* _pDestination, uint32_t& _uDestinationSize, const uint8_t* _pSource,
                    uint32_t _uSourceSize) const override
    {
        uLongf size = _uDestinationSize;
        const int result = uncompress(_pDestination, &size, _pSource, _uSourceSize);
        _uDestinationSize = static_cast<uint32_t>(size);
        return result == Z_OK;
    }
    uint32_t GetMaxCompressedSize(uint32_t _uSourceSize) const override
    {
        return static_cast<uint32_t>(compressBound(_uSourceSize));
    }
};

class LzmaCodec final : public CTCodec
{
public:
    static constexpr uint32_t DATA_OFFSET = 12;
    static constexpr uint32_t PROPERTY_SIZE = 5;

    bool Compress(uint8_t* _pDestination, uint32_t& _uDestinationSize, const uint8_t* _pSource, uint32_t _uSourceSize,
                  int _iLevel) const override
    {
        if (_uDestinationSize < DATA_OFFSET)
            return false;
        lzma_options_lzma options;
        if (lzma_lzma_preset(&options, static_cast<uint32_t>(_iLevel < 0 ? 0 : _iLevel > 9 ? 9 : _iLevel)))
            return false;
        options.dict_size = 0x1000000;
        options.lc = 3;
        options.lp = 0;
        options.pb = 2;
        options.nice_len = 32;
        lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
        // Property bytes: lc/lp/pb byte and the dictionary size.
        _pDestination[0] = static_cast<uint8_t>((options.pb * 5 + options.lp) * 9 + options.lc);
        for (int i = 0; i < 4; ++i)
            _pDestination[1 + i] = static_cast<uint8_t>(options.dict_size >> (8 * i));
        std::memset(_pDestination + 5, 0, 3);
        const uint32_t propertySize = PROPERTY_SIZE;
        std::memcpy(_pDestination + 8, &propertySize, 4);
        size_t out = 0;
        if (lzma_raw_buffer_encode(filters, nullptr, _pSource, _uSourceSize, _pDestination + DATA_OFFSET, &out,
                                   _uDestinationSize - DATA_OFFSET) != LZMA_OK)
            return false;
        _uDestinationSize = static_cast<uint32_t>(out + DATA_OFFSET);
        return true;
    }
    bool Decompress(uint8_t* _pDestination, uint32_t& _uDestinationSize, const uint8_t* _pSource,
                    uint32_t _uSourceSize) const override
    {
        if (_uSourceSize < DATA_OFFSET)
            return false;
        lzma_filter filter{LZMA_FILTER_LZMA1, nullptr};
        if (lzma_properties_decode(&filter, nullptr, _pSource, PROPERTY_SIZE) != LZMA_OK)
            return false;
        // The extended decoder knows the output size, so the data needs no end mark.
        filter.id = LZMA_FILTER_LZMA1EXT;
        std::unique_ptr<void, void (*)(void*)> options(filter.options, [](void* p) { free(p); });
        auto* lzmaOptions = static_cast<lzma_options_lzma*>(filter.options);
        // A dictionary larger than the output is never needed; the cap bounds the memory use.
        if (lzmaOptions->dict_size > (1u << 26))
            lzmaOptions->dict_size = 1u << 26;
        lzmaOptions->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
        lzmaOptions->ext_size_low = _uDestinationSize;
        lzmaOptions->ext_size_high = 0;
        lzma_filter filters[2] = {filter, {LZMA_VLI_UNKNOWN, nullptr}};
        size_t in = 0;
        size_t out = 0;
        const lzma_ret result = lzma_raw_buffer_decode(filters, nullptr, _pSource + DATA_OFFSET, &in,
                                                       _uSourceSize - DATA_OFFSET, _pDestination, &out, _uDestinationSize);
        _uDestinationSize = static_cast<uint32_t>(out);
        return result == LZMA_OK || result == LZMA_STREAM_END;
    }
    uint32_t GetMaxCompressedSize(uint32_t _uSourceSize) const override
    {
        return _uSourceSize / 20 * 21 + 65548;
    }
};

class LzoCodec final : public CTCodec
{
public:
    bool Compress(uint8_t* _pDestination, uint32_t& _uDestinationSize, const uint8_t* _pSource, uint32_t _uSourceSize,
                  int) const override
    {
        if (lzo_init() != LZO_E_OK || _uDestinationSize < GetMaxCompressedSize(_uSourceSize))
            return false;
        // The 16,384-entry dictionary of LZO1X-1.
        std::vector<uint8_t> work(LZO1X_1_MEM_COMPRESS);
        lzo_uint out = _uDestinationSize;
        const int result = lzo1x_1_compress(_pSource, _uSourceSize, _pDestination, &out, work.data());
        _uDestinationSize = static_cast<uint32_t>(out);
        return result == LZO_E_OK;
    }
    bool Decompress(uint8_t* _pDestination, uint32_t& _uDestinationSize, const uint8_t* _pSource,
                    uint32_t _uSourceSize) const override
    {
        if (lzo_init() != LZO_E_OK)
            return false;
        lzo_uint out = _uDestinationSize;
        // The safe decoder: a damaged block cannot write or read outside the buffers.
        const int result = lzo1x_decompress_safe(_pSource, _uSourceSize, _pDestination, &out, nullptr);
        _uDestinationSize = static_cast<uint32_t>(out);
        return result == LZO_E_OK;
    }
    uint32_t GetMaxCompressedSize(uint32_t _uSourceSize) const override
    {
        return _uSourceSize + _uSourceSize / 16 + 67;
    }
};
}

const CTCodec* CTCodecSet::GetCodec(uint32_t _uIndex)
{
    static const ZlibCodec s_oZlib;
    static const LzmaCodec s_oLzma;
    static const LzoCodec s_oLzo;
    static const CTCodec* const s_apCodecs[CODEC_COUNT] = {&s_oZlib, &s_oLzma, &s_oLzo};
    return _uIndex < CODEC_COUNT ? s_apCodecs[_uIndex] : nullptr;
}
