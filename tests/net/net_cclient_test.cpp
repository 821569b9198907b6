#include "net/net_cclient.h"
#include "net/net_cclientlist.h"

#include "foundation/chk_csave.h"
#include "foundation/folder_provider.h"
#include "foundation/mem_callocator.h"
#include "net_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace nettest;

namespace
{
// A client of a remote peer as far as the framing goes: references do not travel.
class FramingTest : public NetTest
{
protected:
    void SetUp() override
    {
        NetTest::SetUp();
        m_poClient = new Net_CClient(&m_oManager, &m_oLibrary, &m_oComponent);
    }
    void TearDown() override
    {
        delete m_poClient;
        Net_CClient::SetReceiveFolder("");
        NetTest::TearDown();
    }
    void Feed(const Bytes& bytes) { m_poClient->ReceiveLoop(bytes.data(), static_cast<uint32_t>(bytes.size())); }

    Net_CManager m_oManager;
    RecordingLibrary m_oLibrary;
    RecordingComponent m_oComponent;
    Net_CClient* m_poClient = nullptr;
};

struct RecordingPackets : Net_IPacketListener
{
    std::vector<std::string> packets;
    void OnPacket(const uint8_t* bytes, uint32_t count) override
    {
        packets.emplace_back(reinterpret_cast<const char*>(bytes), count);
    }
};

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// The payload of a file frame: the chunk file a sender builds (a null destination: its chunk
// has no name at all).
Bytes FileImage(const char* destination, const std::string& content, uint32_t statedSize)
{
    Mem_CAllocator allocator("test");
    Chk_CSave save(&allocator);
    EXPECT_EQ(save.vOpenFile("file_net_send.tmp", true, true), 0);
    save.vOpenChunk(1, "source.bin");
    save.vOpenChunk(2, destination);
    save.vWrite(&statedSize, 4);
    save.vWrite(content.data(), static_cast<uint32_t>(content.size()));
    save.vCloseChunk(2);
    save.vCloseChunk(1);
    save.vCompress();
    Bytes image(save.pGetMemory(), save.pGetMemory() + save.uiGetSize());
    save.vCloseFile();
    return image;
}

// A message frame of exactly `length` bytes (one block argument).
Bytes MessageFrameOfLength(uint32_t length)
{
    Bytes out;
    PutU16(out, static_cast<uint16_t>(length));
    out.push_back(7);
    PutU32(out, length - 7);
    out.resize(length, 'k');
    return out;
}
} // namespace

TEST_F(FramingTest, FramesOfEveryKind)
{
    RecordingPackets packets;
    const Bytes m1 = Named("One", 1), m2 = Named("Two", 2);
    struct Case
    {
        const char* name;
        std::vector<Bytes> receives;
        bool withPacketListener;
        std::vector<std::string> events;
        std::string data;
        std::vector<std::string> packets;
    } cases[] = {
        {"two messages in one receive", {Join({m1, m2})}, false, {"One|i1", "Two|i2"}, "", {}},
        {"a message split over two receives",
         {Bytes(m1.begin(), m1.begin() + 5), Bytes(m1.begin() + 5, m1.end())},
         false,
         {"One|i1"},
         "",
         {}},
        {"a header split after one byte", {Bytes(m1.begin(), m1.begin() + 1), Bytes(m1.begin() + 1, m1.end())}, false,
         {"One|i1"}, "", {}},
        {"data frame then message", {Join({HeaderFrame(NET_TCP_DATA_HEADER, Text("payload")), m1})}, false,
         {"One|i1"}, "payload", {}},
        {"data frame split inside its header",
         {Bytes{0xFE, 0xFF, 10}, Join({Bytes{0, 0, 0}, Text("four"), m2})},
         false,
         {"Two|i2"},
         "four",
         {}},
        {"empty data frame", {HeaderFrame(NET_TCP_DATA_HEADER, {})}, false, {}, "", {}},
        {"two whole data frames in one receive: the last stays",
         {Join({HeaderFrame(NET_TCP_DATA_HEADER, Text("first")), HeaderFrame(NET_TCP_DATA_HEADER, Text("second"))})},
         false, {}, "second", {}},
        {"a whole data frame, then one split over two receives",
         {Join({HeaderFrame(NET_TCP_DATA_HEADER, Text("whole")), Bytes{0xFE, 0xFF, 10, 0}}), Join({Bytes{0, 0}, Text("rest")})},
         false, {}, "rest", {}},
        {"a data frame behind a split message",
         {Bytes(m1.begin(), m1.begin() + 5), Join({Bytes(m1.begin() + 5, m1.end()), HeaderFrame(NET_TCP_DATA_HEADER, Text("late"))})},
         false, {"One|i1"}, "late", {}},
        {"compressed run of two messages", {Join({CompressedFrame(NET_TCP_COMPRESSION_HEADER, Join({m1, m2})), m1})},
         false, {"One|i1", "Two|i2", "One|i1"}, "", {}},
        {"compressed packet to the listener", {Join({CompressedFrame(NET_TCP_COMPRESSION_PACKET, Text("bits")), m2})},
         true, {"Two|i2"}, "", {"bits"}},
        {"compressed packet without listener", {Join({CompressedFrame(NET_TCP_COMPRESSION_PACKET, Text("bits")), m2})},
         false, {"Two|i2"}, "", {}},
        {"message frame of 0x4000 bytes", {MessageFrameOfLength(0x4000)}, false, {"b16377"}, "", {}},
    };
    for (Case& c : cases)
    {
        m_oComponent.events.clear();
        packets.packets.clear();
        m_poClient->FreeReceivedData();
        m_poClient->SetPacketListener(c.withPacketListener ? &packets : nullptr);
        for (const Bytes& receive : c.receives)
            Feed(receive);
        EXPECT_EQ(m_oComponent.events, c.events) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(m_poClient->GetReceivedData() ? m_poClient->GetReceivedData()
                                                                                          : reinterpret_cast<const uint8_t*>("")),
                              m_poClient->GetReceivedDataSize()),
                  c.data)
            << c.name;
        EXPECT_EQ(packets.packets, c.packets) << c.name;
        EXPECT_EQ(m_poClient->GetIncomingLength(), 0u) << c.name;
        EXPECT_EQ(m_oLibrary.current, c.events.empty() ? m_oLibrary.current : m_poClient) << c.name;
    }
}

TEST_F(FramingTest, FramingErrorsDropTheBufferAndResynchronise)
{
    twktest::CapturedLog log;
    const Bytes m1 = Named("One", 1);
    Bytes bomb = CompressedFrame(NET_TCP_COMPRESSION_HEADER, Bytes(64, 0), NET_TCP_BUFFER_MAX_SIZE);
    struct Case
    {
        const char* name;
        Bytes bytes;
        const char* line;
    } cases[] = {
        {"zero length", Join({Bytes{0, 0}, m1}), "Got a 0-length message : resetting buffer"},
        {"0x4001", Join({Bytes{0x01, 0x40, 0, 0}, m1}), "Message too long : resetting buffer"},
        {"unparsable message", Join({Bytes{5, 0, 9, 0, 0}, m1}), "Wrong Message Format : resetting buffer"},
        {"one-byte message frame", Join({Bytes{1, 0}, m1}), "Wrong Message Format : resetting buffer"},
        {"data frame shorter than its header", Join({Bytes{0xFE, 0xFF, 5, 0, 0, 0}, m1}),
         "Wrong frame length : resetting buffer"},
        {"zero-length data frame", Join({Bytes{0xFE, 0xFF, 0, 0, 0, 0}, m1}), "Wrong frame length : resetting buffer"},
        {"compressed frame shorter than its header", Join({Bytes{0xFF, 0xFF, 9, 0, 0, 0, 0, 0, 0, 0}, m1}),
         "Wrong frame length : resetting buffer"},
        {"frame too long to ever complete", Join({Bytes{0xEE, 0xEE, 0, 0, 0xC8, 0}, m1}),
         "Wrong frame length : resetting buffer"},
    };
    for (const Case& c : cases)
    {
        m_oComponent.events.clear();
        Feed(c.bytes);
        EXPECT_TRUE(m_oComponent.events.empty()) << c.name;
        EXPECT_EQ(m_poClient->GetIncomingLength(), 0u) << c.name;
        EXPECT_TRUE(log.Contains(c.line)) << c.name;
        Feed(m1);
        EXPECT_EQ(m_oComponent.events, std::vector<std::string>{"One|i1"}) << c.name << ": resynchronised";
    }
    EXPECT_TRUE(log.Contains("Message length : 16385"));
}

TEST_F(FramingTest, CompressedFramesAreBounded)
{
    twktest::CapturedLog log;
    const Bytes m1 = Named("One", 1), m2 = Named("Two", 2);
    struct Case
    {
        const char* name;
        Bytes bytes;
        std::vector<std::string> events;
    } cases[] = {
        // The stated size would make the buffer reach its bound: refused before inflating.
        {"declared size at the bound", Join({CompressedFrame(NET_TCP_COMPRESSION_HEADER, Bytes(64, 0), NET_TCP_BUFFER_MAX_SIZE), m1}),
         {"One|i1"}},
        {"stated size not matching", Join({CompressedFrame(NET_TCP_COMPRESSION_HEADER, Join({m1, m1}), 3), m2}),
         {"Two|i2"}},
        // A run holding another run: the inner one is dropped, the rest of the outer run is read.
        {"nested run", Join({CompressedFrame(NET_TCP_COMPRESSION_HEADER, Join({CompressedFrame(NET_TCP_COMPRESSION_HEADER, m1), m2})), m1}),
         {"Two|i2", "One|i1"}},
        {"corrupt stream", Join({CompressedFrame(NET_TCP_COMPRESSION_PACKET, Bytes(100, 1), 100), m2}), {"Two|i2"}},
    };
    // Corrupt the last case's zlib stream.
    Bytes& corrupt = cases[3].bytes;
    std::memset(corrupt.data() + 10, 0x55, 4);
    for (const Case& c : cases)
    {
        m_oComponent.events.clear();
        Feed(c.bytes);
        EXPECT_EQ(m_oComponent.events, c.events) << c.name;
        EXPECT_EQ(m_poClient->GetIncomingLength(), 0u) << c.name;
        EXPECT_LE(m_poClient->GetIncomingCapacity(), 4096u) << c.name;
    }
    EXPECT_TRUE(log.Contains("Error uncompressing datas : skip message"));
}

TEST_F(FramingTest, TooLargeReceiveDropsOnlyTheNewBytes)
{
    twktest::CapturedLog log;
    const Bytes m1 = Named("One", 1);
    Feed(Bytes(m1.begin(), m1.begin() + 4));
    Bytes huge(NET_TCP_BUFFER_MAX_SIZE - 4, 0);
    Feed(huge);
    EXPECT_TRUE(log.Contains("Receive too large buffer (4+13107196) : skip datas"));
    EXPECT_EQ(m_poClient->GetIncomingLength(), 4u);
    Feed(Bytes(m1.begin() + 4, m1.end()));
    EXPECT_EQ(m_oComponent.events, std::vector<std::string>{"One|i1"});
}

TEST_F(FramingTest, ReferencesFromARemotePeerArriveNull)
{
    int object = 0;
    Net_CMessage message;
    message.AddString("Ref");
    message.SetArgCount(2);
    message.GetArg(1).SetDynamic(&object);
    Feed(Frame(message, true));
    EXPECT_EQ(m_oComponent.events, std::vector<std::string>{"Ref|d0"});
}

TEST_F(FramingTest, ListenerHooksAndNoComponent)
{
    twktest::CapturedLog log;
    RecordingListener listener;
    m_poClient->SetListener(&listener);
    listener.consumeRaw = 1;
    Feed(Named("Raw", 1));
    EXPECT_TRUE(m_oComponent.events.empty());
    listener.consumeRaw = 0;
    m_poClient->SetComponent(nullptr);
    Feed(Named("Quiet", 2));
    EXPECT_TRUE(m_oComponent.events.empty()) << "no component, no script event";
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"raw 14", "raw 16", "message Quiet|i2"}));
    EXPECT_EQ(Reports(log, "no component", "m_poComponent != NULL"), 1);
}

TEST_F(FramingTest, ScriptEvents)
{
    RecordingListener listener;
    m_poClient->SetListener(&listener);
    m_poClient->CallScriptConnect();
    m_poClient->CallScriptProgress(0.5f);
    m_poClient->CallScriptDisconnect(9);
    m_poClient->CallScriptDisconnect(3);
    EXPECT_EQ(m_oComponent.events, (std::vector<std::string>{"Connect|d|10.1.2.3", "Progress|Database reception...|f0.500000",
                                                              "Disconnect|d|i1", "Disconnect|d|i0"}));
    EXPECT_EQ(m_oComponent.references[0], m_poClient);
    EXPECT_EQ(m_oLibrary.current, m_poClient);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"connected", "disconnected 9", "disconnected 3"}));
    EXPECT_EQ(m_oManager.GetDestroyList()->GetCount(), 1);
    m_oManager.Update();
    m_poClient = nullptr; // deleted by the update
}

TEST_F(FramingTest, ConnectResult)
{
    twktest::CapturedLog log;
    m_poClient->OnConnectResult(0);
    EXPECT_TRUE(m_poClient->IsConnected());
    EXPECT_EQ(m_oComponent.events, std::vector<std::string>{"Connect|d|10.1.2.3"});
    m_poClient->OnConnectResult(2);
    EXPECT_TRUE(log.Contains("Failed Connected error 2"));
}

TEST_F(FramingTest, SendingAppendsFrames)
{
    EXPECT_EQ(m_poClient->AppendToBuffer(nullptr, 5, true), 0u);
    EXPECT_EQ(m_poClient->AppendToBuffer("x", 0, true), 0u);
    Net_CMessage message;
    message.AddString("Chat");
    message.AddInt(7);
    m_poClient->SendMessage(message);
    EXPECT_EQ(m_poClient->GetOutgoingLength(), 15u);
    EXPECT_EQ(m_poClient->SendData("abc", 3, true), 24u);
    Net_CMessage refused;
    refused.SetArgCount(1);
    refused.GetArg(0).SetPointer(1, 1);
    m_poClient->SendMessage(refused);
    EXPECT_EQ(m_poClient->GetOutgoingLength(), 24u) << "a message that cannot be written sends nothing";
    const Bytes big(5000, 'b');
    EXPECT_EQ(m_poClient->SendData(big.data(), 5000, true), 24u + 5006u) << "buffer grows by doubling";
}

TEST_F(FramingTest, FileFramesAreSavedInsideTheReceiveFolder)
{
    twktest::CapturedLog log;
    twktest::TempDir dir;
    Net_CClient::SetReceiveFolder(dir.Path());
    const Bytes m1 = Named("One", 1);
    struct Case
    {
        const char* name;
        std::string destination;
        std::string content;
        uint32_t statedSize;
        bool saved;
        std::string expected;
    } cases[] = {
        {"plain name", "stage.cds", "stage bytes", 11, true, "stage bytes"},
        {"extension in another case", "Career.WDB", "db", 2, true, "db"},
        // A lying size gets no more than the chunk holds (its zero padding included).
        {"stated size beyond the chunk", "short.xml", "abc", 1000, true, std::string("abc\0", 4)},
        {"sub-folder", "sub\\inner.xml", "inner", 5, false, ""},
        {"parent step", "..\\escape.xml", "x", 1, false, ""},
        {"absolute", "/tmp/abs.xml", "x", 1, false, ""},
        {"drive", "C:\\x.xml", "x", 1, false, ""},
        {"control character", "a\nb.xml", "x", 1, false, ""},
        {"program file", "TWK.wxe", "x", 1, false, ""},
        {"no extension", "README", "x", 1, false, ""},
    };
    twktest::WriteFile(dir.File("placeholder"), "");
    std::filesystem::create_directory(dir.File("sub"));
    for (const Case& c : cases)
    {
        m_oComponent.events.clear();
        Feed(Join({HeaderFrame(NET_TCP_FILE_HEADER, FileImage(c.destination.c_str(), c.content, c.statedSize)), m1}));
        EXPECT_EQ(m_oComponent.events, std::vector<std::string>{"One|i1"}) << c.name;
        std::string path;
        if (c.saved)
        {
            ASSERT_TRUE(Net_CClient::MakeReceivePath(c.destination, path)) << c.name;
            EXPECT_EQ(twktest::ReadFile(path), c.expected) << c.name;
            EXPECT_TRUE(log.Contains("save file " + c.destination)) << c.name;
        }
        else
        {
            std::string shown = c.destination;
            for (char& ch : shown)
                ch = static_cast<unsigned char>(ch) < 0x20 ? '?' : ch;
            EXPECT_TRUE(log.Contains("could not save file " + shown)) << c.name;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/../escape.xml"));
    EXPECT_FALSE(std::filesystem::exists(dir.File("sub/inner.xml")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("TWK.wxe")));
}

TEST_F(FramingTest, AFileFrameWithoutADestinationNameIsRefused)
{
    twktest::CapturedLog log;
    twktest::TempDir dir;
    Net_CClient::SetReceiveFolder(dir.Path());
    m_oComponent.events.clear();
    Feed(Join({HeaderFrame(NET_TCP_FILE_HEADER, FileImage(nullptr, "x", 1)), Named("One", 1)}));
    EXPECT_EQ(m_oComponent.events, std::vector<std::string>{"One|i1"});
    EXPECT_TRUE(log.Contains("could not save file "));
    EXPECT_EQ(0, std::distance(std::filesystem::directory_iterator(dir.Path()), {}));
}

TEST_F(FramingTest, AReceivedFileIsReportedSavedOnlyOnceItsBytesAreWritten)
{
    twktest::CapturedLog log;
    twktest::TempDir dir;
    Net_CClient::SetReceiveFolder(dir.Path());
    // The destination name leads to a device that refuses every write: the bytes must land in a
    // file of the receive folder, not be lost behind a "save file" report.
    std::filesystem::create_symlink("/dev/full", dir.File("full.xml"));
    Feed(HeaderFrame(NET_TCP_FILE_HEADER, FileImage("full.xml", "payload", 7)));
    ASSERT_FALSE(std::filesystem::is_symlink(dir.File("full.xml")));
    EXPECT_EQ(twktest::ReadFile(dir.File("full.xml")), "payload");
    EXPECT_TRUE(log.Contains("save file full.xml"));
    // Nothing is left behind in the folder but the file itself.
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        entries += entry.path().filename() == "full.xml" ? 0 : 1;
    EXPECT_EQ(entries, 0u);
}

TEST_F(FramingTest, ReceivedFilesNeedAFolderAndAnAllowedKind)
{
    std::string path;
    Net_CClient::SetReceiveFolder("");
    Folder_SetScratchFolder("");
    EXPECT_FALSE(Net_CClient::MakeReceivePath("stage.cds", path)) << "no transfer folder: nothing is saved";
    Folder_SetScratchFolder("/tmp/scratch/");
    ASSERT_TRUE(Net_CClient::MakeReceivePath("stage.cds", path));
    EXPECT_EQ("/tmp/scratch/stage.cds", path);
    Folder_SetScratchFolder("");

    Net_CClient::SetReceiveFolder("/srv/in");
    Net_CClient::SetReceiveExtensions({".PNG"});
    EXPECT_TRUE(Net_CClient::MakeReceivePath("logo.png", path));
    EXPECT_EQ("/srv/in/logo.png", path);
    EXPECT_FALSE(Net_CClient::MakeReceivePath("stage.cds", path));
    Net_CClient::ResetReceiveExtensions();
    EXPECT_TRUE(Net_CClient::MakeReceivePath("stage.cds", path));
    Net_CClient::SetReceiveFolder("");
}

TEST_F(FramingTest, SendFileRoundTrip)
{
    twktest::TempDir source, target;
    twktest::WriteFile(source.File("in.bin"), std::string(3000, 'r') + "end");
    Net_CClient::SetReceiveFolder(target.Path());
    EXPECT_FALSE(m_poClient->SendFile(source.File("absent").c_str(), "out.wdb"));
    ASSERT_TRUE(m_poClient->SendFile(source.File("in.bin").c_str(), "out.wdb"));
    Net_CClient receiver(&m_oManager, nullptr, nullptr);
    // The client's outgoing bytes are what a peer would receive.
    uint32_t length = m_poClient->GetOutgoingLength();
    ASSERT_GT(length, 6u);
    const Bytes sent(m_poClient->GetOutgoingData(), m_poClient->GetOutgoingData() + length);
    EXPECT_EQ(sent[0] | (sent[1] << 8), NET_TCP_FILE_HEADER);
    receiver.ReceiveLoop(sent.data(), length);
    EXPECT_EQ(twktest::ReadFile(target.File("out.wdb")), std::string(3000, 'r') + "end");
}

TEST_F(FramingTest, HandlersFeedingReceiveLoopsAgain)
{
    twktest::CapturedLog log;
    RecordingComponent otherComponent;
    Net_CClient other(&m_oManager, &m_oLibrary, &otherComponent);
    const Bytes again = Named("Again", 2), elsewhere = Named("Elsewhere", 3);
    std::string nameSeenAfterNested;
    m_oComponent.onEvent = [&](uint32_t, Net_CArgument* args) {
        if (std::string(args[0].GetString()) != "First")
            return;
        // The same client: the bytes join its buffer and the running loop reads them.
        m_poClient->ReceiveLoop(again.data(), static_cast<uint32_t>(again.size()));
        // Another client: read at once, without touching the message being handled.
        other.ReceiveLoop(elsewhere.data(), static_cast<uint32_t>(elsewhere.size()));
        nameSeenAfterNested = args[0].GetString();
    };
    Feed(Join({Named("First", 1), Named("Second", 4)}));
    EXPECT_EQ(m_oComponent.events, (std::vector<std::string>{"First|i1", "Second|i4", "Again|i2"}));
    EXPECT_EQ(otherComponent.events, std::vector<std::string>{"Elsewhere|i3"});
    EXPECT_EQ(nameSeenAfterNested, "First");
    EXPECT_EQ(Reports(log, "DO NOT REENTER IN TCP RECEIVE LOOP !", "s_iCallCounter==0"), 2);
    EXPECT_EQ(Net_CClient::s_iCallCounter, 0);
}
