// Feeds arbitrary received bytes into a client's framing, cut into receives of chosen sizes:
// every frame kind, lengths, compressed runs and packets, file frames. The loop must end, stay
// within its buffers and bounds, and write received files only inside the receive folder.
//
// Input layout: [n] n x [receive size], then the stream (the last receive takes the rest).
#include "foundation/cassert.h"
#include "net/net_cclient.h"
#include "net/net_cmanager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
struct Packets : Net_IPacketListener
{
    void OnPacket(const uint8_t* bytes, uint32_t count) override
    {
        volatile uint8_t sink = 0;
        for (uint32_t i = 0; i < count; i += 97)
            sink = sink ^ bytes[i];
    }
};

// A private folder for received files, removed at exit (a plain array: it outlives the exit
// handler).
char g_szReceiveFolder[] = "/tmp/twk_fuzz_net_XXXXXX";

void RemoveReceiveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_szReceiveFolder, ignored);
}

const char* ReceiveFolder()
{
    static const bool made = [] {
        if (mkdtemp(g_szReceiveFolder) == nullptr)
            std::abort();
        std::atexit(RemoveReceiveFolder);
        return true;
    }();
    (void)made;
    return g_szReceiveFolder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CAssert::SetAssertMode(0);
    Net_CClient::SetReceiveFolder(ReceiveFolder());
    static Net_CManager manager;
    static Packets packets;
    Net_CClient client(&manager, nullptr, nullptr);
    client.SetPacketListener(&packets);

    size_t pos = 0;
    const size_t cuts = size > 0 ? data[pos++] % 8 : 0;
    size_t sizes[8];
    for (size_t i = 0; i < cuts; ++i)
        sizes[i] = pos < size ? data[pos++] : 0;
    for (size_t i = 0; i <= cuts && pos < size; ++i)
    {
        const size_t count = i < cuts ? std::min(sizes[i] + 1, size - pos) : size - pos;
        client.ReceiveLoop(data + pos, static_cast<uint32_t>(count));
        pos += count;
        if (client.GetIncomingLength() >= NET_TCP_BUFFER_MAX_SIZE)
            std::abort();
    }
    return 0;
}
