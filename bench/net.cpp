// Network layer costs: messages per second through the in-process pair (write, hand-over at the
// manager update, framing, parse, script event), and the framing receive loop in MB/s beside a
// plain copy of the same bytes.
#include "net/net_cclient.h"
#include "net/net_cclientlist.h"
#include "net/net_cmanager.h"
#include "net/net_cmessage.h"
#include "net/net_ctcplocalclient.h"
#include "net/net_ctcplocalserver.h"
#include "net/net_iscriptcomponent.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
struct CountingComponent : Net_IScriptComponent
{
    int64_t events = 0;
    void RunNetEvent(uint32_t, Net_CArgument*) override { ++events; }
};

struct Library : Net_ILibrary
{
    void SetCurrentClient(Net_CClient*) override {}
    const char* GetHostAddress() const override { return "127.0.0.1"; }
};

Net_CMessage ChatMessage()
{
    Net_CMessage message;
    message.AddString("Chat");
    message.AddInt(7);
    message.AddFloat(1.5f);
    message.AddString("a line of chat text of ordinary length");
    return message;
}

// A stream of message frames of about the given size.
std::vector<uint8_t> MessageStream(size_t bytes)
{
    uint8_t frame[NET_MESSAGE_BUFFER_SIZE];
    const uint16_t length = ChatMessage().CreateBinary(frame, sizeof(frame));
    std::vector<uint8_t> stream;
    while (stream.size() + length <= bytes)
        stream.insert(stream.end(), frame, frame + length);
    return stream;
}
} // namespace

static void BM_LocalPairMessages(benchmark::State& state)
{
    const int batch = static_cast<int>(state.range(0));
    Net_CManager manager;
    CountingComponent serverSide, clientSide;
    Library library;
    Net_CTCPLocalServer server(&manager, &library, &serverSide);
    auto* client = new Net_CTCPLocalClient(&manager, &library, &clientSide, nullptr);
    client->Connect("", 17851);
    const Net_CMessage message = ChatMessage();
    for (auto _ : state)
    {
        for (int i = 0; i < batch; ++i)
            client->SendMessage(message);
        manager.Update();
    }
    state.SetItemsProcessed(serverSide.events - 1);
    delete client;
}
BENCHMARK(BM_LocalPairMessages)->Arg(1)->Arg(64);

static void BM_FramingReceive(benchmark::State& state)
{
    const std::vector<uint8_t> stream = MessageStream(static_cast<size_t>(state.range(0)));
    Net_CManager manager;
    CountingComponent component;
    Library library;
    Net_CClient client(&manager, &library, &component);
    for (auto _ : state)
        client.ReceiveLoop(stream.data(), static_cast<uint32_t>(stream.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(stream.size()));
}
BENCHMARK(BM_FramingReceive)->Arg(4096)->Arg(256 * 1024);

static void BM_FramingDataFrames(benchmark::State& state)
{
    // Raw data frames: the framing's best case, one copy of the payload (a frame that arrives
    // whole goes straight to the received data).
    const size_t payload = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> frame(payload + NET_TCP_HEADER_SIZE, 0x5A);
    const uint32_t total = static_cast<uint32_t>(frame.size());
    frame[0] = 0xFE, frame[1] = 0xFF;
    std::memcpy(frame.data() + 2, &total, 4);
    Net_CManager manager;
    Net_CClient client(&manager, nullptr, nullptr);
    for (auto _ : state)
        client.ReceiveLoop(frame.data(), total);
    // The payload must have arrived whole.
    const uint8_t* received = client.GetReceivedData();
    if (client.GetReceivedDataSize() != payload || received == nullptr ||
        std::memcmp(received, frame.data() + NET_TCP_HEADER_SIZE, payload) != 0)
        return state.SkipWithError("the payload did not arrive whole");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * total);
}
BENCHMARK(BM_FramingDataFrames)->Arg(256 * 1024);

static void BM_MemcpySameBytes(benchmark::State& state)
{
    const std::vector<uint8_t> source(static_cast<size_t>(state.range(0)), 0x5A);
    std::vector<uint8_t> target(source.size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_MemcpySameBytes)->Arg(4096)->Arg(256 * 1024);
