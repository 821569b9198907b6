#include "foundation/bitdata.h"

#include "platform/crt_random.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
class BitDataTest : public ::testing::Test
{
protected:
    void SetUp() override { twktest::ResetFoundationState(); }
};

BitDataField Format(int sign, int entire, int decimal)
{
    BitDataField f;
    EXPECT_TRUE(f.Set(sign, entire, decimal));
    return f;
}

std::vector<uint8_t> Bytes(const BitData& data)
{
    std::vector<uint8_t> out(static_cast<size_t>(data.GetBufferSize()));
    if (!out.empty())
        std::memcpy(out.data(), data.GetBuffer(), out.size());
    return out;
}

TEST_F(BitDataTest, IntegerFieldsAreSignAndMagnitude)
{
    const struct
    {
        int sign, entire;
        int32_t value;
        uint32_t field;
    } cases[] = {
        {1, 7, -5, 133}, {1, 7, 5, 5},     {1, 7, 0, 0},       {0, 8, 200, 200},
        {1, 7, -127, 255}, {0, 30, (1 << 30) - 1, (1u << 30) - 1}, {1, 30, -((1 << 30) - 1), 0x7FFFFFFFu},
        {0, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        const BitDataField f = Format(c.sign, c.entire, 0);
        EXPECT_EQ(c.field, f.EncodeInt(c.value)) << c.value;
        EXPECT_EQ(c.value, f.DecodeInt(c.field)) << c.field;
    }
}

TEST_F(BitDataTest, FloatFieldsAreTruncatedFixedPoint)
{
    const struct
    {
        int sign, entire, decimal;
        float value;
        uint32_t field;
        float readBack;
    } cases[] = {
        {1, 5, 6, -3.3f, 2259, -3.296875f},
        {1, 5, 6, 3.3f, 211, 3.296875f},
        {1, 5, 6, -0.0f, 0, 0.0f},
        {1, 5, 6, -0.01f, 2048, -0.0f}, // truncated to a zero magnitude, the sign bit stays
        {0, 0, 31, 0.5f, 1u << 30, 0.5f},
        {0, 30, 2, 1.25f, 5, 1.25f},
        {1, 30, 1, -1.5f, 0x80000003u, -1.5f}, // 32 bits wide
        {0, 8, 0, 7.9f, 7, 7.0f},
    };
    for (const auto& c : cases)
    {
        const BitDataField f = Format(c.sign, c.entire, c.decimal);
        EXPECT_EQ(c.field, f.EncodeFloat(c.value)) << c.value;
        EXPECT_FLOAT_EQ(c.readBack, f.DecodeFloat(c.field)) << c.field;
    }
}

TEST_F(BitDataTest, FormatReadsAsOneLittleEndianWord)
{
    EXPECT_EQ(394497u, Format(1, 5, 6).GetPacked());
    EXPECT_EQ(0x60501u, Format(1, 5, 6).GetPacked());
    BitDataField undeclared;
    EXPECT_EQ(0xFFFFFFFFu, undeclared.GetPacked());
    EXPECT_FALSE(undeclared.IsDeclared());
}

TEST_F(BitDataTest, FormatChecksRefuseAndKeepThePreviousFormat)
{
    const struct
    {
        int sign, entire, decimal;
        const char* report; // nullptr: accepted
    } cases[] = {
        {1, 30, 1, nullptr},
        {0, 0, 31, nullptr},
        {0, 30, 2, nullptr},
        {2, 5, 0, "(_iSignBit<=1)"},
        {-1, 5, 0, "(_iSignBit>=0)"},
        {0, -1, 0, "(_iEntireBits>=0)"},
        {0, 31, 0, "(_iOffset+_iEntireBits<=30)"},
        {0, 33, 0, "(_iEntireBits<=32)"},
        {0, 5, -2, "(_iDecimalBits>=0)"},
        {1, 20, 12, "(_iSignBit+_iEntireBits+_iDecimalBits<=32)"},
        {0, 0, 32, "(_iDecimalBits<32)"},
        {0, 0, 33, "(_iDecimalBits<=32)"},
        {INT_MAX, INT_MAX, INT_MAX, "(_iSignBit<=1)"},
    };
    for (const auto& c : cases)
    {
        twktest::CapturedLog log;
        BitDataField f;
        ASSERT_TRUE(f.Set(1, 7, 0));
        EXPECT_EQ(c.report == nullptr, f.Set(c.sign, c.entire, c.decimal));
        if (c.report)
        {
            EXPECT_TRUE(log.Contains(std::string("ASSERT ! Bad parameter. ") + c.report)) << c.report;
            EXPECT_EQ(8, f.GetWidth());
        }
        else
        {
            EXPECT_FALSE(log.Contains("ASSERT"));
            EXPECT_EQ(c.sign + c.entire + c.decimal, f.GetWidth());
        }
    }
}

// Writes a mixed sequence and compares the bytes with a packer written here bit by bit.
TEST_F(BitDataTest, StreamBitIIsBitIMod8OfByteIDiv8)
{
    struct FormatCase
    {
        int sign, entire, decimal;
    };
    const FormatCase formats[] = {{1, 7, 0}, {0, 3, 0}, {1, 5, 6}, {0, 30, 0}, {1, 30, 1}, {0, 1, 0}, {1, 12, 0}, {0, 0, 20}};
    const int types = static_cast<int>(std::size(formats));
    BitData data(types, 256);
    for (int t = 0; t < types; ++t)
        data.SetDataType(t, formats[t].sign, formats[t].entire, formats[t].decimal);

    Crt_Srand(7);
    std::vector<uint8_t> expected(256, 0);
    std::vector<std::pair<int, uint32_t>> written; // data type, field
    data.Clear();
    int position = 0;
    while (true)
    {
        const int t = Crt_Rand() % types;
        const BitDataField& f = *data.GetDataType(t);
        const int width = f.GetWidth();
        if (position + width > 256 * 8)
            break;
        const uint32_t magnitudeBits = static_cast<uint32_t>(f.GetEntireBits() + f.GetDecimalBits());
        uint32_t field = (static_cast<uint32_t>(Crt_Rand()) << 17 ^ static_cast<uint32_t>(Crt_Rand()) << 2 ^
                          static_cast<uint32_t>(Crt_Rand())) &
                         (magnitudeBits >= 32 ? 0xFFFFFFFFu : (1u << magnitudeBits) - 1);
        if (f.GetSignBit() == 1 && (Crt_Rand() & 1) && field != 0)
            field |= 1u << magnitudeBits;
        if (f.GetDecimalBits() == 0)
            data.WriteInt(f.DecodeInt(field), t);
        else
        {
            // A float holds 24 significant bits: wider fields are written as the float rounds them.
            const float value = f.DecodeFloat(field);
            field = f.EncodeFloat(value);
            data.WriteFloat(value, t);
        }
        for (int j = 0; j < width; ++j)
            if ((static_cast<uint64_t>(field) >> j) & 1u)
                expected[static_cast<size_t>((position + j) / 8)] |= static_cast<uint8_t>(1u << ((position + j) % 8));
        written.emplace_back(t, field);
        position += width;
    }
    ASSERT_GT(written.size(), 60u);
    EXPECT_EQ(position, data.GetPosition());
    EXPECT_EQ(expected, Bytes(data));

    // The receiving side reads the same sequence back from the bytes.
    BitData reader(types, 0);
    for (int t = 0; t < types; ++t)
        reader.SetDataType(t, formats[t].sign, formats[t].entire, formats[t].decimal);
    const std::vector<uint8_t> bytes = Bytes(data);
    reader.SetBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    reader.Rewind();
    for (const auto& [t, field] : written)
    {
        const BitDataField& f = *reader.GetDataType(t);
        if (f.GetDecimalBits() == 0)
            EXPECT_EQ(f.DecodeInt(field), reader.ReadInt(t));
        else
            EXPECT_EQ(f.DecodeFloat(field), reader.ReadFloat(t));
    }
    EXPECT_FALSE(reader.HasReadError());
}

TEST_F(BitDataTest, ValueAcrossTwoWordsIsSplitAndReadBack)
{
    BitData data(2, 8);
    data.SetDataType(0, 0, 28, 0);
    data.SetDataType(1, 1, 7, 0);
    data.Clear();
    data.WriteInt(0, 0);
    data.WriteInt(-37, 1); // field 0xA5 at bits 28..35
    EXPECT_EQ(0x50000000u, data.GetBuffer()[0]);
    EXPECT_EQ(0x0000000Au, data.GetBuffer()[1]);
    data.Rewind();
    EXPECT_EQ(0, data.ReadInt(0));
    EXPECT_EQ(-37, data.ReadInt(1));
    EXPECT_EQ(36, data.GetPosition());
}

TEST_F(BitDataTest, AlignedWriteTouchesOneWordUnalignedStoresTheNext)
{
    const uint32_t initial[3] = {0, 0, 0xDEADBEEF};
    BitData data(2, 12);
    data.SetDataType(0, 0, 16, 0);
    data.SetDataType(1, 0, 8, 0);
    data.SetBuffer(initial, 12);
    data.Rewind();
    data.WriteInt(0, 0);
    data.WriteInt(0, 0);
    data.WriteInt(0x7F, 1); // bit 32: word 1 only
    EXPECT_EQ(0x7Fu, data.GetBuffer()[1]);
    EXPECT_EQ(0xDEADBEEFu, data.GetBuffer()[2]);
    data.WriteInt(0x01, 1); // bit 40: the next word is stored with the value's (zero) high bits
    EXPECT_EQ(0x17Fu, data.GetBuffer()[1]);
    EXPECT_EQ(0u, data.GetBuffer()[2]);
}

TEST_F(BitDataTest, FullWidthFieldReadsWithA32BitMask)
{
    BitData data(1, 8);
    data.SetDataType(0, 1, 30, 1);
    data.Clear();
    data.WriteFloat(-1.5f, 0);
    data.WriteFloat(536870911.5f, 0);
    EXPECT_EQ(0x80000003u, data.GetBuffer()[0]);
    data.Rewind();
    EXPECT_FLOAT_EQ(-1.5f, data.ReadFloat(0));
    EXPECT_FLOAT_EQ(536870911.5f, data.ReadFloat(0));
    EXPECT_EQ(64, data.GetPosition());
}

TEST_F(BitDataTest, ReadsPastTheBufferGiveZeroAndFlagAnError)
{
    const uint8_t packet[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xAB};
    const struct
    {
        int32_t size;
        int widthBits;
        std::vector<uint32_t> values; // 0 past the end
        bool error;
    } cases[] = {
        {5, 8, {0xFF, 0xFF, 0xFF, 0xFF, 0xAB, 0, 0}, true},
        {5, 16, {0xFFFF, 0xFFFF, 0}, true},
        {5, 20, {0xABFFF, 0}, true}, // bits 20..39 fit, 40..59 do not
        {4, 8, {0xFF, 0xFF, 0xFF, 0xFF}, false},
        {3, 30, {0}, true},
        {0, 1, {0}, true},
    };
    for (const auto& c : cases)
    {
        BitData data(1, 0);
        data.SetDataType(0, 0, c.widthBits, 0);
        data.SetBuffer(packet, c.size);
        data.Rewind();
        if (c.widthBits == 20)
            data.ReadInt(0);
        for (uint32_t expected : c.values)
            EXPECT_EQ(static_cast<int32_t>(expected), data.ReadInt(0)) << c.size << "/" << c.widthBits;
        EXPECT_EQ(c.error, data.HasReadError()) << c.size << "/" << c.widthBits;
        data.Rewind();
        EXPECT_FALSE(data.HasReadError());
    }
}

TEST_F(BitDataTest, WritesStayInsideAllocationAndBuffer)
{
    twktest::CapturedLog log;
    BitData data(1, 4);
    data.SetDataType(0, 0, 12, 0);
    data.Clear();
    data.WriteInt(0xABC, 0);
    data.WriteInt(0xDEF, 0);
    EXPECT_FALSE(log.Contains("ASSERT"));
    data.WriteInt(0xFFF, 0); // bits 24..35 pass the 32 allocated bits: reported, not written
    EXPECT_TRUE(log.Contains("ASSERT ! Bad parameter. (m_iNumBitsCounter<=m_iNumBitsAllocated)"));
    EXPECT_EQ(0x00DEFABCu, data.GetBuffer()[0]);

    // A received buffer shorter than the allocation bounds the writes too.
    BitData shortBuffer(1, 16);
    shortBuffer.SetDataType(0, 0, 12, 0);
    const uint8_t two[2] = {0, 0};
    shortBuffer.SetBuffer(two, 2);
    shortBuffer.Rewind();
    shortBuffer.WriteInt(0x123, 0);
    shortBuffer.WriteInt(0x456, 0);
    EXPECT_TRUE(log.Contains("ASSERT ! Bad parameter. (m_iNumBitsCounter<=m_iBufferSize*8)"));
    EXPECT_EQ(0x123u, shortBuffer.GetBuffer()[0]);
}

TEST_F(BitDataTest, NoBufferUntilSetBuffer)
{
    twktest::CapturedLog log;
    BitData data(1, 0);
    data.SetDataType(0, 0, 8, 0);
    EXPECT_FALSE(data.HasBuffer());
    EXPECT_EQ(nullptr, data.GetBuffer());
    data.WriteInt(1, 0);
    EXPECT_TRUE(log.Contains("(m_iNumBitsCounter<=m_iNumBitsAllocated)"));
    const uint8_t first[4] = {1, 2, 3, 4};
    const uint8_t second[2] = {9, 8};
    data.SetBuffer(first, 4);
    data.SetBuffer(second, 2);
    EXPECT_TRUE(data.HasBuffer());
    EXPECT_EQ(2, data.GetBufferSize());
    EXPECT_EQ(0, data.GetNumBitsAllocated());
    data.Rewind();
    EXPECT_EQ(9, data.ReadInt(0));
    EXPECT_EQ(8, data.ReadInt(0));
}

TEST_F(BitDataTest, OutOfRangeValuesAreReportedAndDoNotSpill)
{
    const struct
    {
        int sign, entire, decimal;
        bool isFloat;
        double value;
        const char* report;
    } cases[] = {
        {0, 7, 0, false, -1, "((m_iSignBit==1)||(_iValue>=0))"},
        {1, 7, 0, false, 128, "(abs(_iValue)<1<<(m_iEntireBits+m_iOffset))"},
        {1, 30, 0, false, INT_MIN, "(abs(_iValue)<1<<(m_iEntireBits+m_iOffset))"},
        {1, 5, 2, false, 3, "(m_iDecimalBits==0)"},
        {0, 5, 6, true, -1.0, "((m_iSignBit==1)||(_fValue>=0.0f))"},
        {1, 5, 6, true, 40.0, "(fabs(_fValue)<1<<(m_iEntireBits+m_iOffset))"},
        {1, 5, 6, true, NAN, "(fabs(_fValue)<1<<(m_iEntireBits+m_iOffset))"},
        {1, 5, 6, true, 1e30, "(fabs(_fValue)<1<<(m_iEntireBits+m_iOffset))"},
    };
    for (const auto& c : cases)
    {
        twktest::CapturedLog log;
        BitData data(2, 16);
        data.SetDataType(0, c.sign, c.entire, c.decimal);
        data.SetDataType(1, 0, 8, 0);
        data.Clear();
        if (c.isFloat)
            data.WriteFloat(static_cast<float>(c.value), 0);
        else
            data.WriteInt(static_cast<int32_t>(c.value), 0);
        data.WriteInt(0x5A, 1);
        EXPECT_TRUE(log.Contains(std::string("ASSERT ! Bad parameter. ") + c.report)) << c.report;
        data.Rewind();
        data.ReadFloat(0);
        EXPECT_EQ(0x5A, data.ReadInt(1)) << c.report; // the next field is intact
    }
}

TEST_F(BitDataTest, BadDataTypesAreReportedAndReadAsZero)
{
    twktest::CapturedLog log;
    BitData data(3, 8);
    data.SetDataType(0, 0, 8, 0);
    data.SetDataType(1, 1, 5, 6);
    data.SetDataType(3, 0, 8, 0);
    EXPECT_TRUE(log.Contains("ASSERT ! Bad parameter (_iDataType<m_iNumDataType)"));
    data.Clear();
    data.WriteInt(7, 0);
    data.WriteInt(1, -1);
    EXPECT_TRUE(log.Contains("ASSERT ! Bad parameter (_iDataType>=0)"));
    data.WriteInt(1, 2); // declared nowhere
    EXPECT_TRUE(log.Contains("ASSERT ! Data type has no format. (declared)"));
    EXPECT_EQ(8, data.GetPosition());
    data.Rewind();
    EXPECT_EQ(7, data.ReadInt(0));
    EXPECT_FALSE(data.HasReadError());
    EXPECT_EQ(0, data.ReadInt(5));
    EXPECT_TRUE(data.HasReadError());
    data.Rewind();
    data.ReadInt(1);
    EXPECT_TRUE(log.Contains("ASSERT ! Bad parameter. (m_iDecimalBits==0)"));
}

TEST_F(BitDataTest, PresenceBits)
{
    twktest::CapturedLog log;
    BitData data(1023, 0);
    for (int t : {0, 7, 8, 1022})
    {
        EXPECT_FALSE(data.IsDataTypeUsed(t));
        data.SetDataTypeUsed(t, true);
        EXPECT_TRUE(data.IsDataTypeUsed(t));
    }
    EXPECT_FALSE(data.IsDataTypeUsed(1));
    EXPECT_FALSE(data.IsDataTypeUsed(9));
    data.SetDataTypeUsed(8, false);
    EXPECT_FALSE(data.IsDataTypeUsed(8));
    EXPECT_TRUE(data.IsDataTypeUsed(7));
    EXPECT_FALSE(log.Contains("ASSERT"));
    EXPECT_FALSE(data.IsDataTypeUsed(1023));
    EXPECT_TRUE(log.Contains("ASSERT ! Bad parameter. (_iDataType<m_iNumDataType)"));
    EXPECT_FALSE(data.IsDataTypeUsed(-1));
    EXPECT_TRUE(log.Contains("ASSERT ! Bad parameter. (_iDataType>=0)"));
}

TEST_F(BitDataTest, ConstructionChecks)
{
    const struct
    {
        int32_t types, size;
        const char* report;
        int32_t keptTypes, keptSize;
    } cases[] = {
        {0, 16, "Bad parameter. (_iNumDataType>0)", 0, 16},
        {1024, 16, "Bad parameter. (_iNumDataType<1024)", 1023, 16},
        {4, -4, "Bad parameter. (_iBuffersize>=0)", 4, 0},
        {4, 64 * 1024 * 1024, "Bad parameter. (_iBuffersize<=32*1024*1024)", 4, 32 * 1024 * 1024},
        {4, 6, "Buffer must be aligned on 4 bytes. (_iBuffersize%4==0)", 4, 6},
    };
    for (const auto& c : cases)
    {
        twktest::CapturedLog log;
        BitData data(c.types, c.size);
        EXPECT_TRUE(log.Contains(std::string("ASSERT ! ") + c.report)) << c.report;
        EXPECT_EQ(c.keptTypes, data.GetNumDataType());
        EXPECT_EQ(c.keptSize, data.GetBufferSize());
        EXPECT_EQ(c.keptSize * 8, data.GetNumBitsAllocated());
    }
}

TEST_F(BitDataTest, ClearEmptiesTheAllocatedWordsRewindKeepsThem)
{
    BitData data(1, 8);
    data.SetDataType(0, 0, 30, 0);
    data.Clear();
    data.WriteInt(0x3FFFFFFF, 0);
    data.WriteInt(0x3FFFFFFF, 0);
    data.Rewind();
    EXPECT_EQ(0, data.GetPosition());
    EXPECT_EQ(0x3FFFFFFF, data.ReadInt(0));
    data.Clear();
    EXPECT_EQ(0, data.GetPosition());
    EXPECT_EQ(0u, data.GetBuffer()[0]);
    EXPECT_EQ(0u, data.GetBuffer()[1]);
}
}
