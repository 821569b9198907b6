#pragma once
// Format of one data type of a bit stream (see BitData): an optional sign bit, whole-number
// bits, fraction bits and an offset (low-order bits dropped before packing; always 0 when declared).
// The four signed bytes sit together so a whole format reads as one little-endian 32-bit value.
//
// Values are sign and magnitude, not two's complement: the sign bit sits directly above the
// magnitude. Fractions are truncated toward zero, never rounded. A value outside its format's range
// is reported and written with its magnitude cut to the format's bits, so it never spills into the
// fields that follow it.
#include <cstdint>

class BitDataField
{
public:
    BitDataField() = default;

    // Undeclared: all four bytes -1.
    void Reset();
    // Checks the ranges (each failure reported) and stores the format with offset 0. A refused
    // format (any failed check, or 32 fraction bits, whose scale does not fit the packing) leaves
    // the previous format in place; the result says whether the format was stored.
    bool Set(int32_t iSignBit, int32_t iEntireBits, int32_t iDecimalBits);

    bool IsDeclared() const { return m_iSignBit >= 0; }
    // Bits one value occupies (0 for an undeclared format).
    int32_t GetWidth() const { return IsDeclared() ? m_iSignBit + m_iEntireBits + m_iDecimalBits : 0; }
    int32_t GetSignBit() const { return m_iSignBit; }
    int32_t GetEntireBits() const { return m_iEntireBits; }
    int32_t GetDecimalBits() const { return m_iDecimalBits; }
    int32_t GetOffset() const { return m_iOffset; }
    // The four bytes as a little-endian 32-bit value ({1,5,6,0} is 0x60501).
    uint32_t GetPacked() const;

    // Field (the width low bits) of a value, and value of a field. Range checks are reported;
    // the conversion goes on. An undeclared format gives 0.
    uint32_t EncodeInt(int32_t iValue) const;
    uint32_t EncodeFloat(float fValue) const;
    int32_t DecodeInt(uint32_t _uiData) const;
    float DecodeFloat(uint32_t _uiData) const;

private:
    int8_t m_iSignBit = -1;
    int8_t m_iEntireBits = -1;
    int8_t m_iDecimalBits = -1;
    int8_t m_iOffset = -1;
};
