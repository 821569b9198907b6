// Parses arbitrary received bytes as a message frame: no read beyond the frame, no slot beyond
// the last; a frame that parses is written again and that frame parses too.
//
// Input layout: [flags] then the frame (bit 0 of flags: accept references).
#include "foundation/cassert.h"
#include "net/net_cmessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x10000)
        return 0;
    CAssert::SetAssertMode(0);
    const bool references = (data[0] & 1) != 0;
    static Net_CMessage message; // reused like the shared receive message
    if (message.ParseBinary(data + 1, static_cast<uint32_t>(size - 1), references) == 0)
        return 0;
    uint8_t buffer[NET_MESSAGE_BUFFER_SIZE];
    const uint16_t length = message.CreateBinary(buffer, sizeof(buffer), false);
    if (length != 0)
    {
        Net_CMessage again;
        if (again.ParseBinary(buffer, length, false) != 1 || again.GetArgCount() != message.GetArgCount())
            std::abort();
    }
    return 0;
}
