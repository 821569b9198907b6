#pragma once
// Numeric values packed into a compact bit stream held in 32-bit words, as carried by the
// in-race packets. Each value belongs to a data type whose format (BitDataField) is declared
// once; a value occupies exactly its format's width, with no tag and no length, so writer and
// reader must declare the same formats and run the same sequence of writes and reads.
//
// Bit i of the stream is bit (i mod 32) of word i/32; the words are little-endian in memory, so
// bit i is also bit (i mod 8) of byte i/8 of the bytes sent.
//
// Buffers may come from the network: a read never goes past the bytes of the current buffer (a
// value that does not lie wholly inside reads as 0 and sets the read-error flag), and a write
// never goes past the smaller of the allocation and the buffer (reported, nothing written).
#include "foundation/bitdatafield.h"

#include <bit>
#include <cstdint>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the word buffer is sent in memory order");

class BitData
{
public:
    static constexpr int32_t MAX_DATA_TYPES = 1023;
    static constexpr int32_t MAX_BUFFER_SIZE = 32 * 1024 * 1024;

    // numDataTypes 1..1023; bufferSize in bytes, 0..32 MiB, a multiple of 4. Out-of-range values
    // are reported and brought into range. A size of 0 gives no buffer until SetBuffer.
    BitData(int32_t _iNumDataType, int32_t _iBuffersize);
    BitData(const BitData&) = delete;
    BitData& operator=(const BitData&) = delete;

    // Declares the format of a data type (see BitDataField::Set).
    void SetDataType(int32_t _iDataType, int32_t iSignBit, int32_t iEntireBits, int32_t iDecimalBits);
    // The format of a data type; nullptr for an index out of range.
    const BitDataField* GetDataType(int32_t _iDataType) const;

    void SetDataTypeUsed(int32_t _iDataType, bool _bUsed);
    bool IsDataTypeUsed(int32_t _iDataType) const;

    // Append one value at the position and advance it by the data type's width.
    void WriteInt(int32_t _iValue, int32_t _iDataType);
    void WriteFloat(float _fValue, int32_t _iDataType);
    // Read one value at the position and advance it by the data type's width.
    int32_t ReadInt(int32_t _iDataType);
    float ReadFloat(int32_t _iDataType);

    // Position 0 (the buffer is kept); clears the read-error flag.
    void Rewind();
    // Position 0 and the allocated words set to zero; clears the read-error flag.
    void Clear();
    // Replaces the buffer by a copy of the given bytes (zero-padded to whole words). The
    // allocation and the position are unchanged; the read-error flag is cleared.
    void SetBuffer(const void* _pBytes, int32_t _iSize);

    int32_t GetBufferSize() const { return m_iBufferSize; }
    // The words to send (GetBufferSize bytes of them); nullptr when there is no buffer.
    const uint32_t* GetBuffer() const { return m_oBuffer.empty() ? nullptr : m_oBuffer.data(); }
    bool HasBuffer() const { return !m_bBufferNotOwned; }
    int32_t GetNumDataType() const { return m_iNumDataType; }
    int32_t GetNumBitsAllocated() const { return m_iNumBitsAllocated; }
    int32_t GetPosition() const { return m_iNumBitsCounter; }
    // True once a read ran past the end of the buffer (or used a bad data type) since the
    // last Rewind, Clear or SetBuffer.
    bool HasReadError() const { return m_bReadError; }

private:
    // The format of a valid, declared data type, else nullptr (each failure reported).
    const BitDataField* CheckedFormat(int32_t _iDataType) const;
    void WriteField(uint32_t _uiField, int32_t _iWidth);
    uint32_t ReadField(int32_t _iWidth);
    void Advance(int32_t _iWidth);

    std::vector<uint8_t> m_oDataTypeUsed;
    std::vector<BitDataField> m_oDataTypes;
    std::vector<uint32_t> m_oBuffer;
    int32_t m_iNumDataType = 0;
    int32_t m_iNumBitsAllocated = 0;
    int32_t m_iNumBitsCounter = 0;
    bool m_bBufferNotOwned = true;
    int32_t m_iBufferSize = 0;
    bool m_bReadError = false;
};
