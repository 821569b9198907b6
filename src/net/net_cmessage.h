#pragma once
// A network message: up to NET_MAX_ARGS tagged arguments, the first one being by convention the
// message name. Also the argument array of the script events raised on GUI components.
//
// Wire form (little-endian): u16 total length (these two bytes included), then every argument
// as a tag byte and its payload: 0 -> 4 zero bytes, 1 -> u16 n + n bytes of text and NUL,
// 2 -> i32, 3 -> f32, 5 -> 8-byte object reference, 7 -> u32 n + n bytes. Script addresses
// (tag 4) cannot travel. A written frame is at most 2047 bytes.
//
// Object references mean something only inside the process that wrote them: the in-process pair
// keeps them (keepReferences / acceptReferences), every other connection writes 0 and reads a
// null reference.
#include "net/net_cargument.h"

#include <cstdint>

constexpr uint32_t NET_MAX_ARGS = 32;
constexpr uint32_t NET_MSGSIZEMAX = 0x4000;
// Capacity of the write cursor of CreateBinary (a written frame is below it).
constexpr uint32_t NET_MESSAGE_BUFFER_SIZE = 2048;

class Net_CMessage
{
public:
    Net_CMessage() = default;
    ~Net_CMessage() = default;
    Net_CMessage(const Net_CMessage&) = default;
    Net_CMessage& operator=(const Net_CMessage&) = default;

    uint8_t GetArgCount() const { return m_uiArgCount; }
    // A count of NET_MAX_ARGS or more is reported; the count never exceeds NET_MAX_ARGS.
    void SetArgCount(uint32_t count);
    // An index of NET_MAX_ARGS or more is reported and gives the last slot.
    Net_CArgument& GetArg(uint32_t index);
    const Net_CArgument& GetArg(uint32_t index) const;
    Net_CArgument* GetArgs() { return m_aoArgs; }

    // Append one argument (a full message is reported and left unchanged).
    void AddInt(int32_t value);
    void AddFloat(float value);
    void AddString(const char* text);

    // The text of argument 0 when it is a text, else "".
    const char* GetName() const;

    // Writes the frame into buffer (bufferSize bytes; nothing is written past them) and returns
    // its length, or 0 when the message cannot be sent. The first two bytes always receive the
    // returned value (when the buffer holds them).
    uint16_t CreateBinary(uint8_t* buffer, uint32_t bufferSize, bool keepReferences = false) const;
    // Reads a frame of length bytes into the message from slot 0: 1 when the whole frame was
    // read, 0 on failure (the arguments completed before the failing one stay).
    int ParseBinary(const uint8_t* frame, uint32_t length, bool acceptReferences = false);

private:
    bool AddSlot();

    Net_CArgument m_aoArgs[NET_MAX_ARGS];
    uint8_t m_uiArgCount = 0;
};
