#include "net/net_cmessage.h"

#include "foundation/cassert.h"
#include "foundation/log.h"
#include "foundation/strings.h"
#include "net/net_bytes.h"

#include <cstring>

namespace
{

// Write cursor: every field advances the position; a field is written only when it ends below
// the capacity, so once the buffer would overflow nothing more is written but the position
// keeps counting.
struct SWriteCursor
{
    uint8_t* m_pBuffer;
    uint32_t m_uiCapacity;
    uint64_t m_uiPosition; // 64 bits: the sizes of all arguments added up cannot wrap

    void Put(const void* bytes, uint32_t count)
    {
        const uint64_t start = m_uiPosition;
        m_uiPosition += count;
        if (m_uiPosition < m_uiCapacity && count != 0)
            std::memcpy(m_pBuffer + start, bytes, count);
    }
    void PutU8(uint8_t value) { Put(&value, 1); }
    void PutU16(uint16_t value)
    {
        uint8_t bytes[2];
        Net_PutU16(bytes, value);
        Put(bytes, 2);
    }
    void PutU32(uint32_t value)
    {
        uint8_t bytes[4];
        Net_PutU32(bytes, value);
        Put(bytes, 4);
    }
    void PutU64(uint64_t value)
    {
        PutU32(static_cast<uint32_t>(value));
        PutU32(static_cast<uint32_t>(value >> 32));
    }
    bool IsFull() const { return m_uiPosition >= m_uiCapacity; }
};

void StoreLength(uint8_t* buffer, uint32_t bufferSize, uint16_t value)
{
    if (bufferSize >= 2)
        Net_PutU16(buffer, value);
}

} // namespace

void Net_CMessage::SetArgCount(uint32_t count)
{
    TWK_ASSERT_AS(2, count < NET_MAX_ARGS, "uiCount < NET_MAX_ARGS",
                  String_Format("NET_MAX_ARGS is too small (%d:%d)", static_cast<int>(count),
                                static_cast<int>(NET_MAX_ARGS)));
    m_uiArgCount = static_cast<uint8_t>(count > NET_MAX_ARGS ? NET_MAX_ARGS : count);
}

Net_CArgument& Net_CMessage::GetArg(uint32_t index)
{
    if (index >= NET_MAX_ARGS)
    {
        TWK_ASSERT_AS(2, false, "0", "ERROR: OUT OF ARRAY BOUND !");
        index = NET_MAX_ARGS - 1;
    }
    return m_aoArgs[index];
}

const Net_CArgument& Net_CMessage::GetArg(uint32_t index) const
{
    return const_cast<Net_CMessage*>(this)->GetArg(index);
}

bool Net_CMessage::AddSlot()
{
    const uint32_t count = m_uiArgCount;
    SetArgCount(count + 1);
    // A full message keeps its arguments: the new value has no slot.
    return count < NET_MAX_ARGS;
}

void Net_CMessage::AddInt(int32_t value)
{
    if (AddSlot())
        m_aoArgs[m_uiArgCount - 1].SetInt(value);
}

void Net_CMessage::AddFloat(float value)
{
    if (AddSlot())
        m_aoArgs[m_uiArgCount - 1].SetFloat(value);
}

void Net_CMessage::AddString(const char* text)
{
    if (AddSlot())
        m_aoArgs[m_uiArgCount - 1].SetString(text);
}

const char* Net_CMessage::GetName() const
{
    if (m_uiArgCount == 0 || m_aoArgs[0].GetType() != szt)
        return "";
    return m_aoArgs[0].GetString();
}

uint16_t Net_CMessage::CreateBinary(uint8_t* buffer, uint32_t bufferSize, bool keepReferences) const
{
    if (buffer == nullptr)
        bufferSize = 0;
    StoreLength(buffer, bufferSize, 0);
    if (bufferSize < 2)
        return 0;
    // The cursor never writes past the caller's buffer, whatever its stated size.
    SWriteCursor cursor{buffer, bufferSize < NET_MESSAGE_BUFFER_SIZE ? bufferSize : NET_MESSAGE_BUFFER_SIZE, 2};
    TWK_ASSERT_AS(2, m_uiArgCount < NET_MAX_ARGS, "m_uiArgCount < NET_MAX_ARGS",
                  "This message have way too much arguments!!!!");

    for (uint32_t i = 0; i < m_uiArgCount; ++i)
    {
        const Net_CArgument& argument = m_aoArgs[i];
        const uint8_t tag = static_cast<uint8_t>(argument.GetType());
        if (tag == pointert || tag == 6 || tag > blobt)
        {
            StoreLength(buffer, bufferSize, 0);
            return 0;
        }
        cursor.PutU8(tag);
        switch (tag)
        {
        case eNoType:
            cursor.PutU32(0);
            break;
        case szt:
        {
            const char* text = argument.GetString();
            uint32_t length = static_cast<uint32_t>(std::strlen(text)) + 1;
            TWK_ASSERT_AS(2, length <= 0xFFFF, "uiTempLength <= ui16xMax",
                          "Net_CMessage::CreateBinary: uiTempLength is too big to fit in 16 bits");
            // The whole text counts towards the frame's size, so a text beyond 16 bits is refused
            // below instead of being sent cut, without its terminator.
            cursor.PutU16(static_cast<uint16_t>(length));
            cursor.Put(text, length);
            break;
        }
        case i32t:
            cursor.PutU32(static_cast<uint32_t>(argument.Get_i32Value()));
            break;
        case f32t:
        {
            const float value = argument.GetFloat();
            uint32_t bits;
            std::memcpy(&bits, &value, 4);
            cursor.PutU32(bits);
            break;
        }
        case dynamict:
            cursor.PutU64(keepReferences ? reinterpret_cast<uintptr_t>(argument.GetDynamic()) : 0);
            break;
        case blobt:
        {
            const uint32_t size = argument.GetBlobSize();
            cursor.PutU32(size);
            cursor.Put(argument.GetBlobData(), size);
            break;
        }
        default:
            break;
        }
    }

    TWK_ASSERT_AS(2, cursor.m_uiPosition <= 0xFFFF, "oBuffer.m_iBufferLength <= ui16xMax",
                  "oBuffer.m_iBufferLength > ui16xMax : everything can happen :'(");
    TWK_ASSERT_AS(2, !cursor.IsFull(), "!oBuffer.IsFull()", "Buffer is full, there may be errors !");
    const uint64_t length = cursor.m_uiPosition; // never cut to 16 bits: a frame that big is refused
    if (length >= NET_MSGSIZEMAX || length >= cursor.m_uiCapacity)
    {
        TWK_ASSERT_AS(2, false, "((uiLength < NET_MSGSIZEMAX) && (uiLength < _uiSize))",
                      String_Printf("FUCK!!! The message is way too big!!!! (%s)\n", GetName()));
        TWK_LOG(std::string("Message is too long, won't be sent : ") + GetName());
        StoreLength(buffer, bufferSize, 0);
        return 0;
    }
    StoreLength(buffer, bufferSize, static_cast<uint16_t>(length));
    return static_cast<uint16_t>(length);
}

int Net_CMessage::ParseBinary(const uint8_t* frame, uint32_t length, bool acceptReferences)
{
    m_uiArgCount = 0;
    if (frame == nullptr || length < 2 || Net_GetU16(frame) != length)
        return 0;
    const uint8_t* current = frame + 2;
    uint32_t remaining = length - 2;
    while (remaining > 0)
    {
        if (m_uiArgCount >= NET_MAX_ARGS)
        {
            TWK_ASSERT_AS(2, false, "m_uiArgCount < NET_MAX_ARGS", "This message have way too much arguments!!!!");
            return 0;
        }
        Net_CArgument& slot = m_aoArgs[m_uiArgCount];
        slot.Clear();
        const uint8_t tag = *current++;
        --remaining;
        switch (tag)
        {
        case eNoType:
            if (remaining < 4)
                return 0;
            slot.SetInt(0);
            current += 4;
            remaining -= 4;
            break;
        case szt:
        {
            if (remaining < 2)
                return 0;
            const uint32_t size = Net_GetU16(current);
            if (remaining - 2 < size)
                return 0;
            if (size == 0 || current[2 + size - 1] != 0)
            {
                TWK_ASSERT_AS(2, false, "pcCurrent[uiSize-1]==0", "invalid string");
                return 0;
            }
            slot.SetString(reinterpret_cast<const char*>(current + 2));
            current += 2 + size;
            remaining -= 2 + size;
            break;
        }
        case i32t:
        case f32t:
        {
            if (remaining < 4)
                return 0;
            const uint32_t bits = Net_GetU32(current);
            if (tag == i32t)
                slot.SetInt(static_cast<int32_t>(bits));
            else
            {
                float value;
                std::memcpy(&value, &bits, 4);
                slot.SetFloat(value);
            }
            current += 4;
            remaining -= 4;
            break;
        }
        case dynamict:
        {
            if (remaining < 8)
                return 0;
            const uint64_t reference = static_cast<uint64_t>(Net_GetU32(current)) |
                                       (static_cast<uint64_t>(Net_GetU32(current + 4)) << 32);
            slot.SetDynamic(acceptReferences ? reinterpret_cast<void*>(static_cast<uintptr_t>(reference)) : nullptr);
            current += 8;
            remaining -= 8;
            break;
        }
        case blobt:
        {
            if (remaining < 4)
                return 0;
            const uint32_t size = Net_GetU32(current);
            if (remaining - 4 < size)
            {
                TWK_ASSERT_AS(2, false, "iTotalSize >= iSize", "Not enought buffer data");
                return 0;
            }
            slot.SetBlob(current + 4, static_cast<int32_t>(size));
            current += 4 + size;
            remaining -= 4 + size;
            break;
        }
        default:
            return 0;
        }
        ++m_uiArgCount;
    }
    return 1;
}
