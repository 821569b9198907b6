// Feeds arbitrary received bytes into a client's framing, cut into receives of chosen sizes:
// every frame kind, lengths, compressed runs and packets, file frames. The loop must end, stay
// within its buffers and bounds, and write received files only inside the receive folder.
//
// Input layout: [n] n x [receive size], then the stream (the last receive takes the rest).
#include "foundation/cassert.h"
#include "net/net_cclient.h"
#include "net/net_cmanager.h"

#include <cstddef>
#include <cstdio>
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

// A private folder holding only the folder for received files, both removed at exit (plain
// arrays: they outlive the exit handler).
char g_szBaseFolder[] = "/tmp/twk_fuzz_net_XXXXXX";
char g_szReceiveFolder[sizeof(g_szBaseFolder) + 8];

void RemoveBaseFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(g_szBaseFolder, ignored);
}

const char* ReceiveFolder()
{
    static const bool made = [] {
        if (mkdtemp(g_szBaseFolder) == nullptr)
            std::abort();
        std::snprintf(g_szReceiveFolder, sizeof(g_szReceiveFolder), "%s/receive", g_szBaseFolder);
        if (!std::filesystem::create_directory(g_szReceiveFolder))
            std::abort();
        std::atexit(RemoveBaseFolder);
        return true;
    }();
    (void)made;
    return g_szReceiveFolder;
}

// Received files land in the receive folder and nowhere else: its parent holds nothing more and
// it holds no folder. What was received is removed for the next input.
void CheckAndEmptyReceiveFolder()
{
    size_t besideIt = 0;
    for (const auto& entry : std::filesystem::directory_iterator(g_szBaseFolder))
        besideIt += entry.path() != g_szReceiveFolder;
    if (besideIt != 0)
        std::abort();
    for (const auto& entry : std::filesystem::directory_iterator(g_szReceiveFolder))
    {
        if (entry.is_directory())
            std::abort();
        std::filesystem::remove(entry.path());
    }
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
    CheckAndEmptyReceiveFolder();
    return 0;
}
