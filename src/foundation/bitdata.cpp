#include "foundation/bitdata.h"

#include "foundation/cassert.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
size_t WordsFor(int64_t bytes)
{
    return bytes <= 0 ? 0 : static_cast<size_t>((bytes + 3) / 4);
}
}

BitData::BitData(int32_t _iNumDataType, int32_t _iBuffersize)
{
    TWK_CHECK(_iNumDataType>0, "Bad parameter.");
    TWK_CHECK(_iNumDataType<1024, "Bad parameter.");
    TWK_CHECK(_iBuffersize>=0, "Bad parameter.");
    TWK_CHECK(_iBuffersize<=32*1024*1024, "Bad parameter.");
    TWK_CHECK(_iBuffersize%4==0, "Buffer must be aligned on 4 bytes.");
    m_iNumDataType = std::clamp(_iNumDataType, 0, MAX_DATA_TYPES);
    const int32_t size = std::clamp(_iBuffersize, 0, MAX_BUFFER_SIZE);
    m_oDataTypeUsed.assign(static_cast<size_t>(m_iNumDataType / 8 + 1), 0);
    m_oDataTypes.resize(static_cast<size_t>(m_iNumDataType));
    if (size > 0)
    {
        m_oBuffer.assign(WordsFor(size), 0);
        m_bBufferNotOwned = false;
    }
    m_iNumBitsAllocated = size * 8;
    m_iBufferSize = size;
}

void BitData::SetDataType(int32_t _iDataType, int32_t iSignBit, int32_t iEntireBits, int32_t iDecimalBits)
{
    TWK_CHECK(_iDataType<m_iNumDataType, "Bad parameter");
    if (_iDataType < 0 || _iDataType >= m_iNumDataType)
        return;
    m_oDataTypes[static_cast<size_t>(_iDataType)].Set(iSignBit, iEntireBits, iDecimalBits);
}

const BitDataField* BitData::GetDataType(int32_t _iDataType) const
{
    if (_iDataType < 0 || _iDataType >= m_iNumDataType)
        return nullptr;
    return &m_oDataTypes[static_cast<size_t>(_iDataType)];
}

void BitData::SetDataTypeUsed(int32_t _iDataType, bool _bUsed)
{
    TWK_CHECK(_iDataType>=0, "Bad parameter.");
    TWK_CHECK(_iDataType<m_iNumDataType, "Bad parameter.");
    if (_iDataType < 0 || _iDataType >= m_iNumDataType)
        return;
    uint8_t& byte = m_oDataTypeUsed[static_cast<size_t>(_iDataType / 8)];
    const uint8_t bit = static_cast<uint8_t>(1u << (_iDataType % 8));
    byte = _bUsed ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

bool BitData::IsDataTypeUsed(int32_t _iDataType) const
{
    TWK_CHECK(_iDataType>=0, "Bad parameter.");
    TWK_CHECK(_iDataType<m_iNumDataType, "Bad parameter.");
    if (_iDataType < 0 || _iDataType >= m_iNumDataType)
        return false;
    return (m_oDataTypeUsed[static_cast<size_t>(_iDataType / 8)] >> (_iDataType % 8)) & 1u;
}

const BitDataField* BitData::CheckedFormat(int32_t _iDataType) const
{
    TWK_CHECK(_iDataType>=0, "Bad parameter");
    TWK_CHECK(_iDataType<m_iNumDataType, "Bad parameter");
    const BitDataField* format = GetDataType(_iDataType);
    if (!format)
        return nullptr;
    const bool declared = format->IsDeclared();
    TWK_CHECK(declared, "Data type has no format.");
    return declared ? format : nullptr;
}

void BitData::Advance(int32_t _iWidth)
{
    const int64_t next = static_cast<int64_t>(m_iNumBitsCounter) + _iWidth;
    m_iNumBitsCounter = static_cast<int32_t>(std::min<int64_t>(next, std::numeric_limits<int32_t>::max()));
}

void BitData::WriteField(uint32_t _uiField, int32_t _iWidth)
{
    const int64_t start = m_iNumBitsCounter;
    const int64_t limit = std::min<int64_t>(m_iNumBitsAllocated, int64_t{m_iBufferSize} * 8);
    const bool fits = start >= 0 && start + _iWidth <= limit && !m_oBuffer.empty();
    if (fits && _iWidth > 0)
    {
        const size_t k = static_cast<size_t>(start / 32);
        const int32_t b = static_cast<int32_t>(start % 32);
        const uint64_t shifted = static_cast<uint64_t>(_uiField) << b;
        m_oBuffer[k] |= static_cast<uint32_t>(shifted);
        // The next word is stored, not merged: it holds only this value's high bits afterwards.
        if (b != 0 && k + 1 < m_oBuffer.size())
            m_oBuffer[k + 1] = static_cast<uint32_t>(shifted >> 32);
    }
    Advance(_iWidth);
    TWK_CHECK(m_iNumBitsCounter<=m_iNumBitsAllocated, "Bad parameter.");
    if (!fits && m_iNumBitsCounter <= m_iNumBitsAllocated)
        TWK_CHECK(m_iNumBitsCounter<=m_iBufferSize*8, "Bad parameter.");
}

uint32_t BitData::ReadField(int32_t _iWidth)
{
    const int64_t start = m_iNumBitsCounter;
    Advance(_iWidth);
    if (_iWidth <= 0)
        return 0;
    if (start < 0 || start + _iWidth > int64_t{m_iBufferSize} * 8 || m_oBuffer.empty())
    {
        m_bReadError = true;
        return 0;
    }
    const size_t k = static_cast<size_t>(start / 32);
    const int32_t b = static_cast<int32_t>(start % 32);
    uint64_t pair = m_oBuffer[k];
    if (k + 1 < m_oBuffer.size())
        pair |= static_cast<uint64_t>(m_oBuffer[k + 1]) << 32;
    const uint64_t mask = (uint64_t{1} << _iWidth) - 1;
    return static_cast<uint32_t>((pair >> b) & mask);
}

void BitData::WriteInt(int32_t _iValue, int32_t _iDataType)
{
    const BitDataField* format = CheckedFormat(_iDataType);
    if (!format)
        return;
    WriteField(format->EncodeInt(_iValue), format->GetWidth());
}

void BitData::WriteFloat(float _fValue, int32_t _iDataType)
{
    const BitDataField* format = CheckedFormat(_iDataType);
    if (!format)
        return;
    WriteField(format->EncodeFloat(_fValue), format->GetWidth());
}

int32_t BitData::ReadInt(int32_t _iDataType)
{
    const BitDataField* format = CheckedFormat(_iDataType);
    if (!format)
    {
        m_bReadError = true;
        return 0;
    }
    return format->DecodeInt(ReadField(format->GetWidth()));
}

float BitData::ReadFloat(int32_t _iDataType)
{
    const BitDataField* format = CheckedFormat(_iDataType);
    if (!format)
    {
        m_bReadError = true;
        return 0.0f;
    }
    return format->DecodeFloat(ReadField(format->GetWidth()));
}

void BitData::Rewind()
{
    TWK_CHECK(m_iNumBitsAllocated>=0, "Bad parameter.");
    m_iNumBitsCounter = 0;
    m_bReadError = false;
}

void BitData::Clear()
{
    TWK_CHECK(m_iNumBitsAllocated>=0, "Bad parameter.");
    m_iNumBitsCounter = 0;
    m_bReadError = false;
    const size_t words = std::min(WordsFor(int64_t{m_iNumBitsAllocated} / 8), m_oBuffer.size());
    std::fill(m_oBuffer.begin(), m_oBuffer.begin() + static_cast<std::ptrdiff_t>(words), 0u);
}

void BitData::SetBuffer(const void* _pBytes, int32_t _iSize)
{
    TWK_CHECK(_iSize>=0, "Bad parameter.");
    TWK_CHECK(_iSize<=32*1024*1024, "Bad parameter.");
    const int32_t size = (_pBytes == nullptr) ? 0 : std::clamp(_iSize, 0, MAX_BUFFER_SIZE);
    std::vector<uint32_t> words(WordsFor(size), 0u);
    if (size > 0)
        std::memcpy(words.data(), _pBytes, static_cast<size_t>(size));
    m_oBuffer.swap(words);
    m_iBufferSize = size;
    m_bBufferNotOwned = false;
    m_bReadError = false;
}
