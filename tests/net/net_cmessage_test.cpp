#include "net/net_cmessage.h"

#include "net_test_support.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace nettest;

namespace
{
using MessageTest = NetTest;

std::string Hex(const Bytes& bytes)
{
    std::string text;
    char part[4];
    for (uint8_t b : bytes)
    {
        std::snprintf(part, sizeof(part), "%02X ", b);
        text += part;
    }
    if (!text.empty())
        text.pop_back();
    return text;
}

// A message of one text argument whose frame is exactly frameLength bytes (>= 6).
Net_CMessage MessageOfLength(uint32_t frameLength)
{
    Net_CMessage message;
    std::string text(frameLength - 2 - 1 - 2 - 1, 'x');
    message.AddString(text.c_str());
    return message;
}
} // namespace

TEST_F(MessageTest, WireFormByteForByte)
{
    int dummy = 0;
    struct Case
    {
        const char* name;
        std::function<void(Net_CMessage&)> build;
        bool keepReferences;
        const char* hex;
    } cases[] = {
        {"chat", [](Net_CMessage& m) { m.AddString("Chat"), m.AddInt(7); }, false,
         "0F 00 01 05 00 43 68 61 74 00 02 07 00 00 00"},
        {"empty", [](Net_CMessage&) {}, false, "02 00"},
        {"no type", [](Net_CMessage& m) { m.SetArgCount(1); }, false, "07 00 00 00 00 00 00"},
        {"empty text", [](Net_CMessage& m) { m.AddString(""); }, false, "06 00 01 01 00 00"},
        {"float", [](Net_CMessage& m) { m.AddFloat(1.0f); }, false, "07 00 03 00 00 80 3F"},
        {"negative", [](Net_CMessage& m) { m.AddInt(-2); }, false, "07 00 02 FE FF FF FF"},
        {"block", [](Net_CMessage& m) { m.SetArgCount(1), m.GetArg(0).SetBlob("ab", 2); }, false,
         "09 00 07 02 00 00 00 61 62"},
        {"remote reference", [&](Net_CMessage& m) { m.SetArgCount(1), m.GetArg(0).SetDynamic(&dummy); }, false,
         "0B 00 05 00 00 00 00 00 00 00 00"},
    };
    for (const Case& c : cases)
    {
        Net_CMessage message;
        c.build(message);
        EXPECT_EQ(Hex(Frame(message, c.keepReferences)), c.hex) << c.name;
    }
}

TEST_F(MessageTest, RoundTripsEveryTag)
{
    int object = 0;
    Net_CMessage message;
    message.AddString("Name");
    message.AddInt(-5);
    message.AddFloat(2.5f);
    message.SetArgCount(5);
    message.GetArg(3).SetBlob("xyz", 3);
    message.GetArg(4).SetDynamic(&object);
    message.SetArgCount(6); // slot 5 stays empty

    struct Case
    {
        bool references;
        const char* expected;
    } cases[] = {
        {true, "Name|i-5|f2.500000|b3|d|i0"},
        {false, "Name|i-5|f2.500000|b3|d0|i0"},
    };
    for (const Case& c : cases)
    {
        Bytes frame = Frame(message, c.references);
        Net_CMessage parsed;
        ASSERT_EQ(parsed.ParseBinary(frame.data(), static_cast<uint32_t>(frame.size()), c.references), 1);
        EXPECT_EQ(Describe(parsed.GetArgCount(), parsed.GetArgs()), c.expected);
        if (c.references)
        {
            EXPECT_EQ(parsed.GetArg(4).GetDynamic(), &object);
        }
    }
    // The empty message.
    Net_CMessage empty;
    Bytes frame = Frame(empty);
    Net_CMessage parsed;
    parsed.AddInt(1);
    EXPECT_EQ(parsed.ParseBinary(frame.data(), 2), 1);
    EXPECT_EQ(parsed.GetArgCount(), 0);
}

TEST_F(MessageTest, SizeLimitsAndUnwritableArguments)
{
    twktest::CapturedLog log;
    uint8_t buffer[NET_MESSAGE_BUFFER_SIZE];

    Net_CMessage fits = MessageOfLength(2047);
    EXPECT_EQ(fits.CreateBinary(buffer, sizeof(buffer)), 2047);

    Net_CMessage tooBig = MessageOfLength(2048);
    buffer[0] = buffer[1] = 0xAA;
    EXPECT_EQ(tooBig.CreateBinary(buffer, sizeof(buffer)), 0);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], 0);
    EXPECT_TRUE(log.Contains("Message is too long, won't be sent : "));

    // Texts and blobs whose size passes 16 bits are refused, never sent cut to a small frame.
    struct Oversized
    {
        const char* name;
        uint32_t textLength;
        uint32_t blobSize;
    };
    const Oversized oversized[] = {
        {"text of 65,535 bytes and its terminator", 65535, 0},
        {"text of 65,536 bytes", 65536, 0},
        {"text of 65,537 bytes", 65537, 0},
        {"blob of 65,536 bytes", 0, 65536},
        {"blob of 65,540 bytes", 0, 65540},
    };
    for (const Oversized& c : oversized)
    {
        SCOPED_TRACE(c.name);
        Net_CMessage message;
        message.AddString("Big");
        if (c.textLength)
            message.AddString(std::string(c.textLength, 'x').c_str());
        std::vector<uint8_t> blob(c.blobSize, 7);
        if (c.blobSize)
        {
            message.SetArgCount(2);
            message.GetArg(1).SetBlob(blob.data(), static_cast<int32_t>(c.blobSize));
        }
        buffer[0] = buffer[1] = 0xAA;
        EXPECT_EQ(message.CreateBinary(buffer, sizeof(buffer)), 0);
        EXPECT_EQ(buffer[0], 0);
        EXPECT_EQ(buffer[1], 0);
    }
    EXPECT_TRUE(log.Contains("Message is too long, won't be sent : Big"));

    Net_CMessage pointer;
    pointer.AddString("P");
    pointer.SetArgCount(2);
    pointer.GetArg(1).SetPointer(5, 1);
    EXPECT_EQ(pointer.CreateBinary(buffer, sizeof(buffer)), 0);
}

TEST_F(MessageTest, NeverWritesPastTheStatedBuffer)
{
    twktest::CapturedLog log;
    Net_CMessage message = MessageOfLength(100);
    for (uint32_t size : {0u, 1u, 2u, 50u, 100u, 101u})
    {
        Bytes buffer(size + 16, 0xCD);
        const uint16_t length = message.CreateBinary(buffer.data(), size);
        EXPECT_EQ(length, size > 100 ? 100 : 0) << size;
        for (size_t i = size; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 0xCD) << "byte " << i << " written with a buffer of " << size;
    }
}

TEST_F(MessageTest, CountAndIndexBounds)
{
    twktest::CapturedLog log;
    Net_CMessage message;
    message.SetArgCount(40);
    EXPECT_EQ(message.GetArgCount(), NET_MAX_ARGS);
    EXPECT_EQ(Reports(log, "NET_MAX_ARGS is too small (40:32)", "uiCount < NET_MAX_ARGS"), 1);
    EXPECT_EQ(&message.GetArg(40), &message.GetArg(31));
    EXPECT_EQ(Reports(log, "ERROR: OUT OF ARRAY BOUND !", "0"), 1);

    Net_CMessage full;
    for (int i = 0; i < 32; ++i)
        full.AddInt(i);
    full.AddInt(99);
    EXPECT_EQ(full.GetArgCount(), 32);
    EXPECT_EQ(full.GetArg(31).Get_i32Value(), 31) << "a full message keeps its last argument";
}

TEST_F(MessageTest, HostileFramesFail)
{
    twktest::CapturedLog log;
    const Bytes chat = Frame([] {
        Net_CMessage m;
        m.AddString("Chat");
        m.AddInt(7);
        return m;
    }());
    Bytes thirtyThree;
    PutU16(thirtyThree, static_cast<uint16_t>(2 + 33 * 5));
    for (int i = 0; i < 33; ++i)
    {
        thirtyThree.push_back(2);
        PutU32(thirtyThree, static_cast<uint32_t>(i));
    }
    struct Case
    {
        const char* name;
        Bytes frame;
        uint32_t length; // received length (0: the frame's size)
        int count;       // arguments kept after the failure
    } cases[] = {
        {"length field 100 received as 99", Join({{100, 0}, Bytes(97, 0)}), 0, 0},
        {"ends inside an integer", {10, 0, 1, 2, 0, 'A', 0, 2, 1, 0}, 0, 1},
        {"text without NUL", {8, 0, 1, 3, 0, 'a', 'b', 'c'}, 0, 0},
        {"text length past the end", {7, 0, 1, 9, 0, 'a', 0}, 0, 0},
        {"zero text length", {5, 0, 1, 0, 0}, 0, 0},
        {"block longer than the frame", {9, 0, 7, 9, 0, 0, 0, 'a', 'b'}, 0, 0},
        {"unknown tag", {7, 0, 4, 1, 0, 0, 0}, 0, 0},
        {"reference cut short", {7, 0, 5, 1, 0, 0, 0}, 0, 0},
        {"33 arguments", thirtyThree, 0, 32},
        {"one byte", {1}, 1, 0},
        {"received shorter than stated", chat, 10, 0},
    };
    // Fix the first case's length field to its real size + 1.
    cases[0].frame[0] = 100;
    cases[0].frame.resize(99);
    for (Case& c : cases)
    {
        Net_CMessage message;
        const uint32_t length = c.length ? c.length : static_cast<uint32_t>(c.frame.size());
        EXPECT_EQ(message.ParseBinary(c.frame.data(), length), 0) << c.name;
        EXPECT_EQ(message.GetArgCount(), c.count) << c.name;
    }
    EXPECT_GE(Reports(log, "invalid string", "pcCurrent[uiSize-1]==0"), 1);
    EXPECT_EQ(Reports(log, "Not enought buffer data", "iTotalSize >= iSize"), 1);
}
