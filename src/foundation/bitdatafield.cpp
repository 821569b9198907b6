#include "foundation/bitdatafield.h"

#include "foundation/cassert.h"

#include <cmath>
#include <cstdlib>

namespace
{
// All shifts go through 64 bits, so a 32-bit mask or 2^32 is defined.
uint64_t Mask(int64_t bits)
{
    return bits <= 0 ? 0 : (bits >= 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1);
}

uint64_t Pow2(int64_t bits)
{
    return uint64_t{1} << bits;
}

uint32_t ui32x(int64_t value)
{
    return static_cast<uint32_t>(value);
}

// Truncates a non-negative magnitude toward zero into 64 bits (NaN gives 0; huge values saturate).
uint64_t TruncMagnitude(double magnitude)
{
    if (!(magnitude > 0.0))
        return 0;
    if (magnitude >= 9.2e18)
        return ~uint64_t{0};
    return static_cast<uint64_t>(magnitude);
}
}

void BitDataField::Reset()
{
    m_iSignBit = m_iEntireBits = m_iDecimalBits = m_iOffset = -1;
}

bool BitDataField::Set(int32_t iSignBit, int32_t iEntireBits, int32_t iDecimalBits)
{
    const int64_t _iSignBit = iSignBit;
    const int64_t _iEntireBits = iEntireBits;
    const int64_t _iDecimalBits = iDecimalBits;
    const int64_t _iOffset = 0;
    TWK_CHECK(_iSignBit>=0, "Bad parameter.");
    TWK_CHECK(_iSignBit<=1, "Bad parameter.");
    TWK_CHECK(_iEntireBits>=0, "Bad parameter.");
    TWK_CHECK(_iEntireBits<=32, "Bad parameter.");
    TWK_CHECK(_iDecimalBits>=0, "Bad parameter.");
    TWK_CHECK(_iDecimalBits<=32, "Bad parameter.");
    TWK_CHECK(_iSignBit+_iEntireBits+_iDecimalBits<=32, "Bad parameter.");
    TWK_CHECK(_iOffset+_iEntireBits<=30, "Bad parameter.");
    // 2^32 as a fraction scale does not fit the 32-bit field: refused.
    TWK_CHECK(_iDecimalBits<32, "Bad parameter.");
    const bool valid = _iSignBit >= 0 && _iSignBit <= 1 && _iEntireBits >= 0 && _iDecimalBits >= 0 &&
                       _iDecimalBits < 32 && _iSignBit + _iEntireBits + _iDecimalBits <= 32 &&
                       _iOffset + _iEntireBits <= 30;
    if (!valid)
        return false;
    m_iSignBit = static_cast<int8_t>(_iSignBit);
    m_iEntireBits = static_cast<int8_t>(_iEntireBits);
    m_iDecimalBits = static_cast<int8_t>(_iDecimalBits);
    m_iOffset = static_cast<int8_t>(_iOffset);
    return true;
}

uint32_t BitDataField::GetPacked() const
{
    return static_cast<uint32_t>(static_cast<uint8_t>(m_iSignBit)) |
           static_cast<uint32_t>(static_cast<uint8_t>(m_iEntireBits)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(m_iDecimalBits)) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(m_iOffset)) << 24;
}

uint32_t BitDataField::EncodeInt(int32_t iValue) const
{
    if (!IsDeclared())
        return 0;
    using std::abs;
    const int64_t _iValue = iValue;
    TWK_CHECK((m_iSignBit==1)||(_iValue>=0), "Bad parameter.");
    TWK_CHECK(abs(_iValue)<1<<(m_iEntireBits+m_iOffset), "Bad parameter.");
    TWK_CHECK(m_iDecimalBits==0, "Bad parameter.");
    const uint64_t magnitude = (static_cast<uint64_t>(_iValue < 0 ? -_iValue : _iValue) >> m_iOffset) & Mask(m_iEntireBits);
    const uint64_t sign = (_iValue < 0 && m_iSignBit == 1) ? Pow2(m_iEntireBits) : 0;
    return static_cast<uint32_t>(magnitude | sign);
}

uint32_t BitDataField::EncodeFloat(float fValue) const
{
    if (!IsDeclared())
        return 0;
    using std::fabs;
    const float _fValue = fValue;
    TWK_CHECK((m_iSignBit==1)||(_fValue>=0.0f), "Bad parameter.");
    TWK_CHECK(fabs(_fValue)<1<<(m_iEntireBits+m_iOffset), "Bad parameter.");
    double scaled = static_cast<double>(_fValue);
    if (m_iOffset != 0)
        scaled /= static_cast<double>(Pow2(m_iOffset));
    const bool negative = scaled < 0.0; // -0.0 is written as 0
    const int64_t magnitudeBits = int64_t{m_iEntireBits} + m_iDecimalBits;
    const uint64_t magnitude =
        TruncMagnitude(std::fabs(scaled) * static_cast<double>(Pow2(m_iDecimalBits))) & Mask(magnitudeBits);
    const uint64_t sign = (negative && m_iSignBit == 1) ? Pow2(magnitudeBits) : 0;
    return static_cast<uint32_t>(magnitude | sign);
}

int32_t BitDataField::DecodeInt(uint32_t _uiData) const
{
    if (!IsDeclared())
        return 0;
    TWK_CHECK(m_iDecimalBits==0, "Bad parameter.");
    if (m_iSignBit == 0)
        TWK_CHECK(_uiData<ui32x(1<<m_iEntireBits), "Bad value for data.");
    const uint64_t data = _uiData;
    if (m_iSignBit == 1 && ((data >> m_iEntireBits) & 1) != 0)
        return static_cast<int32_t>(-static_cast<int64_t>((data & Mask(m_iEntireBits)) << m_iOffset));
    return static_cast<int32_t>(static_cast<uint32_t>(data << m_iOffset));
}

float BitDataField::DecodeFloat(uint32_t _uiData) const
{
    if (!IsDeclared())
        return 0.0f;
    const int64_t magnitudeBits = int64_t{m_iEntireBits} + m_iDecimalBits;
    if (m_iSignBit == 0)
        TWK_CHECK(_uiData<Pow2(m_iEntireBits+m_iDecimalBits), "Bad value for data.");
    const uint64_t data = _uiData;
    const double magnitude = static_cast<double>(data & Mask(magnitudeBits)) * static_cast<double>(Pow2(m_iOffset)) /
                             static_cast<double>(Pow2(m_iDecimalBits));
    const bool negative = m_iSignBit == 1 && ((data >> magnitudeBits) & 1) != 0;
    return static_cast<float>(negative ? -magnitude : magnitude);
}
