#include "foundation/chk_cload.h"

#include "chk_test_tree.h"
#include "foundation/folder_provider.h"
#include "foundation/mem_callocator.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace
{
using Bytes = std::vector<uint8_t>;

class ChunkReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        twktest::ResetFoundationState();
        Folder_SetScratchFolder(m_oScratch.Path());
    }
    void TearDown() override { Folder_SetScratchFolder(""); }

    Bytes Image(bool compress, const std::function<void(Chk_CSave&)>& body)
    {
        return chktest::MemoryImage(&m_oAllocator, compress, body);
    }

    size_t ScratchFileCount() const
    {
        return size_t(std::distance(std::filesystem::directory_iterator(m_oScratch.Path()),
                                    std::filesystem::directory_iterator()));
    }

    // root(1) { 10: word A; 99 "unknown" { 98 { array of two 97 }, 5 raw bytes }; 11: word B }
    Bytes Siblings(bool compress = false)
    {
        return Image(compress, [](Chk_CSave& s) {
            const uint32_t a = 0x11111111, b = 0x22222222;
            s.vOpenChunk(1, nullptr);
            s.vOpenChunk(10, nullptr);
            s.vWrite(&a, 4);
            s.vCloseChunk(10);
            s.vOpenChunk(99, "unknown");
            s.vOpenChunk(98, nullptr);
            s.vOpenArray(2);
            for (int i = 0; i < 2; ++i)
            {
                s.vOpenChunk(97, nullptr);
                s.vWrite(&a, 3);
                s.vCloseChunk(97);
            }
            s.vCloseArray();
            s.vCloseChunk(98);
            s.vWrite("12345", 5);
            s.vCloseChunk(99);
            s.vOpenChunk(11, nullptr);
            s.vWrite(&b, 4);
            s.vCloseChunk(11);
            s.vCloseChunk(1);
        });
    }
    static constexpr size_t CHUNK10_AT = 24;
    static constexpr size_t CHUNK10_END_AT = CHUNK10_AT + 28;

    // Walks the root's children with the idiom, reading `bytesOf10` bytes of chunk 10.
    struct Walk
    {
        std::vector<uint32_t> values;
        uint32_t errors = 0;
    };
    Walk WalkSiblings(Chk_CLoad& load, uint32_t bytesOf10 = 4)
    {
        Walk walk;
        load.vOpenChunk(1);
        while (!load.bEndOfChunks() && load.uiGetErrorCount() == 0)
        {
            load.vOpenChunk(0);
            uint8_t buffer[16] = {};
            switch (load.uiGetCurrentChunkID())
            {
            case 10:
                load.vRead(buffer, bytesOf10);
                walk.values.push_back(Chk_LoadWord(buffer));
                break;
            case 11:
                load.vRead(buffer, 4);
                walk.values.push_back(Chk_LoadWord(buffer));
                break;
            default:
                break; // unknown: left by closing it
            }
            load.vCloseChunk(0);
        }
        if (load.uiGetErrorCount() == 0)
            load.vCloseChunk(1);
        walk.errors = load.uiGetErrorCount();
        return walk;
    }

    Mem_CAllocator m_oAllocator{"chunk reader tests"};
    twktest::TempDir m_oDir;
    twktest::TempDir m_oScratch;
};

// A compressed file holding `plain`, made with zlib's one-shot compression.
Bytes Compressed(const Bytes& plain, uint32_t declaredSize = UINT32_MAX)
{
    uLongf length = compressBound(plain.size());
    Bytes image(12 + length);
    EXPECT_EQ(Z_OK, compress2(image.data() + 12, &length, plain.data(), plain.size(), Z_DEFAULT_COMPRESSION));
    image.resize(12 + length);
    Chk_StoreWord(image.data(), Chk_Compressed);
    Chk_StoreWord(image.data() + 4, declaredSize == UINT32_MAX ? uint32_t(plain.size()) : declaredSize);
    Chk_StoreWord(image.data() + 8, uint32_t(length));
    return image;
}

chktest::Node LargeTree()
{
    std::vector<uint8_t> big(3u << 20);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t((i * 2654435761u) >> 13 ^ (i >> 10));
    std::vector<chktest::Node> items;
    for (uint32_t i = 0; i < 200; ++i)
        items.push_back(chktest::Leaf(100 + i % 7, std::vector<uint8_t>(i % 13, uint8_t(i))));
    return chktest::Inner(1, {chktest::Leaf(150, std::move(big), "big"), chktest::Inner(2, std::move(items), "items", true)});
}

TEST_F(ChunkReaderTest, RoundTripsCompressedAndNotOnDiskAndInMemory)
{
    const chktest::Node trees[] = {chktest::SampleTree(), LargeTree()};
    for (const chktest::Node& tree : trees)
        for (bool compress : {false, true})
            for (bool memory : {false, true})
            {
                SCOPED_TRACE(testing::Message() << "tree " << &tree - trees << " compress " << compress << " memory " << memory);
                Bytes image;
                const std::string name = "tree.bin";
                if (memory)
                {
                    image = Image(compress, [&](Chk_CSave& s) { chktest::WriteNode(s, tree); });
                }
                else
                {
                    Chk_CSave save(&m_oAllocator);
                    ASSERT_EQ(0, save.vOpenFile(m_oDir.File(name).c_str(), compress, false));
                    chktest::WriteNode(save, tree);
                    save.vCloseFile();
                }
                Chk_CLoad load(&m_oAllocator);
                ASSERT_EQ(0, memory ? load.vOpenFile(name.c_str(), nullptr, image.data(), int32_t(image.size()))
                                    : load.vOpenFile(name.c_str(), m_oDir.Path().c_str(), nullptr, 0));
                EXPECT_EQ(compress, load.bIsCompressed());
                EXPECT_EQ(0u, ScratchFileCount()) << "the inflated image has no name in the scratch folder";
                EXPECT_TRUE(tree == chktest::ReadNode(load, tree));
                EXPECT_EQ(0u, load.uiGetErrorCount());
                EXPECT_TRUE(load.bEndOfChunks());
                load.vCloseFile();
                EXPECT_FALSE(load.bIsOpen());
            }
}

TEST_F(ChunkReaderTest, WalkingSiblings)
{
    struct Case
    {
        const char* name;
        std::function<void(Bytes&)> damage;
        uint32_t bytesOf10;
        std::vector<uint32_t> values;
        uint32_t errors;
    };
    const Case cases[] = {
        {"unknown id skipped whatever it holds", [](Bytes&) {}, 4, {0x11111111, 0x22222222}, 0},
        {"under-read then close", [](Bytes&) {}, 1, {0x11, 0x22222222}, 0},
        {"over-read then close", [](Bytes&) {}, 8, {0x11111111, 0x22222222}, 0},
        {"wrong separator goes on", [](Bytes& b) { b[CHUNK10_AT + 20] = 0; }, 4, {0x11111111, 0x22222222}, 0},
        {"bad end marker counts an error and stops the walk", [](Bytes& b) { b[CHUNK10_END_AT] = 0; }, 4, {0x11111111}, 1},
        // A marker that is not a chunk where the parent still has bytes is damage, not the end.
        {"damaged begin marker of a later sibling counts an error", [](Bytes& b) { b[CHUNK10_END_AT + 4] = 0; }, 4,
         {0x11111111}, 1},
        {"damaged begin marker of the first child counts an error", [](Bytes& b) { b[CHUNK10_AT + 3] = 0xAB; }, 4, {}, 1},
        {"bytes after the root chunk count an error", [](Bytes& b) { b.insert(b.end(), {0, 0, 0, 0}); }, 4,
         {0x11111111, 0x22222222}, 1},
        {"one byte after the root chunk counts an error", [](Bytes& b) { b.push_back(0xAA); }, 4,
         {0x11111111, 0x22222222}, 1},
    };
    for (bool compress : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.name << (compress ? " (compressed)" : ""));
            Bytes image = Siblings();
            c.damage(image);
            if (compress)
                image = Compressed(image);
            Chk_CLoad load(&m_oAllocator);
            ASSERT_EQ(0, load.vOpenFile("siblings", nullptr, image.data(), int32_t(image.size())));
            const Walk walk = WalkSiblings(load, c.bytesOf10);
            EXPECT_EQ(c.values, walk.values);
            EXPECT_EQ(c.errors, walk.errors);
            load.vCloseFile();
        }
}

// Files whose first chunk cannot be opened: the open succeeds, the first vOpenChunk counts one
// error and leaves no chunk current.
TEST_F(ChunkReaderTest, DamagedFirstChunk)
{
    twktest::CapturedLog log;
    const Bytes good = Siblings();
    struct Case
    {
        const char* name;
        Bytes image;
        const char* report;
    };
    auto with = [&](size_t at, uint32_t value) {
        Bytes b = good;
        Chk_StoreWord(b.data() + at, value);
        return b;
    };
    const Case cases[] = {
        {"first word neither marker", with(0, 0x12345678), "Read error in Chk_CLoadChunk::Chk_CLoadChunk"},
        {"shorter than 4 bytes", Bytes{0xAA, 0xAA}, "Read error in Chk_CLoadChunk::Chk_CLoadChunk"},
        {"empty", Bytes{}, "Read error in Chk_CLoadChunk::Chk_CLoadChunk"},
        {"size beyond the file", with(4, uint32_t(good.size() + 4)), "Bad chunk size"},
        {"size not a multiple of 4", with(4, uint32_t(good.size() - 2)), "Bad chunk size"},
        {"size below a header", with(4, 8), "Bad chunk size"},
        {"huge size", with(4, 0xFFFFFFFC), "Bad chunk size"},
        {"description longer than the chunk",
         [&] {
             Bytes b = Image(false, [](Chk_CSave& s) { s.vOpenChunk(1, "ab"); s.vCloseChunk(1); });
             Chk_StoreWord(b.data() + 20, 0xFFFFFFF0);
             return b;
         }(),
         "Bad description length 4294967280"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Chk_CLoad load(&m_oAllocator);
        static const uint8_t none = 0;
        const uint8_t* data = c.image.empty() ? &none : c.image.data(); // null would mean a disk file
        ASSERT_EQ(0, load.vOpenFile("damaged", nullptr, data, int32_t(c.image.size())));
        EXPECT_EQ(0u, load.uiGetErrorCount());
        load.vOpenChunk(1);
        EXPECT_EQ(1u, load.uiGetErrorCount());
        EXPECT_EQ(0u, load.uiGetCurrentChunkID());
        EXPECT_EQ(nullptr, load.szGetCurrentChunkDesc());
        EXPECT_TRUE(log.Contains(c.report));
        uint8_t buffer[4] = {1, 1, 1, 1};
        load.vRead(buffer, 4); // nothing read without a chunk
        EXPECT_EQ(0u, Chk_LoadWord(buffer));
        load.vCloseFile();
    }
    EXPECT_TRUE(log.Contains("No Chunk opened in Chk_CLoad::uiGetCurrentChunkID"));
}

TEST_F(ChunkReaderTest, ChildThatDoesNotFitItsParentIsRefused)
{
    Bytes image = Siblings();
    Chk_StoreWord(image.data() + CHUNK10_AT + 4, uint32_t(image.size() - CHUNK10_AT)); // over the root's end marker
    Chk_CLoad load(&m_oAllocator);
    ASSERT_EQ(0, load.vOpenFile("child", nullptr, image.data(), int32_t(image.size())));
    load.vOpenChunk(1);
    EXPECT_FALSE(load.bEndOfChunks());
    load.vOpenChunk(10);
    EXPECT_EQ(1u, load.uiGetErrorCount());
    EXPECT_EQ(0u, load.uiGetRemainingBytes());
    load.vCloseFile();
}

TEST_F(ChunkReaderTest, ArrayCountBeyondTheChunkGivesZero)
{
    twktest::CapturedLog log;
    Bytes image = Image(false, [](Chk_CSave& s) {
        s.vOpenChunk(1, nullptr);
        s.vOpenArray(3);
        s.vWrite("abc", 3);
        s.vCloseArray();
        s.vCloseChunk(1);
    });
    for (uint32_t count : {3u, 0xFFFFFFFFu})
    {
        Chk_StoreWord(image.data() + 28, count);
        Chk_CLoad load(&m_oAllocator);
        ASSERT_EQ(0, load.vOpenFile("array", nullptr, image.data(), int32_t(image.size())));
        load.vOpenChunk(1);
        uint32_t read = 77;
        load.vOpenArray(read);
        EXPECT_EQ(count == 3 ? 3u : 0u, read);
        EXPECT_EQ(count == 3 ? 0u : 1u, load.uiGetErrorCount());
        load.vCloseChunk(1);
        load.vCloseFile();
    }
    EXPECT_TRUE(log.Contains("Array count 4294967295 does not fit chunk 1"));
}

TEST_F(ChunkReaderTest, EndOfChunksAtTheEndOfAPayloadKeepsThePosition)
{
    const Bytes image = Image(false, [](Chk_CSave& s) {
        s.vOpenChunk(1, nullptr);
        s.vOpenChunk(2, nullptr);
        s.vWrite("z", 1);
        s.vCloseChunk(2);
        s.vCloseChunk(1);
    });
    Chk_CLoad load(&m_oAllocator);
    ASSERT_EQ(0, load.vOpenFile("end", nullptr, image.data(), int32_t(image.size())));
    load.vOpenChunk(1);
    EXPECT_FALSE(load.bEndOfChunks());
    EXPECT_FALSE(load.bEndOfChunks());
    load.vOpenChunk(2);
    uint8_t z = 0;
    load.vRead(&z, 1);
    EXPECT_EQ('z', z);
    EXPECT_TRUE(load.bEndOfChunks()); // at the padding
    uint8_t padding[3] = {9, 9, 9};
    load.vRead(padding, 3); // still right after the value
    EXPECT_EQ(0, padding[0] | padding[1] | padding[2]);
    EXPECT_TRUE(load.bEndOfChunks()); // at the end marker
    load.vCloseChunk(2);
    EXPECT_TRUE(load.bEndOfChunks());
    load.vCloseChunk(1);
    EXPECT_EQ(0u, load.uiGetErrorCount());
    load.vCloseFile();
}

TEST_F(ChunkReaderTest, MismatchedIdsAreReportedNotRefused)
{
    twktest::CapturedLog log;
    const Bytes image = Image(false, [](Chk_CSave& s) { s.vOpenChunk(7, nullptr); s.vCloseChunk(7); });
    Chk_CLoad load(&m_oAllocator);
    ASSERT_EQ(0, load.vOpenFile("ids", nullptr, image.data(), int32_t(image.size())));
    load.vOpenChunk(5);
    EXPECT_EQ(7u, load.uiGetCurrentChunkID());
    load.vCloseChunk(6);
    EXPECT_EQ(0u, load.uiGetErrorCount());
    load.vCloseFile();
    EXPECT_TRUE(log.Contains("Could not open file chunk 5, found 7"));
    EXPECT_TRUE(log.Contains("Could not close file chunk 6, found 7"));
}

TEST_F(ChunkReaderTest, LastCloseResultBelongsToEachReader)
{
    Bytes bad = Siblings();
    Chk_StoreWord(bad.data() + CHUNK10_END_AT, 0);
    const Bytes good = Siblings();
    Chk_CLoad first(&m_oAllocator), second(&m_oAllocator);
    ASSERT_EQ(0, first.vOpenFile("bad", nullptr, bad.data(), int32_t(bad.size())));
    ASSERT_EQ(0, second.vOpenFile("good", nullptr, good.data(), int32_t(good.size())));
    first.vOpenChunk(1);
    second.vOpenChunk(1);
    first.vOpenChunk(10);
    second.vOpenChunk(10);
    first.vCloseChunk(10);
    second.vCloseChunk(10);
    EXPECT_TRUE(first.bLastCloseFailed());
    EXPECT_FALSE(second.bLastCloseFailed());
    EXPECT_EQ(1u, first.uiGetErrorCount());
    EXPECT_EQ(0u, second.uiGetErrorCount());
    first.vCloseChunk(1);
    second.vCloseChunk(1);
    first.vCloseFile();
    second.vCloseFile();
}

// Compressed files that cannot be inflated fail to open with 1, leaving nothing open and no
// scratch file behind.
TEST_F(ChunkReaderTest, BrokenCompressedFilesFailToOpen)
{
    twktest::CapturedLog log;
    const Bytes plain = Siblings();
    const Bytes good = Compressed(plain);
    struct Case
    {
        const char* name;
        Bytes image;
        uint32_t maxInflated;
    };
    auto cut = [&](size_t keep) { return Bytes(good.begin(), good.begin() + keep); };
    auto withWord = [&](size_t at, uint32_t value) {
        Bytes b = good;
        Chk_StoreWord(b.data() + at, value);
        return b;
    };
    Bytes corrupt = good;
    for (size_t i = 20; i < corrupt.size() - 4; i += 3)
        corrupt[i] ^= 0x5A;
    const uint32_t streamSize = uint32_t(good.size() - 12);
    const Case cases[] = {
        {"cut short, header intact", cut(good.size() / 2), Chk_CLoad::DEFAULT_MAX_INFLATED_SIZE},
        {"header only", cut(12), Chk_CLoad::DEFAULT_MAX_INFLATED_SIZE},
        {"header cut", cut(7), Chk_CLoad::DEFAULT_MAX_INFLATED_SIZE},
        {"compressed size beyond the file", withWord(8, streamSize + 1), Chk_CLoad::DEFAULT_MAX_INFLATED_SIZE},
        {"compressed size short of the stream", withWord(8, streamSize - 5), Chk_CLoad::DEFAULT_MAX_INFLATED_SIZE},
        {"inflates past the declared size", Compressed(plain, uint32_t(plain.size() - 1)),
         Chk_CLoad::DEFAULT_MAX_INFLATED_SIZE},
        {"inflates short of the declared size", Compressed(plain, uint32_t(plain.size() + 100)),
         Chk_CLoad::DEFAULT_MAX_INFLATED_SIZE},
        {"bytes after the stream", [&] { Bytes b = good; b.insert(b.end(), {1, 2, 3, 4}); return b; }(),
         Chk_CLoad::DEFAULT_MAX_INFLATED_SIZE},
        {"compressed size counts bytes after the stream",
         [&] { Bytes b = withWord(8, streamSize + 4); b.insert(b.end(), {1, 2, 3, 4}); return b; }(),
         Chk_CLoad::DEFAULT_MAX_INFLATED_SIZE},
        {"declared size beyond the bound", good, uint32_t(plain.size() - 1)},
        {"damaged stream", corrupt, Chk_CLoad::DEFAULT_MAX_INFLATED_SIZE},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Chk_CLoad load(&m_oAllocator);
        load.vSetMaxInflatedSize(c.maxInflated);
        EXPECT_EQ(1, load.vOpenFile("packed", nullptr, c.image.data(), int32_t(c.image.size())));
        EXPECT_FALSE(load.bIsOpen());
        EXPECT_EQ(0u, ScratchFileCount());
        EXPECT_TRUE(load.bEndOfChunks());
        // The reader can be used again.
        load.vSetMaxInflatedSize(Chk_CLoad::DEFAULT_MAX_INFLATED_SIZE);
        ASSERT_EQ(0, load.vOpenFile("packed", nullptr, good.data(), int32_t(good.size())));
        EXPECT_EQ((std::vector<uint32_t>{0x11111111, 0x22222222}), WalkSiblings(load).values);
        load.vCloseFile();
    }
}

// While a compressed file is open its image lives in a scratch file that already has no name;
// without a usable scratch folder it lives in memory.
TEST_F(ChunkReaderTest, InflatedImageHasNoNameOnDisk)
{
    const Bytes image = Siblings(true);
    auto unnamedScratchFiles = [&] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        {
            std::error_code error;
            const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
            if (!error && target.rfind(m_oScratch.Path() + "/", 0) == 0 && target.find("(deleted)") != std::string::npos)
                ++count;
        }
        return count;
    };
    for (bool usableFolder : {true, false})
    {
        SCOPED_TRACE(usableFolder ? "scratch folder" : "no scratch folder");
        if (!usableFolder)
            Folder_SetScratchFolder(m_oScratch.File("missing"));
        Chk_CLoad load(&m_oAllocator);
        ASSERT_EQ(0, load.vOpenFile("packed", nullptr, image.data(), int32_t(image.size())));
        EXPECT_EQ(usableFolder ? 1 : 0, unnamedScratchFiles());
        EXPECT_EQ(0u, ScratchFileCount());
        EXPECT_EQ((std::vector<uint32_t>{0x11111111, 0x22222222}), WalkSiblings(load).values);
        load.vCloseFile();
        EXPECT_EQ(0, unnamedScratchFiles());
    }
}

TEST_F(ChunkReaderTest, MisuseIsReported)
{
    twktest::CapturedLog log;
    const Bytes image = Siblings();
    Chk_CLoad load(&m_oAllocator);
    load.vOpenChunk(0);
    load.vCloseFile();
    EXPECT_EQ(1, load.vOpenFile(nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(1, load.vOpenFile("absent.bin", m_oDir.Path().c_str(), nullptr, 0));
    EXPECT_EQ(1, load.vOpenFile("negative", nullptr, image.data(), -1));
    ASSERT_EQ(0, load.vOpenFile("image", nullptr, image.data(), int32_t(image.size())));
    EXPECT_EQ(1, load.vOpenFile("image", nullptr, image.data(), int32_t(image.size())));
    load.vOpenChunk(1);
    load.vCloseFile();
    for (const char* report : {"No file open in Chk_CLoad::vOpenChunk", "Chk_CLoad::vCloseFile: No file NULL to close!",
                               "Chk_CLoad::vCloseFile FAILED!", "Chk_CLoad::vOpenFile: No filename!",
                               "Chk_CLoad::vOpenFile: File image already opened!",
                               "Chk_CLoad::vCloseFile: Chunk not closed beforehands"})
        EXPECT_TRUE(log.Contains(report)) << report;
}
}
