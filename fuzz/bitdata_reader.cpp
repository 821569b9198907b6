// Reads arbitrary received bytes with arbitrary formats: no read or write may leave the buffer.
//
// Input layout: [types n (1..16)] [flags] n x [sign, entire, decimal] (signed bytes, invalid
// formats included), [number of operations] operations x [data type (signed), kind], then the packet.
#include "foundation/bitdata.h"
#include "foundation/cassert.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CAssert::s_iMaxReports = 1; // every report path runs once, the log stays small
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    size_t pos = 0;
    auto next = [&]() -> uint8_t { return pos < size ? data[pos++] : 0; };

    const int32_t types = 1 + next() % 16;
    const uint8_t flags = next();
    // Half the runs with the checks evaluated and reported, half with them switched off: the
    // bounds must hold either way.
    CAssert::SetAssertMode((flags & 1) ? 1 : 0);

    BitData reader(types, 0);
    BitData writer(types, 4 * (flags >> 4)); // 0..60 bytes
    for (int32_t t = 0; t < types; ++t)
    {
        const int8_t sign = static_cast<int8_t>(next());
        const int8_t entire = static_cast<int8_t>(next());
        const int8_t decimal = static_cast<int8_t>(next());
        reader.SetDataType(t, sign, entire, decimal);
        writer.SetDataType(t, sign, entire, decimal);
    }
    const int operations = next();
    std::vector<uint8_t> ops;
    for (int i = 0; i < operations * 2; ++i)
        ops.push_back(next());

    const uint8_t* packet = data + pos;
    const int32_t packetSize = static_cast<int32_t>(size - pos);
    reader.SetBuffer(packetSize > 0 ? packet : nullptr, packetSize);
    reader.Rewind();
    writer.Clear();
    for (size_t i = 0; i + 1 < ops.size(); i += 2)
    {
        const int32_t type = static_cast<int8_t>(ops[i]) % (types + 2); // some out of range
        const uint8_t kind = ops[i + 1];
        if (kind & 1)
        {
            const float value = reader.ReadFloat(type);
            if (kind & 2)
                writer.WriteFloat(value, type);
        }
        else
        {
            const int32_t value = reader.ReadInt(type);
            if (kind & 2)
                writer.WriteInt(value, type);
        }
        if ((kind & 0xF0) == 0xF0)
            reader.Rewind();
    }
    // Reading the whole written buffer back must stay inside it too.
    if (writer.GetBufferSize() > 0)
    {
        reader.SetBuffer(writer.GetBuffer(), writer.GetBufferSize());
        reader.Rewind();
        for (int32_t t = 0; t < types && !reader.HasReadError(); ++t)
            reader.ReadInt(t);
    }
    CAssert::SetAssertMode(1);
    return 0;
}
