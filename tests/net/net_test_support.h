#pragma once
// Shared pieces of the network layer tests: a component and a library recording script events,
// a recording client listener, frame builders.
#include "net/net_cclient.h"
#include "net/net_cmanager.h"
#include "net/net_cmessage.h"
#include "net/net_iscriptcomponent.h"

#include "support/test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nettest
{

// Every network test starts and ends with the foundation's process-start state.
class NetTest : public ::testing::Test
{
protected:
    void SetUp() override { twktest::ResetFoundationState(); }
    void TearDown() override { twktest::ResetFoundationState(); }
};

using Bytes = std::vector<uint8_t>;

// One argument as text: texts as they are, integers "i<n>", floats "f<x>", references "d",
// "d0" for null, blocks "b<size>".
inline std::string DescribeArg(const Net_CArgument& arg)
{
    switch (arg.GetType())
    {
    case szt:
        return arg.GetString();
    case i32t:
        return "i" + std::to_string(arg.Get_i32Value());
    case f32t:
        return "f" + std::to_string(arg.GetFloat());
    case dynamict:
        return arg.GetDynamic() == nullptr ? "d0" : "d";
    case blobt:
        return "b" + std::to_string(arg.GetBlobSize());
    default:
        return "?";
    }
}

inline std::string Describe(uint32_t count, const Net_CArgument* args)
{
    std::string text;
    for (uint32_t i = 0; i < count; ++i)
        text += (i ? "|" : "") + DescribeArg(args[i]);
    return text;
}

struct RecordingComponent : Net_IScriptComponent
{
    std::vector<std::string> events;
    std::vector<void*> references; // argument 1 of each event when it is a reference
    std::function<void(uint32_t, Net_CArgument*)> onEvent;
    void RunNetEvent(uint32_t argCount, Net_CArgument* args) override
    {
        events.push_back(Describe(argCount, args));
        references.push_back(argCount > 1 && args[1].GetType() == dynamict ? args[1].GetDynamic() : nullptr);
        if (onEvent)
            onEvent(argCount, args);
    }
};

struct RecordingLibrary : Net_ILibrary
{
    Net_CClient* current = nullptr;
    std::string host = "10.1.2.3";
    void SetCurrentClient(Net_CClient* client) override { current = client; }
    const char* GetHostAddress() const override { return host.c_str(); }
};

struct RecordingListener : Net_IClientListener
{
    std::vector<std::string> calls;
    int consumeRaw = 0;
    void OnConnected(Net_CClient*) override { calls.push_back("connected"); }
    void OnDisconnected(Net_CClient*, int32_t reason) override { calls.push_back("disconnected " + std::to_string(reason)); }
    int OnRawBytes(Net_CClient*, const uint8_t*, uint32_t count) override
    {
        calls.push_back("raw " + std::to_string(count));
        return consumeRaw;
    }
    void OnMessage(Net_CClient*, Net_CMessage& message) override
    {
        calls.push_back("message " + Describe(message.GetArgCount(), message.GetArgs()));
    }
};

inline Bytes Frame(const Net_CMessage& message, bool keepReferences = false)
{
    uint8_t buffer[NET_MESSAGE_BUFFER_SIZE];
    const uint16_t length = message.CreateBinary(buffer, sizeof(buffer), keepReferences);
    return Bytes(buffer, buffer + length);
}

inline Bytes Named(const char* name, int value)
{
    Net_CMessage message;
    message.AddString(name);
    message.AddInt(value);
    return Frame(message);
}

inline void PutU16(Bytes& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void PutU32(Bytes& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A frame with a 6-byte header (data or file frame).
inline Bytes HeaderFrame(uint16_t tag, const Bytes& payload)
{
    Bytes out;
    PutU16(out, tag);
    PutU32(out, static_cast<uint32_t>(payload.size() + 6));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// A compressed frame of raw bytes; rawLengthOverride replaces the stated raw length.
inline Bytes CompressedFrame(uint16_t tag, const Bytes& raw, int64_t rawLengthOverride = -1)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes z(size);
    compress(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    z.resize(size);
    Bytes out;
    PutU16(out, tag);
    PutU32(out, static_cast<uint32_t>(z.size() + 10));
    PutU32(out, rawLengthOverride >= 0 ? static_cast<uint32_t>(rawLengthOverride) : static_cast<uint32_t>(raw.size()));
    out.insert(out.end(), z.begin(), z.end());
    return out;
}

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Reports "ASSERT ! <message> (<expression>)" in the log.
inline int Reports(const twktest::CapturedLog& log, const std::string& message, const std::string& expression)
{
    const std::string needle = "ASSERT ! " + message + " (" + expression + ")";
    int count = 0;
    for (const std::string& line : log.Lines())
        if (line.find(needle) != std::string::npos)
            ++count;
    return count;
}

} // namespace nettest
